// Frames onto connections and back: sending with one retry, collecting each
// connection's frames, handing every whole one to the lobby or to play, the
// host's relay between joiners, and a connection's end.

#include <algorithm>
#include <bit>
#include <deque>
#include <map>

#include "net/net.h"
#include "net/net_state.h"
#include "net/net_support.h"
#include "platform/clock.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

NetSocketCalls netSockets;
NetLobbyCalls netLobbyCalls;
NetWatchCalls netWatchCalls;

namespace {

constexpr uint32_t kRetryPause = 100;
constexpr int32_t kFirstGameMessage = 30;

struct PendingFrame {
    int32_t connection;
    std::vector<uint8_t> payload;
};

struct TransportState {
    std::map<int32_t, FrameAssembler> assemblers;
    std::deque<PendingFrame> pending;
    bool dispatching = false;
    // The connections being handled as lost, one loss inside another, and
    // those a send found closed, whose loss is handled once the message or
    // loss at hand is done: no longer joiners to send to or to wait for,
    // though their names are still known.
    std::vector<int32_t> losing;
    std::vector<int32_t> due;
    // The host's lobby connections that named their players: only they are
    // joiners when the game starts.
    std::vector<int32_t> named;
    // This host leaves: of what still comes it takes only goodbyes.
    bool leaving = false;
    // From the game file on, frames wait until this machine's game is loaded
    // and its start reported: until then it has no units to apply them to,
    // while the others may have begun already.
    bool gameLoaded = false;
};
TransportState transport;

bool framesWait() { return netState.inGame && !transport.gameLoaded; }


// From a joiner, what every other joiner must see too, so no third machine
// falls behind.
bool relayed(int32_t id) {
    switch (id) {
    case kMsgMove: case kMsgAmmoDump: case kMsgResupply: case kMsgPositions: case kMsgTorsoTwist:
    case kMsgUnitDone: case kMsgMineDetonation: case kMsgAttacks: case kMsgRoundEnd: return true;
    default: return false;
    }
}

// Lobby messages during play: chat is let be; after a hand-over the
// greeting of a reconnection passes (the host's 10, 4 and 8, the joiner's 2).
// Of the host's, only the name is taken: the map data's player flags would
// overwrite the order of the game in play, and the limits are the lobby's.
enum class LobbyInPlay { handle, ignore, refuse };

LobbyInPlay lobbyInPlay(int32_t id) {
    if (!netState.inGame) return LobbyInPlay::handle;
    if (id == kLobbyChat) return LobbyInPlay::ignore;
    if (!netState.handedOver) return LobbyInPlay::refuse;
    if (netRole.isServer) return id == kLobbyClaimedNames ? LobbyInPlay::handle : LobbyInPlay::refuse;
    if (id == kLobbyYourName) return LobbyInPlay::handle;
    return id == kLobbyMapData || id == kLobbyLimitGrid ? LobbyInPlay::ignore : LobbyInPlay::refuse;
}

bool contains(const std::vector<int32_t>& connections, int32_t connection) {
    return std::find(connections.begin(), connections.end(), connection) != connections.end();
}

void forget(int32_t connection) {
    const auto assembler = transport.assemblers.find(connection);
    if (assembler != transport.assemblers.end() && assembler->second.midFrame())
        logFormat("Verbindung mit %s mitten in einer Nachricht getrennt\n", connectionName(connection).c_str());
    if (assembler != transport.assemblers.end()) transport.assemblers.erase(assembler);
    std::erase_if(transport.pending, [&](const PendingFrame& frame) { return frame.connection == connection; });
    std::erase(netCheckState.reportedConnections, connection);
    std::erase(transport.named, connection);
}

void lose(int32_t connection, const std::string& refused);

// A connection whose loss is handled here, then closed.
void letGo(int32_t connection, const std::string& refused) {
    lose(connection, refused);
    if (netSockets.close) netSockets.close(connection);
}

void refuse(int32_t connection, int32_t id, const std::string& why) {
    logFormat("Nachricht %d von %s abgelehnt: %s\n", id, connectionName(connection).c_str(), why.c_str());
    // Handled as leaving while its name is still known, then closed.
    letGo(connection, why);
}

// The losses sends found, once no message or loss is being handled: each
// may find more. A connection reported lost by the socket layer meanwhile
// is not lost twice.
void loseDue() {
    if (transport.dispatching || !transport.losing.empty()) return;
    while (!transport.due.empty()) letGo(transport.due.front(), {});
}

// A joiner a send found closed: no more is sent to it, and it is lost once.
// One the socket layer no longer lists was lost already.
void foundClosed(int32_t connection) {
    if (contains(transport.due, connection) || contains(transport.losing, connection)) return;
    if (!netSockets.joiners || !contains(netSockets.joiners(), connection)) return;
    transport.due.push_back(connection);
}

bool isOpen(int32_t connection) { return !netSockets.isOpen || netSockets.isOpen(connection); }

void dispatch(int32_t connection, const std::vector<uint8_t>& payload) {
    const int32_t id = int8_t(payload[0]);
    logFormat("empfange Nachricht %d, L\xe4nge %d\n", id, int32_t(payload.size()));
    // The machine that takes over gives the phase's messages again.
    if (transport.leaving && id != kMsgJoinerLeaves) return;
    if (id >= 0 && id < kFirstGameMessage) {
        switch (lobbyInPlay(id)) {
        case LobbyInPlay::ignore: return;
        case LobbyInPlay::refuse: refuse(connection, id, "Vorbereitung schon vorbei"); return;
        case LobbyInPlay::handle: break;
        }
        std::string why;
        LobbyMessage message;
        if (!checkLobbyMessage(payload, connection, message, &why)) {
            refuse(connection, id, why);
            return;
        }
        if (netRole.isServer && netState.inGame) {
            // A machine back after a hand-over claims its seats.
            if (!claimSeats(connection, message.names)) refuse(connection, id, "spielt keinen Platz");
            return;
        }
        if (netState.inGame) {
            // The new host's greeting: on admitting this machine, or in
            // answer to its claim. This machine keeps the name its seats
            // carry, whatever name the new host knows it by.
            newHostGreeted();
            return;
        }
        if (netRole.isServer) {
            if (id == kLobbyClaimedNames && !contains(transport.named, connection)) transport.named.push_back(connection);
            if (netLobbyCalls.preGameMessage) netLobbyCalls.preGameMessage(message, connection);
        } else if (netLobbyCalls.preGameMessage2) {
            netLobbyCalls.preGameMessage2(message);
        }
        return;
    }
    if (!netState.inGame) {
        refuse(connection, id, "vor dem Spielstart");
        return;
    }
    // Whether this machine hosts is decided before the message: a hand-over
    // it brings does not make it relay.
    const bool host = netRole.isServer;
    if (id == kMsgGoAhead && !host && !goAheadMissed(payload)) return;
    auto& seen = netCheckState.phaseMessages;
    if (netState.handedOver && relayed(id) && std::find(seen.begin(), seen.end(), payload) != seen.end()) {
        // Given again after the host changed: known here, but perhaps not
        // to every other machine.
        logFormat("Nachricht %d von %s schon bekannt\n", id, connectionName(connection).c_str());
        if (host) sendToOtherJoiners(payload, connection);
        return;
    }
    std::string why;
    if (!receiveGameMessage(payload, connection, &why)) {
        refuse(connection, id, why);
        return;
    }
    if (!relayed(id)) return;
    seen.push_back(payload);
    if (host) sendToOtherJoiners(payload, connection);
}

// A go-ahead into the turn's end has come, or gone out, and this machine's
// turn start is still to run: the others may already play the new turn,
// and their messages of it wait, or the turn start would clear what they
// brought. Later frames wait behind them, so the order holds.
bool turnStartDue(const PendingFrame& frame) {
    return netState.inGame && seatState.netzMode == 1 && phaseState.GameMode == kModeEndOfTurn &&
           int8_t(frame.payload[0]) >= kFirstGameMessage;
}

void drain() {
    if (transport.dispatching) return;
    transport.dispatching = true;
    while (!transport.pending.empty() && !framesWait() && !turnStartDue(transport.pending.front())) {
        PendingFrame frame = std::move(transport.pending.front());
        transport.pending.pop_front();
        dispatch(frame.connection, frame.payload);
    }
    transport.dispatching = false;
    loseDue();
}

void lose(int32_t connection, const std::string& refused) {
    std::erase(transport.due, connection);
    forget(connection);
    transport.losing.push_back(connection);
    if (!netState.inGame) {
        if (netLobbyCalls.lostInLobby) netLobbyCalls.lostInLobby(connection, refused);
    } else if (netRole.isServer) {
        // A connection that plays no seat takes nothing with it.
        if (seatsOfConnection(connection) != 0) joinerLeft(connection);
    } else if (netRole.isClient) {
        const std::string lost = connectionName(connection);
        const std::string successor = successorOf(lost);
        // No other machine plays on: this one does, rather than look for a
        // host of no name.
        hostLeft(lost, successor.empty() ? std::string(netState.ownAddress) : successor);
    }
    transport.losing.pop_back();
}

}  // namespace

