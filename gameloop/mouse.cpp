// The mouse, polled once a frame: on-screen buttons, camera drags, the hit
// areas of the status sheet, the choice list and the weapon panel, message
// windows, and the hexes of the map picked by reading back one depth value.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "gameloop/gameloop_support.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/buildings.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/slot_queries.h"
#include "rules/unit_record.h"

namespace {


// Each frame gameMouse or introMouse polls the cursor once and then calls endMouseFrame. The game
// poll ignores a cursor outside the window, and while clickConsumed is set it only records the
// position. Otherwise a held left button first tries the screen buttons, right-button drags move
// the camera, and the game mode decides what the press does: the ammo dump slots, a choice list
// line, the weapon panel, the map hexes or closing a shown window. The lastX and lastY fields of
// the mouse state hold the previous frame's cursor, which drags, button hovering and hex picking
// all read. Map hexes come from unproject, which rebuilds the camera ray and meets it at the depth
// read under the cursor.
constexpr int32_t kClick = 0;
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
// Tangent of half the vertical view angle; unproject scales the camera's up axis by it, and the
// right axis by it times the width-to-height ratio.
constexpr float kTanHalfView = 0.41421357f;

using namespace gameloop;

int32_t width() { return displaySettings.screenWidth; }
int32_t height() { return displaySettings.screenHeight; }

void click() { playSampleFlat(kClick); }

MouseButtons& mouse() { return gameRunState.mouseButtons; }

// Command ids 27 to 32 are the move arrows. buttonHit tests them in rotated view space, and
// pollGameMouse runs them in the menu and chat modes too.
bool isMoveArrow(int32_t id) { return id >= 27 && id <= 32; }

// The hit test of a button at a window pixel. The move arrows are drawn turned
// by the camera heading around their common point, so the cursor is turned
// back before it is tested against them.
bool buttonHit(const ScreenButton& button, int32_t mx, int32_t my, bool pixelsOnly) {
    // The heading h is the angle of the eye-to-target line in whole degrees, with the float result
    // cut to an int. The cursor, in view coordinates, is shifted by fixed offsets and turned by h.
    // It is then tested against the button's view-space box: x from x2 to x1, and y within
    // halfHeight of centreY.
    if (!pixelsOnly && isMoveArrow(button.commandId)) {
        const V3 e = eye(), t = target();
        const int32_t h = int32_t(std::atan2(e.x - t.x, t.y - e.y) / kRadiansPerDegree);
        float vx = 0, vy = 0;
        pixelToView(mx, my, vx, vy);
        const float px = vx + 0.38f, py = vy + 0.11f;
        const float c = std::cos(float(h) * kRadiansPerDegree), s = std::sin(float(h) * kRadiansPerDegree);
        const float x = c * px + s * py, y = -s * px + c * py;
        return button.x2 <= x && x <= button.x1 && button.centreY - button.halfHeight <= y &&
               y <= button.centreY + button.halfHeight;
    }
    // Every other button, and every button when pixelsOnly is set as in the intro, is tested
    // against its pixel box, with all four edges inclusive.
    return button.pixelX1 <= mx && mx <= button.pixelX2 && button.pixelY1 <= my && my <= button.pixelY2;
}

// The flip of a button's face towards the highlight while hovered and back
// when the cursor leaves.
void animateButton(ScreenButton& button, bool hovered, int32_t step) {
    // A flipAngle of 0 is at rest and 180 shows the highlight. Hovering from rest goes to 1 for
    // one frame, then adds step up to the cap of 180. Leaving at 180 goes to 181, then adds step
    // until the angle reaches 360 or more, which wraps to 0. With a step of 4: 0, 1, 5, ..., 177,
    // 180 on the way in, and 181, 185, ..., 357, 361 turned to 0 on the way out.
    int32_t& angle = button.flipAngle;
    if (hovered) {
        if (angle == 0) {
            angle = 1;
            return;
        }
        // An angle past 180 is still turning back, so it is taken as negative and turns forward
        // again: 250 becomes -110, then rises by step through 0 to 180.
        if (angle > 180) angle -= 360;
        angle = std::min(angle + step, 180);
        return;
    }
    if (angle == 180) {
        angle = 181;
        return;
    }
    if (angle == 0) return;
    angle += step;
    if (angle >= 360) angle = 0;
}

// The modes in which the cursor picks a target: the declarations and the
// deployment.
bool targetMode(int32_t mode) {
    return mode == kModeWeaponDeclaration || mode == kModePhysicalDeclaration || mode == kModeDeployment;
}

// Right-button drags turn the camera only in turn play modes other than the scripted sequence, and
// only while the computer may not act or its movements are set to be shown.
bool cameraDragsAllowed() {
    const int32_t mode = phaseState.GameMode;
    return (!interfaceState.computerMayAct || optionOn(kOptComputerMovementsVisible)) &&
           isTurnPlayMode(mode) && mode != kModeScriptedSequence;
}

// Puts the system cursor back at the last recorded position, shifted by the window origin, and
// makes that position the frame's cursor. Each drag frame thus measures its motion from the same
// point, and pollGameMouse stores that unchanged point as lastX and lastY.
void resetCursor(int32_t& mx, int32_t& my) {
    MouseButtons& m = mouse();
    if (gameWindowCalls.setCursorPos) gameWindowCalls.setCursorPos(m.lastX + m.originX, m.lastY + m.originY);
    mx = m.lastX;
    my = m.lastY;
    frameState.cursorX = mx;
    frameState.cursorY = my;
    updateListener();
}

// One column of slot rows on the ammo dump screen, in view coordinates: the x range, the location
// written to slotCursor[0], the top edge, the height and count of the rows below it, and the x of
// the slot marker.
struct DumpArea {
    float xFrom, xTo;
    int32_t location;
    float top;
    float rowHeight;
    int32_t rows;
    float markerX;
};
constexpr DumpArea kDumpAreas[] = {
    {0.334f, 0.466f, 5, 0.237f, 0.0124f, 12, 0.466f},   {0.334f, 0.466f, 6, 0.017f, 0.0124f, 12, 0.466f},
    {0.334f, 0.466f, 7, -0.201f, 0.0121f, 6, 0.466f},   {0.164f, 0.296f, 3, 0.379f, 0.0121f, 6, 0.296f},
    {0.164f, 0.296f, 4, 0.017f, 0.0124f, 12, 0.296f},   {-0.006f, 0.126f, 0, 0.237f, 0.0124f, 12, 0.126f},
    {-0.006f, 0.126f, 1, 0.017f, 0.0124f, 12, 0.126f},  {-0.006f, 0.126f, 2, -0.201f, 0.0121f, 6, 0.126f},
};

// The first area whose x range holds the cursor, whose top lies above it and whose row count
// covers the row sets the slot cursor and the marker point; a cursor in no row changes nothing.
// Example: vx 0.4 and vy 0.2 fall in the location 5 area, where row = (0.237 - 0.2) / 0.0124 =
// 2.98, cut to 2, and the marker y is 0.237 - 2 * 0.0124 = 0.2122.
void dumpCursor(float vx, float vy) {
    for (const DumpArea& area : kDumpAreas) {
        if (!(vx > area.xFrom && vx < area.xTo) || vy >= area.top) continue;
        const int32_t row = int32_t((area.top - vy) / area.rowHeight);
        // A row past the count falls through to the next area, because each column is split into
        // stacked areas with lower tops.
        if (row >= area.rows) continue;
        gameRunState.slotCursor[0] = area.location;
        gameRunState.slotCursor[1] = row;
        movePathState.pathPoints[0].x = area.markerX;
        movePathState.pathPoints[0].y = area.top - float(row) * area.rowHeight;
        return;
    }
}

// Gives the fire mode that cycleFireMode uses for an item's alternate fire: 3, 4 or 5 by group,
// and -1 for any item outside the groups.
int32_t specialMode(int32_t item) {
    if (item == 31 || item == 63 || item == 65 || item == 67 || item == 69) return 3;
    if (item == 39 || item == 40 || item == 77 || item == 78 || item == 169) return 4;
    if ((item >= 34 && item <= 37) || (item >= 72 && item <= 75)) return 5;
    return -1;
}

// Items 159 to 166 are the physical attacks, which cycleFireMode keeps apart from weapons.
bool isPhysical(int32_t item) { return item >= 159 && item <= 166; }

// The physical attack uses the location of a weapon (or the arms of a kick).
bool sharesLocation(const AttackOption& physical, int32_t location) {
    // Items 159, 160, 162 and 166 use the location stored with the attack, and item 161 claims
    // locations 0 and 5. Any other physical item shares no location.
    const int32_t item = physical.item;
    if (item == 159 || item == 160 || item == 162 || item == 166) return physical.location == location;
    if (item == 161) return location == 0 || location == 5;
    return false;
}

// Advances the fire mode of one row of the attack option table, keeps the rest of the table
// consistent with it, and repaints the whole weapon choice.
void cycleFireMode(int32_t row) {
    AttackOptionTable& table = attackOptions;
    const int32_t count = std::min(table.count, kAttackOptionRows);
    if (row < 0 || row >= count) return;
    AttackOption& chosen = table.rows[row];
    const int32_t item = chosen.item;
    const int32_t special = specialMode(item);
    // Mode 0 becomes 1 when the weapon is a one-shot weapon or has shots left; otherwise it
    // becomes the alternate mode when alternate shots remain. Mode 1 becomes 2 for the listed
    // items with shots left; otherwise it becomes 0 when no alternate shots remain, else the
    // alternate mode. Any other mode goes back to 0. Example: item 31 in mode 1 with 2 alternate
    // shots becomes mode 3, and the next press sets it to 0.
    switch (chosen.fireMode) {
    case 0:
        if (isOneShotWeapon(interfaceState.actingUnit, row) || chosen.shots > 0) chosen.fireMode = 1;
        else if (chosen.altShots > 0 && special > 0) chosen.fireMode = special;
        break;
    case 1:
        if ((item == 29 || item == 64 || item == 66 || item == 68 || item == 70) && chosen.shots > 0)
            chosen.fireMode = 2;
        else if (chosen.altShots < 1) chosen.fireMode = 0;
        else if (special > 0) chosen.fireMode = special;
        break;
    default: chosen.fireMode = 0; break;
    }
    // Every row's remaining shots and alternate shots are rebuilt as its totals minus what the
    // count helpers return for its item, so the next press reads counts that follow this change.
    for (int32_t i = 0; i < count; ++i) {
        AttackOption& option = table.rows[i];
        option.shots = option.shotsTotal - countDeclaredShots(option.item);
        option.altShots = option.altShotsTotal - countSpecialModeShots(option.item);
    }
    // A chosen physical attack clears every other row whose item is above 158 and differs from its
    // own. With kOptDoImpactsInEngage on, it also clears every weapon sharing its location, and
    // its own mode is then forced to 1. A chosen weapon with that option on clears every physical
    // attack that uses its location.
    const bool impacts = optionOn(kOptDoImpactsInEngage);
    if (chosen.fireMode > 0 && isPhysical(item)) {
        for (int32_t i = 0; i < count; ++i) {
            AttackOption& option = table.rows[i];
            if (i == row) continue;
            if (option.item > 158 && option.item != item) option.fireMode = 0;
            if (impacts && !isPhysical(option.item) && sharesLocation(chosen, option.location)) option.fireMode = 0;
        }
        chosen.fireMode = 1;
    } else if (chosen.fireMode > 0 && impacts) {
        for (int32_t i = 0; i < count; ++i) {
            AttackOption& option = table.rows[i];
            if (isPhysical(option.item) && sharesLocation(option, chosen.location)) option.fireMode = 0;
        }
    }
    malWaffenWahlAll();
}

void weaponPanel(float vx, float vy) {
    if (!(vx > 0.125f && vx < 0.515f && vy > -0.095f && vy < 0.295f)) return;
    const int32_t line = int32_t((0.295f - vy) / 0.02294f);
    int32_t& cursor = choiceListState.listCursor;
    if (line != cursor && line < attackOptions.count) {
        cursor = line;
        malWaffenWahlTeil();
    }
    if (!mouse().leftHeld) return;
    mouse().clickConsumed = 1;
    click();
    cycleFireMode(cursor);
}

// Lowers the game mode by kModeStatusSheetOffset, the offset by which pollGameMouse recognises the
// sheet modes, and rebuilds the game buttons for the mode that results.
void closeStatusSheet() {
    clearScreenWindows();
    showWaitingBanner();
    frameState.panelOpen = 0;
    phaseState.GameMode -= kModeStatusSheetOffset;
    buildGameButtons();
    click();
}

// The hex under a window pixel from the depth of the last frame; false for
// the sky or a hex that is not drawn.
bool unproject(int32_t px, int32_t py, bool clampRow, int32_t& column, int32_t& row, HexMesh*& mesh) {
    // Without a depth reader no hex can be picked.
    if (!gameWindowCalls.readDepth) return false;
    const int32_t w = width(), h = height();
    // Window rows count down from the top and depth rows count up from the bottom, so with a
    // height of 600 pixel row 0 reads depth row 599. Both coordinates are then clamped into the
    // window.
    int32_t readRow = h - py - 1;
    if (clampRow) readRow = std::max(readRow, 0);
    const float depth = gameWindowCalls.readDepth(std::clamp(px, 0, std::max(w - 1, 0)), std::clamp(readRow, 0, std::max(h - 1, 0)));
    // A depth of 1 or more is the cleared far value, where nothing was drawn.
    if (depth >= 1.0f) return false;
    const V3 e = eye();
    // The ray is rebuilt from the camera. f points forward, r points right with the length of half
    // the view width, and u = f × r points down with the length of half the view height, matching
    // window y, which grows downward. nx and ny run from -1 at the left or top edge to 1 at the
    // right or bottom.
    const V3 f = normalize(target() - e);
    const V3 r = normalize(cross(f, {0, 0, 1})) * (kTanHalfView * float(w) / float(h));
    const V3 u = normalize(cross(f, r)) * kTanHalfView;
    const float nx = (float(px) - float(w) / 2.0f) / (float(w) / 2.0f);
    const float ny = (float(py) - float(h) / 2.0f) / (float(h) / 2.0f);
    const V3 ray = f + r * nx + u * ny;
    // The depth value is turned into a distance along f by the depthScale formula. Because r and u
    // are perpendicular to f, dot(f, ray) is 1, and world is the point on the ray lying z ahead of
    // the eye.
    const float scale = gameRunState.depthScale;
    const float z = scale * 0.5f / (scale - depth);
    const V3 world = e + ray * (z / dot(f, ray));
    worldToHex(world.x, world.y, column, row);
    // The hex counts only when it is on the map and has a mesh; selectHex and previewTarget then
    // receive that mesh.
    mesh = isOnMap(column, row) ? terrainMeshState.hexMeshGrid[hexMeshIndex(column, row)] : nullptr;
    return mesh != nullptr;
}

bool mayStandOn(const UnitRecord& unit, int32_t x, int32_t y) {
    // The unit kind is clamped to the rows of canEnterTable, and the hex's terrain kind picks the
    // column.
    const int32_t kind = std::clamp(unit.kind, 0, kMoveCostUnitKinds - 1);
    return canEnterTable[kind][terrainKind(mapState.hexGrid[x][y])] != 0;
}

bool inStartZone(const UnitRecord& unit, int32_t x, int32_t y) {
    // Returns false for an owner outside the players, a start zone index outside the setup's list,
    // or a setup without zones. The zone rectangle is inclusive on every edge.
    const int32_t owner = unit.owner;
    if (owner < 0 || owner >= kMaxPlayers) return false;
    const PlayerSetup& setup = gameFileState.playerSetup[owner];
    if (unit.startZone < 0 || unit.startZone >= setup.startZoneCount || !setup.startZones) return false;
    const StartZone& zone = setup.startZones[unit.startZone];
    return x >= zone.x1 && x <= zone.x2 && y >= zone.y1 && y <= zone.y2;
}

void deploymentDrag(UnitRecord& unit, int32_t x, int32_t y) {
    // During deployment the unit moves only when it is not done, the hex lies in its start zone,
    // isUnitAtHex reports nothing there, and its kind may stand on the terrain.
    if (unit.done || !inStartZone(unit, x, y) || isUnitAtHex(x, y, &unit) || !mayStandOn(unit, x, y)) return;
    const HexCell& cell = mapState.hexGrid[x][y];
    unit.x = x;
    unit.y = y;
    // The level follows the unit kind. A submarine rests at the ground level when that is 6 or
    // more, else at 5; a ship or hydrofoil is raised to 6 over lower ground; a VTOL sits one above
    // the hex's top level; every other kind stands on the ground. Example: a submarine over ground
    // level 3 is placed at level 5.
    int32_t level = cell.groundLevel;
    if (unit.kind == kUnitSubmarine) level = cell.groundLevel >= 6 ? cell.groundLevel : 5;
    else if ((unit.kind == kUnitShip || unit.kind == kUnitHydrofoil) && cell.groundLevel < 6) level = 6;
    else if (unit.kind == kUnitVtol) level = cell.topLevel + 1;
    unit.level = level;
    setUnitWorldPos(&unit);
    // VTOLs, submarines and units on a building hex get two extra buttons, commands 52 and 53.
    // previewTarget removes them again when the cursor moves to another hex.
    if (unit.kind == kUnitVtol || unit.kind == kUnitSubmarine || findBuildingAtHex(x, y)) {
        gameloop::paintPanelLabels(24, 27, 80, {20, 21});
        addScreenButton(-0.256f, -0.2236f, -0.37f, -0.25f, 24, 25, 52);
        addScreenButton(-0.39f, -0.2236f, -0.504f, -0.25f, 26, 27, 53);
    }
}

}  // namespace

