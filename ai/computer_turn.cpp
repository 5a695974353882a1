// The computer player's turn: it moves one unit at a time to the position
// it likes best, declares one unit's attacks at a time, and ends its
// deployment at once. Its moves and declarations take the same paths as a
// person's, so they are replayed, animated and sent alike.

#include <algorithm>

#include "ai/ai.h"
#include "ai/ai_support.h"
#include "datafiles/datafiles.h"
#include "gameloop/gameloop.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/game_modes.h"
#include "rules/hexmap.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

constexpr int32_t kThinkingSample = 27;
constexpr int32_t kStandUpStep = 7;
constexpr int32_t kStandUpCost = 2;

// The info window shows the stages one below the other while the computer
// thinks, with a sound, which stops however the entry point returns.
class Thinking {
public:
    Thinking() {
        fillTextureNoiseInset(kInfoSlot, 20);
        if (soundOn()) playSample3D(kThinkingSample, 1.0f, 1.0f, 1.0f);
    }
    ~Thinking() { stopSample(kThinkingSample); }
    Thinking(const Thinking&) = delete;
    Thinking& operator=(const Thinking&) = delete;

    static void stage(int32_t text, int32_t y) {
        clearHexMarks();
        drawTextureText(interfaceTextOf(text), 6, y, 0, kInfoSlot);
        showFrame();
    }
};

void send(void (*sender)(int32_t), int32_t unitId) {
    if (sender) sender(unitId);
}

// A unit the computer cannot move: it stays where it is and is done, and
// so is the player's part of the phase for now.
void endWithoutMove(UnitRecord* unit, const char* why) {
    if (computerTurn.standUpFirst) unit->statusMarks[kMarkProne] = 1;
    unit->done = 1;
    updateUnitCopies(unit);
    phaseState.GameMode = kModeMovementDone;
    phaseState.gameModeChanged = 1;
    interfaceState.computerMayAct = 0;
    send(gameLoopUpCalls.sendMoved, unit->unitId);
    logFormat("%s", why);
}

// The chosen position's steps as the move panels record them: the stand-up
// first, then each step code rebuilt from the state it is taken in.
int32_t buildPath(const UnitRecord* unit, const MoveNode& node) {
    MoveStep* steps = movementState.moveSteps;
    int32_t count = 0;
    int32_t x = unit->x, y = unit->y, level = unit->level, facing = unit->facing;
    if (computerTurn.standUpFirst) {
        steps[count++] = MoveStep{
            MoveOption{kStandUpStep, kStandUpCost, x, y, node.startFacing, level, node.startFacing}, gameRand()};
        facing = node.startFacing;
    }
    const int32_t codes = std::clamp(node.stepCount, 0, kMaxSearchSteps);
    for (int32_t i = 0; i < codes && count < kMoveStepsSize; ++i) {
        const int32_t code = node.stepCodes[i];
        MoveOption option{};
        if (!findMoveOption(unit, node.passMode, x, y, level, facing, code, option)) {
            logFormat("PROBLEME: Schritt %d (Bewegung %d) nicht gefunden, der Weg endet davor\n", i, code);
            break;
        }
        steps[count++] = MoveStep{option, gameRand()};
        x = option.x;
        y = option.y;
        facing = option.facing;
        level = option.level;
        logFormat("Bewegung %d, nach %d,%d, richt:%d, h\xf6he:%d\n", code, x, y, facing, level);
    }
    if (count > 0) {
        steps[count - 1].option.facing = node.facing;
        steps[count - 1].option.torsoFacing = node.facing;
    }
    return count;
}

void focusOnMovedUnit(int32_t unitId) {
    if (!optionOn(kOptMovmentActsAtOnce)) return;
    const UnitRecord* shown = findUnitById(unitId, std::clamp(phaseState.viewPlr, 0, kUnitListCount - 1));
    if (shown && shown->shown) focusCameraOnUnit(*shown);
}

// Hands the path to the movement confirmation as the panels would: walks
// and the infantry's moves in the walking panel, runs in the running panel,
// jumps with the jump flag; a unit that stays is done as its Done button
// makes it.
void confirmPath(UnitRecord* unit, int32_t movementMode, int32_t steps) {
    enum { stay = 0, walk = 1, run = 2, jump = 3 };
    const int32_t unitId = unit->unitId;
    if (movementMode == stay && steps == 0) {
        doCommand(kCommandUnitDone);
    } else if (movementMode == jump) {
        confirmMovement(0, 1);
    } else {
        phaseState.GameMode = movementMode == run ? kModePlanRun : kModePlanWalk;
        confirmMovement(0, 0);
    }
    focusOnMovedUnit(unitId);
}

// The target's hex or the building's, for the log and a jump's landing.
void targetHex(const UnitRecord* target, int32_t& x, int32_t& y) {
    x = target ? target->x : computerTurn.goalHex[0];
    y = target ? target->y : computerTurn.goalHex[1];
}

