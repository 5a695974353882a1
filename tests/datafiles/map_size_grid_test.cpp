// The parts of a game file that the loader and the launcher's header reader
// both read: the map size, the hex levels and terrain, the players' limits,
// and the reasons they give for a damaged file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/game_file_support.h"
#include "rules/rules_state.h"

namespace {

class MapSizeGrid : public ::testing::Test {
protected:
    void TearDown() override {
        if (handle_ >= 0) releasePackedBuffer(handle_);
    }
    // A buffer holding the bytes, positioned at their start.
    int32_t bufferOf(const std::vector<uint8_t>& bytes) {
        if (handle_ >= 0) releasePackedBuffer(handle_);
        handle_ = createPackedBuffer(int32_t(bytes.size()) + 1, 0, 1, 35, 0);
        const uint32_t start = packBufferPos(handle_);
        writePackedBlock(handle_, bytes.data(), bytes.size());
        PackedBuffer& buffer = packedBufferTable.buffers[handle_];
        buffer.size = buffer.position;
        buffer.position = start;
        gameFileState.loadError[0] = '\0';
        return handle_;
    }
    int32_t handle_ = -1;
};

TEST_F(MapSizeGrid, TheMapSizeIsOneToThreeHundredEachWay) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;   // nullptr: taken
    };
    const Case cases[] = {
        {{3, 0, 2, 0}, nullptr},
        {{0x2C, 1, 0x2C, 1}, nullptr},
        {{0, 0, 5, 0}, "map size 0 outside 1 to 300"},
        {{0x2D, 1, 5, 0}, "map size 301 outside 1 to 300"},
        {{5, 0, 0x2D, 1}, "map size 301 outside 1 to 300"},
        {{5, 0, 2}, "map size cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        mapState.mapWidth = mapState.mapHeight = 7;
        EXPECT_EQ(readMapSize(bufferOf(c.bytes)), c.reason == nullptr);
        EXPECT_STREQ(gameFileState.loadError, c.reason ? c.reason : "");
        if (!c.reason) EXPECT_EQ(mapState.mapWidth, c.bytes[0] | c.bytes[1] << 8);
        else EXPECT_EQ(mapState.mapWidth, 7);
    }
}

TEST_F(MapSizeGrid, LevelsAndTerrainComeRowByRowWithRoomForTheTextures) {
    mapState.mapWidth = 2;
    mapState.mapHeight = 1;
    // Two levels, two terrain words, and the two texture indexes still to come.
    const std::vector<uint8_t> grid = {7, 9, 3, 0, 0x12, 0x40, 0, 0, 1, 0};
    ASSERT_TRUE(readHexLevelsAndTerrain(bufferOf(grid)));
    EXPECT_EQ(mapState.hexGrid[0][0].groundLevel, 7);
    EXPECT_EQ(mapState.hexGrid[0][0].topLevel, 7);
    EXPECT_EQ(mapState.hexGrid[1][0].groundLevel, 9);
    EXPECT_EQ(mapState.hexGrid[1][0].terrain, 0x4012);
    EXPECT_EQ(packedRemaining(handle_), 4u);

    EXPECT_FALSE(readHexLevelsAndTerrain(bufferOf({grid.begin(), grid.end() - 1})));
    EXPECT_STREQ(gameFileState.loadError, "hex grid cut short");
}

TEST_F(MapSizeGrid, LimitsAreStoredPlusOne) {
    std::vector<uint8_t> bytes;
    for (int p = 0; p < kMaxPlayers; ++p) bytes.insert(bytes.end(), {uint8_t(101 + p), 0, 0, 0});
    for (int p = 0; p < kMaxPlayers; ++p) bytes.insert(bytes.end(), {0x40, 0x42});   // 16960: no limit
    for (int p = 0; p < kMaxPlayers; ++p) bytes.insert(bytes.end(), {0, 0, 0, 0});
    ASSERT_TRUE(readLimits(bufferOf(bytes)));
    for (int p = 0; p < kMaxPlayers; ++p) {
        EXPECT_EQ(gameFileState.playerSetup[p].maxTonnage, 100 + p);
        EXPECT_EQ(gameFileState.playerSetup[p].maxUnits, kUnlimited);
        EXPECT_EQ(gameFileState.playerSetup[p].maxBattleValue, -1);
    }
    bytes.pop_back();
    EXPECT_FALSE(readLimits(bufferOf(bytes)));
    EXPECT_STREQ(gameFileState.loadError, "limits cut short");
}

}  // namespace
