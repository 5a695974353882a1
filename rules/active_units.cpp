// The marks of the units that still have to act in the current phase, the
// questions phase control asks about them, and the focus on the next one.

#include "rules/intrusive_list.h"
#include "rules/phase_support.h"

namespace {

bool marked(const UnitRecord& unit, int mark) { return unit.statusMarks[mark] != 0; }

// Shut-down or unconscious units count as done in movement, reaction and both declaration phases;
// the fire and hit phases do not test this.
bool disabled(const UnitRecord& unit) { return marked(unit, kMarkShutDown) || marked(unit, kMarkUnconscious); }

// In a network game the units of players seated elsewhere act there.
bool seatedElsewhere(const UnitRecord& unit) { return isNetworkGame() && !isLocalPlayer(unit.owner); }

// Target codes below "none" name a hex: a building, woods, fire, a minefield.
bool isHexTarget(int32_t target) { return target < kTargetNone; }

// Clears the unit's per-turn movement state, the first shot count and the accident mark before
// deciding, so every unit starts the phase cleared, whether it ends up done or not. Example: a
// mech with 0 walk points and 3 jump points stays active.
bool doneInMovement(UnitRecord& unit) {
    unit.standUpAttempts = 0;
    unit.moveMode = kMoveNone;
    unit.hexesMoved = 0;
    unit.sequenceState = 0;
    unit.shotCount[0] = 0;
    // The accident mark is cleared only here, at the start of movement, and
    // doneInWeaponDeclaration tests it, so only an accident in this turn's movement keeps a unit
    // out of weapon declaration.
    unit.statusMarks[kMarkMoveAccident] = 0;
    if (disabled(unit) || unit.kind == kUnitBuilding || unit.kind == kUnitMineMarker) return true;
    if (seatedElsewhere(unit) && !optionOn(kOptMovmentActsAtOnce)) return true;
    return unit.walkPoints == 0 && unit.jumpPoints == 0;
}

// A standing mech is active and a prone one done; kinds from the first infantry kind up, and
// VTOLs, are done. A vehicle is active only with turret structure above 0 and an unlocked turret.
// Any other kind falls through to false and stays active.
bool doneInReaction(const UnitRecord& unit) {
    if (disabled(unit) || isComputerPlayer(unit.owner)) return true;
    if (unit.kind == kUnitMech) return marked(unit, kMarkProne);
    if (unit.kind >= kUnitInfantryFirst || unit.kind == kUnitVtol) return true;
    return isVehicleKind(unit.kind) && (unit.structure[kVehTurret] <= 0 || vehicleTurretLocked(unit) != 0);
}

// Both shot blocks and their saved copies are zeroed first. Because shotCount[0] is then 0,
// removeDeclaredRows inside listWeaponOptions removes no row here.
bool doneInWeaponDeclaration(UnitRecord& unit) {
    unit.shotCount[0] = unit.shotCount[1] = 0;
    unit.savedShotCount[0] = unit.savedShotCount[1] = 0;
    if (disabled(unit) || marked(unit, kMarkRamming) || marked(unit, kMarkMoveAccident) ||
        unit.kind == kUnitMineMarker) {
        return true;
    }
    listWeaponOptions(&unit);
    // Physical attacks join the weapon rows when they are part of the weapon phase.
    if (optionOn(kOptDoImpactsInEngage)) listPhysicalAttacks(&unit);
    // attackOptions is one shared table rebuilt by every call, so this count belongs to this unit
    // only, and the table keeps the rows of the last unit checked.
    if (attackOptions.count <= 0) return true;
    return seatedElsewhere(unit) && !optionOn(kOptPlayerChangeOnAttack);
}

// Unlike weapon declaration, units of computer players are done here. A unit that can pick up a
// club stays active even when it has no attack row.
bool doneInPhysicalDeclaration(UnitRecord& unit) {
    if (disabled(unit) || marked(unit, kMarkRamming) || unit.kind == kUnitMineMarker ||
        isComputerPlayer(unit.owner)) {
        return true;
    }
    listPhysicalAttacks(&unit);
    if (attackOptions.count <= 0 && !canPickUpClub(&unit)) return true;
    return seatedElsewhere(unit) && !optionOn(kOptPlayerChangeOnAttack);
}

// A ramming unit stays active whenever rammerActs is set, whatever its shots. Otherwise it needs
// at least one shot in block 0, and mine markers are always done.
bool doneInFire(UnitRecord& unit, bool rammerActs) {
    unit.sequenceState = 0;
    if (rammerActs && marked(unit, kMarkRamming)) return false;
    return unit.shotCount[0] < 1 || unit.kind == kUnitMineMarker;
}

// Whether a block of the unit is replayed on this machine in a hit phase. A
// block aimed at a unit of a player seated elsewhere is replayed there; the
// unit then carries mark 9 so that it still counts as active here.
bool blockNeedsReplay(UnitRecord& unit, int block) {
    // This test comes before the mine-marker test, so a mine marker aimed at a hex still needs
    // replay.
    if (isHexTarget(unit.target[block])) return true;
    UnitRecord* target = findTargetUnit(unit.target[block], 0);
    if (!target || isComputerPlayer(target->owner) || unit.kind == kUnitMineMarker) return false;
    if (isLocalPlayer(target->owner)) return true;
    unit.statusMarks[kMarkNetzbewegen] = 1;
    return false;
}

// Copies the saved counts back into shotCount, then tests both blocks. Both calls run, so block 1
// can still set the mark when block 0 already needs replay.
bool doneInWeaponHits(UnitRecord& unit) {
    unit.sequenceState = 0;
    unit.shotCount[0] = unit.savedShotCount[0];
    unit.shotCount[1] = unit.savedShotCount[1];
    bool first = blockNeedsReplay(unit, 0);
    bool second = blockNeedsReplay(unit, 1);
    return !first && !second;
}

// Only block 0 is replayed here; block 1's count is zeroed.
bool doneInPhysicalHits(UnitRecord& unit) {
    unit.sequenceState = 0;
    unit.shotCount[0] = unit.savedShotCount[0];
    unit.shotCount[1] = 0;
    logFormat("Einheit %s hat waffenAnz %d und Ziel %d\n", unit.typeName, unit.shotCount[0], unit.target[0]);
    bool needed = blockNeedsReplay(unit, 0);
    if (unit.target[0] >= 0) {
        logFormat("Gesetzt mit b1=%d und netzbewegen=%d\n", needed ? 1 : 0, unit.statusMarks[kMarkNetzbewegen]);
    }
    return !needed;
}

// A negative start zone means done. Otherwise, in an email game every unit is active, and outside
// one only local players' units are.
bool doneInDeployment(const UnitRecord& unit) {
    if (unit.startZone < 0) return true;
    return !isLocalPlayer(unit.owner) && !seatState.emailGame;
}

// Movement and turn start share one check. Any phase not listed leaves every unit active. Weapon
// fire also clears the AMS-used mark; its ramming units act only when impacts are done in the
// engage phase.
bool doneAtPhaseStart(UnitRecord& unit, int32_t phase) {
    switch (phase) {
        case kModeMovement:
        case kModeTurnStart:
            return doneInMovement(unit);
        case kModeReaction:
            return doneInReaction(unit);
        case kModeWeaponDeclaration:
            return doneInWeaponDeclaration(unit);
        case kModePhysicalDeclaration:
            return doneInPhysicalDeclaration(unit);
        case kModeWeaponFire:
            unit.statusMarks[kMarkAmsUsed] = 0;
            return doneInFire(unit, optionOn(kOptDoImpactsInEngage));
        case kModePhysicalFire:
            return doneInFire(unit, true);
        case kModeWeaponHits:
            return doneInWeaponHits(unit);
        case kModePhysicalHits:
            return doneInPhysicalHits(unit);
        case kModeDeployment:
        case kModeDeploymentPending:
            return doneInDeployment(unit);
        case kModeMoveReplay:
            return unit.shotCount[0] < 1;
        default:
            return false;
    }
}

// During attack resolution and the hit phases every player works on list 0.
bool looksAtListZero(int32_t phase) {
    // Example: phase 40 or 240 searches list 0, while phase 48 searches the player's own list.
    return (phase >= 30 && phase <= 47) || (phase >= 230 && phase <= 247);
}

// A done unit still counts while it carries kMarkNetzbewegen, which blockNeedsReplay sets during
// the hit phases.
bool isActive(const UnitRecord& unit, int32_t player) {
    return unit.owner == player && (!unit.done || marked(unit, kMarkNetzbewegen));
}

bool seesHex(int32_t column, int32_t row) {
    if (column < 0 || column >= kHexGridColumns || row < 0 || row >= kSeenMapRows) return false;
    // The map is stored column by column, kSeenMapRows entries each: column 2, row 3 reads entry 2
    // × kSeenMapRows + 3.
    return visibilityState.seenHexMap[column * kSeenMapRows + row] != 0;
}

// Whether the block is replayed for the player: it hits one of his units or
// a hex he sees.
bool blockReplaysFor(const UnitRecord& unit, int block, int32_t player) {
    if (unit.shotCount[block] <= 0) return false;
    if (isHexTarget(unit.target[block])) return seesHex(unit.hexTarget[block][0], unit.hexTarget[block][1]);
    const UnitRecord* target = findTargetUnit(unit.target[block], 0);
    return target && target->owner == player;
}

// Returns true at the first block that replays for a local player. It walks list 0, skips done
// units without the mark, and tests block 1 only in the weapon hit phase.
bool hitReplayWaitsFor(int32_t player, int32_t phase) {
    if (!isLocalPlayer(player)) return false;
    for (const UnitRecord* unit : listNodes(unitState.unitLists[0])) {
        if (unit->done && !marked(*unit, kMarkNetzbewegen)) continue;
        if (blockReplaysFor(*unit, 0, player)) return true;
        if (phase == kModeWeaponHits && blockReplaysFor(*unit, 1, player)) return true;
    }
    return false;
}

UnitRecord* viewerUnits() {
    int32_t viewer = phaseState.viewPlr;
    return isPlayerIndex(viewer) ? unitState.unitLists[viewer] : nullptr;
}

bool ownedByViewer(const UnitRecord& unit) { return unit.owner == phaseState.viewPlr; }

// Odd columns sit half a row lower: column 3, row 4 aims at y 4.5. Height comes from the surface
// callback, or 0 without one. The eye goal lies 5 beyond the target on each axis.
void flyCameraTo(int32_t column, int32_t row) {
    CameraFlight& flight = interfaceState.cameraFlight;
    flight.targetGoal[0] = static_cast<float>(column) * kColumnSpacing;
    flight.targetGoal[1] = static_cast<float>(row) + ((column & 1) ? 0.5f : 0.0f);
    flight.targetGoal[2] = renderCalls.surfaceHeight ? renderCalls.surfaceHeight(column, row) : 0.0f;
    for (int axis = 0; axis < 3; ++axis) flight.eyeGoal[axis] = flight.targetGoal[axis] + 5.0f;
    flight.speed[0] = flight.speed[1] = 0.08f;
    flight.travelled[0] = flight.travelled[1] = 0.0f;
    flight.active = 1;
}

void focusUnit(const UnitRecord& unit) {
    if (gameLoopCalls.selectHex) gameLoopCalls.selectHex(unit.x, unit.y, nullptr);
    flyCameraTo(unit.x, unit.y);
    // The id remembered here is where goToNextAktiveUnit resumes its search.
    phaseState.lastFocusedUnitId = unit.unitId;
}

// Tests done only, so a done unit carrying the replay mark is not picked.
UnitRecord* firstViewerUnitToAct(UnitRecord* from) {
    return findFirst(from, [](const UnitRecord& unit) { return ownedByViewer(unit) && !unit.done; });
}

}  // namespace

