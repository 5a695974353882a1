#include "platform/clock.h"

#include <chrono>

namespace {

uint32_t systemMilliseconds() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

ClockSource clockSource = systemMilliseconds;

}  // namespace

uint32_t timeGetTime() { return clockSource(); }

ClockSource setClockSource(ClockSource source) {
    const ClockSource previous = clockSource;
    clockSource = source ? source : systemMilliseconds;
    return previous;
}
