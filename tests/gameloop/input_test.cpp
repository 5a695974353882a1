// Commands, keys and the mouse on a small flat map: ids that do nothing and
// commands held back while the network waits, a mine marker's setting kept
// within 5 to 100, a unit selected before its phase that gets its buttons
// when clicked, Enter and Esc by what is shown, and the depth read for
// picking kept inside the window.

#include <gtest/gtest.h>

#include <vector>

#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        mapState.mapWidth = mapState.mapHeight = 10;
        for (int32_t x = 0; x < 10; ++x)
            for (int32_t y = 0; y < 10; ++y) mapState.hexGrid[x][y] = HexCell{6, 0, 6, 0, 0, 0};
        phaseState = PhaseState{};
        interfaceState = InterfaceState{};
        gameRunState = GameRunState{};
        seatState = SeatState{};
        for (int32_t slot = 0; slot < 60; ++slot) newTextureBlock(slot, 256, 256);
        mesh = HexMesh{};
        mesh.x = 3;
        mesh.y = 3;
        terrainMeshState.hexMeshGrid[hexMeshIndex(3, 3)] = &mesh;
    }
    void TearDown() override {
        terrainMeshState.hexMeshGrid[hexMeshIndex(3, 3)] = nullptr;
        releaseUnits();
        deleteAllButtons();
        clearScreenWindows();
        gameWindowCalls = GameWindowCalls{};
        mapState.mapWidth = mapState.mapHeight = 0;
    }
    static UnitRecord* addUnit(int32_t list, int32_t owner, int32_t x, int32_t y) {
        UnitRecord* unit = allocUnitRecord();
        unit->unitId = 1;
        unit->owner = owner;
        unit->x = x;
        unit->y = y;
        unit->level = 6;
        unit->shown = 1;
        setListNext(*unit, unitState.unitLists[list]);
        unitState.unitLists[list] = unit;
        return unit;
    }
    static int32_t buttonCount() {
        int32_t n = 0;
        for (const ScreenButton* b = screenLists.screenButtons; b; b = b->next) ++n;
        return n;
    }
    HexMesh mesh{};
};

TEST_F(Input, IdsWithoutACommandAndCommandsWhileTheNetworkWaitsDoNothing) {
    phaseState.GameMode = 1;
    for (int32_t id : {18, 19, 57, 99, 105, 124, -1}) {
        doCommand(id);
        EXPECT_EQ(phaseState.GameMode, 1) << id;
        EXPECT_EQ(buttonCount(), 0) << id;
    }
    seatState.netzMode = 0;
    doCommand(100);   // the game menu
    EXPECT_EQ(phaseState.GameMode, 1);
    seatState.netzMode = 1;
    doCommand(100);
    EXPECT_EQ(phaseState.GameMode, 401);
}

TEST_F(Input, AMineMarkersSettingStaysWithinFiveToAHundredInStepsOfFive) {
    UnitRecord* marker = addUnit(0, 0, 3, 3);
    marker->kind = kUnitMineMarker;
    interfaceState.selectedUnit = marker;
    seatState.netzMode = -1;
    struct Case {
        int32_t stored, command, setting;
    };
    for (const Case& c : {Case{50, 46, 55}, Case{50, 45, 45}, Case{100, 46, 100}, Case{5, 45, 5}, Case{300, 45, 95},
                          Case{-20, 46, 10}}) {
        marker->structure[1] = c.stored;
        doCommand(c.command);
        EXPECT_EQ(marker->structure[1], c.setting) << c.stored << " " << c.command;
    }
}

