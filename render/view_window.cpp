// What a frame works out before it draws: the game mode without its overlay
// offset, the pulse of turning markers, the view direction with its yaw and
// tilt, and the window of hexes the camera can see.

#include <algorithm>
#include <cmath>

#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

DisplaySettings displaySettings;
VisibleWindow visibleWindow;

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kAlwaysVisible = 5.0f;
// Cosine limit: a hex passes the cone when the angle between the view direction and the hex is
// under about 36 degrees.
constexpr float kViewCone = 0.81f;

}  // namespace

// The first offset in this order that gameMode exceeds is subtracted; a mode at or below all four
// comes back unchanged.
int32_t baseMode(int32_t gameMode) {
    // Only one overlay offset is taken off.
    for (int32_t offset : {kModeChatOffset, kModeStatusSheetOffset, kModeMenuOffset, kModeMessageWindowOffset})
        if (gameMode > offset) return gameMode - offset;
    return gameMode;
}

// Clock / 4 wrapped to 0 to 359: 1500 gives 15, and -8 gives 358.
int32_t pulseAngle(int32_t lastStepClock) {
    const int32_t angle = (lastStepClock / 4) % 360;
    return angle < 0 ? angle + 360 : angle;
}

// Yaw is 0 looking along +y and -90 along +x; tilt is 90 for a level view, 0 straight down and 180
// straight up.
ViewAngles viewAngles(const float eye[3], const float target[3]) {
    ViewAngles view{};
    Vec3& d = view.direction;
    subVec3(d, target, eye);
    normalizeVec3(d, d.x, d.y, d.z);
    view.yaw = std::atan2(-d.x, d.y) * kDegreesPerRadian;
    view.tilt = std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y)) * kDegreesPerRadian + 90.0f;
    return view;
}

// Tests hexes in columns hx ± (distance + 2) and in rows from hy - distance up to but not
// including hy + distance, clipped to the map and grid. A hex passes when its mesh exists and its
// first vertex, at cull height, lies within 5 of the origin, or within viewDistance and inside the
// cone. With nothing passing, firstRow 0 and lastRow -1 leave every row outside.
void computeVisibleWindow(const float eye[3], const Vec3& direction) {
    VisibleWindow& window = visibleWindow;
    window.firstRow = 0;
    window.lastRow = -1;
    const int32_t distance = displaySettings.viewDistance;
    int32_t hx = 0, hy = 0;
    worldToHex(eye[0], eye[1], hx, hy);
    const int32_t firstColumn = std::max(hx - distance - 2, 0);
    const int32_t endColumn = std::min({hx + distance + 2, mapState.mapWidth, kHexGridColumns});
    const int32_t firstRow = std::max(hy - distance, 0);
    const int32_t endRow = std::min({hy + distance, mapState.mapHeight, kHexMeshGridRows});
    // The origin sits one direction vector behind the eye.
    const float origin[3] = {eye[0] - direction.x, eye[1] - direction.y, eye[2] - direction.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    bool anyVisible = false;
    for (int32_t r = firstRow; r < endRow; ++r) {
        // A row in which no hex passes draws nothing, whatever it held before.
        window.firstColumn[r] = 0;
        window.lastColumn[r] = -1;
        bool rowVisible = false;
        for (int32_t c = firstColumn; c < endColumn; ++c) {
            const HexMesh* mesh = terrainMeshState.hexMeshGrid[hexMeshIndex(c, r)];
            if (!mesh) continue;
            const float v[3] = {mesh->vx[0] - origin[0], mesh->vy[0] - origin[1], mesh->cullHeight - origin[2]};
            const float length = static_cast<float>(lengthVec3(v[0], v[1], v[2]));
            const bool visible = length < kAlwaysVisible ||
                                 (length < static_cast<float>(distance) && dotVec3(d, v) / length > kViewCone);
            if (!visible) continue;
            if (!anyVisible) window.firstRow = r;
            if (!rowVisible) window.firstColumn[r] = c;
            window.lastColumn[r] = c;
            anyVisible = rowVisible = true;
        }
        if (rowVisible) window.lastRow = r;
    }
}

// The row checks come first, so firstColumn and lastColumn are only read for rows inside the
// window.
bool inVisibleWindow(int32_t column, int32_t row) {
    const VisibleWindow& window = visibleWindow;
    return row >= window.firstRow && row <= window.lastRow && row < kHexMeshGridRows &&
           column >= window.firstColumn[row] && column <= window.lastColumn[row];
}
