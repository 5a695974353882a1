// The phase machine: which phase follows which, who acts next, the
// synchronisation of the unit lists at a phase end and the phase-change window.

#include <utility>
#include <vector>

#include "platform/random.h"
#include "rules/intrusive_list.h"
#include "rules/phase_support.h"

PhaseState phaseState;
SeatState seatState;
InterfaceState interfaceState;

namespace {

// The host records the seed of every phase end so that the joiners can seed
// their generators alike before they run the same phase end.
void recordPhaseSeed(int32_t phase) {
    int32_t seed = gameRand();
    int32_t& count = phaseState.phaseSeedCount;
    if (count >= 0 && count < kPhaseSeedListSize) {
        phaseState.phaseSeedList[count] = {phase, seed};
        ++count;
    } else {
        logFormat("Phasenliste voll, Phase %d nicht aufgezeichnet!!!\n", phase);
    }
    gameSrand(static_cast<uint32_t>(seed));
    logFormat("Beende Phase %d (nr ist %d) mit zuffi: %d\n", phase, count, seed);
}

void reverseOrder() {
    int32_t count = orderLength();
    for (int32_t i = 0; i < count / 2; ++i) {
        std::swap(phaseState.playerOrder[i], phaseState.playerOrder[count - 1 - i]);
    }
}

bool alternating() { return optionOn(kOptMovmentActsAtOnce); }

int32_t firstOrLastWhenAlternating() { return alternating() ? lastPlayer() : firstPlayer(); }

// A phase that starts: the order, possibly reversed, and the first or the
// last player of it to act.
int32_t startPhase(int32_t next, bool reverse, bool lastActs) {
    if (reverse) reverseOrder();
    phaseState.aktPlr = lastActs ? lastPlayer() : firstPlayer();
    setAllAktiveUnitsOn(next);
    return next;
}

// After the weapon attacks when the physical phase follows: the damage of
// the phase takes effect and the shot counts are cleared for the new phase.
// The acting player is named before the units are marked: the physical
// attacks look for their targets in his list, and when the fire phase ends
// nobody acts (aktPlr is -1).
int32_t startPhysicalDeclaration() {
    applyBuildingDamage();
    writeLog("setupAllUnits2\n");
    setupAllUnits2();
    CloneTheUnits();
    phaseState.aktPlr = firstOrLastWhenAlternating();
    writeLog("setAllActiveUnitsOn\n");
    setAllAktiveUnitsOn(kModePhysicalDeclaration);
    writeLog("set new Player\n");
    return kModePhysicalDeclaration;
}

// The end of the turn when physical attacks were part of the weapon phase.
int32_t endTurnAfterWeaponsWithImpacts() {
    applyBuildingDamage();
    writeLog("setupAllUnits\n");
    setupAllUnits();
    writeLog("doEndeStuff\n");
    CloneTheUnits();
    doEndeStuff();
    writeLog("CloneTheUnits\n");
    CloneTheUnits();
    checkForGoals();
    return kModeEndOfTurn;
}

int32_t endTurnAfterPhysical() {
    applyBuildingDamage();
    CloneTheUnits();
    doEndeStuff();
    CloneTheUnits();
    checkForGoals();
    return kModeEndOfTurn;
}

int32_t endDeployment() {
    applyBuildingDamage();
    createMinefieldsFromMarkers();
    checkForGoals();
    syncUnitLists();
    return kModeEndOfTurn;
}

int32_t afterMoves() {
    int32_t next = optionOn(kOptDoReactionInEngage) ? kModeWeaponDeclaration : kModeReaction;
    return startPhase(next, true, alternating());
}

int32_t positionInOrder(int32_t player) {
    for (int32_t i = 0; i < orderLength(); ++i) {
        if (phaseState.playerOrder[i] == player) return i;
    }
    return -1;
}

bool playersAlternate(int32_t phase) {
    if (phaseState.initiativeRolled) return false;
    if ((phase == kModeMovement || phase == kModeReaction) && optionOn(kOptMovmentActsAtOnce)) return true;
    return (phase == kModeWeaponDeclaration || phase == kModePhysicalDeclaration) &&
           optionOn(kOptPlayerChangeOnAttack);
}

int32_t actingPlayerFound(int32_t player) {
    logFormat("Spieler %d hat eine aktive Einheit -> der ist dran\n", player);
    return player;
}

int32_t nobodyLeft() {
    writeLog("keine aktive Einheit gefunden -> Phasenwechsel\n");
    return -1;
}

// Without alternation a player acts until all his units are done; then the
// next player of the order who still has one, without wrapping.
int32_t nextPlayerInTurn(int32_t phase, int32_t cur) {
    writeLog("es soll kein neuer Spieler bestimmt werden\n");
    if (findActiveUnitOfPlayer(phaseState.aktPlr, phase)) return actingPlayerFound(phaseState.aktPlr);
    logFormat("Spieler %d hat keine aktive Einheit -> Spielerwechsel\n", phaseState.aktPlr);
    for (int32_t i = cur + 1; i < orderLength(); ++i) {
        int32_t player = phaseState.playerOrder[i];
        if (phase == kModeWeaponHits || phase == kModePhysicalHits) restoreDeclaredShots(player);
        if (findActiveUnitOfPlayer(player, phase)) return actingPlayerFound(player);
    }
    return nobodyLeft();
}

int32_t nextPlayerAtPosition(int32_t position) {
    logFormat("der N\xe4" "chste (Spieler %d [%d]) ist dran\n", phaseState.playerOrder[position], position);
    return phaseState.playerOrder[position];
}

int32_t earlierPlayerAtPosition(int32_t position) {
    logFormat("ein Spieler davor (Spieler %d [%d]) ist dran\n", phaseState.playerOrder[position], position);
    return phaseState.playerOrder[position];
}

// With alternation the players take turns unit by unit, weighted so that a
// player with many units left acts more often than one with few.
int32_t nextPlayerAlternating(int32_t phase, int32_t cur) {
    writeLog("es soll ein neuer Spieler bestimmt werden -> mach ich jetzt\nz\xe4hle aktive Einheiten:\n");
    int32_t count[kMaxPlayers] = {};
    int32_t total = 0;
    int32_t length = orderLength();
    for (int32_t i = 0; i < length; ++i) {
        int32_t player = phaseState.playerOrder[i];
        count[i] = countActiveUnits(player, phase);
        logFormat("%d hat %d;\n", player, count[i]);
        total += count[i];
    }
    logFormat("  =  Gesamt %d\n", total);
    if (total == 0) return nobodyLeft();

    int32_t next = cur + 1 < length ? cur + 1 : 0;
    if ((count[cur] + 1) / 2 < count[next]) return nextPlayerAtPosition(next);
    for (int32_t i = 0; i < cur; ++i) {
        if (count[i] > 0 && count[i] / 2 >= count[next]) return earlierPlayerAtPosition(i);
    }
    if (count[next] == 1 && next <= cur && count[cur] <= 1) {
        writeLog("Ausnahme! Der mit Initiative mu\xdf als letzer ->\n");
        for (int32_t i = 0; i < cur; ++i) {
            if (count[i] > 0 && count[i] >= count[next]) return earlierPlayerAtPosition(i);
        }
        return nextPlayerAtPosition(next);
    }
    logFormat("der Gleiche (Spieler %d [%d]) ist nochmal dran\n", phaseState.playerOrder[cur], cur);
    if (count[cur] != 0) return phaseState.playerOrder[cur];
    for (int32_t step = 1; step < length; ++step) {
        int32_t player = phaseState.playerOrder[(cur + step) % length];
        if (findActiveUnitOfPlayer(player, phase)) return actingPlayerFound(player);
    }
    return nobodyLeft();
}

bool keepsListsApart(int32_t mode) {
    return mode == kModeWeaponDeclaration || mode == kModePhysicalDeclaration || mode == kModeWeaponFire ||
           mode == kModePhysicalFire || mode == kModeWeaponHits || mode == kModePhysicalHits;
}

struct PhaseWindow {
    int32_t mode;
    int32_t title;       // interface text
    int32_t windowMode;  // the mode while the window is shown
};

constexpr PhaseWindow kPhaseWindows[] = {
    {kModeMovement, 419, kModeWindowMovement},
    {kModeReaction, 420, kModeWindowReaction},
    {kModeWeaponDeclaration, 421, kModeWindowWeaponDeclaration},
    {kModeWeaponFire, 417, kModeWindowWeaponFire},
    {kModeWeaponHits, 418, kModeWindowWeaponHits},
    {kModePhysicalDeclaration, 422, kModeWindowPhysicalDeclaration},
    {kModePhysicalFire, 424, kModeWindowPhysicalFire},
    {kModePhysicalHits, 425, kModeWindowPhysicalHits},
    {kModeDeployment, 423, kModeWindowDeployment},
    {kModeMoveReplay, 426, kModeWindowMoveReplay},
};

constexpr int kPanelSlot = 2;

void drawPanelText(const char* text, int y, int font) {
    if (renderCalls.drawTextureText) renderCalls.drawTextureText(text, -1, y, font, kPanelSlot);
}

}  // namespace

