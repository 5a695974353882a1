// A move's path as the game's own commands plan it on an open map: every
// way a move starts (walking, running, cruise and flank, the booster run,
// jumping, infantry and battle armour) begins a path of its own, whether it
// is the program's first move or follows moves of other units; a panel left
// without steps offers the unit's buttons of the movement phase again; a
// panel whose unit has gone is left as any other.

#include <gtest/gtest.h>

#include <vector>

#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/command_ids.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

constexpr int32_t kMapRows = 32;
constexpr int32_t kStartRow = 1;
constexpr int32_t kMascItem = 50;

// One way a move starts: the unit, the commands that open its panel and the
// command of one step straight on (facing 0: one row further).
struct Way {
    const char* name;
    int32_t kind;
    int32_t walkPoints, jumpPoints;
    bool masc;
    std::vector<int32_t> opening;
    int32_t stepCommand;
    int32_t steps;
};

class MovePath : public ::testing::Test {
protected:
    void SetUp() override {
        mapState.mapWidth = 12;
        mapState.mapHeight = kMapRows;
        for (int32_t x = 0; x < 12; ++x)
            for (int32_t y = 0; y < kMapRows; ++y) mapState.hexGrid[x][y] = HexCell{6, 0, 6, 0, 0, 0};
        // The panels paint into these slots; small ones keep the test quick.
        for (int32_t slot = 0; slot < 60; ++slot) newTextureBlock(slot, 32, 32);
    }
    void TearDown() override {
        releaseUnits();
        deleteAllButtons();
        clearScreenWindows();
        mapState.mapWidth = mapState.mapHeight = 0;
    }
    // The state of a program that has just started its game.
    static void freshGame() {
        releaseUnits();
        deleteAllButtons();
        clearScreenWindows();
        phaseState = PhaseState{};
        interfaceState = InterfaceState{};
        gameRunState = GameRunState{};
        seatState = SeatState{};
        seatState.netzMode = -1;
        movementState = MovementState{};
        movePathState = MovePathState{};
        choiceListState = ChoiceListState{};
    }
    static UnitRecord* addUnit(int32_t id, int32_t kind, int32_t column) {
        UnitRecord* unit = allocUnitRecord();
        unit->unitId = id;
        unit->kind = kind;
        unit->x = column;
        unit->y = kStartRow;
        unit->level = 6;
        unit->shown = 1;
        setListNext(*unit, unitState.unitLists[0]);
        unitState.unitLists[0] = unit;
        return unit;
    }
    // Selects the unit in the movement phase and plans its move with the
    // commands; the number of steps that took it one row further.
    static int32_t plan(UnitRecord* unit, const std::vector<int32_t>& opening, int32_t stepCommand, int32_t steps) {
        phaseState.GameMode = kModeMovement;
        interfaceState.selectedUnit = unit;
        for (int32_t command : opening) doCommand(command);
        int32_t taken = 0;
        for (int32_t step = 0; step < steps; ++step) {
            const int32_t row = unit->y;
            doCommand(stepCommand);
            if (unit->y == row + 1) ++taken;
        }
        return taken;
    }
    static int32_t buttonsWithCommand(int32_t command) {
        int32_t n = 0;
        for (const ScreenButton* b = screenLists.screenButtons; b; b = b->next) n += b->commandId == command;
        return n;
    }
};

