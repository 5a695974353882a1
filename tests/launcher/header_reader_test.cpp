// The launcher's header reader over the maps of the game folder and over
// payloads changed in code: what it fills, where the sections begin, what
// makes it refuse a file, and what the player is told of a refused one.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "rules/rules_state.h"

namespace fs = std::filesystem;

namespace {

class HeaderReader : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(GORV_GAME_DIR);
    }
    void TearDown() override {
        for (PlayerSetup& setup : gameFileState.playerSetup) {
            std::free(setup.startZones);
            setup = PlayerSetup{};
        }
        fs::current_path(previous_);
    }
    // The unpacked payload of a game-folder map, from its title line on.
    static std::vector<uint8_t> payloadOf(const char* path) {
        const PackedFileParams& p = kSavedGameParams;
        const int32_t handle = openPackedFile(path, p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
        EXPECT_GE(handle, 0);
        if (handle < 0) return {};
        const PackedBuffer& buffer = packedBufferTable.buffers[handle];
        std::vector<uint8_t> bytes(buffer.data + buffer.position, buffer.data + buffer.size);
        releasePackedBuffer(handle);
        return bytes;
    }
    static bool readBytes(const std::vector<uint8_t>& payload, bool savedGame) {
        const int32_t handle = createPackedBuffer(int32_t(payload.size()) + 1, 0, 1, 35, 0);
        const uint32_t start = packBufferPos(handle);
        writePackedBlock(handle, payload.data(), payload.size());
        PackedBuffer& buffer = packedBufferTable.buffers[handle];
        buffer.size = buffer.position;
        buffer.position = start;
        const bool read = readMapHeader(handle, savedGame);
        releasePackedBuffer(handle);
        return read;
    }
    fs::path previous_;
};

TEST_F(HeaderReader, EveryMapOfTheGameFolderReadsWhole) {
    for (const char* map : {"maps\\demo.map", "maps\\duell.map", "maps\\festung.map", "maps\\schlacht.map"})
        EXPECT_TRUE(loadMapData(map)) << map;
    ASSERT_TRUE(loadMapData("MAPS\\DUELL.MAP"));
    EXPECT_STREQ(gameSetupNames.mapTitle, "Duell im Tal");
    EXPECT_STREQ(gameFileState.briefing[0][0], "Zwei Lanzenf\xfchrer treffen sich im Tal.");
    EXPECT_EQ(gameFileState.briefing[0][kBriefingLines - 1][0], '\0');
    EXPECT_EQ(std::vector<int32_t>(phaseState.playerOrder, phaseState.playerOrder + 4), (std::vector<int32_t>{1, 1, 0, 0}));
    EXPECT_TRUE(seatState.enemyMatrix[0][1] && seatState.enemyMatrix[1][0]);
    EXPECT_FALSE(seatState.enemyMatrix[0][0]);
    EXPECT_EQ(phaseState.aktPlr, 0);
    EXPECT_GT(mapState.mapWidth, 0);
    const uint32_t* offsets = launcherState.mapSectionOffsets;
    for (int32_t i = 1; i < kMapSectionCount; ++i) EXPECT_GT(offsets[i], offsets[i - 1]) << i;
    std::string why;
    EXPECT_FALSE(loadMapData("maps\\fehlt.map", &why));
    EXPECT_NE(why.find("fehlt.map"), std::string::npos) << why;
}

TEST_F(HeaderReader, LongLinesAreReadWholeAndStoredCut) {
    std::vector<uint8_t> payload = payloadOf("maps\\duell.map");
    const auto titleEnd = std::find(payload.begin(), payload.end(), uint8_t('\n'));
    const std::string title(400, 'T');
    payload.erase(payload.begin(), titleEnd);
    payload.insert(payload.begin(), title.begin(), title.end());
    ASSERT_TRUE(readBytes(payload, false));
    EXPECT_EQ(std::string(gameSetupNames.mapTitle), std::string(kMapTitleSize - 1, 'T'));
    EXPECT_STREQ(gameFileState.briefing[0][0], "Zwei Lanzenf\xfchrer treffen sich im Tal.");
}

