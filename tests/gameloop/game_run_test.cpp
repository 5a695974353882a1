// The game run's own reading and ending: the briefing of a saved game with a
// long title, one cut short and a demo marker; the failures that end the
// program with exit code 1; and the window procedure's messages.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "platform/messagebox.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace fs = std::filesystem;

namespace {

class Briefing : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("gorv-briefing-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        for (int32_t slot : {2, 3, 4}) newTextureBlock(slot, 256, 256);
        gameRunState.menuLoopActive = 1;
    }
    void TearDown() override {
        fs::remove_all(folder);
        while (packedBufferTable.count > 0) releasePackedBuffer(packedBufferTable.count - 1);
        packedBufferTable.gameFileBuffer = -1;
    }
    // A saved game holding these lines and nothing after them.
    std::string saved(const char* name, const std::vector<std::string>& lines) {
        const PackedFileParams& p = kSavedGameParams;
        const int32_t handle = createPackedBuffer(1 << 16, p.fixedLeadIn, p.randomLeadIn, p.marker, p.skipCount);
        for (const std::string& line : lines) writePackedLine(handle, line.c_str());
        const std::string path = (folder / name).string();
        EXPECT_TRUE(savePackedBuffer(path.c_str(), handle, p.keyIndex));
        return path;
    }
    fs::path folder;
};

TEST_F(Briefing, ALongTitleIsKeptCutAndTheLinesAfterItStayInPlace) {
    const std::string title(600, 'T');
    const std::string path = saved("long.sav", {title, "Erste Zeile", "\x01", "Kommentar", "\x01", "Ziel", "\x01"});
    ASSERT_TRUE(loadBriefing(path.c_str()));
    EXPECT_EQ(std::string(gameSetupNames.mapTitle), title.substr(0, kMapTitleSize - 1));
    EXPECT_STREQ(gameFileState.briefing[0][0], "Erste Zeile");
    EXPECT_STREQ(gameFileState.briefing[1][0], "Kommentar");
    EXPECT_STREQ(gameFileState.briefing[2][0], "Ziel");
    EXPECT_EQ(gameRunState.menuLoopActive, 1);
}

TEST_F(Briefing, AFileCutShortEndsItsSectionsAndADemoMarkerSkipsThePages) {
    // No section end at all: the reader stops at the end of the data.
    const std::string cut = saved("cut.sav", {"Titel", "nur eine Demo", "", "weiter"});
    ASSERT_TRUE(loadBriefing(cut.c_str()));
    EXPECT_STREQ(gameFileState.briefing[0][0], "nur eine Demo");
    EXPECT_STREQ(gameFileState.briefing[0][1], " ");   // an empty line is kept as one blank
    EXPECT_STREQ(gameFileState.briefing[0][2], "weiter");
    EXPECT_EQ(gameRunState.menuLoopActive, 0);
    EXPECT_FALSE(loadBriefing((folder / "missing.sav").string().c_str()));
}

// The map is loaded after the briefing: "S" on its pages offers no save
// that could only fail unseen; in play it opens the save dialog.
TEST_F(Briefing, SaveIsOfferedOnlyOnceTheMapIsLoaded) {
    static int32_t asked;
    gameLoopUpCalls.SaveDialog1 = [](std::string&) {
        ++asked;
        return false;
    };
    struct Case {
        int32_t mode;
        int32_t asked;
    };
    for (const Case& c : {Case{0, 0}, Case{57, 0}, Case{58, 0}, Case{59, 0}, Case{459, 0}, Case{1, 1}, Case{3, 1},
                          Case{51, 1}, Case{61, 1}}) {
        phaseState.GameMode = c.mode;
        asked = 0;
        gameKey(83);
        EXPECT_EQ(asked, c.asked) << "mode " << c.mode;
    }
    gameLoopUpCalls = GameLoopUpCalls{};
}

class Failures : public ::testing::Test {
protected:
    void SetUp() override {
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
        setMessageBoxHandler([](const std::string& caption, const std::string& text) {
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        });
    }
};

TEST_F(Failures, BriefingMapAndWindowFailuresEndWithExitCodeOne) {
    // The boxes name the file and the reason the reader found.
    std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "%s", "maps\\nowhere.sav");
    EXPECT_EXIT(initBriefing(), ::testing::ExitedWithCode(1),
                "Error at loading briefing!\nmaps.nowhere.sav: .*nowhere.sav");
    // No game file composed or opened: the map loader fails.
    packedBufferTable.gameFileBuffer = -1;
    EXPECT_EXIT(startMap(), ::testing::ExitedWithCode(1), "Error at loading map!\nmaps.nowhere.sav: no game file to load");
    gameWindowCalls.createWindow = [] { return false; };
    EXPECT_EXIT(runGame(), ::testing::ExitedWithCode(1), "");
    gameWindowCalls = GameWindowCalls{};
}

TEST(WindowProcedure, MessagesLeaveTheStateTheFramesPoll) {
    gameRunState = GameRunState{};
    phaseState = PhaseState{};
    gameWndProc(WindowMessage::windowMoved, 0, packPoint(-5, 300));
    EXPECT_EQ(gameRunState.mouseButtons.originX, -5);
    EXPECT_EQ(gameRunState.mouseButtons.originY, 300);
    gameWndProc(WindowMessage::mouseMove, 0, packPoint(640, 2));
    EXPECT_EQ(frameState.cursorX, 640);
    EXPECT_EQ(frameState.cursorY, 2);
    gameWndProc(WindowMessage::keyDown, 16, 0);
    EXPECT_EQ(gameRunState.keyFlags.shift, 1);
    gameWndProc(WindowMessage::keyUp, 16, 0);
    EXPECT_EQ(gameRunState.keyFlags.shift, 0);
    gameRunState.keyFlags.left = gameRunState.keyFlags.zoomOut = 1;
    gameWndProc(WindowMessage::keyUp, 100, 0);
    gameWndProc(WindowMessage::keyUp, 109, 0);
    EXPECT_EQ(gameRunState.keyFlags.left, 0);
    EXPECT_EQ(gameRunState.keyFlags.zoomOut, 0);
    gameWndProc(WindowMessage::leftDown, 0, 0);
    EXPECT_EQ(gameRunState.mouseButtons.leftHeld, 1);
    EXPECT_EQ(gameRunState.mouseButtons.newLeftPress, 1);
    introMouse();   // a frame polls the press
    gameRunState.mouseButtons.clickConsumed = 1;
    gameWndProc(WindowMessage::leftUp, 0, 0);
    EXPECT_EQ(gameRunState.mouseButtons.leftHeld, 0);
    EXPECT_EQ(gameRunState.mouseButtons.clickConsumed, 0);
    // Closing the window ends the running loop as the quit command does.
    gameWndProc(WindowMessage::destroy, 0, 0);
    EXPECT_EQ(gameRunState.quitPosted, 1);
}

}  // namespace
