// The game window: one top-level window with its own GL context, and the
// fixed GL state every drawing pass relies on. The screen's current mode is
// used as it is; no display mode is ever switched.

#include <GL/gl.h>
#include <GL/glu.h>

#include <QCursor>
#include <algorithm>
#include <cstdio>

#include "platform/gl/gl_window.h"
#include "platform/messagebox.h"
#include "render/gl/render_gl.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

// Owns the game window and its GL context through glContextState. createGLWindow must run first:
// it creates the window and its context, makes the context current, and calls setFixedState to set
// the GL state every drawing pass expects. initMultitexture then either fetches the multitexture
// entry points or clears them and turns shadows off. The window's beforeSwap hook caches the depth
// under the cursor, so readDepthAt can answer for the cursor after the frame has been shown.
// DestroyGL only hides the window; releaseGLWindow deletes it.
GLContextState glContextState;

namespace {

// Fog runs linearly from 70 to 99 percent of the view distance. For example, a view distance of 40
// gives 28 to 39.6.
constexpr float kFogStart = 0.7f;
constexpr float kFogEnd = 0.99f;
const GLfloat kBlack[4] = {0, 0, 0, 0};

// Needs a current context. Texture parameters set here apply only to the texture bound at the
// time.
void setFixedState() {
    const DisplaySettings& settings = displaySettings;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_DITHER);
    glClearColor(1, 1, 1, 1);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthRange(0, 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    writeLog("setze GL-Parameter 2.\n");
    // The filtering option chooses linear or nearest sampling.
    const GLint filter = seatState.optionFlags[kOptTextureFiltering] ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, kBlack);
    glEnable(GL_LINE_SMOOTH);
    writeLog("setze GL-Parameter 3.\n");
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    char line[64];
    std::snprintf(line, sizeof line, "Anzahl der Texturengines: %d\n", static_cast<int>(units));
    writeLog(line);
    GLContextState& state = glContextState;
    // At most three units are used: terrain on unit 0 and two shadow slots on units 1 and 2.
    state.textureUnitCount = std::min<int32_t>(units, 3);
    for (int32_t i = 0; i < kTextureUnitIdCount; ++i) state.textureUnitIds[i] = GL_TEXTURE0_ARB + uint32_t(i);
    glEnable(GL_FOG);
    glFogf(GL_FOG_START, float(settings.viewDistance) * kFogStart);
    glFogf(GL_FOG_END, float(settings.viewDistance) * kFogEnd);
    glFogfv(GL_FOG_COLOR, kBlack);
    glFogi(GL_FOG_MODE, GL_LINEAR);
}

// Points outside the screen read as the far plane, 1.0, without touching GL.
float readDepthNow(int32_t x, int32_t y) {
    const DisplaySettings& settings = displaySettings;
    if (x < 0 || y < 0 || x >= settings.screenWidth || y >= settings.screenHeight) return 1.0f;
    GLfloat depth = 1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

// Runs just before each swap, while the back buffer still holds the finished frame.
void cacheCursorDepth() {
    GLContextState& state = glContextState;
    state.cursorDepthX = frameState.cursorX;
    // GL rows count from the bottom, so the cursor row is flipped. For example, a height of 600
    // and cursor row 0 give GL row 599.
    state.cursorDepthY = displaySettings.screenHeight - frameState.cursorY - 1;
    state.cursorDepth = readDepthNow(state.cursorDepthX, state.cursorDepthY);
}

}  // namespace

// Without a window every point reads as the far plane. The cursor's own point is answered from the
// cache filled before the last swap.
float readDepthAt(int32_t x, int32_t y) {
    const GLContextState& state = glContextState;
    if (!state.gameWindow) return 1.0f;
    if (x == state.cursorDepthX && y == state.cursorDepthY) return state.cursorDepth;
    return readDepthNow(x, y);
}

// The same 45 degree view as the scene projection, with a fixed far plane of 60.5. The height is
// raised to at least 1 so the aspect ratio never divides by zero.
void setInitialProjection() {
    const DisplaySettings& settings = displaySettings;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(settings.screenWidth) / double(std::max(settings.screenHeight, 1)), 0.5, 60.5);
    glMatrixMode(GL_MODELVIEW);
}

void setFogRange(float start, float end) {
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
}

// Showing the window also hides the mouse cursor and makes its context current; hiding brings the
// cursor back.
void showGameWindow(bool shown) {
    GLWindow* window = glContextState.gameWindow;
    if (!window) return;
    if (shown) {
        window->setCursor(Qt::BlankCursor);
        window->show();
        window->makeCurrent();
    } else {
        window->hide();
        window->unsetCursor();
    }
}

