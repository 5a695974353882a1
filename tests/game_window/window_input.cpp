// A script player's input posted to the game window: every input takes the
// path a person's does (window events, the window procedure, the mouse
// polling, the depth read back for picking).

#include "tests/game_window/window_input.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

#include "gameloop/gameloop_state.h"
#include "platform/gl/gl_window.h"
#include "render/gl/render_gl.h"
#include "render/render.h"
#include "rules/hexmap.h"
#include "rules/rules_state.h"

namespace {

// What the window gets in one loop step.
struct Step {
    enum Kind { move, press, release, key, wait } kind;
    int32_t x = 0, y = 0;
};
std::deque<Step> steps;
int32_t cursorX = 200, cursorY = 300;
bool leftHeld = false;

int qtKey(int32_t code) {
    switch (code) {
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    default: return code;   // letters share their codes
    }
}

void post(QEvent* event) { QCoreApplication::postEvent(glContextState.gameWindow, event); }

void postMouse(QEvent::Type type, Qt::MouseButton button) {
    const QPointF at(cursorX, cursorY);
    const QPointF global = glContextState.gameWindow->mapToGlobal(QPoint(cursorX, cursorY));
    post(new QMouseEvent(type, at, global, button, leftHeld ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
}

void run(const Step& step) {
    switch (step.kind) {
    case Step::move:
        cursorX = step.x;
        cursorY = step.y;
        postMouse(QEvent::MouseMove, Qt::NoButton);
        break;
    case Step::press:
        leftHeld = true;
        postMouse(QEvent::MouseButtonPress, Qt::LeftButton);
        break;
    case Step::release:
        leftHeld = false;
        postMouse(QEvent::MouseButtonRelease, Qt::LeftButton);
        break;
    case Step::key:
        post(new QKeyEvent(QEvent::KeyPress, qtKey(step.x), Qt::NoModifier));
        post(new QKeyEvent(QEvent::KeyRelease, qtKey(step.x), Qt::NoModifier));
        break;
    case Step::wait: break;
    }
}

// Turns the view so that both hexes are seen, from the south at 45 degrees.
void frameHexes(int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
    const HexWorldPos a = hexCenterWorld(c1, r1, 6), b = hexCenterWorld(c2, r2, 6);
    const float distance = std::hypot(a.x - b.x, a.y - b.y);
    const float back = distance * 0.9f + 4.0f;
    const int32_t viewer = std::clamp(phaseState.viewPlr, 0, kMaxPlayers - 1);
    float* target = interfaceState.cameraTarget[viewer];
    float* eye = interfaceState.cameraEye[viewer];
    target[0] = (a.x + b.x) * 0.5f;
    target[1] = (a.y + b.y) * 0.5f;
    target[2] = 3.0f;
    eye[0] = target[0];
    eye[1] = target[1] - back * 0.5f;
    eye[2] = target[2] + back * 1.2f;
    interfaceState.cameraFlight.active = 0;
}

void expand(const ScriptInput& input) {
    int32_t x = 0, y = 0;
    switch (input.kind) {
    case ScriptInput::moveTo: steps.push_back({Step::move, input.a, input.b}); break;
    case ScriptInput::press: steps.push_back({Step::press}); break;
    case ScriptInput::release: steps.push_back({Step::release}); break;
    case ScriptInput::key: steps.push_back({Step::key, input.a}); break;
    case ScriptInput::pressHex:
    case ScriptInput::dragHex:
        if (!hexPixel(input.a, input.b, x, y)) {
            x = cursorX;
            y = cursorY;
        }
        std::fprintf(stderr, "hex %d,%d at %d,%d (selected %d,%d)\n", input.a, input.b, x, y,
                     interfaceState.selectedHexColumn, interfaceState.selectedHexRow);
        steps.push_back({Step::move, x, y});
        steps.push_back({Step::wait});
        if (input.kind == ScriptInput::pressHex) steps.push_back({Step::press});
        break;
    case ScriptInput::frame: frameHexes(input.a, input.b, input.c, input.d); break;
    case ScriptInput::close: post(new QCloseEvent); break;
    case ScriptInput::wait: steps.push_back({Step::wait}); break;
    }
}

}  // namespace

void windowInputStep(ScriptPlayer& player) {
    if (steps.empty()) expand(player.next());
    if (steps.empty()) return;
    // The button is held until a frame has read the press, as a person's
    // is, however the window's events come in batches.
    if (steps.front().kind == Step::release && !gameRunState.mouseButtons.leftHeld) return;
    run(steps.front());
    steps.pop_front();
}
