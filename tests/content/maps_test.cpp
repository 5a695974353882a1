// The maps of the game folder loaded with the game's own map loader, its
// object and texture loaders replaced by look-ups in the archives the
// content build made: each map holds what its source promises, names only
// designs, models, textures and samples the game has, and comes out of the
// writer byte for byte the same on every run.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/tool/map_source.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "rules/buildings.h"
#include "unitdesigner/construction.h"
#include "rules/game_modes.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"

namespace fs = std::filesystem;

namespace {

// Collects, for one load, every name the callbacks were asked for. `missing` is a set, so a name
// absent from its archive is kept once however often it is asked for, while `textures` and
// `objects` keep each request in call order, repeats included.
struct LoadedNames {
    std::set<std::string> missing;
    std::vector<std::string> textures;
    std::vector<std::pair<int32_t, std::string>> objects;
};

// The loader callbacks below take no context argument, so they reach the fixture's archives and
// name record through these globals; SetUp points them at the suite's archives and the current
// test's names_, and TearDown clears loadedNames.
const ArchiveDirectory* objectArchive = nullptr;
const ArchiveDirectory* textureArchive = nullptr;
LoadedNames* loadedNames = nullptr;
// Every object look-up returns the address of this one 8-byte aligned buffer, so the loader always
// gets the same non-null pointer and no model is ever built.
alignas(8) char objectStandIn[8];

// Looks the name up in the object archive under the kind the loader passes, records it as missing
// if the look-up returns a negative index, and logs each request with its kind. Only the first of
// the seven durations is written, set to 1000.
ObjectPart* lookUpObject(const char* name, char*, int32_t, int32_t, int32_t kind, int32_t, int32_t durations[7], float,
                         float) {
    if (findArchiveEntry(*objectArchive, kind, name) < 0) loadedNames->missing.insert(name);
    loadedNames->objects.emplace_back(kind, name);
    durations[0] = 1000;
    return reinterpret_cast<ObjectPart*>(objectStandIn);
}

// Each call gets the next even number, whatever the name: the first texture gets 0, the second 2,
// the third 4. A repeated name gets a new number, because every call is appended to `textures`.
int32_t lookUpTexture(const char* name) {
    if (findArchiveEntry(*textureArchive, textureKindGround, name) < 0) loadedNames->missing.insert(name);
    loadedNames->textures.push_back(name);
    return static_cast<int32_t>(2 * (loadedNames->textures.size() - 1));
}

// Walks the list through listNext until it reaches null; a null head gives 0.
template <class T>
int32_t listLength(const T* head) {
    int32_t count = 0;
    for (; head; head = listNext(*head)) ++count;
    return count;
}

// Copies four bytes from the given offset instead of casting the pointer, so the field needs no
// particular alignment inside `bytes`; the value is read in host byte order.
int32_t eventInt(const SequenceEvent& event, int32_t offset) {
    int32_t value;
    std::memcpy(&value, event.bytes + offset, sizeof value);
    return value;
}

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty vector rather
// than an error.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class MapsTest : public ::testing::Test {
protected:
    // The three archives are scanned once for the whole suite, and every test reads these same
    // directories.
    static void SetUpTestSuite() {
        objects_ = std::make_unique<ArchiveDirectory>();
        textures_ = std::make_unique<ArchiveDirectory>();
        sounds_ = std::make_unique<SoundDirectory>();
        const fs::path data = fs::path(GORV_GAME_DIR) / "DATA";
        ASSERT_TRUE(scanArchiveFile((data / "Objects.dat").string().c_str(), *objects_));
        ASSERT_TRUE(scanArchiveFile((data / "Textures.dat").string().c_str(), *textures_));
        ASSERT_TRUE(scanArchiveFile((data / "Sounds.dat").string().c_str(), *sounds_));
    }
    static void TearDownTestSuite() {
        objects_.reset();
        textures_.reset();
        sounds_.reset();
    }

