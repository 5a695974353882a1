// maps\*.map: every source of content/maps written by the map writer, then
// loaded back with the game's own loader against the archives this build
// made, so that a map naming a design, model, texture or sample the game
// lacks, or one the loader refuses, fails the build.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "content/tool/content_build.h"
#include "content/tool/map_source.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "rules/buildings.h"
#include "rules/minefields.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"

namespace {

// Scanned entry directories of Objects.dat, Textures.dat and Sounds.dat; buildMaps owns one on its
// stack, and the check reaches it through checkedArchives.
struct Archives {
    std::unique_ptr<ArchiveDirectory> objects = std::make_unique<ArchiveDirectory>();
    std::unique_ptr<ArchiveDirectory> textures = std::make_unique<ArchiveDirectory>();
    std::unique_ptr<SoundDirectory> sounds = std::make_unique<SoundDirectory>();
};

// What the check's object and texture loaders were asked for and lacked.
const Archives* checkedArchives = nullptr;
// A set, so a name asked for repeatedly is reported once, and the error shows the alphabetically
// first one.
std::set<std::string> missingNames;
// Names in call order; a repeated name takes a new slot.
std::vector<std::string> loadedTextures;
// Every standInObject call returns this same 8-byte buffer, aligned to 8.
alignas(8) char objectStandIn[8];

// Installed as renderCalls.loadObject, it loads nothing. It records a model absent from
// Objects.dat under the given kind, sets durations[0] and returns objectStandIn.
ObjectPart* standInObject(const char* name, char*, int32_t, int32_t, int32_t objectKind, int32_t, int32_t durations[7],
                          float, float) {
    if (findArchiveEntry(*checkedArchives->objects, objectKind, name) < 0)
        missingNames.insert("model " + std::string(name) + " of kind " + std::to_string(objectKind));
    durations[0] = 1000;
    return reinterpret_cast<ObjectPart*>(objectStandIn);
}

// Installed as renderCalls.loadTerrainTexture, it records a name absent from the ground entries of
// Textures.dat. It returns twice the name's slot, so successive calls get 0, 2 and 4.
int32_t standInTexture(const char* name) {
    if (findArchiveEntry(*checkedArchives->textures, textureKindGround, name) < 0)
        missingNames.insert("terrain texture " + std::string(name));
    loadedTextures.push_back(name);
    return static_cast<int32_t>(2 * (loadedTextures.size() - 1));
}

// Follows listNext until it yields null; a null head counts 0.
template <class T>
int32_t listLength(const T* head) {
    int32_t count = 0;
    for (; head; head = listNext(*head)) ++count;
    return count;
}

// Called before and after each check, so state left by one map cannot change the counts of the
// next.
void resetGameState() {
    releaseGameFileState();
    gameFileState = GameFileState{};
    goalState = GoalState{};
    phaseState = PhaseState{};
    mapState.heatDissipationFactor = 1.0f;
    mapState.windDirection = 0;
    weatherState.kind = weatherNone;
}

// Opens the map as the game does after the briefing and compares what the
// loader made of it with its source.
bool checkMap(const std::filesystem::path& file, const MapSource& map, std::string& error) {
    resetGameState();
    missingNames.clear();
    loadedTextures.clear();
    // Clearing the whole table first leaves every render call but the two hooks empty while
    // loading.
    renderCalls = {};
    renderCalls.loadObject = standInObject;
    renderCalls.loadTerrainTexture = standInTexture;
    const PackedFileParams& p = kSavedGameParams;
    const int32_t handle =
        openPackedFile(file.string().c_str(), p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount, &error);
    if (handle < 0) return false;
    packedBufferTable.gameFileBuffer = handle;
    std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "%s", file.string().c_str());
    char line[kGameFileNameSize];
    // Skips the first line and then three blocks, each ended by a line whose first byte is
    // kTextBlockEnd, so loadMap starts past the briefing text. Running out of lines first leaves
    // ok false.
    bool ok = readPackedLine(handle, line, sizeof line);
    for (int32_t block = 0; block < 3 && ok; ++block) {
        while ((ok = readPackedLine(handle, line, sizeof line)) && static_cast<uint8_t>(line[0]) != kTextBlockEnd) {
        }
    }
    // The message tells a cut-short briefing apart from a refusal, which carries
    // gameFileState.loadError.
    if (!ok || !loadMap()) {
        error = ok ? std::string("the loader refuses it: ") + gameFileState.loadError : "briefing cut short";
        releasePackedBuffer(packedBufferTable.gameFileBuffer);
        packedBufferTable.gameFileBuffer = -1;
        renderCalls = {};
        return false;
    }
    packedBufferTable.gameFileBuffer = -1;

