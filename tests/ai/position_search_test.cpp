// The computer player's position search on small open maps: which positions
// it lists, with which path, pass mode and points left.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>

#include "ai/ai.h"
#include "render/render.h"
#include "rules/hexmap.h"
#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "tests/rules/recording_fixture.h"

namespace {

// Each test starts from a 30 by 30 map of open hexes, all at level 6, with empty unit lists, reset
// turn state and its own log file; TearDown frees the search's nodes, clears the world again and
// sets the map size to zero.
class PositionSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole grid is zeroed, including hexes beyond the 30 by 30 area that the loop below
        // fills.
        std::memset(mapState.hexGrid, 0, sizeof mapState.hexGrid);
        mapState.mapWidth = 30;
        mapState.mapHeight = 30;
        for (int32_t x = 0; x < 30; ++x)
            for (int32_t y = 0; y < 30; ++y) {
                HexCell& cell = mapState.hexGrid[x][y];
                cell.terrain = terrainOpen;
                // Ground and top level 6 match the level addUnit gives every unit, so no step on
                // this map changes height.
                cell.groundLevel = cell.topLevel = 6;
            }
        // Resets the global unit lists and turn state, so a flag such as standUpFirst or a
        // drawFrame hook set by one test does not carry into the next.
        clearWorld();
        // The log is read back by the test that checks each pass's log lines.
        logPath = rules_test::openTestLog("gorv_position_search_");
    }

    void TearDown() override {
        // Drops the nodes the last search left, so a later test's results and node counts start
        // from nothing.
        freePositionNodes();
        clearWorld();
        rules_test::closeTestLog(logPath);
        // With the size zeroed, no map is left behind for other suites in the same process.
        mapState.mapWidth = mapState.mapHeight = 0;
    }

    static void clearWorld() {
        for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
        phaseState = PhaseState{};
        movementState = MovementState{};
        computerTurn = ComputerTurn{};
        presentationHooks = PresentationHooks{};
    }

    // A unit of the acting player's list on open ground.
    static UnitRecord* addUnit(int32_t kind, int32_t x, int32_t y, int32_t walk, int32_t jump) {
        // Each unit goes to the front of list 0, the acting player's list. Its id is 1000 plus the
        // list length before the push: 1000 for the first unit, 1001 for the second, and so on, so
        // ids stay distinct.
        UnitRecord* unit = allocUnitRecord();
        unit->kind = kind;
        unit->x = x;
        unit->y = y;
        unit->level = 6;
        unit->walkPoints = walk;
        unit->jumpPoints = jump;
        unit->unitId = 1000 + static_cast<int32_t>(listLength(unitState.unitLists[0]));
        pushFront(unitState.unitLists[0], unit);
        return unit;
    }

    // Copies the result pointers in list order; they stay valid only until the next search or
    // freePositionNodes.
    static std::vector<const MoveNode*> results() {
        std::vector<const MoveNode*> nodes;
        for (const MoveNode* node = positionSearch.results; node; node = node->next) nodes.push_back(node);
        return nodes;
    }

    std::filesystem::path logPath;
};

// A mech with 4 walk points and no jump is ringed by six units. Every result must stay on its own
// hex, turning in place. With 2 jump points it may also land on the twelve hexes two away.
TEST_F(PositionSearchTest, WalkingNeverEndsOnAnotherUnitWhileAJumpPassesOverIt) {
    UnitRecord* mech = addUnit(kUnitMech, 10, 10, 4, 0);
    for (int32_t d = 0; d < 6; ++d) {
        int32_t nx = 0, ny = 0;
        // Directions 0 to 5 give the six neighbours, so the ring is closed on every side.
        getNeighbourHex(10, 10, d, nx, ny);
        addUnit(kUnitMech, nx, ny, 4, 0);
    }
    lookForPositions(mech);
    ASSERT_FALSE(results().empty());
    for (const MoveNode* node : results()) EXPECT_EQ(std::tie(node->x, node->y), std::tie(mech->x, mech->y));

    // The same mech is searched again, now able to jump.
    mech->jumpPoints = 2;
    lookForPositions(mech);
    int32_t beyond = 0;
    for (const MoveNode* node : results()) {
        const bool home = node->x == 10 && node->y == 10;
        if (!home) {
            // Only the hexes behind the ring: the ring itself is occupied.
            EXPECT_EQ(node->passMode, kPassJump) << node->x << "," << node->y;
            EXPECT_EQ(node->stepCount, 2);
            EXPECT_EQ(node->pointsLeft, 0);
            ++beyond;
        }
    }
    // Twelve hexes two away, each in six facings.
    EXPECT_EQ(beyond, 12 * 6);
}

