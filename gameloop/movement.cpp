// A planned path confirmed and stored in the unit, its start on every
// machine, and its playback: the walk step by step with the rules of each
// hex entered, the jump along its arc, and the replay of declared moves.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "datafiles/datafiles.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "gameloop/gameloop_support.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/buildings.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

using gameloop::kCentred;

// confirmMovement packs the planned steps in movementState.moveSteps into the unit's first
// declared shot list, one record per step with a random seed. It passes the path to sendUnitMove,
// then either plays it at once or leaves it for the replay, where stepMoveReplay starts the acting
// player's unfinished unit with the lowest id. startMovement unpacks that list back into
// moveSteps, sets the move points and heat, rolls a booster, and picks the walk or jump animation
// mode. stepWalk plays one recorded step through playStep each time the unit's animation ends, and
// stepJump flies the arc from moveStart and lands the unit. interfaceState.selectedUnit holds the
// moving unit and is set to null when the unit is destroyed, so callers save its kind and id
// beforehand and finishWalk deletes by id.
constexpr float kColumn = 0.866025f;
constexpr int32_t kJumpJetSample = 30;

void savePosition(const UnitRecord& unit) {
    // Records the unit's place and facings in moveStart, from which stepJump interpolates the arc.
    MoveStart& start = movementState.moveStart;
    start = MoveStart{unit.x, unit.y, unit.level, unit.facing, unit.torsoFacing};
}

// An off-map hex reads as terrain kind 0.
int32_t terrainKindAt(int32_t x, int32_t y) { return isOnMap(x, y) ? terrainKind(mapState.hexGrid[x][y]) : 0; }

// The two lines of the movement band of slot 1: points and level, terrain.
void movementLines(const UnitRecord& unit) {
    // The band is cleared before both lines are drawn. The level is shown relative to 6, so level
    // 8 reads 2, and the terrain name is item text 117 plus the terrain kind.
    fillTextureNoiseRect(1, 5, 5, 250, 31, 20);
    drawPanelLine(panelLine("%s's: %d   %s: %d", interfaceTextOf(75), movementState.movePointsLeft, interfaceTextOf(76),
                            unit.level - 6),
                  kCentred, 7, 0, 1);
    drawPanelLine(panelLine("%s: %s", interfaceTextOf(77), itemNameOf(117 + terrainKindAt(unit.x, unit.y))), kCentred,
                  22, 0, 1);
}

bool movesActAtOnce() { return optionOn(kOptMovmentActsAtOnce); }

// Whether the walk or jump is shown: the acting seat plays here (or the
// computer's moves are shown) and the viewer sees his copy of the unit.
UnitRecord* visibleCopy(const UnitRecord& unit) {
    // Returns null when the acting player is not a local human and computer moves are hidden, or
    // when the viewer's copy is missing or not shown.
    if (!isLocalHuman(phaseState.aktPlr) && !optionOn(kOptComputerMovementsVisible)) return nullptr;
    UnitRecord* copy = findUnitById(unit.unitId, gameloop::viewer());
    return copy && copy->shown ? copy : nullptr;
}

void copyMotion(UnitRecord& to, const UnitRecord& from) {
    // The viewer's copy plays the same animation, taking the slot, start, duration and both the
    // current and target positions.
    to.animSlot = from.animSlot;
    to.animStart = from.animStart;
    to.animDuration = from.animDuration;
    std::copy(std::begin(from.worldPos), std::end(from.worldPos), to.worldPos);
    std::copy(std::begin(from.animTarget), std::end(from.animTarget), to.animTarget);
}

void showViewerReport() {
    // The viewer's report is shown only when it holds text.
    ReportBuffer* report = reportBufferOf(phaseState.viewPlr);
    if (report && report->text[0]) showStatusWindow(report->text);
}

