// Shadows baked once per game: the objects of a hex drawn from the light
// into a small texture whose drawn pixels become a grey mask, registered on
// the hexes the shadow falls on; a hex with several shadows gets one
// combined texture.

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

// A new shadow takes the slot below the last one; neither the cache nor the
// slots may run into the effect textures that grow up from slot 100.
bool roomForShadow() {
    const HexShadowState& state = hexShadowState;
    const int32_t highestEffectSlot = kFirstEffectSlot + effectTextureCache.count - 1;
    return state.shadowCacheCount < kShadowCacheSize && state.nextShadowSlot - 1 > highestEffectSlot;
}

void drawItem(const ShadowItem& item, float dx, float dy) {
    drawObjectPart(item.model, item.dx - dx, item.dy - dy, item.dz, 0, 0, item.rotation, 0, 0, 0);
}

// Draws what drawObjects draws as seen from the light into slot
// --nextShadowSlot as a grey mask of S x S texels, the background (all
// channels equal to it) unshadowed; returns the slot.
template <typename Draw>
int32_t bake(bool whiteBackground, Draw drawObjects) {
    const int32_t size = shadowSize();
    const DisplaySettings& settings = displaySettings;
    glViewport(0, 0, size, size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -0.5, 2.5, 0.5, 60);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ++frameState.framesDrawn;
    // Fog would darken the objects toward the background at short view
    // distances, and their shadows would vanish.
    const GLboolean fog = glIsEnabled(GL_FOG);
    glDisable(GL_FOG);
    const float clear = whiteBackground ? 1.0f : 0.0f;
    glClearColor(clear, clear, clear, clear);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    gluLookAt(kLightDirection[0] * 10, kLightDirection[1] * 10, kLightDirection[2] * 10, 0, 0, 0, 0, 0, 1);
    const int32_t slot = --hexShadowState.nextShadowSlot;
    drawObjects();
    glFinish();
    std::vector<uint8_t> read(std::size_t(size) * std::size_t(size) * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (fog) glEnable(GL_FOG);

    const uint8_t background = whiteBackground ? 255 : 0;
    const uint8_t grey = shadowGrey();
    std::vector<uint8_t> mask(std::size_t(size) * std::size_t(size));
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const uint8_t* texel = &read[i * 4];
        const bool empty = texel[0] == background && texel[1] == background && texel[2] == background;
        mask[i] = empty ? 255 : grey;
    }
    std::vector<uint8_t> pixels(read.size());
    for (int32_t row = 0; row < size; ++row) {
        for (int32_t column = 0; column < size; ++column) {
            int32_t value = 255;
            if (row > 0 && row < size - 1 && column > 0 && column < size - 1) {
                int32_t sum = 0;
                for (int32_t r = row - 1; r <= row + 1; ++r)
                    for (int32_t c = column - 1; c <= column + 1; ++c) sum += mask[std::size_t(r) * std::size_t(size) + std::size_t(c)];
                value = (sum + 4) / 9;
            }
            uint8_t* texel = &pixels[(std::size_t(row) * std::size_t(size) + std::size_t(column)) * 4];
            texel[0] = texel[1] = texel[2] = static_cast<uint8_t>(value);
            texel[3] = 255;
        }
    }
    storePicture(textureTable.windowTextures[slot], std::move(pixels), size, size);
    uploadTexture(slot, true);
    glViewport(0, 0, settings.screenWidth, settings.screenHeight);
    setSceneProjection();
    return slot;
}

void registerAround(int32_t x, int32_t y, int32_t entry) {
    if (entry >= 0) registerHexShadow(x, y, entry);
}

}  // namespace

int32_t makeHexShadowTexture(int32_t x, int32_t y, const BuildingRecord* building) {
    std::vector<ShadowItem> items = shadowItemsOfHex(x, y, building);
    const int32_t found = findHexShadowEntry(items);
    if (found >= 0) return found;
    if (!roomForShadow()) return -1;
    const int32_t slot = bake(false, [&] {
        const std::size_t scenery = building ? items.size() - 1 : items.size();
        for (std::size_t i = 0; i < scenery; ++i) drawItem(items[i], 0, 0);
        if (building) {
            glDisable(GL_BLEND);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
            drawItem(items.back(), 0, 0);
        }
    });
    HexShadowState& state = hexShadowState;
    ShadowCacheEntry& entry = state.shadowCache[state.shadowCacheCount];
    entry = ShadowCacheEntry{};
    entry.items = std::move(items);
    entry.textureSlot = slot;
    return state.shadowCacheCount++;
}

int32_t makeNeighbourShadowTexture(int32_t x, int32_t y) {
    const int32_t found = findNeighbourShadowEntry(x, y);
    if (found >= 0) return found;
    if (!roomForShadow()) return -1;
    HexShadowState& state = hexShadowState;
    const int32_t n = registeredShadowCount(x, y);
    const ShadowPair* pairs = state.registered[hexMeshIndex(x, y)];
    const int32_t slot = bake(true, [&] {
        for (int32_t i = 0; i < n; ++i) {
            float dx = 0, dy = 0;
            shadowPositionOffset(pairs[i].position, dx, dy);
            for (const ShadowItem& item : state.shadowCache[pairs[i].entry].items) drawItem(item, dx, dy);
        }
    });
    ShadowCacheEntry& entry = state.shadowCache[state.shadowCacheCount];
    entry = ShadowCacheEntry{};
    entry.textureSlot = slot;
    entry.pairCount = n;
    std::copy(pairs, pairs + n, entry.pairs);
    return state.shadowCacheCount++;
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
    for (BuildingRecord* building = buildingState.buildings; building; building = building->next) {
        if (!isOnMap(building->column, building->row) || building->row >= rows) continue;
        registerAround(building->column, building->row,
                       makeHexShadowTexture(building->column, building->row, building));
        done[hexMeshIndex(building->column, building->row)] = 1;
    }
    for (int32_t x = 0; x < map.mapWidth; ++x) {
        for (int32_t y = 0; y < rows; ++y) {
            if (done[hexMeshIndex(x, y)] || !sceneryState.sceneryByHex[x][y]) continue;
            registerAround(x, y, makeHexShadowTexture(x, y, nullptr));
        }
        if (x % 4 == 0) loadingScreen(0.75f + float(x) / float(map.mapWidth) * 0.2f, kLoadingText);
    }
    combineHexShadows();
}
