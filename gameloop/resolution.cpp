// Declared attacks resolved one attacker at a time, slowly enough to be
// watched: the camera flies to the attacker, the line of fire grows hex by
// hex, the firing animation plays, and only when every effect has died away
// does the rules engine resolve the attack.

#include <algorithm>
#include <cstdio>
#include <string>

#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

// Steps are 300 ms apart. stepDue subtracts this amount instead of resetting the timer, so time
// left over carries into the next step.
constexpr int32_t kStepMs = 300;

void logText(const std::string& text) { writeLog(text.c_str()); }

// Adds the frame's milliseconds; true when a step is due (300 subtracted).
bool stepDue() {
    GameRunState& run = gameRunState;
    // The frame time is rounded to whole milliseconds by adding 0.5 and truncating. With the timer
    // at 280 and a 33.4 ms frame the timer reaches 313, a step is due, and 13 remain.
    run.resolutionTimer += int32_t(run.frameTime + 0.5f);
    if (run.resolutionTimer < kStepMs) return false;
    run.resolutionTimer -= kStepMs;
    return true;
}

// The attack waits while any of the six effect counters is non-zero, so a shot still in flight or
// a burning explosion holds resolution back one step at a time.
bool effectsDone() {
    const EffectState& e = effectState;
    return e.pendingShotCount == 0 && e.missileCount == 0 && e.beamCount == 0 && e.sparkCount == 0 &&
           e.projectileCount == 0 && e.explosionCount == 0;
}

// Block 0 counts as pending while it has shots left. When clubCounts is set, the ramming mark also
// keeps it pending with no shots.
bool block0Pending(const UnitRecord& unit, bool clubCounts) {
    return unit.shotCount[0] > 0 || (clubCounts && unit.statusMarks[kMarkRamming]);
}

// Negative target codes stand for a hex rather than a unit. Any negative code not listed here gets
// the default text.
const char* hexTargetText(int32_t code) {
    switch (code) {
    case kTargetBuilding: return " (Haus)";
    case kTargetBuildingFire: return " (Haus anz\xfcnden)";
    case kTargetClearWoods: return " (Wald roden)";
    case -10: case -11: case -12: return " (Keule aufheben)";
    default: return " (Wald anz\xfcnden)";
    }
}

bool seenHex(int32_t x, int32_t y) {
    // The seen map is stored column by column, so hex (x, y) is entry x * kSeenMapRows + y. The
    // isOnMap test runs first, so an off-map hex is never indexed.
    return isOnMap(x, y) && visibilityState.seenHexMap[std::size_t(x) * kSeenMapRows + std::size_t(y)] != 0;
}

// Scans list 0 for the acting player's units that pass the test and keeps the one with the
// smallest unitId. On equal ids the earlier one stays, and null comes back when none qualifies.
UnitRecord* lowestId(bool (*pending)(const UnitRecord&)) {
    UnitRecord* best = nullptr;
    for (UnitRecord* unit = unitState.unitLists[0]; unit; unit = listNext(*unit))
        if (unit->owner == phaseState.aktPlr && pending(*unit) && (!best || unit->unitId < best->unitId)) best = unit;
    return best;
}

// An infantry or battle-armour attacker of a person faces its target when
// its attack is resolved. Its facing is part of the game, so this happens on
// every machine, wherever the person sits; the computer's attackers keep
// their facing on every machine alike.
void turnToTarget(UnitRecord& unit, int32_t block) {
    // Only kinds above kUnitBuilding turn, and only when the owner is a valid player index.
    if (unit.kind <= kUnitBuilding || unit.owner < 0 || unit.owner >= kMaxPlayers) return;
    if (seatState.computerPlayers[unit.owner]) return;
    int32_t x = unit.hexTarget[block][0], y = unit.hexTarget[block][1];
    // A unit target takes precedence over the stored hex. If that unit cannot be found, the facing
    // stays as it was, as it also does for an off-map hex.
    if (unit.target[block] >= 0) {
        const UnitRecord* victim = findTargetUnit(unit.target[block], 0);
        if (!victim) return;
        x = victim->x;
        y = victim->y;
    } else if (!isOnMap(x, y)) {
        return;
    }
    unit.facing = hexDirection(unit.x, unit.y, x, y);
    // The facing is a hex direction, and times 60 it becomes degrees: direction 2 sets both the
    // current and the animated rotation to 120.
    unit.worldPos[3] = unit.animTarget[3] = float(unit.facing) * 60.0f;
}

