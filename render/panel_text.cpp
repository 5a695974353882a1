/*
 * Measures panel lines and draws them into slots through the font text painters, using the same
 * per-character width the slot text uses when it centres.
 */
#include "render/panel_text.h"

#include <algorithm>

#include "render/render_paint.h"
#include "render/render_state.h"

int32_t panelLineWidth(const std::string& line, int32_t font) {
    if (font < 0 || font >= kFontCount) return 0;
    // An out-of-range font measures as 0.
    return int32_t(line.size()) * std::clamp(fontTable.fonts[font].glyphWidth, 0, kMaxGlyphWidth);
}

void drawPanelLine(const std::string& line, int32_t x, int32_t y, int32_t font, int32_t slot, bool marked) {
    char codes[256];
    // A line longer than 255 characters is cut to fit the fixed buffer.
    std::snprintf(codes, sizeof codes, "%s", line.c_str());
    if (marked) drawTextureTextMarked(codes, x, y, font, slot);
    else drawTextureText(codes, x, y, font, slot);
}
