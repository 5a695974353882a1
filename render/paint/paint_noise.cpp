/*
 * Fills window texture slots with random-coloured noise, solid rectangles and a bevelled grey
 * frame, and marks each slot it paints dirty. Each exported function looks the slot up with
 * windowTexture, returns quietly for a number outside the table, and passes the texture to
 * paintNoise or paintSolid. Those write only through the bounds-checked PixelArea from slotArea.
 * Noise colours come from gameRand, so how many draws a fill takes, and in what order, matters to
 * everything else that shares the generator. Status bar slots 0 and 1 get a see-through alpha when
 * the launcher option is set.
 */
#include "platform/random.h"
#include "render/paint/paint_pixels.h"
#include "render/render_paint.h"

#include <algorithm>

// Hooks into the launcher; statusBarTransparent is called only when it is set.
LauncherOptionCalls launcherOptionCalls;

namespace {

// Passed as alpha to leave each pixel's alpha byte as it is.
constexpr int kKeepAlpha = -1;

bool statusBarTransparent() {
    // An unset hook counts as opaque bars.
    return launcherOptionCalls.statusBarTransparent != nullptr &&
           launcherOptionCalls.statusBarTransparent();
}

// The status bars show the scene through their background when the player
// asks for it; every other panel is opaque.
int noiseAlpha(int slot) {
    // For example, slot 1 with the option on gives 100, and slot 5 gives 255 whatever the option
    // says.
    return (slot == 0 || slot == 1) && statusBarTransparent() ? 100 : 255;
}

uint8_t noiseChannel(int n) {
    const int draw = gameRand();
    // A value is drawn even when n is 0 or below, so the generator moves on just the same. For n =
    // 40, each channel lies in 0 to 39, which gives dark noise.
    return n > 0 ? static_cast<uint8_t>(draw % n) : 0;
}

// Draws for every pixel of the rectangle, written or not: peers that paint
// the same panel must leave the generator in the same state.
void paintNoise(WindowTextur& texture, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int n,
                int alpha) {
    // The rectangle is not clamped: pixels that at() rejects still take three draws each, as the
    // comment above requires.
    const PixelArea area = slotArea(texture);
    for (int64_t y = y1; y <= y2; ++y) {
        for (int64_t x = x1; x <= x2; ++x) {
            const uint8_t red = noiseChannel(n);
            const uint8_t green = noiseChannel(n);
            const uint8_t blue = noiseChannel(n);
            uint8_t* pixel = area.at(x, y);
            if (pixel == nullptr) continue;
            pixel[0] = red;
            pixel[1] = green;
            pixel[2] = blue;
            if (alpha != kKeepAlpha) pixel[3] = static_cast<uint8_t>(alpha);
        }
    }
}

void paintWholeTexture(WindowTextur& texture, int n, int alpha) {
    // Covers the declared width and height, not the used size.
    paintNoise(texture, 0, 0, int64_t{texture.width} - 1, int64_t{texture.height} - 1, n, alpha);
}

void paintSolid(WindowTextur& texture, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                uint8_t red, uint8_t green, uint8_t blue) {
    const PixelArea area = slotArea(texture);
    // Clamping to the area keeps every at() call below inside the block, so pixel is never null.
    // For example, x2 = 300 on a 256-wide block becomes 255, and an empty area leaves the loops
    // with nothing to do.
    x1 = std::max<int64_t>(x1, 0);
    y1 = std::max<int64_t>(y1, 0);
    x2 = std::min(x2, area.width - 1);
    y2 = std::min(y2, area.rows - 1);
    for (int64_t y = y1; y <= y2; ++y) {
        for (int64_t x = x1; x <= x2; ++x) {
            uint8_t* pixel = area.at(x, y);
            pixel[0] = red;
            pixel[1] = green;
            pixel[2] = blue;
            pixel[3] = 255;
        }
    }
}

}  // namespace

