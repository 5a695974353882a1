// Goals and reinforcements: the goal kinds, how goals join by AND and OR,
// negative goals, winners and the end of the game, and the waiting units
// that arrive by their conditions or when their player calls them.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "phase_fixture.h"

using namespace phase_test;

namespace {

// Parameters fill in order from index 0, and the rest stay zero; the link says how this goal joins
// the goal after it.
GoalRecord makeGoal(int32_t kind, std::initializer_list<int32_t> parameters, int32_t link = kGoalLinkAnd) {
    GoalRecord goal{};
    goal.kind = kind;
    int32_t i = 0;
    for (int32_t value : parameters) goal.parameters[i++] = value;
    goal.link = link;
    return goal;
}

// Goals go in from slot 0 and the count is set to their number; slots past it keep what they held.
void giveGoals(int32_t player, std::initializer_list<GoalRecord> goals) {
    int32_t i = 0;
    for (const GoalRecord& goal : goals) goalState.goalTable[player][i++] = goal;
    goalState.goalCount[player] = i;
}

// A list of arrival conditions in the given order, as the loader builds it.
ArrivalCondition* conditionList(std::initializer_list<GoalRecord> goals) {
    // Keeps a pointer to the last next field so that each node is appended and the list keeps the
    // given order; calloc leaves the last next null.
    ArrivalCondition* first = nullptr;
    ArrivalCondition** link = &first;
    for (const GoalRecord& goal : goals) {
        auto* node = static_cast<ArrivalCondition*>(std::calloc(1, sizeof(ArrivalCondition)));
        node->goal = goal;
        *link = node;
        link = &node->next;
    }
    return first;
}

// Counts the owner's units in one of the unit lists.
int32_t unitsOf(int32_t list, int32_t owner) {
    int32_t count = 0;
    for (const UnitRecord* unit : listNodes(unitState.unitLists[list])) count += unit->owner == owner;
    return count;
}

// The log entries without their time stamps, one per line.
std::vector<std::string> logEntries(const std::string& text) {
    constexpr std::size_t kStampSize = 13;   // "hh:mm:ss,cc  "
    std::vector<std::string> entries;
    std::size_t start = 0;
    // A piece after the last newline is left out, and a line shorter than the stamp is kept whole.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        const std::string line = text.substr(start, end - start);
        entries.push_back(line.size() >= kStampSize ? line.substr(kStampSize) : line);
        start = end + 1;
    }
    return entries;
}

// True if any player's winner flag is set.
bool anyWinner() {
    for (uint8_t flag : goalState.winnerFlags) {
        if (flag) return true;
    }
    return false;
}

class GoalsTest : public PhaseWorld {
protected:
    // The map is 16 by 16; a start count of -1 marks a player whose starting units were never
    // counted, which the loss goals treat as never met.
    void SetUp() override {
        PhaseWorld::SetUp();
        mapState.mapWidth = mapState.mapHeight = 16;
        for (int32_t p = 0; p < kMaxPlayers; ++p) goalState.startUnitCount[p] = -1;
    }

    void TearDown() override {
        // Waiting units still hold their arrival lists, which must be freed before the base
        // teardown.
        for (UnitRecord* unit : listNodes(unitState.waitingUnits)) freeUnitOrders(unit);
        PhaseWorld::TearDown();
    }

    // True when these entries follow each other somewhere in the log.
    static bool logRun(const std::vector<std::string>& run) {
        // std::search wants the whole run in order and next to each other, not just each entry
        // somewhere.
        const std::vector<std::string> entries = logEntries(logText());
        return std::search(entries.begin(), entries.end(), run.begin(), run.end()) != entries.end();
    }

    // A unit in all four lists at a given hex.
    static void place(int32_t unitId, int32_t owner, int32_t x, int32_t y, int32_t kind = kUnitMech) {
        // Added at (0, 0) first, then moved to the hex given.
        addUnit(unitId, owner, kind);
        changeUnit(unitId, [&](UnitRecord& u) {
            u.x = x;
            u.y = y;
        });
    }