    int32_t reinforcements = 0;
    for (const MapUnit& unit : map.units) reinforcements += unit.arrival.empty() ? 0 : 1;
    int32_t zones = 0;
    int32_t goals = 0;
    for (int32_t player = 0; player < kMaxPlayers; ++player) {
        zones += gameFileState.playerSetup[player].startZoneCount;
        goals += goalState.goalCount[player];
    }
    int32_t sourceZones = 0;
    int32_t sourceGoals = 0;
    for (int32_t player = 0; player < kMaxPlayers; ++player) {
        sourceZones += static_cast<int32_t>(map.zones[static_cast<std::size_t>(player)].size());
        sourceGoals += static_cast<int32_t>(map.goals[static_cast<std::size_t>(player)].size());
    }
    // The kind is copied from byte 4 with memcpy because the bytes need not be aligned for
    // int32_t. Only events of kSequenceSampleType have their name looked up in Sounds.dat.
    for (int32_t i = 0; i < sequenceState.count; ++i) {
        const SequenceEvent& event = sequenceState.events[i];
        int32_t kind = 0;
        std::memcpy(&kind, event.bytes + 4, sizeof kind);
        const char* sample = reinterpret_cast<const char*>(event.bytes + kSequenceSampleNameOffset);
        if (kind == kSequenceSampleType && findArchiveEntry(*checkedArchives->sounds, sample) < 0)
            missingNames.insert("sample " + std::string(sample));
    }
    for (int32_t i = 0; i < ambientSoundState.count; ++i)
        if (findArchiveEntry(*checkedArchives->sounds, ambientSoundState.sounds[i].sampleName) < 0)
            missingNames.insert("sample " + std::string(ambientSoundState.sounds[i].sampleName));

    // Units count both lists. So 5 source units, 2 of them with an arrival, must load as 3 in
    // unitLists[1] and 2 waiting.
    const struct {
        const char* what;
        int32_t loaded;
        int32_t source;
    } counts[] = {
        {"units", listLength(unitState.unitLists[1]) + listLength(unitState.waitingUnits),
         static_cast<int32_t>(map.units.size())},
        {"reinforcements", listLength(unitState.waitingUnits), reinforcements},
        {"buildings", listLength(buildingState.buildings), static_cast<int32_t>(map.buildings.size())},
        {"scenery objects", listLength(sceneryState.sceneryObjects), static_cast<int32_t>(mapScenery(map).size())},
        {"minefields", listLength(minefieldState.minefields), static_cast<int32_t>(map.minefields.size())},
        {"scripted events", sequenceState.count, static_cast<int32_t>(map.events.size())},
        {"start zones", zones, sourceZones},
        {"goals", goals, sourceGoals},
    };
    // Each mismatch overwrites error, so the last one in table order is reported; a missing name
    // then overrides it.
    for (const auto& count : counts) {
        if (count.loaded != count.source) {
            error = std::string("loaded with ") + std::to_string(count.loaded) + " " + count.what + " instead of " +
                    std::to_string(count.source);
            ok = false;
        }
    }
    if (!missingNames.empty()) {
        error = "the game lacks the " + *missingNames.begin();
        ok = false;
    }
    resetGameState();
    renderCalls = {};
    return ok;
}

}  // namespace

// A failing map is reported and its .map deleted, but the loop goes on, so one run names every bad
// map. The result is false if any map failed.
bool buildMaps(const ContentBuild& build) {
    std::string error;
    if (!dirUnitDatabase(&error)) {
        contentError("DATA\\UNITS.DAT: " + error);
        return false;
    }
    Archives archives;
    const std::filesystem::path data = build.gameDir / "DATA";
    if (!scanArchiveFile((data / "Objects.dat").string().c_str(), *archives.objects, &error) ||
        !scanArchiveFile((data / "Textures.dat").string().c_str(), *archives.textures, &error) ||
        !scanArchiveFile((data / "Sounds.dat").string().c_str(), *archives.sounds, &error)) {
        contentError("the archives of the maps' names: " + error);
        return false;
    }
    // Valid only for the loop; it is cleared before archives is destroyed.
    checkedArchives = &archives;

    // Sorting fixes the order of the build and of its messages.
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(build.sourceDir / "maps"))
        if (entry.path().extension() == ".txt") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    bool ok = true;
    for (const std::filesystem::path& source : sources) {
        MapSource map;
        // A source bridge.txt is written to gameDir/maps/bridge.map.
        const std::filesystem::path file = build.gameDir / "maps" / (source.stem().string() + ".map");
        // The chain stops at the first failing step, whose message stays in error.
        if (!parseMapSource(source, map, error) || !writeMapFile(map, file, error) || !checkMap(file, map, error)) {
            contentError("map " + source.filename().string() + ": " + error);
            std::error_code ignored;
            // The error_code overload keeps a file that was never written from throwing.
            std::filesystem::remove(file, ignored);
            ok = false;
        }
    }
    checkedArchives = nullptr;
    return ok;
}
