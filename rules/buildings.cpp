// Buildings under attack and under load: damage to the construction factor,
// the weight of the units standing in them level by level, the collapse into
// rubble that damages and drops the units inside, and infantry hit through
// the walls.

#include <vector>

#include "rules/buildings.h"
#include "rules/damage_support.h"
#include "rules/intrusive_list.h"

namespace {

// Levels whose load is weighed; a unit higher up is not counted.
constexpr int32_t kLoadLevels = 30;
constexpr int32_t kCollapseGroupSize = 5;
constexpr int32_t kOneGroup = 1000;
constexpr int32_t kFrontDirection = 0;
constexpr int32_t kTerrainFlagsMask = 0xFFF0;

// While attacks are resolved every unit stands in the damage list 1; at other
// times each player's own units are taken from his own list.
bool resolvingAttacks() {
    return phaseState.GameMode >= kModeWeaponFire && phaseState.GameMode <= kModeScriptedSequence;
}

// The units a building's fate touches: (list, unit id) in the order the lists
// are walked. Damage can free records and drop units, so the callers look
// each one up again before they touch it.
struct UnitRef {
    int32_t list;
    int32_t unitId;
};

std::vector<UnitRef> unitsOnHex(int32_t column, int32_t row) {
    std::vector<UnitRef> units;
    auto collect = [&](int32_t list, bool ownOnly) {
        for (UnitRecord* unit : listNodes(unitState.unitLists[list])) {
            if (unit->x != column || unit->y != row || unit->kind == kUnitVtol) continue;
            if (ownOnly && unit->owner != list) continue;
            units.push_back({list, unit->unitId});
        }
    };
    if (resolvingAttacks()) {
        collect(1, false);
    } else {
        for (int32_t list = 0; list < kUnitListCount; ++list) collect(list, true);
    }
    return units;
}

bool isLive(const BuildingRecord* building) {
    return findFirst(buildingState.buildings, [&](const BuildingRecord& b) { return &b == building; });
}

bool overloaded(const int32_t (&loads)[kLoadLevels], int32_t cf) {
    for (int32_t load : loads) {
        if (load > cf) return true;
    }
    return false;
}

void addLoad(int32_t (&loads)[kLoadLevels], const UnitRecord& unit, const HexCell& hex) {
    if (unit.level <= hex.groundLevel || unit.level < 0 || unit.level >= kLoadLevels) return;
    loads[unit.level] += unit.tonnage;
}

// A report header naming the unit, with where it starts and ends so that it
// can be taken back when nothing follows it.
void addHeader(ReportBuffer* report, const UnitRecord& unit, int32_t& start, int32_t& end) {
    char name[sizeof unit.typeName];
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof unit.typeName - 1), unit.typeName);
    addReportLine(report, name, &start, &end);
}

// The rubble hex shows "schutt", and the hexes around it blend into it.
void showRubble(int32_t column, int32_t row) {
    const int32_t texture = renderCalls.loadTerrainTexture ? renderCalls.loadTerrainTexture("schutt") : -1;
    if (texture < 0) return;
    HexCell& hex = mapState.hexGrid[column][row];
    hex.terrainTexture = texture;
    // The hex itself is drawn with its new ground even when no neighbour
    // lies lower; it would otherwise keep the blend made for the building.
    hex.transitionTexture = texture;
    remakeTransitionsAround(column, row);
}

}  // namespace

void damageBuilding(BuildingRecord* building, int32_t points, int32_t check) {
    if (!building) return;
    building->cf -= points;
    if (!check) return;
    // A hit that takes at least half of what was left brings it down.
    if (building->cf > points) {
        checkBuildingLoad(building);
    } else {
        collapseBuilding(building);
    }
}

void checkBuildingLoad(BuildingRecord* building) {
    if (!building || !isOnMap(building->column, building->row)) return;
    const HexCell& hex = mapState.hexGrid[building->column][building->row];
    int32_t loads[kLoadLevels] = {};
    if (resolvingAttacks()) {
        for (UnitRecord* unit : listNodes(unitState.unitLists[1])) {
            if (unit->x == building->column && unit->y == building->row && unit->kind != kUnitVtol)
                addLoad(loads, *unit, hex);
        }
        if (overloaded(loads, building->cf)) collapseBuilding(building);
        return;
    }
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        for (UnitRecord* unit : listNodes(unitState.unitLists[list])) {
            if (unit->owner == list && unit->x == building->column && unit->y == building->row &&
                unit->kind != kUnitVtol)
                addLoad(loads, *unit, hex);
        }
        if (overloaded(loads, building->cf)) {
            collapseBuilding(building);
            return;
        }
    }
}

