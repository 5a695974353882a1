// A game run's preparation over the built game folder: every fixed slot,
// font, effect texture and fixed model found and in its place.

#include <algorithm>
#include <QCoreApplication>
#include <filesystem>

#include "datafiles/datafiles.h"
#include "platform/random.h"
#include "render/render_paint.h"
#include "rules/unit_record.h"
#include "tests/render_gl/gl_fixture.h"

namespace fs = std::filesystem;

namespace {

class InitGame : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        previous_ = fs::current_path();
        fs::current_path(GORV_GAME_DIR);
        setStartSeedSource([]() -> uint32_t { return 4711; });
        // The launcher has read the archives' directories before a game runs.
        ASSERT_TRUE(dirTextureDatabase());
        ASSERT_TRUE(dirObjectDatabase());
        ASSERT_TRUE(dirSoundDatabase());
        // Sound on, rendered by a device without a sound card.
        soundHooks.loopbackDevice = true;
        ASSERT_TRUE(initSound());
        displaySettings.soundOff = 0;
    }
    void TearDown() override {
        closeSound();
        displaySettings.soundOff = 1;
        setStartSeedSource(nullptr);
        freeFixedModels();
        for (WindowTextur& slot : textureTable.windowTextures) slot = WindowTextur{};
        effectTextureCache.count = 0;
        fs::remove("log.txt");
        fs::current_path(previous_);
        GLTest::TearDown();
    }
    static void freeFixedModels() {
        FixedModels& models = fixedModels;
        for (ObjectPart** model : {&models.missileModel, &models.lSymbolModel, &models.mSymbolModel, &models.clubModels[0],
                                   &models.clubModels[1], &models.clubModels[2]}) {
            freeObject(*model);
            *model = nullptr;
        }
    }
    static bool sized(int32_t slot, int32_t width, int32_t height, int32_t usedWidth, int32_t usedHeight) {
        const WindowTextur& t = textureTable.windowTextures[slot];
        return t.width == width && t.height == height && t.usedWidth == usedWidth && t.usedHeight == usedHeight &&
               t.pixels.size() == std::size_t(width) * std::size_t(height) * 4;
    }
    fs::path previous_;
};

TEST_F(InitGame, EveryFixedSlotFontEffectTextureAndModelIsInItsPlace) {
    gameSetupNames.language = languageGerman;
    std::snprintf(textTables.itemNames[0], kItemNameSize, "K\xe4mpfer");
    std::snprintf(gameSetupNames.playerNames[1], kPlayerNameSize, "Anna");
    gameSetupNames.playerNames[2][0] = '\0';
    const int32_t framesBefore = frameState.framesDrawn;
    initGame();
    EXPECT_GE(frameState.framesDrawn - framesBefore, 80);
    // Texts in font codes; unnamed players by their number.
    EXPECT_EQ(uint8_t(textTables.itemNames[0][1]), 123);
    EXPECT_STREQ(gameSetupNames.playerNames[1], "Anna");
    EXPECT_STREQ(gameSetupNames.playerNames[2], "2");
    // Fixed pictures, the nine turned arrow faces among them.
    for (int32_t slot : {0, 1, 998, 999, 950, 966, 980, 995})
        EXPECT_FALSE(textureTable.windowTextures[slot].pixels.empty()) << slot;
    const WindowTextur& arrow = textureTable.windowTextures[56];
    const WindowTextur& turned = textureTable.windowTextures[62];
    ASSERT_EQ(arrow.pixels.size(), turned.pixels.size());
    const std::size_t row = std::size_t(arrow.width) * 4;
    EXPECT_TRUE(std::equal(arrow.pixels.begin(), arrow.pixels.begin() + std::ptrdiff_t(row),
                           turned.pixels.end() - std::ptrdiff_t(row)));
    // The twelve effect textures at 100 to 111, then the fixed models' own.
    ASSERT_GT(effectTextureCache.count, 12);
    EXPECT_STREQ(effectTextureCache.entries[2].name, "grau");
    EXPECT_EQ(effectTextureCache.entries[11].slot, 111);
    for (int32_t slot = 100; slot <= 111; ++slot) EXPECT_FALSE(textureTable.windowTextures[slot].pixels.empty()) << slot;
    // Panels and button faces.
    // Slot 15 holds the loading screen's caption, 32 rows of it.
    for (int32_t slot = 2; slot <= 14; ++slot) EXPECT_TRUE(sized(slot, 256, 256, 256, 256)) << slot;
    EXPECT_TRUE(sized(15, 256, 256, 256, 32));
    for (int32_t slot = 930; slot <= 949; ++slot) EXPECT_TRUE(sized(slot, 256, 256, 256, 256)) << slot;
    for (int32_t slot = 16; slot <= 55; ++slot) EXPECT_TRUE(sized(slot, 128, 32, 128, 32)) << slot;
    EXPECT_TRUE(sized(979, 256, 128, 256, 70));
    EXPECT_EQ(*std::max_element(textureTable.windowTextures[979].pixels.begin(),
                                textureTable.windowTextures[979].pixels.end()), 0);
    for (int32_t font = 0; font < kFontCount; ++font) EXPECT_GT(fontTable.fonts[font].glyphWidth, 0) << font;
    const FixedModels& models = fixedModels;
    for (const ObjectPart* model : {models.missileModel, models.lSymbolModel, models.mSymbolModel, models.clubModels[0],
                                    models.clubModels[1], models.clubModels[2]})
        EXPECT_NE(model, nullptr);
    EXPECT_EQ(interfaceState.selectedHexColumn, -1);
    for (int32_t slot = 0; slot <= 38; ++slot) EXPECT_NE(soundState.samples[slot].handle, 0u) << slot;

    // The fixed seed gives the same panel noise every run.
    const std::vector<uint8_t> panel = textureTable.windowTextures[2].pixels;
    freeFixedModels();
    freeMusi();
    initGame();
    EXPECT_EQ(textureTable.windowTextures[2].pixels, panel);

    // A loading frame with a caption in the game's own font, to look at.
    char caption[] = "Karte wird geladen";
    toFontCodes(caption);
    const Frame frame = capture([&] { showLoadingScreen(0.6f, caption, 1); });
    frame.save((previous_ / "loading_screen_game").string());
}

}  // namespace

