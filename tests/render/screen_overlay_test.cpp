// The overlay's windows and buttons: the conversions between the view plane
// and window pixels, the list operations and the face a flipped button shows.

#include <gtest/gtest.h>

#include "render/render.h"
#include "render/render_state.h"

namespace {

// Every test here works on the shared overlay lists and display settings, so SetUp fixes an 800 x
// 600 screen and TearDown empties both lists and restores the default settings before the next
// test.
class ScreenOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        displaySettings.screenWidth = 800;
        displaySettings.screenHeight = 600;
    }
    void TearDown() override {
        clearScreenWindows();
        deleteAllButtons();
        displaySettings = DisplaySettings{};
    }
    // Walks the window list from its head, so the result shows the order that pushes and appends
    // left behind.
    static std::vector<int32_t> windowSlots() {
        std::vector<int32_t> slots;
        for (const ScreenWindow* w = screenLists.screenWindows; w; w = w->next) slots.push_back(w->slot);
        return slots;
    }
};

TEST_F(ScreenOverlay, ViewPlaneAndPixelsConvertBothWays) {
    float x = 1, y = 1;
    pixelToView(400, 300, x, y);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    // x grows to the left, y upward.
    pixelToView(0, 0, x, y);
    // The top-left corner maps to the view plane's edge: y is 0.41421357, and x is that times 800
    // / 600, so the horizontal extent follows the screen's shape.
    EXPECT_NEAR(x, 0.5522848f, 1e-6);
    EXPECT_NEAR(y, 0.41421357f, 1e-6);
    int32_t px = 0, py = 0;
    viewToPixel(0, 0.41421357f, px, py);
    EXPECT_EQ(px, 400);
    EXPECT_EQ(py, 0);
    viewToPixel(-0.5522848f, -0.41421357f, px, py);
    EXPECT_EQ(px, 800);
    EXPECT_EQ(py, 600);
}

TEST_F(ScreenOverlay, WindowsArePushedAppendedAndRemovedAtBothEnds) {
    // A push goes to the head and an append to the tail, while pop takes the head and removeLast
    // the tail. So 7, then 8 pushed before it and 9 appended after it, gives 8, 7, 9, and one
    // removal at each end leaves 7.
    ScreenWindow* first = pushScreenWindow(0.1f, 0.2f, 0.3f, 0.4f, 7);
    // Arguments x1, y1, x2, y2 are kept as x1, x2, y1, y2; alpha starts at 1.
    EXPECT_FLOAT_EQ(first->x1, 0.1f);
    EXPECT_FLOAT_EQ(first->x2, 0.3f);
    EXPECT_FLOAT_EQ(first->y1, 0.2f);
    EXPECT_FLOAT_EQ(first->y2, 0.4f);
    EXPECT_FLOAT_EQ(first->alpha, 1.0f);
    pushScreenWindow(0, 0, 0, 0, 8);
    appendScreenWindow(0, 0, 0, 0, 9);
    EXPECT_EQ(windowSlots(), (std::vector<int32_t>{8, 7, 9}));
    popScreenWindow();
    removeLastScreenWindow();
    EXPECT_EQ(windowSlots(), (std::vector<int32_t>{7}));
    removeLastScreenWindow();
    EXPECT_TRUE(windowSlots().empty());
    // On an empty list both removals do nothing, and a lone appended window is also the head, so
    // pop takes it.
    popScreenWindow();
    removeLastScreenWindow();
    appendScreenWindow(0, 0, 0, 0, 3);
    popScreenWindow();
    EXPECT_EQ(screenLists.screenWindows, nullptr);
}

TEST_F(ScreenOverlay, ButtonsKeepTheirPixelRectangleAndGoByCommand) {
    // The centre is the mean of -0.373 and -0.4, which is -0.3865, and the half height is half
    // their gap, 0.0135. Because x grows leftward, 0.5 lands left of 0.3 in pixels, and the higher
    // -0.373 lands above -0.4, so both pixel corners come out ordered.
    addScreenButton(0.5f, -0.373f, 0.3f, -0.4f, 16, 17, 4);
    const ScreenButton& button = *screenLists.screenButtons;
    EXPECT_NEAR(button.centreY, -0.3865f, 1e-6);
    EXPECT_NEAR(button.halfHeight, 0.0135f, 1e-6);
    int32_t px = 0, py = 0;
    viewToPixel(0.5f, -0.373f, px, py);
    EXPECT_EQ(button.pixelX1, px);
    EXPECT_EQ(button.pixelY1, py);
    viewToPixel(0.3f, -0.4f, px, py);
    EXPECT_EQ(button.pixelX2, px);
    EXPECT_EQ(button.pixelY2, py);
    EXPECT_LT(button.pixelX1, button.pixelX2);
    EXPECT_LT(button.pixelY1, button.pixelY2);
    // Two buttons of one id: the one nearer the head goes first.
    addScreenButton(0, 0, 0, 0, 18, 19, 4);
    addScreenButton(0, 0, 0, 0, 20, 21, 5);
    EXPECT_TRUE(findScreenButton(4));
    // New buttons go to the head, so the list runs 20, 18, 16. Removing id 4 drops only the 18
    // button and keeps the older 16 behind it, and an unknown id removes nothing.
    removeScreenButton(4);
    removeScreenButton(99);
    ASSERT_NE(screenLists.screenButtons->next, nullptr);
    EXPECT_EQ(screenLists.screenButtons->next->normalSlot, 16);
    removeScreenButton(4);
    EXPECT_FALSE(findScreenButton(4));
    deleteAllButtons();
    EXPECT_EQ(screenLists.screenButtons, nullptr);
}

TEST_F(ScreenOverlay, AFlippedButtonShowsItsHighlightFromNinetyToTwoSeventy) {
    ScreenButton button{};
    button.normalSlot = 16;
    button.highlightSlot = 17;
    // Both ends of 90 to 270 show the highlight. The negative cases fix how angles below zero
    // fall: -90 shows the normal face and -91 the highlight.
    const std::pair<int32_t, int32_t> cases[] = {{0, 16},   {89, 16},   {90, 17},  {100, 17}, {270, 17},
                                                 {271, 16}, {359, 16},  {-90, 16}, {-91, 17}, {-180, 17}};
    for (const auto& [angle, face] : cases) {
        button.flipAngle = angle;
        EXPECT_EQ(buttonFace(button), face) << angle;
    }
}

}  // namespace
