// Planning a move: each chosen option is carried out on the unit at once and
// recorded with a path point, so the next options start from the new place;
// a step can be taken back. Playback of the recorded steps is in
// move_playback.cpp.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rules/command_ids.h"
#include "rules/intrusive_list.h"
#include "rules/move_support.h"

// Plans a move on the selected unit. doMoveOption and goProne apply a chosen option at once and
// take its points, and when asked they push it onto the move-step stack. Every change of hex or
// level also adds a world point to the path. undoMoveStep drops the last step by putting the unit
// back at movementState.moveStart, resetting its points and replaying the steps that remain, then
// rebuilds either the jump arrows or the move options. The step count and path count live in
// interfaceState and movePathState, and each is kept within kMoveStepsSize or kPathPointsSize.
MovePathState movePathState;

namespace {

// The unit status window whose top lines show the movement.
constexpr int kStatusSlot = 1;

// Texture slots of the arrow pointing in each direction (the next slot is its
// highlight).
constexpr int kArrowSlots[6] = {56, 90, 94, 62, 96, 92};

// A screen rectangle from (x1,y1) to (x2,y2), the texture slots of its normal and highlighted
// look, and the command its click sends.
struct Button {
    float x1, y1, x2, y2;
    int normalSlot, highlightSlot, command;
};
constexpr Button kLevelUpButton{-0.256f, -0.2236f, -0.37f, -0.25f, 20, 21, kCommandLevelUp};
constexpr Button kLevelDownButton{-0.39f, -0.2236f, -0.504f, -0.25f, 22, 23, kCommandLevelDown};
// End of jump and jump attack share one rectangle; drawMoveArrows shows at most one of the two.
constexpr Button kEndOfJumpButton{-0.256f, -0.2736f, -0.37f, -0.3f, 16, 17, kCommandEndOfJump};
constexpr Button kJumpAttackButton{-0.256f, -0.2736f, -0.37f, -0.3f, 20, 21, kCommandJumpAttack};

void showButton(const Button& button) {
    if (renderCalls.addScreenButton) {
        renderCalls.addScreenButton(button.x1, button.y1, button.x2, button.y2, button.normalSlot,
                                    button.highlightSlot, button.command);
    }
}

void removeButton(int command) {
    if (renderCalls.removeScreenButton) renderCalls.removeScreenButton(command);
}

// The planning mode of collectMoveOptions for the current GameMode.
// Appends the unit's world position to the path; false when the path is full.
bool appendPathPoint(const UnitRecord& unit) {
    MovePathState& path = movePathState;
    // A negative count is treated as empty, so the write index never drops below zero.
    if (path.pathPointCount < 0) path.pathPointCount = 0;
    if (path.pathPointCount >= kPathPointsSize) return false;
    path.pathPoints[path.pathPointCount++] = HexWorldPos{unit.worldPos[0], unit.worldPos[1], unit.worldPos[2]};
    return true;
}

bool stackFull() { return interfaceState.moveStepCount >= kMoveStepsSize; }
bool pathFull() { return movePathState.pathPointCount >= kPathPointsSize; }

// Carries one option out on the unit. A step that the move-undo stack or the
// path can no longer hold is not taken.
void carryOutOption(UnitRecord& unit, const MoveOption& option, uint8_t record) {
    const bool changesPlace = option.x != unit.x || option.y != unit.y || option.level != unit.level;
    // Both limits are checked before anything changes: a refused step leaves place, points and
    // stack as they were, and appendPathPoint below cannot then fail.
    if ((record && stackFull()) || (changesPlace && pathFull())) return;

    // Points are taken with no floor here; only doMoveOption's limit flag keeps a cost within the
    // points left.
    movementState.movePointsLeft -= option.cost;
    unit.x = option.x;
    unit.y = option.y;
    unit.facing = option.facing;
    unit.level = option.level;
    unit.torsoFacing = option.torsoFacing;
    if (record) {
        int32_t& count = interfaceState.moveStepCount;
        if (count < 0) count = 0;
        // The second field is zero for an ordinary step; goProne stores a gameRand() value there.
        movementState.moveSteps[count++] = MoveStep{option, 0};
    }
    setUnitWorldPos(&unit);
    if (changesPlace) appendPathPoint(unit);
    repaintMoveLines(unit);
    flyCameraToUnit(unit);
}

void showJumpArrow(int32_t direction) {
    // Direction d puts the arrow at d*60 degrees, 0.06 from the centre. For d=1, cx≈0.052 and
    // cy=0.03, so the box runs from (0.082,0.06) to (0.022,0.0).
    const double angle = 60.0 * direction * 3.14159265358979323846 / 180.0;
    const float cx = static_cast<float>(std::sin(angle) * 0.06);
    const float cy = static_cast<float>(std::cos(angle) * 0.06);
    const int slot = kArrowSlots[direction];
    showButton(
        Button{cx + 0.03f, cy + 0.03f, cx - 0.03f, cy - 0.03f, slot, slot + 1, kCommandJumpArrowFirst + direction});
}

// A mech of the active player's list standing on the hex's top that has
// finished the phase: the jumping mech may land on it.
bool jumpAttackTargetAt(const UnitRecord& unit) {
    const int32_t list = phaseState.aktPlr;
    if (list < 0 || list >= kUnitListCount) return false;
    // An off-map hex reads as the empty cell, so its top level is that cell's.
    const int32_t top = hexOrEmpty(unit.x, unit.y).topLevel;
    return findFirst(unitState.unitLists[list], [&](const UnitRecord& other) {
               return &other != &unit && other.x == unit.x && other.y == unit.y && other.level == top &&
                      other.done && other.kind == kUnitMech;
           }) != nullptr;
}

}  // namespace