// Plans and hands over the move of one unit; a unit that stands up first
// has its prone flag back before it is handed over or ended.
void planMove(UnitRecord* unit) {
    ComputerTurn& turn = computerTurn;
    Thinking::stage(94, 35);
    chooseAttitude(unit);
    const int32_t range = preferredRange(unit);
    logFormat("suche Ziel\n");
    Thinking::stage(95, 50);
    UnitRecord* target = lookForNextEnemy(unit);
    if (!target) {
        endWithoutMove(unit, "Fehler !!! kein Ziel gefunden ! moveComp done\n");
        return;
    }
    target = goalTarget(unit, target);

    Thinking::stage(96, 65);
    logFormat("suche Positionen\n");
    lookForPositions(unit);
    if (!positionSearch.results) {
        freePositionNodes();
        endWithoutMove(unit, "Fehler !!! keine Positionen gefunden ! moveComp done\n");
        return;
    }
    Thinking::stage(567, 95);
    logFormat("berechne ToHit-Werte\n");
    scoreEnemyThreat(unit);
    Thinking::stage(571, 110);
    logFormat("berechne meine ToHit-Werte\n");
    if (target)
        scoreOwnAttack(unit, target);
    else
        scoreOwnAttackAny(unit);
    Thinking::stage(97, 125);
    logFormat("w\xe4hle Zielposition\n");
    const MoveNode* node = choosePosition(target, range);
    logFormat("gew\xe4hlt\n");
    if (!node) {
        freePositionNodes();
        endWithoutMove(unit, "Fehler !!! keine Zielposition gefunden ! moveComp done\n");
        return;
    }

    Thinking::stage(98, 185);
    unit->hexesMoved = 0;
    logFormat("und hinmalen\n");
    const int32_t movementMode = node->stepCount == 0 ? 0 : node->passMode + 1;
    interfaceState.selectedUnit = unit;
    logFormat("\n\nBEWEGUNG von %d,%d,%d (%s) nach %d,%d,%d\n", unit->x, unit->y, unit->facing, unit->typeName,
              node->x, node->y, node->facing);
    int32_t goalX = 0, goalY = 0;
    targetHex(target, goalX, goalY);
    if (target)
        logFormat("Ziel bei %d,%d,%d (%s)\n", target->x, target->y, target->facing, target->typeName);
    else
        logFormat("Ziel bei %d,%d (Geb\xe4ude)\n", goalX, goalY);
    const int32_t steps = buildPath(unit, *node);
    interfaceState.moveStepCount = steps;
    if (turn.standUpFirst) unit->statusMarks[kMarkProne] = 1;
    movementState.moveStart = MoveStart{unit->x, unit->y, unit->level, unit->facing, unit->torsoFacing};
    if (movementMode == 3) {
        // A jump lands at once, facing what it goes for.
        unit->x = node->x;
        unit->y = node->y;
        unit->level = node->height;
        unit->facing = unit->torsoFacing = hexDirection(unit->x, unit->y, goalX, goalY);
    }
    logFormat("\n\n");
    freePositionNodes();
    confirmPath(unit, movementMode, steps);
}

}  // namespace

void moveComp() {
    Thinking thinking;
    logFormat("moveComp in\n");
    Thinking::stage(92, 6);
    UnitRecord* unit = firstUnmovedUnit();
    if (!unit) {
        phaseState.GameMode = kModeMovementDone;
        phaseState.gameModeChanged = 1;
        interfaceState.computerMayAct = 0;
        logFormat("FEHLER !!! kein Einheit zum Bewegen gefunden ! moveComp done\n");
        return;
    }
    deleteAllButtons();
    Thinking::stage(93, 20);
    // A prone mech stands up first: it plans standing, and the move's first
    // step raises it when the move is played.
    const bool prone = unit->kind == kUnitMech && unit->statusMarks[kMarkProne] != 0;
    computerTurn.standUpFirst = prone ? 1 : 0;
    if (prone) unit->statusMarks[kMarkProne] = 0;
    planMove(unit);
    interfaceState.computerMayAct = 0;
    logFormat("moveComp done\n");
}

void fireComp() {
    Thinking thinking;
    logFormat("fireComp in\n");
    Thinking::stage(99, 6);
    UnitRecord* unit = firstUnmovedUnit();
    if (!unit) {
        phaseState.gameModeChanged = 1;
        interfaceState.computerMayAct = 0;
        logFormat("FEHLER !!! kein Einheit zum Feuern gefunden ! fireComp done\n");
        return;
    }
    Thinking::stage(93, 20);
    Thinking::stage(95, 35);
    const int32_t torsoBefore = unit->torsoFacing;
    if (chooseWeapons(unit)) {
        logFormat("Ziel gefunden, Waffen abgefeuert\n");
    } else {
        logFormat("kein Ziel gefunden\n");
        unit->target[0] = kTargetNone;
        unit->shotCount[0] = unit->shotCount[1] = 0;
        unit->savedShotCount[0] = unit->savedShotCount[1] = 0;
    }
    unit->done = 1;
    updateUnitCopies(unit);
    if (renderCalls.relightUnitInPlace) renderCalls.relightUnitInPlace(unit);
    // The declaration goes to the other machines as a person's does; the
    // torso it turned goes first, as its message does not carry it.
    if (unit->torsoFacing != torsoBefore && gameLoopUpCalls.sendTorsoTwist) {
        UnitRecord* selected = interfaceState.selectedUnit;
        interfaceState.selectedUnit = unit;
        gameLoopUpCalls.sendTorsoTwist();
        interfaceState.selectedUnit = selected;
    }
    interfaceState.actingUnit = unit;
    if (gameLoopUpCalls.sendWeaponData) gameLoopUpCalls.sendWeaponData();
    phaseState.gameModeChanged = 1;
    interfaceState.computerMayAct = 0;
    logFormat("fireComp done\n");
    fillTextureNoiseInset(kInfoSlot, 20);
}

void endCompPhase() {
    const int32_t player = phaseState.aktPlr;
    if (player >= 0 && player < kUnitListCount)
        for (UnitRecord* unit = unitState.unitLists[player]; unit; unit = listNext(*unit))
            if (unit->owner == player) unit->done = 1;
    phaseState.gameModeChanged = 1;
    interfaceState.computerMayAct = 0;
}
