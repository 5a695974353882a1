/*
 * Shared setup for the game-file tests. It creates a working folder with a maps subfolder and a
 * unit database of four designs. It installs fakes for the render hooks that record
 * terrain-texture names and deleted object parts. It provides a little-endian byte builder for
 * hand-made payloads. SetUp and TearDown reset the file, goal, phase and seat state and release
 * every packed buffer, so each test starts from empty state. loadPayload puts a payload into a
 * packed buffer, skips the briefing and runs loadMap, the same path loadFile takes for a file
 * written by saveGame.
 */
#pragma once
// A working folder with a small unit database, fake 3D objects and terrain
// textures, a game built in code, and helpers that save, reopen and load
// game files and take their payloads apart.

#include <gtest/gtest.h>

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "rules/buildings.h"
#include "rules/intrusive_list.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "tests/datafiles/packed_payload.h"
#include "tests/datafiles/unit_database_fixture.h"

namespace gamefile {

// Texture value 2*t stands for terrainNames[t]; the fakes below map between the two this way.
inline std::vector<std::string> terrainNames;
inline std::vector<std::string> deletedParts;
inline int32_t objectsLoaded = 0;
// loadObject hands out addresses in this store, cycling through its 8 bytes. Units that share a
// loaded model can be told apart by address, and no object is ever built.
alignas(8) inline char objectStore[8];

// Looks a name up regardless of case, so "GRAS" finds "gras" at value 0. An unknown name is
// appended and gets the next even value. buildGame calls this directly to fix the order gras 0,
// wasser 2, fels 4 before any hex uses a texture.
inline int32_t fakeLoadTerrainTexture(const char* name) {
    for (std::size_t t = 0; t < terrainNames.size(); ++t)
        if (strcasecmp(terrainNames[t].c_str(), name) == 0) return static_cast<int32_t>(2 * t);
    terrainNames.push_back(name);
    return static_cast<int32_t>(2 * (terrainNames.size() - 1));
}

// Clears what earlier tests recorded, then replaces every render and sound hook. Hooks not set
// here stay empty.
inline void installFakes() {
    terrainNames.clear();
    deletedParts.clear();
    objectsLoaded = 0;
    renderCalls = {};
    soundCalls = {};
    renderCalls.loadObject = [](const char*, char*, int32_t, int32_t, int32_t, int32_t, int32_t durations[7], float,
                                float) -> ObjectPart* {
        durations[0] = 800;
        return reinterpret_cast<ObjectPart*>(&objectStore[objectsLoaded++ % 8]);
    };
    renderCalls.loadTerrainTexture = fakeLoadTerrainTexture;
    renderCalls.terrainTextureCount = [] { return static_cast<int32_t>(terrainNames.size()); };
    // Halves the value back to a list index. A value past the list gives an empty name, the same
    // name one save test forces in order to make the save fail.
    renderCalls.terrainTextureName = [](int32_t value) -> const char* {
        const std::size_t t = static_cast<std::size_t>(value / 2);
        return t < terrainNames.size() ? terrainNames[t].c_str() : "";
    };
    renderCalls.deleteObjectPart = [](ObjectPart*, const char* name) {
        deletedParts.push_back(name);
        return true;
    };
}

// Raw payload bytes, for files no writer of the game would make.
struct Bytes {
    std::vector<uint8_t> data;
    Bytes& u8(uint32_t v) {
        data.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // Values go out low byte first, so u16(0x0102) writes 02 01.
    Bytes& u16(uint32_t v) { return u8(v).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v).u16(v >> 16); }
    Bytes& line(const std::string& text) {
        data.insert(data.end(), text.begin(), text.end());
        return u8('\n');
    }
    // Byte 1 followed by a newline: the line that skipBriefing takes as the end of a briefing
    // block.
    Bytes& endLine() { return u8(1).u8('\n'); }
};

// Structure is 5 + location and armour is 10 + location, both as current and as maximum values, so
// a damaged value read back differs from the design's.
inline UnitRecord design(const char* name, int32_t kind) {
    UnitRecord unit = designRecord(name, kind, 50);
    for (int l = 0; l < kLocationCount; ++l) unit.structure[l] = unit.maxStructure[l] = 5 + l;
    for (int a = 0; a < kArmourLocationCount; ++a) unit.armour[a] = unit.maxArmour[a] = 10 + a;
    unit.walkPoints = 4;
    unit.jumpPoints = 2;
    unit.heatSinks = 10;
    std::strcpy(unit.modelName, "wolf");
    return unit;
}

// A unit of the database's design, placed and ready for a saved game.
inline UnitRecord* makeUnit(const char* designName, int32_t id, int32_t owner, int32_t x, int32_t y) {
    UnitRecord* unit = newUnitFromDatabase(designName);
    EXPECT_NE(unit, nullptr);
    unit->unitId = id;
    unit->owner = owner;
    unit->x = x;
    unit->y = y;
    unit->level = 7;
    unit->facing = 3;
    unit->torsoFacing = 4;
    unit->pilotingSkill = 4;
    unit->gunnerySkill = 3;
    unit->target[0] = kTargetNone;
    unit->target[1] = kTargetNone;
    unit->startZone = kNoStartZone;
    std::snprintf(unit->pilotName, sizeof unit->pilotName, "Pilot %d", id);
    unit->unitSeed = 1000 + id;
    return unit;
}

class GameFileTest : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        std::filesystem::create_directories(folder_ / "maps");
        UnitRecord fire = design("Feuerteufel", kUnitMech);
        // Gives the Feuerteufel design a right-torso slot holding item 190, which the fire-rules
        // test expects to switch fire rules on.
        fire.slots[kLocRightTorso][0] = {190, 0};
        UnitRecord mine = design("Minenfeld", kUnitMineMarker);
        storeDatabase({design("Wolf", kUnitMech), design("Mammut", kUnitTracked), fire, mine});
        installFakes();
        releaseGameFileState();
        // Releases handles from the last to the first.
        for (int32_t h = packedBufferTable.count - 1; h >= 0; --h) releasePackedBuffer(h);
        packedBufferTable.gameFileBuffer = -1;
        gameFileState = GameFileState{};
        goalState = GoalState{};
        phaseState = PhaseState{};
        seatState = SeatState{};
        mapState.heatDissipationFactor = 1.0f;
        mapState.windDirection = 0;
        weatherState.kind = weatherNone;
        // Interface text 168 starts the message shown for a design missing from the database.
        std::strcpy(textTables.interfaceTexts[168], "Einheit fehlt:");
    }
    void TearDown() override {
        releaseGameFileState();
        for (int32_t h = packedBufferTable.count - 1; h >= 0; --h) releasePackedBuffer(h);
        packedBufferTable.gameFileBuffer = -1;
        renderCalls = {};
        WorkingFolderTest::TearDown();
    }

    std::string path(const char* name) const { return (folder_ / "maps" / name).string(); }

    // Loads a payload as if the briefing had just been read from it.
    bool loadPayload(const std::vector<uint8_t>& payload, const char* fileName) {
        std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "%s", fileName);
        const int32_t handle = createPackedBuffer(static_cast<int32_t>(payload.size()) + 1, 0, 1, 35, 0);
        if (handle < 0) return false;
        const uint32_t start = packBufferPos(handle);
        writePackedBlock(handle, payload.data(), payload.size());
        PackedBuffer& buffer = packedBufferTable.buffers[handle];
        // The buffer's size becomes the end of the written payload, and the position goes back to
        // its start, so loadMap reads exactly the payload and nothing after it.
        buffer.size = buffer.position;
        buffer.position = start;
        packedBufferTable.gameFileBuffer = handle;
        // loadMap reads from the buffer's position, so the briefing lines must be consumed first.
        skipBriefing(handle);
        const bool loaded = loadMap();
        // Only a failed load is cleaned up here. After a successful load, the restore test expects
        // gameFileBuffer to be -1 already.
        if (!loaded) {
            releasePackedBuffer(packedBufferTable.gameFileBuffer);
            packedBufferTable.gameFileBuffer = -1;
        }
        return loaded;
    }

    // Reads the title line and then three blocks, each ending at a line whose first byte is 1.
    // mapPayload writes "Intro" plus an end line, an empty block, and "Ziele" plus an end line.
    static void skipBriefing(int32_t handle) {
        char line[300];
        readPackedLine(handle, line, sizeof line);
        for (int block = 0; block < 3; ++block) {
            while (readPackedLine(handle, line, sizeof line) && line[0] != 1) {
            }
        }
    }

    bool loadFile(const std::string& file) {
        const std::vector<uint8_t> payload = payloadOf(file);
        // A file that is missing or empty gives no payload and fails before any load is tried.
        return !payload.empty() && loadPayload(payload, file.c_str());
    }
};

}  // namespace gamefile
