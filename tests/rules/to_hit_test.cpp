/*
 * Tests the to-hit calculation for weapon, physical and hex attacks on the shared attack-option
 * table. Each test builds a shooting unit and a target through the fixture, then lists the weapon
 * rows with one of the list functions. computeToHit, computePhysicalToHit or computeHexToHit then
 * either adds modifiers to each row or drops the row. The return value is the common modifier,
 * which never goes below zero, while the row values never go below two. Some tests also start the
 * shot-info recorder and compare the explanation lines, which must appear in a fixed order.
 */
#include "tests/rules/attack_fixture.h"

namespace {

using namespace attack_test;

// An attacker at (5, 5) facing and twisted towards larger rows, a target
// straight ahead `range` hexes away turned towards it (bearing 0, its front).
class ToHit : public AttackTest {
protected:
    // Both records are rebuilt by duel for every case, so fields changed in one loop pass do not
    // carry over into the next pass.
    UnitRecord attacker{};
    UnitRecord target{};

    // Clearing the option count first matters because the list functions and addRow append to
    // whatever rows are already in the table.
    void duel(int32_t range, int32_t targetKind = kUnitMech) {
        attackOptions.count = 0;
        attacker = makeUnit(kUnitMech, 5, 5);
        attacker.gunnerySkill = 4;
        target = makeUnit(targetKind, 5, 5 + range);
        target.owner = 1;
        target.facing = target.torsoFacing = 3;
    }

