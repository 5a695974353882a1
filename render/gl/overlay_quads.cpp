/*
 * Helpers for 2D overlay quads. They check window texture slots for pixels and for the fraction of
 * each texture in use, and bind a slot with linear filtering. They also draw button faces and the
 * cursor triangle on the view plane at depth 1.
 */
#include "render/gl/overlay_quads.h"

#include <GL/gl.h>

#include "render/gl/render_gl.h"
#include "render/render.h"
#include "render/render_state.h"

bool hasPicture(int32_t slot) {
    // A slot counts as painted only when it is in range and its pixel buffer is not empty.
    return slot >= 0 && slot < kWindowTextureCount && !textureTable.windowTextures[slot].pixels.empty();
}

void usedFractions(int32_t slot, float& u, float& v) {
    // Both fractions default to 1, so an out-of-range or zero-sized slot maps its whole texture. A
    // used width of 96 of 128 gives u = 0.75.
    u = v = 1.0f;
    if (slot < 0 || slot >= kWindowTextureCount) return;
    const WindowTextur& texture = textureTable.windowTextures[slot];
    if (texture.width > 0) u = float(texture.usedWidth) / float(texture.width);
    if (texture.height > 0) v = float(texture.usedHeight) / float(texture.height);
}

void bindOverlayTexture(int32_t slot) {
    bindWindowTexture(slot);
    // Text windows are drawn with fewer pixels than their texels at small
    // window sizes: sampled linearly, no row of a glyph is skipped, whatever
    // the filtering option asks of terrain and models.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void drawButtonQuad(const ScreenButton& button) {
    const int32_t face = buttonFace(button);
    if (!hasPicture(face)) return;
    float u = 1, v = 1;
    usedFractions(face, u, v);
    bindOverlayTexture(face);
    // The flip angle tilts the face about a horizontal line through centreY. At 0 it is flat at z
    // = 1 spanning centreY ± halfHeight. At 90 degrees it shrinks to centreY with depth running
    // from 1 - halfHeight to 1 + halfHeight, so it is seen edge-on.
    const float c = cosDeg(button.flipAngle), s = sinDeg(button.flipAngle);
    const float cy = button.centreY, h = button.halfHeight;
    glBegin(GL_QUADS);
    glTexCoord2f(0, v);
    glVertex3f(button.x1, cy - c * h, 1 + s * h);
    glTexCoord2f(0, 0);
    glVertex3f(button.x1, cy + c * h, 1 - s * h);
    glTexCoord2f(u, 0);
    glVertex3f(button.x2, cy + c * h, 1 - s * h);
    glTexCoord2f(u, v);
    glVertex3f(button.x2, cy - c * h, 1 + s * h);
    glEnd();
}

void drawCursorTriangle(float kx, float ky) {
    // The pointer is drawn in translucent red; callers turn texturing off before it.
    glColor4f(1, 0.2f, 0.2f, 0.6f);
    glBegin(GL_TRIANGLES);
    glVertex3f(kx, ky, 1);
    glVertex3f(kx - 0.01f, ky - 0.02f, 1);
    glVertex3f(kx - 0.02f, ky - 0.01f, 1);
    glEnd();
}