// The game state of a turn file names whose turn file it is (tag 24, one
// byte) and that the files went out (tag 23, nothing): a turn file sent
// after a replay is listed and started like any other.
TEST_F(HeaderReader, TheGameStateOfATurnFileIsSkippedWhole) {
    std::vector<uint8_t> payload = payloadOf("maps\\duell.map");
    for (uint8_t byte : {24, 16, 23, 22, 0, 0, 0, 0, 0, 0, 0, 0}) payload.push_back(byte);
    EXPECT_TRUE(readBytes(payload, false));
}

// The unit limits, stored as the limit + 1 in 16 bits: no limit (999999)
// comes back as 16959 and is shown and sent as no limit again.
TEST_F(HeaderReader, AUnitLimitCutToSixteenBitsReadsAsNoLimit) {
    ASSERT_TRUE(loadMapData("maps\\duell.map"));
    for (const PlayerSetup& setup : gameFileState.playerSetup) EXPECT_EQ(setup.maxUnits, kUnlimited);
    std::vector<uint8_t> payload = payloadOf("maps\\duell.map");
    const std::size_t units = launcherState.mapSectionOffsets[3] - launcherState.mapSectionOffsets[0] + 16;
    const struct {
        uint16_t stored;
        int32_t limit;
    } cases[] = {{16960, kUnlimited}, {6, 5}, {0, -1}, {16959, 16958}, {65535, 65534}};
    for (const auto& c : cases) {
        for (int32_t p = 0; p < kMaxPlayers; ++p) {
            payload[units + 2 * std::size_t(p)] = uint8_t(c.stored & 0xFF);
            payload[units + 2 * std::size_t(p) + 1] = uint8_t(c.stored >> 8);
        }
        ASSERT_TRUE(readBytes(payload, false)) << c.stored;
        for (const PlayerSetup& setup : gameFileState.playerSetup) EXPECT_EQ(setup.maxUnits, c.limit) << c.stored;
    }
}

// Every tag the save writer writes: a unit with pending piloting rolls
// (tag 39) and a building with a player byte of 0 (tag 7), in the master
// unit list and in the waiting units of the game state.
TEST_F(HeaderReader, EveryTagTheSaveWriterWritesIsSkippedWhole) {
    ASSERT_TRUE(loadMapData("maps\\duell.map"));
    std::vector<uint8_t> payload = payloadOf("maps\\duell.map");
    payload.resize(launcherState.mapSectionOffsets[4] - launcherState.mapSectionOffsets[0]);
    auto u16 = [&payload](uint16_t value) {
        payload.push_back(uint8_t(value & 0xFF));
        payload.push_back(uint8_t(value >> 8));
    };
    auto line = [&payload](const std::string& text) {
        payload.insert(payload.end(), text.begin(), text.end());
        payload.push_back('\n');
    };
    auto unitList = [&] {
        u16(1);
        line("Wolf WF-2");
        u16(7);
        payload.push_back(39);
        u16(2);
        for (uint16_t word : {2, 301, 101, 302}) u16(word);
        payload.push_back(3);
        payload.push_back(1);
        payload.push_back(255);
    };
    unitList();
    u16(1);
    line("Bunker");
    for (uint8_t byte : {0, 3, 0, 4, 0, 7, 2, 7, 3, 5}) payload.push_back(byte);
    line("bunker");
    payload.push_back(255);
    for (uint8_t byte : {0, 0, 0, 0, 1}) payload.push_back(byte);
    payload.push_back(21);
    unitList();
    payload.push_back(11);
    payload.push_back(1);
    for (bool savedGame : {false, true}) {
        std::vector<uint8_t> file = payload;
        if (savedGame) {
            const std::string seats = "Anna\nBen\n\n\n\n\n\n\n\x01";
            const auto size = std::ptrdiff_t(launcherState.mapSectionOffsets[2] - launcherState.mapSectionOffsets[0]);
            file.insert(file.begin() + size + 4, seats.begin(), seats.end());
        }
        EXPECT_TRUE(readBytes(file, savedGame)) << savedGame;
        EXPECT_EQ(phaseState.aktPlr, savedGame ? 1 : 0);
    }
}