void endOfMove() {
    // Closes a move: no unit is selected, the info slots and panel are cleared, and the buttons
    // are rebuilt for the changed mode.
    interfaceState.selectedUnit = nullptr;
    clearInfoSlots();
    frameState.panelOpen = 0;
    phaseState.gameModeChanged = 1;
    buildGameButtons();
}

void removeJumpJets() {
    effectState.flameEmitterCount = 0;
    effectState.sparkCount = 0;
}

// Stops the engine loop of a unit kind.
void stopEngine(int32_t kind) {
    // Kinds below kUnitBuilding stop sample kind + 5, so kind 2 stops sample 7. Kinds 9 and 10
    // have their own samples, and any other kind stops nothing.
    if (!soundOn()) return;
    if (kind < kUnitBuilding) stopSample(kind + 5);
    else if (kind == 9) stopSample(13);
    else if (kind == 10) stopSample(14);
}

// Stand-up attempts until the unit is up, gone or out of points; true when
// the path ends.
bool standUp(int32_t unitId) {
    UnitRecord* unit = interfaceState.selectedUnit;
    // The prone mark is set first, so at least one check of the loop runs. Each attempt goes
    // through tryStandUp, which may clear the selected unit. With 1 move point or less left, the
    // path ends with the unit still prone.
    unit->statusMarks[kMarkProne] = 1;
    while (interfaceState.selectedUnit && interfaceState.selectedUnit->statusMarks[kMarkProne]) {
        if (movementState.movePointsLeft <= 1) return true;
        tryStandUp();
    }
    // After standing up, the path ends only when the unit was cleared or can no longer be found by
    // its id.
    return !interfaceState.selectedUnit || !findUnitById(unitId, 1);
}

// The load of a building the unit stands in; true when its collapse killed
// the unit.
bool buildingLoadCheck(UnitRecord* unit) {
    if (!isOnMap(unit->x, unit->y)) return false;
    const HexCell& cell = mapState.hexGrid[unit->x][unit->y];
    // The unit bears on the building when it stands on a deck at the hex's top level, or when it
    // is inside with its level above the ground and at most the top. Example: ground 2, top 5 and
    // level 4 count as inside.
    const bool onDeck = (cell.terrain & kTerrainDeck) && cell.topLevel == unit->level;
    const bool inside = cell.topLevel >= unit->level && cell.groundLevel < unit->level;
    if (!onDeck && !inside) return false;
    BuildingRecord* building = findBuildingAtHex(unit->x, unit->y);
    if (!building) return false;
    // The id is kept because checkBuildingLoad may destroy the unit, and the lookup by id then
    // tells whether it survived.
    const int32_t unitId = unit->unitId;
    checkBuildingLoad(building);
    if (findUnitById(unitId, 1)) return false;
    // Killed by the collapse: the end of the walk deletes every copy.
    interfaceState.selectedUnit = nullptr;
    return true;
}

// A skid into the walls of a building; true when the unit was destroyed.
bool crashIntoBuilding(UnitRecord* unit, const MoveStep& step) {
    BuildingRecord* building = findBuildingAtHex(step.option.x, step.option.y);
    // Damage scales with tonnage. A 50 ton unit that moved 3 hexes deals 50 * 3 / 10 = 15 to the
    // building and takes 50 / 10 = 5 itself, reported before machSchaden applies it.
    const int32_t buildingDamage = unit->tonnage * unit->hexesMoved / 10;
    const int32_t unitDamage = unit->tonnage / 10;
    ReportBuffer* report = reportBufferOf(unit->owner);
    appendReportf(report, "%s %d\f", interfaceTextOf(86), unitDamage);
    const bool destroyed = machSchaden(unit, unitDamage, 5, 0, report);
    if (destroyed) interfaceState.selectedUnit = nullptr;
    if (building) damageBuilding(building, buildingDamage, 1);
    return destroyed;
}

