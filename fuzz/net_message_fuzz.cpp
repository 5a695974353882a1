// Feeds a peer's bytes to the network code of a small game, as host or as
// joiner, cut into reads of the size the input's first byte gives: frames
// are collected, checked and handled, or refused; nothing may crash, and a
// refused connection is handled as its machine leaving.

#include <vector>

#include "tests/net/small_net_game.h"

namespace {

constexpr int32_t kPeer = 1;
constexpr int32_t kHost = 7;

void setUp(bool host) {
    netSockets.write = [](int32_t, const uint8_t*, int32_t length) { return length; };
    netSockets.joiners = [] { return std::vector<int32_t>{kPeer, 2}; };
    netSockets.hostConnection = [] { return netRole.isClient ? kHost : -1; };
    netSockets.peerName = [](int32_t connection) { return std::string(connection == kHost ? "host" : "alpha"); };
    netSockets.close = [](int32_t) {};
    netSockets.becomeHost = [] {};
    netSockets.connectToHost = [](const char*) {};
    netSockets.closeServer = [] {};
    netLobbyCalls.preGameMessage = [](const LobbyMessage&, int32_t) {};
    netLobbyCalls.preGameMessage2 = [](const LobbyMessage&) {};
    netLobbyCalls.lostInLobby = [](int32_t, const std::string&) {};
    makeSmallNetGame(host, "alpha");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool host = (data[0] & 1) == 0;
    const std::size_t piece = std::size_t(data[0] >> 1) + 1;
    setUp(host);
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        netBytesRead(host ? kPeer : kHost, bytes.subspan(at, std::min(piece, bytes.size() - at)));
    endSmallNetGame();
    return 0;
}
