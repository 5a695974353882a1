// The reveal of a loading picture: opaque from its left edge up to the
// progress, a soft edge of 94 columns, transparent beyond.

#include <algorithm>
#include <cmath>

#include "render/render.h"
#include "render/render_state.h"

void setLoadingRamp(float progress, int32_t slot) {
    if (slot < 0 || slot >= kWindowTextureCount) return;
    WindowTextur& texture = textureTable.windowTextures[slot];
    const int32_t columns = std::min(texture.width, 256);
    if (columns <= 0 || texture.height <= 0 ||
        texture.pixels.size() != std::size_t(texture.width) * std::size_t(texture.height) * 4)
        return;
    // Progress outside 0 to 1 would write outside the columns of the ramp.
    const int32_t e = int32_t(350.0f * std::clamp(progress, 0.0f, 1.0f) + 0.5f);
    auto setColumn = [&](int32_t column, uint8_t alpha) {
        if (column < 0 || column >= columns) return;
        for (int32_t row = 0; row < texture.height; ++row)
            texture.pixels[(std::size_t(row) * std::size_t(texture.width) + std::size_t(column)) * 4 + 3] = alpha;
    };
    for (int32_t column = 0; column <= e - 95; ++column) setColumn(column, 255);
    if (e - 95 < 255 && e > 0) {
        for (int32_t column = e - 94; column <= e - 1; ++column) {
            const float value = 255.0f - float(column + 95 - e) / 95.0f * 255.0f + 0.5f;
            setColumn(column, uint8_t(int32_t(value)));
        }
    }
    for (int32_t column = std::max(e, 0); column < 256; ++column) setColumn(column, 0);
    texture.dirty = 1;
}
