#pragma once
// The slot walks the construction rules share.

#include <algorithm>
#include <cstdint>

#include "rules/item_tables.h"
#include "rules/slot_queries.h"
#include "rules/unit_record.h"
#include "unitdesigner/construction.h"

// Calls visit(slot) once per mounted item of a mech, location by location: a
// multi-slot item is met at its first slot and the walk steps on by
// slotsOf(item). A step is at least one slot, so an item whose computed count
// is 0 (Clan MASC below 13 t) cannot stall the walk. "Triple Strength
// Myomer" lies in six single slots anywhere, so each of them is one step.
template <class SlotsOf, class Visit>
void walkMechItems(const UnitRecord& unit, SlotsOf&& slotsOf, Visit&& visit) {
    for (int l = 0; l < kLocationCount; ++l) {
        int32_t s = 0;
        while (s < kSlotsPerLocation) {
            const CriticalSlot& slot = unit.slots[l][s];
            visit(slot);
            const int32_t step = slot.item == constructionItem::tripleStrengthMyomer ? 1 : slotsOf(slot.item);
            s += std::max<int32_t>(1, std::min<int32_t>(step, kSlotsPerLocation));
        }
    }
}

// Calls visit(index, slot) for every slot of a vehicle's or building's flat run.
template <class Visit>
void walkFlatSlots(const UnitRecord& unit, Visit&& visit) {
    const int32_t count = flatSlotCount(unit);
    for (int32_t i = 0; i < count; ++i) visit(i, flatSlot(unit, i));
}

// Sums and products of the battle value and the checksum wrap at 32 bits,
// so stored designs of any origin give the same value on every machine.
inline uint32_t wrapped(int32_t value) { return static_cast<uint32_t>(value); }
