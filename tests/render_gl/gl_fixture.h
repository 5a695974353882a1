/*
 * Shared base for the GL tests: one game window for the whole process, state reset around each
 * test, and helpers that build a flat map, paint solid textures and place a camera. SetUpTestSuite
 * opens the window on the first suite; every later call returns at once, so later tests share that
 * window and its size. SetUp restores per-test globals and TearDown frees hex meshes, the shadow
 * cache and scene lists. capture hooks the window's beforeSwap so that one draw call is read back
 * from the back buffer into a Frame. project turns a world point into that Frame's bottom-left
 * pixel coordinates.
 */
#pragma once
// The game window every GL test draws into (made once, on the first test
// that needs it), a small flat map, solid pictures, a frame read back from
// the back buffer before the swap, and the window point of a world point.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <QImage>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/datafiles_state.h"
#include "platform/gl/gl_window.h"
#include "platform/messagebox.h"
#include "render/gl/render_gl.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/buildings.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"

// Default window size; with 4 bytes a pixel a frame is 240 * 180 * 4 = 172800 bytes.
constexpr int32_t kTestWidth = 240;
constexpr int32_t kTestHeight = 180;

struct Frame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;   // bottom row first, as GL reads it
    // x and y must lie inside the frame. Row y starts y * width pixels in, so at width 240, (2, 1)
    // is byte (240 + 2) * 4 = 968.
    const uint8_t* at(int32_t x, int32_t y) const {
        return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
    int32_t grey(int32_t x, int32_t y) const {
        const uint8_t* p = at(x, y);
        // Integer mean of red, green and blue; pure red (255, 0, 0) gives 85.
        return (p[0] + p[1] + p[2]) / 3;
    }
    // Saved beside the test binary, top row first, to be looked at.
    void save(const std::string& name) const {
        QImage image(width, height, QImage::Format_RGBA8888);
        // GL row y goes to scanline height - 1 - y, so at height 180 the bottom row 0 lands on
        // scanline 179.
        for (int32_t y = 0; y < height; ++y) std::memcpy(image.scanLine(height - 1 - y), at(0, y), std::size_t(width) * 4);
        image.save(QString::fromStdString(name + ".png"));
    }
};

// Every pixel gets alpha 255, so the picture is fully opaque.
inline std::vector<uint8_t> solidPixels(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    return pixels;
}

class GLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { openGameWindow(true); }

    // The window is made once, at the size asked: full screen it takes the
    // screen's size instead.
    static void openGameWindow(bool windowed, int32_t width = kTestWidth, int32_t height = kTestHeight) {
        // A window already made wins: the size and windowed flag of any later call are ignored.
        if (glContextState.gameWindow) return;
        displaySettings.screenWidth = width;
        displaySettings.screenHeight = height;
        seatState.optionFlags[kOptWindowed] = windowed ? 1 : 0;
        // The event callback returns false for every event. A failed ASSERT here only leaves this
        // function, and SetUp's null check then stops each test.
        ASSERT_EQ(createGLWindow([](QEvent*) { return false; }), 1);
        glContextState.gameWindow->limitFrames = false;
        messages().clear();
        // Message boxes print to stderr and record their caption instead of waiting for a user, so
        // tests can check messages().
        setMessageBoxHandler([](const std::string& caption, const std::string& text) {
            std::fprintf(stderr, "message box %s: %s\n", caption.c_str(), text.c_str());
            messages().push_back(caption);
        });
        // Texture upload and the render calls come after createGLWindow.
        initMultitexture();
        uploadAllTextures();
        installGLRenderCalls();
    }

    void SetUp() override {
        ASSERT_NE(glContextState.gameWindow, nullptr);
        glContextState.gameWindow->makeCurrent();
        // SeatState{} would clear the windowed flag the window was made with, so it is saved and
        // put back.
        const uint8_t windowed = seatState.optionFlags[kOptWindowed];
        seatState = SeatState{};
        seatState.optionFlags[kOptWindowed] = windowed;
        phaseState = PhaseState{};
        interfaceState = InterfaceState{};
        frameState = FrameState{};
        // The cursor's arrow points off the bottom right corner.
        frameState.cursorX = displaySettings.screenWidth;
        frameState.cursorY = displaySettings.screenHeight;
        displaySettings.viewDistance = 40;
        weatherState.active = 0;
        weatherState.halveShadowTextures = 0;
        // Reapplies fog for the distance of 40 set above: start 28, end 39.6.
        setFog();
    }

    void TearDown() override {
        freeAllHexes();
        freeShadowCache();
        mapState.mapWidth = mapState.mapHeight = 0;
        // The lists are only set to null. Nothing is freed here; each test frees the units it
        // made.
        for (UnitRecord*& list : unitState.unitLists) list = nullptr;
        sceneryState = SceneryState{};
        buildingState.buildings = nullptr;
        effectState = EffectState{};
    }

    // A function-local static, so the list exists on first use and lasts across suites.
    static std::vector<std::string>& messages() {
        static std::vector<std::string> captions;
        return captions;
    }

    static void setFog() {
        glFogf(GL_FOG_START, float(displaySettings.viewDistance) * 0.7f);
        glFogf(GL_FOG_END, float(displaySettings.viewDistance) * 0.99f);
    }

    // A flat map at one ground level whose hexes all show terrain index 0.
    static void flatMap(int32_t width, int32_t height, int32_t groundLevel) {
        freeAllHexes();
        mapState.mapWidth = width;
        mapState.mapHeight = height;
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < height; ++y) mapState.hexGrid[x][y] = HexCell{groundLevel, 0, groundLevel, 0, 0, 0};
        std::memset(visibilityState.seenUnitMap, 0, sizeof visibilityState.seenUnitMap);
    }

    // Needs a map from flatMap first; shading is smoothed only after every hex mesh is built.
    static void buildAll() {
        for (int32_t x = 0; x < mapState.mapWidth; ++x)
            for (int32_t y = 0; y < mapState.mapHeight; ++y) buildHexMesh(x, y, 1);
        smoothHexShading();
    }

    static void terrainTile(int32_t index, uint8_t r, uint8_t g, uint8_t b) {
        WindowTextur& texture = textureTable.terrainTextures[index];
        storePicture(texture, solidPixels(kTerrainTileSize, kTerrainTileSize, r, g, b), kTerrainTileSize, kTerrainTileSize);
    }

    static void windowPicture(int32_t slot, uint8_t r, uint8_t g, uint8_t b, int32_t size = 4) {
        storePicture(textureTable.windowTextures[slot], solidPixels(size, size, r, g, b), size, size);
    }

    static void camera(float ex, float ey, float ez, float tx, float ty, float tz) {
        const float eye[3] = {ex, ey, ez}, target[3] = {tx, ty, tz};
        std::memcpy(interfaceState.cameraEye[0], eye, sizeof eye);
        std::memcpy(interfaceState.cameraTarget[0], target, sizeof target);
    }

    // What the drawing presents, read back before the swap.
    static Frame capture(const std::function<void()>& draw) {
        Frame frame;
        frame.width = displaySettings.screenWidth;
        frame.height = displaySettings.screenHeight;
        frame.rgba.resize(std::size_t(frame.width) * std::size_t(frame.height) * 4);
        GLWindow* window = glContextState.gameWindow;
        // The hook captures frame by reference, so it is cleared right after draw() and before
        // frame is returned.
        window->beforeSwap = [&] {
            glReadBuffer(GL_BACK);
            // Row alignment 1 reads rows packed tightly, width * 4 bytes each.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
        };
        draw();
        window->beforeSwap = nullptr;
        return frame;
    }
    // One frame through renderFrame.
    static Frame render() { return capture(renderFrame); }

    // The window pixel (from the bottom left) of a world point as the
    // viewing player's camera sees it.
    static void project(float x, float y, float z, int32_t& px, int32_t& py) {
        // Builds a 45-degree perspective (near 0.5, far viewDistance) and a +z-up look-at from the
        // camera globals, with push and pop so the live GL matrices are left as they were.
        GLdouble modelView[16], projection[16];
        GLint viewport[4] = {0, 0, displaySettings.screenWidth, displaySettings.screenHeight};
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluPerspective(45.0, double(viewport[2]) / double(viewport[3]), 0.5, double(displaySettings.viewDistance));
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        const float* e = interfaceState.cameraEye[0];
        const float* t = interfaceState.cameraTarget[0];
        gluLookAt(e[0], e[1], e[2], t[0], t[1], t[2], 0, 0, 1);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glPopMatrix();
        GLdouble wx = 0, wy = 0, wz = 0;
        gluProject(x, y, z, modelView, projection, viewport, &wx, &wy, &wz);
        // Truncated toward zero. The result counts from the bottom left, as Frame::at does, so it
        // needs no flip.
        px = int32_t(wx);
        py = int32_t(wy);
    }
};
