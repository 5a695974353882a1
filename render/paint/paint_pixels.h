#pragma once
// Bounds-checked access to the pixels of a slot or buffer, shared by the
// painters so that none of them can write past a block.

#include "render/render_state.h"

#include <cstdint>

// The rows of `width` RGBA pixels that a block really holds.
struct PixelArea {
    uint8_t* pixels = nullptr;
    int64_t width = 0;
    int64_t rows = 0;

    // The pixel at column x, row y, or null when it lies outside the block.
    uint8_t* at(int64_t x, int64_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= rows) return nullptr;
        return pixels + (y * width + x) * 4;
    }
};

PixelArea bufferArea(uint8_t* buffer, int width, int height);

// Trusts neither size field beyond the block that is there.
PixelArea slotArea(WindowTextur& texture);

// Null when the slot number lies outside the table.
WindowTextur* windowTexture(int slot);