// Returns the slot even when it is out of range and nothing was painted.
int fillTextureNoise(int slot, int n) {
    WindowTextur* texture = windowTexture(slot);
    if (texture == nullptr) return slot;
    paintWholeTexture(*texture, n, noiseAlpha(slot));
    // A dirty slot is sent again when it is next drawn.
    texture->dirty = 1;
    return slot;
}

void fillTextureNoiseClear(int slot, int n) {
    WindowTextur* texture = windowTexture(slot);
    if (texture == nullptr) return;
    // Alpha 0 makes the whole noise fill fully transparent.
    paintWholeTexture(*texture, n, 0);
    texture->dirty = 1;
}

void fillTextureNoiseInset(int slot, int n) {
    WindowTextur* texture = windowTexture(slot);
    if (texture == nullptr) return;
    // Follows the status-bar option for any slot, not just 0 and 1 as noiseAlpha does.
    const int alpha = statusBarTransparent() ? 100 : 255;
    // Leaves a 5-pixel border untouched: on a 256 by 256 block, the noise covers x and y from 5 to
    // 250.
    paintNoise(*texture, 5, 5, int64_t{texture->width} - 6, int64_t{texture->height} - 6, n, alpha);
    texture->dirty = 1;
}

void fillTextureNoiseRect(int slot, int x1, int y1, int x2, int y2, int n) {
    WindowTextur* texture = windowTexture(slot);
    if (texture == nullptr) return;
    paintNoise(*texture, x1, y1, x2, y2, n, noiseAlpha(slot));
    texture->dirty = 1;
}

void fillTextureRect(int slot, int x1, int y1, int x2, int y2, uint8_t red, uint8_t green,
                     uint8_t blue) {
    WindowTextur* texture = windowTexture(slot);
    if (texture == nullptr) return;
    paintSolid(*texture, x1, y1, x2, y2, red, green, blue);
    texture->dirty = 1;
}

void drawTextureFrame(int slot) {
    WindowTextur* texture = windowTexture(slot);
    if (texture == nullptr) return;
    // The frame follows the used size, so any part of the block beyond it stays unframed.
    const int64_t u = texture->usedWidth;
    const int64_t v = texture->usedHeight;
    // Outer ring lit from the top left, inner ring the reverse: a raised bevel.
    struct Edge {
        int64_t x1, y1, x2, y2;
        uint8_t grey;
    };
    // With u = 256, the outer top edge runs from x 0 to 255 in grey 190, and the inner one from x
    // 1 to 254 in grey 130.
    const Edge edges[] = {
        {0, 0, u - 1, 0, 190},         {1, 1, u - 2, 1, 130},
        {0, 1, 0, v - 1, 190},         {1, 2, 1, v - 2, 130},
        {2, v - 2, u - 2, v - 2, 190}, {1, v - 1, u - 1, v - 1, 130},
        {u - 2, 2, u - 2, v - 2, 190}, {u - 1, 1, u - 1, v - 2, 130},
    };
    for (const Edge& edge : edges) {
        paintSolid(*texture, edge.x1, edge.y1, edge.x2, edge.y2, edge.grey, edge.grey, edge.grey);
    }
    texture->dirty = 1;
}

void fillTextureNoiseRange(int firstSlot, int lastSlot, int n, int usedWidth, int usedHeight) {
    // The slot range is clamped to the table, so out-of-range ends are cut off rather than
    // rejected.
    for (int slot = std::max(firstSlot, 0); slot <= std::min(lastSlot, kWindowTextureCount - 1);
         ++slot) {
        WindowTextur& texture = textureTable.windowTextures[slot];
        // Keeps each pixel's alpha, then stamps the same used size on every slot in the range.
        paintWholeTexture(texture, n, kKeepAlpha);
        texture.usedWidth = usedWidth;
        texture.usedHeight = usedHeight;
        texture.dirty = 1;
    }
}
