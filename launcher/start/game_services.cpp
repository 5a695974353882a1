// The calls of the program with its window: Qt's dialogs, the GL render
// calls, and the game window's table that the game run uses.

#include <QCoreApplication>
#include <QCursor>

#include "gameloop/gameloop.h"
#include "launcher/play/play_calls.h"
#include "launcher/start/start.h"
#include "platform/qt/input/window_input.h"
#include "platform/qt/qt_dialogs.h"
#include "render/gl/render_gl.h"

namespace {

// Each event of the GL window is translated into a message with two integer parameters and handed
// to gameWndProc. Whether the event counts as handled is what translateWindowEvent returns.
bool gameWindowEvent(QEvent* event) {
    return translateWindowEvent(event, [](WindowMessage message, int32_t wParam, int32_t lParam) {
        gameWndProc(message, wParam, lParam);
    });
}

}  // namespace

// installGLRenderCalls runs after installPlayCalls, which installs the headless render calls. Any
// render entry that both of them set therefore ends with its GL version.
void installGameServices() {
    installQtDialogs();
    installPlayCalls();
    installGLRenderCalls();
    GameWindowCalls& window = gameWindowCalls;
    // Window creation counts as a success only when createGLWindow returns exactly 1.
    window.createWindow = [] { return createGLWindow(gameWindowEvent) == 1; };
    window.destroyDisplay = DestroyGL;
    window.releaseWindow = releaseGLWindow;
    window.setProjection = setInitialProjection;
    window.uploadAllTextures = uploadAllTextures;
    window.initMultitexture = [] { initMultitexture(); };
    window.renderTitleScreen = renderTitleScreen;
    window.blankScreen = blankScreen;
    window.relightAllObjects = relightAllObjects;
    window.buildHexShadows = buildHexShadows;
    window.deleteTextureNames = deleteWindowTextureNames;
    window.setFog = setFogRange;
    window.readDepth = readDepthAt;
    // Processes all pending Qt events, which lets the game loop keep the window answering while it
    // runs outside QApplication::exec.
    window.pumpEvents = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    window.showWindow = showGameWindow;
    window.setCursorPos = [](int32_t x, int32_t y) { QCursor::setPos(x, y); };
}
