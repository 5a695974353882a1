/*
 * Tests the damage rules against the headless DamageWorld fixture. Each test places mechs,
 * vehicles, emplacements, infantry or battle armour, seeds the generator so the dice fall as the
 * case needs, and calls one rules entry point: machSchaden, ammoExplosion, destroyLocation,
 * checkVehicleDestroyed, checkHullBreach or one of the removal functions. It then checks armour,
 * structure, slots, pending piloting rolls, the removal reason, the report text and the log.
 * drawsTakenSince counts the draws the rules consumed, so a roll taken in excess or left out fails
 * a test even when the visible outcome matches. Table-driven tests call clearWorld after each
 * case, so every case starts with empty unit lists and an empty report.
 */
#include "tests/rules/damage_fixture.h"

namespace damage_test {
namespace {

// Location names as the fake name table gives them, padded.
std::string name(int32_t number) { return "N" + std::to_string(number) + "  "; }

// Used only as a model handle for setUnitObject. The recording fakes for deleteObjectPart and
// freeObject ignore the pointer they receive, so the tests count those calls and never read
// through this address.
ObjectPart* const kModel = reinterpret_cast<ObjectPart*>(&calls);

// Adds nothing to DamageWorld; it exists so that all these tests share one fixture name.
class DamageTest : public DamageWorld {};

// A null target is reported as true, the same answer given when a unit is gone, and a line is
// written to the log instead of touching any unit.
TEST_F(DamageTest, NoTargetIsLoggedAndCountsAsGone) {
    EXPECT_TRUE(machSchaden(nullptr, 5, 5, 0, report()));
    EXPECT_TRUE(logHas("Error !!! invalid target, machSchaden done\n"));
}

// 13 damage with a group size of 5 splits into groups of 5, 5 and 3. Each group takes one 2d6
// location roll, which is two draws, so 6 draws in total. A 7 from direction 0 lands on the centre
// torso, so armour 20 - 13 = 7.
TEST_F(DamageTest, DamageIsSpreadInGroupsWithOneLocationRollEach) {
    UnitRecord* mech = addMech(1);
    mech->armour[kLocCentreTorso] = 20;
    const uint32_t seed = seedFor({roll(7), roll(7), roll(7)});
    EXPECT_FALSE(machSchaden(mech, 13, 5, 0, report()));
    EXPECT_EQ(drawsTakenSince(seed), 6);
    EXPECT_EQ(mech->damageThisPhase, 13);
    EXPECT_EQ(mech->armour[kLocCentreTorso], 7);
    EXPECT_TRUE(logHas("Ziel ist Mech\n"));
}

// Bare head armour sends the whole first group into the head. Seeding two 12s covers that location
// roll and the consciousness roll. removalReason reads hexesMoved from the removed record, and 13
// is the same head code the table test below expects.
TEST_F(DamageTest, DamageThisPhaseGrowsBeforeTheFirstGroup) {
    UnitRecord* mech = addMech(1);
    mech->armour[kLocHead] = 0;
    // The first group hits the bare head: a passed consciousness roll, then
    // the head is destroyed. The copy kept for the report holds all 13.
    seedDice({roll(12), roll(12)});
    EXPECT_TRUE(machSchaden(mech, 13, 5, 0, report()));
    EXPECT_EQ(removalReason(1), 13);
    EXPECT_EQ(unitState.removedUnits->damageThisPhase, 13);
}

// Group size 1000 keeps each 10-point hit as a single group, so one roll(7) per call keeps every
// hit on the 40-point centre torso. The second call brings the phase total to 20 and queues one
// roll with modifier 1 and reason 354. damageThisPhase is then set to -30000, which is why the
// third call queues nothing more.
TEST_F(DamageTest, HeavyDamageQueuesOnePilotingRollPerPhase) {
    UnitRecord* mech = addMech(1);
    mech->armour[kLocCentreTorso] = 40;
    seedDice({roll(7), roll(7), roll(7)});
    EXPECT_FALSE(machSchaden(mech, 10, 1000, 0, report()));
    EXPECT_EQ(pending(mech), nullptr);
    EXPECT_FALSE(machSchaden(mech, 10, 1000, 0, report()));
    ASSERT_NE(pending(mech), nullptr);
    EXPECT_EQ(pending(mech)->count, 1);
    EXPECT_EQ(pending(mech)->entries[0].modifier, 1);
    EXPECT_EQ(pending(mech)->entries[0].reason, 354);
    EXPECT_EQ(mech->damageThisPhase, -30000);
    EXPECT_FALSE(machSchaden(mech, 10, 1000, 0, report()));
    EXPECT_EQ(pending(mech)->count, 1);

    // The same heavy hit on a mech marked prone leaves no pending roll. The second mech is added
    // while the first is still in list 1.
    UnitRecord* prone = addMech(2);
    prone->statusMarks[kMarkProne] = 1;
    prone->armour[kLocCentreTorso] = 40;
    seedDice({roll(7)});
    machSchaden(prone, 25, 1000, 0, report());
    EXPECT_EQ(pending(prone), nullptr);
}

// 8 damage against armour 2 and structure 4 leaves 2 over. The test expects those 2 to come off
// the right torso structure while its armour stays at 10. The roll(5) is the critical check for
// the torso, which finds nothing. Removing the arm is expected to delete the model part "arm r"
// exactly once.
TEST_F(DamageTest, DestroyedArmPassesTheRestToTheTorsoStructure) {
    UnitRecord* mech = addMech(1);
    setUnitObject(*mech, kModel);
    mech->armour[kLocRightArm] = 2;
    mech->structure[kLocRightArm] = 4;
    const int32_t torsoStructure = mech->structure[kLocRightTorso];
    // Location roll 3 from the front: the right arm; no critical for the torso.
    seedDice({roll(3), roll(5)});
    EXPECT_FALSE(machSchaden(mech, 8, 1000, 0, report()));
    EXPECT_EQ(mech->armour[kLocRightArm], 0);
    EXPECT_EQ(mech->structure[kLocRightArm], 0);
    EXPECT_TRUE(isLocationGone(mech, kLocRightArm));
    EXPECT_EQ(mech->structure[kLocRightTorso], torsoStructure - 2);
    EXPECT_EQ(mech->armour[kLocRightTorso], 10);
    EXPECT_EQ(countCalls("deleteObjectPart(arm r)"), 1);
    EXPECT_EQ(reportText(), "T312 " + name(144) + " T325T267 " + name(145) + " T268\fT326 " + name(145) +
                                " T327T258: 5 -> T293");
}

// Each case uses 40 damage so the location is surely destroyed. The checks that follow show the
// unit is removed without the transfer text T267 and without any damage to the front armour when
// the rear is hit. The armourIndex differs from the location only for the rear case.
TEST_F(DamageTest, CentreTorsoAndHeadEndTheUnitWithoutTransfer) {
    struct Case {
        const char* name;
        int32_t direction;
        std::vector<Draw> draws;
        int32_t location;
        int32_t armourIndex;
        int32_t reason;
    };
    // Direction 2 with a 7 is the rear centre torso and is expected to give reason 14. The head
    // takes a location 12 and then a passed consciousness 12, and is expected to give reason 13.
    const Case cases[] = {
        {"centre torso rear", 2, {roll(7)}, kLocCentreTorso, kLocCentreTorsoRear, 14},
        {"head", 0, {roll(12), roll(12)}, kLocHead, kLocHead, 13},
    };
    for (const Case& c : cases) {
        UnitRecord* mech = addMech(1);
        mech->armour[c.armourIndex] = 1;
        const int32_t frontArmour = mech->armour[c.location];
        seedDice(c.draws);
        EXPECT_TRUE(machSchaden(mech, 40, 1000, c.direction, report())) << c.name;
        EXPECT_FALSE(inPlay(1)) << c.name;
        EXPECT_EQ(removalReason(1), c.reason) << c.name;
        EXPECT_EQ(reportText().find("T267"), std::string::npos) << c.name;
        const UnitRecord* removed = unitState.removedUnits;
        EXPECT_EQ(removed->structure[c.location], 0) << c.name;
        // Only a rear hit can show that the front armour stayed untouched, so the head case skips
        // this check.
        if (c.location != c.armourIndex) {
            EXPECT_EQ(removed->armour[c.location], frontArmour) << c.name;
        }
        clearWorld();
    }
}

// Three item 2 slots are moved into the right torso, and its armour is zeroed so that 30 damage
// from a roll of 6 destroys it. Losing that torso is expected to end the unit with reason 11. The
// single item 14 slot it held takes heatSinks from 10 to 9.
TEST_F(DamageTest, SideTorsoHoldingTheEngineTakesTheUnitWithIt) {
    UnitRecord* mech = addMech(1);
    setSlots(*mech, kLocRightTorso, {2, 2, 2, 14});
    mech->armour[kLocRightTorso] = 0;
    seedDice({roll(6)});
    EXPECT_TRUE(machSchaden(mech, 30, 1000, 0, report()));
    EXPECT_EQ(removalReason(1), 11);
    EXPECT_EQ(unitState.removedUnits->heatSinks, 9);
}

// A location 2 gives one critical chance. With the reroll option off, the check stays in the
// rolled location: 2 + 2 draws. With it on, a new location (7) is rolled first: 2 + 2 + 2 draws.
// Both report the same line.
TEST_F(DamageTest, CriticalLocationRollOfTwo) {
    struct Case {
        const char* name;
        bool reroll;
        int32_t direction;
        std::vector<Draw> draws;
    };
    // From the rear a 2 names the centre torso rear; its criticals land in the centre torso.
    const Case cases[] = {
        {"same location", false, 2, {roll(2), roll(5)}},
        {"rolled anew", true, 0, {roll(2), roll(7), roll(5)}},
    };
    for (const Case& c : cases) {
        UnitRecord* mech = addMech(1);
        // The option flag persists in seatState across cases until clearWorld resets it, so each
        // case sets it explicitly.
        seatState.optionFlags[kOptRerollCriticalLocation] = c.reroll ? 1 : 0;
        const uint32_t seed = seedFor(c.draws);
        EXPECT_FALSE(machSchaden(mech, 3, 1000, c.direction, report())) << c.name;
        EXPECT_EQ(drawsTakenSince(seed), static_cast<int>(c.draws.size()) * 2) << c.name;
        EXPECT_EQ(reportText(), "T320T258: 5 -> T293") << c.name;
        clearWorld();
    }
}

// Codes 9, 11 and 13 pick a leg without any draw. Codes 4, 6, 8 and 10 take one die (one draw),
// and -3 takes a 2d6 (two draws), as the expected draw counts encode. Each case deals 2, so the
// chosen location goes from 10 to 8.
TEST_F(DamageTest, PunchAndKickCodesPickTheirLocations) {
    struct Case {
        int32_t direction;
        std::vector<Draw> draws;
        int32_t location;
    };
    const Case cases[] = {
        {4, {die(5)}, kLocRightArm},  {6, {die(4)}, kLocRightTorsoRear}, {9, {}, kLocLeftLeg},
        {11, {}, kLocRightLeg},       {8, {die(3)}, kLocRightLeg},        {10, {die(4)}, kLocLeftLeg},
        {13, {}, kLocLeftLeg},        {-3, {roll(6)}, kLocRightTorso},
    };
    for (const Case& c : cases) {
        UnitRecord* mech = addMech(1);
        const uint32_t seed = seedFor(c.draws);
        EXPECT_FALSE(machSchaden(mech, 2, 1000, c.direction, report())) << c.direction;
        // One draw for a single die, two for a 2d6 roll, none when the code fixes the location.
        EXPECT_EQ(drawsTakenSince(seed), c.draws.empty() ? 0 : c.draws[0].kind == Draw::die ? 1 : 2) << c.direction;
        EXPECT_EQ(mech->armour[c.location], 8) << c.direction;
        clearWorld();
    }
}

// A group size of 0 is expected to act as 1. The 3 damage becomes three 1-point groups with three
// location rolls, 6 draws, all landing on the centre torso.
TEST_F(DamageTest, GroupSizeBelowOneStillUsesTheDamageUp) {
    UnitRecord* mech = addMech(1);
    const uint32_t seed = seedFor({roll(7), roll(7), roll(7)});
    EXPECT_FALSE(machSchaden(mech, 3, 0, 0, report()));
    EXPECT_EQ(drawsTakenSince(seed), 6);
    EXPECT_EQ(mech->armour[kLocCentreTorso], 7);
}

// With the complete-messages option, each group writes its own newline-terminated detail block:
// damage 7 against group size 5 gives a 5 block and then a 2 block. The armour figures go 10 to 5
// and then 5 to 3.
TEST_F(DamageTest, DetailLinesOnlyWithTheCompleteMessagesOption) {
    UnitRecord* mech = addMech(1);
    seatState.optionFlags[kOptShowCompleteOwnMessages] = 1;
    seedDice({roll(7), roll(7)});
    EXPECT_FALSE(machSchaden(mech, 7, 5, 0, report()));
    EXPECT_EQ(reportText(), "T252: 7  T318: 5 -> T319: 5\fT321 " + name(274) + "  T252:5\fT328 10, T329 5)\n" +
                                "T252: 2  T318: 5 -> T319: 2\fT321 " + name(274) + "  T252:2\fT328 5, T329 3)\n");

    // The same hit without the option must write nothing at all to the report.
    clearWorld();
    mech = addMech(1);
    seedDice({roll(7), roll(7)});
    EXPECT_FALSE(machSchaden(mech, 7, 5, 0, report()));
    EXPECT_EQ(reportText(), "");
}

// ---- Vehicles ------------------------------------------------------------------

TEST_F(DamageTest, VehicleLocationByRollSideAndTurret) {
    // Each case sets unit kind, turret, direction code and the dice to seed, then names the
    // location expected to drop from 10 to 7, the exact report text and the walk points left. A
    // roll of 12 or 2 adds one extra 2d6 for the critical check. Rolls of 3 to 5 change walkPoints
    // on some kinds, as the cases list.
    struct Case {
        int32_t kind;
        bool turret;
        int32_t direction;
        std::vector<Draw> draws;
        int32_t location;
        const char* text;
        int32_t walkPoints;
    };
    const Case cases[] = {
        {kUnitTracked, false, 1, {roll(7)}, kVehLeft, "", 5},
        {kUnitTracked, false, 3, {roll(10)}, kVehRear, "", 5},
        {kUnitTracked, false, 2, {roll(11)}, kVehRight, "", 5},
        {kUnitTracked, false, 0, {roll(12), roll(5)}, kVehFront, "T334T258: 5 -> T293", 5},
        {kUnitTracked, true, 0, {roll(10)}, kVehTurret, "", 5},
        {kUnitTracked, true, 1, {roll(11)}, kVehTurret, "T216", 5},
        {kUnitTracked, true, 0, {roll(9)}, kVehTurret, "", 5},
        {kUnitTracked, true, 3, {roll(12), roll(5)}, kVehTurret, "T334T258: 5 -> T293", 5},
        {kUnitTracked, false, 1, {roll(2), roll(5)}, kVehLeft, "T320T258: 5 -> T293", 5},
        {kUnitTracked, false, 0, {roll(3)}, kVehFront, "T330", 0},
        {kUnitTracked, false, 0, {roll(4)}, kVehFront, "T332", 4},
        {kUnitTracked, false, 0, {roll(5)}, kVehFront, "", 5},
        {kUnitHover, false, 0, {roll(5)}, kVehFront, "T333", 4},
        {kUnitVtol, true, 2, {roll(4)}, kVehTurret, "T337", 4},
        {kUnitVtol, true, 2, {roll(8)}, kVehRight, "", 5},
        {kUnitVtol, true, 0, {roll(9)}, kVehFront, "", 5},
        {kUnitVtol, true, 0, {roll(12), roll(5)}, kVehTurret, "T337T334T258: 5 -> T293", 4},
    };
    // Every case deals 3 damage in one group. So exactly one location shows 7, and every other
    // location keeps its full 10, or 0 for a missing turret.
    for (const Case& c : cases) {
        UnitRecord* vehicle = addVehicle(1, c.kind, c.turret);
        const uint32_t seed = seedFor(c.draws);
        EXPECT_FALSE(machSchaden(vehicle, 3, 1000, c.direction, report())) << c.kind << "/" << c.direction;
        // Two draws per seeded roll: the location roll plus any critical roll the case expects.
        EXPECT_EQ(drawsTakenSince(seed), static_cast<int>(c.draws.size()) * 2);
        for (int32_t l = 0; l <= kVehTurret; ++l) {
            const int32_t full = (l == kVehTurret && !c.turret) ? 0 : 10;
            EXPECT_EQ(vehicle->armour[l], l == c.location ? 7 : full) << c.kind << "/" << c.direction << "@" << l;
        }
        EXPECT_EQ(reportText(), c.text) << c.kind << "/" << c.direction;
        EXPECT_EQ(vehicle->walkPoints, c.walkPoints);
        // Only the case reporting T216 is expected to lock the turret.
        EXPECT_EQ(vehicleTurretLocked(*vehicle), std::string(c.text) == "T216" ? 1 : 0);
        clearWorld();
    }
}

// Flat slots 2 and 5 hold items 19 and 32. A side 9 is expected to clear item 32 and leave item
// 19, with no armour lost. The padded item name "N32  " appears trimmed in the report.
TEST_F(DamageTest, SideHitTearsOffTheHeaviestWeaponAndNothingWithoutOne) {
    for (int32_t kind : {kUnitTracked, kUnitVtol}) {
        UnitRecord* vehicle = addVehicle(1, kind, false);
        flatSlot(*vehicle, 2) = {19, 0};
        flatSlot(*vehicle, 5) = {32, 0};
        seedDice({roll(9)});
        EXPECT_FALSE(machSchaden(vehicle, 3, 1000, 1, report()));
        EXPECT_EQ(flatSlot(*vehicle, 5).item, 0);
        EXPECT_EQ(flatSlot(*vehicle, 2).item, 19);
        EXPECT_EQ(reportText(), "T214 (N32) T290\n");
        EXPECT_EQ(vehicle->armour[kVehLeft], 10);
        clearWorld();

        // No weapon left: the hit is lost and no slot word anywhere changes.
        vehicle = addVehicle(1, kind, false);
        // The whole record is copied so the slot words and armour can be compared byte for byte
        // after the hit that finds no weapon.
        const UnitRecord before = *vehicle;
        seedDice({roll(9)});
        EXPECT_FALSE(machSchaden(vehicle, 3, 1000, 2, report()));
        EXPECT_EQ(std::memcmp(before.slots, vehicle->slots, sizeof before.slots), 0);
        EXPECT_EQ(std::memcmp(before.armour, vehicle->armour, sizeof before.armour), 0);
        EXPECT_EQ(reportText(), "");
        clearWorld();
    }
}

// From the rear, 15 damage strips 10 armour and puts 5 into a structure of 5. That zeroes the
// location and is expected to destroy the vehicle with reason 33. The second tank takes 14: 4 into
// structure, leaving 1. The roll(5) covers the critical check that follows.
TEST_F(DamageTest, VehicleDestroyedWhenALocationLosesItsStructure) {
    UnitRecord* tank = addVehicle(1, kUnitWheeled, false);
    seedDice({roll(7)});
    EXPECT_TRUE(machSchaden(tank, 15, 1000, 3, report()));
    EXPECT_EQ(removalReason(1), 33);
    EXPECT_EQ(reportText(), "T312 " + name(156) + " T338");
    EXPECT_TRUE(logHas("Panzerung weg ! (war bei 10) verbleibender Schaden: 5\n"));
    EXPECT_TRUE(logHas("zone zerst\xf6rt -> Fahrzeug tot, machSchaden done\n"));

    tank = addVehicle(2, kUnitWheeled, false);
    seedDice({roll(7), roll(5)});
    EXPECT_FALSE(machSchaden(tank, 14, 1000, 3, report()));
    EXPECT_EQ(tank->structure[kVehRear], 1);
    EXPECT_TRUE(logHas("geht auf innStr (erst 5, dann 1)\n"));
}

// The hex under the unit is made water before the hit. The motive result on a 3 then sinks the
// hover, so machSchaden returns true with reason 21.
TEST_F(DamageTest, HoverOverWaterSinksOnAMotiveHit) {
    UnitRecord* hover = addVehicle(1, kUnitHover, false);
    mapState.hexGrid[4][4].terrain = terrainWater;
    seedDice({roll(3)});
    EXPECT_TRUE(machSchaden(hover, 3, 1000, 0, report()));
    EXPECT_EQ(removalReason(1), 21);
    EXPECT_EQ(reportText(), "T330T331");
    EXPECT_TRUE(logHas("Schweber sinkt -> machSchaden done\n"));
}

// The draws are 2 for the location roll, 1 for the fall die and 2 plus 2 for the two fall groups,
// 7 in total. The fall lowers level from 8 to 6. Its 9 damage lands on the front, leaving 10 - 9 =
// 1.
TEST_F(DamageTest, VtolLosingItsRotorInTheAirFalls) {
    UnitRecord* vtol = addVehicle(1, kUnitVtol, true);
    vtol->tonnage = 30;
    vtol->level = 8;
    // Roll 3: motive lost, no location; the fall from two levels up: die 1,
    // 9 damage in two groups, both on the front.
    const uint32_t seed = seedFor({roll(3), die(1), roll(7), roll(7)});
    EXPECT_FALSE(machSchaden(vtol, 3, 1000, 0, report()));
    EXPECT_EQ(drawsTakenSince(seed), 7);
    EXPECT_EQ(vtol->walkPoints, 0);
    EXPECT_EQ(vtol->level, 6);
    EXPECT_EQ(vtol->armour[kVehFront], 1);
    EXPECT_EQ(reportText().substr(0, 13), "T335T336T355 ");
}

// With the simplified table each location roll is a single die. The test expects the 2 and the 3
// to be rolled again and the 5 to land on the left side: three draws in total.
TEST_F(DamageTest, SimplifiedVehicleTableRollsUntilALocationExists) {
    seatState.optionFlags[kOptSimpleVehicleDamage] = 1;
    UnitRecord* tank = addVehicle(1, kUnitTracked, false);
    const uint32_t seed = seedFor({die(2), die(3), die(5)});
    EXPECT_FALSE(machSchaden(tank, 3, 1000, 1, report()));
    EXPECT_EQ(drawsTakenSince(seed), 3);
    EXPECT_EQ(tank->armour[kVehLeft], 7);

    // Neither turret nor side: the side takes it rather than rolling forever.
    UnitRecord* hull = addVehicle(2, kUnitTracked, false);
    // No dice are seeded here: with no turret and no structure allowance on the side, the test
    // expects the side to take the hit anyway rather than draw endlessly.
    hull->maxStructure[kVehLeft] = 0;
    EXPECT_FALSE(machSchaden(hull, 3, 1000, 1, report()));
    EXPECT_EQ(hull->armour[kVehLeft], 7);
}

// ---- Emplacements, infantry, battle armour -----------------------------------

TEST_F(DamageTest, EmplacementByRoll) {
    // Per roll: whether a turret has structure, the lock state before and after, the removal
    // reason (-1 if the emplacement survives), the value expected in structure[0] and the turret
    // armour. A surviving 4-point hit either leaves structure[0] at 30 or brings it to 26.
    struct Case {
        int32_t roll;
        bool turret;
        int32_t locked;
        int32_t reason;
        int32_t factor;
        int32_t turretArmour;
        int32_t lockedAfter;
    };
    const Case cases[] = {
        {2, true, 0, 23, 30, 10, 0},  {12, false, 0, 22, 30, 10, 0}, {3, true, 0, -1, 30, 10, 1},
        {11, true, 1, -1, 26, 10, 1}, {3, false, 0, -1, 26, 10, 0},  {4, true, 0, -1, 30, 6, 0},
        {10, false, 0, -1, 26, 10, 0}, {7, true, 0, -1, 26, 10, 0},
    };
    for (const Case& c : cases) {
        // For this kind, structure[0] carries the emplacement's value that the hit reduces. The
        // turret armour is set even when the turret has no structure.
        UnitRecord* gun = addVehicle(1, kUnitBuilding, false);
        gun->structure[0] = 30;
        gun->structure[kVehTurret] = c.turret ? 3 : 0;
        gun->armour[kVehTurret] = 10;
        vehicleTurretLocked(*gun) = c.locked;
        seedDice({roll(c.roll)});
        EXPECT_EQ(machSchaden(gun, 4, 1000, 0, report()), c.reason >= 0) << c.roll;
        if (c.reason >= 0) {
            EXPECT_EQ(removalReason(1), c.reason) << c.roll;
        } else {
            EXPECT_EQ(gun->structure[0], c.factor) << c.roll;
            EXPECT_EQ(gun->armour[kVehTurret], c.turretArmour) << c.roll;
            EXPECT_EQ(vehicleTurretLocked(*gun), c.lockedAfter) << c.roll;
        }
        clearWorld();
    }

    // With structure[0] at 3, a 4-point hit on a 7 is expected to end the emplacement with reason
    // 25.
    UnitRecord* gun = addVehicle(1, kUnitBuilding, false);
    gun->structure[0] = 3;
    seedDice({roll(7)});
    EXPECT_TRUE(machSchaden(gun, 4, 1000, 0, report()));
    EXPECT_EQ(removalReason(1), 25);
    // A turret with 3 structure and 3 armour takes the hit on a 5 and is expected to give reason
    // 24.
    gun = addVehicle(2, kUnitBuilding, false);
    gun->structure[kVehTurret] = 3;
    gun->armour[kVehTurret] = 3;
    seedDice({roll(5)});
    EXPECT_TRUE(machSchaden(gun, 4, 1000, 0, report()));
    EXPECT_EQ(removalReason(2), 24);
}

// Infantry takes no draws. Damage comes straight off armour[0], so 20 - 5 = 15. A further 15
// reaches 0 and removes the platoon with reason 26.
TEST_F(DamageTest, InfantryLosesTroopers) {
    UnitRecord* platoon = addVehicle(1, kUnitInfantryFirst + 1, false);
    platoon->armour[0] = 20;
    const uint32_t seed = seedFor({});
    EXPECT_FALSE(machSchaden(platoon, 5, 1000, 0, report()));
    EXPECT_EQ(drawsTakenSince(seed), 0);
    EXPECT_EQ(platoon->armour[0], 15);
    EXPECT_TRUE(machSchaden(platoon, 15, 1000, 0, report()));
    EXPECT_EQ(removalReason(1), 26);
    EXPECT_EQ(reportText(), "T348");
}

// Structure 1 marks a living trooper, so troopers 0, 2 and 4 are alive. The draw modulo the living
// count picks among them in order.
TEST_F(DamageTest, BattleArmourHitsTheChosenLivingTrooper) {
    UnitRecord* point = addVehicle(1, kUnitBattleArmour, false);
    for (int32_t t = 0; t < 5; ++t) {
        point->structure[t] = (t % 2 == 0) ? 1 : 0;
        point->armour[t] = 5;
    }
    // Three troopers alive; a draw of 1 modulo 3 picks the second of them, trooper 2.
    seedDice({pick(1, 3)});
    EXPECT_FALSE(machSchaden(point, 3, 1000, 0, report()));
    EXPECT_EQ(point->armour[2], 2);
    EXPECT_EQ(point->armour[0], 5);
    EXPECT_EQ(point->armour[4], 5);

    // Trooper 2 has 2 armour left. A 4-point hit takes it and the 2 remaining kill the trooper,
    // leaving two intact.
    seedDice({pick(1, 3)});
    EXPECT_FALSE(machSchaden(point, 4, 1000, 0, report()));
    EXPECT_EQ(point->armour[2], 0);
    EXPECT_EQ(point->structure[2], 0);
    EXPECT_EQ(countIntactLocations(point), 2);

    // With only trooper 0 alive the draw is taken modulo 1. Six damage kills the last trooper and
    // ends the point with reason 27.
    point->structure[4] = 0;
    seedDice({pick(0, 1)});
    EXPECT_TRUE(machSchaden(point, 6, 1000, 0, report()));
    EXPECT_EQ(removalReason(1), 27);
    EXPECT_TRUE(logHas("vernichtet, machSchaden done"));
}

// ---- Ammunition and water -----------------------------------------------------

TEST_F(DamageTest, AmmunitionExplosionPassesInwardOrIsVentedByCase) {
    // Each case places ammunition item 181 with state 10 in slot 6, optionally with item 49 in
    // slot 7, and sets the tech base. It lists the dice and the exact report expected. All cases
    // end with 2 pilot hits and the ammunition slot cleared.
    struct Case {
        const char* name;
        int32_t location;
        bool caseItem;
        int32_t techBase;
        std::vector<Draw> draws;
        const char* text;
    };
    const Case cases[] = {
        {"no CASE", kLocLeftArm, false, 1, {roll(5), roll(12)},
         "-T263: 100\nT264T267 N150   T268\nT269T258: 5 -> T293T270T257 (5)? T258: 12 ->T260"},
        {"CASE", kLocLeftTorso, true, 1, {roll(12)}, "-T263: 100\nT264T266T270T257 (5)? T258: 12 ->T260"},
        {"Clan", kLocLeftTorso, false, 2, {roll(12)}, "-T263: 100\nT264T266T270T257 (5)? T258: 12 ->T260"},
    };
    for (const Case& c : cases) {
        UnitRecord* mech = addMech(1);
        mech->techBase = c.techBase;
        mech->structure[c.location] = 10;
        // For the arm case the left torso gets 100 structure, so the test can see how much passes
        // inward: it drops to 10.
        mech->structure[kLocLeftTorso] = c.location == kLocLeftTorso ? 10 : 100;
        mech->slots[c.location][6] = {181, 10};
        if (c.caseItem) mech->slots[c.location][7] = {49, 0};
        const uint32_t seed = seedFor(c.draws);
        EXPECT_FALSE(ammoExplosion(mech, c.location, report())) << c.name;
        EXPECT_EQ(drawsTakenSince(seed), static_cast<int>(c.draws.size()) * 2) << c.name;
        EXPECT_EQ(reportText(), c.text) << c.name;
        EXPECT_EQ(mech->pilotHits, 2) << c.name;
        EXPECT_EQ(mech->slots[c.location][6].item, 0) << c.name;
        // Without item 49 the blast moves from the arm into the left torso. With item 49, or tech
        // base 2, the test expects the left rear armour to be stripped and the centre torso
        // structure to stay at its table value.
        if (c.location == kLocLeftArm) {
            EXPECT_EQ(mech->structure[kLocLeftTorso], 10) << c.name;
        } else {
            EXPECT_EQ(mech->armour[kLocLeftTorsoRear], 0) << c.name;
            EXPECT_EQ(mech->structure[kLocCentreTorso], lookupStructure(50, kLocCentreTorso)) << c.name;
        }
        clearWorld();
    }
}

// Two item 33 slots sit in slots 10 and 11 of a right torso with 100 structure. The explosion is
// expected to take 20 and clear both slots. The head slot is checked to show that the clearing
// stays inside the exploding location.
TEST_F(DamageTest, GaussRiflesExplodeAndClearTheirSlotsInsideTheLocation) {
    UnitRecord* mech = addMech(1);
    mech->structure[kLocRightTorso] = 100;
    setSlots(*mech, kLocRightTorso, {14, 14, 0, 0, 0, 0, 0, 0, 0, 0, 33, 33});
    mech->slots[kLocHead][0] = {5, 0};
    seedDice({roll(5), roll(12)});
    EXPECT_FALSE(ammoExplosion(mech, kLocRightTorso, report()));
    EXPECT_EQ(mech->structure[kLocRightTorso], 80);
    EXPECT_EQ(mech->slots[kLocRightTorso][10].item, 0);
    EXPECT_EQ(mech->slots[kLocRightTorso][11].item, 0);
    EXPECT_EQ(mech->slots[kLocHead][0].item, 5);
    EXPECT_EQ(mech->slots[kLocHead][0].state, 0);
}

// Destroying the left torso is expected to take heatSinks from 10 to 3 and jumpPoints from 3 to 1.
// Every slot there is marked destroyed and the rear armour zeroed. The left arm goes with it: its
// slot 0 keeps item 10 while the item 19 in slot 4 is cleared.
TEST_F(DamageTest, DestroyingALocationLowersHeatSinksAndJumpJets) {
    UnitRecord* mech = addMech(1);
    setSlots(*mech, kLocLeftTorso, {14, 15, 15, 15, 15, 15, 15, 89, 89, 100, 100, 19});
    EXPECT_FALSE(destroyLocation(mech, kLocLeftTorso, report()));
    EXPECT_EQ(mech->heatSinks, 10 - 1 - 2 - 2 - 2);
    EXPECT_EQ(mech->jumpPoints, 1);
    for (int s = 0; s < kSlotsPerLocation; ++s) {
        EXPECT_EQ(mech->slots[kLocLeftTorso][s].item, 0);
        EXPECT_EQ(mech->slots[kLocLeftTorso][s].state, kSlotDestroyed);
    }
    EXPECT_EQ(mech->armour[kLocLeftTorsoRear], 0);
    EXPECT_TRUE(isLocationGone(mech, kLocLeftArm));
    EXPECT_EQ(mech->slots[kLocLeftArm][0].item, 10);
    EXPECT_EQ(mech->slots[kLocLeftArm][4].item, 0);
}

// Losing one leg cuts walk to 1, marks the mech prone and deletes one model part. The seeded die
// and two rolls cover what the report shows afterwards.
TEST_F(DamageTest, LosingALegFellsTheMechAndLosingBothEndsIt) {
    UnitRecord* mech = addMech(1);
    setUnitObject(*mech, kModel);
    seedDice({die(1), roll(7), roll(12)});
    EXPECT_FALSE(destroyLocation(mech, kLocLeftLeg, report()));
    EXPECT_EQ(mech->walkPoints, 1);
    EXPECT_EQ(mech->statusMarks[kMarkProne], 1);
    EXPECT_EQ(countCalls("deleteObjectPart(oberschenkel l)"), 1);
    EXPECT_EQ(reportText().substr(0, 10), "T262T355 5");

    // The report is zeroed so the next check sees only the second leg's text. Losing both legs
    // removes the mech with reason 1 and takes no draws.
    std::memset(&reportState, 0, sizeof reportState);
    const uint32_t seed = seedFor({});
    EXPECT_TRUE(destroyLocation(mech, kLocRightLeg, report()));
    EXPECT_EQ(drawsTakenSince(seed), 0);
    EXPECT_EQ(removalReason(1), 1);
    EXPECT_EQ(reportText(), "T261");
}

TEST_F(DamageTest, UnderWaterBareLocationsAreLost) {
    struct Case {
        const char* name;
        int32_t terrain;
        bool prone;
        int32_t bareLocation;
        bool lost;
    };
    // Each case sets terrain, prone mark and one bare arm at level 5, and says whether the arm is
    // lost. Deep water takes it while standing. Plain water takes it only when prone, and shallow
    // water not even then.
    const Case cases[] = {
        {"deep water, arm", terrainDeepWater, false, kLocRightArm, true},
        {"water, standing, arm", terrainWater, false, kLocRightArm, false},
        {"water, prone, arm", terrainWater, true, kLocRightArm, true},
        {"shallow water, prone, arm", terrainShallowWater, true, kLocRightArm, false},
    };
    for (const Case& c : cases) {
        UnitRecord* mech = addMech(1);
        mech->level = 5;
        mech->statusMarks[kMarkProne] = c.prone ? 1 : 0;
        mech->armour[c.bareLocation] = 0;
        const uint32_t seed = seedFor({});
        EXPECT_FALSE(checkVehicleDestroyed(mech, c.terrain, report())) << c.name;
        EXPECT_EQ(drawsTakenSince(seed), 0) << c.name;
        EXPECT_EQ(isLocationGone(mech, c.bareLocation), c.lost) << c.name;
        if (c.lost) {
            // A lost location's report starts with byte 1, the unit's typeName and a newline.
            EXPECT_EQ(reportText(), "\x01Testmech\nT312 " + name(270) + " T313\f") << c.name;
        }
        clearWorld();
    }

    UnitRecord* mech = addMech(1);
    mech->level = 5;
    // The unit's own hex is set to water here. A bare right leg is then lost standing, and the
    // seeded dice cover the fall that follows.
    mapState.hexGrid[4][4] = {5, terrainWater, 5, 0, 0, 0};
    mech->armour[kLocRightLeg] = 0;
    seedDice({die(1), roll(7), roll(5), roll(12)});
    EXPECT_FALSE(checkVehicleDestroyed(mech, terrainWater, report()));
    EXPECT_TRUE(isLocationGone(mech, kLocRightLeg));
    EXPECT_EQ(reportText().substr(0, 21), "\x01Testmech\nT310T262T35");

    // At level 6 the same check in deep water leaves a bare arm intact.
    mech->level = 6;
    mech->armour[kLocLeftArm] = 0;
    EXPECT_FALSE(checkVehicleDestroyed(mech, terrainDeepWater, report()));
    EXPECT_FALSE(isLocationGone(mech, kLocLeftArm));
}

TEST_F(DamageTest, VehiclesAndInfantryUnderWater) {
    struct Case {
        int32_t kind;
        int32_t terrain;
        int32_t bareLocation;
        int32_t reason;
    };
    // Each case gives the reason expected after the check at level 5, or -1 for a unit that stays
    // in play. The bare location is -1 when all armour stays on.
    const Case cases[] = {
        {kUnitTracked, terrainWater, -1, 21},        {kUnitWheeled, terrainDeepWater, kVehRear, 20},
        {kUnitSubmarine, terrainDeepWater, -1, -1},  {kUnitSubmarine, terrainDeepWater, kVehLeft, 20},
        {kUnitVtol, terrainDeepWater, -1, 21},       {kUnitHover, terrainShallowWater, -1, -1},
        {kUnitInfantryFirst, terrainShallowWater, -1, 21}, {kUnitBattleArmour, terrainWater, -1, 21},
        {kUnitBuilding, terrainWater, -1, -1},
    };
    for (const Case& c : cases) {
        UnitRecord* unit = addVehicle(1, c.kind, false);
        unit->level = 5;
        if (c.bareLocation >= 0) unit->armour[c.bareLocation] = 0;
        EXPECT_EQ(checkVehicleDestroyed(unit, c.terrain, report()), c.reason >= 0) << c.kind;
        EXPECT_EQ(removalReason(1), c.reason) << c.kind;
        clearWorld();
    }
}

// At the fixture's level 6 no breach roll is drawn. At level 5 a 2d6 is drawn each time. The cases
// show that a 9 holds and a 10 loses the location.
TEST_F(DamageTest, HullBreachRollsBelowTheSurfaceOnly) {
    UnitRecord* mech = addMech(1);
    uint32_t seed = seedFor({});
    EXPECT_FALSE(checkHullBreach(mech, kLocRightArm, terrainDeepWater, report()));
    EXPECT_EQ(drawsTakenSince(seed), 0);

    mech->level = 5;
    seed = seedFor({roll(12)});
    EXPECT_FALSE(checkHullBreach(mech, kLocRightArm, terrainWater, report()));
    EXPECT_EQ(drawsTakenSince(seed), 2);
    EXPECT_EQ(reportText(), "");

    seedDice({roll(9)});
    EXPECT_FALSE(checkHullBreach(mech, kLocCentreTorsoRear, terrainDeepWater, report()));
    EXPECT_EQ(reportText(), "T312 " + name(274) + " T315 9 -> T317");

    std::memset(&reportState, 0, sizeof reportState);
    seedDice({roll(10)});
    EXPECT_FALSE(checkHullBreach(mech, kLocLeftArm, terrainDeepWater, report()));
    EXPECT_TRUE(isLocationGone(mech, kLocLeftArm));
    EXPECT_EQ(reportText(), "T312 " + name(275) + " T315 10 -> T316");

    // The submarine's turret has no structure and the check returns false. The same 11 against its
    // right side ends it with reason 20.
    UnitRecord* boat = addVehicle(2, kUnitSubmarine, false);
    boat->level = 4;
    seedDice({roll(11)});
    EXPECT_FALSE(checkHullBreach(boat, kVehTurret, terrainDeepWater, report()));
    seedDice({roll(11)});
    EXPECT_TRUE(checkHullBreach(boat, kVehRight, terrainDeepWater, report()));
    EXPECT_EQ(removalReason(2), 20);
}

// ---- Taking units out of the lists --------------------------------------------

TEST_F(DamageTest, RemoveUnitFreesTheListRecordWithThatId) {
    // Two records share id 7 in lists 0 and 1. removeUnit(1, inList0) is expected to free the
    // list-1 record, clear the selection that pointed at it and leave the list-0 record with no
    // pending rolls.
    UnitRecord* inList0 = addMech(7, 0);
    UnitRecord* inList1 = addMech(7, 1);
    addMech(8, 1);
    interfaceState.selectedUnit = inList1;
    addPilotingCheck(inList1, 1, 354);
    removeUnit(1, inList0);
    EXPECT_EQ(findUnitById(7, 1), nullptr);
    EXPECT_EQ(findUnitById(7, 0), inList0);
    EXPECT_EQ(interfaceState.selectedUnit, nullptr);
    EXPECT_EQ(unitPendingRolls(*inList0), nullptr);

    // A second removal logs "Error 1" once. The list-2 and null calls are expected to add no
    // further "Error 1" line.
    removeUnit(1, inList0);
    EXPECT_TRUE(logHas(" -> not found, Error 1 !!!\n"));
    removeUnit(2, inList0);
    removeUnit(1, nullptr);
    EXPECT_EQ(logText().find("Error 1", logText().find("Error 1") + 1), std::string::npos);
}

TEST_F(DamageTest, DeleteByIdFreesEveryCopyAndTheModelOnce) {
    // One record with id 5 in every list, each given the model handle. deleteUnitById is expected
    // to free them all but call freeObject once.
    for (int32_t list = 0; list < kUnitListCount; ++list) setUnitObject(*addMech(5, list), kModel);
    addMech(6, 2);
    interfaceState.selectedUnit = findUnitById(5, 3);
    deleteUnitById(5);
    for (int32_t list = 0; list < kUnitListCount; ++list) EXPECT_EQ(findUnitById(5, list), nullptr);
    EXPECT_EQ(countCalls("freeObject"), 1);
    EXPECT_EQ(interfaceState.selectedUnit, nullptr);
    EXPECT_FALSE(logHas("FEHLER"));

    deleteUnitById(5);
    // A repeated delete must log "FEHLER 2" exactly once, so the first and last occurrences must
    // coincide.
    EXPECT_EQ(logText().find(" -> nicht gefunden, FEHLER 2 !!!\n"), logText().rfind(" -> nicht gefunden, FEHLER 2 !!!\n"));
    EXPECT_TRUE(logHas(" -> nicht gefunden, FEHLER 2 !!!\n"));
    deleteUnitById(-2);

    // deleteUnitByIdKeepModel frees all the records with id 9 without another freeObject, so the
    // count stays at 1. A repeated call logs "FEHLER 2b".
    for (int32_t list = 0; list < kUnitListCount; ++list) setUnitObject(*addMech(9, list), kModel);
    deleteUnitByIdKeepModel(9);
    for (int32_t list = 0; list < kUnitListCount; ++list) EXPECT_EQ(findUnitById(9, list), nullptr);
    EXPECT_EQ(countCalls("freeObject"), 1);
    deleteUnitByIdKeepModel(9);
    EXPECT_TRUE(logHas(" -> nicht gefunden, FEHLER 2b !!!\n"));
}

}  // namespace
}  // namespace damage_test
