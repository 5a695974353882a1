// The built DATA\Sounds.dat read back: every sample of the game's fixed
// sample slots is there under its bare name as a mono 16-bit PCM WAV file,
// and the looping ones run on from their end into their start.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "tests/content/texture_archive.h"

namespace {

struct StaticSample {
    const char* name;
    bool loop;
};

// The fixed sample slots 0 to 38 in order.
constexpr StaticSample kStaticSamples[] = {
    {"Move", false},           {"Mech0", false},          {"Mech1", false},          {"Mech2", false},
    {"Mech3", false},          {"Mech4", false},          {"Tank", true},            {"Auto", true},
    {"lk", true},              {"hubi", true},            {"boot", true},            {"boot", true},
    {"u-boot", true},          {"inf", true},             {"motInf", true},          {"env_crush1", false},
    {"Laser2", true},          {"Flammer", false},        {"ak2", false},            {"ak5", false},
    {"ak10", false},           {"ak20", false},           {"wep_gauss_fire", false}, {"MG", false},
    {"sturmg", false},         {"bigexplo", false},       {"explo2", false},         {"uhr", true},
    {"nahk", false},           {"feuer2", true},          {"jumpjet", true},         {"wep_lrm05_fire", false},
    {"wep_lrm10_fire", false}, {"wep_lrm15_fire", false}, {"wep_lrm20_fire", false}, {"wep_srm2_fire", false},
    {"wep_srm4_fire", false},  {"wep_srm6_fire", false},  {"applaus", false},
};
static_assert(std::size(kStaticSamples) == 39);

struct Wav {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    std::vector<int16_t> samples;
};

// Walks the RIFF chunks; false when the file is no complete PCM WAV.
bool readWav(const std::vector<uint8_t>& bytes, Wav& wav, std::string& why) {
    ByteReader reader(bytes);
    if (reader.u32() != 0x46464952u || reader.u32() != bytes.size() - 8 || reader.u32() != 0x45564157u) {
        why = "no RIFF WAVE header with the file's length";
        return false;
    }
    bool haveFormat = false;
    while (reader.ok() && reader.remaining() >= 8) {
        const uint32_t id = reader.u32();
        const uint32_t size = reader.u32();
        if (size > reader.remaining()) break;
        if (id == 0x20746D66u) {  // "fmt "
            wav.format = reader.u16();
            wav.channels = reader.u16();
            wav.sampleRate = reader.u32();
            reader.u32();  // bytes a second
            reader.u16();  // block align
            wav.bitsPerSample = reader.u16();
            reader.skip(size - 16);
            haveFormat = true;
        } else if (id == 0x61746164u) {  // "data"
            if (!haveFormat || size % 2 != 0) break;
            for (uint32_t i = 0; i < size / 2; ++i) wav.samples.push_back(static_cast<int16_t>(reader.u16()));
            return reader.ok();
        } else {
            reader.skip(size);
        }
    }
    why = "no format chunk followed by a whole data chunk";
    return false;
}

TEST(ContentSounds, EveryStaticSampleIsAMono16BitWav) {
    const std::string path = gameFile("DATA\\Sounds.dat");
    auto directory = std::make_unique<SoundDirectory>();
    std::string error;
    ASSERT_TRUE(scanArchiveFile(path.c_str(), *directory, &error)) << path << ": " << error;
    for (const StaticSample& sample : kStaticSamples) {
        SCOPED_TRACE(sample.name);
        const int32_t index = findArchiveEntry(*directory, sample.name);
        ASSERT_GE(index, 0);
        // The game looks names up without regard to case; ours are stored as it asks for them.
        EXPECT_STREQ(directory->names[index], sample.name);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(unpackArchiveEntry(path.c_str(), directory->records[index], bytes, &error)) << error;
        Wav wav;
        ASSERT_TRUE(readWav(bytes, wav, error)) << error;
        EXPECT_EQ(wav.format, 1);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.bitsPerSample, 16);
        EXPECT_GE(wav.sampleRate, 11025u);
        ASSERT_GE(wav.samples.size(), wav.sampleRate / 50) << "shorter than 20 ms";
        int peak = 0;
        for (int16_t value : wav.samples) peak = std::max(peak, std::abs(int{value}));
        EXPECT_GT(peak, 8000) << "hardly audible";
        if (sample.loop) {
            // No click where the loop starts over: the step from the last
            // sample to the first is no larger than the sound's own steps.
            int largestStep = 0;
            for (std::size_t i = 1; i < wav.samples.size(); ++i)
                largestStep = std::max(largestStep, std::abs(int{wav.samples[i]} - int{wav.samples[i - 1]}));
            const int step = std::abs(int{wav.samples.front()} - int{wav.samples.back()});
            EXPECT_LE(step, largestStep) << "the loop jumps by " << step;
        }
    }
}

}  // namespace
