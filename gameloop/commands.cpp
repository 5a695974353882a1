// The command dispatcher: every on-screen button, the keys that stand for
// buttons and the computer player's actions become one command id. This file
// holds the commands of the selected unit: its move, jump, twist, stand-up,
// landing and ammunition panels, the move options, the declarations of
// attacks, clubs and deployment.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "gameloop/gameloop_support.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/buildings.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

using gameloop::kCentred;

// Calls an optional hook with its arguments, and does nothing when the hook is unset.
template <typename Call, typename... Args>
void send(Call call, Args... args) {
    if (call) call(args...);
}

UnitRecord* selected() { return interfaceState.selectedUnit; }
PhaseState& phase() { return phaseState; }

// Off-map coordinates count as terrain kind 0 instead of indexing the grid.
int32_t terrainKindAt(int32_t x, int32_t y) { return isOnMap(x, y) ? terrainKind(mapState.hexGrid[x][y]) : 0; }
// Gives null off the map; callers must check it before reading the cell.
const HexCell* cellAt(int32_t x, int32_t y) { return isOnMap(x, y) ? &mapState.hexGrid[x][y] : nullptr; }

void clearSlot1() { fillTextureNoiseInset(1, 20); }

// Writes two centred lines into slot 1: the movement points left with the unit's level minus 6,
// and the name of its hex's terrain, item 117 plus the terrain kind.
void drawMovementLines(const UnitRecord& unit) {
    drawPanelLine(panelLine("%s's: %d   %s: %d", interfaceTextOf(75), movementState.movePointsLeft, interfaceTextOf(76),
                            unit.level - 6),
                  kCentred, 7, 0, 1);
    drawPanelLine(panelLine("%s: %s", interfaceTextOf(77), itemNameOf(117 + terrainKindAt(unit.x, unit.y))), kCentred,
                  22, 0, 1);
}

// Redraws the unit's lighting only when the render hook is set.
void relight(UnitRecord* unit) {
    if (renderCalls.relightUnitInPlace) renderCalls.relightUnitInPlace(unit);
}

// The panel set-up of every move: no steps yet, a path of the start alone
// (the stack and the path belong to this move, not to earlier ones), its
// start saved, the points it may spend, and the two lines of slot 1.
void movementPanelSetUp(bool jumpPoints) {
    UnitRecord* unit = selected();
    if (!unit) return;
    InterfaceState& ui = interfaceState;
    ui.moveStepCount = 0;
    gameRunState.hexLineCount = 1;
    movePathState.pathPoints[0] = hexCenterWorld(unit->x, unit->y, unit->level);
    movePathState.pathPointCount = 1;
    movementState.moveStart = MoveStart{unit->x, unit->y, unit->level, unit->facing, unit->torsoFacing};
    const bool running = phase().GameMode == kModePlanRun;
    // Jumps and units of kind kUnitBuilding or above count with getAllSPs. Other units count with
    // getAllBPs, which runs when GameMode is kModePlanRun, so the caller must set the mode before
    // this panel is built.
    movementState.movePointsLeft =
        jumpPoints || unit->kind >= kUnitBuilding ? getAllSPs(unit) : getAllBPs(unit, running);
    drawMovementLines(*unit);
}

// Relies on startWalking or runWithBooster having set the walk or run mode first.
void walkingPanel() {
    deleteAllButtons();
    gameloop::paintPanelLabels(16, 29, 82, {18, 19, 20, 21, 22, 23, 24});
    addScreenButton(-0.39f, -0.2736f, -0.504f, -0.3f, 26, 27, kCommandStepBack);
    movementPanelSetUp(false);
    buildMoveOptions();
}

void jumpPanel() {
    deleteAllButtons();
    clearSlot1();
    // The mode is set before movementPanelSetUp, as that reads it.
    phase().GameMode = kModePlanJump;
    gameloop::paintPanelLabels(16, 21, 82, {25, 26, 27});
    addScreenButton(-0.39f, -0.2736f, -0.504f, -0.3f, 18, 19, kCommandJumpBack);
    movementPanelSetUp(true);
    drawMoveArrows();
}

bool carriesMasc(const UnitRecord& unit) {
    for (const auto& location : unit.slots)
        for (const CriticalSlot& slot : location)
            if (slot.item == 50 || slot.item == 88) return true;
    return false;
}

