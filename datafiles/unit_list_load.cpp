// Reading the unit lists of a game file: each entry becomes a unit of its
// design with the entry's tags applied and its 3D model, put at the head of
// its list.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/game_file_support.h"
#include "datafiles/read_error.h"
#include "platform/bytes.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "unitdesigner/construction.h"

namespace {

// Rebuilds one unit list from the game file's packed buffer. readUnitList clears the list, then
// handles each entry in turn. It reads a design name, makes the unit through a UnitDesignStore and
// applies the default pilot and play state. It then reads the unit's id and applies tagged fields
// until the end byte. Each unit is checked for a position on the map and a valid owner, given its
// 3D object and pushed to the head of the list. Errors go through fail into
// gameFileState.loadError. A failure stops the list, with the units read before it already linked.
// Lists 0 to 3 live in unitState.unitLists, and list kWaitingList is the waiting list.
constexpr int32_t kWaitingList = 4;
constexpr int32_t kDefaultAnimationMs = 500;
constexpr int32_t kProneAnimation = 7;
constexpr int32_t kObjectErrorSize = 200;
constexpr const char* kDefaultPilotName = "Pilot";
// Eight bytes per slot: a 32-bit item word and a 32-bit state word.
constexpr std::size_t kSlotBlockSize = 8 * kLocationCount * kSlotsPerLocation;
// Forty bytes per declared shot, ten 32-bit fields, times two blocks of kShotsPerBlock shots.
constexpr std::size_t kDeclarationBlockSize = 40 * 2 * kShotsPerBlock;
// Items whose carrier switches the fire rules on.
constexpr int32_t kFireItems[] = {190, 234};

// An object part to remove when slot 0 of its location is destroyed.
struct LimbPart {
    int32_t location;
    const char* part;
};
constexpr LimbPart kLimbParts[] = {{kLocRightArm, "arm r"}, {kLocLeftArm, "arm l"},
                                   {kLocRightLeg, "oberschenkel r"}, {kLocLeftLeg, "oberschenkel l"}};
// The club model by the state word of slot 0 of the right arm (1 to 3).
constexpr int32_t kClubModelByState[] = {1, 0, 2};

// Formats at most one integer into the load error and always returns false, so callers can write
// return fail(...) or ok = fail(...).
bool fail(const char* format, int32_t value = 0) {
    std::snprintf(gameFileState.loadError, sizeof gameFileState.loadError, format, value);
    return false;
}

// Returns a reference, so clearList and pushFront change the stored head itself.
UnitRecord*& listHead(int32_t list) {
    return list == kWaitingList ? unitState.waitingUnits : unitState.unitLists[list];
}

bool readBlock(int32_t handle, std::vector<uint8_t>& block, std::size_t size) {
    block.resize(size);
    return readPackedBlock(handle, block.data(), size);
}

// The play state a unit goes into a battle with, whatever its record held.
void clearPlayState(UnitRecord& unit) {
    unit.done = 0;
    std::memset(unit.statusMarks, 0, sizeof unit.statusMarks);
    unit.facing = 0;
    unit.torsoFacing = 0;
    unit.heat = 0;
    unit.pilotHits = 0;
    unit.hexesMoved = 0;
    unit.moveMode = 0;
    unit.sequenceState = 0;
    unit.standUpAttempts = 0;
    unit.target[0] = kTargetNone;
    unit.target[1] = kTargetNone;
    unit.booster = 0;
    // kNoStartZone stays until a start-zone tag picks a zone.
    unit.startZone = kNoStartZone;
    unit.shown = 0;
}

// Sets the defaults for a unit fresh from its design; any tags that follow in the entry may
// override them.
void setFreshDefaults(UnitRecord& unit) {
    toFontCodes(unit.typeName);
    clearPlayState(unit);
    // Piloting 3 and gunnery 4 hold unless a skills tag follows.
    unit.pilotingSkill = 3;
    unit.gunnerySkill = 4;
    std::snprintf(unit.pilotName, sizeof unit.pilotName, "%s", kDefaultPilotName);
    unit.damageThisPhase = 0;
}

// An edited design replaces the whole record; its play state starts afresh.
bool replaceWithStoredRecord(int32_t handle, UnitRecord& unit) {
    std::vector<uint8_t> block;
    if (!readBlock(handle, block, kUnitRecordSize)) return false;
    // These three slot words tie the unit to its blocks and its list in this session, so they are
    // kept across the overwrite and the stored values for them are discarded.
    const uint32_t pendingRolls = unit.pendingRollsSlot;
    const uint32_t object = unit.objectSlot;
    const uint32_t next = unit.nextSlot;
    // Orders are freed while the record still refers to them.
    freeUnitOrders(&unit);
    ByteReader in(block);
    if (!readUnitRecord(in, unit)) return false;
    terminateUnitTexts(unit);
    unit.pendingRollsSlot = pendingRolls;
    unit.objectSlot = object;
    unit.nextSlot = next;
    // Play state is cleared after the read, so fields that tags set before the record tag, such as
    // facing or heat, are lost; tags after it apply normally.
    clearPlayState(unit);
    unit.burnTurns = 0;
    // The record names no arrival chain until an orders tag builds one.
    unit.arrivalsSlot = 0;
    return true;
}

bool readSlots(int32_t handle, UnitRecord& unit) {
    std::vector<uint8_t> block;
    if (!readBlock(handle, block, kSlotBlockSize)) return false;
    ByteReader in(block);
    // Slots are read location by location, item before state, matching kSlotBlockSize.
    for (auto& location : unit.slots) {
        for (CriticalSlot& slot : location) {
            slot.item = in.i32();
            slot.state = in.i32();
        }
    }
    return in.ok();
}

bool readDeclarations(int32_t handle, UnitRecord& unit) {
    std::vector<uint8_t> block;
    if (!readBlock(handle, block, kDeclarationBlockSize)) return false;
    ByteReader in(block);
    for (auto& blockShots : unit.shots) {
        for (DeclaredShot& shot : blockShots) {
            // The fields appear in the block in the order of this list.
            for (int32_t* field : {&shot.item, &shot.location, &shot.toHit, &shot.shots, &shot.damage, &shot.heat,
                                   &shot.fireMode, &shot.slotRef, &shot.seed, &shot.spare})
                *field = in.i32();
        }
    }
    return in.ok();
}

bool readPendingRolls(int32_t handle, UnitRecord& unit) {
    // The count is read and bounded before anything is allocated.
    const uint16_t count = readPackedU16(handle);
    if (packedReadFailed(handle)) return fail("unit entry cut short");
    if (count > kPendingRollCapacity) return fail("%d pending piloting rolls, at most 499 fit", count);
    // Each roll is two 16-bit words, 4 bytes in all; for example, 10 rolls need 40 bytes left in
    // the buffer.
    if (uint64_t{count} * 4 > packedRemaining(handle))
        return fail("pending piloting rolls run past the end of the file");
    PendingPilotingRolls* rolls = unitPendingRolls(unit);
    // An existing block is reused and its count overwritten; a new block is zero-filled.
    if (!rolls) {
        rolls = static_cast<PendingPilotingRolls*>(std::calloc(1, sizeof(PendingPilotingRolls)));
        if (!rolls) return fail("out of memory for pending piloting rolls");
        setUnitPendingRolls(unit, rolls);
    }
    rolls->count = count;
    for (int32_t i = 0; i < count; ++i) {
        rolls->entries[i].modifier = readPackedU16(handle);
        rolls->entries[i].reason = readPackedU16(handle);
    }
    return !packedReadFailed(handle) || fail("unit entry cut short");
}

// The zone of tag 28; 255 asks for one: a random zone of the owner, or a
// zone over the whole map but its edge for an owner without zones.
bool setStartZone(UnitRecord& unit, uint8_t index) {
    // The game is put into pending deployment whenever this tag is applied, even if the zone is
    // then refused.
    phaseState.GameMode = kModeDeploymentPending;
    if (unit.owner < 0 || unit.owner >= kMaxPlayers) return fail("unit owned by player %d", unit.owner);
    PlayerSetup& setup = gameFileState.playerSetup[unit.owner];
    if (index != kPickStartZone) {
        if (index >= setup.startZoneCount) return fail("start zone %d of a player without it", index);
        unit.startZone = index;
        return true;
    }
    if (setup.startZoneCount > 0) {
        // With 3 zones, gameRand() % 3 picks 0, 1 or 2.
        unit.startZone = static_cast<int16_t>(gameRand() % setup.startZoneCount);
        return true;
    }
    auto* zone = static_cast<StartZone*>(std::malloc(sizeof(StartZone)));
    if (!zone) return fail("out of memory for a start zone");
    *zone = {2, 2, mapState.mapWidth - 3, mapState.mapHeight - 3};
    // The player's zone array is replaced; its count was 0 on this path.
    std::free(setup.startZones);
    setup.startZones = zone;
    setup.startZoneCount = 1;
    unit.startZone = 0;
    return true;
}

// Cases that break share the final check for a read past the end, while cases that return report
// their own errors. An unknown tag reads nothing and is accepted.
bool applyUnitTag(int32_t handle, uint8_t tag, UnitRecord& unit) {
    switch (tag) {
    case unitTagPilotName:
        if (!readPackedLine(handle, unit.pilotName, sizeof unit.pilotName)) return fail("pilot name cut short or too long");
        toFontCodes(unit.pilotName);
        return true;
    case unitTagPosition: {
        const int32_t x = readPackedU16(handle);
        const int32_t y = readPackedU16(handle);
        const uint8_t level = readPackedU8(handle);
        if (packedReadFailed(handle)) break;
        // The coordinates are unsigned 16-bit values, so only the upper bounds need checking
        // before hexGrid is indexed.
        if (x >= mapState.mapWidth || y >= mapState.mapHeight) return fail("unit at column %d off the map", x);
        unit.x = x;
        unit.y = y;
        // A stored level of 255 means the ground level of the hex.
        unit.level = level == 255 ? mapState.hexGrid[x][y].groundLevel : level;
        return true;
    }
    case unitTagSkills:
        // Skills are stored with 10 added: a stored 13 gives 3.
        unit.pilotingSkill = readPackedU8(handle) - 10;
        unit.gunnerySkill = readPackedU8(handle) - 10;
        break;
    case unitTagOwner: {
        const uint8_t owner = readPackedU8(handle);
        if (packedReadFailed(handle)) break;
        if (owner >= kMaxPlayers) return fail("unit owned by player %d", owner);
        unit.owner = owner;
        return true;
    }
    case unitTagFacing:
        unit.facing = readPackedU8(handle);
        unit.torsoFacing = readPackedU8(handle);
        break;
    case unitTagDone: unit.done = 1; break;
    case unitTagProne: unit.statusMarks[kMarkProne] = 1; break;
    case unitTagArmour:
    case unitTagStructure: {
        const uint8_t location = readPackedU8(handle);
        const uint8_t value = readPackedU8(handle);
        if (packedReadFailed(handle)) break;
        // Armour and structure have different location counts.
        const int32_t limit = tag == unitTagArmour ? kArmourLocationCount : kLocationCount;
        if (location >= limit) return fail("unit location %d out of range", location);
        (tag == unitTagArmour ? unit.armour : unit.structure)[location] = value;
        return true;
    }
    case unitTagModel:
        if (!readPackedLine(handle, unit.modelName, sizeof unit.modelName)) return fail("model name cut short or too long");
        return true;
    case unitTagUnconscious: unit.statusMarks[kMarkUnconscious] = 1; break;
    case unitTagShutDown: unit.statusMarks[kMarkShutDown] = 1; break;
    case unitTagNarc: unit.statusMarks[kMarkNarc] = 1; break;
    case unitTagHeat: unit.heat = readPackedU8(handle); break;
    case unitTagPilotHits: unit.pilotHits = readPackedU8(handle); break;
    case unitTagSlots:
        if (!readSlots(handle, unit)) return fail("critical slots cut short");
        return true;
    case unitTagWalk: unit.walkPoints = readPackedU8(handle); break;
    case unitTagJump: unit.jumpPoints = readPackedU8(handle); break;
    case unitTagHeatSinks: unit.heatSinks = readPackedU8(handle); break;
    case unitTagTargets:
        // Targets are stored with 1000 added, so a stored 999 gives -1.
        unit.target[0] = readPackedU16(handle) - 1000;
        unit.target[1] = readPackedU16(handle) - 1000;
        for (int16_t* field : {&unit.hexTarget[0][0], &unit.hexTarget[0][1], &unit.hexTarget[1][0],
                               &unit.hexTarget[1][1]})
            *field = static_cast<int16_t>(readPackedU16(handle));
        for (int16_t* field : {&unit.sector[0], &unit.sector[1], &unit.shotCount[0], &unit.shotCount[1],
                               &unit.savedShotCount[0], &unit.savedShotCount[1]})
            *field = readPackedU8(handle);
        break;
    case unitTagDeclarations:
        if (!readDeclarations(handle, unit)) return fail("declarations cut short");
        return true;
    case unitTagStartZone: {
        const uint8_t index = readPackedU8(handle);
        if (packedReadFailed(handle)) break;
        return setStartZone(unit, index);
    }
    // The older ramming tag carries no byte, while unitTagRamming also stores one.
    case unitTagRammingOld: unit.statusMarks[kMarkRamming] = 1; break;
    case unitTagStandUps: unit.standUpAttempts = readPackedU8(handle); break;
    case unitTagDamage: unit.damageThisPhase = readPackedU8(handle); break;
    case unitTagMoved:
        unit.hexesMoved = readPackedU8(handle);
        unit.moveMode = readPackedU8(handle);
        break;
    case unitTagRamming:
        unit.statusMarks[kMarkRamming] = 1;
        unit.ramSpare = readPackedU8(handle);
        break;
    case unitTagBooster: unit.booster = readPackedU8(handle); break;
    case unitTagSeed: unit.unitSeed = readPackedU16(handle); break;
    case unitTagRecord:
        if (!replaceWithStoredRecord(handle, unit)) return fail("stored unit record cut short");
        return true;
    case unitTagBurning:
        unit.burnTurns = readPackedU8(handle);
        // Sparks are added only when the burn count was read whole.
        if (!packedReadFailed(handle)) addExplosionSparks(&unit);
        break;
    case unitTagOrders:
        return readOrderList(handle, &unit);
    case unitTagPilotingRolls:
        return readPendingRolls(handle, unit);
    default:
        break;
    }
    return !packedReadFailed(handle) || fail("unit entry cut short");
}

// What the state of the right arm's first slot and destroyed limbs say about
// the shared 3D object.
void fitModelToDamage(UnitRecord& unit) {
    // Without an object there is nothing to change.
    ObjectPart* object = unitObject(unit);
    if (!object) return;
    for (const LimbPart& limb : kLimbParts) {
        // A destroyed limb's part is removed only when the renderer offers deleteObjectPart.
        if (unit.slots[limb.location][0].state == kSlotDestroyed && renderCalls.deleteObjectPart)
            renderCalls.deleteObjectPart(object, limb.part);
    }
    const int32_t clubState = unit.slots[kLocRightArm][0].state;
    // A state of 2, for example, gives kClubModelByState[1], which is club model 0.
    if (clubState >= 1 && clubState <= 3) attachClub(object, kClubModelByState[clubState - 1]);
}

// The order and roll blocks are released before the record that refers to them.
void freeUnitWithOwnBlocks(UnitRecord* unit) {
    freeUnitOrders(unit);
    freePendingPilotingRolls(unit);
    freeUnitRecord(unit);
}

}  // namespace

