// The loading screen with its two pictures and caption, and the title
// screen's windows over the scrolling background, read back; the loading
// screen under the window's frame limit.

#include <cstring>

#include "platform/random.h"
#include "render/render_paint.h"
#include "tests/render_gl/gl_fixture.h"

namespace {

class Screens : public GLTest {
protected:
    void TearDown() override {
        clearScreenWindows();
        deleteAllButtons();
        for (int32_t slot : {15, 20, 21, 100, 998, 999}) textureTable.windowTextures[slot] = WindowTextur{};
        GLTest::TearDown();
    }
    static const uint8_t* at(const Frame& frame, float x, float y) {
        int32_t px = 0, py = 0;
        viewToPixel(x, y, px, py);
        return frame.at(px, frame.height - 1 - py);
    }
    static bool is(const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) < 12 && std::abs(p[1] - g) < 12 && std::abs(p[2] - b) < 12;
    }
};

TEST_F(Screens, TheSecondLoadingPictureIsRevealedOverTheFirst) {
    windowPicture(998, 200, 0, 0, 256);
    windowPicture(999, 0, 0, 200, 256);
    newTextureBlock(15, 256, 256);
    char text[] = "Karte wird geladen und vorbereitet";
    const Frame frame = capture([&] { showLoadingScreen(0.5f, text, 1); });
    frame.save("loading_screen");
    EXPECT_TRUE(is(at(frame, 0.35f, 0.0f), 0, 0, 200));
    EXPECT_TRUE(is(at(frame, -0.35f, 0.0f), 200, 0, 0));
    // The caption strip is opaque black; the language text stays whole.
    EXPECT_TRUE(is(at(frame, 0.0f, -0.275f), 0, 0, 0));
    EXPECT_STREQ(text, "Karte wird geladen und vorbereitet");
    EXPECT_EQ(textureTable.windowTextures[15].usedHeight, 32);

    // The first phase at 0.2: only a faint left edge of the first picture.
    const Frame first = capture([] { showLoadingScreen(0.2f, nullptr, 0); });
    EXPECT_LT(at(first, 0.39f, 0.0f)[0], 200);
    EXPECT_GT(at(first, 0.39f, 0.0f)[0], 100);
    EXPECT_TRUE(is(at(first, -0.35f, 0.0f), 0, 0, 26));
    // Without loading pictures nothing but the clear colour.
    textureTable.windowTextures[998] = WindowTextur{};
    const Frame empty = capture([] { showLoadingScreen(1.0f, nullptr, 0); });
    EXPECT_TRUE(is(at(empty, 0.0f, 0.1f), 0, 0, 26));
}

// A loading screen is this machine's own picture: its caption's noise
// leaves the game's generator where it stood, with the window's frame limit
// on (screens that come too soon left out) and off, so a machine that draws
// it rolls the same dice as one that does not (a model loaded in the middle
// of an attack shows the screen).
TEST_F(Screens, LoadingScreensLeaveTheGamesDiceWhereTheyStood) {
    windowPicture(998, 200, 0, 0, 256);
    newTextureBlock(15, 256, 256);
    gameSrand(7);
    const int undrawn = gameRand();
    GLWindow* window = glContextState.gameWindow;
    for (const bool limited : {true, false}) {
        window->limitFrames = limited;
        gameSrand(7);
        char text[] = "Karte wird geladen";
        for (int32_t i = 0; i < 20; ++i) showLoadingScreen(0.05f * float(i), text, 0);
        window->limitFrames = false;
        EXPECT_EQ(textureTable.windowTextures[15].usedHeight, 32) << limited;
        EXPECT_EQ(gameRand(), undrawn) << limited;
    }
}

TEST_F(Screens, TitleWindowsShowTheirPictureTimesTheBackground) {
    windowPicture(100, 128, 128, 128);
    windowPicture(20, 0, 255, 0);
    windowPicture(21, 255, 0, 0);
    pushScreenWindow(0.3f, 0.3f, -0.3f, -0.1f, 20);
    addScreenButton(0.1f, -0.2f, -0.1f, -0.3f, 21, 21, 50);
    const Frame frame = capture([] { renderTitleScreen(); });
    frame.save("title_screen");
    EXPECT_TRUE(is(at(frame, 0.0f, 0.1f), 0, 128, 0));
    EXPECT_TRUE(is(at(frame, 0.0f, -0.25f), 255, 0, 0));
    EXPECT_TRUE(is(at(frame, 0.0f, 0.38f), 0, 0, 26));
}

}  // namespace
