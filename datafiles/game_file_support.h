#pragma once
// Helpers shared by the game-file reader and writer.

#include <cstdint>

#include "rules/rules_state.h"

// The parameters that follow a goal's kind byte: per parameter its width in
// bytes (1 or 2), for goal kinds 0 to 6; kinds 7 to 127 carry none.
struct GoalParameterLayout {
    int32_t count;
    int32_t widths[kGoalParameters];
};
const GoalParameterLayout& goalParameterLayout(int32_t kindByte);

// Reads the parameters of the goal whose kind byte is given into words 1 to 6.
bool readGoalParameters(int32_t handle, uint8_t kindByte, GoalRecord& goal);

// Unit tag 28 carries a zone index only while units are being deployed.
bool isDeploymentMode(int32_t gameMode);

// Bytes left to read in a buffer; 0 for a handle not in use.
uint32_t packedRemaining(int32_t handle);

// Records taken whole from a file may hold texts without their NUL: each
// text field is cut at its last byte.
void terminateUnitTexts(UnitRecord& unit);

// One step of the loading screen, with interface text n as its caption.
void loadingScreen(float progress, int32_t text);
