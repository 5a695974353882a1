#pragma once
// Small helpers the game loop's files share.

#include <cstdint>
#include <string>

#include "datafiles/datafiles.h"
#include "render/panel_text.h"
#include "rules/rules.h"

namespace gameloop {

constexpr int32_t kCentred = -1;

inline void logLine(const std::string& text) { writeLog((text + "\n").c_str()); }

// A Latin-1 text in the fonts' codes.
inline std::string fontCoded(std::string text) {
    toFontCodes(text.data());
    return text;
}

// A panel button's two faces: noise, the label in font 0 into the normal
// slot (then flipped) and in font 3 into the highlight slot, for a run of
// slot pairs from the first.
void paintPanelLabels(int32_t firstSlot, int32_t lastSlot, int32_t width, const int32_t* labels, int32_t count);

}  // namespace gameloop
