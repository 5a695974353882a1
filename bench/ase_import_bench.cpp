// Times importing a 5000-triangle unit model from its ASE export and then
// its three animations (waiting, one hex forward, firing) into the entry:
// through the editor's commands, which rewrite the entry for each
// animation, beside reading the same four files line by line; and as the
// content build does it, all in memory and written once, beside one
// compression of the entry.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>


#include "bench/editor_bench_folder.h"
#include "bench/ratio_report.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"
#include "tests/vedozerev/ase_writer.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"

namespace {

namespace fs = std::filesystem;
using namespace ase_test;

// Five parts of 1000 triangles make the model's 5000. kPartNames must hold kParts names, since
// stripPart indexes it by part number.
constexpr int32_t kParts = 5;
constexpr int32_t kTrianglesPerPart = 1000;
const char* const kPartNames[kParts] = {"rumpf", "torso", "arm_links", "arm_rechts", "kopf"};

// A strip of triangles over a grid of vertices, every face with its own
// texture corners and the part's sub-materials taking turns.
AseObject stripPart(int32_t index) {
    AseObject part;
    part.name = kPartNames[index];
    // Part 0 is the root with no parent, and every other part hangs directly from it, so the
    // hierarchy is one level deep.
    part.parent = index == 0 ? "" : kPartNames[0];
    part.pos = {0, 0, static_cast<float>(index)};
    // Each column adds two vertices and each pair of triangles spans one column step. So 1000
    // triangles need 501 columns and 1002 vertices, and t = 999 reaches the last vertex, 1001.
    const int32_t columns = kTrianglesPerPart / 2 + 1;
    for (int32_t c = 0; c < columns; ++c) {
        part.vertices.push_back({c * 0.01f, 0, static_cast<float>(index)});
        part.vertices.push_back({c * 0.01f, 1, static_cast<float>(index)});
        // There is one texture vertex per geometric vertex, at u = c / columns, so each face
        // reuses its vertex indices for its texture corners. u stays below 1: the last column
        // gives 500/501.
        part.tverts.push_back({c / float(columns), 0, 0});
        part.tverts.push_back({c / float(columns), 1, 0});
    }
    for (int32_t t = 0; t < kTrianglesPerPart; ++t) {
        const int32_t c = t / 2;
        const int32_t a = 2 * c, b = 2 * c + 1, d = 2 * c + 2, e = 2 * c + 3;
        // Even t is the lower triangle (a, d, b) of the quad between columns c and c + 1, and odd
        // t is the upper one (b, d, e). For example, t = 3 gives c = 1 and vertices 3, 4 and 5.
        const bool lower = t % 2 == 0;
        part.faces.push_back(lower ? AseFace{a, d, b, "1", t % 2, a, d, b} : AseFace{b, d, e, "1,2", t % 2, b, d, e});
    }
    part.materialRef = index % 2;
    return part;
}

AseAnimation motion(float speed) {
    AseAnimation animation;
    // Keys sit at ticks 160, 320 and so on, one per frame. The position's x and the rotation's
    // last value both grow with speed, so each speed gives different file contents.
    for (int32_t f = 0; f < kKeyframesPerAnimation; ++f) {
        animation.position.push_back({160 * (f + 1), f * speed, 0, 0});
        animation.rotation.push_back({160 * (f + 1), 0, 0, 1, 0.01f * speed});
    }
    return animation;
}

struct Scene : EditorBenchFolder {
    std::string modelPath;
    std::string animationPaths[3];
    std::unique_ptr<ArchiveDirectory> textures = std::make_unique<ArchiveDirectory>();
    std::unique_ptr<MaterialTables> tables = std::make_unique<MaterialTables>();

    Scene() : EditorBenchFolder("vedozerev_bench") {
        std::vector<AseObject> parts;
        for (int32_t i = 0; i < kParts; ++i) parts.push_back(stripPart(i));
        // The model file's root moves at 0.5, slower than any part of the animation files.
        parts[0].animation = motion(0.5f);
        const std::vector<AseMaterial> materials = {
            {0, "Standard", {"maps\\mechblau.bmp"}},
            {1, "Multi-/Unterobjekt", {"maps\\metall.bmp", "maps\\glas.bmp"}},
        };
        modelPath = write("mech.ase", aseFile(materials, parts));
        for (int32_t k = 0; k < 3; ++k) {
            std::vector<AseObject> animated;
            for (int32_t i = 0; i < kParts; ++i) {
                AseObject part = stripPart(i);
                part.animation = motion(1.0f + k);
                animated.push_back(part);
            }
            animationPaths[k] = write("motion" + std::to_string(k) + ".ase", aseFile(materials, animated));
        }
        // Each name goes to index count before count advances, so the six names are appended in
        // order.
        for (const char* name : {"mechblau", "mechgruen", "mechrot", "mechgelb", "metall", "glas"}) {
            std::snprintf(textures->names[textures->count], kArchiveNameSize, "%s", name);
            ++textures->count;
        }
        // The tables are filled once here from mech.ase and the names above, and every import
        // below reuses them.
        lookForMaterials(modelPath.c_str(), *textures, *tables);
    }

