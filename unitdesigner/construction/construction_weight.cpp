/*
 * Whole-design weight in quarter tons for mechs, vehicles and buildings, along with the engine
 * rating, suspension factor, systems weight, power amplifiers, weapon heat and armour totals. Each
 * design weight adds engine, heat sinks beyond the free ten, structure, armour and mounted items.
 * Heat sinks found in slots are left out of the item sum, because the unit's heat-sink count pays
 * for them. Vehicles also add a tenth of their turret items and buildings a tenth of their energy
 * weapons, each rounded up to the half ton.
 */
#include <algorithm>
#include <cstdint>

#include "rules/item_tables.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/construction/construction_walk.h"

// Weights are worked out in 64 bits and narrowed at the end: a record read
// from a file may hold any tonnage, movement or armour, and the sums must not
// overflow on the way.

namespace {

bool isPaidAsHeatSink(int32_t item) {
    using namespace constructionItem;
    return item == heatSink || item == isDoubleHeatSink || item == clDoubleHeatSink;
}

bool needsLift(int32_t kind) {
    return kind == kUnitHover || kind == kUnitVtol || kind == kUnitHydrofoil;
}

int64_t engineWeight(int64_t rating) {
    // A rating above 400 weighs as 400, and a negative one as 0.
    return lookupEngineWeight(static_cast<int32_t>(std::clamp<int64_t>(rating, 0, 400)));
}

// The first ten heat sinks come with a fusion engine; having fewer saves nothing.
int64_t extraHeatSinkWeight(int64_t heatSinks) {
    // Example: 14 heat sinks weigh 16 quarter tons (4 t).
    return std::max<int64_t>(0, heatSinks - 10) * 4;
}

// Examples for 50 t: structure and lift each weigh (50+4)/5 x 2 = 20 quarter tons (5 t), and
// controls weigh (200+19)/20 = 10 (2.5 t). 100 armour points weigh (100+7)/8 x 2 = 26 (6.5 t).
int64_t structureWeight(int64_t tonnage) { return (tonnage + 4) / 5 * 2; }
int64_t controlsWeight(int64_t tonnage) { return (tonnage * 4 + 19) / 20; }
int64_t liftWeight(int64_t tonnage) { return (tonnage + 4) / 5 * 2; }
int64_t armourWeight(int64_t points) { return (points + 7) / 8 * 2; }
// A tenth of a weight, rounded up to the half ton.
int64_t tenthToHalfTons(int64_t quarterTons) { return ((quarterTons + 1) / 2 + 9) / 10 * 2; }

// Ferro-fibrous armour gives more points per ton. The factors are single
// precision and the product is taken in extended precision, as the weights
// the designs were built with were.
int64_t ferroFibrousPoints(int64_t points, float factor, float offset) {
    // The result is truncated. Example: 100 Inner Sphere points with offset 0.56 come to about
    // 89.85, so 89 are paid for; Clan with 0.6 comes to about 83.93, so 83.
    const long double exact =
        static_cast<long double>(points) * static_cast<long double>(factor) + static_cast<long double>(offset);
    return static_cast<int64_t>(exact);
}

constexpr float kClanFerroFactor = 0.8333333f;
constexpr float kInnerSphereFerroFactor = 0.89285714f;

int64_t sumArmour(const UnitRecord& unit, int count) {
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += unit.armour[i];
    return sum;
}

int64_t mechWeight(const UnitRecord& unit) {
    using namespace constructionItem;
    const int64_t t = unit.tonnage;
    // When the right torso's first slot holds the fusion engine, the engine weight is halved,
    // rounding up. The rating here is tonnage x walking MP, without getEngineRating's floor of 10.
    const bool xlEngine = unit.slots[kLocRightTorso][0].item == fusionEngine;
    int64_t engine = engineWeight(static_cast<int64_t>(unit.walkPoints) * t);
    if (xlEngine) engine = (engine + 1) / 2;
    // With double heat sinks the count is halved before the ten free ones are taken off.
    const int64_t heatSinks = extraHeatSinkWeight(unit.doubleHeatSinks ? unit.heatSinks / 2 : unit.heatSinks);
    const int64_t systems = getSystemsWeight(unit);
    int64_t structure = structureWeight(t);
    if (countItems(unit, endoSteel) > 0) structure /= 2;
    int64_t armour = sumArmour(unit, kArmourLocationCount);
    if (countItems(unit, ferroFibrous) > 0)
        armour = unit.techBase == techBaseClan ? ferroFibrousPoints(armour, kClanFerroFactor, 0.6f)
                                               : ferroFibrousPoints(armour, kInnerSphereFerroFactor, 0.56f);
    int64_t items = 0;
    walkMechItems(
        unit, [&](int32_t item) { return getItemSlots(unit, item); },
        [&](const CriticalSlot& slot) {
            if (!isPaidAsHeatSink(slot.item)) items += getItemWeight(unit, slot.item, slot.state);
        });
    return engine + heatSinks + systems + structure + armourWeight(armour) + items;
}

int64_t vehicleWeight(const UnitRecord& unit) {
    using namespace constructionItem;
    const int64_t t = unit.tonnage;
    const bool ice = vehicleIceEngine(unit) != 0;
    // An ICE vehicle pays a full ton for every heat sink, and none come free.
    const int64_t heatSinks = ice ? static_cast<int64_t>(unit.heatSinks) * 4 : extraHeatSinkWeight(unit.heatSinks);
    int64_t items = 0;
    int64_t turretItems = 0;
    bool xlEngine = false;
    walkFlatSlots(unit, [&](int32_t i, const CriticalSlot& slot) {
        const int64_t weight = getItemWeight(unit, slot.item, slot.state);
        if (!isPaidAsHeatSink(slot.item)) items += weight;
        // The turret sum includes heat sinks; only the item sum leaves them out.
        if (vehicleSlotLocation(unit, i) == kVehTurret) turretItems += weight;
        if (slot.item == fusionEngine) xlEngine = true;
    });
    int64_t engine = engineWeight(getEngineRating(unit));
    // An ICE engine weighs double, plus the power amplifiers. Otherwise, a fusion engine in any
    // flat slot halves the weight, and half of the result is then added, each step rounding up.
    // Example: 20 quarter tons with XL become 10, then 10 + 5 = 15.
    if (ice) {
        engine = engine * 2 + getPowerAmpWeight(unit);
    } else {
        if (xlEngine) engine = (engine + 1) / 2;
        engine += (engine + 1) / 2;
    }
    int64_t armour = sumArmour(unit, kVehTurret + 1);
    if (countItems(unit, ferroFibrous) > 0) {
        const float factor = unit.techBase == techBaseClan ? kClanFerroFactor : kInnerSphereFerroFactor;
        armour = ferroFibrousPoints(armour, factor, 0.5f);
    }
    int64_t systems = structureWeight(t) + controlsWeight(t);
    if (needsLift(unit.kind)) systems += liftWeight(t);
    return heatSinks + items + tenthToHalfTons(turretItems) + engine + systems + armourWeight(armour);
}

int64_t buildingWeight(const UnitRecord& unit) {
    int64_t items = 0;
    int64_t energyWeapons = 0;
    walkFlatSlots(unit, [&](int32_t, const CriticalSlot& slot) {
        if (!isPaidAsHeatSink(slot.item)) items += getItemWeight(unit, slot.item, slot.state);
        if (isEnergyWeapon(slot.item)) energyWeapons += lookupItemWeight(slot.item);
    });
    // Structure points x 4/5 quarter tons, truncated, so 50 points weigh 40 (10 t).
    return static_cast<int64_t>(unit.structure[0]) * 4 / 5 + armourWeight(unit.armour[kVehTurret]) + items +
           tenthToHalfTons(energyWeapons);
}

}  // namespace

