/*
 * Defines the constant equipment columns declared in the header and the lookup functions that read
 * them by item id. Each column covers a fixed id range and is indexed by the id less the first id
 * it covers, so the weapon columns start at id 16, item weight at 11, tech base at 14, and item
 * slots and item value at 0. The lookups check the range before indexing and return a fixed
 * default for ids outside it. Weight and tech base also fall back to the ammunition range 170-249.
 * Nothing here writes to the tables, so the lookups can be called in any order.
 */
#include "rules/item_tables.h"

// Ids 16-88.
const int32_t itemDamage[weaponTableCount] = {
      3,   3,   5,   6,   8,   8,   9,  10,  10,   0,  // 16-25
      2,   2,   5,   5,  10,  10,  20,  15,   5,  10,  // 26-35
     15,  20,   0,   4,   4,   8,  12,   2,   2,   0,  // 36-45
      0,   0,   0,   0,   0,   0,  10,   0,   5,   3,  // 46-55
      7,   7,  10,  10,  15,   0,   2,   2,   2,   5,  // 56-65
      5,  10,  10,  20,  20,  15,   5,  10,  15,  20,  // 66-75
      0,   4,   4,   8,   8,  12,  12,   2,   2,   0,  // 76-85
      0,   0,   0,  // 86-88
};

// Laid out like itemDamage, one entry per id 16-88 at index id - 16.
const int32_t itemHeat[weaponTableCount] = {
      1,   2,   3,   4,   8,  12,  10,  10,  15,   1,  // 16-25
      0,   1,   1,   1,   3,   2,   7,   1,   2,   4,  // 26-35
      5,   6,   0,   2,   2,   3,   4,   3,   3,   0,  // 36-45
      0,   0,   0,   0,   0,   0,   0,   0,   2,   2,  // 46-55
      5,   4,  12,  10,  15,   1,   0,   1,   1,   1,  // 56-65
      1,   2,   3,   6,   7,   1,   2,   4,   5,   6,  // 66-75
      0,   2,   2,   3,   3,   4,   4,   3,   3,   0,  // 76-85
      0,   0,   0,  // 86-88
};

// Indexed like itemDamage, but the values can differ: id 31 has damage 10 and expected damage 5,
// so lookupItemDamage(31) and lookupExpectedDamage(31) return different numbers.
const int32_t expectedDamage[weaponTableCount] = {
      3,   3,   5,   6,   8,   8,   9,  10,  10,   0,  // 16-25
      2,   2,   5,   5,  10,   5,  20,  15,   3,   5,  // 26-35
      8,  10,   0,   2,   4,   4,   6,   2,   2,   0,  // 36-45
      0,   0,   0,   0,   0,   0,  10,   0,   5,   3,  // 46-55
      7,   7,  10,  10,  15,   0,   2,   1,   2,   3,  // 56-65
      5,   5,  10,  10,  20,  15,   3,   5,   8,  10,  // 66-75
      0,   2,   4,   4,   8,   6,  12,   2,   2,   0,  // 76-85
      0,   0,   0,  // 86-88
};

// classifyRange compares a range against the short, medium and long rows in that order, so each
// id's values rise down the rows. For example, id 23 (index 7) has minimum 3, short 6, medium 12
// and long 18, so range 8 classifies as medium.
const int32_t rangeTables[4][weaponTableCount] = {
    // minimum
    {
          0,   0,   0,   0,   0,   0,   0,   3,   0,   0,  // 16-25
          0,   4,   3,   2,   0,   0,   0,   2,   6,   6,  // 26-35
          6,   6,   0,   0,   0,   0,   0,   0,   0,   0,  // 36-45
          0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 46-55
          0,   0,   0,   0,   0,   0,   0,   4,   2,   3,  // 56-65
          0,   0,   0,   0,   2,   4,   4,   4,   4,   0,  // 66-75
          0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 76-85
          0,   0,   0,  // 86-88
    },
    // short
    {
          1,   1,   3,   2,   5,   7,   3,   6,   7,   0,  // 16-25
          1,   8,   6,   6,   5,   6,   3,   7,   7,   7,  // 26-35
          7,   7,   3,   3,   3,   3,   3,   1,   1,   0,  // 36-45
          0,   0,   0,   0,   0,   0,   0,   0,   2,   2,  // 46-55
          5,   4,   8,   6,   7,   0,   1,  10,   9,   8,  // 56-65
          7,   6,   6,   4,   4,   7,   7,   7,   7,   7,  // 66-75
          4,   3,   4,   3,   4,   3,   4,   1,   1,   0,  // 76-85
          0,   0,   0,  // 86-88
    },
    // medium
    {
          2,   2,   6,   4,  10,  14,   7,  12,  14,   0,  // 16-25
          2,  16,  12,  13,  10,  12,   6,  15,  14,  14,  // 26-35
         14,  14,   6,   6,   6,   6,   6,   2,   2,   0,  // 36-45
          0,   0,   0,   0,   0,   0,   0,   0,   4,   4,  // 46-55
         10,   8,  15,  14,  14,   0,   2,  20,  18,  15,  // 56-65
         14,  12,  12,   8,   8,  15,  14,  14,  14,  14,  // 66-75
          8,   6,   8,   6,   8,   6,   8,   2,   2,   0,  // 76-85
          0,   0,   0,  // 86-88
    },
    // long
    {
          3,   3,   9,   6,  15,  19,  10,  18,  23,   0,  // 16-25
          3,  24,  18,  20,  15,  18,   9,  22,  21,  21,  // 26-35
         21,  21,   9,   9,   9,   9,   9,   3,   3,   0,  // 36-45
          0,   0,   0,   0,   0,   0,   0,   0,   6,   6,  // 46-55
         15,  12,  25,  20,  23,   0,   3,  30,  27,  24,  // 56-65
         21,  18,  18,  12,  12,  22,  21,  21,  21,  21,  // 66-75
         12,   9,  12,   9,  12,   9,  12,   3,   3,   0,  // 76-85
          0,   0,   0,  // 86-88
    },
};