void movePanel() {
    UnitRecord* unit = selected();
    if (!unit) return;
    deleteAllButtons();
    clearSlot1();
    // Mechs get walk, run, optional jump and booster buttons. Other kinds below kUnitBuilding get
    // cruise and flank. The remaining kinds go straight into jump planning, with no choice panel.
    if (unit->kind == kUnitMech) {
        gameloop::paintPanelLabels(16, 25, 72, {8, 9, 10, 11, 12});
        addScreenButton(-0.27f, -0.2336f, -0.37f, -0.26f, 16, 17, kCommandWalk);
        addScreenButton(-0.39f, -0.2336f, -0.49f, -0.26f, 18, 19, kCommandRun);
        // Jumping needs jump points, no prone mark and a level above 4.
        if (unit->jumpPoints > 0 && !unit->statusMarks[kMarkProne] && unit->level > 4)
            addScreenButton(-0.27f, -0.2736f, -0.37f, -0.3f, 20, 21, kCommandJump);
        addScreenButton(-0.39f, -0.2736f, -0.49f, -0.3f, 22, 23, kCommandMoveBack);
        if (carriesMasc(*unit)) addScreenButton(-0.27f, -0.3136f, -0.37f, -0.34f, 24, 25, kCommandBooster);
        frameState.panelOpen = 1;
    } else if (unit->kind < kUnitBuilding) {
        gameloop::paintPanelLabels(16, 19, 72, {13, 14});
        gameloop::paintPanelLabels(22, 23, 72, {15});
        addScreenButton(-0.27f, -0.2336f, -0.37f, -0.26f, 16, 17, kCommandCruise);
        addScreenButton(-0.39f, -0.2336f, -0.49f, -0.26f, 18, 19, kCommandFlank);
        addScreenButton(-0.39f, -0.2736f, -0.49f, -0.3f, 22, 23, kCommandMoveBack);
        frameState.panelOpen = 1;
    } else {
        phase().GameMode = kModePlanJump;
        gameloop::paintPanelLabels(16, 23, 82, {16, 17, 20, 21});
        addScreenButton(-0.39f, -0.2736f, -0.504f, -0.3f, 18, 19, kCommandJumpBack);
        movementPanelSetUp(true);
        drawMoveArrows();
    }
}

// Back to the unit's move button.
void backToMoveButton(bool removeWindows) {
    // Windows are cleared only when the booster notice opened one.
    if (removeWindows && phase().GameMode == kModeBoosterNotice) clearScreenWindows();
    deleteAllButtons();
    buildGameButtons();
    clearSlot1();
    fillTextureNoiseRange(16, 17, 80, 128, 19);
    gameloop::paintPanelLabels(16, 17, 128, {1});
    addScreenButton(-0.31f, -0.283f, -0.47f, -0.31f, 16, 17, kCommandMove);
    frameState.panelOpen = 0;
    phase().GameMode = kModeMovement;
}

void applyOption(int32_t code) {
    // The third argument tells doMoveOption whether steps have already been taken in this move.
    doMoveOption(code, 1, interfaceState.moveStepCount > 0);
}

void filterForward() {
    ChoiceListState& list = choiceListState;
    int32_t kept = 0;
    const int32_t count = std::min(list.choiceCount, kChoiceListSize);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t kind = list.choiceList[i].words[0];
        // Only entries whose first word is 0 or above 99 are kept. They are compacted in place,
        // which is sound because kept never passes i.
        if (kind != 0 && kind <= 99) continue;
        ChoiceListEntry& entry = list.choiceList[kept++];
        std::copy(list.choiceList[i].words, list.choiceList[i].words + 6, entry.words);
        const int32_t x = entry.words[2], y = entry.words[3], level = entry.words[5];
        const HexCell* cell = cellAt(x, y);
        // Text 78 is used when the entry's level is below the hex's top level, 79 otherwise; a
        // first word of 107 is shown as 1.
        const int32_t text = cell && level < cell->topLevel ? 78 : 79;
        std::snprintf(entry.line, kChoiceLineSize, "%s %d, %s %d", interfaceTextOf(text), entry.words[0] - 106,
                      interfaceTextOf(75), entry.words[1]);
    }
    list.choiceCount = kept;
    // With one entry left it is applied at once, and with none the options are just rebuilt.
    // Otherwise a menu opens and the mode moves by kModeToOptionList, which choiceOkOrCancel takes
    // off again.
    if (kept < 2) {
        if (kept == 1) applyOption(list.choiceList[0].words[0]);
        buildMoveOptions();
        return;
    }
    deleteAllButtons();
    drawChoiceMenu(interfaceTextOf(80));
    phase().GameMode += kModeToOptionList;
}