void pickHexAtCursor(int32_t x, int32_t y) {
    // Clearing newLeftPress sends later frames of the same held press to pickTargetAtCursor,
    // unless the flag is set again.
    mouse().newLeftPress = 0;
    FrameState& frame = frameState;
    if (frame.minimapShown) {
        float vx = 0, vy = 0;
        pixelToView(x, y, vx, vy);
        // A click outside the minimap square closes the minimap and picks nothing.
        if (vx < -0.3f || vx > 0.3f || vy < -0.3f || vy > 0.3f) {
            frame.minimapShown = 0;
            return;
        }
        // The click is turned back by the camera heading, cut to whole degrees, then scaled by the
        // zoom and shifted by the pan into map units. Example: an xr of 1.0 gives column 12. The
        // negated y gives the row, and both are clamped to the map.
        const V3 f = normalize(target() - eye());
        const float h = float(int32_t(std::atan2(-f.x, f.y) / kRadiansPerDegree)) * kRadiansPerDegree;
        float xr = std::cos(-h) * vx + std::sin(-h) * vy;
        float yr = -std::sin(-h) * vx + std::cos(-h) * vy;
        xr = xr * 3.3333f * frame.minimapZoom - frame.minimapPan[0];
        yr = yr * 3.3333f * frame.minimapZoom - frame.minimapPan[1];
        const int32_t column = std::clamp(int32_t(xr * 12.75f), 0, std::max(mapState.mapWidth - 1, 0));
        const int32_t row = std::clamp(int32_t(-yr * 12.75f), 0, std::max(mapState.mapHeight - 1, 0));
        // Target and eye move by the same offset, so the camera keeps its angle and distance while
        // looking at the hex centre at its surface height. The minimap zoom is then reset to a
        // tenth of that distance.
        float* t = interfaceState.cameraTarget[viewer()];
        float* e = interfaceState.cameraEye[viewer()];
        const HexWorldPos centre = hexCenterWorld(column, row, 0);
        const V3 offset = {centre.x - t[0], centre.y - t[1], surfaceHeight(column, row) - t[2]};
        t[0] += offset.x, t[1] += offset.y, t[2] += offset.z;
        e[0] += offset.x, e[1] += offset.y, e[2] += offset.z;
        moveMiniMapMarker();
        frame.minimapZoom = 0.1f * length(target() - eye());
        return;
    }
    // Outside the minimap the hex comes from the depth under the cursor, without clamping the read
    // row.
    int32_t column = 0, row = 0;
    HexMesh* mesh = nullptr;
    if (unproject(x, y, false, column, row, mesh)) selectHex(column, row, mesh);
}

