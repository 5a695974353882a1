// Loading a map, a composed game file, a network copy, a saved game or an
// e-mail turn file from gameFileBuffer into the game state. Every count,
// index and position the file gives is checked before use, so a damaged file
// fails the load with its reason instead of reading past the buffer or
// outside the tables.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/game_file_support.h"
#include "platform/bytes.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "render/vector_math.h"
#include "rules/buildings.h"
#include "rules/intrusive_list.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

// Rebuilds the game state from the packed buffer at packedBufferTable.gameFileBuffer. loadMap
// releases the old map objects and units, then reads the fixed sections in order: enemy rows,
// goals, map size, an optional saved-game section, terrain names, the hex grid, limits, start
// zones, the main unit list, buildings, scenery and weather. After that it dispatches tagged
// records through readGameStateTag until the buffer ends. Every reader reports through fail or
// cutShort, which write the reason into gameFileState.loadError and return false, and loadMap
// stops at the first false.
GameFileState gameFileState;
AmbientSoundState ambientSoundState;
SequenceState sequenceState;
WeatherState weatherState;

namespace {

constexpr int32_t kObjectErrorSize = 200;
constexpr int32_t kBuildingDefaultHeight = 2;
constexpr int32_t kBuildingDefaultCf = 50;
// A building model without an animation duration uses this period and starts at the current frame.
constexpr int32_t kDefaultBuildingPeriod = 4000;
constexpr int32_t kMinePeriod = 1000;
constexpr int32_t kSceneryPeriod = 1320;
// Six option bytes, as writeOptionBits sends them.
constexpr int32_t kOptionBitCount = 48;
// The options that travel in game files; the others stay as this machine has them.
constexpr int32_t kTravellingOptions[] = {2, 3, 4, 7, 8, 10, 11, 12, 13, 19, 21, 22, 23, 25, 26, 27, 28, 29, 31, 32};
constexpr uint8_t kEmailGameBit = 16;
constexpr int32_t kWaitingList = 4;

// Formats loadError with one integer and returns false, so a reader can end with return fail(...).
bool fail(const char* format, int32_t value = 0) {
    std::snprintf(gameFileState.loadError, sizeof gameFileState.loadError, format, value);
    return false;
}

int32_t gameFile() { return packedBufferTable.gameFileBuffer; }

bool cutShort(const char* what) {
    std::snprintf(gameFileState.loadError, sizeof gameFileState.loadError, "%s cut short", what);
    return false;
}

// A player name or password of the saved-game section, whole or refused.
bool readSeatLine(int32_t handle, char* destination, std::size_t size, const char* what) {
    // A line must leave room for its terminator: with size 20, 19 characters load, while 20 fail
    // the whole load instead of being cut.
    std::string line;
    if (!readWholePackedLine(handle, line)) return cutShort(what);
    if (line.size() >= size) {
        std::snprintf(gameFileState.loadError, sizeof gameFileState.loadError, "%s of %zu characters, at most %zu fit",
                      what, line.size(), size - 1);
        return false;
    }
    std::memcpy(destination, line.c_str(), line.size() + 1);
    return true;
}

bool onMap(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < mapState.mapWidth && y < mapState.mapHeight; }

// Splits a span of the loading bar into n + 1 steps, and offsets 1 and 2 bracket item i. Example:
// base 0.3, span 0.1, i 0 and n 3 give 0.325 to 0.35.
float progressStep(float base, float span, int32_t i, int32_t n, int32_t offset) {
    return base + span * static_cast<float>(i + offset) / static_cast<float>(n + 1);
}

// Odd columns sit half a row further in y, and the height comes from the hex's ground level.
// Callers check onMap first.
HexWorldPos groundPosition(int32_t x, int32_t y) {
    return {static_cast<float>(x) * kColumnSpacing, static_cast<float>(y) + ((x & 1) ? 0.5f : 0.0f),
            static_cast<float>(mapState.hexGrid[x][y].groundLevel) * kLevelHeight};
}

// One model of the object archive for a building or a minefield; a model
// that cannot be loaded ends the program as any missing model does.
ObjectPart* loadMapObject(const char* name, int32_t objectKind, int32_t textureKind, int32_t durations[10],
                          float progressFrom, float progressTo) {
    char errorText[kObjectErrorSize] = "";
    ObjectPart* object = nullptr;
    // Without a loadObject callback the object stays null and reaches fatalError as well.
    if (renderCalls.loadObject)
        object = renderCalls.loadObject(name, errorText, kObjectErrorSize, 0, objectKind, textureKind, durations,
                                        progressFrom, progressTo);
    if (!object) fatalError("ERROR !!!", errorText);
    return object;
}

// The set records every object freed in one release, so a model shared by several records is
// forgotten and freed once.
void freeObjectOnce(ObjectPart* object, std::set<ObjectPart*>& freed) {
    if (!object || !freed.insert(object).second) return;
    forgetUnitObject(object);
    if (renderCalls.freeObject) renderCalls.freeObject(object);
}

// Copies share their arrival conditions, piloting rolls and 3D object, so
// each is freed once.
void freeUnitChain(UnitRecord*& head, std::set<void*>& blocks, std::set<ObjectPart*>& objects) {
    // blocks is shared with the other chains of the same release, so a block reached again from
    // another list is skipped.
    clearList(head, [&](UnitRecord* unit) {
        if (ArrivalCondition* first = unitArrivals(*unit); first && blocks.insert(first).second) {
            forgetArrivals(first);
            clearList(first, [](ArrivalCondition* node) { std::free(node); });
        }
        if (PendingPilotingRolls* rolls = unitPendingRolls(*unit); rolls && blocks.insert(rolls).second) {
            forgetPendingRolls(rolls);
            std::free(rolls);
        }
        freeObjectOnce(unitObject(*unit), objects);
        freeUnitRecord(unit);
    });
}

// Goals beyond kMaxGoals are still read, into a scratch record, so the stream stays aligned. The
// list ends at kGameFileEndByte wherever a kind or a link is expected. A link other than or/and
// leaves the goal's link as it was.
bool readGoalList(int32_t handle, int32_t player) {
    goalState.goalCount[player] = 0;
    GoalRecord dropped{};
    uint8_t kind = readPackedU8(handle);
    while (!packedReadFailed(handle) && kind != kGameFileEndByte) {
        const bool kept = goalState.goalCount[player] < kMaxGoals;
        GoalRecord& goal = kept ? goalState.goalTable[player][goalState.goalCount[player]] : dropped;
        readGoalParameters(handle, kind, goal);
        if (kept) goalState.goalCount[player] += 1;
        const uint8_t link = readPackedU8(handle);
        if (link == kGameFileEndByte) break;
        if (link == kGoalLinkOr || link == kGoalLinkAnd) goal.link = link;
        kind = readPackedU8(handle);
    }
    return !packedReadFailed(handle) || cutShort("goal list");
}

// textureValues maps file index to loaded value in name order, so the n-th name line serves the
// hexes that store n.
bool readTerrainNames(int32_t handle, std::vector<int32_t>& textureValues) {
    char name[kGameFileNameSize];
    for (;;) {
        if (!readPackedLine(handle, name, sizeof name)) return cutShort("terrain texture names");
        if (static_cast<uint8_t>(name[0]) == kTextBlockEnd) break;
        // A missing loadTerrainTexture callback counts as a failed load.
        const int32_t value = renderCalls.loadTerrainTexture ? renderCalls.loadTerrainTexture(name) : -1;
        if (value < 0) {
            std::snprintf(gameFileState.loadError, sizeof gameFileState.loadError, "terrain texture '%.200s' not loaded",
                          name);
            return false;
        }
        textureValues.push_back(value);
    }
    // The second block is read and discarded up to its end line.
    do {
        if (!readPackedLine(handle, name, sizeof name)) return cutShort("second name block");
    } while (static_cast<uint8_t>(name[0]) != kTextBlockEnd);
    return true;
}

bool readGrid(int32_t handle, const std::vector<int32_t>& textureValues) {
    const int32_t width = mapState.mapWidth;
    const int32_t height = mapState.mapHeight;
    // readHexLevelsAndTerrain's size check covers this loop's 16-bit indexes too, so only their
    // values need checking here.
    if (!readHexLevelsAndTerrain(handle)) return false;
    loadingScreen(1.0f / 15.0f, 172);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint16_t index = readPackedU16(handle);
            if (index >= textureValues.size()) return fail("hex names terrain texture %d, which the map lacks", index);
            // The loaded index, not the file's: a name given twice loads once.
            HexCell& cell = mapState.hexGrid[x][y];
            cell.terrainTexture = textureValues[index];
            cell.transitionTexture = cell.terrainTexture;
            // Durations start at zero, so only hexes listed in a fires record get one back.
            cell.fireDuration = 0;
        }
    }
    return !packedReadFailed(handle) || cutShort("hex grid");
}

