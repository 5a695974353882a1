/*
 * Tests the piloting rules on a headless damage world: the target-number tables, the piloting
 * target as legs, gyro and pilot state worsen, the roll and its report text, the queue of pending
 * checks, pilot hits, falls and the landing check after damage. Each test builds units through the
 * fixture, fixes the dice with exact draws (seedDice, or seedFor when the draws taken must be
 * counted afterwards) and then checks unit state, report text and draw counts. Loops over cases
 * call clearWorld between cases so that each case can add unit 1 again. TearDown empties what
 * falls and landings leave in the world before the base fixture's own teardown.
 */
#include "tests/rules/damage_fixture.h"

#include <cstdlib>

#include "rules/buildings.h"
#include "rules/minefields.h"

namespace damage_test {
namespace {

// Adds to the damage world the cleanup and the fragile mech that the fall and landing tests need.
class PilotingTest : public DamageWorld {
protected:
    // A fall can bring a building down onto the rubble it leaves, and a
    // landing can set off mines.
    void TearDown() override {
        while (buildingState.buildings) removeBuilding(buildingState.buildings);
        while (minefieldState.minefields) removeMine(minefieldState.minefields);
        while (sceneryState.sceneryObjects) removeScenery(sceneryState.sceneryObjects);
        // The building test switches the game mode to weapon fire, and resetting the phase here
        // keeps that from reaching the next test.
        phaseState = PhaseState{};
        DamageWorld::TearDown();
    }

