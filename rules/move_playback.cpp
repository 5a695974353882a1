// Playing a recorded move back: one step at a time on the selected unit with
// its animation, stand-up attempts, and the collision of a skidding unit
// with a unit in its way.

#include "rules/intrusive_list.h"
#include "rules/move_support.h"

namespace {

// Animation slots of a unit model.
constexpr int32_t kAnimWalk = 1;
constexpr int32_t kAnimBack = 2;
constexpr int32_t kAnimRunStart = 3;
constexpr int32_t kAnimRun = 4;
constexpr int32_t kAnimRunEnd = 5;
constexpr int32_t kAnimTurnRight = 8;
constexpr int32_t kAnimTurnLeft = 9;
constexpr int32_t kAnimSlots = 10;

bool isForwardCode(int32_t code) { return code == kStepForward || code >= kStepIntoBuilding; }

// The animation of a step: forward steps run on while the next recorded step
// is forward too, and come to a halt on the last one.
int32_t animationSlotFor(int32_t previousSlot, const MoveStep* step) {
    const int32_t code = step->option.code;
    if (isForwardCode(code)) {
        const bool running = previousSlot == kAnimRunStart || previousSlot == kAnimRun;
        const MoveStep* first = movementState.moveSteps;
        const int32_t index = static_cast<int32_t>(step - first);
        const bool inStack = index >= 0 && index < kMoveStepsSize;
        const bool last = !inStack || index + 1 >= interfaceState.moveStepCount;
        if (last || step[1].option.code != kStepForward) return running ? kAnimRunEnd : kAnimWalk;
        return running ? kAnimRun : kAnimRunStart;
    }
    switch (code) {
        case kStepTurnRight: return kAnimTurnRight;
        case kStepTurnLeft: return kAnimTurnLeft;
        case kStepBackward: return kAnimBack;
        default: return kAnimWalk;
    }
}

// A unit standing on the same hex and level in the active player's list.
UnitRecord* unitMetBySkid(const UnitRecord& unit) {
    const int32_t list = phaseState.aktPlr;
    if (list < 0 || list >= kUnitListCount) return nullptr;
    return findFirst(unitState.unitLists[list], [&](const UnitRecord& other) {
        return other.unitId != unit.unitId && other.x == unit.x && other.y == unit.y && other.level == unit.level;
    });
}

}  // namespace

void doMoveStep(int32_t previousSlot, const MoveStep* step) {
    UnitRecord* unit = interfaceState.selectedUnit;
    if (!unit || !step) return;
    const MoveOption& option = step->option;
    if (option.cost > movementState.movePointsLeft && !movePathState.firstStepAllowed) return;
    movePathState.firstStepAllowed = 0;
    // Standing up and going prone take their points when they are tried.
    if (option.code != kStepStandUp && option.code != kStepGoProne) movementState.movePointsLeft -= option.cost;

    setUnitWorldPos(unit);
    setUnitPlace(unit, MoveStart{option.x, option.y, option.level, option.facing, option.torsoFacing});
    const HexWorldPos target = hexCenterWorld(unit->x, unit->y, unit->level);
    unit->animTarget[0] = target.x;
    unit->animTarget[1] = target.y;
    unit->animTarget[2] = target.z;
    unit->animTarget[3] = static_cast<float>(unit->facing) * 60.0f;

    const float turn = unit->animTarget[3] - unit->worldPos[3];
    if (turn > 180.0f) unit->worldPos[3] += 360.0f;
    if (turn < -180.0f) unit->worldPos[3] -= 360.0f;

    const int32_t slot = animationSlotFor(previousSlot, step);
    unit->animSlot = slot;
    unit->animDuration = slot < kAnimSlots ? unit->animDurations[slot] : 0;
    unit->animStart = interfaceState.frameClock;

    if (unit->soundWord == 0 && soundCalls.unitMoveSound) soundCalls.unitMoveSound(unit);
    repaintMoveLines(*unit);
}

void tryStandUp() {
    UnitRecord* unit = interfaceState.selectedUnit;
    if (!unit) return;
    if (movementState.movePointsLeft <= 1 && !movePathState.firstStepAllowed) return;
    movePathState.firstStepAllowed = 0;
    movementState.movePointsLeft -= 2;

    ReportBuffer* report = reportBufferOf(unit->owner);
    addUnitHeaderLine(report, *unit);
    appendReport(report, interfaceText(404));
    if (rollPiloting(unit, 0, report)) {
        appendReport(report, interfaceText(405));
        unit->statusMarks[kMarkProne] = 0;
        return;
    }
    appendReport(report, interfaceText(279));
    const int32_t unitId = unit->unitId;
    if (einheitstuerzt(unit, report)) dropSelectionOf(unitId);
}

bool chargeUnit(UnitRecord* unit, int32_t previousX, int32_t previousY, int32_t direction, ReportBuffer* report) {
    if (!unit) return false;
    UnitRecord* met = unitMetBySkid(*unit);
    if (!met) return false;

    const int32_t unitId = unit->unitId;
    const int32_t metId = met->unitId;
    const int32_t metOwner = met->owner;
    const int32_t metWeight = (met->tonnage + 9) / 10;
    const int32_t listOfMet = phaseState.aktPlr;

    interfaceState.moveStepCount = 0;
    unit->x = previousX;
    unit->y = previousY;

    UnitRecord* copy = findUnitById(metId, metOwner);
    if (copy) {
        ReportBuffer* metReport = reportBufferOf(metOwner);
        const int32_t damage = (unit->tonnage + 9) / 10 * (unit->hexesMoved + 1);
        addUnitHeaderLine(metReport, *copy);
        appendReportf(metReport, "%s %d\f", interfaceText(384), damage);
        // The damage may remove the unit met, and with it records of its lists.
        if (machSchaden(copy, damage, 5, 0, metReport)) copy = findUnitById(metId, metOwner);
    }

    appendReportf(report, "%s %d\f", interfaceText(367), metWeight);
    if (machSchaden(unit, metWeight, 5, 0, report)) return true;

    met = findUnitById(metId, listOfMet);
    if (met && canDisplace(met, met->x, met->y, direction, met->level, 0)) {
        displaceUnit(unit, previousX, previousY, direction, unit->level, 1, 0, 0);
        // The push may have taken the skidding unit out of play.
        if (!stillInPlay(unitId)) return true;
        copy = findUnitById(metId, metOwner);
    }

    if (seatState.optionFlags[kOptMovmentActsAtOnce] && copy) updateUnitCopies(copy);
    return false;
}
