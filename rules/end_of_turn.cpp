// The end of a turn: ordered minefield detonations, heat and what it does to
// units, burning vehicles and buildings, fire spreading and burning out; and
// the piloting rolls queued during the attack phases. All of it works on the
// damage list 1, and every machine of a network game rolls the same dice.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "rules/buildings.h"
#include "rules/damage_support.h"
#include "rules/intrusive_list.h"
#include "rules/minefields.h"

namespace {

constexpr int32_t kRemovedByFire = 29;
constexpr int32_t kLocationNames = 144;   // location l is entry 144 + l of the name table

// Mine damage: 10 to a unit standing at the ground level of the minefield hex and to each building
// in that hex, 6 to neighbours; the two constants after them go unchanged to machSchaden as its
// third and fourth arguments on every mine hit.
constexpr int32_t kMineDamageOnHex = 10;
constexpr int32_t kMineDamageAdjacent = 6;
constexpr int32_t kMineDamageGroup = 1000;
constexpr int32_t kMineDamageDirection = 8;
// Each end of turn, a building in a burning hex takes 2 points, and a building unit in a burning
// hex loses 2 structure.
constexpr int32_t kFireBuildingDamage = 2;
constexpr int32_t kBurningBuildingUnitLoss = 2;

// Items numbered 170 to 248 count as exploding ammunition for the heat roll; the two inferno ids
// have their own roll, which adds 30 heat when it goes off.
constexpr int32_t kFirstAmmoId = 170;
constexpr int32_t kLastExplodingAmmoId = 248;
constexpr int32_t kInfernoAmmo = 190;
constexpr int32_t kClanInfernoAmmo = 234;
constexpr int32_t kInfernoExplosionHeat = 30;

// Slot index in the head; once its state reaches kSlotDestroyed, high heat hits the pilot.
constexpr int32_t kHeadLifeSupportSlot = 1;
// Modifiers from 90 up are left out of the target sum, but their reason text is still listed in
// the report line.
constexpr int32_t kMaxPendingModifier = 90;   // 101-103 only name an actuator, hip or gyro hit

// A unit's processing can take other units out of play as well (a fall that
// brings a building down on the units inside it), so the walks over list 1
// take the unit ids first and look each unit up again when its turn comes.
std::vector<int32_t> unitIdsOfList1() {
    std::vector<int32_t> ids;
    for (const UnitRecord* unit : listNodes(unitState.unitLists[1])) ids.push_back(unit->unitId);
    return ids;
}

template <class T>
bool isListed(T* head, const T* node) {
    return findFirst(head, [&](const T& candidate) { return &candidate == node; }) != nullptr;
}

// isAdjacentHex also answers true for the same hex, so that case is excluded here to get strict
// neighbours only.
bool isNeighbour(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return !(x1 == x2 && y1 == y2) && isAdjacentHex(x1, y1, x2, y2);
}

// Damage that may bring a building down on the units inside, which in turn
// may collapse another building: each building hit is looked up again.
void damageBuildings(const std::vector<std::pair<BuildingRecord*, int32_t>>& hits) {
    // Hits are gathered before any damage is dealt, because damageBuilding can free other building
    // records; a building already gone is skipped.
    for (const auto& [building, points] : hits) {
        if (isListed(buildingState.buildings, building)) damageBuilding(building, points, 1);
    }
}

void hitUnitByMines(UnitRecord* unit, int32_t text, int32_t damage) {
    ReportBuffer* report = reportBufferOf(unit->owner);
    addUnitHeaderLine(report, *unit);
    appendReport(report, interfaceText(text));
    machSchaden(unit, damage, kMineDamageGroup, kMineDamageDirection, report);
}

void detonate(const MinefieldRecord& minefield) {
    const int32_t column = minefield.column;
    const int32_t row = minefield.row;
    // An off-map minefield does nothing, which also keeps the direct hexGrid index in bounds.
    if (!isOnMap(column, row)) return;
    const int32_t ground = mapState.hexGrid[column][row].groundLevel;
    for (int32_t unitId : unitIdsOfList1()) {
        UnitRecord* unit = findUnitById(unitId, 1);
        if (!unit) continue;
        // A unit in the minefield hex is hit only at the ground level; a neighbour is hit within
        // one level of that ground, e.g. ground 2 hits levels 1 to 3.
        if (unit->x == column && unit->y == row) {
            if (unit->level == ground) hitUnitByMines(unit, 413, kMineDamageOnHex);
        } else if (isNeighbour(column, row, unit->x, unit->y) && absInt(unit->level - ground) < 2) {
            hitUnitByMines(unit, 414, kMineDamageAdjacent);
        }
    }
    std::vector<std::pair<BuildingRecord*, int32_t>> hits;
    for (BuildingRecord* building : listNodes(buildingState.buildings)) {
        if (building->column == column && building->row == row) {
            hits.emplace_back(building, kMineDamageOnHex);
        } else if (isNeighbour(column, row, building->column, building->row)) {
            hits.emplace_back(building, kMineDamageAdjacent);
        }
    }
    damageBuildings(hits);
}

// The list is taken apart while the ordered detonations go off, and the
// damage they deal can reach further minefields: the next one is always
// searched from the head, never taken from a record already freed.
void detonateOrderedMinefields() {
    auto ordered = [](const MinefieldRecord& minefield) { return minefield.detonation != 0; };
    while (MinefieldRecord* minefield = findFirst(minefieldState.minefields, ordered)) {
        detonate(*minefield);
        // detonate may already have removed this record; the address check keeps it from being
        // removed twice, and removing it here is what ends the loop, since findFirst would return
        // it again.
        if (isListed(minefieldState.minefields, minefield)) {
            removeMine(minefield);
        }
    }
}

bool isBurningHex(const UnitRecord& unit) {
    const HexCell* hex = hexUnder(unit);
    // A unit with no hex under it never counts as standing in fire.
    return hex && (hex->terrain & kTerrainBurning);
}

void stopBurningOneTurn(UnitRecord& unit) {
    // Callers only call this with burnTurns above zero; the fire particles go when the count
    // reaches exactly zero.
    unit.burnTurns = static_cast<int16_t>(unit.burnTurns - 1);
    if (unit.burnTurns == 0) removeUnitFireParticles(&unit);
}

// E.g. a burning mech in a burning hex with a destroyed engine slot gains 5 + 6 + 5 = 16 heat
// here, before sufferHeat subtracts dissipation.
void heatUpMech(UnitRecord& unit) {
    if (isBurningHex(unit)) unit.heat += 5;
    if (unit.burnTurns > 0) {
        unit.heat += 6;
        stopBurningOneTurn(unit);
    }
    const int32_t engine = unit.slots[kLocCentreTorso][0].state;
    if (engine == kSlotDestroyed) unit.heat += 5;
    else if (engine == kSlotEngineSecondHit) unit.heat += 10;
    // A booster counter without the engaged flag counts down one per turn.
    if (unit.booster > 0 && !(unit.booster & kBoosterEngaged)) unit.booster = static_cast<int16_t>(unit.booster - 1);
}

// A burning vehicle may burn out; true when it was taken out of play.
bool burnVehicle(UnitRecord* unit, ReportBuffer* report) {
    if (unit->burnTurns > 0) {
        const int32_t roll = roll2d6();
        appendReportf(report, "%s %d", interfaceText(401), roll);
        // A roll of 7 or less burns the vehicle out; otherwise it burns one turn less.
        if (roll < 8) {
            appendReport(report, interfaceText(403));
            removeUnitFromPlay(unit, kRemovedByFire);
            return true;
        }
        appendReport(report, interfaceText(402));
        stopBurningOneTurn(*unit);
    }
    int32_t& stunned = vehicleStunnedTurns(*unit);
    // The stun counter clears the unconscious mark on the turn it reaches zero; the jam counter
    // just counts down to zero.
    if (stunned > 0 && --stunned == 0) unit->statusMarks[kMarkUnconscious] = 0;
    int32_t& jammed = vehicleJammedTurns(*unit);
    if (jammed > 0) --jammed;
    return false;
}

// Zero means no roll is made; e.g. heat 20 lies in the 18 band and needs 6 or more to avoid
// shutdown.
int32_t shutdownAvoidNumber(int32_t heat) {
    if (heat >= 30) return 13;
    if (heat >= 26) return 10;
    if (heat >= 22) return 8;
    if (heat >= 18) return 6;
    if (heat >= 14) return 4;
    return 0;
}

int32_t infernoAvoidNumber(int32_t heat) {
    if (heat >= 28) return 12;
    if (heat >= 23) return 10;
    if (heat >= 19) return 8;
    if (heat >= 14) return 6;
    if (heat >= 10) return 4;
    return 0;
}

int32_t ammoAvoidNumber(int32_t heat) {
    if (heat >= 28) return 8;
    if (heat >= 23) return 6;
    if (heat >= 19) return 4;
    return 0;
}

bool isInfernoAmmo(int32_t item) { return item == kInfernoAmmo || item == kClanInfernoAmmo; }

// walkSlots is given every slot; once an inferno round is seen, found stays true.
bool carriesInfernoAmmo(const UnitRecord& unit) {
    bool found = false;
    walkSlots(unit, [&](const CriticalSlot& slot) { found = found || isInfernoAmmo(slot.item); });
    return found;
}

// Heat after cooling: shutdown, ammunition explosions and the pilot without
// life support. True when the unit was taken out of play.
bool sufferHeat(UnitRecord* unit, ReportBuffer* report) {
    // Cooling comes first and heat never goes below zero; e.g. heat 20 with 10 dissipation leaves
    // 10, so no shutdown roll is made and the shutdown mark is cleared.
    unit->heat = std::max(0, unit->heat - heatDissipation(*unit));
    if (const int32_t avoid = shutdownAvoidNumber(unit->heat)) {
        if (checkForStillegung(unit, avoid, report)) return true;
    } else {
        unit->statusMarks[kMarkShutDown] = 0;
    }
    // Only mechs go on to ammunition and pilot checks.
    if (unit->kind != kUnitMech) return false;

    if (carriesInfernoAmmo(*unit)) {
        const int32_t avoid = infernoAvoidNumber(unit->heat);
        if (avoid && checkForMunExploInferno(unit, avoid, report)) return true;
    }
    if (const int32_t avoid = ammoAvoidNumber(unit->heat)) {
        if (checkForMunExplo(unit, avoid, report)) return true;
    }

    if (unit->slots[kLocHead][kHeadLifeSupportSlot].state >= kSlotDestroyed) {
        // With life support destroyed, heat 15 to 25 deals one pilot hit and 26 or more two.
        const int32_t hits = unit->heat >= 26 ? 2 : unit->heat >= 15 ? 1 : 0;
        if (hits > 0 && pilotHit(unit, hits, report)) return true;
    }
    // An unconscious pilot goes through pilotHit with zero hits every turn.
    if (unit->statusMarks[kMarkUnconscious] && pilotHit(unit, 0, report)) return true;
    return false;
}

void burnBuildingUnit(UnitRecord* unit) {
    if (!isBurningHex(*unit)) return;
    int32_t& cf = unit->structure[0];
    // The unit is removed once what is left falls below 2: structure 3 drops to 1 and is removed,
    // 4 drops to 2 and stays.
    cf -= kBurningBuildingUnitLoss;
    if (cf < kBurningBuildingUnitLoss) {
        cf = 0;
        removeUnitFromPlay(unit, kRemovedByFire);
    }
}

void settleUnit(UnitRecord* unit) {
    // Each unit draws a new seed in list order, so every machine must walk the units in the same
    // order to stay in step.
    unit->unitSeed = gameRand();
    if (unit->kind == kUnitMech) heatUpMech(*unit);
    if (unit->kind >= kUnitInfantryFirst) return;

    ReportBuffer* report = reportBufferOf(unit->owner);
    // The header is taken out again when nothing was written after it; when the unit is gone, its
    // header stays with the lines about its loss.
    const int32_t headerStart = reportLength(report);
    addUnitHeaderLine(report, *unit);
    const int32_t headerEnd = reportLength(report);
    if (isVehicleKind(unit->kind) && burnVehicle(unit, report)) return;
    if (sufferHeat(unit, report)) return;
    removeReportHeaderIfLast(report, headerStart, headerEnd);
    if (unit->kind == kUnitBuilding) burnBuildingUnit(unit);
}

bool keepsBurning(int32_t kind) {
    return kind == terrainLightWoods || kind == terrainHeavyWoods ||
           (kind >= terrainLightBuilding && kind <= terrainHardenedBuilding);
}

void spreadFire(int32_t column, int32_t row) {
    // Downwind hex catches on 9 or more, the hex two downwind on 12 or more, and each hex beside
    // the wind direction on 11 or more; the rolls are always made in this order.
    const int32_t wind = mapState.windDirection;
    int32_t x = 0;
    int32_t y = 0;
    getNeighbourHex(column, row, wind, x, y);
    if (roll2d6() >= 9) setHexOnFire(x, y, 0);
    int32_t farX = 0;
    int32_t farY = 0;
    getNeighbourHex(x, y, wind, farX, farY);
    if (roll2d6() >= 12) setHexOnFire(farX, farY, 0);
    for (int32_t side : {wind - 1, wind + 1}) {
        getNeighbourHex(column, row, side, x, y);
        if (roll2d6() >= 11) setHexOnFire(x, y, 0);
    }
}

void burnHex(int32_t column, int32_t row) {
    if (BuildingRecord* building = findBuildingAtHex(column, row)) {
        damageBuilding(building, kFireBuildingDamage, 1);
    }
    spreadFire(column, row);
    HexCell& cell = mapState.hexGrid[column][row];
    // Fire ends only when its duration is used up, no building stands in the hex and the terrain
    // is neither woods nor building.
    if (cell.fireDuration > 0) cell.fireDuration -= 1;
    if (cell.fireDuration <= 0 && !findBuildingAtHex(column, row) && !keepsBurning(terrainKind(cell))) {
        extinguishFire(column, row);
    }
}

// Fires set earlier in the sweep burn when the sweep reaches their hex.
void burnFires() {
    // Map size is clamped to the grid so a bad width or height never indexes past the array.
    const int32_t width = std::clamp(mapState.mapWidth, 0, kHexGridColumns);
    const int32_t height = std::clamp(mapState.mapHeight, 0, kHexGridRows);
    for (int32_t column = 0; column < width; ++column) {
        for (int32_t row = 0; row < height; ++row) {
            const HexCell& cell = mapState.hexGrid[column][row];
            if ((cell.terrain & kTerrainBurning) || cell.fireDuration > 0) burnHex(column, row);
        }
    }
}

// The ammunition slot that explodes: the candidate with the highest weight,
// a later one of equal weight taking its place when rand() is even.
template <class Weight>
bool chooseExplodingSlot(const UnitRecord& unit, Weight weight, int32_t& location) {
    bool found = false;
    int32_t best = 0;
    for (int32_t l = 0; l < kLocationCount; ++l) {
        for (int32_t s = 0; s < kSlotsPerLocation; ++s) {
            const int32_t w = weight(unit.slots[l][s].item);
            // A negative weight marks a slot that cannot explode.
            if (w < 0) continue;
            // The coin flip comes fresh at each tie, so ties are not even: with three equal slots
            // the last wins half the time, each earlier one a quarter; gameRand is drawn only on
            // ties.
            if (!found || w > best || (w == best && gameRand() % 2 == 0)) {
                found = true;
                best = w;
                location = l;
            }
        }
    }
    return found;
}

template <class Weight>
bool rollAmmoExplosion(UnitRecord* unit, int32_t avoid, ReportBuffer* report, bool logLine, int32_t addedHeat,
                       Weight weight) {
    const int32_t roll = roll2d6();
    char line[256];
    std::snprintf(line, sizeof line, "%s %d, %s %d -> ", interfaceText(410), avoid, interfaceText(258), roll);
    appendReport(report, line);
    if (logLine) writeLog(line);
    if (roll >= avoid) {
        appendReport(report, interfaceText(412));
        return false;
    }
    int32_t location = 0;
    // A failed roll with no candidate slot explodes nothing and reports no explosion.
    if (!chooseExplodingSlot(*unit, weight, location)) return false;
    appendReportf(report, "%s %s\n", interfaceText(411), nameText(kLocationNames + location));
    // The added heat applies only when a slot was found, before ammoExplosion decides the outcome.
    unit->heat += addedHeat;
    return ammoExplosion(unit, location, report);
}

}  // namespace

