#include "rules/item_tables.h"

const float dice2d6Odds[11] = {
    1.0f / 36.0f, 2.0f / 36.0f, 3.0f / 36.0f, 4.0f / 36.0f, 5.0f / 36.0f, 6.0f / 36.0f,
    5.0f / 36.0f, 4.0f / 36.0f, 3.0f / 36.0f, 2.0f / 36.0f, 1.0f / 36.0f,
};

// Entries 0 and 1 are certain like entry 2, so a reader may ask for any
// target number from 0 to 13.
const float dice2d6AtLeast[14] = {
    36.0f / 36.0f, 36.0f / 36.0f, 36.0f / 36.0f, 35.0f / 36.0f, 33.0f / 36.0f, 30.0f / 36.0f, 26.0f / 36.0f,
    21.0f / 36.0f, 15.0f / 36.0f, 10.0f / 36.0f, 6.0f / 36.0f, 3.0f / 36.0f, 1.0f / 36.0f, 0.0f,
};