// Each building starts with height 2, CF 50, all player bytes 1 and startCf -1, and tagged fields
// overwrite these until the end byte. An unknown tag or a missing position fails the load and
// frees the building, including any model already loaded.
bool readBuildings(int32_t handle) {
    const int32_t count = readPackedU16(handle);
    if (packedReadFailed(handle)) return cutShort("building list");
    for (int32_t i = 0; i < count; ++i) {
        if (i % 1024 == 0) loadingScreen(progressStep(0.3f, 0.1f, i, count, 1), 174);
        auto* building = new BuildingRecord{};
        building->height = kBuildingDefaultHeight;
        building->cf = kBuildingDefaultCf;
        building->startCf = -1;
        std::memset(building->playerBytes, 1, sizeof building->playerBytes);
        bool placed = false;
        bool ok = readPackedLine(handle, building->name, sizeof building->name) || cutShort("building name");
        while (ok) {
            const uint8_t tag = readPackedU8(handle);
            if (packedReadFailed(handle)) {
                ok = cutShort("building");
                break;
            }
            if (tag == kGameFileEndByte) break;
            switch (tag) {
            case buildingTagPosition: {
                const int32_t x = readPackedU16(handle);
                const int32_t y = readPackedU16(handle);
                // A short read breaks out here and is reported by the check after the switch.
                if (packedReadFailed(handle)) break;
                if (!onMap(x, y)) {
                    ok = fail("building at column %d off the map", x);
                    break;
                }
                building->column = x;
                building->row = y;
                building->ground = mapState.hexGrid[x][y].groundLevel;
                const HexWorldPos at = groundPosition(x, y);
                building->worldPos[0] = at.x;
                building->worldPos[1] = at.y;
                building->worldPos[2] = at.z;
                placed = true;
                break;
            }
            case buildingTagHeight: building->height = readPackedU8(handle); break;
            case buildingTagCf: building->cf = readPackedU16(handle); break;
            case buildingTagRotation: building->rotation = static_cast<float>(readPackedU16(handle)); break;
            case buildingTagSpare: building->spareValue = readPackedU8(handle); break;
            case buildingTagModel: {
                char model[sizeof building->modelName];
                if (!readPackedLine(handle, model, sizeof model)) {
                    ok = cutShort("building model name");
                    break;
                }
                ok = loadBuildingModel(building, model, progressStep(0.3f, 0.1f, i, count, 1),
                                       progressStep(0.3f, 0.1f, i, count, 2));
                break;
            }
            case buildingTagStartCf: building->startCf = readPackedU16(handle); break;
            case buildingTagPlayer: {
                const uint8_t player = readPackedU8(handle);
                if (packedReadFailed(handle)) break;
                // Listed players get byte 0, the exact set the writer lists.
                if (player >= kMaxPlayers) ok = fail("building byte of player %d", player);
                else building->playerBytes[player] = 0;
                break;
            }
            default:
                ok = fail("unknown building tag %d", tag);
                break;
            }
            if (ok && packedReadFailed(handle)) ok = cutShort("building");
        }
        if (ok && !placed) ok = fail("building %d without a position", i);
        if (!ok) {
            if (building->model && renderCalls.freeObject) renderCalls.freeObject(building->model);
            delete building;
            return false;
        }
        // Without a start-CF tag the start CF equals the CF read.
        if (building->startCf < 0) building->startCf = building->cf;
        // The top level, set to the ground level by readHexLevelsAndTerrain, rises by the
        // building's height.
        mapState.hexGrid[building->column][building->row].topLevel += building->height;
        // pushFront reverses the read order, which undoes the tail-first writing.
        pushFront(buildingState.buildings, building);
    }
    return true;
}

