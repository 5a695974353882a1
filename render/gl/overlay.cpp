// The end of every frame: the 2D overlay on the view plane in front of the
// camera (frame rate, info windows, wind arrow, choice list, screen windows
// and buttons, minimap, shot picture, selection bars, cursor, wait box and
// chat history), then the buffer swap that presents it.

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "render/gl/overlay_quads.h"
#include "render/gl/render_gl.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules_state.h"

namespace {

// Each digit's slot is this base plus its character code: '0' (48) maps to slot 986 and '9' (57)
// to slot 995.
constexpr int32_t kFirstFpsDigitSlot = 938;
constexpr int32_t kPointSlot = 105;
constexpr int32_t kLinkSlot = 101;
constexpr int32_t kPanelSlot = 2;
constexpr int32_t kMinimapFrameSlot = 3;
constexpr int32_t kFirstMinimapTile = 4;
constexpr int32_t kWaitSlot = 14;
constexpr int32_t kChatSlot = 979;
constexpr int32_t kFirstMoveArrow = 27;
constexpr int32_t kLastMoveArrow = 32;
// 180/π, which turns the atan2 result into degrees for glRotatef.
constexpr float kDegreesPerRadian = 57.29578f;

// The default z of 1 puts a vertex on the view plane that setOverlayProjection fits to the
// overlay's extents.
void vertex(float s, float t, float x, float y, float z = 1.0f) {
    glTexCoord2f(s, t);
    glVertex3f(x, y, z);
}

// The slot over (xa, xb) x (ya, yb): texture row 0 at ya, column 0 at xb.
void slotQuad(int32_t slot, float xa, float xb, float ya, float yb) {
    // Only the painted part of the texture is mapped: a slot with 64 of 128 columns used stretches
    // u = 0.5 across the whole quad.
    if (!hasPicture(slot)) return;
    float u = 1, v = 1;
    usedFractions(slot, u, v);
    bindOverlayTexture(slot);
    glBegin(GL_QUADS);
    vertex(u, 0, xa, ya);
    vertex(u, v, xa, yb);
    vertex(0, v, xb, yb);
    vertex(0, 0, xb, ya);
    glEnd();
}

void drawScreenWindows() {
    for (const ScreenWindow* window = screenLists.screenWindows; window; window = window->next) {
        // Each window's own alpha fades it. Colour is reset to opaque afterwards, so later quads
        // are not faded.
        glColor4f(1, 1, 1, window->alpha);
        slotQuad(window->slot, window->x1, window->x2, window->y1, window->y2);
    }
    glColor4f(1, 1, 1, 1);
}

void drawScreenButtons(float heading) {
    for (const ScreenButton* button = screenLists.screenButtons; button; button = button->next) {
        // The move arrows turn with the camera around their common point.
        if (button->commandId >= kFirstMoveArrow && button->commandId <= kLastMoveArrow) {
            glPushMatrix();
            // The arrows are moved to their shared pivot before the rotation, so they turn around
            // that point and not the view centre.
            glTranslatef(-0.38f, -0.11f, 0);
            glRotatef(heading, 0, 0, 1);
            drawButtonQuad(*button);
            glPopMatrix();
        } else {
            drawButtonQuad(*button);
        }
    }
}

void drawFps() {
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, 0.8f);
    const char* text = frameState.fpsText;
    // fpsText is read as exactly 7 characters, with index 3 the decimal point.
    for (int32_t i = 0; i < 7; ++i) {
        // Only digits have a picture; the point is drawn on its own.
        if (i == 3 || text[i] < '0' || text[i] > '9' || !hasPicture(kFirstFpsDigitSlot + text[i])) continue;
        bindWindowTexture(kFirstFpsDigitSlot + text[i]);
        // Each character sits 0.0205 further left. Character 0 spans 0.54 to 0.52 and character 2
        // spans 0.499 to 0.479. The point at 0.473 to 0.463 falls in the gap left by character 3.
        const float left = 0.54f - 0.0205f * float(i), right = 0.52f - 0.0205f * float(i);
        glBegin(GL_QUADS);
        vertex(0, 1, left, -0.2f);
        vertex(0, 0, left, -0.22f);
        vertex(1, 0, right, -0.22f);
        vertex(1, 1, right, -0.2f);
        glEnd();
    }
    glColor4f(1, 1, 1, 1);
    bindWindowTexture(kPointSlot);
    glBegin(GL_QUADS);
    vertex(0, 1, 0.473f, -0.21f);
    vertex(0, 0, 0.473f, -0.22f);
    vertex(1, 0, 0.463f, -0.22f);
    vertex(1, 1, 0.463f, -0.21f);
    glEnd();
}