void doEndeStuff() {
    writeLog("doEndeStuff in\n");
    // The stored seed starts the turn's dice, and the next draw becomes the seed for the following
    // turn; minefields, then units, then fires must keep this order for every machine to match.
    gameSrand(static_cast<uint32_t>(seeds.endOfTurnSeed));
    seeds.endOfTurnSeed = gameRand();

    detonateOrderedMinefields();
    for (int32_t unitId : unitIdsOfList1()) {
        if (UnitRecord* unit = findUnitById(unitId, 1)) settleUnit(unit);
    }
    burnFires();
    writeLog("doEndeStuff done\n");
}

bool checkForStillegung(UnitRecord* unit, int32_t avoid, ReportBuffer* report) {
    // A null unit counts as taken out of play.
    if (!unit) return true;
    writeLog("checkForStillegung in\n");
    const bool wasShutDown = unit->statusMarks[kMarkShutDown] != 0;
    const int32_t roll = roll2d6();
    char line[256];
    int length = std::snprintf(line, sizeof line, "%s %d, %s %d ->", interfaceText(406), avoid, interfaceText(258), roll);
    const bool avoided = roll >= avoid;
    // The shutdown mark follows this roll whether or not the unit was already shut down.
    unit->statusMarks[kMarkShutDown] = avoided ? 0 : 1;
    // snprintf returns the length it would have written, so clamping keeps the append position
    // inside the buffer.
    length = std::clamp(length, 0, static_cast<int>(sizeof line) - 1);
    std::snprintf(line + length, sizeof line - length, "%s", interfaceText(avoided ? 408 : 407));
    logFormat("%s\n", line);
    appendReport(report, line);

    bool destroyed = false;
    // Only a standing mech that shuts down this turn rolls not to fall.
    if (!wasShutDown && !avoided && isStandingMech(*unit)) {
        appendReport(report, interfaceText(409));
        if (!rollPiloting(unit, kPilotingShutdownCode, report)) {
            appendReport(report, interfaceText(279));
            destroyed = einheitstuerzt(unit, report);
        } else {
            appendReport(report, interfaceText(278));
        }
    }
    writeLog("checkForStillegung done\n");
    return destroyed;
}

