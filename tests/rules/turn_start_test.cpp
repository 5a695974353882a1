/*
 * Tests the start of turns and phases: the initiative roll and its window, startUpPlayer and its
 * host and joiner variants, the per-turn and per-phase unit resets, and whole scripted turns. The
 * phase fixture records the calls into drawing, networking and mail as strings and holds one
 * shared generator. Tests can therefore compare call lists and check the exact number of random
 * draws. The dice convention is modelled by expectedInitiative: it seeds from the stored
 * initiative seed, and after the window the panel painter's noise draws follow. This fixes which
 * draw comes next for everything after the initiative.
 */
#include "phase_fixture.h"

#include <algorithm>
#include <numeric>

using namespace phase_test;

namespace {

// rollInitiative is followed by this many noise draws, so a test that skips them can predict the
// next gameRand value after the call.
constexpr int kNoiseDraws = 3 * 256 * 256;  // one noise fill of the 256 x 256 panel slot

// nextSeed is the first draw after seeding, which rollInitiative stores as the next initiative
// seed. rounds counts how many times all players rolled.
struct InitiativeRound {
    int32_t nextSeed;
    std::vector<int> rolls;   // the final rolls, in the order before the roll
    int rounds;
};

// The dice convention of the initiative: seed with the stored seed, store the
// next seed, then every player rolls 2d6 until all rolls differ.
InitiativeRound expectedInitiative(int32_t seed, int players) {
    // For three players with no tie this uses 1 + 3 x 2 = 7 draws. Each further round adds 6,
    // because every player rolls again, not only the tied ones.
    gameSrand(static_cast<uint32_t>(seed));
    InitiativeRound result{gameRand(), std::vector<int>(players), 0};
    for (;;) {
        ++result.rounds;
        for (int& roll : result.rolls) {
            int first = gameRand() % 6 + 1;
            roll = first + gameRand() % 6 + 1;
        }
        std::vector<int> sorted = result.rolls;
        std::sort(sorted.begin(), sorted.end());
        // Sorting a copy keeps rolls in player order while adjacent_find looks for any two equal
        // values.
        if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return result;
    }
}

// Only the first playerCount entries are valid, so the copy stops there.
std::vector<int32_t> order() {
    return std::vector<int32_t>(phaseState.playerOrder, phaseState.playerOrder + phaseState.playerCount);
}

class TurnStartTest : public PhaseWorld {
protected:
    // One unit per player keeps every seat in the order, since players without units are removed
    // when initiative is rolled.
    static void threePlayers() {
        setOrder({0, 1, 2});
        addUnit(1000, 0);
        addUnit(1001, 1);
        addUnit(1002, 2);
    }
};

TEST_F(TurnStartTest, InitiativeFollowsTheDiceConventionAndOrdersByRoll) {
    threePlayers();
    // The test replays the dice itself: it predicts the stored seed, the order sorted by ascending
    // roll, and the draw that follows the noise.
    seeds.initiativeSeed = 20240;
    InitiativeRound expected = expectedInitiative(20240, 3);
    for (int n = 0; n < kNoiseDraws; ++n) gameRand();
    int expectedNext = gameRand();
    std::vector<int32_t> expectedOrder = {0, 1, 2};
    std::sort(expectedOrder.begin(), expectedOrder.end(),
              [&](int32_t a, int32_t b) { return expected.rolls[a] < expected.rolls[b]; });

    // Reseeding with 1 before the call shows that rollInitiative seeds from seeds.initiativeSeed
    // and not from the generator's current state.
    gameSrand(1);
    rollInitiative();

    EXPECT_EQ(seeds.initiativeSeed, expected.nextSeed);
    EXPECT_EQ(order(), expectedOrder);
    EXPECT_EQ(phaseState.aktPlr, expectedOrder[0]);
    EXPECT_EQ(phaseState.turnNumber, 1);
    EXPECT_EQ(phaseState.initiativeRolled, 1);
    EXPECT_EQ(gameRand(), expectedNext) << "the panel noise follows the dice";
}

// A seed whose first round ties two of three players: the third player rolls
// again as well, so the generator ends six draws further on, not four.
TEST_F(TurnStartTest, EqualRollsAreRolledAgainByAllPlayers) {
    // The search looks for a seed whose first round has exactly one tie among three players and
    // which settles in the second round. The ASSERT stops the test if no seed below 20000 meets
    // that.
    int32_t seed = 0;
    for (int32_t candidate = 1; candidate < 20000 && !seed; ++candidate) {
        gameSrand(static_cast<uint32_t>(candidate));
        // This draw stands for the stored next seed, so the rolls below line up with those of
        // rollInitiative.
        gameRand();
        int rolls[3];
        for (int& roll : rolls) roll = roll2d6();
        bool oneTie = (rolls[0] == rolls[1]) + (rolls[0] == rolls[2]) + (rolls[1] == rolls[2]) == 1;
        if (oneTie && expectedInitiative(candidate, 3).rounds == 2) seed = candidate;
    }
    ASSERT_NE(seed, 0);
    threePlayers();
    seeds.initiativeSeed = seed;
    // The replay is called only to advance the generator past the initiative draws, so its return
    // value is not needed.
    expectedInitiative(seed, 3);
    for (int n = 0; n < kNoiseDraws; ++n) gameRand();
    int expectedNext = gameRand();

    rollInitiative();
    EXPECT_EQ(gameRand(), expectedNext);
}

TEST_F(TurnStartTest, PlayersWithoutUnitsLeaveTheOrder) {
    // Player 0 owns only a mine marker and player 1 owns nothing, so only player 2 stays in the
    // order and becomes the active player.
    setOrder({0, 1, 2});
    addUnit(1000, 0, kUnitMineMarker);
    addUnit(1002, 2);
    rollInitiative();
    EXPECT_EQ(phaseState.playerCount, 1);
    EXPECT_EQ(phaseState.playerOrder[0], 2);
    EXPECT_EQ(phaseState.aktPlr, 2);
}

TEST_F(TurnStartTest, InitiativeWindowShowsTurnRollsAndOrder) {
    // The order before the roll is {1, 3}, so rolls[0] belongs to player 1. The stored turn 4 is
    // shown as 5, the turn being started. Player 1 is listed first in the order line exactly when
    // its roll is the lower one.
    setOrder({1, 3});
    addUnit(1001, 1);
    addUnit(1003, 3);
    phaseState.turnNumber = 4;
    seeds.initiativeSeed = 77;
    InitiativeRound expected = expectedInitiative(77, 2);
    rollInitiative();

    std::string sequence = expected.rolls[0] < expected.rolls[1] ? "blau>gelb" : "gelb>blau";
    std::vector<std::string> expectedCalls = {
        "text(T443 5@5/1)",
        "text(T444@25/4)",
        "text(blau ... " + std::to_string(expected.rolls[0]) + "@45/4)",
        "text(gelb ... " + std::to_string(expected.rolls[1]) + "@60/4)",
        "text(T445@110/4)",
        "text(" + sequence + "@125/4)",
        "window(-0.200,0.100,0.200,-0.100,2)",
    };
    EXPECT_EQ(calls, expectedCalls);
    // The used size of window texture 2 is taken from the text drawn into it.
    EXPECT_EQ(textureTable.windowTextures[2].usedWidth, 236);
    EXPECT_EQ(textureTable.windowTextures[2].usedHeight, 142);
    EXPECT_TRUE(logHas("W\xfcrfle Initiative:\n"));
    EXPECT_TRUE(logHas("\nneue Reihenfolge:\n"));
}

TEST_F(TurnStartTest, StartAfterInitiativeShowsThePhaseWindowForTheSamePlayer) {
    setOrder({0, 1});
    addUnit(1000, 0);
    addUnit(1001, 1);
    phaseState.GameMode = kModeMovement;
    phaseState.aktPlr = 0;
    phaseState.initiativeRolled = 1;

    // The first start after initiative keeps the same player and opens the movement window. It
    // calls the mail hook once, runs one visibility pass and clears initiativeRolled.
    startUpPlayer();
    EXPECT_EQ(phaseState.aktPlr, 0);
    EXPECT_EQ(phaseState.GameMode, kModeWindowMovement);
    EXPECT_EQ(countCalls("EMailStuff(1)"), 1);
    EXPECT_EQ(visibilityPasses(), 1);
    EXPECT_EQ(phaseState.initiativeRolled, 0);

    // With the flag now clear, a second start for the same player in the same phase neither opens
    // a window nor calls the mail hook.
    calls.clear();
    phaseState.GameMode = kModeMovement;
    startUpPlayer();
    EXPECT_EQ(phaseState.GameMode, kModeMovement) << "the same player in the same phase gets no window";
    EXPECT_EQ(countCalls("EMailStuff(1)"), 0);
}

TEST_F(TurnStartTest, StartClearsTheSelectionAndFreesTheDrawnHexes) {
    setOrder({0});
    addUnit(1000, 0);
    phaseState.GameMode = kModeMovement;
    interfaceState.selectedHexColumn = 4;
    interfaceState.selectedUnit = unitIn(0, 1000);
    startUpPlayer();
    EXPECT_EQ(interfaceState.selectedHexColumn, -1);
    EXPECT_EQ(interfaceState.selectedUnit, nullptr);
    // freeAllHexes being the first recorded call shows that the drawn hexes are released before
    // anything else happens.
    EXPECT_EQ(calls.front(), "freeAllHexes");
}

TEST_F(TurnStartTest, NetworkPeersNotLevelLeaveThePhaseAsItIs) {
    setOrder({0, 1});
    // With every unit done the phase is over, but peersLevelAnswer false makes the joiner wait. It
    // syncs once, leaves no active player and does not send the go-ahead.
    addUnit(1000, 0)->done = 1;
    addUnit(1001, 1)->done = 1;
    netRole.isClient = 1;
    peersLevelAnswer = false;
    phaseState.GameMode = kModeMovement;
    phaseState.initiativeRolled = 0;

    startUpPlayer();
    EXPECT_EQ(phaseState.GameMode, kModeMovement);
    EXPECT_EQ(phaseState.aktPlr, -1);
    EXPECT_EQ(countCalls("syncPlayers(34,35,1)"), 1);
    EXPECT_EQ(countCalls("sendServerOk(35)"), 0);
    EXPECT_TRUE(logHas("mu\xdf noch aufs Netz warten\n"));
}

TEST_F(TurnStartTest, HostSwitchesThePhaseFromZuffiAndSendsTheGoAhead) {
    setOrder({0, 1});
    addUnit(1000, 0)->done = 1;
    addUnit(1001, 1)->done = 1;
    netRole.isServer = 1;
    phaseState.GameMode = kModeMovement;
    phaseState.initiativeRolled = 0;
    // The host draws the phase switch from seeds.Zuffi. Reseeding with that value after the call
    // and taking one draw must reproduce the stored phase seed. The 555 seed only gives the
    // generator a known state before the call.
    gameSrand(555);

    startUpPlayer();
    ASSERT_GE(phaseState.phaseSeedCount, 1);
    gameSrand(static_cast<uint32_t>(seeds.Zuffi));
    EXPECT_EQ(phaseState.phaseSeedList[0].seed, gameRand()) << "the phase switch starts from the new Zuffi";
    EXPECT_EQ(phaseState.phaseSeedList[0].phase, kModeMovement);
    EXPECT_EQ(countCalls("sendServerOk(35)"), 1);
    EXPECT_EQ(phaseState.GameMode, kModeWindowReaction);
}

TEST_F(TurnStartTest, WinnerAtTheEndOfTurnEndsTheGame) {
    setOrder({0, 1});
    addUnit(1000, 0);
    addUnit(1001, 1);
    // Player 1 wins by still having units in turn 0 or later.
    goalState.goalTable[1][0].kind = 6;
    goalState.goalTable[1][0].parameters[0] = 1;
    goalState.goalCount[1] = 1;
    for (int32_t id : {1000, 1001}) changeUnit(id, [](UnitRecord& u) { u.done = 1; });
    interfaceState.gameLoopActive = 1;
    phaseState.GameMode = kModePhysicalFire;

    startUpPlayer();
    EXPECT_EQ(phaseState.GameMode, kModeGameOver);
    EXPECT_EQ(interfaceState.gameLoopActive, 0);
}

// Both sides lose their last units in the same phase: the next initiative
// leaves nobody in the order, and the game ends without a winner instead of
// running through empty turns.
TEST_F(TurnStartTest, NobodyLeftEndsTheGameWithoutWinner) {
    setOrder({0, 1});
    // Only a mine marker is left, so the initiative order ends up empty. startUpPlayer then ends
    // the game, and the sum of winnerFlags shows that nobody won.
    addUnit(1000, 0, kUnitMineMarker);
    interfaceState.gameLoopActive = 1;

    rollInitiative();
    EXPECT_EQ(phaseState.playerCount, 0);
    EXPECT_EQ(phaseState.aktPlr, -1);

    phaseState.GameMode = kModeMovement;
    startUpPlayer();
    EXPECT_EQ(phaseState.GameMode, kModeGameOver);
    EXPECT_EQ(interfaceState.gameLoopActive, 0);
    EXPECT_EQ(std::accumulate(goalState.winnerFlags, goalState.winnerFlags + kMaxPlayers, 0), 0);
}

TEST_F(TurnStartTest, NobodyLeftEndsTheGameOnTheJoinerAndTheHostToo) {
    // Both start functions must see playerCount 0 as the end of the game, not as a turn without
    // players. The host still sends its go-ahead once.
    phaseState.playerCount = 0;
    phaseState.GameMode = kModeEndOfTurn;
    startUpPlayerClient();
    EXPECT_EQ(phaseState.GameMode, kModeGameOver);

    netRole.isServer = 1;
    phaseState.GameMode = kModeMovement;
    interfaceState.gameLoopActive = 1;
    startUpPlayerServer();
    EXPECT_EQ(phaseState.GameMode, kModeGameOver);
    EXPECT_EQ(interfaceState.gameLoopActive, 0);
    EXPECT_EQ(countCalls("sendServerOk(35)"), 1) << "the joiners learn of the end from the go-ahead";
}

// In a network game only the machine that plays the computer seat acts for it.
TEST_F(TurnStartTest, ComputerMayActInMovementWeaponsAndDeployment) {
    struct Case {
        int32_t mode;
        bool network;
        uint8_t seatHere;
        uint8_t mayAct;
    };
    // Local play lets the computer act in movement and weapon declaration but not in reaction. In
    // a network game the value follows localPlayers: only a seat played on this machine may act.
    for (Case c : {Case{kModeMovement, false, 0, 1}, Case{kModeWeaponDeclaration, false, 0, 1},
                   Case{kModeReaction, false, 0, 0}, Case{kModeMovement, true, 1, 1},
                   Case{kModeMovement, true, 0, 0}}) {
        // Each case clears the world and call tables again, because the loop does not get a fresh
        // fixture per case.
        clearWorld();
        fillCallTables();
        setOrder({0});
        armWithLaser(*addUnit(1000, 0));
        seatState.localPlayers[0] = c.seatHere;
        seatState.optionFlags[kOptMovmentActsAtOnce] = 1;  // the unit acts on every machine
        setAllAktiveUnitsOn(c.mode);
        seatState.computerPlayers[0] = 1;
        netRole.isServer = c.network ? 1 : 0;
        phaseState.GameMode = c.mode;
        startUpPlayer();
        // The host role is switched off again so it does not carry over into the next case.
        netRole.isServer = 0;
        EXPECT_EQ(interfaceState.computerMayAct, c.mayAct) << "mode " << c.mode << " network " << c.network;
    }
}

TEST_F(TurnStartTest, HostStartsDeploymentAndSendsTheGoAhead) {
    setOrder({0, 1});
    seatState.localPlayers[0] = 1;
    addUnit(1000, 0);
    // Setting startZone to 0 gives the unit a zone to deploy in, so the host has deployment work.
    // It takes player 0, opens the deployment window and sends the go-ahead.
    changeUnit(1000, [](UnitRecord& u) { u.startZone = 0; });
    setAllAktiveUnitsOn(kModeDeploymentPending);
    phaseState.GameMode = kModeDeploymentPending;
    phaseState.gameModeChanged = 1;

    startUpPlayerServer();
    EXPECT_EQ(phaseState.gameModeChanged, 0);
    EXPECT_EQ(phaseState.aktPlr, 0);
    EXPECT_EQ(phaseState.GameMode, kModeWindowDeployment);
    EXPECT_EQ(countCalls("sendServerOk(35)"), 1);
    EXPECT_EQ(visibilityPasses(), 1);
}

TEST_F(TurnStartTest, DeploymentWithNothingToPlaceReportsReady) {
    setOrder({0, 1});
    // This unit has no start zone set, so nothing is placed. The joiner has no active player,
    // syncs once and stays in deployment mode.
    addUnit(1000, 0);
    setAllAktiveUnitsOn(kModeDeployment);
    phaseState.GameMode = kModeDeployment;
    startUpPlayerClient();
    EXPECT_EQ(phaseState.aktPlr, -1);
    EXPECT_EQ(countCalls("syncPlayers(34,35,1)"), 1);
    EXPECT_EQ(phaseState.GameMode, kModeDeployment);
}

TEST_F(TurnStartTest, JoinerKeepsThePlayerTheHostNamed) {
    // Player 1 has three units against player 0's one, yet the joiner keeps the player named by
    // the host while gameModeChanged is set. It moves on to player 1 only after unit 1000 is done.
    seatState.optionFlags[kOptMovmentActsAtOnce] = 1;
    setOrder({0, 1});
    addUnit(1000, 0);
    addUnit(1001, 1);
    addUnit(1002, 1);
    addUnit(1003, 1);
    phaseState.GameMode = kModeMovement;
    phaseState.aktPlr = 0;
    phaseState.gameModeChanged = 1;

    startUpPlayerClient();
    EXPECT_EQ(phaseState.aktPlr, 0) << "alternation would have handed over to player 1";
    EXPECT_EQ(phaseState.GameMode, kModeWindowMovement);
    EXPECT_EQ(phaseState.gameModeChanged, 0);
    EXPECT_EQ(phaseState.initiativeRolled, 0);

    phaseState.GameMode = kModeMovement;
    unitIn(0, 1000)->done = 1;
    startUpPlayerClient();
    EXPECT_EQ(phaseState.aktPlr, 1);
}

TEST_F(TurnStartTest, JoinerStopsAtTheEndOfTurn) {
    setOrder({0, 1});
    addUnit(1000, 0);
    phaseState.GameMode = kModeEndOfTurn;
    startUpPlayerClient();
    EXPECT_EQ(phaseState.GameMode, kModeEndOfTurn);
    EXPECT_EQ(visibilityPasses(), 0);
}

TEST_F(TurnStartTest, PerTurnAndPerPhaseResets) {
    addUnit(1000, 0);
    // Every field is set to a non-default value so that each reset is visible. Unit 1000 exists in
    // every unit list, and setupAllUnits must reset each copy.
    auto dirty = [](UnitRecord& u) {
        u.hexesMoved = 2;
        u.moveMode = kMoveJump;
        u.sequenceState = 11;
        u.standUpAttempts = 1;
        u.damageThisPhase = 9;
        u.target[0] = 1001;
        u.target[1] = kTargetBuilding;
        u.shotCount[0] = 3;
        u.shotCount[1] = 4;
        u.savedShotCount[0] = 3;
        u.savedShotCount[1] = 4;
    };
    changeUnit(1000, dirty);
    interfaceState.moveStepCount = 5;
    setupAllUnits();
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        const UnitRecord* unit = unitIn(list, 1000);
        EXPECT_EQ(unit->hexesMoved, 0);
        EXPECT_EQ(unit->moveMode, kMoveNone);
        EXPECT_EQ(unit->sequenceState, 0);
        EXPECT_EQ(unit->standUpAttempts, 0);
        EXPECT_EQ(unit->damageThisPhase, 0);
        EXPECT_EQ(unit->target[0], kTargetNone);
        EXPECT_EQ(unit->target[1], kTargetNone);
        EXPECT_EQ(unit->shotCount[1], 0);
        // setupAllUnits clears shotCount[1] but keeps savedShotCount, while setupAllUnits2 clears
        // shotCount[0] and savedShotCount[1] and keeps the targets. Each also resets
        // moveStepCount.
        EXPECT_EQ(unit->savedShotCount[0], 3) << "kept for the hit phases";
    }
    EXPECT_EQ(interfaceState.moveStepCount, 0);

