#pragma once
// The program's windows as it makes them, in a copy of the game folder, on
// the X display the test runs on; what the window system holds about them,
// read over a connection of the test's own; and pictures of the screen.

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/map_info_dialog.h"
#include "launcher/window/run_modal.h"
#include "launcher/window/start_units_dialog.h"
#include "platform/messagebox.h"
#include "render/render.h"
#include "tests/game_run/game_folder.h"
#include "tests/platform/x_properties.h"
#include "unitdesigner/window/build_units.h"
#include "unitdesigner/window/show_unit.h"

class LauncherScreen : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() /
                 ("gorv-screen-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        copyGameFolder(GORV_GAME_DIR, folder);
        std::filesystem::current_path(folder);
        setMessageBoxHandler([](const std::string& caption, const std::string& text) {
            ADD_FAILURE() << "message box " << caption << ": " << text;
        });
        // A modal window is shown and left open; the test goes on at once.
        setModalRunner([](QWidget& window) {
            window.show();
            settle();
            return 0;
        });
        createLauncherWindows();
        settle();
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0);
    }
    void TearDown() override {
        xcb_disconnect(connection);
        setModalRunner(nullptr);
        soundHooks.showMusicTitle = nullptr;
        gameLoopUpCalls.TsalvageDlg = nullptr;
        // The dialogs go with the launcher; the editor before its sheet.
        LauncherWindows& w = launcherWindows;
        delete w.helper;
        delete w.buildAUnit;
        delete w.showUni;
        delete w.Form1;
        launcherWindows = LauncherWindows{};
        std::filesystem::current_path(home);
        if (!HasFailure()) std::filesystem::remove_all(folder);
    }

    // Lets the window system and Qt agree on every window's place.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QGuiApplication::sync();
            QCoreApplication::processEvents();
        }
    }
    // The window a window names its owner (WM_TRANSIENT_FOR), 0 for none.
    uint32_t transientFor(const QWidget& window) const {
        const std::string bytes = windowProperty(connection, xcb_window_t(window.winId()), XCB_ATOM_WM_TRANSIENT_FOR);
        uint32_t owner = 0;
        if (bytes.size() == sizeof owner) std::memcpy(&owner, bytes.data(), sizeof owner);
        return owner;
    }
    // The whole screen as the window system shows it, saved beside the test.
    void picture(const std::string& name) const {
        settle();
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString((home / (name + ".png")).string()));
    }
    static QRect available(const QWidget& window) { return window.screen()->availableGeometry(); }
    // The start-units dialog shown for the first player, all eras offered,
    // with room for this many units and tons.
    static TchooseStartup& openStartUnits(int32_t maxUnits, int32_t maxTonnage) {
        TchooseStartup& dialog = *launcherWindows.chooseStartup;
        PlayerSetup& limits = gameFileState.playerSetup[0];
        limits.maxBattleValue = 20000;
        limits.maxUnits = maxUnits;
        limits.maxTonnage = maxTonnage;
        dialog.choosingPlayer = 0;
        dialog.choosingEra = 3;
        dialog.updateUnits();
        runModal(dialog);
        return dialog;
    }
    // Selects the line of that name.
    static void pick(QListWidget& list, const char* name) {
        const QList<QListWidgetItem*> found = list.findItems(QString::fromLatin1(name), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name;
        list.setCurrentItem(found.front());
    }

    std::filesystem::path home, folder;
    xcb_connection_t* connection = nullptr;
};
