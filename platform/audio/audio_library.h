#pragma once
// The audio library the game's sound goes through: channels of samples and
// streams placed in the 3D world, x and y across the map and z up.

#include <cstdint>

// Moves a playing channel to a world position. An id that names no live
// play is ignored.
void moveChannel(uint32_t channel, const float position[3]);
