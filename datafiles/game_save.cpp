// Writing the running game as a saved game or e-mail turn file: the game-file
// layout with its saved-game section, packed and written through a temporary
// file that replaces the target only when complete.

#include <algorithm>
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
#include "rules/rules_calls.h"
#include "rules/rules_state.h"

namespace {

// Turns the running game into the packed game-file layout and saves it. saveGame first renumbers
// the terrain textures the hexes use, then creates a packed buffer, fills it through writeGameFile
// and hands it to savePackedBuffer. From the player mask on, the sections follow the order loadMap
// reads them, ending with writeGameState's tagged records. Each writer returns false at its first
// failed write and every caller stops there, so saveGame releases the partly filled buffer. Linked
// lists go out tail first, so that the loader's pushFront rebuilds them in their present order.
constexpr int32_t kWaitingList = 4;
// 48 option flags go out as six bytes, the same six the loader's options case reads as one block.
constexpr int32_t kOptionBitCount = 48;
constexpr uint8_t kEmailGameBit = 16;


// File index of every loaded terrain texture some hex uses, in ascending
// order of the loaded index; -1 for the unused ones.
bool renumberTextures(std::vector<int32_t>& fileIndex, std::vector<int32_t>& usedTextures) {
    // Without a terrainTextureCount callback no texture counts as loaded, so any hex makes the
    // save fail.
    const int32_t loaded = renderCalls.terrainTextureCount ? renderCalls.terrainTextureCount() : 0;
    std::vector<uint8_t> used(static_cast<std::size_t>(std::max(loaded, 0)), 0);
    for (int32_t y = 0; y < mapState.mapHeight; ++y) {
        for (int32_t x = 0; x < mapState.mapWidth; ++x) {
            const int32_t value = mapState.hexGrid[x][y].terrainTexture;
            // A hex texture value is twice a loaded texture index. An odd, negative or too large
            // value refuses the whole save instead of writing an index outside the name list.
            if (value < 0 || value % 2 != 0 || value / 2 >= loaded) return false;
            used[static_cast<std::size_t>(value / 2)] = 1;
        }
    }
    // Example: five loaded textures, with hexes holding the values 2 and 8, mark indexes 1 and 4.
    // That gives fileIndex {-1, 0, -1, -1, 1} and usedTextures {1, 4}, so file index 0 names
    // texture 1.
    fileIndex.assign(used.size(), -1);
    for (int32_t t = 0; t < loaded; ++t) {
        if (!used[static_cast<std::size_t>(t)]) continue;
        fileIndex[static_cast<std::size_t>(t)] = static_cast<int32_t>(usedTextures.size());
        usedTextures.push_back(t);
    }
    return true;
}

// Writes the map title, then each block as its lines up to the first empty one, closing every
// block with an end line. A block whose first line is empty gets only its end line.
bool writeBriefing(int32_t handle) {
    if (!writePackedLine(handle, gameSetupNames.mapTitle)) return false;
    for (const auto& block : gameFileState.briefing) {
        for (const char* line : block) {
            if (line[0] == '\0') break;
            char text[kBriefingLineSize];
            // A whole kBriefingLineSize buffer is copied and its last byte forced to zero, so a
            // line that fills the buffer goes out one character shorter.
            std::memcpy(text, line, sizeof text);
            text[sizeof text - 1] = '\0';
            if (!writePackedLine(handle, text)) return false;
        }
        if (!writeEndLine(handle)) return false;
    }
    return true;
}

// Three full passes in row order, y outer and x inner: a ground-level byte, a 16-bit terrain word
// and a 16-bit texture file index per hex. That is five bytes a hex, the amount
// readHexLevelsAndTerrain checks for before reading.
bool writeGrid(int32_t handle, const std::vector<int32_t>& fileIndex) {
    const int32_t width = mapState.mapWidth;
    const int32_t height = mapState.mapHeight;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (!writePackedU8(handle, static_cast<uint8_t>(mapState.hexGrid[x][y].groundLevel))) return false;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (!writePackedU16(handle, static_cast<uint16_t>(mapState.hexGrid[x][y].terrain))) return false;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The loaded index (value / 2) is mapped through renumberTextures' table. Every entry
            // reached here is set, since that pass refused any hex value it couldn't mark.
            const int32_t index = fileIndex[static_cast<std::size_t>(mapState.hexGrid[x][y].terrainTexture / 2)];
            if (!writePackedU16(handle, static_cast<uint16_t>(index))) return false;
        }
    }
    return true;
}