// Undoes the uint32 wrap of negative coordinates: 4294966796 becomes -500, and -500 times 0.002 is
// -1.0.
int32_t storedToSigned(uint32_t stored) { return static_cast<int32_t>(stored); }

bool readScenery(int32_t handle) {
    // Only the bucket pointers are reset here; loadMap has already freed the old scenery objects
    // through releaseGameFileState.
    for (auto& column : sceneryState.sceneryByHex)
        for (SceneryObject*& bucket : column) bucket = nullptr;
    sceneryState.alwaysDrawnScenery = nullptr;
    sceneryState.sceneryByDistance = nullptr;
    // The count is checked against the remaining bytes before anything is allocated, so an
    // oversized count fails at once.
    const uint32_t count = readPackedU32(handle);
    if (packedReadFailed(handle)) return cutShort("scenery list");
    // Each object takes at least 18 bytes.
    if (uint64_t{count} * 18 > packedRemaining(handle)) return fail("%d scenery objects do not fit the file", static_cast<int32_t>(count));
    const int32_t n = static_cast<int32_t>(count);
    for (int32_t i = 0; i < n; ++i) {
        if (i % 8192 == 0) loadingScreen(progressStep(0.4f, 0.1f, i, n, 1), 175);
        auto* object = new SceneryObject{};
        object->x = static_cast<float>(storedToSigned(readPackedU32(handle))) * 0.002f;
        object->y = static_cast<float>(storedToSigned(readPackedU32(handle))) * 0.002f;
        object->z = static_cast<float>(storedToSigned(readPackedU32(handle))) * 0.002f;
        object->rotation = static_cast<float>(storedToSigned(readPackedU32(handle))) * 0.002f;
        object->flags = readPackedU8(handle);
        object->animationPeriod = kSceneryPeriod;
        // Each object's animation is set back by a random amount within kSceneryPeriod.
        object->animationStart = interfaceState.frameClock - gameRand() % kSceneryPeriod;
        char model[kSceneryNameSize];
        if (packedReadFailed(handle) || !readPackedLine(handle, model, sizeof model)) {
            delete object;
            return cutShort("scenery object");
        }
        if (!loadSceneryModel(object, model, progressStep(0.4f, 0.1f, i, n, 1), progressStep(0.4f, 0.1f, i, n, 2))) {
            delete object;
            return fail("scenery model of object %d not loaded", i);
        }
        int32_t column, row;
        worldToHex(object->x, object->y, column, row);
        // The hex is clamped onto the map, so objects outside it still get a hex to test for a
        // unit.
        column = std::max(0, std::min(column, mapState.mapWidth - 1));
        row = std::max(0, std::min(row, mapState.mapHeight - 1));
        object->unitSeen = isUnitAtHex(column, row, nullptr) ? 1 : 0;
        pushFront(sceneryState.sceneryObjects, object);
    }
    // The buckets are rebuilt once, after every object is in the list.
    if (renderCalls.rebuildSceneryBuckets) renderCalls.rebuildSceneryBuckets(1);
    return true;
}