void twistArrows() {
    UnitRecord* unit = selected();
    removeScreenButton(kCommandTwistLeft);
    removeScreenButton(kCommandTwistRight);
    if (!unit) return;
    // The torso offset is wrapped into 0 to 5: a torso of 0 on facing 1 gives 5.
    const int32_t d = (((unit->torsoFacing - unit->facing) % 6) + 6) % 6;
    const bool mech = unit->kind == kUnitMech;
    // A mech may twist only one step either way. Left (+1) is offered at offsets 0 or 5 and right
    // (−1) at 0 or 1, while other kinds turn freely.
    if (!mech || d == 0 || d == 5) addScreenButton(-0.25f, -0.07f, -0.3233f, -0.1433f, 60, 61, kCommandTwistLeft);
    if (!mech || d == 0 || d == 1) addScreenButton(-0.4367f, -0.07f, -0.51f, -0.1433f, 58, 59, kCommandTwistRight);
}

void twistPanel() {
    UnitRecord* unit = selected();
    if (!unit) return;
    deleteAllButtons();
    clearSlot1();
    frameState.panelOpen = 1;
    gameloop::paintPanelLabels(16, 19, 82, {28, 29});
    addScreenButton(-0.256f, -0.2736f, -0.37f, -0.3f, 16, 17, kCommandTwistDone);
    addScreenButton(-0.39f, -0.2736f, -0.504f, -0.3f, 18, 19, kCommandTwistBack);
    // The torso facing is saved here so that twistBack can restore it.
    movementState.moveStart.torsoFacing = unit->torsoFacing;
    twistArrows();
}

void releaseUnit() {
    interfaceState.selectedUnit = nullptr;
    clearInfoSlots();
    frameState.panelOpen = 0;
}

void twistDone() {
    UnitRecord* unit = selected();
    deleteAllButtons();
    buildGameButtons();
    send(gameLoopUpCalls.sendTorsoTwist);
    // The twist is sent first. Unless reactions are played in the engagement, the unit is then
    // finished and the phase moves on to reaction done.
    if (unit && !optionOn(kOptDoReactionInEngage)) {
        unit->done = 1;
        relight(unit);
        if (optionOn(kOptMovmentActsAtOnce)) updateUnitCopies(unit);
        phase().GameMode = kModeReactionDone;
        phase().gameModeChanged = 1;
    }
    releaseUnit();
}

void twistBack() {
    UnitRecord* unit = selected();
    deleteAllButtons();
    buildGameButtons();
    if (unit) unit->torsoFacing = movementState.moveStart.torsoFacing;
    clearSlot1();
    fillTextureNoiseRange(16, 17, 80, 128, 19);
    // The restored button's label is 2 for mechs and 3 for others.
    gameloop::paintPanelLabels(16, 17, 128, {unit && unit->kind == kUnitMech ? 2 : 3});
    addScreenButton(-0.31f, -0.283f, -0.47f, -0.31f, 16, 17, kCommandTwist);
    frameState.panelOpen = 0;
    if (!optionOn(kOptDoReactionInEngage)) phase().GameMode = kModeReaction;
}

// A declaration made: the unit's copies, picture and peers learn it, and the
// player's hand is free again.
void leaveDeclaration(UnitRecord* unit) {
    updateUnitCopies(unit);
    relight(unit);
    send(gameLoopUpCalls.sendWeaponData);
    releaseUnit();
    interfaceState.actingUnit = nullptr;
    writeLog("zur\xfc" "ck zur Main...\n");
}

