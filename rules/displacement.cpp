// Displacement: a charge, a jump attack, a skid or a landing pushes a unit
// one hex on; it enters that hex with all consequences, rolls to stay up, and
// pushes on whatever stood there, like a row of dominoes.

#include <algorithm>

#include "rules/intrusive_list.h"
#include "rules/move_support.h"

namespace {

// Removal reason of a vehicle that sinks.
constexpr int32_t kReasonSunk = 21;

// A mech can be pushed two levels up, every other unit one.
constexpr int32_t kMechPushClimb = 2;
constexpr int32_t kPushClimb = 1;

enum class PushTarget { Blocked, Allowed, Sinks };

// Where a push from (x, y) at level into the neighbour (nx, ny) arrives, and
// whether it may happen at all.
PushTarget pushTargetLevel(const UnitRecord& unit, int32_t x, int32_t y, int32_t level, int32_t nx, int32_t ny,
                           int32_t& newLevel) {
    if (unit.kind != kUnitVtol && isRoadDeckConnection(x, y, level, nx, ny)) {
        newLevel = hexOrEmpty(x, y).topLevel;
        return PushTarget::Allowed;
    }
    const HexCell& target = hexOrEmpty(nx, ny);
    const int32_t kind = terrainKind(target);
    const int32_t rise = target.groundLevel - level;
    if (unit.kind == kUnitMech) {
        if (rise > kMechPushClimb) return PushTarget::Blocked;
        newLevel = target.groundLevel;
        return PushTarget::Allowed;
    }
    if (rise > kPushClimb) return PushTarget::Blocked;
    const bool groundVehicle = unit.kind == kUnitTracked || unit.kind == kUnitWheeled;
    if (groundVehicle && isDeepWaterTerrain(kind)) {
        newLevel = target.groundLevel;
        return PushTarget::Sinks;
    }
    if (unit.kind == kUnitVtol && target.topLevel >= level) return PushTarget::Blocked;
    if (moveCostOf(unit.kind, kind) >= kMoveCostClosed) return PushTarget::Blocked;
    if (groundVehicle) {
        newLevel = target.groundLevel;
    } else if (unit.kind == kUnitHover) {
        newLevel = std::max(target.groundLevel, kWaterSurfaceLevel);
    } else {
        newLevel = level;
    }
    return PushTarget::Allowed;
}

// The list where units standing in the way are looked for.
int32_t wayList(uint8_t list1) { return list1 ? 1 : phaseState.aktPlr; }

// The first unit of the list at the hex and level, other than the pushed one.
UnitRecord* unitInTheWay(int32_t x, int32_t y, int32_t level, uint8_t list1, int32_t pushedId) {
    const int32_t list = wayList(list1);
    if (list < 0 || list >= kUnitListCount) return nullptr;
    return findFirst(unitState.unitLists[list], [&](const UnitRecord& other) {
        return other.x == x && other.y == y && other.level == level && other.unitId != pushedId;
    });
}

}  // namespace

bool canDisplace(const UnitRecord* unit, int32_t x, int32_t y, int32_t direction, int32_t level, uint8_t list1) {
    if (!unit) return false;
    int32_t nx = 0;
    int32_t ny = 0;
    getNeighbourHex(x, y, direction, nx, ny);
    if (!isOnMap(nx, ny)) return true;
    if (kindAt(nx, ny) == terrainObstacle) return false;
    int32_t newLevel = level;
    if (pushTargetLevel(*unit, x, y, level, nx, ny, newLevel) == PushTarget::Blocked) return false;
    const UnitRecord* inTheWay = unitInTheWay(nx, ny, newLevel, list1, unit->unitId);
    if (!inTheWay) return true;
    if (inTheWay->kind >= kUnitBuilding) return false;
    return canDisplace(inTheWay, nx, ny, direction, newLevel, list1);
}