bool readAmbientSounds(int32_t handle) {
    const uint8_t count = readPackedU8(handle);
    if (packedReadFailed(handle)) return cutShort("ambient sounds");
    // Checked before any sound slot is overwritten.
    if (count > kMaxAmbientSounds) return fail("%d ambient sounds, at most 200 fit", count);
    ambientSoundState.count = 0;
    for (int32_t i = 0; i < count; ++i) {
        AmbientSound& sound = ambientSoundState.sounds[i];
        sound = AmbientSound{};
        sound.x = readPackedU16(handle);
        sound.y = readPackedU16(handle);
        if (!readPackedLine(handle, sound.sampleName, sizeof sound.sampleName)) return cutShort("ambient sound");
        sound.minInterval = readPackedU16(handle);
        sound.maxInterval = readPackedU16(handle);
        sound.slot = -1;
        if (packedReadFailed(handle)) return cutShort("ambient sound");
        if (!onMap(sound.x, sound.y)) return fail("ambient sound at column %d off the map", sound.x);
        // The count grows one sound at a time, so after a failure it covers only sounds that were
        // fully read and checked.
        ambientSoundState.count = i + 1;
    }
    return true;
}

bool readSequence(int32_t handle) {
    const int32_t count = readPackedU16(handle);
    if (packedReadFailed(handle)) return cutShort("scripted sequence");
    // kSequenceEventSize bytes per event must remain before the old events are freed.
    if (uint64_t{static_cast<uint32_t>(count)} * kSequenceEventSize > packedRemaining(handle))
        return fail("%d scripted events do not fit the file", count);
    std::free(sequenceState.events);
    sequenceState.events = nullptr;
    sequenceState.count = 0;
    if (count > 0) {
        sequenceState.events = static_cast<SequenceEvent*>(std::calloc(static_cast<std::size_t>(count), sizeof(SequenceEvent)));
        if (!sequenceState.events) return fail("out of memory for %d scripted events", count);
        for (int32_t i = 0; i < count; ++i) readPackedBlock(handle, sequenceState.events[i].bytes, kSequenceEventSize);
        sequenceState.count = count;
    }
    // A sequence record switches to scripted-sequence mode even when it holds no events.
    phaseState.GameMode = kModeScriptedSequence;
    return true;
}

bool readRemovedUnits(int32_t handle) {
    const int32_t count = readPackedU16(handle);
    if (packedReadFailed(handle)) return cutShort("removed units");
    if (uint64_t{static_cast<uint32_t>(count)} * kUnitRecordSize > packedRemaining(handle))
        return fail("%d removed units do not fit the file", count);
    std::vector<uint8_t> block(kUnitRecordSize);
    for (int32_t i = 0; i < count; ++i) {
        readPackedBlock(handle, block.data(), block.size());
        UnitRecord* unit = allocUnitRecord();
        if (!unit) return fail("out of memory for removed unit %d", i);
        ByteReader in(block);
        // The raw record may hold names without terminators, so terminateUnitTexts cuts each at
        // its last byte.
        readUnitRecord(in, *unit);
        terminateUnitTexts(*unit);
        pushFront(unitState.removedUnits, unit);
    }
    return true;
}

bool readFires(int32_t handle) {
    const int32_t count = readPackedU16(handle);
    // Reading stops at the first short read, which is reported after the loop; a hex off the map
    // fails at once.
    for (int32_t i = 0; i < count && !packedReadFailed(handle); ++i) {
        const int32_t x = readPackedU16(handle);
        const int32_t y = readPackedU16(handle);
        const int32_t turns = readPackedU16(handle);
        if (packedReadFailed(handle)) break;
        if (!onMap(x, y)) return fail("burning hex at column %d off the map", x);
        mapState.hexGrid[x][y].fireDuration = turns;
    }
    return !packedReadFailed(handle) || cutShort("burning hexes");
}

// 255 stands for "no player" where the field allows none.
bool readPlayerByte(int32_t handle, int32_t& destination, const char* what, bool noneAllowed = false) {
    const uint8_t player = readPackedU8(handle);
    if (packedReadFailed(handle)) return cutShort(what);
    if (noneAllowed && player == 255) {
        destination = -1;
        return true;
    }
    if (player >= kMaxPlayers) {
        std::snprintf(gameFileState.loadError, sizeof gameFileState.loadError, "%s names player %d", what, player);
        return false;
    }
    destination = player;
    return true;
}

