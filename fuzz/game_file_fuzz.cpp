// Loads a map or saved game from the input through the loader the game uses
// on gameFileBuffer. The first byte picks the file name: even for a map, odd
// for a saved game; the rest is the unpacked payload from its title line on.
// The target works in a folder of its own (the loader finds DATA\UNITS.DAT
// there), so corpus folders are given as absolute paths.

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "rules/rules_calls.h"
#include "rules/unit_record.h"

namespace {

alignas(8) char objectStore[8];
std::vector<std::string> terrainNames;

int32_t loadTerrainTexture(const char* name) {
    for (std::size_t t = 0; t < terrainNames.size(); ++t)
        if (terrainNames[t] == name) return static_cast<int32_t>(2 * t);
    terrainNames.push_back(name);
    return static_cast<int32_t>(2 * (terrainNames.size() - 1));
}

UnitRecord design(const char* name, int32_t kind) {
    UnitRecord unit{};
    std::strcpy(unit.typeName, name);
    std::strcpy(unit.modelName, "modell");
    unit.kind = kind;
    unit.tonnage = 50;
    return unit;
}

const std::filesystem::path folder =
    std::filesystem::temp_directory_path() / ("gorv_game_file_fuzz_" + std::to_string(::getpid()));

void removeFolder() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// A working folder of its own with the designs the seeds name, gone when the
// run ends.
void setUp() {
    std::filesystem::create_directories(folder / "DATA");
    std::atexit(removeFolder);
    std::filesystem::current_path(folder);
    std::vector<uint8_t> database;
    for (const UnitRecord& unit : {design("Wolf", kUnitMech), design("Mammut", kUnitTracked),
                                   design("Minenfeld", kUnitMineMarker), design("Bunker", kUnitBuilding)})
        writeUnitDatabaseEntry(unit, database);
    writeFileAtomically("DATA\\UNITS.DAT", database);
    dirUnitDatabase();
    setMessageBoxHandler([](const std::string&, const std::string&) {});
    renderCalls.loadObject = [](const char*, char*, int32_t, int32_t, int32_t, int32_t, int32_t durations[7], float,
                                float) -> ObjectPart* {
        durations[0] = 700;
        return reinterpret_cast<ObjectPart*>(objectStore);
    };
    renderCalls.loadTerrainTexture = loadTerrainTexture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (setUp(), true);
    (void)ready;
    if (size < 1 || size > 4 * 1024 * 1024) return 0;
    terrainNames.clear();
    std::strcpy(gameFileState.currentFileName, (data[0] & 1) ? "maps\\spiel.sav" : "maps\\karte.map");
    const int32_t handle = createPackedBuffer(static_cast<int32_t>(size) + 1, 0, 1, 35, 0);
    if (handle < 0) __builtin_trap();
    const uint32_t start = packBufferPos(handle);
    writePackedBlock(handle, data + 1, size - 1);
    PackedBuffer& buffer = packedBufferTable.buffers[handle];
    buffer.size = buffer.position;
    buffer.position = start;
    packedBufferTable.gameFileBuffer = handle;

    char line[300];
    readPackedLine(handle, line, sizeof line);
    for (int block = 0; block < 3; ++block) {
        while (readPackedLine(handle, line, sizeof line) && line[0] != kTextBlockEnd) {
        }
    }
    const bool loaded = loadMap();
    if (!loaded && gameFileState.loadError[0] == '\0') __builtin_trap();
    if (mapState.mapWidth > kMaxMapSize || mapState.mapHeight > kMaxMapSize) __builtin_trap();
    if (packedBufferTable.gameFileBuffer >= 0) releasePackedBuffer(packedBufferTable.gameFileBuffer);
    packedBufferTable.gameFileBuffer = -1;
    if (packedBufferTable.count != 0) __builtin_trap();
    releaseGameFileState();
    return 0;
}
