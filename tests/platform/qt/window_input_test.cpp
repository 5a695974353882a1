// Key events of the game window as Qt delivers them on a German keyboard,
// through the window procedure into the chat line: AltGr is the chat table's
// Ctrl, keys without a character there type nothing, and the keypad's * and /
// have codes of their own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QKeyEvent>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "platform/qt/input/window_input.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace fs = std::filesystem;

// Qt keeps the keyboard device its events name until exit.
extern "C" const char* __lsan_default_options() { return "suppressions=" GORV_LSAN_SUPPRESSIONS; }

namespace {

// One key event to be sent: the Qt key code and the modifiers it carries.
struct Key {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
};

class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        logFile = fs::temp_directory_path() / ("gorv-window-input-" + std::to_string(::getpid()) + ".txt");
        // The log goes to a per-process temp file while the test runs, and TearDown puts back the
        // default name and removes the file.
        std::snprintf(logState.path, sizeof logState.path, "%s", logFile.string().c_str());
        // Texture blocks are made in slots 15 and 979; TearDown resets both slots to empty
        // textures.
        newTextureBlock(15, 256, 256);
        newTextureBlock(979, 256, 128);
        gameRunState = GameRunState{};
        phaseState = PhaseState{};
        // A chat game mode, so typed characters land in gameRunState.chatLine.
        phaseState.GameMode = kModeChatOffset + 1;
    }
    void TearDown() override {
        textureTable.windowTextures[15] = WindowTextur{};
        textureTable.windowTextures[979] = WindowTextur{};
        fs::remove(logFile);
        std::snprintf(logState.path, sizeof logState.path, "log.txt");
    }
    // Presses and releases the keys in turn, each held until all are down.
    static std::string type(const std::vector<Key>& keys) {
        // The sink passes each translated message straight to gameWndProc, the way the game window
        // would.
        const WindowMessageSink sink = [](WindowMessage message, int32_t wParam, int32_t lParam) {
            gameWndProc(message, wParam, lParam);
        };
        for (const Key& key : keys) {
            QKeyEvent press(QEvent::KeyPress, key.qtKey, key.modifiers);
            translateWindowEvent(&press, sink);
        }
        // Keys are released in reverse order, so a modifier such as AltGr, pressed first, is let
        // go last.
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            QKeyEvent release(QEvent::KeyRelease, key->qtKey, key->modifiers);
            translateWindowEvent(&release, sink);
        }
        // The chat line is read up to its terminating zero.
        return gameRunState.chatLine;
    }
    fs::path logFile;
};

// Qt marks keys typed with AltGr held by the group-switch modifier.
constexpr Qt::KeyboardModifiers kAltGr = Qt::GroupSwitchModifier;

TEST_F(WindowInput, AltGrTypesTheChatTablesCtrlCharactersAndNothingElse) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::string typed;
    };
    // With AltGr held, Qt delivers the key's AltGr character, such as Key_At for Q, and only
    // characters in the chat table's Ctrl column are typed. AltGr with + or < types nothing, and a
    // plain Q typed after AltGr is let go gives q, so the AltGr state does not stick.
    const Case cases[] = {
        {"AltGr+Q", {{Qt::Key_AltGr, {}}, {Qt::Key_At, kAltGr}}, "@"},
        {"AltGr+8", {{Qt::Key_AltGr, {}}, {Qt::Key_BracketLeft, kAltGr}}, "["},
        {"AltGr+9", {{Qt::Key_AltGr, {}}, {Qt::Key_BracketRight, kAltGr}}, "]"},
        {"AltGr+sharp s", {{Qt::Key_AltGr, {}}, {Qt::Key_Backslash, kAltGr}}, "\\"},
        {"AltGr++", {{Qt::Key_AltGr, {}}, {Qt::Key_AsciiTilde, kAltGr}}, ""},
        {"AltGr+<", {{Qt::Key_AltGr, {}}, {Qt::Key_Bar, kAltGr}}, ""},
        {"AltGr let go before Q", {{Qt::Key_Q, {}}}, "q"},
        {"Shift+8", {{Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_ParenLeft, Qt::ShiftModifier}}, "("},
        {"+", {{Qt::Key_Plus, {}}}, "+"},
        {"keypad *", {{Qt::Key_Asterisk, Qt::KeypadModifier}}, ""},
        {"keypad /", {{Qt::Key_Slash, Qt::KeypadModifier}}, ""},
    };
    for (const Case& c : cases) {
        // Clearing the line and the cursor makes the result show only this case's typing.
        gameRunState.chatLine[0] = 0;
        choiceListState.listCursor = 0;
        EXPECT_EQ(type(c.keys), c.typed) << c.what;
        // After every key is released the Ctrl flag that AltGr set must be clear again.
        EXPECT_EQ(gameRunState.keyFlags.ctrl, 0) << c.what;
    }
}

TEST_F(WindowInput, TheKeypadsSignsHaveCodesOfTheirOwn) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int32_t code;
    };
    // The same Qt key gives a different code with KeypadModifier than with ShiftModifier, for
    // example 106 for keypad * against 187 for shifted *.
    const Case cases[] = {
        {Qt::Key_Asterisk, Qt::KeypadModifier, 106}, {Qt::Key_Slash, Qt::KeypadModifier, 111},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},     {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_Asterisk, Qt::ShiftModifier, 187},  {Qt::Key_Slash, Qt::ShiftModifier, 55},
        {Qt::Key_AltGr, {}, 17},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers);
        EXPECT_EQ(virtualKeyOf(event), c.code) << c.qtKey;
    }
}

}  // namespace