    // The to-hit number of the only row, or -1 when it was removed.
    int32_t soleToHit(int32_t item, int32_t location, int32_t range, int32_t state = 0) {
        // duel resets the option count, so the function is called with an empty table and counts
        // exactly one row, or none when the row was dropped.
        duel(range);
        put(attacker, location, 0, item, state);
        listWeaponOptions(&attacker);
        computeToHit(&attacker, &target, 1);
        return attackOptions.count == 1 ? attackOptions.rows[0].toHit : -1;
    }
};

// ---- Ranges and weapon modifiers ---------------------------------------------

TEST_F(ToHit, RangeBandsAndMinimumRange) {
    // With gunnery 4, item 18 stays at 4 up to range 3, adds 2 at ranges 5 and 6, adds 4 at ranges
    // 7 to 9, and is dropped at 10. The PPC adds minimum minus range plus 1: at range 1 that is
    // 3-1+1=3, giving 7; at range 3 it is 1, giving 5; at range 4 nothing is added. Item 19 at
    // range 4 reads 4 = 4 - 2 + 2, so range 4 is already a medium band for it.
    struct Case { int32_t item, range, toHit; };
    const Case cases[] = {
        {18, 2, 4}, {18, 3, 4}, {18, 5, 6}, {18, 6, 6}, {18, 7, 8}, {18, 9, 8}, {18, 10, -1},
        {23, 1, 7}, {23, 3, 5}, {23, 4, 4},  // PPC, minimum range 3
        {19, 2, 2}, {19, 4, 4},              // pulse laser -2
        {17, 1, 2},                          // 4 - 2 = 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(soleToHit(c.item, kLocRightTorso, c.range), c.toHit) << "item " << c.item << " at " << c.range;
}

// Gunnery 0 with the -2 gives a raw value of -2, which the row raises to 2. The common modifier
// here is 0, so the returned value is 0.
TEST_F(ToHit, ToHitIsNeverBelowTwo) {
    duel(1);
    attacker.gunnerySkill = 0;
    put(attacker, kLocRightTorso, 0, 17);  // small pulse laser: 0 - 2
    listWeaponOptions(&attacker);
    EXPECT_EQ(computeToHit(&attacker, &target, 1), 0);
    ASSERT_EQ(attackOptions.count, 1);
    EXPECT_EQ(attackOptions.rows[0].toHit, 2);
}

// The rows are checked by item, which works because each item appears as a weapon only once. Items
// 177, 87 and 187 sit in the left torso as equipment or ammunition, and the state argument 10 sets
// the bins' contents.
TEST_F(ToHit, TargetingComputerAndLbxCannons) {
    duel(2);
    put(attacker, kLocRightTorso, 0, 18);
    put(attacker, kLocRightTorso, 1, 31);
    put(attacker, kLocLeftTorso, 0, 177, 10);
    put(attacker, kLocLeftTorso, 1, 87);
    put(attacker, kLocLeftTorso, 2, 41);
    put(attacker, kLocLeftTorso, 3, 187, 10);
    listWeaponOptions(&attacker);
    computeToHit(&attacker, &target, 1);
    EXPECT_EQ(findRow(18)->toHit, 3);  // targeting computer
    EXPECT_EQ(findRow(31)->toHit, 2);  // computer and cluster ammunition
    EXPECT_EQ(findRow(41)->toHit, 4);  // missiles gain nothing

    // duel rebuilds both units, so the second setup starts from a new empty table before the VTOL
    // target is placed.
    duel(2, kUnitVtol);                // no computer bonus against a VTOL
    put(attacker, kLocRightTorso, 0, 18);
    put(attacker, kLocLeftTorso, 1, 87);
    listWeaponOptions(&attacker);
    computeToHit(&attacker, &target, 1);
    EXPECT_EQ(findRow(18)->toHit, 4);
}

// Slots 0 to 2 of an arm carry the shoulder, upper and lower actuators, and 256 marks one as
// damaged. A damaged shoulder adds 4 no matter what else is damaged. The upper and lower actuators
// add 1 each, so both together add 2. The copy of item 18 in the right torso stays at 4 each time,
// which shows that the penalty applies only to the arm's own row.
TEST_F(ToHit, ArmActuatorDamage) {
    struct Case { int32_t location, shoulder, upper, lower, modifier; };
    const Case cases[] = {
        {kLocRightArm, 256, 0, 0, 4},   {kLocRightArm, 256, 256, 256, 4}, {kLocRightArm, 0, 256, 0, 1},
        {kLocRightArm, 0, 256, 256, 2}, {kLocLeftArm, 0, 0, 256, 1},      {kLocLeftArm, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        duel(2);
        putLimbActuators(attacker);
        attacker.slots[c.location][0].state = c.shoulder;
        attacker.slots[c.location][1].state = c.upper;
        attacker.slots[c.location][2].state = c.lower;
        put(attacker, c.location, 4, 18);
        put(attacker, kLocRightTorso, 0, 18);
        listWeaponOptions(&attacker);
        computeToHit(&attacker, &target, 1);
        EXPECT_EQ(findRow(18, c.location)->toHit, 4 + c.modifier) << c.location << "/" << c.shoulder;
        EXPECT_EQ(findRow(18, kLocRightTorso)->toHit, 4);
    }
}

// ---- Firing arcs -----------------------------------------------------------------

TEST_F(ToHit, MechArcsFollowTheTorso) {
    // Bearing 0 to the target; which mounts reach it as the torso turns.
    struct Case { int32_t torsoFacing; bool rightArm, leftArm, torso, rear; };
    // With the target at bearing 0, torso facings 0, 1 and 5 keep the front arc on it. Facing 2
    // leaves only the right arm in reach, 4 only the left arm, and 3 turns the back towards it, so
    // only the rear mount can fire.
    const Case cases[] = {
        {0, true, true, true, false},   {1, true, true, true, false},  {2, true, false, false, false},
        {3, false, false, false, true}, {4, false, true, false, false}, {5, true, true, true, false},
    };
    for (const Case& c : cases) {
        duel(2);
        attacker.torsoFacing = c.torsoFacing;
        put(attacker, kLocRightArm, 4, 16);
        put(attacker, kLocLeftArm, 4, 17);
        put(attacker, kLocHead, 2, 18);
        put(attacker, kLocCentreTorso, 5, 19, kSlotRearMounted);
        listWeaponOptions(&attacker);
        computeToHit(&attacker, &target, 1);
        EXPECT_EQ(findRow(16) != nullptr, c.rightArm) << c.torsoFacing;
        EXPECT_EQ(findRow(17) != nullptr, c.leftArm) << c.torsoFacing;
        EXPECT_EQ(findRow(18) != nullptr, c.torso) << c.torsoFacing;
        EXPECT_EQ(findRow(19) != nullptr, c.rear) << c.torsoFacing;
    }
}

TEST_F(ToHit, LegMountsFollowTheFeetAndNotWhenProne) {
    struct Case { int32_t facing; bool prone; bool leg, rearLeg; };
    // Leg mounts use the feet's facing, not the torso's. Facing 0 or 1 lets the front leg fire,
    // facing 3 lets the rear-mounted leg fire, and facing 2 lets neither fire. A prone mech fires
    // neither leg mount.
    const Case cases[] = {{0, false, true, false}, {3, false, false, true}, {0, true, false, false},
                          {1, false, true, false}, {2, false, false, false}};
    for (const Case& c : cases) {
        duel(2);
        attacker.facing = c.facing;
        attacker.statusMarks[kMarkProne] = c.prone;
        put(attacker, kLocRightLeg, 4, 16);
        put(attacker, kLocLeftLeg, 4, 17, kSlotRearMounted);
        listWeaponOptions(&attacker);
        computeToHit(&attacker, &target, 1);
        EXPECT_EQ(findRow(16) != nullptr, c.leg) << c.facing << "/" << c.prone;
        EXPECT_EQ(findRow(17) != nullptr, c.rearLeg) << c.facing << "/" << c.prone;
    }
}

TEST_F(ToHit, VehicleSideMountsFoldTheirAngleIntoHalfACircle) {
    struct Case { int32_t x, y, bearing; bool front, left, right, rear, turret; };
    // Each case places the target so the line-of-sight call gives the listed bearing from (7, 7).
    // The ASSERT then stops the case if the geometry does not match, before any arc is checked.
    // Locations 9 to 13 are the rows of the five mounts in the order putFlat was called: front,
    // left, right, rear, turret.
    const Case cases[] = {
        {13, 7, 270, false, false, true, false, false},
        {8, 17, 355, true, false, false, false, true},  // 85 degrees off the right side's centre
        {1, 7, 90, false, true, false, false, false},
        {7, 2, 180, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        attacker = makeUnit(kUnitTracked, 7, 7, 50);
        attacker.gunnerySkill = 4;
        target = makeUnit(kUnitMech, c.x, c.y);
        target.owner = 1;
        int32_t bearing = 0;
        int32_t range = 0;
        // Only bearing and range are written by this call; here it serves to confirm the bearing,
        // and range is not used.
        checkLineOfSight(7, 7, 7, c.x, c.y, 8, 0, bearing, range, 1);
        ASSERT_EQ(bearing, c.bearing);
        putFlat(attacker, 0, 20, kVehFront);
        putFlat(attacker, 1, 16 + 0, kVehLeft);
        putFlat(attacker, 2, 17, kVehRight);
        putFlat(attacker, 3, 19, kVehRear);
        putFlat(attacker, 4, 18, kVehTurret);
        listWeaponOptions(&attacker);
        // Give every mount the reach of the large laser so only arcs decide.
        for (int32_t i = 0; i < attackOptions.count; ++i) attackOptions.rows[i].item = 20;
        computeToHit(&attacker, &target, 1);
        EXPECT_EQ(findRow(20, 9) != nullptr, c.front) << c.bearing;
        EXPECT_EQ(findRow(20, 10) != nullptr, c.left) << c.bearing;
        EXPECT_EQ(findRow(20, 11) != nullptr, c.right) << c.bearing;
        EXPECT_EQ(findRow(20, 12) != nullptr, c.rear) << c.bearing;
        EXPECT_EQ(findRow(20, 13) != nullptr, c.turret) << c.bearing;
    }
}

// ---- Line of sight and cover ---------------------------------------------------------

TEST_F(ToHit, HillHidingTheLegsGivesCoverAndUpperBodyHits) {
    // The whole map is set to level 10 and one hex between the units is raised to 11. The total
    // 4+3+4 is gunnery, the cover penalty, and the long-range penalty at range 7. The sector value
    // adds 4 to the front sector 0, against 8 in the leg-hit case below.
    fillMap(10);
    duel(7);
    setHex(5, 11, 11);
    put(attacker, kLocRightTorso, 0, 18);
    listWeaponOptions(&attacker);
    startShotInfo();
    computeToHit(&attacker, &target, 1);
    ASSERT_EQ(attackOptions.count, 1);
    EXPECT_EQ(attackOptions.rows[0].toHit, 4 + 3 + 4);
    EXPECT_EQ(shotInfoState.attackSectorResult, 0 + 4);
    EXPECT_EQ(shotInfo(), "Shot\nT224\n+4 T236\n");
}

// The result 4+3 has no range term because range 2 is in the short band, so the whole 3 comes from
// cover.
TEST_F(ToHit, ExposedLegsOnlyGiveCoverAndLegHits) {
    // The attacker stands low: its line to the target's top crosses the
    // water surface, the line to the target's legs stays below it.
    fillMap(3);
    duel(2);
    setHex(5, 7, 5);
    target.level = 5;
    put(attacker, kLocRightTorso, 0, 18);
    listWeaponOptions(&attacker);
    computeToHit(&attacker, &target, 1);
    ASSERT_EQ(attackOptions.count, 1);
    EXPECT_EQ(attackOptions.rows[0].toHit, 4 + 3);
    EXPECT_EQ(shotInfoState.attackSectorResult, 0 + 8);

    // The same line of sight with the target prone and one level higher leaves nothing to aim at:
    // every row is dropped and the common modifier returns 0.
    target.statusMarks[kMarkProne] = 1;  // a prone mech has no legs to aim at
    target.level = 6;
    listWeaponOptions(&attacker);
    EXPECT_EQ(computeToHit(&attacker, &target, 1), 0);
    EXPECT_EQ(attackOptions.count, 0);
}

TEST_F(ToHit, BlockedLineEmptiesTheTable) {
    duel(3);
    // The obstacle hex lies on the straight line between (5, 5) and the target at (5, 8), so every
    // row is dropped and the return value is 0.
    setHex(5, 6, 6, terrainObstacle);
    put(attacker, kLocRightTorso, 0, 18);
    listWeaponOptions(&attacker);
    EXPECT_EQ(computeToHit(&attacker, &target, 1), 0);
    EXPECT_EQ(attackOptions.count, 0);
}

// ---- The common modifier and its explanation --------------------------------------

TEST_F(ToHit, ModifiersAndTheirLinesInOrder) {
    // Modifiers are stacked on both sides here to check the order of the explanation lines. The
    // player's -2 and gunnery 4 are the only lines that print a signed value. The common sum 16
    // plus 2 for medium range at range 4 is too high for the row to stay, so the table ends empty.
    duel(4);
    setHex(5, 5, 6, terrainWater);
    setHex(5, 9, 6, terrainWater);
    target.statusMarks[kMarkProne] = 1;
    target.moveMode = kMoveSkid;
    target.hexesMoved = 6;
    seatState.playerToHitModifier[0] = -2;
    attacker.moveMode = kMoveRun;
    attacker.slots[kLocHead][1].state = kSlotDestroyed;
    attacker.heat = 14;
    attacker.statusMarks[kMarkProne] = 1;
    put(attacker, kLocRightTorso, 0, 18);
    listWeaponOptions(&attacker);
    startShotInfo();
    EXPECT_EQ(computeToHit(&attacker, &target, 0), 16);
    EXPECT_EQ(shotInfo(), "Shot\nT222\nT223\nT226\nT227\nT539\nT232\n-2 T235\n+4 T236\nT239\nT243\nT246\nT248\n");
    EXPECT_EQ(attackOptions.count, 0);  // 16 + 2 at medium range cannot hit
}

TEST_F(ToHit, MoreModifiersAndTheirLines) {
    // Each case names one situation, sets the moving and heat fields of both units, and compares
    // the returned common modifier with the lines printed. Where it appears, the player modifier
    // is printed as "+3 T235" and the gunnery as "+4 T236".
    struct Case {
        const char* what;
        int32_t targetKind, targetMode, hexesMoved, playerModifier, attackerKind, attackerMode, heat;
        int32_t common;
        const char* lines;
    };
    const Case cases[] = {
        {"jumped far", kUnitMech, kMoveJump, 10, 3, kUnitMech, kMoveWalk, 24, 1 + 4 + 3 + 4 + 1 + 4,
         "Shot\nT229\nT230\n+3 T235\n+4 T236\nT238\nT244\n"},
        {"skidding vehicle", kUnitMech, 0, 8, 0, kUnitTracked, kMoveSkid, 0, 3 + 4 + 4 + 2,
         "Shot\nT231\n+4 T236\nT242\n"},
        {"cruising vehicle", kUnitMech, 0, 3, 0, kUnitTracked, kMoveWalk, 8, 1 + 4 + 1 + 1,
         "Shot\nT233\n+4 T236\nT241\nT247\n"},
        {"jumping vehicle", kUnitMech, 0, 0, 0, kUnitVtol, kMoveJump, 17, 4 + 3 + 3,
         "Shot\n+4 T236\nT240\nT245\n"},
        {"battle armour target", kUnitBattleArmour, 0, 0, 0, kUnitMech, 0, 0, 1 + 4, "Shot\nT234\n+4 T236\n"},
        {"battle armour target of an emplacement", kUnitBattleArmour, 0, 0, 0, kUnitBuilding, 0, 0, 1 + 4,
         "Shot\nT234\n+4 T236\n"},
        {"immobile target", kUnitMech, 0, 0, 0, kUnitMech, 0, 0, 0, "Shot\nT228\n+4 T236\n"},
    };
    for (const Case& c : cases) {
        duel(2, c.targetKind);
        // Setting walkPoints to 0 is what makes the target count as immobile. Checking the
        // description string keeps that change to this one case.
        if (c.targetKind == kUnitMech && std::string(c.what) == "immobile target") target.walkPoints = 0;
        target.moveMode = c.targetMode;
        target.hexesMoved = c.hexesMoved;
        seatState.playerToHitModifier[0] = c.playerModifier;
        attacker.kind = c.attackerKind;
        attacker.moveMode = c.attackerMode;
        attacker.heat = c.heat;
        attacker.tonnage = 50;
        // A building shooter needs a height in structure[1], as in the adjacent-building test
        // below.
        if (c.attackerKind == kUnitBuilding) attacker.structure[1] = 2;   // two levels high
        if (c.attackerKind == kUnitMech) put(attacker, kLocRightTorso, 0, 18);
        else putFlat(attacker, 0, 18, kVehTurret);
        listWeaponOptions(&attacker);
        // The recorder's state is cleared for each case, so lines from the previous pass cannot
        // appear in this comparison.
        std::memset(&shotInfoState, 0, sizeof shotInfoState);
        startShotInfo();
        EXPECT_EQ(computeToHit(&attacker, &target, 1), c.common) << c.what;
        EXPECT_EQ(shotInfo(), c.lines) << c.what;
    }
}

// Gunnery 1 against an immobile target sums to 1 - 4 = -3. The function returns 0 for that, and
// the row is raised to 2.
TEST_F(ToHit, NegativeCommonModifierIsReturnedAsZero) {
    duel(2);
    target.walkPoints = 0;  // -4
    attacker.gunnerySkill = 1;
    put(attacker, kLocRightTorso, 0, 18);
    listWeaponOptions(&attacker);
    EXPECT_EQ(computeToHit(&attacker, &target, 1), 0);
    EXPECT_EQ(attackOptions.rows[0].toHit, 2);
}

// At range 1 the PPC would normally add 3 for its minimum range, but the adjacent building sets
// the row to 2. The rear mount faces away and is dropped, so the table holds only item 23.
TEST_F(ToHit, AdjacentBuildingIsHitOnTwo) {
    duel(1, kUnitBuilding);
    target.structure[0] = 40;
    target.structure[1] = 2;
    put(attacker, kLocRightTorso, 0, 23);          // PPC inside its minimum range
    put(attacker, kLocLeftTorso, 0, 18, kSlotRearMounted);  // cannot reach it at all
    listWeaponOptions(&attacker);
    startShotInfo();
    computeToHit(&attacker, &target, 1);
    ASSERT_EQ(rowItems(), std::vector<int32_t>{23});
    EXPECT_EQ(attackOptions.rows[0].toHit, 2);
    EXPECT_EQ(shotInfo(), "Shot\nT228\n+4 T236\nT538\n");
}

// ---- Ammunition and fire modes -------------------------------------------------------

TEST_F(ToHit, LaunchersSharingOneShot) {
    // Both launchers draw on one bin with a single shot. The first row takes that shot and gets
    // fire mode 1, the second gets mode 0, and shotsTotal reports the one shot for the pair.
    duel(2);
    put(attacker, kLocRightTorso, 0, 41);
    put(attacker, kLocRightTorso, 1, 41);
    put(attacker, kLocLeftTorso, 0, 187, 1);
    listWeaponOptions(&attacker);
    computeToHit(&attacker, &target, 1);
    ASSERT_EQ(attackOptions.count, 2);
    EXPECT_EQ(attackOptions.rows[0].fireMode, 1);
    EXPECT_EQ(attackOptions.rows[1].fireMode, 0);
    EXPECT_EQ(attackOptions.rows[0].shots, 0);
    EXPECT_EQ(attackOptions.rows[1].shots, 0);
    EXPECT_EQ(attackOptions.rows[0].shotsTotal, 1);
}

TEST_F(ToHit, SpecialAmmunitionAndWhatItMayHit) {
    struct Case {
        const char* what;
        int32_t weapon;
        std::vector<CriticalSlot> bins;
        int32_t targetKind;
        bool kept;
        int32_t fireMode, altShots;
    };
    // Each vector entry is placed as a critical slot in the left torso, starting from slot 0. A
    // kept value of false means the only weapon row is dropped, because none of its ammunition may
    // be used on that target. Kinds 9 and 10 are the infantry-type targets, named only by number
    // here.
    const Case cases[] = {
        {"LB-X with slugs only", 31, {{176, 3}}, kUnitMech, true, 3, 2},
        {"LB-X with both", 31, {{177, 2}, {176, 3}}, kUnitMech, true, 1, 3},
        {"SRM-2 inferno only at a mech", 39, {{190, 4}}, kUnitMech, true, 4, 3},
        {"SRM-2 inferno only at infantry", 39, {{190, 4}}, 9, false, 0, 0},
        {"SRM-2 with both at infantry", 77, {{227, 5}, {190, 4}}, 10, true, 1, 0},
        {"LRM minefield shots only", 35, {{192, 4}}, kUnitMech, false, 0, 0},
        {"LRM with both", 35, {{181, 4}, {192, 4}}, kUnitMech, true, 1, 0},
    };
    for (const Case& c : cases) {
        duel(7, c.targetKind);
        put(attacker, kLocRightTorso, 0, c.weapon);
        for (std::size_t i = 0; i < c.bins.size(); ++i) attacker.slots[kLocLeftTorso][i] = c.bins[i];
        listWeaponOptions(&attacker);
        computeToHit(&attacker, &target, 1);
        ASSERT_EQ(attackOptions.count, c.kept ? 1 : 0) << c.what;
        if (!c.kept) continue;
        EXPECT_EQ(attackOptions.rows[0].fireMode, c.fireMode) << c.what;
        EXPECT_EQ(attackOptions.rows[0].altShots, c.altShots) << c.what;
    }
}

// ---- Infantry, battle armour and physical rows --------------------------------------

TEST_F(ToHit, InfantryRangeColumns) {
    struct Case { int32_t weaponKind, range, toHit; };
    // Weapon 1 reads 4 at range 1 and 8 at range 3, and is dropped at 4. Weapon 34 reads 8 at both
    // 6 and 7, so a range past its table uses the last column. The whole value is then printed on
    // one "+N T237" line, with no gunnery line.
    const Case cases[] = {
        {1, 1, 4}, {1, 3, 8}, {1, 4, -1},
        {34, 6, 8}, {34, 7, 8},  // past the table the last column serves
        {34, 8, -1},
    };
    for (const Case& c : cases) {
        duel(c.range);
        attacker.kind = 9;
        attacker.level = kWaterSurfaceLevel;
        attacker.slots[0][0].item = c.weaponKind;
        attacker.armour[0] = 20;
        listWeaponOptions(&attacker);
        startShotInfo();
        computeToHit(&attacker, &target, 1);
        EXPECT_EQ(attackOptions.count == 1 ? attackOptions.rows[0].toHit : -1, c.toHit)
            << c.weaponKind << " at " << c.range;
        if (c.toHit > 0) {
            EXPECT_EQ(shotInfo(), "Shot\n+" + std::to_string(c.toHit) + " T237\n");
        }
    }
}

TEST_F(ToHit, BattleArmourAttacksUseTheirWeaponsRanges) {
    struct Case { int32_t kind, range, toHit; };
    // The battle-armour modifier of 4 is the common modifier here.
    const Case cases[] = {{0, 1, 4}, {0, 3, 8}, {1, 2, 6}, {2, 3, 8}, {2, 4, -1}, {3, 5, 6}, {3, 10, -1}};
    for (const Case& c : cases) {
        duel(c.range);
        attacker.kind = kUnitBattleArmour;
        attacker.slots[0][0].item = c.kind;
        listWeaponOptions(&attacker);
        computeToHit(&attacker, &target, 1);
        EXPECT_EQ(attackOptions.count >= 1 ? attackOptions.rows[0].toHit : -1, c.toHit)
            << c.kind << " at " << c.range;
    }
}

// addRow puts rows into the table directly, so their given to-hit values are the starting point.
// In the first setup the common modifier without gunnery is 0 at range 1, so 4 and 3 stay as they
// are.
TEST_F(ToHit, PhysicalRowsAddTheCommonModifier) {
    duel(1);
    addRow(159, 5, 1000, 4);
    addRow(160, 7, 1000, 3);
    computeToHit(&attacker, &target, 1);
    // The first row is physical: no gunnery in the common modifier.
    ASSERT_EQ(attackOptions.count, 2);
    EXPECT_EQ(attackOptions.rows[0].toHit, 4);
    EXPECT_EQ(attackOptions.rows[1].toHit, 3);
    EXPECT_EQ(attackOptions.rows[0].fireMode, 0);

    // Walking adds 1. The weapon row becomes 4 + 1 = 5, and the punch row also becomes 5 because
    // the gunnery 4 in the common value is taken off again for physical rows.
    duel(1);
    attacker.moveMode = kMoveWalk;
    put(attacker, kLocRightTorso, 0, 18);
    listWeaponOptions(&attacker);
    addRow(159, 5, 1000, 4);
    computeToHit(&attacker, &target, 1);
    // Weapons first: the gunnery in the common modifier is taken off again.
    EXPECT_EQ(findRow(18)->toHit, 5);
    EXPECT_EQ(findRow(159)->toHit, 5);

    // Range 3 is beyond the reach of the punch row, so it is dropped.
    duel(3);
    addRow(159, 5, 1000, 4);
    computeToHit(&attacker, &target, 1);
    EXPECT_EQ(attackOptions.count, 0);  // out of reach of a punch
}

// ---- Charges and jump attacks ------------------------------------------------------

TEST_F(ToHit, PhysicalToHitOfChargesAndJumps) {
    struct Case {
        bool shutDown;
        int32_t targetMode, hexesMoved, playerModifier, attackerMode, heat;
        bool sensors;
        int32_t toHit;
    };
    // The first case gives the base value 5 with no modifiers. The later cases sum their terms as
    // written: a shut-down target gives -4, the player modifier is added as stored, and movement,
    // heat and lost sensors add the remaining terms.
    const Case cases[] = {
        {false, 0, 0, 0, 0, 0, false, 5},
        {true, kMoveJump, 7, 1, kMoveRun, 24, true, 5 - 4 + 1 + 3 + 1 + 2 + 2 + 4},
        {false, kMoveSkid, 4, -3, kMoveJump, 23, false, 5 + 1 - 3 + 3 + 3},
    };
    for (const Case& c : cases) {
        duel(1);
        // Turning the target towards bearing 0, away from the shooter that stands at a smaller
        // row, makes the shooter come from its back.
        target.facing = target.torsoFacing = 0;
        target.statusMarks[kMarkShutDown] = c.shutDown;
        target.moveMode = c.targetMode;
        target.hexesMoved = c.hexesMoved;
        seatState.playerToHitModifier[0] = c.playerModifier;
        attacker.moveMode = c.attackerMode;
        attacker.heat = c.heat;
        if (c.sensors) attacker.slots[kLocHead][1].state = kSlotDestroyed;
        int32_t sector = -1;
        EXPECT_EQ(computePhysicalToHit(&attacker, &target, sector), c.toHit);
        EXPECT_EQ(sector, 2);  // from behind the target's torso
    }
}

// ---- Attacks on a hex ------------------------------------------------------------------

class HexToHit : public ToHit {};

// The lines show the woods term first, then the -4 line also seen for an immobile target, then
// gunnery. The result is 2 - 4 + 4 = 2, and both rows read 2 at range 3.
TEST_F(HexToHit, WoodsHexAndItsLines) {
    duel(3);
    setHex(5, 8, 6, terrainHeavyWoods);
    put(attacker, kLocRightTorso, 0, 18);
    put(attacker, kLocRightTorso, 1, 20);
    listClearWoodsOptions(&attacker);
    startShotInfo();
    // Aimed two levels above the woods' top: the woods themselves cover +2.
    EXPECT_EQ(computeHexToHit(&attacker, 5, 8, 1, 1), 2 - 4 + 4);
    EXPECT_EQ(shotInfo(), "Shot\nT219\nT228\n+4 T236\n");
    EXPECT_EQ(findRow(18)->toHit, 2);
    EXPECT_EQ(findRow(20)->toHit, 2);
}

// The last argument 2 keeps the minefield ammunition row. Its four shots appear as altShots and
// altShotsTotal of the one row.
TEST_F(HexToHit, MinefieldShotsStayForAHexAttack) {
    duel(7);
    put(attacker, kLocRightTorso, 0, 35);
    put(attacker, kLocLeftTorso, 0, 192, 4);
    listMinefieldOptions(&attacker);
    computeHexToHit(&attacker, 5, 12, 1, 2);
    ASSERT_EQ(attackOptions.count, 1);
    EXPECT_EQ(attackOptions.rows[0].altShots, 4);
    EXPECT_EQ(attackOptions.rows[0].altShotsTotal, 4);
    EXPECT_EQ(attackOptions.rows[0].toHit, 2);

    // Listing again rebuilds the rows. With the last argument 1 the minefield row is not allowed,
    // so the table ends empty.
    listMinefieldOptions(&attacker);
    computeHexToHit(&attacker, 5, 12, 1, 1);  // woods: no minefield here
    EXPECT_EQ(attackOptions.count, 0);
}

// A building hex next to the shooter is hit on 2, with the same three lines as the
// adjacent-building unit target, even though the PPC is inside its minimum range.
TEST_F(HexToHit, AdjacentBuildingHexAndStandingOnTheTarget) {
    duel(1);
    setHex(5, 6, 6, terrainMediumBuilding, 8);
    put(attacker, kLocRightTorso, 0, 23);
    listClearWoodsOptions(&attacker);
    startShotInfo();
    computeHexToHit(&attacker, 5, 6, 1, 0);
    ASSERT_EQ(attackOptions.count, 1);
    EXPECT_EQ(attackOptions.rows[0].toHit, 2);
    EXPECT_EQ(shotInfo(), "Shot\nT228\n+4 T236\nT538\n");

    // On the target hex the arcs do not count: a rear mount may fire.
    duel(1);
    put(attacker, kLocCentreTorso, 0, 18, kSlotRearMounted);
    listClearWoodsOptions(&attacker);
    // The target hex is the shooter's own (5, 5), so the arc check is skipped and the one row is
    // the rear mount at location 8.
    computeHexToHit(&attacker, 5, 5, 1, 2);
    ASSERT_EQ(attackOptions.count, 1);
    EXPECT_EQ(attackOptions.rows[0].location, 8);
}

TEST_F(HexToHit, AttackerModifiersOnAHex) {
    struct Case {
        int32_t kind, mode, terrain, level;
        int32_t common;
        const char* lines;
    };
    // Each common value is the movement term plus gunnery 4 minus 4 for the hex. The run case, for
    // example, gives 4 + 2 - 4 = 2. Skidding and the building's walking add their terms without a
    // line of their own. On a water hex the term of 1 and its line appear even though a hover's
    // level is above the hex.
    const Case cases[] = {
        {kUnitMech, kMoveRun, terrainOpen, 6, 4 + 2 - 4, "Shot\nT228\n+4 T236\nT239\n"},
        {kUnitMech, kMoveSkid, terrainOpen, 6, 4 + 4 - 4, "Shot\nT228\n+4 T236\n"},
        {kUnitTracked, kMoveJump, terrainOpen, 6, 4 + 3 - 4, "Shot\nT228\n+4 T236\nT240\n"},
        {kUnitBuilding, kMoveWalk, terrainOpen, 6, 4 + 1 - 4, "Shot\nT228\n+4 T236\n"},
        // Water counts whatever the attacker's level (a hover rides on it).
        {kUnitHover, 0, terrainWater, 7, 1 + 4 - 4, "Shot\nT222\nT228\n+4 T236\n"},
    };
    for (const Case& c : cases) {
        duel(2);
        setHex(5, 5, 6, c.terrain);
        attacker.kind = c.kind;
        attacker.level = c.level;
        attacker.moveMode = c.mode;
        attacker.structure[1] = c.kind == kUnitBuilding ? 2 : 0;
        if (c.kind == kUnitMech) put(attacker, kLocRightTorso, 0, 18);
        else putFlat(attacker, 0, 18, kVehTurret);
        listClearWoodsOptions(&attacker);
        startShotInfo();
        // The function returns the common value, but never below zero, so the expected value is
        // clamped the same way.
        EXPECT_EQ(computeHexToHit(&attacker, 5, 7, 1, 2), std::max(c.common, 0)) << c.kind << "/" << c.mode;
        EXPECT_EQ(shotInfo(), c.lines) << c.kind << "/" << c.mode;
    }
}

TEST_F(HexToHit, TroopersReadTheRangeColumnToTheLeft) {
    struct Case { int32_t weaponKind, range, toHit; };
    // Kind 10 troopers read one column to the left of the range. Weapon 2 reads 2 at ranges 1 and
    // 3 and is dropped at 4. Weapon 34 reads 4 at 6 and 7 and is dropped at 8.
    const Case cases[] = {{2, 1, 2}, {2, 3, 2}, {2, 4, -1}, {34, 6, 4}, {34, 7, 4}, {34, 8, -1}};
    for (const Case& c : cases) {
        duel(c.range);
        attacker.kind = 10;
        attacker.slots[0][0].item = c.weaponKind;
        attacker.armour[0] = 10;
        listHexFireOptions(&attacker);
        computeHexToHit(&attacker, 5, 5 + c.range, 1, 2);
        EXPECT_EQ(attackOptions.count == 1 ? attackOptions.rows[0].toHit : -1, c.toHit)
            << c.weaponKind << " at " << c.range;
    }
    // An infantry platoon burning its own hex reads the first column.
    duel(1);
    attacker.kind = 9;
    attacker.slots[0][0].item = 2;
    attacker.armour[0] = 10;
    listHexFireOptions(&attacker);
    startShotInfo();
    // The target is the platoon's own hex (range 0), so its first column applies, printed as "+3
    // T237".
    computeHexToHit(&attacker, 5, 5, 1, 2);
    ASSERT_EQ(attackOptions.count, 1);
    EXPECT_EQ(shotInfo(), "Shot\nT228\n+3 T237\n");
}

TEST_F(HexToHit, PhysicalRowsOnAHexAndHexesOffTheMap) {
    // The physical row of 4 loses 4 for the hex and gets no gunnery, so it lands at the floor of
    // 2. The count is reset before the next row so that the table again holds exactly one entry.
    duel(1);
    setHex(5, 6, 6, terrainLightBuilding, 7);
    addRow(159, 5, 1000, 4);
    computeHexToHit(&attacker, 5, 6, 1, 0);
    ASSERT_EQ(attackOptions.count, 1);
    EXPECT_EQ(attackOptions.rows[0].toHit, 2);
    attackOptions.count = 0;
    addRow(160, 7, 1000, 3);
    computeHexToHit(&attacker, 5, 6, 1, 2);
    ASSERT_EQ(attackOptions.count, 1);
    EXPECT_EQ(attackOptions.rows[0].toHit, 2);  // 3 - 4 - 4, raised to 2
    // Setting the row to 17 shows that the hex's -4 and -4 are added to whatever value the row
    // already holds: 17 - 8 = 9.
    attackOptions.rows[0].toHit = 17;
    computeHexToHit(&attacker, 5, 6, 1, 2);
    EXPECT_EQ(attackOptions.rows[0].toHit, 17 - 4 - 4);

    // A hex with x = -1 is off the map. The return value is 0 and the table is emptied, including
    // the row just added.
    addRow(18, 1);
    EXPECT_EQ(computeHexToHit(&attacker, -1, 3, 1, 2), 0);
    EXPECT_EQ(attackOptions.count, 0);
}

}  // namespace