void pickTargetAtCursor(int32_t x, int32_t y) {
    const int32_t mode = phaseState.GameMode;
    // Targets are previewed only when there is an acting unit in a target mode; here the read row
    // is clamped to the window.
    if (!interfaceState.actingUnit || !targetMode(mode)) return;
    int32_t column = 0, row = 0;
    HexMesh* mesh = nullptr;
    if (unproject(x, y, true, column, row, mesh)) previewTarget(column, row, mesh);
}

void previewTarget(int32_t column, int32_t row, HexMesh* mesh) {
    InterfaceState& ui = interfaceState;
    const int32_t mode = phaseState.GameMode;
    if (!ui.actingUnit || !targetMode(mode)) return;
    // A null mesh is looked up from the grid, and an off-map or meshless hex is ignored.
    if (!mesh) mesh = isOnMap(column, row) ? terrainMeshState.hexMeshGrid[hexMeshIndex(column, row)] : nullptr;
    if (!mesh) return;
    // Staying on the selected hex does nothing, so the info windows and the attack menu are
    // rebuilt only when the cursor enters a new hex.
    if (column == ui.selectedHexColumn && row == ui.selectedHexRow) return;
    // Buttons left by the previous hex are removed first, among them the deployment buttons 52 and
    // 53.
    for (int32_t id : {54, 52, 53, 0, 20, 43, 47}) removeScreenButton(id);
    ui.selectedHexColumn = column;
    ui.selectedHexRow = row;
    frameState.selectedHexCentre[0] = mesh->vx[0];
    frameState.selectedHexCentre[1] = mesh->vy[0];
    frameState.selectedHexCentre[2] = mesh->markerHeight;
    // In deployment the hex only moves the acting unit there.
    if (mode == kModeDeployment) {
        deploymentDrag(*ui.actingUnit, column, row);
        return;
    }
    clearHexMarks();
    frameState.shotInfoAtCursor = 0;
    shotInfoState.shotInfoText[0] = '\0';
    UnitRecord* shown = nullptr;
    // The first shown unit in the viewer's list that stands on the hex gets the info window, which
    // is redrawn only when that unit differs from the one already selected. An empty hex shows the
    // hex's own info.
    for (UnitRecord* unit = unitState.unitLists[viewer()]; unit; unit = listNext(*unit))
        if (unit->x == column && unit->y == row && unit->shown) {
            shown = unit;
            break;
        }
    if (shown) {
        if (shown != ui.selectedUnit) drawUnitInfo(*shown);
        ui.selectedUnit = shown;
    } else {
        ui.selectedUnit = nullptr;
        drawHexInfo(column, row);
    }
    frameState.attackPossible = buildAttackMenu(ui.actingUnit, column, row, false);
}