void displaceUnit(UnitRecord* unit, int32_t x, int32_t y, int32_t direction, int32_t level, uint8_t noRoll,
                  uint8_t inPlace, uint8_t list1) {
    if (!unit) return;
    // The pushed unit's own record may be freed on the way: keep what is needed.
    const int32_t unitId = unit->unitId;
    const int32_t owner = unit->owner;
    ReportBuffer* ownerReport = reportBufferOf(owner);

    int32_t targetX = x;
    int32_t targetY = y;
    int32_t newLevel = level;
    if (inPlace) {
        newLevel = hexOrEmpty(x, y).topLevel;
    } else {
        getNeighbourHex(x, y, direction, targetX, targetY);
        if (isOnMap(targetX, targetY)) {
            if (kindAt(targetX, targetY) == terrainObstacle) return;
            const PushTarget result = pushTargetLevel(*unit, x, y, level, targetX, targetY, newLevel);
            if (result == PushTarget::Blocked) return;
            if (result == PushTarget::Sinks) {
                appendReport(ownerReport, interfaceText(314));
                removeUnitFromPlay(unit, kReasonSunk);
                return;
            }
        }
    }

    UnitRecord* copy = findUnitById(unitId, list1 ? 1 : owner);
    if (!copy) return;
    UnitRecord* inTheWay = unitInTheWay(targetX, targetY, newLevel, list1, unitId);
    const int32_t wayColumn = inTheWay ? inTheWay->x : 0;
    if (inTheWay) inTheWay->x = -1;

    const int32_t oldX = copy->x;
    const int32_t oldY = copy->y;
    const int32_t oldLevel = copy->level;
    copy->x = targetX;
    copy->y = targetY;
    copy->level = newLevel;

    bool gone = enterHex(oldX, oldY, oldLevel, kStepForward, copy, ownerReport);
    if (!gone) {
        if (newLevel < level) {
            gone = einheitstuerzt(copy, ownerReport);
        } else if (!noRoll && isStandingMech(*copy)) {
            addHeaderLineIfNew(ownerReport, *copy);
            appendReport(ownerReport, interfaceText(360));
            if (rollPiloting(copy, 0, ownerReport)) {
                appendReport(ownerReport, interfaceText(278));
            } else {
                appendReport(ownerReport, interfaceText(279));
                copy->statusMarks[kMarkProne] = 1;
                gone = einheitstuerzt(copy, ownerReport);
            }
        }
    }

    if (inTheWay) inTheWay->x = wayColumn;
    if (gone) return;
    if (inTheWay && inTheWay->kind < kUnitBuilding) {
        displaceUnit(inTheWay, targetX, targetY, direction, newLevel, 0, 0, list1);
    }
}

void displaceAround(UnitRecord* unit) {
    if (!unit || unit->kind == kUnitBuilding) return;
    const int32_t reach = unit->kind == kUnitMech ? 2 : 1;
    // Five nested candidate lists, each keeping the directions of the one
    // before that pass one more test.
    constexpr int32_t kLists = 5;
    int32_t candidates[kLists][6];
    int32_t counts[kLists] = {};
    for (int32_t direction = 0; direction < 6; ++direction) {
        int32_t nx = 0;
        int32_t ny = 0;
        getNeighbourHex(unit->x, unit->y, direction, nx, ny);
        if (!isOnMap(nx, ny)) continue;
        const HexCell& hex = hexOrEmpty(nx, ny);
        const bool passes[kLists] = {
            true,
            canBePutInto(unit->kind, terrainKind(hex)),
            hex.topLevel <= unit->level + reach,
            hex.topLevel >= unit->level - reach,
            findUnitAtHexList0(nx, ny) == nullptr,
        };
        for (int32_t list = 0; list < kLists && passes[list]; ++list) candidates[list][counts[list]++] = direction;
    }
    int32_t chosenList = kLists - 1;
    while (chosenList >= 0 && counts[chosenList] == 0) --chosenList;
    if (chosenList < 0) return;
    const int32_t direction = candidates[chosenList][gameRand() % counts[chosenList]];
    if (canDisplace(unit, unit->x, unit->y, direction, unit->level, 1)) {
        displaceUnit(unit, unit->x, unit->y, direction, unit->level, 1, 0, 1);
    }
}

bool isAdjacentHex(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == x2 && y1 == y2) return true;
    for (int32_t direction = 0; direction < 6; ++direction) {
        int32_t nx = 0;
        int32_t ny = 0;
        getNeighbourHex(x1, y1, direction, nx, ny);
        if (nx == x2 && ny == y2) return true;
    }
    return false;
}