// Reads one record's payload after its tag. Cases that only store values break out and leave short
// reads to the final check, while validating cases return their own error. Unknown tags consume
// nothing beyond the tag byte.
bool readGameStateTag(int32_t handle, uint8_t tag, bool& playerLists, UnitDesignStore& designs) {
    switch (tag) {
    case stateTagGameMode: {
        const uint8_t mode = readPackedU8(handle);
        if (packedReadFailed(handle)) break;
        if (!isGameModeValue(mode)) return fail("game mode %d, which no game has", mode);
        phaseState.GameMode = mode;
        break;
    }
    case stateTagZuffi: {
        const uint32_t value = readPackedU32(handle);
        if (packedReadFailed(handle)) break;
        // The generator is seeded with the stored value, and Zuffi keeps that value plus 13.
        gameSrand(value);
        seeds.Zuffi = static_cast<int32_t>(value + 13);
        break;
    }
    case stateTagPlayerOrder:
        for (int32_t& player : phaseState.playerOrder)
            if (!readPlayerByte(handle, player, "player order")) return false;
        break;
    case stateTagPlayerCount: {
        const uint8_t count = readPackedU8(handle);
        if (packedReadFailed(handle)) break;
        if (count > kMaxPlayers) return fail("%d players", count);
        phaseState.playerCount = count;
        break;
    }
    case stateTagWind: {
        const uint8_t wind = readPackedU8(handle);
        if (packedReadFailed(handle)) break;
        // Only directions 0 to 5 are accepted.
        if (wind > 5) return fail("wind direction %d", wind);
        mapState.windDirection = wind;
        break;
    }
    case stateTagOptions: {
        uint8_t bits[kOptionBitCount / 8];
        if (!readPackedBlock(handle, bits, sizeof bits)) return cutShort("option bits");
        // Only the travelling options are taken from the file; option o is bit o % 8 of byte o /
        // 8.
        for (int32_t option : kTravellingOptions)
            seatState.optionFlags[option] = (bits[option / 8] >> (option % 8)) & 1;
        break;
    }
    // The byte holds tenths: 15 gives a factor of 1.5.
    case stateTagHeatFactor: mapState.heatDissipationFactor = static_cast<float>(readPackedU8(handle)) * 0.1f; break;
    case stateTagPlayerLists:
        for (int32_t list : {0, 2, 3})
            if (!readUnitList(list, false, designs)) return false;
        for (int32_t& count : goalState.startUnitCount) count = readPackedU16(handle);
        // Tells loadMap that the player lists came from the file, so they are not cloned from the
        // main list.
        playerLists = true;
        break;
    case stateTagToHit:
        // Stored plus 100: 98 gives -2.
        for (int32_t& modifier : seatState.playerToHitModifier) modifier = readPackedU8(handle) - 100;
        break;
    case stateTagActingPlayer:
        // 255 means nobody acts and gives -1. emailGame is set by the saved-game section before
        // any record, so in an e-mail game only the acting player's seat stays local.
        if (!readPlayerByte(handle, phaseState.aktPlr, "acting player", true)) return false;
        gameFileState.playerOrderFinal = 1;
        if (seatState.emailGame) {
            for (int32_t player = 0; player < kMaxPlayers; ++player)
                seatState.localPlayers[player] = player == phaseState.aktPlr ? 1 : 0;
        }
        break;
    case stateTagIgnored:
        // Four bytes are skipped unread.
        if (!skipPacked(handle, 4)) return cutShort("game state");
        break;
    case stateTagComputerTurn: {
        // The computer bits and the turn number share this tag, in that order.
        const uint8_t bits = readPackedU8(handle);
        phaseState.turnNumber = readPackedU16(handle);
        for (int32_t player = 0; player < kMaxPlayers; ++player)
            seatState.computerPlayers[player] = (bits >> player) & 1;
        break;
    }
    case stateTagPendingRecipient: return readPlayerByte(handle, gameFileState.pendingRecipient, "pending recipient");
    case stateTagSequence: return readSequence(handle);
    case stateTagAmbientSounds: return readAmbientSounds(handle);
    case stateTagMines: return readMines();
    case stateTagRemovedUnits: return readRemovedUnits(handle);
    case stateTagFires: return readFires(handle);
    case stateTagWaitingUnits: return readUnitList(kWaitingList, false, designs);
    case stateTagSeeds:
        seeds.initiativeSeed = static_cast<int32_t>(readPackedU32(handle));
        seeds.endOfTurnSeed = static_cast<int32_t>(readPackedU32(handle));
        break;
    case stateTagFilesSent: gameFileState.turnFilesSent = 1; break;
    case stateTagTurnFilePlayer: return readPlayerByte(handle, phaseState.aktPlr, "turn file player");
    default: break;
    }
    return !packedReadFailed(handle) || cutShort("game state");
}

void setUpWeather() {
    WeatherState& w = weatherState;
    w.active = 0;
    w.particleCount = 0;
    w.halveShadowTextures = 0;
    // Only rain and snow continue; any other kind leaves weather inactive with no particles.
    if (w.kind != weatherRain && w.kind != weatherSnow) return;
    const bool rain = w.kind == weatherRain;
    const float s = rain ? 0.0015f : 0.0004f;
    const float v = rain ? 0.002f : 0.0004f;
    // cosDeg is minus the cosine: with the wind from direction 0 the drops
    // drift along +y.
    const int32_t angle = -60 * mapState.windDirection;
    // The horizontal part turns with the wind direction in 60-degree steps scaled by s, and the
    // vertical part falls by v.
    const float fall[3] = {sinDeg(angle) * s, -cosDeg(angle) * s, -v};
    const int32_t count = std::max(0, std::min(w.nrSnowFlakes, kMaxWeatherParticles));
    for (int32_t i = 0; i < count; ++i) {
        WeatherParticle& p = w.particles[i];
        p.brightness = 0.8f + 0.2f * static_cast<float>(nextTableRandom()) / 100.0f;
        p.x = 10.0f * static_cast<float>(nextTableRandom()) / 100.0f - 5.0f;
        p.y = 10.0f * static_cast<float>(nextTableRandom()) / 100.0f - 5.0f;
        p.z = 10.0f * static_cast<float>(nextTableRandom()) / 100.0f - 5.0f;
        std::memcpy(p.velocity, fall, sizeof fall);
        // Snow flakes get respawn times spread out from the current frame.
        if (!rain) p.respawnTime = 10 * nextTableRandom() + interfaceState.frameClock;
    }
    w.particleCount = count;
    w.active = 1;
    w.rain = rain ? 1 : 0;
    w.textureSlot = rain ? 106 : 105;
    w.particleSize = rain ? 0.0025f : 0.01f;
    w.upperOffset = rain ? 0.1f : 0.005f;
    w.lowerOffset = -v;
    // For rain, drift is the horizontal offset over a fall of 0.1, with its sign reversed. With v
    // = 0.002, 0.1 / -v is -50, so drift is -50 times the horizontal speed; snow gets none.
    w.drift[0] = rain ? (0.1f / -v) * fall[0] : 0.0f;
    w.drift[1] = rain ? (0.1f / -v) * fall[1] : 0.0f;
    w.speedFactor = rain ? 0.0001f : 0.0006f;
    std::memcpy(w.wind, fall, sizeof fall);
    w.halveShadowTextures = 1;
}

}  // namespace