    // The loader opens relative paths such as "maps/<name>.map", so the working directory is
    // switched to the game folder first and restored in TearDown. Both call tables are emptied
    // before the two look-ups are installed, so every other callback stays unset.
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(GORV_GAME_DIR);
        ASSERT_TRUE(dirUnitDatabase());
        objectArchive = objects_.get();
        textureArchive = textures_.get();
        loadedNames = &names_;
        renderCalls = {};
        soundCalls = {};
        renderCalls.loadObject = lookUpObject;
        renderCalls.loadTerrainTexture = lookUpTexture;
    }
    // The load buffer is released only if a failed load left its handle in the table; a successful
    // load clears that slot itself. The handle is then set back to -1 so the next test starts
    // without one.
    void TearDown() override {
        releaseGameFileState();
        if (packedBufferTable.gameFileBuffer >= 0) releasePackedBuffer(packedBufferTable.gameFileBuffer);
        packedBufferTable.gameFileBuffer = -1;
        renderCalls = {};
        loadedNames = nullptr;
        // The loader logs as the game does; the game folder must stay as the build laid it out.
        fs::remove("log.txt");
        fs::current_path(previous_);
    }

    // Reads the briefing and the player mask the way the game does before
    // it hands the rest of the file to loadMap.
    bool load(const std::string& name) {
        // Resets the global state that loadMap fills, so a test that loads several maps in a loop
        // never sees data left over from the previous map.
        releaseGameFileState();
        gameFileState = GameFileState{};
        goalState = GoalState{};
        phaseState = PhaseState{};
        // These fields are given fixed starting values before each load, so what the tests read
        // does not depend on the map loaded before.
        mapState.heatDissipationFactor = 1.0f;
        mapState.windDirection = 0;
        weatherState.kind = weatherNone;
        names_ = LoadedNames{};
        const std::string path = "maps/" + name + ".map";
        const PackedFileParams& p = kSavedGameParams;
        // Map files are opened with the same packed-file parameters as saved games; a negative
        // handle means the file could not be opened.
        const int32_t handle = openPackedFile(path.c_str(), p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
        if (handle < 0) return false;
        packedBufferTable.gameFileBuffer = handle;
        // snprintf truncates a path longer than the buffer rather than overrunning it.
        std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "%s", path.c_str());
        char line[300];
        // The first line is the title; each of the three briefing blocks then runs until a line
        // beginning with kTextBlockEnd, or until a read fails.
        readPackedLine(handle, line, sizeof line);
        title_ = line;
        for (auto& block : briefing_) {
            block.clear();
            while (readPackedLine(handle, line, sizeof line) && line[0] != kTextBlockEnd) block.push_back(line);
        }
        playerMask_ = readPackedU8(handle);
        skipPacked(handle, -1);
        // On failure the handle stays in packedBufferTable, and TearDown releases it.
        if (!loadMap()) return false;
        packedBufferTable.gameFileBuffer = -1;
        // A load counts as successful only if every texture and object it asked for was found in
        // the archives.
        return names_.missing.empty();
    }

    // Gives the distinct owners in a unit list; an empty list gives an empty set.
    static std::set<int32_t> owners(const UnitRecord* head) {
        std::set<int32_t> result;
        for (const UnitRecord* unit = head; unit; unit = listNext(*unit)) result.insert(unit->owner);
        return result;
    }
    // Only the low four bits of a hex's terrain field are kept, so the kinds range from 0 to 15.
    static std::set<int32_t> terrainKinds() {
        std::set<int32_t> kinds;
        for (int32_t x = 0; x < mapState.mapWidth; ++x)
            for (int32_t y = 0; y < mapState.mapHeight; ++y) kinds.insert(mapState.hexGrid[x][y].terrain & 15);
        return kinds;
    }

    // `inline static` gives every test in the suite one shared set of archives, filled by
    // SetUpTestSuite.
    static inline std::unique_ptr<ArchiveDirectory> objects_;
    static inline std::unique_ptr<ArchiveDirectory> textures_;
    static inline std::unique_ptr<SoundDirectory> sounds_;
    fs::path previous_;
    LoadedNames names_;
    std::string title_;
    std::vector<std::string> briefing_[3];
    uint8_t playerMask_ = 0;
};

