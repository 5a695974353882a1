// The pieces of the game-file layout that maps, saved games and turn files
// share: goal lists, start zones and the entries of units, buildings,
// scenery, minefields and ambient sounds, written in their fixed tag order.

#include <strings.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/game_file_support.h"
#include "platform/bytes.h"
#include "rules/buildings.h"
#include "rules/intrusive_list.h"
#include "rules/minefields.h"
#include "rules/rules_state.h"

namespace {

// Writes the records that game files carry into a packed buffer: goal lists, start zones, arrival
// orders, units, buildings, scenery, minefields and ambient sounds, plus small helpers that the
// loader uses too. Goal parameters are read and written through the same layout table, so both
// sides agree on their widths. Units and buildings go out as tags with values and end with
// kGameFileEndByte, so optional fields can be left out. Scenery, minefield and sound entries are
// fixed sequences without tags. Every writer returns false at its first failed write.
constexpr GoalParameterLayout kGoalLayouts[] = {
    {0, {}},
    {1, {2}},
    {5, {2, 2, 2, 2, 1}},
    {2, {1, 2}},
    {6, {2, 2, 2, 2, 1, 2}},
    {2, {2, 2}},
    {2, {1, 2}},
};
// Kinds past the end of kGoalLayouts use this empty layout, so such a goal is its kind byte alone.
constexpr GoalParameterLayout kNoParameters{0, {}};

// Scenery coordinates are stored in units of 0.002. The tenth added before
// the truncation takes up the float's error away from zero on either side,
// so a coordinate read back from a file is written as the same number.
uint32_t storedCoordinate(float value) {
    // Example: -1.0 gives -500 units, -500.1 after the tenth and -500 after truncation, which
    // wraps to 4294966796 as uint32. storedToSigned turns that back into -500, and -500 times
    // 0.002 is -1.0.
    const double units = static_cast<double>(value) * 500.0;
    return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(units + std::copysign(0.1, units))));
}

bool writeLine(int32_t handle, const char* text) { return writePackedLine(handle, text); }

// Each critical slot becomes two 32-bit values, item then state, location by location, sent as one
// block.
bool writeSlots(int32_t handle, const UnitRecord& unit) {
    ByteWriter out;
    for (const auto& location : unit.slots) {
        for (const CriticalSlot& slot : location) {
            out.i32(slot.item);
            out.i32(slot.state);
        }
    }
    return writePackedBlock(handle, out.bytes().data(), out.bytes().size());
}

// Ten 32-bit values per declared shot, in the order of the brace list, for every shot of every
// block, as one block.
bool writeDeclarations(int32_t handle, const UnitRecord& unit) {
    ByteWriter out;
    for (const auto& block : unit.shots) {
        for (const DeclaredShot& shot : block) {
            for (int32_t value : {shot.item, shot.location, shot.toHit, shot.shots, shot.damage, shot.heat,
                                  shot.fireMode, shot.slotRef, shot.seed, shot.spare})
                out.i32(value);
        }
    }
    return writePackedBlock(handle, out.bytes().data(), out.bytes().size());
}

// A flag tag is its tag byte alone. An unset flag writes nothing and still counts as success.
bool writeFlagTag(int32_t handle, bool set, uint8_t tag) { return !set || writePackedU8(handle, tag); }

// Tag byte, then the value cut to one byte; nothing at all when the condition is false.
bool writeByteTag(int32_t handle, bool when, uint8_t tag, int32_t value) {
    if (!when) return true;
    return writePackedU8(handle, tag) && writePackedU8(handle, static_cast<uint8_t>(value));
}

}  // namespace

// Indexes kGoalLayouts by the kind bits under kGoalKindMask. Example: kind 3 has two parameters, a
// byte and then a 16-bit word.
const GoalParameterLayout& goalParameterLayout(int32_t kindByte) {
    const int32_t kind = kindByte & kGoalKindMask;
    return kind < static_cast<int32_t>(std::size(kGoalLayouts)) ? kGoalLayouts[kind] : kNoParameters;
}

