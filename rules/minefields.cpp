// Minefields: laying and thickening them, what they do to a unit that enters
// a hex, and turning the mine markers of deployment into minefields.

#include "rules/minefields.h"

#include <cstdio>
#include <new>
#include <vector>

#include "platform/messagebox.h"
#include "rules/damage_support.h"
#include "rules/intrusive_list.h"

MinefieldState minefieldState;

namespace {

constexpr int32_t kMarkerDensity = 6;
constexpr int32_t kVibrabombDamage = 10;
constexpr int32_t kMineDirection = 8;       // from below: the legs take it
constexpr int32_t kOneGroup = 1000;
constexpr int32_t kConventionalHitRoll = 7;

bool isOnHex(const MinefieldRecord& minefield, int32_t column, int32_t row) {
    return minefield.column == column && minefield.row == row;
}

bool isOnHex(const MinefieldRecord& minefield, const UnitRecord& unit) {
    return isOnHex(minefield, unit.x, unit.y);
}

// Everybody the owner does not count as an enemy knows his minefields, the
// owner included.
void setKnownToFriends(MinefieldRecord& minefield) {
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        minefield.known[p] = isPlayerIndex(minefield.owner) && !seatState.enemyMatrix[p][minefield.owner];
    }
}

void markKnownTo(MinefieldRecord& minefield, int32_t player) {
    if (isPlayerIndex(player)) minefield.known[player] = 1;
}

// Without the record this machine would play on with a minefield fewer
// than its peers: the program ends instead.
MinefieldRecord* allocMinefield() {
    // removeMine deletes the record.
    auto* minefield = new (std::nothrow) MinefieldRecord{};
    if (!minefield) fatalError("ERROR!!!", "No free memory for mines!");
    return minefield;
}

// The mine design gives a new field its kind, setting and model. Every
// machine lays the field whether or not its own database and object archive
// hold them, so the minefield list stays the same on every peer; only the
// model may be missing, and a missing design lays a conventional field.
void takeMineDesign(MinefieldRecord& minefield) {
    UnitRecord* design = dataFileCalls.newUnitFromDatabase ? dataFileCalls.newUnitFromDatabase(kMineDesignName)
                                                           : nullptr;
    if (!design) {
        writeLog("Can't find Mine-Unit!\n");
        minefield.kind = kMineConventional;
        return;
    }
    design->owner = minefield.owner;
    // No unit in play has this id, so the loader cannot hand the mine a
    // unit's model, which the minefield would free with itself.
    design->unitId = -1;
    const bool loaded =
        dataFileCalls.loadUnitModel && dataFileCalls.loadUnitModel(design, design->modelName, 0.0f, 0.1f);
    ObjectPart* model = unitObject(*design);
    if (!loaded || !model) {
        writeLog("Can't load Modell of Mine!\n");
    } else if (renderCalls.relightUnit) {
        renderCalls.relightUnit(design);
    }
    minefield.kind = design->structure[0];
    minefield.setting = design->structure[1];
    minefield.model = loaded ? model : nullptr;
    std::snprintf(minefield.modelName, sizeof minefield.modelName, "%.*s",
                  static_cast<int>(sizeof design->modelName - 1), design->modelName);
    // The model now belongs to the minefield, which frees it with itself.
    if (model) forgetUnitObject(model);
    freeUnitRecord(design);
}

bool isLive(const MinefieldRecord* minefield) {
    return findFirst(minefieldState.minefields, [&](const MinefieldRecord& m) { return &m == minefield; });
}

// A damaged unit can fall and so meet other minefields, or end a building;
// either can remove minefields, so the walk goes over a snapshot and skips
// every record that has left the list meanwhile.
std::vector<MinefieldRecord*> snapshotMinefields() {
    std::vector<MinefieldRecord*> records;
    for (MinefieldRecord* minefield : listNodes(minefieldState.minefields)) records.push_back(minefield);
    return records;
}

// Conventional field: the 2d6 roll is made for every such field on the map,
// wherever the unit stands, so every peer draws the same dice.
bool conventionalAttack(MinefieldRecord& minefield, UnitRecord& unit, ReportBuffer* report) {
    const int32_t roll = roll2d6();
    if (roll < kConventionalHitRoll || !isOnHex(minefield, unit)) return false;
    const HexCell* hex = hexUnder(unit);
    if (!hex || hex->topLevel < unit.level) return false;
    addUnitHeaderLine(report, unit);
    appendReportf(report, "%s%d\f", interfaceText(381), minefield.density);
    markKnownTo(minefield, unit.owner);
    return machSchaden(&unit, minefield.density, kOneGroup, kMineDirection, report);
}