// Each limit is stored plus one, so -1 goes out as 0. Example: a tonnage limit of 100 is written
// as 101, and readLimits subtracts the 1 again.
bool writeLimits(int32_t handle) {
    for (const PlayerSetup& setup : gameFileState.playerSetup)
        if (!writePackedU32(handle, static_cast<uint32_t>(setup.maxTonnage) + 1u)) return false;
    for (const PlayerSetup& setup : gameFileState.playerSetup)
        if (!writePackedU16(handle, static_cast<uint16_t>(static_cast<uint32_t>(setup.maxUnits) + 1u))) return false;
    for (const PlayerSetup& setup : gameFileState.playerSetup)
        if (!writePackedU32(handle, static_cast<uint32_t>(setup.maxBattleValue) + 1u)) return false;
    return true;
}

// The loader sets every listed hex on fire again, so only hexes that burn
// are listed: a fire that went out (cleared woods keep their duration) stays
// out after a reload.
bool burnsWithDuration(const HexCell& cell) { return (cell.terrain & kTerrainBurning) && cell.fireDuration > 0; }

// The count is taken first because it precedes the entries. With no burning hex the whole tag is
// left out; if hexes burn but none has turns left, the tag goes out with a count of 0.
bool writeFires(int32_t handle) {
    bool anyBurning = false;
    int32_t count = 0;
    for (int32_t y = 0; y < mapState.mapHeight; ++y) {
        for (int32_t x = 0; x < mapState.mapWidth; ++x) {
            const HexCell& cell = mapState.hexGrid[x][y];
            if (cell.terrain & kTerrainBurning) anyBurning = true;
            if (burnsWithDuration(cell)) ++count;
        }
    }
    if (!anyBurning) return true;
    if (!writePackedU8(handle, stateTagFires) || !writePackedU16(handle, static_cast<uint16_t>(count))) return false;
    for (int32_t y = 0; y < mapState.mapHeight; ++y) {
        for (int32_t x = 0; x < mapState.mapWidth; ++x) {
            const int32_t turns = mapState.hexGrid[x][y].fireDuration;
            if (!burnsWithDuration(mapState.hexGrid[x][y])) continue;
            // Column, row and remaining turns, 16 bits each: the triple readFires expects.
            if (!writePackedU16(handle, static_cast<uint16_t>(x)) || !writePackedU16(handle, static_cast<uint16_t>(y)) ||
                !writePackedU16(handle, static_cast<uint16_t>(turns)))
                return false;
        }
    }
    return true;
}

// Flag i goes into byte i / 8 at bit i % 8, low bit first, and a byte is emitted after each eighth
// flag. Example: flag 10 lands in the second byte as bit 2.
bool writeOptionBits(int32_t handle) {
    uint8_t byte = 0;
    for (int32_t i = 0; i < kOptionBitCount; ++i) {
        if (seatState.optionFlags[i]) byte |= static_cast<uint8_t>(1u << (i % 8));
        if (i % 8 == 7) {
            if (!writePackedU8(handle, byte)) return false;
            byte = 0;
        }
    }
    return true;
}

