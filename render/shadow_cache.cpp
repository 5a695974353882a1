// What the shadow baker keeps besides its textures: the cache of baked
// arrangements, the shadows registered on each hex, and the test whether a
// baked shadow reaches a hex at all.

#include <algorithm>
#include <cmath>

#include "render/render.h"
#include "render/render_state.h"
#include "rules/buildings.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

// Tolerance, in world units and rotation units alike, within which two shadow items count as the
// same.
constexpr float kMatchTolerance = 0.1f;

// Rows from kHexMeshGridRows upward are off the shadow map even when isOnMap accepts them. This
// keeps hexMeshIndex and the per-hex arrays in range.
bool onShadowMap(int32_t x, int32_t y) { return isOnMap(x, y) && y < kHexMeshGridRows; }

bool sameItem(const ShadowItem& a, const ShadowItem& b) {
    return a.model == b.model && std::fabs(a.dx - b.dx) < kMatchTolerance && std::fabs(a.dy - b.dy) < kMatchTolerance &&
           std::fabs(a.dz - b.dz) < kMatchTolerance && std::fabs(a.rotation - b.rotation) < kMatchTolerance;
}

}  // namespace

// Empties only the cache entries in use, then resets the count. Slot numbering restarts just above
// kHighestShadowSlot, and every hex's registrations and finals are cleared.
void freeShadowCache() {
    HexShadowState& state = hexShadowState;
    for (int32_t i = 0; i < state.shadowCacheCount; ++i) state.shadowCache[i] = ShadowCacheEntry{};
    state.shadowCacheCount = 0;
    state.nextShadowSlot = kHighestShadowSlot + 1;
    for (auto& pairs : state.registered)
        for (ShadowPair& pair : pairs) pair = ShadowPair{};
    for (HexShadowFinal& final : state.finals) final = HexShadowFinal{};
}

// Gives the hex that the shadow position p falls on, counted from (x, y). Rows shifted for odd
// columns gain x & 1. For example, position 2 from (4, 5) gives (3, 5), but from (5, 5) it gives
// (4, 6). Positions out of range are clamped into 0 to kShadowPairs - 1.
void shadowPositionHex(int32_t x, int32_t y, int32_t position, int32_t& nx, int32_t& ny) {
    static constexpr int32_t kColumn[8] = {0, 0, -1, -1, -1, -2, -2, -3};
    static constexpr int32_t kRow[8] = {0, -1, 0, -1, -2, -1, -2, -2};
    static constexpr bool kOddShift[8] = {false, false, true, true, true, false, false, true};
    const int32_t p = std::clamp(position, 0, kShadowPairs - 1);
    nx = x + kColumn[p];
    ny = y + kRow[p] + (kOddShift[p] ? (x & 1) : 0);
}

void shadowPositionOffset(int32_t position, float& dx, float& dy) {
    const int32_t p = std::clamp(position, 0, kShadowPairs - 1);
    dx = kShadowPositionColumn[p] * kColumnSpacing;
    dy = kShadowPositionRow[p];
}

// Offsets are taken from the hex centre and its ground height, so the same arrangement on two
// hexes gives equal items for findHexShadowEntry. Scenery is read only on the shadow map, while a
// building is added on any hex.
std::vector<ShadowItem> shadowItemsOfHex(int32_t x, int32_t y, const BuildingRecord* building) {
    const HexWorldPos centre = hexCenterWorld(x, y, 0);
    const float h = groundHeight(x, y);
    std::vector<ShadowItem> items;
    if (onShadowMap(x, y)) {
        for (const SceneryObject* object = sceneryState.sceneryByHex[x][y]; object; object = object->nextInBucket)
            items.push_back({object->model, object->x - centre.x, object->y - centre.y, object->z - h, object->rotation});
    }
    if (building)
        items.push_back({building->model, building->worldPos[0] - centre.x, building->worldPos[1] - centre.y,
                         building->worldPos[2] - h, building->rotation});
    return items;
}

// Returns the first cached entry with as many items, each matched one to one. Every item takes the
// first untaken baked item that sameItem accepts. The result is -1 when none matches, and always
// -1 for an empty list, since empty entries are skipped.
int32_t findHexShadowEntry(const std::vector<ShadowItem>& items) {
    const HexShadowState& state = hexShadowState;
    std::vector<uint8_t> taken;
    for (int32_t e = 0; e < state.shadowCacheCount; ++e) {
        const std::vector<ShadowItem>& baked = state.shadowCache[e].items;
        // The same number of objects, each found on an item of its own.
        if (baked.empty() || baked.size() != items.size()) continue;
        taken.assign(baked.size(), 0);
        const bool all = std::all_of(items.begin(), items.end(), [&](const ShadowItem& item) {
            for (std::size_t i = 0; i < baked.size(); ++i) {
                if (taken[i] || !sameItem(item, baked[i])) continue;
                taken[i] = 1;
                return true;
            }
            return false;
        });
        if (all) return e;
    }
    return -1;
}

