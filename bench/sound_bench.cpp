// Times the game's sound on a loopback device rendering 256-frame updates:
// how long a 3D play takes until it is heard (counter latency_ms) against
// mixing one update, and loading a map sample into a slot against inflating
// its archive entry. Runs over the game folder's DATA\Sounds.dat.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/ratio_report.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/audio/audio_library.h"
#include "render/render.h"
#include "render/render_state.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kUpdateFrames = 256;
constexpr int32_t kRate = 44100;
constexpr const char* kSample = "uhr";

double updateEnergy() {
    std::vector<float> out(std::size_t(kUpdateFrames) * 2);
    audioRenderLoopback(out.data(), kUpdateFrames);
    double energy = 0;
    for (float value : out) energy += double(value) * value;
    return energy;
}

void BM_PlayUntilHeard(benchmark::State& state) {
    int32_t updates = 0, plays = 0;
    for (auto _ : state) {
        playSample3D(27, 1.0f, 1.0f, 0.0f);
        ++plays;
        for (int32_t i = 0; i < 100; ++i) {
            ++updates;
            if (updateEnergy() > 1e-6) break;
        }
        state.PauseTiming();
        stopSample(27);
        for (int32_t i = 0; i < 40; ++i) updateEnergy();
        state.ResumeTiming();
    }
    state.counters["latency_ms"] =
        plays ? 1000.0 * double(updates) * kUpdateFrames / double(kRate) / double(plays) : 0.0;
}
BENCHMARK(BM_PlayUntilHeard)->Unit(benchmark::kMicrosecond);

void BM_MixOneUpdateBaseline(benchmark::State& state) {
    playSample3D(27, 1.0f, 1.0f, 0.0f);
    for (auto _ : state) benchmark::DoNotOptimize(updateEnergy());
    stopSample(27);
}
BENCHMARK(BM_MixOneUpdateBaseline)->Unit(benchmark::kMicrosecond);

void BM_LoadMapSample(benchmark::State& state) {
    char error[200] = "";
    for (auto _ : state) {
        // Into a fresh slot every time, as the first use of a name is.
        const int32_t slot = getSample(kSample, error, false, true, 10);
        state.PauseTiming();
        if (slot >= 0) {
            audioFreeSample(soundState.samples[slot].handle);
            soundState.samples[slot] = SampleSlot{};
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadMapSample)->Unit(benchmark::kMicrosecond);

void BM_InflateSampleBaseline(benchmark::State& state) {
    const SoundDirectory& directory = archiveDirectories.soundDirectory;
    const int32_t entry = findArchiveEntry(directory, kSample);
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (entry < 0 || !unpackArchiveEntry("DATA\\Sounds.dat", directory.records[entry], bytes))
            state.SkipWithError("no sample");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_InflateSampleBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const fs::path start = fs::current_path();
    fs::current_path(GORV_GAME_DIR);
    soundHooks.loopbackDevice = true;
    if (!dirSoundDatabase() || !initSound()) {
        std::fprintf(stderr, "sound_bench: no sound archive or no loopback device\n");
        return 1;
    }
    displaySettings.soundOff = 0;
    loadStaticSounds();
    bench_ratio::runWithRatios(argc, argv,
                               {{"BM_PlayUntilHeard", "BM_MixOneUpdateBaseline", 3.0},
                                {"BM_LoadMapSample", "BM_InflateSampleBaseline", 3.0}});
    closeSound();
    fs::remove("log.txt");
    fs::current_path(start);
    return 0;
}
