// The weapon choice panel: one card per option, the card and class picture
// following the cursor, and the heat scale of the chosen options.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "datafiles/datafiles_state.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

// Fixture that readies the texture slots the panel draws into and an acting unit with 10 heat
// sinks at level 6, then resets the window list, buttons, cursor and slots after each test so none
// leaks into the next.
class WeaponChoice : public ::testing::Test {
protected:
    void SetUp() override {
        for (int32_t slot : {2, 3, 7}) newTextureBlock(slot, 256, 256);
        for (int32_t slot = 16; slot <= 19; ++slot) newTextureBlock(slot, 128, 32);
        for (int32_t slot = 930; slot <= 950; ++slot) newTextureBlock(slot, 256, 256);
        unit = std::make_unique<UnitRecord>();
        unit->heatSinks = 10;
        unit->level = 6;
        interfaceState.actingUnit = unit.get();
        // Emptying the option table makes option() start again at row 0 in every test.
        attackOptions = AttackOptionTable{};
    }
    void TearDown() override {
        clearScreenWindows();
        deleteAllButtons();
        interfaceState.actingUnit = nullptr;
        choiceListState.listCursor = 0;
        for (WindowTextur& slot : textureTable.windowTextures) slot = WindowTextur{};
    }
    // Appends a row at the current count and zeroes it first, so fields set by an earlier test
    // never show through.
    static void option(int32_t item, int32_t heat, int32_t fireMode) {
        AttackOption& row = attackOptions.rows[attackOptions.count++];
        row = AttackOption{};
        row.item = item;
        row.heat = heat;
        row.fireMode = fireMode;
    }
    // Walks the screen window chain from its head, so the expected vectors check the order windows
    // are linked, not just which exist.
    static std::vector<int32_t> windowSlots() {
        std::vector<int32_t> slots;
        for (const ScreenWindow* w = screenLists.screenWindows; w; w = w->next) slots.push_back(w->slot);
        return slots;
    }
    // Reads red, green and blue of pixel (x, y) in slot 7, a 256-wide RGBA buffer: (67, 22) starts
    // at byte (22 × 256 + 67) × 4 = 22796.
    static std::vector<int32_t> heatPixel(int32_t x, int32_t y) {
        const uint8_t* p = &textureTable.windowTextures[7].pixels[(std::size_t(y) * 256 + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    std::unique_ptr<UnitRecord> unit;
};

TEST_F(WeaponChoice, CardsAndPictureFollowTheCursor) {
    option(18, 3, 1);
    option(29, 1, 2);
    option(33, 1, 0);
    openWeaponChoice();
    // With the cursor on the first option the chain holds the first card, slot 930, and picture
    // slot 953.
    EXPECT_EQ(windowSlots(), (std::vector<int32_t>{7, 930, 953, 2, 3}));
    EXPECT_TRUE(findScreenButton(25));
    EXPECT_TRUE(findScreenButton(26));
    // The three filled cards use 186 pixels of their width; the card after them keeps the full
    // 256.
    for (int32_t slot = 930; slot <= 932; ++slot) EXPECT_EQ(textureTable.windowTextures[slot].usedWidth, 186) << slot;
    EXPECT_EQ(textureTable.windowTextures[933].usedWidth, 256);
    choiceListState.listCursor = 2;
    // After the cursor moves to the third option, this redraw swaps both the card and the picture
    // slot.
    malWaffenWahlTeil();
    EXPECT_EQ(windowSlots(), (std::vector<int32_t>{7, 932, 959, 2, 3}));
}

TEST_F(WeaponChoice, TheHeatScaleComparesTheChosenHeatWithTheDissipation) {
    // A medium laser once, an Ultra autocannon at double rate: 3 + 2 x 1.
    option(18, 3, 1);
    option(29, 1, 2);
    openWeaponChoice();
    // Markers along row 22 and the bar along row 27 are checked at fixed columns; the bar's red
    // ends between x = 36 and x = 40.
    EXPECT_EQ(heatPixel(67, 22), (std::vector<int32_t>{0, 255, 0}));
    EXPECT_EQ(heatPixel(6, 22), (std::vector<int32_t>{0, 0, 255}));
    for (int32_t x : {129, 190, 252}) EXPECT_EQ(heatPixel(x, 22), (std::vector<int32_t>{255, 0, 0})) << x;
    // The bar: the weapons' heat in red up to its end, green beyond.
    EXPECT_EQ(heatPixel(20, 27), (std::vector<int32_t>{200, 0, 0}));
    EXPECT_EQ(heatPixel(36, 27), (std::vector<int32_t>{200, 0, 0}));
    EXPECT_EQ(heatPixel(40, 27), (std::vector<int32_t>{0, 200, 0}));
}

TEST_F(WeaponChoice, PhysicalAttacksShowNoScaleAndCardsStopBeforeThePictures) {
    option(159, 0, 1);
    for (int32_t i = 0; i < 24; ++i) option(18, 3, 0);
    openWeaponChoice();
    // An option list led by item 159 leaves the green marker undrawn.
    EXPECT_NE(heatPixel(67, 22), (std::vector<int32_t>{0, 255, 0}));
    // Of 25 options only slots 930 to 949 become cards; slot 950 onward stays free.
    EXPECT_EQ(textureTable.windowTextures[949].usedWidth, 186);
    EXPECT_EQ(textureTable.windowTextures[950].usedWidth, 256);
    // The picture by the item under the cursor.
    const std::pair<int32_t, int32_t> pictures[] = {{16, 952}, {22, 954}, {60, 955}, {70, 950}, {77, 951},
                                                    {135, 961}, {143, 965}, {159, 966}, {200, 958}};
    // Each item maps to its own picture slot, and neighbouring slots need not follow item order.
    for (const auto& [item, slot] : pictures) EXPECT_EQ(weaponPictureSlot(item), slot) << item;
}

// A list row reads "weapon location marker", the weapon and its location
// apart: with one-pixel glyphs, the column after the weapon's name is blank.
TEST_F(WeaponChoice, AListRowKeepsTheWeaponApartFromItsLocation) {
    BitmapFont& font = fontTable.fonts[4];
    const BitmapFont saved = font;
    // Font 4 becomes 1 × 1 magenta glyphs from '!' upward, so the space stays unlit and each
    // character is one pixel of row 5.
    font = BitmapFont{};
    font.glyphWidth = font.glyphHeight = 1;
    for (int code = '!'; code < kFirstGlyphCode + kGlyphCount; ++code) {
        uint8_t* p = font.glyphs[code - kFirstGlyphCode][0][0];
        p[0] = 255, p[1] = 0, p[2] = 255;
    }
    const TextTables savedTables = textTables;
    std::snprintf(textTables.itemNames[18], kItemNameSize, "Laser");
    std::snprintf(textTables.itemNames[144], kItemNameSize, "Arm");  // location 0
    option(18, 3, 0);
    openWeaponChoice();
    const auto lit = [](int32_t x) {
        const uint8_t* p = &textureTable.windowTextures[2].pixels[(std::size_t(5) * 256 + std::size_t(x)) * 4];
        return p[0] == 255 && p[1] == 0 && p[2] == 255;
    };
    // "Laser" lights x = 5 to 9, the gap is x = 10, and "Arm" lights x = 11 to 13.
    for (int32_t x = 5; x < 10; ++x) EXPECT_TRUE(lit(x)) << x;
    EXPECT_FALSE(lit(10));
    for (int32_t x = 11; x < 14; ++x) EXPECT_TRUE(lit(x)) << x;
    // Text tables and font are restored, so later tests see the real names and glyphs.
    textTables = savedTables;
    font = saved;
}

}  // namespace