TEST_F(MovePath, EveryMoveStartsAPathOfItsOwn) {
    const int32_t jumpNorth = kCommandJumpArrowFirst;   // direction 0
    const std::vector<Way> ways = {
        {"walking", kUnitMech, 26, 0, false, {kCommandMove, kCommandWalk}, kCommandForward, 26},
        {"running", kUnitMech, 18, 0, false, {kCommandMove, kCommandRun}, kCommandForward, 26},
        {"cruise", kUnitTracked, 26, 0, false, {kCommandMove, kCommandCruise}, kCommandForward, 26},
        {"flank", kUnitTracked, 18, 0, false, {kCommandMove, kCommandFlank}, kCommandForward, 26},
        {"booster run", kUnitMech, 13, 0, true, {kCommandMove, kCommandBooster, kCommandBoosterRun},
         kCommandForward, 26},
        {"jumping", kUnitMech, 4, 26, false, {kCommandMove, kCommandJump}, jumpNorth, 26},
        {"infantry", kUnitInfantryFirst + 1, 0, 0, false, {kCommandMove}, jumpNorth, 3},
        {"battle armour", kUnitBattleArmour, 0, 0, false, {kCommandMove}, jumpNorth, 3},
    };
    // Two mechs walk 16 hexes each before the move: 32 steps that change
    // hex, more than one path holds.
    for (const int32_t earlierMoves : {0, 2}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + (earlierMoves ? " after two moves" : " as the first move"));
            freshGame();
            for (int32_t m = 0; m < earlierMoves; ++m) {
                UnitRecord* earlier = addUnit(10 + m, kUnitMech, 2 * m);
                earlier->walkPoints = 16;
                EXPECT_EQ(plan(earlier, {kCommandMove, kCommandWalk}, kCommandForward, 16), 16);
                doCommand(kCommandEndOfMove);
                EXPECT_EQ(earlier->shotCount[0], 16);
            }
            UnitRecord* unit = addUnit(1, way.kind, 5);
            unit->walkPoints = way.walkPoints;
            unit->jumpPoints = way.jumpPoints;
            if (way.masc) unit->slots[kLocRightTorso][0].item = kMascItem;

            EXPECT_EQ(plan(unit, way.opening, way.stepCommand, way.steps), way.steps);
            EXPECT_EQ(interfaceState.moveStepCount, way.steps);
            EXPECT_EQ(movePathState.pathPointCount, way.steps + 1);
            if (movePathState.pathPointCount != way.steps + 1) continue;
            for (int32_t point = 0; point <= way.steps; ++point) {
                const HexWorldPos hex = hexCenterWorld(5, kStartRow + point, 6);
                const HexWorldPos& at = movePathState.pathPoints[point];
                EXPECT_EQ(at.x, hex.x) << point;
                EXPECT_EQ(at.y, hex.y) << point;
                EXPECT_EQ(at.z, hex.z) << point;
            }
        }
    }
}

// Back without a step (none taken, or every one taken back) leaves the panel
// for the unit's buttons of the movement phase, each once, and a click on
// the unit again adds none.
TEST_F(MovePath, BackWithoutStepsOffersTheUnitsButtonsOfTheMovementPhase) {
    const struct {
        const char* name;
        int32_t moveCommand;
        int32_t stepsTakenBack;
    } cases[] = {{"walk, no step", kCommandWalk, 0}, {"run, two steps taken back", kCommandRun, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshGame();
        UnitRecord* unit = addUnit(1, kUnitMech, 5);
        unit->walkPoints = 4;
        HexMesh mesh{};
        phaseState.GameMode = kModeMovement;
        selectHex(unit->x, unit->y, &mesh);
        ASSERT_EQ(interfaceState.selectedUnit, unit);
        EXPECT_EQ(plan(unit, {kCommandMove, c.moveCommand}, kCommandForward, c.stepsTakenBack), c.stepsTakenBack);
        for (int32_t step = 0; step < c.stepsTakenBack; ++step) doCommand(kCommandStepBack);
        ASSERT_EQ(interfaceState.moveStepCount, 0);
        doCommand(kCommandStepBack);
        EXPECT_EQ(phaseState.GameMode, kModeMovement);
        EXPECT_EQ(unit->y, kStartRow);
        for (int32_t click = 0; click < 2; ++click) {
            for (const int32_t command : {kCommandMove, kCommandUnitDone, kCommandStatus})
                EXPECT_EQ(buttonsWithCommand(command), 1) << "command " << command << ", clicks " << click;
            EXPECT_EQ(buttonsWithCommand(kCommandStepBack), 0) << "clicks " << click;
            selectHex(unit->x, unit->y, &mesh);
        }
    }
}

// A walk's panel whose unit was taken from it (as another machine's message
// does while the person's click is on its way) is left by stepping back: the
// movement phase, where the person chooses a unit again.
TEST_F(MovePath, APanelWhoseUnitHasGoneIsLeftByStepBack) {
    freshGame();
    UnitRecord* unit = addUnit(1, kUnitMech, 5);
    unit->walkPoints = 4;
    plan(unit, {kCommandMove, kCommandWalk}, kCommandForward, 0);
    ASSERT_EQ(phaseState.GameMode, kModePlanWalk);
    interfaceState.selectedUnit = nullptr;
    doCommand(kCommandStepBack);
    EXPECT_EQ(phaseState.GameMode, kModeMovement);
    EXPECT_EQ(interfaceState.selectedUnit, nullptr);
}

}  // namespace
