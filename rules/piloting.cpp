/*
 * Works out piloting target numbers and rolls them, queues piloting checks on a unit, applies
 * pilot hits with a consciousness roll, and resolves a fall. checkFallAfterDamage first runs the
 * mine attack. For a standing mech with leg or centre-torso slot damage it then rolls piloting. On
 * failure it marks the mech prone and hands over to einheitstuerzt. That function deals the fall
 * damage and turns the unit, then may roll for destruction in water, rolls piloting against a
 * pilot hit and finally checks the building's load. Throughout, true means the unit has left play,
 * and a null unit also gives true.
 */
#include <cstdlib>

#include "rules/buildings.h"
#include "rules/damage_support.h"

// Needed 2d6 roll to stay conscious, indexed by total pilot hits 0 to 5; six hits kill before the
// table is read. With 3 hits the roll needed is 7.
const int32_t consciousnessTable[6] = {0, 3, 5, 7, 10, 11};
const int32_t boosterRollTable[5] = {3, 5, 7, 11, 13};

namespace {

// A target number no 2d6 roll reaches.
constexpr int32_t kImpossibleRoll = 13;
constexpr int32_t kShutdownRollModifier = 3;
constexpr int32_t kPilotKillingHits = 6;
constexpr int32_t kFallingAnimation = 7;

// Any state at or above kSlotDestroyed counts as destroyed.
bool isDestroyed(const CriticalSlot& slot) { return slot.state >= kSlotDestroyed; }

// A leg with no structure left costs a flat 5. Otherwise a destroyed slot 0 costs 2 and each
// destroyed slot 1 to 3 costs 1. Slots 0 and 2 destroyed give 3.
int32_t legPenalty(const UnitRecord& unit, int32_t leg) {
    if (unit.structure[leg] <= 0) return 5;
    int32_t penalty = isDestroyed(unit.slots[leg][0]) ? 2 : 0;
    for (int s = 1; s <= 3; ++s) penalty += isDestroyed(unit.slots[leg][s]) ? 1 : 0;
    return penalty;
}

// How the fall turns the unit and which side takes the damage, by one die.
struct FallTurn {
    int32_t hexsides;
    int32_t direction;
};
// Indexed by one die minus one. hexsides is added to both facings, and direction is passed on to
// machSchaden. A roll of 4 turns the unit 3 hexsides, with direction 2.
constexpr FallTurn kFallTurns[6] = {{0, 0}, {1, 3}, {2, 3}, {3, 2}, {4, 1}, {5, 1}};

// The building at the unit's hex checks whether it still carries the load.
// A collapse can take the unit itself out of play; true then.
bool buildingLoadRemovedUnit(const UnitRecord& unit) {
    BuildingRecord* building = findBuildingAtHex(unit.x, unit.y);
    if (!building) return false;
    const int32_t unitId = unit.unitId;
    // Checked before the load check, so only a removal caused by this check gives true. A unit
    // that was already absent gives false.
    const bool wasInPlay = findUnitById(unitId, 1) != nullptr;
    checkBuildingLoad(building);
    return wasInPlay && !findUnitById(unitId, 1);
}

}  // namespace

int32_t getPilotingTarget(const UnitRecord* unit, uint8_t ignoreShutdown) {
    if (!unit) return 0;
    // Non-mech kinds up to kUnitBuilding use their bare skill; any later kind gets 0.
    if (unit->kind != kUnitMech) return unit->kind <= kUnitBuilding ? unit->pilotingSkill : 0;
    int32_t target = unit->pilotingSkill;
    target += legPenalty(*unit, kLocRightLeg);
    target += legPenalty(*unit, kLocLeftLeg);
    if (isDestroyed(unit->slots[kLocCentreTorso][4])) target += 3;
    // An unconscious pilot, or a shut-down unit unless shutdown is ignored, gets 13, which two
    // dice never reach. Example: skill 5, right leg slot 0 destroyed (+2), left leg without
    // structure (+5) gives 12.
    if (unit->statusMarks[kMarkUnconscious]) return kImpossibleRoll;
    if (unit->statusMarks[kMarkShutDown] && !ignoreShutdown) return kImpossibleRoll;
    return target;
}

bool rollPiloting(UnitRecord* unit, int32_t modifier, ReportBuffer* report) {
    uint8_t ignoreShutdown = 0;
    // The shutdown code is not added as it stands: it becomes +3, and the roll ignores the
    // shutdown mark.
    if (modifier == kPilotingShutdownCode) {
        modifier = kShutdownRollModifier;
        ignoreShutdown = 1;
    }
    const int32_t target = modifier + getPilotingTarget(unit, ignoreShutdown);
    const int32_t roll = roll2d6();
    appendReportf(report, "%d, %s %d", target, interfaceText(72), roll);
    return roll >= target;
}

void addPilotingCheck(UnitRecord* unit, int32_t modifier, int32_t reason) {
    if (!unit) return;
    // The roll list is allocated zeroed on first use. A negative count read from elsewhere
    // restarts at 0, and a check beyond capacity is dropped.
    PendingPilotingRolls* rolls = unitPendingRolls(*unit);
    if (!rolls) {
        rolls = static_cast<PendingPilotingRolls*>(std::calloc(1, sizeof(PendingPilotingRolls)));
        if (!rolls) return;
        setUnitPendingRolls(*unit, rolls);
    }
    if (rolls->count < 0) rolls->count = 0;
    if (rolls->count >= kPendingRollCapacity) return;
    rolls->entries[rolls->count] = {modifier, reason};
    rolls->count += 1;
}