void animateButtons(bool inGame, float frameTime) {
    // The flip step is the frame time times 0.27, rounded in game and cut in the intro. A frame
    // time of 18 gives 4.86, which is a step of 5 in game and 4 in the intro.
    const int32_t step = inGame ? int32_t(frameTime * 0.27f + 0.5f) : int32_t(frameTime * 0.27f);
    const int32_t mode = phaseState.GameMode;
    const MouseButtons& m = mouse();
    for (ScreenButton* button = screenLists.screenButtons; button; button = button->next) {
        bool hovered = buttonHit(*button, m.lastX, m.lastY, !inGame);
        // In the menu and chat modes, buttons with ids below 120 stay unhighlighted; pollGameMouse
        // runs none of them there except the move arrows.
        if (inGame && mode >= kModeMenuOffset && mode <= kModeChatOffset && button->commandId < 120) hovered = false;
        animateButton(*button, hovered, step);
    }
}

namespace {

void pollGameMouse() {
    MouseButtons& m = mouse();
    int32_t mx = frameState.cursorX - 0, my = frameState.cursorY - 0;
    // A cursor outside the window is ignored and leaves lastX and lastY at the last position
    // inside it.
    if (mx < 0 || mx > width() || my < 0 || my > height()) return;
    // While clickConsumed stays set, only the position is tracked, so a held press acts once.
    if (m.clickConsumed) {
        m.lastX = mx;
        m.lastY = my;
        return;
    }
    PhaseState& phase = phaseState;
    const int32_t mode = phase.GameMode;
    // With the left button held, in modes below kModeMessageWindowOffset or from kModeMenuOffset
    // up, the first button under the cursor takes the press. Its command runs with a click when it
    // is a move arrow, when the mode lies outside the menu-to-chat range, or when its id is 120 or
    // more. The press is consumed in every case.
    if (m.leftHeld && (mode < kModeMessageWindowOffset || mode >= kModeMenuOffset)) {
        for (ScreenButton* button = screenLists.screenButtons; button; button = button->next) {
            if (!buttonHit(*button, mx, my, false)) continue;
            if (isMoveArrow(button->commandId) || mode > kModeChatOffset || mode < kModeMenuOffset ||
                button->commandId >= 120) {
                click();
                doCommand(button->commandId);
            }
            m.clickConsumed = 1;
            return;
        }
    }
    // Camera drags use the change since the previous frame, at seven pixels to a unit. Both
    // buttons zoom by the vertical motion; the right button alone tilts by the vertical motion and
    // orbits by the horizontal. Example: moving 14 pixels up with both buttons held zooms by 2.
    // resetCursor then pulls the cursor back so the drag can go on.
    if (cameraDragsAllowed()) {
        if (m.leftHeld && m.rightHeld) {
            zoomCamera(float(m.lastY - my) / 7.0f);
            resetCursor(mx, my);
        } else if (m.rightHeld) {
            tiltCamera(float(my - m.lastY) / 7.0f);
            orbitCamera(float(mx - m.lastX) / 7.0f);
            resetCursor(mx, my);
        }
    }
    float vx = 0, vy = 0;
    pixelToView(mx, my, vx, vy);
    // In the ammo dump, a held left button moves the slot cursor to the row under it.
    if (mode == kModeAmmoDump && m.leftHeld) {
        dumpCursor(vx, vy);
    } else if (mode >= kModeWeaponTargetMenu && mode <= kModeRunOptionList && m.leftHeld) {
        if (vx > 0.13f && vx < 0.47f && vy > -0.1f && vy < 0.2495f) {
            const int32_t line = int32_t((0.2495f - vy) / 0.0235f);
            if (line != choiceListState.listCursor && line < choiceListState.choiceCount) choiceListState.listCursor = line;
            click();
        }
    } else if (mode == kModeWeaponChoice || mode == kModePhysicalChoice) {
        // The weapon and physical choice panels also react to hovering, so they are polled without
        // a held button.
        weaponPanel(vx, vy);
    } else if (m.leftHeld && !m.rightHeld) {
        // In the listed map modes with no panel open, a new press picks a hex at the last recorded
        // position, and a press still held drags the target preview along with the cursor.
        const bool mapMode = (mode >= kModeMovement && mode <= kModePhysicalDeclaration) || mode == kModeMovementDone ||
                             mode == kModeDeployment;
        if (mapMode && !frameState.panelOpen) {
            if (m.newLeftPress) pickHexAtCursor(m.lastX, m.lastY);
            else pickTargetAtCursor(mx, my);
        } else if (mode == kModeWeaponAttackShown || mode == kModePhysicalAttackShown || mode == kModeWeaponHitShown ||
                   mode == kModePhysicalHitShown) {
            // A click closes a shown attack or hit window, and the mode moves on by
            // kModeShownToOver.
            clearScreenWindows();
            phase.gameModeChanged = 1;
            m.clickConsumed = 1;
            phase.GameMode += kModeShownToOver;
            click();
        } else if ((mode >= kModeTurnStart && mode <= kModeBriefingPageLast) ||
                   (mode >= kModeMessageWindowOffset && mode <= kModeMessageWindowOffset + kModeBriefingPageLast) ||
                   mode == kModeWindowDeployment || mode == kModeWindowWeaponHits || mode == kModeWindowPhysicalHits ||
                   mode == kModeWindowMoveReplay) {
            // Turn start and briefing pages, the same pages offset by kModeMessageWindowOffset,
            // and the listed window modes pop the top window. Every mode here sets gameModeChanged
            // except kModeMovement.
            popScreenWindow();
            if (mode != kModeMovement) phase.gameModeChanged = 1;
            m.clickConsumed = 1;
            click();
        } else if (mode >= kModeStatusSheetOffset && mode < kModeChatOffset) {
            closeStatusSheet();
        }
    }
    // The position is stored for the next frame's drag motion, hovering and hex pick.
    m.lastX = mx;
    m.lastY = my;
}

void pollIntroMouse() {
    MouseButtons& m = mouse();
    const int32_t mx = frameState.cursorX, my = frameState.cursorY;
    if (mx < 0 || mx > width() || my < 0 || my > height()) return;
    PhaseState& phase = phaseState;
    // In the intro, buttons are tested only by their pixel boxes and run without a click sound. A
    // hit consumes the press and skips this frame's position update and button animation.
    if (!m.clickConsumed && m.leftHeld) {
        for (ScreenButton* button = screenLists.screenButtons; button; button = button->next) {
            if (!buttonHit(*button, mx, my, true)) continue;
            doCommand(button->commandId);
            m.clickConsumed = 1;
            return;
        }
        const int32_t mode = phase.GameMode;
        // A left click without the right button on a briefing page or the end screen pops that
        // page's window.
        const bool page = (mode >= kModeBriefingPageFirst && mode <= kModeBriefingPageLast) || mode == kModeEndScreen;
        if (!m.rightHeld && page) {
            popScreenWindow();
            phase.gameModeChanged = 1;
            m.clickConsumed = 1;
            click();
        }
    }
    m.lastX = mx;
    m.lastY = my;
    animateButtons(false, gameRunState.frameTime);
}

}  // namespace

// A press is acted on by the frame that polls it, even when its release came
// before that frame.
void gameMouse() {
    pollGameMouse();
    endMouseFrame();
}

void introMouse() {
    pollIntroMouse();
    endMouseFrame();
}
