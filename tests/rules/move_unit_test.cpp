/*
 * Tests for the movement functions (doMoveOption, doMoveStep, undoMoveStep, goProne, tryStandUp,
 * chargeUnit, drawMoveArrows), run against the MoveWorld fixture's global state. Each test checks
 * unit position, points left, the step stack, the path points and the logged stub calls. SetUp
 * puts mech 1 on hex 4,4 facing 0 with 5 points and one path point at its world position, and
 * offer fills the choice list that doMoveOption picks from. Recorded steps live in
 * movementState.moveSteps, counted by interfaceState.moveStepCount, and undo replays them from the
 * move start. Tests that write steps by hand must therefore set that count as well.
 */
#include "tests/rules/move_fixture.h"

namespace move_test {
namespace {

class MoveUnitTest : public MoveWorld {
protected:
    // Every test starts from this state: player 0 acts and views in game mode 5, and the camera
    // eye is at 1,2,3, which the camera flight check reads back as eyeGoal[2] = 3.
    void SetUp() override {
        MoveWorld::SetUp();
        phaseState.aktPlr = 0;
        phaseState.viewPlr = 0;
        phaseState.GameMode = 5;
        interfaceState.cameraEye[0][0] = 1.0f;
        interfaceState.cameraEye[0][1] = 2.0f;
        interfaceState.cameraEye[0][2] = 3.0f;
        // The facing is zeroed before setUnitWorldPos so the stored world position and angle match
        // facing 0.
        unit = mechAt(1, 4, 4);
        unit->facing = unit->torsoFacing = 0;
        setUnitWorldPos(unit);
        interfaceState.selectedUnit = unit;
        // The fifth field is the one UndoKeepsTheTorsoTwistAndRestoresAStandUp sets to 1 to have
        // undo lay the mech back down.
        movementState.moveStart = MoveStart{4, 4, 6, 0, 0};
        movementState.movePointsLeft = 5;
        // The path starts with the unit's own position, so the first step into another hex makes
        // the count 2.
        movePathState.pathPointCount = 1;
        movePathState.pathPoints[0] = {unit->worldPos[0], unit->worldPos[1], unit->worldPos[2]};
    }

    // Puts exactly these options into the choice list.
    static void offer(std::initializer_list<MoveOption> options) {
        // Options land at indexes 0, 1, ... in the order given, and the count is set after the
        // loop.
        int32_t i = 0;
        for (const MoveOption& option : options) {
            ChoiceListEntry& entry = choiceListState.choiceList[i++];
            // Word order of a choice entry, and of every MoveOption literal in these tests: code,
            // cost, x, y, facing, level, torso facing; {0, 2, 4, 5, 0, 6, 0} is a code-0 step into
            // hex 4,5 costing 2.
            const int32_t words[7] = {option.code,   option.cost,  option.x,          option.y,
                                      option.facing, option.level, option.torsoFacing};
            for (int w = 0; w < 7; ++w) entry.words[w] = words[w];
        }
        choiceListState.choiceCount = i;
    }

    // Reads the option of a recorded step, not of the choice list.
    static MoveOption step(int32_t index) { return movementState.moveSteps[index].option; }

    // Totals the armour over all locations, so a loss can be checked without knowing where the
    // hits went.
    static int32_t armourLeft(const UnitRecord& unit) {
        int32_t sum = 0;
        for (int32_t armour : unit.armour) sum += armour;
        return sum;
    }