    // Puts the unit at hex (2, 3) with level 6 and facing 1 and pushes it to the front, so the
    // unit added last waits first. It takes over the condition list, which freeUnitOrders frees.
    static UnitRecord* addWaiting(int32_t unitId, int32_t owner, ArrivalCondition* conditions) {
        UnitRecord* unit = allocUnitRecord();
        unit->unitId = unitId;
        unit->owner = owner;
        unit->x = 2;
        unit->y = 3;
        unit->level = 6;
        unit->facing = 1;
        setUnitArrivals(*unit, conditions);
        pushFront(unitState.waitingUnits, unit);
        return unit;
    }

    // The outcome of one condition judged for the player, through the
    // evaluation the reinforcements use.
    static bool met(const GoalRecord& goal, int32_t player) {
        // A single node, so the one free below releases the whole list.
        ArrivalCondition* list = conditionList({goal});
        const bool result = checkForGoals2(list, player);
        std::free(list);
        return result;
    }
};

// --- goal kinds --------------------------------------------------------------

TEST_F(GoalsTest, EnemiesLeftDecideKindZero) {
    place(1000, 0, 1, 1);
    place(1001, 1, 2, 2);
    // Kind 0 is met when the player has no enemy units; before everyoneAtWar nobody counts as an
    // enemy.
    EXPECT_TRUE(met(makeGoal(0, {}), 0)) << "nobody is an enemy yet";
    everyoneAtWar();
    EXPECT_FALSE(met(makeGoal(0, {}), 0));
    EXPECT_TRUE(hasEnemyUnits(0));
    deleteUnitById(1001);
    EXPECT_TRUE(met(makeGoal(0, {}), 0));

    place(1002, 1, 2, 2, kUnitMineMarker);
    // A mine marker alone leaves player 0 with no enemy to beat.
    EXPECT_FALSE(hasEnemyUnits(0)) << "mine markers are no units to beat";
}

TEST_F(GoalsTest, UnitKindOneIsMetWhenTheUnitIsGone) {
    place(1000, 0, 1, 1);
    EXPECT_FALSE(met(makeGoal(1, {1000}), 1));
    // An id that never existed counts as gone.
    EXPECT_TRUE(met(makeGoal(1, {1234}), 1));
    deleteUnitById(1000);
    EXPECT_TRUE(met(makeGoal(1, {1000}), 1));
}

TEST_F(GoalsTest, AreaKindTwoCountsThePlayersUnitsInsideTheRectangleInclusive) {
    struct Case {
        int32_t x, y, owner, kind;
        bool met;
    };
    // Kind 2 takes the first corner, the last corner and the player, and both corners belong to
    // the area.
    const Case cases[] = {
        {3, 4, 2, kUnitMech, true},          // first corner
        {6, 8, 2, kUnitTracked, true},       // last corner
        {7, 8, 2, kUnitMech, false},         // one column beyond
        {3, 3, 2, kUnitMech, false},         // one row above
        {4, 5, 1, kUnitMech, false},         // another player's unit
        {4, 5, 2, kUnitMineMarker, false},   // not a unit that holds ground
    };
    for (const Case& c : cases) {
        clearWorld();
        fillCallTables();
        place(1000, c.owner, c.x, c.y, c.kind);
        // Columns 3 to 6, rows 4 to 8, player 2.
        EXPECT_EQ(met(makeGoal(2, {3, 4, 6, 8, 2}), 0), c.met) << c.x << "," << c.y;
    }
}

