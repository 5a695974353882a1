/*
 * Holds construction tables for mech design: engine weight by rating in steps of 5, internal
 * structure points by tonnage in steps of 5 for each kind of body location, and the critical slots
 * of each location. The two lookup functions round and clamp their input into the table range, so
 * any rating or tonnage yields an entry.
 */
#include "rules/item_tables.h"

#include <algorithm>

const int32_t engineWeightTable[81] = {
      0,   0,   2,   2,   2,   2,   4,   4,   4,   4,  // ratings 0-45
      6,   6,   6,   8,   8,   8,  10,  10,  12,  12,  // ratings 50-95
     12,  14,  14,  16,  16,  16,  18,  18,  20,  20,  // ratings 100-145
     22,  22,  24,  24,  24,  28,  28,  30,  30,  32,  // ratings 150-195
     34,  34,  36,  38,  40,  40,  42,  44,  46,  48,  // ratings 200-245
     50,  52,  54,  56,  58,  62,  64,  66,  70,  72,  // ratings 250-295
     76,  78,  82,  86,  90,  94,  98, 102, 108, 114,  // ratings 300-345
    118, 126, 132, 138, 146, 154, 164, 174, 184, 196,  // ratings 350-395
    210,  // ratings 400-400
};

// Columns: centre torso, side torso, arm, leg.
const int32_t structureTable[19][4] = {
    {  4,   3,   1,   2},  // 10 tons
    {  5,   4,   2,   3},  // 15 tons
    {  6,   5,   3,   4},  // 20 tons
    {  8,   6,   4,   6},  // 25 tons
    { 10,   7,   5,   7},  // 30 tons
    { 11,   8,   6,   8},  // 35 tons
    { 12,  10,   6,  10},  // 40 tons
    { 14,  11,   7,  11},  // 45 tons
    { 16,  12,   8,  12},  // 50 tons
    { 18,  13,   9,  13},  // 55 tons
    { 20,  14,  10,  14},  // 60 tons
    { 21,  15,  10,  15},  // 65 tons
    { 22,  15,  11,  15},  // 70 tons
    { 23,  16,  12,  16},  // 75 tons
    { 25,  17,  13,  17},  // 80 tons
    { 27,  18,  14,  18},  // 85 tons
    { 29,  19,  15,  19},  // 90 tons
    { 30,  20,  16,  20},  // 95 tons
    { 31,  21,  17,  21},  // 100 tons
};

const int32_t locationSlots[kLocationCount] = {12, 12, 6, 6, 12, 12, 12, 6};

int32_t lookupEngineWeight(int32_t rating) {
    // Rounds up to the next multiple of 5: rating 247 gives (247 + 4) / 5 = 50, the entry for
    // rating 250. Ratings above 400 use the last entry, and negative ones use the first.
    return engineWeightTable[std::clamp((rating + 4) / 5, 0, 80)];
}

int32_t lookupStructure(int32_t tonnage, int32_t location) {
    // Rounds down instead: 73 tons gives 63 / 5 = 12, the 70-ton row. Below 10 tons the first row
    // is used, and above 100 tons the last. Head structure does not depend on tonnage, and an
    // unknown location yields 0.
    const int32_t* row = structureTable[std::clamp((tonnage - 10) / 5, 0, 18)];
    switch (location) {
        case kLocCentreTorso: return row[0];
        case kLocRightTorso: case kLocLeftTorso: return row[1];
        case kLocRightArm: case kLocLeftArm: return row[2];
        case kLocRightLeg: case kLocLeftLeg: return row[3];
        case kLocHead: return headStructure;
        default: return 0;
    }
}
