/*
 * Holds three replaceable function pointers: the millisecond clock, the sleep and the calendar
 * seconds, each starting at the system's own. The public calls forward to the one installed, and
 * each setter returns the old one so that a test can restore it.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace {

uint32_t systemMilliseconds() {
    using namespace std::chrono;
    // Uses the steady clock, which wall-clock changes never move; truncated to 32 bits, it wraps
    // about every 49.7 days.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

ClockSource clockSource = systemMilliseconds;

void systemSleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

SleepSource sleepSource = systemSleep;

int64_t systemCalendarSeconds() { return int64_t(std::time(nullptr)); }

CalendarSource calendarSource = systemCalendarSeconds;

}  // namespace

uint32_t timeGetTime() { return clockSource(); }

ClockSource setClockSource(ClockSource source) {
    const ClockSource previous = clockSource;
    // A null source restores the system clock, so clockSource is never null when called.
    clockSource = source ? source : systemMilliseconds;
    return previous;
}

void sleepMilliseconds(uint32_t milliseconds) { sleepSource(milliseconds); }

SleepSource setSleepSource(SleepSource source) {
    const SleepSource previous = sleepSource;
    sleepSource = source ? source : systemSleep;
    return previous;
}

int64_t calendarSeconds() { return calendarSource(); }

CalendarSource setCalendarSource(CalendarSource source) {
    const CalendarSource previous = calendarSource;
    calendarSource = source ? source : systemCalendarSeconds;
    return previous;
}
