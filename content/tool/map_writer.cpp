// The map writer: a map source in the game-file layout of a map. Maps carry
// no saved-game section and, of the tagged entries, only what a map sets up:
// the wind, the ambient sounds, the minefields and the scripted sequence.
// A unit entry carries only what the map decides (pilot, position, skills,
// owner, facing, start zone, arrival conditions); everything else the loader
// takes from the design.

#include <cstring>
#include <set>

#include "content/tool/map_source.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/bytes.h"
#include "platform/random.h"
#include "rules/buildings.h"
#include "rules/minefields.h"

namespace {

// The lead-in of a packed file is drawn from the game's generator; a fixed
// seed makes every build write the same bytes.
constexpr uint32_t kLeadInSeed = 20061;
// The hex's own ground: the loader puts the unit on it.
constexpr uint8_t kGroundLevel = 255;

// Clears the whole field first, then copies at most size - 1 characters, so the last byte always
// stays 0 and a text too long for the field is cut; size must be at least 1.
void copyText(char* field, std::size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::strncpy(field, text.c_str(), size - 1);
}

// Writes the lines of one briefing block, stopping at the first failed write; an empty source line
// goes out as a single space, and writeEndLine closes the block after its last line.
bool writeBlock(int32_t handle, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (!writePackedLine(handle, line.empty() ? " " : line.c_str())) return false;
    return writeEndLine(handle);
}

// A unit entry: the design name and the 16-bit id, then tagged entries, each a tag byte followed
// by its values, closed by kGameFileEndByte. The && chain stops writing at the first failure, so a
// false result may leave a partly written entry behind.
bool writeUnit(int32_t handle, const MapUnit& unit) {
    bool ok = writePackedLine(handle, unit.design.c_str()) && writePackedU16(handle, static_cast<uint16_t>(unit.id));
    // The pilot tag is left out for an empty name, which leaves the loader's default pilot.
    if (!unit.pilot.empty()) ok = ok && writePackedU8(handle, unitTagPilotName) && writePackedLine(handle, unit.pilot.c_str());
    // Column and row as 16-bit words, then kGroundLevel in place of a level, so the loader sets
    // the unit on whatever ground its hex has.
    ok = ok && writePackedU8(handle, unitTagPosition) && writePackedU16(handle, static_cast<uint16_t>(unit.x)) &&
         writePackedU16(handle, static_cast<uint16_t>(unit.y)) && writePackedU8(handle, kGroundLevel);
    // Skills are stored with 10 added: the default piloting 3 and gunnery 4 go out as 13 and 14.
    ok = ok && writePackedU8(handle, unitTagSkills) && writePackedU8(handle, static_cast<uint8_t>(unit.piloting + 10)) &&
         writePackedU8(handle, static_cast<uint8_t>(unit.gunnery + 10));
    ok = ok && writePackedU8(handle, unitTagOwner) && writePackedU8(handle, static_cast<uint8_t>(unit.owner));
    // The facing byte is written twice, with the same value both times.
    ok = ok && writePackedU8(handle, unitTagFacing) && writePackedU8(handle, static_cast<uint8_t>(unit.facing)) &&
         writePackedU8(handle, static_cast<uint8_t>(unit.facing));
    // A placed unit (startZone -1) writes no start-zone tag at all.
    if (unit.startZone >= 0)
        ok = ok && writePackedU8(handle, unitTagStartZone) && writePackedU8(handle, static_cast<uint8_t>(unit.startZone));
    if (!unit.arrival.empty()) {
        // One byte counts the arrival conditions, so the count is taken modulo 256; each condition
        // is followed by its link byte.
        ok = ok && writePackedU8(handle, unitTagOrders) && writePackedU8(handle, static_cast<uint8_t>(unit.arrival.size()));
        for (const GoalRecord& condition : unit.arrival)
            ok = ok && writeGoal(handle, condition) && writePackedU8(handle, static_cast<uint8_t>(condition.link));
    }
    return ok && writePackedU8(handle, kGameFileEndByte);
}

// The 248-byte record: time, kind, a to g, then f0 to f12 at 88 and the
// name at 168; the reserved bytes stay 0.
std::vector<uint8_t> eventRecord(const MapEvent& event) {
    // Time, kind and the seven values a to g fill the first 36 bytes (9 × 4).
    ByteWriter out;
    out.i32(event.time);
    out.i32(event.kind);
    for (int32_t value : event.ints) out.i32(value);
    std::vector<uint8_t> bytes = out.bytes();
    // Zero padding from 36 up to 88, where the floats begin.
    bytes.resize(88, 0);
    ByteWriter floats;
    for (float value : event.floats) floats.f32(value);
    // Thirteen floats of 4 bytes take offsets 88 to 140.
    bytes.insert(bytes.end(), floats.bytes().begin(), floats.bytes().end());
    // Zeros from 140 up to the name offset.
    bytes.resize(kSequenceSampleNameOffset, 0);
    // The name goes in without a terminator; the zero padding that follows supplies one when the
    // name is short.
    bytes.insert(bytes.end(), event.name.begin(), event.name.end());
    // Pads the record to its full size, or cuts a name that would run past the end.
    bytes.resize(kSequenceEventSize, 0);
    return bytes;
}

// Gives each key character a texture index. Textures are numbered in the order they first appear
// among the keys, and std::map visits keys in character order. For example, keys 'a' grass, 'b'
// grass and 'c' rock give the list [grass, rock], with a and b mapped to 0 and c to 1.
bool writeTerrain(int32_t handle, const MapSource& map) {
    std::vector<std::string> textures;
    std::map<char, uint16_t> textureOf;
    for (const auto& [character, key] : map.keys) {
        std::size_t index = 0;
        while (index < textures.size() && textures[index] != key.texture) ++index;
        if (index == textures.size()) textures.push_back(key.texture);
        textureOf[character] = static_cast<uint16_t>(index);
    }
    for (const std::string& texture : textures)
        if (!writePackedLine(handle, texture.c_str())) return false;
    // After the texture names come two end lines.
    if (!writeEndLine(handle) || !writeEndLine(handle)) return false;
    // The hexes follow as three planes, each written row by row over every key character: levels,
    // then terrain words, then texture indices. A stored level is the key's level plus 6, so level
    // -6 is written as 0 and level 0 as 6.
    for (const std::string& row : map.rows)
        for (char c : row)
            if (!writePackedU8(handle, static_cast<uint8_t>(map.keys.at(c).level + 6))) return false;
    for (const std::string& row : map.rows)
        for (char c : row)
            if (!writePackedU16(handle, static_cast<uint16_t>(map.keys.at(c).terrain))) return false;
    for (const std::string& row : map.rows)
        for (char c : row)
            if (!writePackedU16(handle, textureOf[c])) return false;
    return true;
}

// The limits are grouped by quantity, not by player: four tonnages as 32-bit words, four unit
// counts as 16-bit words, then four battle values. Each value is stored with 1 added, so 0 is
// written as 1 and -1 wraps to 0.
bool writeLimits(int32_t handle, const MapSource& map) {
    for (const auto& limit : map.limits)
        if (!writePackedU32(handle, static_cast<uint32_t>(limit[0]) + 1u)) return false;
    for (const auto& limit : map.limits)
        if (!writePackedU16(handle, static_cast<uint16_t>(static_cast<uint32_t>(limit[1]) + 1u))) return false;
    for (const auto& limit : map.limits)
        if (!writePackedU32(handle, static_cast<uint32_t>(limit[2]) + 1u)) return false;
    return true;
}

bool writeObjects(int32_t handle, const MapSource& map, const std::string& mineModel) {
    // The building count is a 16-bit word. Every building starts at its full cf, and all of its
    // player bytes are set to 1.
    bool ok = writePackedU16(handle, static_cast<uint16_t>(map.buildings.size()));
    for (const MapBuilding& source : map.buildings) {
        BuildingRecord building{};
        copyText(building.name, sizeof building.name, source.name);
        copyText(building.modelName, sizeof building.modelName, source.model);
        building.column = source.x;
        building.row = source.y;
        building.height = source.height;
        building.cf = source.cf;
        building.startCf = source.cf;
        building.rotation = static_cast<float>(source.rotation);
        std::memset(building.playerBytes, 1, sizeof building.playerBytes);
        ok = ok && writeBuildingEntry(handle, building);
    }
    // The scenery count covers the trees that mapScenery derives from the woods hexes as well as
    // the placed objects, and it is written as a 32-bit word.
    const std::vector<MapScenery> scenery = mapScenery(map);
    ok = ok && writePackedU32(handle, static_cast<uint32_t>(scenery.size()));
    for (const MapScenery& source : scenery) {
        SceneryObject object{};
        object.x = source.x;
        object.y = source.y;
        object.z = source.z;
        object.rotation = source.rotation;
        object.flags = source.flags;
        copyText(object.modelName, sizeof object.modelName, source.model);
        ok = ok && writeSceneryEntry(handle, object);
    }
    // The weather byte is always written. Wind, ambient sounds, minefields and the sequence each
    // follow as a tagged entry only when the map sets them, so a map with none of them ends right
    // after the weather.
    ok = ok && writePackedU8(handle, static_cast<uint8_t>(map.weather));
    if (map.wind != 0) ok = ok && writePackedU8(handle, stateTagWind) && writePackedU8(handle, static_cast<uint8_t>(map.wind));
    if (!map.sounds.empty()) {
        ok = ok && writePackedU8(handle, stateTagAmbientSounds) && writePackedU8(handle, static_cast<uint8_t>(map.sounds.size()));
        for (const MapSound& source : map.sounds) {
            AmbientSound sound{};
            sound.x = source.x;
            sound.y = source.y;
            sound.minInterval = source.minInterval;
            sound.maxInterval = source.maxInterval;
            copyText(sound.sampleName, sizeof sound.sampleName, source.sample);
            ok = ok && writeAmbientSoundEntry(handle, sound);
        }
    }
    if (!map.minefields.empty()) {
        // Every minefield gets the model name of the mine design, which writeMapFile looks up
        // before writing starts.
        ok = ok && writePackedU8(handle, stateTagMines) && writePackedU16(handle, static_cast<uint16_t>(map.minefields.size()));
        for (const MapMinefield& source : map.minefields) {
            MinefieldRecord minefield{};
            minefield.column = source.x;
            minefield.row = source.y;
            minefield.kind = source.kind;
            minefield.setting = source.setting;
            minefield.owner = source.owner;
            minefield.density = source.density;
            // Each player's known flag is stored as a byte, 1 or 0.
            for (std::size_t p = 0; p < 4; ++p) minefield.known[p] = source.known[p] ? 1 : 0;
            copyText(minefield.modelName, sizeof minefield.modelName, mineModel);
            ok = ok && writeMinefieldEntry(handle, minefield);
        }
    }
    if (!map.events.empty()) {
        // Each event is written as a fixed 248-byte record in its own packed block.
        ok = ok && writePackedU8(handle, stateTagSequence) && writePackedU16(handle, static_cast<uint16_t>(map.events.size()));
        for (const MapEvent& event : map.events) {
            const std::vector<uint8_t> record = eventRecord(event);
            ok = ok && writePackedBlock(handle, record.data(), record.size());
        }
    }
    return ok;
}

// The order is fixed by the layout: title, three briefing blocks, players, enemies, goals, size,
// terrain, limits, start zones, units, then the objects and tagged entries.
bool writePayload(int32_t handle, const MapSource& map, const std::string& mineModel) {
    bool ok = writePackedLine(handle, map.title.c_str());
    for (const auto& lines : map.briefing) ok = ok && writeBlock(handle, lines);
    // Bit p is set for each player present; for example, players 0 and 2 give mask 5.
    uint8_t mask = 0;
    for (int32_t p = 0; p < 4; ++p)
        if (map.players[static_cast<std::size_t>(p)]) mask |= static_cast<uint8_t>(1u << p);
    ok = ok && writePackedU8(handle, mask);
    // One byte per player p, with bit q set from enemies[p][q].
    for (const auto& row : map.enemies) {
        uint8_t bits = 0;
        for (int32_t q = 0; q < 4; ++q)
            if (row[static_cast<std::size_t>(q)]) bits |= static_cast<uint8_t>(1u << q);
        ok = ok && writePackedU8(handle, bits);
    }
    for (const auto& goals : map.goals)
        ok = ok && writeGoalList(handle, goals.data(), static_cast<int32_t>(goals.size()));
    ok = ok && writePackedU16(handle, static_cast<uint16_t>(map.width)) &&
         writePackedU16(handle, static_cast<uint16_t>(map.height));
    ok = ok && writeTerrain(handle, map) && writeLimits(handle, map);
    for (const auto& zones : map.zones)
        ok = ok && writeStartZoneList(handle, zones.data(), static_cast<int32_t>(zones.size()));
    ok = ok && writePackedU16(handle, static_cast<uint16_t>(map.units.size()));
    for (const MapUnit& unit : map.units) ok = ok && writeUnit(handle, unit);
    return ok && writeObjects(handle, map, mineModel);
}

// What the loader would refuse or misplace, said with the map's own names.
bool checkSource(const MapSource& map, std::string& error) {
    // A hex is on the map when 0 ≤ x < width and 0 ≤ y < height.
    const auto onMap = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < map.width && y < map.height; };
    // The launcher keeps no more of the title and the briefing.
    if (map.title.size() >= kMapTitleSize) {
        error = "a title longer than " + std::to_string(kMapTitleSize - 1) + " characters";
        return false;
    }
    for (const auto& block : map.briefing) {
        if (block.size() > static_cast<std::size_t>(kBriefingLines)) {
            error = "a briefing block of more than " + std::to_string(kBriefingLines) + " lines";
            return false;
        }
        for (const std::string& line : block) {
            if (line.size() >= kBriefingLineSize) {
                error = "a briefing line longer than " + std::to_string(kBriefingLineSize - 1) + " characters: " + line;
                return false;
            }
        }
    }
    for (const auto& goals : map.goals) {
        if (goals.size() > static_cast<std::size_t>(kMaxGoals)) {
            error = "more than 20 goals for a player";
            return false;
        }
    }
    for (std::size_t p = 0; p < map.zones.size(); ++p) {
        for (const StartZone& zone : map.zones[p]) {
            // Both corners must lie on the map, with x1 ≤ x2 and y1 ≤ y2.
            if (!onMap(zone.x1, zone.y1) || !onMap(zone.x2, zone.y2) || zone.x1 > zone.x2 || zone.y1 > zone.y2) {
                error = "a start zone of player " + std::to_string(p) + " off the map or upside down";
                return false;
            }
        }
    }
    std::set<int32_t> ids;
    for (const MapUnit& unit : map.units) {
        // The design name is looked up in unitDirectory, the same directory the loader reads.
        if (!onMap(unit.x, unit.y) || findUnitDirectoryEntry(unitDirectory, unit.design.c_str()) < 0) {
            error = "unit " + std::to_string(unit.id) + " (" + unit.design + ") is off the map or no design of DATA\\UNITS.DAT";
            return false;
        }
        // The players' copies of a unit are found by its id.
        if (unit.id < 0 || unit.id > 65535 || !ids.insert(unit.id).second) {
            error = "unit id " + std::to_string(unit.id) + " given twice or out of range";
            return false;
        }
        const int32_t zones = static_cast<int32_t>(map.zones[static_cast<std::size_t>(unit.owner)].size());
        // A start zone of -1 or kPickStartZone passes without checking the zone count. Any other
        // value must be below the number of zones the owner has: with two zones, 0 and 1 pass and
        // 2 is refused.
        if (unit.startZone >= zones && unit.startZone != kPickStartZone) {
            error = "unit " + std::to_string(unit.id) + " names start zone " + std::to_string(unit.startZone) +
                    ", which its player lacks";
            return false;
        }
    }
    for (const MapBuilding& building : map.buildings) {
        if (!onMap(building.x, building.y)) {
            error = "building " + building.name + " off the map";
            return false;
        }
        // The low four bits of the terrain word give the hex kind, and only kinds 6 to 9 take a
        // building. For example, terrain 0x27 gives kind 7, which is accepted.
        const int32_t kind = map.keys.at(map.rows[static_cast<std::size_t>(building.y)][static_cast<std::size_t>(building.x)]).terrain & 15;
        if (kind < 6 || kind > 9) {
            error = "building " + building.name + " stands on a hex that is no building hex";
            return false;
        }
    }
    for (const MapMinefield& mine : map.minefields) {
        if (!onMap(mine.x, mine.y)) {
            error = "minefield off the map";
            return false;
        }
    }
    for (const MapSound& sound : map.sounds) {
        if (!onMap(sound.x, sound.y)) {
            error = "ambient sound off the map";
            return false;
        }
    }
    return true;
}

}  // namespace