// Sorting is needed because directory_iterator returns entries in no fixed order. The expected
// list pins down exactly which five files the game folder holds.
TEST_F(MapsTest, EveryMapLoadsWithNamesTheGameHas) {
    std::vector<std::string> maps;
    for (const auto& entry : fs::directory_iterator(fs::path(GORV_GAME_DIR) / "maps"))
        maps.push_back(entry.path().filename().string());
    std::sort(maps.begin(), maps.end());
    EXPECT_EQ(maps, (std::vector<std::string>{"demo.map", "duell.map", "festung.map", "flusstal.map", "schlacht.map"}));
    for (const std::string& map : maps) {
        const std::string name = fs::path(map).stem().string();
        // On failure the message shows the loader's error text and the first name, in sorted
        // order, that was not found.
        EXPECT_TRUE(load(name)) << map << ": " << gameFileState.loadError << " missing "
                                << (names_.missing.empty() ? "" : *names_.missing.begin());
        EXPECT_FALSE(title_.empty()) << map;
        EXPECT_LT(title_.size(), kMapTitleSize) << map;
        for (const auto& block : briefing_) {
            EXPECT_LE(block.size(), static_cast<std::size_t>(kBriefingLines)) << map;
            for (const std::string& line : block) EXPECT_LT(line.size(), kBriefingLineSize) << map << ": " << line;
        }
        EXPECT_GT(names_.textures.size(), 0u) << map;
    }
}

// The battle values of every player's forces, reinforcements included.
TEST_F(MapsTest, TheSidesOfEveryMapAreBalanced) {
    // ASSERT_TRUE ends the whole test at the first map that fails to load, so the maps after it
    // are not checked.
    for (const auto& entry : fs::directory_iterator(fs::path(GORV_GAME_DIR) / "maps")) {
        const std::string map = entry.path().stem().string();
        ASSERT_TRUE(load(map)) << map << ": " << gameFileState.loadError;
        std::map<int32_t, int32_t> values;
        // Sums getKW per owner over the units placed on the map and the ones that arrive later,
        // skipping mine markers.
        for (const UnitRecord* head : {unitState.unitLists[1], unitState.waitingUnits})
            for (const UnitRecord* unit = head; unit; unit = listNext(*unit))
                if (unit->kind != kUnitMineMarker) values[unit->owner] += getKW(*unit);
        ASSERT_GE(values.size(), 2u) << map;
        int32_t least = values.begin()->second, most = least;
        std::string shown;
        for (const auto& [player, value] : values) {
            least = std::min(least, value);
            most = std::max(most, value);
            shown += " " + std::to_string(player) + ":" + std::to_string(value);
        }
        // The strongest side may be at most ten percent above the weakest. With a weakest value of
        // 1000, 1100 passes (11000 <= 11000) but 1101 fails (11010 > 11000).
        EXPECT_LE(most * 10, least * 11) << map << shown;
    }
}

// Checks one map in detail: its title, the first briefing line, two mutual enemies, each with one
// goal and one starting unit, and no reinforcements.
TEST_F(MapsTest, DuelIsTwoMechsOfEnemies) {
    ASSERT_TRUE(load("duell")) << gameFileState.loadError;
    EXPECT_EQ(title_, "Duell im Tal");
    ASSERT_FALSE(briefing_[0].empty());
    EXPECT_EQ(briefing_[0][0], "Zwei Lanzenf\xfchrer treffen sich im Tal.");
    // Only the low two bits are set, matching the two players checked below.
    EXPECT_EQ(playerMask_, 0x3);
    EXPECT_TRUE(seatState.enemyMatrix[0][1] && seatState.enemyMatrix[1][0]);
    for (int32_t player : {0, 1}) {
        ASSERT_EQ(goalState.goalCount[player], 1);
        EXPECT_EQ(goalState.goalTable[player][0].kind, 0);
        EXPECT_EQ(goalState.startUnitCount[player], 1);
    }
    EXPECT_EQ(listLength(unitState.unitLists[1]), 2);
    EXPECT_EQ(owners(unitState.unitLists[1]), (std::set<int32_t>{0, 1}));
    for (const UnitRecord* unit = unitState.unitLists[1]; unit; unit = listNext(*unit)) {
        EXPECT_EQ(unit->kind, kUnitMech);
        // Each mech's level must equal the ground level of the hex it stands on.
        EXPECT_EQ(unit->level, mapState.hexGrid[unit->x][unit->y].groundLevel);
    }
    EXPECT_EQ(unitState.waitingUnits, nullptr);
    EXPECT_EQ(phaseState.GameMode, 0);
}