bool writeGameState(int32_t handle) {
    // The factor goes out in tenths, rounded half up, so 1.5 becomes 15. The value 10 and a wind
    // of 0 are left out, and the loader sets those fields only when their tag is present.
    const int32_t heatFactor = static_cast<int32_t>(std::trunc(mapState.heatDissipationFactor * 10.0 + 0.5));
    if (heatFactor != 10 &&
        !(writePackedU8(handle, stateTagHeatFactor) && writePackedU8(handle, static_cast<uint8_t>(heatFactor))))
        return false;
    if (mapState.windDirection != 0 &&
        !(writePackedU8(handle, stateTagWind) && writePackedU8(handle, static_cast<uint8_t>(mapState.windDirection))))
        return false;
    // The three player lists and the per-player start counts share one tag in this order, because
    // the player-lists case reads lists 0, 2 and 3 and then the counts.
    bool ok = writePackedU8(handle, stateTagPlayerLists) && writeUnitList(handle, 0) && writeUnitList(handle, 2) &&
              writeUnitList(handle, 3);
    for (int32_t count : goalState.startUnitCount) ok = ok && writePackedU16(handle, static_cast<uint16_t>(count));
    ok = ok && writePackedU8(handle, stateTagGameMode) && writePackedU8(handle, static_cast<uint8_t>(phaseState.GameMode));
    ok = ok && writePackedU8(handle, stateTagZuffi) && writePackedU32(handle, static_cast<uint32_t>(seeds.Zuffi));
    ok = ok && writePackedU8(handle, stateTagPlayerOrder);
    for (int32_t player : phaseState.playerOrder) ok = ok && writePackedU8(handle, static_cast<uint8_t>(player));
    ok = ok && writePackedU8(handle, stateTagToHit);
    // Modifiers are offset by 100 to fit an unsigned byte: -2 is written as 98, and the loader
    // subtracts 100.
    for (int32_t modifier : seatState.playerToHitModifier)
        ok = ok && writePackedU8(handle, static_cast<uint8_t>(modifier + 100));
    ok = ok && writePackedU8(handle, stateTagPlayerCount) &&
         writePackedU8(handle, static_cast<uint8_t>(phaseState.playerCount));
    ok = ok && writePackedU8(handle, stateTagOptions) && writeOptionBits(handle);
    ok = ok && writePackedU8(handle, stateTagActingPlayer) && writePackedU8(handle, static_cast<uint8_t>(phaseState.aktPlr));
    // One bit per computer seat; the turn number follows in the same tag, where the loader reads
    // it right after these bits.
    uint8_t computerBits = 0;
    for (int32_t player = 0; player < kMaxPlayers; ++player)
        if (seatState.computerPlayers[player]) computerBits |= static_cast<uint8_t>(1u << player);
    ok = ok && writePackedU8(handle, stateTagComputerTurn) && writePackedU8(handle, computerBits) &&
         writePackedU16(handle, static_cast<uint16_t>(phaseState.turnNumber));
    // The tags up to the waiting units appear only when their data exists. The loader reads
    // records until the buffer ends, so an absent tag leaves that state as loadMap reset it.
    if (ok && gameFileState.turnFilesSent) ok = writePackedU8(handle, stateTagFilesSent);
    if (ok && ambientSoundState.count > 0) ok = writeAmbientSounds(handle);
    if (ok && minefieldState.minefields) ok = writeMines(handle);
    if (ok && gameFileState.pendingRecipient >= 0)
        ok = writePackedU8(handle, stateTagPendingRecipient) &&
             writePackedU8(handle, static_cast<uint8_t>(gameFileState.pendingRecipient));
    if (ok && unitState.removedUnits) ok = writeRemovedUnits(handle);
    // Waiting units are always written, as a count of 0 when the list is empty.
    ok = ok && writePackedU8(handle, stateTagWaitingUnits) && writeUnitList(handle, kWaitingList);
    ok = ok && writePackedU8(handle, stateTagSeeds) && writePackedU32(handle, static_cast<uint32_t>(seeds.initiativeSeed)) &&
         writePackedU32(handle, static_cast<uint32_t>(seeds.endOfTurnSeed));
    if (ok && gameFileState.turnFilePlayer >= 0)
        ok = writePackedU8(handle, stateTagTurnFilePlayer) &&
             writePackedU8(handle, static_cast<uint8_t>(gameFileState.turnFilePlayer));
    return ok && writeFires(handle);
}

