// The game window and its context: the drawable, the granted bits written
// back, the fixed state, the extension test and the texture uploads.

#include <QScreen>
#include <algorithm>

#include "tests/render_gl/gl_fixture.h"

namespace {

TEST(ExtensionList, NamesMatchOnlyAsWholeTokens) {
    struct Case {
        const char* list;
        bool found;
    };
    const Case cases[] = {
        {"GL_ARB_multitexture", true},
        {"GL_EXT_a GL_ARB_multitexture GL_EXT_b", true},
        {"GL_EXT_a GL_ARB_multitexture", true},
        {"GL_ARB_multitexture_extra GL_EXT_b", false},
        {"GL_XARB_multitexture", false},
        {"GL_ARB_multitexture_extra GL_ARB_multitexture", true},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(hasExtensionToken(c.list, "GL_ARB_multitexture"), c.found) << c.list;
    EXPECT_FALSE(hasExtensionToken(nullptr, "GL_ARB_multitexture"));
}

using GameWindow = GLTest;

TEST_F(GameWindow, WindowedDrawableGrantedBitsAndFixedState) {
    GLWindow* window = glContextState.gameWindow;
    EXPECT_EQ(window->pixelWidth(), kTestWidth);
    EXPECT_EQ(window->pixelHeight(), kTestHeight);
    EXPECT_EQ(window->title().toStdString(), "Gorvantide 3D - OpenGL");
    EXPECT_EQ(glContextState.captionHeight, 20);
    // What the context granted is written back: at least what was asked.
    EXPECT_GE(displaySettings.zBufferDepth, 16);
    EXPECT_GE(displaySettings.colorDepth, 16);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(displaySettings.zBufferDepth, depthBits);
    // Multitexture is there: units capped at three, no message box.
    EXPECT_TRUE(hasExtension("GL_ARB_multitexture"));
    EXPECT_GE(glContextState.textureUnitCount, 2);
    EXPECT_LE(glContextState.textureUnitCount, 3);
    EXPECT_EQ(glContextState.textureUnitIds[2], uint32_t(GL_TEXTURE0_ARB + 2));
    EXPECT_EQ(glContextState.shadowsEnabled, 1);
    EXPECT_TRUE(messages().empty());
    GLint fogMode = 0;
    glGetIntegerv(GL_FOG_MODE, &fogMode);
    EXPECT_EQ(fogMode, GL_LINEAR);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    // Hidden and shown again: the context stays current.
    DestroyGL();
    DestroyGL();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->showAndWaitExposed(false));
    EXPECT_TRUE(window->makeCurrent());
}

TEST_F(GameWindow, FullScreenTakesTheScreenAsItIs) {
    // A second window would replace the test window: build one aside and
    // compare what full screen gives with the screen.
    GLWindow fullScreen([](QEvent*) { return false; });
    fullScreen.setFlags(Qt::Window | Qt::FramelessWindowHint);
    ASSERT_TRUE(fullScreen.createContext(32, 16));
    ASSERT_TRUE(fullScreen.showAndWaitExposed(true));
    ASSERT_NE(fullScreen.screen(), nullptr);
    EXPECT_EQ(fullScreen.pixelWidth(), fullScreen.screen()->size().width());
    EXPECT_EQ(fullScreen.pixelHeight(), fullScreen.screen()->size().height());
    fullScreen.hide();
    glContextState.gameWindow->makeCurrent();
}

// A channel of the first texel of the bound texture as GL holds it.
int32_t boundTexel(int32_t channel) {
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> texels(std::size_t(width) * std::size_t(height) * 4 + 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels[std::size_t(channel)];
}

TEST_F(GameWindow, SlotsUploadWhenDrawnDirtyAndOnlyThen) {
    const int32_t slot = 970;
    windowPicture(slot, 200, 0, 0);
    bindWindowTexture(slot);
    EXPECT_EQ(textureTable.windowTextures[slot].dirty, 0);
    EXPECT_EQ(boundTexel(0), 200);
    // Pixels changed without the flag are not sent.
    textureTable.windowTextures[slot].pixels[0] = 50;
    bindWindowTexture(slot);
    EXPECT_EQ(boundTexel(0), 200);
    textureTable.windowTextures[slot].dirty = 1;
    bindWindowTexture(slot);
    EXPECT_EQ(boundTexel(0), 50);
    EXPECT_EQ(textureTable.windowTextures[slot].dirty, 0);
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    textureTable.windowTextures[slot] = WindowTextur{};
}

TEST_F(GameWindow, FlipAndUploadTurnsEveryRowOfAWideSlot) {
    // Wider than any fixed row buffer would hold: 2048 pixels a row.
    const int32_t slot = 971, width = 2048, height = 3;
    std::vector<uint8_t> pixels(std::size_t(width) * height * 4);
    for (int32_t row = 0; row < height; ++row)
        std::fill_n(pixels.begin() + std::ptrdiff_t(row) * width * 4, width * 4, uint8_t(10 * (row + 1)));
    storePicture(textureTable.windowTextures[slot], pixels, width, height);
    textureTable.windowTextures[slot].usedHeight = 1;
    flipAndUploadTexture(slot);
    const std::vector<uint8_t>& turned = textureTable.windowTextures[slot].pixels;
    EXPECT_EQ(turned[0], 30);
    EXPECT_EQ(turned[std::size_t(width) * 4 - 1], 30);
    EXPECT_EQ(turned[std::size_t(width) * 4], 20);
    EXPECT_EQ(turned[std::size_t(width) * 8], 10);
    EXPECT_EQ(turned.back(), 10);
    EXPECT_EQ(boundTexel(0), 30);
    textureTable.windowTextures[slot] = WindowTextur{};
}

}  // namespace
