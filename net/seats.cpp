// Which connection plays which seat, on the host. Names cannot tell: two
// machines behind one router, or two programs on one machine, go by one
// name, so a seat belongs to the connection it was given to. Nor can a new
// host's own look-up of a returning machine's name: a machine comes back by
// the seat names the game holds.

#include <algorithm>

#include "datafiles/datafiles_state.h"
#include "net/net.h"
#include "net/net_state.h"
#include "net/net_support.h"
#include "rules/rules_state.h"

uint8_t seatsOfConnection(int32_t connection) {
    if (!netRole.isServer || connection < 0) return 0;
    uint8_t bits = 0;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (netState.seatConnections[p] == connection) bits |= uint8_t(1 << p);
    }
    return bits;
}

std::string machineOfSeat(int32_t seat) {
    const std::string name = gameSetupNames.playerNames[seat];
    const std::size_t colon = name.find(": ");
    return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

bool seatAwaited(int32_t seat) {
    return netState.awaitingJoiners && !seatState.localPlayers[seat] && !seatState.computerPlayers[seat] &&
           netState.seatConnections[seat] < 0 && !machineOfSeat(seat).empty();
}

bool anySeatAwaited() {
    for (int32_t p = 0; p < kMaxPlayers; ++p)
        if (seatAwaited(p)) return true;
    return false;
}

std::vector<uint8_t> seatClaim() {
    std::vector<uint8_t> payload{kLobbyClaimedNames, 0};
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (!seatState.localPlayers[p] || seatState.computerPlayers[p] || payload[1] == kMaxClaimedNames) continue;
        ++payload[1];
        appendText(payload, gameSetupNames.playerNames[p]);
    }
    return payload;
}

bool claimSeats(int32_t connection, const std::vector<std::string>& names) {
    uint8_t claimed = 0;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (!seatAwaited(p) || std::find(names.begin(), names.end(), gameSetupNames.playerNames[p]) == names.end())
            continue;
        netState.seatConnections[p] = connection;
        claimed |= uint8_t(1 << p);
    }
    if (claimed == 0) return false;
    // Where this host stands first, as the machine may have missed it; a
    // host that never went ahead greets it a second time instead, which
    // says as much. Ahead of the go-ahead, whose seats the computer played
    // by then: a machine that missed a departure and the go-ahead after it
    // would play the new phase with a person at those seats. Then this
    // phase's messages, with who left since.
    if (!netState.lastGoAhead.empty()) {
        if (netState.seatsGoneAtGoAhead)
            sendMessage(connection, std::vector<uint8_t>{kMsgJoinerLeaves, netState.seatsGoneAtGoAhead});
        sendMessage(connection, netState.lastGoAhead);
    } else {
        sendMessage(connection, textMessage(kLobbyYourName, connectionName(connection)));
    }
    for (const std::vector<uint8_t>& payload : netCheckState.phaseMessages) sendMessage(connection, payload);
    return true;
}
