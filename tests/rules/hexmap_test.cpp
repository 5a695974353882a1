#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "rules/rules.h"

namespace {

class HexMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(mapState.hexGrid, 0, sizeof mapState.hexGrid);
        mapState.mapWidth = 10;
        mapState.mapHeight = 8;
    }
};

struct NeighbourCase {
    int32_t x, y, d;
    int32_t nx, ny;
};

TEST_F(HexMapTest, NeighboursFollowTheOddColumnShift) {
    const NeighbourCase cases[] = {
        // Even column: directions 1 and 5 stay in the row, 2 and 4 go one row up.
        {4, 4, 0, 4, 5}, {4, 4, 1, 3, 4}, {4, 4, 2, 3, 3},
        {4, 4, 3, 4, 3}, {4, 4, 4, 5, 3}, {4, 4, 5, 5, 4},
        // Odd column: directions 1 and 5 go one row down, 2 and 4 stay in the row.
        {3, 4, 0, 3, 5}, {3, 4, 1, 2, 5}, {3, 4, 2, 2, 4},
        {3, 4, 3, 3, 3}, {3, 4, 4, 4, 4}, {3, 4, 5, 4, 5},
        // Directions outside 0..5 wrap around.
        {4, 4, 7, 3, 4}, {4, 4, -1, 5, 4}, {3, 4, 13, 2, 5}, {3, 4, -7, 4, 5},
        {4, 4, 6, 4, 5}, {4, 4, -6, 4, 5},
        // Hexes off the map come back unchecked.
        {0, 0, 1, -1, 0}, {0, 0, 3, 0, -1}, {0, 0, 2, -1, -1}, {5, 7, 0, 5, 8},
        {9, 7, 5, 10, 8},
    };
    for (const auto& c : cases) {
        int32_t nx = -99, ny = -99;
        getNeighbourHex(c.x, c.y, c.d, nx, ny);
        EXPECT_EQ(nx, c.nx) << "(" << c.x << "," << c.y << ") d=" << c.d;
        EXPECT_EQ(ny, c.ny) << "(" << c.x << "," << c.y << ") d=" << c.d;
    }
}

struct DirectionCase {
    int32_t x1, y1, x2, y2;
    int32_t d;
};

TEST_F(HexMapTest, DirectionOfAnotherHex) {
    const DirectionCase cases[] = {
        {4, 4, 3, 4, 1}, {4, 4, 3, 3, 2}, {3, 4, 4, 5, 5}, {3, 4, 4, 4, 4},
        {4, 4, 4, 4, 0}, {0, 0, 0, 0, 0}, {7, 2, 7, 2, 0},
        {4, 4, 4, 9, 0}, {4, 4, 4, 0, 3},
        // Bearings exactly between two directions round up: 30 degrees to 1,
        // 90 to 2, 150 to 3, 270 to 5, and 330 wraps to 0.
        {1, 0, 0, 2, 1}, {4, 4, 2, 4, 2}, {1, 2, 0, 1, 3}, {0, 0, 8, 0, 5}, {1, 0, 2, 2, 0},
        // Far away: the nearest direction by angle.
        {0, 0, 9, 0, 5}, {9, 0, 0, 0, 2}, {0, 0, 8, -3, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexDirection(c.x1, c.y1, c.x2, c.y2), c.d)
            << "(" << c.x1 << "," << c.y1 << ") -> (" << c.x2 << "," << c.y2 << ")";
    }
}

TEST_F(HexMapTest, DirectionAgreesWithNeighbourAndOpposite) {
    for (int32_t x = -1; x <= 10; ++x) {
        for (int32_t y = -1; y <= 8; ++y) {
            for (int32_t d = 0; d < 6; ++d) {
                int32_t nx, ny;
                getNeighbourHex(x, y, d, nx, ny);
                EXPECT_EQ(hexDirection(x, y, nx, ny), d) << x << "," << y << " d=" << d;
                int32_t bx, by;
                getNeighbourHex(nx, ny, d + 3, bx, by);
                EXPECT_EQ(bx, x);
                EXPECT_EQ(by, y);
            }
        }
    }
}