// One recorded step of the walk; false when the path ends with it.
bool playStep(UnitRecord* unit, int32_t animationKind) {
    MovementState& movement = movementState;
    // The front of the queue is copied, because the queue is shifted at the end of the step.
    const MoveStep step = movement.moveSteps[0];
    const int32_t code = step.option.code;
    // Forward and backward steps, codes 10 to 15 and codes 100 and up count as a hex moved, as
    // does every step while sequenceState is 3.
    if (code == kStepForward || code == kStepBackward || (code >= 10 && code <= 15) || code >= 100 ||
        unit->sequenceState == 3)
        unit->hexesMoved += 1;
    const int32_t oldX = unit->x, oldY = unit->y, oldLevel = unit->level, owner = unit->owner, unitId = unit->unitId;
    logFormat("Move: %d nach %d,%d,%d h\xf6he:%d  BP:%d, Kosten:%d\n", code, step.option.x, step.option.y,
         step.option.facing, step.option.level, movement.movePointsLeft, step.option.cost);
    // The step's stored seed sets the dice, so every machine playing the path rolls the same
    // numbers.
    gameSrand(uint32_t(step.seed));
    // A blocked step ends the path before the unit moves.
    if (isStepBlocked(unit, 0)) return false;
    // With sequenceState 3, a step into building terrain while the current hex's top lies above
    // the unit crashes into the building and ends the path.
    if (unit->sequenceState == 3 && terrainKindAt(step.option.x, step.option.y) >= terrainLightBuilding &&
        terrainKindAt(step.option.x, step.option.y) <= terrainHardenedBuilding && isOnMap(unit->x, unit->y) &&
        mapState.hexGrid[unit->x][unit->y].topLevel > unit->level) {
        crashIntoBuilding(unit, step);
        return false;
    }
    doMoveStep(animationKind, &movement.moveSteps[0]);
    // Without a visible copy animSlot is cleared, so stepWalk plays the next step on its next call
    // instead of waiting for an animation.
    if (UnitRecord* copy = visibleCopy(*unit)) copyMotion(*copy, *unit);
    else unit->animSlot = 0;
    logFormat("neue Pos: %d,%d,%d h\xf6he:%d  BP:%d\n", unit->x, unit->y, unit->facing, unit->level,
         movement.movePointsLeft);
    bool goesOn = true;
    if (code == kStepStandUp && standUp(unitId)) goesOn = false;
    // The unit is read again from selectedUnit because the calls above may have destroyed it.
    unit = interfaceState.selectedUnit;
    if (unit) {
        // For kinds below kUnitBuilding, sequenceStates 1 and 11 advance by one on a turn and
        // reset on any other step. The state is then reset to 0 for kinds from kUnitBuilding up,
        // codes 4 to 9, walking units, or a state of 11.
        if (unit->kind < kUnitBuilding && (unit->sequenceState == 1 || unit->sequenceState == 11)) {
            if (code == kStepTurnRight || code == kStepTurnLeft) unit->sequenceState += 1;
            else unit->sequenceState = 0;
        }
        if (unit->kind >= kUnitBuilding || (code >= 4 && code <= 9) || unit->moveMode == kMoveWalk ||
            unit->sequenceState == 11)
            unit->sequenceState = 0;
        // Steps below 10 other than forward and backward stay in the hex: the unit either goes
        // prone or has its building load checked. Any other step enters a hex, and enterHex may
        // end the path.
        if (code < 10 && code != kStepForward && code != kStepBackward) {
            if (code == kStepGoProne) goProne(0);
            else if (buildingLoadCheck(unit)) goesOn = false;
        } else if (enterHex(oldX, oldY, oldLevel, code, unit, reportBufferOf(owner))) {
            goesOn = false;
        }
    } else {
        goesOn = false;
    }
    gameRunState.hexLineCount = 0;
    // The queue moves up one place, and its last entry stays as it was.
    std::copy(movement.moveSteps + 1, movement.moveSteps + kMoveStepsSize, movement.moveSteps);
    return goesOn;
}

