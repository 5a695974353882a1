// The overlay's two lists: windows that show a slot's used area, and
// buttons with a normal and a highlighted face and the command they give.

#include <algorithm>
#include <cmath>

#include "render/render.h"
#include "render/render_state.h"

ScreenLists screenLists;

// Finds the half width and half height of the overlay's view space. A screen at least as wide as
// kOverlayNarrowestAspect keeps the half height at kViewHalfHeight and widens. A narrower screen
// keeps the width of that aspect and grows the height instead. The height is taken as at least 1,
// so a zero height gives no division by zero.
void overlayHalfExtents(float& halfWidth, float& halfHeight) {
    const float aspect = float(displaySettings.screenWidth) / float(std::max(displaySettings.screenHeight, 1));
    if (aspect >= kOverlayNarrowestAspect) {
        halfWidth = kViewHalfHeight * aspect;
        halfHeight = kViewHalfHeight;
    } else {
        halfWidth = kViewHalfHeight * kOverlayNarrowestAspect;
        halfHeight = halfWidth / aspect;
    }
}

// Both axes are divided by a negative half extent, so x = +halfWidth lands on pixel column 0 and x
// = -halfWidth on screenWidth. Likewise y = +halfHeight lands on pixel row 0. The added 0.5 rounds
// to the nearest pixel for non-negative results.
void viewToPixel(float x, float y, int32_t& px, int32_t& py) {
    const float hw = float(displaySettings.screenWidth) * 0.5f;
    const float hh = float(displaySettings.screenHeight) * 0.5f;
    float halfWidth = 0, halfHeight = 0;
    overlayHalfExtents(halfWidth, halfHeight);
    py = int32_t(y / -halfHeight * hh + hh + 0.5f);
    px = int32_t(x / -halfWidth * hw + hw + 0.5f);
}

// Inverts viewToPixel with the same extents but without its rounding, so a round trip can move a
// point by under a pixel.
void pixelToView(int32_t px, int32_t py, float& x, float& y) {
    const float hw = float(displaySettings.screenWidth) * 0.5f;
    const float hh = float(displaySettings.screenHeight) * 0.5f;
    float halfWidth = 0, halfHeight = 0;
    overlayHalfExtents(halfWidth, halfHeight);
    y = (float(py) - hh) / hh * -halfHeight;
    x = (float(px) - hw) / hw * -halfWidth;
}

namespace {

ScreenWindow* newWindow(float x1, float y1, float x2, float y2, int slot) {
    // The braces follow the struct's member order, x1 and x2 before y1 and y2, not the parameters'
    // order. They end with 1.0 and a null link.
    return new ScreenWindow{x1, x2, y1, y2, slot, 1.0f, nullptr};
}

}  // namespace

// Pushes at the head, so the newest window is first in the list.
ScreenWindow* pushScreenWindow(float x1, float y1, float x2, float y2, int slot) {
    ScreenWindow* window = newWindow(x1, y1, x2, y2, slot);
    window->next = screenLists.screenWindows;
    screenLists.screenWindows = window;
    return window;
}

// Walks to the null link at the end and hangs the window there, so it becomes the last window.
ScreenWindow* appendScreenWindow(float x1, float y1, float x2, float y2, int slot) {
    ScreenWindow* window = newWindow(x1, y1, x2, y2, slot);
    ScreenWindow** end = &screenLists.screenWindows;
    while (*end) end = &(*end)->next;
    *end = window;
    return window;
}

void popScreenWindow() {
    ScreenWindow* head = screenLists.screenWindows;
    if (!head) return;
    screenLists.screenWindows = head->next;
    delete head;
}

// Keeps the address of the link that holds the last window, so deleting it and nulling that link
// also works when it is the only window and the head empties.
void removeLastScreenWindow() {
    ScreenWindow** last = &screenLists.screenWindows;
    if (!*last) return;
    while ((*last)->next) last = &(*last)->next;
    delete *last;
    *last = nullptr;
}

void clearScreenWindows() {
    while (screenLists.screenWindows) popScreenWindow();
}

// y1 is the top edge: y1 = 0.5 and y2 = 0.1 give centreY 0.3 and halfHeight 0.2. The pixel corners
// are worked out once here, from the screen size at this moment.
void addScreenButton(float x1, float y1, float x2, float y2, int normalSlot, int highlightSlot, int commandId) {
    auto* button = new ScreenButton{};
    button->next = screenLists.screenButtons;
    screenLists.screenButtons = button;
    button->x1 = x1;
    button->x2 = x2;
    button->centreY = (y1 + y2) * 0.5f;
    button->halfHeight = (y1 - y2) * 0.5f;
    viewToPixel(x1, button->centreY + button->halfHeight, button->pixelX1, button->pixelY1);
    viewToPixel(x2, button->centreY - button->halfHeight, button->pixelX2, button->pixelY2);
    button->flipAngle = 0;
    button->normalSlot = normalSlot;
    button->highlightSlot = highlightSlot;
    button->commandId = commandId;
}

bool findScreenButton(int commandId) {
    for (const ScreenButton* button = screenLists.screenButtons; button; button = button->next)
        if (button->commandId == commandId) return true;
    return false;
}

// Removes only the first button with this command; any later duplicates stay.
void removeScreenButton(int commandId) {
    for (ScreenButton** link = &screenLists.screenButtons; *link; link = &(*link)->next) {
        if ((*link)->commandId != commandId) continue;
        ScreenButton* found = *link;
        *link = found->next;
        delete found;
        return;
    }
}

void deleteAllButtons() {
    while (ScreenButton* head = screenLists.screenButtons) {
        screenLists.screenButtons = head->next;
        delete head;
    }
}

// A flipAngle from 90 to 270, or -91 and below, shows the highlighted face. For example, 180 and
// -100 give highlightSlot, while 45 and -90 give normalSlot.
int32_t buttonFace(const ScreenButton& button) {
    const int32_t angle = button.flipAngle;
    const bool turned = (angle >= 90 && angle <= 270) || angle <= -91;
    return turned ? button.highlightSlot : button.normalSlot;
}