TEST_F(Input, AUnitSelectedBeforeItsPhaseGetsItsButtonsWhenClickedAgain) {
    UnitRecord* unit = addUnit(0, 0, 3, 3);
    unit->kind = kUnitMech;
    phaseState.aktPlr = phaseState.viewPlr = 0;
    phaseState.GameMode = 50;   // the initiative window: no phase buttons
    selectHex(3, 3, nullptr);
    EXPECT_EQ(interfaceState.selectedUnit, unit);
    EXPECT_FALSE(findScreenButton(0));
    deleteAllButtons();
    phaseState.GameMode = 1;
    selectHex(3, 3, nullptr);
    EXPECT_TRUE(findScreenButton(0));
    EXPECT_TRUE(findScreenButton(43));
    // Another player's unit gets none.
    deleteAllButtons();
    unit->owner = 1;
    selectHex(3, 3, nullptr);
    EXPECT_FALSE(findScreenButton(0));
}

TEST_F(Input, EnterAndEscapeActByWhatIsShown) {
    seatState.netzMode = -1;
    // Enter turns a briefing page and closes a message window; elsewhere,
    // with none of its buttons shown, it does nothing.
    for (int32_t mode : {57, 255}) {
        phaseState.GameMode = mode;
        phaseState.gameModeChanged = 0;
        pushScreenWindow(-0.25f, 0.25f, 0.25f, -0.25f, 2);
        gameKey(13);
        EXPECT_EQ(screenLists.screenWindows, nullptr) << mode;
        EXPECT_EQ(phaseState.gameModeChanged, 1) << mode;
    }
    phaseState.GameMode = 1;
    phaseState.gameModeChanged = 0;
    pushScreenWindow(-0.25f, 0.25f, 0.25f, -0.25f, 2);
    gameKey(13);
    EXPECT_NE(screenLists.screenWindows, nullptr);
    EXPECT_EQ(phaseState.gameModeChanged, 0);
    clearScreenWindows();
    // Esc in the weapon panel cancels it: 11 goes back to 3.
    phaseState.GameMode = 11;
    phaseState.gameModeChanged = 0;
    addScreenButton(0.1f, 0.1f, 0.0f, 0.0f, 16, 17, 26);
    gameKey(27);
    EXPECT_EQ(phaseState.GameMode, 3);
    EXPECT_EQ(phaseState.gameModeChanged, 1);
}

TEST_F(Input, TheCameraKeysWaitWhileTheComputerActsUnseenButTheKeypadDoesNot) {
    phaseState.GameMode = 1;
    interfaceState.computerMayAct = 1;
    gameKey(37);
    EXPECT_EQ(gameRunState.keyFlags.left, 0);
    gameKey(100);
    EXPECT_EQ(gameRunState.keyFlags.left, 1);
    interfaceState.computerMayAct = 0;
    gameKey(39);
    EXPECT_EQ(gameRunState.keyFlags.right, 1);
}

std::vector<std::pair<int32_t, int32_t>> depthReads;

TEST_F(Input, TheDepthForPickingIsReadInsideTheWindow) {
    UnitRecord* unit = addUnit(0, 0, 3, 3);
    unit->kind = kUnitMech;
    phaseState.GameMode = 3;
    interfaceState.actingUnit = unit;
    interfaceState.cameraEye[0][0] = 2.6f;
    interfaceState.cameraEye[0][1] = -2.0f;
    interfaceState.cameraEye[0][2] = 8.0f;
    interfaceState.cameraTarget[0][0] = 2.6f;
    interfaceState.cameraTarget[0][1] = 3.5f;
    interfaceState.cameraTarget[0][2] = 3.0f;
    depthReads.clear();
    gameWindowCalls.readDepth = [](int32_t x, int32_t y) {
        depthReads.emplace_back(x, y);
        return 1.0f;   // the sky: nothing is picked
    };
    const int32_t height = displaySettings.screenHeight;
    pickTargetAtCursor(900, height + 40);   // below and right of the window
    ASSERT_EQ(depthReads.size(), 1u);
    EXPECT_EQ(depthReads[0].first, displaySettings.screenWidth - 1);
    EXPECT_EQ(depthReads[0].second, 0);
    EXPECT_EQ(interfaceState.selectedHexColumn, -1);
}

}  // namespace
