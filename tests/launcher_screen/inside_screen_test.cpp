// Every window of the launcher and of the unit designer opens wholly inside
// the available area of a screen of 1280 x 1024 with a desktop's panels, at
// its first opening and at its second, and stays inside when it grows.

#include <string>
#include <utility>
#include <vector>

#include "launcher/window/ammo_dialog.h"
#include "launcher/window/email_dialog.h"
#include "launcher/window/enemies_dialog.h"
#include "launcher/window/join_dialog.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/options_dialog.h"
#include "launcher/window/password_dialog.h"
#include "launcher/window/salvage_dialog.h"
#include "launcher/window/start_units_dialog.h"
#include "launcher/window/wait_dialog.h"
#include "tests/launcher_screen/launcher_screen.h"
#include "unitdesigner/window/choose_unit_pic.h"

namespace {

TEST_F(LauncherScreen, EveryWindowOpensInsideTheScreen) {
    LauncherWindows& w = launcherWindows;
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1280, 1024));
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 32, 1280, 952));
    // The tallest sheet, a mech's.
    showUnitByName(*w.showUni, "Wolf WF-2");
    TchoosePic pictures(w.buildAUnit);
    TModellDlg models(w.buildAUnit);
    const std::vector<std::pair<const char*, QWidget*>> windows = {
        {"launcher", w.Form1},          {"record sheet", w.showUni},      {"new game", w.newGameDlg},
        {"start units", w.chooseStartup}, {"unit designer", w.buildAUnit}, {"options", w.optionDlg},
        {"enemies", w.waehleGegner},    {"password", w.newPassword},      {"e-mail", w.emailDlg},
        {"map info", w.mapInfo},        {"map text", w.okBottomDlg},      {"help", w.helper},
        {"salvage", w.salvageDlg},      {"ammunition", w.munitionswahl},  {"join", w.einsteigenDlg},
        {"network wait", w.waitForNetWorks}, {"unit picture", &pictures}, {"unit model", &models}};
    for (int opening = 1; opening <= 2; ++opening) {
        for (const auto& [name, window] : windows) {
            window->show();
            settle();
            const QRect frame = window->frameGeometry(), screen = available(*window);
            EXPECT_TRUE(screen.contains(frame))
                << name << ", opening " << opening << ": " << frame.x() << "," << frame.y() << " " << frame.width()
                << "x" << frame.height();
            window->hide();
            settle();
        }
    }
    // The designer grows by half when its load panel is shown.
    w.Form1->Button6Click();
    settle();
    const int before = w.buildAUnit->height();
    w.buildAUnit->Button1Click();
    settle();
    EXPECT_GT(w.buildAUnit->height(), before);
    EXPECT_TRUE(available(*w.buildAUnit).contains(w.buildAUnit->frameGeometry()));
}

}  // namespace