// The camera flight and line of fire of the attacker's block for the
// acting player sitting here; a target that cannot be shown (gone, or off
// the map) is logged and resolved without either.
void showAttack(UnitRecord& unit, int32_t block, const char* missingText) {
    GameRunState& run = gameRunState;
    // The line count is cleared first, so every early return leaves an empty line and stepAttack
    // goes straight to the animation and resolution.
    run.hexLineCount = 0;
    const int32_t target = unit.target[block];
    if (target < 0) {
        const int32_t x = unit.hexTarget[block][0], y = unit.hexTarget[block][1];
        logFormat("Ziel an: %d, %d%s\n", x, y, hexTargetText(target));
        if (!isOnMap(x, y)) {
            writeLog("Ziel liegt nicht auf der Karte.\n");
            return;
        }
        flyCameraToShot(unit.x, unit.y, unit.level, x, y);
        run.hexLineCount = traceHexLine(unit.x, unit.y, x, y);
        return;
    }
    UnitRecord* victim = findTargetUnit(target, 0);
    if (!victim) {
        writeLog(missingText);
        return;
    }
    logText(std::string(victim->typeName) + "\n");
    flyCameraToUnits(unit, *victim);
    run.hexLineCount = traceHexLine(unit.x, unit.y, victim->x, victim->y);
}

// The line grows by one hex; past its end the animation plays once and the
// attack is resolved when the effects are gone.
template <typename Resolve>
void stepAttack(int32_t block, bool livingTest, bool mayAnimate, Resolve resolve) {
    GameRunState& run = gameRunState;
    UnitRecord* unit = interfaceState.actingUnit;
    // resolutionStep starts at 0 and rises by one per call. Steps 1 to hexLineCount-1 each mark
    // one traced hex, the step equal to hexLineCount is a pause, and every later step tries to
    // finish. With a line of 4, steps 1–3 mark hexes and step 5 starts the animation.
    run.resolutionStep += 1;
    if (run.resolutionStep > run.hexLineCount) {
        if (!unit) return;
        const int32_t target = unit->target[block];
        // Hex targets always count as living. A unit target counts when findTargetUnit with 1
        // finds it, or whenever the living-targets option is off.
        const bool living = target < 0 || findTargetUnit(target, 1) || !optionOn(kOptAnimateOnlyLivingTargets);
        // Moving sequenceState from 0 to 1 lets the animation start only once, although this
        // branch runs on every later step until the effects are gone.
        if (mayAnimate && optionOn(kOptShowShotAnimations) && unit->sequenceState == 0 && (!livingTest || living)) {
            startFiringAnimation(unit, block);
            unit->sequenceState = 1;
        }
        if (effectsDone()) resolve(*unit);
    } else if (run.resolutionStep < run.hexLineCount && run.resolutionStep < kHexLineSize) {
        const HexLineEntry& hex = hexLineState.hexLine[run.resolutionStep];
        markHexMesh(hex.x, hex.y);
    }
}

void resolveBlock(UnitRecord& unit, int32_t block) {
    // A hex attack is resolved with the list cursor, which the pickers set to -1 - target: target
    // -3 gives cursor 2.
    if (unit.target[block] < 0) resolveHexAttack(choiceListState.listCursor);
    else resolveWeaponFire();
}