void declareAttacks() {
    deleteAllButtons();
    buildGameButtons();
    clearHexMarks();
    clearScreenWindows();
    InterfaceState& ui = interfaceState;
    PhaseState& p = phase();
    const AttackOptionTable& options = attackOptions;
    int32_t chosen = 0;
    // Only rows with a positive fire mode count as chosen.
    for (int32_t i = 0; i < std::min(options.count, kAttackOptionRows); ++i) chosen += options.rows[i].fireMode > 0;
    UnitRecord* unit = ui.actingUnit;
    // When no row is chosen or no unit is acting, the choice panel is backed out of and nothing is
    // stored.
    if (chosen == 0 || !unit) {
        p.GameMode -= kModeToChoicePanel;
        p.gameModeChanged = 1;
        ui.actingUnit = nullptr;
        return;
    }
    p.GameMode += kModeChoiceToDone;
    p.gameModeChanged = 1;
    // The first declaration fills block 0, and any later one fills block 1.
    const int32_t block = unit->shotCount[0] == 0 ? 0 : 1;
    const ChoiceListEntry& first = choiceListState.choiceList[0];
    // A first word of 0 aims at the selected unit, or at kTargetNone without one. Any other word
    // aims at the selected hex with code −word−1, so 3 becomes −4.
    if (first.words[0] == 0) {
        unit->target[block] = ui.selectedUnit ? ui.selectedUnit->unitId : kTargetNone;
        unit->hexTarget[block][0] = unit->hexTarget[block][1] = -1;
    } else {
        unit->target[block] = -first.words[0] - 1;
        unit->hexTarget[block][0] = int16_t(ui.selectedHexColumn);
        unit->hexTarget[block][1] = int16_t(ui.selectedHexRow);
    }
    unit->sector[block] = int16_t(shotInfoState.attackSectorResult);
    int32_t shots = 0;
    bool physical = false;
    // At most kShotsPerBlock shots are copied, each with its own random number.
    for (int32_t i = 0; i < std::min(options.count, kAttackOptionRows) && shots < kShotsPerBlock; ++i) {
        const AttackOption& row = options.rows[i];
        if (row.fireMode <= 0) continue;
        DeclaredShot& shot = unit->shots[block][shots++];
        shot = DeclaredShot{row.item, row.location, row.toHit, row.shots, row.damage, row.heat, row.fireMode,
                            row.slotRef, gameRand(), 0};
        // Any item from 159 to 165 sets physical.
        physical = physical || (row.item >= 159 && row.item <= 165);
    }
    unit->shotCount[block] = int16_t(shots);
    const bool network = netRole.isServer || netRole.isClient;
    // Only a first declaration, made offline in the weapon-done mode, lists the options again. The
    // unit stays undone while rows remain.
    if (block == 0 && !network && p.GameMode == kModeWeaponDone) {
        listWeaponOptions(unit);
        if (optionOn(kOptDoImpactsInEngage) && !physical) {
            // The physical attacks join the weapons that are left.
            const AttackOptionTable weapons = attackOptions;
            listPhysicalAttacks(unit);
            const int32_t physicalRows = attackOptions.count;
            attackOptions = weapons;
            attackOptions.count += physicalRows;
        }
        unit->done = attackOptions.count <= 0;
    } else {
        unit->done = 1;
    }
    leaveDeclaration(unit);
}

void choiceOkOrCancel(int32_t id) {
    InterfaceState& ui = interfaceState;
    PhaseState& p = phase();
    // A mode above kModeChatOffset means the chat line is open. OK and cancel differ only in the
    // order of clearing, and only OK adds the line to the history and sends it.
    if (p.GameMode > kModeChatOffset) {
        ui.actingUnit = nullptr;
        frameState.attackPossible = 0;
        if (id == kCommandChoiceOk) {
            clearHexMarks();
            clearInfoSlots();
            removeLastScreenWindow();
        } else {
            removeLastScreenWindow();
            clearHexMarks();
            clearInfoSlots();
        }
        deleteAllButtons();
        ui.selectedHexColumn = -1;
        p.GameMode -= kModeChatOffset;
        buildGameButtons();
        if (id == kCommandChoiceOk) {
            addChatHistory(gameRunState.chatLine);
            send(gameLoopUpCalls.sendChat, gameRunState.chatLine);
        }
        return;
    }
    ChoiceListState& list = choiceListState;
    // The cursor is clamped so a stray value cannot index outside the list.
    const int32_t cursor = std::clamp(list.listCursor, 0, kChoiceListSize - 1);
    if (p.GameMode == kModeWeaponTargetMenu || p.GameMode == kModePhysicalTargetMenu) {
        p.GameMode = p.GameMode == kModeWeaponTargetMenu ? kModeWeaponDeclaration : kModePhysicalDeclaration;
        if (id == kCommandChoiceOk) {
            // The picked entry is copied into entry 0 before the attack choice is applied.
            list.choiceList[0].words[0] = list.choiceList[cursor].words[0];
            list.choiceList[0].words[1] = list.choiceList[cursor].words[1];
            applyAttackChoice(list.choiceList[0].words[0], list.choiceList[0].words[1]);
        } else {
            ui.actingUnit = nullptr;
            frameState.attackPossible = 0;
            deleteAllButtons();
            buildGameButtons();
            clearHexMarks();
        }
        return;
    }
    // The mode leaves the option list first, then OK applies the option under the cursor.
    if (p.GameMode == kModeWalkOptionList || p.GameMode == kModeRunOptionList) {
        p.GameMode -= kModeToOptionList;
        deleteAllButtons();
        gameloop::paintPanelLabels(18, 19, 82, {19});
        addScreenButton(-0.39f, -0.2736f, -0.504f, -0.3f, 26, 27, kCommandStepBack);
        if (id == kCommandChoiceOk) applyOption(list.choiceList[cursor].words[0]);
        buildMoveOptions();
    }
}