// Stores the whole kind byte, bits outside kGoalKindMask included, and reads each parameter at its
// layout width. A short read shows only in the return value.
bool readGoalParameters(int32_t handle, uint8_t kindByte, GoalRecord& goal) {
    goal.kind = kindByte;
    const GoalParameterLayout& layout = goalParameterLayout(kindByte);
    for (int32_t i = 0; i < layout.count; ++i)
        goal.parameters[i] = layout.widths[i] == 1 ? readPackedU8(handle) : readPackedU16(handle);
    return !packedReadFailed(handle);
}

// Bytes left between the read position and the end: 0 for an unknown handle or a position past the
// end. Loaders compare counts times the smallest entry size against this before allocating.
uint32_t packedRemaining(int32_t handle) {
    if (handle < 0 || handle >= packedBufferTable.count) return 0;
    const PackedBuffer& buffer = packedBufferTable.buffers[handle];
    return buffer.position < buffer.size ? buffer.size - buffer.position : 0;
}

// Forces the last byte of each fixed-size name to zero, so that names taken from a raw record end
// inside their arrays.
void terminateUnitTexts(UnitRecord& unit) {
    unit.typeName[sizeof unit.typeName - 1] = '\0';
    unit.pilotName[sizeof unit.pilotName - 1] = '\0';
    unit.modelName[sizeof unit.modelName - 1] = '\0';
    unit.pictureName[sizeof unit.pictureName - 1] = '\0';
}

bool isDeploymentMode(int32_t gameMode) {
    return gameMode == kModeDeployment || gameMode == kModeDeploymentPending;
}

// Compares the last four characters regardless of case: "turn.VZM" qualifies, while null and names
// under four characters don't. loadMap decides by this whether the saved-game section is present.
bool isSavedGameFileName(const char* name) {
    if (!name) return false;
    const std::size_t length = std::strlen(name);
    if (length < 4) return false;
    const char* extension = name + length - 4;
    return strcasecmp(extension, ".sav") == 0 || strcasecmp(extension, ".vzm") == 0;
}

// An end line is a one-character line holding kTextBlockEnd; readers detect it by its first
// character.
bool writeEndLine(int32_t handle) {
    const char end[2] = {static_cast<char>(kTextBlockEnd), '\0'};
    return writePackedLine(handle, end);
}

// The kind byte, then each parameter at its layout width, with values cut to 8 or 16 bits.
bool writeGoal(int32_t handle, const GoalRecord& goal) {
    if (!writePackedU8(handle, static_cast<uint8_t>(goal.kind))) return false;
    const GoalParameterLayout& layout = goalParameterLayout(goal.kind);
    for (int32_t i = 0; i < layout.count; ++i) {
        const bool ok = layout.widths[i] == 1 ? writePackedU8(handle, static_cast<uint8_t>(goal.parameters[i]))
                                              : writePackedU16(handle, static_cast<uint16_t>(goal.parameters[i]));
        if (!ok) return false;
    }
    return true;
}

// Each later goal is preceded by the previous goal's link byte, and kGameFileEndByte closes the
// list. Goals A and B give kind A, params A, link A, kind B, params B, end; the last link never
// goes out. An empty list is the end byte alone.
bool writeGoalList(int32_t handle, const GoalRecord* goals, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0 && !writePackedU8(handle, static_cast<uint8_t>(goals[i - 1].link))) return false;
        if (!writeGoal(handle, goals[i])) return false;
    }
    return writePackedU8(handle, kGameFileEndByte);
}

bool writeStartZoneList(int32_t handle, const StartZone* zones, int32_t count) {
    // A count byte, then four 16-bit values per zone, eight bytes each, which readStartZones
    // checks against the remaining bytes.
    if (!writePackedU8(handle, static_cast<uint8_t>(count))) return false;
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t value : {zones[i].x1, zones[i].y1, zones[i].x2, zones[i].y2})
            if (!writePackedU16(handle, static_cast<uint16_t>(value))) return false;
    }
    return true;
}

// Unlike a goal list, this one starts with a count and gives each condition its own link byte
// after it. The first loop only counts, because the count comes first.
bool writeOrderList(int32_t handle, const UnitRecord& unit) {
    int32_t count = 0;
    for (const ArrivalCondition* node = unitArrivals(unit); node; node = node->next) ++count;
    if (!writePackedU8(handle, static_cast<uint8_t>(count))) return false;
    for (const ArrivalCondition* node = unitArrivals(unit); node; node = node->next) {
        if (!writeGoal(handle, node->goal) || !writePackedU8(handle, static_cast<uint8_t>(node->goal.link)))
            return false;
    }
    return true;
}