// Ids 0-100.
const int32_t itemSlots[itemSlotsLastId + 1] = {
      0,   1,   0,   4,   1,   1,   1,   1,   1,   1,  // 0-9
      1,   1,   1,   1,   1,   3,   1,   1,   1,   1,  // 10-19
      2,   2,   2,   3,   3,   1,   1,   1,   4,   5,  // 20-29
      7,   6,  10,   7,   1,   2,   3,   5,   2,   1,  // 30-39
      1,   1,   2,   1,   1,   1,   2,   2,   1,   1,  // 40-49
      0,   6,   0,   2,   1,   1,   1,   1,   1,   2,  // 50-59
      2,   1,   1,   3,   2,   4,   3,   5,   4,   9,  // 60-69
      8,   6,   1,   1,   2,   4,   1,   1,   1,   1,  // 70-79
      1,   1,   2,   1,   1,   1,   1,   0,   0,   2,  // 80-89
      1,   1,   1,   0,   0,   0,   0,   0,   1,   1,  // 90-99
      1,  // 100-100
};

// Ids 11-92.
const int32_t itemWeight[itemWeightLastId - itemWeightFirstId + 1] = {
      0,   0,   0,   4,   4,   2,   4,   4,   8,  20,  // 11-20
     20,  28,  28,  28,   2,   2,  24,  32,  36,  48,  // 21-30
     44,  56,  60,   8,  20,  28,  40,  12,   4,   6,  // 31-40
      8,  12,   2,   4,   4,   6,   6,   4,   2,   0,  // 41-50
      0,   0,  12,   2,   4,   4,   8,  16,  24,  24,  // 51-60
      2,   1,  20,  20,  28,  28,  40,  40,  48,  48,  // 61-70
     48,   4,  10,  14,  20,   8,   2,   4,   4,   8,  // 71-80
      6,  12,   2,   2,   4,   4,   0,   0,   4,   4,  // 81-90
      4,   2,  // 91-92
};

// Ids 14-92.
const int32_t itemTechBase[itemTechBaseLastId - itemTechBaseFirstId + 1] = {
      0,   1,   0,   1,   0,   1,   0,   1,   1,   0,  // 14-23
      1,   1,   0,   0,   0,   1,   0,   1,   0,   1,  // 24-33
      0,   0,   0,   0,   1,   0,   1,   0,   0,   0,  // 34-43
      0,   1,   1,   1,   1,   1,   1,   1,   3,   3,  // 44-53
      2,   2,   2,   2,   2,   2,   2,   2,   2,   2,  // 54-63
      2,   2,   2,   2,   2,   2,   2,   2,   2,   2,  // 64-73
      2,   2,   2,   2,   2,   2,   2,   2,   2,   2,  // 74-83
      2,   2,   2,   2,   2,   2,   2,   2,   2,  // 84-92
};