// Block 0 goes first while pending, with ramming counting only under the impacts option; otherwise
// block 1 is used. stepResolution recomputes this on every step of the attack.
int32_t weaponBlock(const UnitRecord& unit) { return block0Pending(unit, optionOn(kOptDoImpactsInEngage)) ? 0 : 1; }

void pickWeaponAttacker() {
    // The next attacker is chosen only when a step is due, so picks are at least 300 ms apart.
    if (!stepDue()) return;
    GameRunState& run = gameRunState;
    run.resolutionStep = 0;
    writeLog("Einheit soll feuern...\n");
    // An attacker qualifies with block 0 pending or with shots left in block 1.
    UnitRecord* unit = lowestId([](const UnitRecord& u) {
        return block0Pending(u, optionOn(kOptDoImpactsInEngage)) || u.shotCount[1] > 0;
    });
    if (!unit) return;
    const int32_t block = weaponBlock(*unit);
    logText("Einheit gefunden\n" + std::string(unit->typeName) + "\n");
    InterfaceState& ui = interfaceState;
    ui.attackHex[0] = unit->hexTarget[block][0];
    ui.attackHex[1] = unit->hexTarget[block][1];
    // For hex targets, -1 - target maps codes -1, -2 and so on to cursors 0, 1 and so on, which
    // resolveHexAttack receives.
    choiceListState.listCursor = -1 - unit->target[block];
    run.hexLineCount = 0;
    // Camera flight and line of fire appear only where the attacker's owner is a local human.
    // Turning and the mode change happen on every machine.
    if (isLocalHuman(unit->owner)) {
        writeLog(" schiesst auf ");
        showAttack(*unit, block, block == 0 ? "Fehler 1 !!! Ziel war null.\n" : "Fehler 2 !!! Ziel war null.\n");
    }
    turnToTarget(*unit, block);
    ui.actingUnit = unit;
    logText("\nKiller wird:" + std::string(unit->typeName) + "\n");
    unit->sequenceState = 0;
    // This hands later frames to the kModeWeaponAttack case of stepResolution. When no attacker is
    // left, the function returns earlier and the mode stays unchanged.
    phaseState.GameMode = kModeWeaponAttack;
}

void pickPhysicalAttacker() {
    if (!stepDue()) return;
    // Here ramming always counts toward block 0, whatever the impacts option says, and only block
    // 0 is ever used.
    UnitRecord* unit = lowestId([](const UnitRecord& u) { return block0Pending(u, true); });
    if (!unit) return;
    GameRunState& run = gameRunState;
    phaseState.GameMode = kModePhysicalAttack;
    run.resolutionStep = 0;
    InterfaceState& ui = interfaceState;
    ui.attackHex[0] = unit->hexTarget[0][0];
    ui.attackHex[1] = unit->hexTarget[0][1];
    choiceListState.listCursor = -1 - unit->target[0];
    run.hexLineCount = 0;
    if (isLocalHuman(unit->owner)) {
        writeLog(" schiesst auf ");
        showAttack(*unit, 0, "Fehler 3 !!! Ziel war null.\n");
    }
    ui.actingUnit = unit;
    unit->sequenceState = 0;
}

// The hit phases: attacks on the acting player's units, shown to him.
struct HitPick {
    // Stays null when no attacker qualifies. block says which of the attacker's two target blocks
    // is shown.
    UnitRecord* unit = nullptr;
    int32_t block = 0;
};