TEST_F(GoalsTest, LossKindsThreeAndFourCompareTheShareLostWithTheStart) {
    struct Case {
        const char* name;
        int32_t start;
        int32_t unitsLeft;
        int32_t tenThousandths;
        bool met;
    };
    // Kind 3 takes the player and the lost share in ten-thousandths of the starting count; the
    // cases need an exact integer comparison: one of ten lost meets 1000 but not 1001.
    const Case cases[] = {
        {"half of ten gone at 5000", 10, 5, 5000, true},
        {"four of ten gone at 5000", 10, 6, 5000, false},
        {"all gone at 10000", 3, 0, 10000, true},
        {"nothing gone at 0", 4, 4, 0, true},
        // Exact shares that a floating-point comparison falls short of.
        {"one of five gone at 2000", 5, 4, 2000, true},
        {"seven of ten gone at 7000", 10, 3, 7000, true},
        {"one of ten gone at 1000", 10, 9, 1000, true},
        {"one of ten gone at 1001", 10, 9, 1001, false},
        // A player who started without units has lost no share of them.
        {"started with none", 0, 0, 0, false},
        {"start never counted", -1, 2, 5000, false},
    };
    for (const Case& c : cases) {
        clearWorld();
        fillCallTables();
        for (int32_t i = 0; i < c.unitsLeft; ++i) place(1000 + i, 3, 5, 5);
        goalState.startUnitCount[3] = c.start;
        EXPECT_EQ(met(makeGoal(3, {3, c.tenThousandths}), 0), c.met) << c.name << " (kind 3)";
        // The whole map as the area of kind 4.
        EXPECT_EQ(met(makeGoal(4, {0, 0, 15, 15, 3, c.tenThousandths}), 0), c.met) << c.name << " (kind 4)";
    }
}

TEST_F(GoalsTest, AreaLossKindFourCountsOnlyTheUnitsInTheArea) {
    goalState.startUnitCount[1] = 4;
    place(1000, 1, 2, 2);
    place(1001, 1, 3, 2);
    place(1002, 1, 12, 12);
    place(1003, 1, 13, 12);
    // Two of four inside columns 0-5, rows 0-5: half are "lost" there.
    EXPECT_TRUE(met(makeGoal(4, {0, 0, 5, 5, 1, 5000}), 0));
    EXPECT_FALSE(met(makeGoal(4, {0, 0, 5, 5, 1, 5001}), 0));
}

TEST_F(GoalsTest, BuildingKindFiveIsMetWhenTheHexHoldsNoBuildingAnyMore) {
    HexCell& cell = mapState.hexGrid[4][6];
    // A burning heavy building still counts as a building.
    cell.terrain = terrainHeavyBuilding | kTerrainBurning;
    EXPECT_FALSE(met(makeGoal(5, {4, 6}), 0));
    for (int32_t kind : {terrainLightBuilding, terrainMediumBuilding, terrainHardenedBuilding}) {
        cell.terrain = kind;
        EXPECT_FALSE(met(makeGoal(5, {4, 6}), 0)) << kind;
    }
    cell.terrain = terrainRubble;
    EXPECT_TRUE(met(makeGoal(5, {4, 6}), 0));
    // Column 16 lies just past the 16-wide map.
    EXPECT_FALSE(met(makeGoal(5, {16, 6}), 0)) << "a hex off the map is never judged";
    EXPECT_FALSE(met(makeGoal(5, {-1, 400}), 0));
}

TEST_F(GoalsTest, SurvivalKindSixNeedsUnitsAndTheTurn) {
    place(1000, 2, 1, 1);
    phaseState.turnNumber = 4;
    // A goal for turn 4 is met in turn 4; one for turn 5 is not.
    EXPECT_TRUE(met(makeGoal(6, {2, 4}), 0));
    EXPECT_FALSE(met(makeGoal(6, {2, 5}), 0));
    EXPECT_FALSE(met(makeGoal(6, {1, 0}), 0)) << "player 1 has no units";
}

TEST_F(GoalsTest, UnknownKindsAndTheOnCallMarkAreNeverMet) {
    // Kind 100 is kGoalOnCall, the mark for units that come only when called.
    for (int32_t kind : {7, 50, kGoalOnCall, 127}) EXPECT_FALSE(met(makeGoal(kind, {}), 0)) << kind;
}

// --- joining and winning -----------------------------------------------------

