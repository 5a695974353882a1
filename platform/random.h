#pragma once
#include <cstdint>

// The game's random generator. Saved games, replays and network peers all
// depend on its exact sequence, so it is ours and never the C library's.
// The state is per thread: the game thread starts as if seeded with 1; any
// other thread starts at state 1 without the discarded first draw, and never
// moves the game thread's dice.
int gameRand();
void gameSrand(uint32_t seed);

// Keeps the game thread's generator where it stood for as long as it
// lives: a picture that one machine paints and another does not may draw
// its noise from the generator, but it must not move the dice that every
// machine rolls alike.
class KeptGameRand {
public:
    KeptGameRand();
    ~KeptGameRand();
    KeptGameRand(const KeptGameRand&) = delete;
    KeptGameRand& operator=(const KeptGameRand&) = delete;

private:
    uint32_t state;
};

// The largest value gameRand() returns.
constexpr int kGameRandMax = 0x7FFF;

// Seeds the game thread's generator as a new game does: from the calendar
// time in seconds, or from the source set below.
void randomizeSeed();
// Replaces where randomizeSeed takes its seed (tests fix it); returns the
// previous source.
using StartSeedSource = uint32_t (*)();
StartSeedSource setStartSeedSource(StartSeedSource source);