void showHitAttack(UnitRecord& unit, int32_t block) {
    GameRunState& run = gameRunState;
    const int32_t target = unit.target[block];
    run.hexLineCount = 0;
    unit.sequenceState = 0;
    if (target < 0) {
        const int32_t x = unit.hexTarget[block][0], y = unit.hexTarget[block][1];
        logFormat("Position %d,%d\n", x, y);
        // A hex attack not shown here stops any camera flight and sets sequenceState to 1, so
        // stepAttack will not start a firing animation for it.
        if (!isLocalHuman(phaseState.aktPlr) || !isOnMap(x, y)) {
            interfaceState.cameraFlight.active = 0;
            unit.sequenceState = 1;
            return;
        }
        // The camera flies from the target hex, at its ground level, toward the attacker: the
        // reverse of the direction used in showAttack.
        flyCameraToShot(x, y, mapState.hexGrid[x][y].groundLevel, unit.x, unit.y);
        run.hexLineCount = traceHexLine(unit.x, unit.y, x, y);
        return;
    }
    UnitRecord* victim = findTargetUnit(target, 0);
    // A vanished victim leaves the line empty and sequenceState at 0.
    if (!victim) return;
    logText(std::string(victim->typeName) + "\n");
    flyCameraToUnits(*victim, unit);
    run.hexLineCount = traceHexLine(unit.x, unit.y, victim->x, victim->y);
}

// One pending block of an attacker in the weapon hit phase: marked done
// when its attack is not shown here, or taken. A vanished target is logged
// and its attacker done.
void considerHit(UnitRecord& unit, int32_t block, HitPick& pick) {
    const int32_t acting = phaseState.aktPlr;
    const bool actingHere = isLocalHuman(acting);
    const int32_t target = unit.target[block];
    if (target < 0) {
        const bool seen = seenHex(unit.hexTarget[block][0], unit.hexTarget[block][1]);
        // An unseen hex target in block 0 completes the unit only if block 1 has no shots, so
        // block 1 is still looked at in a later pass. An unseen block-1 hex, or one while the
        // acting player is not a local human, completes the unit outright.
        if (block == 0 && !seen) {
            if (unit.shotCount[1] == 0) unit.done = 1;
        } else if (block == 1 && (!seen || !actingHere)) {
            unit.done = 1;
        } else {
            pick = HitPick{&unit, block};
        }
        return;
    }
    UnitRecord* victim = findTargetUnit(target, 0);
    if (!victim) {
        writeLog(block == 0 ? "Fehler 1 !!! Ziel war null.\n" : "Fehler 2 !!! Ziel war null.\n");
        unit.done = 1;
        return;
    }
    // In block 0 an attack on a unit is hidden when the victim's owner is not a local human and
    // block 1 is empty. In block 1 it is hidden when the acting player is not a local human. A
    // visible attack is taken only if it strikes the acting player's unit; others stay pending.
    const bool hidden = block == 0 ? !isLocalHuman(victim->owner) && unit.shotCount[1] == 0 : !actingHere;
    if (hidden) unit.done = 1;
    else if (victim->owner == acting) pick = HitPick{&unit, block};
}

HitPick pickHit(bool physical) {
    HitPick pick;
    const bool impacts = optionOn(kOptDoImpactsInEngage);
    for (UnitRecord* unit = unitState.unitLists[0]; unit; unit = listNext(*unit)) {
        // Units whose id is not below the current pick are skipped unexamined, neither picked nor
        // marked done in this pass. Because the pick's id only falls, the result is the lowest-id
        // candidate.
        if (pick.unit && unit->unitId >= pick.unit->unitId) continue;
        if (block0Pending(*unit, impacts)) {
            if (physical) {
                // When the acting player is not a local human, every attacker with block 0 pending
                // is marked done in the physical pass.
                const bool hidden = !isLocalHuman(phaseState.aktPlr);
                const int32_t target = unit->target[0];
                if (target < 0) {
                    if (!seenHex(unit->hexTarget[0][0], unit->hexTarget[0][1]) || hidden) unit->done = 1;
                    else pick = HitPick{unit, 0};
                    continue;
                }
                UnitRecord* victim = findTargetUnit(target, 0);
                if (!victim) {
                    writeLog("Fehler 3 !!! Ziel war null.\n");
                    unit->done = 1;
                } else if (hidden) {
                    unit->done = 1;
                } else if (victim->owner == phaseState.aktPlr) {
                    pick = HitPick{unit, 0};
                }
                continue;
            }
            considerHit(*unit, 0, pick);
        } else if (!physical && unit->shotCount[1] > 0) {
            considerHit(*unit, 1, pick);
        }
    }
    return pick;
}

