// What the "Objekttexturen" and "Kartentexturen" tabs show and export: a
// texture entry unpacked into the working texture, the pixels of the colour
// and alpha previews and of the tile previews, and the working picture as a
// 24-bit BMP file.

#include <algorithm>
#include <cmath>

#include "datafiles/datafiles_state.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"

namespace {

// The 14-byte file header plus the 40-byte info header.
constexpr uint32_t kBmpHeadersSize = 54;

// The blend of one channel: (1 - a) x background + a x picture + 0.5,
// truncated, a in single precision.
uint8_t blend(float a, uint8_t background, uint8_t picture) {
    // For example, with a = 0.5, background 0 and picture 255, the result is 0 + 127.5 + 0.5 =
    // 128.
    return static_cast<uint8_t>((1.0f - a) * static_cast<float>(background) + a * static_cast<float>(picture) + 0.5f);
}

}  // namespace

bool viewTexture(int32_t directoryIndex) {
    const ArchiveDirectory& directory = archiveDirectories.textureDirectory;
    if (directoryIndex < 0 || directoryIndex >= directory.count) return false;
    std::vector<uint8_t> bytes;
    TexturePayload texture;
    const std::string path = editorArchivePath(kTextureArchive);
    if (!unpackArchiveEntry(path.c_str(), directory.records[directoryIndex], bytes) ||
        !readTexturePayload(bytes, texture))
        return false;
    const std::size_t width = texture.width;
    const std::size_t height = texture.height;
    // The payload must be exactly 8 bytes plus 4 per pixel; a 64 x 64 texture therefore needs
    // 16392 bytes.
    if (bytes.size() != 8 + 4 * width * height) return false;

    EditorTexture& working = editorTexture;
    working.textureWidth = static_cast<int32_t>(width);
    working.textureHeight = static_cast<int32_t>(height);
    // Setting the alpha size equal to the texture size is what lets previewPixels treat this alpha
    // as belonging to the picture.
    working.alphaWidth = working.textureWidth;
    working.alphaHeight = working.textureHeight;
    working.textureColour.assign(width * height * 3, 0);
    working.textureAlpha.assign(width * height, 0);
    // Plane row r goes to buffer row height - 1 - r, and colours are stored blue first. With a
    // height of 4, plane row 0 lands in buffer row 3.
    for (std::size_t r = 0; r < height; ++r) {
        const std::size_t row = (height - 1 - r) * width;
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t plane = r * width + x;
            uint8_t* colour = &working.textureColour[(row + x) * 3];
            colour[0] = texture.blue[plane];
            colour[1] = texture.green[plane];
            colour[2] = texture.red[plane];
            working.textureAlpha[row + x] = texture.alpha[plane];
        }
    }
    return true;
}

// Returns colour pixels, a blended alpha view, or a grey alpha map when no picture is loaded. The
// output is RGB, top row first. When nothing fits, it returns an empty vector and leaves width and
// height unchanged.
std::vector<uint8_t> previewPixels(bool alphaView, int32_t& width, int32_t& height) {
    const EditorTexture& working = editorTexture;
    const bool picture = working.textureWidth > 0 && working.textureHeight > 0 &&
                         working.textureColour.size() ==
                             std::size_t(working.textureWidth) * std::size_t(working.textureHeight) * 3;
    const bool alphaOfPicture = picture && working.alphaWidth == working.textureWidth &&
                                working.alphaHeight == working.textureHeight &&
                                working.textureAlpha.size() * 3 == working.textureColour.size();
    std::vector<uint8_t> pixels;
    if (!alphaView || alphaOfPicture) {
        if (!picture) return pixels;
        width = working.textureWidth;
        height = working.textureHeight;
    } else {
        // The grey alpha-only view needs no picture at all; a picture whose alpha size does not
        // match gives an empty result.
        if (picture || working.alphaWidth <= 0 || working.alphaHeight <= 0 ||
            working.textureAlpha.size() != std::size_t(working.alphaWidth) * std::size_t(working.alphaHeight))
            return pixels;
        width = working.alphaWidth;
        height = working.alphaHeight;
    }
    const auto& background = working.previewBackground;
    pixels.resize(std::size_t(width) * std::size_t(height) * 3);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The buffer holds the bottom row first, so output row y reads buffer row height - 1 -
            // y.
            const std::size_t source = std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x);
            uint8_t* out = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            if (!picture) {
                out[0] = out[1] = out[2] = working.textureAlpha[source];
                continue;
            }
            const uint8_t* colour = &working.textureColour[source * 3];
            if (!alphaView) {
                // Stored BGR becomes RGB.
                out[0] = colour[2];
                out[1] = colour[1];
                out[2] = colour[0];
                continue;
            }
            // A pure black pixel shows as plain background whatever its alpha.
            const bool black = colour[0] == 0 && colour[1] == 0 && colour[2] == 0;
            const float a = black ? 0.0f : static_cast<float>(working.textureAlpha[source]) * (1.0f / 255.0f);
            // The output is in RGB order, so the red background blends with colour[2], the stored
            // red.
            out[0] = blend(a, background.red, colour[2]);
            out[1] = blend(a, background.green, colour[1]);
            out[2] = blend(a, background.blue, colour[0]);
        }
    }
    return pixels;
}