TEST_F(HexMapTest, WorldPositionOfHexCentres) {
    const float c = 0.28867513f + 0.57735026f;
    EXPECT_NEAR(c, 0.8660254f, 1e-6f);

    struct Case { int32_t x, y, level; float wx, wy, wz; };
    const Case cases[] = {
        {0, 0, 6, 0.0f, 0.0f, 3.0f},
        {1, 0, 6, c, 0.5f, 3.0f},
        {2, 3, 4, 2.0f * c, 3.0f, 2.0f},
        {3, 2, 7, 3.0f * c, 2.5f, 3.5f},
        {300, 300, 0, 300.0f * c, 300.0f, 0.0f},
    };
    for (const auto& k : cases) {
        const HexWorldPos p = hexCenterWorld(k.x, k.y, k.level);
        EXPECT_FLOAT_EQ(p.x, k.wx);
        EXPECT_FLOAT_EQ(p.y, k.wy);
        EXPECT_FLOAT_EQ(p.z, k.wz);
    }
}

TEST_F(HexMapTest, MapBoundsAndDeckFlag) {
    mapState.hexGrid[2][3].terrain = terrainRoad | kTerrainDeck;
    mapState.hexGrid[2][4].terrain = terrainRoad | kTerrainBurning | kTerrainSmoke;
    // A cell beyond the map's edge left over from a larger map.
    mapState.hexGrid[10][0].terrain = kTerrainDeck;

    EXPECT_TRUE(hasLevelFlag(2, 3));
    EXPECT_FALSE(hasLevelFlag(2, 4));
    EXPECT_FALSE(hasLevelFlag(10, 0));
    EXPECT_FALSE(hasLevelFlag(-1, 0));
    EXPECT_FALSE(hasLevelFlag(0, -1));
    EXPECT_FALSE(hasLevelFlag(0, 8));

    struct Case { int32_t x, y; bool on; };
    const Case cases[] = {
        {0, 0, true}, {9, 7, true}, {10, 7, false}, {9, 8, false}, {-1, 0, false}, {0, -1, false},
    };
    for (const auto& k : cases) EXPECT_EQ(isOnMap(k.x, k.y), k.on) << k.x << "," << k.y;

    // A map claiming more columns than the grid holds still stays inside it.
    mapState.mapWidth = 400;
    mapState.mapHeight = 400;
    EXPECT_TRUE(isOnMap(300, 300));
    EXPECT_FALSE(isOnMap(301, 0));
    EXPECT_FALSE(hasLevelFlag(0, 301));
}

// Only neighbours on the map count; one on the map without a texture (-1)
// differs like any other.
TEST_F(HexMapTest, AllNeighboursSameTextureLooksAtTheNeighboursOnTheMap) {
    for (int32_t x = 0; x < mapState.mapWidth; ++x)
        for (int32_t y = 0; y < mapState.mapHeight; ++y) mapState.hexGrid[x][y].terrainTexture = 4;
    mapState.hexGrid[10][0].terrainTexture = 6;   // beyond the edge
    EXPECT_TRUE(allNeighboursSameTexture(0, 0));
    EXPECT_TRUE(allNeighboursSameTexture(9, 0));
    mapState.hexGrid[5][3].terrainTexture = 6;
    EXPECT_FALSE(allNeighboursSameTexture(4, 4));   // (5, 3) lies in direction 4
    EXPECT_TRUE(allNeighboursSameTexture(4, 5));
    EXPECT_FALSE(allNeighboursSameTexture(5, 3));
    mapState.hexGrid[5][3].terrainTexture = -1;
    EXPECT_FALSE(allNeighboursSameTexture(4, 4));
}

TEST_F(HexMapTest, TerrainKindIgnoresFlags) {
    HexCell cell{};
    cell.terrain = terrainHeavyWoods | kTerrainBurning | kTerrainSmoke | kTerrainNoTransition |
                   kTerrainSeveredLimb | kTerrainDeck;
    EXPECT_EQ(terrainKind(cell), terrainHeavyWoods);
    cell.terrain = terrainImpassable | 0x200;
    EXPECT_EQ(terrainKind(cell), terrainImpassable);
}

TEST(AbsInt, Values) {
    struct Case { int32_t v, r; };
    const Case cases[] = {{0, 0}, {5, 5}, {-5, 5}, {INT_MAX, INT_MAX}, {-INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(absInt(c.v), c.r) << c.v;
}

}  // namespace
