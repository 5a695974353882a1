#pragma once
// Small designs built in code for the construction-rule tests.

#include <cstdint>
#include <cstring>

#include "rules/unit_record.h"

inline UnitRecord blankDesign(int32_t kind, int32_t tonnage) {
    UnitRecord unit;
    std::memset(&unit, 0, sizeof unit);
    unit.kind = kind;
    unit.tonnage = tonnage;
    return unit;
}

inline void putItem(UnitRecord& unit, int location, int slot, int32_t item, int32_t slots = 1, int32_t state = 0) {
    for (int i = 0; i < slots; ++i) unit.slots[location][slot + i] = CriticalSlot{item, state};
}

inline void putFlatItem(UnitRecord& unit, int index, int32_t item, int32_t vehicleLocation, int32_t state = 0) {
    flatSlot(unit, index) = CriticalSlot{item, state};
    vehicleSlotLocation(unit, index) = vehicleLocation;
}

// A 20 t mech with a standard rating-120 engine, two medium lasers, a large
// laser, a machine gun with a half-ton bin, 52 armour points and the
// structure of its tonnage.
inline UnitRecord scoutMech() {
    UnitRecord unit = blankDesign(kUnitMech, 20);
    unit.walkPoints = 6;
    unit.heatSinks = 10;
    const int32_t structure[kLocationCount] = {3, 5, 4, 3, 6, 3, 5, 4};
    const int32_t armour[kArmourLocationCount] = {4, 6, 6, 6, 8, 4, 6, 6, 2, 2, 2};
    for (int l = 0; l < kLocationCount; ++l) unit.structure[l] = unit.maxStructure[l] = structure[l];
    for (int a = 0; a < kArmourLocationCount; ++a) unit.armour[a] = unit.maxArmour[a] = armour[a];
    putItem(unit, kLocHead, 0, 5);
    putItem(unit, kLocHead, 1, 4);
    putItem(unit, kLocHead, 2, 1);
    putItem(unit, kLocHead, 4, 4);
    putItem(unit, kLocHead, 5, 5);
    putItem(unit, kLocCentreTorso, 0, 2, 3);
    putItem(unit, kLocCentreTorso, 3, 3, 4);
    putItem(unit, kLocCentreTorso, 7, 2, 3);
    for (int arm : {kLocRightArm, kLocLeftArm})
        for (int i = 0; i < 4; ++i) putItem(unit, arm, i, 10 + i);
    for (int leg : {kLocRightLeg, kLocLeftLeg})
        for (int i = 0; i < 4; ++i) putItem(unit, leg, i, 6 + i);
    putItem(unit, kLocRightArm, 4, 18);
    putItem(unit, kLocLeftArm, 4, 18);
    putItem(unit, kLocLeftTorso, 0, 20, 2);
    putItem(unit, kLocRightTorso, 0, 26);
    putItem(unit, kLocRightTorso, 1, 172, 1, 100);
    return unit;
}

// A 50 t tracked vehicle with a rating-200 fusion engine: a large laser and
// a machine gun in the turret, an LRM-10 with one bin in front, 72 armour
// points and structure 5 everywhere.
inline UnitRecord tankVehicle() {
    UnitRecord unit = blankDesign(kUnitTracked, 50);
    unit.walkPoints = 4;
    unit.heatSinks = 10;
    const int32_t armour[5] = {20, 15, 15, 10, 12};
    for (int i = 0; i < 5; ++i) {
        unit.structure[i] = unit.maxStructure[i] = 5;
        unit.armour[i] = unit.maxArmour[i] = armour[i];
    }
    putFlatItem(unit, 0, 20, kVehTurret);
    putFlatItem(unit, 1, 35, kVehFront);
    putFlatItem(unit, 2, 181, kVehFront, 12);
    putFlatItem(unit, 3, 26, kVehTurret);
    return unit;
}
