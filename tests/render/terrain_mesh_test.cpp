// The terrain's hex meshes: heights of land, shore and water bottom, the
// water surface, face shades with their jitter drawn from the dice's
// generator, smoothing across neighbours without seams, unseen hexes, marks,
// and the shadow texture coordinates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/random.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules_state.h"

namespace {

// Each test starts from an 8 by 8 flat map at ground level 6, and teardown frees every mesh and
// zeroes the map so the global grids don't carry over.
class TerrainMeshTest : public ::testing::Test {
protected:
    void SetUp() override { flatMap(8, 8, 6); }
    void TearDown() override {
        freeAllHexes();
        mapState.mapWidth = mapState.mapHeight = 0;
        seatState = SeatState{};
    }

    static void flatMap(int32_t width, int32_t height, int32_t groundLevel) {
        freeAllHexes();
        mapState.mapWidth = width;
        mapState.mapHeight = height;
        // Every cell gets the same ground and top level and a texture of 2 * x, which lets a
        // mesh's texture be checked against its column.
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < height; ++y) mapState.hexGrid[x][y] = HexCell{groundLevel, 0, groundLevel, 0, 2 * x, 0};
        std::memset(visibilityState.seenUnitMap, 0, sizeof visibilityState.seenUnitMap);
        seatState = SeatState{};
    }

    static void buildAll(uint8_t seen = 1) {
        for (int32_t x = 0; x < mapState.mapWidth; ++x)
            for (int32_t y = 0; y < mapState.mapHeight; ++y) buildHexMesh(x, y, seen);
        // Smoothing runs only after every hex is built, because each corner's brightness averages
        // the face shades of its neighbours.
        smoothHexShading();
    }

    static HexMesh* meshAt(int32_t x, int32_t y) {
        return terrainMeshState.hexMeshGrid[std::size_t(x) * kHexMeshGridRows + std::size_t(y)];
    }

    static HexMesh* waterAt(int32_t x, int32_t y) {
        for (HexMesh* mesh = terrainMeshState.waterMeshes; mesh; mesh = mesh->next)
            if (mesh->x == x && mesh->y == y) return mesh;
        return nullptr;
    }
};

TEST_F(TerrainMeshTest, AFlatMapAtLevelZero) {
    buildAll();
    int32_t meshes = 0;
    for (HexMesh* mesh = terrainMeshState.hexMeshes; mesh; mesh = mesh->next) {
        ++meshes;
        for (int32_t k = 0; k < 7; ++k) {
            // Level 6 gives height 3.0, at half a unit per level, at the centre and at all six
            // corners.
            ASSERT_FLOAT_EQ(mesh->vz[k], 3.0f);
            EXPECT_GE(mesh->colour[k][0], 0.8160254f - 1e-6f);
            EXPECT_LE(mesh->colour[k][0], 1.0f);
        }
        EXPECT_FLOAT_EQ(mesh->markerHeight, 3.01f);
        EXPECT_FLOAT_EQ(mesh->cullHeight, 2.75f);
        EXPECT_EQ(mesh->texture, 2 * mesh->x);
    }
    EXPECT_EQ(meshes, 64);
    EXPECT_EQ(terrainMeshState.waterMeshes, nullptr);
    for (int32_t face = 0; face < 6; ++face) {
        // Six shades per hex, with hexes laid out column by column; hex (3, 3) is read here.
        const float shade = terrainMeshState.hexFaceShades[(3 * kHexGridRows + 3) * 6 + face];
        EXPECT_TRUE(std::fabs(shade - 0.8160254f) < 1e-5f || std::fabs(shade - 1.0160254f) < 1e-5f) << shade;
    }
    // The centre of hex (1, 0) lies half a row lower than (0, 0).
    EXPECT_FLOAT_EQ(meshAt(1, 0)->vx[0], 0.8660254f);
    // Column spacing is sqrt(3) / 2, so column 1's centre sits at x = 0.866.
    EXPECT_FLOAT_EQ(meshAt(1, 0)->vy[0], 0.5f);
}