void finishWalk(int32_t kind, int32_t unitId) {
    // Kind and id come from the caller, because the unit record may already be gone.
    stopEngine(kind);
    reportState.reportChanged = 0;
    // Playing at once goes on to kModeMovementDone; otherwise the replay moves on to the next
    // unit.
    phaseState.GameMode = movesActAtOnce() ? kModeMovementDone : kModeMoveReplay;
    showViewerReport();
    UnitRecord* unit = interfaceState.selectedUnit;
    if (unit) {
        // The stored path count is cleared so this record holds no steps any more. A prone unit
        // takes animSlot 7, which stepWalk does not wait on.
        unit->shotCount[0] = 0;
        unit->done = 1;
        unit->soundWord = 0;
        logFormat("Bewegung von Einheit %s ist beendet.\n", unit->typeName);
        if (unit->statusMarks[kMarkProne]) unit->animSlot = 7;
        if (renderCalls.relightUnitInPlace) renderCalls.relightUnitInPlace(unit);
        updateUnitCopies(unit);
    } else {
        // Every copy of a unit gone during its walk, a pushed one included.
        deleteUnitById(unitId);
    }
    endOfMove();
}

}  // namespace

void confirmMovement(uint8_t ram, uint8_t jump) {
    InterfaceState& ui = interfaceState;
    UnitRecord* unit = ui.selectedUnit;
    MovementState& movement = movementState;
    if (!unit) return;
    // A ram drops the last step from the path and takes another unit on that hex and level as the
    // target. When there is none, the ramming mark is cleared again.
    if (ram && ui.moveStepCount > 0) {
        ui.moveStepCount -= 1;
        const MoveOption& last = movement.moveSteps[ui.moveStepCount].option;
        unit->statusMarks[kMarkRamming] = 1;
        UnitRecord* rammed = findOtherUnitAtHex(last.x, last.y, phaseState.aktPlr, last.level, unit);
        if (rammed) {
            unit->target[0] = rammed->unitId;
        } else {
            writeLog("PROBLEME!!! RammZiel war null.\n");
            unit->statusMarks[kMarkRamming] = 0;
        }
    }
    deleteAllButtons();
    gameRunState.hexLineCount = 0;
    gameRunState.resolutionTimer = 0;
    const int32_t count = std::clamp(ui.moveStepCount, 0, kMoveStepsSize);
    const MoveStart& start = movement.moveStart;
    // A jump's last step becomes the unit's current place, which is the landing point.
    if (jump) {
        unit->moveMode = kMoveJump;
        if (count > 0) {
            MoveOption& last = movement.moveSteps[count - 1].option;
            last.x = unit->x;
            last.y = unit->y;
            last.facing = unit->facing;
            last.level = unit->level;
            last.torsoFacing = unit->torsoFacing;
        }
    } else if (unit->kind < kUnitInfantryFirst) {
        // Kinds below kUnitInfantryFirst walk or run according to the planning mode, with
        // hexesMoved cleared.
        unit->hexesMoved = 0;
        unit->moveMode = phaseState.GameMode == kModePlanWalk ? kMoveWalk : kMoveRun;
    } else if (unit->kind >= kUnitInfantryLast) {
        // Kinds from kUnitInfantryLast up move like a jump whose last step is the unit's place,
        // facing from the start hex toward it.
        if (count > 0) {
            MoveOption& last = movement.moveSteps[count - 1].option;
            const int32_t direction = hexDirection(start.x, start.y, unit->x, unit->y);
            last.x = unit->x;
            last.y = unit->y;
            last.level = unit->level;
            last.facing = last.torsoFacing = direction;
        }
        unit->moveMode = kMoveJump;
    } else {
        // The kinds in between walk, with each step facing from the hex before it. Example: from a
        // start at 3,4 through 3,5 to 4,5, step one faces hexDirection(3, 4, 3, 5) and step two
        // faces hexDirection(3, 5, 4, 5).
        unit->moveMode = kMoveWalk;
        int32_t fromX = start.x, fromY = start.y;
        for (int32_t i = 0; i < count; ++i) {
            MoveOption& option = movement.moveSteps[i].option;
            option.facing = option.torsoFacing = hexDirection(fromX, fromY, option.x, option.y);
            fromX = option.x;
            fromY = option.y;
        }
    }
    fillTextureNoiseInset(1, 20);
    fillTextureNoiseRect(1, 5, 5, 250, 31, 20);
    // The unit goes back to the start, because playback moves it again step by step.
    setUnitPlace(unit, start);
    setUnitWorldPos(unit);
    // Each step is packed into a declared shot. Code, cost, x, y, facing, level and torso facing
    // go into item, location, toHit, shots, damage, heat and fireMode, and slotRef takes a fresh
    // random seed. startMovement unpacks them in the same order.
    for (int32_t i = 0; i < count; ++i) {
        DeclaredShot& stored = unit->shots[0][i];
        const MoveOption& option = movement.moveSteps[i].option;
        stored.item = option.code;
        stored.location = option.cost;
        stored.toHit = option.x;
        stored.shots = option.y;
        stored.damage = option.facing;
        stored.heat = option.level;
        stored.fireMode = option.torsoFacing;
        stored.slotRef = gameRand();
    }
    unit->shotCount[0] = int16_t(count);
    if (gameLoopUpCalls.sendUnitMove) gameLoopUpCalls.sendUnitMove(-1);
    if (movesActAtOnce()) {
        playMoveAtOnce(unit);
        return;
    }
    // Otherwise the unit is marked done, and the mode switches to kModeMovement with the game
    // buttons rebuilt.
    phaseState.GameMode = kModeMovement;
    phaseState.gameModeChanged = 1;
    unit->done = 1;
    deleteAllButtons();
    buildGameButtons();
    frameState.panelOpen = 0;
    updateUnitCopies(unit);
}

