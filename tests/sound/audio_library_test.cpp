// The audio layer on a loopback device: a played sample is in the output, a
// stopped one is not, a 3D sample pans, the plays of a sample keep its
// limit, a title plays at the level it was made at, and only regular files
// are opened as titles.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/sound/sound_fixture.h"

namespace {

class AudioLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audioStartDevice(-1, 44100, true));
        const float origin[3] = {0, 0, 0}, front[3] = {0, 1, 0}, top[3] = {0, 0, 1};
        audioSetListener(origin, origin, front, top);
        audioSet3DFactors(1.0f, 1.2f, 0.0f);
        audioSetGlobalVolumes(50, 100, 60);
        wav = sineWav(440.0f, 0.5f);
    }
    void TearDown() override { audioRelease(); }
    std::vector<uint8_t> wav;
};

TEST_F(AudioLibrary, APlayedSampleSoundsAndPansAStoppedOneIsSilent) {
    EXPECT_EQ(audioVersion(), kAudioLibraryVersion);
    const uint32_t sample = audioLoadSample(wav.data(), wav.size(), 4, kSample3D | kSampleReplaceQuietest);
    ASSERT_NE(sample, 0u);
    SampleDefaults defaults;
    ASSERT_TRUE(audioGetSampleDefaults(sample, defaults));
    defaults.minimumDistance = 2.0f;
    defaults.maximumDistance = 20.0f;
    audioSetSampleDefaults(sample, defaults);
    EXPECT_LT(renderEnergy(2048).total(), 1e-6);
    // To the listener's right (+x while it looks along +y).
    const float right[3] = {3, 0, 0};
    const uint32_t channel = audioPlaySample3D(sample, right);
    EXPECT_GE(channel, 500u);
    const Energy placed = renderEnergy(4096);
    EXPECT_GT(placed.total(), 1.0);
    EXPECT_GT(placed.right, 2.0 * placed.left);
    // Moved to the left, it pans there.
    const float left[3] = {-3, 0, 0};
    moveChannel(channel, left);
    renderEnergy(1024);
    const Energy moved = renderEnergy(4096);
    EXPECT_GT(moved.left, 2.0 * moved.right);
    audioStopSample(sample);
    renderEnergy(1024);
    EXPECT_LT(renderEnergy(2048).total(), 1e-6);
    // Ids of no live play are ignored.
    moveChannel(channel, right);
    moveChannel(30, right);
    audioStopChannel(30);
}

TEST_F(AudioLibrary, ASampleKeepsItsLimitOfPlays) {
    const float at[3] = {1, 1, 0};
    const uint32_t flat = audioLoadSample(wav.data(), wav.size(), 1, 0);
    const uint32_t placed = audioLoadSample(wav.data(), wav.size(), 1, kSample3D | kSampleReplaceQuietest);
    ASSERT_NE(flat, 0u);
    ASSERT_NE(placed, 0u);
    // A sample without 3D fails its play at its limit.
    EXPECT_NE(audioPlaySample(flat), 0u);
    EXPECT_EQ(audioPlaySample(flat), 0u);
    EXPECT_EQ(audioErrorCode(), 3);
    // A 3D sample replaces its quietest play: the old channel is gone.
    const uint32_t first = audioPlaySample3D(placed, at);
    const uint32_t second = audioPlaySample3D(placed, at);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    audioStopChannel(first);
    EXPECT_GT(renderEnergy(2048).total(), 1.0);
    audioStopChannel(second);
    audioStopSample(flat);
    renderEnergy(1024);
    EXPECT_LT(renderEnergy(2048).total(), 1e-6);
    // Damaged data is refused.
    const uint8_t junk[16] = {1, 2, 3};
    EXPECT_EQ(audioLoadSample(junk, sizeof junk, 1, 0), 0u);
    audioFreeSample(flat);
    EXPECT_EQ(audioPlaySample(flat), 0u);
}

TEST_F(AudioLibrary, TheEnvironmentLeavesAReverbTailOnPlacedSounds) {
    audioSetEnvironment(0);
    const uint32_t sample = audioLoadSample(wav.data(), wav.size(), 1, kSample3D);
    const float at[3] = {0, 2, 0};
    audioPlaySample3D(sample, at);
    renderEnergy(4096);
    audioStopSample(sample);
    renderEnergy(512);
    EXPECT_GT(renderEnergy(4096).total(), 1e-3);
}

// The energy of a title a while after it started, once its stream feeds.
double titleEnergy(const std::filesystem::path& file) {
    const uint32_t title = audioOpenStream(file.c_str());
    EXPECT_NE(title, 0u) << file;
    if (!title) return 0;
    audioPlayStream(title, true);
    double energy = 0;
    for (int32_t i = 0; i < 200 && energy == 0; ++i) {
        energy = renderEnergy(1024).total();
        if (energy == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    energy = renderEnergy(8192).total();
    audioStopChannel(title);
    return energy;
}

TEST_F(AudioLibrary, AQuietTitlePlaysAsQuietAsItWasMade) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("gorv-titles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return folder / name;
    };
    const double loud = titleEnergy(write("loud.wav", floatSineWav(440.0f, 1.0f, 1.0f)));
    const double quiet = titleEnergy(write("quiet.wav", floatSineWav(440.0f, 1.0f, 0.1f)));
    ASSERT_GT(quiet, 0.0);
    EXPECT_NEAR(10.0 * std::log10(loud / quiet), 20.0, 0.5);
    // A pipe is no title: it is refused at once instead of waiting for a writer.
    const std::filesystem::path pipe = folder / "pipe.ogg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(audioOpenStream(pipe.c_str()), 0u);
    EXPECT_EQ(audioLoadModule(pipe.c_str()), 0u);
    std::filesystem::remove_all(folder);
}

}  // namespace
