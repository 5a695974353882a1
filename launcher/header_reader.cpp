// The header of a game file as the launcher reads it before a game starts,
// and the walkers that prove the rest of the file complete.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/game_file_support.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "platform/files.h"
#include "rules/rules_state.h"

// Filled by readMapHeader and read by compose.
LauncherState launcherState;

namespace {

// Ends both the tagged field lists and the goal lists.
constexpr uint8_t kListEnd = 255;

// Reads only set a failure flag, so callers check it after reading.
bool ok(int32_t handle) { return !packedReadFailed(handle); }

bool readLine(int32_t handle, std::string& line) { return readWholePackedLine(handle, line); }

bool skipLine(int32_t handle) {
    std::string line;
    return readLine(handle, line);
}

// Refuses to skip more than remains, so a count that runs past the end fails.
bool skip(int32_t handle, uint32_t bytes) { return bytes <= packedRemaining(handle) && skipPacked(handle, int32_t(bytes)); }

// Parameter bytes of a goal by the kind in its tag's low 7 bits; the
// counted lists of arrival conditions give kind 4 one byte.
uint32_t goalBytes(uint8_t tag, bool counted) {
    // Kind 0 and unknown kinds have no parameter bytes. Tag 0x82 is kind 2, which has 9 bytes.
    switch (tag & 0x7F) {
    case 1: return 2;
    case 2: return 9;
    case 3: return 3;
    case 4: return counted ? 1 : 11;
    case 5: return 4;
    case 6: return 3;
    default: return 0;
    }
}

// The player goal lists of the header: goals until a link or tag of 255.
bool skipPlayerGoals(int32_t handle) {
    // The list alternates tag, parameters, link. For example: tag 1, two bytes, link 0, then tag
    // 255 ends it.
    uint8_t tag = readPackedU8(handle);
    while (ok(handle) && tag != kListEnd) {
        if (!skip(handle, goalBytes(tag, false))) return false;
        const uint8_t link = readPackedU8(handle);
        if (!ok(handle) || link == kListEnd) break;
        tag = readPackedU8(handle);
    }
    return ok(handle);
}

// Lines up to one that begins with byte 1, or the end of the data.
void skipLineList(int32_t handle) {
    std::string line;
    while (packedRemaining(handle) > 0 && readLine(handle, line) && uint8_t(line[0]) != kTextBlockEnd) {
    }
}

// Cuts to size-1 characters and always terminates the string.
void storeCut(char* destination, std::size_t size, const std::string& text) {
    std::snprintf(destination, size, "%s", text.c_str());
}

}  // namespace

// A count byte is followed by goals, each a tag, its counted parameter bytes and one more byte.
// Kind 4 thus takes 2 bytes after its tag, and kind 1 takes 3.
bool skipGoalList(int32_t handle) {
    const uint8_t count = readPackedU8(handle);
    for (uint8_t i = 0; i < count && ok(handle); ++i) {
        const uint8_t tag = readPackedU8(handle);
        if (!ok(handle) || !skip(handle, goalBytes(tag, true) + 1)) return false;
    }
    return ok(handle);
}

// Each unit is a design line, a 16-bit ID and tagged fields up to 255. Unknown tags carry no data.
bool skipUnitList(int32_t handle) {
    const uint16_t count = readPackedU16(handle);
    for (uint16_t unit = 0; unit < count && ok(handle); ++unit) {
        if (!skipLine(handle)) return false;
        readPackedU16(handle);
        for (uint8_t tag = readPackedU8(handle); ok(handle) && tag != kListEnd; tag = readPackedU8(handle)) {
            bool fits = true;
            switch (tag) {
            case 0:
            case 9: fits = skipLine(handle); break;
            case 1: fits = skip(handle, 5); break;
            case 2: case 4: case 7: case 8: case 32: case 35: fits = skip(handle, 2); break;
            case 3: case 13: case 14: case 16: case 17: case 18: case 28: case 30: case 31: case 33: case 34: case 37:
                fits = skip(handle, 1);
                break;
            case 15: fits = skip(handle, 768); break;
            case 19: fits = skip(handle, 18); break;
            case 20: fits = skip(handle, 3360); break;
            case 36: fits = skip(handle, kUnitRecordSize); break;
            case 38: fits = skipGoalList(handle); break;
            // A 16-bit count of 4-byte entries.
            case 39: fits = skip(handle, uint32_t(readPackedU16(handle)) * 4); break;
            default: break;
            }
            if (!fits) return false;
        }
    }
    return ok(handle);
}

