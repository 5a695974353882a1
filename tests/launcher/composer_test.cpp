// Composing a new game from the duel map of the game folder: the map's own
// sections copied byte for byte, the enemy rows and goals of the new game,
// the chosen units with their start hexes, and what makes it refuse.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace fs = std::filesystem;

namespace {

// Collects the text of each message box the handler installed in SetUp shows, so a test can count
// refusals and read the last one; it is cleared in each SetUp.
std::vector<std::string> boxes;

class Composer : public ::testing::Test {
protected:
    void SetUp() override {
        // The current folder is restored in TearDown; the map name below is relative, so it is
        // only found from inside the game folder.
        previous_ = fs::current_path();
        fs::current_path(GORV_GAME_DIR);
        launcherState = LauncherState{};
        std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "maps\\duell.map");
        ASSERT_TRUE(loadMapData(gameFileState.currentFileName));
        // The map's payload is read before any choice is made, so tests can compare composed files
        // against the untouched map.
        source_ = payload(openSource());
        boxes.clear();
        setMessageBoxHandler([](const std::string&, const std::string& text) { boxes.push_back(text); });
        // A fixed seed gives each test the same generator state for whatever the composing draws.
        gameSrand(7);
    }
    void TearDown() override {
        // A composed buffer a test did not take is released here; -1 marks that none is held.
        if (packedBufferTable.gameFileBuffer >= 0) releasePackedBuffer(packedBufferTable.gameFileBuffer);
        packedBufferTable.gameFileBuffer = -1;
        for (PlayerSetup& setup : gameFileState.playerSetup) {
            // Frees the zones zone() allocated with malloc.
            std::free(setup.startZones);
            setup = PlayerSetup{};
        }
        setMessageBoxHandler(nullptr);
        fs::current_path(previous_);
    }
    static int32_t openSource() {
        const PackedFileParams& p = kSavedGameParams;
        return openPackedFile(gameFileState.currentFileName, p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
    }
    // The payload of a buffer from its position on; the buffer is released.
    static std::vector<uint8_t> payload(int32_t handle) {
        const PackedBuffer& buffer = packedBufferTable.buffers[handle];
        // Only the bytes from the buffer's position to its size are kept; whatever lies before the
        // position is dropped.
        std::vector<uint8_t> bytes(buffer.data + buffer.position, buffer.data + buffer.size);
        releasePackedBuffer(handle);
        return bytes;
    }
    static std::vector<uint8_t> composed() {
        const int32_t handle = packedBufferTable.gameFileBuffer;
        // The handle is cleared first so TearDown does not release the same buffer a second time.
        packedBufferTable.gameFileBuffer = -1;
        return payload(handle);
    }
    static void zone(int32_t player, StartZone area) {
        PlayerSetup& setup = gameFileState.playerSetup[player];
        std::free(setup.startZones);
        // Each call replaces the player's zones with a single one.
        setup.startZones = static_cast<StartZone*>(std::malloc(sizeof(StartZone)));
        setup.startZones[0] = area;
        setup.startZoneCount = 1;
    }
    static std::size_t at(int32_t section) {
        // Section offsets are turned into indexes within the payload: with section 0 at 20 and
        // section 4 at 120, at(4) is 100.
        return launcherState.mapSectionOffsets[section] - launcherState.mapSectionOffsets[0];
    }
    fs::path previous_;
    std::vector<uint8_t> source_;
};

TEST_F(Composer, WithoutChoicesTheMapIsCopiedByteForByte) {
    ASSERT_TRUE(setupMap());
    EXPECT_EQ(composed(), source_);
    // A count of 0 shows setupMap left no packed buffer open besides the one composed() released.
    EXPECT_EQ(packedBufferTable.count, 0);
    // The goal of destroying all enemies for every player.
    launcherState.goalChoice = 1;
    ASSERT_TRUE(setupMap());
    const std::vector<uint8_t> file = composed();
    // The goals start 4 bytes into section 1.
    const std::size_t goals = at(1) + 4;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + std::ptrdiff_t(goals), file.begin() + std::ptrdiff_t(goals + 8)),
              (std::vector<uint8_t>{0, 255, 0, 255, 0, 255, 0, 255}));
    // The bytes from the goals to section 2 are replaced by these 8: if they were 20, the file is
    // 12 bytes shorter.
    EXPECT_EQ(file.size(), source_.size() - (at(2) - goals) + 8);
    // Enemy rows as chosen: player 1 is enemy to players 0 and 3.
    seatState.enemyMatrix[1][3] = 1;
    // Mask 9 is bit 0 plus bit 3 (1 + 8).
    EXPECT_EQ(packEnemyMask(1), 9);
}

