// Frames of the game's own panels drawn by the game loop's painters in a
// game window of 800 x 600 with the game folder's fonts and German texts:
// the chat line with its buttons and history, and a unit's info windows.
// Each frame is saved beside the test binary, to be looked at.

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "rules/game_modes.h"
#include "rules/unit_record.h"
#include "tests/render_gl/gl_fixture.h"

namespace fs = std::filesystem;

namespace {

class GameFrames : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        previous_ = fs::current_path();
        fs::current_path(GORV_GAME_DIR);
        ASSERT_TRUE(dirTextureDatabase());
        ASSERT_TRUE(dirObjectDatabase());
        ASSERT_TRUE(dirUnitDatabase());
        gameSetupNames.language = languageGerman;
        ASSERT_TRUE(loadTexts(languageGerman));
        initGame();
        resize(800, 600);
        phaseState.GameMode = 1;
    }
    void TearDown() override {
        resize(kTestWidth, kTestHeight);
        clearScreenWindows();
        deleteAllButtons();
        for (WindowTextur& slot : textureTable.windowTextures) slot = WindowTextur{};
        effectTextureCache.count = 0;
        fs::remove("log.txt");
        fs::current_path(previous_);
        GLTest::TearDown();
    }
    static void resize(int32_t width, int32_t height) {
        GLWindow* window = glContextState.gameWindow;
        window->resize(width, height);
        for (int32_t i = 0; i < 50 && window->pixelWidth() != width; ++i) QCoreApplication::processEvents();
        displaySettings.screenWidth = width;
        displaySettings.screenHeight = height;
    }
    void save(const Frame& frame, const char* name) const { frame.save((previous_ / name).string()); }
    fs::path previous_;
};

TEST_F(GameFrames, TheChatLineItsButtonsAndItsHistory) {
    gameKey(67);   // C opens the chat line
    ASSERT_EQ(phaseState.GameMode, 1 + kModeChatOffset);
    for (const char* line : {"Gruss an Spieler 2: gleich gibt es Feuer!", "Qualm, Nebel und jede Menge Regen.",
                             "AOU aou Gjpqy"})
        addChatHistory(line);
    std::snprintf(gameRunState.chatLine, kChatInputSize, "%s", "ABC Wolf gjpqy OK");
    choiceListState.listCursor = 17;
    drawChatLine();
    save(render(), "chat");
    // The descenders of "gjpqy" (columns 6 + 5 x 9 on) show on row 27, above
    // the box's bottom line on row 28.
    const WindowTextur& slot = textureTable.windowTextures[15];
    const auto pixel = [&](int32_t x, int32_t y) { return &slot.pixels[(std::size_t(y) * slot.width + x) * 4]; };
    int32_t ink = 0;
    for (int32_t x = 6 + 5 * 9; x < 6 + 5 * 14; ++x) ink += pixel(x, 27)[0] > 200;
    EXPECT_GT(ink, 3);
    for (int32_t x = 5; x <= 251; ++x) EXPECT_EQ(pixel(x, 28)[0], 150) << x;
}

TEST_F(GameFrames, AUnitsInfoWindows) {
    UnitRecord* mech = newUnitFromDatabase("Wolf WF-2");
    ASSERT_NE(mech, nullptr);
    mech->heat = 12;
    drawUnitInfo(*mech);
    save(render(), "unit_info");
    freeUnitRecord(mech);
}

}  // namespace
