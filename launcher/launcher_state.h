#pragma once
// What the launcher keeps of the selected game file for the setup dialogs
// and the composition of a new game.

#include <cstdint>

#include "rules/rules_state.h"

constexpr int32_t kMapSectionCount = 5;
constexpr int32_t kStartEra = 3;

struct LauncherState {
    // Each player's era, from the file's game state where it has one.
    int32_t playerEra[kMaxPlayers] = {kStartEra, kStartEra, kStartEra, kStartEra};
    // Payload positions of the file's sections: start, enemy bytes, map size,
    // limits, unit list.
    uint32_t mapSectionOffsets[kMapSectionCount] = {};
};
extern LauncherState launcherState;
