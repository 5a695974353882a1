#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace {

uint32_t systemMilliseconds() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

ClockSource clockSource = systemMilliseconds;

void systemSleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

SleepSource sleepSource = systemSleep;

}  // namespace

uint32_t timeGetTime() { return clockSource(); }

ClockSource setClockSource(ClockSource source) {
    const ClockSource previous = clockSource;
    clockSource = source ? source : systemMilliseconds;
    return previous;
}

void sleepMilliseconds(uint32_t milliseconds) { sleepSource(milliseconds); }

SleepSource setSleepSource(SleepSource source) {
    const SleepSource previous = sleepSource;
    sleepSource = source ? source : systemSleep;
    return previous;
}
