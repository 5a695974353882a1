// Frames of the game's own panels drawn by the game loop's painters in a
// game window of 800 x 600 with the game folder's fonts and German texts:
// the chat line with its buttons and history, and a unit's info windows;
// and a full-screen window on a screen narrower than 4:3 with the unit
// panel. Each frame is saved beside the test binary, to be looked at.

#include <QCoreApplication>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "render/render_state.h"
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
        if (windowed()) resize(800, 600);
        phaseState.GameMode = 1;
    }
    void TearDown() override {
        if (windowed()) resize(kTestWidth, kTestHeight);
        clearScreenWindows();
        deleteAllButtons();
        for (WindowTextur& slot : textureTable.windowTextures) slot = WindowTextur{};
        effectTextureCache.count = 0;
        fs::remove("log.txt");
        fs::current_path(previous_);
        GLTest::TearDown();
    }
    static bool windowed() { return seatState.optionFlags[kOptWindowed] != 0; }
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

// Bar pixels inside the box a line of text takes in a slot.
int32_t barPixelsOver(int32_t slotIndex, int32_t x, int32_t y, const std::string& line, int32_t font) {
    static constexpr uint8_t kShades[][3] = {{255, 255, 100}, {240, 240, 0}, {200, 200, 0},   {255, 90, 90},
                                             {240, 0, 0},     {200, 0, 0},   {90, 255, 90},   {10, 255, 10},
                                             {0, 210, 0},     {200, 200, 200}, {160, 160, 160}, {130, 130, 130},
                                             {110, 110, 110}};
    const WindowTextur& slot = textureTable.windowTextures[slotIndex];
    const BitmapFont& glyphs = fontTable.fonts[font];
    const int32_t right = x + int32_t(line.size()) * glyphs.glyphWidth, bottom = y + glyphs.glyphHeight;
    int32_t covered = 0;
    for (int32_t row = y; row < bottom; ++row)
        for (int32_t column = x; column < right; ++column)
            for (const auto& shade : kShades)
                covered += std::memcmp(&slot.pixels[(std::size_t(row) * slot.width + column) * 4], shade, 3) == 0;
    return covered;
}

// A tank's bars stand beside the names of its locations, in its info window
// and on its record sheet: none of their pixels lie over a name, "Linke
// Seite" and "Rechte Seite" included.
TEST_F(GameFrames, AVehiclesBarsStandClearOfItsLocationNames) {
    UnitRecord* tank = newUnitFromDatabase("Wolf WF-2");
    ASSERT_NE(tank, nullptr);
    tank->kind = kUnitTracked;
    tank->tonnage = 50;
    std::memset(tank->slots, 0, sizeof tank->slots);
    flatSlot(*tank, 0).item = 18;   // a medium laser in the turret
    vehicleSlotLocation(*tank, 0) = 4;
    const int32_t armour[5][2] = {{14, 20}, {16, 16}, {9, 16}, {10, 10}, {12, 12}};
    for (int32_t i = 0; i < 5; ++i) {
        tank->armour[i] = armour[i][0];
        tank->maxArmour[i] = armour[i][1];
        tank->structure[i] = tank->maxStructure[i] = 5;
    }
    drawUnitInfo(*tank);
    save(render(), "vehicle_info");
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(barPixelsOver(1, 10, 12 * i + 8, itemNameOf(153 + i), 0), 0) << "info window, " << itemNameOf(153 + i);
    showUnitStatus(tank);
    save(render(), "vehicle_sheet");
    for (int32_t i = 0; i < 5; ++i) {
        const std::string line = std::string(itemNameOf(153 + i)) + " 5/" + std::to_string(armour[i][0]);
        EXPECT_EQ(barPixelsOver(2, 5, 12 * i + 19, line, 2), 0) << "record sheet, " << line;
    }
    freeUnitRecord(tank);
}

// The launcher's defaults, 1024 x 768 and not windowed, on a screen of
// 1280 x 1024: the window takes the screen's size and the overlay is laid out
// for it. Run by itself under a virtual X server of that size.
class FullScreen : public GameFrames {
protected:
    static void SetUpTestSuite() { openGameWindow(false, 1024, 768); }
};

TEST_F(FullScreen, TheUnitPanelEndsInsideTheScreen) {
    ASSERT_FALSE(windowed()) << "the window was made windowed by another test of this run";
    const QSize screen = glContextState.gameWindow->screen()->size();
    ASSERT_EQ(displaySettings.screenWidth, screen.width());
    ASSERT_EQ(displaySettings.screenHeight, screen.height());
    ASSERT_EQ(screen, QSize(1280, 1024));
    UnitRecord* mech = newUnitFromDatabase("Wolf WF-2");
    ASSERT_NE(mech, nullptr);
    mech->heat = 12;
    phaseState.aktPlr = phaseState.viewPlr = mech->owner;
    drawUnitInfo(*mech);
    showUnitButtons(mech);
    const Frame frame = render();
    save(frame, "full_screen_unit_panel");
    seatState.optionFlags[kOptHideOverlay] = 1;
    const Frame bare = render();
    deleteAllButtons();
    freeUnitRecord(mech);
    // The info windows span x -0.23 to -0.53 (x grows to the left) and the
    // ">>" button reaches -0.523: in their rows the last columns of the frame
    // show what lies behind them, and the info window's own right edge lies
    // inside the frame.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    viewToPixel(-0.23f, 0.4f, left, top);
    viewToPixel(-0.53f, -0.22f, right, bottom);
    EXPECT_LT(right, frame.width);
    const int32_t inside = std::min(right, frame.width) - 3;
    int32_t covered = 0, panel = 0, beyond = 0;
    for (int32_t row = top + 2; row < bottom - 2; ++row) {
        const int32_t y = frame.height - 1 - row;
        for (int32_t x = frame.width - 3; x < frame.width; ++x) covered += std::memcmp(frame.at(x, y), bare.at(x, y), 3) != 0;
        panel += std::memcmp(frame.at(inside, y), bare.at(inside, y), 3) != 0;
        if (right + 2 < frame.width) beyond += std::memcmp(frame.at(right + 2, y), bare.at(right + 2, y), 3) != 0;
    }
    EXPECT_EQ(covered, 0);
    EXPECT_GT(panel, (bottom - top) / 2);
    // Drawn where the window's pixels put it: the hit tests agree.
    EXPECT_EQ(beyond, 0);
}

}  // namespace