void playMoveAtOnce(UnitRecord* unit) {
    // Kind and id are read first because startMovement may destroy the record.
    const int32_t kind = unit->kind, unitId = unit->unitId;
    // A booster fall that destroys the unit ends its walk before it starts.
    if (startMovement(unit)) finishWalk(kind, unitId);
}

bool startMovement(UnitRecord* unit) {
    InterfaceState& ui = interfaceState;
    MovementState& movement = movementState;
    ui.selectedUnit = unit;
    logFormat("starte Bewegung von Einheit: %s\n", unit->typeName);
    // Counts from peers and files hold at most the room of the path.
    int32_t count = unit->shotCount[0];
    if (count < 0 || count > kMoveStepsSize) {
        logFormat("Schrittzahl %d von Einheit %s begrenzt.\n", count, unit->typeName);
        count = std::clamp(count, 0, kMoveStepsSize);
    }
    ui.moveStepCount = count;
    for (int32_t i = 0; i < count; ++i) {
        const DeclaredShot& stored = unit->shots[0][i];
        movement.moveSteps[i] = MoveStep{
            MoveOption{stored.item, stored.location, stored.toHit, stored.shots, stored.damage, stored.heat,
                       stored.fireMode},
            stored.slotRef};
    }
    unit->sequenceState = 0;
    // A unit with no move mode has nothing to play and returns false.
    if (unit->moveMode == kMoveNone) return false;
    // Jumps take getAllSPs; other modes take getAllBPs, with running asked for under kMoveRun.
    movement.movePointsLeft = unit->moveMode == kMoveJump ? getAllSPs(unit) : getAllBPs(unit, unit->moveMode == kMoveRun);
    logFormat("ermittelte BPs: %d\n", movement.movePointsLeft);
    // Mech heat rises by 1 for a walk and 2 for a run. A jump adds the step count, but at least 3:
    // 5 steps add 5, and 2 steps add 3.
    if (unit->kind == kUnitMech) {
        if (unit->moveMode == kMoveWalk) unit->heat += 1;
        else if (unit->moveMode == kMoveRun) unit->heat += 2;
        else unit->heat += std::max(count, 3);
    }
    deleteAllButtons();
    gameRunState.hexLineCount = 0;
    gameRunState.resolutionTimer = 0;

    if (unit->booster & kBoosterEngaged) {
        ReportBuffer* report = reportBufferOf(unit->owner);
        addReportLine(report, unit->typeName);
        // Every machine rolls the booster from the path's stored seed, one
        // past the first step's so that step does not repeat these dice.
        gameSrand(uint32_t(unit->shots[0][0].slotRef + 1));
        // Two dice give 2 to 12. The use count in the low four bits, capped at 4, picks the target
        // from boosterRollTable, and a roll under the target fails. Email games leave the numbers
        // and results out of the report.
        const int32_t roll = gameRand() % 6 + gameRand() % 6 + 2;
        const int32_t uses = std::min(unit->booster & 15, 4);
        const int32_t target = boosterRollTable[uses];
        const bool email = seatState.emailGame != 0;
        if (!email) appendReportf(report, "%s %d, %s %d", interfaceTextOf(71), target, interfaceTextOf(72), roll);
        if (target > roll) {
            if (!email) appendReport(report, interfaceTextOf(74));
            // A failed booster leaves the unit prone and not ramming, with the first slot of both
            // legs destroyed and no walking points. If the fall destroys the unit, the caller ends
            // the walk; otherwise an empty path plays in walk mode.
            unit->statusMarks[kMarkProne] = 1;
            unit->statusMarks[kMarkRamming] = 0;
            unit->slots[kLocRightLeg][0].state = kSlotDestroyed;
            unit->slots[kLocLeftLeg][0].state = kSlotDestroyed;
            unit->walkPoints = 0;
            if (einheitstuerzt(unit, report)) {
                ui.selectedUnit = nullptr;
                return true;
            }
            ui.moveStepCount = 0;
            phaseState.GameMode = kModeWalkAnimation;
            return false;
        }
        if (!email) appendReport(report, interfaceTextOf(73));
        // A success raises the use count, capped at 15, and keeps the upper bits, so low bits of 2
        // become 3.
        unit->booster = int16_t((unit->booster & ~15) | std::min(uses + 1, 15));
    }
    // A jump records the start with savePosition and puts the unit on its landing place at once;
    // stepJump then flies the model between the two. hexesMoved is set to the step count.
    if (unit->moveMode == kMoveJump) {
        phaseState.GameMode = kModeJumpAnimation;
        unit->hexesMoved = count;
        unit->animStart = ui.frameClock;
        unit->animSlot = 9;
        savePosition(*unit);
        if (count > 0) {
            const MoveOption& last = movement.moveSteps[count - 1].option;
            setUnitPlace(unit, MoveStart{last.x, last.y, last.level, last.facing, last.torsoFacing});
        }
    } else {
        phaseState.GameMode = kModeWalkAnimation;
    }
    movementLines(*unit);
    // firstStepAllowed stays set until stepWalk handles its first call.
    movePathState.firstStepAllowed = 1;
    return false;
}