void repaintMoveLines(const UnitRecord& unit) {
    if (renderCalls.fillTextureNoiseRect) renderCalls.fillTextureNoiseRect(kStatusSlot, 5, 5, 250, 31, 20);
    if (!renderCalls.drawTextureText) return;
    char line[300];
    // The level is shown relative to kWaterSurfaceLevel.
    std::snprintf(line, sizeof line, "%s's: %d   %s: %d", interfaceText(75), movementState.movePointsLeft,
                  interfaceText(76), unit.level - kWaterSurfaceLevel);
    renderCalls.drawTextureText(line, -1, 7, 0, kStatusSlot);
    std::snprintf(line, sizeof line, "%s: %s", interfaceText(77), nameText(117 + terrainKindUnder(unit)));
    renderCalls.drawTextureText(line, -1, 22, 0, kStatusSlot);
}

void flyCameraToUnit(const UnitRecord& unit) {
    CameraFlight& flight = interfaceState.cameraFlight;
    const int32_t viewer = phaseState.viewPlr;
    for (int axis = 0; axis < 3; ++axis) {
        // With no valid viewing player the eye goal is the origin.
        flight.eyeGoal[axis] = isPlayerIndex(viewer) ? interfaceState.cameraEye[viewer][axis] : 0.0f;
        flight.targetGoal[axis] = unit.worldPos[axis];
    }
    flight.speed[0] = flight.speed[1] = 0.01f;
    flight.travelled[0] = flight.travelled[1] = 0.0f;
    flight.active = 1;
}

void doMoveOption(int32_t code, uint8_t record, uint8_t limit) {
    UnitRecord* unit = interfaceState.selectedUnit;
    if (!unit) return;
    const int32_t count = std::min(choiceListState.choiceCount, kChoiceListSize);
    // Each list entry with a matching code is carried out, not only the first.
    for (int32_t i = 0; i < count; ++i) {
        const MoveOption option = moveOptionOf(choiceListState.choiceList[i]);
        if (option.code != code) continue;
        if (limit && option.cost > movementState.movePointsLeft) continue;
        carryOutOption(*unit, option, record);
    }
}

// Costs one point and needs at least one. When recorded, it becomes a step at the unit's own
// place, so no path point is added; when it is not recorded, the prone mark is set at once.
void goProne(uint8_t record) {
    UnitRecord* unit = interfaceState.selectedUnit;
    if (!unit || movementState.movePointsLeft <= 0) return;
    if (record && stackFull()) return;
    movementState.movePointsLeft -= 1;
    if (record) {
        int32_t& count = interfaceState.moveStepCount;
        if (count < 0) count = 0;
        const MoveOption prone{kStepGoProne, 1, unit->x, unit->y, unit->facing, unit->level, unit->torsoFacing};
        movementState.moveSteps[count++] = MoveStep{prone, gameRand()};
    } else {
        unit->statusMarks[kMarkProne] = 1;
    }
    repaintMoveLines(*unit);
}

