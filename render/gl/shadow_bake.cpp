// Shadows baked once per game: the objects of a hex drawn from the light
// into a small texture whose drawn pixels become a grey mask, registered on
// the hexes the shadow falls on; a hex with several shadows gets one
// combined texture. Masks are drawn side by side into the back buffer and
// read back together, a batch at a time.

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/game_file_support.h"
#include "render/gl/render_gl.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/buildings.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

constexpr float kLightDirection[3] = {0.408248f, 0.408248f, 0.816497f};
constexpr int32_t kLoadingText = 177;

int32_t shadowSize() { return weatherState.halveShadowTextures ? 64 : 128; }
uint8_t shadowGrey() { return weatherState.halveShadowTextures ? 210 : 180; }

bool roomForShadow() { return hexShadowState.shadowCacheCount < kShadowCacheSize; }

// A new shadow takes the slot below the last one, as long as it stays above
// the effect textures that grow up from slot 100; past them each takes a
// texture of its own, so that no shadowed hex goes without its shadow.
int32_t nextShadowSlot() {
    HexShadowState& state = hexShadowState;
    const int32_t highestEffectSlot = kFirstEffectSlot + effectTextureCache.count - 1;
    if (state.nextShadowSlot - 1 > highestEffectSlot) return --state.nextShadowSlot;
    textureTable.shadowOverflow.emplace_back();
    return kWindowTextureCount + int32_t(textureTable.shadowOverflow.size()) - 1;
}

// One mask waiting to be drawn: the items of a cache entry (the hex's own,
// its building last), or the shadows registered on a hex, each moved by its
// position. A hex's own mask stays on the CPU until it is registered.
struct BakeJob {
    int32_t slot;
    int32_t entry;
    bool building;
    bool combined;
    int32_t x, y;
};

struct Baker {
    std::vector<BakeJob> pending;
    bool batching = false;
    // Reused from batch to batch.
    std::vector<uint8_t> read, mask, pixels;
};
Baker baker;

void drawItem(const ShadowItem& item, float dx, float dy) {
    drawObjectPart(item.model, item.dx - dx, item.dy - dy, item.dz, 0, 0, item.rotation, 0, 0, 0);
}

void drawJob(const BakeJob& job) {
    const HexShadowState& state = hexShadowState;
    if (job.combined) {
        const int32_t n = registeredShadowCount(job.x, job.y);
        const ShadowPair* pairs = state.registered[hexMeshIndex(job.x, job.y)];
        for (int32_t i = 0; i < n; ++i) {
            float dx = 0, dy = 0;
            shadowPositionOffset(pairs[i].position, dx, dy);
            for (const ShadowItem& item : state.shadowCache[pairs[i].entry].items) drawItem(item, dx, dy);
        }
        return;
    }
    const std::vector<ShadowItem>& items = state.shadowCache[job.entry].items;
    const std::size_t scenery = job.building ? items.size() - 1 : items.size();
    for (std::size_t i = 0; i < scenery; ++i) drawItem(items[i], 0, 0);
    if (job.building) {
        glDisable(GL_BLEND);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
        drawItem(items.back(), 0, 0);
    }
}