TEST_F(MapsTest, BattleHasFourPlayersTerrainBuildingsAndScenery) {
    ASSERT_TRUE(load("schlacht")) << gameFileState.loadError;
    // All four low bits are set, matching the four players checked below.
    EXPECT_EQ(playerMask_, 0xF);
    for (int32_t p = 0; p < 4; ++p) {
        // Every pair of distinct seats must be enemies, and no seat may be an enemy of itself.
        for (int32_t q = 0; q < 4; ++q) EXPECT_EQ(seatState.enemyMatrix[p][q] != 0, p != q) << p << " " << q;
        EXPECT_EQ(goalState.goalCount[p], 1);
        EXPECT_EQ(goalState.startUnitCount[p], 2);
    }
    EXPECT_EQ(owners(unitState.unitLists[1]), (std::set<int32_t>{0, 1, 2, 3}));

    const std::set<int32_t> kinds = terrainKinds();
    for (int32_t kind : {1, 2, 3, 4, 6, 7, 8, 11, 12, 13, 14})
        EXPECT_TRUE(kinds.count(kind)) << "terrain kind " << kind;
    std::set<int32_t> levels;
    for (int32_t x = 0; x < mapState.mapWidth; ++x) {
        for (int32_t y = 0; y < mapState.mapHeight; ++y) {
            const HexCell& cell = mapState.hexGrid[x][y];
            levels.insert(cell.groundLevel);
            const int32_t kind = cell.terrain & 15;
            // On hexes of terrain kinds 12 and 13, the ground level must be below 6.
            if (kind == 12 || kind == 13) {
                EXPECT_LT(cell.groundLevel, 6) << x << "," << y;
            }
        }
    }
    EXPECT_GE(levels.size(), 5u);

    // Each woods hex carries the trees its clearing removes: light woods
    // lose one and become rough, heavy woods lose two and become light.
    std::map<std::pair<int32_t, int32_t>, int32_t> trees;
    int32_t decoration = 0;
    // Scenery without the tree flag is only counted. Each tree must use the shared model, is
    // mapped to a hex with worldToHex, and must sit at half its hex's ground level: level 4 gives
    // z = 2.0.
    for (const SceneryObject* object = sceneryState.sceneryObjects; object; object = object->next) {
        if (!(object->flags & kSceneryTree)) {
            ++decoration;
            continue;
        }
        EXPECT_TRUE(object->flags & kScenerySharedModel);
        int32_t column, row;
        worldToHex(object->x, object->y, column, row);
        ++trees[{column, row}];
        EXPECT_FLOAT_EQ(object->z, static_cast<float>(mapState.hexGrid[column][row].groundLevel) * 0.5f);
    }
    EXPECT_GE(decoration, 4);
    for (int32_t x = 0; x < mapState.mapWidth; ++x) {
        for (int32_t y = 0; y < mapState.mapHeight; ++y) {
            const int32_t kind = mapState.hexGrid[x][y].terrain & 15;
            // Terrain kind 1 must hold exactly one tree, kind 2 exactly three, and every other
            // kind none. operator[] returns zero for hexes that received no tree.
            const int32_t expected = kind == 1 ? 1 : kind == 2 ? 3 : 0;
            EXPECT_EQ(trees[std::make_pair(x, y)], expected) << "trees on " << x << "," << y;
        }
    }

    // Each building must stand on terrain kinds 6 to 9, and its top level must equal ground level
    // plus height: ground 2 and height 3 give a top of 5. Its starting and current values must
    // also be equal when the map is loaded.
    ASSERT_EQ(listLength(buildingState.buildings), 4);
    const std::set<std::string> buildingModels{"haus", "hochhaus", "halle", "bunker"};
    for (const BuildingRecord* building = buildingState.buildings; building; building = building->next) {
        const HexCell& cell = mapState.hexGrid[building->column][building->row];
        EXPECT_GE(cell.terrain & 15, 6);
        EXPECT_LE(cell.terrain & 15, 9);
        EXPECT_EQ(cell.topLevel, cell.groundLevel + building->height);
        EXPECT_TRUE(buildingModels.count(building->modelName)) << building->modelName;
        EXPECT_EQ(building->startCf, building->cf);
    }
    // The one ambient sound must name a sample that exists in the sound archive.
    ASSERT_EQ(ambientSoundState.count, 1);
    EXPECT_GE(findArchiveEntry(*sounds_, ambientSoundState.sounds[0].sampleName), 0);
    EXPECT_EQ(mapState.windDirection, 1);
}

