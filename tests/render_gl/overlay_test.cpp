// The overlay over a frame, read back: windows, flipping buttons and the
// turning move arrows, the cursor, the frame-rate digits, and the wait box
// that replaces the interface while the host is awaited.

#include "tests/render_gl/gl_fixture.h"

namespace {

class Overlay : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        windowPicture(20, 255, 0, 0);
        windowPicture(21, 0, 255, 0);
        windowPicture(22, 0, 0, 255);
        windowPicture(kWaitSlot, 255, 255, 0);
        // Nothing of the scene: a map without hexes.
        mapState.mapWidth = mapState.mapHeight = 0;
        camera(0, -1, 1, 0, 0, 0);
    }
    void TearDown() override {
        clearScreenWindows();
        deleteAllButtons();
        for (int32_t slot : {20, 21, 22, kWaitSlot}) textureTable.windowTextures[slot] = WindowTextur{};
        for (int32_t c = '0'; c <= '9'; ++c) textureTable.windowTextures[938 + c] = WindowTextur{};
        GLTest::TearDown();
    }
    // The frame's pixel at a point of the view plane.
    static const uint8_t* at(const Frame& frame, float x, float y) {
        int32_t px = 0, py = 0;
        viewToPixel(x, y, px, py);
        return frame.at(px, frame.height - 1 - py);
    }
    static bool is(const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) < 12 && std::abs(p[1] - g) < 12 && std::abs(p[2] - b) < 12;
    }
    static constexpr int32_t kWaitSlot = 14;
};

TEST_F(Overlay, WindowsButtonsTheMoveArrowsAndTheCursorLandWhereTheViewPlaneSays) {
    pushScreenWindow(0.1f, 0.1f, -0.1f, -0.1f, 20);
    addScreenButton(0.3f, -0.2f, 0.2f, -0.3f, 21, 22, 4);
    // A move arrow, placed right of its turning point (-0.38, -0.11): with
    // the camera looking along +x it turns by 90 degrees to lie above it.
    addScreenButton(-0.05f, 0.02f, -0.09f, -0.02f, 21, 22, 27);
    frameState.cursorX = 60;
    frameState.cursorY = 60;
    Frame frame = render();
    frame.save("overlay");
    EXPECT_TRUE(is(at(frame, 0, 0), 255, 0, 0));
    EXPECT_TRUE(is(at(frame, 0.25f, -0.25f), 0, 255, 0));
    // Slots never painted draw nothing: here the info windows and their links.
    EXPECT_TRUE(is(at(frame, -0.26f, 0.09f), 0, 0, 26));
    EXPECT_TRUE(is(at(frame, -0.45f, -0.11f), 0, 255, 0));
    float kx = 0, ky = 0;
    pixelToView(60, 60, kx, ky);
    const uint8_t* cursor = at(frame, kx - 0.008f, ky - 0.008f);
    EXPECT_GT(cursor[0], 140);
    EXPECT_LT(cursor[1], 100);

    camera(-1, 0, 1, 0, 0, 0);
    screenLists.screenButtons->next->flipAngle = 180;
    frame = render();
    frame.save("overlay_turned");
    EXPECT_TRUE(is(at(frame, 0.25f, -0.25f), 0, 0, 255));
    EXPECT_TRUE(is(at(frame, -0.38f, -0.04f), 0, 255, 0));
    EXPECT_FALSE(is(at(frame, -0.45f, -0.11f), 0, 255, 0));
}

TEST_F(Overlay, TheFrameRateShowsOnlyItsDigits) {
    for (int32_t c = '0'; c <= '9'; ++c) windowPicture(938 + c, 0, uint8_t(20 * (c - '0') + 50), 0);
    frameState.showFps = 1;
    // A character that is no digit has no picture: its place stays empty.
    std::snprintf(frameState.fpsText, sizeof frameState.fpsText, "0x2.500");
    const Frame frame = render();
    const float centreY = -0.21f;
    EXPECT_NEAR(at(frame, 0.53f, centreY)[1], 0.8f * 50 + 0.2f * 0, 8);
    EXPECT_TRUE(is(at(frame, 0.53f - 0.0205f, centreY), 0, 0, 26));
    EXPECT_NEAR(at(frame, 0.53f - 2 * 0.0205f, centreY)[1], 0.8f * 90, 8);
}

TEST_F(Overlay, WaitingForTheHostShowsTheWaitBoxInsteadOfTheInterface) {
    pushScreenWindow(0.1f, 0.1f, -0.1f, -0.1f, 20);
    addScreenButton(0.3f, -0.2f, 0.2f, -0.3f, 21, 22, 4);
    seatState.netzMode = 0;
    Frame frame = render();
    frame.save("overlay_waiting");
    EXPECT_TRUE(is(at(frame, 0, 0.37f), 255, 255, 0));
    EXPECT_TRUE(is(at(frame, 0, 0), 0, 0, 26));
    EXPECT_TRUE(is(at(frame, 0.25f, -0.25f), 0, 0, 26));
    // Chat typed while waiting shows the windows over the wait box.
    phaseState.GameMode = 1600;
    frame = render();
    EXPECT_TRUE(is(at(frame, 0, 0), 255, 0, 0));
}

}  // namespace
