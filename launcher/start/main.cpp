// The program Gorvantide3D. Until the launcher's window is there it starts a
// local game on the duel map for the people at this machine.

#include <QApplication>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "platform/qt/qt_dialogs.h"
#include "launcher/start/start.h"
#include "render/gl/render_gl.h"
#include "render/render.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gorvantide 3D"));
    installGameServices();
    loadStartData();
    useGermanQtTexts(gameSetupNames.language == languageGerman);
    if (!prepareLocalGame("duell.map")) return 1;
    runGame();
    closeSound();
    releaseGLWindow();
    return 0;
}
