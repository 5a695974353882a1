#pragma once
// What the game loop keeps between its frames.

#include <cstdint>

struct GameRunState {
    // Milliseconds the attack resolution has waited; a camera flight that
    // moves starts the wait anew.
    int32_t resolutionTimer = 0;
};
extern GameRunState gameRunState;
