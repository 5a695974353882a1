#pragma once
// A machine of the loopback tests that ends itself without a goodbye at a
// scripted moment, as a killed process does: its peers learn of it only by
// the connection they lose.

#include <cstdint>
#include <string>

// Arms the moment once the launcher has filled the network's tables; "-"
// arms nothing. From turn `turn` on, the machine ends
// - "relayed-move": once it passed a joiner's move on to the other joiner;
// - "relayed-attacks": once it passed a joiner's attack declaration on;
// - "unrelayed-end": when a joiner's end of part has arrived and been
//   applied here, before it is passed on;
// - "go-ahead-M": right after its go-ahead into phase M went to every joiner,
//   or, on a joiner, was applied;
// - "first-go-ahead-M": right after that go-ahead went to its first joiner,
//   before the others have it;
// - "other-go-ahead-M": right after that go-ahead went to its second
//   joiner, its write to the first, the machine that would take over,
//   lost;
// - "first-departure", "other-departure": likewise with the word of a
//   joiner's departure, the seats it leaves, that goes to the others;
// - "first-own-move": right after a move of its own seat went to its first
//   joiner, before the others have it;
// - "taking-over": as it takes over as host, before it listens;
// - "staying": as it stays a joiner when its host is gone, before it
//   connects to the new one.
void endAtMoment(const std::string& moment, int32_t turn);
