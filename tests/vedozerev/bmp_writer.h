#pragma once
// Writes BMP files for the editor's picture loaders and their fuzz seeds.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/bytes.h"

// A BMP as the editor's loaders expect it: 14-byte file header, 40-byte info
// header, for 8-bit pictures a 256-entry palette, then the rows bottom row
// first, each padded to 4 bytes. pixels holds the rows tightly packed.
inline std::vector<uint8_t> makeBmp(int32_t width, int32_t height, uint16_t bitsPerPixel,
                                    const std::vector<uint8_t>& pixels, uint32_t compression = 0,
                                    const char* signature = "BM") {
    const uint32_t rowBytes = static_cast<uint32_t>(width > 0 ? width : 0) * (bitsPerPixel / 8);
    const uint32_t stride = (rowBytes + 3) / 4 * 4;
    const uint32_t rows = static_cast<uint32_t>(height > 0 ? height : -height);
    const uint32_t paletteBytes = bitsPerPixel == 8 ? 1024 : 0;
    const uint32_t offset = 54 + paletteBytes;
    ByteWriter writer;
    writer.write(signature, 2);
    writer.u32(offset + stride * rows);
    writer.u32(0);
    writer.u32(offset);
    writer.u32(40);
    writer.i32(width);
    writer.i32(height);
    writer.u16(1);
    writer.u16(bitsPerPixel);
    writer.u32(compression);
    writer.u32(stride * rows);
    for (int i = 0; i < 4; ++i) writer.u32(0);
    // An inverted grey palette: applying it would change every value.
    for (uint32_t i = 0; i < paletteBytes / 4; ++i) {
        const uint8_t grey = static_cast<uint8_t>(255 - i);
        writer.write(std::vector<uint8_t>{grey, grey, grey, 0});
    }
    std::size_t next = 0;
    for (uint32_t row = 0; row < rows && !pixels.empty(); ++row) {
        writer.write(std::span<const uint8_t>(pixels.data() + next, rowBytes));
        next += rowBytes;
        writer.write(std::vector<uint8_t>(stride - rowBytes, 0));
    }
    return writer.bytes();
}
