// E-mail play: when a player at another machine must act or see results,
// the game writes him a turn file, queues the mail that carries it, and ends
// the game run so the launcher can send it.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop_state.h"
#include "net/net.h"
#include "net/net_state.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

constexpr int32_t kFirstResolutionMode = 20;
constexpr int32_t kZuffiShift = 13;   // turn files store Zuffi lowered by this

bool resolutionMode(int32_t mode) {
    return mode == kModeWeaponFire || mode == kModePhysicalFire || mode == kModeWeaponHits ||
           mode == kModePhysicalHits || mode == kModeMoveReplay;
}

const char* phaseWord(int32_t mode) {
    switch (mode) {
    case kModeMovement: return interfaceTextOf(419);
    case kModeReaction: return interfaceTextOf(420);
    case kModeWeaponDeclaration: return interfaceTextOf(421);
    case kModePhysicalDeclaration: return interfaceTextOf(422);
    case kModeDeployment: return interfaceTextOf(423);
    case kModeWeaponFire: return interfaceTextOf(417);
    case kModePhysicalFire: return interfaceTextOf(424);
    case kModeWeaponHits: return interfaceTextOf(418);
    case kModePhysicalHits: return interfaceTextOf(425);
    case kModeMoveReplay: return interfaceTextOf(416);
    default: return "";
    }
}

// The run's name for a turn file: a name the queue holds already for
// another seat (two seats of one address) gets "_2", "_3", ... so neither
// file replaces the other.
std::string freshTurnFileName(const std::string& name, int32_t seat) {
    TurnFileNames names;
    for (int32_t i = 0; i < netState.mailQueueCount && i < kMailQueueSize; ++i)
        if (netState.mailQueue[i].seat != seat) names.take(netState.mailQueue[i].path);
    return names.take(name);
}

// A seat's earlier file of this run goes: the later one holds everything it
// held and more, and a player who played both would fork the game.
void dropEarlierFile(int32_t seat, const std::string& kept) {
    NetState& net = netState;
    for (int32_t i = 0; i < net.mailQueueCount && i < kMailQueueSize; ++i) {
        if (net.mailQueue[i].seat != seat) continue;
        if (kept != net.mailQueue[i].path) {
            logFormat("Zugdatei %s ersetzt durch %s\n", net.mailQueue[i].path, kept.c_str());
            std::remove(resolvePathNoCase(net.mailQueue[i].path).c_str());
        }
        std::copy(net.mailQueue + i + 1, net.mailQueue + kMailQueueSize, net.mailQueue + i);
        net.mailQueue[kMailQueueSize - 1] = MailQueueEntry{};
        --net.mailQueueCount;
        return;
    }
}

// Writes the game as the seat's turn file and queues its mail in place of
// the seat's earlier one; a file that could not be written is not mailed.
void writeTurnFile(int32_t seat) {
    const char* address = gameSetupNames.playerNames[seat & 3];
    const std::string path =
        freshTurnFileName(turnFileName(address, phaseState.turnNumber, phaseWord(phaseState.GameMode)), seat);
    if (!saveGame(path.c_str())) {
        logFormat("Zugdatei %s nicht geschrieben\n", path.c_str());
        showMessageBox("Gorvantide 3D", "Error at writing the turn file " + path + "!");
        return;
    }
    dropEarlierFile(seat, path);
    NetState& net = netState;
    if (net.mailQueueCount >= kMailQueueSize) {
        logFormat("Zugdatei %s: keine Mail mehr frei\n", path.c_str());
        return;
    }
    MailQueueEntry& entry = net.mailQueue[net.mailQueueCount++];
    std::snprintf(entry.recipient, sizeof entry.recipient, "%s", address);
    std::snprintf(entry.path, sizeof entry.path, "%s", path.c_str());
    entry.seat = seat;
}

void endGameRun() {
    interfaceState.gameLoopActive = 0;
    gameRunState.gameRunActive = 0;
    netState.resolutionSeats = 0;
}

bool seatHere(int32_t seat) { return seat >= 0 && seat < kMaxPlayers && seatState.localPlayers[seat]; }

bool computerSeat(int32_t seat) { return seat >= 0 && seat < kMaxPlayers && seatState.computerPlayers[seat]; }

// The computer plays its seats on whichever machine runs the game when
// their part comes: nobody is there to mail.
bool playedHere(int32_t seat) { return seatHere(seat) || computerSeat(seat); }

// The seats of the order, as bits.
uint8_t orderSeats() {
    const int32_t count = std::clamp(phaseState.playerCount, 0, kMaxPlayers);
    uint8_t seats = 0;
    for (int32_t i = 0; i < count; ++i) seats |= uint8_t(1u << (phaseState.playerOrder[i] & 3));
    return seats;
}

// The owed file: the recipient the files at the switch into the resolution
// named, written from the resolution's state.
void writeOwedFile() {
    GameFileState& files = gameFileState;
    const int32_t recipient = files.pendingRecipient;
    const int32_t acting = phaseState.aktPlr;
    netState.resolutionSeats = orderSeats();
    phaseState.aktPlr = recipient;
    files.turnFilePlayer = phaseState.playerOrder[0];
    files.pendingRecipient = -1;
    seeds.Zuffi -= kZuffiShift;
    writeTurnFile(recipient);
    seeds.Zuffi += kZuffiShift;
    files.turnFilePlayer = -1;
    phaseState.aktPlr = acting;
}