    changeUnit(1000, dirty);
    interfaceState.moveStepCount = 5;
    setupAllUnits2();
    const UnitRecord* unit = unitIn(3, 1000);
    EXPECT_EQ(unit->shotCount[0], 0);
    EXPECT_EQ(unit->savedShotCount[1], 0);
    EXPECT_EQ(unit->target[0], 1001) << "targets stay";
    EXPECT_EQ(interfaceState.moveStepCount, 0);
}

// Drives whole turns headless: the main loop's transitions, a player who ends
// his part unit by unit, and an attack resolution that resolves one attacker
// per step. The real painters draw their noise, so the dice are the game's.
class WholeTurnTest : public PhaseWorld {
protected:
    // One observed pair of mode and active player. note records it only when it differs from the
    // last entry, so steps lists the changes of state.
    struct Step {
        int32_t mode;
        int32_t aktPlr;
        bool operator==(const Step&) const = default;
    };

    // Everything two runs must agree on for the game to count as reproducible: the states, each
    // initiative order, the recorded calls, both seeds, and each unit's seed and heat.
    struct Run {
        std::vector<Step> steps;
        std::vector<std::vector<int32_t>> initiativeOrders;
        std::vector<std::string> calls;
        int32_t zuffi;
        int32_t initiativeSeed;
        std::vector<int32_t> unitSeeds;
        bool operator==(const Run&) const = default;
    };

