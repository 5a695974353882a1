// Pictures of the texture archive handed out whole: for cutting fonts, for
// copying unit pictures into panels, and for the fixed slots.

#include <array>

#include "datafiles/datafiles.h"
#include "platform/messagebox.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"

namespace {

constexpr int32_t kFontPictureKind = textureKindFont;
constexpr int32_t kUnitPictureKind = textureKindUnitPicture;
// Indexed by font number; loadFonts uses entry k as the picture for font k.
constexpr std::array<const char*, kFontCount> kFontPictures = {"font5", "font2", "font3", "font5s", "font4"};

}  // namespace

// width and height are set only once the entry has been read; on failure they stay as they were
// and the result is empty.
std::vector<uint8_t> loadPicture(const char* name, int32_t kind, int32_t& width, int32_t& height, bool withAlpha,
                                 std::string* why) {
    TexturePayload texture;
    if (!readTextureEntry(name, kind, texture, why)) return {};
    width = int32_t(texture.width);
    height = int32_t(texture.height);
    const std::size_t channels = withAlpha ? 4 : 3;
    std::vector<uint8_t> pixels(std::size_t(width) * std::size_t(height) * channels);
    for (std::size_t row = 0; row < std::size_t(height); ++row) {
        // Output row r takes archive row height - 1 - r, and the three separate colour planes are
        // merged into interleaved pixels.
        const std::size_t source = (std::size_t(height) - 1 - row) * std::size_t(width);
        uint8_t* out = &pixels[row * std::size_t(width) * channels];
        for (std::size_t column = 0; column < std::size_t(width); ++column, out += channels) {
            out[0] = texture.red[source + column];
            out[1] = texture.green[source + column];
            out[2] = texture.blue[source + column];
            if (withAlpha) out[3] = 255;
        }
    }
    return pixels;
}

bool loadPictureSlot(const char* name, int32_t kind, int32_t slot) {
    // An out-of-range slot fails before the archive is read.
    if (slot < 0 || slot >= kWindowTextureCount) return false;
    TexturePayload texture;
    if (!readTextureEntry(name, kind, texture)) return false;
    WindowTextur& target = textureTable.windowTextures[slot];
    // Kept because storePicture may change the flag.
    const uint8_t dirty = target.dirty;
    storePicture(target, slotPixels(texture), int32_t(texture.width), int32_t(texture.height));
    // Sent when next drawn, as an upload at once would; the flag stays as it was.
    target.dirty = target.glName == 0 ? 1 : dirty;
    return true;
}

bool makeFont(const char* name, int32_t font, std::string* why) {
    int32_t width = 0, height = 0;
    const std::vector<uint8_t> picture = loadPicture(name, kFontPictureKind, width, height, false, why);
    // loadPicture has already filled in why.
    if (picture.empty()) return false;
    // cutFont fails on a picture too small for one cell. Width 65 gives glyph width (64) / 32 - 1
    // = 1, but width 64 gives 0; height needs at least 9.
    if (cutFont(picture.data(), width, height, font)) return true;
    if (why) *why = std::string("DATA\\Textures.dat, ") + name + ": the picture holds no font";
    return false;
}

void loadFonts() {
    for (int32_t font = 0; font < kFontCount; ++font) {
        // Fresh for each font, so a message never carries over from an earlier font.
        std::string why;
        if (!makeFont(kFontPictures[std::size_t(font)], font, &why))
            fatalError(kFontPictures[std::size_t(font)], "Can't load font!\n" + why);
    }
}

bool blitArchivePicture(const char* name, int32_t x, int32_t y, uint8_t* buffer, int32_t bufferWidth,
                        int32_t bufferHeight) {
    int32_t width = 0, height = 0;
    // The alpha is 255, so every copied pixel is opaque.
    const std::vector<uint8_t> picture = loadPicture(name, kUnitPictureKind, width, height, true);
    if (picture.empty()) return false;
    blitPicture(picture.data(), width, height, x, y, buffer, bufferWidth, bufferHeight);
    return true;
}
