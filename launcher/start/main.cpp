// The program Gorvantide3D: its launcher window, from which every game is
// started; closing the launcher ends the program.

#include <QApplication>

#include "launcher/start/start.h"
#include "launcher/window/launcher_windows.h"

namespace {

int WinMain() {
    installGameServices();
    createLauncherWindows();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return WinMain();
}
