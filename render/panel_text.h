#pragma once
// Formatting and drawing the lines of the in-game panels.

#include <cstdint>
#include <cstdio>
#include <string>

// A printf-formatted line of at most 255 characters.
template <typename... Values>
std::string panelLine(const char* pattern, Values... values) {
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

// The width in pixels a line takes in a font.
int32_t panelLineWidth(const std::string& line, int32_t font);
// Draws a line into a slot (red tinted when marked); x or y below 0 centres.
void drawPanelLine(const std::string& line, int32_t x, int32_t y, int32_t font, int32_t slot, bool marked = false);
