// The start of a turn (initiative) and of each player's part of a phase, on
// one machine, on the network host and on a network client, and the per-turn
// and per-phase resets of the unit records.

#include <algorithm>
#include <string>

#include "platform/random.h"
#include "rules/intrusive_list.h"
#include "rules/phase_support.h"

namespace {

constexpr int kPanelSlot = 2;
constexpr int32_t kSyncMessage = 34;
constexpr int32_t kGoAheadMessage = 35;

void drawPanelText(const char* text, int y, int font) {
    if (renderCalls.drawTextureText) renderCalls.drawTextureText(text, -1, y, font, kPanelSlot);
}

// Players without a unit left (mine markers do not count) leave the order.
void dropPlayersWithoutUnits() {
    int32_t count = orderLength();
    int32_t* order = phaseState.playerOrder;
    for (int32_t i = 0; i < count;) {
        if (countPlayerUnits(order[i]) > 0) {
            ++i;
            continue;
        }
        for (int32_t j = i; j + 1 < count; ++j) order[j] = order[j + 1];
        --count;
    }
    phaseState.playerCount = count;
}

bool allDiffer(const int* rolls, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t j = i + 1; j < count; ++j) {
            if (rolls[i] == rolls[j]) return false;
        }
    }
    return true;
}

void clearSelection() {
    interfaceState.selectedHexColumn = -1;
    interfaceState.selectedUnit = nullptr;
}

void freeDrawnHexes() {
    if (renderCalls.freeAllHexes) renderCalls.freeAllHexes();
}

bool peersLevel() {
    return !netCalls.syncPlayers || netCalls.syncPlayers(kSyncMessage, kGoAheadMessage, 1);
}

void sendGoAhead() {
    if (netCalls.sendServerOk) netCalls.sendServerOk(kGoAheadMessage);
}

// The game is over when a player of the order has met his goals, or when
// nobody is left in the order at all: both sides lost their last units in
// the same phase, and the game ends without a winner.
bool gameIsDecided() {
    if (orderLength() == 0) {
        writeLog("kein Spieler mehr im Spiel -> Spielende ohne Sieger\n");
        return true;
    }
    for (int32_t i = 0; i < orderLength(); ++i) {
        int32_t player = phaseState.playerOrder[i];
        if (isPlayerIndex(player) && goalState.winnerFlags[player]) return true;
    }
    return false;
}

void endGame() {
    phaseState.GameMode = kModeGameOver;
    interfaceState.gameLoopActive = 0;
}

void letComputerAct() {
    int32_t mode = phaseState.GameMode;
    bool computerPhase = mode == kModeMovement || mode == kModeWeaponDeclaration || mode == kModeDeployment;
    // In a network game each machine acts for the computer seats it plays;
    // their moves and declarations reach the others as a person's do.
    const int32_t acting = phaseState.aktPlr;
    const bool here = !isNetworkGame() || isLocalPlayer(acting);
    if (computerPhase && isComputerPlayer(acting) && here) interfaceState.computerMayAct = 1;
}

// Nobody at this machine acts any more in the phase: the pending piloting
// rolls of a fire phase, the lists made alike, and in a network game the
// report to the others. False while they are not level yet.
bool partsOverHere() {
    writeLog("alle Einheiten bewegt/geschossen -> Phasenwechsel\n");
    if (phaseState.GameMode == kModeWeaponFire || phaseState.GameMode == kModePhysicalFire) checkPendingPilotingRolls();
    syncUnitLists();
    if (isNetworkGame() && !peersLevel()) {
        writeLog("mu\xdf noch aufs Netz warten\n");
        return false;
    }
    return true;
}

// In deployment every machine places its own units; when none is left here
// this machine reports ready. False when the start-up stops there.
bool nextDeployingPlayer() {
    if (phaseState.GameMode != kModeDeployment) return true;
    phaseState.aktPlr = getNextPlayer(kModeDeployment);
    if (phaseState.aktPlr != -1) return true;
    if (netCalls.syncPlayers) netCalls.syncPlayers(kSyncMessage, kGoAheadMessage, 1);
    return false;
}

}  // namespace

void rollInitiative() {
    gameSrand(static_cast<uint32_t>(seeds.initiativeSeed));
    seeds.initiativeSeed = gameRand();
    dropPlayersWithoutUnits();
    phaseState.initiativeRolled = 1;

    int32_t count = orderLength();
    int rolls[kMaxPlayers] = {};
    do {
        for (int32_t i = 0; i < count; ++i) rolls[i] = roll2d6();
    } while (!allDiffer(rolls, count));
    phaseState.turnNumber += 1;

    if (renderCalls.setTextureUsedSize) renderCalls.setTextureUsedSize(kPanelSlot, 236, 142);
    if (renderCalls.fillTextureNoise) renderCalls.fillTextureNoise(kPanelSlot, 30);
    if (renderCalls.drawTextureFrame) renderCalls.drawTextureFrame(kPanelSlot);
    char line[200];
    std::snprintf(line, sizeof line, "%s %d", interfaceText(443), phaseState.turnNumber);
    drawPanelText(line, 5, 1);
    drawPanelText(interfaceText(444), 25, 4);
    writeLog("W\xfcrfle Initiative:\n");
    for (int32_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%s ... %d", colourName(phaseState.playerOrder[i]), rolls[i]);
        drawPanelText(line, 45 + 15 * i, 4);
        logFormat("%s\n", line);
    }

    struct Entry {
        int32_t player;
        int roll;
    };
    Entry entries[kMaxPlayers];
    for (int32_t i = 0; i < count; ++i) entries[i] = {phaseState.playerOrder[i], rolls[i]};
    std::sort(entries, entries + count, [](const Entry& a, const Entry& b) { return a.roll < b.roll; });
    writeLog("\nneue Reihenfolge:\n");
    std::string sequence;
    for (int32_t i = 0; i < count; ++i) {
        phaseState.playerOrder[i] = entries[i].player;
        logFormat("%s ... %d\n", colourName(entries[i].player), entries[i].roll);
        if (i > 0) sequence += ">";
        sequence += colourName(entries[i].player);
    }
    writeLog("\nfertig\n");

    drawPanelText(interfaceText(445), 110, 4);
    drawPanelText(sequence.c_str(), 125, 4);
    if (renderCalls.pushScreenWindow) renderCalls.pushScreenWindow(-0.2f, 0.1f, 0.2f, -0.1f, kPanelSlot);

    phaseState.aktPlr = firstPlayer();
    phaseState.initiativeRolled = 1;
}

