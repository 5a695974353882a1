/*
 * Builds a test world in the rules' global state. SetUp lays a flat map and zeroes the attack,
 * shot-info and seat tables. The make and put helpers assemble unit records on the stack, and
 * rowItems and findRow read back the attackOptions table that the rules under test fill. Units
 * must be made after the map is set, because makeUnit copies its hex's ground level.
 */
#pragma once
// A small battlefield for the attack-option and to-hit tests: an open map at
// one ground level, units built in code, interface texts "T<number>" and
// the acting player's unit list for the neighbour lookups.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

namespace attack_test {

// Side of the square that fillMap covers; unit coordinates must stay below it.
inline constexpr int32_t kMapSize = 20;

// Each number keeps its own 8-byte buffer, so several returned texts stay valid together. Numbers
// outside 0 to 599 give an empty string, and "T599" with its terminator still fits.
inline const char* fakeInterfaceText(int32_t number) {
    static char texts[600][8];
    if (number < 0 || number >= 600) return "";
    std::snprintf(texts[number], sizeof texts[number], "T%d", number);
    return texts[number];
}

// A negative top makes the top level equal the ground, so by default the hex rises no higher than
// its ground.
inline void setHex(int32_t x, int32_t y, int32_t ground, int32_t terrain = terrainOpen, int32_t top = -1) {
    HexCell& cell = mapState.hexGrid[x][y];
    cell.groundLevel = ground;
    cell.terrain = terrain;
    cell.topLevel = top < 0 ? ground : top;
}

inline void fillMap(int32_t ground) {
    for (int32_t x = 0; x < kMapSize; ++x)
        for (int32_t y = 0; y < kMapSize; ++y) setHex(x, y, ground);
}

// The unit's level is read from its hex, so the map must be set first. Targets start as
// kTargetNone, and the unit walks 4 with no jump points.
inline UnitRecord makeUnit(int32_t kind, int32_t x, int32_t y, int32_t tonnage = 50) {
    UnitRecord unit{};
    unit.kind = kind;
    unit.x = x;
    unit.y = y;
    unit.tonnage = tonnage;
    unit.level = mapState.hexGrid[x][y].groundLevel;
    unit.walkPoints = 4;
    unit.jumpPoints = 0;
    unit.target[0] = unit.target[1] = kTargetNone;
    return unit;
}

inline void put(UnitRecord& unit, int location, int slot, int32_t item, int32_t state = 0) {
    unit.slots[location][slot] = CriticalSlot{item, state};
}

// Flat slots keep their location in a separate per-index word, and this fills that word too.
inline void putFlat(UnitRecord& unit, int index, int32_t item, int32_t location, int32_t state = 0) {
    flatSlot(unit, index) = CriticalSlot{item, state};
    vehicleSlotLocation(unit, index) = location;
}

// Standard mech arms and legs: shoulder to hand, hip to foot.
inline void putLimbActuators(UnitRecord& unit) {
    for (int arm : {kLocRightArm, kLocLeftArm})
        for (int s = 0; s < 4; ++s) put(unit, arm, s, 10 + s);
    for (int leg : {kLocRightLeg, kLocLeftLeg})
        for (int s = 0; s < 4; ++s) put(unit, leg, s, 6 + s);
}

// Appends to the block's shot list and mirrors the new count into savedShotCount. The block must
// still have a free row.
inline void declareShot(UnitRecord& unit, int32_t item, int32_t location, int block = 0) {
    const int16_t i = unit.shotCount[block]++;
    unit.shots[block][i] = DeclaredShot{};
    unit.shots[block][i].item = item;
    unit.shots[block][i].location = location;
    unit.savedShotCount[block] = unit.shotCount[block];
}

inline std::vector<int32_t> rowItems() {
    std::vector<int32_t> items;
    for (int32_t i = 0; i < attackOptions.count; ++i) items.push_back(attackOptions.rows[i].item);
    return items;
}

// Returns the first row with the item, at any location when location is negative, or nullptr when
// nothing matches.
inline const AttackOption* findRow(int32_t item, int32_t location = -1) {
    for (int32_t i = 0; i < attackOptions.count; ++i) {
        const AttackOption& row = attackOptions.rows[i];
        if (row.item == item && (location < 0 || row.location == location)) return &row;
    }
    return nullptr;
}

// Appends after the current rows. The default of 1000 shots is the count that rows show for
// weapons needing no ammunition.
inline void addRow(int32_t item, int32_t location, int32_t shots = 1000, int32_t toHit = 0) {
    AttackOption& row = attackOptions.rows[attackOptions.count++];
    row = AttackOption{};
    row.item = item;
    row.location = location;
    row.shots = shots;
    row.toHit = toHit;
}

inline std::string shotInfo() { return shotInfoState.shotInfoText; }

class AttackTest : public ::testing::Test {
protected:
    void SetUp() override {
        mapState.mapWidth = kMapSize;
        mapState.mapHeight = kMapSize;
        fillMap(kWaterSurfaceLevel);
        // Zeroing these tables keeps one test from seeing another's rows or flags.
        std::memset(&attackOptions, 0, sizeof attackOptions);
        std::memset(&shotInfoState, 0, sizeof shotInfoState);
        std::memset(seatState.optionFlags, 0, sizeof seatState.optionFlags);
        std::memset(seatState.enemyMatrix, 0, sizeof seatState.enemyMatrix);
        std::memset(seatState.playerToHitModifier, 0, sizeof seatState.playerToHitModifier);
        // Players 0 and 1 are made enemies of each other, and player 0 acts.
        seatState.enemyMatrix[0][1] = seatState.enemyMatrix[1][0] = 1;
        phaseState.aktPlr = 0;
        dataFileCalls = {};
        dataFileCalls.interfaceText = fakeInterfaceText;
        renderCalls = {};
    }

    void TearDown() override {
        // Frees every unit placed during the test; dataFileCalls is reset so the fake does not
        // outlive the fixture.
        for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
        dataFileCalls = {};
    }

    // Puts a copy of the unit into the acting player's list, where the
    // neighbour lookups search.
    UnitRecord* place(const UnitRecord& unit) {
        UnitRecord* record = allocUnitRecord();
        *record = unit;
        record->nextSlot = 0;
        // pushFront makes the copy the list head, so the unit placed last is met first; the list
        // owns it until TearDown.
        pushFront(unitState.unitLists[phaseState.aktPlr], record);
        return record;
    }

    // Starts the explanation text as the target menu does.
    void startShotInfo() { std::strcpy(shotInfoState.shotInfoText, "Shot\n"); }
};

}  // namespace attack_test
