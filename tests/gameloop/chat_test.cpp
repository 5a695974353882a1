// The chat line and its history: a full line takes no more characters, not
// even typed in the middle, and texts of any length wrap into the history
// without losing a character.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

class Chat : public ::testing::Test {
protected:
    void SetUp() override {
        newTextureBlock(15, 256, 256);
        newTextureBlock(979, 256, 128);
        frameState = FrameState{};
        gameRunState = GameRunState{};
        phaseState = PhaseState{};
        choiceListState.listCursor = 0;
    }
    void TearDown() override {
        textureTable.windowTextures[15] = WindowTextur{};
        textureTable.windowTextures[979] = WindowTextur{};
    }
    static std::string line(int32_t i) { return frameState.chatHistory[i]; }
};

TEST_F(Chat, AFullLineTakesNoMoreAndDeletesCloseTheGap) {
    for (int32_t i = 0; i < 60; ++i) insertChatChar(0, char('a' + i % 26));
    EXPECT_EQ(std::string(gameRunState.chatLine).size(), 49u);
    deleteChatChar(0);
    deleteChatChar(100);
    EXPECT_EQ(std::string(gameRunState.chatLine).size(), 48u);
    insertChatChar(48, 'Z');
    EXPECT_EQ(gameRunState.chatLine[48], 'Z');
    drawChatLine();
    EXPECT_EQ(textureTable.windowTextures[15].usedHeight, 33);
}

// A key typed into a full line leaves the line and its cursor alone and goes
// on to the key table.
TEST_F(Chat, AKeyTypedIntoAFullLineKeepsTheCursor) {
    std::snprintf(logState.path, sizeof logState.path, "chat_test_log.txt");
    phaseState.GameMode = kModeChatOffset + 1;
    for (int32_t i = 0; i < 49; ++i) gameKey(65 + i % 26);
    ASSERT_EQ(std::string(gameRunState.chatLine).size(), 49u);
    for (int32_t i = 0; i < 10; ++i) gameKey(37);
    ASSERT_EQ(choiceListState.listCursor, 39);
    const std::string before = gameRunState.chatLine;
    gameKey(70);   // F: outside chat it shows the frame rate
    EXPECT_EQ(gameRunState.chatLine, before);
    EXPECT_EQ(choiceListState.listCursor, 39);
    EXPECT_EQ(frameState.showFps, 1);
    std::remove(logState.path);
    std::snprintf(logState.path, sizeof logState.path, "log.txt");
}

TEST_F(Chat, LongTextsWrapIntoTheHistoryWithoutLosingACharacter) {
    // A blank at position 40 of 60 characters: 40 and 19.
    std::string text(60, 'x');
    text[40] = ' ';
    addChatHistory(text.c_str());
    EXPECT_EQ(line(8).size(), 40u);
    EXPECT_EQ(line(9).size(), 19u);
    // 200 characters from a peer without a blank: four lines of 50, the
    // character at each cut kept.
    std::string peer;
    for (int32_t i = 0; i < 200; ++i) peer += char('a' + i % 26);
    addChatHistory(peer.c_str());
    EXPECT_EQ(line(6) + line(7) + line(8) + line(9), peer);
    EXPECT_EQ(line(5).size(), 19u);
    // Ten lines kept, the oldest scrolled out.
    for (int32_t i = 0; i < 10; ++i) addChatHistory(std::to_string(i).c_str());
    EXPECT_EQ(line(0), "0");
    EXPECT_EQ(line(9), "9");
    addChatHistory(nullptr);
    EXPECT_EQ(line(9), "");
}

}  // namespace