TEST_F(GoalsTest, GoalsJoinByTheLinkOfTheGoalBefore) {
    struct Case {
        const char* name;
        int32_t link;
        bool unitGone;
        bool inArea;
        bool wins;
    };
    // The link of the first goal decides how the two goals join.
    const Case cases[] = {
        {"AND both", kGoalLinkAnd, true, true, true},   {"AND only the unit", kGoalLinkAnd, true, false, false},
        {"AND only the area", kGoalLinkAnd, false, true, false}, {"OR only the unit", kGoalLinkOr, true, false, true},
        {"OR only the area", kGoalLinkOr, false, true, true},     {"OR neither", kGoalLinkOr, false, false, false},
    };
    for (const Case& c : cases) {
        clearWorld();
        fillCallTables();
        // (10, 10) lies inside the area 8-12; (1, 10) does not.
        place(1000, 0, c.inArea ? 10 : 1, 10);
        // Unit 2000 is never placed when the case wants it gone.
        if (!c.unitGone) place(2000, 1, 1, 1);
        giveGoals(0, {makeGoal(1, {2000}, c.link), makeGoal(2, {8, 8, 12, 12, 0})});
        checkForGoals();
        EXPECT_EQ(goalState.winnerFlags[0] != 0, c.wins) << c.name;
    }
}

TEST_F(GoalsTest, AWinnerStopsTheGameLoopAndEndsTheGame) {
    place(1000, 2, 1, 1);
    interfaceState.gameLoopActive = 1;
    phaseState.GameMode = kModeEndOfTurn;
    giveGoals(2, {makeGoal(6, {2, 0})});
    checkForGoals();
    EXPECT_EQ(goalState.winnerFlags[2], 1);
    EXPECT_EQ(phaseState.GameMode, kModeGameOver);
    EXPECT_EQ(interfaceState.gameLoopActive, 0);
    // Reinforcements are searched before any player's goals are judged.
    EXPECT_TRUE(logRun({"checkForGoals in", "suche nach sp\xe4teren Einheiten", "checkForLaterUnits in"}));
    EXPECT_TRUE(logRun({"checke Spieler 2 (hat 1 Ziele)", "0. Ziel: 6", "erg = 1    erg2 = 1", "erg = 1    c = 1"}));
    EXPECT_TRUE(logHas("checkForGoals done\n"));
}

TEST_F(GoalsTest, PlayersWithoutGoalsOrWithoutUnitsNeverWin) {
    place(1000, 0, 1, 1);
    interfaceState.gameLoopActive = 1;
    // Unit 999 does not exist, so the goal is met; a player without units is not judged at all.
    giveGoals(1, {makeGoal(1, {999})});   // met, but player 1 has no units
    checkForGoals();
    EXPECT_FALSE(anyWinner());
    EXPECT_EQ(interfaceState.gameLoopActive, 1);
    EXPECT_FALSE(logHas("checke Spieler 1"));
    // Player 0 has units but no goals, so it is judged and logged yet cannot win.
    EXPECT_TRUE(logHas("checke Spieler 0 (hat 0 Ziele)\n"));
}

TEST_F(GoalsTest, AMetNegativeGoalThrowsThePlayerOutAndTheOthersAreJudgedAgain) {
    everyoneAtWar();
    place(1000, 0, 1, 1);
    place(1001, 1, 5, 5);
    place(1002, 1, 6, 5);
    giveGoals(0, {makeGoal(0, {})});
    // Player 1's negative goal, "still has units in turn 0", is met at once.
    giveGoals(1, {makeGoal(kGoalNegative | 6, {1, 0})});

    checkForGoals();
    EXPECT_EQ(goalState.goalCount[1], 0);
    for (int32_t list = 0; list < kUnitListCount; ++list) EXPECT_EQ(unitsOf(list, 1), 0) << list;
    EXPECT_EQ(goalState.winnerFlags[0], 1) << "the second pass finds no enemy left";
    EXPECT_EQ(goalState.winnerFlags[1], 0);
    EXPECT_TRUE(logHas("Negativziel 6 erf\xfcllt -> fliegt raus\n"));
    // Player 0 is judged twice: once before player 1 is thrown out and once after, when no enemy
    // is left.
    EXPECT_EQ(logCount("checke Spieler 0 (hat 1 Ziele)\n"), 2);
}