// Building entries each have a line and tags. Then comes a 32-bit scenery count with 17 bytes and
// a line per object, then one closing byte.
bool skipObjectSections(int32_t handle) {
    const uint16_t buildings = readPackedU16(handle);
    for (uint16_t b = 0; b < buildings && ok(handle); ++b) {
        if (!skipLine(handle)) return false;
        for (uint8_t tag = readPackedU8(handle); ok(handle) && tag != kListEnd; tag = readPackedU8(handle)) {
            bool fits = true;
            switch (tag) {
            case 0: fits = skip(handle, 4); break;
            case 1: case 4: case 7: fits = skip(handle, 1); break;
            case 2: case 3: case 6: fits = skip(handle, 2); break;
            case 5: fits = skipLine(handle); break;
            default: break;
            }
            if (!fits) return false;
        }
    }
    const uint32_t scenery = readPackedU32(handle);
    for (uint32_t s = 0; s < scenery && ok(handle); ++s)
        if (!skip(handle, 17) || !skipLine(handle)) return false;
    readPackedU8(handle);
    return ok(handle);
}

bool skipMineList(int32_t handle) {
    const uint16_t count = readPackedU16(handle);
    for (uint16_t m = 0; m < count && ok(handle); ++m)
        if (!skip(handle, 9) || !skipLine(handle) || !skip(handle, 1)) return false;
    return ok(handle);
}

bool skipGameStateSection(int32_t handle) {
    // This section runs to the end of the data, so tags are read until no bytes remain.
    while (ok(handle) && packedRemaining(handle) > 0) {
        const uint8_t tag = readPackedU8(handle);
        bool fits = true;
        switch (tag) {
        // The mode byte must be a valid game mode, or the file is rejected.
        case 0: fits = isGameModeValue(readPackedU8(handle)); break;
        case 4: case 6: case 8: case 11: case 15: case 24: fits = skip(handle, 1); break;
        case 1: case 3: case 10: fits = skip(handle, 4); break;
        case 7: fits = skip(handle, 6); break;
        case 9:
            for (int32_t list = 0; list < 3 && fits; ++list) fits = skipUnitList(handle);
            fits = fits && skip(handle, 8);
            break;
        case 12:
            // One era byte per player, stored for the launcher.
            for (int32_t& era : launcherState.playerEra) era = readPackedU8(handle);
            break;
        case 14: fits = skip(handle, 3); break;
        case 16: fits = skip(handle, uint32_t(readPackedU16(handle)) * 248); break;
        case 17: {
            const uint8_t count = readPackedU8(handle);
            for (uint8_t i = 0; i < count && fits; ++i) fits = skip(handle, 4) && skipLine(handle) && skip(handle, 4);
            break;
        }
        case 18: fits = skipMineList(handle); break;
        case 19: fits = skip(handle, uint32_t(readPackedU16(handle)) * kUnitRecordSize); break;
        case 20: fits = skip(handle, uint32_t(readPackedU16(handle)) * 6); break;
        case 21: fits = skipUnitList(handle); break;
        case 22: fits = skip(handle, 8); break;
        default: break;
        }
        if (!fits) return false;
    }
    return ok(handle);
}

