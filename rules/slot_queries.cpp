/*
 * Answers questions about a unit's critical slots and heat, and removes spent shots from
 * ammunition bins. The header's slot walk drives both the ammunition sums and the bin emptying, so
 * mechs and flat-slot units are treated alike. The shared attackOptions table is read only up to
 * its clamped row count. Heat shed combines the sink count, the water depth and the leg slots,
 * scaled by the map factor. consumeAmmo and consumeAltAmmo first map a weapon to bin ids, then
 * change the unit copy found in unit list 1.
 */
#include "rules/slot_queries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rules/item_tables.h"
#include "rules/rules.h"

// Shared table of declared attack rows; its count is clamped before any row is read.
AttackOptionTable attackOptions;

namespace {

// Vehicles search only the slots of a vehicle of up to 100 t.
constexpr int32_t kFindItemVehicleSlots = 25;

// A mech one level under water cools through at most this much from the heat
// sinks in its legs; deeper down it always gains this much.
constexpr int32_t kWaterCooling = 6;

// Item ids the leg heat-sink count looks for.
constexpr int32_t kItemHeatSink = 14;
constexpr int32_t kItemIsDoubleHeatSink = 15;
constexpr int32_t kItemClDoubleHeatSink = 89;

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();

// Sums run in 64 bits: shot counts and heat read from files may be anything.
int32_t clampToInt32(int64_t v) {
    // Saturates rather than wrapping: 3000000000 becomes 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(v, kInt32Min, kInt32Max));
}

// NaN gives 0 and out-of-range values saturate. The bound is 2^31, because a float cannot hold
// 2147483647 exactly.
int32_t truncateToInt32(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return kInt32Max;
    if (v <= -2147483648.0f) return kInt32Min;
    return static_cast<int32_t>(v);
}

// Item 0 is an empty slot, never a bin: matching it would count or empty
// every free and every destroyed slot of the unit.
bool holdsEither(const CriticalSlot& slot, int32_t first, int32_t second) {
    return slot.item != 0 && (slot.item == first || slot.item == second);
}

// Adds the state word, the shots left, of each matching bin, so a bin read with a negative count
// lowers the sum.
int64_t sumOfBins(const UnitRecord& unit, int32_t first, int32_t second) {
    int64_t sum = 0;
    walkSlots(unit, [&](const CriticalSlot& slot) {
        if (holdsEither(slot, first, second)) sum += slot.state;
    });
    return sum;
}

// Only slots 0-5 of the location are read. A double sink skips the rest of its span, so it counts
// 2 once rather than once per slot: items 15, x, x, 14 give 3.
int32_t legHeatSinks(const UnitRecord& unit, int location) {
    int32_t count = 0;
    for (int s = 0; s < 6;) {
        switch (unit.slots[location][s].item) {
        case kItemHeatSink: count += 1; s += 1; break;
        case kItemIsDoubleHeatSink: count += 2; s += 3; break;
        case kItemClDoubleHeatSink: count += 2; s += 2; break;
        default: s += 1; break;
        }
    }
    return count;
}

// Walks the bins in slot order until the count is met or no bin is left. Emptied bins become item
// 0, so the next walk skips them. Bins of 5 and 10 with a count of 8 leave the first bin empty and
// 7 in the second.
void takeShots(int32_t unitId, int32_t first, int32_t second, int32_t count) {
    if (first == 0 && second == 0) return;
    UnitRecord* unit = findTargetUnit(unitId, 1);
    if (!unit) return;
    int32_t remaining = count;
    bool found = true;
    while (remaining > 0 && found) {
        found = false;
        walkSlots(*unit, [&](CriticalSlot& slot) {
            if (!holdsEither(slot, first, second)) return;
            found = true;
            if (slot.state > remaining) {
                slot.state -= remaining;
                remaining = 0;
            } else {
                // A bin read with a negative count holds nothing to take.
                remaining -= std::max(slot.state, 0);
                slot.state = 0;
                slot.item = 0;
            }
        });
    }
}

// Keeps a negative or oversized count from reading past the rows.
int32_t attackOptionCount() { return std::clamp(attackOptions.count, 0, kAttackOptionRows); }

}  // namespace

// A mech gives the location, not the slot. Vehicles scan 25 slots whatever their tonnage.
int32_t findItemLocation(const UnitRecord& unit, int32_t item) {
    if (unit.kind == kUnitMech) {
        for (int l = 0; l < kLocationCount; ++l)
            for (int s = 0; s < kSlotsPerLocation; ++s)
                if (unit.slots[l][s].item == item) return l;
        return -1;
    }
    int32_t count = 0;
    if (isVehicleKind(unit.kind)) count = kFindItemVehicleSlots;
    else if (unit.kind == kUnitBuilding) count = kBuildingFlatSlots;
    for (int32_t i = 0; i < count; ++i)
        if (flatSlot(unit, i).item == item) return i;
    return -1;
}

