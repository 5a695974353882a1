#pragma once
// Small helpers the game loop's files share.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "datafiles/datafiles.h"
#include "render/panel_text.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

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
void paintPanelLabels(int32_t firstSlot, int32_t lastSlot, int32_t width, std::initializer_list<int32_t> labels);

// The end of a frame's mouse polling: a release that came before the frame
// had polled its press takes effect now.
void endMouseFrame();

// The vectors of the camera and the picking.
struct V3 {
    float x, y, z;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 normalize(V3 a) {
    const float l = length(a);
    return l > 0 ? a * (1.0f / l) : a;
}
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline V3 load(const float p[3]) { return {p[0], p[1], p[2]}; }

// The viewing player, whose camera the frame shows, and that camera.
inline int32_t viewer() { return std::clamp(phaseState.viewPlr, 0, kMaxPlayers - 1); }
inline V3 eye() { return load(interfaceState.cameraEye[viewer()]); }
inline V3 target() { return load(interfaceState.cameraTarget[viewer()]); }

}  // namespace gameloop
