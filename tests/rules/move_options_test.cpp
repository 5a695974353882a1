/*
 * Tests the movement rules that list a unit's possible steps: the terrain tables, walking, running
 * and jump points, the cost of a single step, the option lists from collectMoveOptions and
 * findMoveOption, ramming checks, and buildMoveOptions, which fills the choice list and adds or
 * removes screen buttons. The fixture builds a 20 x 20 map of open hexes at level 6, clears units
 * and the shared state records, opens a log file for the test and swaps the render callbacks for
 * recorders that write into buttonCalls. Table-driven tests call SetUp() again for each case so
 * that every case starts from that same world. Options are compared as strings from describe().
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "tests/rules/recording_fixture.h"

namespace {

// Receives every button add and remove in call order. The recording lambdas capture nothing, so
// they write here instead of into the fixture. SetUp empties it.
std::vector<std::string> buttonCalls;

// Formats an option as "code:cost@x,y fFacing lLevel tTorso". For example, "0:1@5,6 f0 l6 t0" is
// code 0, costing 1, ending on hex (5,6) facing 0 at level 6 with the torso at 0. The expected
// strings in the tests below depend on this exact layout.
std::string describe(const MoveOption& o) {
    char text[100];
    std::snprintf(text, sizeof text, "%d:%d@%d,%d f%d l%d t%d", o.code, o.cost, o.x, o.y, o.facing, o.level,
                  o.torsoFacing);
    return text;
}

class MoveOptionsTest : public ::testing::Test {
protected:
    // The memset zeroes the whole grid, so cells outside the 20 x 20 area and cell fields that
    // setHex does not touch start at zero. Every cell inside the area is then open ground with
    // ground and top at level 6.
    void SetUp() override {
        std::memset(mapState.hexGrid, 0, sizeof mapState.hexGrid);
        mapState.mapWidth = 20;
        mapState.mapHeight = 20;
        for (int32_t x = 0; x < 20; ++x) {
            for (int32_t y = 0; y < 20; ++y) setHex(x, y, terrainOpen, 6, 6);
        }
        // Units and state records are cleared after the map is built. Otherwise units from the
        // previous test or case would remain in the shared lists.
        clearWorld();
        // A log of the test's own: the suite's tests run side by side.
        logPath = rules_test::openTestLog("gorv_move_options_");
        buttonCalls.clear();
        // Emptying renderCalls first leaves every callback unset except the two button recorders
        // below. %g prints the coordinates without trailing zeros, so they appear as, for example,
        // -0.35.
        renderCalls = {};
        renderCalls.addScreenButton = [](float x1, float y1, float x2, float y2, int normal, int highlight, int id) {
            char text[120];
            std::snprintf(text, sizeof text, "add %d (%g,%g,%g,%g) %d/%d", id, x1, y1, x2, y2, normal, highlight);
            buttonCalls.push_back(text);
        };
        renderCalls.removeScreenButton = [](int id) { buttonCalls.push_back("remove " + std::to_string(id)); };
    }

    // Clears the world again and sets the map to zero size. The map and unit lists are shared
    // state, so nothing from this suite reaches the next one.
    void TearDown() override {
        clearWorld();
        renderCalls = {};
        rules_test::closeTestLog(logPath);
        mapState.mapWidth = 0;
        mapState.mapHeight = 0;
    }

    // Clears units first and then returns each state record to its value-initialised default.
    // Among other things this turns the enemy matrix, option flags, selected unit and step count
    // back to zero.
    static void clearWorld() {
        clearUnits();
        phaseState = PhaseState{};
        seatState = SeatState{};
        interfaceState = InterfaceState{};
        movementState = MovementState{};
        choiceListState = ChoiceListState{};
    }

    // The head is taken by reference so that clearList can empty the list it points to. Each
    // record is released through freeUnitRecord.
    static void clearUnits() {
        for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
    }

    // The argument order is terrain, ground, top. Only these three fields change; the cell's other
    // fields keep the zeroes from SetUp.
    static void setHex(int32_t x, int32_t y, int32_t terrain, int32_t ground, int32_t top) {
        HexCell& cell = mapState.hexGrid[x][y];
        cell.terrain = terrain;
        cell.groundLevel = ground;
        cell.topLevel = top;
    }

    // A unit at (x, y) facing direction 0 (towards larger rows), put into
    // the given list.
    static UnitRecord* addUnit(int32_t list, int32_t kind, int32_t x, int32_t y, int32_t level, int32_t owner = 0) {
        // Every unit starts with 4 walk points. Its id is 1000 plus the list's current length: the
        // first unit in a list gets 1000, the second 1001, and so on, so units in different lists
        // can share an id. pushFront makes the newest unit the list head.
        UnitRecord* unit = allocUnitRecord();
        unit->kind = kind;
        unit->x = x;
        unit->y = y;
        unit->level = level;
        unit->owner = owner;
        unit->walkPoints = 4;
        unit->unitId = 1000 + static_cast<int32_t>(listLength(unitState.unitLists[list]));
        pushFront(unitState.unitLists[list], unit);
        return unit;
    }

    // Collects options from the unit's own position, facing and level and returns them in the
    // order collectMoveOptions produced them. The output buffer holds kMaxMoveOptions entries. The
    // limit argument decides whether options that cost more than the points given are dropped (see
    // TheFirstStepMayCostMoreThanIsLeft).
    static std::vector<std::string> options(const UnitRecord* unit, int32_t mode, int32_t points, uint8_t limit) {
        MoveOption out[kMaxMoveOptions];
        const int32_t n =
            collectMoveOptions(unit, unit->x, unit->y, unit->facing, unit->level, mode, points, limit, out);
        std::vector<std::string> result;
        for (int32_t i = 0; i < n; ++i) result.push_back(describe(out[i]));
        return result;
    }

    // Measures one step from the unit's stored hex: forward 1 goes along the facing, forward 0
    // goes backwards. The reached coordinates are discarded and only the new level is passed back.
    // In the cases below, a cost of 100 means the step cannot be made.
    static int32_t stepCost(const UnitRecord* unit, uint8_t forward, uint8_t running, int32_t* level = nullptr) {
        int32_t nx = 0;
        int32_t ny = 0;
        int32_t nl = 0;
        const int32_t cost =
            getStepTarget(unit, unit->x, unit->y, unit->level, unit->facing, forward, running, nx, ny, nl);
        if (level) *level = nl;
        return cost;
    }

    // Reads the whole log file, so tests can search for the lines a rule wrote during the test.
    std::string logText() const { return rules_test::fileText(logPath); }
    std::filesystem::path logPath;
};

using Options = std::vector<std::string>;

// ---- Tables ----------------------------------------------------------------------

TEST_F(MoveOptionsTest, PuttingAUnitDownFollowsTheMoveCostsExceptForWadingTroops) {
    // For unit kinds up to 10, a terrain can be entered exactly when its move cost is below
    // kMoveCostClosed. For higher kinds the enterable set is fixed at terrains 0 to 11, whatever
    // the cost. The last two checks show a battle-armour cost of 1 in deep water that still gives
    // no entry.
    for (int32_t kind = 0; kind < kMoveCostUnitKinds; ++kind) {
        for (int32_t terrain = 0; terrain < kTerrainKinds; ++terrain) {
            const bool enterable = kind <= 10 ? moveCostTable[kind][terrain] < kMoveCostClosed : terrain <= 11;
            EXPECT_EQ(canEnterTable[kind][terrain], enterable ? 1 : 0) << kind << " " << terrain;
        }
    }
    EXPECT_EQ(moveCostTable[kUnitMech][terrainDeepWater], 4);
    EXPECT_EQ(moveCostTable[kUnitWheeled][terrainRubble], kMoveCostClosed);
    EXPECT_EQ(moveCostTable[kUnitInfantryFirst][terrainHardenedBuilding], 1);
    EXPECT_EQ(moveCostTable[kUnitBattleArmour][terrainDeepWater], 1);
    EXPECT_EQ(canEnterTable[kUnitBattleArmour][terrainDeepWater], 0);
}

// ---- Movement points -------------------------------------------------------------

TEST_F(MoveOptionsTest, MovementPointsForWalkingAndRunning) {
    // The cases fit these rules. Running multiplies by 1.5 and rounds up: 5 becomes 7.5 and then
    // 8, and 4 becomes 6. An engaged booster doubles the walk value instead: 5 becomes 10, running
    // or not. Heat takes one point per five: 9 heat takes 1, 10 takes 2. Heat cannot push the
    // total below one, but each stand-up attempt then takes two more: walking 2 at heat 25 gives
    // 1, and with two attempts 1 - 4 = -3.
    struct Case {
        int32_t kind, walk, heat, standUps;
        int16_t booster;
        uint8_t running;
        int32_t points;
    };
    const Case cases[] = {
        {kUnitMech, 5, 0, 0, 0, 1, 8},                 // 7.5 rounds up
        {kUnitMech, 4, 0, 0, 0, 1, 6},
        {kUnitMech, 5, 0, 0, 0, 0, 5},
        {kUnitMech, 5, 0, 0, kBoosterEngaged, 0, 10},   // the booster doubles walking or running
        {kUnitMech, 5, 0, 0, kBoosterEngaged | 3, 1, 10},
        {kUnitMech, 5, 0, 0, 3, 1, 8},                  // uses alone do not engage it
        {kUnitMech, 5, 9, 0, 0, 0, 4},
        {kUnitMech, 5, 10, 0, 0, 0, 3},
        {kUnitMech, 2, 25, 0, 0, 0, 1},                 // heat stops at one point
        {kUnitMech, 2, 25, 2, 0, 0, -3},                // stand-up attempts do not
        {kUnitMech, 0, 10, 0, 0, 0, 0},                 // heat gives no points to a unit without
        {kUnitTracked, 6, 10, 0, 0, 1, 7},
        {kUnitInfantryFirst, 1, 20, 0, 0, 0, 1},        // infantry feels no heat
        {kUnitBattleArmour, 3, 15, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        UnitRecord unit{};
        unit.kind = c.kind;
        unit.walkPoints = c.walk;
        unit.heat = c.heat;
        unit.standUpAttempts = c.standUps;
        unit.booster = c.booster;
        EXPECT_EQ(getAllBPs(&unit, c.running), c.points) << c.kind << " " << c.walk << " heat " << c.heat;
    }
}

// Each expected line must appear after the end of the previous one, so the lines must come in this
// order, with other text allowed between them. The values trace 5 base points, 8 when running, 6
// after 12 heat and 4 after one stand-up attempt.
TEST_F(MoveOptionsTest, MovementPointsAreLoggedStepByStep) {
    UnitRecord unit{};
    unit.walkPoints = 5;
    unit.heat = 12;
    unit.standUpAttempts = 1;
    EXPECT_EQ(getAllBPs(&unit, 1), 4);
    const std::string text = logText();
    const char* lines[] = {"getAllBPs in\n", "GrundBPs: 5\n", "BPs mit Rennen: 8\n",
                           "BPs mit W\xe4rme (12 WP): 6\n", "BPs mit Aufstehversuchen (1 mal): 4\n",
                           "getAllBPs done\n"};
    std::size_t at = 0;
    for (const char* line : lines) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found + std::strlen(line);
    }
}

// Mechs use their jump points, while tracked, VTOL and building kinds get none even when jump
// points are set. Kinds 9, 10, 11 and battle armour get fixed values; for kinds 10 and 11 the
// value depends on the item in slot [0][0].
TEST_F(MoveOptionsTest, JumpPointsByUnitKind) {
    struct Case {
        int32_t kind, jump, weaponKind, points;
    };
    const Case cases[] = {
        {kUnitMech, 5, 0, 5}, {kUnitMech, 0, 0, 0}, {kUnitTracked, 4, 0, 0}, {kUnitVtol, 4, 0, 0},
        {9, 0, 0, 1},         {10, 0, 2, 3},        {10, 0, 3, 2},           {11, 0, 1, 3},
        {11, 0, 34, 2},       {kUnitBattleArmour, 0, 0, 3},                  {kUnitBuilding, 4, 0, 0},
    };
    for (const Case& c : cases) {
        UnitRecord unit{};
        unit.kind = c.kind;
        unit.jumpPoints = c.jump;
        unit.slots[0][0].item = c.weaponKind;
        EXPECT_EQ(getAllSPs(&unit), c.points) << c.kind << " " << c.weaponKind;
    }
}

// ---- One step forward or back --------------------------------------------------------

TEST_F(MoveOptionsTest, StepCostsByUnitKindTerrainAndLevel) {
    // Every case puts a unit at (5,5) on a hex at its own level and measures one step into (5,6).
    // Climbing two levels adds two to the open cost of 1, giving 3, while three levels cannot be
    // climbed. Hover and surface ships keep their level over water. A VTOL at 12 passes a building
    // topping out at 11, but a VTOL at 10 cannot.
    struct Case {
        const char* name;
        int32_t kind, level;
        int32_t terrain, ground, top;   // the hex ahead, (5, 6)
        uint8_t forward, running;
        int32_t cost, newLevel;
    };
    const Case cases[] = {
        {"mech walks into water", kUnitMech, 6, terrainWater, 5, 5, 1, 0, 3, 5},
        {"mech walks into deep water", kUnitMech, 6, terrainDeepWater, 4, 4, 1, 0, 6, 4},
        {"mech runs into water", kUnitMech, 6, terrainWater, 5, 5, 1, 1, 100, 5},
        {"mech climbs two", kUnitMech, 6, terrainOpen, 8, 8, 1, 0, 3, 8},
        {"mech climbs three", kUnitMech, 6, terrainOpen, 9, 9, 1, 0, 100, 9},
        {"mech backs up a level", kUnitMech, 6, terrainOpen, 7, 7, 0, 0, 100, 7},
        {"mech backs on level", kUnitMech, 6, terrainRough, 6, 6, 0, 0, 2, 6},
        {"mech into the obstacle", kUnitMech, 6, terrainObstacle, 6, 6, 1, 0, 100, 6},
        {"mech into impassable", kUnitMech, 6, terrainImpassable, 6, 6, 1, 0, 100, 6},
        {"mech backs into a building at its level", kUnitMech, 6, terrainLightBuilding, 6, 9, 0, 0, 2, 6},
        {"mech backs into a building below it", kUnitMech, 10, terrainLightBuilding, 6, 9, 0, 0, 100, 9},
        {"mech walks into a tall building", kUnitMech, 6, terrainMediumBuilding, 6, 12, 1, 0, 3, 12},
        {"mech far below a building", kUnitMech, 6, terrainMediumBuilding, 9, 12, 1, 0, 100, 12},
        {"wheeled one level up", kUnitWheeled, 6, terrainRoad, 7, 7, 1, 0, 3, 7},
        {"wheeled two levels up", kUnitWheeled, 6, terrainRoad, 8, 8, 1, 0, 100, 8},
        {"wheeled into rough", kUnitWheeled, 6, terrainRough, 6, 6, 1, 0, 100, 6},
        {"tracked into a building", kUnitTracked, 6, terrainLightBuilding, 6, 9, 1, 0, 2, 6},
        {"hover onto water", kUnitHover, 6, terrainWater, 5, 5, 1, 0, 1, 6},
        {"hover onto water from a bank", kUnitHover, 7, terrainDeepWater, 3, 3, 1, 0, 3, 6},
        {"hover into heavy woods", kUnitHover, 6, terrainHeavyWoods, 6, 6, 1, 0, 100, 6},
        {"ship on open water", kUnitShip, 6, terrainDeepWater, 3, 3, 1, 0, 1, 6},
        {"ship into shallows", kUnitShip, 6, terrainShallowWater, 5, 5, 1, 0, 100, 5},
        {"hydrofoil into shallows", kUnitHydrofoil, 6, terrainShallowWater, 5, 5, 1, 0, 1, 6},
        {"ship onto the shore", kUnitShip, 6, terrainWater, 6, 6, 1, 0, 100, 6},
        {"submarine under water", kUnitSubmarine, 4, terrainDeepWater, 2, 2, 1, 0, 1, 4},
        {"submarine at the surface", kUnitSubmarine, 6, terrainDeepWater, 2, 2, 1, 0, 100, 6},
        {"submarine over the ground", kUnitSubmarine, 4, terrainDeepWater, 4, 4, 1, 0, 100, 4},
        {"VTOL over a building", kUnitVtol, 12, terrainHeavyBuilding, 6, 11, 1, 0, 1, 12},
        {"VTOL into a building", kUnitVtol, 10, terrainHeavyBuilding, 6, 11, 1, 0, 100, 10},
        {"VTOL low over woods", kUnitVtol, 7, terrainLightWoods, 6, 6, 1, 0, 100, 7},
        {"VTOL over woods", kUnitVtol, 8, terrainLightWoods, 6, 6, 1, 0, 1, 8},
    };
    for (const Case& c : cases) {
        // Calling SetUp again resets the map, units and buttons, so hex changes from the previous
        // case do not leak into this one.
        SetUp();
        UnitRecord* unit = addUnit(0, c.kind, 5, 5, c.level);
        // Facing 0 leads to (5, 6), facing 3 backwards to the same hex.
        unit->facing = c.forward ? 0 : 3;
        setHex(5, 5, terrainOpen, c.level, c.level);
        setHex(5, 6, c.terrain, c.ground, c.top);
        int32_t newLevel = -1;
        EXPECT_EQ(stepCost(unit, c.forward, c.running, &newLevel), c.cost) << c.name;
        EXPECT_EQ(newLevel, c.newLevel) << c.name;
    }
}

// From the deck at level 9 the road at level 6 is three levels down but costs only 1, and the
// reverse step arrives on the deck at 9. A unit inside the building at level 6 reaches a road at 6
// for 1, but not a road at 8.
TEST_F(MoveOptionsTest, RoadsAndDecksConnectAtCostOne) {
    UnitRecord* unit = addUnit(0, kUnitWheeled, 5, 5, 9);
    setHex(5, 5, terrainLightBuilding | kTerrainDeck, 6, 9);
    setHex(5, 6, terrainRoad, 6, 6);
    int32_t level = 0;
    EXPECT_EQ(stepCost(unit, 1, 0, &level), 1);   // three levels down, but along the road
    EXPECT_EQ(level, 6);

    setHex(5, 5, terrainRoad, 6, 6);
    unit->level = 6;
    setHex(5, 6, terrainLightBuilding | kTerrainDeck, 6, 9);
    EXPECT_EQ(stepCost(unit, 1, 0, &level), 1);
    EXPECT_EQ(level, 9);

    // Below the deck the connection does not hold.
    setHex(5, 5, terrainLightBuilding | kTerrainDeck, 6, 9);
    unit->level = 6;
    setHex(5, 6, terrainRoad, 6, 6);
    EXPECT_EQ(stepCost(unit, 1, 0, &level), 1);
    setHex(5, 6, terrainRoad, 8, 8);
    EXPECT_EQ(stepCost(unit, 1, 0, &level), 100);
}

// Row 19 is the last of the 20 rows, so the step forward would leave the map and costs 100. Only
// the step back to (5,18) and the two turns remain.
TEST_F(MoveOptionsTest, NoStepLeavesTheMap) {
    UnitRecord* unit = addUnit(0, kUnitMech, 5, 19, 6);
    EXPECT_EQ(stepCost(unit, 1, 0), 100);
    EXPECT_EQ(options(unit, kOptionsWalk, 4, 1),
              (Options{"3:1@5,18 f0 l6 t0", "1:1@5,19 f1 l6 t1", "2:1@5,19 f5 l6 t5"}));
}

// ---- The option lists --------------------------------------------------------------

TEST_F(MoveOptionsTest, AMechWalksForwardBackAndTurnsWithItsTorsoTwist) {
    // Options come in this order: forward (code 0), back (3), turn to facing + 1 (1), turn to
    // facing - 1 (2). A turn also turns the torso by one, here 1 becomes 2 or 0, and facing 0
    // minus one wraps to 5.
    UnitRecord* unit = addUnit(0, kUnitMech, 5, 5, 6);
    unit->facing = 0;
    unit->torsoFacing = 1;
    EXPECT_EQ(options(unit, kOptionsWalk, 4, 1),
              (Options{"0:1@5,6 f0 l6 t1", "3:1@5,4 f0 l6 t1", "1:1@5,5 f1 l6 t2", "2:1@5,5 f5 l6 t0"}));
    // Running gives no step back.
    EXPECT_EQ(options(unit, kOptionsRun, 4, 1), (Options{"0:1@5,6 f0 l6 t1", "1:1@5,5 f1 l6 t2", "2:1@5,5 f5 l6 t0"}));
}

// With limit 0 the heavy-woods step costing 3 is offered on 1 point. With limit 1 it is dropped
// and the step back comes first. With no points at all, nothing is offered.
TEST_F(MoveOptionsTest, TheFirstStepMayCostMoreThanIsLeft) {
    UnitRecord* unit = addUnit(0, kUnitMech, 5, 5, 6);
    setHex(5, 6, terrainHeavyWoods, 6, 6);
    EXPECT_EQ(options(unit, kOptionsWalk, 1, 0)[0], "0:3@5,6 f0 l6 t0");
    EXPECT_EQ(options(unit, kOptionsWalk, 1, 1)[0], "3:1@5,4 f0 l6 t0");
    EXPECT_TRUE(options(unit, kOptionsWalk, 0, 0).empty());
}

// A prone mark alone empties the list, even with 6 points.
TEST_F(MoveOptionsTest, AProneMechHasNoOptions) {
    UnitRecord* unit = addUnit(0, kUnitMech, 5, 5, 6);
    unit->statusMarks[kMarkProne] = 1;
    EXPECT_TRUE(options(unit, kOptionsWalk, 6, 0).empty());
}

// Each level of the building gets its own option, and in these cases the code runs with the level:
// 106 is level 6. From the ground at 6, the building's cost of 2 rises by one per level climbed,
// up to 8. From 8, level 6 costs 4 while 8 and 9 cost 2. With 2 points and limit 1, only level 8
// is left.
TEST_F(MoveOptionsTest, AMechEntersABuildingAtEveryLevelWithinTwo) {
    UnitRecord* unit = addUnit(0, kUnitMech, 5, 5, 6);
    setHex(5, 6, terrainLightBuilding, 6, 9);   // cost 2
    const Options fromGround = options(unit, kOptionsWalk, 8, 1);
    EXPECT_EQ(Options(fromGround.begin(), fromGround.begin() + 3),
              (Options{"106:2@5,6 f0 l6 t0", "107:3@5,6 f0 l7 t0", "108:4@5,6 f0 l8 t0"}));
    EXPECT_EQ(fromGround[3].substr(0, 2), "3:");

    setHex(5, 5, terrainOpen, 8, 8);
    unit->level = 8;
    const Options fromAbove = options(unit, kOptionsWalk, 8, 1);
    EXPECT_EQ(Options(fromAbove.begin(), fromAbove.begin() + 4),
              (Options{"106:4@5,6 f0 l6 t0", "107:3@5,6 f0 l7 t0", "108:2@5,6 f0 l8 t0", "109:2@5,6 f0 l9 t0"}));

    // Levels out of the points left are left out once a step is made.
    EXPECT_EQ(options(unit, kOptionsWalk, 2, 1)[0], "108:2@5,6 f0 l8 t0");
}

TEST_F(MoveOptionsTest, InsideABuildingAMechChangesLevelAtTheHexCost) {
    // Obstacles ahead and behind remove the forward and back steps. Inside the building, going
    // down (5) or up (4) a floor costs the hex's 3, so with 2 points only the turns remain.
    setHex(5, 5, terrainMediumBuilding, 6, 9);   // cost 3
    UnitRecord* unit = addUnit(0, kUnitMech, 5, 5, 7);
    setHex(5, 6, terrainObstacle, 6, 6);
    setHex(5, 4, terrainObstacle, 6, 6);
    EXPECT_EQ(options(unit, kOptionsWalk, 3, 1),
              (Options{"5:3@5,5 f0 l6 t0", "4:3@5,5 f0 l8 t0", "1:1@5,5 f1 l7 t1", "2:1@5,5 f5 l7 t5"}));
    EXPECT_EQ(options(unit, kOptionsWalk, 2, 1), (Options{"1:1@5,5 f1 l7 t1", "2:1@5,5 f5 l7 t5"}));
}

// A jump offers one option per neighbour, coded 10 plus the direction. Each costs 1, keeps the
// facing and torso and arrives on the neighbour's ground. The obstacle (direction 1) and the hex
// four levels up (direction 2) are missing, while heavy woods can be jumped into.
TEST_F(MoveOptionsTest, AJumpingMechReachesEveryNeighbourWithinItsJumpHeight) {
    UnitRecord* unit = addUnit(0, kUnitMech, 5, 5, 6);
    unit->jumpPoints = 3;
    unit->torsoFacing = 5;
    movementState.moveStart.level = 6;
    // The neighbours of (5, 5) in directions 0 to 5: (5, 6), (4, 6), (4, 5),
    // (5, 4), (6, 5), (6, 6).
    setHex(5, 6, terrainOpen, 9, 9);      // three up: reachable
    setHex(4, 6, terrainObstacle, 6, 6);
    setHex(4, 5, terrainOpen, 10, 10);    // four up: not
    setHex(6, 5, terrainHeavyWoods, 6, 6);
    EXPECT_EQ(options(unit, kOptionsJump, 3, 1),
              (Options{"10:1@5,6 f0 l9 t5", "13:1@5,4 f0 l6 t5", "14:1@6,5 f0 l6 t5", "15:1@6,6 f0 l6 t5"}));

    // The reach counts from where the jump began, not from the hex reached.
    unit->y = 6;
    unit->level = 9;
    EXPECT_EQ(options(unit, kOptionsJump, 3, 1).size(), 5u);
    setHex(5, 7, terrainOpen, 10, 10);
    EXPECT_EQ(options(unit, kOptionsJump, 3, 1)[0], "11:1@4,7 f0 l6 t5");
}

TEST_F(MoveOptionsTest, VehiclesDriveAndAircraftChangeAltitude) {
    // A VTOL gets code 4 to climb and code 5 to descend, each for 1. At 9 over woods with ground 7
    // it is offered no descent. At 10 it may descend to 9. At 15 the list ends with a descent and
    // no climb.
    UnitRecord* vtol = addUnit(0, kUnitVtol, 5, 5, 9);
    setHex(5, 5, terrainLightWoods, 7, 7);
    EXPECT_EQ(options(vtol, kOptionsWalk, 5, 1),
              (Options{"0:1@5,6 f0 l9 t0", "3:1@5,4 f0 l9 t0", "1:1@5,5 f1 l9 t1", "2:1@5,5 f5 l9 t5",
                       "4:1@5,5 f0 l10 t0"}));
    vtol->level = 10;
    EXPECT_EQ(options(vtol, kOptionsRun, 5, 1),
              (Options{"0:1@5,6 f0 l10 t0", "1:1@5,5 f1 l10 t1", "2:1@5,5 f5 l10 t5", "5:1@5,5 f0 l9 t0",
                       "4:1@5,5 f0 l11 t0"}));
    vtol->level = 15;
    EXPECT_EQ(options(vtol, kOptionsRun, 5, 1).back(), "5:1@5,5 f0 l14 t0");

    // The submarine at level 5 over ground 2 gets a dive (code 5) and no rise. At level 4 the list
    // grows to six options.
    UnitRecord* submarine = addUnit(0, kUnitSubmarine, 8, 8, 5);
    for (int32_t x = 7; x <= 9; ++x) {
        for (int32_t y = 7; y <= 9; ++y) setHex(x, y, terrainDeepWater, 2, 2);
    }
    EXPECT_EQ(options(submarine, kOptionsWalk, 5, 1),
              (Options{"0:1@8,9 f0 l5 t0", "3:1@8,7 f0 l5 t0", "1:1@8,8 f1 l5 t1", "2:1@8,8 f5 l5 t5",
                       "5:1@8,8 f0 l4 t0"}));
    submarine->level = 4;
    EXPECT_EQ(options(submarine, kOptionsWalk, 5, 1).size(), 6u);
}

TEST_F(MoveOptionsTest, FootInfantryMovesToNeighboursAtTheMechCosts) {
    // Kind 9 steps to neighbours with the neighbour codes 10 to 15 and never changes facing. With
    // 2 points and limit 1, the woods (3), the hex two levels up and the obstacle are left out.
    // The building at ground 7 costs 1 and the water costs 2 at level 5.
    UnitRecord* unit = addUnit(0, 9, 5, 5, 6);
    unit->facing = 2;
    unit->torsoFacing = 2;
    setHex(5, 6, terrainHeavyWoods, 6, 6);            // 3
    setHex(4, 6, terrainMediumBuilding, 7, 10);       // 1, arriving on the ground floor
    setHex(4, 5, terrainOpen, 8, 8);                  // two levels up: too high
    setHex(5, 4, terrainObstacle, 6, 6);
    setHex(6, 5, terrainWater, 5, 5);                 // 2: entered, though no move may end there
    EXPECT_EQ(options(unit, kOptionsOther, 2, 1),
              (Options{"11:1@4,6 f2 l7 t2", "14:2@6,5 f2 l5 t2", "15:1@6,6 f2 l6 t2"}));
    EXPECT_EQ(options(unit, kOptionsOther, 2, 0)[0], "10:3@5,6 f2 l6 t2");

    // Inside a building it climbs and descends its floors for one point.
    setHex(5, 5, terrainLightBuilding, 6, 8);
    unit->level = 7;
    const Options inside = options(unit, kOptionsOther, 1, 1);
    EXPECT_EQ(Options(inside.end() - 2, inside.end()), (Options{"5:1@5,5 f2 l6 t2", "4:1@5,5 f2 l8 t2"}));
}

TEST_F(MoveOptionsTest, BattleArmourHopsWithinItsJumpHeight) {
    // One jump point lets the armour reach the deep water three below, and (4,6) one above, but
    // not (4,5) two above. This differs from foot infantry, which cannot climb that high either
    // but cannot reach across water in the same way.
    UnitRecord* unit = addUnit(0, kUnitBattleArmour, 5, 5, 6);
    unit->jumpPoints = 1;
    movementState.moveStart.level = 6;
    setHex(5, 6, terrainDeepWater, 3, 3);
    setHex(4, 6, terrainOpen, 7, 7);
    setHex(4, 5, terrainOpen, 8, 8);
    EXPECT_EQ(options(unit, kOptionsOther, 3, 1),
              (Options{"10:1@5,6 f0 l3 t0", "11:1@4,6 f0 l7 t0", "13:1@5,4 f0 l6 t0", "14:1@6,5 f0 l6 t0",
                       "15:1@6,6 f0 l6 t0"}));
}

// The calls fit reading the last two arguments as facing and option code. The deep-water step
// costs 6, the water's 4 plus two levels down, which is more than the unit's 4 walk points, yet it
// is found. A run has no back step, so code 3 is not found.
TEST_F(MoveOptionsTest, FindingAnOptionListsWithTenPointsAndNoLimit) {
    UnitRecord* unit = addUnit(0, kUnitMech, 5, 5, 6);
    setHex(5, 6, terrainDeepWater, 2, 2);
    MoveOption found{};
    EXPECT_FALSE(findMoveOption(unit, kOptionsWalk, 5, 5, 6, 0, 0, found));   // four levels down
    setHex(5, 6, terrainDeepWater, 4, 4);
    ASSERT_TRUE(findMoveOption(unit, kOptionsWalk, 5, 5, 6, 0, 0, found));
    EXPECT_EQ(describe(found), "0:6@5,6 f0 l4 t0");
    ASSERT_TRUE(findMoveOption(unit, kOptionsWalk, 5, 5, 6, 2, 1, found));
    EXPECT_EQ(describe(found), "1:1@5,5 f3 l6 t3");
    EXPECT_FALSE(findMoveOption(unit, kOptionsRun, 5, 5, 6, 0, 3, found));
}

// ---- Ramming ------------------------------------------------------------------------------

TEST_F(MoveOptionsTest, RammingNeedsAnEnemyThatHasMovedAndSoundLegs) {
    // The rammer and target share list 0, and enemyMatrix[0][1] makes owner 1 an enemy of player 0
    // while owner 2 stays a friend. canRamInto is asked about hex (5,6) at level 6, so the target
    // on level 7 does not count.
    struct Case {
        const char* name;
        int32_t targetKind, targetOwner, targetLevel;
        uint8_t targetDone;
        int32_t ramKind;
        bool legDamaged;
        bool result;
    };
    const Case cases[] = {
        {"enemy mech that moved", kUnitMech, 1, 6, 1, kUnitMech, false, true},
        {"enemy still to move", kUnitMech, 1, 6, 0, kUnitMech, false, false},
        {"friend", kUnitMech, 2, 6, 1, kUnitMech, false, false},
        {"other level", kUnitMech, 1, 7, 1, kUnitMech, false, false},
        {"enemy VTOL", kUnitVtol, 1, 6, 1, kUnitMech, false, false},
        {"enemy infantry", 9, 1, 6, 1, kUnitMech, false, false},
        {"enemy vehicle", kUnitTracked, 1, 6, 1, kUnitHover, false, true},
        {"from a VTOL", kUnitMech, 1, 6, 1, kUnitVtol, false, false},
        {"from infantry", kUnitMech, 1, 6, 1, 9, false, false},
        {"with a damaged leg", kUnitMech, 1, 6, 1, kUnitMech, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        phaseState.aktPlr = 0;
        seatState.enemyMatrix[0][1] = 1;
        UnitRecord* rammer = addUnit(0, c.ramKind, 5, 5, 6, 0);
        // Destroying slot 3 of the left leg is enough to refuse the ram.
        if (c.legDamaged) rammer->slots[kLocLeftLeg][3].state = kSlotDestroyed;
        UnitRecord* target = addUnit(0, c.targetKind, 5, 6, c.targetLevel, c.targetOwner);
        target->done = c.targetDone;
        EXPECT_EQ(canRamInto(rammer, 5, 6, 6), c.result) << c.name;
    }
}

// ---- The choice list and its buttons --------------------------------------------------------

TEST_F(MoveOptionsTest, BuildingTheOptionsFillsTheChoiceListAndShowsTheirButtons) {
    // GameMode 5 is the walking mode (see TheModeOfTheMoveDecidesTheOptions). The unit must be the
    // selected one, and the points come from movePointsLeft, not from the unit.
    phaseState.GameMode = 5;
    UnitRecord* unit = addUnit(0, kUnitMech, 5, 5, 6);
    interfaceState.selectedUnit = unit;
    movementState.movePointsLeft = 3;
    buildMoveOptions();

    ASSERT_EQ(choiceListState.choiceCount, 4);
    const MoveOption first = moveOptionOf(choiceListState.choiceList[0]);
    EXPECT_EQ(describe(first), "0:1@5,6 f0 l6 t0");
    // The thirteen removals always come first, then one add for each button that applies. The test
    // below reads id 7 as the forward button and 10 as the back button.
    EXPECT_EQ(buttonCalls, (std::vector<std::string>{
                               "remove 7", "remove 8", "remove 9", "remove 10", "remove 11", "remove 12", "remove 13",
                               "remove 14", "remove 15", "remove 17", "remove 49", "remove 50", "remove 51",
                               "add 7 (-0.35,-0.03,-0.41,-0.09) 56/57", "add 10 (-0.35,-0.12,-0.41,-0.18) 62/63",
                               "add 8 (-0.29,-0.08,-0.35,-0.14) 60/61", "add 9 (-0.41,-0.08,-0.47,-0.14) 58/59",
                               "add 12 (-0.323,-0.3236,-0.437,-0.35) 18/19"}));
}

// Jumping foot infantry gets six options, like the jumping mech, and any mode other than 5, 6 or 8
// gets the three options of a run.
TEST_F(MoveOptionsTest, TheModeOfTheMoveDecidesTheOptions) {
    struct Case {
        int32_t gameMode, kind;
        int32_t count;
    };
    const Case cases[] = {
        {5, kUnitMech, 4},   // walk: forward, back, two turns
        {6, kUnitMech, 3},   // run: no step back
        {8, kUnitMech, 6},   // jump: six neighbours
        {8, 9, 6},           // jumping foot infantry moves as on foot
        {7, kUnitMech, 3},   // any other mode: forward and the turns
    };
    for (const Case& c : cases) {
        SetUp();
        phaseState.GameMode = c.gameMode;
        UnitRecord* unit = addUnit(0, c.kind, 5, 5, 6);
        unit->jumpPoints = 2;
        movementState.moveStart.level = 6;
        interfaceState.selectedUnit = unit;
        movementState.movePointsLeft = 4;
        buildMoveOptions();
        EXPECT_EQ(choiceListState.choiceCount, c.count) << c.gameMode << " " << c.kind;
    }
}

// Standing up needs 2 points. With 2, button 11 is added last; with 1 the last call is the removal
// of 51 and no stand-up button follows.
TEST_F(MoveOptionsTest, AProneMechIsOfferedToStandUpWithTwoPoints) {
    phaseState.GameMode = 5;
    UnitRecord* unit = addUnit(0, kUnitMech, 5, 5, 6);
    unit->statusMarks[kMarkProne] = 1;
    interfaceState.selectedUnit = unit;
    movementState.movePointsLeft = 2;
    buildMoveOptions();
    EXPECT_EQ(buttonCalls.back(), "add 11 (-0.323,-0.3236,-0.437,-0.35) 16/17");
    buttonCalls.clear();
    movementState.movePointsLeft = 1;
    buildMoveOptions();
    EXPECT_EQ(buttonCalls.back(), "remove 51");
}

// The building ahead yields three forward options (levels 6 to 8), which with the back step and
// two turns makes six entries, but id 7 is added only once.
TEST_F(MoveOptionsTest, OnlyTheFirstForwardOptionGetsAButton) {
    phaseState.GameMode = 5;
    UnitRecord* unit = addUnit(0, kUnitMech, 5, 5, 6);
    setHex(5, 6, terrainLightBuilding, 6, 9);
    interfaceState.selectedUnit = unit;
    movementState.movePointsLeft = 6;
    buildMoveOptions();
    int forward = 0;
    for (const std::string& call : buttonCalls) forward += call.rfind("add 7 ", 0) == 0;
    EXPECT_EQ(forward, 1);
    EXPECT_EQ(choiceListState.choiceCount, 6);
}

// One case of the test below. blockerDone marks whether the blocking unit has already moved, and
// forwardButton is the expected outcome for id 7.
struct OccupiedCase {
    const char* name;
    uint8_t walkOnUnits, ramming;
    uint8_t blockerDone;
    int32_t blockerOwner;
    bool forwardButton;
};

// A friendly mech ahead blocks the forward button unless walking through units is on. An enemy
// that has already moved can be rammed when ramming is on. The own mech behind decides the back
// button purely by the walking-through flag.
TEST_F(MoveOptionsTest, AnOccupiedHexAheadTakesTheForwardButtonUnlessItCanBeRammed) {
    const OccupiedCase cases[] = {
        {"walk through units", 1, 0, 0, 0, true},
        {"no walking through", 0, 0, 0, 0, false},
        {"rammable enemy", 0, 1, 1, 1, true},
        {"enemy still to move", 0, 1, 0, 1, false},
        {"ramming off", 0, 0, 1, 1, false},
    };
    for (const OccupiedCase& c : cases) {
        SetUp();
        phaseState.GameMode = 5;
        phaseState.aktPlr = 0;
        seatState.enemyMatrix[0][1] = 1;
        seatState.optionFlags[kOptWalkOnUnitField] = c.walkOnUnits;
        seatState.optionFlags[kOptDoRamming] = c.ramming;
        UnitRecord* unit = addUnit(0, kUnitMech, 5, 5, 6);
        UnitRecord* blocker = addUnit(0, kUnitMech, 5, 6, 6, c.blockerOwner);
        blocker->done = c.blockerDone;
        addUnit(0, kUnitMech, 5, 4, 6);   // behind: the back button depends on walking through
        interfaceState.selectedUnit = unit;
        movementState.movePointsLeft = 4;
        buildMoveOptions();
        bool forward = false;
        bool back = false;
        for (const std::string& call : buttonCalls) {
            forward |= call.rfind("add 7 ", 0) == 0;
            back |= call.rfind("add 10 ", 0) == 0;
        }
        EXPECT_EQ(forward, c.forwardButton) << c.name;
        EXPECT_EQ(back, c.walkOnUnits == 1) << c.name;
    }
}

// A step count of 1 means a step has already been made, and a second unit, owned by player 1, may
// share the start hex. A free hex gets end button 15. With ramming on, button 17 replaces it, and
// further step buttons follow only if walking through units is on.
TEST_F(MoveOptionsTest, AfterAStepTheMoveEndsOrRamsDependingOnWhoStandsThere) {
    struct Case {
        const char* name;
        bool occupied;
        uint8_t walkOnUnits, ramming;
        const char* endButton;   // the end or ram button shown, or ""
        bool stepButtons;
    };
    const Case cases[] = {
        {"free hex", false, 0, 0, "add 15 (-0.256,-0.2736,-0.37,-0.3) 24/25", true},
        {"occupied, no ramming", true, 0, 0, "", true},
        {"occupied, ramming", true, 0, 1, "add 17 (-0.256,-0.2736,-0.37,-0.3) 28/29", false},
        {"occupied, ramming, walking through", true, 1, 1, "add 17 (-0.256,-0.2736,-0.37,-0.3) 28/29", true},
    };
    for (const Case& c : cases) {
        SetUp();
        phaseState.GameMode = 5;
        phaseState.aktPlr = 0;
        seatState.optionFlags[kOptWalkOnUnitField] = c.walkOnUnits;
        seatState.optionFlags[kOptDoRamming] = c.ramming;
        UnitRecord* unit = addUnit(0, kUnitMech, 5, 5, 6);
        if (c.occupied) addUnit(0, kUnitMech, 5, 5, 6, 1);
        interfaceState.selectedUnit = unit;
        interfaceState.moveStepCount = 1;
        movementState.movePointsLeft = 3;
        buildMoveOptions();
        // Skips the thirteen removals that always come first, leaving only the buttons that were
        // added.
        const std::vector<std::string> shown(buttonCalls.begin() + 13, buttonCalls.end());
        const std::string firstShown = shown.empty() ? "" : shown.front();
        if (*c.endButton) {
            EXPECT_EQ(firstShown, c.endButton) << c.name;
        } else {
            EXPECT_EQ(firstShown.rfind("add 15", 0), std::string::npos) << c.name;
            EXPECT_EQ(firstShown.rfind("add 17", 0), std::string::npos) << c.name;
        }
        const std::size_t endButtons = *c.endButton ? 1 : 0;
        EXPECT_EQ(shown.size() > endButtons, c.stepButtons) << c.name;
    }
}

// With every render callback empty, no buttons can be drawn, yet the run in mode 6 still puts its
// three options into the choice list.
TEST_F(MoveOptionsTest, WithoutButtonEntriesTheOptionsStillFillTheList) {
    phaseState.GameMode = 6;
    UnitRecord* unit = addUnit(0, kUnitMech, 5, 5, 6);
    interfaceState.selectedUnit = unit;
    movementState.movePointsLeft = 2;
    renderCalls = {};
    buildMoveOptions();
    EXPECT_EQ(choiceListState.choiceCount, 3);
}

// ---- Occupied steps --------------------------------------------------------------------------

TEST_F(MoveOptionsTest, AStepIntoAnOccupiedHexIsBlockedUnlessTheMoveEndsInAFreeOne) {
    // The unit sits in list 2 with a friend ahead at (5,6) and another unit at (5,8). The unit
    // placed in list 0 at (5,7) is ignored. Entering an occupied hex is allowed only with walking
    // through on and when the next hex-changing step ends somewhere free. Turns made inside the
    // occupied hex do not count as leaving it, and a step index past the recorded ones is never
    // blocked.
    struct Case {
        const char* name;
        uint8_t walkOnUnits;
        std::vector<MoveOption> steps;
        int32_t step;
        bool blocked;
    };
    const MoveOption intoOccupied{0, 1, 5, 6, 0, 6, 0};
    const MoveOption turnThere{1, 1, 5, 6, 1, 6, 1};
    const MoveOption onward{0, 1, 5, 7, 0, 6, 0};
    const MoveOption intoSecond{0, 1, 5, 8, 0, 6, 0};
    const MoveOption upperLevel{0, 1, 5, 6, 0, 7, 0};
    const Case cases[] = {
        {"free hex", 0, {onward}, 0, false},
        {"occupied, no walking through", 0, {intoOccupied, onward}, 0, true},
        {"passing through", 1, {intoOccupied, onward}, 0, false},
        {"turning while passing", 1, {intoOccupied, turnThere, onward}, 0, false},
        {"ending there", 1, {intoOccupied, turnThere}, 0, true},
        {"ending in the next occupied hex", 1, {intoOccupied, intoSecond}, 0, true},
        {"only the next hex counts", 1, {intoOccupied, onward, intoSecond}, 0, false},
        {"the last step", 1, {intoOccupied, onward, intoSecond}, 2, true},
        {"other level of the hex", 0, {upperLevel}, 0, false},
        {"step past the record", 0, {intoOccupied}, 3, false},
    };
    for (const Case& c : cases) {
        SetUp();
        seatState.optionFlags[kOptWalkOnUnitField] = c.walkOnUnits;
        UnitRecord* unit = addUnit(2, kUnitMech, 5, 5, 6, 2);
        addUnit(2, kUnitMech, 5, 6, 6, 2);
        addUnit(2, kUnitTracked, 5, 8, 6, 3);
        addUnit(0, kUnitMech, 5, 7, 6, 0);   // another player's list does not count
        interfaceState.moveStepCount = static_cast<int32_t>(c.steps.size());
        // The recorded steps go into movementState.moveSteps, and moveStepCount tells
        // isStepBlocked how many of them are valid.
        for (std::size_t i = 0; i < c.steps.size(); ++i) movementState.moveSteps[i].option = c.steps[i];
        EXPECT_EQ(isStepBlocked(unit, c.step), c.blocked) << c.name;
    }
}

}  // namespace