// Draws the job as seen from the light into an S x S cell of the back buffer.
void drawCell(const BakeJob& job, int32_t left, int32_t bottom, int32_t size) {
    glViewport(left, bottom, size, size);
    glScissor(left, bottom, size, size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -0.5, 2.5, 0.5, 60);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ++frameState.framesDrawn;
    const float clear = job.combined ? 1.0f : 0.0f;
    glClearColor(clear, clear, clear, clear);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    gluLookAt(kLightDirection[0] * 10, kLightDirection[1] * 10, kLightDirection[2] * 10, 0, 0, 0, 0, 0, 1);
    drawJob(job);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// The cell's drawn pixels (all channels not the background) as a grey mask,
// blurred over 3 x 3 with a white border, into the slot.
void storeCell(const BakeJob& job, int32_t left, int32_t bottom, int32_t size, int32_t readWidth) {
    Baker& b = baker;
    const uint8_t background = job.combined ? 255 : 0;
    const uint8_t grey = shadowGrey();
    b.mask.resize(std::size_t(size) * std::size_t(size));
    for (int32_t row = 0; row < size; ++row) {
        for (int32_t column = 0; column < size; ++column) {
            const uint8_t* texel =
                &b.read[(std::size_t(bottom + row) * std::size_t(readWidth) + std::size_t(left + column)) * 4];
            const bool empty = texel[0] == background && texel[1] == background && texel[2] == background;
            b.mask[std::size_t(row) * std::size_t(size) + std::size_t(column)] = empty ? 255 : grey;
        }
    }
    b.pixels.resize(std::size_t(size) * std::size_t(size) * 4);
    for (int32_t row = 0; row < size; ++row) {
        for (int32_t column = 0; column < size; ++column) {
            int32_t value = 255;
            if (row > 0 && row < size - 1 && column > 0 && column < size - 1) {
                int32_t sum = 0;
                for (int32_t r = row - 1; r <= row + 1; ++r)
                    for (int32_t c = column - 1; c <= column + 1; ++c) sum += b.mask[std::size_t(r) * std::size_t(size) + std::size_t(c)];
                value = (sum + 4) / 9;
            }
            uint8_t* texel = &b.pixels[(std::size_t(row) * std::size_t(size) + std::size_t(column)) * 4];
            texel[0] = texel[1] = texel[2] = static_cast<uint8_t>(value);
            texel[3] = 255;
        }
    }
    storePicture(*slotTexture(job.slot), b.pixels, size, size);
    uploadMaskTexture(job.slot);
    // A combined mask is read by nobody but GL.
    if (job.combined) dropTextureCopy(job.slot);
}

// Draws every waiting mask, as many at a time as the window has cells for,
// and reads each batch back at once.
void flushBakes() {
    Baker& b = baker;
    if (b.pending.empty()) return;
    const DisplaySettings& settings = displaySettings;
    const int32_t size = shadowSize();
    const int32_t columns = std::max(settings.screenWidth / size, 1);
    const int32_t rows = std::max(settings.screenHeight / size, 1);
    // Fog would darken the objects toward the background at short view
    // distances, and their shadows would vanish.
    const GLboolean fog = glIsEnabled(GL_FOG);
    glDisable(GL_FOG);
    for (std::size_t first = 0; first < b.pending.size(); first += std::size_t(columns * rows)) {
        const int32_t count = int32_t(std::min(b.pending.size() - first, std::size_t(columns * rows)));
        glEnable(GL_SCISSOR_TEST);
        for (int32_t i = 0; i < count; ++i) drawCell(b.pending[first + std::size_t(i)], i % columns * size, i / columns * size, size);
        glDisable(GL_SCISSOR_TEST);
        const int32_t readWidth = std::min(count, columns) * size;
        const int32_t readHeight = (count + columns - 1) / columns * size;
        b.read.resize(std::size_t(readWidth) * std::size_t(readHeight) * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, readWidth, readHeight, GL_RGBA, GL_UNSIGNED_BYTE, b.read.data());
        for (int32_t i = 0; i < count; ++i)
            storeCell(b.pending[first + std::size_t(i)], i % columns * size, i / columns * size, size, readWidth);
    }
    if (fog) glEnable(GL_FOG);
    b.pending.clear();
    glViewport(0, 0, settings.screenWidth, settings.screenHeight);
    setSceneProjection();
}

// Queues a mask into the next shadow slot; outside a batch it is drawn at
// once. Returns the slot.
int32_t bake(const BakeJob& job) {
    BakeJob queued = job;
    queued.slot = nextShadowSlot();
    baker.pending.push_back(queued);
    if (!baker.batching) flushBakes();
    return queued.slot;
}

// Frees the CPU copies of the hexes' own masks once they are registered.
void dropHexMaskCopies() {
    const HexShadowState& state = hexShadowState;
    for (int32_t e = 0; e < state.shadowCacheCount; ++e)
        if (state.shadowCache[e].pairCount == 0 && state.shadowCache[e].textureSlot >= 0)
            dropTextureCopy(state.shadowCache[e].textureSlot);
}

}  // namespace