TEST_F(HeaderReader, CutFilesAndImpossibleValuesAreRefused) {
    ASSERT_TRUE(loadMapData("maps\\duell.map"));
    const std::vector<uint8_t> payload = payloadOf("maps\\duell.map");
    const uint32_t start = launcherState.mapSectionOffsets[0];
    const std::size_t size = launcherState.mapSectionOffsets[2] - start;
    const std::size_t units = launcherState.mapSectionOffsets[4] - start;
    // Cut inside the unit list, and inside the terrain.
    for (std::size_t cut : {units + 6, size + 30}) {
        EXPECT_FALSE(readBytes(std::vector<uint8_t>(payload.begin(), payload.begin() + std::ptrdiff_t(cut)), false))
            << cut;
    }
    // A map of width 0 or 301.
    for (uint16_t width : {uint16_t(0), uint16_t(301)}) {
        std::vector<uint8_t> changed = payload;
        changed[size] = uint8_t(width & 0xFF);
        changed[size + 1] = uint8_t(width >> 8);
        EXPECT_FALSE(readBytes(changed, false)) << width;
    }
    // A game mode no game has.
    for (const auto& [mode, read] : {std::pair{uint8_t(19), true}, std::pair{uint8_t(255), false}}) {
        std::vector<uint8_t> changed = payload;
        changed.push_back(0);
        changed.push_back(mode);
        EXPECT_EQ(readBytes(changed, false), read) << int(mode);
    }
    // As a saved game: names, passwords and the acting player after the size.
    const std::string seats = "Anna\nBen\nCora\nDirk\nx1\n\n\n\n";
    for (const auto& [acting, read] : {std::pair{uint8_t(0x12), true}, std::pair{uint8_t(0x07), false}}) {
        std::vector<uint8_t> saved = payload;
        const auto at = saved.begin() + std::ptrdiff_t(size + 4);
        saved.insert(at, acting);
        saved.insert(saved.begin() + std::ptrdiff_t(size + 4), seats.begin(), seats.end());
        EXPECT_EQ(readBytes(saved, true), read) << int(acting);
        if (read) {
            EXPECT_EQ(phaseState.aktPlr, 2);
            EXPECT_STREQ(gameSetupNames.playerNames[3], "Dirk");
            EXPECT_STREQ(gameFileState.passwords[0], "x1");
        }
    }
}

// Of a file it cannot read, the launcher tells a damaged file of the game
// from one that is none of its files by the packer's header in the first
// two bytes; a file that is not there cannot be opened.
TEST(UnreadableFiles, AreDamagedFilesOfTheGameOrNoneOfItsFiles) {
    const fs::path folder = fs::temp_directory_path() / ("gorv-unreadable-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Contents that do not pack small, so the key byte lies in the stream.
    std::vector<uint8_t> contents(300);
    uint32_t seed = 1;
    for (uint8_t& byte : contents) byte = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    const std::vector<uint8_t> packed = encodePackedFile(contents, kSavedGameParams.keyIndex);
    ASSERT_GT(packed.size(), 20u);
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
        UnreadableFile kind;
    };
    const std::vector<Case> cases = {
        {"cut.vzm", {packed.begin(), packed.begin() + 20}, UnreadableFile::damaged},
        {"head.vzm", {packed[0], packed[1]}, UnreadableFile::damaged},
        {"empty.vzm", {}, UnreadableFile::notTheGames},
        {"one.vzm", {packed[0]}, UnreadableFile::notTheGames},
        {"swapped.vzm", {packed[1], packed[0], packed[2]}, UnreadableFile::notTheGames},
        {"letter.vzm", {'H', 'a', 'l', 'l', 'o'}, UnreadableFile::notTheGames},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / c.file, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        EXPECT_EQ(unreadableFileKind((folder / c.file).string().c_str()), c.kind) << c.file;
    }
    EXPECT_EQ(unreadableFileKind((folder / "fehlt.vzm").string().c_str()), UnreadableFile::cannotOpen);
    fs::remove_all(folder);
}

}  // namespace
