#include "rules/item_tables.h"

#include <algorithm>

// Columns: 2d6 roll 2-12.
const int32_t hitLocationTable[4][11] = {
    {  4,   0,   0,   2,   1,   4,   6,   7,   5,   5,   3},  // front
    {  6,   7,   5,   5,   7,   6,   4,   1,   0,   2,   3},  // left
    {  8,   0,   0,   2,  10,   8,   9,   7,   5,   5,   3},  // rear
    {  1,   2,   0,   0,   2,   1,   4,   6,   5,   7,   3},  // right
};

// Columns: one die 1-6.
const int32_t punchLocationTable[4][6] = {
    {  5,   6,   4,   1,   0,   3},  // front
    {  6,   6,   4,   5,   5,   3},  // left
    {  5,   9,   8,  10,   0,   3},  // rear
    {  1,   1,   4,   0,   0,   3},  // right
};

// Arm to side torso, side torso to centre torso, leg to side torso.
const int32_t damageTransferTable[kLocationCount] = {1, 4, 1, 4, 4, 6, 4, 6};

// Columns: 2d6 roll 2-12.
const int32_t clusterHitsTable[7][11] = {
    {  1,   1,   1,   1,   1,   1,   2,   2,   2,   2,   2},  // size 2
    {  1,   2,   2,   2,   2,   3,   3,   3,   3,   4,   4},  // size 4
    {  2,   2,   3,   3,   4,   4,   4,   5,   5,   6,   6},  // size 6
    {  1,   2,   2,   3,   3,   3,   3,   4,   4,   5,   5},  // size 5
    {  3,   3,   4,   6,   6,   6,   6,   8,   8,  10,  10},  // size 10
    {  5,   5,   6,   9,   9,   9,   9,  12,  12,  15,  15},  // size 15
    {  6,   6,   9,  12,  12,  12,  12,  16,  16,  20,  20},  // size 20
};

// Columns: 1-5 missile pairs.
const int32_t battleArmourMissileHits[11][5] = {
    {  1,   1,   2,   2,   3},  // roll 2
    {  1,   2,   2,   3,   3},  // roll 3
    {  1,   2,   3,   3,   4},  // roll 4
    {  1,   2,   3,   4,   6},  // roll 5
    {  1,   2,   4,   4,   6},  // roll 6
    {  1,   3,   4,   5,   6},  // roll 7
    {  2,   3,   4,   5,   6},  // roll 8
    {  2,   3,   5,   6,   8},  // roll 9
    {  2,   3,   5,   7,   8},  // roll 10
    {  2,   4,   6,   8,  10},  // roll 11
    {  2,   4,   6,   8,  10},  // roll 12
};

// Columns: 1-5 troopers.
const int32_t battleArmourTrooperHits[11][5] = {
    {  1,   1,   1,   1,   1},  // roll 2
    {  1,   1,   1,   2,   2},  // roll 3
    {  1,   1,   2,   2,   2},  // roll 4
    {  1,   1,   2,   2,   3},  // roll 5
    {  1,   1,   2,   2,   3},  // roll 6
    {  1,   2,   2,   3,   3},  // roll 7
    {  1,   2,   2,   3,   4},  // roll 8
    {  1,   2,   3,   3,   4},  // roll 9
    {  1,   2,   3,   4,   4},  // roll 10
    {  1,   2,   3,   4,   5},  // roll 11
    {  1,   2,   3,   4,   5},  // roll 12
};

// Columns: range 0-6 in hexes.
const int32_t infantryRangeTable[5][7] = {
    {  2,   4,   6, 100, 100, 100, 100},  // kind 0
    {  2,   4,   6,   8, 100, 100, 100},  // kind 1
    {  3,   4,   6, 100, 100, 100, 100},  // kind 2
    {  2,   4,   6,   8, 100, 100, 100},  // kind 3
    {  2,   4,   4,   6,   6,   8,   8},  // kind 34
};

// Columns: 1-28 troopers.
const int32_t infantryDamageTable[5][infantryMaxTroopers] = {
    // kind 0: one point per four troopers
    {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7},
    // kind 1
    {1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 10},
    // kind 2
    {1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 10},
    // kind 3: one point per two troopers
    {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14},
    // kind 34: one point per two troopers
    {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14},
};

namespace {

// Index of a 2d6 roll into the roll columns or rows.
int32_t rollIndex(int32_t roll) {
    return std::clamp(roll, 2, 12) - 2;
}

}  // namespace

int32_t lookupClusterHits(int32_t column, int32_t roll) {
    return clusterHitsTable[std::clamp(column, 0, 6)][rollIndex(roll)];
}

int32_t lookupBattleArmourMissileHits(int32_t roll, int32_t pairs) {
    return battleArmourMissileHits[rollIndex(roll)][std::clamp(pairs, 1, 5) - 1];
}

int32_t lookupBattleArmourTrooperHits(int32_t roll, int32_t troopers) {
    return battleArmourTrooperHits[rollIndex(roll)][std::clamp(troopers, 1, 5) - 1];
}

int32_t infantryTableRow(int32_t weaponKind) {
    return weaponKind == infantryInfernoKind ? 4 : std::clamp(weaponKind, 0, 3);
}

int32_t lookupInfantryRange(int32_t weaponKind, int32_t range) {
    return infantryRangeTable[infantryTableRow(weaponKind)][std::clamp(range, 0, 6)];
}

int32_t lookupInfantryDamage(int32_t weaponKind, int32_t troopers) {
    return infantryDamageTable[infantryTableRow(weaponKind)][std::clamp(troopers, 1, infantryMaxTroopers) - 1];
}