// Vibrabomb: a mech at least as heavy as the setting sets it off within a
// tenth of the excess weight in hexes; a lighter one never does.
bool vibrabombAttack(MinefieldRecord& minefield, UnitRecord& unit, ReportBuffer* report) {
    if (unit.kind != kUnitMech || unit.tonnage < minefield.setting) return false;
    const int32_t triggerDistance = (unit.tonnage - minefield.setting) / 10;
    if (traceHexLine(minefield.column, minefield.row, unit.x, unit.y) - 1 > triggerDistance) return false;
    const bool onHex = isOnHex(minefield, unit);
    // The field is gone once it went off, also when it destroyed the mech.
    removeMine(&minefield);
    if (!onHex) return false;
    addUnitHeaderLine(report, unit);
    appendReport(report, interfaceText(382));
    return machSchaden(&unit, kVibrabombDamage, kOneGroup, kMineDirection, report);
}

}  // namespace

MinefieldRecord* findMinefield(int32_t column, int32_t row) {
    return findMinefield(column, row, [](const MinefieldRecord&) { return true; });
}

MinefieldRecord* findMinefield(int32_t column, int32_t row, const MinefieldCondition& condition) {
    return findFirst(minefieldState.minefields,
                     [&](const MinefieldRecord& m) { return isOnHex(m, column, row) && condition(m); });
}

int32_t countMinefields(int32_t column, int32_t row, const MinefieldCondition& condition) {
    int32_t count = 0;
    for (const MinefieldRecord* m : listNodes(minefieldState.minefields))
        if (isOnHex(*m, column, row) && condition(*m)) ++count;
    return count;
}

void layMinefield(int32_t column, int32_t row, int32_t owner, int32_t density) {
    if (!isOnMap(column, row)) return;
    MinefieldRecord* conventional =
        findMinefield(column, row, [](const MinefieldRecord& m) { return m.kind == kMineConventional; });
    if (conventional) {
        conventional->density += density;
        if (conventional->density > kMaxMineDensity) conventional->density = kMaxMineDensity;
        return;
    }

    MinefieldRecord* minefield = allocMinefield();
    minefield->column = column;
    minefield->row = row;
    const HexWorldPos position = hexCenterWorld(column, row, mapState.hexGrid[column][row].topLevel);
    minefield->worldPos[0] = position.x;
    minefield->worldPos[1] = position.y;
    minefield->worldPos[2] = position.z;
    minefield->time = interfaceState.frameClock;
    minefield->owner = owner;
    takeMineDesign(*minefield);
    minefield->detonation = 0;
    minefield->density = density;
    setKnownToFriends(*minefield);
    pushFront(minefieldState.minefields, minefield);
}

bool mineAttack(UnitRecord* unit, ReportBuffer* report) {
    if (!unit) return false;
    for (MinefieldRecord* minefield : snapshotMinefields()) {
        if (!isLive(minefield)) continue;
        if (unit->kind >= kUnitInfantryFirst && isOnHex(*minefield, *unit)) markKnownTo(*minefield, unit->owner);
        switch (minefield->kind) {
            case kMineConventional:
                if (conventionalAttack(*minefield, *unit, report)) return true;
                break;
            case kMineVibrabomb:
                if (vibrabombAttack(*minefield, *unit, report)) return true;
                break;
            default: break;
        }
    }
    return false;
}

void createMinefieldsFromMarkers() {
    while (minefieldState.minefields) removeMine(minefieldState.minefields);

    std::vector<int32_t> markers;
    for (UnitRecord* unit : listNodes(unitState.unitLists[0])) {
        if (unit->kind == kUnitMineMarker) markers.push_back(unit->unitId);
    }
    for (int32_t unitId : markers) {
        UnitRecord* marker = findUnitById(unitId, 0);
        if (!marker) continue;
        MinefieldRecord* minefield = allocMinefield();
        minefield->column = marker->x;
        minefield->row = marker->y;
        for (int i = 0; i < 3; ++i) minefield->worldPos[i] = marker->worldPos[i];
        minefield->time = marker->animStart;
        minefield->kind = marker->structure[0];
        minefield->setting = marker->structure[1];
        minefield->model = unitObject(*marker);
        std::snprintf(minefield->modelName, sizeof minefield->modelName, "%.*s",
                      static_cast<int>(sizeof marker->modelName - 1), marker->modelName);
        minefield->density = kMarkerDensity;
        minefield->detonation = 0;
        minefield->owner = marker->owner;
        setKnownToFriends(*minefield);
        pushFront(minefieldState.minefields, minefield);
        // The marker's model now belongs to the minefield.
        if (minefield->model) forgetUnitObject(minefield->model);
        deleteUnitByIdKeepModel(unitId);
    }
}
