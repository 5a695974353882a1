#include <gtest/gtest.h>

#include "design_fixtures.h"
#include "rules/item_tables.h"
#include "unitdesigner/construction.h"

namespace {

TEST(SuspensionFactor, ByKindAndTonnage) {
    const struct {
        int32_t kind;
        int32_t tonnage;
        int32_t factor;
    } cases[] = {
        {kUnitMech, 60, 0},        {kUnitTracked, 60, 0},    {kUnitWheeled, 1, 20},    {kUnitWheeled, 80, 20},
        {kUnitHover, 10, 40},      {kUnitHover, 11, 85},     {kUnitHover, 20, 85},     {kUnitHover, 30, 130},
        {kUnitHover, 40, 175},     {kUnitHover, 50, 235},    {kUnitHover, 51, 0},      {kUnitVtol, 1, 50},
        {kUnitVtol, 30, 140},      {kUnitShip, 300, 30},     {kUnitSubmarine, 5, 30},  {kUnitHydrofoil, 40, 195},
        {kUnitHydrofoil, 41, 255}, {kUnitBuilding, 50, 0},   {kUnitBattleArmour, 1, 0},
    };
    for (const auto& c : cases) {
        const UnitRecord unit = blankDesign(c.kind, c.tonnage);
        EXPECT_EQ(getSuspensionFactor(unit), c.factor) << "kind " << c.kind << ", " << c.tonnage << " t";
    }
}

TEST(EngineRating, TonnageTimesWalkingLessSuspensionAtLeastTen) {
    const struct {
        int32_t kind;
        int32_t tonnage;
        int32_t walk;
        int32_t rating;
    } cases[] = {
        {kUnitMech, 60, 4, 240},    {kUnitWheeled, 40, 5, 180}, {kUnitHover, 50, 1, 10},
        {kUnitHover, 60, 5, 300},   {kUnitVtol, 30, 4, 10},     {kUnitVtol, 20, 10, 105},
        {kUnitMech, 20, 0, 10},
    };
    for (const auto& c : cases) {
        UnitRecord unit = blankDesign(c.kind, c.tonnage);
        unit.walkPoints = c.walk;
        EXPECT_EQ(getEngineRating(unit), c.rating) << "kind " << c.kind << ", " << c.tonnage << " t";
    }
}

TEST(SystemsWeight, CockpitAndGyroControlsAndLiftOrStructure) {
    UnitRecord mech = blankDesign(kUnitMech, 60);
    mech.walkPoints = 4;
    EXPECT_EQ(getSystemsWeight(mech), 12 + 3 * 4);
    mech.walkPoints = 5;  // rating 300 needs a 3 t gyro too
    EXPECT_EQ(getSystemsWeight(mech), 12 + 3 * 4);
    mech.walkPoints = 6;
    EXPECT_EQ(getSystemsWeight(mech), 12 + 4 * 4);
    EXPECT_EQ(getSystemsWeight(blankDesign(kUnitTracked, 30)), 6);
    EXPECT_EQ(getSystemsWeight(blankDesign(kUnitHover, 30)), 6 + 12);
    UnitRecord building = blankDesign(kUnitBuilding, 40);
    building.structure[0] = 40;
    EXPECT_EQ(getSystemsWeight(building), 32);
    EXPECT_EQ(getSystemsWeight(blankDesign(kUnitInfantryFirst, 1)), 0);
}

TEST(TotalWeight, MechSumsEngineSystemsStructureArmourAndItems) {
    const UnitRecord scout = scoutMech();
    // Engine 16, systems 20, structure 8, armour (52 + 7) / 8 x 2 = 14, two
    // medium lasers 8, the large laser once 20, machine gun 2, half bin 2.
    EXPECT_EQ(getTotalWeight(scout), 16 + 20 + 8 + 14 + 32);

    UnitRecord xl = scout;
    putItem(xl, kLocRightTorso, 0, 2, 2);  // the machine gun and bin make room
    putItem(xl, kLocLeftTorso, 2, 2, 2);
    EXPECT_EQ(getTotalWeight(xl), 8 + 20 + 8 + 14 + 28);

    UnitRecord endo = scout;
    putItem(endo, kLocLeftTorso, 4, 99);
    EXPECT_EQ(getTotalWeight(endo), getTotalWeight(scout) - 4);

    UnitRecord sinks = scout;
    sinks.heatSinks = 12;
    putItem(sinks, kLocLeftTorso, 4, 14, 2);  // paid by the count, not by slot
    EXPECT_EQ(getTotalWeight(sinks), getTotalWeight(scout) + 8);
    sinks.doubleHeatSinks = 1;
    sinks.heatSinks = 24;
    putItem(sinks, kLocLeftTorso, 4, 15, 3);
    EXPECT_EQ(getTotalWeight(sinks), getTotalWeight(scout) + 8);

    // Ratings above 400 weigh as 400; the table ends there.
    UnitRecord fast = blankDesign(kUnitMech, 100);
    fast.walkPoints = 5;
    fast.heatSinks = 10;
    EXPECT_EQ(getTotalWeight(fast), 210 + (12 + 5 * 4) + 40);
    fast.walkPoints = 4;
    EXPECT_EQ(getTotalWeight(fast), 210 + (12 + 4 * 4) + 40);

    UnitRecord fewSinks = scout;
    fewSinks.heatSinks = 6;
    EXPECT_EQ(getTotalWeight(fewSinks), getTotalWeight(scout));
}

TEST(TotalWeight, FerroFibrousArmourInExtendedPrecision) {
    // 100 points weigh 26 quarter tons; as Inner Sphere ferro-fibrous they
    // count trunc(100 x 0.89285714 + 0.56) = 89 points, 24 quarter tons.
    UnitRecord mech = blankDesign(kUnitMech, 20);
    mech.walkPoints = 6;
    mech.heatSinks = 10;
    mech.armour[kLocCentreTorso] = 100;
    const int32_t base = 16 + 20 + 8;
    EXPECT_EQ(getTotalWeight(mech), base + 26);
    putItem(mech, kLocLeftTorso, 0, 98);
    EXPECT_EQ(getTotalWeight(mech), base + 24);
    mech.techBase = 2;  // trunc(100 x 0.8333333 + 0.6) = 83
    EXPECT_EQ(getTotalWeight(mech), base + 22);

    // 39 points of Clan ferro-fibrous on a vehicle: 39 x 0.8333333f + 0.5 is
    // just below 33, so 32 points and 8 quarter tons; single-precision
    // arithmetic would round up to 33 points and weigh 10.
    UnitRecord tank = blankDesign(kUnitTracked, 20);
    tank.walkPoints = 5;
    tank.heatSinks = 10;
    tank.techBase = 2;
    tank.armour[kVehFront] = 39;
    putFlatItem(tank, 0, 98, kVehFront);
    const UnitRecord plain = [&] {
        UnitRecord u = tank;
        u.techBase = 0;
        u.armour[kVehFront] = 32;
        putFlatItem(u, 0, 0, 0);
        return u;
    }();
    EXPECT_EQ(getTotalWeight(tank), getTotalWeight(plain));
}

TEST(TotalWeight, VehicleEngineTurretControlsAndArmour) {
    const UnitRecord tank = tankVehicle();
    // Items 46, turret a tenth of 22 rounded up to the half ton 4, fusion
    // engine 34 x 1.5 = 51, structure 20, controls 10, armour 18.
    EXPECT_EQ(getTotalWeight(tank), 46 + 4 + 51 + 20 + 10 + 18);

    UnitRecord ice = tank;
    vehicleIceEngine(ice) = 1;
    ice.heatSinks = 0;
    // Engine 34 x 2 plus power amplifiers for the large laser's 20: 2.
    EXPECT_EQ(getTotalWeight(ice), 46 + 4 + 70 + 20 + 10 + 18);
    ice.heatSinks = 2;  // an ICE engine holds no free heat sinks
    EXPECT_EQ(getTotalWeight(ice), 46 + 4 + 70 + 20 + 10 + 18 + 8);

    UnitRecord xl = tank;
    putFlatItem(xl, 4, 2, kVehFront);
    EXPECT_EQ(getTotalWeight(xl), 46 + 4 + (17 + 9) + 20 + 10 + 18);

    UnitRecord hover = tank;
    hover.kind = kUnitHover;
    hover.tonnage = 50;
    hover.walkPoints = 8;  // 400 - 235 = rating 165: engine 24 x 1.5 = 36
    EXPECT_EQ(getTotalWeight(hover), 46 + 4 + 36 + 20 + 10 + 20 + 18);
}

TEST(TotalWeight, BuildingsAndKindsWithoutConstruction) {
    UnitRecord building = blankDesign(kUnitBuilding, 40);
    building.structure[0] = 40;
    building.armour[kVehTurret] = 10;
    putFlatItem(building, 0, 18, 0);
    putFlatItem(building, 1, 48, 0);
    putFlatItem(building, 2, 87, 0);
    putFlatItem(building, 3, 14, 0);
    // Structure 32, armour 4, medium laser 4, slave unit 4, targeting
    // computer 4, the laser's tenth rounded up to the half ton 2.
    EXPECT_EQ(getTotalWeight(building), 32 + 4 + 12 + 2);

    for (int32_t kind = kUnitInfantryFirst; kind <= kUnitMineMarker; ++kind)
        EXPECT_EQ(getTotalWeight(blankDesign(kind, 5)), 0);
}

TEST(TotalWeight, SlotWalksEndOnEveryDesign) {
    // All 96 slots empty: an empty slot steps by one.
    UnitRecord empty = blankDesign(kUnitMech, 20);
    EXPECT_EQ(getTotalWeight(empty), 0 + 12 + 8);

    // Clan MASC takes (10 + 12) / 25 = 0 slots on a 10 t mech; the walk
    // still moves on.
    UnitRecord small = blankDesign(kUnitMech, 10);
    putItem(small, kLocRightTorso, 0, 88);
    putItem(small, kLocRightTorso, 1, 18);
    EXPECT_EQ(getItemSlots(small, 88), 0);
    EXPECT_EQ(getTotalWeight(small), 12 + 4 + 4);
    EXPECT_EQ(getWeaponHeat(small), 3);

    // The targeting computer's size depends on the direct-fire weapons it
    // serves; weighing it must not ask for itself.
    UnitRecord clan = blankDesign(kUnitMech, 20);
    putItem(clan, kLocRightArm, 0, 58);
    putItem(clan, kLocRightTorso, 0, 87);
    EXPECT_EQ(getTotalWeight(clan), 12 + 8 + 16 + 4);
}

// No figure is checked: the test build's undefined-behaviour sanitizer fails
// the test on any overflow these records would cause.
TEST(TotalWeight, RecordsWithExtremeValuesStayDefined) {
    UnitRecord mech = scoutMech();
    mech.tonnage = INT32_MAX;
    mech.walkPoints = INT32_MAX;
    mech.heatSinks = INT32_MIN;
    for (int32_t& a : mech.armour) a = INT32_MAX;
    putItem(mech, kLocLeftTorso, 4, 87);
    putItem(mech, kLocLeftTorso, 5, 100);
    getTotalWeight(mech);
    getSystemsWeight(mech);
    getEngineRating(mech);
    getKW(mech);
    unitChecksum(mech);
    UnitRecord tank = tankVehicle();
    tank.tonnage = INT32_MAX;
    tank.heatSinks = INT32_MAX;
    for (int32_t& a : tank.armour) a = INT32_MIN;
    getTotalWeight(tank);
    getKW(tank);
    tank.kind = kUnitVtol;
    tank.tonnage = INT32_MIN;
    getTotalWeight(tank);
    getKW(tank);
}

TEST(WeaponHeat, MechWeaponsOnceVehicleEnergyWeaponsOnly) {
    // Medium lasers 3 + 3, large laser 8 once, machine gun 0.
    EXPECT_EQ(getWeaponHeat(scoutMech()), 14);
    // The LRM-10's 4 is left to the crew of a vehicle: the large laser's 8.
    EXPECT_EQ(getWeaponHeat(tankVehicle()), 8);
    UnitRecord building = blankDesign(kUnitBuilding, 40);
    putFlatItem(building, 0, 56, 0);
    putFlatItem(building, 1, 42, 0);
    EXPECT_EQ(getWeaponHeat(building), 5);
    EXPECT_EQ(getWeaponHeat(blankDesign(kUnitBattleArmour, 1)), 0);
}

// "Triple Strength Myomer" lies in six single slots: the walks step past it
// by one slot and see what lies right behind it.
TEST(TripleStrengthMyomer, TheWalksMeetWhatFollowsEachOfItsSlots) {
    UnitRecord scout = scoutMech();
    const int32_t weight = getTotalWeight(scout);
    const int32_t heat = getWeaponHeat(scout);
    const int32_t directFire = getDirectFireTons(scout);
    // Six myomer slots, one of them right before a medium laser.
    putItem(scout, kLocRightTorso, 2, 51);
    putItem(scout, kLocRightTorso, 3, 18);
    for (int leg : {kLocRightLeg, kLocLeftLeg}) putItem(scout, leg, 4, 51);
    putItem(scout, kLocCentreTorso, 10, 51);
    putItem(scout, kLocCentreTorso, 11, 51);
    putItem(scout, kLocLeftTorso, 2, 51);
    ASSERT_EQ(countItems(scout, 51), 6);
    EXPECT_EQ(getWeaponHeat(scout), heat + 3 + 6 * lookupItemHeat(51));
    EXPECT_EQ(getTotalWeight(scout), weight + 6 * getItemWeight(scout, 51, 0) + getItemWeight(scout, 18, 0));
    EXPECT_EQ(getDirectFireTons(scout), (directFire * 4 + getItemWeight(scout, 18, 0) + 3) / 4);
}

TEST(PowerAmplifiers, TenthOfTheEnergyWeaponsRoundedUp) {
    UnitRecord tank = tankVehicle();
    EXPECT_EQ(getPowerAmpWeight(tank), 2);
    putFlatItem(tank, 4, 18, kVehFront);
    putFlatItem(tank, 5, 18, kVehFront);
    EXPECT_EQ(getPowerAmpWeight(tank), 3);
    EXPECT_EQ(getPowerAmpWeight(blankDesign(kUnitTracked, 50)), 0);
}

TEST(TotalArmour, ByKind) {
    EXPECT_EQ(getTotalArmour(scoutMech()), 52);
    UnitRecord tank = tankVehicle();
    tank.armour[kLocCentreTorsoRear] = 50;  // no such face on a vehicle
    EXPECT_EQ(getTotalArmour(tank), 72);
    UnitRecord building = blankDesign(kUnitBuilding, 40);
    building.armour[0] = 9;
    building.armour[kVehTurret] = 30;
    EXPECT_EQ(getTotalArmour(building), 30);
    UnitRecord infantry = blankDesign(kUnitInfantryFirst, 1);
    infantry.armour[kVehTurret] = 7;
    EXPECT_EQ(getTotalArmour(infantry), 7);
}

}  // namespace