int32_t endPhase(int32_t phase) {
    if (netRole.isServer) recordPhaseSeed(phase);
    bool hitPhases = optionOn(kOptTrefferphasen);
    bool impacts = optionOn(kOptDoImpactsInEngage);
    switch (phase) {
        case kModeMovement:
            if (!alternating()) return startPhase(kModeMoveReplay, false, false);
            return afterMoves();
        case kModeMoveReplay:
            return afterMoves();
        case kModeReaction:
            return startPhase(kModeWeaponDeclaration, true, alternating());
        case kModeWeaponDeclaration:
            return startPhase(kModeWeaponFire, false, false);
        case kModeWeaponFire:
            if (hitPhases) return startPhase(kModeWeaponHits, false, false);
            return impacts ? endTurnAfterWeaponsWithImpacts() : startPhysicalDeclaration();
        case kModeWeaponHits:
            return impacts ? endTurnAfterWeaponsWithImpacts() : startPhysicalDeclaration();
        case kModePhysicalDeclaration:
            return startPhase(kModePhysicalFire, false, false);
        case kModePhysicalFire:
            if (hitPhases) return startPhase(kModePhysicalHits, false, false);
            return endTurnAfterPhysical();
        case kModePhysicalHits:
            return endTurnAfterPhysical();
        case kModeDeployment:
        case kModeDeploymentPending:
            return endDeployment();
        default:
            return phase;
    }
}

