// What a machine does with a checked message of play from another: the same
// steps its own player's command took there, from the same seed.

#include <cstring>

#include "datafiles/datafiles.h"
#include "gameloop/gameloop.h"
#include "net/net.h"
#include "net/net_state.h"
#include "net/net_support.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/game_modes.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"

namespace {

constexpr uint32_t kHostPause = 100;

void takeSeed(int32_t seed) {
    gameSrand(uint32_t(seed));
    seeds.Zuffi = seed;
}

bool inResolution() { return phaseState.GameMode >= kModeWeaponFire && phaseState.GameMode <= kModeScriptedSequence; }

// A phase-change window shown here leaves a remote player's finished part
// for later, unless every attack changes the acting player.
bool skipRule(int32_t player) {
    const int32_t mode = phaseState.GameMode;
    return !seatState.localPlayers[player] && !optionOn(kOptPlayerChangeOnAttack) &&
           (mode == kModeWindowWeaponFire || mode == kModeWindowPhysicalFire);
}

void markDone(UnitRecord& unit) {
    if (phaseState.GameMode == kModeMovement && !unit.done) {
        unit.hexesMoved = 0;
        unit.moveMode = kMoveNone;
    }
    unit.done = 1;
}

// The phase beneath the overlays open over it (a message window, the game
// menu, the status sheet, the chat line), which add multiples of 200.
int32_t phaseBeneath(int32_t mode) { return mode % kModeMessageWindowOffset; }

}  // namespace

// The mode once the acting player's part of a phase is over. A part that
// ends while this machine still shows the phase's window ends as well: the
// window is taken down, or play would wait here for a part already over. A
// part that ends beneath an overlay ends there, the overlay staying open:
// closing it comes back to the part's end, not to a part that waits for a
// player who has finished.
int32_t partOver(int32_t mode) {
    const int32_t overlay = mode - phaseBeneath(mode);
    switch (phaseBeneath(mode)) {
    case kModeMovement: return kModeMovementDone + overlay;
    case kModeReaction: return kModeReactionDone + overlay;
    case kModeWeaponDeclaration: return kModeWeaponDone + overlay;
    case kModePhysicalDeclaration: return kModePhysicalDone + overlay;
    case kModeWindowMovement: clearScreenWindows(); return kModeMovementDone + overlay;
    case kModeWindowReaction: clearScreenWindows(); return kModeReactionDone + overlay;
    case kModeWindowWeaponDeclaration: clearScreenWindows(); return kModeWeaponDone + overlay;
    case kModeWindowPhysicalDeclaration: clearScreenWindows(); return kModePhysicalDone + overlay;
    default: return mode;
    }
}

namespace {

// Another machine's unit or part is over: who acts next is asked anew here.
// A machine whose own part is over waits for the go-ahead in the phase it
// reported, and the go-ahead's phase change starts from that phase: it
// keeps it.
void askWhoActs(int32_t mode) {
    if (seatState.netzMode == 0) return;
    phaseState.GameMode = mode;
    phaseState.gameModeChanged = 1;
}

void resetScreen() {
    clearInfoSlots();
    frameState.panelOpen = 0;
}

void relight(UnitRecord* unit) {
    if (renderCalls.relightUnitInPlace) renderCalls.relightUnitInPlace(unit);
}

void receiveMove(const GameMessage& m) {
    UnitRecord* unit = findUnitById(m.unitId, m.player);
    if (!unit) return;
    logFormat("\n\nBEWEGUNG von %d,%d,%d (%s)\n", unit->x, unit->y, unit->facing, unit->typeName);
    logFormat("\n\n%d Schritte, MoveMode=%d\n", m.stepCount, m.moveMode);
    unit->shotCount[0] = int16_t(m.stepCount);
    unit->moveMode = m.moveMode;
    unit->statusMarks[kMarkProne] = m.prone == 1;
    unit->booster = int16_t(m.booster);
    std::memcpy(unit->shots, m.blocks, sizeof unit->shots);
    unit->statusMarks[kMarkRamming] = m.club == 1;
    unit->target[0] = m.target[0];
    // A move declared for the replay leaves this machine's own selection and
    // the path its player may be entering alone.
    if (!optionOn(kOptMovmentActsAtOnce)) return;
    interfaceState.selectedUnit = unit;
    interfaceState.moveStepCount = m.stepCount;
    CameraFlight& flight = interfaceState.cameraFlight;
    flight.active = optionOn(kOptComputerMovementsVisible) && unit->shown ? 1 : 0;
    if (flight.active) focusCameraOnUnit(*unit);
    playMoveAtOnce(unit);
}

void receiveAmmoDump(const GameMessage& m) {
    logFormat("empfange MunWeg von Spieler %d\n", m.player);
    UnitRecord* unit = findUnitById(m.unitId, m.player);
    if (!unit) return;
    unit->slots[m.location][m.slot] = CriticalSlot{0, 0};
}

void receivePositions(const GameMessage& m) {
    logFormat("empfange Positionsdaten von Spieler %d\n", m.player);
    for (const UnitPosition& p : m.positions) {
        UnitRecord* unit = findUnitById(p.unitId, m.player);
        if (!unit) continue;
        setUnitPlace(unit, MoveStart{p.x, p.y, p.level, p.facing, p.torsoFacing});
        updateUnitCopies(unit);
        logFormat("empfange: Einheit %s nach %d,%d H:%d R:%d\n", unit->typeName, p.x, p.y, p.level, p.facing);
    }
}

void receiveReport(const GameMessage& m, int32_t connection) {
    writeLog("Empfange Syncro (34) vom Client\n");
    netCheckState.reportedConnections.push_back(connection);
    int32_t* counters = netState.syncCounters;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (m.player >> p & 1) counters[p] += 1;
    }
    logFormat("ok: %d, %d, %d, %d\n", counters[0], counters[1], counters[2], counters[3]);
    if (everyoneReported()) startUpPlayerServer();
    logFormat("Syncro done (gameMode=%d; aktPlr=%d)\n", phaseState.GameMode, phaseState.aktPlr);
}

