#include "launcher/window/launcher_windows.h"

#include <QLabel>

#include "launcher/window/ammo_dialog.h"
#include "launcher/window/enemies_dialog.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/start_units_dialog.h"
#include "platform/qt/qt_texts.h"
#include "render/render.h"
#include "unitdesigner/build_units.h"
#include "unitdesigner/show_unit.h"

LauncherWindows launcherWindows;

void createLauncherWindows() {
    LauncherWindows& windows = launcherWindows;
    // The launcher first: its creation reads the settings, the archives
    // and the texts the other windows' captions come from.
    windows.Form1 = new TForm1();
    soundHooks.showMusicTitle = [](const char* path) { launcherWindows.Form1->Label6->setText(latin1(path)); };
    windows.Form1->FormCreate();
    windows.showUni = new TShowUni();
    windows.showUni->FormCreate();
    windows.newGameDlg = new TnewGameDlg(windows.Form1);
    windows.newGameDlg->FormCreate();
    windows.chooseStartup = new TchooseStartup(windows.Form1);
    windows.chooseStartup->FormCreate();
    windows.buildAUnit = new TbuildAUnit(*windows.showUni);
    windows.buildAUnit->FormCreate();
    windows.waehleGegner = new TwaehleGegner(windows.Form1);
    windows.waehleGegner->FormCreate();
    windows.munitionswahl = new Tmunitionswahl(windows.Form1);
    windows.munitionswahl->FormCreate();
    windows.Form1->show();
}