int32_t registeredShadowCount(int32_t x, int32_t y) {
    if (!onShadowMap(x, y)) return 0;
    const ShadowPair* pairs = hexShadowState.registered[hexMeshIndex(x, y)];
    return static_cast<int32_t>(
        std::count_if(pairs, pairs + kShadowPairs, [](const ShadowPair& pair) { return pair.entry >= 0; }));
}

// An entry matches when its pairCount equals the hex's registered count and each of the hex's
// first n pairs appears, with the same entry and position, among the entry's first n pairs.
int32_t findNeighbourShadowEntry(int32_t x, int32_t y) {
    const HexShadowState& state = hexShadowState;
    const int32_t n = registeredShadowCount(x, y);
    if (n == 0) return -1;
    const ShadowPair* pairs = state.registered[hexMeshIndex(x, y)];
    for (int32_t e = 0; e < state.shadowCacheCount; ++e) {
        const ShadowCacheEntry& entry = state.shadowCache[e];
        if (entry.pairCount != n) continue;
        const bool all = std::all_of(pairs, pairs + n, [&](const ShadowPair& pair) {
            return std::any_of(entry.pairs, entry.pairs + n, [&](const ShadowPair& other) {
                return other.entry == pair.entry && other.position == pair.position;
            });
        });
        if (all) return e;
    }
    return -1;
}

void projectShadowOntoHex(int32_t x, int32_t y, int32_t entry, int32_t position) {
    HexShadowState& state = hexShadowState;
    if (!onShadowMap(x, y) || entry < 0 || entry >= state.shadowCacheCount) return;
    const int32_t slot = state.shadowCache[entry].textureSlot;
    const WindowTextur* found = slotTexture(slot);
    if (!found) return;
    const WindowTextur& texture = *found;
    const int32_t size = texture.width;
    // Only square RGBA textures whose pixel buffer has exactly width × width × 4 bytes are
    // examined.
    if (size <= 0 || texture.height != size || texture.pixels.size() != std::size_t(size) * std::size_t(size) * 4)
        return;
    HexMesh mesh{};
    hexTexCoords(mesh, slot, position);
    // Starts with an empty box, so the first texture coordinate sets all four bounds.
    int32_t left = size, right = -1, bottom = size, top = -1;
    for (int32_t k = 1; k < 7; ++k) {
        // Texture coordinates scale to texels with rounding. With size 64, u = 0.25 gives column
        // int(16.5) = 16, clamped into the texture.
        const int32_t column = std::clamp(static_cast<int32_t>(float(size) * mesh.texU[0][k] + 0.5f), 0, size - 1);
        const int32_t row = std::clamp(static_cast<int32_t>(float(size) * mesh.texV[0][k] + 0.5f), 0, size - 1);
        left = std::min(left, column);
        right = std::max(right, column);
        bottom = std::min(bottom, row);
        top = std::max(top, row);
    }
    bool reached = false;
    for (int32_t row = bottom; row <= top && !reached; ++row) {
        for (int32_t column = left; column <= right && !reached; ++column) {
            const uint8_t* texel = &texture.pixels[(std::size_t(row) * std::size_t(size) + std::size_t(column)) * 4];
            // Any texel in the box that is not pure white counts as shadow; alpha is ignored.
            reached = texel[0] != 255 || texel[1] != 255 || texel[2] != 255;
        }
    }
    if (!reached) return;
    // The pair goes into the first free registration, and when all kShadowPairs are taken it is
    // not recorded.
    for (ShadowPair& pair : state.registered[hexMeshIndex(x, y)]) {
        if (pair.entry >= 0) continue;
        pair = {entry, position};
        return;
    }
}

// Offers the baked entry to each hex that a shadow position reaches from (x, y), with the
// position's index.
void registerHexShadow(int32_t x, int32_t y, int32_t entry) {
    for (int32_t p = 0; p < kShadowPairs; ++p) {
        int32_t nx = 0, ny = 0;
        shadowPositionHex(x, y, p, nx, ny);
        if (onShadowMap(nx, ny)) projectShadowOntoHex(nx, ny, entry, p);
    }
}