void receiveGoAhead(const GameMessage& m) {
    writeLog("Empfange Syncro (35) vom Server -> netzMode ++\n");
    seatState.netzMode = 1;
    logFormat("gameMode erst: %d\n", phaseState.GameMode);
    logFormat("Mu\xdf %d Phasen nachholen\n", int32_t(m.phaseSeeds.size()));
    for (const PhaseSeed& pair : m.phaseSeeds) {
        logFormat("hole Phase %d mit Zuffi %d nach\n", pair.phase, pair.seed);
        gameSrand(uint32_t(pair.seed));
        phaseState.GameMode = endPhase(pair.phase);
    }
    phaseState.phaseSeedCount = 0;
    takeSeed(m.zuffi);
    phaseState.GameMode = m.mode;
    phaseState.aktPlr = m.aktPlr;
    logFormat("empfange Befehl 35, Zuffi %d    netzMode = %d    gameModeMode = %d    aktPlr = %d\n", m.zuffi,
              seatState.netzMode, phaseState.GameMode, phaseState.aktPlr);
    for (const UnitValue& pair : m.unitValues) setUnitSeed(pair.unitId, pair.value);
    std::memcpy(phaseState.playerOrder, m.playerOrder, sizeof phaseState.playerOrder);
    seeds.initiativeSeed = m.initiativeSeed;
    seeds.endOfTurnSeed = m.endOfTurnSeed;
    netCheckState = {};
    if (netWatchCalls.goAheadDone) netWatchCalls.goAheadDone();
    startUpPlayerClient();
}

void receiveTorsoTwist(const GameMessage& m) {
    UnitRecord* unit = findUnitById(m.unitId, m.player);
    if (!unit) return;
    unit->torsoFacing = m.torsoFacing;
    // Outside the twist phase a torso turns with a declaration (the
    // computer player aims so), whose own message follows.
    const int32_t phase = phaseBeneath(phaseState.GameMode);
    const bool twistPhase = phase == kModeReaction || phase == kModeWindowReaction || phase == kModeReactionDone;
    if (optionOn(kOptDoReactionInEngage) || !twistPhase) return;
    unit->done = 1;
    relight(unit);
    updateUnitCopies(unit);
    askWhoActs(partOver(phaseState.GameMode));
}

// Whether this machine watches the sender's player act: else its own player
// is in the middle of his part, and the screen and selection stay his.
bool watching(int32_t player) { return phaseState.aktPlr == player; }

void receiveUnitDone(const GameMessage& m) {
    writeLog("Moved\n");
    if (!skipRule(m.player)) {
        if (UnitRecord* unit = findUnitById(m.unitId, inResolution() ? 0 : m.player)) markDone(*unit);
        if (watching(m.player)) deleteAllButtons();
    }
    const int32_t mode = phaseState.GameMode;
    const int32_t phase = phaseBeneath(mode);
    if (phase == kModeMovement || phase == kModeWindowMovement) askWhoActs(partOver(mode));
    if (!watching(m.player)) return;
    interfaceState.selectedUnit = nullptr;
    resetScreen();
    buildGameButtons();
}

void receiveMineDetonation(const GameMessage& m) {
    writeLog("MinenExplo\n");
    MinefieldRecord* field = findMinefield(m.x, m.y, [&](const MinefieldRecord& f) {
        return f.owner == m.player && f.kind == kMineCommand && !f.detonation;
    });
    if (field) field->detonation = 1;
}

