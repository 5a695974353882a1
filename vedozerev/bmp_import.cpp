// Loading BMP pictures into the working texture, and the TexturePayload built
// from it. The BMP headers are read field by field and only the few layouts
// the texture kinds allow are taken: "BM", uncompressed, the bit depth the
// rule asks for. 8-bit pixel bytes are grey or alpha values as they stand;
// the palette is never applied.

#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"
#include "vedozerev/bmp_support.h"

#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/messagebox.h"

#include <algorithm>

// The working picture that every loader fills and both payload builders read. A colour load sets
// textureColour (3 bytes per pixel, bottom row first) and its size. An alpha-map load sets
// textureAlpha (1 byte per pixel) and its own size. A load that fails any check leaves the texture
// as it was.
EditorTexture editorTexture;

namespace {

// Far above any texture the game can upload, and small enough that a
// picture's bytes fit 32 bits and its buffers stay within reason.
constexpr int32_t kMaxBitmapSide = 8192;
// Unit pictures have this one fixed size and are 8-bit grey. The loader widens them to three bytes
// per pixel.
constexpr int32_t kUnitPictureWidth = 112;
constexpr int32_t kUnitPictureHeight = 152;

const char* const kAlphaSizeMismatch = "Mu\xdf genauso gro\xdf sein, wie Textur!";

// side & (side - 1) clears the lowest set bit, so it is zero only for a single bit: 64 & 63 = 0,
// but 96 & 95 = 64.
bool isPowerOfTwo(int32_t side) { return side > 0 && (side & (side - 1)) == 0; }

bool sideInRange(int32_t side) { return side >= 1 && side <= kMaxBitmapSide; }

enum class LoadRule { font, unitPicture, general };

// An alpha map always takes the general rule, whatever the texture type. Fonts and unit pictures
// have their own rules only for their colour picture.
LoadRule ruleOf(bool alphaMap, int32_t textureType) {
    if (alphaMap) return LoadRule::general;
    if (textureType == textureTypeFont) return LoadRule::font;
    if (textureType == textureTypeUnitPicture) return LoadRule::unitPicture;
    return LoadRule::general;
}

// The range check comes first, so the font arithmetic only ever sees sides from 1 to 8192. Fonts
// need a width one above a multiple of 32 and a height one above a multiple of 4. So 257x129
// passes and 256x128 is refused.
bool sizeFitsRule(LoadRule rule, int32_t width, int32_t height) {
    if (!sideInRange(width) || !sideInRange(height)) return false;
    switch (rule) {
        case LoadRule::font: return (width - 1) % 32 == 0 && (height - 1) % 4 == 0;
        case LoadRule::unitPicture: return width == kUnitPictureWidth && height == kUnitPictureHeight;
        case LoadRule::general: return isPowerOfTwo(width) && isPowerOfTwo(height);
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

// Takes the rows as stored, bottom row first, each padded to 4 bytes in the
// file, into tightly packed rows. False when the file ends early.
bool readRows(std::span<const uint8_t> file, const BmpHeader& header, int32_t bytesPerPixel,
              std::vector<uint8_t>& pixels) {
    const uint64_t rowBytes = uint64_t(header.width) * bytesPerPixel;
    // Rounds a row up to whole 4-byte words: 5 pixels of 3 bytes make rowBytes 15 and stride 16.
    const uint64_t stride = (rowBytes + 3) / 4 * 4;
    // The last row needs no padding after it.
    const uint64_t needed = stride * uint64_t(header.height - 1) + rowBytes;
    // Done in 64 bits: the offset is 32-bit and both sides are at most 8192, so the sum cannot
    // wrap. The height is positive here because the only caller has already checked it.
    if (uint64_t{header.pixelDataOffset} + needed > file.size()) return false;
    // The rows keep the file's bottom-first order; buildPayload turns them upright.
    std::vector<uint8_t> rows(static_cast<std::size_t>(rowBytes * uint64_t(header.height)));
    for (int32_t row = 0; row < header.height; ++row) {
        const auto source = file.subspan(static_cast<std::size_t>(header.pixelDataOffset + stride * uint64_t(row)),
                                         static_cast<std::size_t>(rowBytes));
        std::copy(source.begin(), source.end(), rows.begin() + static_cast<std::ptrdiff_t>(rowBytes * uint64_t(row)));
    }
    // The caller's vector is replaced only after every row has been copied.
    pixels = std::move(rows);
    return true;
}

// The working colour picture as a payload, the alpha plane from alphaOf.
template <class AlphaOf>
bool buildPayload(AlphaOf&& alphaOf, std::vector<uint8_t>& payload) {
    const EditorTexture& working = editorTexture;
    const std::size_t width = static_cast<std::size_t>(working.textureWidth);
    const std::size_t height = static_cast<std::size_t>(working.textureHeight);
    // The colour plane must hold exactly width * height * 3 bytes, which every colour load keeps.
    // An empty picture gives false.
    if (width == 0 || height == 0 || working.textureColour.size() != width * height * 3) return false;
    TexturePayload texture;
    texture.width = static_cast<uint32_t>(width);
    texture.height = static_cast<uint32_t>(height);
    for (std::vector<uint8_t>* plane : {&texture.blue, &texture.green, &texture.red, &texture.alpha})
        plane->resize(width * height);
    // Plane row r is the picture's row r from the top: working row H - 1 - r.
    for (std::size_t r = 0; r < height; ++r) {
        // With height 4, payload row 0 reads working row 3. That is the picture's top row, because
        // the working rows are stored bottom first.
        const std::size_t source = (height - 1 - r) * width;
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t pixel = r * width + x;
            const uint8_t* colour = &working.textureColour[(source + x) * 3];
            texture.blue[pixel] = colour[0];
            texture.green[pixel] = colour[1];
            texture.red[pixel] = colour[2];
            // alphaOf gets the working (bottom-first) index. The alpha map is stored in that same
            // order, so its rows line up with the colour rows.
            texture.alpha[pixel] = alphaOf(source + x);
        }
    }
    payload.clear();
    return writeTexturePayload(texture, payload);
}

}  // namespace

// Reads the 14-byte file header (signature, size, reserved, pixel offset), then the info header up
// to its compression field. The skipped fields are read only to move past them.
bool readBmpHeader(std::span<const uint8_t> file, BmpHeader& header) {
    ByteReader reader(file);
    header.signature[0] = reader.u8();
    header.signature[1] = reader.u8();
    reader.u32();  // file size
    reader.u32();  // reserved
    header.pixelDataOffset = reader.u32();
    reader.u32();  // info header size
    header.width = reader.i32();
    header.height = reader.i32();
    reader.u16();  // planes
    header.bitsPerPixel = reader.u16();
    header.compression = reader.u32();
    return reader.ok();
}

bool isPlainBmp(const BmpHeader& header) {
    return header.signature[0] == 'B' && header.signature[1] == 'M' && header.compression == 0;
}

// A folder that cannot be opened gives an empty list, because the iterator reports through error
// instead of throwing. Only ASCII capitals are lowered before the ".bmp" comparison.
std::vector<std::filesystem::path> bmpFilesIn(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(where, error)) {
        std::string extension = file.path().extension().string();
        for (char& c : extension) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (extension == ".bmp" && file.is_regular_file(error)) files.push_back(file.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void showImpossibleSize(const char* path) {
    showMessageBox(kEditorCaption, std::string(path) + "\n" + "Unm\xf6gliche Gr\xf6\xdf" "e!");
}

bool loadBitmapFile(const char* path, bool alphaMap, int32_t textureType) {
    std::vector<uint8_t> file;
    if (!readFileBytes(path, file)) {
        showMessageBox(kEditorCaption, std::string(path) + "\nDie Datei kann nicht gelesen werden!");
        return false;
    }
    return loadBitmapBytes(file, path, alphaMap, textureType);
}

// Checks run in this order: header and plain layout, bit depth, size rule, alpha size, then the
// pixel data. Each failure shows its own message and returns false before editorTexture is
// touched.
bool loadBitmapBytes(std::span<const uint8_t> file, const char* path, bool alphaMap, int32_t textureType) {
    BmpHeader header{};
    if (!readBmpHeader(file, header) || !isPlainBmp(header)) {
        showMessageBox(kEditorCaption, std::string(path) + "\nKeine unkomprimierte BMP-Datei!");
        return false;
    }

    const LoadRule rule = ruleOf(alphaMap, textureType);
    // Alpha maps and unit pictures need 8 bits per pixel; fonts and general colour pictures need
    // 24.
    const uint16_t bitsWanted = (alphaMap || rule == LoadRule::unitPicture) ? 8 : 24;
    if (header.bitsPerPixel != bitsWanted) {
        showMessageBox(kEditorCaption, std::string(path) + "\nDas Bild braucht " + std::to_string(bitsWanted) +
                                           " Bit je Bildpunkt, die Datei hat " + std::to_string(header.bitsPerPixel) +
                                           "!");
        return false;
    }
    if (!sizeFitsRule(rule, header.width, header.height)) {
        showImpossibleSize(path);
        return false;
    }
    EditorTexture& working = editorTexture;
    // An alpha map is measured against the colour picture already loaded, so the colour picture
    // has to be loaded first.
    if (alphaMap && (header.width != working.textureWidth || header.height != working.textureHeight)) {
        showMessageBox(kEditorCaption, kAlphaSizeMismatch);
        return false;
    }

    std::vector<uint8_t> pixels;
    // bitsWanted / 8 is 1 or 3 bytes per pixel.
    if (!readRows(file, header, bitsWanted / 8, pixels)) {
        showMessageBox(kEditorCaption, std::string(path) + "\nDie Datei endet vor dem Ende des Bildes!");
        return false;
    }
    // An alpha load keeps the colour plane and changes only the alpha plane and its size.
    if (alphaMap) {
        working.textureAlpha = std::move(pixels);
        working.alphaWidth = header.width;
        working.alphaHeight = header.height;
        return true;
    }
    if (rule == LoadRule::unitPicture) {
        std::vector<uint8_t> grey(pixels.size() * 3);
        // Each grey byte fills all three channels, so a unit picture meets the same
        // 3-bytes-per-pixel size check in buildPayload as a 24-bit picture.
        for (std::size_t i = 0; i < pixels.size(); ++i) grey[i * 3] = grey[i * 3 + 1] = grey[i * 3 + 2] = pixels[i];
        pixels = std::move(grey);
    }
    working.textureColour = std::move(pixels);
    working.textureWidth = header.width;
    working.textureHeight = header.height;
    return true;
}

// Every pixel gets the same alpha value.
bool buildTexturePayload(uint8_t constantAlpha, std::vector<uint8_t>& payload) {
    return buildPayload([&](std::size_t) { return constantAlpha; }, payload);
}

// A colour picture loaded after the alpha map with another size makes this false until a matching
// alpha map is loaded.
bool buildTexturePayloadWithAlphaMap(std::vector<uint8_t>& payload) {
    const EditorTexture& working = editorTexture;
    if (working.alphaWidth != working.textureWidth || working.alphaHeight != working.textureHeight ||
        working.textureAlpha.size() != std::size_t(working.textureWidth) * std::size_t(working.textureHeight))
        return false;
    return buildPayload([&](std::size_t pixel) { return working.textureAlpha[pixel]; }, payload);
}
