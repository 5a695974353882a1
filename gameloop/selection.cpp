// Selecting a hex of the map and the unit on it, the buttons of what that
// unit may do in the phase, and the cycle through the units of one hex.

#include <cstdio>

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
#include "rules/unit_record.h"

namespace gameloop {

// Fills slots firstSlot..lastSlot with noise, then writes each label into two consecutive slots in
// styles 0 and 3 and flips the first vertically. Labels {6, 7} from slot 20 fill 20/21 and 22/23,
// the slot pairs the buttons use. Text longer than kButtonLabelSize-1 is cut by snprintf.
void paintPanelLabels(int32_t firstSlot, int32_t lastSlot, int32_t width, std::initializer_list<int32_t> labels) {
    fillTextureNoiseRange(firstSlot, lastSlot, 80, width, 19);
    int32_t normal = firstSlot;
    for (int32_t number : labels) {
        char label[kButtonLabelSize];
        std::snprintf(label, sizeof label, "%s", buttonLabelOf(number));
        drawTextureText(label, kCentred, kCentred, 0, normal);
        drawTextureText(label, kCentred, kCentred, 3, normal + 1);
        flipTextureVertical(normal);
        normal += 2;
    }
}

}  // namespace gameloop

namespace {

using gameloop::paintPanelLabels;


// A unit may act only if it belongs to the acting player, is not done, and the viewing player is
// the acting player. A null unit never may.
bool mayAct(const UnitRecord* unit) {
    return unit && unit->owner == phaseState.aktPlr && !unit->done && phaseState.viewPlr == phaseState.aktPlr;
}

// Returns the first matching unit in list order. With shownOnly, units not shown are passed over.
UnitRecord* firstUnitAt(int32_t list, int32_t x, int32_t y, bool shownOnly) {
    for (UnitRecord* unit = unitState.unitLists[list]; unit; unit = listNext(*unit))
        if (unit->x == x && unit->y == y && (!shownOnly || unit->shown)) return unit;
    return nullptr;
}

// The marker sits at the mesh's first vertex, at the mesh's marker height.
void setSelectionMarker(const HexMesh& mesh) {
    frameState.selectedHexCentre[0] = mesh.vx[0];
    frameState.selectedHexCentre[1] = mesh.vy[0];
    frameState.selectedHexCentre[2] = mesh.markerHeight;
}

void deploymentButtons(UnitRecord* unit) {
    showEntryZone(unit->owner, unit->startZone);
    // Landing buttons appear only for kinds below kUnitBuilding. The up/down pair appears for
    // VTOLs, submarines and any unit standing on a building's hex.
    if (unit->kind < kUnitBuilding) {
        addScreenButton(-0.25f, -0.27f, -0.3233f, -0.3433f, 60, 61, kCommandLandingLeft);
        addScreenButton(-0.4367f, -0.27f, -0.51f, -0.3433f, 58, 59, kCommandLandingRight);
    }
    if (unit->kind == kUnitMineMarker) {
        paintPanelLabels(20, 23, 70, {6, 7});
        addScreenButton(-0.39f, -0.023f, -0.51f, -0.05f, 20, 21, kCommandMineMore);
        addScreenButton(-0.25f, -0.023f, -0.37f, -0.05f, 22, 23, kCommandMineLess);
    }
    if (unit->kind == kUnitVtol || unit->kind == kUnitSubmarine || findBuildingAtHex(unit->x, unit->y)) {
        paintPanelLabels(24, 27, 82, {20, 21});
        addScreenButton(-0.256f, -0.2236f, -0.37f, -0.25f, 24, 25, kCommandDeployUp);
        addScreenButton(-0.39f, -0.2236f, -0.504f, -0.25f, 26, 27, kCommandDeployDown);
    }
}

void clearShotInfo() {
    frameState.shotInfoAtCursor = 0;
    shotInfoState.shotInfoText[0] = '\0';
}

bool turretWorks(const UnitRecord& unit) {
    // A turret works only while it has structure left and is not locked.
    if (unit.structure[kVehTurret] <= 0) return false;
    return vehicleTurretLocked(unit) == 0;
}

}  // namespace

