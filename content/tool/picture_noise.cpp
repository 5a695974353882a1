// Deterministic noise for the generated pictures.

#include "content/tool/texture_content.h"

#include <cmath>

namespace {

// Scrambles all 32 bits of its input. hashUnit applies it to each of its three inputs.
uint32_t mix(uint32_t value) {
    value ^= value >> 16;
    value *= 0x7FEB352Du;
    value ^= value >> 15;
    value *= 0x846CA68Bu;
    value ^= value >> 16;
    return value;
}

// Smoothstep: 0 gives 0, 0.5 gives 0.5 and 1 gives 1, with zero slope at both ends, so the blend
// has no visible crease at cell borders.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

float hashUnit(uint32_t a, uint32_t b, uint32_t seed) {
    // Keeps the low 24 bits and divides by 2^24 - 1. The result lies in [0, 1] and is the same for
    // every call with the same a, b and seed.
    return static_cast<float>(mix(a * 0x9E3779B1u ^ mix(b + 0x632BE5ABu) ^ mix(seed)) & 0xFFFFFF) / 16777215.0f;
}

float tiledNoise(int x, int y, int size, int period, uint32_t seed) {
    // Cells are size / period pixels wide. Size 64 with period 4 gives 16-pixel cells, so x = 24
    // falls in cell 1 at fraction 0.5.
    const float cell = static_cast<float>(size) / static_cast<float>(period);
    const float fx = static_cast<float>(x) / cell;
    const float fy = static_cast<float>(y) / cell;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float tx = smooth(fx - static_cast<float>(x0));
    const float ty = smooth(fy - static_cast<float>(y0));
    auto corner = [&](int cx, int cy) {
        // Corner indices wrap modulo period; adding period first makes negative indices wrap as
        // well. The corner past the last cell reuses column 0, so the noise tiles over size
        // pixels.
        return hashUnit(static_cast<uint32_t>((cx % period + period) % period),
                        static_cast<uint32_t>((cy % period + period) % period), seed);
    };
    const float top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * tx;
    const float bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

float tiledFractalNoise(int x, int y, int size, int period, uint32_t seed) {
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    // At most four octaves, each with twice the period and half the weight, stopping once period
    // exceeds size. Period 4 at size 64 runs 4, 8, 16 and 32; period 8 runs 8, 16, 32 and 64.
    for (int octave = 0; octave < 4 && period <= size; ++octave) {
        // Each octave gets its own seed, so the layers do not repeat one another.
        sum += weight * tiledNoise(x, y, size, period, seed + static_cast<uint32_t>(octave) * 7919u);
        total += weight;
        weight *= 0.5f;
        period *= 2;
    }
    // Dividing by the summed weights keeps the result in [0, 1]. If the first period already
    // exceeds size, no octave runs and the midpoint 0.5 is returned.
    return total > 0.0f ? sum / total : 0.5f;
}
