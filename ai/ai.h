#pragma once
// What the computer player offers the game loop and its own stages.

#include <cstdint>

#include "ai/ai_state.h"

struct UnitRecord;

// ---- Position search ----

// Lists every position the unit can reach this phase, walking, running and
// jumping, in the result list and the visited table.
void lookForPositions(const UnitRecord* unit);
// Appends a position to the queue; nothing outside the search window.
void enqueueMoveNode(int32_t x, int32_t y, int32_t facing, int32_t height, int32_t pointsLeft, int32_t stepCount,
                     const int32_t* stepCodes, int32_t startFacing);
// Frees the head of the queue.
void deleteFromQueue();
// 0: not reached yet; 1: reached with at most these points left; 2: reached
// with more, or outside the window.
int32_t isPositionKnown(int32_t x, int32_t y, int32_t facing, int32_t height, int32_t pointsLeft);
// Records a reached position (front of the result list and the table).
void addPositionNode(int32_t x, int32_t y, int32_t facing, int32_t height, int32_t pointsLeft, int32_t stepCount,
                     const int32_t* stepCodes, int32_t startFacing);
// Gives a recorded position the better path.
void updatePositionNode(int32_t x, int32_t y, int32_t facing, int32_t height, int32_t pointsLeft, int32_t stepCount,
                        const int32_t* stepCodes, int32_t startFacing);
int32_t countPositionNodes();
void freePositionNodes();
// The recorded position at the place, or none.
MoveNode* findPositionNode(int32_t x, int32_t y, int32_t facing, int32_t height);
// Mechs may end on any hex; other units not in water.
bool isHexSearchable(const UnitRecord* unit, int32_t x, int32_t y);