void stepMoveReplay() {
    const int32_t acting = phaseState.aktPlr;
    if (acting < 0 || acting >= kMaxPlayers) return;
    UnitRecord* next = nullptr;
    // The acting player's unfinished unit with the lowest id moves next. When none is left, the
    // mode is flagged as changed.
    for (UnitRecord* unit = unitState.unitLists[acting]; unit; unit = listNext(*unit)) {
        if (unit->owner != acting || unit->done) continue;
        if (!next || unit->unitId < next->unitId) next = unit;
    }
    if (!next) {
        phaseState.gameModeChanged = 1;
        return;
    }
    const int32_t kind = next->kind, unitId = next->unitId;
    if (startMovement(next)) {
        // The booster's fall destroyed it (the record may be freed): its walk
        // ends before it starts.
        finishWalk(kind, unitId);
        return;
    }
    UnitRecord* moving = interfaceState.selectedUnit;
    if (!moving) return;
    // The info windows show the unit that moves now, as the viewer sees it,
    // not the one last selected.
    if (const UnitRecord* copy = visibleCopy(*moving)) drawUnitInfo(*copy);
    focusCameraOnUnit(*moving);
}

void stepWalk() {
    InterfaceState& ui = interfaceState;
    UnitRecord* unit = ui.selectedUnit;
    if (!unit) return;
    const int32_t now = ui.frameClock;
    // While a copy is visible, the camera target follows the unit from worldPos toward animTarget
    // by the elapsed fraction of the animation.
    UnitRecord* copy = visibleCopy(*unit);
    if (copy) {
        const float t = unit->animDuration > 0 ? float(now - unit->animStart) / float(unit->animDuration) : 1.0f;
        float* target = ui.cameraTarget[gameloop::viewer()];
        for (int32_t i = 0; i < 3; ++i) target[i] = unit->worldPos[i] + (unit->animTarget[i] - unit->worldPos[i]) * t;
    }
    const int32_t elapsed = now - unit->animStart;
    gameRunState.resolutionTimer = elapsed;
    // The walk waits until the animation has run its duration, unless animSlot is 0 or 7, as after
    // a step without a visible copy or for a prone unit.
    if (elapsed < unit->animDuration && unit->animSlot != 0 && unit->animSlot != 7) return;

    // The animation is reset and the unit is snapped to its place; the viewer's copy takes the
    // same place and facings.
    const int32_t animationKind = unit->animSlot;
    unit->animSlot = 0;
    unit->animStart = now;
    unit->animDuration = unit->animDurations[0];
    setUnitWorldPos(unit);
    if (copy) {
        copy->animSlot = 0;
        copy->animStart = now;
        copy->animDuration = unit->animDuration;
        copy->x = unit->x;
        copy->y = unit->y;
        copy->level = unit->level;
        copy->facing = unit->facing;
        copy->torsoFacing = unit->torsoFacing;
        setUnitWorldPos(copy);
    }
    // Kind and id are saved because playStep may destroy the unit. moveStepCount falls by one each
    // call, and a failed step first sets it to 0, so the walk ends in the same call. Otherwise the
    // walk ends one call after the last step, once that step's animation has played: with 2 steps,
    // the calls go play and 1, play and 0, then no play, -1 and finish.
    const int32_t kind = unit->kind, unitId = unit->unitId;
    if (ui.moveStepCount > 0 && !playStep(unit, animationKind)) ui.moveStepCount = 0;
    movePathState.firstStepAllowed = 0;
    ui.moveStepCount -= 1;
    if (ui.moveStepCount >= 0) return;
    finishWalk(kind, unitId);
}

