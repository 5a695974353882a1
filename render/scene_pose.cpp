// Where the scene draws an animated thing: the keyframe of its animation and
// a unit's position and heading between its start and its target.

#include <algorithm>

#include "render/render.h"
#include "rules/unit_record.h"

namespace {

constexpr int32_t kMillisecondsPerFrame = 33;
constexpr int32_t kLastFrame = 119;

}  // namespace

int32_t animationFrame(int32_t frameClock, int32_t start) {
    // An animation may be started ahead of the clock (loading does so); it
    // shows its first frame until then.
    const int64_t elapsed = int64_t(frameClock) - int64_t(start);
    if (elapsed < 0) return 0;
    return static_cast<int32_t>(std::min<int64_t>(elapsed / kMillisecondsPerFrame, kLastFrame));
}

int32_t unitPose(const UnitRecord& unit, int32_t frameClock, float pose[4]) {
    const int64_t elapsed = int64_t(frameClock) - int64_t(unit.animStart);
    float fraction = 0.0f;
    if (unit.animDuration <= 0) fraction = 1.0f;
    else if (elapsed > 0) fraction = static_cast<float>(elapsed) / static_cast<float>(unit.animDuration);
    for (int i = 0; i < 4; ++i) pose[i] = unit.worldPos[i] + (unit.animTarget[i] - unit.worldPos[i]) * fraction;
    return animationFrame(frameClock, unit.animStart);
}
