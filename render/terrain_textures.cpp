// The terrain half of the texture table: 64 x 64 terrain pictures loaded by
// name, transition textures in which lower neighbours bleed across the
// shared edges, and beside each a copy with the hex border darkened. Slots
// upload when they are next drawn.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/name_order.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

// Keeps terrain pictures in pairs of texture slots: the even slot holds the picture and the odd
// slot a copy with the hex outline darkened. The cache maps a case-insensitive name, or a
// transition key, to the even slot. loadTerrainTexture reads pictures from the data files.
// makeAllTransitions walks the map and asks makeTransitionTexture for a blend wherever a neighbour
// has a lower texture number, and identical blends share one pair through the cache.
TerrainTextureCache terrainTextureCache;

namespace {

constexpr int32_t kTile = kTerrainTileSize;
constexpr std::size_t kTileBytes = std::size_t(kTile) * kTile * 4;

struct Point {
    int32_t x, y;
};

// The tile's hex outline: (x, y) with y the picture row from the top.
std::vector<Point> borderPoints() {
    std::vector<Point> points;
    for (int32_t i = 1; i <= 15; ++i) {
        for (Point p : {Point{i, 2 * i + 31}, Point{i, 2 * i + 32}, Point{i, 32 - 2 * i}, Point{i, 33 - 2 * i},
                        Point{i + 47, 2 * i}, Point{i + 47, 2 * i + 1}, Point{i + 47, 63 - 2 * i},
                        Point{i + 47, 64 - 2 * i}})
            points.push_back(p);
    }
    for (int32_t x = 16; x <= 47; ++x) {
        points.push_back({x, 63});
        points.push_back({x, 1});
    }
    points.push_back({0, 32});
    points.push_back({63, 32});
    return points;
}

// The points of the tile's side toward each neighbour direction.
std::array<std::vector<Point>, 6> edgePoints() {
    std::array<std::vector<Point>, 6> edges;
    for (int32_t x = 15; x <= 48; ++x) {
        edges[0].push_back({x, 1});
        edges[3].push_back({x, 63});
    }
    for (int32_t i = 1; i <= 15; ++i) {
        for (int32_t j = -1; j <= 1; ++j) {
            edges[1].push_back({i + j, 32 - 2 * i});
            edges[1].push_back({i + j, 33 - 2 * i});
            edges[2].push_back({i + j, 2 * i + 31});
            edges[2].push_back({i + j, 2 * i + 32});
            edges[4].push_back({i + j + 47, 63 - 2 * i});
            edges[4].push_back({i + j + 47, 64 - 2 * i});
            edges[5].push_back({i + j + 47, 2 * i});
            edges[5].push_back({i + j + 47, 2 * i + 1});
        }
    }
    for (Point p : {Point{0, 32}, Point{1, 32}, Point{16, 1}, Point{15, 1}}) edges[1].push_back(p);
    for (Point p : {Point{0, 32}, Point{1, 32}, Point{16, 63}, Point{15, 63}}) edges[2].push_back(p);
    for (Point p : {Point{47, 63}, Point{48, 63}, Point{63, 32}, Point{62, 32}}) edges[4].push_back(p);
    for (Point p : {Point{47, 1}, Point{48, 1}, Point{63, 32}, Point{62, 32}}) edges[5].push_back(p);
    return edges;
}

// Distance of every pixel to each side, the same for every transition.
struct EdgeDistances {
    float distance[6][kTile][kTile];   // direction, row from the top, column
    EdgeDistances() {
        const auto edges = edgePoints();
        for (int32_t d = 0; d < 6; ++d) {
            for (int32_t y = 0; y < kTile; ++y) {
                for (int32_t x = 0; x < kTile; ++x) {
                    float nearest = 100.0f;
                    for (Point p : edges[std::size_t(d)]) {
                        const float dx = float(x - p.x), dy = float(y - p.y);
                        nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
                    }
                    distance[d][y][x] = nearest;
                }
            }
        }
    }
};

// Built once, on the first transition, and kept for the rest of the program.
const EdgeDistances& edgeDistances() {
    static const EdgeDistances distances;
    return distances;
}

// Pictures are stored bottom row first at 4 bytes a pixel. Row 0 from the top is stored row 63, so
// pixel (0, 0) starts at byte 16128.
std::size_t pixelOffset(int32_t x, int32_t y) { return (std::size_t(kTile - 1 - y) * kTile + std::size_t(x)) * 4; }

// A slot counts as a tile only when it is kTile by kTile with a full RGBA buffer.
bool isTile(const WindowTextur& texture) {
    return texture.width == kTile && texture.height == kTile && texture.pixels.size() == kTileBytes;
}

// Stores the picture in slot 2 × count and names the cache entry, then fills slot + 1 with the
// bordered copy. Callers check that the cache has room before calling.
int32_t recordPair(const char* key, std::vector<uint8_t> pixels) {
    TerrainTextureCache& cache = terrainTextureCache;
    const int32_t index = 2 * cache.count;
    storePicture(textureTable.terrainTextures[index], std::move(pixels), kTile, kTile);
    TextureCacheEntry& entry = cache.entries[cache.count++];
    std::snprintf(entry.name, sizeof entry.name, "%s", key);
    entry.slot = index;
    entry.kind = textureKindGround;
    makeBorderedTerrainCopy(index);
    return index;
}

// A linear, case-insensitive search over names and keys alike; returns -1 when absent.
int32_t cachedIndex(const char* key) {
    const TerrainTextureCache& cache = terrainTextureCache;
    for (int32_t k = 0; k < cache.count; ++k)
        if (compareNamesNoCase(cache.entries[k].name, key) == 0) return cache.entries[k].slot;
    return -1;
}

// Pictures of any other size are logged and refused.
bool readTerrainPicture(const char* name, std::vector<uint8_t>& pixels) {
    TexturePayload texture;
    if (!readTextureEntry(name, textureKindGround, texture)) return false;
    if (texture.width != kTile || texture.height != kTile) {
        char line[300];
        std::snprintf(line, sizeof line, "terrain texture %s is %ux%u, not 64x64\n", name, texture.width,
                      texture.height);
        writeLog(line);
        return false;
    }
    pixels = slotPixels(texture);
    return true;
}

}  // namespace

