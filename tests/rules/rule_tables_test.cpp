/*
 * Checks the fixed rule tables and their lookup helpers: hit and punch locations, damage transfer,
 * cluster hits, battle armour missile and trooper hits, infantry range and damage, engine weight,
 * structure, slots per location, status flag indexes and 2d6 odds. Tables indexed by a 2d6 roll
 * start at roll 2 (index roll − 2) and tables by a single die at die 1 (index die − 1). Each table
 * is checked both by sample entries and by properties that must hold across it, and each lookup by
 * how it clamps arguments outside the table to the nearest row or column.
 */
#include "rules/item_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// ---- Hit locations --------------------------------------------------------------

TEST(HitLocationTable, SampleEntries) {
    struct Case {
        int32_t direction, roll, index;
    };
    const Case cases[] = {
        {0, 2, 4}, {0, 3, 0},  {0, 6, 1},  {0, 8, 6}, {0, 10, 5}, {1, 2, 6}, {1, 9, 1},
        {1, 11, 2}, {2, 2, 8}, {2, 6, 10}, {2, 8, 9}, {2, 7, 8},  {3, 3, 2}, {3, 11, 7},
    };
    // The roll maps to a row from 0, so roll 2 reads index 0 and roll 12 reads index 10.
    for (const Case& c : cases) {
        EXPECT_EQ(hitLocationTable[c.direction][c.roll - 2], c.index) << c.direction << "/" << c.roll;
    }
}

TEST(HitLocationTable, TwelveIsTheHeadAndOnlyRearHitsReachRearArmour) {
    for (int32_t direction = 0; direction < 4; ++direction) {
        EXPECT_EQ(hitLocationTable[direction][12 - 2], kLocHead) << direction;
        for (int32_t roll = 2; roll <= 12; ++roll) {
            const int32_t index = hitLocationTable[direction][roll - 2];
            EXPECT_GE(index, 0);
            // Only direction 2 may name indexes beyond the plain locations, up to the armour
            // location count; every other direction stays below kLocationCount.
            EXPECT_LT(index, direction == 2 ? kArmourLocationCount : kLocationCount) << direction << "/" << roll;
        }
    }
}