void boosterNotice() {
    UnitRecord* unit = selected();
    if (!unit) return;
    phase().GameMode = kModeBoosterNotice;
    deleteAllButtons();
    // The engaged bit is set as soon as the notice opens, and runWithBooster sets it again.
    unit->booster = int16_t(unit->booster | kBoosterEngaged);
    constexpr int32_t kSlot = 2;
    fillTextureNoise(kSlot, 20);
    setTextureUsedSize(kSlot, 182, 40);
    drawTextureFrame(kSlot);
    // The low four bits, clamped to 0–4, pick the boosterRollTable entry: a value of 7 reads entry
    // 4.
    const int32_t uses = std::clamp(unit->booster & 15, 0, 4);
    drawPanelLine(panelLine("%s %d.", interfaceTextOf(83), boosterRollTable[uses]), kCentred, 7, 0, kSlot);
    drawPanelLine(interfaceTextOf(84), kCentred, 21, 0, kSlot);
    gameloop::paintPanelLabels(30, 31, 92, {30});
    pushScreenWindow(-0.1f, -0.26f, 0.25f, -0.34f, kSlot);
    addScreenButton(0.25f, -0.35f, 0.1f, -0.38f, 30, 31, kCommandBoosterRun);
    addScreenButton(0.05f, -0.35f, -0.1f, -0.38f, 22, 23, kCommandMoveBack);
    frameState.panelOpen = 1;
}

void unitDone() {
    deleteAllButtons();
    InterfaceState& ui = interfaceState;
    PhaseState& p = phase();
    UnitRecord* unit = ui.selectedUnit;
    const bool atOnce = optionOn(kOptMovmentActsAtOnce);
    // Each phase closes differently: a movement clears the unit's move state and sends its id, or
    // −1 without a unit. A reaction sends the torso twist. A declaration advances the mode by
    // kModeToPartDone and always updates the copies.
    switch (p.GameMode) {
    case kModeMovement:
        p.GameMode = kModeMovementDone;
        if (unit) {
            unit->done = 1;
            unit->hexesMoved = 0;
            unit->moveMode = kMoveNone;
            // A prone unit is switched to animation slot 7.
            if (unit->statusMarks[kMarkProne]) unit->animSlot = 7;
            relight(unit);
            if (atOnce) updateUnitCopies(unit);
        }
        send(gameLoopUpCalls.sendMoved, unit ? unit->unitId : -1);
        break;
    case kModeReaction:
        p.GameMode = kModeReactionDone;
        if (unit) {
            unit->done = 1;
            if (atOnce) updateUnitCopies(unit);
        }
        send(gameLoopUpCalls.sendTorsoTwist);
        break;
    case kModeWeaponDeclaration:
    case kModePhysicalDeclaration:
        ui.actingUnit = unit;
        p.GameMode += kModeToPartDone;
        if (unit) {
            unit->done = 1;
            updateUnitCopies(unit);
        }
        send(gameLoopUpCalls.sendWeaponData);
        break;
    default: break;
    }
    // The unit is released and the buttons rebuilt after every mode, the unchanged default one
    // included.
    releaseUnit();
    p.gameModeChanged = 1;
    buildGameButtons();
}

void pickUpClub() {
    deleteAllButtons();
    buildGameButtons();
    clearHexMarks();
    clearScreenWindows();
    UnitRecord* unit = selected();
    if (!unit) return;
    const HexCell* cell = cellAt(unit->x, unit->y);
    if (!cell) return;
    int32_t code = 0;
    // A severed limb gives code −10, woods give −11 and rubble −12. Any other hex returns after
    // the buttons were already rebuilt, without a declaration.
    if (cell->terrain & kTerrainSeveredLimb) code = -10;
    else if (terrainKind(*cell) == terrainLightWoods || terrainKind(*cell) == terrainHeavyWoods) code = -11;
    else if (terrainKind(*cell) == terrainRubble) code = -12;
    else return;
    InterfaceState& ui = interfaceState;
    ui.actingUnit = unit;
    phase().GameMode += kModeToPartDone;
    phase().gameModeChanged = 1;
    unit->target[0] = code;
    unit->hexTarget[0][0] = int16_t(unit->x);
    unit->hexTarget[0][1] = int16_t(unit->y);
    unit->sector[0] = 0;
    // The club is declared as item 165 against the unit's own hex, with a to-hit of 6 from rubble
    // and 2 otherwise.
    unit->shots[0][0] = DeclaredShot{165, 0, code == -12 ? 6 : 2, 100, 0, 0, 1, 0, gameRand(), 0};
    unit->shotCount[0] = 1;
    unit->done = 1;
    leaveDeclaration(unit);
}

