// Phase changes across machines, and what happens when a machine leaves: the
// host collects every machine's report that its seats' parts are over and
// sends the go-ahead; a departed machine's seats go to the computer, played
// by whoever is host now.

#include <algorithm>
#include <bit>
#include <cstring>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "net/net.h"
#include "net/net_state.h"
#include "net/net_support.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "render/render.h"
#include "rules/game_modes.h"
#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

constexpr uint32_t kHandOverPause = 100;
// The interface texts of the boxes that end play on one machine.
constexpr int32_t kTextStandApart = 578;
constexpr int32_t kTextNoOneLeft = 579;

void logCounters(const char* format, const int32_t* c) { logFormat(format, c[0], c[1], c[2], c[3]); }

int32_t orderCount() { return std::clamp(phaseState.playerCount, 0, kMaxPlayers); }

// The seats whose flag is set, as bits.
uint8_t seatBits(const uint8_t (&flags)[kMaxPlayers]) {
    uint8_t seats = 0;
    for (int32_t p = 0; p < kMaxPlayers; ++p) seats |= uint8_t((flags[p] ? 1 : 0) << p);
    return seats;
}

// The seats played at this machine.
uint8_t localSeats() { return seatBits(seatState.localPlayers); }

// This machine's report to the host that its seats' parts are over. Back
// with a new host that has not said where it stands, it waits for that.
void reportToHost(int32_t messageId, int32_t flag) {
    if (netState.rejoining) {
        netState.reportOwed = 1;
        return;
    }
    ByteWriter out;
    out.u8(uint8_t(messageId));
    out.u8(localSeats());
    out.u8(uint8_t(flag));
    out.be32(phaseState.GameMode);
    sendToHost(out.bytes());
}

// Whether this machine takes over from a departed host that goes by the
// name given: two programs on one machine go by one name, and of those the
// one at the lowest seat a person plays does, as the host and every joiner
// count it.
bool takesOverAs(const std::string& newHost) {
    if (newHost != netState.ownAddress) return false;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (seatState.computerPlayers[p] || (netState.hostSeats >> p & 1) || machineOfSeat(p) != newHost) continue;
        return seatState.localPlayers[p] != 0;
    }
    return true;
}

// Whoever takes over a seat while it acts lets the computer act at once.
void actForTakenSeats(uint8_t seats) {
    const int32_t acting = phaseState.aktPlr;
    if (acting < 0 || acting >= kMaxPlayers || !(seats >> acting & 1) || seatState.netzMode == 0) return;
    const int32_t mode = phaseState.GameMode;
    if (mode == kModeMovement || mode == kModeWeaponDeclaration || mode == kModeDeployment) {
        interfaceState.computerMayAct = 1;
    }
}

// The computer never acts in the twist and physical declaration phases: a
// seat it takes over there has its units done, as a computer seat's are from
// the phase's start, and a part it was playing is over. Every machine does
// so when it learns of the departure, whenever the seat's part comes, with
// no message that could reach a machine at another player's part.
void endTakenSeatsParts(uint8_t seats) {
    const int32_t phase = phaseState.GameMode % kModeMessageWindowOffset;
    const bool twist = phase == kModeReaction || phase == kModeWindowReaction || phase == kModeReactionDone;
    const bool physical = phase == kModePhysicalDeclaration || phase == kModeWindowPhysicalDeclaration ||
                          phase == kModePhysicalDone;
    if (!twist && !physical) return;
    for (UnitRecord* head : unitState.unitLists)
        for (UnitRecord* unit : listNodes(head))
            if (unit->owner >= 0 && unit->owner < kMaxPlayers && (seats >> unit->owner & 1)) unit->done = 1;
    const int32_t acting = phaseState.aktPlr;
    if (acting < 0 || acting >= kMaxPlayers || !(seats >> acting & 1) || seatState.netzMode == 0) return;
    phaseState.GameMode = partOver(phaseState.GameMode);
    phaseState.gameModeChanged = 1;
}

// The game has come to its end here, and so on every machine: one that
// leaves now takes nothing with it, and nobody takes over.
bool gameOver() {
    if (phaseState.GameMode != kModeGameOver && phaseState.GameMode != kModeEndScreen) return false;
    writeLog("Spiel ist schon zu Ende\n");
    return true;
}

