#include "launcher/window/launcher_windows.h"

#include <QLabel>

#include "launcher/window/launcher_form.h"
#include "platform/qt/qt_texts.h"
#include "render/render.h"

LauncherWindows launcherWindows;

void createLauncherWindows() {
    LauncherWindows& windows = launcherWindows;
    windows.Form1 = new TForm1();
    windows.Form1->setAttribute(Qt::WA_DeleteOnClose, false);
    soundHooks.showMusicTitle = [](const char* path) { launcherWindows.Form1->Label6->setText(latin1(path)); };
    windows.Form1->FormCreate();
    windows.Form1->show();
}