void drawInfoWindows() {
    // The status-bar transparency option only chooses whether these two windows blend with the
    // scene.
    if (optionOn(kOptStatusBarTransparent)) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    // Slot 1 spans -0.22 to 0.08 and slot 0 spans 0.1 to 0.4. The 0.02 gap between them is bridged
    // by the link pieces below.
    for (const auto& [slot, bottom, top] : {std::tuple{1, -0.22f, 0.08f}, std::tuple{0, 0.1f, 0.4f}}) {
        if (!hasPicture(slot)) continue;
        bindWindowTexture(slot);
        glBegin(GL_QUADS);
        vertex(0, 1, -0.23f, bottom);
        vertex(0, 0, -0.23f, top);
        vertex(1, 0, -0.53f, top);
        vertex(1, 1, -0.53f, bottom);
        glEnd();
    }
    if (!hasPicture(kLinkSlot)) return;
    bindWindowTexture(kLinkSlot);
    // Two link pieces at the windows' left and right edges fill the gap from 0.08 to 0.1. Their
    // texture coordinates leave out a 5% border of the link picture.
    for (float x : {-0.25f, -0.49f}) {
        glBegin(GL_QUADS);
        vertex(0.05f, 0.95f, x, 0.08f);
        vertex(0.05f, 0.05f, x, 0.1f);
        vertex(0.95f, 0.05f, x - 0.02f, 0.1f);
        vertex(0.95f, 0.95f, x - 0.02f, 0.08f);
        glEnd();
    }
}

void drawWindArrow(const ViewAngles& view) {
    glPushMatrix();
    // Texturing is off, so the arrow takes only the translucent red vertex colour.
    glDisable(GL_TEXTURE_2D);
    glTranslatef(0.48f, 0.35f, 1);
    // Tilting by the camera's tilt and turning by yaw minus 60 degrees per wind direction step
    // lays the arrow in the ground plane as the camera sees it.
    glRotatef(view.tilt, 1, 0, 0);
    glRotatef(view.yaw - 60.0f * float(mapState.windDirection), 0, 0, 1);
    glColor4f(1, 0.2f, 0.1f, 0.6f);
    glBegin(GL_TRIANGLES);
    // The head is a triangle pointing up; the shaft below it is two triangles forming a rectangle
    // from y 0.005 down to -0.03.
    glVertex3f(0, 0.03f, 0);
    glVertex3f(-0.025f, 0.005f, 0);
    glVertex3f(0.025f, 0.005f, 0);
    glVertex3f(-0.01f, 0.005f, 0);
    glVertex3f(-0.01f, -0.03f, 0);
    glVertex3f(0.01f, -0.03f, 0);
    glVertex3f(-0.01f, 0.005f, 0);
    glVertex3f(0.01f, -0.03f, 0);
    glVertex3f(0.01f, 0.005f, 0);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
}

