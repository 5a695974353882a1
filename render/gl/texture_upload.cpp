// Texture slots to GL textures: every slot is painted in memory and sent to
// GL only when it is drawn after a change.

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "render/gl/render_gl.h"
#include "render/render_state.h"
#include "rules/rules_state.h"

namespace {

const GLfloat kBlack[4] = {0, 0, 0, 0};
const GLfloat kWhite[4] = {1, 1, 1, 1};

bool holdsPicture(const WindowTextur& texture) {
    return texture.width > 0 && texture.height > 0 &&
           texture.pixels.size() == std::size_t(texture.width) * std::size_t(texture.height) * 4;
}

void upload(WindowTextur& texture, GLint wrap, GLint internalFormat = 4) {
    glBindTexture(GL_TEXTURE_2D, texture.glName);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.pixels.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const GLint filter = seatState.optionFlags[kOptTextureFiltering] ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, kBlack);
    texture.dirty = 0;
}

// Binds a slot's texture; a slot drawn for the first time gets its texture
// here, a changed one is sent again, with the wrap mode of its kind.
void bindSlot(WindowTextur& texture, GLint firstWrap) {
    if (!holdsPicture(texture)) {
        glBindTexture(GL_TEXTURE_2D, texture.glName);
        return;
    }
    if (texture.glName == 0) {
        glGenTextures(1, &texture.glName);
        upload(texture, firstWrap);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture.glName);
    // A picture stored after the names were made has never had its
    // parameters set: each upload sets them with the pixels.
    if (texture.dirty) upload(texture, firstWrap);
}

}  // namespace

void uploadAllTextures() {
    GLuint names[kWindowTextureCount] = {};
    glGenTextures(kWindowTextureCount, names);
    for (int32_t slot = 0; slot < kWindowTextureCount; ++slot) {
        WindowTextur& texture = textureTable.windowTextures[slot];
        texture.glName = names[slot];
        if (holdsPicture(texture)) upload(texture, GL_REPEAT);
    }
}

void deleteWindowTextureNames() {
    GLuint names[kWindowTextureCount] = {};
    for (int32_t slot = 0; slot < kWindowTextureCount; ++slot) {
        names[slot] = textureTable.windowTextures[slot].glName;
        textureTable.windowTextures[slot].glName = 0;
    }
    glDeleteTextures(kWindowTextureCount, names);
    releaseShadowOverflow();
}

void releaseShadowOverflow() {
    for (WindowTextur& texture : textureTable.shadowOverflow)
        if (texture.glName != 0) glDeleteTextures(1, &texture.glName);
    textureTable.shadowOverflow.clear();
}

void uploadMaskTexture(int32_t slot) {
    WindowTextur* found = slotTexture(slot);
    if (!found) return;
    WindowTextur& texture = *found;
    if (!holdsPicture(texture)) return;
    if (texture.glName == 0) glGenTextures(1, &texture.glName);
    // A grey mask keeps one channel of its picture in GL: a quarter of the
    // memory, and the same texels once modulated.
    upload(texture, GL_CLAMP, GL_LUMINANCE8);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, kWhite);
}

void dropTextureCopy(int32_t slot) {
    WindowTextur* found = slotTexture(slot);
    if (!found) return;
    WindowTextur& texture = *found;
    if (texture.glName == 0 || texture.dirty) return;
    std::vector<uint8_t>().swap(texture.pixels);
}

void bindWindowTexture(int32_t slot) {
    WindowTextur* texture = slotTexture(slot);
    if (!texture) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    bindSlot(*texture, GL_REPEAT);
}

void bindTerrainTexture(int32_t index) {
    if (index < 0 || index >= kTerrainTextureCount) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    bindSlot(textureTable.terrainTextures[index], GL_CLAMP);
}

void uploadTextureRows(int32_t slot, int32_t rows) {
    if (slot < 0 || slot >= kWindowTextureCount) return;
    WindowTextur& texture = textureTable.windowTextures[slot];
    if (!holdsPicture(texture)) return;
    if (texture.glName == 0) glGenTextures(1, &texture.glName);
    const int32_t height = texture.height;
    texture.height = std::clamp(rows, 0, height);
    upload(texture, GL_REPEAT);
    texture.height = height;
    // The texture holds only those rows: the slot's next draw sends it whole.
    texture.dirty = 1;
}
