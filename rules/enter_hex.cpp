// Entering a hex: what happens to a unit that arrives in a hex during its
// move or when it is pushed there: leaving the map, mines, water, skids on
// roads, VTOL and naval drift, building walls and decks, fire.

#include <algorithm>

#include "rules/buildings.h"
#include "rules/move_support.h"

namespace {

// Removal reasons of the unit record (word 240 of the removed copy).
constexpr int32_t kReasonSunk = 21;
constexpr int32_t kReasonLeftMap = 28;
constexpr int32_t kReasonBurnt = 29;

bool isGroundVehicle(int32_t kind) { return kind == kUnitTracked || kind == kUnitWheeled; }

// Removes the unit from play and ends the move of the unit being moved.
bool removeEntering(UnitRecord* unit, int32_t reason) {
    const int32_t unitId = unit->unitId;
    removeUnitFromPlay(unit, reason);
    dropSelectionOf(unitId);
    return true;
}

// A rule that may destroy the unit returned true: the move stops.
bool destroyedEntering(int32_t unitId) {
    dropSelectionOf(unitId);
    return true;
}

// Skid modifier by the hexes moved this turn.
int32_t skidModifier(int32_t hexesMoved) {
    if (hexesMoved < 4) return -1;
    if (hexesMoved < 6) return 0;
    if (hexesMoved < 9) return 1;
    if (hexesMoved < 12) return 2;
    return 4;
}

// The level a skid step arrives at, coming from (fromX, fromY) at fromLevel.
int32_t skidLevel(const UnitRecord& unit, int32_t fromX, int32_t fromY, int32_t fromLevel, int32_t x, int32_t y) {
    if (!isOnMap(x, y)) return kWaterSurfaceLevel;
    if (unit.kind >= kUnitVtol && unit.kind <= kUnitSubmarine) return unit.level;
    const HexCell& hex = hexOrEmpty(x, y);
    if (isRoadDeckConnection(fromX, fromY, fromLevel, x, y)) return hex.topLevel;
    if (unit.kind == kUnitHover && isDeepWaterTerrain(terrainKind(hex))) return kWaterSurfaceLevel;
    return hex.groundLevel;
}

// The rest of the move becomes a skid straight on in the skid direction from
// the previous hex, half the hexes moved long; it stops before a wall, a
// climb or land the unit cannot enter.
void replaceMoveBySkid(UnitRecord& unit, int32_t previousX, int32_t previousY, int32_t previousLevel) {
    const int32_t wanted = std::min(unit.hexesMoved / 2 + 1, kMoveStepsSize);
    const int32_t direction = unit.sequenceState2;
    MoveStep* steps = movementState.moveSteps;
    unit.x = previousX;
    unit.y = previousY;
    unit.level = previousLevel;

    int32_t fromX = previousX;
    int32_t fromY = previousY;
    int32_t fromLevel = steps[0].option.level;
    // A skid step that replaces a recorded step keeps that step's seed, which
    // every peer holds; one past the recorded steps takes a seed derived from
    // the step just played, never what an earlier move left in the array.
    const int32_t recorded = std::clamp(interfaceState.moveStepCount, 1, kMoveStepsSize);
    const uint32_t seed = static_cast<uint32_t>(steps[0].seed);
    int32_t count = 1;
    while (count < wanted) {
        int32_t x = 0;
        int32_t y = 0;
        getNeighbourHex(fromX, fromY, direction, x, y);
        const int32_t kind = kindAt(x, y);
        const int32_t level = skidLevel(unit, fromX, fromY, fromLevel, x, y);
        if (kind == terrainObstacle || level > fromLevel) break;
        if (kind < terrainWater && moveCostOf(unit.kind, kind) >= kMoveCostClosed) break;
        steps[count].option = MoveOption{kStepSkid, 0, x, y, unit.facing, level, unit.facing};
        if (count >= recorded) steps[count].seed = static_cast<int32_t>(seed + static_cast<uint32_t>(count));
        ++count;
        fromX = x;
        fromY = y;
        fromLevel = level;
    }
    interfaceState.moveStepCount = count;
}

// A mech or ground vehicle that turned on a road rolls not to skid.
// True when the unit was destroyed.
bool skidRoll(UnitRecord* unit, int32_t previousX, int32_t previousY, int32_t previousLevel, ReportBuffer* report) {
    addHeaderLineIfNew(report, *unit);
    const int32_t modifier = skidModifier(unit->hexesMoved);
    appendReportf(report, modifier < 1 ? "%s %d) %s " : "%s +%d) %s ", interfaceText(387), modifier,
                  interfaceText(357));
    reportState.reportChanged = 1;
    if (rollPiloting(unit, modifier, report)) {
        appendReport(report, interfaceText(388));
        unit->sequenceState = kSkidNone;
        return false;
    }
    appendReport(report, interfaceText(389));
    unit->sequenceState = kSkidding;
    if (unit->kind == kUnitMech) {
        unit->statusMarks[kMarkProne] = 1;
        if (einheitstuerzt(unit, reportBufferOf(unit->owner))) return true;
    }
    unit->moveMode = kMoveSkid;
    replaceMoveBySkid(*unit, previousX, previousY, previousLevel);
    return false;
}

// A VTOL or naval unit that turned rolls for control; failing, it
// drifts on in its old direction or crashes. True when the move ends because
// the unit is gone.
bool controlRoll(UnitRecord* unit, int32_t previousX, int32_t previousY, ReportBuffer* report) {
    addHeaderLineIfNew(report, *unit);
    appendReport(report, interfaceText(390));
    reportState.reportChanged = 1;
    if (rollPiloting(unit, 0, report)) {
        appendReport(report, interfaceText(391));
        unit->sequenceState = kSkidNone;
        return false;
    }
    appendReport(report, interfaceText(392));
    unit->sequenceState = kSkidNone;
    interfaceState.moveStepCount = 0;

    int32_t x = 0;
    int32_t y = 0;
    getNeighbourHex(previousX, previousY, unit->sequenceState2, x, y);
    if (!isOnMap(x, y)) {
        addHeaderLineIfNew(report, *unit);
        appendReport(report, interfaceText(385));
        reportState.reportChanged = 1;
        return removeEntering(unit, kReasonLeftMap);
    }
    const HexCell& drift = hexOrEmpty(x, y);
    const int32_t driftKind = terrainKind(drift);
    bool drifts;
    if (unit->kind == kUnitVtol) {
        const bool woods = driftKind == terrainLightWoods || driftKind == terrainHeavyWoods;
        drifts = drift.topLevel < unit->level && (!woods || unit->level >= drift.groundLevel + 2);
    } else {
        drifts = drift.groundLevel < kWaterSurfaceLevel;
    }
    if (drifts) {
        unit->x = x;
        unit->y = y;
        return false;
    }
    const int32_t unitId = unit->unitId;
    const int32_t damage = ((unit->hexesMoved - 1) * unit->tonnage + 9) / 10;
    appendReportf(report, "%s %d %s\f", interfaceText(unit->kind == kUnitVtol ? 393 : 394), damage,
                  interfaceText(252));
    if (machSchaden(unit, damage, 5, 0, report)) return destroyedEntering(unitId);
    interfaceState.moveStepCount = 0;
    unit->statusMarks[kMarkMoveAccident] = 1;
    unit->hexesMoved -= 1;
    if (unit->kind == kUnitVtol) unit->level = hexOrEmpty(unit->x, unit->y).topLevel;
    return false;
}

bool isInsideBuilding(int32_t kind, int32_t level, const HexCell& hex) {
    return isBuildingTerrain(kind) && level < hex.topLevel;
}

// A unit breaking into or out of a building rolls not to take damage
// from the walls; the building and the infantry inside take damage from it.
// True when the move ends because the unit is gone.
bool crossBuildingWall(UnitRecord* unit, int32_t previousX, int32_t previousY, int32_t oldKind, int32_t newKind,
                       int32_t stepCode, ReportBuffer* report) {
    const int32_t unitId = unit->unitId;
    const bool selected = interfaceState.selectedUnit == unit;
    int32_t buildingKind;
    BuildingRecord* building;
    if (isBuildingTerrain(newKind) && (oldKind <= newKind || oldKind > terrainHardenedBuilding)) {
        buildingKind = newKind;
        building = findBuildingAtHex(unit->x, unit->y);
    } else {
        buildingKind = oldKind;
        building = findBuildingAtHex(previousX, previousY);
    }
    int32_t modifier = buildingKind == terrainLightBuilding    ? 0
                       : buildingKind == terrainMediumBuilding ? 1
                       : buildingKind == terrainHeavyBuilding  ? 2
                                                               : 5;
    const int32_t moved = unit->hexesMoved;
    if (moved > 2) modifier += moved < 5 ? 1 : moved < 7 ? 2 : moved < 10 ? 3 : 4;

    addHeaderLineIfNew(report, *unit);
    appendReportf(report, "%s +%d) %s ", interfaceText(395), modifier, interfaceText(357));
    reportState.reportChanged = 1;

    const int32_t wallDamage = building ? (building->cf + 9) / 10 : 5;
    const int32_t weight = (unit->tonnage + 9) / 10;
    if (!rollPiloting(unit, modifier, report)) {
        appendReportf(report, "%s (%d)\n", interfaceText(397), wallDamage);
        const int32_t direction = (stepCode == kStepBackward || stepCode >= kStepBackIntoBuilding) ? 2 : 0;
        if (machSchaden(unit, wallDamage, 5, direction, report)) return destroyedEntering(unitId);
    } else {
        appendReport(report, interfaceText(396));
    }
    if (!building) return false;

    const int32_t owner = unit->owner;
    int32_t infantryDamage = 0;
    switch (kindAt(building->column, building->row)) {
        case terrainLightBuilding: infantryDamage = (3 * weight + 3) / 4; break;
        case terrainMediumBuilding: infantryDamage = (weight + 1) / 2; break;
        case terrainHeavyBuilding: infantryDamage = (weight + 3) / 4; break;
        default: break;
    }
    if (infantryDamage > 0) {
        damageInfantryInBuilding(building->column, building->row, owner, infantryDamage, owner, 0);
    }
    damageBuilding(building, weight, 1);
    // A collapse may have taken the unit with it; its record is then freed.
    if ((selected && !interfaceState.selectedUnit) || !stillInPlay(unitId)) return destroyedEntering(unitId);
    return false;
}

// A unit travelling along a road or over decks may skid
// when it turns there.
void updateRoadState(UnitRecord& unit, int32_t previousX, int32_t previousY, int32_t previousLevel,
                     int16_t underWay) {
    if (unit.sequenceState == kSkidNone) {
        if (underWay == kControlUnderWay) {
            unit.sequenceState = kControlUnderWay;
            return;
        }
        const bool roadToRoad = isRoadHex(previousX, previousY) && isRoadHex(unit.x, unit.y);
        if (roadToRoad || isRoadDeckConnection(previousX, previousY, previousLevel, unit.x, unit.y)) {
            unit.sequenceState = kSkidOnRoad;
        }
    } else if (unit.sequenceState == kSkidOnRoad) {
        if (!isRoadHex(unit.x, unit.y) && !hasLevelFlag(unit.x, unit.y)) unit.sequenceState = kSkidNone;
    }
}

// Rubble and water underfoot ask a standing mech to keep its feet.
// True when the mech was destroyed.
bool footingRoll(UnitRecord* unit, ReportBuffer* report) {
    const HexCell& hex = hexOrEmpty(unit->x, unit->y);
    const int32_t kind = terrainKind(hex);
    if (unit->statusMarks[kMarkProne] || unit->level != hex.groundLevel) return false;
    int32_t modifier;
    if (kind == terrainRubble) {
        addHeaderLineIfNew(report, *unit);
        appendReport(report, interfaceText(398));
        modifier = 0;
    } else if (isDeepWaterTerrain(kind)) {
        addHeaderLineIfNew(report, *unit);
        modifier = 4 - unit->level;
        appendReportf(report, "%s %d %s %d) %s ", interfaceText(399), kWaterSurfaceLevel - unit->level,
                      interfaceText(400), modifier, interfaceText(357));
    } else {
        return false;
    }
    reportState.reportChanged = 1;
    if (rollPiloting(unit, modifier, report)) {
        appendReport(report, interfaceText(278));
        return false;
    }
    appendReport(report, interfaceText(279));
    unit->statusMarks[kMarkProne] = 1;
    if (einheitstuerzt(unit, reportBufferOf(unit->owner))) return true;
    interfaceState.moveStepCount = 0;
    return false;
}

// The list whose record entered the hex: the moving unit's list during a
// move, list 1 for a copy pushed during attack resolution, which still holds
// the other lists' records of the attacker and its target.
int32_t listHolding(const UnitRecord* unit) {
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        if (findUnitById(unit->unitId, list) == unit) return list;
    }
    return phaseState.aktPlr;
}