// Returns 1 when the window, its context and the fixed GL state are all in place, and 0 after any
// failed step, which hides the window through DestroyGL.
int32_t createGLWindow(std::function<bool(QEvent*)> eventHandler) {
    DisplaySettings& settings = displaySettings;
    GLContextState& state = glContextState;
    const bool windowed = seatState.optionFlags[kOptWindowed] != 0;
    writeLog("Change Displaymode.\n");
    // Full screen takes the screen as it is: there is no mode to change.
    if (!windowed) state.captionHeight = 0;
    writeLog("hat geklappt.\n");
    writeLog("register Klasse.\n");
    writeLog("create Window.\n");
    // Any earlier window and its context are deleted before the new one is created.
    releaseGLWindow();
    auto* window = new GLWindow(std::move(eventHandler));
    state.gameWindow = window;
    window->setTitle(QStringLiteral("Gorvantide 3D - OpenGL"));
    window->setCursor(Qt::BlankCursor);
    if (windowed) {
        // A caption and a minimize box, no close box; the drawing area is
        // exactly the size asked for.
        window->setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
        const qreal ratio = window->devicePixelRatio();
        // The size is divided by the device pixel ratio, so the drawing area has the requested
        // physical pixels. For example, 1920 wide at ratio 1.5 asks for 1280.
        window->resize(int(settings.screenWidth / ratio + 0.5), int(settings.screenHeight / ratio + 0.5));
        window->setPosition(0, 0);
    } else {
        window->setFlags(Qt::Window | Qt::FramelessWindowHint);
    }
    // The mouse picks hexes from the depth under the cursor; the buffer is
    // read before the swap, while it still holds the finished frame.
    window->beforeSwap = cacheCursorDepth;
    writeLog("hat auch geklappt.\n");
    writeLog("window anzeigen.\n");
    // Creation is checked step by step, and any failure returns at once.
    if (!window->createContext(settings.colorDepth, settings.zBufferDepth)) {
        DestroyGL();
        return 0;
    }
    if (!window->showAndWaitExposed(!windowed)) {
        DestroyGL();
        return 0;
    }
    writeLog("GL ansprechen.\n");
    writeLog("Pixelformat ist gesetzt.\n");
    writeLog("context ist auch da.\n");
    if (!window->makeCurrent()) {
        DestroyGL();
        return 0;
    }
    writeLog("setzte GL Parameter.\n");
    // The bit depths actually granted replace the requested ones in the settings.
    settings.colorDepth = window->grantedColourBits();
    settings.zBufferDepth = window->grantedDepthBits();
    // In full screen the screen's own size becomes the drawing size.
    if (!windowed) {
        settings.screenWidth = window->pixelWidth();
        settings.screenHeight = window->pixelHeight();
    }
    glViewport(0, 0, settings.screenWidth, settings.screenHeight);
    setFixedState();
    writeLog("setze GL-Parameter fertig.\n");
    return 1;
}

// Needs a current context for glGetString.
bool hasExtension(const char* name) {
    return hasExtensionToken(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

// Returns 1 only when all three entry points are found.
int32_t initMultitexture() {
    GLContextState& state = glContextState;
    writeLog("Versuche ARB zu finden.\n");
    GLWindow* window = state.gameWindow;
    if (window && hasExtension("GL_ARB_multitexture")) {
        state.glActiveTextureARB = reinterpret_cast<void (*)(uint32_t)>(window->procAddress("glActiveTextureARB"));
        state.glMultiTexCoord2fARB =
            reinterpret_cast<void (*)(uint32_t, float, float)>(window->procAddress("glMultiTexCoord2fARB"));
        state.glMultiTexCoord3fARB =
            reinterpret_cast<void (*)(uint32_t, float, float, float)>(window->procAddress("glMultiTexCoord3fARB"));
        if (state.glActiveTextureARB && state.glMultiTexCoord2fARB && state.glMultiTexCoord3fARB) {
            writeLog("hab's.\n");
            return 1;
        }
    }
    writeLog("nicht gelungen.\n");
    showMessageBox("Multitexturing disabled",
                   "GL_ARB_multitexture NOT found. This one is needed for shadows and other effects. Sorry\n");
    // Clearing the unit count, the shadow flag and the pointers makes selectTextureUnit and
    // shadowUnits fall back to a single texture.
    state.textureUnitCount = 0;
    state.shadowsEnabled = 0;
    state.glActiveTextureARB = nullptr;
    state.glMultiTexCoord2fARB = nullptr;
    state.glMultiTexCoord3fARB = nullptr;
    return 0;
}

// Hides the window and brings the cursor back, but leaves the window object in glContextState.
void DestroyGL() {
    writeLog("DestroyGL in\n");
    if (GLWindow* window = glContextState.gameWindow) {
        window->hide();
        window->unsetCursor();
    }
    writeLog("ChangeDisplaySettings()\n");
    writeLog("DestroyGL done\n");
}

// Deletes the window, and with it the context, then clears the pointer so other calls see no
// window.
void releaseGLWindow() {
    GLContextState& state = glContextState;
    if (!state.gameWindow) return;
    writeLog("wglDeleteContext()\n");
    writeLog("DestroyWindow()\n");
    delete state.gameWindow;
    state.gameWindow = nullptr;
}

// Calls swapBuffers on the window, which runs its beforeSwap hook, cacheCursorDepth. Does nothing
// without a window.
void swapGameBuffers() {
    if (GLWindow* window = glContextState.gameWindow) window->swapBuffers();
}

void setOverlayProjection() {
    constexpr double kNear = 0.5;
    float halfWidth = 0, halfHeight = 0;
    overlayHalfExtents(halfWidth, halfHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The extents are scaled by the near distance, so at distance 1 the view spans plus or minus
    // the half extents. For example, a half width of 0.4 gives ±0.2 at the near plane.
    glFrustum(-halfWidth * kNear, halfWidth * kNear, -halfHeight * kNear, halfHeight * kNear, kNear,
              double(displaySettings.viewDistance));
    glMatrixMode(GL_MODELVIEW);
}

// A 45 degree perspective from 0.5 out to the view distance, with the height guarded against zero.
void setSceneProjection() {
    const DisplaySettings& settings = displaySettings;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(settings.screenWidth) / double(std::max(1, settings.screenHeight)), 0.5,
                   double(settings.viewDistance));
    glMatrixMode(GL_MODELVIEW);
}