    static void note(Run& run) {
        Step step{phaseState.GameMode, phaseState.aktPlr};
        if (run.steps.empty() || !(run.steps.back() == step)) run.steps.push_back(step);
    }

    // The main loop's part: the transitions it applies while the flag is set,
    // and the start of a new turn at the end of one.
    static void mainLoopStep(Run& run) {
        // Each entry maps one mode to the next and carries a flag, following the main loop. The
        // numbers are used as they stand.
        static constexpr ModeTransition kTransitions[] = {
            {13, 1, true},  {51, 1, false}, {14, 2, true},  {54, 2, false}, {17, 3, true},
            {55, 3, false}, {18, 4, true},  {56, 4, false}, {50, 1, true},  {36, 30, true},
            {52, 30, true}, {46, 40, true}, {64, 40, true}, {37, 32, true}, {53, 32, true},
            {47, 42, true}, {65, 42, true}, {19, 19, true}, {62, 19, false}, {66, 49, false},
            {1, 1, true},   {49, 49, true},
        };
        applyModeTransition(kTransitions);
        note(run);
        // A new turn is started only at the end of a turn, and only when netzMode is below zero.
        // Each initiative order is recorded before startNewTurn.
        if (phaseState.GameMode == kModeEndOfTurn && seatState.netzMode < 0) {
            rollInitiative();
            run.initiativeOrders.push_back(order());
            startNewTurn();
            note(run);
        }
    }