void standUpStep() {
    UnitRecord* unit = selected();
    InterfaceState& ui = interfaceState;
    // No step is recorded once the step list is full.
    if (!unit || ui.moveStepCount >= kMoveStepsSize) return;
    // Standing up is recorded as a step with option code 7 at the unit's place. The prone mark is
    // cleared, animation slot 0 is restarted and 2 movement points are spent.
    movementState.moveSteps[ui.moveStepCount++] =
        MoveStep{MoveOption{7, 2, unit->x, unit->y, unit->facing, unit->level, unit->torsoFacing}, gameRand()};
    unit->statusMarks[kMarkProne] = 0;
    unit->animSlot = 0;
    unit->animStart = ui.frameClock;
    unit->animDuration = unit->animDurations[0];
    movementState.movePointsLeft -= 2;
    fillTextureNoiseRect(1, 5, 5, 250, 31, 20);
    drawMovementLines(*unit);
    addScreenButton(-0.39f, -0.2736f, -0.504f, -0.3f, 26, 27, kCommandStepBack);
    buildMoveOptions();
}

void turnFacing(int32_t by) {
    UnitRecord* unit = selected();
    if (!unit) return;
    // Both facings turn together and wrap into 0 to 5. The heading in worldPos[3] is 60 degrees
    // per facing, so facing 5 gives 300.
    unit->facing = ((unit->facing + by) % 6 + 6) % 6;
    unit->torsoFacing = ((unit->torsoFacing + by) % 6 + 6) % 6;
    unit->worldPos[3] = float(unit->facing) * 60.0f;
    unit->animTarget[3] = unit->worldPos[3];
}

void mineSetting(int32_t change) {
    UnitRecord* unit = selected();
    if (!unit) return;
    // A setting read from a file may lie anywhere: it is kept within 5 to 100.
    int32_t& setting = unit->structure[1];
    setting = std::clamp(setting, 5, 100);
    // Only the sign of change counts; each press moves the setting by 5.
    if (change < 0 && setting > 5) setting -= 5;
    if (change > 0 && setting < 100) setting += 5;
    fillTextureNoiseRect(1, 10, 51, 246, 62, 20);
    drawPanelLine(panelLine("%s: %d t", interfaceTextOf(85), setting), kCentred, 52, 0, 1);
}

void deploymentLevel(bool up) {
    UnitRecord* unit = selected();
    const HexCell* cell = unit ? cellAt(unit->x, unit->y) : nullptr;
    if (!cell) return;
    const int32_t l = unit->level, g = cell->groundLevel, t = cell->topLevel, kind = unit->kind;
    const bool walker = kind == kUnitMech || kind > kUnitBuilding;
    // Going up requires a level below 15. VTOLs may always climb, submarines only below 5, and
    // walkers (mechs and kinds above kUnitBuilding) only below the hex's top level.
    if (up && l < 15 && (kind == kUnitVtol || (kind == kUnitSubmarine && l < 5) || (walker && l < t)))
        unit->level += 1;
    // Going down requires a level above 0. VTOLs stay above the top level, while submarines and
    // walkers stay above the ground level.
    if (!up && l > 0 && ((kind == kUnitVtol && t < l) || ((kind == kUnitSubmarine || walker) && g < l)))
        unit->level -= 1;
    setUnitWorldPos(unit);
}

void dumpPanel() {
    UnitRecord* unit = selected();
    if (!unit) return;
    deleteAllButtons();
    showUnitStatus(unit);
    phase().GameMode = kModeAmmoDump;
    gameloop::paintPanelLabels(20, 23, 128, {39, 40});
    addScreenButton(-0.06f, -0.293f, -0.22f, -0.32f, 20, 21, kCommandDumpOk);
    addScreenButton(-0.06f, -0.323f, -0.22f, -0.35f, 22, 23, kCommandDumpCancel);
    frameState.panelOpen = 1;
    // The slot cursor starts at the first slot of the first location.
    gameRunState.slotCursor[0] = gameRunState.slotCursor[1] = 0;
    movePathState.pathPoints[0].x = 0.466f;
    movePathState.pathPoints[0].y = 0.237f;
}

void dumpDone(bool dump) {
    clearScreenWindows();
    removeScreenButton(kCommandDumpOk);
    removeScreenButton(kCommandDumpCancel);
    showWaitingBanner();
    UnitRecord* unit = selected();
    // The cursor is clamped into the slot table before use.
    const int32_t location = std::clamp(gameRunState.slotCursor[0], 0, kLocationCount - 1);
    const int32_t slot = std::clamp(gameRunState.slotCursor[1], 0, kSlotsPerLocation - 1);
    // Only a slot holding ammunition is emptied, and only that dump is sent to the peers.
    if (dump && unit && isAmmoId(unit->slots[location][slot].item)) {
        unit->slots[location][slot].item = 0;
        unit->slots[location][slot].state = 0;
        send(gameLoopUpCalls.sendAmmoDump, unit->unitId, unit->owner, location, slot);
    }
    frameState.panelOpen = 0;
    phase().GameMode = kModeMovement;
    buildGameButtons();
}