bool writeUnitEntry(int32_t handle, const UnitRecord& unit) {
    // The names are copied and terminated locally, so a name that fills its array and the
    // font-code conversion of the type name leave the unit unchanged.
    char typeName[sizeof unit.typeName];
    std::memcpy(typeName, unit.typeName, sizeof typeName);
    typeName[sizeof typeName - 1] = '\0';
    fromFontCodes(typeName);
    char pilotName[sizeof unit.pilotName];
    std::memcpy(pilotName, unit.pilotName, sizeof pilotName);
    pilotName[sizeof pilotName - 1] = '\0';
    char modelName[sizeof unit.modelName];
    std::memcpy(modelName, unit.modelName, sizeof modelName);
    modelName[sizeof modelName - 1] = '\0';

    // The type name and unit id come untagged at the start; from here on each field is a tag and
    // its value, up to kGameFileEndByte.
    bool ok = writeLine(handle, typeName) && writePackedU16(handle, static_cast<uint16_t>(unit.unitId));
    ok = ok && writePackedU8(handle, unitTagPilotName) && writeLine(handle, pilotName);
    ok = ok && writePackedU8(handle, unitTagPosition) && writePackedU16(handle, static_cast<uint16_t>(unit.x)) &&
         writePackedU16(handle, static_cast<uint16_t>(unit.y)) &&
         writePackedU8(handle, static_cast<uint8_t>(unit.level));
    // Skills are offset by 10 to stay positive in a byte: a skill of 4 goes out as 14.
    ok = ok && writePackedU8(handle, unitTagSkills) &&
         writePackedU8(handle, static_cast<uint8_t>(unit.pilotingSkill + 10)) &&
         writePackedU8(handle, static_cast<uint8_t>(unit.gunnerySkill + 10));
    ok = ok && writeByteTag(handle, true, unitTagOwner, unit.owner);
    ok = ok && writePackedU8(handle, unitTagFacing) && writePackedU8(handle, static_cast<uint8_t>(unit.facing)) &&
         writePackedU8(handle, static_cast<uint8_t>(unit.torsoFacing));
    if (!ok) return false;

    // Status flags and counters are written only when set or above zero, so a fresh unit carries
    // none of these tags. The ramming tag carries ramSpare, not the mark.
    ok = writeFlagTag(handle, unit.done != 0, unitTagDone) &&
         writeFlagTag(handle, unit.statusMarks[kMarkProne] != 0, unitTagProne) &&
         writeFlagTag(handle, unit.statusMarks[kMarkUnconscious] != 0, unitTagUnconscious) &&
         writeFlagTag(handle, unit.statusMarks[kMarkShutDown] != 0, unitTagShutDown) &&
         writeFlagTag(handle, unit.statusMarks[kMarkNarc] != 0, unitTagNarc) &&
         writeByteTag(handle, unit.statusMarks[kMarkRamming] != 0, unitTagRamming, unit.ramSpare) &&
         writeByteTag(handle, unit.booster > 0, unitTagBooster, unit.booster) &&
         writeByteTag(handle, unit.heat > 0, unitTagHeat, unit.heat) &&
         writeByteTag(handle, unit.pilotHits > 0, unitTagPilotHits, unit.pilotHits);
    if (!ok) return false;

    // Walk, jump and heat-sink points always go out; stand-up attempts and damage only when
    // positive.
    ok = writeByteTag(handle, true, unitTagWalk, unit.walkPoints) &&
         writeByteTag(handle, true, unitTagJump, unit.jumpPoints) &&
         writeByteTag(handle, true, unitTagHeatSinks, unit.heatSinks) &&
         writeByteTag(handle, unit.standUpAttempts > 0, unitTagStandUps, unit.standUpAttempts) &&
         writeByteTag(handle, unit.damageThisPhase > 0, unitTagDamage, unit.damageThisPhase);
    // Hexes moved and move mode share one tag, written when either shows movement.
    if (ok && (unit.hexesMoved > 0 || unit.moveMode >= 1)) {
        ok = writePackedU8(handle, unitTagMoved) && writePackedU8(handle, static_cast<uint8_t>(unit.hexesMoved)) &&
             writePackedU8(handle, static_cast<uint8_t>(unit.moveMode));
    }
    ok = ok && writeByteTag(handle, unit.burnTurns > 0, unitTagBurning, unit.burnTurns);
    ok = ok && writePackedU8(handle, unitTagSlots) && writeSlots(handle, unit);
    if (!ok) return false;

    // Only locations whose armour differs from its maximum are listed, as tag, location and value;
    // the structure loop below follows the same rule.
    for (int32_t location = 0; location < kArmourLocationCount; ++location) {
        if (unit.armour[location] != unit.maxArmour[location] &&
            !(writePackedU8(handle, unitTagArmour) && writePackedU8(handle, static_cast<uint8_t>(location)) &&
              writePackedU8(handle, static_cast<uint8_t>(unit.armour[location]))))
            return false;
    }
    for (int32_t location = 0; location < kLocationCount; ++location) {
        if (unit.structure[location] != unit.maxStructure[location] &&
            !(writePackedU8(handle, unitTagStructure) && writePackedU8(handle, static_cast<uint8_t>(location)) &&
              writePackedU8(handle, static_cast<uint8_t>(unit.structure[location]))))
            return false;
    }

    // A unit without a zone must come back without one: the byte 255 would
    // ask the loader to pick a zone and make a placed unit deployable again.
    if (isDeploymentMode(phaseState.GameMode) && unit.startZone >= 0 && unit.startZone < kPickStartZone &&
        !writeByteTag(handle, true, unitTagStartZone, unit.startZone))
        return false;

    // The orders tag appears only for units with arrival conditions.
    if (unitArrivals(unit) && !(writePackedU8(handle, unitTagOrders) && writeOrderList(handle, unit))) return false;
    if (const PendingPilotingRolls* rolls = unitPendingRolls(unit); rolls && rolls->count > 0) {
        // At most kPendingRollCapacity rolls go out, each as modifier and reason in 16 bits.
        const int32_t count = rolls->count < kPendingRollCapacity ? rolls->count : kPendingRollCapacity;
        if (!(writePackedU8(handle, unitTagPilotingRolls) && writePackedU16(handle, static_cast<uint16_t>(count))))
            return false;
        for (int32_t i = 0; i < count; ++i) {
            if (!writePackedU16(handle, static_cast<uint16_t>(rolls->entries[i].modifier)) ||
                !writePackedU16(handle, static_cast<uint16_t>(rolls->entries[i].reason)))
                return false;
        }
    }

    ok = writePackedU8(handle, unitTagModel) && writeLine(handle, modelName);
    // Targets are offset by 1000 to fit unsigned 16 bits: -1 becomes 999.
    ok = ok && writePackedU8(handle, unitTagTargets) &&
         writePackedU16(handle, static_cast<uint16_t>(unit.target[0] + 1000)) &&
         writePackedU16(handle, static_cast<uint16_t>(unit.target[1] + 1000));
    for (int16_t value : {unit.hexTarget[0][0], unit.hexTarget[0][1], unit.hexTarget[1][0], unit.hexTarget[1][1]})
        ok = ok && writePackedU16(handle, static_cast<uint16_t>(value));
    // These six bytes and the four hex-target words before them belong to the targets tag and
    // carry no tags of their own.
    for (int16_t value : {unit.sector[0], unit.sector[1], unit.shotCount[0], unit.shotCount[1], unit.savedShotCount[0],
                          unit.savedShotCount[1]})
        ok = ok && writePackedU8(handle, static_cast<uint8_t>(value));
    ok = ok && writePackedU8(handle, unitTagDeclarations) && writeDeclarations(handle, unit);
    ok = ok && writePackedU8(handle, unitTagSeed) && writePackedU16(handle, static_cast<uint16_t>(unit.unitSeed));
    return ok && writePackedU8(handle, kGameFileEndByte);
}

