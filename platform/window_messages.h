#pragma once
// The messages a game window hands its window procedure, with the values
// the procedure reads in wParam and lParam.

#include <cstdint>

enum class WindowMessage {
    leftDown, leftUp, middleDown, middleUp, rightDown, rightUp,
    mouseWheel,   // wParam: the signed wheel delta, 120 a notch
    keyDown,      // wParam: the virtual key code; lParam bit 30: the key was already down
    keyUp,        // wParam: the virtual key code
    windowMoved,  // lParam: the window's origin, x in the low and y in the high 16 bits
    mouseMove,    // lParam: the cursor in window pixels, x low and y high 16 bits
    paint,
    destroy,
};

// A point packed as two signed 16-bit halves.
constexpr int32_t packPoint(int32_t x, int32_t y) {
    return int32_t((uint32_t(uint16_t(int16_t(x)))) | (uint32_t(uint16_t(int16_t(y))) << 16));
}
constexpr int32_t pointX(int32_t packed) { return int16_t(uint32_t(packed) & 0xFFFF); }
constexpr int32_t pointY(int32_t packed) { return int16_t((uint32_t(packed) >> 16) & 0xFFFF); }
