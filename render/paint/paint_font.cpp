#include "render/paint/paint_pixels.h"
#include "render/render_paint.h"

#include <cstring>

FontTable fontTable;

// A font picture is a grid of 32 cells across and 4 down behind a separator
// column 0 and row 0; the last column and row of every cell separate too.
// Cells run row by row from the top left, cell k holding code 32 + k.
bool cutFont(const uint8_t* picture, int width, int height, int fontIndex) {
    if (picture == nullptr || fontIndex < 0 || fontIndex >= kFontCount) return false;
    const int glyphWidth = (width - 1) / 32 - 1;
    const int glyphHeight = (height - 1) / 4 - 1;
    if (glyphWidth < 1 || glyphHeight < 1) return false;

    BitmapFont& font = fontTable.fonts[fontIndex];
    std::memset(font.glyphs, 0, sizeof font.glyphs);
    font.glyphWidth = glyphWidth;
    font.glyphHeight = glyphHeight;
    const int cellWidth = glyphWidth + 1;
    const int cellHeight = glyphHeight + 1;
    for (int r = 0; r < height; ++r) {
        // The loader hands the picture over bottom row first.
        const uint8_t* line = picture + static_cast<size_t>(height - 1 - r) * width * 3;
        for (int c = 0; c < width; ++c) {
            const int cell = (c - 1) / cellWidth + 32 * ((r - 1) / cellHeight);
            const int cx = c % cellWidth;
            const int cy = r % cellHeight;
            if (cx < 1 || cy < 1 || cell >= kGlyphCount) continue;
            // Cells larger than the glyph store keep only what fits.
            if (cx - 1 >= kMaxGlyphWidth || cy - 1 >= kMaxGlyphHeight) continue;
            std::memcpy(font.glyphs[cell][cx - 1][cy - 1], line + static_cast<size_t>(c) * 3, 3);
        }
    }
    return true;
}
