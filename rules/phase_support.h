#pragma once
// Small helpers shared by phase control, the active-unit marks and the turn
// start: the seats and options they ask about, and the language texts they
// paint.

#include "rules/rules.h"
#include "rules/rules_calls.h"

inline bool isPlayerIndex(int32_t player) { return player >= 0 && player < kMaxPlayers; }

// A network game: this program hosts one or has joined one.
inline bool isNetworkGame() { return netRole.isServer || netRole.isClient; }

inline bool isLocalPlayer(int32_t player) { return isPlayerIndex(player) && seatState.localPlayers[player]; }

inline bool isComputerPlayer(int32_t player) {
    return isPlayerIndex(player) && seatState.computerPlayers[player];
}

inline const char* interfaceText(int32_t number) {
    const char* text = dataFileCalls.interfaceText ? dataFileCalls.interfaceText(number) : nullptr;
    return text ? text : "";
}

inline const char* colourName(int32_t player) {
    if (!isPlayerIndex(player) || !dataFileCalls.colourName) return "";
    const char* text = dataFileCalls.colourName(player);
    return text ? text : "";
}

// The valid entries of the acting order; a count read from a file or a peer
// never reaches past the four entries.
inline int32_t orderLength() {
    int32_t count = phaseState.playerCount;
    return count < 0 ? 0 : count > kMaxPlayers ? kMaxPlayers : count;
}

// The first and the last player of the acting order; -1 when nobody is left.
inline int32_t firstPlayer() { return orderLength() > 0 ? phaseState.playerOrder[0] : -1; }
inline int32_t lastPlayer() { return orderLength() > 0 ? phaseState.playerOrder[orderLength() - 1] : -1; }
