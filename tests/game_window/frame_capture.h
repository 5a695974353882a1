// The game window's frames read back and saved as pictures.

#pragma once

#include <GL/gl.h>

#include <QImage>
#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gl/gl_window.h"
#include "render/gl/render_gl.h"
#include "render/render.h"
#include "render/render_state.h"

// The frame the window draws now, read back before its swap, bottom row
// first.
inline std::vector<uint8_t> drawnFrame() {
    const int32_t w = displaySettings.screenWidth, h = displaySettings.screenHeight;
    std::vector<uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    GLWindow* window = glContextState.gameWindow;
    window->beforeSwap = [&] {
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    };
    renderFrame();
    window->beforeSwap = nullptr;
    return rgba;
}

// A frame read back, saved top row first.
inline void saveFrame(const std::vector<uint8_t>& rgba, const char* name) {
    const int32_t w = displaySettings.screenWidth, h = displaySettings.screenHeight;
    QImage image(w, h, QImage::Format_RGBA8888);
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(image.scanLine(h - 1 - y), &rgba[std::size_t(y) * std::size_t(w) * 4], std::size_t(w) * 4);
    image.save(QString::fromLatin1(name));
}
