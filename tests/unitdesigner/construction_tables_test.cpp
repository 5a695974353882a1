// The construction rules read the equipment tables of the rules engine; the
// lists the designer's rules give must be exactly those tables.

#include <gtest/gtest.h>

#include <map>

#include "rules/item_tables.h"

namespace {

// Compares all 81 entries of engineWeightTable with the literal list; the list never falls, rising
// from 0 at indices 0 and 1 to 210 at index 80.
TEST(ConstructionTables, EngineWeightsAreTheDesignersList) {
    const int32_t expected[81] = {
        0,   0,   2,   2,   2,   2,   4,   4,   4,   4,   6,   6,   6,   8,   8,   8,   10,  10,  12,  12,  12,
        14,  14,  16,  16,  16,  18,  18,  20,  20,  22,  22,  24,  24,  24,  28,  28,  30,  30,  32,  34,  34,
        36,  38,  40,  40,  42,  44,  46,  48,  50,  52,  54,  56,  58,  62,  64,  66,  70,  72,  76,  78,  82,
        86,  90,  94,  98,  102, 108, 114, 118, 126, 132, 138, 146, 154, 164, 174, 184, 196, 210,
    };
    // The streamed index names each failing entry, and since EXPECT_EQ does not stop the test,
    // every mismatch among the 81 is reported.
    for (int i = 0; i < 81; ++i) EXPECT_EQ(engineWeightTable[i], expected[i]) << "index " << i;
}

// Checks the 19 rows for 10 to 100 t in steps of 5, both straight from structureTable and through
// lookupStructure, which must pick the same row and the matching column.
TEST(ConstructionTables, StructureRowsAreTheDesignersList) {
    // Row tonnage / 5 - 2: centre torso, side torso, arm, leg.
    const int32_t expected[19][4] = {
        {4, 3, 1, 2},     {5, 4, 2, 3},     {6, 5, 3, 4},     {8, 6, 4, 6},     {10, 7, 5, 7},
        {11, 8, 6, 8},    {12, 10, 6, 10},  {14, 11, 7, 11},  {16, 12, 8, 12},  {18, 13, 9, 13},
        {20, 14, 10, 14}, {21, 15, 10, 15}, {22, 15, 11, 15}, {23, 16, 12, 16}, {25, 17, 13, 17},
        {27, 18, 14, 18}, {29, 19, 15, 19}, {30, 20, 16, 20}, {31, 21, 17, 21},
    };
    for (int32_t tonnage = 10; tonnage <= 100; tonnage += 5) {
        // Worked example: 50 t gives row 50 / 5 - 2 = 8, expected {16, 12, 8, 12}; 10 t gives row
        // 0 and 100 t row 18, the last.
        const int32_t row = tonnage / 5 - 2;
        for (int c = 0; c < 4; ++c) EXPECT_EQ(structureTable[row][c], expected[row][c]) << tonnage << " t";
        EXPECT_EQ(lookupStructure(tonnage, kLocCentreTorso), expected[row][0]);
        // Only one side of each pair is checked here: the left torso must read the side-torso
        // column, the right arm the arm column and the left leg the leg column.
        EXPECT_EQ(lookupStructure(tonnage, kLocLeftTorso), expected[row][1]);
        EXPECT_EQ(lookupStructure(tonnage, kLocRightArm), expected[row][2]);
        EXPECT_EQ(lookupStructure(tonnage, kLocLeftLeg), expected[row][3]);
        // The head is 3 at every tonnage and is not part of the table.
        EXPECT_EQ(lookupStructure(tonnage, kLocHead), 3);
    }
}

TEST(ConstructionTables, LocationSlotsAreTheDesignersList) {
    // Six slots at indices 2, 3 and 7, twelve elsewhere; with eight initializers, a larger
    // kLocationCount would expect 0 for the extra entries and a smaller one would not compile.
    const int32_t expected[kLocationCount] = {12, 12, 6, 6, 12, 12, 12, 6};
    for (int l = 0; l < kLocationCount; ++l) EXPECT_EQ(locationSlots[l], expected[l]);
}

// Ids missing from the map must give 0, e.g. 48, 50 to 53 and 87 to 90 sit between listed ids and
// must still read 0, while 16 reads 8.
TEST(ConstructionTables, ItemValuesAreTheDesignersList) {
    // Every id 0-100 not listed is 0, ids 99 and 100 included.
    const std::map<int32_t, int32_t> listed = {
        {16, 8},   {17, 8},   {18, 31},  {19, 32},  {20, 76},  {21, 108}, {22, 79},  {23, 110}, {24, 136},
        {25, 40},  {26, 2},   {27, 24},  {28, 51},  {29, 144}, {30, 94},  {31, 123}, {32, 123}, {33, 228},
        {34, 29},  {35, 58},  {36, 87},  {37, 117}, {38, 50},  {39, 17},  {40, 25},  {41, 34},  {42, 51},
        {43, 4},   {44, 4},   {45, 250}, {46, 50},  {47, 60},  {49, 20},  {54, 21},  {55, 16},  {56, 51},
        {57, 74},  {58, 166}, {59, 177}, {60, 228}, {61, 40},  {62, 2},   {63, 42},  {64, 74},  {65, 82},
        {66, 144}, {67, 123}, {68, 247}, {69, 164}, {70, 329}, {71, 228}, {72, 46},  {73, 91},  {74, 137},
        {75, 183}, {76, 50},  {77, 17},  {78, 25},  {79, 34},  {80, 49},  {81, 51},  {82, 74},  {83, 4},
        {84, 4},   {85, 250}, {86, 50},  {91, 60},  {92, 20},
    };
    // The bound includes 100, so both ends of the range are checked.
    for (int32_t id = 0; id <= 100; ++id) {
        const auto it = listed.find(id);
        EXPECT_EQ(lookupItemValue(id), it == listed.end() ? 0 : it->second) << "id " << id;
    }
}

}  // namespace
