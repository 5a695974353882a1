#pragma once
// Queries over a unit's critical slots and the attack option table: where an
// item sits, how much ammunition feeds a weapon, how much heat a unit sheds
// and makes, and taking spent shots out of the bins. Every attack rule and
// the weapon panel rely on the same slot walk, so it lives here once.

#include <cstdint>

#include "rules/unit_record.h"

// The flat run of a vehicle (kinds 1-7) is tonnage / 5 + 5 slots, but a run
// longer than 36 would reach the vehicle state words: the location word of
// flat slot i is flat slot i + 48, and the state words begin at flat slot 84.
constexpr int32_t kMaxFlatSlots = 36;
// Buildings placed as units (kind 8) always use 15 flat slots.
constexpr int32_t kBuildingFlatSlots = 15;

// Flat slots of a vehicle of the given tonnage; 0 for a negative tonnage.
// For tonnages read from files before a record exists.
constexpr int32_t flatSlotCountForTonnage(int32_t tonnage) {
    if (tonnage < 0) return 0;
    const int32_t run = tonnage / 5 + 5;
    return run < kMaxFlatSlots ? run : kMaxFlatSlots;
}

// The slots every flat walk visits: vehicles flatSlotCountForTonnage, kind 8
// fifteen, every other kind none (mechs use their 8 x 12 slots instead).
constexpr int32_t flatSlotCount(const UnitRecord& unit) {
    if (isVehicleKind(unit.kind)) return flatSlotCountForTonnage(unit.tonnage);
    if (unit.kind == kUnitBuilding) return kBuildingFlatSlots;
    return 0;
}

// Calls visit(slot) for every slot of the unit's slot walk, in order: a mech
// location by location, slot by slot; vehicles and buildings their flat run;
// infantry, battle armour and mine markers nothing.
template <class Unit, class Visit>
void walkSlots(Unit& unit, Visit&& visit) {
    if (unit.kind == kUnitMech) {
        for (int l = 0; l < kLocationCount; ++l)
            for (int s = 0; s < kSlotsPerLocation; ++s) visit(unit.slots[l][s]);
        return;
    }
    const int32_t count = flatSlotCount(unit);
    for (int32_t i = 0; i < count; ++i) visit(flatSlot(unit, i));
}

// Mech: the location 0-7 of the first slot holding the item; vehicles: its
// flat index among slots 0-24; kind 8: among 0-14; -1 when none.
int32_t findItemLocation(const UnitRecord& unit, int32_t item);

// The one or two ammunition ids that feed the weapon.
void ammoIdsForWeapon(int32_t weapon, int32_t& first, int32_t& second);

// Shots left in all bins of either ammunition id of the weapon.
int32_t countAmmoForWeapon(const UnitRecord& unit, int32_t weapon);

// Sum of the second words of all slots holding the item; 0 for item 0.
int32_t sumSlotValues(const UnitRecord& unit, int32_t item);

// Over the rows of attackOptions with the item: fire mode 1 counts 1, mode 2
// counts 2.
int32_t countDeclaredShots(int32_t item);

// Rows of attackOptions with the item whose fire mode is above 2.
int32_t countSpecialModeShots(int32_t item);

// The heat the unit sheds this turn.
int32_t heatDissipation(const UnitRecord& unit);

// The heat the unit carries after its declared shots of block 0.
int32_t heatGenerated(const UnitRecord& unit);

// Take spent shots from the bins of the unit's copy in unit list 1.
void consumeAmmo(int32_t unitId, int32_t weapon, int32_t count);
void consumeAltAmmo(int32_t unitId, int32_t weapon, int32_t count);
