/*
 * Tests getKW, the value of a unit record, and unitChecksum, a hash over its design. Designs come
 * from the blankDesign, scoutMech and tankVehicle fixtures; each variation case changes one field
 * or slot of a fresh copy and expects an exact difference from the fixture's value, so the
 * arithmetic in the comments is what is pinned. The checksum tests pin values for empty designs,
 * show 32-bit wraparound, and split the fields the hash covers from names and play state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "design_fixtures.h"
#include "unitdesigner/construction.h"

namespace {

// For kinds 9 to 12 the value depends on kind, tech base and the code in slot [0][0]; e.g. kind 9
// gives 280 for code 4 and for -1, kind 12 tech 1 gives 740 for codes 0 and 5, and kinds 13, 14
// and -1 give small fixed values.
TEST(BattleValue, FixedValuesOfInfantryBattleArmourAndMarkers) {
    const struct {
        int32_t kind;
        int32_t techBase;
        int32_t code;
        int32_t value;
    } cases[] = {
        {9, 0, 0, 140},   {9, 0, 1, 196},   {9, 0, 2, 168},   {9, 0, 3, 252},    {9, 0, 4, 280},
        {9, 0, -1, 280},  {10, 0, 0, 196},  {10, 2, 2, 240},  {10, 0, 9, 336},   {11, 0, 1, 252},
        {11, 1, 3, 273},  {11, 0, 7, 294},  {12, 1, 0, 740},  {12, 1, 1, 730},   {12, 1, 2, 720},
        {12, 1, 5, 740},  {12, 0, 0, 745},  {12, 2, 1, 735},  {12, 2, 2, 725},   {12, 0, 3, 745},
        {13, 0, 0, 100},  {13, 0, 2, 1},    {14, 0, 0, 1},    {-1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        // Only slot [0][0] and the tech base are set; the second argument is 1 in each case.
        UnitRecord unit = blankDesign(c.kind, 1);
        unit.techBase = c.techBase;
        unit.slots[0][0].item = c.code;
        EXPECT_EQ(getKW(unit), c.value) << "kind " << c.kind << " tech " << c.techBase << " code " << c.code;
    }
}

TEST(BattleValue, MechFromStructureEngineArmourActuatorsAndWeapons) {
    // Structure 33, standard engine 20 x 3, heat sinks 10 x 20, 20 x 6,
    // armour 52, 16 actuators x 20, medium lasers 31 + 31, the large laser
    // once 76, machine gun 2.
    EXPECT_EQ(getKW(scoutMech()), 33 + 60 + 200 + 120 + 52 + 320 + 62 + 76 + 2);
}

// Examples: a destroyed actuator loses its 20 while a damaged one keeps it; endo steel (item 99)
// doubles the structure 33; item 2 in three slots adds 20 x 3; items 50, 51 and 52 count once over
// their slots; item 20 counts once over two slots but twice over four, 152; ammunition and id 101
// add nothing.
TEST(BattleValue, MechVariations) {
    const int32_t base = getKW(scoutMech());
    const struct {
        const char* what;
        std::function<void(UnitRecord&)> change;
        int32_t difference;
    } cases[] = {
        {"destroyed actuator", [](UnitRecord& u) { u.slots[kLocLeftLeg][3].state = kSlotDestroyed; }, -20},
        {"damaged actuator still counts", [](UnitRecord& u) { u.slots[kLocLeftLeg][3].state = 1; }, 0},
        {"endo-steel doubles structure", [](UnitRecord& u) { putItem(u, kLocLeftTorso, 4, 99, 7); }, 33},
        {"structure is the current one", [](UnitRecord& u) { u.structure[kLocCentreTorso] = 1; }, -5},
        {"not six engine slots", [](UnitRecord& u) { putItem(u, kLocLeftTorso, 4, 2, 3); }, 60},
        {"jump MP", [](UnitRecord& u) { u.jumpPoints = 3; }, 60},
        {"heat sinks", [](UnitRecord& u) { u.heatSinks = 12; }, 40},
        {"ECM", [](UnitRecord& u) { putItem(u, kLocLeftTorso, 4, 47, 2); }, 60 + 60},
        {"slave unit", [](UnitRecord& u) { putItem(u, kLocLeftTorso, 4, 48); }, 40},
        {"MASC once", [](UnitRecord& u) { putItem(u, kLocLeftTorso, 4, 50, 3); }, 20},
        {"TSM once", [](UnitRecord& u) { putItem(u, kLocLeftTorso, 4, 51, 6); }, 60},
        {"hatchet once", [](UnitRecord& u) { putItem(u, kLocRightArm, 5, 52, 2); }, 20},
        {"targeting computer", [](UnitRecord& u) { putItem(u, kLocLeftTorso, 4, 87); }, 20},
        {"Clan MASC", [](UnitRecord& u) { putItem(u, kLocLeftTorso, 4, 88); }, 20},
        {"two-slot weapon counted once", [](UnitRecord& u) { putItem(u, kLocRightTorso, 4, 20, 2); }, 76},
        {"adjacent weapons both count", [](UnitRecord& u) { putItem(u, kLocRightTorso, 4, 20, 4); }, 152},
        {"ammunition has no value", [](UnitRecord& u) { putItem(u, kLocRightTorso, 4, 171, 1, 200); }, 0},
        {"beyond the designer's ids", [](UnitRecord& u) { putItem(u, kLocRightTorso, 4, 101); }, 0},
    };
    for (const auto& c : cases) {
        UnitRecord unit = scoutMech();
        c.change(unit);
        // Each case starts from a fresh scoutMech, so changes never add up.
        EXPECT_EQ(getKW(unit) - base, c.difference) << c.what;
    }
}

TEST(BattleValue, VehicleFromTonnageEngineArmourAndWeapons) {
    // Tracked 50 x 8, fusion 50 x 3, armour 72, 50 x 4, heat sinks 10 x 50,
    // structure 25, turret 50 x 4; large laser 76, LRM-10 58 + heat 4 x 50,
    // machine gun 2 + heat 0.
    const int32_t base = 400 + 150 + 72 + 200 + 500 + 25 + 200 + 76 + 258 + 2;
    EXPECT_EQ(getKW(tankVehicle()), base);

    // The movement factor follows the kind: tracked 50 x 8 = 400, wheeled and VTOL 500 (+100),
    // hover 600 (+200), ship 300 (-100), hydrofoil 400. The ICE engine drops 50 x 3 to 50 x 2; no
    // turret loses its 12 armour and 50 x 4; the flamer adds heat 3 x 50 on top of its value, the
    // medium laser (18) only its 31; slot 14 still counts, slot 15 does not.
    const struct {
        const char* what;
        std::function<void(UnitRecord&)> change;
        int32_t difference;
    } cases[] = {
        {"wheeled", [](UnitRecord& u) { u.kind = kUnitWheeled; }, 100},
        {"VTOL", [](UnitRecord& u) { u.kind = kUnitVtol; }, 100},
        {"hover", [](UnitRecord& u) { u.kind = kUnitHover; }, 200},
        {"ship", [](UnitRecord& u) { u.kind = kUnitShip; }, -100},
        {"hydrofoil", [](UnitRecord& u) { u.kind = kUnitHydrofoil; }, 0},
        {"ICE engine", [](UnitRecord& u) { vehicleIceEngine(u) = 1; }, -50},
        {"engine in the first slot", [](UnitRecord& u) { putFlatItem(u, 0, 2, kVehFront); }, 150 - 76},
        {"ferro-fibrous doubles armour", [](UnitRecord& u) { putFlatItem(u, 5, 98, kVehFront); }, 72},
        {"no turret armour", [](UnitRecord& u) { u.armour[kVehTurret] = 0; }, -12 - 200},
        {"slave unit", [](UnitRecord& u) { putFlatItem(u, 5, 48, kVehFront); }, 100},
        {"targeting computer", [](UnitRecord& u) { putFlatItem(u, 5, 87, kVehFront); }, 50},
        {"flamer heat", [](UnitRecord& u) { putFlatItem(u, 5, 43, kVehFront); }, 4 + 3 * 50},
        {"energy weapon heat not added", [](UnitRecord& u) { putFlatItem(u, 5, 18, kVehFront); }, 31},
        {"Clan SRM-6 heat", [](UnitRecord& u) { putFlatItem(u, 5, 81, kVehFront); }, 51 + 4 * 50},
        {"last flat slot counts", [](UnitRecord& u) { putFlatItem(u, 14, 18, kVehFront); }, 31},
        {"beyond the flat run", [](UnitRecord& u) { putFlatItem(u, 15, 18, kVehFront); }, 0},
    };
    for (const auto& c : cases) {
        UnitRecord unit = tankVehicle();
        c.change(unit);
        EXPECT_EQ(getKW(unit) - base, c.difference) << c.what;
    }
}

TEST(BattleValue, BuildingFromStrengthArmourAndItems) {
    UnitRecord building = blankDesign(kUnitBuilding, 40);
    building.structure[0] = 40;
    building.armour[kVehTurret] = 10;
    putFlatItem(building, 0, 18, 0);
    putFlatItem(building, 1, 48, 0);
    putFlatItem(building, 2, 87, 0);
    putFlatItem(building, 3, 172, 0, 100);
    putFlatItem(building, 14, 20, 0);
    putFlatItem(building, 15, 20, 0);
    // Strength 40, turret armour 10, item 18 adds 31, item 48 80, item 87 40, ammunition 172
    // nothing, and item 20 in slots 14 and 15 adds 76 once.
    EXPECT_EQ(getKW(building), 40 + 10 + 31 + 80 + 40 + 76);
}

TEST(Checksum, PinnedValuesOfEmptyDesigns) {
    // -32000 + 78 x 36 for the slots + 66 for the armour + 36 for the structure.
    EXPECT_EQ(unitChecksum(blankDesign(kUnitMech, 50)), -29090);
    // Other kinds hash only locations 0 and 1: 78 x 3.
    EXPECT_EQ(unitChecksum(blankDesign(kUnitTracked, 50)), -31664);
    // Building and tracked kinds give the same empty checksum.
    EXPECT_EQ(unitChecksum(blankDesign(kUnitBuilding, 50)), -31664);
}

TEST(Checksum, WrapsAroundAt32Bits) {
    UnitRecord unit = blankDesign(kUnitMech, 50);
    unit.slots[0][0].item = INT32_MAX;
    // Slot [0][0] adds its item with weight 1, so the sum rises by INT32_MAX from -29090 and still
    // fits in 32 bits.
    EXPECT_EQ(unitChecksum(unit), -29091 + 2147483648LL);
    unit.slots[7][11].item = INT32_MAX;  // 2^31 x 96 vanishes
    EXPECT_EQ(unitChecksum(unit), -29091 + 2147483648LL - 96);
}

TEST(Checksum, FollowsTheDesignNotItsNamesOrPlayState) {
    const UnitRecord scout = scoutMech();
    const int32_t base = unitChecksum(scout);
    // Building the fixture again gives the same checksum.
    EXPECT_EQ(unitChecksum(scoutMech()), base);

    const std::function<void(UnitRecord&)> unchanged[] = {
        [](UnitRecord& u) { std::strcpy(u.typeName, "Sperber SP-1"); },
        [](UnitRecord& u) { std::strcpy(u.pilotName, "Kai"); },
        [](UnitRecord& u) { std::strcpy(u.modelName, "sperber"); },
        [](UnitRecord& u) { std::strcpy(u.pictureName, "sperber.bmp"); },
        [](UnitRecord& u) { u.pilotingSkill = 3; u.gunnerySkill = 2; },
        [](UnitRecord& u) { u.slots[kLocRightTorso][1].state = 50; },
        [](UnitRecord& u) { u.maxArmour[0] = 99; u.maxStructure[0] = 99; },
        [](UnitRecord& u) { u.heatSinks = 20; u.walkPoints = 3; },
        [](UnitRecord& u) { u.x = 7; u.y = 9; u.unitId = 12; },
    };
    // None of these changes the hash: names, skills, slot state, maximum armour and structure,
    // heat sinks, walk points, position and id.
    for (const auto& change : unchanged) {
        UnitRecord unit = scout;
        change(unit);
        EXPECT_EQ(unitChecksum(unit), base);
    }

    const std::function<void(UnitRecord&)> changed[] = {
        [](UnitRecord& u) { u.slots[kLocRightArm][4].item = 19; },
        [](UnitRecord& u) { u.slots[kLocLeftLeg][11].item = 1; },
        [](UnitRecord& u) { u.armour[kLocRightTorsoRear] += 1; },
        [](UnitRecord& u) { u.armour[0] -= 1; },
        [](UnitRecord& u) { u.structure[kLocLeftLeg] += 1; },
        [](UnitRecord& u) { u.structure[0] = 0; },
    };
    // Slot items, armour and structure values, including rear armour and the last slot of the left
    // leg, each change the hash.
    for (const auto& change : changed) {
        UnitRecord unit = scout;
        change(unit);
        EXPECT_NE(unitChecksum(unit), base);
    }

    // A vehicle's hash covers flat slots 0-23 only.
    const UnitRecord tank = tankVehicle();
    UnitRecord moved = tank;
    // Slot 23 is the last flat slot the hash covers.
    putFlatItem(moved, 23, 18, kVehFront);
    EXPECT_NE(unitChecksum(moved), unitChecksum(tank));
    moved = tank;
    // flatSlot writes slot 24 directly, outside the hashed run, so the checksum stays the same.
    flatSlot(moved, 24).item = 18;
    EXPECT_EQ(unitChecksum(moved), unitChecksum(tank));
}

}  // namespace
