// The table sines: whole degrees wrapped into one turn, and the cosine with
// the sign every caller is built on.

#include <gtest/gtest.h>

#include "render/vector_math.h"

namespace {

TEST(VectorMath, SinesAndMinusCosinesOfWholeDegrees) {
    struct Case {
        int32_t angle;
        float sine;
        float minusCosine;
    };
    const Case cases[] = {
        {0, 0.0f, -1.0f},    {90, 1.0f, 0.0f},    {180, 0.0f, 1.0f},   {270, -1.0f, 0.0f},
        {450, 1.0f, 0.0f},   {-90, -1.0f, 0.0f},  {360, 0.0f, -1.0f},  {-60, -0.8660254f, -0.5f},
        {-300, 0.8660254f, -0.5f}, {720 + 30, 0.5f, -0.8660254f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(sinDeg(c.angle), c.sine, 1e-6) << c.angle;
        EXPECT_NEAR(cosDeg(c.angle), c.minusCosine, 1e-6) << c.angle;
    }
}

}  // namespace
