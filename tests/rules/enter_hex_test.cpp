/*
 * Tests enterHex, which moves a unit into a hex and applies whatever the entry sets off: leaving
 * the map, mines, deep water, skids, rubble and water rolls, buildings and decks, VTOL and ship
 * drift, burning hexes and road state. Each test builds a small map through the MoveWorld fixture,
 * places units with mechAt, vehicleAt or infantryAt, and fixes the dice with seedDice or
 * gameSrand. It then calls enterHex and checks the return value, unit fields, the step stack in
 * movementState and the report text. The tests expect true only where the entering unit is
 * destroyed or leaves the map. Table-driven tests clear the report and delete unit ids between
 * cases so nothing carries over.
 */
#include "tests/rules/move_fixture.h"

namespace move_test {
namespace {

// Shared fixture for the enterHex tests, with helpers for the common case of one mech stepping
// from (4, 4) into (4, 5).
class EnterHexTest : public MoveWorld {
protected:
    void SetUp() override {
        MoveWorld::SetUp();
        // Makes player 0 the one on the move, the player that owns the mechs placed by movingMech.
        phaseState.aktPlr = 0;
    }

    // The mech of player 0 moving from (4, 4) into (4, 5), selected.
    UnitRecord* movingMech(int32_t skill = 4) {
        UnitRecord* mech = mechAt(1, 4, 5);
        // changeAll updates every record with id 1, not just the returned pointer, so all of that
        // unit's records agree on the skill.
        changeAll(1, [&](UnitRecord& unit) { unit.pilotingSkill = skill; });
        interfaceState.selectedUnit = mech;
        return mech;
    }