void drawChoiceList() {
    glColor4f(1, 1, 1, 1);
    float u = 1, r = 1;
    usedFractions(kPanelSlot, u, r);
    bindWindowTexture(kPanelSlot);
    glBegin(GL_QUADS);
    // The panel's height follows its used rows: r = 0.5 spans y 0.3 down to 0.1, so unused texture
    // rows are never shown.
    vertex(0, r, 0.5f, 0.3f - 0.4f * r);
    vertex(0, 0, 0.5f, 0.3f);
    vertex(1, 0, 0.1f, 0.3f);
    vertex(1, r, 0.1f, 0.3f - 0.4f * r);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
    // Rows are 0.0235 high from 0.2495 down: list cursor 2 highlights the band from 0.2025 to
    // 0.179.
    const float y0 = 0.2495f - 0.0235f * float(choiceListState.listCursor);
    glBegin(GL_QUADS);
    glVertex3f(0.47f, y0 - 0.0235f, 1);
    glVertex3f(0.47f, y0, 1);
    glVertex3f(0.13f, y0, 1);
    glVertex3f(0.13f, y0 - 0.0235f, 1);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

void drawMinimapUnits() {
    const int32_t pulse = pulseAngle(frameState.lastStepClock);
    static constexpr float kOwnerColours[4][3] = {{0.1f, 0.1f, 1}, {0.1f, 1, 0.1f}, {1, 0.1f, 0.1f}, {1, 1, 0}};
    // The viewer index is clamped into the unit lists, so an out-of-range viewPlr still reads a
    // valid list.
    const int32_t viewer = std::clamp(phaseState.viewPlr, 0, kUnitListCount - 1);
    for (const UnitRecord* unit = unitState.unitLists[viewer]; unit; unit = listNext(*unit)) {
        if (!unit->shown) continue;
        const int32_t c = unit->x, r = unit->y;
        glPushMatrix();
        // Hexes are laid out in columns with odd columns shifted half a step down. Column 1, row 0
        // lands at x 0.13544, y -0.10822, and column 0, row 0 at 0.057, -0.069.
        glTranslatef(float(2 * c) * 0.03922f + 0.057f, -float(2 * r + (c & 1)) * 0.03922f - 0.069f, 0);
        glRotatef(-60.0f * float(unit->facing), 0, 0, 1);
        const float* colour = kOwnerColours[unit->owner & 3];
        // Finished units sit around 0.5 alpha and others around 0.9, both pulsing by ±0.1 with the
        // sine of the step clock's pulse angle.
        const float alpha = (unit->done ? 0.5f : 0.9f) + 0.1f * sinDeg(pulse);
        glColor4f(colour[0], colour[1], colour[2], alpha);
        glBegin(GL_TRIANGLES);
        glVertex3f(0, -0.1f, 1);
        glVertex3f(-0.05f, 0.05f, 1);
        glVertex3f(0.05f, 0.05f, 1);
        glEnd();
        glPopMatrix();
    }
}

void drawMinimap(const ViewAngles& view) {
    const DisplaySettings& settings = displaySettings;
    glColor4f(1, 1, 1, 1);
    // Uploaded when dirty like every slot, so a frame painted after the
    // last upload shows as painted.
    bindWindowTexture(kMinimapFrameSlot);
    glBegin(GL_QUADS);
    vertex(0, 1, 0.31f, -0.31f);
    vertex(0, 0, 0.31f, 0.31f);
    vertex(1, 0, -0.31f, 0.31f);
    vertex(1, 1, -0.31f, -0.31f);
    glEnd();
    // The tiles fill the frame's inside however tall the view plane is.
    float halfWidth = 0, halfHeight = 0;
    overlayHalfExtents(halfWidth, halfHeight);
    // The square scales with the view plane's height. With screenHeight 600 and halfHeight equal
    // to kViewHalfHeight, s = 216 and the viewport is 432 pixels wide, centred on the window.
    const float s = float(settings.screenHeight) * 0.36f * (kViewHalfHeight / halfHeight);
    const int32_t side = int32_t(2.0f * s + 0.5f);
    glViewport(int32_t(float(settings.screenWidth / 2) - s + 0.5f), int32_t(float(settings.screenHeight / 2) - s + 0.5f),
               side, side);
    const float zoom = frameState.minimapZoom;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Left and right are swapped, and top and bottom too, so the tile space is mirrored in both
    // axes inside the small viewport. Zoom sets how many tile units the square shows.
    glOrtho(zoom, -zoom, zoom, -zoom, 0.2, 20);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glRotatef(view.yaw, 0, 0, 1);
    glTranslatef(frameState.minimapPan[0], frameState.minimapPan[1], 0);
    // A 3 by 3 grid of tiles, each 10 units wide, covers x 0 to 30 and y 0 to -30. Slots run from
    // 4 to 12 row by row.
    for (int32_t j = 0; j < 3; ++j) {
        for (int32_t i = 0; i < 3; ++i) {
            bindWindowTexture(kFirstMinimapTile + 3 * j + i);
            const float left = 10.0f * float(i), right = left + 10.0f, top = -10.0f * float(j), bottom = top - 10.0f;
            glBegin(GL_QUADS);
            // The texture coordinates are inset by 0.00185 at each edge, which keeps neighbouring
            // tiles from sampling across their borders.
            vertex(0.99815f, 0.00185f, right, top);
            vertex(0.99815f, 0.99815f, right, bottom);
            vertex(0.00185f, 0.99815f, left, bottom);
            vertex(0.00185f, 0.00185f, left, top);
            glEnd();
        }
    }
    glDisable(GL_TEXTURE_2D);
    drawMinimapUnits();
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
    // The full window viewport and the overlay projection are restored, because the cursor and
    // bars drawn after this assume them.
    glViewport(0, 0, settings.screenWidth, settings.screenHeight);
    setOverlayProjection();
}

void drawShotInfo(float kx, float ky) {
    glEnable(GL_TEXTURE_2D);
    float u = 1, v = 1;
    usedFractions(kPanelSlot, u, v);
    bindWindowTexture(kPanelSlot);
    const WindowTextur& panel = textureTable.windowTextures[kPanelSlot];
    // The panel's size is derived from its used pixels at 0.0012944175 view units each. A used
    // width of 100 gives a = -0.1394, so the panel extends left and down from the cursor with a
    // 0.01 margin.
    const float a = float(panel.usedWidth) * -0.0012944175f - 0.01f;
    const float b = float(panel.usedHeight) * -0.0012944175f - 0.01f;
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    vertex(0, 0, kx - 0.01f, ky - 0.01f);
    vertex(0, v, kx - 0.01f, ky + b);
    vertex(u, v, kx + a, ky + b);
    vertex(u, 0, kx + a, ky - 0.01f);
    glEnd();
}

void drawBarsAndCursor(float kx, float ky) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    const int32_t mode = phaseState.GameMode;
    if (mode == kModeWeaponChoice || mode == kModePhysicalChoice) {
        const float c = float(choiceListState.listCursor);
        glColor4f(0.9f, 0.9f, 0.9f, 0.3f);
        glBegin(GL_QUADS);
        // Weapon and physical choice rows step 0.0226 per list cursor. Row 0 spans y 0.295 to
        // 0.2741.
        glVertex3f(0.517f, 0.295f - 0.0226f * c, 0.999f);
        glVertex3f(0.517f, 0.2741f - 0.0226f * c, 0.999f);
        glVertex3f(0.125f, 0.2741f - 0.0226f * c, 0.999f);
        glVertex3f(0.125f, 0.295f - 0.0226f * c, 0.999f);
        glEnd();
    } else if (mode == kModeAmmoDump) {
        // In the ammo dump mode, the bar is drawn at the first path point, 0.132 wide and 0.012
        // high.
        const HexWorldPos& p = movePathState.pathPoints[0];
        glColor4f(1, 1, 1, 0.5f);
        glBegin(GL_QUADS);
        glVertex3f(p.x, p.y, 0.999f);
        glVertex3f(p.x, p.y - 0.012f, 0.999f);
        glVertex3f(p.x - 0.132f, p.y - 0.012f, 0.999f);
        glVertex3f(p.x - 0.132f, p.y, 0.999f);
        glEnd();
    }
    drawCursorTriangle(kx, ky);
}

}  // namespace

