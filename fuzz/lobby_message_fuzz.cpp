// Decodes a peer's bytes as one lobby payload and checks them as the host and
// as a joiner would: nothing may crash, a refusal names its reason, and what
// decodes stays within what the launcher's tables hold.

#include <cstdlib>
#include <string>

#include "net/net.h"
#include "net/net_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> payload(data, size);
    LobbyMessage message;
    std::string why;
    if (decodeLobbyMessage(payload, message, &why)) {
        if (message.units.size() > std::size_t(kMaxChosenUnits) || message.names.size() > 3) std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    netState.gameStartSent = netState.gameStartCame = 1;
    // The peer plays every seat, so that the checks behind the seat's are reached.
    for (int32_t& connection : netState.seatConnections) connection = 1;
    netState.gameFileTotal = kMessageBufferSize;
    for (uint8_t server : {0, 1}) {
        netRole.isServer = server;
        why.clear();
        if (!checkLobbyMessage(payload, 1, message, &why) && why.empty()) std::abort();
    }
    return 0;
}