int32_t makeHexShadowTexture(int32_t x, int32_t y, const BuildingRecord* building) {
    std::vector<ShadowItem> items = shadowItemsOfHex(x, y, building);
    const int32_t found = findHexShadowEntry(items);
    if (found >= 0) return found;
    if (!roomForShadow()) return -1;
    HexShadowState& state = hexShadowState;
    const int32_t index = state.shadowCacheCount++;
    ShadowCacheEntry& entry = state.shadowCache[index];
    entry = ShadowCacheEntry{};
    entry.items = std::move(items);
    entry.textureSlot = bake(BakeJob{0, index, building != nullptr, false, x, y});
    return index;
}

int32_t makeNeighbourShadowTexture(int32_t x, int32_t y) {
    const int32_t found = findNeighbourShadowEntry(x, y);
    if (found >= 0) return found;
    if (!roomForShadow()) return -1;
    HexShadowState& state = hexShadowState;
    const int32_t n = registeredShadowCount(x, y);
    const ShadowPair* pairs = state.registered[hexMeshIndex(x, y)];
    const int32_t index = state.shadowCacheCount++;
    ShadowCacheEntry& entry = state.shadowCache[index];
    entry = ShadowCacheEntry{};
    entry.pairCount = n;
    std::copy(pairs, pairs + n, entry.pairs);
    entry.textureSlot = bake(BakeJob{0, index, false, true, x, y});
    return index;
}

void combineHexShadows() {
    HexShadowState& state = hexShadowState;
    const MapState& map = mapState;
    for (int32_t x = 0; x < map.mapWidth; ++x) {
        for (int32_t y = 0; y < std::min(map.mapHeight, kHexMeshGridRows); ++y) {
            const ShadowPair* pairs = state.registered[hexMeshIndex(x, y)];
            HexShadowFinal& final = state.finals[hexMeshIndex(x, y)];
            int32_t entry = pairs[0].entry;
            final.position = pairs[0].position;
            if (pairs[1].entry >= 0) {
                entry = makeNeighbourShadowTexture(x, y);
                final.position = 0;
            }
            final.slot = entry >= 0 ? state.shadowCache[entry].textureSlot : -1;
        }
    }
}

void buildHexShadows() {
    const MapState& map = mapState;
    const int32_t rows = std::min(map.mapHeight, kHexMeshGridRows);
    std::vector<uint8_t> done(std::size_t(std::max(0, map.mapWidth)) * kHexMeshGridRows, 0);
    // Every hex's own mask is drawn first; the shadows are registered from
    // them afterwards, in the order the hexes were visited.
    struct Cast {
        int32_t x, y, entry;
    };
    std::vector<Cast> casts;
    releaseShadowOverflow();
    baker.batching = true;
    for (BuildingRecord* building = buildingState.buildings; building; building = building->next) {
        if (!isOnMap(building->column, building->row) || building->row >= rows) continue;
        casts.push_back({building->column, building->row, makeHexShadowTexture(building->column, building->row, building)});
        done[hexMeshIndex(building->column, building->row)] = 1;
    }
    for (int32_t x = 0; x < map.mapWidth; ++x) {
        for (int32_t y = 0; y < rows; ++y) {
            if (done[hexMeshIndex(x, y)] || !sceneryState.sceneryByHex[x][y]) continue;
            casts.push_back({x, y, makeHexShadowTexture(x, y, nullptr)});
        }
        if (x % 4 == 0) loadingScreen(0.75f + float(x) / float(map.mapWidth) * 0.2f, kLoadingText);
    }
    flushBakes();
    for (const Cast& cast : casts)
        if (cast.entry >= 0) registerHexShadow(cast.x, cast.y, cast.entry);
    dropHexMaskCopies();
    combineHexShadows();
    flushBakes();
    baker.batching = false;
}
