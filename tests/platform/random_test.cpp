/*
 * Checks gameSrand and gameRand: one seed always yields the same sequence, and every draw lies in
 * 0..kGameRandMax. The state belongs to each thread. A thread that never seeds starts as if seeded
 * with 1 but keeps a first draw (346) that gameSrand(1) drops, and it leaves the seeding thread's
 * sequence alone.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(GameRandom, SeedOneGivesTheKnownSequence) {
    gameSrand(1);
    EXPECT_EQ(gameRand(), 130);
    EXPECT_EQ(gameRand(), 10982);
    EXPECT_EQ(gameRand(), 1090);
}

TEST(GameRandom, OtherThreadsStartAtOneWithoutDiscardAndLeaveTheGameThreadAlone) {
    gameSrand(12345);
    int expected = gameRand();
    gameSrand(12345);

    std::vector<int> draws;
    std::thread worker([&] {
        for (int i = 0; i < 4; ++i) draws.push_back(gameRand());
    });
    worker.join();

    EXPECT_EQ(draws, (std::vector<int>{346, 130, 10982, 1090}));
    EXPECT_EQ(gameRand(), expected);
}

TEST(GameRandom, ValuesStayInRange) {
    gameSrand(0xDEADBEEF);
    for (int i = 0; i < 10000; ++i) {
        int v = gameRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kGameRandMax);
    }
}
