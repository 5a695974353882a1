#include "launcher/window/launcher_windows.h"

#include <QLabel>

#include "launcher/window/enemies_dialog.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/new_game_dialog.h"
#include "platform/qt/qt_texts.h"
#include "render/render.h"

LauncherWindows launcherWindows;

void createLauncherWindows() {
    LauncherWindows& windows = launcherWindows;
    windows.Form1 = new TForm1();
    windows.Form1->setAttribute(Qt::WA_DeleteOnClose, false);
    soundHooks.showMusicTitle = [](const char* path) { launcherWindows.Form1->Label6->setText(latin1(path)); };
    windows.newGameDlg = new TnewGameDlg(windows.Form1);
    windows.waehleGegner = new TwaehleGegner(windows.Form1);
    windows.Form1->FormCreate();
    windows.newGameDlg->FormCreate();
    windows.waehleGegner->FormCreate();
    windows.Form1->show();
}