// The hex straight ahead can be reached by walking, with 3 of 4 points left, or by running, with 5
// of 6. The search must keep the running node, because it has more points left. It must also list
// no position twice.
TEST_F(PositionSearchTest, RunningTakesOverAPositionItReachesWithMorePointsLeft) {
    UnitRecord* mech = addUnit(kUnitMech, 10, 10, 4, 0);
    lookForPositions(mech);
    int32_t ax = 0, ay = 0, level = 0;
    // A cost below kMoveCostClosed means the forward step is open; ax, ay and level receive the
    // hex it leads to.
    ASSERT_LT(getStepTarget(mech, 10, 10, 6, mech->facing, 1, 0, ax, ay, level), kMoveCostClosed);
    const MoveNode* ahead = findPositionNode(ax, ay, mech->facing, level);
    ASSERT_NE(ahead, nullptr);
    // Walking leaves 3 of 4 points, running 5 of 6.
    EXPECT_EQ(ahead->passMode, kPassRun);
    EXPECT_EQ(ahead->pointsLeft, 5);
    EXPECT_EQ(ahead->stepCount, 1);
    EXPECT_EQ(ahead->stepCodes[0], kStepForward);
    // Every position is listed once.
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> places;
    // Sorting the (x, y, facing, height) tuples puts any duplicates side by side, where
    // adjacent_find catches them.
    for (const MoveNode* node : results()) places.emplace_back(node->x, node->y, node->facing, node->height);
    std::sort(places.begin(), places.end());
    EXPECT_EQ(std::adjacent_find(places.begin(), places.end()), places.end());
    // The stored node count must equal the result list's length, so every stored node is in the
    // list exactly once.
    EXPECT_EQ(countPositionNodes(), int32_t(places.size()));
}

// With 20 walk points, more than twelve single steps are affordable. At least one node must
// therefore stop at the step cap with points still left, which shows that the cap ends the path,
// not the points.
TEST_F(PositionSearchTest, APathNeverTakesMoreThanTwelveSteps) {
    UnitRecord* mech = addUnit(kUnitMech, 15, 15, 20, 0);
    lookForPositions(mech);
    bool stoppedWithPointsLeft = false;
    for (const MoveNode* node : results()) {
        EXPECT_LE(node->stepCount, kMaxSearchSteps);
        stoppedWithPointsLeft = stoppedWithPointsLeft || (node->stepCount == kMaxSearchSteps && node->pointsLeft > 0);
    }
    EXPECT_TRUE(stoppedWithPointsLeft);
}

// With standUpFirst set, the 3 jump points must give no jump node. The best points left are 6 for
// running, minus 2 for standing up, minus 1 for the cheapest step, which makes 3.
TEST_F(PositionSearchTest, AMechThatStandsUpStartsInEveryFacingWithTwoPointsFewerAndDoesNotJump) {
    UnitRecord* mech = addUnit(kUnitMech, 10, 10, 4, 3);
    computerTurn.standUpFirst = 1;
    lookForPositions(mech);
    int32_t most = 0;
    for (const MoveNode* node : results()) {
        EXPECT_NE(node->passMode, kPassJump);
        most = std::max(most, node->pointsLeft);
    }
    // Running gives 6, standing up takes 2 and the cheapest step 1.
    EXPECT_EQ(most, 3);
    // Standing up lets the mech start in any of the six facings on its own hex at level 6.
    for (int32_t facing = 0; facing < 6; ++facing) EXPECT_NE(findPositionNode(10, 10, facing, 6), nullptr) << facing;
    // Facing away from where it lay, the mech steps forward at once.
    const int32_t away = (mech->facing + 3) % 6;
    int32_t ax = 0, ay = 0, level = 0;
    ASSERT_LT(getStepTarget(mech, 10, 10, 6, away, 1, 0, ax, ay, level), kMoveCostClosed);
    const MoveNode* ahead = findPositionNode(ax, ay, away, level);
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(ahead->stepCount, 1);
    EXPECT_EQ(ahead->startFacing, away);
    EXPECT_EQ(ahead->pointsLeft, 3);
}

