/*
 * Battle value ("KW") and the design checksum. getKW chooses a valuation by kind. Infantry, battle
 * armour and mine markers get fixed table values. Mechs, vehicles and buildings get sums over
 * tonnage, structure, armour and mounted items. Every sum runs in unsigned 32 bits through
 * wrapped, so any record gives a defined value, which is narrowed to int32_t at the end.
 */
#include <algorithm>
#include <cstdint>

#include "rules/item_tables.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/construction/construction_walk.h"

namespace {

// Infantry and battle armour have fixed values by the variant code in their
// first slot: codes 0-3, then every other code.
constexpr int32_t kFixedVariantColumns = 5;
constexpr int32_t kInfantryValues[3][kFixedVariantColumns] = {
    {140, 196, 168, 252, 280},  // kind 9
    {196, 252, 240, 308, 336},  // kind 10
    {210, 252, 231, 273, 294},  // kind 11
};
constexpr int32_t kBattleArmourInnerSphereValues[kFixedVariantColumns] = {740, 730, 720, 740, 740};
constexpr int32_t kBattleArmourOtherValues[kFixedVariantColumns] = {745, 735, 725, 745, 745};

// Codes 0 to 3 each have their own column, and any other code, negative ones too, takes the last.
// Example: the second infantry kind with code 7 gets 336.
int32_t variantColumn(int32_t code) { return code >= 0 && code < kFixedVariantColumns - 1 ? code : kFixedVariantColumns - 1; }

// The battle-value contribution of ids 0-100; ids beyond have none.
int32_t itemValueOf(int32_t item) { return item >= 0 && item <= 100 ? lookupItemValue(item) : 0; }

// Weapons whose heat, times the tonnage, adds to a vehicle's value.
bool addsHeatToVehicleValue(int32_t item) {
    return (item >= 25 && item <= 43) || (item >= 61 && item <= 83);
}

uint32_t fixedValue(const UnitRecord& unit) {
    const int32_t code = unit.slots[0][0].item;
    const int32_t column = variantColumn(code);
    if (unit.kind >= kUnitInfantryFirst && unit.kind <= kUnitInfantryLast)
        return kInfantryValues[unit.kind - kUnitInfantryFirst][column];
    if (unit.kind == kUnitBattleArmour)
        return unit.techBase == techBaseInnerSphere ? kBattleArmourInnerSphereValues[column]
                                                    : kBattleArmourOtherValues[column];
    // A mine marker is worth 100 with code 0 and 1 otherwise. A kind with no rule here is worth 1.
    if (unit.kind == kUnitMineMarker) return code == 0 ? 100 : 1;
    return 1;
}

uint32_t buildingValue(const UnitRecord& unit) {
    using namespace constructionItem;
    // The strength is structure[0], and the building's armour sits at the turret index. An item
    // with a table value adds that value. Otherwise a slave unit adds twice the strength, and a
    // targeting computer adds the strength once for each flat slot holding it.
    const uint32_t strength = wrapped(unit.structure[0]);
    uint32_t value = strength + wrapped(unit.armour[kVehTurret]);
    walkFlatSlots(unit, [&](int32_t, const CriticalSlot& slot) {
        const int32_t v = itemValueOf(slot.item);
        if (v >= 1) value += wrapped(v);
        else if (slot.item == slaveUnit) value += strength * 2;
        else if (slot.item == targetingComputer) value += strength;
    });
    return value;
}

uint32_t vehicleValue(const UnitRecord& unit) {
    using namespace constructionItem;
    const uint32_t t = wrapped(unit.tonnage);
    uint32_t value = 0;
    // Base per ton by motive: 10 wheeled or VTOL, 12 hover, 6 ship, 8 otherwise. The engine then
    // adds 2 per ton for an ICE, 6 when flat slot 0 holds the fusion engine, and 3 otherwise.
    // Example: a 50 t hover with the fusion engine first starts at 600 + 300 = 900.
    switch (unit.kind) {
        case kUnitWheeled: case kUnitVtol: value = t * 10; break;
        case kUnitHover: value = t * 12; break;
        case kUnitShip: value = t * 6; break;
        default: value = t * 8; break;  // tracked, hydrofoil, submarine
    }
    if (vehicleIceEngine(unit) != 0) value += t * 2;
    else if (flatSlot(unit, 0).item == fusionEngine) value += t * 6;
    else value += t * 3;
    uint32_t armour = 0;
    for (int i = kVehFront; i <= kVehTurret; ++i) armour += wrapped(unit.armour[i]);
    // Ferro-fibrous anywhere doubles only the armour part.
    if (countItems(unit, ferroFibrous) > 0) armour *= 2;
    value += armour + t * 4 + wrapped(unit.heatSinks) * t;
    for (int i = kVehFront; i <= kVehTurret; ++i) value += wrapped(unit.structure[i]);
    if (unit.armour[kVehTurret] > 0) value += t * 4;
    walkFlatSlots(unit, [&](int32_t, const CriticalSlot& slot) {
        const int32_t v = itemValueOf(slot.item);
        if (v >= 1) {
            value += wrapped(v);
            // Weapons 25-43 and 61-83 also add their table heat times the tonnage, on top of their
            // value.
            if (addsHeatToVehicleValue(slot.item)) value += wrapped(lookupItemHeat(slot.item)) * t;
        } else if (slot.item == slaveUnit) {
            value += t * 2;
        } else if (slot.item == targetingComputer) {
            value += t;
        }
    });
    return value;
}

uint32_t mechValue(const UnitRecord& unit) {
    using namespace constructionItem;
    const uint32_t t = wrapped(unit.tonnage);
    uint32_t value = 0;
    for (int32_t s : unit.structure) value += wrapped(s);
    // Endo steel doubles only the structure sum, since armour is added afterwards.
    if (countItems(unit, endoSteel) > 0) value *= 2;
    // Exactly six fusion-engine slots count 3 per ton; any other count gives 6 per ton.
    value += countItems(unit, fusionEngine) == 6 ? t * 3 : t * 6;
    value += wrapped(unit.heatSinks) * t + t * 6;
    for (int32_t a : unit.armour) value += wrapped(a);
    value += wrapped(unit.jumpPoints) * t;
    // Each of these counts once, however many slots it fills.
    struct SpecialItem {
        int32_t item;
        uint32_t tonnageFactor;
    };
    constexpr SpecialItem specials[] = {
        {guardianEcm, 3}, {slaveUnit, 2},         {isMasc, 1}, {tripleStrengthMyomer, 3},
        {hatchet, 1},     {targetingComputer, 1}, {clMasc, 1},
    };
    for (const SpecialItem& special : specials)
        if (countItems(unit, special.item) > 0) value += t * special.tonnageFactor;
    for (const auto& location : unit.slots) {
        for (int32_t s = 0; s < kSlotsPerLocation; ++s) {
            const CriticalSlot& slot = location[s];
            // Each actuator slot that is not destroyed adds the tonnage. An item with a value is
            // counted where it is first met, and the loop then skips the rest of its table slot
            // count, so a three-slot weapon counts once. Items without a value are read slot by
            // slot.
            if (slot.item >= firstActuator && slot.item <= lastActuator && slot.state != kSlotDestroyed) value += t;
            const int32_t v = itemValueOf(slot.item);
            if (v > 0) {
                value += wrapped(v);
                s += std::max(1, lookupItemSlots(slot.item)) - 1;
            }
        }
    }
    return value;
}

}  // namespace