std::vector<int32_t> joinerConnections() {
    std::vector<int32_t> joiners = netSockets.joiners ? netSockets.joiners() : std::vector<int32_t>{};
    std::erase_if(joiners, [](int32_t connection) {
        return contains(transport.losing, connection) || contains(transport.due, connection);
    });
    // The machine at the lowest seat takes over when this host is lost: it
    // hears everything first, so no other joiner holds a message or a
    // go-ahead that it lacks. Connections at no seat come last.
    std::stable_sort(joiners.begin(), joiners.end(), [](int32_t a, int32_t b) {
        return std::countr_zero(seatsOfConnection(a)) < std::countr_zero(seatsOfConnection(b));
    });
    return joiners;
}

std::string connectionName(int32_t connection) {
    return netSockets.peerName ? netSockets.peerName(connection) : std::string();
}

int32_t sendMessage(int32_t connection, std::span<const uint8_t> payload) {
    // Found closed before: its failure was logged then.
    if (contains(transport.due, connection)) return -1;
    logFormat("sende Nachricht %d, L\xe4nge %d\n", payload.empty() ? 0 : int32_t(int8_t(payload[0])),
              int32_t(payload.size()));
    if (!netSockets.write || payload.empty()) return -1;
    const std::vector<uint8_t> frame = encodeFrame(payload);
    int32_t sent = -1;
    if (isOpen(connection)) {
        sent = netSockets.write(connection, frame.data(), int32_t(frame.size()));
        if (sent >= 0) return sent;
    }
    // A connection known to be closed is not waited for.
    if (!isOpen(connection)) {
        logFormat("Hatte Probleme beim Senden!!! Verbindung mit %s getrennt\n", connectionName(connection).c_str());
        foundClosed(connection);
        return -1;
    }
    writeLog("Hatte Probleme beim Senden!!! Versuche nochmal...\n");
    sleepMilliseconds(kRetryPause);
    sent = netSockets.write(connection, frame.data(), int32_t(frame.size()));
    if (sent >= 0) return sent;
    writeLog("Immer noch Probleme beim Senden!!!\n");
    foundClosed(connection);
    return sent;
}

