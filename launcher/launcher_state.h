#pragma once
// What the launcher keeps of the selected game file for the setup dialogs
// and the composition of a new game.

#include <cstdint>
#include <string>
#include <vector>

#include "net/net.h"
#include "rules/rules_state.h"

constexpr int32_t kMapSectionCount = 5;
constexpr int32_t kStartEra = 3;

struct LauncherState {
    // Each player's era, from the file's game state where it has one.
    int32_t playerEra[kMaxPlayers] = {kStartEra, kStartEra, kStartEra, kStartEra};
    // Payload positions of the file's sections: start, enemy bytes, map size,
    // limits, unit list.
    uint32_t mapSectionOffsets[kMapSectionCount] = {};
    // The units each player chose for a new game: "[*][mod. ]design (pilot;
    // P/G)", and per entry -1 for a design of the database or the id of its
    // edited copy in unit list 0.
    std::vector<std::string> chosenUnitNames[kMaxPlayers];
    int32_t chosenUnitIds[kMaxPlayers][kMaxChosenUnits] = {};
    // The new-game dialog's goal choice: 0 keeps the map's goals, any other
    // gives every player the goal of destroying all enemies. The selected
    // file is gameFileState.currentFileName.
    int32_t goalChoice = 0;
    // Set from the program's start until the launcher is made: no handler
    // writes Settings.Dat meanwhile.
    uint8_t settingsLoading = 1;
    // The audio library was started once, with or without success.
    uint8_t soundStartTried = 0;
};
extern LauncherState launcherState;
