/*
 * Holds the table of window texture slots and the helpers that allocate, reset, resize and flip
 * them. It also provides the range checks the painters rely on: windowTexture rejects slot numbers
 * outside the table, and slotArea limits a slot to the rows its pixel vector really holds.
 */
#include "render/paint/paint_pixels.h"
#include "render/render_paint.h"

#include <algorithm>
#include <cstring>

TextureTable textureTable;

PixelArea bufferArea(uint8_t* buffer, int width, int height) {
    // An empty area makes at() return null everywhere, so painters write nothing.
    if (buffer == nullptr || width <= 0 || height <= 0) return {};
    return {buffer, width, height};
}

PixelArea slotArea(WindowTextur& texture) {
    if (texture.width <= 0 || texture.height <= 0) return {};
    const int64_t rowBytes = int64_t{texture.width} * 4;
    // For example, width 256 and height 256 with only 256 * 4 * 100 bytes gives 100 rows.
    const int64_t rows =
        std::min<int64_t>(texture.height, static_cast<int64_t>(texture.pixels.size()) / rowBytes);
    if (rows == 0) return {};
    return {texture.pixels.data(), texture.width, rows};
}

WindowTextur* windowTexture(int slot) {
    if (slot < 0 || slot >= kWindowTextureCount) return nullptr;
    return &textureTable.windowTextures[slot];
}

void newTextureBlock(int slot, int width, int height) {
    WindowTextur* texture = windowTexture(slot);
    if (texture == nullptr) return;
    // A negative size becomes 0, which gives an empty block.
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The new block is zero-filled, and the used size below is reset to the whole block.
    texture->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    texture->width = width;
    texture->height = height;
    texture->usedWidth = width;
    texture->usedHeight = height;
}

void emptyTextureSlot(int slot) {
    WindowTextur* texture = windowTexture(slot);
    if (texture == nullptr) return;
    *texture = WindowTextur{};
}

void setTextureUsedSize(int slot, int usedWidth, int usedHeight) {
    WindowTextur* texture = windowTexture(slot);
    if (texture == nullptr) return;
    // Not checked against the block; slotArea and paintSolid limit any writes later.
    texture->usedWidth = usedWidth;
    texture->usedHeight = usedHeight;
}

void flipTextureVertical(int slot) {
    const WindowTextur* texture = windowTexture(slot);
    // Turns only the used height, so rows below it stay where they are.
    if (texture != nullptr) flipTextureRows(slot, texture->usedHeight);
}

void flipTextureRows(int slot, int64_t rows) {
    WindowTextur* texture = windowTexture(slot);
    if (texture == nullptr) return;
    const PixelArea area = slotArea(*texture);
    std::vector<uint8_t> line(static_cast<size_t>(area.width) * 4);
    // With rows = 70, rows 0 and 69 swap, and so on up to rows 34 and 35; with an odd count, the
    // middle row stays put.
    for (int64_t r = 0; r < rows / 2; ++r) {
        // A row count past the block pairs rows that are not there: those
        // pairs stay as they are.
        uint8_t* upper = area.at(0, r);
        uint8_t* lower = area.at(0, rows - 1 - r);
        if (upper == nullptr || lower == nullptr) continue;
        std::memcpy(line.data(), upper, line.size());
        std::memcpy(upper, lower, line.size());
        std::memcpy(lower, line.data(), line.size());
    }
}
