#pragma once
// The hex map: the cell record, the terrain kinds and flag bits the rules
// test, and the hex geometry (neighbours, directions, world positions).

#include <cstdint>

// One hex of the map. Saved games and the map loader fill these six words in
// this order, so the record stays six signed 32-bit integers.
struct HexCell {
    int32_t groundLevel;        // stored level scale: level + 6, so 6 is the water surface
    int32_t terrain;            // bits 0-3 the terrain kind, higher bits the flags below
    int32_t topLevel;           // stored level of the top of whatever stands on the hex
    int32_t terrainTexture;     // terrain texture index times 2
    int32_t transitionTexture;  // texture drawn for the hex
    int32_t fireDuration;       // turns the fire on the hex still burns
};
static_assert(sizeof(HexCell) == 24);

// Room of the grid: 301 columns of 301 rows, column x row y at x * 301 + y.
constexpr int32_t kHexGridColumns = 301;
constexpr int32_t kHexGridRows = 301;

// The stored level of the water surface (level 0).
constexpr int32_t kWaterSurfaceLevel = 6;

// Terrain kinds, bits 0-3 of the terrain word.
constexpr int32_t kTerrainKindMask = 0x0F;
constexpr int32_t terrainOpen = 0;
constexpr int32_t terrainLightWoods = 1;
constexpr int32_t terrainHeavyWoods = 2;
constexpr int32_t terrainRough = 3;
constexpr int32_t terrainRoad = 4;
constexpr int32_t terrainKind5 = 5;
constexpr int32_t terrainLightBuilding = 6;
constexpr int32_t terrainMediumBuilding = 7;
constexpr int32_t terrainHeavyBuilding = 8;
constexpr int32_t terrainHardenedBuilding = 9;
constexpr int32_t terrainRubble = 10;
constexpr int32_t terrainShallowWater = 11;
constexpr int32_t terrainWater = 12;
constexpr int32_t terrainDeepWater = 13;
constexpr int32_t terrainObstacle = 14;
constexpr int32_t terrainImpassable = 15;

// Flag bits of the terrain word.
constexpr int32_t kTerrainNoTransition = 0x40;
constexpr int32_t kTerrainBurning = 0x80;
constexpr int32_t kTerrainSmoke = 0x100;
constexpr int32_t kTerrainDeck = 0x400;
constexpr int32_t kTerrainSeveredLimb = 0x800;

inline int32_t terrainKind(const HexCell& cell) { return cell.terrain & kTerrainKindMask; }

// Distance between two hex columns in world units: the sum of half a hex
// edge and a hex edge, both single precision, as every position uses it.
constexpr float kColumnSpacing = 0.28867513f + 0.57735026f;

// World height of one stored level.
constexpr float kLevelHeight = 0.5f;

struct HexWorldPos {
    float x;
    float y;
    float z;
};

// True when the hex lies on the loaded map (0 <= x < mapWidth, 0 <= y < mapHeight).
bool isOnMap(int32_t x, int32_t y);

// World position of the centre of hex (x, y) at the given stored level.
HexWorldPos hexCenterWorld(int32_t x, int32_t y, int32_t level);

// The neighbour of (x, y) in direction d; d may be any integer and is taken
// modulo 6. The result may lie off the map: the caller checks.
void getNeighbourHex(int32_t x, int32_t y, int32_t d, int32_t& nx, int32_t& ny);

// True when every neighbour on the map has the terrain texture of hex (x, y).
bool allNeighboursSameTexture(int32_t x, int32_t y);

// The direction 0..5 in which hex 2 lies as seen from hex 1; 0 for the same hex.
int32_t hexDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The single-precision bearing from hex 1 to hex 2, in degrees 0 to 360,
// growing from larger rows towards smaller columns.
float hexBearing(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// True when the deck bit of the hex is set; false for a hex off the map.
bool hasLevelFlag(int32_t x, int32_t y);

// Absolute value; the one value without a positive twin gives the largest int.
int32_t absInt(int32_t v);
