#pragma once
// What the game loop keeps between its frames.

#include <cstdint>

constexpr int32_t kChatInputSize = 50;   // 49 characters and the end

struct GameRunState {
    // The line being typed, in font codes; its cursor is the choice list's.
    char chatLine[kChatInputSize] = {};
    // Milliseconds the attack resolution has waited; a camera flight that
    // moves starts the wait anew.
    int32_t resolutionTimer = 0;
};
extern GameRunState gameRunState;