void stepJump() {
    InterfaceState& ui = interfaceState;
    UnitRecord* unit = ui.selectedUnit;
    if (!unit) return;
    const int32_t now = ui.frameClock;
    const MoveStart& start = movementState.moveStart;
    // The step count h is both the flight time in seconds and the peak height of the arc.
    const int32_t h = unit->shotCount[0];
    UnitRecord* copy = visibleCopy(*unit);
    // Without a visible copy e stays 99, so unless h exceeds 99 the arc is skipped and the jump
    // lands at once.
    float e = 99.0f;
    if (copy) {
        e = float(now - unit->animStart) * 0.001f;
        EffectState& effects = effectState;
        // The first shown frame starts one jet emitter under the unit, raised for mechs, with the
        // jump jet sound.
        if (effects.flameEmitterCount == 0) {
            FlameEmitter& jet = effects.flameEmitters[effects.flameEmitterCount++];
            jet.life = 100;
            jet.start = now;
            jet.position[0] = unit->worldPos[0];
            jet.position[1] = unit->worldPos[1];
            jet.position[2] = unit->worldPos[2] + (unit->kind == kUnitMech ? 0.5f : 0.0f);
            jet.direction[0] = jet.direction[1] = 0.0f;
            jet.direction[2] = -0.5f;
            if (soundOn()) {
                unit->soundWord = kJumpJetSample;
                playSample3D(kJumpJetSample, unit->worldPos[0], unit->worldPos[1], unit->worldPos[2]);
            }
        }
    }
    const float height = float(h);
    if (e < height) {
        // The arc rises from level * 0.5 to that height plus h at half time and falls back.
        // Example: with h 4 and e 1, f is -1 and the height is level * 0.5 + 4 - 1 = level * 0.5 +
        // 3. x moves by kColumn per column, and y moves with the half-hex shift of odd columns,
        // both in step with t.
        const float f = e - height * 0.5f;
        const float t = e / height;
        unit->worldPos[2] = float(unit->level) * 0.5f + height - (4.0f / height) * f * f;
        unit->worldPos[0] = kColumn * (float(start.x) + float(unit->x - start.x) * t);
        unit->worldPos[1] = float(start.y) + 0.5f * float(start.x & 1) +
                            (float(unit->y - start.y) + 0.5f * float((unit->x & 1) - (start.x & 1))) * t;
        // The turn takes the shorter way round the six facings. From facing 5 to 0, d1 is -5 and
        // d2 is 1, so the unit turns by 60 degrees.
        const int32_t d1 = unit->facing - start.facing;
        const int32_t d2 = unit->facing > start.facing ? d1 - 6 : d1 + 6;
        const int32_t d = std::abs(d2) > std::abs(d1) ? d1 : d2;
        unit->worldPos[3] = float(start.facing) * 60.0f + float(d) * 60.0f * t;
        std::copy(unit->worldPos, unit->worldPos + 4, unit->animTarget);
        float* target = ui.cameraTarget[gameloop::viewer()];
        std::copy(unit->worldPos, unit->worldPos + 3, target);
    } else if (!unit->done) {
        unit->done = 1;
        setUnitWorldPos(unit);
        removeJumpJets();
    } else {
        if (soundOn() && unit->soundWord) stopSample(unit->soundWord);
        unit->soundWord = 0;
        // Every machine rolls the landing from the path's stored seed, two
        // past the first step's so that the booster's dice are not repeated.
        const uint32_t landingSeed = uint32_t(unit->shots[0][0].slotRef + 2);
        // The seed is read before the path is cleared. The landing fall check runs with that seed,
        // and a destroyed unit has every copy deleted by id.
        unit->shotCount[0] = 0;
        unit->animSlot = 0;
        unit->animStart = now;
        unit->animDuration = unit->animDurations[0];
        if (renderCalls.relightUnitInPlace) renderCalls.relightUnitInPlace(unit);
        const int32_t unitId = unit->unitId;
        gameSrand(landingSeed);
        const bool destroyed = checkFallAfterDamage(unit);
        phaseState.GameMode = movesActAtOnce() ? kModeMovementDone : kModeMoveReplay;
        showViewerReport();
        if (destroyed) deleteUnitById(unitId);
        else updateUnitCopies(unit);
        endOfMove();
        removeJumpJets();
        return;
    }
    // Each arc frame renews the jet and moves it with the unit, and the copy takes on the unit's
    // motion.
    if (copy && effectState.flameEmitterCount > 0) {
        FlameEmitter& jet = effectState.flameEmitters[0];
        jet.life = 100;
        jet.position[0] = unit->worldPos[0];
        jet.position[1] = unit->worldPos[1];
        jet.position[2] = unit->worldPos[2] + (unit->kind == kUnitMech ? 0.5f : 0.0f);
        copyMotion(*copy, *unit);
    }
}