    // Whatever takes the blast, the mech is lost.
    static void makeFragile(UnitRecord& mech) {
        // Structure 1 in every location and no armour at all, so the first point of damage
        // anywhere reaches structure and empties it.
        for (int32_t l = 0; l < kLocationCount; ++l) mech.structure[l] = 1;
        for (int32_t l = 0; l < kArmourLocationCount; ++l) mech.armour[l] = 0;
    }
};

TEST_F(PilotingTest, TablesHoldTheirTargetNumbers) {
    // Indexed by the pilot's hit count: the consciousness test below reads 3 after the first hit
    // and 11 after the fifth.
    const int32_t consciousness[] = {0, 3, 5, 7, 10, 11};
    const int32_t booster[] = {3, 5, 7, 11, 13};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(consciousnessTable[i], consciousness[i]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(boosterRollTable[i], booster[i]);
}

TEST_F(PilotingTest, TargetNumberCountsLegDamageGyroAndPilotState) {
    struct Case {
        const char* name;
        void (*damage)(UnitRecord&);
        uint8_t ignoreShutdown;
        int32_t expected;
    };
    // From the base of 5 for an intact mech: a destroyed hip adds 2 (7); a foot adds 1 and a lost
    // leg adds 5 (5 + 2 + 1 + 5 = 13); a gyro adds 3 more (16); a lost leg's actuators add nothing
    // past its 5 (10); unconsciousness and shutdown each add 8 (13), and ignoreShutdown waives
    // only the shutdown.
    const Case cases[] = {
        {"intact", [](UnitRecord&) {}, 0, 5},
        {"hip", [](UnitRecord& u) { u.slots[kLocRightLeg][0].state = kSlotDestroyed; }, 0, 7},
        {"hip, foot, other leg gone",
         [](UnitRecord& u) {
             u.slots[kLocRightLeg][0].state = kSlotDestroyed;
             u.slots[kLocRightLeg][3].state = kSlotDestroyed;
             u.structure[kLocLeftLeg] = 0;
         },
         0, 13},
        {"and gyro",
         [](UnitRecord& u) {
             u.slots[kLocRightLeg][0].state = kSlotDestroyed;
             u.slots[kLocRightLeg][3].state = kSlotDestroyed;
             u.structure[kLocLeftLeg] = 0;
             u.slots[kLocCentreTorso][4].state = kSlotDestroyed;
         },
         0, 16},
        {"actuators of a gone leg count as the leg",
         [](UnitRecord& u) {
             u.structure[kLocLeftLeg] = 0;
             for (int s = 0; s < 4; ++s) u.slots[kLocLeftLeg][s].state = kSlotDestroyed;
         },
         0, 10},
        {"unconscious", [](UnitRecord& u) { u.statusMarks[kMarkUnconscious] = 1; }, 1, 13},
        {"shut down", [](UnitRecord& u) { u.statusMarks[kMarkShutDown] = 1; }, 0, 13},
        {"shut down, ignored", [](UnitRecord& u) { u.statusMarks[kMarkShutDown] = 1; }, 1, 5},
    };
    // Each case gets a fresh mech 1, and clearWorld frees it so the next case can add the same id
    // again.
    for (const Case& c : cases) {
        UnitRecord* mech = addMech(1);
        c.damage(*mech);
        EXPECT_EQ(getPilotingTarget(mech, c.ignoreShutdown), c.expected) << c.name;
        clearWorld();
    }

    // The unconscious mark adds nothing for a tracked vehicle, and the same record turned battle
    // armour has a target of 0.
    UnitRecord* tank = addVehicle(2, kUnitTracked, false);
    tank->statusMarks[kMarkUnconscious] = 1;
    EXPECT_EQ(getPilotingTarget(tank, 0), 5);
    tank->kind = kUnitBattleArmour;
    EXPECT_EQ(getPilotingTarget(tank, 0), 0);
}

TEST_F(PilotingTest, RollAppendsTargetAndRollAndTakesTwoDraws) {
    UnitRecord* mech = addMech(1);
    // Target 5 + 2 = 7 against a roll of 7 passes; the report holds the target, text 72 and the
    // roll, and the one 2d6 roll costs two draws.
    const uint32_t seed = seedFor({roll(7)});
    EXPECT_TRUE(rollPiloting(mech, 2, report()));
    EXPECT_EQ(reportText(), "7, T72 7");
    EXPECT_EQ(drawsTakenSince(seed), 2);

    // Clearing the report buffers lets reportText show the second roll alone, where the +3
    // modifier makes the target 8 and the same 7 fails.
    std::memset(&reportState, 0, sizeof reportState);
    seedDice({roll(7)});
    EXPECT_FALSE(rollPiloting(mech, 3, report()));
    EXPECT_EQ(reportText(), "8, T72 7");
}

// The shutdown code gives target 8 (5 + 3) although the mark would add 8, while modifier 0 with
// the mark gives 13, so a roll of 12 fails.
TEST_F(PilotingTest, ShutdownCodeRollsAtPlusThreeDespiteTheShutdownMark) {
    UnitRecord* mech = addMech(1);
    mech->statusMarks[kMarkShutDown] = 1;
    seedDice({roll(8)});
    EXPECT_TRUE(rollPiloting(mech, kPilotingShutdownCode, report()));
    EXPECT_EQ(reportText(), "8, T72 8");

    std::memset(&reportState, 0, sizeof reportState);
    seedDice({roll(12)});
    EXPECT_FALSE(rollPiloting(mech, 0, report()));
    EXPECT_EQ(reportText(), "13, T72 12");
}

TEST_F(PilotingTest, QueuedChecksAreNumberedAndBounded) {
    // A null unit must be accepted, and the mech added after it must still show no queue.
    addPilotingCheck(nullptr, 1, 354);
    UnitRecord* mech = addMech(1);
    EXPECT_EQ(pending(mech), nullptr);
    addPilotingCheck(mech, 1, 354);
    addPilotingCheck(mech, 103, 277);
    const PendingPilotingRolls* rolls = pending(mech);
    ASSERT_NE(rolls, nullptr);
    EXPECT_EQ(rolls->count, 2);
    EXPECT_EQ(rolls->entries[0].modifier, 1);
    EXPECT_EQ(rolls->entries[0].reason, 354);
    EXPECT_EQ(rolls->entries[1].modifier, 103);
    EXPECT_EQ(rolls->entries[1].reason, 277);

    // Six hundred further checks must stop at the capacity instead of growing the queue.
    for (int i = 0; i < 600; ++i) addPilotingCheck(mech, 2, 300);
    EXPECT_EQ(pending(mech)->count, kPendingRollCapacity);

    freePendingPilotingRolls(mech);
    EXPECT_EQ(pending(mech), nullptr);
    // Freeing also zeroes the unit's slot number, so pending finds nothing for it.
    EXPECT_EQ(mech->pendingRollsSlot, 0u);
}

TEST_F(PilotingTest, ConsciousnessRollAgainstTheTableOfPilotHits) {
    struct Case {
        int32_t hitsBefore;
        int32_t roll;
        bool unconscious;
        const char* text;
    };
    // Four earlier hits plus this one make five, so the target is 11: 11 keeps the pilot awake
    // (T260) and 10 knocks him out (T259); with no earlier hits the target is 3.
    const Case cases[] = {
        {4, 11, false, "T257 (11)? T258: 11 ->T260"},
        {4, 10, true, "T257 (11)? T258: 10 ->T259"},
        {0, 3, false, "T257 (3)? T258: 3 ->T260"},
    };
    for (const Case& c : cases) {
        UnitRecord* mech = addMech(1);
        mech->pilotHits = c.hitsBefore;
        // The mark starts opposite to the expected result, so each case shows the roll setting or
        // clearing it.
        mech->statusMarks[kMarkUnconscious] = c.unconscious ? 0 : 1;
        seedDice({roll(c.roll)});
        // false means the unit stays in play; only the removal case below returns true.
        EXPECT_FALSE(pilotHit(mech, 1, report()));
        EXPECT_EQ(mech->statusMarks[kMarkUnconscious], c.unconscious ? 1 : 0) << c.text;
        EXPECT_EQ(reportText(), c.text);
        clearWorld();
    }
}

// The sixth hit removes the unit at once: no dice are drawn, the removal reason is 0 and the
// report holds only T256.
TEST_F(PilotingTest, SixthPilotHitRemovesTheUnitWithoutARoll) {
    UnitRecord* mech = addMech(1);
    mech->pilotHits = 5;
    const uint32_t seed = seedFor({});
    EXPECT_TRUE(pilotHit(mech, 1, report()));
    EXPECT_EQ(drawsTakenSince(seed), 0);
    EXPECT_FALSE(inPlay(1));
    EXPECT_EQ(removalReason(1), 0);
    EXPECT_EQ(reportText(), "T256");
}

TEST_F(PilotingTest, FallDamageByTonnageHeightAndWater) {
    struct Case {
        const char* name;
        int32_t tonnage;
        int32_t levelAboveTop;
        int32_t terrain;
        int32_t damage;
        int32_t groups;
    };
    // Damage is 1 per 10 tons rounded up (55 tons gives 6, 65 gives 7), times 1 plus the levels
    // fallen (6 × 3 = 18), halved rounding up in water (7 gives 4); it lands in groups of up to 5,
    // so 18 makes four groups.
    const Case cases[] = {
        {"level ground", 55, 0, terrainOpen, 6, 2},
        {"two levels above the top", 55, 2, terrainOpen, 18, 4},
        {"in water", 55, 0, terrainShallowWater, 3, 1},
        {"in water, odd damage rounds up", 65, 0, terrainShallowWater, 4, 1},
    };
    for (const Case& c : cases) {
        UnitRecord* mech = addMech(1);
        mech->tonnage = c.tonnage;
        // The open map's ground is at level 6, so this raises the mech by levelAboveTop, and the
        // fall must bring it back to 6.
        mech->level = 6 + c.levelAboveTop;
        mech->armour[kLocCentreTorso] = 30;
        mapState.hexGrid[4][4].terrain = c.terrain;
        // Facing die 1 (front), then a location roll of 7 per group and a passed piloting roll.
        std::vector<Draw> draws = {die(1)};
        for (int g = 0; g < c.groups; ++g) draws.push_back(roll(7));
        draws.push_back(roll(12));
        const uint32_t seed = seedFor(draws);
        EXPECT_FALSE(einheitstuerzt(mech, report())) << c.name;
        // One draw for the facing die, two per location roll and two for the piloting roll: two
        // levels up takes 1 + 8 + 2 = 11.
        EXPECT_EQ(drawsTakenSince(seed), 1 + 2 * c.groups + 2) << c.name;
        EXPECT_EQ(mech->level, 6) << c.name;
        EXPECT_EQ(mech->armour[kLocCentreTorso], 30 - c.damage) << c.name;
        EXPECT_EQ(mech->statusMarks[kMarkProne], 1) << c.name;
        EXPECT_EQ(mech->animSlot, 7) << c.name;
        const std::string start = "T355 " + std::to_string(c.damage) + "\n";
        EXPECT_EQ(reportText().substr(0, start.size()), start) << c.name;
        // The report shows how many levels the fall added, here 0 on level ground and 2 for the
        // second case.
        EXPECT_NE(reportText().find("T356 +" + std::to_string(c.levelAboveTop) + ") T357 "), std::string::npos)
            << c.name;
        clearWorld();
    }
}

TEST_F(PilotingTest, FallDieTurnsTheMechAndPicksTheSideHit) {
    struct Case {
        int32_t die;
        int32_t armourLocation;
    };
    // Location roll 7 names the centre torso from the front, its rear armour
    // from behind, the left torso from the left and the right torso from the right.
    const Case cases[] = {{1, kLocCentreTorso}, {2, kLocRightTorso}, {3, kLocRightTorso},
                          {4, kLocCentreTorsoRear}, {5, kLocLeftTorso}, {6, kLocLeftTorso}};
    for (const Case& c : cases) {
        UnitRecord* mech = addMech(1);
        mech->tonnage = 30;
        mech->facing = 1;
        mech->torsoFacing = 2;
        seedDice({die(c.die), roll(7), roll(12)});
        EXPECT_FALSE(einheitstuerzt(mech, report()));
        // Die 1 keeps the facing; die 4 turns mech and torso three sides, facing 1 to 4 and torso
        // 2 to 5.
        EXPECT_EQ(mech->facing, (1 + c.die - 1) % 6) << c.die;
        EXPECT_EQ(mech->torsoFacing, (2 + c.die - 1) % 6) << c.die;
        EXPECT_EQ(mech->armour[c.armourLocation], 7) << c.die;
        // Every fall makes exactly one relight call for the unit.
        EXPECT_EQ(countCalls("relight(1)"), 1);
        clearWorld();
        // Fresh call tables give each case its own count of relight calls.
        fillCallTables();
    }
}

TEST_F(PilotingTest, FailedRollAfterTheFallHurtsThePilot) {
    UnitRecord* mech = addMech(1);
    mech->tonnage = 30;
    mech->level = 8;
    // Thirty tons two levels up gives 3 × 3 = 9 damage in two groups, hence two location rolls;
    // the piloting roll of 2 fails and wounds the pilot, and the consciousness roll of 12 against
    // 3 keeps him awake.
    seedDice({die(1), roll(7), roll(7), roll(2), roll(12)});
    EXPECT_FALSE(einheitstuerzt(mech, report()));
    EXPECT_EQ(mech->pilotHits, 1);
    EXPECT_NE(reportText().find("T356 +2) T357 7, T72 2T359T257 (3)? T258: 12 ->T260"), std::string::npos);
}

TEST_F(PilotingTest, PilotKilledByTheFallIsLogged) {
    UnitRecord* mech = addMech(1);
    mech->tonnage = 10;
    mech->pilotHits = 5;
    // Ten tons make one damage group; the failed roll of 2 gives the sixth pilot hit, which
    // removes the unit without a further roll.
    seedDice({die(1), roll(7), roll(2)});
    EXPECT_TRUE(einheitstuerzt(mech, report()));
    EXPECT_FALSE(inPlay(1));
    EXPECT_EQ(removalReason(1), 0);
    EXPECT_TRUE(logHas("Pilot durch fallen get\xf6tet, einheitstuerzt done\n"));
}

TEST_F(PilotingTest, FallIntoDeepWaterBreachesBareLocations) {
    UnitRecord* mech = addMech(1);
    mech->tonnage = 10;
    mech->level = 7;
    // The hex's ground drops to 4 under a mech at level 7, a fall of three levels, and the mech
    // ends at the new ground level.
    mapState.hexGrid[4][4] = {4, terrainDeepWater, 4, 0, 0, 0};
    mech->armour[kLocRightArm] = 0;
    setUnitObject(*mech, reinterpret_cast<ObjectPart*>(&calls));
    // Height 4: 4 damage in one group, halved in water to 2; the breach roll
    // for the centre torso fails, the bare arm is lost, the roll at +3 passes.
    seedDice({die(1), roll(7), roll(5), roll(12)});
    EXPECT_FALSE(einheitstuerzt(mech, report()));
    EXPECT_EQ(mech->level, 4);
    EXPECT_TRUE(isLocationGone(mech, kLocRightArm));
    EXPECT_EQ(countCalls("deleteObjectPart(arm r)"), 1);
}

TEST_F(PilotingTest, FallChecksTheBuildingLoadAndNoticesACollapseThatTookTheUnit) {
    // A building worn below nothing falls at its next load check, and its
    // strength at the start of the phase crushes the mech inside.
    auto* building = new BuildingRecord{};
    building->column = 4;
    building->row = 4;
    building->ground = 6;
    building->height = 2;
    building->cf = -1;
    building->startCf = 1000;
    buildingState.buildings = building;
    phaseState.GameMode = kModeWeaponFire;
    UnitRecord* mech = addMech(1);
    mech->tonnage = 10;
    seedDice({die(1), roll(7), roll(12)});
    // true means the unit is gone, here by the collapse and not by the fall's own damage.
    EXPECT_TRUE(einheitstuerzt(mech, report()));
    EXPECT_EQ(buildingState.buildings, nullptr);
    EXPECT_FALSE(inPlay(1));
}

TEST_F(PilotingTest, LandingCheckRollsOnlyForADamagedStandingMech) {
    UnitRecord* mech = addMech(1);
    // Owner 2 sends the landing report into the second report buffer, which the checks below read.
    mech->owner = 2;
    uint32_t seed = seedFor({});
    // An undamaged mech needs no landing roll, so no dice are drawn.
    EXPECT_FALSE(checkFallAfterDamage(mech));
    EXPECT_EQ(drawsTakenSince(seed), 0);

    mech->slots[kLocLeftLeg][2].state = kSlotDestroyed;
    seedDice({roll(12)});
    EXPECT_FALSE(checkFallAfterDamage(mech));
    // The destroyed actuator raises the target from 5 to 6; the roll of 12 passes (T278).
    EXPECT_EQ(std::string(reportState.reportBuffers[2].text), "\x01Testmech\nT383" "6, T72 12T278");

    std::memset(&reportState, 0, sizeof reportState);
    // A roll of 3 fails (T279), and the fall follows with its facing die, one location roll and a
    // passed piloting roll.
    seedDice({roll(3), die(1), roll(7), roll(12)});
    EXPECT_FALSE(checkFallAfterDamage(mech));
    EXPECT_EQ(mech->statusMarks[kMarkProne], 1);
    EXPECT_NE(std::string(reportState.reportBuffers[2].text).find("T279T355 5\n"), std::string::npos);

    seed = seedFor({});
    // The mech is now prone, so another check draws nothing.
    EXPECT_FALSE(checkFallAfterDamage(mech));
    EXPECT_EQ(drawsTakenSince(seed), 0);
}

TEST_F(PilotingTest, MinesThatDestroyTheLandingUnitEndTheCheck) {
    // A vibrabomb in the mech's hex (4, 4) that the fragile mech sets off when the check begins.
    auto* vibrabomb = new MinefieldRecord{};
    vibrabomb->column = 4;
    vibrabomb->row = 4;
    vibrabomb->kind = kMineVibrabomb;
    vibrabomb->setting = 20;
    minefieldState.minefields = vibrabomb;
    UnitRecord* mech = addMech(1);
    mech->slots[kLocLeftLeg][2].state = kSlotDestroyed;
    makeFragile(*mech);
    // true because the mines destroyed the unit, and the check stops before its own roll.
    EXPECT_TRUE(checkFallAfterDamage(mech));
    EXPECT_FALSE(inPlay(1));
    EXPECT_EQ(reportText().find("T383"), std::string::npos);   // no landing roll after the blast
}

}  // namespace
}  // namespace damage_test