    // The scripted players: units stand, units 1000 and 1001 shoot at each
    // other and a hit heats the target by a roll of two dice.
    static void act() {
        // Three callbacks are passed in order: one that does nothing, the target choice (1000 and
        // 1001 pick each other), and the resolution. The resolution reseeds from the shot's seed
        // and then rolls, so the heat a hit adds depends only on that seed.
        actScripted([](UnitRecord*) {}, [](const UnitRecord& unit) { return unit.unitId == 1000 ? 1001 : 1000; },
                    [](UnitRecord* unit) {
                        gameSrand(static_cast<uint32_t>(unit->shots[0][0].seed));
                        findUnitById(unit->target[0], 1)->heat += roll2d6();
                    });
    }

    static Run playTurns(int turns, bool closeCombat = false) {
        clearWorld();
        fillCallTables();
        setOrder({0, 1});
        armWithLaser(*addUnit(1000, 0));
        armWithLaser(*addUnit(1001, 1));
        if (closeCombat) placeEnemyAhead(1000, 1001);
        // Fixed seeds and the start at end of turn make the first loop step roll the initiative
        // for turn 0.
        seeds.initiativeSeed = 31337;
        seeds.Zuffi = 4242;
        phaseState.GameMode = kModeEndOfTurn;
        gameSrand(1);

        Run run;
        note(run);
        // The loop runs until turns + 1 initiatives have been rolled, so the last turn ends and
        // the next one begins. The guard of 500 steps stops a run that never gets that far.
        for (int guard = 0; guard < 500 && run.initiativeOrders.size() <= static_cast<std::size_t>(turns); ++guard) {
            mainLoopStep(run);
            act();
        }
        run.calls = calls;
        run.zuffi = seeds.Zuffi;
        run.initiativeSeed = seeds.initiativeSeed;
        // The seed and heat of each unit in list 1 are stored in pairs. The heat shows that the
        // scripted hits were resolved the same way.
        for (UnitRecord* unit : listNodes(unitState.unitLists[1])) {
            run.unitSeeds.push_back(unit->unitSeed);
            run.unitSeeds.push_back(unit->heat);
        }
        return run;
    }