int32_t getPowerAmpWeight(const UnitRecord& unit) {
    int32_t energyWeapons = 0;
    walkFlatSlots(unit, [&](int32_t, const CriticalSlot& slot) {
        if (isEnergyWeapon(slot.item)) energyWeapons += lookupItemWeight(slot.item);
    });
    // A tenth of the energy weapons' table weight, rounded up to the quarter ton: 30 gives 3.
    return (energyWeapons + 9) / 10;
}

int32_t getSuspensionFactor(const UnitRecord& unit) {
    const int64_t t = unit.tonnage;
    int64_t factor = 0;
    switch (unit.kind) {
        case kUnitWheeled: factor = 20; break;
        case kUnitHover:
            // A hover above 50 t gets no factor. A VTOL gets 45 per started 10 t plus 5, so 25 t
            // gives 140. A hydrofoil gets 45 per started 10 t plus 15, or plus 30 from 41 t, so 45
            // t gives 255.
            factor = t <= 10 ? 40 : t <= 20 ? 85 : t <= 30 ? 130 : t <= 40 ? 175 : t <= 50 ? 235 : 0;
            break;
        case kUnitVtol: factor = (t + 9) / 10 * 45 + 5; break;
        case kUnitShip: case kUnitSubmarine: factor = 30; break;
        case kUnitHydrofoil: factor = (t + 9) / 10 * 45 + (t >= 41 ? 30 : 15); break;
        default: break;
    }
    return static_cast<int32_t>(factor);
}

