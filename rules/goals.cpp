// Goals and the unit counts they are judged by.

#include "rules/intrusive_list.h"
#include "rules/rules.h"

GoalState goalState;

int32_t countPlayerUnits(int32_t player) {
    int32_t count = 0;
    for (const UnitRecord* unit : listNodes(unitState.unitLists[1])) {
        if (unit->owner == player && unit->kind != kUnitMineMarker) ++count;
    }
    return count;
}