void collapseBuilding(BuildingRecord* building) {
    if (!building) return;
    const int32_t column = building->column;
    const int32_t row = building->row;
    const int32_t startCf = building->startCf;
    const int32_t top = building->ground + building->height;

    if (isOnMap(column, row)) {
        HexCell& hex = mapState.hexGrid[column][row];
        hex.topLevel = hex.groundLevel;
        const int32_t kind = terrainKind(hex);
        if (kind != terrainWater && kind != terrainDeepWater) hex.terrain = (hex.terrain & kTerrainFlagsMask) | terrainRubble;
        hex.terrain &= ~kTerrainDeck;
        showRubble(column, row);
    }

    addScenery(building->worldPos[0], building->worldPos[1], building->worldPos[2], building->rotation, 2, "schutt");
    removeBuilding(building);
    damageUnitsInCollapse(column, row, startCf, top);
}

void damageUnitsInCollapse(int32_t column, int32_t row, int32_t cf, int32_t top) {
    for (const UnitRef& ref : unitsOnHex(column, row)) {
        UnitRecord* unit = findUnitById(ref.unitId, ref.list);
        if (!unit || unit->x != column || unit->y != row) continue;
        // A unit at or above the old top gets nothing, never negative damage.
        const double falling = cf * 0.1 * (top - unit->level) + 0.999;
        const int32_t damage = falling > 0 ? static_cast<int32_t>(falling) : 0;
        ReportBuffer* report = reportBufferOf(unit->owner);
        addUnitHeaderLine(report, *unit);
        appendReportf(report, "%s %d\n", interfaceText(378), damage);
        if (machSchaden(unit, damage, kCollapseGroupSize, kFrontDirection, report)) continue;
        const HexCell* hex = hexUnder(*unit);
        if (hex && unit->level > hex->groundLevel) einheitstuerzt(unit, report);
    }
}

void applyBuildingDamage() {
    std::vector<BuildingRecord*> standing;
    for (BuildingRecord* building : listNodes(buildingState.buildings)) standing.push_back(building);
    // A collapse drops units, and their falls weigh on the buildings they
    // land in: any record may be gone by the time its turn comes.
    for (BuildingRecord* building : standing) {
        if (isLive(building)) checkBuildingLoad(building);
    }
    for (BuildingRecord* building : listNodes(buildingState.buildings)) building->startCf = building->cf;
}

void damageInfantryInBuilding(int32_t column, int32_t row, int32_t list, int32_t damage, int32_t reporter,
                              int32_t ownList) {
    if (damage < 1 || !isOnMap(column, row) || list < 0 || list >= kUnitListCount) return;
    const int32_t top = mapState.hexGrid[column][row].topLevel;
    std::vector<int32_t> inside;
    for (UnitRecord* unit : listNodes(unitState.unitLists[list])) {
        if (unit->x == column && unit->y == row && unit->kind >= kUnitInfantryFirst && unit->level < top)
            inside.push_back(unit->unitId);
    }

    for (int32_t unitId : inside) {
        UnitRecord* unit = findUnitById(unitId, list);
        if (!unit) continue;
        const int32_t owner = unit->owner;
        ReportBuffer* ownerReport = reportBufferOf(owner);
        ReportBuffer* reporterReport = reportBufferOf(reporter);
        // The reporting player's own units need no second copy of the lines.
        const bool copyToReporter =
            optionOn(kOptShowCompleteOtherMessages) && reporterReport && reporterReport != ownerReport;

        int32_t ownerStart = 0, ownerEnd = 0, reporterStart = 0, reporterEnd = 0;
        addHeader(ownerReport, *unit, ownerStart, ownerEnd);
        if (optionOn(kOptShowCompleteOwnMessages))
            appendReportf(ownerReport, "%s %d\f", interfaceText(379), damage);
        if (copyToReporter) addHeader(reporterReport, *unit, reporterStart, reporterEnd);

        UnitRecord* target = ownList ? unit : findUnitById(unitId, owner);
        const int32_t linesStart = reportLength(ownerReport);
        if (target) machSchaden(target, damage, kOneGroup, kFrontDirection, ownerReport);
        if (copyToReporter && reportLength(ownerReport) > linesStart)
            appendReport(reporterReport, ownerReport->text + linesStart);
        removeReportHeaderIfLast(ownerReport, ownerStart, ownerEnd);
        if (copyToReporter) removeReportHeaderIfLast(reporterReport, reporterStart, reporterEnd);
        clearReportIfNotLocalHuman(owner);
        clearReportIfNotLocalHuman(reporter);
    }
}