    static std::vector<int32_t> phases(const Run& run) {
        std::vector<int32_t> result;
        for (const Step& step : run.steps) {
            // Only these modes count as phases. A phase is added only when it differs from the
            // last one added, so its window and player changes do not repeat it.
            bool phase = step.mode == 1 || step.mode == 2 || step.mode == 3 || step.mode == 4 || step.mode == 30 ||
                         step.mode == 32 || step.mode == 49 || step.mode == 50 || step.mode == 80;
            if (phase && (result.empty() || result.back() != step.mode)) result.push_back(step.mode);
        }
        return result;
    }

    // The acting players of one phase, in the order they acted.
    static std::vector<int32_t> actors(const Run& run, int32_t mode, int turn) {
        std::vector<int32_t> result;
        // Starting at -1 means steps recorded before the first turn start belong to no turn. Each
        // kModeTurnStart moves to the next turn.
        int turnIndex = -1;
        for (const Step& step : run.steps) {
            if (step.mode == kModeTurnStart) {
                ++turnIndex;
                continue;
            }
            if (turnIndex != turn || step.mode != mode) continue;
            if (result.empty() || result.back() != step.aktPlr) result.push_back(step.aktPlr);
        }
        return result;
    }
};

TEST_F(WholeTurnTest, TurnsRunThroughThePhasesInOrder) {
    Run run = playTurns(2);
    ASSERT_GE(run.initiativeOrders.size(), 2u);
    // Each turn runs through the modes 80, 50, 1, 2, 3 and 30. The closing 80, 50 is the start of
    // the third turn that ends the loop.
    EXPECT_EQ(phases(run), (std::vector<int32_t>{80, 50, 1, 2, 3, 30, 80, 50, 1, 2, 3, 30, 80, 50}));

    for (int turn = 0; turn < 2; ++turn) {
        std::vector<int32_t> initiative = run.initiativeOrders[turn];
        std::vector<int32_t> reversed(initiative.rbegin(), initiative.rend());
        EXPECT_EQ(actors(run, kModeMovement, turn), initiative) << "turn " << turn;
        // Reaction runs in the reverse order of the initiative. Movement, declaration and fire
        // follow the initiative order.
        EXPECT_EQ(actors(run, kModeReaction, turn), reversed) << "turn " << turn;
        EXPECT_EQ(actors(run, kModeWeaponDeclaration, turn), initiative) << "turn " << turn;
        EXPECT_EQ(actors(run, kModeWeaponFire, turn), initiative) << "turn " << turn;
    }
    const std::string log = logText();
    int endsOfTurn = 0;
    // Each turn that ended writes this log line once, so two played turns give two lines.
    for (std::size_t at = log.find("doEndeStuff in\n"); at != std::string::npos;
         at = log.find("doEndeStuff in\n", at + 1)) {
        ++endsOfTurn;
    }
    EXPECT_EQ(endsOfTurn, 2);
}