// Ids 0-98.
const int32_t itemValue[itemValueLastId + 1] = {
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 0-9
      0,   0,   0,   0,   0,   0,   8,   8,  31,  32,  // 10-19
     76, 108,  79, 110, 136,  40,   2,  24,  51, 144,  // 20-29
     94, 123, 123, 228,  29,  58,  87, 117,  50,  17,  // 30-39
     25,  34,  51,   4,   4, 250,  50,  60,   0,  20,  // 40-49
      0,   0,   0,   0,  21,  16,  51,  74, 166, 177,  // 50-59
    228,  40,   2,  42,  74,  82, 144, 123, 247, 164,  // 60-69
    329, 228,  46,  91, 137, 183,  50,  17,  25,  34,  // 70-79
     49,  51,  74,   4,   4, 250,  50,   0,   0,   0,  // 80-89
      0,  60,  20,   0,   0,   0,   0,   0,   0,  // 90-98
};

namespace {

// Every weapon-column lookup goes through this guard, so no index outside 0 to weaponTableCount -
// 1 is read.
bool hasWeaponColumns(int32_t id) {
    return id >= weaponTableFirstId && id <= weaponTableLastId;
}

}  // namespace

// An id outside 16-88 returns 0, the same as a zero entry, so a caller cannot tell an uncovered id
// from a covered one with no damage.
int32_t lookupItemDamage(int32_t id) {
    return hasWeaponColumns(id) ? itemDamage[id - weaponTableFirstId] : 0;
}

int32_t lookupItemHeat(int32_t id) {
    return hasWeaponColumns(id) ? itemHeat[id - weaponTableFirstId] : 0;
}

int32_t lookupExpectedDamage(int32_t id) {
    return hasWeaponColumns(id) ? expectedDamage[id - weaponTableFirstId] : 0;
}

// row is used as the first index without a check, so it must be one of the four RangeRow values.
int32_t lookupWeaponRange(int32_t id, RangeRow row) {
    return hasWeaponColumns(id) ? rangeTables[row][id - weaponTableFirstId] : 0;
}

// The checks run from short to long and the first match wins. Range 0 or less is short for every
// covered id. An id whose long value is 0, such as 25, is short at range 0 and out of range at
// range 1.
RangeBand classifyRange(int32_t id, int32_t range) {
    if (!hasWeaponColumns(id)) return RangeBand::outOfRange;
    const int32_t i = id - weaponTableFirstId;
    if (range <= rangeTables[rangeShort][i]) return RangeBand::shortRange;
    if (range <= rangeTables[rangeMedium][i]) return RangeBand::mediumRange;
    if (range <= rangeTables[rangeLong][i]) return RangeBand::longRange;
    return RangeBand::outOfRange;
}

// Uncovered ids get a minimum of 0 from lookupWeaponRange, so they are never inside. For id 23,
// whose minimum is 3, range 3 returns true and range 4 returns false.
bool isInsideMinimumRange(int32_t id, int32_t range) {
    const int32_t minimum = lookupWeaponRange(id, rangeMinimum);
    return minimum > 0 && range <= minimum;
}

// Negative ids count 0 slots, ids 0-100 read the table, and any higher id counts one slot, so id
// 150 gives 1.
int32_t lookupItemSlots(int32_t id) {
    if (id < 0) return 0;
    return id <= itemSlotsLastId ? itemSlots[id] : 1;
}

// The order matters: 172 and 212 lie inside 170-249 and must be tested before the ammunition
// range, or they would get 4. So id 212 gives 2, id 213 gives 4, and id 100 gives 0.
int32_t lookupItemWeight(int32_t id) {
    if (id >= itemWeightFirstId && id <= itemWeightLastId) return itemWeight[id - itemWeightFirstId];
    if (id == 172 || id == 212) return 2;
    if (id >= ammoFirstId && id <= ammoLastId) return 4;
    return 0;
}

// Ids below 14, ids 93-169 and ids above 249 have no entry and get -1. For ammunition, the index
// is id - ammoFirstId.
int32_t lookupItemTechBase(int32_t id) {
    if (id >= itemTechBaseFirstId && id <= itemTechBaseLastId) return itemTechBase[id - itemTechBaseFirstId];
    if (id >= ammoFirstId && id <= ammoLastId) return ammoTechBase[id - ammoFirstId];
    return -1;
}

// For example, design 1 with item 0 gives true, design 2 with item 0 gives false, and design 0
// with item 1 gives false. For designs 0-2, a -1 from lookupItemTechBase matches none of the three
// tests.
bool mayCarryTech(int32_t designTechBase, int32_t itemTech) {
    return itemTech == techBaseAny || itemTech == designTechBase ||
           (itemTech == techBaseBasic && designTechBase == techBaseInnerSphere);
}

// Ids 0-98 read the table directly, and negative or larger ids give 0.
int32_t lookupItemValue(int32_t id) {
    return id >= 0 && id <= itemValueLastId ? itemValue[id] : 0;
}