// Checks one map in detail: its start-zone setup, its goals, the units that arrive later, and its
// minefields.
TEST_F(MapsTest, PassHasStartZonesGoalsReinforcementsAndMinefields) {
    ASSERT_TRUE(load("festung")) << gameFileState.loadError;
    EXPECT_EQ(gameFileState.playerSetup[0].startZoneCount, 1);
    EXPECT_EQ(gameFileState.playerSetup[1].startZoneCount, 2);
    EXPECT_EQ(gameFileState.playerSetup[0].maxTonnage, 200);
    EXPECT_EQ(gameFileState.playerSetup[1].maxUnits, 5);
    // Units that pick their zone put the game into deployment.
    EXPECT_EQ(phaseState.GameMode, kModeDeploymentPending);
    int32_t deploying = 0;
    for (const UnitRecord* unit = unitState.unitLists[1]; unit; unit = listNext(*unit)) {
        const StartZone* zones = gameFileState.playerSetup[unit->owner].startZones;
        // Units that carry kNoStartZone are skipped. Every other unit must index a zone within its
        // owner's zone count, and that zone's x1 must not exceed its x2.
        if (unit->startZone == kNoStartZone) continue;
        ++deploying;
        ASSERT_LT(unit->startZone, gameFileState.playerSetup[unit->owner].startZoneCount);
        EXPECT_LE(zones[unit->startZone].x1, zones[unit->startZone].x2);
    }
    EXPECT_EQ(deploying, 5);

    std::set<int32_t> goalKinds;
    bool negative = false;
    for (int32_t p : {0, 1}) {
        EXPECT_EQ(goalState.goalCount[p], 3);
        for (int32_t g = 0; g < goalState.goalCount[p]; ++g) {
            // The goal kind is taken through kGoalKindMask, so a goal marked kGoalNegative still
            // counts under its own kind; the negative flag is collected separately.
            goalKinds.insert(goalState.goalTable[p][g].kind & kGoalKindMask);
            negative = negative || (goalState.goalTable[p][g].kind & kGoalNegative);
        }
    }
    EXPECT_EQ(goalKinds, (std::set<int32_t>{0, 2, 3, 5, 6}));
    EXPECT_TRUE(negative);
    // The building goal names the bunker's hex.
    const GoalRecord& bunkerGoal = goalState.goalTable[0][0];
    ASSERT_NE(buildingState.buildings, nullptr);
    EXPECT_EQ(bunkerGoal.kind, 5);
    // The first goal of player 0 must carry the column and row of the first building in the list.
    EXPECT_EQ(bunkerGoal.parameters[0], buildingState.buildings->column);
    EXPECT_EQ(bunkerGoal.parameters[1], buildingState.buildings->row);

    std::set<int32_t> arrivalKinds;
    // Gathers the goal kind of every arrival condition on every unit that arrives later.
    for (const UnitRecord* unit = unitState.waitingUnits; unit; unit = listNext(*unit))
        for (const ArrivalCondition* node = unitArrivals(*unit); node; node = node->next)
            arrivalKinds.insert(node->goal.kind);
    EXPECT_EQ(listLength(unitState.waitingUnits), 3);
    EXPECT_EQ(arrivalKinds, (std::set<int32_t>{3, 6, 100}));
    EXPECT_EQ(owners(unitState.waitingUnits), (std::set<int32_t>{0, 1}));

    // A unit is built from the database only to read its model name; it is freed again once every
    // minefield has been compared against it.
    UnitRecord* mineDesign = newUnitFromDatabase(kMineDesignName);
    ASSERT_NE(mineDesign, nullptr);
    std::set<int32_t> mineKinds;
    int32_t minefields = 0;
    // The loop counts the minefields as it goes; each must belong to owner 1, be known to player
    // 1, and have a positive density.
    for (const MinefieldRecord* mine = minefieldState.minefields; mine; mine = mine->next, ++minefields) {
        mineKinds.insert(mine->kind);
        EXPECT_EQ(mine->owner, 1);
        EXPECT_EQ(mine->known[1], 1);
        EXPECT_STREQ(mine->modelName, mineDesign->modelName);
        EXPECT_GT(mine->density, 0);
    }
    freeUnitRecord(mineDesign);
    EXPECT_EQ(minefields, 4);
    EXPECT_EQ(mineKinds, (std::set<int32_t>{kMineConventional, kMineCommand, kMineVibrabomb}));
}