TEST_F(GoalsTest, AnUnmetNegativeGoalJoinsAsFalse) {
    place(1000, 0, 1, 1);
    place(2000, 1, 3, 3);
    // Survival is met; "unit 2000 is gone" is not, and as a negative goal it
    // still joins with AND as false.
    giveGoals(0, {makeGoal(6, {0, 0}), makeGoal(kGoalNegative | 1, {2000})});
    checkForGoals();
    EXPECT_EQ(goalState.winnerFlags[0], 0);
    // An unmet negative goal removes nothing: both goals and the unit stay.
    EXPECT_EQ(goalState.goalCount[0], 2);
    EXPECT_EQ(unitsOf(1, 0), 1);

    // Joined by OR, the met survival goal carries the result.
    goalState.goalTable[0][0].link = kGoalLinkOr;
    // With the first link now OR, the met survival goal decides the result.
    checkForGoals();
    EXPECT_EQ(goalState.winnerFlags[0], 1);
}

TEST_F(GoalsTest, RemovePlayerUnitsClearsEveryListOfThatPlayerOnly) {
    place(1000, 0, 1, 1);
    place(1001, 1, 2, 1);
    // The mine marker belongs to player 1 and goes with the rest.
    place(1002, 1, 3, 1, kUnitMineMarker);
    removePlayerUnits(1);
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        EXPECT_EQ(unitsOf(list, 1), 0);
        EXPECT_EQ(unitsOf(list, 0), 1);
    }
    // Player 0's one mech is left.
    EXPECT_EQ(countPlayerUnits(0), 1);
}

// --- reinforcements ----------------------------------------------------------

TEST_F(GoalsTest, AWaitingUnitWithoutConditionsArrivesAtTheFirstEndOfTurn) {
    place(1000, 0, 1, 1);
    // No conditions means nothing stops it from arriving.
    UnitRecord* waiting = addWaiting(1500, 1, nullptr);
    checkForGoals();

    EXPECT_EQ(unitState.waitingUnits, nullptr);
    // The waiting record itself goes to the head of list 0, and every other list gets a copy at
    // its head.
    EXPECT_EQ(unitState.unitLists[0], waiting) << "list 0 takes the record itself, at its head";
    for (int32_t list = 1; list < kUnitListCount; ++list) {
        const UnitRecord* copy = unitState.unitLists[list];
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->unitId, 1500) << "every list gets its copy at the head";
        EXPECT_NE(copy, waiting);
    }
    // World position from hex (2, 3): x two column spacings, y 3, and facing 1 gives 60 in
    // worldPos[3].
    EXPECT_FLOAT_EQ(waiting->worldPos[0], 2 * kColumnSpacing);
    EXPECT_FLOAT_EQ(waiting->worldPos[1], 3.0f);
    EXPECT_FLOAT_EQ(waiting->worldPos[3], 60.0f);
    // Its model was loaded for the waiting list: lit with display lists of its own.
    EXPECT_EQ(countCalls("relightUnit(1500)"), 1);
    EXPECT_EQ(countCalls("relight(1500)"), 0);
    EXPECT_EQ(waiting->shown, 0);
    EXPECT_TRUE(logRun({"checkForGoals2 in", "checkForGoals2 done", "habe eine->wird eingegliedert"}));
    EXPECT_TRUE(logHas("checkForLaterUnits out\n"));
}

TEST_F(GoalsTest, AWaitingUnitArrivesWhenItsConditionsHold) {
    place(1000, 0, 1, 1);
    // 1500 waits for player 0 to have units in turn 3; 1501 arrives in turn 9 or once unit 1000 is
    // gone.
    addWaiting(1500, 0, conditionList({makeGoal(6, {0, 3})}));
    addWaiting(1501, 0, conditionList({makeGoal(6, {0, 9}, kGoalLinkOr), makeGoal(1, {1000})}));

    phaseState.turnNumber = 2;
    checkForLaterUnits();
    // Turn 2 is too early for either.
    EXPECT_EQ(listLength(unitState.waitingUnits), 2u);

    phaseState.turnNumber = 3;
    checkForLaterUnits();
    ASSERT_EQ(listLength(unitState.waitingUnits), 1u);
    EXPECT_EQ(unitState.waitingUnits->unitId, 1501);
    // Unit 1500 arrived with its arrival slot cleared.
    EXPECT_EQ(unitIn(1, 1500)->arrivalsSlot, 0u) << "the conditions are freed on arrival";

    deleteUnitById(1000);
    checkForLaterUnits();
    EXPECT_EQ(unitState.waitingUnits, nullptr) << "the OR-linked unit goal is met now";
    EXPECT_NE(unitIn(3, 1501), nullptr);
}