void undoMoveStep() {
    UnitRecord* unit = interfaceState.selectedUnit;
    int32_t& count = interfaceState.moveStepCount;
    if (!unit || count <= 0) return;
    // The count is clamped to the stack size and then lowered by one, which pops the last step.
    // With count 3, steps 0 and 1 are replayed and step 2 is dropped. Undoing a stand-up makes the
    // unit prone again.
    count = std::min(count, kMoveStepsSize) - 1;
    if (movementState.moveSteps[count].option.code == kStepStandUp) unit->statusMarks[kMarkProne] = 1;

    setUnitPlace(unit, movementState.moveStart);
    setUnitWorldPos(unit);
    // The path is rebuilt from the start point, so it matches the replayed steps.
    movePathState.pathPointCount = 0;
    appendPathPoint(*unit);

    const bool jumper = unit->kind == kUnitMech || unit->kind == kUnitInfantryLast || unit->kind == kUnitBattleArmour;
    // Jump planning for these kinds starts again from getAllSPs; every other case uses getAllBPs,
    // with the run flag set in run planning.
    if (phaseState.GameMode == kModePlanJump && jumper) {
        movementState.movePointsLeft = getAllSPs(unit);
    } else {
        movementState.movePointsLeft = getAllBPs(unit, phaseState.GameMode == kModePlanRun);
    }
    repaintMoveLines(*unit);

    // The replay writes the place directly rather than through carryOutOption, so the stack is not
    // pushed again.
    for (int32_t i = 0; i < count; ++i) {
        const MoveOption& step = movementState.moveSteps[i].option;
        movementState.movePointsLeft -= step.cost;
        unit->x = step.x;
        unit->y = step.y;
        unit->level = step.level;
        // The torso keeps its twist against the facing. With facing 1, torso 2 and a step to
        // facing 5: 2+5-1 = 6, which normalFacing turns into 0.
        unit->torsoFacing = normalFacing(unit->torsoFacing + step.facing - unit->facing);
        unit->facing = step.facing;
        setUnitWorldPos(unit);
        appendPathPoint(*unit);
        repaintMoveLines(*unit);
    }

    if (phaseState.GameMode == kModePlanJump) {
        drawMoveArrows();
    } else {
        buildMoveOptions();
    }
    flyCameraToUnit(*unit);
}

void drawMoveArrows() {
    for (int command : {kCommandLevelUp, kCommandLevelDown, kCommandJumpAttack}) removeButton(command);
    // Clears every command from kCommandJumpArrowFirst through kCommandEndOfJump before the
    // current choices are drawn again.
    for (int command = kCommandJumpArrowFirst; command <= kCommandEndOfJump; ++command) removeButton(command);
    const UnitRecord* unit = interfaceState.selectedUnit;
    if (!unit) return;

    MoveOption options[kMaxMoveOptions];
    const int32_t count = collectChoiceListOptions(*unit, options);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t code = options[i].code;
        // The six neighbour codes map to arrow directions 0 to 5, which is the range kArrowSlots
        // covers.
        if (code >= kStepToNeighbour && code < kStepToNeighbour + 6) showJumpArrow(code - kStepToNeighbour);
        if (code == kStepLevelUp) showButton(kLevelUpButton);
        if (code == kStepLevelDown) showButton(kLevelDownButton);
    }

    // The end buttons appear only after at least one recorded step.
    if (interfaceState.moveStepCount <= 0) return;
    const bool dry = !isDeepWaterTerrain(terrainKindUnder(*unit));
    // Mechs always qualify; kinds from kUnitInfantryFirst up qualify only when the terrain under
    // them is not water or deep water.
    if (unit->kind != kUnitMech && !(unit->kind >= kUnitInfantryFirst && dry)) return;
    // When isUnitAtHex reports the hex as clear, the jump can end here. Otherwise a mech may get
    // the jump-attack button if a finished mech stands on the hex top.
    if (!isUnitAtHex(unit->x, unit->y, unit)) {
        showButton(kEndOfJumpButton);
    } else if (unit->kind == kUnitMech && jumpAttackTargetAt(*unit)) {
        showButton(kJumpAttackButton);
    }
}