int32_t getEngineRating(const UnitRecord& unit) {
    const int64_t rating = static_cast<int64_t>(unit.tonnage) * unit.walkPoints - getSuspensionFactor(unit);
    // The rating never falls below 10, so a large suspension factor cannot leave it zero or
    // negative. Example: a 50 t hover walking 6 gives 300 - 235 = 65.
    return static_cast<int32_t>(std::clamp<int64_t>(rating, 10, INT32_MAX));
}

int32_t getSystemsWeight(const UnitRecord& unit) {
    const int64_t t = unit.tonnage;
    int64_t weight = 0;
    if (unit.kind == kUnitMech) {
        // 12 quarter tons, plus 4 for each started hundred of tonnage x walking MP: 50 t walking 5
        // gives 12 + 3 x 4 = 24.
        weight = 12 + (static_cast<int64_t>(unit.walkPoints) * t + 99) / 100 * 4;
    } else if (isVehicleKind(unit.kind)) {
        weight = controlsWeight(t);
        if (needsLift(unit.kind)) weight += liftWeight(t);
    } else if (unit.kind == kUnitBuilding) {
        weight = static_cast<int64_t>(unit.structure[0]) * 4 / 5;
    }
    return static_cast<int32_t>(weight);
}

int32_t getTotalWeight(const UnitRecord& unit) {
    if (unit.kind == kUnitMech) return static_cast<int32_t>(mechWeight(unit));
    if (isVehicleKind(unit.kind)) return static_cast<int32_t>(vehicleWeight(unit));
    if (unit.kind == kUnitBuilding) return static_cast<int32_t>(buildingWeight(unit));
    // Any other kind weighs 0.
    return 0;
}

int32_t getWeaponHeat(const UnitRecord& unit) {
    int32_t heat = 0;
    // A mech sums the table heat of every item the walk meets. Other kinds count only energy
    // weapons in the flat run.
    if (unit.kind == kUnitMech) {
        walkMechItems(
            unit, [&](int32_t item) { return getItemSlots(unit, item); },
            [&](const CriticalSlot& slot) { heat += lookupItemHeat(slot.item); });
    } else {
        walkFlatSlots(unit, [&](int32_t, const CriticalSlot& slot) {
            if (isEnergyWeapon(slot.item)) heat += lookupItemHeat(slot.item);
        });
    }
    return heat;
}

int32_t getTotalArmour(const UnitRecord& unit) {
    if (unit.kind == kUnitMech) return static_cast<int32_t>(sumArmour(unit, kArmourLocationCount));
    if (isVehicleKind(unit.kind)) return static_cast<int32_t>(sumArmour(unit, kVehTurret + 1));
    // Any other kind reports only the armour at the turret index.
    return unit.armour[kVehTurret];
}