void freePendingPilotingRolls(UnitRecord* unit) {
    if (!unit) return;
    PendingPilotingRolls* rolls = unitPendingRolls(*unit);
    // The unit is detached before the list is freed, so it never points at freed memory.
    setUnitPendingRolls(*unit, nullptr);
    if (!rolls) return;
    forgetPendingRolls(rolls);
    std::free(rolls);
}

bool pilotHit(UnitRecord* unit, int32_t hits, ReportBuffer* report) {
    if (!unit) return true;
    unit->pilotHits += hits;
    // Six or more hits remove the unit. Below that, the index stays within 0 to 5.
    if (unit->pilotHits >= kPilotKillingHits) {
        appendReport(report, interfaceText(256));
        removeUnitFromPlay(unit, 0);
        return true;
    }
    const int32_t needed = consciousnessTable[unit->pilotHits < 0 ? 0 : unit->pilotHits];
    const int32_t roll = roll2d6();
    appendReportf(report, "%s (%d)? %s: %d ->", interfaceText(257), needed, interfaceText(258), roll);
    // A roll at or above the needed number wakes the pilot, clearing the mark; a lower roll knocks
    // them out.
    if (needed <= roll) {
        unit->statusMarks[kMarkUnconscious] = 0;
        appendReport(report, interfaceText(260));
    } else {
        unit->statusMarks[kMarkUnconscious] = 1;
        appendReport(report, interfaceText(259));
    }
    return false;
}

bool einheitstuerzt(UnitRecord* unit, ReportBuffer* report) {
    if (!unit) return true;
    if (unit->kind == kUnitMech) {
        unit->animSlot = kFallingAnimation;
        unit->statusMarks[kMarkProne] = 1;
    }
    // Damage per level fallen is tonnage / 10, rounded up.
    int32_t damage = (unit->tonnage + 9) / 10;

    const HexCell* hex = hexUnder(*unit);
    const int32_t top = hex ? hex->topLevel : unit->level;
    // The height is the number of levels above the hex top plus one, and the unit drops to the
    // top. A unit at or below the top counts as height 1. Example: 55 tons at level 2 over top 0
    // gives height 3 and 6 * 3 = 18 damage, halved rounding up to 9 in water.
    int32_t height = unit->level - top + 1;
    if (height >= 1) {
        unit->level = top;
    } else {
        height = 1;
    }
    const bool inWater = isWaterKind(terrainKindUnder(*unit));
    damage *= height;
    if (inWater) damage = (damage + 1) / 2;

    const FallTurn turn = kFallTurns[rollDie() - 1];
    unit->facing = (unit->facing + turn.hexsides) % 6;
    unit->torsoFacing = (unit->torsoFacing + turn.hexsides) % 6;
    if (renderCalls.relightUnitInPlace) renderCalls.relightUnitInPlace(unit);

    appendReportf(report, "%s %d\n", interfaceText(355), damage);
    // When machSchaden returns true the fall stops here, skipping the piloting roll and the load
    // check.
    if (machSchaden(unit, damage, 5, turn.direction, report)) return true;

    if (height > 1 && inWater) {
        if (checkVehicleDestroyed(unit, terrainKindUnder(*unit), report)) return true;
    }

    if (unit->kind == kUnitMech) {
        appendReportf(report, "%s +%d) %s ", interfaceText(356), height - 1, interfaceText(357));
        // Each level fallen beyond the first adds 1 to the roll. A failure costs one pilot hit.
        if (!rollPiloting(unit, height - 1, report)) {
            appendReport(report, interfaceText(359));
            if (pilotHit(unit, 1, report)) {
                writeLog("Pilot durch fallen get\xf6tet, einheitstuerzt done\n");
                return true;
            }
        } else {
            appendReport(report, interfaceText(358));
        }
    }

    // The building check comes last, after all damage to the unit is done.
    return buildingLoadRemovedUnit(*unit);
}

bool checkFallAfterDamage(UnitRecord* unit) {
    if (!unit) return true;
    ReportBuffer* report = reportBufferOf(unit->owner);
    if (mineAttack(unit, report)) return true;

    // Only standing mechs roll. They roll when centre-torso slot 4 is destroyed, when a leg has no
    // structure left, or when any slot 0 to 3 of either leg is destroyed.
    if (!isStandingMech(*unit)) return false;
    bool damaged = isDestroyed(unit->slots[kLocCentreTorso][4]) || unit->structure[kLocRightLeg] <= 0 ||
                   unit->structure[kLocLeftLeg] <= 0;
    for (int32_t leg : {kLocRightLeg, kLocLeftLeg}) {
        for (int s = 0; s <= 3; ++s) damaged = damaged || isDestroyed(unit->slots[leg][s]);
    }
    if (!damaged) return false;

    addUnitHeaderLine(report, *unit);
    appendReport(report, interfaceText(383));
    if (!rollPiloting(unit, 0, report)) {
        appendReport(report, interfaceText(279));
        unit->statusMarks[kMarkProne] = 1;
        return einheitstuerzt(unit, report);
    }
    appendReport(report, interfaceText(278));
    return false;
}
