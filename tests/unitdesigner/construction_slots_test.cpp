#include <gtest/gtest.h>

#include "design_fixtures.h"
#include "unitdesigner/construction.h"

namespace {

TEST(CountItems, CountsEverySlotOfTheUnitsSlotRange) {
    const UnitRecord mech = blankDesign(kUnitMech, 50);
    EXPECT_EQ(countItems(mech, 0), 96);

    const UnitRecord scout = scoutMech();
    EXPECT_EQ(countItems(scout, 2), 6);
    EXPECT_EQ(countItems(scout, 20), 2);  // a multi-slot item counts once per slot
    EXPECT_EQ(countItems(scout, 172), 1);

    // 60 t: tonnage / 5 + 5 = 17 flat slots, 0 to 16.
    UnitRecord tank = blankDesign(kUnitTracked, 60);
    putFlatItem(tank, 16, 18, kVehFront);
    putFlatItem(tank, 17, 18, kVehFront);
    EXPECT_EQ(countItems(tank, 18), 1);
    EXPECT_EQ(countItems(tank, 0), 16);

    UnitRecord building = blankDesign(kUnitBuilding, 0);
    putFlatItem(building, 14, 18, 0);
    putFlatItem(building, 15, 18, 0);
    EXPECT_EQ(countItems(building, 18), 1);
}

TEST(CountItems, ShipsOfAnyTonnageWalkAtMostThirtySixSlots) {
    // From 160 t on, tonnage / 5 + 5 slots would run into the location words
    // (item word of flat slot 48 on) and the vehicle state words.
    UnitRecord ship = blankDesign(kUnitShip, 300);
    flatSlot(ship, 35) = CriticalSlot{18, 0};
    flatSlot(ship, 36) = CriticalSlot{18, 0};
    vehicleSlotLocation(ship, 0) = 18;
    EXPECT_EQ(countItems(ship, 18), 1);
    EXPECT_EQ(countItems(ship, 0), 35);
    EXPECT_EQ(countFreeSlots(ship), 35);
}

TEST(CountItems, InfantryBattleArmourAndMineMarkersHoldNoItems) {
    for (int32_t kind = kUnitInfantryFirst; kind <= kUnitMineMarker; ++kind) {
        UnitRecord unit = blankDesign(kind, 1);
        unit.slots[0][0].item = 2;
        EXPECT_EQ(countItems(unit, 2), 0) << "kind " << kind;
        EXPECT_EQ(countItems(unit, 0), 0) << "kind " << kind;
    }
}

TEST(GetItemSlots, TableEntriesAndComputedCounts) {
    const UnitRecord mech60 = blankDesign(kUnitMech, 60);
    const struct {
        int32_t item;
        int32_t slots;
    } cases[] = {
        {0, 1},     // empty: a slot walk always moves on
        {2, 1},     // engine: 0 in the table, no rule of its own
        {3, 4},     {15, 3},  {20, 2},  {33, 7},
        {50, 3},    // ISMASC (60 + 10) / 20
        {52, 4},    // Hatchet (60 + 14) / 15
        {53, 2},    // Sword: the table's 2, never computed
        {88, 2},    // CLMASC (60 + 12) / 25
        {87, 1},    // targeting computer without direct-fire weapons: (1 + 4) / 5
        {100, 1},   {101, 1}, {185, 1}, {233, 1}, {-5, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(getItemSlots(mech60, c.item), c.slots) << "item " << c.item;
}

TEST(GetItemSlots, TargetingComputerGrowsWithDirectFireTons) {
    UnitRecord mech = blankDesign(kUnitMech, 60);
    mech.techBase = 2;
    putItem(mech, kLocRightArm, 0, 58);  // CLERLargeLaser, 4 t
    putItem(mech, kLocLeftArm, 0, 58);
    putItem(mech, kLocRightTorso, 0, 87, 2);
    EXPECT_EQ(getDirectFireTons(mech), 8);
    EXPECT_EQ(getItemSlots(mech, 87), 2);
    EXPECT_EQ(getItemWeight(mech, 87, 0), 8);

    putItem(mech, kLocLeftTorso, 0, 60, 2);  // CLERPPC, 6 t
    putItem(mech, kLocLeftTorso, 2, 60, 2);
    EXPECT_EQ(getDirectFireTons(mech), 20);
    EXPECT_EQ(getItemSlots(mech, 87), 4);
    EXPECT_EQ(getItemWeight(mech, 87, 0), 16);
}

TEST(GetDirectFireTons, RoundsUpToWholeTonsAndIsAtLeastOne) {
    UnitRecord mech = blankDesign(kUnitMech, 40);
    EXPECT_EQ(getDirectFireTons(mech), 1);
    putItem(mech, kLocRightArm, 0, 62);  // CLMG, a quarter ton
    EXPECT_EQ(getDirectFireTons(mech), 1);
    putItem(mech, kLocRightArm, 1, 34);  // ISLRM5 is not direct fire
    putItem(mech, kLocLeftArm, 0, 23, 3);  // ISPPC, 7 t over 3 slots: counted once
    EXPECT_EQ(getDirectFireTons(mech), 8);

    UnitRecord tank = blankDesign(kUnitTracked, 20);  // 9 flat slots
    putFlatItem(tank, 0, 20, kVehFront);                // ISLargeLaser, 5 t
    putFlatItem(tank, 8, 26, kVehFront);                // ISMachine Gun, half a ton
    putFlatItem(tank, 9, 33, kVehFront);                // beyond the flat run
    EXPECT_EQ(getDirectFireTons(tank), 6);
}

TEST(GetItemWeight, TableEntriesRulesAndOneShotLaunchers) {
    const UnitRecord mech60 = blankDesign(kUnitMech, 60);
    const struct {
        int32_t item;
        int32_t state;
        int32_t weight;
    } cases[] = {
        {0, 0, 0},     {2, 0, 0},      {10, 0, 0},   {14, 0, 4},    {18, 0, 4},    {33, 0, 60},
        {42, 0, 12},   {42, 251, 10},  // one-shot ISSRM6: half a ton less
        {34, 251, 6},  {34, 250, 8},   // rear mounting costs nothing
        {53, 0, 12},   {50, 0, 12},    // ISMASC (60 + 10) / 20 x 4
        {52, 0, 16},   {88, 0, 8},     {87, 0, 4},   {99, 0, 0},    {98, 0, 0},
        {171, 200, 4}, {172, 100, 2},  {212, 100, 2}, {241, 10, 4},
        {175, 251, 4},  // a bin's state word counts shots, not a one-shot mount
        {93, 0, 0},    {169, 0, 0},    {250, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getItemWeight(mech60, c.item, c.state), c.weight) << "item " << c.item << " state " << c.state;
}

TEST(GetItemWeight, JumpJetsByTonnage) {
    const struct {
        int32_t tonnage;
        int32_t weight;
    } cases[] = {{20, 2}, {55, 2}, {56, 4}, {85, 4}, {86, 8}, {100, 8}};
    for (const auto& c : cases) {
        const UnitRecord mech = blankDesign(kUnitMech, c.tonnage);
        EXPECT_EQ(getItemWeight(mech, 100, 0), c.weight) << c.tonnage << " t";
        EXPECT_EQ(getItemWeight(mech, 100, 251), c.weight - 2) << c.tonnage << " t";
    }
}

TEST(FreeSlots, LongestRunsOfEmptySlots) {
    UnitRecord mech = blankDesign(kUnitMech, 50);
    EXPECT_EQ(getLargestFreeRun(mech, kLocRightArm, 12), 12);
    EXPECT_EQ(getLargestFreeRunOfUnit(mech), 12);
    putItem(mech, kLocRightArm, 2, 18);
    putItem(mech, kLocRightArm, 7, 18);
    const struct {
        int32_t location;
        int32_t count;
        int32_t run;
    } cases[] = {
        {kLocRightArm, 12, 4},  // 3-6 and 8-11, the end run included
        {kLocRightArm, 6, 3},   {kLocRightArm, 2, 2},  {kLocRightArm, 0, 0},  {kLocRightArm, -1, 0},
        {kLocRightArm, 40, 4},  {kLocHead, 6, 6},      {-1, 12, 0},           {kLocationCount, 12, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getLargestFreeRun(mech, c.location, c.count), c.run) << c.location << "/" << c.count;

    const UnitRecord scout = scoutMech();
    // Right torso: MG and bin in 0-1, free 2-11.
    EXPECT_EQ(getLargestFreeRunOfUnit(scout), 10);
}

TEST(FreeSlots, CountsTheUsableSlotsOfEachKind) {
    EXPECT_EQ(countFreeSlots(blankDesign(kUnitMech, 50)), 78);
    UnitRecord mech = blankDesign(kUnitMech, 50);
    putItem(mech, kLocHead, 8, 18);  // beyond the head's six usable slots
    EXPECT_EQ(countFreeSlots(mech), 78);
    EXPECT_EQ(countFreeSlots(scoutMech()), 78 - 5 - 10 - 16 - 2 - 2 - 2);
    EXPECT_EQ(countFreeSlots(tankVehicle()), 15 - 4);
    EXPECT_EQ(countFreeSlots(blankDesign(kUnitBuilding, 0)), 15);
    UnitRecord infantry = blankDesign(kUnitInfantryFirst, 1);
    infantry.slots[0][0].item = 2;  // its variant code
    EXPECT_EQ(countFreeSlots(infantry), 14);
}

TEST(HeatSinkKind, FirstHeatSinkLocationByLocation) {
    UnitRecord mech = blankDesign(kUnitMech, 50);
    EXPECT_EQ(getHeatSinkKind(mech), -1);
    putItem(mech, kLocLeftArm, 5, 89, 2);
    EXPECT_EQ(getHeatSinkKind(mech), 89);
    putItem(mech, kLocRightArm, 11, 15);
    EXPECT_EQ(getHeatSinkKind(mech), 15);
    putItem(mech, kLocRightArm, 3, 14);
    EXPECT_EQ(getHeatSinkKind(mech), 14);
}

}  // namespace