TEST_F(GoalsTest, UnitsOnCallArriveOnlyWhenTheirPlayerCallsThem) {
    place(1000, 0, 1, 1);
    // Only 1500 has the on-call mark first and belongs to player 1; 1501 belongs to player 2, and
    // 1502 has the mark second.
    UnitRecord* onCall = addWaiting(1500, 1, conditionList({makeGoal(kGoalOnCall, {})}));
    addWaiting(1501, 2, conditionList({makeGoal(kGoalOnCall, {})}));
    addWaiting(1502, 1, conditionList({makeGoal(6, {1, 99}), makeGoal(kGoalOnCall, {})}));

    checkForGoals();
    EXPECT_EQ(listLength(unitState.waitingUnits), 3u) << "no end of turn brings them";

    holeNachschub(1);
    EXPECT_EQ(listLength(unitState.waitingUnits), 2u) << "only a first condition of kind 100 is a call";
    EXPECT_EQ(unitState.unitLists[0], onCall);
    // A called unit is shown in every list at once.
    for (int32_t list = 0; list < kUnitListCount; ++list) EXPECT_EQ(unitIn(list, 1500)->shown, 1) << list;
    EXPECT_EQ(unitIn(0, 1501), nullptr);
    EXPECT_TRUE(logRun({"holeNachschub in", "habe eine->wird eingegliedert", "holeNachschub out"}));
}

TEST_F(GoalsTest, CallingWithNothingWaitingStillLogsBothEnds) {
    holeNachschub(3);
    EXPECT_TRUE(logRun({"holeNachschub in", "holeNachschub out"}));
}

TEST_F(GoalsTest, ArrivingUnitsGoToTheHeadsInTheOrderTheyArrive) {
    place(1000, 0, 1, 1);
    addWaiting(1500, 0, nullptr);
    // 1501 arrives first and 1500 is pushed on top of it, so 1500 ends at each head.
    addWaiting(1501, 0, nullptr);   // first in the waiting list
    checkForLaterUnits();
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        EXPECT_EQ(unitState.unitLists[list]->unitId, 1500) << list;
        EXPECT_EQ(listNext(*unitState.unitLists[list])->unitId, 1501) << list;
    }
}

TEST_F(GoalsTest, ReinforcementsCountForTheGoalsJudgedRightAfterThem) {
    everyoneAtWar();
    place(1000, 0, 1, 1);
    giveGoals(0, {makeGoal(0, {})});
    // Player 1's unit arrives once player 0 has units in turn 2.
    addWaiting(1500, 1, conditionList({makeGoal(6, {0, 2})}));

    phaseState.turnNumber = 1;
    checkForGoals();
    // In turn 1 the reinforcement has not arrived, so player 0 has no enemy and wins.
    EXPECT_EQ(goalState.winnerFlags[0], 1) << "no enemy on the map yet";

    goalState.winnerFlags[0] = 0;
    phaseState.turnNumber = 2;
    checkForGoals();
    // Reinforcements come in before goals are judged, so the arrived enemy stops kind 0.
    EXPECT_EQ(goalState.winnerFlags[0], 0) << "the enemy arrived before the goals were judged";
}

TEST_F(GoalsTest, FreeUnitOrdersFreesTheListAndClearsTheSlot) {
    // Three nodes, all freed by one call.
    UnitRecord* unit = addWaiting(1500, 0, conditionList({makeGoal(1, {1}), makeGoal(2, {}), makeGoal(3, {})}));
    const uint32_t handle = unit->arrivalsSlot;
    freeUnitOrders(unit);
    EXPECT_EQ(unit->arrivalsSlot, 0u);
    // The handle no longer finds anything in the slot table.
    EXPECT_EQ(unitSlotTables.arrivals.lookup(handle), nullptr);
    // A second call finds slot 0 and leaves the unit with no arrival list.
    freeUnitOrders(unit);
    EXPECT_EQ(unitArrivals(*unit), nullptr);
}

}  // namespace