// The name lines, passwords and acting-player byte make up the saved-game section, which loadMap
// reads only for file names ending in .sav or .vzm.
bool writeGameFile(int32_t handle, const std::vector<int32_t>& fileIndex, const std::vector<int32_t>& usedTextures) {
    if (!writeBriefing(handle)) return false;
    // loadMap reads this mask byte and discards it.
    bool ok = writePackedU8(handle, getPlayerMask());
    for (int32_t player = 0; player < kMaxPlayers; ++player) ok = ok && writePackedU8(handle, packEnemyMask(player));
    for (int32_t player = 0; player < kMaxPlayers; ++player) ok = ok && writeGoals(handle, player);
    ok = ok && writePackedU16(handle, static_cast<uint16_t>(mapState.mapWidth)) &&
         writePackedU16(handle, static_cast<uint16_t>(mapState.mapHeight));
    for (const char* name : gameSetupNames.playerNames) ok = ok && writePackedLine(handle, name);
    for (const char* password : gameFileState.passwords) ok = ok && writePackedLine(handle, password);
    // Bits 0 to 3 hold the acting player (15 while nobody acts), bit 4 only
    // the e-mail flag.
    ok = ok && writePackedU8(handle, static_cast<uint8_t>((phaseState.aktPlr & 0x0F) |
                                                          (seatState.emailGame ? kEmailGameBit : 0)));
    if (!ok) return false;

    // Names go out in usedTextures order, so the n-th name is file index n; the name callback
    // takes the hex value, twice the loaded index. A missing or empty name fails the save.
    for (int32_t texture : usedTextures) {
        const char* name = renderCalls.terrainTextureName ? renderCalls.terrainTextureName(2 * texture) : nullptr;
        if (!name || name[0] == '\0' || !writePackedLine(handle, name)) return false;
    }
    // The second end line closes an empty second name block, which readTerrainNames reads and
    // skips.
    ok = writeEndLine(handle) && writeEndLine(handle) && writeGrid(handle, fileIndex) && writeLimits(handle);
    for (int32_t player = 0; player < kMaxPlayers; ++player) ok = ok && writeStartZones(handle, player);
    ok = ok && writeUnitList(handle, 1) && writeBuildings(handle) && writeScenery(handle) &&
         writePackedU8(handle, static_cast<uint8_t>(weatherState.kind));
    return ok && writeGameState(handle);
}

}  // namespace

// Sets bit n for each player n owning a unit in any of unitLists; owners outside 0 to kMaxPlayers
// - 1 add nothing.
uint8_t getPlayerMask() {
    uint8_t mask = 0;
    for (const UnitRecord* head : unitState.unitLists) {
        for (const UnitRecord* unit = head; unit; unit = listNext(*unit))
            if (unit->owner >= 0 && unit->owner < kMaxPlayers) mask |= static_cast<uint8_t>(1u << unit->owner);
    }
    return mask;
}

// Writes at most kMaxGoals goals, the number readGoalList keeps.
bool writeGoals(int32_t handle, int32_t player) {
    return writeGoalList(handle, goalState.goalTable[player], std::min(goalState.goalCount[player], kMaxGoals));
}

bool writeStartZones(int32_t handle, int32_t player) {
    const PlayerSetup& setup = gameFileState.playerSetup[player];
    // A player with no zone array writes a count of 0, whatever startZoneCount holds.
    return writeStartZoneList(handle, setup.startZones, setup.startZones ? setup.startZoneCount : 0);
}

// Lists 0 to 3 come from unitLists and 4 from waitingUnits; any other number writes nothing and
// fails.
bool writeUnitList(int32_t handle, int32_t list) {
    if (list < 0 || list > kWaitingList) return false;
    return writeUnitChain(handle, list == kWaitingList ? unitState.waitingUnits : unitState.unitLists[list]);
}