bool isLocalHuman(int32_t player) {
    // False for an out-of-range index, a computer seat, or a seat not at this machine.
    return player >= 0 && player < kMaxPlayers && !seatState.computerPlayers[player] && seatState.localPlayers[player];
}

void clearInfoSlots() {
    fillTextureNoiseInset(0, 20);
    fillTextureNoiseInset(1, 20);
}

void selectHex(int32_t x, int32_t y, HexMesh* mesh) {
    // Without a given mesh the hex's own mesh is looked up. An off-map hex, or one without a mesh,
    // does nothing.
    if (!mesh) mesh = isOnMap(x, y) ? terrainMeshState.hexMeshGrid[hexMeshIndex(x, y)] : nullptr;
    if (!mesh) return;
    clearHexMarks();
    // The deployment buttons are removed on every click, so they remain only for a unit chosen by
    // this call.
    for (int32_t id : {kCommandLandingRight, kCommandLandingLeft, kCommandMineLess, kCommandMineMore, kCommandDeployUp,
                       kCommandDeployDown})
        removeScreenButton(id);
    PhaseState& phase = phaseState;
    InterfaceState& ui = interfaceState;
    GameRunState& run = gameRunState;
    const int32_t list = gameloop::viewer();
    // In declaration and deployment modes with no acting unit yet, the first unit on the hex
    // becomes acting even if it is not shown.
    if ((phase.GameMode == kModeWeaponDeclaration || phase.GameMode == kModePhysicalDeclaration ||
         phase.GameMode == kModeDeployment) &&
        !ui.actingUnit) {
        UnitRecord* unit = firstUnitAt(list, x, y, false);
        if (mayAct(unit)) {
            ui.actingUnit = unit;
            if (phase.GameMode == kModeDeployment) deploymentButtons(unit);
        }
    }
    // Clicking the selected hex again keeps the selection and only recomputes the acting unit from
    // the unit shown. If the hex shows no unit, nothing happens.
    if (x == ui.selectedHexColumn && y == ui.selectedHexRow) {
        if (run.shownUnitId == -1) return;
        UnitRecord* shown = findUnitById(run.shownUnitId, list);
        ui.actingUnit = mayAct(shown) ? shown : nullptr;
        // A unit selected before its phase began gets its buttons now.
        if (ui.actingUnit && !findScreenButton(kCommandMove) && !findScreenButton(kCommandTwist) &&
            !findScreenButton(kCommandUnitDone) && !frameState.panelOpen)
            showUnitButtons(shown);
        return;
    }
    ui.selectedHexColumn = x;
    ui.selectedHexRow = y;
    setSelectionMarker(*mesh);
    for (int32_t id :
         {kCommandMove, kCommandTwist, kCommandNextUnitOnHex, kCommandUnitDone, kCommandStatus, kCommandDump})
        removeScreenButton(id);
    UnitRecord* unit = firstUnitAt(list, x, y, true);
    if (unit) {
        // If the hex's first shown unit is already selected, its info and buttons are left as they
        // are.
        if (unit != ui.selectedUnit) {
            ui.selectedUnit = unit;
            run.shownUnitId = unit->unitId;
            addScreenButton(-0.498f, -0.189f, -0.523f, -0.214f, 98, 99, kCommandNextUnitOnHex);
            drawUnitInfo(*unit);
            if (mayAct(unit)) ui.actingUnit = unit;
            showUnitButtons(unit);
            frameState.attackPossible = 0;
        }
        return;
    }
    // An empty hex clears the selection and shot info and draws the hex's own info instead.
    ui.selectedUnit = nullptr;
    clearShotInfo();
    drawHexInfo(x, y);
    run.shownUnitId = -1;
    removeScreenButton(kCommandNextUnitOnHex);
    removeScreenButton(kCommandStatus);
    frameState.attackPossible = 0;
}

