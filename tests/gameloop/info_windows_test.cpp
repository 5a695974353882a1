// The info windows of a selected unit: its damage level, the bars an own
// unit shows and the level alone another player's shows, and no writes into
// the record it describes.

#include <gtest/gtest.h>

#include <vector>

#include "gameloop/gameloop.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

// Every location gets structure out of 20 and armour out of 10, scaled by integer percent; 60
// gives 12 of 20 and 85 gives 17.
UnitRecord mech(int32_t structurePercent, int32_t armourPercent) {
    UnitRecord unit{};
    unit.kind = kUnitMech;
    for (int32_t i = 0; i < kLocationCount; ++i) {
        unit.maxStructure[i] = 20;
        unit.structure[i] = 20 * structurePercent / 100;
    }
    for (int32_t i = 0; i < kArmourLocationCount; ++i) {
        unit.maxArmour[i] = 10;
        unit.armour[i] = 10 * armourPercent / 100;
    }
    return unit;
}

TEST(DamageLevel, FromStructureFirstThenArmour) {
    struct Case {
        int32_t structure, armour, level;
    };
    // Any loss of structure outranks armour: structure at 85% gives 3 and at 60% gives 4, while
    // armour at 80% with full structure gives only 2.
    for (const Case& c : {Case{100, 100, 0}, Case{60, 100, 4}, Case{20, 100, 6}, Case{100, 80, 2}, Case{85, 100, 3}}) {
        EXPECT_EQ(getDamageLevel(mech(c.structure, c.armour)), c.level) << c.structure << "/" << c.armour;
    }
    UnitRecord nicked = mech(100, 100);
    nicked.armour[0] = 9;
    // A single armour point lost, 9 of 10, already counts as level 1.
    EXPECT_EQ(getDamageLevel(nicked), 1);
    UnitRecord squad{};
    squad.kind = kUnitBattleArmour;
    for (int32_t i = 0; i < 5; ++i) {
        squad.maxArmour[i] = 10;
        squad.armour[i] = 5;
    }
    // A battle armour squad of five, each at half armour, comes out at level 4.
    EXPECT_EQ(getDamageLevel(squad), 4);
    UnitRecord building{};
    building.kind = kUnitBuilding;
    building.maxArmour[0] = building.maxStructure[0] = 10;
    building.armour[0] = 9;
    building.structure[0] = 10;
    // A building with the same 9 of 10 armour stays at 0, unlike the mech above.
    EXPECT_EQ(getDamageLevel(building), 0);
}

class InfoWindows : public ::testing::Test {
protected:
    void SetUp() override {
        newTextureBlock(0, 256, 256);
        newTextureBlock(1, 256, 256);
        phaseState = PhaseState{};
        seatState = SeatState{};
    }
    // The texture blocks and seat options are globals, so they are reset between tests.
    void TearDown() override {
        textureTable.windowTextures[0] = WindowTextur{};
        textureTable.windowTextures[1] = WindowTextur{};
        seatState = SeatState{};
    }
    // Returns the RGB of one pixel in block 1, where the unit info is drawn.
    static std::vector<int32_t> pixel(int32_t x, int32_t y) {
        const uint8_t* p = &textureTable.windowTextures[1].pixels[(std::size_t(y) * 256 + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
};

TEST_F(InfoWindows, OwnUnitsShowTheirBarsOthersOnlyADamageLevel) {
    UnitRecord unit = mech(100, 100);
    drawUnitInfo(unit);
    EXPECT_EQ(pixel(38, 13), (std::vector<int32_t>{240, 240, 0}));   // the head's structure
    seatState.optionFlags[kOptMinimalOtherUnitStatus] = 1;
    unit.owner = 1;
    // With the minimal status option set, the unit now belongs to player 1, and the yellow head
    // bar is no longer drawn.
    drawUnitInfo(unit);
    EXPECT_NE(pixel(38, 13), (std::vector<int32_t>{240, 240, 0}));
    // A building's record is shown, never changed.
    UnitRecord building{};
    building.kind = kUnitBuilding;
    drawUnitInfo(building);
    EXPECT_EQ(building.structure[4], 0);
    // These hex coordinates lie off the map; the call is only made, and nothing about it is
    // checked.
    drawHexInfo(-1, 500);
}

}  // namespace