// Play ends here, with a box and a log line that say why. Nothing the
// person presses acts on the game after it.
void endGameHere(const char* logLine, int32_t text) {
    writeLog(logLine);
    deleteAllButtons();
    showMessageBox("Gorvantide 3D", interfaceTextOf(text));
    phaseState.GameMode = kModeGameOver;
    interfaceState.gameLoopActive = 0;
}

// A machine that is host after a departure goes on: a phase change it was
// waiting for happens once every seat of the order has reported. A host
// whose order holds only its own seats serves a watching joiner to the end
// and, after a hand-over, waits for the machines to come back; left alone
// it plays on as a game on one machine, unless none of its players is left:
// the computer would play on against itself.
void continueAsHost(bool newHost, uint8_t taken) {
    if (!netRole.isServer) return;
    if (seatState.netzMode != 1) {
        if (newHost) {
            writeLog("Mache als neuer Server weiter...");
            // Reports sent to the departed host are lost: count this
            // machine's seats; the others report again when they reconnect.
            for (int32_t p = 0; p < kMaxPlayers; ++p) netState.syncCounters[p] = seatState.localPlayers[p] ? 1 : 0;
        }
        // Its own part is over: it waits for the go-ahead.
        netCheckState.hostReported = true;
        if (everyoneReported()) {
            sleepMilliseconds(kHandOverPause);
            netState.goingAheadOnTakeOver = 1;
            startUpPlayerServer();
            netState.goingAheadOnTakeOver = 0;
        }
    }
    actForTakenSeats(taken);
    bool alone = true;
    for (int32_t i = 0; i < orderCount(); ++i) {
        if (!seatState.localPlayers[phaseState.playerOrder[i] & 3]) alone = false;
    }
    if (!alone || anySeatAwaited()) return;
    for (int32_t joiner : joinerConnections())
        if (seatsOfConnection(joiner) != 0) return;
    writeLog("Server schliesst Socket, da er allein spielt...\n");
    if (netSockets.closeServer) netSockets.closeServer();
    netRole.isServer = 0;
    if (ownPlayersOut() && !gameOver())
        endGameHere("Kein anderer Rechner spielt mehr mit, und kein eigener Spieler ist mehr im Spiel: Spiel beendet\n",
                    kTextNoOneLeft);
}

// The seats of a machine that is gone go to the computer, played here; the
// other joiners learn who left and whose seats the computer plays now.
void machineGone(const std::string& name, uint8_t seats, int32_t connection) {
    const std::string line = name + " " + interfaceTextOf(63);
    addChatHistory(line.c_str());
    sendToOtherJoiners(textMessage(kMsgChat, line), connection);
    sendToOtherJoiners(std::vector<uint8_t>{kMsgJoinerLeaves, seats}, connection);
    seatsLeft(seats);
    continueAsHost(false, seats);
}

// A joiner back with a new host that stands where it does gives it its
// messages of this phase and the report the departed host never answered.
void standLevel() {
    if (!netState.rejoining) return;
    netState.rejoining = 0;
    // Who left it learnt from the lost host: the new host knew it too, or
    // gives the seats to the computer when their machine does not come back.
    for (const std::vector<uint8_t>& payload : netCheckState.phaseMessages)
        if (payload[0] != kMsgJoinerLeaves) sendToHost(payload);
    if (netState.reportOwed && seatState.netzMode == 0) reportToHost(kMsgPhaseReport, 1);
    netState.reportOwed = 0;
}

// A joiner that stands at another phase than the host it came back to: the
// two cannot be brought level, and play ends here with a word why rather
// than apart. It leaves the new host's game at once, not once its person
// has read why, and hears nothing more of it.
void endGameApart() {
    netState.rejoining = 0;
    sendLeaving();
    closeHostConnection();
    endGameHere("Der neue Server steht in einer anderen Phase: Spiel beendet\n", kTextStandApart);
}

}  // namespace

bool ownPlayersOut() {
    for (int32_t i = 0; i < orderCount(); ++i) {
        const int32_t seat = phaseState.playerOrder[i] & 3;
        if (seatState.localPlayers[seat] && !seatState.computerPlayers[seat]) return false;
    }
    return true;
}

