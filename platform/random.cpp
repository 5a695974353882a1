/*
 * Runs a per-thread linear congruential generator whose draws are bits 16 to 30 of the new state,
 * from 0 to kGameRandMax. Each thread's state is created lazily from initialState. Only the thread
 * that ran static initialisation gets a first draw discarded, as gameSrand(1) would do.
 * randomizeSeed seeds from a replaceable source, which is the calendar time unless a test sets
 * another. KeptGameRand saves the calling thread's state and writes it back when it is destroyed.
 */
#include "platform/random.h"

#include <ctime>
#include <thread>

namespace {

// Captured during static initialisation, so this is the thread that ran it.
const std::thread::id gameThread = std::this_thread::get_id();

uint32_t step(uint32_t& state) {
    // From state 1 the next state is 22695478, whose bits 16 and up give 346. That draw is the one
    // thrown away on the game thread and after gameSrand(1).
    state = state * 22695477u + 1u;
    return (state >> 16) & 0x7FFFu;
}

uint32_t initialState() {
    uint32_t state = 1u;
    if (std::this_thread::get_id() == gameThread) step(state);
    return state;
}

uint32_t& generatorState() {
    thread_local uint32_t state = initialState();
    return state;
}

}  // namespace

int gameRand() { return static_cast<int>(step(generatorState())); }

KeptGameRand::KeptGameRand() : state(generatorState()) {}

KeptGameRand::~KeptGameRand() { generatorState() = state; }

void gameSrand(uint32_t seed) {
    uint32_t& state = generatorState();
    state = seed;
    step(state);
}

namespace {

uint32_t calendarSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

StartSeedSource startSeedSource = calendarSeconds;

}  // namespace

void randomizeSeed() { gameSrand(startSeedSource()); }

StartSeedSource setStartSeedSource(StartSeedSource source) {
    const StartSeedSource previous = startSeedSource;
    // A null source restores the calendar time, so randomizeSeed always has a source to call.
    startSeedSource = source ? source : calendarSeconds;
    return previous;
}
