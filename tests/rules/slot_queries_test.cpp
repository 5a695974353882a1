/*
 * Tests the rule queries that read a unit's critical slots: how many flat slots each kind and
 * tonnage has, the walk that visits them, item and ammunition lookup, counts over the attack
 * option table, heat shed and generated, and how spent shots are taken from bins. Units are built
 * as zeroed records and filled either by location and slot or by flat index through `flatSlot`.
 * The queries also read shared state (`attackOptions`, `mapState.heatDissipationFactor`,
 * `unitState.unitLists`), so the fixtures reset it before and after each test. The consumption
 * tests allocate records, link them at the head of a list and free them in `TearDown`.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "rules/rules.h"

namespace {

// A value-initialised record, so every slot starts as item 0 with state 0. The heat tests set
// their own level wherever depth matters.
UnitRecord makeUnit(int32_t kind, int32_t tonnage = 50) {
    UnitRecord unit{};
    unit.kind = kind;
    unit.tonnage = tonnage;
    unit.level = kWaterSurfaceLevel;
    return unit;
}

void putItem(UnitRecord& unit, int location, int slot, int32_t item, int32_t state = 0) {
    unit.slots[location][slot] = CriticalSlot{item, state};
}

// The flat index can go past a vehicle's slot run: in these tests, flat slot 50's item word is the
// same storage as `vehicleSlotLocation(unit, 2)`.
void putFlat(UnitRecord& unit, int index, int32_t item, int32_t state = 0) {
    flatSlot(unit, index) = CriticalSlot{item, state};
}

// Zeroes every row as well as the count, so rows past the count read as item 0, mode 0.
void clearAttackOptions() {
    std::memset(&attackOptions, 0, sizeof attackOptions);
}

void addAttackOption(int32_t item, int32_t fireMode) {
    // Only the item and the fire mode are set, because the count queries read nothing else.
    AttackOption& row = attackOptions.rows[attackOptions.count++];
    row = AttackOption{};
    row.item = item;
    row.fireMode = fireMode;
}

// ---- The slot walk -------------------------------------------------------------

TEST(FlatSlotCount, FollowsTonnageUpToTheVehicleStateWords) {
    struct Case { int32_t kind, tonnage, count; };
    // The run is tonnage / 5 + 5 slots. For example, 20 t gives 9, 100 t gives 25, 150 t gives 35
    // and 155 t gives 36. At 160 t the formula would give 37, but the result is held at 36.
    // Buildings have a fixed 15 slots. Mechs and the other kinds have no flat run.
    const Case cases[] = {
        {kUnitTracked, 20, 9},    {kUnitWheeled, 100, 25},  {kUnitHover, 0, 5},
        {kUnitVtol, 4, 5},        {kUnitShip, 150, 35},     {kUnitShip, 155, 36},
        // From 160 t on the run would reach the state words: it stops at 36.
        {kUnitShip, 160, 36},     {kUnitHydrofoil, 215, 36}, {kUnitSubmarine, 300, 36},
        {kUnitShip, INT_MAX, 36},
        // A negative tonnage read from a file gives no run at all.
        {kUnitTracked, -1, 0},    {kUnitTracked, -5, 0},    {kUnitShip, INT_MIN, 0},
        {kUnitBuilding, 0, 15},   {kUnitBuilding, 300, 15},
        {kUnitMech, 100, 0},      {9, 5, 0}, {10, 5, 0}, {11, 5, 0},
        {kUnitBattleArmour, 5, 0}, {kUnitMineMarker, 5, 0}, {-1, 50, 0}, {14, 50, 0},
    };
    for (const auto& c : cases) {
        const UnitRecord unit = makeUnit(c.kind, c.tonnage);
        EXPECT_EQ(flatSlotCount(unit), c.count) << "kind " << c.kind << ", " << c.tonnage << " t";
    }
    // The tonnage form applies the same cap and the same zero for negative tonnage, with no unit
    // kind involved.
    EXPECT_EQ(flatSlotCountForTonnage(155), 36);
    EXPECT_EQ(flatSlotCountForTonnage(-3), 0);
}

TEST(WalkSlots, VisitsTheKindsSlotsInOrder) {
    struct Case { int32_t kind, tonnage; int visits; };
    const Case cases[] = {
        {kUnitMech, 100, 96}, {kUnitTracked, 20, 9}, {kUnitShip, 300, 36},
        {kUnitBuilding, 50, 15}, {9, 5, 0}, {kUnitBattleArmour, 5, 0}, {kUnitMineMarker, 5, 0},
    };
    for (const auto& c : cases) {
        UnitRecord unit = makeUnit(c.kind, c.tonnage);
        std::vector<const CriticalSlot*> seen;
        walkSlots(unit, [&](const CriticalSlot& slot) { seen.push_back(&slot); });
        ASSERT_EQ(static_cast<int>(seen.size()), c.visits) << "kind " << c.kind;
        // The walk must hand out the very slots at flat indices 0 to visits-1, in that order. A
        // mech is walked over 96 slots even though its flat count is 0.
        for (int i = 0; i < c.visits; ++i) EXPECT_EQ(seen[i], &flatSlot(unit, i));
    }
}

TEST(WalkSlots, LargeShipNeverReachesItsLocationAndStateWords) {
    // A 300 t ship: the run tonnage / 5 + 5 would be 65 slots long and read
    // the location words from flat slot 48 on as items.
    UnitRecord ship = makeUnit(kUnitShip, 300);
    // Flat slot 35 is the last slot of the capped run, so its 6 shots count. The same bin at 36 or
    // 50 lies past the run and must be ignored.
    putFlat(ship, 35, 180, 6);
    putFlat(ship, 36, 180, 100);
    putFlat(ship, 50, 180, 100);
    vehicleSlotLocation(ship, 2) = 4;  // turret: item word of flat slot 50
    vehicleIceEngine(ship) = 1;
    // The state words are set to values that would match item or location ids, so reading them as
    // slots would change the sums below.
    vehicleStunnedTurns(ship) = 180;

    // Only the 6 shots at flat slot 35 are found. The location word of 4 and the ice-engine word
    // of 1 add nothing to the sums for items 4 and 1.
    EXPECT_EQ(countAmmoForWeapon(ship, 34), 6);
    EXPECT_EQ(sumSlotValues(ship, 4), 0);
    EXPECT_EQ(sumSlotValues(ship, 1), 0);
}

// ---- Locating items and ammunition ---------------------------------------------

TEST(FindItemLocation, FirstSlotOfTheKindsWalk) {
    UnitRecord mech = makeUnit(kUnitMech, 60);
    putItem(mech, kLocLeftArm, 3, 52);
    putItem(mech, kLocRightArm, 7, 52);
    putItem(mech, kLocLeftLeg, 11, 100);
    // The same item sits in both arms, and the right arm comes back, so the mech walk reaches the
    // right arm's slots before the left arm's. An item the unit lacks gives -1.
    EXPECT_EQ(findItemLocation(mech, 52), kLocRightArm);
    EXPECT_EQ(findItemLocation(mech, 100), kLocLeftLeg);
    EXPECT_EQ(findItemLocation(mech, 53), -1);

    // Vehicles search flat slots 0-24 whatever their tonnage.
    UnitRecord tank = makeUnit(kUnitTracked, 200);
    putFlat(tank, 7, 18);
    putFlat(tank, 24, 20);
    putFlat(tank, 25, 22);
    EXPECT_EQ(findItemLocation(tank, 18), 7);
    EXPECT_EQ(findItemLocation(tank, 20), 24);
    EXPECT_EQ(findItemLocation(tank, 22), -1);

    // A building's 15 slots are flat 0 to 14, so slot 15 is outside the search.
    UnitRecord bunker = makeUnit(kUnitBuilding);
    putFlat(bunker, 14, 18);
    putFlat(bunker, 15, 20);
    EXPECT_EQ(findItemLocation(bunker, 18), 14);
    EXPECT_EQ(findItemLocation(bunker, 20), -1);

    // Every kind from 9 through the mine marker has no searched slots, even when flat slot 0 holds
    // the item.
    for (int32_t kind = 9; kind <= kUnitMineMarker; ++kind) {
        UnitRecord unit = makeUnit(kind);
        putFlat(unit, 0, 18);
        EXPECT_EQ(findItemLocation(unit, 18), -1) << "kind " << kind;
    }
}

TEST(AmmoIdsForWeapon, NormalAndSecondBinIds) {
    struct Case { int32_t weapon, first, second; };
    // Most weapons return the same ammunition id twice. Weapons 26 and 62 return two different
    // ids, which here are the full and the half-ton bins.
    const Case cases[] = {
        {25, 170, 170}, {26, 171, 172}, {61, 210, 210}, {62, 211, 212},
        {27, 173, 173}, {34, 180, 180}, {43, 189, 189}, {44, 190, 190}, {53, 199, 199},
        {54, 204, 204}, {63, 213, 213}, {72, 222, 222}, {83, 233, 233}, {84, 234, 234},
    };
    for (const auto& c : cases) {
        int32_t first = -1, second = -1;
        ammoIdsForWeapon(c.weapon, first, second);
        EXPECT_EQ(first, c.first) << c.weapon;
        EXPECT_EQ(second, c.second) << c.weapon;
    }
}

TEST(CountAmmo, SumsTheBinsOfTheWeapon) {
    UnitRecord mech = makeUnit(kUnitMech);
    putItem(mech, kLocLeftTorso, 0, 171, 200);   // full machine-gun bin
    putItem(mech, kLocRightTorso, 5, 172, 100);  // half-ton bin
    putItem(mech, kLocCentreTorso, 10, 180, 24);
    putItem(mech, kLocLeftLeg, 2, 180, 7);
    putItem(mech, kLocHead, 4, 191, 12);          // minefield missiles of the LRM-5
    putItem(mech, kLocRightArm, 1, 222, 9);       // Clan LRM-5 ammunition
    // Weapon 26 sums both bin ids, 200 + 100 = 300. Weapon 34 adds its two bins, 24 + 7 = 31.
    // Weapon 35 finds none of these bins, so the 191 bin only shows through `sumSlotValues`.
    EXPECT_EQ(countAmmoForWeapon(mech, 26), 300);
    EXPECT_EQ(countAmmoForWeapon(mech, 34), 31);
    EXPECT_EQ(countAmmoForWeapon(mech, 72), 9);
    EXPECT_EQ(countAmmoForWeapon(mech, 35), 0);
    EXPECT_EQ(sumSlotValues(mech, 191), 12);
    EXPECT_EQ(sumSlotValues(mech, 180), 31);

    UnitRecord tank = makeUnit(kUnitTracked, 20);
    putFlat(tank, 3, 180, 24);
    putFlat(tank, 8, 180, 12);
    putFlat(tank, 9, 180, 50);  // beyond the 9-slot run of a 20 t vehicle
    // A 20 t vehicle has 9 slots (flat 0 to 8), so the bin at flat 9 is left out: 24 + 12 = 36.
    EXPECT_EQ(countAmmoForWeapon(tank, 34), 36);

    UnitRecord infantry = makeUnit(9);
    putFlat(infantry, 0, 180, 24);
    EXPECT_EQ(countAmmoForWeapon(infantry, 34), 0);
    EXPECT_EQ(sumSlotValues(infantry, 180), 0);
}

TEST(CountAmmo, EmptySlotsAreNoBins) {
    // Destroyed slots are left as item 0 with state 256.
    UnitRecord mech = makeUnit(kUnitMech);
    putItem(mech, kLocLeftTorso, 0, 0, kSlotDestroyed);
    putItem(mech, kLocLeftTorso, 1, 0, kSlotDestroyed);
    // Two destroyed slots would add 2 × 256 if empty slots were summed as bins of item 0.
    EXPECT_EQ(sumSlotValues(mech, 0), 0);
}

TEST(CountAmmo, HugeBinsFromAFileDoNotOverflow) {
    UnitRecord mech = makeUnit(kUnitMech);
    putItem(mech, kLocLeftTorso, 0, 180, INT_MAX);
    putItem(mech, kLocLeftTorso, 1, 180, INT_MAX);
    // Two INT_MAX bins would overflow an int. The sum is held at INT_MAX instead.
    EXPECT_EQ(sumSlotValues(mech, 180), INT_MAX);
}

// ---- The attack option table ------------------------------------------------------

TEST(DeclaredShotCounts, ByFireMode) {
    clearAttackOptions();
    addAttackOption(31, 0);
    addAttackOption(31, 1);
    addAttackOption(31, 2);
    addAttackOption(31, 3);
    addAttackOption(31, 4);
    addAttackOption(18, 1);
    addAttackOption(18, 2);
    // The worked counts fit this rule: mode 1 counts once, mode 2 counts twice and mode 0 counts
    // nothing, while modes 3 and 4 count only as special shots. That gives 0 + 1 + 2 = 3 declared
    // and 2 special for item 31.
    EXPECT_EQ(countDeclaredShots(31), 3);
    EXPECT_EQ(countSpecialModeShots(31), 2);
    EXPECT_EQ(countDeclaredShots(18), 3);
    EXPECT_EQ(countSpecialModeShots(18), 0);
    EXPECT_EQ(countDeclaredShots(20), 0);

    // Only the rows in use count.
    attackOptions.rows[attackOptions.count] = AttackOption{};
    // This row is written just past the count, so it must not be seen while the count stays at 7.
    attackOptions.rows[attackOptions.count].item = 18;
    attackOptions.rows[attackOptions.count].fireMode = 1;
    EXPECT_EQ(countDeclaredShots(18), 3);

    // A broken row count stays inside the table.
    attackOptions.count = 1000;
    // With a count far too large, the rows are read only up to the table's end. The 3 shots from
    // before plus the mode-1 row written past the old count make 4.
    EXPECT_EQ(countDeclaredShots(18), 4);
    attackOptions.count = -3;
    EXPECT_EQ(countDeclaredShots(18), 0);
    clearAttackOptions();
}

// ---- Heat -----------------------------------------------------------------------------

class HeatTest : public ::testing::Test {
protected:
    // `heatDissipation` reads this global factor, so each test starts from 1 and leaves 1 behind
    // for the next.
    void SetUp() override { mapState.heatDissipationFactor = 1.0f; }
    void TearDown() override { mapState.heatDissipationFactor = 1.0f; }
};

TEST_F(HeatTest, DissipationByKindAndDepth) {
    struct Case {
        const char* name;
        int32_t kind, heatSinks, level;
        // Leg slots 0-5 of the right and the left leg.
        int32_t rightLeg[6], leftLeg[6];
        int32_t shed;
    };
    // At depth 1 (level 5), each leg sink in the first six slots adds one: three single sinks give
    // 10 + 3 = 13. An IS double (three 15s), a Clan double (two 89s) or two 15s at slots 4 and 5
    // each add 2. The bonus is capped at 6, so twelve 15s give 20 + 6 = 26. At levels 4 and 1 the
    // bonus is 6 whatever the legs hold. Out of water, and for vehicles, the sinks alone count.
    // Infantry, battle armour and mine markers shed nothing.
    const Case cases[] = {
        {"mech on land", kUnitMech, 10, 6, {}, {}, 10},
        {"mech on a hill", kUnitMech, 10, 9, {14, 14}, {}, 10},
        {"mech two levels down", kUnitMech, 10, 4, {}, {}, 16},
        {"mech deep down", kUnitMech, 10, 1, {14}, {}, 16},
        {"depth 1, no leg sinks", kUnitMech, 10, 5, {}, {}, 10},
        {"depth 1, single sinks", kUnitMech, 10, 5, {14, 0, 14}, {14}, 13},
        {"depth 1, doubles capped at 6", kUnitMech, 20, 5, {15, 15, 15, 15, 15, 15}, {15, 15, 15, 15, 15, 15}, 26},
        {"depth 1, one IS double", kUnitMech, 20, 5, {15, 15, 15}, {}, 22},
        {"depth 1, one Clan double", kUnitMech, 20, 5, {}, {89, 89}, 22},
        {"depth 1, Clan doubles", kUnitMech, 20, 5, {89, 89, 89, 89}, {14}, 25},
        {"depth 1, IS double at slot 4", kUnitMech, 20, 5, {0, 0, 0, 0, 15, 15}, {}, 22},
        {"Clan single sinks do not count", kUnitMech, 10, 5, {90, 90}, {}, 10},
        {"vehicle under water", kUnitTracked, 8, 4, {}, {}, 8},
        {"ship", kUnitShip, 12, 6, {}, {}, 12},
        {"building", kUnitBuilding, 5, 6, {}, {}, 5},
        {"infantry", 9, 5, 6, {}, {}, 0},
        {"battle armour", kUnitBattleArmour, 5, 4, {}, {}, 0},
        {"mine marker", kUnitMineMarker, 5, 6, {}, {}, 0},
    };
    for (const auto& c : cases) {
        UnitRecord unit = makeUnit(c.kind);
        unit.heatSinks = c.heatSinks;
        unit.level = c.level;
        for (int s = 0; s < 6; ++s) {
            putItem(unit, kLocRightLeg, s, c.rightLeg[s]);
            putItem(unit, kLocLeftLeg, s, c.leftLeg[s]);
        }
        EXPECT_EQ(heatDissipation(unit), c.shed) << c.name;
    }
}

TEST_F(HeatTest, OnlyTheFirstSixLegSlotsCount) {
    UnitRecord mech = makeUnit(kUnitMech);
    mech.heatSinks = 10;
    mech.level = 5;
    putItem(mech, kLocRightLeg, 6, 14);
    putItem(mech, kLocLeftLeg, 11, 14);
    putItem(mech, kLocRightTorso, 0, 14);
    // At depth 1, the sinks in right-leg slot 6, left-leg slot 11 and the torso add nothing.
    EXPECT_EQ(heatDissipation(mech), 10);
}

TEST_F(HeatTest, MapFactorTruncatesTowardZero) {
    struct Case { float factor; int32_t heatSinks, shed; };
    // The product is cut toward zero: 0.5 × 15 = 7.5 gives 7, and 0.1 × 9 = 0.9 gives 0. A product
    // too large for an int, such as 25.5 × INT_MAX, stays at INT_MAX.
    const Case cases[] = {{0.5f, 15, 7}, {0.5f, 1, 0}, {1.5f, 5, 7}, {0.1f, 9, 0}, {2.0f, 10, 20}, {25.5f, INT_MAX, INT_MAX}};
    for (const auto& c : cases) {
        mapState.heatDissipationFactor = c.factor;
        UnitRecord tank = makeUnit(kUnitTracked);
        tank.heatSinks = c.heatSinks;
        EXPECT_EQ(heatDissipation(tank), c.shed) << c.factor << " x " << c.heatSinks;
    }
    mapState.heatDissipationFactor = 0.5f;
    UnitRecord mech = makeUnit(kUnitMech);
    mech.heatSinks = 10;
    mech.level = 4;
    // The factor applies after the depth bonus: (10 + 6) × 0.5 = 8.
    EXPECT_EQ(heatDissipation(mech), 8);
}

TEST_F(HeatTest, GeneratedFromDeclaredShotsFireAndEngine) {
    auto declare = [](UnitRecord& unit, int32_t heat, int32_t fireMode) {
        DeclaredShot& shot = unit.shots[0][unit.shotCount[0]++];
        shot.heat = heat;
        shot.fireMode = fireMode;
    };
    UnitRecord mech = makeUnit(kUnitMech);
    mech.heat = 5;
    declare(mech, 3, 0);
    declare(mech, 3, 1);
    declare(mech, 3, 2);
    declare(mech, 3, 3);
    declare(mech, 3, 4);
    declare(mech, 3, 5);
    // Block 1 is another target's declaration: not part of this phase's heat.
    mech.shots[1][0] = DeclaredShot{18, 0, 4, 1, 5, 3, 1, 0, 0, 0};
    mech.shotCount[1] = 1;
    // Six shots of 3 heat with modes 0 to 5 add only 3 + 6 + 3 + 3: four shots add heat, one of
    // them twice over.
    EXPECT_EQ(heatGenerated(mech), 5 + 3 + 6 + 3 + 3);

    mech.burnTurns = 2;
    // While the mech is burning, 6 more heat is added to the 20.
    EXPECT_EQ(heatGenerated(mech), 20 + 6);
    putItem(mech, kLocCentreTorso, 0, 2, kSlotDestroyed);
    // An engine item in the centre torso adds 5 when marked destroyed and 10 at its second hit, on
    // top of the 26.
    EXPECT_EQ(heatGenerated(mech), 26 + 5);
    putItem(mech, kLocCentreTorso, 0, 2, kSlotEngineSecondHit);
    EXPECT_EQ(heatGenerated(mech), 26 + 10);

    // Vehicles get neither the fire nor the engine heat.
    UnitRecord tank = makeUnit(kUnitTracked);
    tank.heat = 1;
    declare(tank, 8, 1);
    tank.burnTurns = 3;
    putFlat(tank, 48, 2, kSlotEngineSecondHit);
    // The tank's 1 + 8 = 9 ignores its burn turns and the engine hit at flat 48.
    EXPECT_EQ(heatGenerated(tank), 9);

    UnitRecord infantry = makeUnit(10);
    infantry.heat = 4;
    declare(infantry, 2, 1);
    // Kind 10 produces no heat at all, even with a stored heat and a declared shot.
    EXPECT_EQ(heatGenerated(infantry), 0);
}

TEST_F(HeatTest, BrokenShotCountStaysInsideTheBlock) {
    UnitRecord mech = makeUnit(kUnitMech);
    mech.heat = 2;
    for (auto& shot : mech.shots[0]) shot = DeclaredShot{18, 0, 4, 1, 5, 1, 1, 0, 0, 0};
    mech.shots[1][0] = DeclaredShot{18, 0, 4, 1, 5, 1000, 2, 0, 0, 0};
    mech.shotCount[0] = 500;
    // A count of 500 is read only up to `kShotsPerBlock`, so each 1-heat shot adds one. The 1000
    // heat in block 1 is never reached.
    EXPECT_EQ(heatGenerated(mech), 2 + kShotsPerBlock);
    mech.shotCount[0] = -4;
    EXPECT_EQ(heatGenerated(mech), 2);
}

// ---- Taking spent shots ------------------------------------------------------

class ConsumeAmmoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // `consumeAmmo` finds its unit through these heads, so each test starts with empty lists.
        for (auto& head : unitState.unitLists) head = nullptr;
    }
    void TearDown() override {
        for (auto& head : unitState.unitLists) {
            while (head) {
                UnitRecord* next = listNext(*head);
                freeUnitRecord(head);
                head = next;
            }
        }
    }
    // A unit put at the head of the list.
    UnitRecord* addUnit(int list, int32_t unitId, int32_t kind, int32_t tonnage = 50) {
        UnitRecord* unit = allocUnitRecord();
        unit->kind = kind;
        unit->tonnage = tonnage;
        unit->unitId = unitId;
        setListNext(*unit, unitState.unitLists[list]);
        unitState.unitLists[list] = unit;
        return unit;
    }
};

TEST_F(ConsumeAmmoTest, TakesFromBinsInWalkOrder) {
    struct Case {
        const char* name;
        int32_t firstShots, secondShots, take;
        CriticalSlot first, second;
    };
    const Case cases[] = {
        {"spread over two bins", 3, 5, 4, {0, 0}, {180, 4}},
        {"from the first bin", 3, 5, 2, {180, 1}, {180, 5}},
        {"the whole first bin", 3, 5, 3, {0, 0}, {180, 5}},
        {"more than there is", 3, 5, 20, {0, 0}, {0, 0}},
        {"an empty bin on the way", 0, 5, 1, {0, 0}, {180, 4}},
        {"nothing to take", 0, 5, 0, {180, 0}, {180, 5}},
    };
    // The right-torso bin is drained before the left-torso bin, so the walk visits the right torso
    // first. A bin taken to zero becomes item 0, state 0, as does an empty bin passed on the way.
    // A take of 0 leaves both bins unchanged. A take larger than the total empties every bin.
    for (const auto& c : cases) {
        for (auto& head : unitState.unitLists) head = nullptr;
        UnitRecord* mech = addUnit(1, 7, kUnitMech);
        putItem(*mech, kLocRightTorso, 2, 180, c.firstShots);
        putItem(*mech, kLocLeftTorso, 0, 180, c.secondShots);
        consumeAmmo(7, 34, c.take);
        EXPECT_EQ(mech->slots[kLocRightTorso][2].item, c.first.item) << c.name;
        EXPECT_EQ(mech->slots[kLocRightTorso][2].state, c.first.state) << c.name;
        EXPECT_EQ(mech->slots[kLocLeftTorso][0].item, c.second.item) << c.name;
        EXPECT_EQ(mech->slots[kLocLeftTorso][0].state, c.second.state) << c.name;
        // The record is freed and the head cleared here, so `TearDown` does not free it a second
        // time.
        freeUnitRecord(mech);
        unitState.unitLists[1] = nullptr;
    }
}

TEST_F(ConsumeAmmoTest, MachineGunTakesFromFullAndHalfBins) {
    UnitRecord* tank = addUnit(1, 3, kUnitWheeled, 30);
    putFlat(*tank, 2, 172, 2);
    putFlat(*tank, 5, 171, 10);
    putFlat(*tank, 6, 180, 10);
    // A 30 t vehicle has 11 flat slots. The half-ton bin's 2 shots go first and empty it, then 2
    // come from the full bin (10 to 8). The weapon-34 bin stays untouched.
    consumeAmmo(3, 26, 4);
    EXPECT_EQ(flatSlot(*tank, 2).item, 0);
    EXPECT_EQ(flatSlot(*tank, 5).state, 8);
    EXPECT_EQ(flatSlot(*tank, 6).state, 10);
}

TEST_F(ConsumeAmmoTest, OnlyTheCopyInListOneAndOnlyTheRightUnit) {
    UnitRecord* own = addUnit(0, 5, kUnitMech);
    UnitRecord* other = addUnit(1, 6, kUnitMech);
    UnitRecord* damaged = addUnit(1, 5, kUnitMech);
    for (UnitRecord* unit : {own, other, damaged}) putItem(*unit, kLocLeftTorso, 0, 180, 10);
    consumeAmmo(5, 34, 3);
    // Only the list-1 record with id 5 loses shots. The list-0 record with the same id and the
    // list-1 record with another id keep 10.
    EXPECT_EQ(damaged->slots[kLocLeftTorso][0].state, 7);
    EXPECT_EQ(own->slots[kLocLeftTorso][0].state, 10);
    EXPECT_EQ(other->slots[kLocLeftTorso][0].state, 10);

    // Absent and negative ids change nothing.
    consumeAmmo(99, 34, 3);
    consumeAmmo(-2, 34, 3);
    EXPECT_EQ(damaged->slots[kLocLeftTorso][0].state, 7);
    EXPECT_EQ(other->slots[kLocLeftTorso][0].state, 10);
}

TEST_F(ConsumeAmmoTest, LargeShipKeepsItsLocationWords) {
    UnitRecord* ship = addUnit(1, 4, kUnitShip, 300);
    putFlat(*ship, 10, 180, 2);
    putFlat(*ship, 40, 180, 50);
    vehicleSlotLocation(*ship, 10) = 4;
    // A 5-shot take from the 300 t ship empties the 2-shot bin at flat 10. The bin at flat 40 is
    // past the 36-slot run, so it keeps 50, and the location word stays 4.
    consumeAmmo(4, 34, 5);
    EXPECT_EQ(flatSlot(*ship, 10).item, 0);
    EXPECT_EQ(flatSlot(*ship, 40).state, 50);
    EXPECT_EQ(vehicleSlotLocation(*ship, 10), 4);
}

TEST_F(ConsumeAmmoTest, NegativeBinTakesNothing) {
    UnitRecord* mech = addUnit(1, 2, kUnitMech);
    putItem(*mech, kLocLeftTorso, 0, 180, -50);
    putItem(*mech, kLocLeftTorso, 1, 180, 10);
    consumeAmmo(2, 34, 3);
    EXPECT_EQ(mech->slots[kLocLeftTorso][0].item, 0);
    // The negative bin is cleared to item 0 and gives nothing, so all 3 shots come from the next
    // bin (10 to 7).
    EXPECT_EQ(mech->slots[kLocLeftTorso][1].state, 7);
}

TEST_F(ConsumeAmmoTest, AltAmmoTakesTheAlternativeBins) {
    UnitRecord* mech = addUnit(1, 8, kUnitMech);
    putItem(*mech, kLocRightTorso, 0, 177, 10);  // LB-X cluster
    putItem(*mech, kLocRightTorso, 1, 176, 10);  // LB-X solid slug
    putItem(*mech, kLocLeftTorso, 0, 190, 1);    // inferno missiles
    putItem(*mech, kLocLeftTorso, 1, 190, 50);
    // For weapon 31, the alternative bin is 176, not 177: only the second bin loses 2 shots.
    consumeAltAmmo(8, 31, 2);
    EXPECT_EQ(mech->slots[kLocRightTorso][0].state, 10);
    EXPECT_EQ(mech->slots[kLocRightTorso][1].state, 8);
    // Clan SRM-2 launchers fire the same inferno bins as the Inner Sphere ones.
    consumeAltAmmo(8, 77, 2);
    // The 1-shot bin is emptied first, then 1 more comes from the 50-shot bin.
    EXPECT_EQ(mech->slots[kLocLeftTorso][0].item, 0);
    EXPECT_EQ(mech->slots[kLocLeftTorso][1].state, 49);
}

TEST_F(ConsumeAmmoTest, AltAmmoOfAWeaponWithoutRowLeavesEmptySlotsAlone) {
    // A weapon without an alternative has id 0, which every empty and every
    // destroyed slot holds: they must not be touched.
    UnitRecord* mech = addUnit(1, 9, kUnitMech);
    putItem(*mech, kLocLeftArm, 4, 0, kSlotDestroyed);
    putItem(*mech, kLocLeftArm, 5, 0, kSlotDestroyed);
    putItem(*mech, kLocRightTorso, 0, 180, 10);
    UnitRecord before;
    // The whole record is copied and compared byte for byte afterwards, so any write at all shows
    // up. This includes the take of 0 for weapon 34.
    std::memcpy(&before, mech, sizeof before);
    consumeAltAmmo(9, 18, 1);
    consumeAltAmmo(9, 34, 0);
    EXPECT_EQ(std::memcmp(&before, mech, sizeof before), 0);
}

}  // namespace
