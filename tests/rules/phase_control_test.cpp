/*
 * Tests for endPhase, nextPhaseWithPlayer, getNextPlayer, restoreDeclaredShots, syncUnitLists and
 * zeigePhaseWechselFenster, run against PhaseWorld's global state. endPhase takes the mode that
 * ends and returns the next mode, reordering players, choosing aktPlr and running end-of-phase
 * work. The tests read that work from the log and from its effects on a building and on the
 * minefield list. On a network host each phase end draws a seed, records the phase/seed pair and
 * reseeds the shared generator with it, and a joiner that reseeds with each pair before endPhase
 * reaches the same state. Several tests compare gameRand draws before and after a call to learn
 * how many numbers the call took from the shared generator.
 */
#include "phase_fixture.h"

#include <algorithm>

using namespace phase_test;

namespace {

// One row of the endPhase table: the options set, the mode that ends, and the expected next mode,
// player order, actor, mode handed to setAllAktiveUnitsOn and work seen.
struct EndPhaseCase {
    const char* name;
    int32_t phase;
    bool alternating;
    bool reaction;
    bool impacts;
    bool hitPhases;
    int32_t next;
    std::vector<int32_t> order;   // after the call; the order starts as 0, 1, 2
    int32_t aktPlr;               // starts as 1
    int32_t setAllMode;           // -1: the phase start marks no units
    // Always in the order the test builds it: applyBuildingDamage, createMinefieldsFromMarkers,
    // checkForGoals.
    std::vector<std::string> work;
};

// The end of the turn also runs doEndeStuff between the two, seen in the log.
const std::vector<std::string> kEndOfTurnWork = {"applyBuildingDamage", "checkForGoals"};

// E.g. ending mode 1 without alternation goes to 49 and leaves the order alone, while alternation
// reverses it to 2, 1, 0; rows that end the turn return 80, keep aktPlr at 1 and mark no units.
const EndPhaseCase kEndPhaseCases[] = {
    {"MovesThenReplay", 1, false, false, false, false, 49, {0, 1, 2}, 0, 49, {}},
    {"AlternatingMovesThenReaction", 1, true, false, false, false, 2, {2, 1, 0}, 0, 2, {}},
    {"AlternatingMovesThenWeapons", 1, true, true, false, false, 3, {2, 1, 0}, 0, 3, {}},
    {"ReplayThenReaction", 49, false, false, false, false, 2, {2, 1, 0}, 2, 2, {}},
    {"ReplayAlternatingThenWeapons", 49, true, true, false, false, 3, {2, 1, 0}, 0, 3, {}},
    {"ReactionThenWeapons", 2, false, false, false, false, 3, {2, 1, 0}, 2, 3, {}},
    {"ReactionAlternatingThenWeapons", 2, true, false, false, false, 3, {2, 1, 0}, 0, 3, {}},
    {"DeclarationThenFire", 3, true, false, false, false, 30, {0, 1, 2}, 0, 30, {}},
    {"FireThenHits", 30, false, false, false, true, 40, {0, 1, 2}, 0, 40, {}},
    {"FireThenPhysical", 30, false, false, false, false, 4, {0, 1, 2}, 0, 4, {"applyBuildingDamage"}},
    {"FireThenPhysicalAlternating", 30, true, false, false, false, 4, {0, 1, 2}, 2, 4, {"applyBuildingDamage"}},
    {"FireWithImpactsEndsTurn", 30, false, false, true, false, 80, {0, 1, 2}, 1, -1, kEndOfTurnWork},
    {"HitsThenPhysical", 40, false, false, false, true, 4, {0, 1, 2}, 0, 4, {"applyBuildingDamage"}},
    {"HitsWithImpactsEndTurn", 40, false, false, true, true, 80, {0, 1, 2}, 1, -1, kEndOfTurnWork},
    {"PhysicalDeclarationThenFire", 4, true, false, false, false, 32, {0, 1, 2}, 0, 32, {}},
    {"PhysicalFireThenHits", 32, false, false, false, true, 42, {0, 1, 2}, 0, 42, {}},
    {"PhysicalFireEndsTurn", 32, false, false, false, false, 80, {0, 1, 2}, 1, -1, kEndOfTurnWork},
    {"PhysicalHitsEndTurn", 42, false, false, false, true, 80, {0, 1, 2}, 1, -1, kEndOfTurnWork},
    {"DeploymentEndsTurn", 19, false, false, false, false, 80, {0, 1, 2}, 1, -1,
     {"applyBuildingDamage", "createMinefieldsFromMarkers", "checkForGoals"}},
    {"PendingDeploymentEndsTurn", 63, false, false, false, false, 80, {0, 1, 2}, 1, -1,
     {"applyBuildingDamage", "createMinefieldsFromMarkers", "checkForGoals"}},
    {"OtherModeUnchanged", 7, false, false, false, false, 7, {0, 1, 2}, 1, -1, {}},
};

class EndPhaseTest : public PhaseWorld, public ::testing::WithParamInterface<EndPhaseCase> {};

TEST_P(EndPhaseTest, NextPhaseOrderActorAndWork) {
    const EndPhaseCase& c = GetParam();
    setOrder({0, 1, 2});
    phaseState.aktPlr = 1;
    // Each option flag of the row is set explicitly, since the fixture's defaults are not relied
    // on.
    seatState.optionFlags[kOptMovmentActsAtOnce] = c.alternating;
    seatState.optionFlags[kOptDoReactionInEngage] = c.reaction;
    seatState.optionFlags[kOptDoImpactsInEngage] = c.impacts;
    seatState.optionFlags[kOptTrefferphasen] = c.hitPhases;
    addUnit(1000, 0);
    // The building damage of the phase takes effect: the start CF follows
    // the CF. The mine markers of deployment start the minefield list afresh.
    auto* building = new BuildingRecord{};
    // startCf differs from cf, so the two being equal afterwards shows the building damage was
    // applied.
    building->cf = 30;
    building->startCf = 50;
    buildingState.buildings = building;
    // A non-null list that comes back null shows createMinefieldsFromMarkers ran.
    minefieldState.minefields = new MinefieldRecord{};

    EXPECT_EQ(endPhase(c.phase), c.next);

    // The order is read from its first three slots, the three players set above.
    EXPECT_EQ(std::vector<int32_t>(phaseState.playerOrder, phaseState.playerOrder + 3), c.order);
    EXPECT_EQ(phaseState.aktPlr, c.aktPlr);
    std::string log = logText();
    // The goals are judged last, seen in the log.
    std::vector<std::string> work;
    if (building->startCf == building->cf) work.push_back("applyBuildingDamage");
    if (!minefieldState.minefields) work.push_back("createMinefieldsFromMarkers");
    if (log.find("checkForGoals in\n") != std::string::npos) work.push_back("checkForGoals");
    EXPECT_EQ(work, c.work);
    // doEndeStuff runs only in rows whose work is exactly kEndOfTurnWork, so the two deployment
    // rows, which also rebuild minefields, must not log it.
    EXPECT_EQ(log.find("doEndeStuff in\n") != std::string::npos, c.work == kEndOfTurnWork);
    if (c.setAllMode >= 0) {
        EXPECT_NE(log.find("setAllAktiveUnitsOn in (GameMode = " + std::to_string(c.setAllMode) + ")"),
                  std::string::npos);
    } else {
        EXPECT_EQ(log.find("setAllAktiveUnitsOn in"), std::string::npos);
    }
    // These rows leave netRole alone, so no phase seed is recorded.
    EXPECT_EQ(phaseState.phaseSeedCount, 0) << "only the network host records phase seeds";
}

INSTANTIATE_TEST_SUITE_P(Table, EndPhaseTest, ::testing::ValuesIn(kEndPhaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhaseWorld, EndOfTurnAfterImpactsResetsUnitsBeforeTheEnd) {
    seatState.optionFlags[kOptDoImpactsInEngage] = 1;
    setOrder({0, 1});
    addUnit(1000, 0);
    changeUnit(1000, [](UnitRecord& u) { u.hexesMoved = 3; });
    // With impacts taken in the engagement, ending weapon fire ends the turn, and the log must
    // show the units reset before doEndeStuff and cloned after it.
    endPhase(kModeWeaponFire);
    std::string log = logText();
    EXPECT_LT(log.find("setupAllUnits\n"), log.find("doEndeStuff\n"));
    EXPECT_LT(log.find("doEndeStuff\n"), log.find("CloneTheUnits\n"));
    // The reset reaches the record in list 0, where hexesMoved had been set to 3.
    EXPECT_EQ(unitIn(0, 1000)->hexesMoved, 0);
}

TEST_F(PhaseWorld, PhysicalPhaseClearsShotCountsOfAllLists) {
    setOrder({0, 1});
    addUnit(1000, 0);
    changeUnit(1000, [](UnitRecord& u) {
        u.shotCount[0] = 2;
        u.savedShotCount[1] = 1;
    });
    endPhase(kModeWeaponFire);
    // The fire phase's end clears current and saved shot counts in every list's copy of the unit.
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        EXPECT_EQ(unitIn(list, 1000)->shotCount[0], 0);
        EXPECT_EQ(unitIn(list, 1000)->savedShotCount[1], 0);
    }
}

TEST_F(PhaseWorld, HostRecordsEachPhaseEndAndSeedsTheGenerator) {
    netRole.isServer = 1;
    setOrder({0, 1});
    gameSrand(4711);
    // The host's first draw becomes the phase seed, and reseeding with it predicts the draw that
    // follows.
    int32_t expectedSeed = gameRand();
    gameSrand(static_cast<uint32_t>(expectedSeed));
    int expectedNext = gameRand();

    gameSrand(4711);
    endPhase(kModeWeaponDeclaration);
    // endPhase must leave the generator exactly as reseeded with the phase seed.
    EXPECT_EQ(gameRand(), expectedNext);
    ASSERT_EQ(phaseState.phaseSeedCount, 1);
    EXPECT_EQ(phaseState.phaseSeedList[0].phase, kModeWeaponDeclaration);
    EXPECT_EQ(phaseState.phaseSeedList[0].seed, expectedSeed);
    // The log line carries the mode and the seed drawn.
    EXPECT_TRUE(logHas("Beende Phase 3 (nr ist 1) mit zuffi: " + std::to_string(expectedSeed)));
}

// One call on the host may end every phase of a turn when nobody can act in
// any of them; all of those ends are recorded for the joiners.
TEST_F(PhaseWorld, HostRecordsEveryPhaseOfAnEmptyTurnInOneCall) {
    netRole.isServer = 1;
    seatState.optionFlags[kOptTrefferphasen] = 1;
    setOrder({0, 1});
    phaseState.GameMode = kModeMovement;
    phaseState.initiativeRolled = 0;
    addUnit(1000, 0);
    addUnit(1001, 1);
    // With every unit shut down nobody can act in any phase, so one call runs on to the end of the
    // turn.
    for (int32_t id : {1000, 1001}) changeUnit(id, [](UnitRecord& u) { u.statusMarks[kMarkShutDown] = 1; });

    EXPECT_EQ(nextPhaseWithPlayer(), kModeEndOfTurn);

    std::vector<int32_t> phases;
    for (int32_t i = 0; i < phaseState.phaseSeedCount; ++i) phases.push_back(phaseState.phaseSeedList[i].phase);
    // Hit phases are on, so 40 and 42 appear among the nine phases recorded in order.
    EXPECT_EQ(phases, (std::vector<int32_t>{1, 49, 2, 3, 30, 40, 4, 32, 42}));
    EXPECT_GE(kPhaseSeedListSize, 9);
}

TEST_F(PhaseWorld, AFullSeedListIsNeverWrittenPast) {
    netRole.isServer = 1;
    setOrder({0, 1});
    // The list is already full; the end is logged but not stored.
    phaseState.phaseSeedCount = kPhaseSeedListSize;
    endPhase(kModeWeaponDeclaration);
    EXPECT_EQ(phaseState.phaseSeedCount, kPhaseSeedListSize);
    EXPECT_TRUE(logHas("Phasenliste voll"));
}

// A joiner that replays the host's pairs reaches the same mode, order, dice
// and unit marks as the host; the acting player travels in the go-ahead.
TEST_F(PhaseWorld, JoinerReplayingThePairsReachesTheHostsState) {
    // Rebuilds the same world for host and joiner: two infantry units and one other, order 1, 0,
    // starting in movement.
    auto setUp = [] {
        clearWorld();
        fillCallTables();
        seatState.optionFlags[kOptTrefferphasen] = 1;
        setOrder({1, 0});
        phaseState.GameMode = kModeMovement;
        addUnit(1000, 0, kUnitInfantryFirst);
        addUnit(1001, 1, kUnitInfantryFirst);
        addUnit(1002, 1);
    };
    // Collects the done marks of every list in list order, so both sides compare the same
    // sequence.
    auto doneMarks = [] {
        std::vector<int> marks;
        for (UnitRecord* head : unitState.unitLists) {
            for (UnitRecord* unit : listNodes(head)) marks.push_back(unit->done);
        }
        return marks;
    };
    setUp();
    netRole.isServer = 1;
    gameSrand(99);
    int32_t hostMode = nextPhaseWithPlayer();
    // The pairs the host recorded are what a joiner receives.
    std::vector<PhaseSeedPair> pairs(phaseState.phaseSeedList, phaseState.phaseSeedList + phaseState.phaseSeedCount);
    std::vector<int> hostMarks = doneMarks();
    std::vector<int32_t> hostOrder(phaseState.playerOrder, phaseState.playerOrder + 2);
    int32_t hostNext = gameRand();

    setUp();
    netRole.isClient = 1;
    // A different seed on the joiner shows that only the pair seeds make the draws match.
    gameSrand(12345);
    int32_t mode = phaseState.GameMode;
    for (const PhaseSeedPair& pair : pairs) {
        gameSrand(static_cast<uint32_t>(pair.seed));
        mode = endPhase(pair.phase);
    }
    // From movement the host stops at the reaction phase after two phase ends.
    EXPECT_EQ(hostMode, kModeReaction);
    EXPECT_EQ(pairs.size(), 2u);
    EXPECT_EQ(mode, hostMode);
    EXPECT_EQ(doneMarks(), hostMarks);
    EXPECT_EQ(std::vector<int32_t>(phaseState.playerOrder, phaseState.playerOrder + 2), hostOrder);
    EXPECT_EQ(gameRand(), hostNext);
    // A client records no pairs of its own.
    EXPECT_EQ(phaseState.phaseSeedCount, 0);
}

// Nobody acts in the fire phase, so no player acts while it ends; the
// physical attacks of the next phase still find their targets.
TEST_F(PhaseWorld, PhaseWithoutShotsIsPassedToThePhysicalPhase) {
    setOrder({0, 1});
    phaseState.GameMode = kModeWeaponDeclaration;
    phaseState.initiativeRolled = 0;
    addUnit(1000, 0);
    addUnit(1001, 1);
    placeEnemyAhead(1000, 1001);

    // From weapon declaration with no shots, the call passes through the fire phases to physical
    // declaration, with player 0 to act.
    EXPECT_EQ(nextPhaseWithPlayer(), kModePhysicalDeclaration);
    EXPECT_EQ(phaseState.aktPlr, 0);
}

TEST_F(PhaseWorld, ModeWithoutPhaseEndAndNobodyToActEndsTheTurn) {
    setOrder({0, 1});
    phaseState.GameMode = 7;
    // Mode 7 has no phase end of its own (the OtherModeUnchanged row), and with nobody to act the
    // turn ends.
    EXPECT_EQ(nextPhaseWithPlayer(), kModeEndOfTurn);
}

// Units per player still to act, in the order of playerOrder.
struct AlternationCase {
    const char* name;
    std::vector<int32_t> order;
    std::vector<int32_t> counts;
    int32_t current;   // position of aktPlr
    int32_t expected;  // player, or -1
};

// E.g. with order 0, 1, counts 3 and 1 keep player 0 acting, while 1 and 2 hand over to player 1;
// -1 means nobody has a unit left to act.
const AlternationCase kAlternationCases[] = {
    {"ManyLeftActsAgain", {0, 1}, {3, 1}, 0, 0},
    {"FewLeftGivesWay", {0, 1}, {1, 2}, 0, 1},
    {"LastWithInitiativeGoesLast", {0, 1}, {1, 1}, 1, 0},
    {"EarlierPlayerWithMoreActs", {0, 1, 2}, {2, 1, 1}, 1, 0},
    {"NobodyLeft", {0, 1}, {0, 0}, 0, -1},
    {"CurrentDoneSearchesOn", {3, 1, 2}, {0, 0, 1}, 0, 2},
    {"SingleLeftAfterWrapActs", {2, 0}, {0, 1}, 1, 0},
};

class AlternationTest : public PhaseWorld, public ::testing::WithParamInterface<AlternationCase> {};

TEST_P(AlternationTest, WeightedChoiceOfTheNextPlayer) {
    const AlternationCase& c = GetParam();
    seatState.optionFlags[kOptMovmentActsAtOnce] = 1;
    phaseState.initiativeRolled = 0;
    for (std::size_t i = 0; i < c.order.size(); ++i) phaseState.playerOrder[i] = c.order[i];
    // playerCount follows the row's order, so three-player rows walk all three.
    phaseState.playerCount = static_cast<int32_t>(c.order.size());
    // current is a position in the order, so the actor is looked up through it.
    phaseState.aktPlr = c.order[c.current];
    int32_t unitId = 1000;
    for (std::size_t i = 0; i < c.order.size(); ++i) {
        for (int32_t n = 0; n < c.counts[i]; ++n) addUnit(unitId++, c.order[i]);
        // Each player also owns one finished unit, so a count of 0 still leaves the player in the
        // lists.
        addUnit(unitId, c.order[i])->done = 1;
        ++unitId;
    }
    EXPECT_EQ(getNextPlayer(kModeMovement), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, AlternationTest, ::testing::ValuesIn(kAlternationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhaseWorld, AlternationOnlyWhereTheOptionsAskForIt) {
    setOrder({0, 1});
    phaseState.aktPlr = 0;
    phaseState.initiativeRolled = 0;
    addUnit(1000, 0);
    addUnit(1001, 1);
    addUnit(1002, 1);
    addUnit(1003, 1);
    // Counts 1 and 3: alternation hands over, a player's full part keeps him.
    seatState.optionFlags[kOptPlayerChangeOnAttack] = 1;
    // Declaration alternates only under kOptPlayerChangeOnAttack, handing player 0 over for player
    // 1's three units.
    EXPECT_EQ(getNextPlayer(kModeWeaponDeclaration), 1);
    // Movement without kOptMovmentActsAtOnce keeps player 0.
    EXPECT_EQ(getNextPlayer(kModeMovement), 0);
    seatState.optionFlags[kOptMovmentActsAtOnce] = 1;
    EXPECT_EQ(getNextPlayer(kModeMovement), 1);
    phaseState.initiativeRolled = 1;
    // Once initiative is rolled, movement no longer alternates and player 0 stays.
    EXPECT_EQ(getNextPlayer(kModeMovement), 0);
}

TEST_F(PhaseWorld, WithoutAlternationTheOrderIsWalkedWithoutWrapping) {
    setOrder({2, 0, 1});
    addUnit(1000, 2);
    addUnit(1001, 0)->done = 1;
    addUnit(1002, 1);
    phaseState.aktPlr = 0;
    // Walking from player 0, player 1 has a unit left and comes next.
    EXPECT_EQ(getNextPlayer(kModeMovement), 1);
    phaseState.aktPlr = 1;
    // The current player is asked again first while he still has units to move.
    EXPECT_EQ(getNextPlayer(kModeMovement), 1);
    unitIn(1, 1002)->done = 1;
    EXPECT_EQ(getNextPlayer(kModeMovement), -1) << "player 2 earlier in the order is not asked again";
}

TEST_F(PhaseWorld, HitPhaseReArmsHexShotsOfEachPlayerReached) {
    seatState.localPlayers[0] = seatState.localPlayers[1] = 1;
    setOrder({0, 1});
    phaseState.aktPlr = 0;
    UnitRecord* shooter = unitIn(0, addUnit(1000, 0)->unitId);
    shooter->target[0] = kTargetBuilding;
    shooter->hexTarget[0][0] = 4;
    shooter->hexTarget[0][1] = 6;
    shooter->savedShotCount[0] = 2;
    shooter->done = 1;
    addUnit(1001, 1);
    // The seen map is indexed column times kSeenMapRows plus row, here hex 4,6, the shooter's hex
    // target.
    visibilityState.seenHexMap[4 * kSeenMapRows + 6] = 1;

    // Reaching player 1 in the hit phase re-arms the shooter: its saved count of 2 returns and it
    // is no longer done.
    EXPECT_EQ(getNextPlayer(kModeWeaponHits), 1);
    EXPECT_EQ(shooter->shotCount[0], 2);
    EXPECT_EQ(shooter->done, 0);
}

TEST_F(PhaseWorld, RestoreDeclaredShotsOnlyForLocalHumansAndHexTargets) {
    UnitRecord* unit = unitIn(0, addUnit(1000, 0)->unitId);
    unit->target[0] = kTargetMinefield;
    unit->savedShotCount[0] = 3;
    unit->target[1] = 1001;
    unit->savedShotCount[1] = 2;
    unit->done = 1;

    restoreDeclaredShots(0);
    // Only seated, non-computer players have their declared shots restored.
    EXPECT_EQ(unit->shotCount[0], 0) << "player 0 is not seated here";

    seatState.localPlayers[0] = 1;
    seatState.computerPlayers[0] = 1;
    restoreDeclaredShots(0);
    EXPECT_EQ(unit->shotCount[0], 0) << "computer players replay nothing";

    seatState.computerPlayers[0] = 0;
    restoreDeclaredShots(0);
    // Only the hex-type target slot is restored; slot 1, aimed at unit 1001, stays at 0.
    EXPECT_EQ(unit->shotCount[0], 3);
    EXPECT_EQ(unit->shotCount[1], 0);
    EXPECT_EQ(unit->done, 0);
}

TEST_F(PhaseWorld, SyncInAttackPhasesOnlyRedrawsTheSeeds) {
    setOrder({0, 1});
    addUnit(1000, 0);
    addUnit(1001, 1);
    unitIn(0, 1000)->heat = 9;
    phaseState.GameMode = kModeWeaponFire;
    gameSrand(31);
    int32_t expectedZuffi = gameRand();
    std::vector<int32_t> expectedUnitSeeds;
    // In an attack phase, sync draws Zuffi first and then one seed per unit of list 1, in list
    // order.
    for (int n = 0; n < 2; ++n) expectedUnitSeeds.push_back(gameRand());

    gameSrand(31);
    syncUnitLists();
    EXPECT_EQ(seeds.Zuffi, expectedZuffi);
    std::vector<int32_t> unitSeeds;
    for (UnitRecord* unit : listNodes(unitState.unitLists[1])) unitSeeds.push_back(unit->unitSeed);
    EXPECT_EQ(unitSeeds, expectedUnitSeeds);
    // Every record of a unit holds its value, as a joiner's do after the
    // go-ahead: the lists agree between the machines.
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        if (!unitIn(list, 1000)) continue;
        EXPECT_EQ(unitIn(list, 1000)->unitSeed, unitIn(1, 1000)->unitSeed) << "list " << list;
        EXPECT_EQ(unitIn(list, 1001)->unitSeed, unitIn(1, 1001)->unitSeed) << "list " << list;
    }
    // Heat set in list 0 is not copied into list 1 during attack phases.
    EXPECT_EQ(unitIn(1, 1000)->heat, 0) << "lists stay apart during attack phases";
}

TEST_F(PhaseWorld, SyncCopiesOwnUnitsAndDropsLostOnes) {
    setOrder({0, 1});
    addUnit(1000, 0);
    addUnit(1001, 1);
    addUnit(1002, 1);
    phaseState.GameMode = kModeMovement;
    // In movement, each player's own list is copied to the others: player 0's change of x reaches
    // every list.
    unitIn(0, 1000)->x = 17;
    // Player 1 lost unit 1002 on his own machine; the other lists still hold it.
    UnitRecord* lost = unitIn(1, 1002);
    unlinkNode(unitState.unitLists[1], lost);
    freeUnitRecord(lost);

    // A unit gone from its owner's list is dropped from all lists, while unit 1001 stays.
    syncUnitLists();
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        EXPECT_EQ(unitIn(list, 1000)->x, 17);
        EXPECT_EQ(unitIn(list, 1002), nullptr);
    }
    EXPECT_NE(unitIn(1, 1001), nullptr);
}

struct WindowCase {
    int32_t mode;
    // Interface text number of the title, 0 when the window shows none.
    int32_t title;      // interface text, 0 for none
    // The mode GameMode holds after the window is shown.
    int32_t windowMode;
};

class PhaseWindowTest : public PhaseWorld, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(PhaseWindowTest, TitleAndWindowMode) {
    const WindowCase& c = GetParam();
    phaseState.GameMode = c.mode;
    phaseState.aktPlr = 2;
    zeigePhaseWechselFenster();
    EXPECT_EQ(phaseState.GameMode, c.windowMode);
    std::vector<std::string> expected = {"deleteAllButtons"};
    // The title text is logged only when the case has one.
    if (c.title) expected.push_back("text(T" + std::to_string(c.title) + "@5/1)");
    expected.push_back("text(T3 3 (gruen)@25/4)");
    expected.push_back("window(-0.160,0.029,0.160,-0.029,2)");
    EXPECT_EQ(calls, expected);
}

// E.g. mode 1 shows title 419 and switches to 51, while mode 13 shows no title and keeps 13.
INSTANTIATE_TEST_SUITE_P(Table, PhaseWindowTest,
                         ::testing::Values(WindowCase{1, 419, 51}, WindowCase{2, 420, 54}, WindowCase{3, 421, 55},
                                           WindowCase{30, 417, 52}, WindowCase{40, 418, 64},
                                           WindowCase{4, 422, 56}, WindowCase{32, 424, 53},
                                           WindowCase{42, 425, 65}, WindowCase{19, 423, 62},
                                           WindowCase{49, 426, 66}, WindowCase{13, 0, 13}));

TEST_F(PhaseWorld, PhaseWindowPaintsNoiseFromTheSharedGenerator) {
    phaseState.GameMode = kModeMovement;
    phaseState.aktPlr = 0;
    gameSrand(8);
    // The window is expected to draw as many numbers as 3 * 256 * 256 calls to gameRand.
    for (int n = 0; n < 3 * 256 * 256; ++n) gameRand();
    int expectedNext = gameRand();

    gameSrand(8);
    zeigePhaseWechselFenster();
    EXPECT_EQ(gameRand(), expectedNext);
    // The noise fills 226 by 41 of window texture 2.
    EXPECT_EQ(textureTable.windowTextures[2].usedWidth, 226);
    EXPECT_EQ(textureTable.windowTextures[2].usedHeight, 41);
}

}  // namespace
