// The two screens drawn without the 3D scene: the title screen behind the
// briefing and end pages, and the loading screen the loaders present between
// their steps.

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

#include "datafiles/datafiles.h"
#include "platform/gl/gl_window.h"
#include "platform/random.h"
#include "render/gl/overlay_quads.h"
#include "render/gl/render_gl.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/rules_state.h"

namespace {

constexpr int32_t kBackgroundSlot = 100;
constexpr int32_t kFirstLoadingSlot = 998;
constexpr int32_t kSecondLoadingSlot = 999;
constexpr int32_t kCaptionSlot = 15;
constexpr int32_t kCaptionRows = 32;
constexpr std::size_t kCaptionLength = 21;
constexpr int32_t kCaptionFont = 4;

// Both screens may come before the first game frame: they set the window's
// viewport and projection themselves.
void overlayCamera() {
    const DisplaySettings& settings = displaySettings;
    glViewport(0, 0, settings.screenWidth, settings.screenHeight);
    setOverlayProjection();
    glLoadIdentity();
    gluLookAt(0, 0, 0, 0, 0, 1, 0, 1, 0);
}

void loadingPicture(int32_t slot) {
    // An empty loading slot is not drawn.
    if (!hasPicture(slot)) return;
    textureTable.windowTextures[slot].dirty = 1;
    bindWindowTexture(slot);
    // An upload sets the environment to modulate: the pictures are drawn as they are.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(0.4f, 0.35f, 0.999f);
    glTexCoord2f(0, 0);
    glVertex3f(0.4f, -0.25f, 0.999f);
    glTexCoord2f(1, 0);
    glVertex3f(-0.4f, -0.25f, 0.999f);
    glTexCoord2f(1, 1);
    glVertex3f(-0.4f, 0.35f, 0.999f);
    glEnd();
}

// The caption slot repainted with the text; false when there is none to show.
// The screen is this machine's own: a model loaded during play (a limb blown
// off, a building's rubble) shows it between the dice of an attack, which
// every machine rolls alike whether it draws or not, so the noise leaves the
// game's generator where it stood.
bool paintCaption(const char* text) {
    const KeptGameRand dice;
    if (!text || !hasPicture(kCaptionSlot)) return false;
    WindowTextur& slot = textureTable.windowTextures[kCaptionSlot];
    if (slot.height < kCaptionRows) return false;
    fillTextureNoise(kCaptionSlot, 1);
    setTextureUsedSize(kCaptionSlot, slot.width, kCaptionRows);
    // The language table's text stays as it is: cut and converted in a copy.
    char shown[kCaptionLength + 1] = {};
    std::strncpy(shown, text, kCaptionLength);
    toFontCodes(shown);
    drawTextureText(shown, -1, -1, kCaptionFont, kCaptionSlot);
    return true;
}

void drawCaption() {
    uploadTextureRows(kCaptionSlot, kCaptionRows);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(0.2f, -0.3f, 1);
    glTexCoord2f(0, 0);
    glVertex3f(0.2f, -0.25f, 1);
    glTexCoord2f(1, 0);
    glVertex3f(-0.2f, -0.25f, 1);
    glTexCoord2f(1, 1);
    glVertex3f(-0.2f, -0.3f, 1);
    glEnd();
}

}  // namespace

void renderTitleScreen() {
    const GLContextState& state = glContextState;
    const bool units = state.textureUnitCount > 0 && state.glActiveTextureARB && state.glMultiTexCoord2fARB;
    clearFrame();
    overlayCamera();
    if (units) state.glActiveTextureARB(state.textureUnitIds[0]);
    glEnable(GL_TEXTURE_2D);
    bindWindowTexture(kBackgroundSlot);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const float t = float((interfaceState.frameClock / 20) % 3600);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(-0.001f * t, 0.001f * t, 0);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_DEPTH_TEST);
    if (units) {
        state.glActiveTextureARB(state.textureUnitIds[1]);
        glEnable(GL_TEXTURE_2D);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    }
    glColor4f(1, 1, 1, 1);
    for (const ScreenWindow* window = screenLists.screenWindows; window; window = window->next) {
        if (!hasPicture(window->slot)) continue;
        float u = 1, v = 1;
        usedFractions(window->slot, u, v);
        bindWindowTexture(window->slot);
        const float corners[4][2] = {{window->x1, window->y1}, {window->x1, window->y2}, {window->x2, window->y2},
                                     {window->x2, window->y1}};
        const float own[4][2] = {{u, 0}, {u, v}, {0, v}, {0, 0}};
        const float background[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
        glBegin(GL_QUADS);
        for (int32_t k = 0; k < 4; ++k) {
            if (units) {
                state.glMultiTexCoord2fARB(state.textureUnitIds[1], own[k][0], own[k][1]);
                state.glMultiTexCoord2fARB(state.textureUnitIds[0], background[k][0], background[k][1]);
            } else {
                glTexCoord2f(own[k][0], own[k][1]);
            }
            glVertex3f(corners[k][0], corners[k][1], 1);
        }
        glEnd();
    }
    if (units) {
        glDisable(GL_TEXTURE_2D);
        state.glActiveTextureARB(state.textureUnitIds[0]);
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_BLEND);
    for (const ScreenButton* button = screenLists.screenButtons; button; button = button->next) drawButtonQuad(*button);
    glDisable(GL_TEXTURE_2D);
    float kx = 0, ky = 0;
    pixelToView(frameState.cursorX, frameState.cursorY, kx, ky);
    drawCursorTriangle(kx, ky);
    glEnable(GL_TEXTURE_2D);
    glFinish();
    swapGameBuffers();
    ++frameState.framesDrawn;
}

int32_t showLoadingScreen(float progress, const char* text, uint8_t second) {
    setLoadingRamp(progress, second ? kSecondLoadingSlot : kFirstLoadingSlot);
    const bool captioned = paintCaption(text);
    // The loaders call this between their steps: a frame too soon after the
    // last is left out rather than waited for.
    const GLWindow* window = glContextState.gameWindow;
    if (window && !window->frameDue()) return 1;
    glLoadIdentity();
    clearFrame();
    overlayCamera();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    loadingPicture(kFirstLoadingSlot);
    if (second) loadingPicture(kSecondLoadingSlot);
    if (captioned) drawCaption();
    glFinish();
    swapGameBuffers();
    ++frameState.framesDrawn;
    return 1;
}

void showMapLoadingScreen(float progress, const char* text) { showLoadingScreen(progress, text, 1); }