    UnitRecord* unit = nullptr;
};

TEST_F(MoveUnitTest, AChosenOptionIsCarriedOutRecordedAndShown) {
    // doMoveOption picks by code, not by list position: code 0 is the second entry, so the unit
    // steps to 4,5 and 5 - 2 leaves 3 points.
    offer({{1, 1, 4, 4, 1, 6, 1}, {0, 2, 4, 5, 0, 6, 0}});
    doMoveOption(0, 1, 0);
    EXPECT_EQ(unit->y, 5);
    EXPECT_EQ(movementState.movePointsLeft, 3);
    ASSERT_EQ(interfaceState.moveStepCount, 1);
    EXPECT_EQ(step(0).code, 0);
    EXPECT_EQ(step(0).y, 5);
    // A plain step records seed 0; only steps with a random part, such as going prone, store a
    // drawn seed.
    EXPECT_EQ(movementState.moveSteps[0].seed, 0);
    ASSERT_EQ(movePathState.pathPointCount, 2);
    EXPECT_FLOAT_EQ(movePathState.pathPoints[1].y, 5.0f);
    EXPECT_FLOAT_EQ(unit->worldPos[1], 5.0f);
    // The logged calls are compared verbatim, in order: the noise call, then two text lines.
    const std::vector<std::string> expected = {
        "noise(1,5,5,250,31,20)",
        "text(T75's: 3   T76: 0,-1,7,0,1)",
        "text(T77: N117  ,-1,22,0,1)",
    };
    EXPECT_EQ(calls, expected);
    const CameraFlight& flight = interfaceState.cameraFlight;
    EXPECT_EQ(flight.active, 1);
    // The flight keeps the eye height of 3 from SetUp and aims at the new hex row 5, at speed 0.01
    // on both axes.
    EXPECT_FLOAT_EQ(flight.eyeGoal[2], 3.0f);
    EXPECT_FLOAT_EQ(flight.targetGoal[1], 5.0f);
    EXPECT_FLOAT_EQ(flight.speed[0], 0.01f);
    EXPECT_FLOAT_EQ(flight.speed[1], 0.01f);
}

TEST_F(MoveUnitTest, ALimitedStepMustBeAffordable) {
    offer({{0, 3, 4, 5, 0, 6, 0}});
    movementState.movePointsLeft = 1;
    // A third argument of 1 demands that the cost be affordable: a cost of 3 with 1 point left is
    // refused, and nothing moves or is recorded.
    doMoveOption(0, 1, 1);
    EXPECT_EQ(unit->y, 4);
    EXPECT_EQ(interfaceState.moveStepCount, 0);
    // With 0 the same step goes through and the points go negative: 1 - 3 = -2.
    doMoveOption(0, 1, 0);
    EXPECT_EQ(unit->y, 5);
    EXPECT_EQ(movementState.movePointsLeft, -2);
}

TEST_F(MoveUnitTest, ATurnAddsNoPathPointButItsReplayDoes) {
    offer({{1, 1, 4, 4, 1, 6, 1}});
    // A turn on the spot (same hex 4,4, new facing 1) is recorded but adds no path point.
    doMoveOption(1, 1, 0);
    EXPECT_EQ(movePathState.pathPointCount, 1);
    offer({{0, 1, 3, 4, 1, 6, 1}});
    // A step into hex 3,4 adds the second path point.
    doMoveOption(0, 1, 0);
    EXPECT_EQ(movePathState.pathPointCount, 2);

    // Undo drops the last step and replays the rest from the move start: the unit is back on 4,4
    // with the turn's facing, and the replayed turn now adds a path point of its own.
    undoMoveStep();
    EXPECT_EQ(interfaceState.moveStepCount, 1);
    EXPECT_EQ(unit->x, 4);
    EXPECT_EQ(unit->y, 4);
    EXPECT_EQ(unit->facing, 1);
    EXPECT_EQ(unit->torsoFacing, 1);
    EXPECT_EQ(movePathState.pathPointCount, 2);
    // The replay counts from the unit's full allowance, not from the 5 set in SetUp, so only the
    // turn's cost of 1 is missing.
    EXPECT_EQ(movementState.movePointsLeft, getAllBPs(unit, 0) - 1);
}

TEST_F(MoveUnitTest, UndoKeepsTheTorsoTwistAndRestoresAStandUp) {
    // The mech stands now, but the move start's last field of 1 says it lay at the start.
    unit->statusMarks[kMarkProne] = 0;
    movementState.moveStart = MoveStart{4, 4, 6, 0, 1};
    unit->torsoFacing = 1;
    offer({{2, 1, 4, 4, 5, 6, 0}});
    doMoveOption(2, 1, 0);
    // A second step is written by hand, with the count raised to 2, so that undo removes it and
    // replays only the first.
    movementState.moveSteps[1] = MoveStep{{7, 2, 4, 4, 5, 6, 0}, 9};
    interfaceState.moveStepCount = 2;

    undoMoveStep();
    // Prone comes back from the move start, facing 5 from the replayed step, and the torso facing
    // ends at the replayed option's 0, not the 1 set before.
    EXPECT_EQ(unit->statusMarks[kMarkProne], 1);
    EXPECT_EQ(unit->facing, 5);
    EXPECT_EQ(unit->torsoFacing, 0);
}

TEST_F(MoveUnitTest, UndoInJumpPlanningCountsJumpPoints) {
    // Mode 8 plans a jump; its code-12 steps are counted against the unit's jump points.
    phaseState.GameMode = 8;
    offer({{12, 1, 3, 3, 0, 6, 0}});
    doMoveOption(12, 1, 0);
    offer({{12, 1, 2, 3, 0, 6, 0}});
    doMoveOption(12, 1, 0);
    undoMoveStep();
    // After undo one jump step of cost 1 remains, so the points are jumpPoints - 1, and undo also
    // logs remove(27).
    EXPECT_EQ(movementState.movePointsLeft, unit->jumpPoints - 1);
    EXPECT_TRUE(called("remove(27)"));
}

TEST_F(MoveUnitTest, TheStepStackAndThePathNeverOverflow) {
    // Turns take room on the stack only.
    for (int32_t i = 0; i < kMoveStepsSize + 3; ++i) {
        // Cost-0 turns keep the points at 5, so only the stack size can stop a turn.
        offer({{1, 0, 4, 4, (i + 1) % 6, 6, (i + 1) % 6}});
        doMoveOption(1, 1, 0);
    }
    EXPECT_EQ(interfaceState.moveStepCount, kMoveStepsSize);
    // The last turn recorded is the one at i = kMoveStepsSize - 1, facing kMoveStepsSize % 6; the
    // three extra turns were refused.
    EXPECT_EQ(unit->facing, kMoveStepsSize % 6);
    EXPECT_EQ(movementState.movePointsLeft, 5);
    // Going prone with a full stack records nothing and costs nothing.
    goProne(1);
    EXPECT_EQ(interfaceState.moveStepCount, kMoveStepsSize);
    EXPECT_EQ(movementState.movePointsLeft, 5);

    // Steps to other hexes take a path point each; the path holds 28.
    interfaceState.moveStepCount = 0;
    for (int32_t i = 0; i < kPathPointsSize + 3; ++i) {
        // The unit alternates between rows 5 and 4, so each step enters another hex and adds a
        // point.
        offer({{0, 0, 4, unit->y == 4 ? 5 : 4, 0, 6, 0}});
        doMoveOption(0, 1, 0);
    }
    EXPECT_EQ(movePathState.pathPointCount, kPathPointsSize);
    // The start point fills one slot, so a full path holds one step fewer than its size; the three
    // extra steps were refused.
    EXPECT_EQ(interfaceState.moveStepCount, kPathPointsSize - 1);
    offer({{1, 0, unit->x, unit->y, 1, 6, 1}});
    doMoveOption(1, 1, 0);
    offer({{1, 0, unit->x, unit->y, 2, 6, 2}});
    doMoveOption(1, 1, 0);
    // Turns still go onto the stack after the path is full.
    EXPECT_EQ(interfaceState.moveStepCount, kPathPointsSize + 1);

    // Replaying 28 steps that all add a point stays within the path.
    undoMoveStep();
    // The replay refills the path to its size and writes no further.
    EXPECT_EQ(movePathState.pathPointCount, kPathPointsSize);
}

TEST_F(MoveUnitTest, GoingProneIsRecordedWithASeedOrTakenAtOnce) {
    movementState.movePointsLeft = 0;
    // With no points left, going prone is neither recorded nor logged.
    goProne(1);
    EXPECT_EQ(interfaceState.moveStepCount, 0);
    EXPECT_TRUE(calls.empty());

    movementState.movePointsLeft = 2;
    // Reseeding with 31 before and after predicts the first draw, which goProne must store as the
    // step's seed.
    gameSrand(31);
    const int32_t seed = gameRand();
    gameSrand(31);
    goProne(1);
    ASSERT_EQ(interfaceState.moveStepCount, 1);
    EXPECT_EQ(step(0).code, 6);
    EXPECT_EQ(step(0).cost, 1);
    EXPECT_EQ(movementState.moveSteps[0].seed, seed);
    // goProne(1) only records the step: the mech still stands, and one point is spent.
    EXPECT_EQ(unit->statusMarks[kMarkProne], 0);
    EXPECT_EQ(movementState.movePointsLeft, 1);

    // goProne(0) lays the mech down at once and spends the last point.
    goProne(0);
    EXPECT_EQ(unit->statusMarks[kMarkProne], 1);
    EXPECT_EQ(movementState.movePointsLeft, 0);
}

TEST_F(MoveUnitTest, PlaybackOfGoingProneWithTheLastPointLaysTheMechDown) {
    movementState.movePointsLeft = 1;
    movementState.moveSteps[0] = MoveStep{{6, 1, 4, 4, 0, 6, 0}, 5};
    interfaceState.moveStepCount = 1;
    // Playing back a recorded code-6 step with the last point leaves the mech to lie down through
    // goProne(0).
    doMoveStep(0, &movementState.moveSteps[0]);
    goProne(0);
    EXPECT_EQ(unit->statusMarks[kMarkProne], 1);
    EXPECT_EQ(movementState.movePointsLeft, 0);
}

TEST_F(MoveUnitTest, TheFirstStepOfAPlaybackMayCostMoreThanIsLeft) {
    movementState.movePointsLeft = 1;
    // With this flag set, the first step played may cost more than is left.
    movePathState.firstStepAllowed = 1;
    movementState.moveSteps[0] = MoveStep{{0, 3, 4, 5, 0, 6, 0}, 1};
    movementState.moveSteps[1] = MoveStep{{0, 1, 4, 6, 0, 6, 0}, 2};
    interfaceState.moveStepCount = 2;
    doMoveStep(0, &movementState.moveSteps[0]);
    EXPECT_EQ(unit->y, 5);
    // The cost of 3 with 1 left gives -2, and playing the step clears the flag.
    EXPECT_EQ(movementState.movePointsLeft, -2);
    EXPECT_EQ(movePathState.firstStepAllowed, 0);
    // With the flag gone and the points negative, the next step of cost 1 is refused and the unit
    // stays on row 5.
    doMoveStep(3, &movementState.moveSteps[1]);
    EXPECT_EQ(unit->y, 5);
    EXPECT_EQ(movementState.movePointsLeft, -2);
}

TEST_F(MoveUnitTest, APlayedStepAnimatesTowardsTheNewHexTheShortWayRound) {
    // Facing 5 turning to 0 goes the short way: the angle starts at -60 rather than 300 and aims
    // at 0.
    unit->facing = 5;
    setUnitWorldPos(unit);
    unit->animDurations[8] = 700;
    interfaceState.frameClock = 1234;
    movementState.moveSteps[0] = MoveStep{{1, 1, 4, 4, 0, 6, 0}, 1};
    interfaceState.moveStepCount = 1;
    // The turn takes animation slot 8, whose duration of 700 and the frame clock of 1234 are
    // copied into the unit.
    doMoveStep(0, &movementState.moveSteps[0]);
    EXPECT_FLOAT_EQ(unit->worldPos[3], -60.0f);
    EXPECT_FLOAT_EQ(unit->animTarget[3], 0.0f);
    EXPECT_EQ(unit->animSlot, 8);
    EXPECT_EQ(unit->animDuration, 700);
    EXPECT_EQ(unit->animStart, 1234);
    EXPECT_TRUE(called("moveSound(1)"));

    calls.clear();
    // With this sound word set, the move sound is not played again.
    unit->soundWord = 3;
    movementState.moveSteps[0] = MoveStep{{0, 1, 5, 4, 0, 6, 0}, 1};
    doMoveStep(8, &movementState.moveSteps[0]);
    EXPECT_FALSE(called("moveSound(1)"));
    EXPECT_FLOAT_EQ(unit->animTarget[0], 5 * kColumnSpacing);
    EXPECT_FLOAT_EQ(unit->animTarget[1], 4.5f);
    EXPECT_FLOAT_EQ(unit->animTarget[2], 3.0f);
    // The target holds the new column while the world position keeps the old one until the
    // animation moves it.
    EXPECT_FLOAT_EQ(unit->worldPos[0], 4 * kColumnSpacing);
}

TEST_F(MoveUnitTest, ForwardStepsRunOnWhileTheNextStepIsForwardToo) {
    // One row: the code played, the slot played before, the code of the following step, and the
    // slot expected.
    struct Case {
        int32_t code;
        int32_t previousSlot;
        int32_t nextCode;  // -1: the last recorded step
        int32_t slot;
    };
    // E.g. code 0 after slot 0 takes slot 1 as the last step and slot 3 when a forward step
    // follows; after slot 3 with a forward step next it takes 4.
    const Case cases[] = {
        {0, 0, -1, 1},  {0, 3, -1, 5},  {0, 4, 1, 5},   {0, 0, 0, 3},   {0, 3, 0, 4},
        {0, 4, 0, 4},   {105, 0, 0, 3}, {105, 1, 2, 1}, {1, 0, 0, 8},   {2, 3, 0, 9},
        {3, 0, 0, 2},   {12, 0, 0, 1},  {4, 4, -1, 1},  {20, 0, 20, 1},
    };
    for (const Case& c : cases) {
        // Ten points keep every row affordable, so only the slot choice varies.
        movementState.movePointsLeft = 10;
        movementState.moveSteps[0] = MoveStep{{c.code, 0, 4, 4, 0, 6, 0}, 1};
        movementState.moveSteps[1] = MoveStep{{c.nextCode, 0, 4, 4, 0, 6, 0}, 1};
        // A count of 1 makes step 0 the last; 2 exposes step 1 as the next step.
        interfaceState.moveStepCount = c.nextCode < 0 ? 1 : 2;
        doMoveStep(c.previousSlot, &movementState.moveSteps[0]);
        EXPECT_EQ(unit->animSlot, c.slot) << c.code << "/" << c.previousSlot << "/" << c.nextCode;
    }
}

TEST_F(MoveUnitTest, StandUpAttemptsTakeTwoPointsEach) {
    struct Case {
        // One row: the points at the start, the first-step flag, the piloting skill, and the
        // expected attempts, points left and prone mark.
        int32_t points;
        uint8_t firstStep;
        int32_t skill;
        int32_t attempts;
        int32_t left;
        bool prone;
    };
    // Each attempt costs 2: 3 points allow one try with 1 left, 4 allow two with 0 left, 1 allows
    // none unless the first-step flag lets one through to -1, and skill -20 stands the mech up at
    // the first try.
    const Case cases[] = {
        {3, 0, 20, 1, 1, true},  {4, 0, 20, 2, 0, true},   {1, 1, 20, 1, -1, true},
        {1, 0, 20, 0, 1, true},  {3, 0, -20, 1, 1, false},
    };
    for (const Case& c : cases) {
        // Each row starts with empty reports, so only its own attempts are counted.
        std::memset(&reportState, 0, sizeof reportState);
        unit->statusMarks[kMarkProne] = 1;
        unit->pilotingSkill = c.skill;
        unit->pilotHits = 0;
        movementState.movePointsLeft = c.points;
        movePathState.firstStepAllowed = c.firstStep;
        // The same seed for every row makes the rolls repeatable.
        gameSrand(41);
        // The playback tries again while the mech lies and has the points.
        do {
            tryStandUp();
        } while (interfaceState.selectedUnit && unit->statusMarks[kMarkProne] && movementState.movePointsLeft > 1);
        std::string text = reportOf(0);
        int attempts = 0;
        // Each attempt writes one "T404", so counting them counts the attempts.
        for (std::size_t at = text.find("T404"); at != std::string::npos; at = text.find("T404", at + 1)) ++attempts;
        EXPECT_EQ(attempts, c.attempts) << c.points << "/" << int(c.firstStep);
        EXPECT_EQ(movementState.movePointsLeft, c.left) << c.points;
        EXPECT_EQ(unit->statusMarks[kMarkProne], c.prone) << c.points;
        if (c.attempts > 0) {
            // The report opens with the unit name header followed straight by the first attempt.
            EXPECT_EQ(text.rfind("\x01Testmech\nT404", 0), 0u) << text;
            // A mech still lying leaves "T279" in the report, and one that stood up leaves "T405".
            EXPECT_NE(text.find(c.prone ? "T279" : "T405"), std::string::npos) << text;
        }
    }
}

TEST_F(MoveUnitTest, ASkiddingUnitCollidesWithTheUnitInItsWay) {
    // With this option on and the unit having moved 3 hexes in sequence state 3, chargeUnit works
    // as a skid into the unit ahead.
    seatState.optionFlags[kOptMovmentActsAtOnce] = 1;
    unit->hexesMoved = 3;
    unit->sequenceState = 3;
    place(1, 4, 5, 6);
    UnitRecord* met = mechAt(2, 4, 5, 1);
    // changeAll sets every copy of unit 2, so the copy in list 3 is checked below as well.
    changeAll(2, [](UnitRecord& u) {
        u.tonnage = 35;
        u.pilotingSkill = -20;
        for (int32_t l = 0; l < kArmourLocationCount; ++l) u.armour[l] = 60;
    });
    interfaceState.moveStepCount = 4;
    gameSrand(17);
    // false means the skidding unit stays in play; the collision also clears the recorded steps.
    EXPECT_FALSE(chargeUnit(unit, 4, 4, 0, report()));
    EXPECT_EQ(interfaceState.moveStepCount, 0);
    // The unit met loses 20 armour in total, in list 0 and in its copy in list 3.
    EXPECT_EQ(armourLeft(*met), 60 * kArmourLocationCount - 20);
    EXPECT_EQ(armourLeft(*copyIn(3, 2)), 60 * kArmourLocationCount - 20);
    EXPECT_EQ(reportOf(1).rfind("\x01Testmech\nT384 20\f", 0), 0u) << reportOf(1);
    EXPECT_EQ(reportText().rfind("T367 4\f", 0), 0u) << reportText();
    // The skidding mech took 4 and, pushing into the hex, its skid damage of 3.
    EXPECT_EQ(unit->damageThisPhase, 7);
    EXPECT_EQ(unit->x, 4);
    EXPECT_EQ(unit->y, 5);
    // The unit met is pushed one row on to 6, and the skidding mech takes its hex 4,5.
    EXPECT_EQ(met->y, 6);
}

TEST_F(MoveUnitTest, ASkidThatPushesItsUnitIntoAMinefieldEndsIt) {
    place(1, 4, 5, 6);
    mechAt(2, 4, 5, 1);
    // Mines in the way kill the unit pushed, so chargeUnit returns true and unit 1 leaves play.
    minesKill(1);
    gameSrand(17);
    EXPECT_TRUE(chargeUnit(unit, 4, 4, 0, report()));
    EXPECT_FALSE(inPlay(1));
}

TEST_F(MoveUnitTest, ASkidMeetingNobodyChangesNothing) {
    place(1, 4, 5, 6);
    mechAt(2, 4, 5, 1);
    // Unit 2 is moved away with place, so the skid meets nobody: no steps are cleared and the unit
    // stays on row 5.
    place(2, 4, 5, 7);
    interfaceState.moveStepCount = 4;
    EXPECT_FALSE(chargeUnit(unit, 4, 4, 0, report()));
    EXPECT_EQ(interfaceState.moveStepCount, 4);
    EXPECT_EQ(unit->y, 5);
}

TEST_F(MoveUnitTest, JumpArrowsAndTheEndButtons) {
    phaseState.GameMode = 8;
    movementState.movePointsLeft = 3;
    // In jump mode with 3 points the draw first removes ten buttons in a fixed order, then adds
    // the jump arrows.
    drawMoveArrows();
    const std::vector<std::string> removals = {"remove(13)", "remove(14)", "remove(40)", "remove(27)",
                                               "remove(28)", "remove(29)", "remove(30)", "remove(31)",
                                               "remove(32)", "remove(33)"};
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 10), removals);
    EXPECT_TRUE(called("button(27,56,57,0.030,0.090,-0.030,0.030)"));
    EXPECT_TRUE(called("button(28,90,91,0.082,0.060,0.022,0.000)"));
    EXPECT_TRUE(called("button(31,96,97,-0.022,0.000,-0.082,-0.060)"));
    // The end button 33 appears only once a step is recorded.
    EXPECT_FALSE(called("button(33,16,17,-0.256,-0.274,-0.370,-0.300)"));

    calls.clear();
    interfaceState.moveStepCount = 1;
    drawMoveArrows();
    EXPECT_TRUE(called("button(33,16,17,-0.256,-0.274,-0.370,-0.300)"));

    // Landing on a mech that has finished its move: the jump attack.
    calls.clear();
    mechAt(2, 4, 4, 1);
    // Once the mech on the landing hex has finished its move, button 40 takes the place and
    // geometry of button 33.
    copyIn(0, 2)->done = 1;
    drawMoveArrows();
    EXPECT_FALSE(called("button(33,16,17,-0.256,-0.274,-0.370,-0.300)"));
    EXPECT_TRUE(called("button(40,20,21,-0.256,-0.274,-0.370,-0.300)"));
}

}  // namespace
}  // namespace move_test