// Appends count conditions to the end of the unit's existing arrival chain.
bool readOrderList(int32_t handle, UnitRecord* unit) {
    const uint8_t count = readPackedU8(handle);
    if (packedReadFailed(handle)) return fail("order list cut short");
    ArrivalCondition* last = unitArrivals(*unit);
    while (last && last->next) last = last->next;
    for (int32_t i = 0; i < count; ++i) {
        // Each node is zeroed and linked before its fields are read, so it is already in the chain
        // when reading it fails.
        auto* node = static_cast<ArrivalCondition*>(std::calloc(1, sizeof(ArrivalCondition)));
        if (!node) return fail("out of memory for an arrival condition");
        if (last) last->next = node;
        else setUnitArrivals(*unit, node);
        last = node;
        const uint8_t kind = readPackedU8(handle);
        readGoalParameters(handle, kind, node->goal);
        const uint8_t link = readPackedU8(handle);
        if (packedReadFailed(handle)) return fail("order list cut short");
        // Any other link byte leaves the zero from calloc in place.
        if (link == kGoalLinkOr || link == kGoalLinkAnd) node->goal.link = link;
    }
    return true;
}

// Looks through lists 0 to 3, not the waiting list, for another unit with the same unitId. The
// first one found gives its animation durations and its object, which the two units then share.
ObjectPart* hasUnitCopy(UnitRecord* unit) {
    for (UnitRecord* head : unitState.unitLists) {
        for (UnitRecord* other : listNodes(head)) {
            if (other == unit || other->unitId != unit->unitId) continue;
            std::memcpy(unit->animDurations, other->animDurations, sizeof unit->animDurations);
            return unitObject(*other);
        }
    }
    return nullptr;
}