// Follows the units through the sequence: every event that acts on a unit
// finds one of unit list 0 on its hex at that time.
TEST_F(MapsTest, DemoRunsAScriptedSequenceOnItsUnits) {
    ASSERT_TRUE(load("demo")) << gameFileState.loadError;
    ASSERT_FALSE(briefing_[0].empty());
    EXPECT_EQ(briefing_[0][0], "nur eine Demo");
    EXPECT_EQ(phaseState.GameMode, kModeScriptedSequence);
    ASSERT_GE(sequenceState.count, 10);

    std::map<std::pair<int32_t, int32_t>, const UnitRecord*> occupied;
    // Indexes the units of list 0 by position. If two units share a hex, the later one in the list
    // overwrites the earlier.
    for (const UnitRecord* unit = unitState.unitLists[0]; unit; unit = listNext(*unit)) occupied[{unit->x, unit->y}] = unit;
    std::set<int32_t> kinds;
    int32_t lastTime = 0;
    // Each event is read as little fields of four bytes: the time at offset 0, the kind at offset
    // 4, and five operands from offset 8 to offset 24. Times must never decrease from one event to
    // the next.
    for (int32_t i = 0; i < sequenceState.count; ++i) {
        const SequenceEvent& event = sequenceState.events[i];
        const int32_t time = eventInt(event, 0);
        const int32_t kind = eventInt(event, 4);
        const int32_t a = eventInt(event, 8), b = eventInt(event, 12), c = eventInt(event, 16), d = eventInt(event, 20),
                      e = eventInt(event, 24);
        EXPECT_GE(time, lastTime) << "event " << i;
        lastTime = time;
        kinds.insert(kind);
        // Events of these kinds name a unit by its hex (a,b), and a unit must stand there at that
        // point in the sequence.
        if (kind == 13 || kind == 14 || kind == 15 || kind == 17 || kind == 20) {
            const auto found = occupied.find({a, b});
            ASSERT_NE(found, occupied.end()) << "event " << i << " finds no unit on " << a << "," << b;
            const UnitRecord* unit = found->second;
            // Kinds 13, 14 and 17 move the unit, so later events find it at its new hex. Kind 14
            // moves it to (c,d), and kinds 13 and 17 move it to (d,e): a kind-13 event with d=4
            // and e=7 moves the unit to 4,7.
            if (kind == 13 || kind == 14 || kind == 17) {
                occupied.erase(found);
                occupied[kind == 14 ? std::make_pair(c, d) : std::make_pair(d, e)] = unit;
            }
            // For kind 15, d must be a valid location index and c must match the item of some slot
            // in that location of the unit.
            if (kind == 15) {
                ASSERT_TRUE(d >= 0 && d < kLocationCount) << "event " << i;
                bool carried = false;
                for (const CriticalSlot& slot : unit->slots[d]) carried = carried || slot.item == c;
                EXPECT_TRUE(carried) << "event " << i << ": no weapon " << c << " in location " << d;
            }
        }
        if (kind == kSequenceSampleType) {
            // A sample event carries its sample name as a string at a fixed offset in its bytes,
            // and that name must be found in the sound archive.
            const char* sample = reinterpret_cast<const char*>(event.bytes + kSequenceSampleNameOffset);
            EXPECT_GE(findArchiveEntry(*sounds_, sample), 0) << sample;
        }
    }
    for (int32_t kind : {0, 1, 5, 9, 11, 13, 15, 16, 17, 18}) EXPECT_TRUE(kinds.count(kind)) << "event kind " << kind;
    // The last event, read through its kind field at offset 4, must be of kind 8.
    EXPECT_EQ(eventInt(sequenceState.events[sequenceState.count - 1], 4), 8) << "the sequence ends the game";
}

