// Times the game's sound on a loopback device rendering 256-frame updates:
// how long a 3D play takes until it is heard (counter latency_ms) against
// mixing one update, loading a map sample into a slot against inflating its
// archive entry, and opening a music title of four minutes against one of
// five seconds (the open must not read the whole title). Runs over the game
// folder's DATA\Sounds.dat.

#include <benchmark/benchmark.h>

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/audio/audio_library.h"
#include "render/render.h"
#include "render/render_state.h"

namespace {

namespace fs = std::filesystem;

// Each update is 256 frames at 44100 Hz, about 5.8 ms of sound, so latency_ms can only move in
// steps of that size.
constexpr int32_t kUpdateFrames = 256;
constexpr int32_t kRate = 44100;
// The same name is loaded by BM_LoadMapSample and unpacked by BM_InflateSampleBaseline, so the two
// measure one archive entry.
constexpr const char* kSample = "uhr";

// Renders one update of interleaved stereo (512 floats) and returns the sum of the squares: zero
// for silence, and above zero as soon as any value is not zero.
double updateEnergy() {
    std::vector<float> out(std::size_t(kUpdateFrames) * 2);
    audioRenderLoopback(out.data(), kUpdateFrames);
    double energy = 0;
    for (float value : out) energy += double(value) * value;
    return energy;
}

// Each iteration times a 3D play plus the updates it takes until sound comes out, using the same
// play call as BM_MixOneUpdateBaseline.
void BM_PlayUntilHeard(benchmark::State& state) {
    int32_t updates = 0, plays = 0;
    for (auto _ : state) {
        playSample3D(27, 1.0f, 1.0f, 0.0f);
        ++plays;
        // At most 100 updates are rendered per play (about 580 ms), so a play that is never heard
        // adds 100 to updates and does not loop forever.
        for (int32_t i = 0; i < 100; ++i) {
            ++updates;
            if (updateEnergy() > 1e-6) break;
        }
        // Stopping the play and rendering 40 more updates drain the mix, so the next play starts
        // from silence; none of this is timed or added to updates.
        state.PauseTiming();
        stopSample(27);
        for (int32_t i = 0; i < 40; ++i) updateEnergy();
        state.ResumeTiming();
    }
    // The mean update count per play is turned into milliseconds: 2 updates per play gives 2 * 256
    // / 44100 * 1000 ≈ 11.6 ms. With no plays the counter is 0 instead of a division by zero.
    state.counters["latency_ms"] =
        plays ? 1000.0 * double(updates) * kUpdateFrames / double(kRate) / double(plays) : 0.0;
}
BENCHMARK(BM_PlayUntilHeard)->Unit(benchmark::kMicrosecond);

// The sample keeps playing across all iterations, so every timed update mixes a live voice.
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
        // A negative slot means the load failed and nothing is freed; the freeing itself is kept
        // out of the measured time.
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
    // The entry is looked up once, outside the timing; a missing entry or a failed unpack marks
    // the run as an error.
    const int32_t entry = findArchiveEntry(directory, kSample);
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (entry < 0 || !unpackArchiveEntry("DATA\\Sounds.dat", directory.records[entry], bytes))
            state.SkipWithError("no sample");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_InflateSampleBaseline)->Unit(benchmark::kMicrosecond);

// A stereo OGG Vorbis title of a slowly wandering tone, the seconds long.
bool writeOggTitle(const fs::path& path, int32_t seconds) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // One second of interleaved stereo (88200 floats), refilled and reused for every second that
    // is written.
    std::vector<float> block(std::size_t(kRate) * 2);
    for (int32_t second = 0; second < seconds; ++second) {
        for (int32_t f = 0; f < kRate; ++f) {
            // t keeps counting across blocks, so the tone has no jump at second boundaries. The
            // frequency term 220 + 20·sin(t) stays between 200 and 240, and the 0.3 amplitude
            // keeps the values inside [-1, 1].
            const float t = float(second) + float(f) / float(kRate);
            block[std::size_t(f) * 2] = block[std::size_t(f) * 2 + 1] =
                0.3f * std::sin(2.0f * 3.14159265f * (220.0f + 20.0f * std::sin(t)) * t);
        }
        sf_writef_float(file, block.data(), kRate);
    }
    // A failed close also counts as a failed title.
    return sf_close(file) == 0;
}

// The process id is part of the name, so two runs at the same time neither share nor remove each
// other's titles.
const fs::path titleFolder = fs::temp_directory_path() / ("gorv-sound-bench-" + std::to_string(::getpid()));

void openTitle(benchmark::State& state, const char* name) {
    const std::string path = (titleFolder / name).string();
    for (auto _ : state) {
        // Only the open is timed; a zero handle counts as failure, and the stop happens with the
        // timing paused.
        const uint32_t title = audioOpenStream(path.c_str());
        if (!title) state.SkipWithError("the title did not open");
        state.PauseTiming();
        audioStopChannel(title);
        state.ResumeTiming();
    }
}

void BM_OpenFourMinuteTitle(benchmark::State& state) { openTitle(state, "long.ogg"); }
BENCHMARK(BM_OpenFourMinuteTitle)->Unit(benchmark::kMicrosecond);

void BM_OpenFiveSecondTitleBaseline(benchmark::State& state) { openTitle(state, "short.ogg"); }
BENCHMARK(BM_OpenFiveSecondTitleBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const fs::path start = fs::current_path();
    // Paths such as "DATA\Sounds.dat" are relative to the game folder; the starting directory is
    // restored before returning.
    fs::current_path(GORV_GAME_DIR);
    // This is set before initSound, so the device that opens is the loopback that updateEnergy
    // renders from.
    soundHooks.loopbackDevice = true;
    if (!dirSoundDatabase() || !initSound()) {
        std::fprintf(stderr, "sound_bench: no sound archive or no loopback device\n");
        return 1;
    }
    displaySettings.soundOff = 0;
    loadStaticSounds();
    fs::create_directories(titleFolder);
    // The long title is 48 times the length of the short one, and they are compared against each
    // other in the third pair below.
    if (!writeOggTitle(titleFolder / "long.ogg", 240) || !writeOggTitle(titleFolder / "short.ogg", 5)) {
        std::fprintf(stderr, "sound_bench: the OGG titles could not be written\n");
        return 1;
    }
    const int result = bench_ratio::runWithRatios(
        argc, argv,
        {{"BM_PlayUntilHeard", "BM_MixOneUpdateBaseline", 3.0},
         {"BM_LoadMapSample", "BM_InflateSampleBaseline", 3.0},
         {"BM_OpenFourMinuteTitle", "BM_OpenFiveSecondTitleBaseline", 2.0}});
    fs::remove_all(titleFolder);
    closeSound();
    fs::remove("log.txt");
    fs::current_path(start);
    return result;
}
