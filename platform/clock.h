#pragma once
// The millisecond clock of the game's loops. Tests replace its source with a
// clock of their own, so a game runs the same at any frame rate.

#include <cstdint>

uint32_t timeGetTime();
using ClockSource = uint32_t (*)();
// Returns the previous source; none restores the system's clock.
ClockSource setClockSource(ClockSource source);

// Blocks the thread for that many milliseconds: the pauses of network play
// and of the mail dialogue. Tests and benchmarks replace it.
void sleepMilliseconds(uint32_t milliseconds);
using SleepSource = void (*)(uint32_t milliseconds);
// Returns the previous sleep; none restores the system's.
SleepSource setSleepSource(SleepSource source);

// Seconds since 1970 in UTC by the wall clock: the date an outgoing mail
// carries. Tests replace its source.
int64_t calendarSeconds();
using CalendarSource = int64_t (*)();
// Returns the previous source; none restores the system's clock.
CalendarSource setCalendarSource(CalendarSource source);
