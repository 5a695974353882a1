/*
 * Creates each program window once, in a fixed order, and stores its pointer in the shared
 * launcherWindows table. Most windows are built through made, which calls FormCreate right after
 * construction. The launcher form comes first and acts as owner of most dialogs, and windows that
 * need another window get the earlier one passed in. relabelWindows later walks the same table so
 * each created window can apply the current language.
 */
#include "launcher/window/launcher_windows.h"

#include <QLabel>

#include "gameloop/gameloop.h"
#include "launcher/window/ammo_dialog.h"
#include "launcher/window/email_dialog.h"
#include "launcher/window/enemies_dialog.h"
#include "launcher/window/join_dialog.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/map_info_dialog.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/options_dialog.h"
#include "launcher/window/password_dialog.h"
#include "launcher/window/run_modal.h"
#include "launcher/window/salvage_dialog.h"
#include "launcher/window/start_units_dialog.h"
#include "launcher/window/wait_dialog.h"
#include "platform/qt/qt_texts.h"
#include "render/render.h"
#include "unitdesigner/window/build_units.h"
#include "unitdesigner/window/show_unit.h"

LauncherWindows launcherWindows;

namespace {

template <class Window>
Window* made(Window* window) {
    // FormCreate runs right after construction, before the pointer is stored in the table.
    window->FormCreate();
    return window;
}

}  // namespace

void createLauncherWindows() {
    LauncherWindows& windows = launcherWindows;
    // The launcher first: its creation reads the settings, the archives
    // and the texts the other windows' captions come from.
    windows.Form1 = new TForm1();
    // The hook is installed before the launcher's FormCreate, so music titles announced during
    // that creation already reach Label6.
    soundHooks.showMusicTitle = [](const char* path) { launcherWindows.Form1->Label6->setText(latin1(path)); };
    windows.Form1->FormCreate();
    QWidget* owner = windows.Form1;
    // The unit viewer has no owner and is made before the unit builder, which is given it by
    // reference.
    windows.showUni = made(new TShowUni());
    windows.newGameDlg = made(new TnewGameDlg(owner));
    windows.chooseStartup = made(new TchooseStartup(owner));
    windows.buildAUnit = made(new TbuildAUnit(*windows.showUni));
    windows.optionDlg = made(new ToptionDlg(owner));
    windows.waehleGegner = made(new TwaehleGegner(owner));
    windows.newPassword = made(new TnewPassword(owner));
    windows.emailDlg = made(new TemailDlg(owner));
    // This dialog skips made, so its FormCreate is not called here; the map info window is handed
    // it.
    windows.okBottomDlg = new TOKBottomDlg1(owner);
    windows.mapInfo = made(new TMapInfo(*windows.okBottomDlg, owner));
    windows.helper = made(new THelper());
    windows.salvageDlg = made(new TsalvageDlg(owner));
    windows.munitionswahl = made(new Tmunitionswahl(owner));
    windows.einsteigenDlg = made(new TeinsteigenDlg(owner));
    windows.waitForNetWorks = made(new TwaitForNetWorks(owner));
    // The game loop reaches the salvage dialog only through this hook, which shows it modally.
    gameLoopUpCalls.TsalvageDlg = [] { runModal(*launcherWindows.salvageDlg); };
    windows.Form1->show();
}

void relabelWindows() {
    const LauncherWindows& w = launcherWindows;
    // Windows still null are skipped; the launcher and the bottom OK dialog are never relabelled
    // here.
    auto relabel = [](auto* window) {
        if (window) window->Language();
    };
    relabel(w.showUni);
    relabel(w.newGameDlg);
    relabel(w.chooseStartup);
    relabel(w.buildAUnit);
    relabel(w.optionDlg);
    relabel(w.waehleGegner);
    relabel(w.newPassword);
    relabel(w.emailDlg);
    relabel(w.mapInfo);
    relabel(w.helper);
    relabel(w.salvageDlg);
    relabel(w.munitionswahl);
    relabel(w.einsteigenDlg);
    relabel(w.waitForNetWorks);
}
