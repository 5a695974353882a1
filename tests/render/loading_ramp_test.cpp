// The reveal of a loading picture by progress: opaque columns, the soft
// edge and the transparent rest, within the slot's own block.

#include <gtest/gtest.h>

#include "render/render.h"
#include "render/render_state.h"

namespace {

int32_t alphaAt(int32_t slot, int32_t column, int32_t row = 0) {
    const WindowTextur& texture = textureTable.windowTextures[slot];
    return texture.pixels[(std::size_t(row) * std::size_t(texture.width) + std::size_t(column)) * 4 + 3];
}

TEST(LoadingRamp, RevealsFromTheLeftWithASoftEdge) {
    storePicture(textureTable.windowTextures[998], std::vector<uint8_t>(256 * 256 * 4, 77), 256, 256);
    struct Case {
        float progress;
        int32_t column;
        int32_t alpha;
    };
    const Case cases[] = {
        {0.0f, 0, 0},     {0.0f, 255, 0},   {0.5f, 80, 255}, {0.5f, 81, 252}, {0.5f, 174, 3},
        {0.5f, 175, 0},   {0.2f, 0, 188},   {0.2f, 69, 3},   {0.2f, 70, 0},   {1.0f, 0, 255},
        {1.0f, 255, 255}, {7.0f, 255, 255}, {-3.0f, 0, 0},
    };
    for (const Case& c : cases) {
        setLoadingRamp(c.progress, 998);
        EXPECT_EQ(alphaAt(998, c.column), c.alpha) << c.progress << " column " << c.column;
        EXPECT_EQ(alphaAt(998, c.column, 255), c.alpha) << c.progress << " column " << c.column;
    }
    // Only the alpha bytes change.
    EXPECT_EQ(textureTable.windowTextures[998].pixels[0], 77);
    textureTable.windowTextures[998] = WindowTextur{};
}

TEST(LoadingRamp, StaysInsideTheSlotsBlock) {
    // Empty, and smaller than the ramp: nothing is written outside.
    setLoadingRamp(0.5f, 999);
    EXPECT_TRUE(textureTable.windowTextures[999].pixels.empty());
    storePicture(textureTable.windowTextures[999], std::vector<uint8_t>(16 * 8 * 4, 9), 16, 8);
    setLoadingRamp(1.0f, 999);
    EXPECT_EQ(alphaAt(999, 15, 7), 255);
    EXPECT_EQ(textureTable.windowTextures[999].pixels.size(), 16u * 8u * 4u);
    textureTable.windowTextures[999] = WindowTextur{};
    setLoadingRamp(0.5f, 1000);
}

}  // namespace
