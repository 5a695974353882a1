// The status window's pages and lines, the shot explanation, the wait box,
// the damage bar's bands and the bottom bar's buttons by who acts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

// Tests share global tables and lists, so each gets fresh texture blocks, phase and seat state and
// its own log, and teardown clears all of them for the next test or suite.
class StatusWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // A log of its own: ctest runs the tests of this suite side by side.
        std::snprintf(logState.path, sizeof logState.path, "status_windows_%d.txt", int(::getpid()));
        // A file left over from an earlier run with the same process id would otherwise feed old
        // lines into shownLines.
        std::remove(logState.path);
        // Slots the tests read back: 2 for the status window and shot explanation, 14 for the wait
        // box, 20 for the damage bar; the 256-pixel width fixes the pixel index arithmetic below.
        for (int32_t slot : {2, 14, 20}) newTextureBlock(slot, 256, 256);
        for (int32_t slot = 46; slot <= 55; ++slot) newTextureBlock(slot, 128, 32);
        phaseState = PhaseState{};
        seatState = SeatState{};
    }
    void TearDown() override {
        std::remove(logState.path);
        // Back to the shared log name, so code run after this suite does not write to the file
        // just removed.
        std::snprintf(logState.path, sizeof logState.path, "log.txt");
        clearScreenWindows();
        deleteAllButtons();
        for (WindowTextur& slot : textureTable.windowTextures) slot = WindowTextur{};
        // The bottom-bar test points this at a unit that its own smart pointer frees; clearing it
        // keeps later tests off the dangling pointer.
        unitState.waitingUnits = nullptr;
    }
    // The lines the window drew, as it logged them after its header.
    static std::vector<std::string> shownLines() {
        std::ifstream log(logState.path);
        std::vector<std::string> lines;
        std::string line;
        bool body = false;
        while (std::getline(log, line)) {
            // A logged line's text begins after its first double space, so "x  abc" yields "abc";
            // a line without one is taken whole.
            const std::size_t text = line.find("  ");
            const std::string content = text == std::string::npos ? line : line.substr(text + 2);
            // A line starting with five dashes ends the header and is itself skipped; every other
            // line after the first such one counts as drawn.
            if (content.rfind("-----", 0) == 0) {
                body = true;
                continue;
            }
            if (body) lines.push_back(content);
        }
        return lines;
    }
    static int32_t usedHeight() { return textureTable.windowTextures[2].usedHeight; }
};

TEST_F(StatusWindows, AShortPageShowsItsTitleAndLineAndEmptiesTheText) {
    char text[64] = "\x01Meldung\nabc\n";
    showStatusWindow(text);
    // The call consumes what it shows: a page that fits leaves the buffer empty.
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(phaseState.GameMode, 200);
    EXPECT_EQ(usedHeight(), 31);
    EXPECT_EQ(shownLines(), std::vector<std::string>{"abc"});
    // The rule under the paragraph, grey 120 on row 20 + 6.
    const uint8_t* rule = &textureTable.windowTextures[2].pixels[(26 * 256 + 100) * 4];
    EXPECT_EQ(rule[0], 120);
    ASSERT_NE(screenLists.screenWindows, nullptr);
    // The window's y2 is 0.25 minus its used rows over 512: 0.25 - 31 / 512 = 0.1895.
    EXPECT_FLOAT_EQ(screenLists.screenWindows->y2, 0.25f - 31.0f / 512.0f);
    // Markers only: nothing shown, the mode as it was.
    char markers[8] = "\x01\x02";
    showStatusWindow(markers);
    EXPECT_EQ(phaseState.GameMode, 200);
}

TEST_F(StatusWindows, ALongWordBreaksAfterFortyEightCharactersAndGoesOnWithTheNext) {
    const std::string word = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567";   // 62
    char text[128];
    std::snprintf(text, sizeof text, "\x01Titel\n%s\n", word.c_str());
    showStatusWindow(text);
    const std::vector<std::string> lines = shownLines();
    // Sixty-two characters with no break point split 48 + 14 over two lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], word.substr(0, 48));
    EXPECT_EQ(lines[1], word.substr(48));
}

TEST_F(StatusWindows, AFullWindowKeepsItsTitleForTheRest) {
    std::string source = "\x01" "Bericht\n";
    for (int32_t i = 1; i <= 30; ++i) source += "Zeile " + std::to_string(i) + "\n";
    std::vector<char> text(source.begin(), source.end());
    text.push_back('\0');
    showStatusWindow(text.data());
    // Twenty-nine lines fit; the title is written back in front of the one line left, so the rest
    // can be shown as its own page.
    EXPECT_EQ(shownLines().size(), 29u);
    EXPECT_STREQ(text.data(), "\x01" "Bericht\nZeile 30\n");
    std::remove(logState.path);
    showStatusWindow(text.data());
    EXPECT_EQ(shownLines(), std::vector<std::string>{"Zeile 30"});
}

TEST_F(StatusWindows, AReportPageLeavesTheNextRecordByMode) {
    struct Case {
        int32_t mode;
        const char* rest;
    };
    for (const Case& c : {Case{46, "\x02Zwei\nb\n"}, Case{1, "\x01\x02Zwei\nb\n"}}) {
        char text[64] = "\x01\x01" "Eins\na\n\x02Zwei\nb\n";
        phaseState.GameMode = c.mode;
        showStatusWindow(text);
        // Mode 46 leaves the next record bare, while mode 1 leaves one \x01 marker in front of it.
        EXPECT_STREQ(text, c.rest) << c.mode;
        // A held header is not shown before its release: the window stays
        // closed and the header waits first in the buffer.
        phaseState.GameMode = c.mode;
        clearScreenWindows();
        showStatusWindow(text);
        EXPECT_EQ(phaseState.GameMode, c.mode);
        EXPECT_EQ(screenLists.screenWindows, nullptr);
        // Both modes end with the same buffer, because the leading \x01 left by mode 1 is consumed
        // without showing anything.
        EXPECT_STREQ(text, "\x02Zwei\nb\n") << c.mode;
    }
}

