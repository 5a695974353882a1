#pragma once
// What the game loop keeps between its frames. The globals that the renderer
// and the rules read too live in their state: the frame clock and the acting
// and selected units in interfaceState, the marker clock, the selection
// marker, the picked-target flag, the panel flag and the mini-map in
// frameState.

#include <cstdint>

constexpr int32_t kChatInputSize = 50;   // 49 characters and the end

// Keys held for the camera, set by the window procedure and the key handler.
struct KeyFlags {
    uint8_t shift;
    uint8_t ctrl;
    uint8_t left;
    uint8_t up;
    uint8_t right;
    uint8_t down;
    uint8_t zoomIn;
    uint8_t zoomOut;
};

// The mouse as the window procedure leaves it for the frame's polling.
struct MouseButtons {
    uint8_t leftHeld;
    uint8_t middleHeld;
    uint8_t rightHeld;
    uint8_t clickConsumed;   // a click was acted on; nothing more until the release
    uint8_t newLeftPress;    // a press the hex picking has not seen yet
    uint8_t pressUnpolled;   // a press that no frame has polled yet
    uint8_t releaseWaiting;  // its release, held back for that frame
    int32_t originX;         // the window's origin on the screen
    int32_t originY;
    int32_t lastX;           // the cursor the mouse handling saw last, window pixels
    int32_t lastY;
};

struct GameRunState {
    // The loops of the game run.
    uint8_t gameRunActive = 0;
    uint8_t menuLoopActive = 0;
    // A quit or destroy message waits for the running loop.
    uint8_t quitPosted = 0;
    KeyFlags keyFlags = {};
    MouseButtons mouseButtons = {};
    // Turns a depth-buffer value into a distance along the view.
    float depthScale = 1.0f;
    // The smoothed frame time in ms.
    float frameTime = 0.0f;
    // Milliseconds gathered for the frames-per-second figure.
    int32_t fpsMilliseconds = 0;
    // The line being typed, in font codes; its cursor is the choice list's.
    char chatLine[kChatInputSize] = {};
    // Milliseconds the attack resolution has waited; a camera flight that
    // moves starts the wait anew.
    int32_t resolutionTimer = 0;
    // Steps shown of the current attack, and the hexes of its line of fire
    // (0 when no line is shown).
    int32_t resolutionStep = 0;
    int32_t hexLineCount = 0;
    // The unit in the info windows (-1 none): where the next-unit cycle goes on.
    int32_t shownUnitId = -1;
    // Location and slot of the cursor on the status sheet (ammunition dump).
    int32_t slotCursor[2] = {};
    // The bottom bar was shown when the game menu or the help window opened.
    uint8_t bottomBarWasShown = 0;
};
extern GameRunState gameRunState;