std::vector<uint8_t> tilePreviewPixels(bool bitmap1) {
    const std::array<uint8_t, kTileBytes>& tile = bitmap1 ? editorTiles.tileBitmap1 : editorTiles.tileBitmap2;
    std::vector<uint8_t> pixels(kTileBytes);
    for (int32_t y = 0; y < kTileSide; ++y) {
        for (int32_t x = 0; x < kTileSide; ++x) {
            // The same row flip and BGR-to-RGB swap as the texture preview.
            const uint8_t* source = &tile[std::size_t((kTileSide - 1 - y) * kTileSide + x) * 3];
            uint8_t* out = &pixels[std::size_t(y * kTileSide + x) * 3];
            out[0] = source[2];
            out[1] = source[1];
            out[2] = source[0];
        }
    }
    return pixels;
}

std::vector<uint8_t> bmpFileBytes(int32_t width, int32_t height, std::span<const uint8_t> rows) {
    // Negative sizes count as 0.
    const uint32_t rowBytes = static_cast<uint32_t>(std::max(width, 0)) * 3;
    // Each row is padded to a multiple of 4 bytes; for example, width 5 gives 15 bytes and a
    // stride of 16, with 1 padding byte.
    const uint32_t stride = (rowBytes + 3) / 4 * 4;
    const uint32_t imageSize = stride * static_cast<uint32_t>(std::max(height, 0));
    ByteWriter file;
    file.write("BM", 2);
    file.u32(kBmpHeadersSize + imageSize);
    file.u32(0);
    file.u32(kBmpHeadersSize);
    // Info header: its size, the width, a positive height (so rows run bottom-up), 1 plane, 24
    // bits, no compression, the image size, and four zero fields.
    file.u32(40);
    file.i32(width);
    file.i32(height);
    file.u16(1);
    file.u16(24);
    file.u32(0);
    file.u32(imageSize);
    for (int i = 0; i < 4; ++i) file.u32(0);
    const std::vector<uint8_t> padding(stride - rowBytes, 0);
    // Rows are written in the order given, and writing stops at the first row that rows cannot
    // supply in full.
    for (int32_t row = 0; row < height; ++row) {
        const std::size_t start = std::size_t(row) * rowBytes;
        if (start + rowBytes > rows.size()) break;
        file.write(rows.subspan(start, rowBytes));
        file.write(padding);
    }
    return file.bytes();
}

bool writeBmpFile(const char* path) {
    const EditorTexture& working = editorTexture;
    if (working.textureWidth <= 0 || working.textureHeight <= 0 ||
        working.textureColour.size() != std::size_t(working.textureWidth) * std::size_t(working.textureHeight) * 3)
        return false;
    // The working colour buffer is already BGR with the bottom row first, which is the layout BMP
    // pixel data uses, so it is passed as is.
    return writeFileAtomically(path, bmpFileBytes(working.textureWidth, working.textureHeight, working.textureColour));
}
