#include "rules/hexmap.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "rules/rules_state.h"

MapState mapState;

bool isOnMap(int32_t x, int32_t y) {
    // The grid bound guards the table even when a map claims more columns or
    // rows than it has room for.
    return x >= 0 && y >= 0 && x < mapState.mapWidth && y < mapState.mapHeight &&
           x < kHexGridColumns && y < kHexGridRows;
}

HexWorldPos hexCenterWorld(int32_t x, int32_t y, int32_t level) {
    return HexWorldPos{static_cast<float>(x) * kColumnSpacing,
                       static_cast<float>(y) + ((x & 1) ? 0.5f : 0.0f),
                       static_cast<float>(level) * kLevelHeight};
}

void getNeighbourHex(int32_t x, int32_t y, int32_t d, int32_t& nx, int32_t& ny) {
    d %= 6;
    if (d < 0) d += 6;
    const int32_t p = x & 1;
    switch (d) {
    case 0: nx = x;     ny = y + 1;     break;
    case 1: nx = x - 1; ny = y + p;     break;
    case 2: nx = x - 1; ny = y - 1 + p; break;
    case 3: nx = x;     ny = y - 1;     break;
    case 4: nx = x + 1; ny = y - 1 + p; break;
    default: nx = x + 1; ny = y + p;    break;
    }
}

bool allNeighboursSameTexture(int32_t x, int32_t y) {
    for (int32_t d = 0; d < 6; ++d) {
        int32_t nx = 0, ny = 0;
        getNeighbourHex(x, y, d, nx, ny);
        if (isOnMap(nx, ny) && mapState.hexGrid[nx][ny].terrainTexture != mapState.hexGrid[x][y].terrainTexture)
            return false;
    }
    return true;
}

float hexBearing(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const float dy = (static_cast<float>(y2) + 0.5f * static_cast<float>(x2 & 1)) -
                     (static_cast<float>(y1) + 0.5f * static_cast<float>(x1 & 1));
    const float dx = (static_cast<float>(x1) - static_cast<float>(x2)) * kColumnSpacing;
    float a = static_cast<float>(std::atan2(static_cast<double>(dx), static_cast<double>(dy)) *
                                 (180.0 / std::numbers::pi));
    if (a < 0.0f) a += 360.0f;
    return a;
}

int32_t hexDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == x2 && y1 == y2) return 0;
    // The bearing is kept in single precision: the column spacing is a little
    // short of sqrt(3)/2, and only the float rounding puts a bearing that
    // lies exactly between two directions on the boundary, where it rounds up.
    int32_t d = static_cast<int32_t>(hexBearing(x1, y1, x2, y2) / 60.0f + 0.5f);
    if (d < 0) d += 6;
    if (d > 5) d -= 6;
    return d;
}

bool hasLevelFlag(int32_t x, int32_t y) {
    if (!isOnMap(x, y)) return false;
    return (mapState.hexGrid[x][y].terrain & kTerrainDeck) != 0;
}

int32_t absInt(int32_t v) {
    if (v >= 0) return v;
    if (v == std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::max();
    return -v;
}