void setAllAktiveUnitsOn(int32_t phase) {
    logFormat("setAllAktiveUnitsOn in (GameMode = %d)\n", phase);
    for (UnitRecord* head : unitState.unitLists) {
        for (UnitRecord* unit : listNodes(head)) {
            // The mark is cleared before doneAtPhaseStart runs, because blockNeedsReplay may set
            // it again during this same pass.
            unit->statusMarks[kMarkNetzbewegen] = 0;
            unit->done = doneAtPhaseStart(*unit, phase) ? 1 : 0;
        }
    }
    if (renderCalls.relightUnitInPlace) {
        for (UnitRecord* unit : listNodes(unitState.unitLists[0])) renderCalls.relightUnitInPlace(unit);
    }
    writeLog("setAllAktiveUnitsOn done\n");
}

bool findActiveUnitOfPlayer(int32_t player, int32_t phase) {
    if (!isPlayerIndex(player)) return false;
    // Hit phases ask whether a replay waits for the player instead of reading the done flags;
    // countActiveUnits has no such branch.
    if (phase == kModeWeaponHits || phase == kModePhysicalHits) return hitReplayWaitsFor(player, phase);
    UnitRecord* head = unitState.unitLists[looksAtListZero(phase) ? 0 : player];
    return findFirst(head, [player](const UnitRecord& unit) { return isActive(unit, player); }) != nullptr;
}