namespace {

TEST_F(InitGame, AGameFrameWithItsBottomBarStatusWindowAndInfoWindows) {
    // The launcher has read the German texts.
    gameSetupNames.language = languageGerman;
    ASSERT_TRUE(loadTexts(languageGerman));
    initGame();
    // A window a player would use, to judge the panels' text.
    GLWindow* window = glContextState.gameWindow;
    window->resize(800, 600);
    displaySettings.screenWidth = 800;
    displaySettings.screenHeight = 600;
    for (int32_t i = 0; i < 20 && window->pixelWidth() != 800; ++i) QCoreApplication::processEvents();
    seatState.localPlayers[0] = 1;
    buildGameButtons();
    char text[256] = "\x01Phase der Bewegung\nSpieler 0 bewegt seine Einheiten. Die Einheit Wolf WF-1 steht "
                     "im Wald und ist kaum zu sehen.\n";
    toFontCodes(text + 1);
    showStatusWindow(text);
    // The movement phase itself, with the window shown: bar and info windows.
    phaseState.GameMode = 1;
    frameState.cursorX = 800;
    frameState.cursorY = 600;
    Frame frame = render();
    frame.save((previous_ / "game_frame_panels").string());
    // The status window's frame and the menu button are where they belong.
    int32_t px = 0, py = 0;
    viewToPixel(0.4f, -0.386f, px, py);
    const uint8_t* button = frame.at(px, frame.height - 1 - py);
    EXPECT_GT(button[0] + button[1] + button[2], 3 * 26);

    // The minimap over the same frame: the info windows make way for it.
    clearScreenWindows();
    frameState.minimapShown = 1;
    render().save((previous_ / "game_frame_minimap").string());
    frameState.minimapShown = 0;

    // A mech's record sheet.
    deleteAllButtons();
    ASSERT_TRUE(dirUnitDatabase());
    UnitRecord* mech = newUnitFromDatabase("Wolf WF-1");
    ASSERT_NE(mech, nullptr);
    mech->slots[0][2].state = kSlotDestroyed;
    mech->armour[0] = mech->maxArmour[0] / 2;
    showUnitStatus(mech);
    render().save((previous_ / "unit_status_sheet").string());
    EXPECT_EQ(phaseState.GameMode, 801);
    clearScreenWindows();
    phaseState.GameMode = 11;

    // The weapon choice panel of that mech against a target.
    interfaceState.actingUnit = mech;
    attackOptions = AttackOptionTable{};
    const int32_t items[][3] = {{18, 0, 1}, {18, 5, 1}, {34, 4, 3}, {26, 1, 0}};
    for (const auto& row : items) {
        AttackOption& option = attackOptions.rows[attackOptions.count++];
        option = AttackOption{row[0], row[1], 7, 20, 5, 3, row[2], 0, 0, 0, 0};
    }
    openWeaponChoice();
    choiceListState.listCursor = 2;
    malWaffenWahlTeil();
    render().save((previous_ / "weapon_choice_panel").string());
    interfaceState.actingUnit = nullptr;
    freeUnitRecord(mech);

    window->resize(kTestWidth, kTestHeight);
    displaySettings.screenWidth = kTestWidth;
    displaySettings.screenHeight = kTestHeight;
    clearScreenWindows();
    deleteAllButtons();
}

// At 800 x 600 a window of the unit status sheet (a leg's, 116 x 108 texels)
// shows fewer pixel rows than it has texel rows; without texture filtering
// every single texel row still shows. A player's status window and the
// sheet, at 800 x 600 and at 1024 x 768, are saved to be looked at.
TEST_F(InitGame, EveryTexelRowOfAnOverlayWindowShowsWithoutFiltering) {
    gameSetupNames.language = languageGerman;
    ASSERT_TRUE(loadTexts(languageGerman));
    initGame();
    seatState.optionFlags[kOptTextureFiltering] = 0;
    GLWindow* window = glContextState.gameWindow;
    const auto resize = [&](int32_t width, int32_t height) {
        window->resize(width, height);
        for (int32_t i = 0; i < 50 && window->pixelWidth() != width; ++i) QCoreApplication::processEvents();
        displaySettings.screenWidth = width;
        displaySettings.screenHeight = height;
    };
    resize(800, 600);
    deleteAllButtons();
    constexpr int32_t kSlot = 4, kRows = 108;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    viewToPixel(-0.02f, -0.18f, left, top);
    viewToPixel(0.14f, -0.31f, right, bottom);
    ASSERT_LT(bottom - top, kRows);   // fewer pixels than texels
    int32_t lost = 0;
    for (int32_t row = 0; row < kRows; ++row) {
        fillTextureRect(kSlot, 0, 0, 255, 255, 0, 0, 0);
        fillTextureRect(kSlot, 10, row, 100, row, 255, 255, 255);
        setTextureUsedSize(kSlot, 116, kRows);
        clearScreenWindows();
        pushScreenWindow(-0.02f, -0.18f, 0.14f, -0.31f, kSlot);
        const Frame frame = render();
        int32_t brightest = 0;
        for (int32_t y = top; y <= bottom; ++y) {
            const uint8_t* c = frame.at((left + right) / 2, frame.height - 1 - y);
            brightest = std::max<int32_t>(brightest, c[0]);
        }
        if (brightest < 100) ++lost;
    }
    EXPECT_EQ(lost, 0);

    char text[] = "\x01Phase der Bewegung\nFUSS GELAENDE QUER: Die Einheit Wolf WF-1 steht im Wald. "
                  "WAERMETAUSCHER UEBERHITZT.\nZweiter Absatz mit Gro\xDF" "buchstaben ABCDEFGHIJKLMNOPQRSTUVWXYZ.\n";
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1024, 768}}) {
        resize(width, height);
        clearScreenWindows();
        char shown[sizeof text];
        std::memcpy(shown, text, sizeof text);
        showStatusWindow(shown);
        render().save((previous_ / ("status_window_" + std::to_string(width))).string());
        clearScreenWindows();
        ASSERT_TRUE(dirUnitDatabase());
        UnitRecord* mech = newUnitFromDatabase("Wolf WF-1");
        ASSERT_NE(mech, nullptr);
        showUnitStatus(mech);
        render().save((previous_ / ("unit_status_sheet_" + std::to_string(width))).string());
        freeUnitRecord(mech);
        phaseState.GameMode = 0;
    }
    resize(kTestWidth, kTestHeight);
    clearScreenWindows();
    phaseState.GameMode = 0;
    seatState.optionFlags[kOptTextureFiltering] = 1;
}

}  // namespace