    std::string write(const std::string& name, const std::string& text) const {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

// Built on first use, so the files are written once and every benchmark shares them.
Scene& scene() {
    static Scene instance;
    return instance;
}

void BM_ReadAseLinesBaseline(benchmark::State& state) {
    Scene& s = scene();
    const std::string paths[4] = {s.modelPath, s.animationPaths[0], s.animationPaths[1], s.animationPaths[2]};
    for (auto _ : state) {
        std::size_t lines = 0;
        for (const std::string& path : paths) {
            std::vector<uint8_t> bytes;
            readAseFile(path.c_str(), bytes);
            AseText text{bytes};
            std::string line;
            while (readAseLine(text, line)) ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadAseLinesBaseline)->Unit(benchmark::kMillisecond);

void BM_ImportUnitModelWithAnimations(benchmark::State& state) {
    Scene& s = scene();
    const AnimationMotion motions[3] = {AnimationMotion::warten, AnimationMotion::einFeldVorwaerts,
                                        AnimationMotion::feuern};
    for (auto _ : state) {
        // Objects.dat is deleted outside the timed part, so every iteration starts without the
        // entries the previous one wrote.
        state.PauseTiming();
        fs::remove(s.folder / "DATA" / "Objects.dat");
        state.ResumeTiming();
        bool ok = importModel(s.modelPath.c_str(), objectKindUnit, *s.tables, {}, {});
        // Animations go to entry 0, the model just imported; the loop stops at the first failure.
        for (int32_t k = 0; k < 3 && ok; ++k)
            ok = importUnitAnimation(0, s.animationPaths[k].c_str(), motions[k], true, {});
        if (!ok) state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_ImportUnitModelWithAnimations)->Unit(benchmark::kMillisecond);

// The content build's path: the model, its three animations and its firing
// points gathered in memory, then one entry appended. The baseline is one
// level-9 compression of that entry's payload.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    readFileBytes(path, bytes);
    return bytes;
}

bool batchedImport(Scene& s, std::vector<uint8_t>& payload) {
    // Static, so the four files are read from disk on the first call only, and later calls time
    // the building, not the reading.
    static const std::vector<uint8_t> model = fileBytes(s.modelPath);
    static const std::vector<uint8_t> motions[3] = {fileBytes(s.animationPaths[0]), fileBytes(s.animationPaths[1]),
                                                    fileBytes(s.animationPaths[2])};
    const AnimationMotion slots[3] = {AnimationMotion::warten, AnimationMotion::einFeldVorwaerts,
                                      AnimationMotion::feuern};
    payload.clear();
    ObjectPayload object;
    if (!buildModelPayload(model, objectKindUnit, *s.tables, {}, {}, payload) || !readObjectPayload(payload, object))
        return false;
    object.level = objectLevelFiring;
    for (int32_t k = 0; k < 3; ++k)
        if (!addUnitAnimations(object, motions[k], slots[k], true)) return false;
    // Twenty firing points, their fields cycling with i % 5 and i % 8, add that kind of data to
    // the entry.
    for (int32_t i = 0; i < 20; ++i)
        object.firingPoints.push_back(SchiessDat{0, i % 5, i % 8, 0.1f * i, 0.2f, 1.0f});
    // The payload still holds the model bytes parsed above, so it is emptied before the finished
    // object is written into it.
    payload.clear();
    return writeObjectPayload(object, payload);
}

void BM_BatchedModelImport(benchmark::State& state) {
    Scene& s = scene();
    std::vector<uint8_t> payload;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(s.folder / "DATA" / "Objects.dat");
        state.ResumeTiming();
        if (!batchedImport(s, payload) || !appendArchiveEntry(kObjectArchive, payload, "mech.ase", objectKindUnit))
            state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_BatchedModelImport)->Unit(benchmark::kMillisecond);

void BM_CompressFinalEntryBaseline(benchmark::State& state) {
    Scene& s = scene();
    std::vector<uint8_t> payload;
    // The payload is built once before the loop, so only the compression is timed.
    if (!batchedImport(s, payload)) state.SkipWithError("import failed");
    // compressBound gives room for zlib's worst-case output, so compress2 cannot run out of
    // buffer.
    std::vector<uint8_t> packed(compressBound(payload.size()));
    for (auto _ : state) {
        uLongf length = packed.size();
        if (compress2(packed.data(), &length, payload.data(), payload.size(), 9) != Z_OK)
            state.SkipWithError("compress failed");
        benchmark::DoNotOptimize(packed.data());
    }
}
BENCHMARK(BM_CompressFinalEntryBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

// Pairs BM_BatchedModelImport with the compression baseline under the ratio 1.5.
int main(int argc, char** argv) {
    return bench_ratio::runWithRatios(argc, argv,
                                      {{"BM_BatchedModelImport", "BM_CompressFinalEntryBaseline", 1.5}});
}