// The facing of a jump's landing: its arrows and done.
void landingPanel() {
    deleteAllButtons();
    phase().GameMode = kModeLandingFacing;
    addScreenButton(-0.256f, -0.2736f, -0.37f, -0.3f, 16, 17, kCommandLandingDone);
    addScreenButton(-0.25f, -0.07f, -0.3233f, -0.1433f, 60, 61, kCommandLandingLeft);
    addScreenButton(-0.4367f, -0.07f, -0.51f, -0.1433f, 58, 59, kCommandLandingRight);
}

void jumpOntoUnit() {
    UnitRecord* unit = selected();
    if (!unit) return;
    unit->statusMarks[kMarkRamming] = 1;
    const HexCell* cell = cellAt(unit->x, unit->y);
    // The unit is placed 3 levels above the hex top, and the target is sought at that top level.
    unit->level = (cell ? cell->topLevel : unit->level) + 3;
    landingPanel();
    UnitRecord* target = findOtherUnitAtHex(unit->x, unit->y, phase().aktPlr, unit->level - 3, unit);
    // Without a target the ramming mark is cleared, but the landing panel stays open.
    if (!target) {
        writeLog("PROBLEME!!! RammZiel war null.\n");
        unit->statusMarks[kMarkRamming] = 0;
        return;
    }
    unit->target[0] = target->unitId;
}

void backWithoutSteps() {
    UnitRecord* unit = selected();
    // A unit that has tried to stand up cannot back out. A report is shown instead, or nothing at
    // all when its owner has no report buffer.
    if (unit && unit->standUpAttempts > 0) {
        ReportBuffer* report = reportBufferOf(unit->owner);
        if (!report) return;
        std::snprintf(report->text, kReportBufferSize, "%c%s\n%s %d %s", kReportLine, interfaceTextOf(81),
                      unit->typeName, unit->standUpAttempts, interfaceTextOf(82));
        showStatusWindow(report->text);
        return;
    }
    deleteAllButtons();
    buildGameButtons();
    clearSlot1();
    fillTextureNoiseRange(16, 17, 80, 128, 19);
    frameState.panelOpen = 0;
    // The unit's buttons are those of the phase, so the phase comes first.
    phase().GameMode = kModeMovement;
    // A panel whose unit has gone leads back to the phase, where another
    // is chosen.
    if (unit) showUnitButtons(unit);
}

// The second argument marks this confirmation as coming from the landing panel.
void landingDone() { confirmMovement(0, 1); }

// The move option codes the arrows and option buttons apply.
constexpr int32_t kTurnLeftOption = 1;
constexpr int32_t kLevelUpOption = 4;
constexpr int32_t kFirstJumpArrowOption = 10;

// Plain walking or running clears the booster bit, and the mode is set before walkingPanel counts
// the points.
void startWalking(bool run) {
    clearSlot1();
    if (UnitRecord* unit = selected()) unit->booster = int16_t(unit->booster & ~kBoosterEngaged);
    phase().GameMode = run ? kModePlanRun : kModePlanWalk;
    walkingPanel();
}

void runWithBooster() {
    if (UnitRecord* unit = selected()) unit->booster = int16_t(unit->booster | kBoosterEngaged);
    clearScreenWindows();
    phase().GameMode = kModePlanRun;
    walkingPanel();
}

void moveArrow(int32_t id) {
    // The option code is 1 plus the command's offset from kCommandTurnLeft.
    applyOption(kTurnLeftOption + id - kCommandTurnLeft);
    buildMoveOptions();
}

void standUpPanel() {
    deleteAllButtons();
    addScreenButton(-0.256f, -0.2736f, -0.37f, -0.3f, 16, 17, kCommandStandUpDone);
    addScreenButton(-0.25f, -0.07f, -0.3233f, -0.1433f, 60, 61, kCommandStandUpLeft);
    addScreenButton(-0.4367f, -0.07f, -0.51f, -0.1433f, 58, 59, kCommandStandUpRight);
}

void goProneHere() {
    goProne(1);
    confirmMovement(0, 0);
}

void levelOption(int32_t id) {
    // The option code is 4 plus the command's offset from kCommandLevelUp. Kinds above
    // kUnitBuilding redraw the move arrows; others rebuild the options.
    applyOption(kLevelUpOption + id - kCommandLevelUp);
    if (selected() && selected()->kind > kUnitBuilding) drawMoveArrows();
    else buildMoveOptions();
}

void stepBack() {
    // With steps taken, back undoes the last one; with none, it leaves the move.
    if (interfaceState.moveStepCount > 0) undoMoveStep();
    else backWithoutSteps();
}

void twistTorso(int32_t by) {
    if (UnitRecord* unit = selected()) unit->torsoFacing = ((unit->torsoFacing + by) % 6 + 6) % 6;
    twistArrows();
}