TEST_F(Composer, ChosenUnitsComeFirstWithTheirPilotsInTheirZones) {
    zone(0, StartZone{2, 2, 3, 2});
    launcherState.chosenUnitNames[0] = {"Wolf WF-1 (Anna;3/4)", "*Wolf WF-1 (Ben;4/5)"};
    ASSERT_TRUE(setupMap());
    const std::vector<uint8_t> file = composed();
    std::size_t p = at(4);
    // The unit count is a little-endian 16-bit word and grows by the two chosen units.
    const uint16_t count = uint16_t(file[p] | file[p + 1] << 8);
    EXPECT_EQ(count, uint16_t(source_[p] | source_[p + 1] << 8) + 2);
    p += 2;
    std::vector<std::pair<int32_t, int32_t>> hexes;
    for (const char* pilot : {"Anna", "Ben"}) {
        const std::string design = "Wolf WF-1\n";
        ASSERT_EQ(std::string(file.begin() + std::ptrdiff_t(p), file.begin() + std::ptrdiff_t(p + design.size())), design);
        p += design.size();
        // New units get ids 1000 and 1001 in the order they were chosen.
        const int32_t id = file[p] | file[p + 1] << 8;
        EXPECT_EQ(id, hexes.empty() ? 1000 : 1001);
        p += 2;
        EXPECT_EQ(file[p], 0);
        // Skips the tag byte, the pilot's name and the one byte that follows it.
        p += 1 + std::strlen(pilot) + 1;
        EXPECT_EQ(file[p], 1);
        // Tag 1 holds the start hex as two little-endian 16-bit words.
        const int32_t x = file[p + 1] | file[p + 2] << 8, y = file[p + 3] | file[p + 4] << 8;
        hexes.emplace_back(x, y);
        EXPECT_EQ(file[p + 5], 255);
        p += 6;
        EXPECT_EQ(file[p], 2);
        p += 3;
        EXPECT_EQ(file[p], 3);
        EXPECT_EQ(file[p + 1], 0);
        p += 2;
        EXPECT_EQ(file[p], 4);
        EXPECT_EQ(file[p + 1], file[p + 2]);
        EXPECT_LT(file[p + 1], 6);
        p += 3;
        // Only the second unit carries these four extra bytes.
        if (hexes.size() == 2) {
            EXPECT_EQ(std::vector<uint8_t>(file.begin() + std::ptrdiff_t(p), file.begin() + std::ptrdiff_t(p + 4)),
                      (std::vector<uint8_t>{38, 1, 100, 0}));
            p += 4;
        }
        // Each unit's record ends with 28, 255, 255.
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + std::ptrdiff_t(p), file.begin() + std::ptrdiff_t(p + 3)),
                  (std::vector<uint8_t>{28, 255, 255}));
        p += 3;
    }
    // Both hexes of the zone, one unit each.
    EXPECT_NE(hexes[0], hexes[1]);
    for (const auto& [x, y] : hexes) {
        EXPECT_GE(x, 2);
        EXPECT_LE(x, 3);
        EXPECT_EQ(y, 2);
    }
}

TEST_F(Composer, ZonesTooSmallAndMissingCopiesAreRefused) {
    // Two players sharing a zone of two hexes, two units each: the second
    // finds none left.
    zone(0, StartZone{2, 2, 3, 2});
    zone(1, StartZone{2, 2, 3, 2});
    launcherState.chosenUnitNames[0] = {"Wolf WF-1 (A;4/4)", "Wolf WF-1 (B;4/4)"};
    launcherState.chosenUnitNames[1] = {"Falke FK-2 (C;4/4)", "Falke FK-2 (D;4/4)"};
    // A refusal shows exactly one box and leaves no buffer open.
    EXPECT_FALSE(setupMap());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(packedBufferTable.count, 0);
    // An edited copy of another player's is not taken for this player's.
    launcherState.chosenUnitNames[1].clear();
    launcherState.chosenUnitNames[0] = {"mod. Wolf WF-1 (A;4/4)"};
    launcherState.chosenUnitIds[0][0] = 77;
    UnitRecord copy{};
    copy.unitId = 77;
    copy.owner = 1;
    // The copy with id 77 sits in list 0 but belongs to player 1, so player 0's choice does not
    // match it.
    unitState.unitLists[0] = &copy;
    EXPECT_FALSE(setupMap());
    EXPECT_EQ(boxes.back(), "Got a REAL problem with ID of: mod. Wolf WF-1 (A;4/4)");
    copy.owner = 0;
    EXPECT_TRUE(setupMap());
    // Once the copy is player 0's, composing succeeds and gives it the first new id.
    EXPECT_EQ(copy.unitId, 1000);
    // The record lives on the stack, so it is unlinked before it goes out of scope.
    unitState.unitLists[0] = nullptr;
}

}  // namespace