// Does nothing when no loading-screen callback is set.
void loadingScreen(float progress, int32_t text) {
    if (renderCalls.showLoadingScreen) renderCalls.showLoadingScreen(progress, interfaceTextOf(text));
}

void releaseGameFileState() {
    releaseMapObjects();
    releaseUnits();
}

// One pair of sets spans all lists, so a block or object shared between lists is freed once.
// Removed units are freed as plain records.
void releaseUnits() {
    std::set<void*> blocks;
    std::set<ObjectPart*> objects;
    for (UnitRecord*& head : unitState.unitLists) freeUnitChain(head, blocks, objects);
    freeUnitChain(unitState.waitingUnits, blocks, objects);
    clearList(unitState.removedUnits, freeUnitRecord);
}

// A single object set serves buildings, scenery and minefields. Scenery bucket pointers are
// cleared before the scenery objects are deleted.
void releaseMapObjects() {
    std::set<ObjectPart*> objects;
    clearList(buildingState.buildings, [&](BuildingRecord* building) {
        freeObjectOnce(building->model, objects);
        delete building;
    });
    for (auto& column : sceneryState.sceneryByHex)
        for (SceneryObject*& bucket : column) bucket = nullptr;
    sceneryState.alwaysDrawnScenery = nullptr;
    sceneryState.sceneryByDistance = nullptr;
    clearList(sceneryState.sceneryObjects, [&](SceneryObject* object) {
        freeObjectOnce(object->model, objects);
        delete object;
    });
    clearList(minefieldState.minefields, [&](MinefieldRecord* minefield) {
        freeObjectOnce(minefield->model, objects);
        delete minefield;
    });
    for (PlayerSetup& setup : gameFileState.playerSetup) {
        std::free(setup.startZones);
        setup.startZones = nullptr;
        setup.startZoneCount = 0;
    }
    std::free(sequenceState.events);
    sequenceState.events = nullptr;
    sequenceState.count = 0;
    ambientSoundState.count = 0;
}

bool readGoals() {
    const int32_t handle = gameFile();
    for (int32_t player = 0; player < kMaxPlayers; ++player)
        if (!readGoalList(handle, player)) return false;
    return true;
}

// Inverse of the writer's +1: 0 gives -1, 5 gives 4, and the 16-bit truncation of kUnlimited + 1
// gives kUnlimited back.
int32_t unitLimitFromFile(uint16_t stored) {
    constexpr uint16_t kUnlimitedStored = uint16_t(kUnlimited + 1);
    return stored == kUnlimitedStored ? kUnlimited : stored - 1;
}

// The error reports the width when the width is out of range, otherwise the height.
bool readMapSize(int32_t handle) {
    const int32_t width = readPackedU16(handle);
    const int32_t height = readPackedU16(handle);
    if (packedReadFailed(handle)) return cutShort("map size");
    if (width < 1 || width > kMaxMapSize || height < 1 || height > kMaxMapSize)
        return fail("map size %d outside 1 to 300", width > kMaxMapSize || width < 1 ? width : height);
    mapState.mapWidth = width;
    mapState.mapHeight = height;
    return true;
}

bool readHexLevelsAndTerrain(int32_t handle) {
    const int32_t width = mapState.mapWidth;
    const int32_t height = mapState.mapHeight;
    // The texture indexes that follow are counted in too.
    if (packedRemaining(handle) < static_cast<uint32_t>(width * height * 5)) return cutShort("hex grid");
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            HexCell& cell = mapState.hexGrid[x][y];
            cell.groundLevel = readPackedU8(handle);
            // topLevel starts at the ground level, and readBuildings adds building heights later.
            cell.topLevel = cell.groundLevel;
        }
    }
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) mapState.hexGrid[x][y].terrain = readPackedU16(handle);
    return true;
}

bool readLimits(int32_t handle) {
    // Stored as the limit + 1, in 32 bits: 0 gives -1 (no units) and the
    // largest values wrap as they were written.
    for (PlayerSetup& setup : gameFileState.playerSetup) setup.maxTonnage = static_cast<int32_t>(readPackedU32(handle) - 1);
    for (PlayerSetup& setup : gameFileState.playerSetup) setup.maxUnits = unitLimitFromFile(readPackedU16(handle));
    for (PlayerSetup& setup : gameFileState.playerSetup)
        setup.maxBattleValue = static_cast<int32_t>(readPackedU32(handle) - 1);
    return !packedReadFailed(handle) || cutShort("limits");
}