void pickHitAttack() {
    const bool atOnce = !isLocalHuman(phaseState.aktPlr);
    // When the acting player is not a local human, attackers are picked on every frame. stepDue is
    // still evaluated first, so the timer keeps accruing.
    if (!stepDue() && !atOnce) return;
    GameRunState& run = gameRunState;
    run.resolutionStep = 0;
    InterfaceState& ui = interfaceState;
    // -1 leaves no hex marked unless the pick aims at a hex.
    ui.attackHex[0] = -1;
    writeLog("Einheit wird beschossen...\n");
    const HitPick pick = pickHit(false);
    if (!pick.unit) return;
    UnitRecord& unit = *pick.unit;
    if (unit.target[pick.block] < 0) {
        ui.attackHex[0] = unit.hexTarget[pick.block][0];
        ui.attackHex[1] = unit.hexTarget[pick.block][1];
    }
    // In the hit modes the cursor holds the block number, which stepResolution clamps to 0..1.
    choiceListState.listCursor = pick.block;
    logText("Einheit gefunden\n" + std::string(unit.typeName) + " schiesst auf ");
    showHitAttack(unit, pick.block);
    ui.actingUnit = &unit;
    logText("\nAngreifer: " + std::string(unit.typeName) + "\n");
    phaseState.GameMode = kModeWeaponHit;
}

void pickPhysicalHit() {
    if (!stepDue()) return;
    phaseState.GameMode = kModePhysicalHit;
    gameRunState.resolutionStep = 0;
    const HitPick pick = pickHit(true);
    if (!pick.unit) return;
    showHitAttack(*pick.unit, 0);
    interfaceState.actingUnit = pick.unit;
}

}  // namespace

void stepResolution() {
    const bool flying = interfaceState.cameraFlight.active != 0;
    const bool actingHere = isLocalHuman(phaseState.aktPlr);
    const int32_t acting = phaseState.aktPlr;
    // Unlike actingHere, this ignores whether the seat is computer-controlled, so in the hit
    // phases a computer player seated at this machine still gets the firing animation.
    const bool actingAtMachine = acting >= 0 && acting < kMaxPlayers && seatState.localPlayers[acting];
    switch (phaseState.GameMode) {
    case kModeWeaponFire: pickWeaponAttacker(); break;
    case kModeWeaponAttack:
        // An active camera flight or an undue step pauses the attack; the pick cases are paced
        // inside their own functions.
        if (flying || !stepDue()) return;
        if (UnitRecord* unit = interfaceState.actingUnit) {
            const int32_t block = weaponBlock(*unit);
            stepAttack(block, true, actingHere, [block](UnitRecord& u) { resolveBlock(u, block); });
        }
        break;
    case kModePhysicalFire: pickPhysicalAttacker(); break;
    case kModePhysicalAttack:
        if (flying || !stepDue()) return;
        stepAttack(0, false, actingHere, [](UnitRecord& u) { resolveBlock(u, 0); });
        break;
    case kModeWeaponHits: pickHitAttack(); break;
    case kModeWeaponHit:
        if (flying) return;
        // For an acting player who is not a local human, the hit attack advances on every frame
        // instead of once per 300 ms.
        if (!stepDue() && actingHere) return;
        stepAttack(std::clamp(choiceListState.listCursor, 0, 1), true, actingAtMachine,
                   [](UnitRecord&) { showShotInfo(); });
        break;
    case kModePhysicalHits: pickPhysicalHit(); break;
    case kModePhysicalHit:
        if (flying) return;
        if (!stepDue() && actingHere) return;
        stepAttack(0, false, actingAtMachine, [](UnitRecord&) { showShotInfo(); });
        break;
    default: break;
    }
}
