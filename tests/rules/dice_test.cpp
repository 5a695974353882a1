/*
 * Pins the game's dice and random table to the seeded generator. roll2d6 takes exactly two draws,
 * first die first, and stays within 2 to 12, and the same seed repeats the same rolls.
 * fillRandomTable draws one value per table entry and then one for the cursor. nextTableRandom
 * reads the table by stepping the cursor and never touches the generator.
 */
#include <gtest/gtest.h>

#include "platform/random.h"
#include "rules/rules.h"

TEST(Dice, TwoDiceAreTwoDrawsFirstDieFirst) {
    // After seeding with 1 the generator gives 130, 10982, 1090, ...
    gameSrand(1);
    // With the sequence above, the expected sum is (130 % 6 + 1) + (10982 % 6 + 1) = 5 + 3 = 8.
    EXPECT_EQ(roll2d6(), (130 % 6 + 1) + (10982 % 6 + 1));
    // The third value is left for this draw only if roll2d6 took exactly two draws; a third draw
    // inside it would shift the sequence.
    EXPECT_EQ(gameRand() % 6, 1090 % 6) << "roll2d6 must draw exactly twice";
}

TEST(Dice, TwoDiceStayBetweenTwoAndTwelveAndReachBoth) {
    gameSrand(4711);
    // Indexed by the roll itself, so entries 0 and 1 stay unused and only 2 to 12 are checked
    // below.
    bool seen[13] = {};
    for (int i = 0; i < 5000; ++i) {
        int roll = roll2d6();
        ASSERT_GE(roll, 2);
        ASSERT_LE(roll, 12);
        seen[roll] = true;
    }
    for (int value = 2; value <= 12; ++value) EXPECT_TRUE(seen[value]) << value;
}

TEST(Dice, SameStoredSeedRollsTheSameDice) {
    auto rollFrom = [](uint32_t seed) {
        gameSrand(seed);
        int rolls[3] = {roll2d6(), roll2d6(), roll2d6()};
        return rolls[0] * 10000 + rolls[1] * 100 + rolls[2];
    };
    EXPECT_EQ(rollFrom(31337), rollFrom(31337));
}

TEST(RandomTable, FillDrawsOneValuePerEntryThenTheCursor) {
    gameSrand(99);
    int expectedFirst = gameRand() % 100;
    // Steps past the remaining entries, so the next draw is the one fill should use for the
    // cursor.
    for (int i = 1; i < kRandomTableSize; ++i) gameRand();
    int expectedCursor = gameRand() % kRandomTableSize;
    // The draw after the cursor shows that fill took nothing beyond one value per entry and the
    // cursor.
    int expectedAfter = gameRand();

    gameSrand(99);
    fillRandomTable();
    EXPECT_EQ(randomTableState.randomTable[0], expectedFirst);
    EXPECT_EQ(randomTableState.cursor, expectedCursor);
    EXPECT_EQ(gameRand(), expectedAfter);
    for (int32_t value : randomTableState.randomTable) {
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 99);
    }
}

TEST(RandomTable, CursorStepsBySevenAndWrapsWithoutTouchingTheDice) {
    // Entry i holds i % 100 except the two entries overwritten next, so each expected value names
    // the entry that was read.
    for (int i = 0; i < kRandomTableSize; ++i) randomTableState.randomTable[i] = i % 100;
    randomTableState.randomTable[2] = 42;
    randomTableState.randomTable[12] = 77;

    struct Case {
        int32_t cursor, expectedCursor, expectedValue;
    };
    const Case cases[] = {
        {kRandomTableSize - 5, 2, 42},  // five before the end wraps to entry 2
        {kRandomTableSize - 7, 0, 0},   // landing exactly on the end wraps to 0
        {5, 12, 77},
        {kRandomTableSize - 8, kRandomTableSize - 1, 99},
    };
    // Records the generator's next value and then reseeds, so the check after the loop proves
    // nextTableRandom never drew.
    gameSrand(5);
    int nextDraw = gameRand();
    gameSrand(5);
    for (const Case& c : cases) {
        randomTableState.cursor = c.cursor;
        EXPECT_EQ(nextTableRandom(), c.expectedValue) << c.cursor;
        EXPECT_EQ(randomTableState.cursor, c.expectedCursor) << c.cursor;
    }
    EXPECT_EQ(gameRand(), nextDraw);
}
