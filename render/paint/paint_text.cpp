/*
 * Draws strings in the bitmap fonts, either into texture slots or into plain RGBA buffers.
 * drawSlotText serves the three slot styles, which the public wrappers choose, and drawBufferText
 * serves buffers. Glyph pixels are stored column first as [column][row][rgb]. Slot text treats
 * pure black as transparent, while buffer text copies every pixel of the cell. A character with no
 * glyph still takes up its cell, so the characters after it keep their places.
 */
#include "render/paint/paint_pixels.h"
#include "render/render_paint.h"

#include <algorithm>
#include <cstring>

namespace {

// plain copies the colour, marked copies only the red channel, and fade copies the colour (or
// black) with an alpha that grows down the slot.
enum class TextStyle { plain, marked, fade };

struct GlyphSize {
    int64_t width = 0;
    int64_t height = 0;
};

// A font whose sizes lie outside the glyph store is drawn no larger than
// the store, so no read leaves it.
GlyphSize glyphSize(const BitmapFont& font) {
    // A negative size becomes 0, and the character then draws nothing.
    return {std::clamp<int64_t>(font.glyphWidth, 0, kMaxGlyphWidth),
            std::clamp<int64_t>(font.glyphHeight, 0, kMaxGlyphHeight)};
}

using Glyph = uint8_t[kMaxGlyphWidth][kMaxGlyphHeight][3];

// Codes outside the font's range have no glyph; their cell stays as it was.
const Glyph* glyphFor(const BitmapFont& font, unsigned char code) {
    // For example, the code 'A' maps to index 'A' - kFirstGlyphCode; codes below the first one
    // come out negative and are rejected.
    const int index = code - kFirstGlyphCode;
    if (index < 0 || index >= kGlyphCount) return nullptr;
    return &font.glyphs[index];
}

const BitmapFont* fontAt(int font) {
    if (font < 0 || font >= kFontCount) return nullptr;
    return &fontTable.fonts[font];
}

uint8_t fadeAlpha(int64_t top, int64_t row, int fadeHeight) {
    if (fadeHeight <= 0) return 255;
    // Whole numbers keep the fade exact where a float quotient would land
    // just below a step.
    const int64_t alpha = (top + row - 1) * 255 / fadeHeight;
    return static_cast<uint8_t>(alpha & 0xFF);
}

void drawSlotText(const char* text, int x, int y, int fontIndex, int slot, TextStyle style,
                  int fadeHeight, bool black) {
    WindowTextur* texture = windowTexture(slot);
    if (texture == nullptr) return;
    // Set before the font and text checks, so even a call that draws nothing marks the slot for
    // upload.
    texture->dirty = 1;
    const BitmapFont* font = fontAt(fontIndex);
    if (font == nullptr || text == nullptr) return;

    const GlyphSize size = glyphSize(*font);
    const int64_t length = static_cast<int64_t>(std::strlen(text));
    int64_t left = x;
    int64_t top = y;
    // Centred by rounding half up and truncating toward zero, as the panels
    // were laid out.
    if (left < 0) {
        // For example, usedWidth 256, glyph width 8 and 10 characters give 128 - 40 + 0.5 = 88.5,
        // which truncates to 88.
        left = static_cast<int64_t>(texture->usedWidth * 0.5 - size.width * length * 0.5 + 0.5);
    }
    // For example, usedHeight 70 and glyph height 12 give 35 - 6 + 0.5 = 29.5, which truncates to
    // 29.
    if (top < 0) top = static_cast<int64_t>(texture->usedHeight * 0.5 - size.height * 0.5 + 0.5);

    const PixelArea area = slotArea(*texture);
    for (int64_t i = 0; i < length; ++i) {
        const Glyph* glyph = glyphFor(*font, static_cast<unsigned char>(text[i]));
        if (glyph == nullptr) continue;
        for (int64_t row = 0; row < size.height; ++row) {
            for (int64_t column = 0; column < size.width; ++column) {
                const uint8_t* source = (*glyph)[column][row];
                // Pure black glyph pixels are transparent here.
                if (source[0] == 0 && source[1] == 0 && source[2] == 0) continue;
                // Characters sit edge to edge, with no gap between cells.
                uint8_t* pixel = area.at(left + size.width * i + column, top + row);
                if (pixel == nullptr) continue;
                switch (style) {
                    case TextStyle::plain:
                        std::memcpy(pixel, source, 3);
                        pixel[3] = 255;
                        break;
                    case TextStyle::marked:
                        // Only red: the text takes a red tint over the background.
                        pixel[0] = source[0];
                        pixel[3] = 255;
                        break;
                    case TextStyle::fade:
                        if (black) {
                            // With black set, the glyph's shape is drawn in black, and the fade
                            // alpha still applies.
                            std::memset(pixel, 0, 3);
                        } else {
                            std::memcpy(pixel, source, 3);
                        }
                        pixel[3] = fadeAlpha(top, row, fadeHeight);
                        break;
                }
            }
        }
    }
}

}  // namespace

int drawTextureText(const char* text, int x, int y, int font, int slot) {
    drawSlotText(text, x, y, font, slot, TextStyle::plain, 0, false);
    // Returns the slot so that callers can chain it.
    return slot;
}

void drawTextureTextMarked(const char* text, int x, int y, int font, int slot) {
    drawSlotText(text, x, y, font, slot, TextStyle::marked, 0, false);
}

void drawTextureTextFade(const char* text, int x, int y, int fadeHeight, int font, int slot,
                         bool black) {
    drawSlotText(text, x, y, font, slot, TextStyle::fade, fadeHeight, black);
}

void drawBufferText(const char* text, int x, int y, int fontIndex, uint8_t* buffer, int bufferWidth,
                    int bufferHeight) {
    const BitmapFont* font = fontAt(fontIndex);
    if (font == nullptr || text == nullptr) return;
    const PixelArea area = bufferArea(buffer, bufferWidth, bufferHeight);
    const GlyphSize size = glyphSize(*font);
    const int64_t length = static_cast<int64_t>(std::strlen(text));
    // Solid cells one column apart: this text goes onto plain backgrounds.
    for (int64_t i = 0; i < length; ++i) {
        const Glyph* glyph = glyphFor(*font, static_cast<unsigned char>(text[i]));
        if (glyph == nullptr) continue;
        for (int64_t row = 0; row < size.height; ++row) {
            for (int64_t column = 0; column < size.width; ++column) {
                uint8_t* pixel = area.at(x + (size.width + 1) * i + column, y + row);
                if (pixel == nullptr) continue;
                std::memcpy(pixel, (*glyph)[column][row], 3);
                pixel[3] = 255;
            }
        }
    }
}
