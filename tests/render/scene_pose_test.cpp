// Animation frames and a unit's drawn pose across the life of an
// animation: ahead of its start, on its way, at its end, beyond it, and
// with no duration at all.

#include <gtest/gtest.h>

#include <algorithm>

#include "render/render.h"
#include "rules/unit_record.h"

namespace {

TEST(ScenePose, FramesCountThirtyThreeMillisecondsUpToTheLast) {
    const struct {
        int32_t clock, start, frame;
    } cases[] = {
        {1000, 1000, 0}, {1032, 1000, 0}, {1033, 1000, 1}, {1000 + 119 * 33, 1000, 119},
        {90000, 1000, 119}, {1000, 1990, 0},   // started ahead of the clock
        {-5, -71, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(animationFrame(c.clock, c.start), c.frame) << c.clock << " " << c.start;
}

TEST(ScenePose, AUnitMovesFromItsStartTowardItsTarget) {
    UnitRecord unit{};
    const float start[4] = {1, 2, 3, 0}, target[4] = {3, 2, 5, 60};
    std::copy(start, start + 4, unit.worldPos);
    std::copy(target, target + 4, unit.animTarget);
    unit.animStart = 1000;
    const struct {
        const char* what;
        int32_t duration, clock;
        float pose[4];
        int32_t frame;
    } cases[] = {
        {"half way", 1000, 1500, {2, 2, 4, 30}, 15},
        {"at the end", 1000, 2000, {3, 2, 5, 60}, 30},
        {"beyond the end", 1000, 2500, {4, 2, 6, 90}, 45},
        {"not begun", 1000, 10, {1, 2, 3, 0}, 0},
        {"no duration", 0, 1200, {3, 2, 5, 60}, 6},
    };
    for (const auto& c : cases) {
        unit.animDuration = c.duration;
        float pose[4];
        EXPECT_EQ(unitPose(unit, c.clock, pose), c.frame) << c.what;
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(pose[i], c.pose[i]) << c.what << " " << i;
    }
}

}  // namespace
