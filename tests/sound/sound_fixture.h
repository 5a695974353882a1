#pragma once
// Sounds made in code (a sine as a 16-bit WAV), and what a loopback device
// renders of them: the energy of the left and the right channel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/audio_library.h"

inline void putLE(std::vector<uint8_t>& out, uint32_t value, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A WAV of a sine of the frequency, the seconds long, in the channels given.
inline std::vector<uint8_t> sineWav(float frequency, float seconds, int32_t channels = 1, int32_t rate = 44100) {
    const uint32_t frames = uint32_t(seconds * float(rate));
    const uint32_t dataBytes = frames * uint32_t(channels) * 2;
    std::vector<uint8_t> out;
    for (char c : std::string("RIFF")) out.push_back(uint8_t(c));
    putLE(out, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt ")) out.push_back(uint8_t(c));
    putLE(out, 16, 4);
    putLE(out, 1, 2);
    putLE(out, uint32_t(channels), 2);
    putLE(out, uint32_t(rate), 4);
    putLE(out, uint32_t(rate * channels * 2), 4);
    putLE(out, uint32_t(channels * 2), 2);
    putLE(out, 16, 2);
    for (char c : std::string("data")) out.push_back(uint8_t(c));
    putLE(out, dataBytes, 4);
    for (uint32_t f = 0; f < frames; ++f) {
        const float value = 0.5f * std::sin(2.0f * 3.14159265f * frequency * float(f) / float(rate));
        for (int32_t c = 0; c < channels; ++c) putLE(out, uint32_t(uint16_t(int16_t(value * 32767.0f))), 2);
    }
    return out;
}

// A WAV of 32-bit floats: a sine of the frequency at the amplitude (1 is
// full scale), stereo.
inline std::vector<uint8_t> floatSineWav(float frequency, float seconds, float amplitude, int32_t rate = 44100) {
    const uint32_t frames = uint32_t(seconds * float(rate));
    const uint32_t dataBytes = frames * 2 * 4;
    std::vector<uint8_t> out;
    for (char c : std::string("RIFF")) out.push_back(uint8_t(c));
    putLE(out, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt ")) out.push_back(uint8_t(c));
    putLE(out, 16, 4);
    putLE(out, 3, 2);   // IEEE float
    putLE(out, 2, 2);
    putLE(out, uint32_t(rate), 4);
    putLE(out, uint32_t(rate * 2 * 4), 4);
    putLE(out, 2 * 4, 2);
    putLE(out, 32, 2);
    for (char c : std::string("data")) out.push_back(uint8_t(c));
    putLE(out, dataBytes, 4);
    for (uint32_t f = 0; f < frames; ++f) {
        const float value = amplitude * std::sin(2.0f * 3.14159265f * frequency * float(f) / float(rate));
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        putLE(out, bits, 4);
        putLE(out, bits, 4);
    }
    return out;
}

struct Energy {
    double left = 0;
    double right = 0;
    double total() const { return left + right; }
};

inline Energy renderEnergy(int32_t frames) {
    std::vector<float> out(std::size_t(frames) * 2);
    audioRenderLoopback(out.data(), frames);
    Energy energy;
    for (int32_t f = 0; f < frames; ++f) {
        energy.left += double(out[std::size_t(f) * 2]) * out[std::size_t(f) * 2];
        energy.right += double(out[std::size_t(f) * 2 + 1]) * out[std::size_t(f) * 2 + 1];
    }
    return energy;
}