// A 16-bit count, then the units tail first, so that pushing each to the front while loading
// restores the list order.
bool writeUnitChain(int32_t handle, const UnitRecord* first) {
    const std::vector<const UnitRecord*> units = nodesTailFirst(first);
    if (!writePackedU16(handle, static_cast<uint16_t>(units.size()))) return false;
    for (const UnitRecord* unit : units)
        if (!writeUnitEntry(handle, *unit)) return false;
    return true;
}

bool writeBuildingEntry(int32_t handle, const BuildingRecord& building) {
    // The name comes first without a tag. readBuildings requires the position tag and refuses
    // unknown tags.
    bool ok = writeLine(handle, building.name);
    ok = ok && writePackedU8(handle, buildingTagPosition) &&
         writePackedU16(handle, static_cast<uint16_t>(building.column)) &&
         writePackedU16(handle, static_cast<uint16_t>(building.row));
    ok = ok && writePackedU8(handle, buildingTagHeight) && writePackedU8(handle, static_cast<uint8_t>(building.height));
    ok = ok && writePackedU8(handle, buildingTagCf) && writePackedU16(handle, static_cast<uint16_t>(building.cf));
    // Rotation is truncated to a whole number before the 16-bit cast: 45.7 goes out as 45.
    ok = ok && writePackedU8(handle, buildingTagRotation) &&
         writePackedU16(handle, static_cast<uint16_t>(static_cast<int32_t>(building.rotation)));
    ok = ok && writePackedU8(handle, buildingTagSpare) &&
         writePackedU8(handle, static_cast<uint8_t>(building.spareValue));
    ok = ok && writePackedU8(handle, buildingTagModel) && writeLine(handle, building.modelName);
    ok = ok && writePackedU8(handle, buildingTagStartCf) &&
         writePackedU16(handle, static_cast<uint16_t>(building.startCf));
    // Player tags go out only for players whose byte is 0. readBuildings starts every byte at 1
    // and clears the listed ones, so bytes of 0 or 1 come back unchanged.
    for (int32_t player = 0; player < kMaxPlayers && ok; ++player) {
        if (building.playerBytes[player] == 0)
            ok = writePackedU8(handle, buildingTagPlayer) && writePackedU8(handle, static_cast<uint8_t>(player));
    }
    return ok && writePackedU8(handle, kGameFileEndByte);
}