void weaponPanelBack() {
    deleteAllButtons();
    buildGameButtons();
    clearHexMarks();
    clearScreenWindows();
    // Leaving the weapon panel reverses the kModeToChoicePanel step taken on entering it.
    phase().GameMode -= kModeToChoicePanel;
    phase().gameModeChanged = 1;
    interfaceState.actingUnit = nullptr;
}

void jumpArrow(int32_t id) {
    // The option code is 10 plus the arrow's offset from kCommandJumpArrowFirst.
    applyOption(kFirstJumpArrowOption + id - kCommandJumpArrowFirst);
    drawMoveArrows();
}

void endOfJump() {
    // Only mechs choose a landing facing; other units confirm at once.
    if (selected() && selected()->kind == kUnitMech) landingPanel();
    else confirmMovement(0, 0);
}

void jumpBack() {
    if (interfaceState.moveStepCount > 0) undoMoveStep();
    else backToMoveButton(false);
}

void showSelectedStatus() {
    if (selected()) showUnitStatus(selected());
}

void unitCommand(int32_t id) {
    // The jump arrow range is tested before the switch, which holds single ids only.
    if (id >= kCommandJumpArrowFirst && id <= kCommandJumpArrowLast) {
        jumpArrow(id);
        return;
    }
    switch (id) {
    case kCommandMove: movePanel(); break;
    case kCommandWalk: case kCommandCruise: startWalking(false); break;
    case kCommandRun: case kCommandFlank: startWalking(true); break;
    case kCommandBoosterRun: runWithBooster(); break;
    case kCommandJump: jumpPanel(); break;
    case kCommandMoveBack: backToMoveButton(true); break;
    case kCommandForward: filterForward(); break;
    case kCommandTurnLeft: case kCommandTurnRight: case kCommandBackward: moveArrow(id); break;
    case kCommandStandUp: standUpPanel(); break;
    case kCommandGoProne: goProneHere(); break;
    case kCommandLevelUp: case kCommandLevelDown: levelOption(id); break;
    case kCommandEndOfMove: confirmMovement(0, 0); break;
    case kCommandStepBack: stepBack(); break;
    case kCommandRam: confirmMovement(1, 0); break;
    case kCommandTwist: twistPanel(); break;
    case kCommandTwistLeft: twistTorso(1); break;
    case kCommandTwistRight: twistTorso(-1); break;
    case kCommandTwistDone: twistDone(); break;
    case kCommandTwistBack: twistBack(); break;
    case kCommandDeclareWeapons: declareAttacks(); break;
    case kCommandWeaponPanelBack: weaponPanelBack(); break;
    case kCommandEndOfJump: endOfJump(); break;
    case kCommandJumpBack: jumpBack(); break;
    // On the landing and stand-up panels, right turns by −1 and left by +1.
    case kCommandLandingRight: case kCommandStandUpRight: turnFacing(-1); break;
    case kCommandLandingLeft: case kCommandStandUpLeft: turnFacing(1); break;
    case kCommandLandingDone: landingDone(); break;
    case kCommandChoiceOk: case kCommandChoiceCancel: choiceOkOrCancel(id); break;
    case kCommandJumpAttack: jumpOntoUnit(); break;
    case kCommandNextUnitOnHex: nextUnitOnHex(); break;
    case kCommandBooster: boosterNotice(); break;
    case kCommandUnitDone: unitDone(); break;
    case kCommandClub: pickUpClub(); break;
    case kCommandMineLess: mineSetting(-5); break;
    case kCommandMineMore: mineSetting(5); break;
    case kCommandStatus: showSelectedStatus(); break;
    case kCommandStandUpDone: standUpStep(); break;
    case kCommandDeployUp: deploymentLevel(true); break;
    case kCommandDeployDown: deploymentLevel(false); break;
    case kCommandDump: dumpPanel(); break;
    case kCommandDumpOk: dumpDone(true); break;
    case kCommandDumpCancel: dumpDone(false); break;
    default: break;
    }
}

}  // namespace

void doCommand(int32_t id) {
    const int32_t net = seatState.netzMode;
    // Commands are accepted when netzMode is negative or its low two bits equal 1: 5 passes and 2
    // is refused.
    if (!(net < 0 || (net & 3) == 1)) return;
    // Two id ranges go to the unit commands and two to the game menu; any other id is ignored.
    if ((id >= kCommandMove && id <= kCommandRam) || (id >= kCommandTwist && id <= kCommandDumpCancel)) unitCommand(id);
    else if ((id >= kCommandGameMenu && id <= kCommandReinforcements) ||
             (id >= kCommandMenuBack && id <= kCommandEndGame))
        gameMenuCommand(id);
}
