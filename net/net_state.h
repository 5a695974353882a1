#pragma once
// What network and e-mail play keep between the launcher and the game: the
// address this machine goes by, the mail server the settings name, the
// joiners' unit lists awaited, and the turn files to mail.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

constexpr std::size_t kNetTextSize = 200;
constexpr int32_t kMailQueueSize = 4;

// One turn file to mail after a game run.
struct MailQueueEntry {
    char recipient[kNetTextSize];
    char path[kNetTextSize];
    int32_t seat = -1;   // whose turn file it is
};

struct NetState {
    char ownAddress[kNetTextSize] = {};   // the host's name, or a joiner's as the host sees it; a mail game's sender
    char smtpServer[kNetTextSize] = {};   // host name of the mail server for e-mail play
    // Per seat: 10 before the unit choice, one more for each list that came.
    int32_t syncCounters[4] = {};
    MailQueueEntry mailQueue[kMailQueueSize] = {};
    int32_t mailQueueCount = 0;
    // The seats of the order, as bits, when this run wrote a resolution's
    // owed file: each of their machines played that resolution from a file
    // of its own. Kept to the end of the run.
    uint8_t resolutionSeats = 0;
    uint8_t hostSeats = 0;   // the host's own seats as bits, from the game start
    // The host's: per seat, the connection of the joiner playing it, from the
    // game start or, after a hand-over, from the joiner naming its players
    // again; -1 for every other seat. Two machines may go by one name.
    int32_t seatConnections[4] = {-1, -1, -1, -1};
    uint8_t inGame = 0;      // the game file went out or arrived: messages of play count from here
    uint8_t handedOver = 0;  // a host left this game and another took over
    // Set while this machine, having taken over as host, waits for the
    // others to come back: until then their seats are held for them.
    uint8_t awaitingJoiners = 0;
    // Set while a machine goes ahead as it takes over: that go-ahead's seed
    // is drawn as a message's, never 1.
    uint8_t goingAheadOnTakeOver = 0;
    // The last go-ahead this machine sent or applied, and the one before: a
    // joiner that comes back after a hand-over learns from the new host's
    // last one whether the two stand at the same phase.
    std::vector<uint8_t> lastGoAhead;
    std::vector<uint8_t> goAheadBefore;
    // The seats a person played at the game's start that the computer plays
    // now, however they came to it, as bits; and those of them when the last
    // go-ahead went out or came.
    uint8_t seatsGone = 0;
    uint8_t seatsGoneAtGoAhead = 0;
    // A joiner connected to a new host that has not yet said where it stands:
    // its messages of play and its report wait until it has.
    uint8_t rejoining = 0;
    // The new host's greeting on admitting it came: the next says where the
    // new host stands, as the answer to its claim.
    uint8_t admissionGreeted = 0;
    uint8_t reportOwed = 0;   // and the report it owes the new host then
    char bindAddress[kNetTextSize] = {};  // where to listen and connect from; empty: any
    int32_t smtpPort = 25;
    char smtpStatus[32] = {};   // the mail dialogue's state
    uint8_t mailSending = 0;    // from a mail's start until QUIT went out or it failed
    uint8_t gameStartSent = 0;  // the host sent the game start (14): unit lists may come
    uint8_t gameStartCame = 0;  // a joiner's game start arrived: the game file may come
    // A joiner's game file while it arrives: the announced total, the bytes
    // so far; a total of -1 until the announcement came.
    int32_t gameFileTotal = -1;
    std::vector<uint8_t> gameFileBlock;
};
inline NetState netState;

// What the checks of received messages remember until the next go-ahead: the
// units that moved, twisted or declared (message id, unit id), and the
// connections whose phase-end report came.
struct NetCheckState {
    std::vector<std::pair<int32_t, int32_t>> unitMessages;
    std::vector<int32_t> reportedConnections;
    bool hostReported = false;   // the host's own part of the phase is over
    // The play messages this machine sent or applied since the go-ahead: a
    // machine coming back after a hand-over gets them again, and gives its
    // own again, as the departed host may not have passed them on. Among
    // them, where it fell, the word of each machine that left, which a
    // machine coming back to this one as host may have missed.
    std::vector<std::vector<uint8_t>> phaseMessages;
};
inline NetCheckState netCheckState;