// While a new host awaits the machines of the game, a connection that has
// claimed no seat is sent nothing of it.
bool seesPlay(int32_t connection) {
    return !netState.inGame || !netState.awaitingJoiners || seatsOfConnection(connection) != 0;
}

void sendToEveryJoiner(std::span<const uint8_t> payload) {
    for (int32_t connection : joinerConnections())
        if (seesPlay(connection)) sendMessage(connection, payload);
}

void sendToOtherJoiners(std::span<const uint8_t> payload, int32_t from) {
    for (int32_t connection : joinerConnections())
        if (connection != from && seesPlay(connection)) sendMessage(connection, payload);
}

void sendGameStart(std::span<const uint8_t> payload) {
    for (int32_t connection : joinerConnections()) {
        if (contains(transport.named, connection)) {
            sendMessage(connection, payload);
            continue;
        }
        // It never said who plays there: a stranger sees no game.
        logFormat("Verbindung von %s geschlossen: hat sich bis zum Spielstart nicht genannt\n",
                  connectionName(connection).c_str());
        forget(connection);
        if (netSockets.close) netSockets.close(connection);
    }
}

void sendToHost(std::span<const uint8_t> payload) {
    const int32_t connection = netSockets.hostConnection ? netSockets.hostConnection() : -1;
    if (connection >= 0) sendMessage(connection, payload);
}

void sendInGame(std::span<const uint8_t> payload) {
    // A game on one machine sends nothing and keeps nothing.
    if (!netRole.isServer && !netRole.isClient) return;
    if (!payload.empty() && relayed(payload[0]))
        netCheckState.phaseMessages.emplace_back(payload.begin(), payload.end());
    if (netRole.isServer) sendToEveryJoiner(payload);
    // Back with a new host that has not said where it stands: kept, and
    // given once it has.
    else if (!netState.rejoining) sendToHost(payload);
}

void netBytesRead(int32_t connection, std::span<const uint8_t> bytes) {
    std::string why;
    const bool ok = transport.assemblers[connection].feed(
        bytes, [&](std::vector<uint8_t> payload) { transport.pending.push_back({connection, std::move(payload)}); },
        &why);
    if (!ok) {
        // The frames before the refused length still count.
        drain();
        refuse(connection, -1, why);
        loseDue();
        return;
    }
    drain();
}

void netTurnStarted() { drain(); }

void readGoodbyes() {
    transport.leaving = true;
    if (netSockets.readArrived) netSockets.readArrived();
    drain();
}

void netConnectionLost(int32_t connection) { lose(connection, {}); }

void closeHostConnection() {
    const int32_t host = netSockets.hostConnection ? netSockets.hostConnection() : -1;
    if (host < 0) return;
    forget(host);
    if (netSockets.close) netSockets.close(host);
}

void netGameLoaded() {
    transport.gameLoaded = true;
    drain();
}

void resetNetConnections() {
    transport = TransportState{};
    netCheckState = {};
    netState.lastGoAhead.clear();
    netState.goAheadBefore.clear();
    netState.seatsGone = netState.seatsGoneAtGoAhead = 0;
    netState.rejoining = 0;
    netState.admissionGreeted = 0;
    netState.reportOwed = 0;
    netState.awaitingJoiners = 0;
}
