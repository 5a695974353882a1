// The game file of a new game, composed in memory from the selected map and
// the players' choices: the map's sections copied, the chosen enemy rows and
// goals, and every chosen unit with its pilot and a random start hex.

#include <cstring>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/game_file_support.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "platform/bytes.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

// Chosen units get IDs 1000, 1001 and so on, counting across players in order.
constexpr int32_t kFirstChosenId = 1000;
// 255 ends a unit's tag list.
constexpr uint8_t kEnd = 255;

// The array is column-major: x*kSeenMapRows + y.
std::size_t seenIndex(int32_t x, int32_t y) { return std::size_t(x) * kSeenMapRows + std::size_t(y); }

bool inZone(const StartZone& zone, int32_t x, int32_t y) {
    return x >= zone.x1 && x <= zone.x2 && y >= zone.y1 && y <= zone.y2;
}

// Free hexes of the map inside the player's zones, not taken yet.
int32_t freeZoneHexes(int32_t player) {
    // Counts the hexes for which isInStartArea holds. That already excludes marked hexes, so only
    // untaken ones are counted; a player without zones counts every map hex.
    const MapState& map = mapState;
    int32_t count = 0;
    for (int32_t x = 0; x < std::min(map.mapWidth, kHexGridColumns); ++x)
        for (int32_t y = 0; y < std::min(map.mapHeight, kSeenMapRows); ++y)
            count += isInStartArea(player, x, y) ? 1 : 0;
    return count;
}

// Fails if the source holds fewer bytes than asked for; otherwise it writes them and then advances
// the source past them.
bool copy(int32_t from, int32_t to, uint32_t bytes) {
    if (bytes > packedRemaining(from)) return false;
    return writePackedBlock(to, packedBufferPointer(from), bytes) && skipPacked(from, int32_t(bytes));
}

bool writeLine(int32_t to, const std::string& line) { return writePackedLine(to, line.c_str()); }

UnitRecord* editedCopy(int32_t player, int32_t id) {
    // Matched by owner too: one player's copy never serves another's unit.
    for (UnitRecord* unit = unitState.unitLists[0]; unit; unit = listNext(*unit))
        if (unit->unitId == id && unit->owner == player) return unit;
    return nullptr;
}

// Writes the unit in the tagged form skipUnitList walks: design line and ID, then tag 36 with the
// record if edited, tag 0 with the pilot, 1 with the hex, 2 with skills, 3 with the owner, 4 with
// facing, optionally 38, then 28 and the end.
bool writeChosenUnit(int32_t to, int32_t player, std::size_t index, int32_t id) {
    const LauncherState& launcher = launcherState;
    const std::string& entry = launcher.chosenUnitNames[player][index];
    std::string design, pilot;
    int32_t piloting = 0, gunnery = 0;
    // An entry that cannot be split fails the whole compose.
    if (!splitUnitListName(entry.c_str(), design, pilot, piloting, gunnery)) return false;
    bool ok = writeLine(to, design) && writePackedU16(to, uint16_t(id));
    if (hasEditedMark(entry)) {
        UnitRecord* copy = index < std::size_t(kMaxChosenUnits) ? editedCopy(player, launcher.chosenUnitIds[player][index])
                                                                : nullptr;
        if (!copy) {
            showMessageBox("", "Got a REAL problem with ID of: " + entry);
            return false;
        }
        // The edited copy is renumbered before it is serialised, so the record carries the same ID
        // written above. This changes the listed unit itself.
        copy->unitId = id;
        ByteWriter record;
        writeUnitRecord(record, *copy);
        ok = ok && writePackedU8(to, 36) && writePackedBlock(to, record.bytes().data(), record.bytes().size());
    }
    ok = ok && writePackedU8(to, 0) && writeLine(to, pilot);
    int32_t x = 0, y = 0;
    // Draws hexes until a free one inside the zones turns up; compose has already checked that
    // enough free hexes exist.
    do {
        x = gameRand() % mapState.mapWidth;
        y = gameRand() % mapState.mapHeight;
    } while (!isInStartArea(player, x, y));
    // Marking the hex makes isInStartArea refuse it for every later unit, of any player.
    visibilityState.seenUnitMap[seenIndex(x, y)] = 1;
    // These five bytes match what skipUnitList skips after tag 1.
    ok = ok && writePackedU8(to, 1) && writePackedU16(to, uint16_t(x)) && writePackedU16(to, uint16_t(y)) &&
         writePackedU8(to, kEnd);
    // Skills are stored plus 10, so piloting 4 is written as 14.
    ok = ok && writePackedU8(to, 2) && writePackedU8(to, uint8_t(piloting + 10)) && writePackedU8(to, uint8_t(gunnery + 10));
    ok = ok && writePackedU8(to, 3) && writePackedU8(to, uint8_t(player));
    const uint8_t facing = uint8_t(gameRand() % 6);
    // The same random facing from 0 to 5 is written twice.
    ok = ok && writePackedU8(to, 4) && writePackedU8(to, facing) && writePackedU8(to, facing);
    // Tag 38 carries a counted goal list with one goal: tag 100 and one byte 0, the form
    // skipGoalList walks.
    if (isReinforcementEntry(entry)) ok = ok && writePackedU8(to, 38) && writePackedU8(to, 1) && writePackedU8(to, 100) && writePackedU8(to, 0);
    return ok && writePackedU8(to, 28) && writePackedU8(to, kEnd) && writePackedU8(to, kEnd);
}

