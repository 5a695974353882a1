#pragma once
// What the launcher's setup dialogs send before a network game.

#include <cstdint>
#include <vector>

// One lobby message to every joiner of this host, in connection order.
void sendToEveryJoiner(const std::vector<uint8_t>& payload);
// One lobby message from a joiner to its host.
void sendToHost(const std::vector<uint8_t>& payload);