uint8_t seatsOfMachine(const std::string& name) {
    if (name.empty()) return 0;
    const std::string prefix = name + ": ";
    uint8_t bits = 0;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (std::strncmp(gameSetupNames.playerNames[p], prefix.c_str(), prefix.size()) == 0) bits |= uint8_t(1 << p);
    }
    return bits;
}

void takeOverSeats(uint8_t seats) {
    int32_t first = 3;
    for (int32_t p = 0; p < 3; ++p) {
        if (seatState.localPlayers[p]) {
            first = p;
            break;
        }
    }
    const int32_t counter = netState.syncCounters[first];
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (!(seats >> p & 1)) continue;
        if (!seatState.computerPlayers[p]) netState.seatsGone |= uint8_t(1 << p);
        seatState.computerPlayers[p] = 1;
        if (netRole.isServer) {
            seatState.localPlayers[p] = 1;
            netState.syncCounters[p] = counter;
        }
        logFormat("%s %d %s\n", interfaceTextOf(3), p + 1, interfaceTextOf(65));
    }
    endTakenSeatsParts(seats);
}

void seatsLeft(uint8_t seats) {
    // One this machine knows as the computer's already stays as it is.
    const uint8_t news = uint8_t(seats & ~seatBits(seatState.computerPlayers));
    if (news == 0) return;
    netCheckState.phaseMessages.push_back({kMsgJoinerLeaves, news});
    takeOverSeats(news);
}

bool everyoneReported() {
    // Every machine plays the phase out, replays included, before it ends,
    // also one whose players have all left the order: the host waits for
    // its own part and a report from every joiner, not only for the
    // counters of the players in the order.
    if (!netCheckState.hostReported) return false;
    // A machine that is to come back may still play out this phase, its
    // players all out of the order or not: going ahead without it would
    // leave it behind for good.
    if (anySeatAwaited()) return false;
    const std::vector<int32_t>& reported = netCheckState.reportedConnections;
    for (int32_t joiner : joinerConnections()) {
        // A connection that plays no seat holds up nobody.
        if (seatsOfConnection(joiner) == 0) continue;
        if (std::find(reported.begin(), reported.end(), joiner) == reported.end()) return false;
    }
    if (orderCount() == 0) return true;
    const int32_t* counters = netState.syncCounters;
    const int32_t first = counters[phaseState.playerOrder[0] & 3];
    // Zero after each go-ahead: level at zero, nobody has reported yet.
    if (first <= 0) return false;
    for (int32_t i = 1; i < orderCount(); ++i) {
        if (counters[phaseState.playerOrder[i] & 3] != first) return false;
    }
    return true;
}

std::vector<uint8_t> encodeGoAhead(int32_t zuffi) {
    ByteWriter out;
    out.u8(kMsgGoAhead);
    const int32_t pairs = std::clamp(phaseState.phaseSeedCount, 0, kPhaseSeedListSize);
    out.be32(pairs);
    for (int32_t i = 0; i < pairs; ++i) {
        out.be32(phaseState.phaseSeedList[i].phase);
        out.be32(phaseState.phaseSeedList[i].seed);
    }
    phaseState.phaseSeedCount = 0;
    out.be32(zuffi);
    out.be32(phaseState.GameMode);
    out.be32(phaseState.aktPlr);
    for (const UnitRecord* unit : listNodes(unitState.unitLists[1])) {
        out.be32(unit->unitId);
        out.be32(unit->unitSeed);
    }
    out.be32(kUnitValuesEnd);
    for (int32_t player : phaseState.playerOrder) out.be32(player);
    out.be32(seeds.initiativeSeed);
    out.be32(seeds.endOfTurnSeed);
    return out.bytes();
}