int32_t getNextPlayer(int32_t phase) {
    logFormat("getNextPlayer in, GameMode=%d, aktPlr=%d\n", phase, phaseState.aktPlr);
    int32_t cur = positionInOrder(phaseState.aktPlr);
    // An acting player outside the order has no place to count from: the
    // order is searched from its start.
    if (cur < 0 || !playersAlternate(phase)) return nextPlayerInTurn(phase, cur);
    return nextPlayerAlternating(phase, cur);
}

int32_t nextPhaseWithPlayer() {
    int32_t phase = phaseState.GameMode;
    for (;;) {
        int32_t next = endPhase(phase);
        if (next == kModeEndOfTurn) return kModeEndOfTurn;
        phaseState.aktPlr = getNextPlayer(next);
        if (phaseState.aktPlr >= 0) return next;
        // A mode that is no phase ends into itself; with nobody to act in it
        // the turn ends instead of looping here for ever.
        if (next == phase) return kModeEndOfTurn;
        phase = next;
    }
}

void syncUnitLists() {
    if (!keepsListsApart(phaseState.GameMode)) {
        for (int32_t list = 0; list < kUnitListCount; ++list) {
            for (UnitRecord* unit : listNodes(unitState.unitLists[list])) {
                if (unit->owner == list) updateUnitCopies(unit);
            }
        }
        for (int32_t list = 0; list < kUnitListCount; ++list) {
            // Ids first: deleting frees records of this very list.
            std::vector<int32_t> lost;
            for (UnitRecord* unit : listNodes(unitState.unitLists[list])) {
                if (unit->owner == list || !isPlayerIndex(unit->owner)) continue;
                if (!findUnitById(unit->unitId, unit->owner)) lost.push_back(unit->unitId);
            }
            for (int32_t unitId : lost) deleteUnitById(unitId);
        }
    }
    seeds.Zuffi = gameRand();
    // Every record of a unit holds its value, as on a joiner, which takes
    // it from the go-ahead into all of them.
    for (UnitRecord* unit : listNodes(unitState.unitLists[1])) setUnitSeed(unit->unitId, gameRand());
}

void zeigePhaseWechselFenster() {
    logFormat("zeige PhaseWechselFenster, neuer GameMode=%d\n", phaseState.GameMode);
    if (renderCalls.deleteAllButtons) renderCalls.deleteAllButtons();
    if (renderCalls.fillTextureNoise) renderCalls.fillTextureNoise(kPanelSlot, 30);
    if (renderCalls.setTextureUsedSize) renderCalls.setTextureUsedSize(kPanelSlot, 226, 41);
    if (renderCalls.drawTextureFrame) renderCalls.drawTextureFrame(kPanelSlot);
    for (const PhaseWindow& window : kPhaseWindows) {
        if (window.mode != phaseState.GameMode) continue;
        drawPanelText(interfaceText(window.title), 5, 1);
        phaseState.GameMode = window.windowMode;
        break;
    }
    char line[200];
    std::snprintf(line, sizeof line, "%s %d (%s)", interfaceText(3), phaseState.aktPlr + 1,
                  colourName(phaseState.aktPlr));
    drawPanelText(line, 25, 4);
    if (renderCalls.pushScreenWindow) renderCalls.pushScreenWindow(-0.16f, 0.029f, 0.16f, -0.029f, kPanelSlot);
}

void restoreDeclaredShots(int32_t player) {
    if (!isLocalPlayer(player) || isComputerPlayer(player)) return;
    for (UnitRecord* unit : listNodes(unitState.unitLists[0])) {
        for (int block = 0; block < 2; ++block) {
            if (unit->target[block] < 0 && unit->savedShotCount[block] >= 1) {
                unit->shotCount[block] = unit->savedShotCount[block];
                unit->done = 0;
            }
        }
    }
}