    // The hex arguments are fixed, so every test that uses this helper enters the same target;
    // only the entry code and the unit vary.
    bool enter(UnitRecord* unit, int32_t code = 0) { return enterHex(4, 4, 6, code, unit, report()); }
};

TEST_F(EnterHexTest, LeavingTheMapRemovesTheUnit) {
    UnitRecord* mech = mechAt(1, 4, 11);
    interfaceState.selectedUnit = mech;
    // Placing the unit at (4, 12) puts it one row past the last row the map tests set up, so the
    // entry leaves the map.
    place(1, 4, 12, 6);
    EXPECT_TRUE(enterHex(4, 11, 6, 0, mech, report()));
    EXPECT_EQ(reasonOf(1), 28);
    EXPECT_FALSE(inPlay(1));
    // The moving unit was the selected one, so its removal must clear the selection or the
    // interface would keep a pointer to a freed unit.
    EXPECT_EQ(interfaceState.selectedUnit, nullptr);
    EXPECT_EQ(reportText(), "\x01Testmech\nT385");
    EXPECT_EQ(reportState.reportChanged, 1);
}

TEST_F(EnterHexTest, APushedUnitLeavingTheMapKeepsTheMovingUnitSelected) {
    UnitRecord* mover = mechAt(1, 4, 4);
    UnitRecord* pushed = mechAt(2, 4, 11);
    // Here the selected unit is a different one, so removing the pushed unit must leave the
    // selection alone.
    interfaceState.selectedUnit = mover;
    place(2, 4, 12, 6);
    EXPECT_TRUE(enterHex(4, 11, 6, 0, pushed, report()));
    EXPECT_EQ(reasonOf(2), 28);
    EXPECT_EQ(interfaceState.selectedUnit, mover);
}

TEST_F(EnterHexTest, MinesActFirstAndCanEndTheMove) {
    UnitRecord* mech = movingMech();
    // The mines remove the unit before any other hex effect is reached, so enterHex returns true
    // right away.
    minesKill(1);
    EXPECT_TRUE(enter(mech));
    EXPECT_FALSE(inPlay(1));
    EXPECT_EQ(interfaceState.selectedUnit, nullptr);
}

TEST_F(EnterHexTest, DeepWaterPutsOutABurningUnitThatIsUnderwater) {
    struct Case {
        int32_t kind;
        int32_t level;
        bool prone;
        bool putOut;
    };
    // The hex level tracks the unit level. A standing mech at level 4 goes out, a standing mech at
    // 5 stays lit unless prone, a hover at 5 goes out, and a prone mech at 6 stays lit.
    const Case cases[] = {
        {kUnitMech, 4, false, true},   {kUnitMech, 5, false, false}, {kUnitMech, 5, true, true},
        {kUnitHover, 5, false, true},  {kUnitMech, 6, true, false},
    };
    int32_t id = 10;
    for (const Case& c : cases) {
        ++id;
        setHex(4, 5, c.level, terrainDeepWater, c.level);
        UnitRecord* unit = c.kind == kUnitMech ? mechAt(id, 4, 5) : vehicleAt(id, c.kind, 4, 5);
        unit->level = c.level;
        unit->burnTurns = 3;
        // Zeroing the count first means the expected 80 afterwards comes only from this unit's
        // sparks.
        particleState.fireParticleCount = 0;
        addExplosionSparks(unit);
        unit->statusMarks[kMarkProne] = c.prone;
        // The very low skill and full armour keep the unit in play through any roll in the water,
        // so only the fire outcome varies between cases.
        unit->pilotingSkill = -20;
        for (int32_t l = 0; l < kArmourLocationCount; ++l) unit->armour[l] = 10;
        calls.clear();
        enter(unit);
        EXPECT_EQ(unit->burnTurns, c.putOut ? 0 : 3) << id;
        // The flames of a unit put out go with it.
        EXPECT_EQ(particleState.fireParticleCount, c.putOut ? 0 : 80) << id;
    }
}

TEST_F(EnterHexTest, ASkiddingMechTakesHalfItsWeightClass) {
    UnitRecord* mech = movingMech();
    // A sequenceState of 3 marks a mech that is already skidding; its entry costs damage instead
    // of a roll.
    mech->sequenceState = 3;
    seedDice({roll(7)});
    EXPECT_FALSE(enter(mech));
    // The 50-ton test mech takes 3 points, and the report line carries the same figure.
    EXPECT_EQ(mech->damageThisPhase, 3);
    EXPECT_NE(reportText().find("T386 3\f"), std::string::npos);
}

TEST_F(EnterHexTest, GroundVehiclesSinkInWaterAndHoverVehiclesRideOnIt) {
    setHex(4, 5, 5, terrainWater, 5);
    UnitRecord* tank = vehicleAt(1, kUnitTracked, 4, 5);
    interfaceState.selectedUnit = tank;
    // The tracked vehicle enters water and is removed with reason 21, while the hover vehicle
    // below stays in play and enterHex returns false.
    EXPECT_TRUE(enter(tank));
    EXPECT_EQ(reasonOf(1), 21);
    EXPECT_EQ(interfaceState.selectedUnit, nullptr);
    EXPECT_EQ(reportText(), "\x01Testpanzer\nT314");

    UnitRecord* hover = vehicleAt(2, kUnitHover, 4, 5);
    place(2, 4, 5, 6);
    EXPECT_FALSE(enter(hover));
    EXPECT_TRUE(inPlay(2));
}

TEST_F(EnterHexTest, SkidRollModifierGrowsWithTheHexesMoved) {
    struct Case {
        int32_t moved;
        const char* line;
    };
    // The modifier steps up with hexes moved: 3 gives -1, 4 and 5 give 0, 6 to 8 give +1, 9 to 11
    // give +2, and 12 gives +4. The target is skill 4 plus the modifier, so for example 3 hexes
    // give 4 - 1 = 3.
    const Case cases[] = {
        {3, "T387 -1) T357 3, T72"}, {4, "T387 0) T357 4, T72"},  {5, "T387 0) T357 4, T72"},
        {6, "T387 +1) T357 5, T72"}, {8, "T387 +1) T357 5, T72"}, {9, "T387 +2) T357 6, T72"},
        {11, "T387 +2) T357 6, T72"}, {12, "T387 +4) T357 8, T72"},
    };
    for (const Case& c : cases) {
        std::memset(&reportState, 0, sizeof reportState);
        UnitRecord* mech = movingMech();
        mech->hexesMoved = c.moved;
        // A sequenceState of 2 asks for the skid roll. A roll of 12 passes every target in the
        // table, so the state goes back to 0 and no skid follows.
        mech->sequenceState = 2;
        seedDice({roll(12)});
        enter(mech);
        EXPECT_NE(reportText().find(c.line), std::string::npos) << c.moved << ": " << reportText();
        EXPECT_EQ(mech->sequenceState, 0) << c.moved;
        // Deleting id 1 lets the next case place a fresh mech with the same id.
        deleteUnitById(1);
    }
}

// The mech turned in (4, 4) after travelling in direction 0 and now enters
// (4, 5) in its new facing; the move had more steps to go.
TEST_F(EnterHexTest, AFailedSkidRollLetsTheMechFallAndSlideStraightOn) {
    // Skill 20 makes the skid roll fail for the seed given to gameSrand.
    UnitRecord* mech = movingMech(20);
    mech->hexesMoved = 5;
    mech->sequenceState = 2;
    mech->sequenceState2 = 0;
    mech->facing = mech->torsoFacing = 1;
    // Two steps are recorded; the third entry holds what an earlier move left.
    interfaceState.moveStepCount = 2;
    // Each MoveStep holds a MoveOption and a seed. The test reads code, cost, x, y, level, facing
    // and torsoFacing from the option.
    movementState.moveSteps[0] = MoveStep{{0, 1, 4, 5, 1, 6, 1}, 1000};
    movementState.moveSteps[1] = MoveStep{{1, 1, 4, 5, 2, 6, 2}, 2222};
    movementState.moveSteps[2] = MoveStep{{0, 1, 9, 9, 0, 6, 0}, 7777};
    gameSrand(5);
    EXPECT_FALSE(enter(mech));
    EXPECT_NE(reportText().find("T389"), std::string::npos);
    // After the failed roll the mech is skidding (state 3, skid move mode) and prone, and it is
    // still at (4, 4), since the skid steps are queued rather than moved at once.
    EXPECT_EQ(mech->sequenceState, 3);
    EXPECT_EQ(mech->moveMode, kMoveSkid);
    EXPECT_EQ(mech->statusMarks[kMarkProne], 1);
    EXPECT_NE(reportText().find("T355"), std::string::npos);
    EXPECT_EQ(mech->x, 4);
    EXPECT_EQ(mech->y, 4);
    // The two skid entries replace the unplayed second step and the stale third one, so the count
    // grows from 2 to 3.
    ASSERT_EQ(interfaceState.moveStepCount, 3);
    const MoveOption first = movementState.moveSteps[1].option;
    const MoveOption second = movementState.moveSteps[2].option;
    EXPECT_EQ(first.code, 20);
    EXPECT_EQ(first.cost, 0);
    EXPECT_EQ(first.x, 4);
    EXPECT_EQ(first.y, 5);
    EXPECT_EQ(second.x, 4);
    EXPECT_EQ(second.y, 6);
    EXPECT_EQ(second.level, 6);
    // Both facings of the first skid step follow the mech's new facing, while the slide itself
    // keeps travelling in direction 0.
    EXPECT_EQ(first.facing, mech->facing);
    EXPECT_EQ(first.torsoFacing, mech->facing);
    // The recorded step keeps the seed every peer holds; the entry past it
    // is derived from the step just played.
    EXPECT_EQ(movementState.moveSteps[1].seed, 2222);
    EXPECT_EQ(movementState.moveSteps[2].seed, 1002);
    // The skid keeps its direction when the skid steps are entered.
    EXPECT_EQ(mech->sequenceState2, 0);
}

TEST_F(EnterHexTest, ASkidStopsBeforeClimbsWallsAndClosedLandButNotAtTheMapEdge) {
    struct Case {
        const char* name;
        int32_t kind;
        int32_t startY;
        int32_t blockedGround;
        int32_t blockedTerrain;
        int32_t entries;
    };
    // A skid into a higher hex, an obstacle, or woods for a wheeled vehicle ends after 2 entries.
    // Woods for a mech and the map edge let it run to 5.
    const Case cases[] = {
        {"one level up", kUnitMech, 4, 7, terrainOpen, 2},
        {"obstacle", kUnitMech, 4, 6, terrainObstacle, 2},
        {"woods for a wheeled vehicle", kUnitWheeled, 4, 6, terrainLightWoods, 2},
        {"woods for a mech", kUnitMech, 4, 6, terrainLightWoods, 5},
        {"over the map edge", kUnitMech, 9, 6, terrainOpen, 5},
    };
    for (const Case& c : cases) {
        // Every hex in column 4 is open ground at level 6, so only the hex set on the next line
        // can stop the skid.
        for (int32_t y = 0; y < 12; ++y) setHex(4, y, 6, terrainOpen, 6);
        setHex(4, 6, c.blockedGround, c.blockedTerrain, c.blockedGround);
        UnitRecord* unit = c.kind == kUnitMech ? mechAt(1, 4, c.startY + 1) : vehicleAt(1, c.kind, 4, c.startY + 1);
        unit->pilotingSkill = 20;
        unit->hexesMoved = 9;
        unit->sequenceState = 2;
        interfaceState.moveStepCount = 2;
        movementState.moveSteps[0] = MoveStep{{0, 1, 4, c.startY + 1, 0, 6, 0}, 7};
        gameSrand(11);
        // The unit starts one row further along than the y passed here; the skid then slides on in
        // rising y towards the blocked hex at y 6.
        enterHex(4, c.startY, 6, 0, unit, report());
        EXPECT_EQ(interfaceState.moveStepCount, c.entries) << c.name;
        if (c.startY == 9) {
            // At the map edge the skid is not cut short: its fourth entry points at y 12, one row
            // off the map, at the level of the ground it came from.
            EXPECT_EQ(movementState.moveSteps[3].option.y, 12) << c.name;
            EXPECT_EQ(movementState.moveSteps[3].option.level, 6) << c.name;
        }
        deleteUnitById(1);
        // Units taken off the map go on the removed list, which has to be freed before the next
        // case reuses the id.
        clearList(unitState.removedUnits, freeUnitRecord);
    }
}

TEST_F(EnterHexTest, ALongSkidStaysInsideTheStepStack) {
    UnitRecord* mech = movingMech(20);
    // With 200 hexes moved the skid would run far past the map, so the step count must stop at the
    // size of the stack rather than overflow it.
    mech->hexesMoved = 200;
    mech->sequenceState = 2;
    for (int32_t y = 0; y < 12; ++y) setHex(4, y, 6, terrainOpen, 6);
    movementState.moveSteps[0] = MoveStep{{0, 1, 4, 5, 0, 6, 0}, 1};
    gameSrand(3);
    enter(mech);
    EXPECT_EQ(interfaceState.moveStepCount, kMoveStepsSize);
}

TEST_F(EnterHexTest, RubbleAndWaterUnderfootAskAStandingMechToRoll) {
    struct Case {
        int32_t terrain;
        int32_t level;
        bool prone;
        const char* line;
    };
    // Rubble asks a standing mech for a roll; a prone mech in rubble and open ground ask nothing.
    // In water the modifier rises from -1 to +1 as the level drops from 5 to 3, so with skill 4
    // the target runs from 3 to 5.
    const Case cases[] = {
        {terrainRubble, 6, false, "T398" "4, T72"},
        {terrainRubble, 6, true, nullptr},
        {terrainWater, 5, false, "T399 1 T400 -1) T357 3, T72"},
        {terrainWater, 4, false, "T399 2 T400 0) T357 4, T72"},
        {terrainDeepWater, 3, false, "T399 3 T400 1) T357 5, T72"},
        {terrainOpen, 6, false, nullptr},
    };
    for (const Case& c : cases) {
        std::memset(&reportState, 0, sizeof reportState);
        setHex(4, 5, c.level, c.terrain, c.level);
        UnitRecord* mech = movingMech();
        mech->statusMarks[kMarkProne] = c.prone;
        seedDice({roll(12)});
        EXPECT_FALSE(enter(mech));
        if (c.line) {
            EXPECT_NE(reportText().find(c.line), std::string::npos) << reportText();
            EXPECT_NE(reportText().find("T278"), std::string::npos);
        } else {
            // Without a roll the report must hold no T72 at all, which shows that no roll was
            // made.
            EXPECT_EQ(reportText().find("T72"), std::string::npos) << reportText();
        }
        deleteUnitById(1);
    }
}

TEST_F(EnterHexTest, AMechThatSlipsInRubbleFallsAndStops) {
    setHex(4, 5, 6, terrainRubble, 6);
    UnitRecord* mech = movingMech(20);
    // A fall in rubble ends the move, so any remaining steps (3 here) are dropped and the count
    // goes to 0.
    interfaceState.moveStepCount = 3;
    gameSrand(9);
    EXPECT_FALSE(enter(mech));
    EXPECT_NE(reportText().find("T279"), std::string::npos);
    EXPECT_EQ(mech->statusMarks[kMarkProne], 1);
    EXPECT_EQ(interfaceState.moveStepCount, 0);
}

TEST_F(EnterHexTest, BreakingIntoABuildingRollsAndDamagesTheBuildingAndItsInfantry) {
    struct Case {
        int32_t terrain;
        int32_t moved;
        int32_t code;
        int32_t skill;
        const char* line;
        int32_t infantry;
        int32_t hitArmour;
    };
    // The modifier depends on building type and hexes moved: medium with 3 gives +2, light with 0
    // gives +0, heavy with 6 gives +4, hardened with 10 gives +9. The target is skill plus
    // modifier. Infantry inside lose 3, 4, 2 or 0 armour by type. Code 3 moves the hit to the rear
    // centre torso.
    const Case cases[] = {
        {terrainMediumBuilding, 3, 0, 20, "T395 +2) T357 22, T72", 3, kLocCentreTorso},
        {terrainMediumBuilding, 3, 3, 20, "T395 +2) T357 22, T72", 3, kLocCentreTorsoRear},
        {terrainLightBuilding, 0, 0, 20, "T395 +0) T357 20, T72", 4, kLocCentreTorso},
        {terrainHeavyBuilding, 6, 0, 20, "T395 +4) T357 24, T72", 2, kLocCentreTorso},
        {terrainHardenedBuilding, 10, 0, 20, "T395 +9) T357 29, T72", 0, kLocCentreTorso},
        {terrainMediumBuilding, 3, 0, -20, "T395 +2) T357 -18, T72", 3, -1},
    };
    for (const Case& c : cases) {
        calls.clear();
        std::memset(&reportState, 0, sizeof reportState);
        setHex(4, 5, 6, c.terrain, 9);
        BuildingRecord* building = addBuilding(4, 5, 45);
        const UnitRecord* infantry = infantryAt(7, 4, 5, 20);
        // The comment beside this line gives the reason; the other tests that use buildings set
        // the same seat.
        seatState.localPlayers[0] = 1;   // the report stays with a player seated here
        UnitRecord* mech = movingMech(c.skill);
        mech->hexesMoved = c.moved;
        // The first two draws are not pinned; only the third, a 7, decides the outcome checked
        // below.
        seedDice({anyDraw(), anyDraw(), roll(7)});
        EXPECT_FALSE(enter(mech, c.code));
        EXPECT_NE(reportText().find(c.line), std::string::npos) << reportText();
        if (c.hitArmour >= 0) {
            EXPECT_NE(reportText().find("T397 (5)\n"), std::string::npos);
            // The check expects 5 armour at the hit location after the building's 5 points.
            EXPECT_EQ(mech->armour[c.hitArmour], 5) << c.terrain << "/" << c.code;
        } else {
            // With skill -20 the report shows T396 instead, and no armour location is checked.
            EXPECT_NE(reportText().find("T396"), std::string::npos);
        }
        // Whatever the roll, the building drops from 45 to 40, the same 5 points.
        EXPECT_EQ(building->cf, 40);
        EXPECT_EQ(infantry->armour[0], 20 - c.infantry) << c.terrain;
        deleteUnitById(1);
        deleteUnitById(7);
        while (buildingState.buildings) removeBuilding(buildingState.buildings);
    }
}

TEST_F(EnterHexTest, LeavingABuildingDealsWithTheBuildingLeft) {
    setHex(4, 4, 6, terrainHeavyBuilding, 9);
    BuildingRecord* left = addBuilding(4, 4, 80);
    const UnitRecord* infantry = infantryAt(7, 4, 4, 20);
    seatState.localPlayers[0] = 1;
    UnitRecord* mech = movingMech(-20);
    EXPECT_FALSE(enter(mech));
    EXPECT_NE(reportText().find("T395 +2) T357"), std::string::npos);
    // Leaving a heavy building costs it 5 points (80 to 75), and the infantry inside lose 2, the
    // same loss as on entering a heavy building.
    EXPECT_EQ(left->cf, 75);
    EXPECT_EQ(infantry->armour[0], 18);
}

TEST_F(EnterHexTest, ABuildingThatCollapsesOnAPushedUnitEndsItsEntry) {
    setHex(4, 5, 6, terrainMediumBuilding, 9);
    // Worn down to 6, the building falls under the 5 points of the entry,
    // with the strength it had when the phase began.
    addBuilding(4, 5, 6)->startCf = 1000;
    mechAt(1, 4, 5);
    changeAll(1, [](UnitRecord& u) { u.pilotingSkill = -20; });
    UnitRecord* mover = mechAt(2, 8, 8);
    interfaceState.selectedUnit = mover;
    // A push pushes the copy of list 1, which the collapse frees; the unit
    // being moved stays selected.
    EXPECT_TRUE(enter(copyIn(1, 1)));
    EXPECT_FALSE(inPlay(1));
    EXPECT_EQ(buildingState.buildings, nullptr);
    EXPECT_EQ(interfaceState.selectedUnit, mover);
}

TEST_F(EnterHexTest, AWallWithoutABuildingRecordCountsFivePoints) {
    // No addBuilding call here, so the building terrain has no record behind it.
    setHex(4, 5, 6, terrainMediumBuilding, 9);
    UnitRecord* mech = movingMech(20);
    seedDice({anyDraw(), anyDraw(), roll(7)});
    EXPECT_FALSE(enter(mech));
    EXPECT_NE(reportText().find("T397 (5)\n"), std::string::npos);
}

TEST_F(EnterHexTest, StandingOnADeckChecksTheLoadAndStopsWhenTheUnitFell) {
    setHex(4, 5, 4, terrainRoad | kTerrainDeck, 6);
    BuildingRecord* bridge = addBuilding(4, 5, 60);
    UnitRecord* mech = movingMech();
    place(1, 4, 5, 6);
    EXPECT_FALSE(enter(mech));
    // The deck holds 60, more than the 50 tons of the mech, so the building record stays in the
    // list.
    EXPECT_EQ(buildingState.buildings, bridge);   // 50 tons on a deck of 60 hold

    // Worn down below the mech's weight, the deck gives way; the mech on top
    // of it falls two levels, which this one does not survive.
    bridge->cf = 40;
    changeAll(1, [](UnitRecord& u) {
        // One point of structure and no armour everywhere make the fall fatal, so enterHex returns
        // true and the selection is cleared.
        for (int32_t l = 0; l < kLocationCount; ++l) u.structure[l] = 1;
        for (int32_t l = 0; l < kArmourLocationCount; ++l) u.armour[l] = 0;
    });
    EXPECT_TRUE(enter(mech));
    EXPECT_EQ(buildingState.buildings, nullptr);
    EXPECT_EQ(interfaceState.selectedUnit, nullptr);
}

TEST_F(EnterHexTest, AFailedControlRollMakesAVtolDriftOrCrash) {
    // The VTOL came from (4, 4) in direction 1 and turned; (3, 4) lies ahead.
    auto vtol = [&](int32_t level) {
        UnitRecord* unit = vehicleAt(1, kUnitVtol, 4, 5);
        changeAll(1, [&](UnitRecord& u) {
            u.level = level;
            u.pilotingSkill = 20;
            // sequenceState 12 with sequenceState2 1 sets up the control roll for a VTOL that
            // turned. Skill 20 makes the roll fail on the draws given below.
            u.sequenceState = 12;
            u.sequenceState2 = 1;
            u.hexesMoved = 3;
        });
        interfaceState.selectedUnit = unit;
        interfaceState.moveStepCount = 5;
        return unit;
    };

    UnitRecord* drifting = vtol(8);
    seedDice({anyDraw(), anyDraw()});
    EXPECT_FALSE(enter(drifting));
    // The drift carries the VTOL into (3, 4) at its own level 8 and drops the rest of the move.
    EXPECT_EQ(drifting->x, 3);
    EXPECT_EQ(drifting->y, 4);
    EXPECT_EQ(drifting->level, 8);
    EXPECT_EQ(interfaceState.moveStepCount, 0);
    EXPECT_NE(reportText().find("T390"), std::string::npos);
    EXPECT_NE(reportText().find("T392"), std::string::npos);
    deleteUnitById(1);

    std::memset(&reportState, 0, sizeof reportState);
    // A heavy building at level 10 in (3, 4) rises above the VTOL's level 8, so the drift crashes
    // into it instead of entering.
    setHex(3, 4, 6, terrainHeavyBuilding, 10);
    UnitRecord* crashing = vtol(8);
    seedDice({anyDraw(), anyDraw(), roll(7), roll(7)});
    EXPECT_FALSE(enter(crashing));
    EXPECT_NE(reportText().find("T393 8 T252\f"), std::string::npos) << reportText();
    // The crash leaves the VTOL in column 4 at ground level 6 with 2 front armour, one hex less
    // moved, and the move-accident mark set.
    EXPECT_EQ(crashing->armour[kVehFront], 2);
    EXPECT_EQ(crashing->statusMarks[kMarkMoveAccident], 1);
    EXPECT_EQ(crashing->hexesMoved, 2);
    EXPECT_EQ(crashing->x, 4);
    EXPECT_EQ(crashing->level, 6);
}

TEST_F(EnterHexTest, AShipDriftsOnlyIntoWater) {
    for (int32_t y = 0; y < 12; ++y) {
        // Columns 3 and 4 are deep water, so the ship has water to drift into; it moves to column
        // 3 as the test expects.
        setHex(3, y, 3, terrainDeepWater, 3);
        setHex(4, y, 3, terrainDeepWater, 3);
    }
    UnitRecord* ship = vehicleAt(1, kUnitShip, 4, 5);
    changeAll(1, [](UnitRecord& u) {
        u.level = 6;
        u.pilotingSkill = 20;
        u.sequenceState = 12;
        u.sequenceState2 = 1;
    });
    seedDice({anyDraw(), anyDraw()});
    EXPECT_FALSE(enter(ship));
    EXPECT_EQ(ship->x, 3);
}

TEST_F(EnterHexTest, ADriftOffTheMapRemovesTheUnit) {
    UnitRecord* vtol = vehicleAt(1, kUnitVtol, 0, 5);
    changeAll(1, [](UnitRecord& u) {
        u.level = 9;
        u.pilotingSkill = 20;
        u.sequenceState = 12;
        u.sequenceState2 = 1;
    });
    interfaceState.selectedUnit = vtol;
    seedDice({anyDraw(), anyDraw()});
    // The VTOL sits in column 0, so its drift leaves the map and is recorded with reason 28, the
    // same reason as a unit that walks off the map.
    EXPECT_TRUE(enterHex(0, 4, 9, 0, vtol, report()));
    EXPECT_EQ(reasonOf(1), 28);
    EXPECT_EQ(interfaceState.selectedUnit, nullptr);
}

TEST_F(EnterHexTest, AVehicleInABurningHexBurnsOnTwoToSix) {
    struct Case {
        int32_t roll;
        bool burns;
    };
    // Rolls of 2 and 6 burn the vehicle, while 7 and 12 do not, which places the cut between 6 and
    // 7.
    for (const Case c : {Case{2, true}, Case{6, true}, Case{7, false}, Case{12, false}}) {
        std::memset(&reportState, 0, sizeof reportState);
        setHex(4, 5, 6, terrainOpen | kTerrainBurning, 6);
        UnitRecord* wheeled = vehicleAt(1, kUnitWheeled, 4, 5);
        interfaceState.selectedUnit = wheeled;
        const uint32_t seed = seedFor({roll(c.roll)});
        EXPECT_EQ(enter(wheeled), c.burns) << c.roll;
        // Two draws are taken whatever the outcome, so a burning hex always moves the random
        // sequence on by the same amount.
        EXPECT_EQ(drawsTakenSince(seed), 2);
        EXPECT_NE(reportText().find("T401 " + std::to_string(c.roll) + (c.burns ? "T403" : "T402")),
                  std::string::npos)
            << reportText();
        // A burned vehicle leaves no copy in list 0 and is removed with reason 29.
        EXPECT_EQ(copyIn(0, 1) == nullptr, c.burns);
        if (c.burns) {
            EXPECT_EQ(reasonOf(1), 29);
        }
        deleteUnitById(1);
    }
}

TEST_F(EnterHexTest, RoadsAndDecksSetTheSkidStateAndFireHeatsAMech) {
    struct Case {
        const char* name;
        int32_t fromTerrain;
        int32_t toTerrain;
        int16_t before;
        int16_t after;
    };
    // Road to road or road to deck starts the state at 1. Leaving the road resets it to 0. A state
    // already at 1 stays when entering road, and open to road from 0 stays 0.
    const Case cases[] = {
        {"road to road", terrainRoad, terrainRoad, 0, 1},
        {"road to deck", terrainRoad, terrainOpen | kTerrainDeck, 0, 1},
        {"open to road", terrainOpen, terrainRoad, 0, 0},
        {"off the road", terrainRoad, terrainOpen, 1, 0},
        {"stays on the road", terrainOpen, terrainRoad, 1, 1},
    };
    for (const Case& c : cases) {
        setHex(4, 4, 6, c.fromTerrain, 6);
        setHex(4, 5, 6, c.toTerrain, 6);
        UnitRecord* mech = movingMech();
        mech->sequenceState = c.before;
        mech->facing = 0;
        enter(mech);
        EXPECT_EQ(mech->sequenceState, c.after) << c.name;
        EXPECT_EQ(mech->sequenceState2, 0) << c.name;
        deleteUnitById(1);
    }

    setHex(4, 4, 6, terrainOpen | kTerrainBurning, 6);
    setHex(4, 5, 6, terrainOpen, 6);
    UnitRecord* mech = movingMech();
    enter(mech);
    // Leaving a burning hex adds 2 heat to the mech.
    EXPECT_EQ(mech->heat, 2);
    deleteUnitById(1);

    setHex(4, 4, 6, terrainOpen, 6);
    UnitRecord* vtol = vehicleAt(2, kUnitVtol, 4, 5);
    vtol->level = 8;
    enterHex(4, 4, 8, 0, vtol, report());
    // A VTOL entering a hex gets sequenceState 11 whatever the terrain.
    EXPECT_EQ(vtol->sequenceState, 11);
}

TEST_F(EnterHexTest, TheSameSeedsGiveTheSameSkidByteForByte) {
    // Each run rebuilds the same skid from scratch, with the same seeds for the game and the
    // stored step.
    auto run = [&]() {
        deleteUnitById(1);
        std::memset(&reportState, 0, sizeof reportState);
        setHex(4, 5, 6, terrainRoad, 6);
        UnitRecord* mech = movingMech(9);
        mech->hexesMoved = 7;
        mech->sequenceState = 2;
        movementState.moveSteps[0] = MoveStep{{0, 1, 4, 5, 0, 6, 0}, 77};
        interfaceState.moveStepCount = 2;
        gameSrand(77);
        enter(mech);
        return std::string(reportText()) + "|" + std::to_string(mech->damageThisPhase) + "|" +
               std::to_string(interfaceState.moveStepCount) + "|" + std::to_string(mech->facing) + "|" +
               std::to_string(gameRand());
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace move_test
