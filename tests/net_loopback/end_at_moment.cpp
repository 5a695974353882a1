#include "tests/net_loopback/end_at_moment.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "net/net.h"
#include "net/net_state.h"
#include "rules/rules_state.h"

namespace {

struct Moment {
    std::string what;
    int32_t turn = 0;
    int32_t goAheadMode = -1;   // the phase of a go-ahead moment
    // The host ends between its writes of one message to its two joiners
    // (a go-ahead, a departure's word); for "other-" the first write is lost.
    bool betweenWrites = false;
    bool firstLost = false;
    int32_t splitWrites = 0;    // of that message so far
    int32_t (*write)(int32_t, const uint8_t*, int32_t) = nullptr;
    void (*goAheadDone)() = nullptr;
    void (*connect)(const char*) = nullptr;
};
Moment moment;

[[noreturn]] void endHere() {
    std::fprintf(stderr, "ended without a goodbye at %s in turn %d, GameMode %d\n", moment.what.c_str(),
                 phaseState.turnNumber, phaseState.GameMode);
    std::fflush(nullptr);
    ::raise(SIGKILL);
    std::_Exit(9);
}

bool due() { return phaseState.turnNumber >= moment.turn; }

// A frame of play this host sends for a seat played here, or passes on
// from a joiner, whose player is seated elsewhere.
bool hosting(const uint8_t* frame, int32_t length, uint8_t id, bool ownSeat) {
    if (length < 6 || frame[4] != id || !netRole.isServer) return false;
    const uint8_t player = frame[5];
    return player < kMaxPlayers && (seatState.localPlayers[player] != 0) == ownSeat;
}
bool relaying(const uint8_t* frame, int32_t length, uint8_t id) { return hosting(frame, length, id, false); }

// The message the host is to end between its writes of.
bool splitMessage(const uint8_t* frame, int32_t length) {
    if (!moment.betweenWrites || !netRole.isServer || length <= 4) return false;
    if (moment.what.ends_with("-departure")) return length == 6 && frame[4] == kMsgJoinerLeaves;
    return frame[4] == kMsgGoAhead && phaseState.GameMode == moment.goAheadMode;
}

int32_t writeThenMaybeEnd(int32_t connection, const uint8_t* frame, int32_t length) {
    if (due() && moment.what == "unrelayed-end" && relaying(frame, length, kMsgRoundEnd)) endHere();
    const bool split = due() && splitMessage(frame, length);
    // The first joiner's copy is lost as if the host's link to it had failed.
    if (split && moment.firstLost && moment.splitWrites++ == 0) return length;
    const int32_t written = moment.write(connection, frame, length);
    if (!due()) return written;
    if (moment.what == "relayed-move" && relaying(frame, length, kMsgMove)) endHere();
    if (moment.what == "relayed-attacks" && relaying(frame, length, kMsgAttacks)) endHere();
    if (split) endHere();
    if (moment.what == "first-own-move" && hosting(frame, length, kMsgMove, true)) endHere();
    return written;
}

void goAheadThenMaybeEnd() {
    if (moment.goAheadDone) moment.goAheadDone();
    if (due() && moment.what.starts_with("go-ahead-") && phaseState.GameMode == moment.goAheadMode) endHere();
}

void takeOverThenEnd() { endHere(); }

void stayThenEnd(const char* host) {
    if (netState.inGame) endHere();
    moment.connect(host);
}

}  // namespace

void endAtMoment(const std::string& what, int32_t turn) {
    if (what == "-") return;
    moment.what = what;
    moment.turn = turn;
    if (what.find("go-ahead-") != std::string::npos) moment.goAheadMode = std::atoi(what.c_str() + what.rfind('-') + 1);
    moment.firstLost = what.starts_with("other-");
    moment.betweenWrites = moment.firstLost || what.starts_with("first-go-ahead-") || what == "first-departure";
    moment.write = netSockets.write;
    netSockets.write = writeThenMaybeEnd;
    moment.goAheadDone = netWatchCalls.goAheadDone;
    netWatchCalls.goAheadDone = goAheadThenMaybeEnd;
    if (what == "taking-over") netSockets.becomeHost = takeOverThenEnd;
    moment.connect = netSockets.connectToHost;
    if (what == "staying") netSockets.connectToHost = stayThenEnd;
}