TEST_F(TerrainMeshTest, ShoresWaterBottomsAndWaterSurfaces) {
    // (3, 3) one level under water among land; (5, 2) and (5, 3) under water
    // where they meet the land hex (6, 3).
    for (const auto& [x, y] : {std::pair{3, 3}, {5, 2}, {5, 3}})
        mapState.hexGrid[x][y].groundLevel = mapState.hexGrid[x][y].topLevel = 5;
    buildAll();
    const HexMesh* lone = meshAt(3, 3);
    EXPECT_FLOAT_EQ(lone->vz[0], 2.5f);
    // Each corner averages the three hexes meeting there: two land hexes at 3.0 and this one at
    // 2.5 give 2.8333.
    for (int32_t k = 1; k < 7; ++k) EXPECT_NEAR(lone->vz[k], (3.0f + 3.0f + 2.5f) / 3.0f, 1e-5f) << k;
    EXPECT_FLOAT_EQ(lone->cullHeight, 2.5f);
    const HexMesh* surface = waterAt(3, 3);
    ASSERT_NE(surface, nullptr);
    EXPECT_FLOAT_EQ(surface->vz[0], 2.75f);
    // Each water corner lies 0.001 above the ground corner under it: 2.8333 + 0.001.
    for (int32_t k = 1; k < 7; ++k) EXPECT_NEAR(surface->vz[k], 2.8343333f, 1e-5f) << k;
    // Two under water and one on land: the mean 2.6667 rises to the surface
    // in the ground meshes; the water surfaces lie at 2.751 there. Corner 4
    // of (5, 2) is shared with (5, 3) and (6, 3).
    EXPECT_FLOAT_EQ(meshAt(5, 2)->vz[4], 2.75f);
    EXPECT_FLOAT_EQ(waterAt(5, 2)->vz[4], 2.751f);
    EXPECT_EQ(waterAt(0, 0), nullptr);
}

TEST_F(TerrainMeshTest, ThreeWaterBottomsMeetingStayOnTheBottom) {
    // Corner 5 of (2, 2) is shared with (2, 3) and (1, 2).
    for (const auto& [x, y] : {std::pair{2, 2}, {2, 3}, {1, 2}}) mapState.hexGrid[x][y].groundLevel = 5;
    buildAll();
    // With no land at the corner, the bottom stays at 2.5 and the water sits at 2.751 above it.
    EXPECT_FLOAT_EQ(meshAt(2, 2)->vz[5], 2.5f);
    EXPECT_FLOAT_EQ(waterAt(2, 2)->vz[5], 2.751f);
}

TEST_F(TerrainMeshTest, EveryBuiltHexDrawsSixJittersAndEveryWaterSurfaceOne) {
    mapState.hexGrid[4][4].groundLevel = 5;
    // Seeding the same way on both sides makes the value after the build equal the value after
    // exactly that many plain draws.
    gameSrand(99);
    buildAll();
    const int afterBuild = gameRand();
    // 64 hexes of six faces each, one water surface.
    gameSrand(99);
    for (int i = 0; i < 64 * 6 + 1; ++i) gameRand();
    EXPECT_EQ(gameRand(), afterBuild);
}

TEST_F(TerrainMeshTest, UnseenHexesByTheOptions) {
    mapState.hexGrid[2][2].groundLevel = 5;
    buildAll(0);
    EXPECT_NE(meshAt(2, 2), nullptr);
    // An unseen hex keeps its mesh, but with texture -1, and its cull height is 2.75 despite the
    // 2.5 bottom.
    EXPECT_EQ(meshAt(2, 2)->texture, -1);
    EXPECT_EQ(waterAt(2, 2), nullptr);   // no water on unseen hexes unless asked
    EXPECT_FLOAT_EQ(meshAt(2, 2)->cullHeight, 2.75f);
    freeAllHexes();
    seatState.optionFlags[kOptWaterOnNonVisibleHex] = 1;
    buildAll(0);
    EXPECT_NE(waterAt(2, 2), nullptr);
    freeAllHexes();
    // This option leaves unseen hexes out altogether, even with water on them asked for.
    seatState.optionFlags[kOptNonVisibleHexNone] = 1;
    buildAll(0);
    EXPECT_EQ(terrainMeshState.hexMeshes, nullptr);
    EXPECT_EQ(meshAt(2, 2), nullptr);
}

TEST_F(TerrainMeshTest, MarksStayOnTheMap) {
    buildAll();
    markHexMesh(3, 4);
    // Negative, equal to the height of 8, and far off the map: each is ignored, so only (3, 4)
    // counts.
    markHexMesh(-1, 4);
    markHexMesh(3, 8);
    markHexMesh(300, 299);
    int32_t marked = 0;
    for (HexMesh* mesh = terrainMeshState.hexMeshes; mesh; mesh = mesh->next)
        if (mesh->flags & kHexMeshMarked) ++marked;
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(meshAt(3, 4)->flags & kHexMeshMarked);
    clearHexMarks();
    EXPECT_FALSE(meshAt(3, 4)->flags & kHexMeshMarked);
}

