#include "platform/random.h"

#include <thread>

namespace {

const std::thread::id gameThread = std::this_thread::get_id();

uint32_t step(uint32_t& state) {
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

void gameSrand(uint32_t seed) {
    uint32_t& state = generatorState();
    state = seed;
    step(state);
}
