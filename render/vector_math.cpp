/*
 * Fills a 360-entry sine table once and answers whole-degree sine and cosine by wrapping any angle
 * into 0 to 359 (-450 gives 270) and indexing it; cosDeg indexes angle - 90, so it returns minus
 * the cosine.
 */
#include "render/vector_math.h"

#include <cmath>

namespace {

std::array<float, 360> makeSinTable() {
    std::array<float, 360> table{};
    for (int i = 0; i < 360; ++i) table[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(i * M_PI / 180.0));
    return table;
}

int32_t wrapDegrees(int64_t angle) {
    angle %= 360;
    return static_cast<int32_t>(angle < 0 ? angle + 360 : angle);
}

}  // namespace

const std::array<float, 360> sinTable = makeSinTable();

float sinDeg(int32_t angle) { return sinTable[static_cast<std::size_t>(wrapDegrees(angle))]; }

float cosDeg(int32_t angle) { return sinTable[static_cast<std::size_t>(wrapDegrees(int64_t{angle} - 90))]; }