bool writeSceneryEntry(int32_t handle, const SceneryObject& object) {
    // Four coordinates in steps of 0.002, the flags byte and the model name, the exact sequence
    // readScenery reads.
    for (float value : {object.x, object.y, object.z, object.rotation})
        if (!writePackedU32(handle, storedCoordinate(value))) return false;
    return writePackedU8(handle, static_cast<uint8_t>(object.flags)) && writeLine(handle, object.modelName);
}

bool writeMinefieldEntry(int32_t handle, const MinefieldRecord& minefield) {
    // Bit n marks a minefield that player n knows of.
    uint8_t known = 0;
    for (int32_t player = 0; player < kMaxPlayers; ++player)
        if (minefield.known[player]) known |= static_cast<uint8_t>(1u << player);
    // Fixed order with no tags, matching readMines field for field, with detonation reduced to 0
    // or 1.
    return writePackedU16(handle, static_cast<uint16_t>(minefield.column)) &&
           writePackedU16(handle, static_cast<uint16_t>(minefield.row)) &&
           writePackedU8(handle, static_cast<uint8_t>(minefield.kind)) &&
           writePackedU8(handle, static_cast<uint8_t>(minefield.setting)) &&
           writePackedU8(handle, static_cast<uint8_t>(minefield.owner)) &&
           writePackedU8(handle, static_cast<uint8_t>(minefield.density)) &&
           writePackedU8(handle, minefield.detonation ? 1 : 0) && writeLine(handle, minefield.modelName) &&
           writePackedU8(handle, known);
}

bool writeAmbientSoundEntry(int32_t handle, const AmbientSound& sound) {
    // Position, sample name and the two intervals, in the order readAmbientSounds reads them.
    return writePackedU16(handle, static_cast<uint16_t>(sound.x)) &&
           writePackedU16(handle, static_cast<uint16_t>(sound.y)) && writeLine(handle, sound.sampleName) &&
           writePackedU16(handle, static_cast<uint16_t>(sound.minInterval)) &&
           writePackedU16(handle, static_cast<uint16_t>(sound.maxInterval));
}