// Four weapons are mapped by hand; the others follow an offset. Weapon 54 gives 204 and weapon 10
// gives 156, with both ids the same.
void ammoIdsForWeapon(int32_t weapon, int32_t& first, int32_t& second) {
    switch (weapon) {
    case 25: first = 170; second = 170; return;
    case 26: first = 171; second = 172; return;  // full and half-ton machine-gun bins
    case 61: first = 210; second = 210; return;
    case 62: first = 211; second = 212; return;
    default: break;
    }
    first = second = weapon >= 54 ? weapon + 150 : weapon + 146;
}

int32_t countAmmoForWeapon(const UnitRecord& unit, int32_t weapon) {
    int32_t first, second;
    ammoIdsForWeapon(weapon, first, second);
    return clampToInt32(sumOfBins(unit, first, second));
}

int32_t sumSlotValues(const UnitRecord& unit, int32_t item) {
    return clampToInt32(sumOfBins(unit, item, item));
}

// Rows with other fire modes add nothing here; countSpecialModeShots counts those above 2.
int32_t countDeclaredShots(int32_t item) {
    int32_t count = 0;
    const int32_t rows = attackOptionCount();
    for (int32_t i = 0; i < rows; ++i) {
        const AttackOption& row = attackOptions.rows[i];
        if (row.item != item) continue;
        if (row.fireMode == 1) count += 1;
        else if (row.fireMode == 2) count += 2;
    }
    return count;
}

int32_t countSpecialModeShots(int32_t item) {
    int32_t count = 0;
    const int32_t rows = attackOptionCount();
    for (int32_t i = 0; i < rows; ++i)
        if (attackOptions.rows[i].item == item && attackOptions.rows[i].fireMode > 2) ++count;
    return count;
}

// A mech deeper than one level under the surface gains 6. At exactly one level under, it gains its
// leg sinks capped at 6. For example, 10 sinks plus 8 leg sinks give 16, and a factor of 1.5 makes
// that 24.
int32_t heatDissipation(const UnitRecord& unit) {
    int64_t shed = 0;
    if (unit.kind == kUnitMech) {
        shed = unit.heatSinks;
        if (unit.level < kWaterSurfaceLevel - 1) {
            shed += kWaterCooling;
        } else if (unit.level == kWaterSurfaceLevel - 1) {
            const int32_t legs = legHeatSinks(unit, kLocRightLeg) + legHeatSinks(unit, kLocLeftLeg);
            shed += std::min(legs, kWaterCooling);
        }
    } else if (isVehicleKind(unit.kind) || unit.kind == kUnitBuilding) {
        shed = unit.heatSinks;
    }
    return truncateToInt32(static_cast<float>(shed) * mapState.heatDissipationFactor);
}

// Only block 0's declared shots count, up to kShotsPerBlock. Mode 2 doubles a shot's heat. Burning
// adds 6, and the first centre-torso slot adds 5 when destroyed or 10 after its second hit.
int32_t heatGenerated(const UnitRecord& unit) {
    if (unit.kind != kUnitMech && !isVehicleKind(unit.kind) && unit.kind != kUnitBuilding) return 0;
    int64_t heat = unit.heat;
    const int32_t shots = std::clamp<int32_t>(unit.shotCount[0], 0, kShotsPerBlock);
    for (int32_t i = 0; i < shots; ++i) {
        const DeclaredShot& shot = unit.shots[0][i];
        if (shot.fireMode == 1 || shot.fireMode == 3 || shot.fireMode == 4) heat += shot.heat;
        else if (shot.fireMode == 2) heat += 2 * static_cast<int64_t>(shot.heat);
    }
    if (unit.kind == kUnitMech) {
        if (unit.burnTurns > 0) heat += 6;
        const int32_t engine = unit.slots[kLocCentreTorso][0].state;
        if (engine == kSlotDestroyed) heat += 5;
        else if (engine == kSlotEngineSecondHit) heat += 10;
    }
    return clampToInt32(heat);
}

void consumeAmmo(int32_t unitId, int32_t weapon, int32_t count) {
    int32_t first, second;
    ammoIdsForWeapon(weapon, first, second);
    takeShots(unitId, first, second, count);
}

// A weapon without an alternative-ammunition row takes nothing.
void consumeAltAmmo(int32_t unitId, int32_t weapon, int32_t count) {
    const AltAmmoRow* row = findAltAmmoRow(weapon);
    if (!row) return;
    takeShots(unitId, row->alternative, row->alternative, count);
}