bool loadUnitModel(UnitRecord* unit, const char* modelName, float progressFrom, float progressTo) {
    // Whole, to the last byte: a record saved or sent carries its name's
    // buffer as it stands, and what lay on the stack here differs by machine.
    char name[sizeof unit->modelName] = {};
    std::snprintf(name, sizeof name, "%s", modelName);
    std::memcpy(unit->modelName, name, sizeof name);
    std::memset(unit->animDurations, 0, sizeof unit->animDurations);
    // Only when no copy exists is the model loaded through renderCalls.loadObject.
    ObjectPart* object = hasUnitCopy(unit);
    if (!object) {
        char errorText[kObjectErrorSize] = "";
        if (renderCalls.loadObject)
            object = renderCalls.loadObject(unit->modelName, errorText, kObjectErrorSize, unit->owner, 0, 0,
                                            unit->animDurations, progressFrom, progressTo);
        // A renderer without loadObject also ends here, with an empty error text.
        if (!object) fatalError("ERROR !!!", errorText);
    }
    setUnitObject(*unit, object);
    // Durations the loader left at zero default to 500 ms.
    for (int32_t& duration : unit->animDurations)
        if (duration == 0) duration = kDefaultAnimationMs;
    // Prone units start in animation 7, all others in 0.
    unit->animSlot = unit->statusMarks[kMarkProne] ? kProneAnimation : 0;
    // A random offset of ten times a table value staggers the starts of units loaded together.
    unit->animStart = 10 * nextTableRandom() + interfaceState.frameClock;
    unit->animDuration = unit->animDurations[unit->animSlot];
    setUnitWorldPos(unit);
    return true;
}

