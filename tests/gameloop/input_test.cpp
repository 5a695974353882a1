// Commands, keys and the mouse on a small flat map: ids that do nothing and
// commands held back while the network waits, a mine marker's setting kept
// within 5 to 100, a unit selected before its phase that gets its buttons
// when clicked, Enter and Esc by what is shown, a press released before a
// frame polled it taken as a click, the depth read for picking kept inside
// the window, and the move arrows hit where they are drawn at every camera
// heading.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/slot_queries.h"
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
    // The camera above the map's south edge, looking at the point (2.6, 3.5).
    static void lookAtTheMapsMiddle() {
        interfaceState.cameraEye[0][0] = 2.6f;
        interfaceState.cameraEye[0][1] = -2.0f;
        interfaceState.cameraEye[0][2] = 8.0f;
        interfaceState.cameraTarget[0][0] = 2.6f;
        interfaceState.cameraTarget[0][1] = 3.5f;
        interfaceState.cameraTarget[0][2] = 3.0f;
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
        // The next click is not swallowed.
        EXPECT_EQ(gameRunState.mouseButtons.clickConsumed, 0) << mode;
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

// The six move arrows sit around a common point and are drawn turned by the
// camera heading; a cursor on the drawn centre of an arrow hovers that arrow
// and no other, whatever the heading.
TEST_F(Input, TheCursorOnADrawnMoveArrowHitsThatArrowAtEveryHeading) {
    constexpr float kRadians = 3.14159265f / 180.0f;
    phaseState.GameMode = 4;
    for (float heading : {0.0f, 135.0f, -90.0f}) {
        interfaceState.cameraTarget[0][0] = interfaceState.cameraTarget[0][1] = 0;
        interfaceState.cameraEye[0][0] = 5.0f * std::sin(heading * kRadians);
        interfaceState.cameraEye[0][1] = -5.0f * std::cos(heading * kRadians);
        interfaceState.cameraEye[0][2] = 4.0f;
        for (int32_t direction = 0; direction < 6; ++direction) {
            const float cx = 0.06f * std::sin(60.0f * float(direction) * kRadians);
            const float cy = 0.06f * std::cos(60.0f * float(direction) * kRadians);
            addScreenButton(cx + 0.03f, cy + 0.03f, cx - 0.03f, cy - 0.03f, 56, 57, 27 + direction);
        }
        for (int32_t direction = 0; direction < 6; ++direction) {
            const float lx = 0.06f * std::sin(60.0f * float(direction) * kRadians);
            const float ly = 0.06f * std::cos(60.0f * float(direction) * kRadians);
            const float c = std::cos(heading * kRadians), s = std::sin(heading * kRadians);
            int32_t px = 0, py = 0;
            viewToPixel(c * lx - s * ly - 0.38f, s * lx + c * ly - 0.11f, px, py);
            for (ScreenButton* b = screenLists.screenButtons; b; b = b->next) b->flipAngle = 0;
            gameRunState.mouseButtons.lastX = px;
            gameRunState.mouseButtons.lastY = py;
            animateButtons(true, 10.0f);
            for (const ScreenButton* b = screenLists.screenButtons; b; b = b->next)
                EXPECT_EQ(b->flipAngle != 0, b->commandId == 27 + direction)
                    << "heading " << heading << " arrow " << 27 + direction << " button " << b->commandId;
        }
        deleteAllButtons();
    }
}

// A click on a row of the weapon panel cycles its fire mode by the shots left
// and writes the shots left anew from the ammunition totals: a one-round
// autocannon switched off can be switched on again, an ultra autocannon with
// one round is never offered double rate, and the count on the card follows.
TEST_F(Input, AWeaponPanelClickCyclesByTheShotsLeft) {
    struct Case {
        int32_t item, rounds;
        std::vector<std::pair<int32_t, int32_t>> modeAndShotsLeft;   // at the start, then after each click
    };
    const Case cases[] = {
        {27, 1, {{1, 0}, {0, 1}, {1, 0}, {0, 1}}},
        {29, 1, {{1, 0}, {0, 1}, {1, 0}}},
        {29, 2, {{1, 1}, {2, 0}, {0, 2}, {1, 1}}},
    };
    seatState.netzMode = -1;
    seatState.enemyMatrix[0][1] = seatState.enemyMatrix[1][0] = 1;
    for (const Case& c : cases) {
        releaseUnits();
        UnitRecord* mech = addUnit(0, 0, 3, 3);
        mech->kind = kUnitMech;
        mech->gunnerySkill = 4;
        mech->target[0] = mech->target[1] = kTargetNone;
        mech->slots[kLocRightTorso][0] = CriticalSlot{c.item, 0};
        int32_t bin = 0, unused = 0;
        ammoIdsForWeapon(c.item, bin, unused);
        mech->slots[kLocLeftTorso][0] = CriticalSlot{bin, c.rounds};
        UnitRecord* enemy = addUnit(0, 1, 3, 5);
        enemy->kind = kUnitMech;
        enemy->unitId = 2;
        enemy->facing = enemy->torsoFacing = 3;
        interfaceState.actingUnit = mech;
        listWeaponOptions(mech);
        computeToHit(mech, enemy, 1);
        ASSERT_EQ(attackOptions.count, 1) << c.item;
        phaseState.GameMode = 11;
        choiceListState.listCursor = 0;
        int32_t px = 0, py = 0;
        viewToPixel(0.3f, 0.285f, px, py);
        frameState.cursorX = px;
        frameState.cursorY = py;
        for (std::size_t click = 0; click < c.modeAndShotsLeft.size(); ++click) {
            if (click > 0) {
                gameRunState.mouseButtons = MouseButtons{};
                gameRunState.mouseButtons.leftHeld = 1;
                gameMouse();
            }
            EXPECT_EQ(attackOptions.rows[0].fireMode, c.modeAndShotsLeft[click].first) << c.item << " click " << click;
            EXPECT_EQ(attackOptions.rows[0].shots, c.modeAndShotsLeft[click].second) << c.item << " click " << click;
        }
    }
}

// The depth under the cursor that the hex pick reads back.
float depthUnderCursor = 1.0f;

// A touchpad's tap sends the press and its release together, and a quick
// click falls between two frames: the next frame takes them as a click, on an
// on-screen button, a hex of the map and a briefing page alike, and the click
// after it is not swallowed.
TEST_F(Input, APressAndItsReleaseBetweenTwoFramesAreAClick) {
    seatState.netzMode = -1;
    auto pointAt = [](int32_t x, int32_t y, void (*frame)()) {
        gameWndProc(WindowMessage::mouseMove, 0, packPoint(x, y));
        frame();
    };
    auto tap = [](void (*frame)()) {
        gameWndProc(WindowMessage::leftDown, 0, 0);
        gameWndProc(WindowMessage::leftUp, 0, 0);
        frame();
    };

    // The mine marker's button raises its setting by 5 a click.
    UnitRecord* marker = addUnit(0, 0, 3, 3);
    marker->kind = kUnitMineMarker;
    marker->structure[1] = 50;
    interfaceState.selectedUnit = marker;
    phaseState.GameMode = 1;
    addScreenButton(0.1f, 0.1f, 0.0f, 0.0f, 16, 17, 46);
    int32_t px = 0, py = 0;
    viewToPixel(0.05f, 0.05f, px, py);
    pointAt(px, py, gameMouse);
    tap(gameMouse);
    EXPECT_EQ(marker->structure[1], 55);
    tap(gameMouse);
    EXPECT_EQ(marker->structure[1], 60);
    EXPECT_EQ(gameRunState.mouseButtons.leftHeld, 0);
    deleteAllButtons();
    releaseUnits();
    interfaceState.selectedUnit = nullptr;

    // The hex at the middle of the window, where the camera looks.
    lookAtTheMapsMiddle();
    depthUnderCursor = 1.0f - 0.5f / std::hypot(5.5f, 5.0f);
    gameWindowCalls.readDepth = [](int32_t, int32_t) { return depthUnderCursor; };
    int32_t column = 0, row = 0;
    worldToHex(2.6f, 3.5f, column, row);
    HexMesh looked{};
    terrainMeshState.hexMeshGrid[hexMeshIndex(column, row)] = &looked;
    pointAt(displaySettings.screenWidth / 2, displaySettings.screenHeight / 2, gameMouse);
    tap(gameMouse);
    EXPECT_EQ(interfaceState.selectedHexColumn, column);
    EXPECT_EQ(interfaceState.selectedHexRow, row);
    terrainMeshState.hexMeshGrid[hexMeshIndex(column, row)] = column == 3 && row == 3 ? &mesh : nullptr;

    // A briefing page turns.
    for (int32_t page : {57, 58}) {
        phaseState.GameMode = page;
        phaseState.gameModeChanged = 0;
        pushScreenWindow(-0.25f, 0.25f, 0.25f, -0.25f, 2);
        tap(introMouse);
        EXPECT_EQ(screenLists.screenWindows, nullptr) << page;
        EXPECT_EQ(phaseState.gameModeChanged, 1) << page;
    }
}

std::vector<std::pair<int32_t, int32_t>> depthReads;

TEST_F(Input, TheDepthForPickingIsReadInsideTheWindow) {
    UnitRecord* unit = addUnit(0, 0, 3, 3);
    unit->kind = kUnitMech;
    phaseState.GameMode = 3;
    interfaceState.actingUnit = unit;
    lookAtTheMapsMiddle();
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