void receiveAttacks(const GameMessage& m) {
    writeLog("Empfange Waffendaten\n");
    UnitRecord* unit = findUnitById(m.unitId, m.player);
    if (!unit) return;
    unit->target[0] = m.target[0];
    unit->target[1] = m.target[1];
    for (int32_t i = 0; i < 4; ++i) unit->hexTarget[i / 2][i % 2] = int16_t(m.hexTarget[i]);
    unit->sector[0] = m.sectorWords[0];
    unit->sector[1] = m.sectorWords[1];
    unit->shotCount[0] = m.sectorWords[2];
    unit->shotCount[1] = m.sectorWords[3];
    std::memcpy(unit->shots, m.blocks, sizeof unit->shots);
    if (!skipRule(m.player)) unit->done = m.done == 1;
    if (optionOn(kOptPlayerChangeOnAttack)) {
        askWhoActs(partOver(phaseState.GameMode));
        deleteAllButtons();
        buildGameButtons();
        clearHexMarks();
        clearScreenWindows();
        relight(unit);
        resetScreen();
    }
    updateUnitCopies(unit);
}

// The sender marked every copy of its player's units done; so does every
// receiver, so the lists stay alike on all machines.
void receiveRoundEnd(const GameMessage& m) {
    writeLog("RundenEnde\n");
    if (skipRule(m.player)) return;
    const bool watched = watching(m.player);
    if (watched) deleteAllButtons();
    for (UnitRecord* head : unitState.unitLists) {
        for (UnitRecord* unit = head; unit; unit = listNext(*unit)) {
            if (unit->owner == m.player) markDone(*unit);
        }
    }
    if (watched) resetScreen();
    askWhoActs(partOver(phaseState.GameMode));
}

void receiveChat(const GameMessage& m, int32_t connection) {
    if (!netRole.isServer) {
        addChatHistory(m.text.c_str());
        return;
    }
    std::string line = connectionName(connection) + ": " + m.text;
    line.resize(std::min<std::size_t>(line.size(), kMessageTextSize - 1));
    sendToOtherJoiners(textMessage(kMsgChat, line), connection);
    addChatHistory(line.c_str());
}

bool hostPauses(int32_t id) {
    switch (id) {
    case kMsgMove: case kMsgAmmoDump: case kMsgResupply: case kMsgPositions: case kMsgTorsoTwist: case kMsgAttacks:
    case kMsgRoundEnd: return true;
    default: return false;
    }
}

void applyGameMessage(const GameMessage& m, int32_t connection) {
    switch (m.id) {
    case kMsgMove: case kMsgTorsoTwist: case kMsgUnitDone: case kMsgAttacks: case kMsgRoundEnd: takeSeed(m.seed); break;
    default: break;
    }
    if (m.id == kMsgMove || m.id == kMsgTorsoTwist || m.id == kMsgAttacks) {
        netCheckState.unitMessages.push_back({m.id, m.unitId});
    }
    switch (m.id) {
    case kMsgMove: receiveMove(m); break;
    case kMsgAmmoDump: receiveAmmoDump(m); break;
    case kMsgResupply:
        logFormat("empfange Nachschub von Spieler %d\n", m.player);
        holeNachschub(m.player);
        calcVisibility();
        break;
    case kMsgPositions: receivePositions(m); break;
    case kMsgPhaseReport: receiveReport(m, connection); break;
    case kMsgGoAhead: receiveGoAhead(m); break;
    case kMsgTorsoTwist: receiveTorsoTwist(m); break;
    case kMsgUnitDone: receiveUnitDone(m); break;
    case kMsgMineDetonation: receiveMineDetonation(m); break;
    case kMsgAttacks: receiveAttacks(m); break;
    case kMsgRoundEnd: receiveRoundEnd(m); break;
    case kMsgChat: receiveChat(m, connection); return;
    case kMsgHostLeaves:
        hostLeft(connectionName(connection), m.text);
        return;
    case kMsgJoinerLeaves:
        if (netRole.isServer) {
            joinerLeft(connection);
        } else {
            // The host plays them now: should it leave too, they go with it.
            netState.hostSeats |= uint8_t(m.player);
            seatsLeft(uint8_t(m.player));
        }
        return;
    default: return;
    }
    if (netRole.isServer && hostPauses(m.id)) sleepMilliseconds(kHostPause);
    writeLog("War Ok...\n");
}

}  // namespace

bool receiveGameMessage(std::span<const uint8_t> payload, int32_t connection, std::string* why) {
    GameMessage message;
    if (!checkGameMessage(payload, connection, why, &message)) return false;
    if (message.id == kMsgGoAhead) keepGoAhead(payload);
    applyGameMessage(message, connection);
    return true;
}