void startUpPlayer() {
    logFormat("startUpPlayer in (gameMode=%d; aktPlr=%d)\n", phaseState.GameMode, phaseState.aktPlr);
    // A turn file of a game that ended at the machine that wrote it: the
    // goals, judged on the state it holds, name the same winners here, and
    // nothing more is played.
    if (phaseState.GameMode == kModeGameOver) {
        writeLog("Spiel ist schon zu Ende\n");
        checkForGoals();
        endGame();
        return;
    }
    clearSelection();
    int32_t previousPlayer = phaseState.aktPlr;
    int32_t previousMode = phaseState.GameMode;
    freeDrawnHexes();

    phaseState.aktPlr = getNextPlayer(phaseState.GameMode);
    if (phaseState.aktPlr == -1) {
        if (!partsOverHere()) return;
        writeLog("will Phase wechseln\n");
        gameSrand(static_cast<uint32_t>(seeds.Zuffi));
        phaseState.GameMode = nextPhaseWithPlayer();
        if (netRole.isServer) sendGoAhead();
        if (gameIsDecided()) {
            endGame();
            // In an e-mail game the others learn the end from this machine.
            if (netCalls.EMailStuff) netCalls.EMailStuff(previousMode);
            return;
        }
        if (phaseState.GameMode == kModeEndOfTurn) return;
    } else {
        writeLog("noch Einheiten zu bewegen\n");
    }

    calcVisibility();
    letComputerAct();
    bool samePart = phaseState.aktPlr == previousPlayer && phaseState.GameMode == previousMode;
    if (!samePart || phaseState.initiativeRolled) {
        if (netCalls.EMailStuff) netCalls.EMailStuff(previousMode);
        zeigePhaseWechselFenster();
    }
    phaseState.initiativeRolled = 0;
    logFormat("startUpPlayer done (gameMode=%d; aktPlr=%d)\n", phaseState.GameMode, phaseState.aktPlr);
}

void startUpPlayerServer() {
    phaseState.gameModeChanged = 0;
    phaseState.initiativeRolled = 0;
    writeLog("will Phase wechseln\n");
    if (phaseState.GameMode == kModeDeploymentPending) {
        phaseState.GameMode = kModeDeployment;
    } else {
        phaseState.GameMode = nextPhaseWithPlayer();
    }
    sendGoAhead();
    if (!nextDeployingPlayer()) return;
    if (gameIsDecided()) {
        endGame();
        return;
    }
    if (phaseState.GameMode == kModeEndOfTurn) return;
    calcVisibility();
    letComputerAct();
    zeigePhaseWechselFenster();
    logFormat("startUpPlayerServer done (gameMode=%d; aktPlr=%d)\n", phaseState.GameMode, phaseState.aktPlr);
}

void startUpPlayerClient() {
    phaseState.gameModeChanged = 0;
    phaseState.initiativeRolled = 0;
    clearSelection();
    freeDrawnHexes();
    if (!nextDeployingPlayer()) return;
    if (gameIsDecided()) {
        endGame();
        return;
    }
    if (phaseState.GameMode == kModeEndOfTurn) return;
    // The player the host named keeps acting while he still has a unit to act.
    phaseState.initiativeRolled = 1;
    phaseState.aktPlr = getNextPlayer(phaseState.GameMode);
    phaseState.initiativeRolled = 0;
    // Nobody here has anything to do in this phase: this machine's part is
    // over at once, or it would wait for itself.
    if (phaseState.aktPlr == -1) {
        partsOverHere();
        return;
    }
    calcVisibility();
    letComputerAct();
    zeigePhaseWechselFenster();
    logFormat("startUpPlayerClient done (gameMode=%d; aktPlr=%d)\n", phaseState.GameMode, phaseState.aktPlr);
}

void setupAllUnits() {
    for (UnitRecord* head : unitState.unitLists) {
        for (UnitRecord* unit : listNodes(head)) {
            unit->hexesMoved = 0;
            unit->moveMode = kMoveNone;
            unit->sequenceState = 0;
            unit->standUpAttempts = 0;
            unit->damageThisPhase = 0;
            unit->target[0] = unit->target[1] = kTargetNone;
            unit->shotCount[0] = unit->shotCount[1] = 0;
        }
    }
    interfaceState.moveStepCount = 0;
}

void setupAllUnits2() {
    for (UnitRecord* head : unitState.unitLists) {
        for (UnitRecord* unit : listNodes(head)) {
            unit->shotCount[0] = unit->shotCount[1] = 0;
            unit->savedShotCount[0] = unit->savedShotCount[1] = 0;
        }
    }
    interfaceState.moveStepCount = 0;
}
