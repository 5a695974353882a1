/*
 * Copies an RGBA picture that is stored bottom row first into a buffer at (x, y), turning it
 * upright and dropping pixels that fall outside the buffer.
 */
#include "render/paint/paint_pixels.h"
#include "render/render_paint.h"

#include <cstring>

void blitPicture(const uint8_t* picture, int width, int height, int x, int y, uint8_t* buffer,
                 int bufferWidth, int bufferHeight) {
    if (picture == nullptr) return;
    const PixelArea area = bufferArea(buffer, bufferWidth, bufferHeight);
    for (int r = 0; r < height; ++r) {
        // Buffer row y + r takes picture row height - 1 - r.
        const uint8_t* line = picture + static_cast<size_t>(height - 1 - r) * width * 4;
        for (int c = 0; c < width; ++c) {
            uint8_t* pixel = area.at(int64_t{x} + c, int64_t{y} + r);
            if (pixel != nullptr) std::memcpy(pixel, line + static_cast<size_t>(c) * 4, 4);
        }
    }
}
