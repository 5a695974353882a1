// Held-back reinforcements: units that wait outside the map until their
// arrival conditions are met, or until their player calls them in.

#include <cstdlib>

#include "rules/intrusive_list.h"
#include "rules/phase_support.h"

namespace {

// Puts the waiting unit into play: list 0 takes the record itself, lists 1
// to 3 each a copy of the one before, all at their heads.
void bringIntoPlay(UnitRecord* unit, bool called) {
    writeLog("habe eine->wird eingegliedert\n");
    unlinkNode(unitState.waitingUnits, unit);
    freeUnitOrders(unit);
    setUnitWorldPos(unit);
    // Its model was loaded for the waiting list and has no display lists yet.
    if (renderCalls.relightUnit) renderCalls.relightUnit(unit);
    if (called) unit->shown = 1;
    pushFront(unitState.unitLists[0], unit);
    UnitRecord* previous = unit;
    for (int32_t list = 1; list < kUnitListCount; ++list) {
        UnitRecord* copy = cloneUnitRecord(previous);
        if (!copy) return;
        pushFront(unitState.unitLists[list], copy);
        previous = copy;
    }
}

bool arrivesOnCall(const UnitRecord& unit) {
    const ArrivalCondition* first = unitArrivals(unit);
    return first && first->goal.kind == kGoalOnCall;
}

}  // namespace

void freeUnitOrders(UnitRecord* unit) {
    ArrivalCondition* first = unitArrivals(*unit);
    if (first) forgetArrivals(first);
    setUnitArrivals(*unit, nullptr);
    clearList(first, [](ArrivalCondition* node) { std::free(node); });
}

void checkForLaterUnits() {
    writeLog("checkForLaterUnits in\n");
    for (UnitRecord* unit = unitState.waitingUnits; unit;) {
        UnitRecord* next = listNext(*unit);
        if (checkForGoals2(unitArrivals(*unit), unit->owner)) bringIntoPlay(unit, false);
        unit = next;
    }
    writeLog("checkForLaterUnits out\n");
}

void holeNachschub(int32_t player) {
    writeLog("holeNachschub in\n");
    for (UnitRecord* unit = unitState.waitingUnits; unit;) {
        UnitRecord* next = listNext(*unit);
        if (unit->owner == player && arrivesOnCall(*unit)) bringIntoPlay(unit, true);
        unit = next;
    }
    writeLog("holeNachschub out\n");
}
