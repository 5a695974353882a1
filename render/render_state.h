#pragma once
// The renderer's shared state: the texture slots that every overlay panel is
// painted into, and the bitmap fonts the text painters draw with.

#include <cstdint>
#include <vector>

constexpr int kWindowTextureCount = 1000;

// One texture slot. Memory row 0 is the first row handed to OpenGL; the
// painters treat it as the top of what they paint.
struct WindowTextur {
    // RGBA, width x height pixels, rows one after another without padding;
    // empty while the slot holds no picture.
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    // The part that is shown, counted from column 0 and memory row 0, so a
    // small panel can live in a large texture.
    int32_t usedWidth = 0;
    int32_t usedHeight = 0;
    // 1 while the pixels have changed since the last upload.
    uint8_t dirty = 0;
};

struct TextureTable {
    WindowTextur windowTextures[kWindowTextureCount];
};

extern TextureTable textureTable;

constexpr int kFontCount = 5;
constexpr int kGlyphCount = 130;
constexpr int kFirstGlyphCode = 32;
constexpr int kMaxGlyphWidth = 20;
constexpr int kMaxGlyphHeight = 32;

// Fonts cut from pictures of the texture archive: 130 glyphs for the
// character codes 32 to 161, all of one size.
struct BitmapFont {
    int32_t glyphWidth = 0;
    int32_t glyphHeight = 0;
    // Glyph g, column x, row y (row 0 the glyph's top): red, green, blue.
    // A pixel that is all 0 is transparent for the slot text painters.
    uint8_t glyphs[kGlyphCount][kMaxGlyphWidth][kMaxGlyphHeight][3] = {};
};

// 0 "font5" titles and normal button faces, 1 "font2" weapon cards,
// 2 "font3" body text, 3 "font5s" highlighted button faces, 4 "font4" the
// weapon list.
struct FontTable {
    BitmapFont fonts[kFontCount];
};

extern FontTable fontTable;
