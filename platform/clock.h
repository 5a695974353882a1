#pragma once
// The millisecond clock of the game's loops. Tests replace its source with a
// clock of their own, so a game runs the same at any frame rate.

#include <cstdint>

uint32_t timeGetTime();
using ClockSource = uint32_t (*)();
// Returns the previous source; none restores the system's clock.
ClockSource setClockSource(ClockSource source);