int32_t getKW(const UnitRecord& unit) {
    uint32_t value = 0;
    if (unit.kind == kUnitMech) value = mechValue(unit);
    else if (isVehicleKind(unit.kind)) value = vehicleValue(unit);
    else if (unit.kind == kUnitBuilding) value = buildingValue(unit);
    else value = fixedValue(unit);
    return static_cast<int32_t>(value);
}

int32_t unitChecksum(const UnitRecord& unit) {
    // Mechs hash all kLocationCount rows, and other kinds only the first two. Each slot adds (item
    // + 1) x (slot + 1) x (row + 1), so empty slots count and moving an item changes the sum.
    // Armour and structure each add (value + 1) x (index + 1).
    const int32_t locations = unit.kind == kUnitMech ? kLocationCount : 2;
    uint32_t sum = wrapped(-32000);
    for (int32_t l = 0; l < locations; ++l)
        for (int32_t s = 0; s < kSlotsPerLocation; ++s)
            sum += (wrapped(unit.slots[l][s].item) + 1) * wrapped(s + 1) * wrapped(l + 1);
    for (int32_t i = 0; i < kArmourLocationCount; ++i) sum += (wrapped(unit.armour[i]) + 1) * wrapped(i + 1);
    for (int32_t i = 0; i < kLocationCount; ++i) sum += (wrapped(unit.structure[i]) + 1) * wrapped(i + 1);
    return static_cast<int32_t>(sum);
}