// Old zones are freed first and the count is stored only after every zone is read, so a failure
// leaves the player with no zones.
bool readStartZones(int32_t handle, int32_t player) {
    PlayerSetup& setup = gameFileState.playerSetup[player];
    std::free(setup.startZones);
    setup.startZones = nullptr;
    setup.startZoneCount = 0;
    const uint8_t count = readPackedU8(handle);
    if (packedReadFailed(handle)) return cutShort("start zones");
    if (count == 0) return true;
    // Eight bytes per zone must remain before allocating.
    if (uint32_t{count} * 8 > packedRemaining(handle)) return cutShort("start zones");
    setup.startZones = static_cast<StartZone*>(std::malloc(count * sizeof(StartZone)));
    if (!setup.startZones) return fail("out of memory for %d start zones", count);
    for (int32_t i = 0; i < count; ++i) {
        StartZone& zone = setup.startZones[i];
        zone.x1 = readPackedU16(handle);
        zone.y1 = readPackedU16(handle);
        zone.x2 = readPackedU16(handle);
        zone.y2 = readPackedU16(handle);
    }
    setup.startZoneCount = count;
    return true;
}

// The first duration slot sets the animation period. Below 1, kDefaultBuildingPeriod applies
// starting now; otherwise the start gets a random phase within the period. A model that fails to
// load ends in fatalError, so this returns true.
bool loadBuildingModel(BuildingRecord* building, const char* modelName, float progressFrom, float progressTo) {
    std::snprintf(building->modelName, sizeof building->modelName, "%s", modelName);
    int32_t durations[10] = {};
    building->model = loadMapObject(building->modelName, 1, 1, durations, progressFrom, progressTo);
    building->animPeriod = durations[0];
    if (building->animPeriod < 1) {
        building->animPeriod = kDefaultBuildingPeriod;
        building->animStart = interfaceState.frameClock;
    } else {
        building->animStart = interfaceState.frameClock - gameRand() % building->animPeriod;
    }
    building->unitInside = 0;
    return true;
}

// Animated mines start at a random point within kMinePeriod; static ones at the current frame.
bool loadMineModel(MinefieldRecord* minefield, const char* modelName, float progressFrom, float progressTo) {
    std::snprintf(minefield->modelName, sizeof minefield->modelName, "%s", modelName);
    int32_t durations[10] = {};
    minefield->model = loadMapObject(minefield->modelName, 0, 0, durations, progressFrom, progressTo);
    minefield->time = durations[0] > 0 ? interfaceState.frameClock - gameRand() % kMinePeriod
                                       : interfaceState.frameClock;
    return true;
}

// Existing minefields are freed first, so a later mines record replaces an earlier one.
bool readMines() {
    const int32_t handle = gameFile();
    std::set<ObjectPart*> objects;
    clearList(minefieldState.minefields, [&](MinefieldRecord* minefield) {
        freeObjectOnce(minefield->model, objects);
        delete minefield;
    });
    const int32_t count = readPackedU16(handle);
    if (packedReadFailed(handle)) return cutShort("mine list");
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = readPackedU16(handle);
        const int32_t y = readPackedU16(handle);
        const uint8_t kind = readPackedU8(handle);
        const uint8_t setting = readPackedU8(handle);
        const uint8_t owner = readPackedU8(handle);
        const uint8_t density = readPackedU8(handle);
        const uint8_t detonation = readPackedU8(handle);
        char model[200];
        if (packedReadFailed(handle) || !readPackedLine(handle, model, sizeof model)) return cutShort("minefield");
        const uint8_t known = readPackedU8(handle);
        if (packedReadFailed(handle)) return cutShort("minefield");
        // Every field, the model line included, is read before validation, so a bad position,
        // owner or kind fails with the stream already past the entry.
        if (!onMap(x, y)) return fail("minefield at column %d off the map", x);
        if (owner >= kMaxPlayers) return fail("minefield of player %d", owner);
        if (kind > kMineVibrabomb) return fail("minefield of kind %d", kind);
        auto* minefield = new MinefieldRecord{};
        minefield->column = x;
        minefield->row = y;
        const HexWorldPos at = groundPosition(x, y);
        minefield->worldPos[0] = at.x;
        minefield->worldPos[1] = at.y;
        minefield->worldPos[2] = at.z;
        minefield->kind = kind;
        minefield->setting = setting;
        minefield->owner = owner;
        minefield->density = density;
        // Only the value 1 arms detonation; any other byte reads as 0.
        minefield->detonation = detonation == 1 ? 1 : 0;
        loadMineModel(minefield, model, progressStep(0.4f, 0.2f, i, count, 1), progressStep(0.4f, 0.2f, i, count, 2));
        for (int32_t player = 0; player < kMaxPlayers; ++player) minefield->known[player] = (known >> player) & 1;
        pushFront(minefieldState.minefields, minefield);
    }
    return true;
}

