// Times what the game does with its data files at start-up: scanning the
// three archives (textures, objects, sounds) of 5000 entries each, and
// loading a saved 64 x 64 map with 16 units from disk, each beside the time
// zlib alone needs to inflate the same bytes; and reading the header of a
// hostile map of 400 000 empty lines beside one of 100 000, which must take
// about four times as long, not sixteen.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "platform/files.h"
#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

namespace {

namespace fs = std::filesystem;

// Each archive gets this many entries. Only the texture directory's count is checked against it.
constexpr int32_t kEntries = 5000;
constexpr int32_t kMapSize = 64;
constexpr int32_t kUnits = 16;

// Index 0 holds the textures, 1 the objects and 2 the sounds. For each archive, the pairs record
// each entry's compressed stream as an offset into its image and a byte length, beside each
// entry's unpacked size. This lets the baseline inflate exactly the bytes the scan handles.
struct Archives {
    std::vector<uint8_t> textures, objects, sounds;
    // Where each entry's zlib stream lies, for the baseline.
    std::vector<std::pair<std::size_t, std::size_t>> streams[3];
    std::vector<uint32_t> rawSizes[3];
};

std::vector<uint8_t> entryPayload(int32_t i, std::size_t size) {
    std::vector<uint8_t> payload(size);
    // Values are (b*31+i) mod 17, so they stay in 0..16 and repeat often. For example, entry 3,
    // byte 2 is 65 mod 17 = 14.
    for (std::size_t b = 0; b < size; ++b) payload[b] = static_cast<uint8_t>((b * 31 + i) % 17);
    return payload;
}

void addEntry(std::vector<uint8_t>& archive, std::vector<std::pair<std::size_t, std::size_t>>& streams,
              std::vector<uint32_t>& rawSizes, int32_t type, const std::string& name, std::size_t size, int32_t i) {
    const std::vector<uint8_t> payload = entryPayload(i, size);
    const std::size_t before = archive.size();
    writeArchiveEntry(type, name.c_str(), payload, archive);
    // The stream closes the entry: the fields before it are type, name, NUL and two sizes.
    const std::size_t header = (type == kNoArchiveType ? 0 : 1) + name.size() + 1 + 8;
    // The stream starts after the header and runs to the end of what writeArchiveEntry appended.
    // For entry 0, named eintrag_1000, the header is 1+12+1+8 = 22 bytes; in the sound archive,
    // which has no type byte, it is 21.
    streams.push_back({before + header, archive.size() - before - header});
    rawSizes.push_back(static_cast<uint32_t>(size));
}

const Archives& archives() {
    // The static initialiser builds the three images once, on the first call; later calls return
    // the same images.
    static const Archives made = [] {
        Archives a;
        for (int32_t i = 0; i < kEntries; ++i) {
            // A fifth of the names come twice, in another case: ties keep their order.
            std::string name = "eintrag_" + std::to_string((kEntries - i) % 4000);
            // For i from 0 to 999 and from 4000 to 4999, (5000-i) % 4000 runs from 1000 down to 1
            // in both ranges. So i = 0 and i = 4000 both get number 1000: eintrag_1000 and
            // Eintrag_1000.
            if (i >= 4000) name[0] = 'E';
            addEntry(a.textures, a.streams[0], a.rawSizes[0], textureKindGround, name, 256, i);
            addEntry(a.objects, a.streams[1], a.rawSizes[1], objectKindScenery, name, 384, i);
            addEntry(a.sounds, a.streams[2], a.rawSizes[2], kNoArchiveType, name, 512, i);
        }
        return a;
    }();
    return made;
}

void BM_ScanThreeArchives(benchmark::State& state) {
    const Archives& a = archives();
    // The directories are allocated once; each iteration rescans all three images into them.
    auto textures = std::make_unique<ArchiveDirectory>();
    auto objects = std::make_unique<ArchiveDirectory>();
    auto sounds = std::make_unique<SoundDirectory>();
    for (auto _ : state) {
        bool ok = scanArchiveBytes(a.textures, *textures) && scanArchiveBytes(a.objects, *objects) &&
                  scanArchiveBytes(a.sounds, *sounds);
        if (!ok || textures->count != kEntries) state.SkipWithError("scan failed");
        benchmark::DoNotOptimize(sounds->count);
    }
}
BENCHMARK(BM_ScanThreeArchives)->Unit(benchmark::kMillisecond);

void BM_InflateArchiveStreamsBaseline(benchmark::State& state) {
    const Archives& a = archives();
    const std::vector<uint8_t>* images[3] = {&a.textures, &a.objects, &a.sounds};
    // The output buffer holds 1024 bytes, which exceeds the largest payload of 512, so one buffer
    // serves every stream.
    std::vector<uint8_t> out(1024);
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            for (std::size_t e = 0; e < a.streams[k].size(); ++e) {
                // The length starts as the entry's known unpacked size, which is the capacity
                // uncompress may fill.
                uLongf length = a.rawSizes[k][e];
                const auto [at, size] = a.streams[k][e];
                if (uncompress(out.data(), &length, images[k]->data() + at, size) != Z_OK)
                    state.SkipWithError("inflate failed");
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_InflateArchiveStreamsBaseline)->Unit(benchmark::kMillisecond);

// ---- A saved 64 x 64 map with 16 units ----

alignas(8) char objectStore[8];
// loadTerrainTexture maps name index t to the value 2t, and terrainTextureName maps a value back
// by (value / 2) & 3. For example, sand becomes 4, and 4 / 2 = 2 gives sand again.
const char* const kTerrain[] = {"gras", "fels", "sand", "wasser"};

struct SavedMap {
    fs::path folder;
    std::string file;
    std::vector<uint8_t> bytes;
    uint32_t unpackedLength = 0;
};

void installRenderFakes() {
    // The object loader sets the first duration to 600 and hands back the same static 8-byte store
    // on every call.
    renderCalls.loadObject = [](const char*, char*, int32_t, int32_t, int32_t, int32_t, int32_t durations[7], float,
                                float) -> ObjectPart* {
        durations[0] = 600;
        return reinterpret_cast<ObjectPart*>(objectStore);
    };
    renderCalls.loadTerrainTexture = [](const char* name) -> int32_t {
        for (int32_t t = 0; t < 4; ++t)
            if (std::strcmp(kTerrain[t], name) == 0) return 2 * t;
        return -1;
    };
    renderCalls.terrainTextureCount = [] { return 4; };
    renderCalls.terrainTextureName = [](int32_t value) { return kTerrain[(value / 2) & 3]; };
}

const SavedMap& savedMap() {
    static const SavedMap made = [] {
        SavedMap m;
        m.folder = fs::temp_directory_path() / ("gorv_game_data_bench_" + std::to_string(::getpid()));
        fs::create_directories(m.folder / "DATA");
        fs::create_directories(m.folder / "maps");
        // The working directory moves into the scratch folder, so the relative DATA path written
        // below resolves there.
        fs::current_path(m.folder);
        std::vector<uint8_t> database;
        UnitRecord design{};
        std::strcpy(design.typeName, "Wolf");
        std::strcpy(design.modelName, "wolf");
        design.tonnage = 80;
        for (int a = 0; a < kArmourLocationCount; ++a) design.armour[a] = design.maxArmour[a] = 20;
        // One design is written to the unit database, and the same design is copied into every
        // unit below.
        writeUnitDatabaseEntry(design, database);
        writeFileAtomically("DATA\\UNITS.DAT", database);
        dirUnitDatabase();
        installRenderFakes();

        mapState.mapWidth = kMapSize;
        mapState.mapHeight = kMapSize;
        for (int32_t x = 0; x < kMapSize; ++x) {
            for (int32_t y = 0; y < kMapSize; ++y) {
                // The terrain index cycles 0..3 over 16 x 16 blocks, and the texture values 2t
                // match the fake loader. For example, x=20, y=5 gives t = (1+0) % 4 = 1.
                const int32_t t = (x / 16 + y / 16) % 4;
                mapState.hexGrid[x][y] = HexCell{6 + (x * y) % 4, t, 6, 2 * t, 2 * t, 0};
            }
        }
        std::strcpy(gameSetupNames.mapTitle, "Ebene");
        for (PlayerSetup& setup : gameFileState.playerSetup) setup = PlayerSetup{0, nullptr, 8, 400, 999999};
        // The sixteen units get ids 1..16 and alternate between owners 0 and 1. They sit in rows 3
        // and 59 and columns 0, 4, ... 60, all inside the 64 x 64 map.
        for (int32_t i = 0; i < kUnits; ++i) {
            UnitRecord* unit = allocUnitRecord();
            *unit = design;
            unit->unitId = i + 1;
            unit->owner = i % 2;
            unit->x = 4 * i;
            unit->y = 3 + (i % 2) * 56;
            unit->level = 6;
            unit->target[0] = unit->target[1] = kTargetNone;
            unit->startZone = kNoStartZone;
            std::snprintf(unit->pilotName, sizeof unit->pilotName, "Pilot %d", i);
            pushFront(unitState.unitLists[1], unit);
        }
        CloneTheUnits();
        phaseState.playerCount = 2;
        phaseState.playerOrder[1] = 1;
        m.file = (m.folder / "maps" / "ebene.sav").string();
        std::strcpy(gameFileState.currentFileName, m.file.c_str());
        // A failed save is only printed; the load benchmark then reports the error.
        if (!saveGame(m.file.c_str())) std::fprintf(stderr, "game_data_bench: save failed\n");
        std::ifstream in(m.file, std::ios::binary);
        m.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const PackedFileParams& p = kSavedGameParams;
        // The file is reopened the way the loader does it, to record its unpacked length, which
        // sizes the baseline's output buffer.
        const int32_t handle = openPackedFile(m.file.c_str(), p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
        if (handle >= 0) {
            m.unpackedLength = packedBufferTable.buffers[handle].size;
            releasePackedBuffer(handle);
        }
        return m;
    }();
    return made;
}

void BM_LoadSavedMap64(benchmark::State& state) {
    const SavedMap& m = savedMap();
    const PackedFileParams& p = kSavedGameParams;
    for (auto _ : state) {
        std::string error;
        // An open error skips the benchmark and leaves the loop, since nothing further can be
        // loaded.
        const int32_t handle =
            openPackedFile(m.file.c_str(), p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount, &error);
        if (handle < 0) {
            state.SkipWithError(error.c_str());
            break;
        }
        packedBufferTable.gameFileBuffer = handle;
        char line[300];
        // This skips the first line and then three blocks, each ending at a line that starts with
        // kTextBlockEnd, so loadMap reads from the handle set just above.
        readPackedLine(handle, line, sizeof line);
        for (int block = 0; block < 3; ++block)
            while (readPackedLine(handle, line, sizeof line) && line[0] != kTextBlockEnd) {
            }
        // A successful load must also rebuild exactly 16 units in list 1.
        if (!loadMap() || listLength(unitState.unitLists[1]) != kUnits) state.SkipWithError(gameFileState.loadError);
    }
}
BENCHMARK(BM_LoadSavedMap64)->Unit(benchmark::kMillisecond);

void BM_InflateSavedMapBaseline(benchmark::State& state) {
    const SavedMap& m = savedMap();
    std::vector<uint8_t> out(m.unpackedLength);
    for (auto _ : state) {
        uLongf length = m.unpackedLength;
        // All of the file's bytes except the last four are inflated, and they must yield a result
        // within unpackedLength.
        if (uncompress(out.data(), &length, m.bytes.data(), m.bytes.size() - 4) != Z_OK)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_InflateSavedMapBaseline)->Unit(benchmark::kMillisecond);

// The header of a map whose title is followed by nothing but empty lines.
void BM_ReadHeaderOfEmptyLines(benchmark::State& state) {
    // The title line is followed by range(0) newlines, so the larger case has four times as many
    // empty lines.
    std::vector<uint8_t> payload = {'K', 'a', 'r', 't', 'e', '\n'};
    payload.resize(payload.size() + std::size_t(state.range(0)), '\n');
    for (auto _ : state) {
        const int32_t handle = createPackedBuffer(int32_t(payload.size()) + 1, 0, 1, 35, 0);
        const uint32_t start = packBufferPos(handle);
        writePackedBlock(handle, payload.data(), payload.size());
        PackedBuffer& buffer = packedBufferTable.buffers[handle];
        // The size is cut to the end of what was written and the position rewound to the start, so
        // readMapHeader reads exactly the payload just written.
        buffer.size = buffer.position;
        buffer.position = start;
        benchmark::DoNotOptimize(readMapHeader(handle, false));
        releasePackedBuffer(handle);
    }
}
// 400000 is four times 100000; main compares the two times with 5.0.
BENCHMARK(BM_ReadHeaderOfEmptyLines)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Each entry pairs a benchmark with the one it is compared against and gives the limit passed
    // for their ratio.
    const int result = bench_ratio::runWithRatios(
        argc, argv,
        {{"BM_ScanThreeArchives", "BM_InflateArchiveStreamsBaseline", 3.0},
         {"BM_LoadSavedMap64", "BM_InflateSavedMapBaseline", 2.0},
         {"BM_ReadHeaderOfEmptyLines/400000", "BM_ReadHeaderOfEmptyLines/100000", 5.0}});
    // The folder path is rebuilt the same way savedMap named it. The working directory leaves the
    // folder first so it can be removed, and errors are ignored, which also covers runs where
    // savedMap never ran.
    const fs::path folder = fs::temp_directory_path() / ("gorv_game_data_bench_" + std::to_string(::getpid()));
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(folder, ignored);
    return result;
}