TEST_F(MapsTest, WriterGivesTheSameBytesOnEveryRun) {
    // The process id in the folder name keeps concurrent test runs from sharing scratch files.
    const fs::path scratch = fs::temp_directory_path() / ("maps_test_" + std::to_string(getpid()));
    fs::create_directories(scratch);
    for (const auto& entry : fs::directory_iterator(fs::path(GORV_CONTENT_DIR) / "maps")) {
        MapSource map;
        std::string error;
        // Each source is written twice to compare the two runs with each other, then compared with
        // the map of the same stem in the game folder, so the shipped file must match what the
        // writer produces.
        ASSERT_TRUE(parseMapSource(entry.path(), map, error)) << error;
        const fs::path first = scratch / "first.map";
        const fs::path second = scratch / "second.map";
        ASSERT_TRUE(writeMapFile(map, first, error)) << error;
        ASSERT_TRUE(writeMapFile(map, second, error)) << error;
        const std::vector<uint8_t> bytes = readFile(first);
        EXPECT_EQ(bytes, readFile(second)) << entry.path();
        EXPECT_EQ(bytes, readFile(fs::path(GORV_GAME_DIR) / "maps" / (entry.path().stem().string() + ".map")))
            << entry.path();
    }
    fs::remove_all(scratch);
}

// A source the writer cannot turn into a map the game loads is refused
// with its reason, and no map file is left behind.
TEST_F(MapsTest, BadSourcesAreRefusedWithTheirReason) {
    // The head is a small 3-by-2 map with two terrain keys. Each case appends one body to it, and
    // the expected reason is matched as a substring of the error text.
    const std::string head = "title \"T\"\nkey . gras 0 0\nkey w wald_licht 1 0\nsize 3 2\nhexes\n...\n.w.\nend\n";
    const struct {
        const char* body;
        const char* reason;
    } cases[] = {
        {"unit 1 \"Nirgendwer XX-1\" 0 1 1\n", "no design"},
        {"unit 1 \"Wolf WF-1\" 0 5 1\n", "off the map"},
        {"unit 1 \"Wolf WF-1\" 0 1 1\nunit 1 \"Wolf WF-1\" 1 2 1\n", "given twice"},
        {"unit 1 \"Wolf WF-1\" 0 1 1 zone 0\n", "start zone 0"},
        {"building \"B\" 1 1 haus\n", "no building hex"},
        {"mine 9 9 conventional 0\n", "minefield off the map"},
        {"goal 0 wonders\n", "goal:"},
        {"arrive 4 turn 0 2\n", "no unit 4"},
        {"event 0 dance\n", "event:"},
        {"intro\n0123456789012345678901234567890123456789012345678901234567\nend\n", "briefing line longer"},
        {"hexes\n..\nend\n", "one row per map row"},
        {"key q gras 0 0 sparkling\n", "unknown terrain flag"},
        {"# \xC5\x91\n", "not UTF-8 of Latin-1 characters"},
    };
    const fs::path scratch = fs::temp_directory_path() / ("maps_bad_" + std::to_string(getpid()));
    fs::create_directories(scratch);
    for (const auto& c : cases) {
        const fs::path source = scratch / "bad.txt";
        const fs::path map = scratch / "bad.map";
        // The temporary stream is flushed and closed at the end of this statement, before
        // parseMapSource reads the file.
        std::ofstream(source, std::ios::binary) << head << c.body;
        MapSource parsed;
        std::string error;
        // Because of the short-circuit, the writer runs only if parsing succeeded, so `error`
        // holds the message of whichever step failed.
        const bool written = parseMapSource(source, parsed, error) && writeMapFile(parsed, map, error);
        EXPECT_FALSE(written) << c.body;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.body << " gave: " << error;
        // A refused source must leave no map file behind, even though the writer may have been
        // called.
        EXPECT_FALSE(fs::exists(map)) << c.body;
    }
    fs::remove_all(scratch);
}

}  // namespace