TEST_F(WholeTurnTest, UnitsInReachGetAPhysicalPhase) {
    Run run = playTurns(1, true);
    // Placing unit 1001 ahead of unit 1000 adds phase 4, in which only player 0 declares.
    EXPECT_EQ(phases(run), (std::vector<int32_t>{80, 50, 1, 2, 3, 30, 4, 80, 50}));
    EXPECT_EQ(actors(run, kModePhysicalDeclaration, 0), (std::vector<int32_t>{0}));
}

TEST_F(WholeTurnTest, SameSeedsGiveTheSameGame) {
    Run first = playTurns(3);
    Run second = playTurns(3);
    EXPECT_EQ(first.steps, second.steps);
    EXPECT_EQ(first.initiativeOrders, second.initiativeOrders);
    EXPECT_EQ(first.calls, second.calls);
    EXPECT_EQ(first.zuffi, second.zuffi);
    EXPECT_EQ(first.initiativeSeed, second.initiativeSeed);
    EXPECT_EQ(first.unitSeeds, second.unitSeeds);
    // A nonzero first seed shows that the units' seeds were actually set, so equal values are not
    // just two sets of zeros.
    EXPECT_NE(first.unitSeeds[0], 0);
}

}  // namespace

// A joiner whose go-ahead names a phase in which nobody at this machine has
// anything to do reports its part over at once instead of waiting for itself.
TEST_F(TurnStartTest, AJoinerWithNothingToDoReportsItsPartOverAtOnce) {
    setOrder({0, 1});
    addUnit(1000, 0);
    addUnit(1001, 1);
    // Every unit in every list is marked done, so nobody at this machine has anything to do in
    // weapon declaration.
    setAllAktiveUnitsOn(kModeMovement);
    for (int32_t list = 0; list < kMaxPlayers; ++list)
        for (UnitRecord* unit = unitState.unitLists[list]; unit; unit = listNext(*unit)) unit->done = 1;
    phaseState.GameMode = kModeWeaponDeclaration;
    phaseState.aktPlr = 0;
    netRole.isClient = 1;
    startUpPlayerClient();
    // The joiner role is cleared again at once so it does not carry over into later tests.
    netRole.isClient = 0;
    EXPECT_EQ(phaseState.aktPlr, -1);
    EXPECT_EQ(countCalls("syncPlayers(34,35,1)"), 1);
    EXPECT_EQ(phaseState.GameMode, kModeWeaponDeclaration) << "no phase window for nobody";
}
