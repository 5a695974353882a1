/*
 * Resolves critical hits on vehicles. A 2d6 roll sets how many criticals land, and for each one a
 * single die picks an effect from the VTOL table or the ground-vehicle table. Effects stun the
 * crew, jam the heaviest weapon, immobilise the vehicle or destroy it. A true result from an
 * effect stops the loop and is passed to the caller. The destroying effects return true after
 * removing the unit from play.
 */
#include "rules/buildings.h"
#include "rules/damage_support.h"
#include "unitdesigner/construction.h"

namespace {

constexpr int32_t kStunnedTurns = 3;
constexpr int32_t kJammedTurns = 2;

// Only ids in these two ranges are weighed by findBestVehicleWeapon.
bool isWeapon(int32_t item) { return (item >= 16 && item <= 44) || (item >= 54 && item <= 84); }

// This always returns true, so the tables can return it directly. Reason goes to
// removeUnitFromPlay; for example, text 305 pairs with reason 8 in both tables.
bool destroyVehicle(UnitRecord& unit, int32_t text, int32_t reason, ReportBuffer* report) {
    appendReport(report, interfaceText(text));
    removeUnitFromPlay(&unit, reason);
    return true;
}

// The heaviest weapon jams for two turns. A vehicle without a weapon has
// nothing to jam: the critical passes without effect and the jam words stay.
void jamBestWeapon(UnitRecord& unit, ReportBuffer* report) {
    const int32_t slot = findBestVehicleWeapon(&unit);
    if (slot < 0) return;
    appendReportf(report, "%s (%s) %s\n", interfaceText(214), ItemDisplayName(flatSlot(unit, slot).item).text,
                  interfaceText(301));
    // A new jam replaces any earlier one: the count goes back to 2 turns and the slot to this
    // weapon.
    vehicleJammedTurns(unit) = kJammedTurns;
    vehicleJammedSlot(unit) = slot;
}

// An immobilised VTOL in the air must come down: in control it lands on
// whatever tops its hex, otherwise it falls.
bool immobiliseVtol(UnitRecord& unit, ReportBuffer* report) {
    appendReport(report, interfaceText(302));
    unit.walkPoints = 0;
    const HexCell* hex = hexUnder(unit);
    // With no hex found, or the VTOL already at or below the top of its hex, it only loses its
    // movement points.
    if (!hex || unit.level <= hex->topLevel) {
        appendReport(report, "\n");
        return false;
    }
    appendReport(report, "\f");
    appendReport(report, interfaceText(307));
    // On a failed piloting roll the VTOL falls, and whatever einheitstuerzt returns becomes the
    // result.
    if (!rollPiloting(&unit, 0, report)) {
        appendReport(report, interfaceText(309));
        return einheitstuerzt(&unit, report);
    }
    appendReport(report, interfaceText(308));
    // The VTOL now rests on top of its hex, so a building there has its load checked.
    unit.level = hex->topLevel;
    if (BuildingRecord* building = findBuildingAtHex(unit.x, unit.y)) checkBuildingLoad(building);
    return false;
}

bool applyVtolCritical(UnitRecord& unit, int32_t die, ReportBuffer* report) {
    // Faces 1 and 4 have no case. Like any face other than 2, 3, 5 or 6, they destroy the vehicle
    // with text 306 and reason 9.
    switch (die) {
        case 2: jamBestWeapon(unit, report); return false;
        case 3: return immobiliseVtol(unit, report);
        case 5: return destroyVehicle(unit, 304, 7, report);
        case 6: return destroyVehicle(unit, 305, 8, report);
        default: return destroyVehicle(unit, 306, 9, report);
    }
}

bool applyVehicleCritical(UnitRecord& unit, int32_t die, ReportBuffer* report) {
    switch (die) {
        case 1:
            appendReport(report, interfaceText(300));
            // The crew is stunned for 3 turns through the shared unconscious mark.
            unit.statusMarks[kMarkUnconscious] = 1;
            vehicleStunnedTurns(unit) = kStunnedTurns;
            return false;
        case 2: jamBestWeapon(unit, report); return false;
        case 3:
            appendReport(report, interfaceText(302));
            // A ground vehicle only loses its movement points; unlike a VTOL, it has nothing to
            // come down from.
            unit.walkPoints = 0;
            return false;
        case 4: return destroyVehicle(unit, 303, 6, report);
        case 5: return destroyVehicle(unit, 304, 7, report);
        default: return destroyVehicle(unit, 305, 8, report);
    }
}

}  // namespace

// The scan covers only the unit's flat slot count. The strict comparison keeps the first of equal
// weights: with weights 3, 5 and 5 in slots 2, 7 and 9, the result is 7. A weapon weighing 0 or
// less is never chosen, so -1 can come back even when weapons are present.
int32_t findBestVehicleWeapon(const UnitRecord* unit) {
    if (!unit) return -1;
    int32_t best = -1;
    int32_t bestWeight = 0;
    const int32_t count = flatSlotCount(*unit);
    for (int32_t i = 0; i < count; ++i) {
        const CriticalSlot& slot = flatSlot(*unit, i);
        if (!isWeapon(slot.item)) continue;
        const int32_t weight = getItemWeight(*unit, slot.item, slot.state);
        if (weight > bestWeight) {
            best = i;
            bestWeight = weight;
        }
    }
    return best;
}

bool rollVehicleCriticals(UnitRecord* unit, ReportBuffer* report) {
    // A null unit reports true, as if it were destroyed, so the caller stops.
    if (!unit) return true;
    const int32_t roll = roll2d6();
    appendReportf(report, "%s: %d -> ", interfaceText(258), roll);
    const int32_t criticals = criticalHitCount(roll);
    if (criticals == 0) {
        appendReport(report, interfaceText(293));
        return false;
    }
    appendHitCount(report, criticals);
    for (int32_t i = 0; i < criticals; ++i) {
        const int32_t die = rollDie();
        const bool destroyed =
            unit->kind == kUnitVtol ? applyVtolCritical(*unit, die, report) : applyVehicleCritical(*unit, die, report);
        // Removal may already have freed the record, so no further dice are rolled.
        if (destroyed) return true;
    }
    return false;
}