// A cached name returns at once, even when the cache is full. A full cache or an unreadable
// picture gives -1.
int32_t loadTerrainTexture(const char* name) {
    const int32_t cached = cachedIndex(name);
    if (cached >= 0) return cached;
    if (terrainTextureCache.count == kTerrainPairCount) return -1;
    std::vector<uint8_t> pixels;
    if (!readTerrainPicture(name, pixels)) return -1;
    return recordPair(name, std::move(pixels));
}

// Scales RGB by 0.85, rounded half up, and leaves alpha alone: 101 becomes 86. Rows count from the
// top, as in pixelOffset.
void darkenHexBorder(uint8_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height) {
    uint8_t* pixel = pixels + (std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4;
    for (int channel = 0; channel < 3; ++channel)
        pixel[channel] = static_cast<uint8_t>(static_cast<int32_t>(float(pixel[channel]) * 0.85f + 0.5f));
}

// The bordered slot takes the plain slot's contents but keeps its own GL name. A slot that is not
// a full tile is copied undarkened and is not marked dirty.
void makeBorderedTerrainCopy(int32_t index) {
    const WindowTextur& plain = textureTable.terrainTextures[index];
    WindowTextur& bordered = textureTable.terrainTextures[index + 1];
    const uint32_t glName = bordered.glName;
    bordered = plain;
    bordered.glName = glName;
    if (!isTile(bordered)) return;
    static const std::vector<Point> border = borderPoints();
    for (Point p : border) darkenHexBorder(bordered.pixels.data(), p.x, p.y, kTile, kTile);
    bordered.dirty = 1;
}

int32_t makeTransitionTexture(int32_t base, const int32_t neighbours[6]) {
    // The key joins the base and the six neighbour values in hex, so the same combination finds
    // the cached pair.
    char key[200];
    std::snprintf(key, sizeof key, "\x01%x_%x_%x_%x_%x_%x_%x", uint32_t(base), uint32_t(neighbours[0]),
                  uint32_t(neighbours[1]), uint32_t(neighbours[2]), uint32_t(neighbours[3]), uint32_t(neighbours[4]),
                  uint32_t(neighbours[5]));
    const int32_t cached = cachedIndex(key);
    if (cached >= 0) return cached;
    // Refused when the cache is full, or the base is out of range or not a loaded tile.
    if (terrainTextureCache.count == kTerrainPairCount || base < 0 || base >= kTerrainTextureCount ||
        !isTile(textureTable.terrainTextures[base]))
        return -1;
    const std::vector<uint8_t>& own = textureTable.terrainTextures[base].pixels;
    const uint8_t* sources[6];
    int32_t order[6], orderValue[6];
    for (int32_t d = 0; d < 6; ++d) {
        const int32_t n = neighbours[d];
        // Only neighbours with a lower texture number that are loaded as tiles bleed in. Other
        // directions blend the hex's own picture, which leaves it unchanged.
        const bool lower = n >= 0 && n < base && isTile(textureTable.terrainTextures[n]);
        sources[d] = lower ? textureTable.terrainTextures[n].pixels.data() : own.data();
        orderValue[d] = lower ? n : base;
        order[d] = d;
    }
    // Lower neighbour numbers come first and claim weight first. Ties keep their direction order,
    // and directions using the own picture sort after every lower one.
    std::stable_sort(order, order + 6, [&](int32_t a, int32_t b) { return orderValue[a] < orderValue[b]; });

    std::vector<uint8_t> pixels(own);
    const EdgeDistances& distances = edgeDistances();
    for (int32_t y = 0; y < kTile; ++y) {
        for (int32_t x = 0; x < kTile; ++x) {
            float weight[6] = {};
            float rest = 1.0f;
            // Each direction takes all remaining weight within 1.5 pixels of its side, none from
            // 20 pixels on, and a linear share of what is left in between. One lower side at
            // distance 10.75 takes 0.5, so the pixel is half that picture and half the hex's own.
            for (int32_t d : order) {
                const float distance = distances.distance[d][y][x];
                if (distance < 1.5f) weight[d] = rest;
                else if (distance >= 20.0f) weight[d] = 0.0f;
                else weight[d] = (1.0f - (distance - 1.5f) / 18.5f) * rest;
                rest -= weight[d];
                if (rest < 0.0001f) break;
            }
            float weightSum = 0.0f;
            for (float w : weight) weightSum += w;
            const std::size_t at = pixelOffset(x, y);
            for (std::size_t channel = 0; channel < 3; ++channel) {
                // The hex's own picture keeps whatever weight is left, and alpha stays the hex's
                // own.
                float sum = float(pixels[at + channel]) * (1.0f - weightSum);
                for (int32_t d = 0; d < 6; ++d) sum += weight[d] * float(sources[d][at + channel]);
                pixels[at + channel] = static_cast<uint8_t>(std::min(static_cast<int32_t>(sum + 0.5f), 255));
            }
        }
    }
    return recordPair(key, std::move(pixels));
}

// A neighbour off the map gives -1, which makeTransitionTexture treats as not lower.
int32_t neighbourTexture(int32_t x, int32_t y, int32_t direction) {
    int32_t nx = 0, ny = 0;
    getNeighbourHex(x, y, direction, nx, ny);
    return isOnMap(nx, ny) ? mapState.hexGrid[nx][ny].terrainTexture : -1;
}

// True when no on-map neighbour has a lower texture number; such a hex gets no transition.
bool noLowerNeighbour(int32_t x, int32_t y) {
    const int32_t own = mapState.hexGrid[x][y].terrainTexture;
    for (int32_t d = 0; d < 6; ++d) {
        const int32_t n = neighbourTexture(x, y, d);
        if (n >= 0 && n < own) return false;
    }
    return true;
}

void makeAllTransitions() {
    const int32_t width = std::clamp(mapState.mapWidth, 0, kHexGridColumns);
    const int32_t height = std::clamp(mapState.mapHeight, 0, kHexGridRows);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            HexCell& cell = mapState.hexGrid[x][y];
            if (noLowerNeighbour(x, y) || (cell.terrain & kTerrainNoTransition)) continue;
            int32_t neighbours[6];
            for (int32_t d = 0; d < 6; ++d) neighbours[d] = neighbourTexture(x, y, d);
            const int32_t made = makeTransitionTexture(cell.terrainTexture, neighbours);
            // Without a texture made the hex is drawn with the one it has.
            if (made >= 0) cell.transitionTexture = made;
        }
        // Progress runs from 0.5 toward 0.7 and is reported every fourth row; row 20 of 40 reports
        // 0.6.
        if (y % 4 == 0 && renderCalls.showLoadingScreen)
            renderCalls.showLoadingScreen(0.5f + 0.2f * float(y) / float(height), interfaceTextOf(166));
    }
}

int32_t terrainTextureCount() { return terrainTextureCache.count; }

// A reverse lookup by stored slot, which is always an even index; any other value gives an empty
// name.
const char* terrainTextureName(int32_t textureValue) {
    const TerrainTextureCache& cache = terrainTextureCache;
    for (int32_t k = 0; k < cache.count; ++k)
        if (cache.entries[k].slot == textureValue) return cache.entries[k].name;
    return "";
}