// The section offsets come from readMapHeader, which must have read the same file first.
bool compose(int32_t from, int32_t to) {
    const LauncherState& launcher = launcherState;
    const uint32_t* offsets = launcher.mapSectionOffsets;
    // Section 0 to 1 holds the title, the briefing and the presence byte.
    if (!copy(from, to, offsets[1] - offsets[0])) return false;
    for (int32_t player = 0; player < kMaxPlayers; ++player)
        if (!writePackedU8(to, packEnemyMask(player))) return false;
    // The map's own 4 enemy bytes are passed over; the next copy subtracts them too.
    if (!skipPacked(from, 4)) return false;
    if (launcher.goalChoice == 0) {
        if (!copy(from, to, offsets[2] - offsets[1] - 4)) return false;
    } else {
        for (int32_t player = 0; player < kMaxPlayers; ++player)
            if (!writePackedU8(to, 0) || !writePackedU8(to, kEnd)) return false;
        if (!skipPacked(from, int32_t(offsets[2] - offsets[1] - 4))) return false;
    }
    // Copies the map size through to the start zones.
    if (!copy(from, to, offsets[4] - offsets[2])) return false;
    uint32_t chosen = 0;
    for (const auto& names : launcher.chosenUnitNames) chosen += uint32_t(names.size());
    const uint16_t own = readPackedU16(from);
    // The count covers both the map's own units and the chosen ones. The chosen units are written
    // first, and the map's own follow in the final copy.
    if (packedReadFailed(from) || !writePackedU16(to, uint16_t(own + chosen))) return false;
    int32_t id = kFirstChosenId;
    for (int32_t player = 0; player < kMaxPlayers; ++player) {
        const std::vector<std::string>& names = launcher.chosenUnitNames[player];
        // The zones (which may overlap, and whose marks all players share)
        // must still hold a free hex for every unit, or the draw would never
        // end.
        if (!names.empty() && freeZoneHexes(player) < int32_t(names.size())) {
            showMessageBox("", "Not enough free start hexes for the units of player " + std::to_string(player + 1));
            return false;
        }
        for (std::size_t index = 0; index < names.size(); ++index)
            if (!writeChosenUnit(to, player, index, id++)) return false;
    }
    // Copies the map's own units, objects and game state.
    return copy(from, to, packedRemaining(from));
}

}  // namespace

// A player without start zones may start on any hex. Otherwise the hex must be inside the grid,
// inside one of the zones and not yet marked.
bool isInStartArea(int32_t player, int32_t x, int32_t y) {
    const PlayerSetup& setup = gameFileState.playerSetup[player];
    if (setup.startZoneCount == 0) return true;
    if (x < 0 || y < 0 || x >= kHexGridColumns || y >= kSeenMapRows) return false;
    for (int32_t i = 0; i < setup.startZoneCount; ++i)
        if (inZone(setup.startZones[i], x, y)) return visibilityState.seenUnitMap[seenIndex(x, y)] == 0;
    return false;
}

bool setupMap() {
    // Clears the marks so every start hex is free again before units are placed.
    std::memset(visibilityState.seenUnitMap, 0, sizeof visibilityState.seenUnitMap);
    // This also keeps the modulo in writeChosenUnit from dividing by zero.
    if (mapState.mapWidth < 1 || mapState.mapHeight < 1) return false;
    const PackedFileParams& composed = kComposedGameParams;
    const int32_t to = createPackedBuffer(composed.bufferSize, composed.fixedLeadIn, composed.randomLeadIn,
                                          composed.marker, composed.skipCount);
    if (to < 0) return false;
    const uint32_t start = packBufferPos(to);
    const PackedFileParams& p = kSavedGameParams;
    const int32_t from = openPackedFile(gameFileState.currentFileName, p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
    if (from < 0) {
        releasePackedBuffer(to);
        return false;
    }
    const bool composedWell = compose(from, to);
    // The source has the higher handle: releasing it leaves the target's.
    releasePackedBuffer(from);
    if (!composedWell) {
        releasePackedBuffer(to);
        return false;
    }
    PackedBuffer& buffer = packedBufferTable.buffers[to];
    // The size is set to the bytes written, and reading restarts at the beginning of the composed
    // data.
    buffer.size = buffer.position;
    buffer.position = start;
    packedBufferTable.gameFileBuffer = to;
    return true;
}
