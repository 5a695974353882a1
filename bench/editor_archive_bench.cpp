// Building a texture archive entry by entry: bare appends at 1250 and 5000
// entries, and the directory import over a folder of small BMPs at 500 and
// 5000 pictures beside reading that archive back (the scan and every entry
// unpacked and read). Building should grow with the entries as reading does.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/editor_bench_folder.h"
#include "bench/ratio_report.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"
#include "tests/vedozerev/bmp_writer.h"
#include "vedozerev/vedozerev.h"

namespace {

namespace fs = std::filesystem;

// The folder is a function-local static, so it is made on the first call and removed at program
// exit. Making it clears any leftover folder for this process id, creates DATA, points the
// editor's base directory there and silences message boxes.
EditorBenchFolder& benchFolder() {
    static EditorBenchFolder folder("vedozerev_archive_bench");
    return folder;
}

// Each build benchmark deletes this file outside the timed region, so every build starts with no
// archive.
fs::path textureArchive() { return benchFolder().folder / "DATA" / "Textures.dat"; }

// A folder of count 8 x 8 pictures, made once per count.
std::string pictureFolder(int64_t count) {
    // The count is part of the folder name, so the 500 and 5000 sets never mix. An existing folder
    // is reused as it is, and its contents are not checked.
    const fs::path folder = benchFolder().folder / ("pictures_" + std::to_string(count));
    if (fs::exists(folder)) return folder.string();
    fs::create_directories(folder);
    std::vector<uint8_t> pixels(8 * 8 * 3);
    for (int64_t i = 0; i < count; ++i) {
        // Bytes depend on both the byte index and the picture index, so every picture differs. For
        // example, picture 2, byte 1 is 1*13+2 = 15. The cast wraps the sum modulo 256.
        for (std::size_t b = 0; b < pixels.size(); ++b) pixels[b] = static_cast<uint8_t>(b * 13 + i);
        writeFileAtomically((folder / ("bild" + std::to_string(i) + ".bmp")).string(), makeBmp(8, 8, 24, pixels));
    }
    return folder.string();
}

void BM_AppendEntries(benchmark::State& state) {
    // This call runs the folder setup, so editorPaths points at the scratch folder before the
    // first append.
    benchFolder();
    const std::vector<uint8_t> payload(64, 7);
    for (auto _ : state) {
        // Only the appends are timed. With Iterations(1) each size is built exactly once.
        state.PauseTiming();
        fs::remove(textureArchive());
        state.ResumeTiming();
        // The names t0, t1, ... are all distinct. A failed append marks the run as skipped, but
        // the loop still finishes.
        for (int64_t i = 0; i < state.range(0); ++i)
            if (!appendArchiveEntry(kTextureArchive, payload, ("t" + std::to_string(i)).c_str(), 0))
                state.SkipWithError("append failed");
    }
}
// The 5000 run does four times the appends of the 1250 run; main compares their times with 6.0.
BENCHMARK(BM_AppendEntries)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportTextureDirectory(benchmark::State& state) {
    // The picture folder is made before the loop, so its creation is never timed.
    const std::string folder = pictureFolder(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(textureArchive());
        state.ResumeTiming();
        // The import must report exactly as many pictures as the folder holds; any other count
        // counts as a failure.
        if (importTextureDirectory(folder, textureTypeObject, "255") != state.range(0))
            state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_ImportTextureDirectory)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadTextureArchive(benchmark::State& state) {
    const std::string folder = pictureFolder(state.range(0));
    fs::remove(textureArchive());
    importTextureDirectory(folder, textureTypeObject, "255");
    const std::string path = textureArchive().string();
    // The directory is allocated once and reused; each iteration's scan refills it.
    auto directory = std::make_unique<ArchiveDirectory>();
    for (auto _ : state) {
        // The scan must find exactly one entry per imported picture.
        if (!scanArchiveFile(path.c_str(), *directory) || directory->count != state.range(0))
            state.SkipWithError("scan failed");
        for (int32_t i = 0; i < directory->count; ++i) {
            std::vector<uint8_t> bytes;
            TexturePayload texture;
            // Every entry is unpacked into a fresh buffer and parsed as a texture, so the read
            // time includes decoding every entry.
            if (!unpackArchiveEntry(path.c_str(), directory->records[i], bytes) || !readTexturePayload(bytes, texture))
                state.SkipWithError("read failed");
        }
    }
}
BENCHMARK(BM_ReadTextureArchive)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const bench_ratio::Results results = bench_ratio::runBenchmarks(argc, argv);
    const std::map<std::string, double>& seconds = results.seconds;
    // A name missing from the results yields 0, which keeps its ratio from printing.
    const auto time = [&](const char* name) {
        const double* found = bench_ratio::find(seconds, name);
        return found ? *found : 0.0;
    };
    // A run filtered to the small cases has no ratios.
    if (time("BM_AppendEntries/1250") > 0 && time("BM_AppendEntries/5000") > 0)
        bench_ratio::printRatio("BM_AppendEntries/5000 / BM_AppendEntries/1250",
                                time("BM_AppendEntries/5000") / time("BM_AppendEntries/1250"), 6.0);
    // Each side divides import time by read time at one size. If both grow with the entry count,
    // large / small stays near 1; it is passed to printRatio with 2.0.
    const double small = time("BM_ImportTextureDirectory/500/") / time("BM_ReadTextureArchive/500");
    const double large = time("BM_ImportTextureDirectory/5000/") / time("BM_ReadTextureArchive/5000");
    if (small > 0 && large > 0)
        bench_ratio::printRatio("(import / read at 5000) / (import / read at 500)", large / small, 2.0);
    // The exit status is non-zero if any benchmark failed.
    return results.failed ? 1 : 0;
}