TEST_F(StatusWindows, ShotExplanationWaitBoxAndLines) {
    std::snprintf(shotInfoState.shotInfoText, kShotInfoTextSize, "Sicht\n+2 Bewegung\n+1 Wald\n");
    showShotInfoWindow();
    EXPECT_EQ(shotInfoState.shotInfoText[0], '\0');
    EXPECT_EQ(frameState.shotInfoAtCursor, 1);
    // A three-line text gives 172 by 45 pixels, where 45 = 25 + 3 * 8 - 4.
    EXPECT_EQ(textureTable.windowTextures[2].usedWidth, 172);
    EXPECT_EQ(textureTable.windowTextures[2].usedHeight, 25 + 3 * 8 - 4);
    frameState.shotInfoAtCursor = 0;
    showWaitBox();
    EXPECT_EQ(textureTable.windowTextures[14].usedWidth, 240);
    EXPECT_EQ(textureTable.windowTextures[14].usedHeight, 26);
    char line[6];
    std::size_t position = 2;
    // Position 2 is the newline after "ab", so an empty line comes back and the position stays on
    // that newline; the caller must step past it itself.
    copyTextLine("ab\ncdefghij\n", line, sizeof line, position);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(position, 2u);
    ++position;
    // From index 3 the 6-byte buffer holds five characters plus the terminator, "cdefg"; "hij" is
    // skipped and the position ends on the newline at index 11.
    copyTextLine("ab\ncdefghij\n", line, sizeof line, position);
    EXPECT_STREQ(line, "cdefg");
    EXPECT_EQ(position, 11u);
}

TEST_F(StatusWindows, TheDamageBarShowsStructureAndArmourOnOneScale) {
    UnitRecord unit{};
    unit.maxStructure[3] = 10;
    unit.structure[3] = 10;
    unit.maxArmour[3] = 20;
    unit.armour[3] = 0;
    drawDamageBar(2.0f, 5, 10, 17, unit, 3, 3, 20);
    // Red, green and blue of column x, row y in slot 20, with 256 pixels of 4 bytes to a row.
    auto colour = [](int32_t x, int32_t y) {
        const uint8_t* p = &textureTable.windowTextures[20].pixels[(std::size_t(y) * 256 + std::size_t(x)) * 4];
        return std::vector<int32_t>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(colour(5, 13), (std::vector<int32_t>{240, 240, 0}));
    EXPECT_EQ(colour(25, 10), (std::vector<int32_t>{255, 255, 100}));
    EXPECT_EQ(colour(26, 13), (std::vector<int32_t>{160, 160, 160}));
    EXPECT_EQ(colour(65, 17), (std::vector<int32_t>{130, 130, 130}));
    EXPECT_EQ(colour(66, 13), (std::vector<int32_t>{0, 0, 0}));
    // Half the structure and armour left: yellow, red, green, grey.
    unit.structure[3] = 5;
    unit.armour[3] = 10;
    drawDamageBar(2.0f, 5, 20, 27, unit, 3, 3, 20);
    EXPECT_EQ(colour(15, 23), (std::vector<int32_t>{240, 240, 0}));
    EXPECT_EQ(colour(20, 23), (std::vector<int32_t>{240, 0, 0}));
    EXPECT_EQ(colour(40, 23), (std::vector<int32_t>{10, 255, 10}));
    EXPECT_EQ(colour(50, 23), (std::vector<int32_t>{160, 160, 160}));
    // No structure left: one grey block.
    unit.structure[3] = 0;
    drawDamageBar(2.0f, 5, 30, 37, unit, 3, 3, 20);
    EXPECT_EQ(colour(30, 33), (std::vector<int32_t>{110, 110, 110}));
}

// Command ids of the bar's buttons, each inserted at the front, so the result runs opposite to the
// list's own order.
std::vector<int32_t> buttonIds() {
    std::vector<int32_t> ids;
    for (const ScreenButton* b = screenLists.screenButtons; b; b = b->next) ids.insert(ids.begin(), b->commandId);
    return ids;
}

TEST_F(StatusWindows, TheBottomBarOffersWhatTheActingPlayerMayDo) {
    auto waiting = std::make_unique<UnitRecord>();
    auto arrival = std::make_unique<ArrivalCondition>();
    arrival->goal.kind = 100;
    waiting->owner = 1;
    setUnitArrivals(*waiting, arrival.get());
    unitState.waitingUnits = waiting.get();
    // Player 1 acts but holds no local seat, so only 100, 101 and 103 appear.
    phaseState.aktPlr = 1;
    buildGameButtons();
    EXPECT_EQ(buttonIds(), (std::vector<int32_t>{100, 101, 103}));
    deleteAllButtons();
    // Once player 1's seat is local, 102 and 104 are added.
    seatState.localPlayers[1] = 1;
    buildGameButtons();
    EXPECT_EQ(buttonIds(), (std::vector<int32_t>{100, 101, 103, 102, 104}));
    deleteAllButtons();
    phaseState.GameMode = 19;
    buildGameButtons();
    EXPECT_EQ(buttonIds(), (std::vector<int32_t>{100, 101, 103, 102}));
    // Detached and forgotten before the smart pointers free them at the end of the test, so no
    // arrival list keeps their addresses.
    setUnitArrivals(*waiting, nullptr);
    forgetArrivals(arrival.get());
}

}  // namespace
