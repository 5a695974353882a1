#pragma once
// A scripted player for whole games: it looks at the game's state once per
// loop step and does what a person at this machine would, one input at a
// time: closes windows, walks each unit towards the nearest enemy, fires
// every loaded weapon at it, ends the phases it has nothing to do in, saves
// at the start of a chosen turn and then quits through the game menu.
// Executors turn its inputs into window messages (headless) or Qt events
// (in the game window).

#include <cstdint>
#include <deque>
#include <string>

struct ScriptInput {
    // frame: the view is turned so that hexes (a, b) and (c, d) are both
    // seen, as a player scrolls it before he drags from one to the other.
    // close: the window's close box.
    enum Kind { moveTo, press, release, key, pressHex, dragHex, frame, close, wait };
    Kind kind;
    int32_t a = 0;   // x, key code, column
    int32_t b = 0;   // y, row
    int32_t c = 0;
    int32_t d = 0;
};

class ScriptPlayer {
public:
    // saveTurn: the turn at whose first movement phase the game is saved,
    // then left; 0 plays until the game ends; a negative turn closes the
    // window at that turn instead.
    explicit ScriptPlayer(int32_t saveTurn) : saveTurn(saveTurn) {}
    // The input for this step, or none (wait) while the game is busy.
    ScriptInput next();
    bool saved() const { return saveDone; }
    // Steps the player has taken; a runaway game ends the test.
    int64_t steps = 0;

private:
    void decide();
    void clickScreen();
    void clickButton(int32_t id);
    void pressKey(int32_t code);
    void moveUnit();
    void attack();
    int32_t saveTurn;
    bool saveDone = false;
    bool quitting = false;
    int32_t lastMode = -1;
    int32_t sameModeSteps = 0;
    int32_t attackedUnitId = -1;
    int32_t attackedTurn = -1;
    int32_t walkedUnitId = -1;
    int32_t walkedTurn = -1;
    int32_t stepKeyAt = -1;   // the path's step count when a step key was last pressed
    bool leavingMove = false;   // a move that cannot end is being taken back
    std::deque<ScriptInput> queue;
};

// The pixel of a window point in view-plane coordinates, as the buttons lie.
void viewPoint(float x, float y, int32_t& px, int32_t& py);
// The window pixel where a hex's centre is seen with the viewing player's
// camera; false when it lies behind the eye or outside the window.
bool hexPixel(int32_t column, int32_t row, int32_t& px, int32_t& py);
// The same for a point of the world.
bool worldPixel(float x, float y, float z, int32_t& px, int32_t& py);

// What a stalled game shows its person: the mode, who acts and watches,
// which seats are here and the computer's, the buttons and windows up.
std::string describeGameState();

// Carries out an input without a window: through the game window's
// procedure, hexes picked by column and row.
void playHeadless(const ScriptInput& input);