// Records section offsets 0 to 4 for compose. Fills the title, briefing, presence and enemy
// matrix; a saved game also provides names, passwords and the acting player.
bool readMapHeader(int32_t handle, bool savedGame) {
    LauncherState& launcher = launcherState;
    launcher.mapSectionOffsets[0] = packBufferPos(handle);
    std::string line;
    if (!readLine(handle, line)) return false;
    storeCut(gameSetupNames.mapTitle, kMapTitleSize, line);
    // Three briefing sections; an empty line is kept as one blank.
    for (auto& section : gameFileState.briefing) {
        int32_t slot = 0;
        while (packedRemaining(handle) > 0 && readLine(handle, line) && uint8_t(line[0]) != kTextBlockEnd) {
            if (slot < kBriefingLines) storeCut(section[slot++], kBriefingLineSize, line.empty() ? " " : line);
        }
        for (; slot < kBriefingLines; ++slot) section[slot][0] = '\0';
    }
    const uint8_t present = readPackedU8(handle);
    // Bit p marks player p present: 0b0101 gives players 0 and 2.
    for (int32_t p = 0; p < kMaxPlayers; ++p) phaseState.playerOrder[p] = (present >> p) & 1;
    launcher.mapSectionOffsets[1] = packBufferPos(handle);
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        const uint8_t enemies = readPackedU8(handle);
        // Bit q of player p's byte makes q his enemy.
        for (int32_t q = 0; q < kMaxPlayers; ++q) seatState.enemyMatrix[p][q] = (enemies >> q) & 1;
    }
    for (int32_t p = 0; p < kMaxPlayers; ++p)
        if (!skipPlayerGoals(handle)) return false;
    launcher.mapSectionOffsets[2] = packBufferPos(handle);
    if (!readMapSize(handle)) return false;
    if (savedGame) {
        for (auto& name : gameSetupNames.playerNames) {
            if (!readLine(handle, line)) return false;
            storeCut(name, kPlayerNameSize, line);
        }
        for (auto& password : gameFileState.passwords) {
            if (!readLine(handle, line)) return false;
            storeCut(password, kPasswordSize, line);
        }
        // Only the low 4 bits give the acting player.
        const int32_t acting = readPackedU8(handle) & 15;
        if (!ok(handle) || acting >= kMaxPlayers) return false;
        phaseState.aktPlr = acting;
    } else {
        // In a new game the first present player acts. With none present, aktPlr keeps its value.
        for (int32_t p = 0; p < kMaxPlayers; ++p)
            if (phaseState.playerOrder[p]) {
                phaseState.aktPlr = p;
                break;
            }
    }
    skipLineList(handle);
    skipLineList(handle);
    if (!readHexLevelsAndTerrain(handle)) return false;
    // The launcher needs no textures: their indexes are passed over.
    if (!skip(handle, 2 * uint32_t(mapState.mapWidth) * uint32_t(mapState.mapHeight))) return false;
    launcher.mapSectionOffsets[3] = packBufferPos(handle);
    if (!readLimits(handle)) return false;
    for (int32_t p = 0; p < kMaxPlayers; ++p)
        if (!readStartZones(handle, p)) return false;
    launcher.mapSectionOffsets[4] = packBufferPos(handle);
    // The rest of the file must parse to its end for the map to count as complete.
    return skipUnitList(handle) && skipObjectSections(handle) && skipGameStateSection(handle);
}

bool loadMapData(const char* path, std::string* why) {
    const PackedFileParams& p = kSavedGameParams;
    std::string error;
    const int32_t handle = openPackedFile(path, p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount, &error);
    if (handle < 0) {
        if (why) *why = error;
        return false;
    }
    // Whether the file is a saved game is decided by its name.
    const bool read = readMapHeader(handle, isSavedGameFileName(path));
    if (!read && why)
        *why = packedReadFailed(handle) ? "the file ends before its last section" : "the file holds values no map has";
    releasePackedBuffer(handle);
    return read;
}

// Every file the game writes is packed by zlib and so begins with its
// header: compression method 8, and the first two bytes a multiple of 31.
UnreadableFile unreadableFileKind(const char* path) {
    std::ifstream file(resolvePathNoCase(path), std::ios::binary);
    if (!file) return UnreadableFile::cannotOpen;
    uint8_t head[2] = {};
    file.read(reinterpret_cast<char*>(head), sizeof head);
    // For example 0x78 0x9C: the low nibble is 8, and 0x789C is 30876, which is 31*996. A file
    // shorter than two bytes counts as not the game's.
    const bool packed = file.gcount() == 2 && (head[0] & 0x0F) == 8 && ((head[0] << 8) | head[1]) % 31 == 0;
    return packed ? UnreadableFile::damaged : UnreadableFile::notTheGames;
}
