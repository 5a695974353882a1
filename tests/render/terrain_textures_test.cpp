// Terrain textures: the name cache and its pairs with darkened borders,
// transitions in which lower neighbours bleed in over 20 pixels, the pass
// over a map, and the limits of the table.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules_state.h"
#include "tests/datafiles/unit_database_fixture.h"

namespace {

std::vector<uint8_t> solidPicture(uint32_t size, uint8_t red) {
    TexturePayload texture;
    texture.width = texture.height = size;
    const std::size_t count = std::size_t(size) * size;
    texture.red.assign(count, red);
    texture.green.assign(count, 40);
    texture.blue.assign(count, 0);
    texture.alpha.assign(count, 255);
    std::vector<uint8_t> out;
    EXPECT_TRUE(writeTexturePayload(texture, out));
    return out;
}

// Red of the pixel in column x, picture row y from the top.
int red(int32_t index, int32_t x, int32_t y) {
    const WindowTextur& texture = textureTable.terrainTextures[index];
    return texture.pixels[(std::size_t(63 - y) * 64 + std::size_t(x)) * 4];
}

class TerrainTextureTest : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        std::vector<uint8_t> archive;
        for (const auto& [name, size, value] : {std::tuple{"grass", 64u, 200}, std::tuple{"rough", 64u, 100},
                                                std::tuple{"sand", 64u, 50}, std::tuple{"small", 32u, 10}})
            ASSERT_TRUE(writeArchiveEntry(textureKindGround, name, solidPicture(size, uint8_t(value)), archive));
        writeWholeFile(folder_ / "DATA" / "Textures.dat", archive);
        ASSERT_TRUE(dirTextureDatabase());
        terrainTextureCache.count = 0;
    }
    void TearDown() override {
        terrainTextureCache.count = 0;
        for (WindowTextur& texture : textureTable.terrainTextures) texture = WindowTextur{};
        archiveDirectories.textureDirectory.count = 0;
        for (int32_t x = 0; x < 3; ++x)
            for (int32_t y = 0; y < 3; ++y) mapState.hexGrid[x][y] = HexCell{};
        mapState.mapWidth = mapState.mapHeight = 0;
        WorkingFolderTest::TearDown();
    }
};

TEST_F(TerrainTextureTest, PicturesLoadOnceWithADarkenedBorderCopy) {
    EXPECT_EQ(loadTerrainTexture("grass"), 0);
    EXPECT_EQ(loadTerrainTexture("rough"), 2);
    EXPECT_EQ(loadTerrainTexture("GRASS"), 0);
    EXPECT_EQ(terrainTextureCount(), 2);
    EXPECT_STREQ(terrainTextureName(2), "rough");
    EXPECT_STREQ(terrainTextureName(4), "");
    // Not 64 x 64, or not there: refused, nothing recorded.
    EXPECT_EQ(loadTerrainTexture("small"), -1);
    EXPECT_EQ(loadTerrainTexture("swamp"), -1);
    EXPECT_EQ(terrainTextureCount(), 2);

    EXPECT_EQ(textureTable.terrainTextures[0].dirty, 1);
    EXPECT_EQ(red(0, 30, 1), 200);
    // The outline of copy 1 is 0.85 as bright: 200 -> 170; inside it is not.
    for (const auto& [x, y] : {std::pair{30, 1}, std::pair{30, 63}, std::pair{0, 32}, std::pair{63, 32},
                               std::pair{5, 42}, std::pair{52, 10}})
        EXPECT_EQ(red(1, x, y), 170) << x << "," << y;
    EXPECT_EQ(red(1, 30, 30), 200);
    EXPECT_EQ(red(1, 30, 0), 200);
}

TEST_F(TerrainTextureTest, ALowerNeighbourBleedsAcrossItsSide) {
    const int32_t grass = loadTerrainTexture("grass");
    const int32_t rough = loadTerrainTexture("rough");
    const int32_t sand = loadTerrainTexture("sand");
    const int32_t neighbours[6] = {grass, -1, sand, -1, -1, -1};
    const int32_t made = makeTransitionTexture(rough, neighbours);
    ASSERT_EQ(made, 6);
    // On the top edge the neighbour's colour as it is; 10 pixels in, 10 / 18.5
    // of it; beyond 20 pixels and toward the higher sand the hex's own.
    EXPECT_EQ(red(made, 30, 1), 200);
    const float share = 1.0f - (10.0f - 1.5f) / 18.5f;
    EXPECT_EQ(red(made, 30, 11), int(200 * share + 100 * (1 - share) + 0.5f));
    EXPECT_EQ(red(made, 30, 40), 100);
    EXPECT_EQ(red(made, 5, 48), 100);
    // Baked once per combination, under a key that cannot be a name.
    EXPECT_EQ(makeTransitionTexture(rough, neighbours), made);
    EXPECT_EQ(terrainTextureCount(), 4);
    EXPECT_EQ(std::string(terrainTextureName(made)), "\x01" "2_0_ffffffff_4_ffffffff_ffffffff_ffffffff");
    EXPECT_EQ(red(made + 1, 30, 1), 170);
}

TEST_F(TerrainTextureTest, ThePassGivesTransitionsWhereAHexAllowsThem) {
    const int32_t grass = loadTerrainTexture("grass");
    const int32_t rough = loadTerrainTexture("rough");
    mapState.mapWidth = mapState.mapHeight = 3;
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
            mapState.hexGrid[x][y].terrainTexture = mapState.hexGrid[x][y].transitionTexture = rough;
    mapState.hexGrid[1][1].terrainTexture = mapState.hexGrid[1][1].transitionTexture = grass;
    mapState.hexGrid[1][0].terrain = kTerrainNoTransition;
    EXPECT_EQ(neighbourTexture(0, 2, 1), -1);
    EXPECT_TRUE(noLowerNeighbour(1, 1));
    makeAllTransitions();
    EXPECT_EQ(mapState.hexGrid[1][1].transitionTexture, grass);   // no lower neighbour
    EXPECT_EQ(mapState.hexGrid[1][0].transitionTexture, rough);   // transitions barred
    EXPECT_EQ(mapState.hexGrid[2][0].transitionTexture, rough);   // not beside the grass
    EXPECT_EQ(mapState.hexGrid[0][1].transitionTexture, 4);       // the first transition made
    EXPECT_GT(mapState.hexGrid[1][2].transitionTexture, 4);
    EXPECT_GT(mapState.hexGrid[2][1].transitionTexture, 4);

    // With the table full nothing more is made, and hexes keep what they have.
    terrainTextureCache.count = kTerrainPairCount;
    EXPECT_EQ(loadTerrainTexture("sand"), -1);
    const int32_t neighbours[6] = {grass, grass, -1, -1, -1, -1};
    EXPECT_EQ(makeTransitionTexture(rough, neighbours), -1);
    mapState.hexGrid[2][1].terrainTexture = grass;   // (2, 0) now has a lower neighbour
    makeAllTransitions();
    EXPECT_EQ(mapState.hexGrid[2][0].transitionTexture, rough);
}

}  // namespace