bool writeMapFile(const MapSource& map, const std::filesystem::path& file, std::string& error) {
    // The source is checked before anything is created, so a refused map leaves no buffer open and
    // writes no file.
    if (!checkSource(map, error)) return false;
    std::string mineModel;
    // The mine design is loaded only when there are minefields. Only its model name is kept, and
    // the record is freed straight away.
    if (!map.minefields.empty()) {
        UnitRecord* mine = newUnitFromDatabase(kMineDesignName);
        if (!mine) {
            error = std::string("no design ") + kMineDesignName + " for the minefields' model";
            return false;
        }
        mineModel = mine->modelName;
        freeUnitRecord(mine);
    }
    // The seed must be set before the buffer is created, because the lead-in is drawn from the
    // game's generator.
    gameSrand(kLeadInSeed);
    // Maps are packed with the same buffer parameters as saved games.
    const PackedFileParams& p = kSavedGameParams;
    const int32_t handle = createPackedBuffer(p.bufferSize, p.fixedLeadIn, p.randomLeadIn, p.marker, p.skipCount);
    if (handle < 0) {
        error = "no packed buffer for the map";
        return false;
    }
    // Any failed write in the payload is reported as the map not fitting its buffer, and the
    // buffer is released.
    if (!writePayload(handle, map, mineModel)) {
        releasePackedBuffer(handle);
        error = "the map does not fit its buffer";
        return false;
    }
    if (!savePackedBuffer(file.string().c_str(), handle, p.keyIndex)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}
