/*
 * Slot counts and weights of single items, the direct-fire tons that size a targeting computer,
 * and counts of free and filled slots. An item with a nonzero table entry takes it. MASC, hatchets
 * and targeting computers are sized here from the tonnage or the direct-fire tons. Mechs are read
 * through their location grid, vehicles and buildings through the flat run. getItemSlots and
 * getDirectFireTons reach each other only through the targeting computer, and the direct-fire walk
 * steps over its slots one by one without asking its size.
 */
#include <algorithm>
#include <cstdint>

#include "rules/item_tables.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/construction/construction_walk.h"

namespace {

// Computed weights and slot counts grow with tonnage; a tonnage read from a
// file may be anything, so they are worked out in 64 bits.
int64_t tonnageOf(const UnitRecord& unit) { return unit.tonnage; }

// Vehicles and buildings hold their items in a flat run, not in the mech grid.
bool isHeldInFlatRun(const UnitRecord& unit) {
    return isVehicleKind(unit.kind) || unit.kind == kUnitBuilding;
}

}  // namespace

bool isEnergyWeapon(int32_t item) {
    return (item >= 16 && item <= 24) || (item >= 54 && item <= 60);
}

bool isDirectFireWeapon(int32_t item) {
    if ((item >= 16 && item <= 24) || (item >= 26 && item <= 33) || (item >= 54 && item <= 60)) return true;
    switch (item) {
        case 62: case 64: case 66: case 68: case 70: case 71: return true;
        default: return false;
    }
}

// A mech counts every slot of the whole grid, including slots past a location's usable count.
int32_t countItems(const UnitRecord& unit, int32_t item) {
    int32_t count = 0;
    if (unit.kind == kUnitMech) {
        for (const auto& location : unit.slots)
            for (const CriticalSlot& slot : location) count += slot.item == item;
        return count;
    }
    walkFlatSlots(unit, [&](int32_t, const CriticalSlot& slot) { count += slot.item == item; });
    return count;
}

int32_t getItemSlots(const UnitRecord& unit, int32_t item) {
    using namespace constructionItem;
    // Ids the table gives 0, and ids outside it, fall to the tonnage rules below; any other id
    // takes one slot. For 75 t: IS MASC (75+10)/20 = 4, hatchet (75+14)/15 = 5, Clan MASC
    // (75+12)/25 = 3. A targeting computer for 12 direct-fire tons takes (12+4)/5 = 3.
    if (item >= 0 && item <= itemSlotsLastId && itemSlots[item] != 0) return itemSlots[item];
    const int64_t t = tonnageOf(unit);
    switch (item) {
        case isMasc: return static_cast<int32_t>((t + 10) / 20);
        case hatchet: return static_cast<int32_t>((t + 14) / 15);
        case clMasc: return static_cast<int32_t>((t + 12) / 25);
        case targetingComputer: return (getDirectFireTons(unit) + 4) / 5;
        default: return 1;
    }
}

int32_t getItemWeight(const UnitRecord& unit, int32_t item, int32_t state) {
    using namespace constructionItem;
    // An ammunition bin's state word counts its shots; only weapons are
    // mounted one-shot.
    if (item >= ammoFirstId && item <= ammoLastId) return lookupItemWeight(item);
    // A one-shot mount takes 2 quarter tons (half a ton) off both the table weight and the weights
    // worked out below.
    const int32_t oneShotSaving = state == kSlotOneShot ? 2 : 0;
    const int32_t entry = lookupItemWeight(item);
    if (entry != 0) return entry - oneShotSaving;
    const int64_t t = tonnageOf(unit);
    int64_t weight = 0;
    switch (item) {
        case isMasc: weight = (t + 10) / 20 * 4; break;
        case hatchet: weight = (t + 14) / 15 * 4; break;
        case clMasc: weight = (t + 12) / 25 * 4; break;
        case targetingComputer: weight = (getDirectFireTons(unit) + 4) / 5 * 4; break;
        // A jump jet without a table weight weighs half a ton up to 55 t, one ton up to 85 t, and
        // two above.
        case jumpJet: weight = t <= 55 ? 2 : t <= 85 ? 4 : 8; break;
        default: return 0;
    }
    return static_cast<int32_t>(weight - oneShotSaving);
}

int32_t getDirectFireTons(const UnitRecord& unit) {
    int32_t quarterTons = 0;
    auto add = [&](const CriticalSlot& slot) {
        if (isDirectFireWeapon(slot.item)) quarterTons += getItemWeight(unit, slot.item, slot.state);
    };
    if (unit.kind == kUnitMech) {
        // The targeting computer's own size depends on this sum, so the walk
        // passes over its slots one at a time instead of asking its size.
        walkMechItems(
            unit,
            [&](int32_t item) {
                return item == constructionItem::targetingComputer ? 1 : getItemSlots(unit, item);
            },
            add);
    } else if (isHeldInFlatRun(unit)) {
        walkFlatSlots(unit, [&](int32_t, const CriticalSlot& slot) { add(slot); });
    }
    // Rounds quarter tons up to whole tons, so 9 give 3. A unit with none still gives 1, so a
    // targeting computer is never sized to 0 slots.
    return std::max(1, (quarterTons + 3) / 4);
}

int32_t getLargestFreeRun(const UnitRecord& unit, int32_t location, int32_t slotCount) {
    if (location < 0 || location >= kLocationCount) return 0;
    // Never reads past kSlotsPerLocation, and a count of 0 or less gives 0. Example: empty, full,
    // empty, empty gives 2.
    const int32_t count = std::min(slotCount, static_cast<int32_t>(kSlotsPerLocation));
    int32_t longest = 0;
    int32_t run = 0;
    for (int32_t s = 0; s < count; ++s) {
        run = unit.slots[location][s].item == constructionItem::empty ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

int32_t getLargestFreeRunOfUnit(const UnitRecord& unit) {
    int32_t longest = 0;
    for (int32_t l = 0; l < kLocationCount; ++l)
        longest = std::max(longest, getLargestFreeRun(unit, l, locationSlots[l]));
    return longest;
}

int32_t countFreeSlots(const UnitRecord& unit) {
    int32_t free = 0;
    if (unit.kind == kUnitMech) {
        for (int32_t l = 0; l < kLocationCount; ++l)
            for (int32_t s = 0; s < locationSlots[l]; ++s) free += unit.slots[l][s].item == constructionItem::empty;
        return free;
    }
    // Vehicles count their own flat run. Buildings, and every other kind that is not a mech, count
    // kBuildingFlatSlots.
    const int32_t count = isVehicleKind(unit.kind) ? flatSlotCount(unit) : kBuildingFlatSlots;
    for (int32_t i = 0; i < count; ++i) free += flatSlot(unit, i).item == constructionItem::empty;
    return free;
}

int32_t getHeatSinkKind(const UnitRecord& unit) {
    using namespace constructionItem;
    // Walks the slot grid in location order for any kind, so when more than one sink kind is
    // mounted the first one met is reported.
    for (const auto& location : unit.slots)
        for (const CriticalSlot& slot : location)
            if (slot.item == heatSink || slot.item == isDoubleHeatSink || slot.item == clDoubleHeatSink)
                return slot.item;
    return -1;
}