bool showUnitButtons(UnitRecord* unit) {
    // The Status button goes to kinds below kUnitBuilding owned by the viewer, or to any such kind
    // under the complete-info option. It is added even when the unit may not act.
    if (unit->kind < kUnitBuilding && (unit->owner == phaseState.viewPlr || optionOn(kOptDrawCompleteUnitInfo))) {
        paintPanelLabels(22, 23, 40, {0});
        addScreenButton(-0.483f, -0.16f, -0.523f, -0.18f, 22, 23, kCommandStatus);
    }
    if (!mayAct(unit)) {
        clearShotInfo();
        return false;
    }
    const int32_t mode = phaseState.GameMode;
    if (mode == kModeMovement && unit->kind != kUnitBuilding) {
        paintPanelLabels(16, 17, 128, {1});
        addScreenButton(-0.31f, -0.243f, -0.47f, -0.27f, 16, 17, kCommandMove);
        if (hasDumpableAmmo(unit)) {
            paintPanelLabels(20, 21, 128, {41});
            addScreenButton(-0.31f, -0.323f, -0.47f, -0.35f, 20, 21, kCommandDump);
        }
    } else if ((mode == kModeReaction || (mode == kModeWeaponDeclaration && optionOn(kOptDoReactionInEngage))) &&
               unit->shotCount[0] == 0) {
        // Label 2 is used for mechs and 3 otherwise. The twist button is added only for a mech, or
        // for a kind from kUnitTracked to kUnitBuilding whose turret works.
        paintPanelLabels(16, 17, 128, {unit->kind == kUnitMech ? 2 : 3});
        const bool turret = unit->kind >= kUnitTracked && unit->kind <= kUnitBuilding && turretWorks(*unit);
        if (unit->kind == kUnitMech || turret) addScreenButton(-0.31f, -0.243f, -0.47f, -0.27f, 16, 17, kCommandTwist);
    }
    if ((mode == kModePhysicalDeclaration || (mode == kModeWeaponDeclaration && optionOn(kOptDoImpactsInEngage))) &&
        canPickUpClub(unit)) {
        paintPanelLabels(20, 21, 128, {4});
        addScreenButton(-0.31f, -0.323f, -0.47f, -0.35f, 20, 21, kCommandClub);
    }
    // This relies on the numeric order of the mode constants: every mode from movement through
    // physical declaration gets the done button.
    if (mode >= kModeMovement && mode <= kModePhysicalDeclaration) {
        paintPanelLabels(18, 19, 128, {5});
        addScreenButton(-0.31f, -0.283f, -0.47f, -0.31f, 18, 19, kCommandUnitDone);
    }
    return true;
}

bool hasDumpableAmmo(const UnitRecord* unit) {
    // Only mechs that are not done qualify, and any critical slot holding an ammo id counts.
    if (unit->kind != kUnitMech || unit->done) return false;
    for (const auto& location : unit->slots)
        for (const CriticalSlot& slot : location)
            if (isAmmoId(slot.item)) return true;
    return false;
}

void nextUnitOnHex() {
    for (int32_t id : {kCommandMove, kCommandTwist, kCommandStatus}) removeScreenButton(id);
    const int32_t mode = phaseState.GameMode;
    // Resolution modes cycle through list 0; other modes use the viewer's list.
    const int32_t list = isResolutionMode(mode) ? 0 : gameloop::viewer();
    InterfaceState& ui = interfaceState;
    GameRunState& run = gameRunState;
    UnitRecord* start = run.shownUnitId == -1 ? nullptr : findUnitById(run.shownUnitId, list);
    // Starts after the shown unit, or from the list head when no unit is shown or it is not found.
    UnitRecord* unit = start ? listNext(*start) : unitState.unitLists[list];
    for (; unit; unit = listNext(*unit)) {
        if (unit->x != ui.selectedHexColumn || unit->y != ui.selectedHexRow) continue;
        ui.selectedUnit = unit;
        run.shownUnitId = unit->unitId;
        drawUnitInfo(*unit);
        showUnitButtons(unit);
        return;
    }
    // Past the last unit on the hex, the hex info is shown and the next call starts again from the
    // head. With A and B on the hex and A shown, calls go B, hex, A.
    run.shownUnitId = -1;
    drawHexInfo(ui.selectedHexColumn, ui.selectedHexRow);
}