int32_t countActiveUnits(int32_t player, int32_t phase) {
    if (!isPlayerIndex(player)) return 0;
    int32_t count = 0;
    for (const UnitRecord* unit : listNodes(unitState.unitLists[looksAtListZero(phase) ? 0 : player])) {
        if (isActive(*unit, player)) ++count;
    }
    return count;
}

void goToFirstAktiveUnit() {
    writeLog("goToFirstAktiveUnit in\n");
    UnitRecord* unit = firstViewerUnitToAct(viewerUnits());
    // With every unit done, the camera still goes to the viewer's first unit. With none, it flies
    // to hex 10,10 and the id -1 makes the next search start over.
    if (!unit) unit = findFirst(viewerUnits(), [](const UnitRecord& u) { return ownedByViewer(u); });
    if (unit) {
        focusUnit(*unit);
    } else {
        flyCameraTo(10, 10);
        phaseState.lastFocusedUnitId = -1;
    }
    writeLog("goToFirstAktiveUnit done\n");
}

void goToNextAktiveUnit() {
    writeLog("goToNextAktiveUnit in\n");
    logFormat("letzte Sucheinheit hatte: %d\n", phaseState.lastFocusedUnitId);
    // A negative id, or one no longer in the viewer's list, falls back to goToFirstAktiveUnit.
    if (phaseState.lastFocusedUnitId < 0) {
        writeLog("gehe zur ersten aktiven Einheit\n");
        goToFirstAktiveUnit();
        writeLog("goToNextAktiveUnit done\n");
        return;
    }
    writeLog("suche Einheiten nach ID durch\n");
    UnitRecord* last = findFirst(viewerUnits(), [](const UnitRecord& unit) {
        return unit.unitId == phaseState.lastFocusedUnitId;
    });
    if (!last) {
        writeLog("Id nicht gefunden -> gehe zur ersten aktiven Einheit\n");
        goToFirstAktiveUnit();
        writeLog("goToNextAktiveUnit done\n");
        return;
    }
    UnitRecord* next = firstViewerUnitToAct(listNext(*last));
    if (!next) {
        writeLog("suche noch mal von vorne\n");
        // The wrapped search includes the last unit, so a lone unit still to act is focused again.
        // If none is left, focus and camera stay as they are.
        next = firstViewerUnitToAct(viewerUnits());
    }
    if (!next) {
        writeLog("FEHLER !!! goToNextAktiveUnit done\n");
        return;
    }
    focusUnit(*next);
    writeLog("goToNextAktiveUnit done\n");
}