TEST_F(TerrainMeshTest, CornersAtTheMapEdgeAverageTheFacesThatExist) {
    buildAll();
    // Corner 1 of (0, 0) has no neighbour on the map: its two own faces only.
    const float* shades = &terrainMeshState.hexFaceShades[0];
    // Hex (0, 0)'s shades start at index 0; faces 5 and 0 meet at corner 1, and their mean is
    // clamped to 0..1.
    const float expected = std::clamp((shades[5] + shades[0]) / 2.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(meshAt(0, 0)->colour[1][0], expected);
}

// Flat ground shows no seams: a corner that three hexes share gets one
// brightness from all three.
TEST_F(TerrainMeshTest, ACornerSharedByThreeHexesGetsOneBrightness) {
    // On a flat map every corner sits at one height, so any brightness difference would show as a
    // seam.
    flatMap(6, 6, 6);
    buildAll();
    struct Corner {
        float x, y, brightness;
        int32_t hexes;
    };
    std::vector<Corner> corners;
    for (const HexMesh* mesh = terrainMeshState.hexMeshes; mesh; mesh = mesh->next) {
        for (int32_t k = 1; k < 7; ++k) {
            auto same = std::find_if(corners.begin(), corners.end(), [&](const Corner& c) {
                return std::fabs(c.x - mesh->vx[k]) < 1e-4f && std::fabs(c.y - mesh->vy[k]) < 1e-4f;
            });
            if (same == corners.end()) {
                corners.push_back({mesh->vx[k], mesh->vy[k], mesh->colour[k][0], 1});
                continue;
            }
            ++same->hexes;
            EXPECT_NEAR(same->brightness, mesh->colour[k][0], 1e-5f)
                << "hex " << mesh->x << "," << mesh->y << " corner " << k;
        }
    }
    // More than 30 corners shared by three hexes each show that the check covered interior corners
    // and not just edges.
    EXPECT_GT(std::count_if(corners.begin(), corners.end(), [](const Corner& c) { return c.hexes == 3; }), 30);
}

TEST_F(TerrainMeshTest, ShadowCoordinatesFollowThePosition) {
    buildAll();
    HexMesh& mesh = *meshAt(2, 2);
    // The second argument becomes the shadow slot; with 0, the first coordinate pair is 511.5 and
    // 170 over 1024.
    hexTexCoords(mesh, 700, 0);
    EXPECT_EQ(mesh.shadowSlot[0], 700);
    EXPECT_FLOAT_EQ(mesh.texU[0][0], 511.5f / 1024.0f);
    EXPECT_FLOAT_EQ(mesh.texV[0][0], 170.0f / 1024.0f);
    hexTexCoords(mesh, 700, 7);
    EXPECT_FLOAT_EQ(mesh.texU[0][1], (436.0f + 3.0f * 313.0f - 1.5f * 360.0f) / 1024.0f);
    EXPECT_FLOAT_EQ(mesh.texV[0][1], (325.0f + 3.0f * 169.5f + 1.5f * 197.0f) / 1024.0f);
    // A final shadow chosen for a hex comes with its mesh.
    freeAllHexes();
    // finals uses meshAt's column-major index; the next build gives hex (2, 2) slot 701 first,
    // while its second slot and other hexes' slots stay -1.
    hexShadowState.finals[2 * kHexMeshGridRows + 2] = {701, 1};
    buildAll();
    EXPECT_EQ(meshAt(2, 2)->shadowSlot[0], 701);
    EXPECT_EQ(meshAt(2, 2)->shadowSlot[1], -1);
    EXPECT_EQ(meshAt(2, 3)->shadowSlot[0], -1);
    hexShadowState.finals[2 * kHexMeshGridRows + 2] = {};
}

TEST(TerrainHeights, ClampedToTheMapAndNeverBelowTheSurface) {
    mapState.mapWidth = 2;
    mapState.mapHeight = 2;
    // heightHeight and topSurfaceHeight read the first and third fields: 4 and 4 here, 8 and 11 at
    // (1, 1).
    mapState.hexGrid[0][0] = HexCell{4, 12, 4, 0, 0, 0};
    mapState.hexGrid[1][1] = HexCell{8, 6, 11, 0, 0, 0};
    EXPECT_FLOAT_EQ(groundHeight(-5, -5), 2.0f);
    // The surface never falls below 2.75, even over ground at 2.0.
    EXPECT_FLOAT_EQ(surfaceHeight(0, 0), 2.75f);
    // (9, 9) clamps to (1, 1), where ground level 8 gives 4.0 and top level 11 gives 5.5.
    EXPECT_FLOAT_EQ(surfaceHeight(9, 9), 4.0f);
    EXPECT_FLOAT_EQ(topSurfaceHeight(1, 1), 5.5f);
    float red = -1, green = -1, blue = -1;
    minimapHexColour(0, 0, 12, red, green, blue);
    EXPECT_FLOAT_EQ(blue, 2.0f * 2.0f * 0.13333333f + 0.3f);
    minimapHexColour(1, 1, 1, red, green, blue);
    EXPECT_FLOAT_EQ(green, 0.625f * 4.0f * 0.13333333f);
    // Kind 99 leaves the outputs untouched, so green still holds the kind-1 value.
    minimapHexColour(1, 1, 99, red, green, blue);   // other kinds leave the colour
    EXPECT_FLOAT_EQ(green, 0.625f * 4.0f * 0.13333333f);
    mapState.mapWidth = mapState.mapHeight = 0;
}

}  // namespace
