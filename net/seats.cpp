// Which connection plays which seat, on the host. Names cannot tell: two
// machines behind one router, or two programs on one machine, go by one
// name, so a seat belongs to the connection it was given to.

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

bool claimSeats(int32_t connection, const std::vector<std::string>& names) {
    const std::string machine = connectionName(connection);
    uint8_t claimed = 0;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        // Played here, by the computer, or by a machine already back.
        if (seatState.localPlayers[p] || seatState.computerPlayers[p] || netState.seatConnections[p] >= 0) continue;
        for (const std::string& name : names) {
            if (machine + ": " + name != gameSetupNames.playerNames[p]) continue;
            netState.seatConnections[p] = connection;
            claimed |= uint8_t(1 << p);
        }
    }
    if (claimed == 0) return false;
    for (const std::vector<uint8_t>& payload : netCheckState.phaseMessages) sendMessage(connection, payload);
    return true;
}