bool syncPlayers(int32_t messageId, int32_t, int32_t flag) {
    seatState.netzMode = 0;
    const uint8_t* local = seatState.localPlayers;
    if (!netRole.isServer) {
        writeLog("-------------------------------Synchronisiere (Client)---------------------------\n");
        logFormat("ok: %d, %d, %d, %d\n", local[0], local[1], local[2], local[3]);
        showWaitBox();
        reportToHost(messageId, flag);
        logFormat("Sende Befehl %d\n", messageId);
        return false;
    }
    writeLog("-------------------------------Synchronisiere (Server)---------------------------\n");
    int32_t* counters = netState.syncCounters;
    logCounters("erst ok: %d, %d, %d, %d\n", counters);
    for (int32_t p = 0; p < kMaxPlayers; ++p) counters[p] += local[p] ? 1 : 0;
    logCounters("dann ok: %d, %d, %d, %d\n", counters);
    netCheckState.hostReported = true;
    const bool level = everyoneReported();
    if (!level) showWaitBox();
    logFormat("muss ich warten? erg=%d;  Netzmode: %d\n", level ? 1 : 0, seatState.netzMode);
    return level;
}

void sendServerOk(int32_t messageId) {
    logFormat("Sende ServerOK (%d) und neue Phase (%d)...\n", messageId, phaseState.GameMode);
    for (int32_t i = 0; i < orderCount(); ++i) netState.syncCounters[phaseState.playerOrder[i] & 3] = 0;
    int32_t zuffi = gameRand();
    while (netState.goingAheadOnTakeOver && zuffi == 1) zuffi = gameRand();
    gameSrand(uint32_t(zuffi));
    seeds.Zuffi = zuffi;
    const std::vector<uint8_t> payload = encodeGoAhead(zuffi);
    logFormat("sende Befehl %d, Zuffi %d,  netzMode = 1\n", messageId, zuffi);
    keepGoAhead(payload);
    sendToEveryJoiner(payload);
    netCheckState = {};
    seatState.netzMode = 1;
    writeLog("fertisch!\n");
    if (netWatchCalls.goAheadDone) netWatchCalls.goAheadDone();
}

void joinerLeft(int32_t connection) {
    writeLog("Client hat disconnected\n");
    const uint8_t seats = seatsOfConnection(connection);
    for (int32_t& held : netState.seatConnections)
        if (held == connection) held = -1;
    if (gameOver()) return;
    // Known to the others by the name its seats carry.
    machineGone(seats ? machineOfSeat(std::countr_zero(seats)) : connectionName(connection), seats, connection);
}

void hostLeft(const std::string& departed, const std::string& newHost) {
    writeLog("Server hat disconnected\n");
    if (gameOver()) return;
    const std::string gone = departed + " " + interfaceTextOf(63);
    const std::string next = newHost + " " + interfaceTextOf(64);
    addChatHistory(gone.c_str());
    addChatHistory(next.c_str());
    logFormat("ServerName: %s   meinName: %s   neuerServer: %s\n", departed.c_str(), netState.ownAddress,
              newHost.c_str());
    const uint8_t seats = netState.hostSeats;
    netState.handedOver = 1;
    netState.rejoining = 0;
    netState.admissionGreeted = 0;
    netState.reportOwed = 0;
    const bool becomeHost = takesOverAs(newHost);
    if (becomeHost) {
        writeLog("Ich werde neuer Server!\n");
        netRole.isClient = 0;
        netRole.isServer = 1;
        netState.awaitingJoiners = 1;
        writeLog("Schlie\xdf" "e Client Socket...\n");
        if (netSockets.becomeHost) netSockets.becomeHost();
    } else {
        writeLog("Ich bleibe Client!\n");
        // The new host's seats and the ones it takes over are the host's now;
        // this machine's own stay its own, whatever name they go by.
        netState.hostSeats = uint8_t((seatsOfMachine(newHost) & ~localSeats()) | seats);
        sleepMilliseconds(kHandOverPause);
        writeLog("Versuche Socket neu zu \xf6" "ffnen...\n");
        if (netSockets.connectToHost) netSockets.connectToHost(newHost.c_str());
    }
    takeOverSeats(seats);
    continueAsHost(becomeHost, seats);
}

std::string successorOf(const std::string& lostHost) {
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (seatState.computerPlayers[p] || (netState.hostSeats >> p & 1)) continue;
        const std::string machine = machineOfSeat(p);
        if (!machine.empty() && machine != lostHost) return machine;
    }
    return std::string();
}