TEST(PunchLocationTable, SampleEntriesAndNoLegs) {
    struct Case {
        int32_t direction, die, index;
    };
    const Case cases[] = {{0, 1, 5}, {0, 4, 1}, {1, 4, 5}, {2, 2, 9}, {2, 4, 10}, {3, 1, 1}, {3, 5, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(punchLocationTable[c.direction][c.die - 1], c.index) << c.direction << "/" << c.die;
    }
    for (int32_t direction = 0; direction < 4; ++direction) {
        // A die of 6 hits the head from every direction, and no die reaches either leg.
        EXPECT_EQ(punchLocationTable[direction][6 - 1], kLocHead);
        for (int32_t die = 1; die <= 6; ++die) {
            const int32_t index = punchLocationTable[direction][die - 1];
            EXPECT_NE(index, kLocRightLeg);
            EXPECT_NE(index, kLocLeftLeg);
        }
    }
}

TEST(DamageTransferTable, PassesDamageInward) {
    const int32_t expected[kLocationCount] = {kLocRightTorso, kLocCentreTorso, kLocRightTorso, kLocCentreTorso,
                                              kLocCentreTorso, kLocLeftTorso,   kLocCentreTorso, kLocLeftTorso};
    // Every entry names one of the three torsos, where a location's excess damage goes.
    for (int32_t l = 0; l < kLocationCount; ++l) EXPECT_EQ(damageTransferTable[l], expected[l]) << l;
}

// ---- Clusters --------------------------------------------------------------------

TEST(ClusterHitsTable, ColumnsAreLauncherSizesInTheFixedOrder) {
    // The columns are not sorted by size: the launcher of 5 comes after the 6.
    const int32_t sizes[7] = {2, 4, 6, 5, 10, 15, 20};
    for (int32_t column = 0; column < 7; ++column) {
        EXPECT_EQ(clusterHitsTable[column][12 - 2], sizes[column]) << column;
        for (int32_t roll = 3; roll <= 12; ++roll) {
            // Hits never fall as the roll rises, and never exceed the launcher size, which roll 12
            // reaches exactly.
            EXPECT_GE(clusterHitsTable[column][roll - 2], clusterHitsTable[column][roll - 3]) << column;
            EXPECT_LE(clusterHitsTable[column][roll - 2], sizes[column]) << column;
        }
    }
}

TEST(ClusterHitsTable, SampleEntries) {
    struct Case {
        int32_t column, roll, hits;
    };
    const Case cases[] = {{0, 7, 1}, {0, 8, 2}, {1, 3, 2}, {2, 6, 4}, {3, 5, 3},
                          {4, 5, 6}, {4, 9, 8}, {5, 4, 6}, {6, 2, 6}, {6, 9, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(clusterHitsTable[c.column][c.roll - 2], c.hits) << c.column << "/" << c.roll;
        // The raw table and the lookup must agree on every sample inside the table.
        EXPECT_EQ(lookupClusterHits(c.column, c.roll), c.hits) << c.column << "/" << c.roll;
    }
}

TEST(ClusterHitsTable, LookupClampsRollAndColumn) {
    // Roll 14 reads row 12 and roll 0 reads row 2; column 9 reads the last column (20) and column
    // −1 the first (2).
    EXPECT_EQ(lookupClusterHits(6, 14), 20);
    EXPECT_EQ(lookupClusterHits(6, 0), 6);
    EXPECT_EQ(lookupClusterHits(9, 12), 20);
    EXPECT_EQ(lookupClusterHits(-1, 12), 2);
}

// ---- Battle armour -------------------------------------------------------------

TEST(BattleArmourMissileHits, SampleEntriesAndFullSalvoOnElevenUp) {
    struct Case {
        int32_t roll, pairs, hits;
    };
    const Case cases[] = {{2, 1, 1}, {8, 1, 2}, {7, 2, 3}, {4, 3, 3}, {10, 4, 7}, {9, 4, 6}, {2, 5, 3}, {5, 5, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(battleArmourMissileHits[c.roll - 2][c.pairs - 1], c.hits) << c.roll << "/" << c.pairs;
        EXPECT_EQ(lookupBattleArmourMissileHits(c.roll, c.pairs), c.hits) << c.roll << "/" << c.pairs;
    }
    for (int32_t pairs = 1; pairs <= 5; ++pairs) {
        // Rolls of 11 and 12 hit with the full salvo, two missiles per pair, and no roll hits
        // more.
        EXPECT_EQ(battleArmourMissileHits[11 - 2][pairs - 1], 2 * pairs);
        EXPECT_EQ(battleArmourMissileHits[12 - 2][pairs - 1], 2 * pairs);
        for (int32_t roll = 2; roll <= 12; ++roll) EXPECT_LE(battleArmourMissileHits[roll - 2][pairs - 1], 2 * pairs);
    }
}

TEST(BattleArmourTrooperHits, SampleEntriesAndNeverMoreThanTheTroopers) {
    struct Case {
        int32_t roll, troopers, hits;
    };
    const Case cases[] = {{7, 2, 2}, {6, 2, 1}, {4, 3, 2}, {9, 3, 3}, {3, 4, 2}, {10, 4, 4}, {5, 5, 3}, {8, 5, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(battleArmourTrooperHits[c.roll - 2][c.troopers - 1], c.hits) << c.roll << "/" << c.troopers;
        EXPECT_EQ(lookupBattleArmourTrooperHits(c.roll, c.troopers), c.hits) << c.roll << "/" << c.troopers;
    }
    for (int32_t troopers = 1; troopers <= 5; ++troopers) {
        // A roll of 12 hits every trooper, and any roll hits at least one.
        EXPECT_EQ(battleArmourTrooperHits[12 - 2][troopers - 1], troopers);
        for (int32_t roll = 2; roll <= 12; ++roll) {
            EXPECT_GE(battleArmourTrooperHits[roll - 2][troopers - 1], 1);
            EXPECT_LE(battleArmourTrooperHits[roll - 2][troopers - 1], troopers);
        }
    }
}

TEST(BattleArmourLookups, CountsAndRollsOutsideTheTableAreClamped) {
    struct Case {
        int32_t roll, count, missileHits, trooperHits;
    };
    // Roll 1 reads row 2, as the sample case for roll 2 with five pairs (3 hits) shows.
    const Case cases[] = {
        {7, 0, 1, 1},   // no pair or trooper left reads the one-count column
        {7, -3, 1, 1},
        {12, 6, 10, 5},  // a sixth trooper or pair reads the five-count column
        {12, 40, 10, 5},
        {14, 3, 6, 3},   // a roll raised past 12 reads row 12
        {1, 5, 3, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lookupBattleArmourMissileHits(c.roll, c.count), c.missileHits) << c.roll << "/" << c.count;
        EXPECT_EQ(lookupBattleArmourTrooperHits(c.roll, c.count), c.trooperHits) << c.roll << "/" << c.count;
    }
}

// ---- Infantry --------------------------------------------------------------------

TEST(InfantryRangeTable, RowsByWeaponKind) {
    struct Case {
        int32_t kind, range, modifier;
    };
    const Case cases[] = {
        {0, 0, 2}, {0, 2, 6}, {0, 3, 100}, {1, 3, 8}, {1, 4, 100}, {2, 0, 3}, {2, 3, 100},
        {3, 3, 8}, {34, 2, 4}, {34, 4, 6}, {34, 6, 8},
    };
    for (const Case& c : cases) EXPECT_EQ(lookupInfantryRange(c.kind, c.range), c.modifier) << c.kind << "@" << c.range;
    // Row 4 is the row that kind 34 selects, as the row test below shows.
    EXPECT_EQ(infantryRangeTable[4][5], 8);
    EXPECT_EQ(infantryRangeTable[2][0], 3);
    EXPECT_EQ(infantryRangeTable[0][6], infantryOutOfReach);
}

TEST(InfantryRangeTable, RangesBeyondTheColumnsReadTheNearestColumn) {
    // Range 7 of a unit attack and range 0 of a hex attack (column range - 1)
    // have no column of their own.
    EXPECT_EQ(lookupInfantryRange(34, 7), 8);
    EXPECT_EQ(lookupInfantryRange(0, 7), infantryOutOfReach);
    EXPECT_EQ(lookupInfantryRange(34, -1), 2);
    EXPECT_EQ(lookupInfantryRange(2, -1), 3);
    EXPECT_EQ(lookupInfantryRange(1, 50), infantryOutOfReach);
}

TEST(InfantryTables, KindsSelectRows) {
    struct Case {
        int32_t kind, row;
    };
    // Kinds 0 to 3 pick their own rows and 34 picks row 4; −1 falls to row 0 and the other listed
    // kinds (4, 33, 35) fall to row 3.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {34, 4}, {-1, 0}, {4, 3}, {33, 3}, {35, 3}};
    for (const Case& c : cases) EXPECT_EQ(infantryTableRow(c.kind), c.row) << c.kind;
}

TEST(InfantryDamageTable, DamageByTroopers) {
    struct Case {
        int32_t kind, troopers, damage;
    };
    const Case cases[] = {
        {0, 1, 1},   {0, 4, 1},   {0, 5, 2},   {0, 24, 6},  {0, 25, 7},  {0, 28, 7},
        {1, 4, 1},   {1, 5, 2},   {1, 8, 3},   {1, 27, 9},  {1, 28, 10}, {2, 14, 5},
        {2, 28, 10}, {3, 1, 1},   {3, 3, 2},   {3, 28, 14}, {34, 2, 1},  {34, 27, 14},
    };
    for (const Case& c : cases) {
        // The raw read goes through infantryTableRow, so kind 34 reads row 4.
        EXPECT_EQ(infantryDamageTable[infantryTableRow(c.kind)][c.troopers - 1], c.damage) << c.kind << "x" << c.troopers;
        EXPECT_EQ(lookupInfantryDamage(c.kind, c.troopers), c.damage) << c.kind << "x" << c.troopers;
    }
}

TEST(InfantryDamageTable, KindRulesHoldForEveryTrooperCount) {
    const int32_t kinds12[28] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 10};
    for (int32_t n = 1; n <= infantryMaxTroopers; ++n) {
        // Kind 0 does one point per four troopers rounded up, 25 giving 7; kinds 1 and 2 share one
        // series, and kinds 3 and 34 do half rounded up, 27 giving 14.
        EXPECT_EQ(infantryDamageTable[0][n - 1], (n + 3) / 4) << n;
        EXPECT_EQ(infantryDamageTable[1][n - 1], kinds12[n - 1]) << n;
        EXPECT_EQ(infantryDamageTable[2][n - 1], kinds12[n - 1]) << n;
        EXPECT_EQ(infantryDamageTable[3][n - 1], (n + 1) / 2) << n;
        EXPECT_EQ(infantryDamageTable[4][n - 1], (n + 1) / 2) << n;
    }
}

TEST(InfantryDamageTable, TrooperCountsOutsideOneToTwentyEightAreClamped) {
    // Zero or negative troopers read one trooper, 40 reads 28, and kind 99 falls to row 3, so 28
    // troopers do 14.
    EXPECT_EQ(lookupInfantryDamage(0, 0), 1);
    EXPECT_EQ(lookupInfantryDamage(3, -4), 1);
    EXPECT_EQ(lookupInfantryDamage(0, 40), 7);
    EXPECT_EQ(lookupInfantryDamage(34, 29), 14);
    EXPECT_EQ(lookupInfantryDamage(99, 28), 14);
}

// ---- Construction ----------------------------------------------------------------

TEST(EngineWeightTable, IndexedByRatingRoundedUpToAStepOfFive) {
    // Eighty-one entries, one per step of 5 from rating 0 to 400; rating 6 rounds up to 10 and
    // reads the same weight, 2.
    static_assert(sizeof(engineWeightTable) / sizeof(int32_t) == 81);
    struct Case {
        int32_t rating, weight;
    };
    const Case cases[] = {
        {0, 0},    {5, 0},     {6, 2},     {10, 2},    {100, 12},  {175, 28},  {200, 34},
        {250, 50}, {275, 62},  {300, 76},  {325, 94},  {350, 118}, {395, 196}, {400, 210},
    };
    for (const Case& c : cases) EXPECT_EQ(lookupEngineWeight(c.rating), c.weight) << c.rating;
    // Weight never falls as the rating rises.
    for (int32_t i = 1; i < 81; ++i) EXPECT_GE(engineWeightTable[i], engineWeightTable[i - 1]) << i;
}

TEST(EngineWeightTable, RatingsOutsideTheTableAreClamped) {
    // Ratings above 400 read the 400 entry, and negative ratings read the rating-0 entry.
    EXPECT_EQ(lookupEngineWeight(401), 210);
    EXPECT_EQ(lookupEngineWeight(1000), 210);
    EXPECT_EQ(lookupEngineWeight(-50), 0);
}

TEST(StructureTable, PointsByTonnageAndLocation) {
    struct Case {
        int32_t tonnage, location, points;
    };
    const Case cases[] = {
        {10, kLocCentreTorso, 4},  {10, kLocLeftTorso, 3},  {10, kLocRightArm, 1},  {10, kLocLeftLeg, 2},
        {50, kLocCentreTorso, 16}, {50, kLocRightTorso, 12}, {50, kLocLeftArm, 8},  {50, kLocRightLeg, 12},
        {65, kLocCentreTorso, 21}, {70, kLocLeftArm, 11},   {75, kLocRightTorso, 16}, {100, kLocCentreTorso, 31},
        {100, kLocLeftLeg, 21},    {100, kLocHead, 3},      {10, kLocHead, 3},       {50, kLocCentreTorsoRear, 0},
    };
    // The head reads 3 at every tonnage, and the rear centre torso has no structure of its own.
    for (const Case& c : cases) EXPECT_EQ(lookupStructure(c.tonnage, c.location), c.points) << c.tonnage << "/" << c.location;
    // Raw rows step by 5 tons from 10 tons, so 90 tons is row 16.
    EXPECT_EQ(structureTable[(90 - 10) / 5][0], 29);
    EXPECT_EQ(structureTable[(90 - 10) / 5][3], 19);
}

TEST(StructureTable, TonnagesOutsideTenToHundredAreClamped) {
    // Below 10 tons the 10-ton row is read (centre torso 4), above 100 tons the 100-ton row.
    EXPECT_EQ(lookupStructure(5, kLocCentreTorso), 4);
    EXPECT_EQ(lookupStructure(0, kLocLeftLeg), 2);
    EXPECT_EQ(lookupStructure(105, kLocCentreTorso), 31);
    EXPECT_EQ(lookupStructure(200, kLocLeftArm), 17);
}

TEST(LocationSlots, ArmsAndTorsosTwelveLegsAndHeadSix) {
    const int32_t expected[kLocationCount] = {12, 12, 6, 6, 12, 12, 12, 6};
    for (int32_t l = 0; l < kLocationCount; ++l) {
        EXPECT_EQ(locationSlots[l], expected[l]) << l;
        // No location may claim more slots than a location holds.
        EXPECT_LE(locationSlots[l], kSlotsPerLocation);
    }
}

// ---- Status bytes ----------------------------------------------------------------

TEST(StatusFlagIndex, TheMarksTheAttackRulesUse) {
    EXPECT_EQ(statusFlagIndex::prone, 0);
    EXPECT_EQ(statusFlagIndex::stunned, 1);
    EXPECT_EQ(statusFlagIndex::ramPending, 2);
    EXPECT_EQ(statusFlagIndex::shutDown, 3);
    EXPECT_EQ(statusFlagIndex::narcMarked, 4);
    EXPECT_EQ(statusFlagIndex::antiMissileUsed, 8);
    EXPECT_EQ(statusFlagIndex::netzbewegen, 9);
    EXPECT_EQ(statusFlagIndex::count, 10);
}

// ---- Dice odds -------------------------------------------------------------------

TEST(DiceOdds, ExactRollsSumToOneAndMatchTheWays) {
    // The ways two dice make each total from 2 to 12, out of 36: a total of 7 has 6 ways.
    const int32_t ways[11] = {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1};
    float sum = 0.0f;
    for (int32_t r = 2; r <= 12; ++r) {
        EXPECT_FLOAT_EQ(dice2d6Odds[r - 2], ways[r - 2] / 36.0f) << r;
        sum += dice2d6Odds[r - 2];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
}

TEST(DiceOdds, AtLeastIsTheTailSumOfExactRolls) {
    EXPECT_EQ(dice2d6AtLeast[2], 1.0f);
    // dice2d6AtLeast[n] is the chance of rolling n or more: 7 or more has 6 + 5 + 4 + 3 + 2 + 1 =
    // 21 ways.
    EXPECT_FLOAT_EQ(dice2d6AtLeast[7], 21.0f / 36.0f);
    EXPECT_FLOAT_EQ(dice2d6AtLeast[12], 1.0f / 36.0f);
    EXPECT_EQ(dice2d6AtLeast[13], 0.0f);
    for (int32_t n = 2; n <= 13; ++n) {
        float tail = 0.0f;
        for (int32_t r = n; r <= 12; ++r) tail += dice2d6Odds[r - 2];
        EXPECT_NEAR(dice2d6AtLeast[n], tail, 1e-6f) << n;
    }
    // Totals below 2 are always reached, and 13 or more never.
    EXPECT_EQ(dice2d6AtLeast[0], 1.0f);
    EXPECT_EQ(dice2d6AtLeast[1], 1.0f);
}

}  // namespace