bool writeBuildings(int32_t handle) {
    // Tail first: A, B, C is written C, B, A, and pushing each read building to the front yields
    // A, B, C again.
    const std::vector<const BuildingRecord*> buildings = nodesTailFirst<const BuildingRecord>(buildingState.buildings);
    if (!writePackedU16(handle, static_cast<uint16_t>(buildings.size()))) return false;
    for (const BuildingRecord* b : buildings)
        if (!writeBuildingEntry(handle, *b)) return false;
    return true;
}

bool writeScenery(int32_t handle) {
    const std::vector<const SceneryObject*> objects = nodesTailFirst<const SceneryObject>(sceneryState.sceneryObjects);
    // Scenery takes a 32-bit count where buildings take 16 bits.
    if (!writePackedU32(handle, static_cast<uint32_t>(objects.size()))) return false;
    for (const SceneryObject* o : objects)
        if (!writeSceneryEntry(handle, *o)) return false;
    return true;
}

bool writeAmbientSounds(int32_t handle) {
    // Clamped to kMaxAmbientSounds, the most readAmbientSounds accepts.
    const int32_t count = std::min(ambientSoundState.count, kMaxAmbientSounds);
    if (!writePackedU8(handle, stateTagAmbientSounds) || !writePackedU8(handle, static_cast<uint8_t>(count))) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!writeAmbientSoundEntry(handle, ambientSoundState.sounds[i])) return false;
    return true;
}

bool writeMines(int32_t handle) {
    const std::vector<const MinefieldRecord*> minefields = nodesTailFirst<const MinefieldRecord>(minefieldState.minefields);
    if (!writePackedU8(handle, stateTagMines) || !writePackedU16(handle, static_cast<uint16_t>(minefields.size())))
        return false;
    for (const MinefieldRecord* m : minefields)
        if (!writeMinefieldEntry(handle, *m)) return false;
    return true;
}

bool writeRemovedUnits(int32_t handle) {
    // Removed units go out as raw records rather than tagged entries. readRemovedUnits reads each
    // back as kUnitRecordSize bytes, so writeUnitRecord's output must have that size.
    const std::vector<const UnitRecord*> units = nodesTailFirst<const UnitRecord>(unitState.removedUnits);
    if (!writePackedU8(handle, stateTagRemovedUnits) || !writePackedU16(handle, static_cast<uint16_t>(units.size())))
        return false;
    for (const UnitRecord* unit : units) {
        ByteWriter out;
        writeUnitRecord(out, *unit);
        if (!writePackedBlock(handle, out.bytes().data(), out.bytes().size())) return false;
    }
    return true;
}

bool saveGame(const char* path) {
    std::vector<int32_t> fileIndex;
    std::vector<int32_t> usedTextures;
    // Renumbering runs before the buffer exists, so a bad hex value fails without allocating
    // anything.
    if (!renumberTextures(fileIndex, usedTextures)) return false;
    const PackedFileParams& p = kSavedGameParams;
    const int32_t handle = createPackedBuffer(p.bufferSize, p.fixedLeadIn, p.randomLeadIn, p.marker, p.skipCount);
    if (handle < 0) return false;
    // A failed write releases the buffer here; a complete one is saved with kSavedGameParams' key
    // index.
    if (!writeGameFile(handle, fileIndex, usedTextures)) {
        releasePackedBuffer(handle);
        return false;
    }
    return savePackedBuffer(path, handle, p.keyIndex);
}

// Bit q is set when enemyMatrix marks q as an enemy of player; loadMap unpacks it into the same
// row.
uint8_t packEnemyMask(int32_t player) {
    uint8_t bits = 0;
    for (int32_t q = 0; q < kMaxPlayers; ++q)
        if (seatState.enemyMatrix[player][q]) bits |= static_cast<uint8_t>(1u << q);
    return bits;
}