// Units of list 1 with arrival conditions move to the waiting list; next is taken first because
// the unit leaves this list.
void moveReinforcements() {
    UnitRecord* unit = unitState.unitLists[1];
    while (unit) {
        UnitRecord* next = listNext(*unit);
        if (unitArrivals(*unit)) {
            unlinkNode(unitState.unitLists[1], unit);
            pushFront(unitState.waitingUnits, unit);
        }
        unit = next;
    }
}

// Smoke is cleared everywhere first. Every hex with the burning flag or a duration left loses the
// flag and is set on fire again with its duration, so a hex listed in a fires record burns again.
void restoreHexFires() {
    for (int32_t x = 0; x < mapState.mapWidth; ++x)
        for (int32_t y = 0; y < mapState.mapHeight; ++y) mapState.hexGrid[x][y].terrain &= ~kTerrainSmoke;
    for (int32_t x = 0; x < mapState.mapWidth; ++x) {
        for (int32_t y = 0; y < mapState.mapHeight; ++y) {
            HexCell& cell = mapState.hexGrid[x][y];
            if ((cell.terrain & kTerrainBurning) || cell.fireDuration >= 1) {
                cell.terrain &= ~kTerrainBurning;
                setHexOnFire(x, y, cell.fireDuration);
            }
        }
    }
}

// Fails unless gameFileBuffer is a valid handle. On success the buffer is released and the handle
// set to -1, so a second call without a new buffer fails.
bool loadMap() {
    gameFileState.loadError[0] = '\0';
    const int32_t handle = gameFile();
    if (handle < 0 || handle >= packedBufferTable.count) return fail("no game file to load");
    releaseGameFileState();
    // Reset here; either the player-lists record or the counting after the records sets them.
    for (int32_t& count : goalState.startUnitCount) count = -1;
    phaseState.turnNumber = 0;
    gameFileState.playerOrderFinal = 0;
    gameFileState.turnFilesSent = 0;

    // The player mask byte is skipped; only the enemy rows are used.
    readPackedU8(handle);
    for (auto& row : seatState.enemyMatrix) {
        const uint8_t bits = readPackedU8(handle);
        for (int32_t q = 0; q < kMaxPlayers; ++q) row[q] = (bits >> q) & 1;
    }
    if (packedReadFailed(handle)) return cutShort("enemy rows");
    loadingScreen(1.0f / 60.0f, 169);
    if (!readGoals()) return false;

    if (!readMapSize(handle)) return false;
    // Only files named .sav or .vzm carry the saved-game section; other files go straight on to
    // the terrain names.
    if (isSavedGameFileName(gameFileState.currentFileName)) {
        for (char* name : gameSetupNames.playerNames)
            if (!readSeatLine(handle, name, kPlayerNameSize, "player name")) return false;
        // Passwords are checked for length and then dropped, with this buffer reused for each.
        char password[kPasswordSize];
        for (int32_t i = 0; i < kMaxPlayers; ++i)
            if (!readSeatLine(handle, password, sizeof password, "password")) return false;
        seatState.emailGame = (readPackedU8(handle) & kEmailGameBit) ? 1 : 0;
        if (packedReadFailed(handle)) return cutShort("saved-game section");
    }

    loadingScreen(1.0f / 30.0f, 170);
    std::vector<int32_t> textureValues;
    if (!readTerrainNames(handle, textureValues)) return false;
    loadingScreen(0.05f, 171);
    if (!readGrid(handle, textureValues)) return false;
    if (!readLimits(handle)) return false;
    for (int32_t player = 0; player < kMaxPlayers; ++player)
        if (!readStartZones(handle, player)) return false;

    loadingScreen(0.1f, 173);
    writeLog("Lade Rest der Karte\n");
    UnitDesignStore designs;
    // List 1 holds the map's units; those with arrival conditions move to the waiting list right
    // after.
    if (!readUnitList(1, true, designs)) return false;
    moveReinforcements();
    if (!readBuildings(handle)) return false;
    if (!readScenery(handle)) return false;
    const uint8_t weather = readPackedU8(handle);
    if (packedReadFailed(handle)) return cutShort("weather");
    // Unknown weather bytes fall back to no weather.
    weatherState.kind = (weather == weatherRain || weather == weatherSnow) ? weather : weatherNone;
    // No pending recipient unless a record sets one.
    gameFileState.pendingRecipient = -1;

    bool playerLists = false;
    // Records run until the read position reaches the buffer size, with no count or end marker.
    while (packBufferPos(handle) < packedBufferTable.buffers[handle].size) {
        const uint8_t tag = readPackedU8(handle);
        if (!readGameStateTag(handle, tag, playerLists, designs)) return false;
    }

    setUpWeather();
    // Without stored player lists, the lists are cloned and each start count is taken from the
    // units that player now has.
    if (!playerLists) {
        if (!CloneTheUnits()) return fail("out of memory for the players' unit lists");
        for (int32_t player = 0; player < kMaxPlayers; ++player)
            goalState.startUnitCount[player] = countPlayerUnits(player);
    }
    // Fires are relit after the records, so the durations from a fires record are in place.
    restoreHexFires();
    if (soundCalls.loadDemoSounds) soundCalls.loadDemoSounds();
    loadingScreen(0.5f, 176);
    releasePackedBuffer(handle);
    packedBufferTable.gameFileBuffer = -1;
    return true;
}
