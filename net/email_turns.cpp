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

// The owed file: the recipient the files at the switch into the resolution
// named, written from the resolution's state.
void writeOwedFile() {
    GameFileState& files = gameFileState;
    const int32_t recipient = files.pendingRecipient;
    const int32_t acting = phaseState.aktPlr;
    const int32_t count = std::clamp(phaseState.playerCount, 0, kMaxPlayers);
    netState.resolutionSeats = 0;
    for (int32_t i = 0; i < count; ++i) netState.resolutionSeats |= uint8_t(1u << (phaseState.playerOrder[i] & 3));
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

// The game ended here: every person whose machine does not come to this end
// by itself gets a file of the ended game, which shows the end and sends
// nothing on. While the flag stands, no person acted since the last
// resolution's files, and every machine that had one played it to this
// same end; left are the seat still owed its file, and the persons out of
// the game before it. While a person stands in the order, those are told
// by the machine of the order's first person (or the one that owes that
// person his), counting everyone out of the order as out. With no person
// left in it, only the machine that wrote the resolution's owed file knows
// who played that resolution, and tells the rest.
void writeEndFiles() {
    GameFileState& files = gameFileState;
    const uint8_t resolutionSeats = netState.resolutionSeats;
    const int32_t owed = files.pendingRecipient;
    const int32_t count = std::clamp(phaseState.playerCount, 0, kMaxPlayers);
    const int32_t* firstPerson = std::find_if(phaseState.playerOrder, phaseState.playerOrder + count, personSeat);
    const int32_t first = firstPerson == phaseState.playerOrder + count ? -1 : *firstPerson;
    const bool personLeft = first >= 0;
    const bool tellsTheOut = personLeft ? seatHere(first) || owed == first : resolutionSeats != 0;
    const auto out = [&](int32_t seat) { return personLeft ? !inOrder(seat) : !((resolutionSeats >> seat) & 1); };
    files.pendingRecipient = -1;
    netState.resolutionSeats = 0;
    const int32_t acting = phaseState.aktPlr;
    for (int32_t seat = 0; seat < kMaxPlayers; ++seat) {
        if (seatHere(seat) || !personSeat(seat)) continue;
        if (files.turnFilesSent && seat != owed && !(tellsTheOut && out(seat))) continue;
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