// frames is static so that the lambda can change it without a capture; a lambda without captures
// can be assigned to the hook.
TEST_F(PositionSearchTest, EachPassLogsItsCountsAndShowsItsProgress) {
    static int32_t frames;
    frames = 0;
    presentationHooks.drawFrame = [] { ++frames; };
    UnitRecord* mech = addUnit(kUnitMech, 10, 10, 4, 2);
    lookForPositions(mech);
    const std::string log = rules_test::fileText(logPath);
    std::size_t at = 0;
    for (const char* line : {"lookForPositions in\n", "Schleife gehen fertig, ", "Schleife Laufen fertig, ",
                             "Schleife Springen fertig, ", "lookForPositions done\n"}) {
        // Each search starts where the previous line was found, so the lines must appear in this
        // order.
        at = log.find(line, at);
        EXPECT_NE(at, std::string::npos) << line;
    }
    EXPECT_NE(log.find("Durchl\xe4ufe, "), std::string::npos);
    EXPECT_NE(log.find("tats\xe4" "chlich gecheckt: "), std::string::npos);
    // A frame as each pass starts, and more as its bar grows.
    EXPECT_GT(frames, 3);
}

// A foot infantry unit with 1 walk point has a water hex next to it in direction 2. Every node
// must come from the infantry pass, and none may lie on the water.
TEST_F(PositionSearchTest, FootInfantryMovesInTheInfantryPassAndNeverEndsInWater) {
    UnitRecord* troop = addUnit(kUnitInfantryFirst, 10, 10, 1, 0);
    int32_t wx = 0, wy = 0;
    getNeighbourHex(10, 10, 2, wx, wy);
    mapState.hexGrid[wx][wy].terrain = terrainWater;
    lookForPositions(troop);
    ASSERT_FALSE(results().empty());
    int32_t neighbours = 0;
    for (const MoveNode* node : results()) {
        EXPECT_EQ(node->passMode, kPassInfantry);
        EXPECT_FALSE(node->x == wx && node->y == wy);
        neighbours += node->stepCount == 1;
    }
    // Five open neighbours, each in six facings.
    EXPECT_EQ(neighbours, 5 * 6);
}

// The window reaches 49 hexes left and up of the unit and 50 right and down.
TEST_F(PositionSearchTest, NothingOutsideTheWindowIsRecorded) {
    // With 0 points and no map, the unit can only stand on its own hex, which gives one node. The
    // window spans x and y from 51 to 150 around the unit at 100.
    UnitRecord* unit = addUnit(kUnitMech, 100, 100, 0, 0);
    mapState.mapWidth = mapState.mapHeight = 0;
    // Without a map the unit only stands where it is.
    lookForPositions(unit);
    ASSERT_EQ(countPositionNodes(), 1);
    // Zeroed step codes for the nodes added by hand.
    const int32_t none[kStepCodeRoom] = {};
    struct Case {
        int32_t x, y;
        bool inside;
    };
    for (const Case& c : {Case{51, 100, true}, Case{50, 100, false}, Case{150, 100, true}, Case{151, 100, false},
                          Case{100, 51, true}, Case{100, 50, false}, Case{100, 150, true}, Case{100, 151, false}}) {
        // isPositionKnown returns 0 for an unknown hex inside the window and 2 for a hex outside
        // it.
        EXPECT_EQ(isPositionKnown(c.x, c.y, 0, 6, 0), c.inside ? 0 : 2) << c.x << "," << c.y;
        addPositionNode(c.x, c.y, 0, 6, 0, 0, none, 0);
        EXPECT_EQ(findPositionNode(c.x, c.y, 0, 6) != nullptr, c.inside) << c.x << "," << c.y;
        enqueueMoveNode(c.x, c.y, 0, 6, 0, 0, none, 0);
        EXPECT_EQ(positionSearch.queueHead != nullptr, c.inside) << c.x << "," << c.y;
        while (positionSearch.queueHead) deleteFromQueue();
    }
    // Only the four cases inside the window added a node, on top of the unit's own.
    EXPECT_EQ(countPositionNodes(), 1 + 4);
    freePositionNodes();
    EXPECT_EQ(findPositionNode(100, 100, 0, 6), nullptr);
}

}  // namespace