// Every remote seat gets the state before the resolution; the first of them
// owes the last local seat the resolution's results. False when nobody at
// another machine is left to get one: this machine then plays on as a game
// on one machine would.
bool writeResolutionFiles() {
    GameFileState& files = gameFileState;
    const int32_t count = std::clamp(phaseState.playerCount, 0, kMaxPlayers);
    const int32_t* order = phaseState.playerOrder;
    if (std::all_of(order, order + count, playedHere)) return false;
    seeds.Zuffi = gameRand();
    int32_t owed = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (seatHere(order[i])) owed = order[i];
    }
    const int32_t acting = phaseState.aktPlr;
    bool first = true;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t seat = order[i];
        if (playedHere(seat)) continue;
        files.turnFilesSent = 1;
        phaseState.aktPlr = seat;
        files.turnFilePlayer = order[0];
        files.pendingRecipient = first ? owed : -1;
        first = false;
        writeTurnFile(seat);
        files.turnFilePlayer = -1;
    }
    seeds.Zuffi += kZuffiShift;
    phaseState.aktPlr = acting;
    endGameRun();
    return true;
}

bool inOrder(int32_t seat) {
    const int32_t count = std::clamp(phaseState.playerCount, 0, kMaxPlayers);
    return std::find(phaseState.playerOrder, phaseState.playerOrder + count, seat) != phaseState.playerOrder + count;
}

// A person plays the seat at some machine: it has an address, is not the
// computer's, and had units at the start or still stands in the order.
bool personSeat(int32_t seat) {
    return !computerSeat(seat) && gameSetupNames.playerNames[seat][0] != '\0' &&
           (goalState.startUnitCount[seat] > 0 || inOrder(seat));
}

// The person of the seat plays one of the seats (as bits): a person is his
// address, which may be that of several seats.
bool personAmong(uint8_t seats, int32_t seat) {
    for (int32_t other = 0; other < kMaxPlayers; ++other) {
        if (((seats >> other) & 1) && !computerSeat(other) &&
            std::strcmp(gameSetupNames.playerNames[other], gameSetupNames.playerNames[seat]) == 0)
            return true;
    }
    return false;
}

// While the flag stands: the seats that played the last resolution from a
// file of their own, as bits, which only the machine that owed a file of it
// knows, from its writing, or from the order should the game end before it
// was written; -1 on every other machine.
int32_t resolutionPlayers(int32_t owed) {
    if (netState.resolutionSeats) return netState.resolutionSeats;
    if (owed >= 0) return orderSeats() & ~(1 << (owed & 3));
    return -1;
}

// The game ended here: every person whose machine does not come to this end
// by itself gets one file of the ended game, which shows the end and sends
// nothing on. With the flag down, a person here acted since the last
// resolution's files, and no other machine comes here. While it stands, no
// person acted since then, and every seat that played that resolution
// played it to this same end, whoever is left in the order now: the
// machine that owed a file of it tells the others, and no other machine.
void writeEndFiles() {
    GameFileState& files = gameFileState;
    const int32_t played = files.turnFilesSent ? resolutionPlayers(files.pendingRecipient) : 0;
    files.pendingRecipient = -1;
    netState.resolutionSeats = 0;
    if (played < 0) return;
    uint8_t cameHere = uint8_t(played);
    for (int32_t seat = 0; seat < kMaxPlayers; ++seat) cameHere |= uint8_t(seatHere(seat) << seat);
    const int32_t acting = phaseState.aktPlr;
    for (int32_t seat = 0; seat < kMaxPlayers; ++seat) {
        if (!personSeat(seat) || personAmong(cameHere, seat)) continue;
        cameHere |= uint8_t(1u << seat);
        phaseState.aktPlr = seat;
        writeTurnFile(seat);
    }
    phaseState.aktPlr = acting;
}

}  // namespace

void EMailStuff(int32_t previousMode) {
    writeLog("EMailStuff in\n");
    const int32_t mode = phaseState.GameMode;
    GameFileState& files = gameFileState;
    if (!seatState.emailGame) {
        // A game on one machine or over the network writes no turn files.
    } else if (mode == kModeGameOver) {
        writeEndFiles();
    } else if (resolutionMode(mode) && files.pendingRecipient >= 0) {
        writeOwedFile();
    } else if (previousMode < kFirstResolutionMode && mode > kFirstResolutionMode) {
        if (writeResolutionFiles()) return;
    } else if (!playedHere(phaseState.aktPlr) && (previousMode < kFirstResolutionMode || mode < kFirstResolutionMode)) {
        // While the flag stands, every machine has played the last resolution
        // from its own file and no person has acted since: the acting
        // player's machine has come to this very part and goes on from it,
        // and a file would fork the game.
        if (!files.turnFilesSent) writeTurnFile(phaseState.aktPlr);
        files.turnFilesSent = 0;
        if (!resolutionMode(mode)) {
            endGameRun();
            return;
        }
    } else if (mode < kFirstResolutionMode && !computerSeat(phaseState.aktPlr)) {
        // A person acts here, where the other machines stop: the parts after
        // his get their files, a new turn's first one too.
        files.turnFilesSent = 0;
    }
    writeLog("EMailStuff done\n");
}