void drawOverlay() {
    // The viewer is clamped to a valid player before indexing the camera arrays.
    const int32_t viewer = std::clamp(phaseState.viewPlr, 0, kMaxPlayers - 1);
    const float* eye = interfaceState.cameraEye[viewer];
    const float* target = interfaceState.cameraTarget[viewer];
    const ViewAngles view = viewAngles(eye, target);
    const int32_t mode = phaseState.GameMode;
    const int32_t base = baseMode(mode);
    const bool hidden = optionOn(kOptHideOverlay);

    glDisable(GL_CULL_FACE);
    setOverlayProjection();
    glLoadIdentity();
    gluLookAt(0, 0, 0, 0, 0, 1, 0, 1, 0);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (frameState.showFps) drawFps();
    const int32_t netzMode = seatState.netzMode;
    // The full overlay is drawn when netzMode is negative or its low two bits equal 1: 5
    // qualifies, 2 does not. Other values get only the wait box, plus screen windows in chat
    // modes.
    if (netzMode < 0 || (netzMode & 3) == 1) {
        if (base < kModeWeaponFire && !frameState.minimapShown && !hidden) {
            drawInfoWindows();
            drawWindArrow(view);
        }
        if (mode >= kModeWeaponTargetMenu && mode <= kModeRunOptionList) drawChoiceList();
        glEnable(GL_BLEND);
        drawScreenWindows();
        if (base < kModeTurnStart && !hidden) {
            glDisable(GL_BLEND);
            // The camera's heading in degrees, taken from the eye-to-target direction on the
            // ground plane, turns the move arrows.
            const float heading = std::atan2(eye[0] - target[0], target[1] - eye[1]) * kDegreesPerRadian;
            drawScreenButtons(heading);
        }
        glEnable(GL_BLEND);
        if (frameState.minimapShown && mode < kModeMenuOffset) drawMinimap(view);
        float kx = 0, ky = 0;
        // The cursor is converted after the minimap has restored the viewport and projection, so
        // kx and ky are in full-window overlay coordinates.
        pixelToView(frameState.cursorX, frameState.cursorY, kx, ky);
        if (frameState.shotInfoAtCursor) drawShotInfo(kx, ky);
        drawBarsAndCursor(kx, ky);
    } else {
        glEnable(GL_TEXTURE_2D);
        slotQuad(kWaitSlot, -0.2f, 0.2f, 0.4f, 0.35f);
        glEnable(GL_BLEND);
        if (mode >= kModeChatOffset) drawScreenWindows();
    }
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    // The chat history is drawn in every mode, after either branch.
    slotQuad(kChatSlot, -0.05f, 0.55f, -0.186f, -0.35f);
    // Depth writes are left enabled for whatever draws next, regardless of what earlier passes
    // set.
    glDepthMask(GL_TRUE);
    glFinish();
    swapGameBuffers();
    ++frameState.framesDrawn;
}