// Gives false when the renderer has no rename call.
bool renameClubPart(ObjectPart* part) {
    return renderCalls.renameObjectPart && renderCalls.renameObjectPart(part, "Keule", "KeulePos");
}

bool attachClub(ObjectPart* part, int32_t club) {
    return renderCalls.attachClubModel && renderCalls.attachClubModel(part, club);
}

// Reads list 0 to kWaitingList into its head, replacing what it held. Entries end up in reverse
// file order because each one is pushed to the front.
bool readUnitList(int32_t list, bool showProgress, UnitDesignStore& designs) {
    const int32_t handle = packedBufferTable.gameFileBuffer;
    if (list < 0 || list > kWaitingList) return fail("unit list %d does not exist", list);
    const int32_t count = readPackedU16(handle);
    if (packedReadFailed(handle)) return fail("unit list cut short");
    UnitRecord*& head = listHead(list);
    clearList(head, freeUnitWithOwnBlocks);
    UnitRecord* lastRead = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        // Progress runs from 0.1 to 0.3 over the list: with 3 entries n1 is 4, so entry 0 shows
        // 0.15 and loads its model between 0.15 and 0.2.
        const float n1 = static_cast<float>(count + 1);
        if (showProgress) loadingScreen(0.1f + 0.2f * static_cast<float>(i + 1) / n1, 167);
        char designName[sizeof UnitRecord::typeName];
        if (!readPackedLine(handle, designName, sizeof designName)) return fail("design name cut short or too long");
        UnitRecord* unit = newUnitFromDesignStore(designs, designName);
        // A design missing from the directory stops the list with a message box and an error; the
        // units read so far stay in the list.
        if (!unit) {
            char text[kInterfaceTextSize + sizeof designName + 4];
            std::snprintf(text, sizeof text, "%s '%s'", interfaceTextOf(168), designName);
            showMessageBox("ERROR !!!", text);
            std::snprintf(gameFileState.loadError, sizeof gameFileState.loadError, "no design '%s'", designName);
            return false;
        }
        terminateUnitTexts(*unit);
        setFreshDefaults(*unit);
        // The id follows the design name; units that share an id share a 3D object through
        // hasUnitCopy.
        unit->unitId = readPackedU16(handle);
        bool ok = !packedReadFailed(handle) || fail("unit entry cut short");
        while (ok) {
            const uint8_t tag = readPackedU8(handle);
            if (packedReadFailed(handle)) {
                ok = fail("unit entry cut short");
                break;
            }
            if (tag == kGameFileEndByte) break;
            ok = applyUnitTag(handle, tag, *unit);
        }
        // Tags may leave the position and owner as the design record had them, so both are checked
        // again here.
        if (ok && (unit->x < 0 || unit->x >= mapState.mapWidth || unit->y < 0 || unit->y >= mapState.mapHeight))
            ok = fail("unit at column %d off the map", unit->x);
        if (ok && (unit->owner < 0 || unit->owner >= kMaxPlayers)) ok = fail("unit owned by player %d", unit->owner);
        if (!ok) {
            freeUnitWithOwnBlocks(unit);
            return false;
        }
        // A building raises the top level of its hex to structure[1] above the ground.
        if (unit->kind == kUnitBuilding) {
            HexCell& cell = mapState.hexGrid[unit->x][unit->y];
            cell.topLevel = cell.groundLevel + unit->structure[1];
        }
        loadUnitModel(unit, unit->modelName, 0.1f + 0.2f * static_cast<float>(i + 1) / n1,
                      0.1f + 0.2f * static_cast<float>(i + 2) / n1);
        pushFront(head, unit);
        // Damage is applied after loadUnitModel has attached the object.
        fitModelToDamage(*unit);
        if (unit->kind == kUnitMineMarker) {
            // Every player who is not an enemy of the owner is marked as knowing the minefield.
            for (int32_t player = 0; player < kMaxPlayers; ++player)
                if (!seatState.enemyMatrix[unit->owner][player]) unit->slots[0][player].item = 1;
        }
        lastRead = unit;
    }
    // Only the unit read last, now the list head, is checked for the fire items, and the flag is
    // never cleared here.
    if (lastRead) {
        for (int32_t item : kFireItems)
            if (countItems(*lastRead, item) > 0) seatState.optionFlags[kOptUseFireRules] = 1;
    }
    return true;
}