bool checkForMunExplo(UnitRecord* unit, int32_t avoid, ReportBuffer* report) {
    if (!unit) return true;
    writeLog("checkForMunExplo in\n");
    // The weight is the item's explosion damage, so the most damaging ammunition slot explodes.
    const bool destroyed = rollAmmoExplosion(unit, avoid, report, true, 0, [](int32_t item) {
        return item >= kFirstAmmoId && item <= kLastExplodingAmmoId ? lookupAmmoExplosionDamage(item) : -1;
    });
    writeLog("checkForMunExplo done\n");
    return destroyed;
}

bool checkForMunExploInferno(UnitRecord* unit, int32_t avoid, ReportBuffer* report) {
    if (!unit) return true;
    return rollAmmoExplosion(unit, avoid, report, false, kInfernoExplosionHeat,
                             [](int32_t item) { return isInfernoAmmo(item) ? 0 : -1; });
}

void checkPendingPilotingRolls() {
    // The rolls are made on every machine, and the one that showed the shot
    // windows has drawn from the generator for their painting: the shared
    // seed puts every machine on the same dice again.
    gameSrand(static_cast<uint32_t>(seeds.Zuffi));
    for (int32_t unitId : unitIdsOfList1()) {
        UnitRecord* unit = findUnitById(unitId, 1);
        if (!unit) continue;
        PendingPilotingRolls* rolls = unitPendingRolls(*unit);
        if (!rolls) continue;
        // Pending rolls of a unit that is not a standing mech are dropped without rolling.
        if (!isStandingMech(*unit)) {
            freePendingPilotingRolls(unit);
            continue;
        }
        const int32_t count = std::clamp(rolls->count, 0, kPendingRollCapacity);
        int32_t target = getPilotingTarget(unit, 0);
        // E.g. a base target 5 with modifiers +1 and +2 gives 8; rolls of 9 then 7 pass once and
        // fail on the second.
        for (int32_t i = 0; i < count; ++i) {
            if (rolls->entries[i].modifier < kMaxPendingModifier) target += rolls->entries[i].modifier;
        }
        char head[128];
        std::snprintf(head, sizeof head, "%d %s %d (", count, interfaceText(572), target);
        std::string line = head;
        for (int32_t i = 0; i < count; ++i) line += interfaceText(rolls->entries[i].reason);
        // The last two characters of the joined reason texts are replaced by the closing bracket
        // and comma.
        line.replace(line.size() - 2, 2, "),");
        line += '\f';

        ReportBuffer* report = reportBufferOf(unit->owner);
        addUnitHeaderLine(report, *unit);
        appendReport(report, line.c_str());
        bool destroyed = false;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t roll = roll2d6();
            appendReportf(report, " %s %d\f", interfaceText(258), roll);
            if (roll < target) {
                appendReport(report, interfaceText(279));
                destroyed = einheitstuerzt(unit, report);
                // The first failed roll ends the unit's rolls; the rest are not made.
                break;
            }
            appendReport(report, interfaceText(278));
        }
        // The records are freed only when the fall did not take the unit out of play.
        if (!destroyed) freePendingPilotingRolls(unit);
    }
}
