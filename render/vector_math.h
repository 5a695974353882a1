#pragma once
// Trigonometry on whole degrees from one table of sines, shared by the map
// loader's weather and everything the renderer places, lights and turns.

#include <array>
#include <cstdint>

// Entry i is sin(i degrees), computed in double precision and stored as a
// float; filled before main runs.
extern const std::array<float, 360> sinTable;

float sinDeg(int32_t angle);
// Minus the cosine: sinTable[angle - 90]. Every caller is built on that sign.
float cosDeg(int32_t angle);
