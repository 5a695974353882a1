/*
 * Draws 2d6 rolls and table values from gameRand; fillRandomTable must run before nextTableRandom.
 */
#include "platform/random.h"
#include "rules/rules.h"

SeedState seeds;
RandomTableState randomTableState;

namespace {

// The cursor's step through the effect table.
constexpr int32_t kTableStride = 7;

}  // namespace

// Each die is 0 to 5, so the sum plus 2 ranges from 2 to 12.
int roll2d6() {
    int first = gameRand() % 6;
    int second = gameRand() % 6;
    return first + second + 2;
}

void fillRandomTable() {
    for (int32_t& entry : randomTableState.randomTable) entry = gameRand() % 100;
    randomTableState.cursor = gameRand() % kRandomTableSize;
}

int32_t nextTableRandom() {
    // Wraps once; at size minus 3 the cursor moves to 4.
    int32_t cursor = randomTableState.cursor + kTableStride;
    if (cursor >= kRandomTableSize) cursor -= kRandomTableSize;
    randomTableState.cursor = cursor;
    return randomTableState.randomTable[cursor];
}