void keepGoAhead(std::span<const uint8_t> payload) {
    netState.goAheadBefore = std::move(netState.lastGoAhead);
    netState.lastGoAhead.assign(payload.begin(), payload.end());
    netState.seatsGoneAtGoAhead = netState.seatsGone;
}

bool acceptInGame(int32_t) {
    if (!netState.inGame && !netState.gameStartSent) return true;
    // From the game's start every seat is held by the connection it was
    // given to: only a host that took over waits for machines. Which seats a
    // connection plays its claim decides, not the name it goes by here, and
    // until its claim seats it, it is sent nothing of the game.
    return anySeatAwaited();
}

void netRejoinTimeUp() {
    if (!netState.inGame || !netRole.isServer || !netState.awaitingJoiners) return;
    // A connection that claimed no seat in time is no machine of this game:
    // it goes before the others learn who did not come back.
    for (int32_t joiner : joinerConnections()) {
        if (seatsOfConnection(joiner) != 0) continue;
        logFormat("Verbindung von %s geschlossen: hat keinen Platz beansprucht\n", connectionName(joiner).c_str());
        netConnectionLost(joiner);
        if (netSockets.close) netSockets.close(joiner);
    }
    for (int32_t i = 0; i < orderCount(); ++i) {
        const int32_t seat = phaseState.playerOrder[i] & 3;
        if (!seatAwaited(seat)) continue;
        // Every seat still awaited under that machine's name goes with it.
        const std::string machine = machineOfSeat(seat);
        uint8_t seats = 0;
        for (int32_t p = 0; p < kMaxPlayers; ++p) {
            if (seatAwaited(p) && machineOfSeat(p) == machine) seats |= uint8_t(1 << p);
        }
        logFormat("%s ist nicht zur\xfc" "ckgekommen\n", machine.c_str());
        machineGone(machine, seats, -1);
    }
    // Nobody else is waited for: a host left alone now plays on alone.
    netState.awaitingJoiners = 0;
    continueAsHost(false, 0);
}

void rejoinedHost() {
    if (!netState.inGame) return;
    sendToHost(seatClaim());
    netState.rejoining = 1;
    netState.admissionGreeted = 0;
    netState.reportOwed = seatState.netzMode == 0 ? 1 : 0;
}

bool goAheadMissed(std::span<const uint8_t> payload) {
    if (!netState.rejoining) return true;
    const std::vector<uint8_t> given(payload.begin(), payload.end());
    if (given == netState.lastGoAhead) {
        writeLog("Freigabe des neuen Servers schon bekannt\n");
        standLevel();
        return false;
    }
    // Only a joiner that waits for a go-ahead can have missed one; one it
    // applied before the last means it went further than the new host.
    if (given == netState.goAheadBefore || seatState.netzMode != 0) {
        endGameApart();
        return false;
    }
    writeLog("Freigabe des neuen Servers verpasst, hole sie nach\n");
    // What it held belongs to the phase the new host has left, and the
    // go-ahead clears it: what the new phase brings goes out as it comes.
    netState.rejoining = 0;
    netState.reportOwed = 0;
    return true;
}

void newHostGreeted() {
    if (!netState.rejoining) return;
    // The new host greets every machine it admits before it reads the
    // claim: that greeting says nothing of where it stands.
    if (!netState.admissionGreeted) {
        netState.admissionGreeted = 1;
        return;
    }
    // Greeted again in answer to the claim: the new host never went ahead.
    // A joiner that did cannot be brought back to the game's start.
    if (netState.lastGoAhead.empty()) standLevel();
    else endGameApart();
}

void sendLeaving() {
    if (netRole.isServer) {
        // A joiner's goodbye may have come meanwhile: the one named must be
        // one still here.
        readGoodbyes();
        // The machine at the lowest seat takes over, as when this host is
        // lost, named as its seats name it; with no seated joiner, nobody is
        // left to take over.
        for (int32_t joiner : joinerConnections()) {
            const uint8_t seats = seatsOfConnection(joiner);
            if (seats == 0) continue;
            sendToEveryJoiner(textMessage(kMsgHostLeaves, machineOfSeat(std::countr_zero(seats))));
            break;
        }
    } else if (netRole.isClient) {
        sendToHost(std::vector<uint8_t>{kMsgJoinerLeaves});
    }
}