// A vehicle or infantry in a burning hex may burn. True when it
// did and was removed.
bool fireRoll(UnitRecord* unit, ReportBuffer* report) {
    const HexCell& hex = hexOrEmpty(unit->x, unit->y);
    if (!(hex.terrain & kTerrainBurning) || unit->level > hex.topLevel) return false;
    addHeaderLineIfNew(report, *unit);
    reportState.reportChanged = 1;
    const int32_t roll = roll2d6();
    appendReportf(report, "%s %d", interfaceText(401), roll);
    if (roll >= 7) {
        appendReport(report, interfaceText(402));
        return false;
    }
    appendReport(report, interfaceText(403));
    addRemovedUnit(unit, kReasonBurnt);
    removeUnit(listHolding(unit), unit);
    return true;
}

}  // namespace

bool enterHex(int32_t previousX, int32_t previousY, int32_t previousLevel, int32_t stepCode, UnitRecord* unit,
              ReportBuffer* report) {
    if (!unit) return true;
    const int32_t unitId = unit->unitId;
    const int32_t oldKind = kindAt(previousX, previousY);
    const int32_t newKind = kindAt(unit->x, unit->y);

    if (!isOnMap(unit->x, unit->y)) {
        addHeaderLineIfNew(report, *unit);
        appendReport(report, interfaceText(385));
        reportState.reportChanged = 1;
        return removeEntering(unit, kReasonLeftMap);
    }

    if (mineAttack(unit, report)) return destroyedEntering(unitId);

    if (unit->burnTurns > 0 && newKind == terrainDeepWater) {
        const bool lowOnly = unit->kind == kUnitMech && !unit->statusMarks[kMarkProne];
        if (unit->level < (lowOnly ? 5 : kWaterSurfaceLevel)) {
            unit->burnTurns = 0;
            removeUnitFireParticles(unit);
        }
    }

    if (unit->sequenceState == kSkidding && unit->kind == kUnitMech) {
        const int32_t damage = ((unit->tonnage + 9) / 10 + 1) / 2;
        appendReportf(report, "%s %d\f", interfaceText(386), damage);
        if (machSchaden(unit, damage, 5, 0, report)) return destroyedEntering(unitId);
    }

    if (unit->sequenceState == kSkidding && unit->kind < kUnitVtol) {
        if (chargeUnit(unit, previousX, previousY, unit->sequenceState2, report)) return destroyedEntering(unitId);
    }

    if (isGroundVehicle(unit->kind) && isDeepWaterTerrain(newKind) && unit->level < kWaterSurfaceLevel) {
        addHeaderLineIfNew(report, *unit);
        appendReport(report, interfaceText(314));
        reportState.reportChanged = 1;
        return removeEntering(unit, kReasonSunk);
    }

    if (checkVehicleDestroyed(unit, newKind, report)) return destroyedEntering(unitId);

    if (unit->sequenceState == kSkidRollDue && unit->kind < kUnitVtol) {
        if (skidRoll(unit, previousX, previousY, previousLevel, report)) return destroyedEntering(unitId);
    }

    if (unit->sequenceState == kControlRollDue && unit->kind >= kUnitVtol && unit->kind <= kUnitSubmarine) {
        if (controlRoll(unit, previousX, previousY, report)) return true;
    }

    if (unit->kind < kUnitBuilding) {
        const bool wasInside = isInsideBuilding(oldKind, previousLevel, hexOrEmpty(previousX, previousY));
        const bool isInside = isInsideBuilding(newKind, unit->level, hexOrEmpty(unit->x, unit->y));
        if ((wasInside || isInside) &&
            crossBuildingWall(unit, previousX, previousY, oldKind, newKind, stepCode, report)) {
            return true;
        }
    }

    const HexCell& here = hexOrEmpty(unit->x, unit->y);
    const bool onDeck = hasLevelFlag(unit->x, unit->y) && unit->level == here.topLevel;
    const bool inStructure = here.groundLevel < unit->level && unit->level <= here.topLevel;
    if (onDeck || inStructure) {
        if (BuildingRecord* building = findBuildingAtHex(unit->x, unit->y)) {
            checkBuildingLoad(building);
            if (!stillInPlay(unitId)) return destroyedEntering(unitId);
        }
    }

    if (unit->sequenceState != kSkidding) unit->sequenceState2 = static_cast<int16_t>(unit->facing);

    if (unit->kind == kUnitMech) {
        updateRoadState(*unit, previousX, previousY, previousLevel, kSkidOnRoad);
        if (hexOrEmpty(previousX, previousY).terrain & kTerrainBurning) unit->heat += 2;
        if (footingRoll(unit, report)) return destroyedEntering(unitId);
        return false;
    }

    if (fireRoll(unit, report)) return destroyedEntering(unitId);
    if (unit->kind >= kUnitTracked && unit->kind <= kUnitHover) {
        updateRoadState(*unit, previousX, previousY, previousLevel, kSkidOnRoad);
    } else if (unit->kind >= kUnitVtol && unit->kind <= kUnitSubmarine) {
        updateRoadState(*unit, previousX, previousY, previousLevel, kControlUnderWay);
    }
    return false;
}
