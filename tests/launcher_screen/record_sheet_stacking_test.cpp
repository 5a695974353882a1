// Under a window manager the record sheet stays above the start-units
// dialog when the player clicks on the dialog, unit after unit; where the
// screen has room for both it lies beside the dialog, and where it has not
// it leaves the dialog's right column (totals, pilot, buttons, order,
// "Start" and "Abbruch") in view. A window opened from the dialog lies
// above the sheet. The editor of a refit keeps every control of its own out
// from under the sheet. Run once on a screen of 1280 x 1024 and once on one
// of 1024 x 768.

#include <xcb/xtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <vector>

#include "launcher/window/ammo_dialog.h"
#include "launcher/window/start_units_dialog.h"
#include "tests/launcher_screen/launcher_screen.h"

namespace {

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

class UnderWindowManager : public LauncherScreen {
protected:
    void SetUp() override {
        LauncherScreen::SetUp();
        ASSERT_FALSE(windowProperty(connection, root(), internAtom(connection, "_NET_SUPPORTING_WM_CHECK")).empty())
            << "no window manager runs on this display";
        // Shown as the program shows it: modal, and left open.
        setModalRunner([](QWidget& window) {
            window.setWindowModality(Qt::ApplicationModal);
            window.show();
            waitForWindowManager();
            return 0;
        });
    }

    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root; }

    // The window manager answers in its own time: Qt and it exchange maps,
    // frames, moves and restacks for a while after every change.
    static void waitForWindowManager() {
        for (int i = 0; i < 25; ++i) {
            settle();
            QThread::msleep(20);
        }
        settle();
    }

    // The managed windows from the bottom to the top, as the window manager
    // announces them.
    std::vector<uint32_t> stacking() const {
        const std::string bytes =
            windowProperty(connection, root(), internAtom(connection, "_NET_CLIENT_LIST_STACKING"));
        std::vector<uint32_t> windows(bytes.size() / sizeof(uint32_t));
        std::memcpy(windows.data(), bytes.data(), windows.size() * sizeof(uint32_t));
        return windows;
    }
    int stackPosition(const QWidget& window) const {
        const std::vector<uint32_t> order = stacking();
        const auto at = std::find(order.begin(), order.end(), uint32_t(window.winId()));
        return at == order.end() ? -1 : int(at - order.begin());
    }

    // Whether the player sees the window: the X server shows it (it and
    // every window it lies in are mapped) and the window manager holds it
    // as a normal window. Qt counts a window visible as soon as it asked
    // for it to be shown, whatever became of that.
    bool onScreen(const QWidget& window) const {
        const xcb_window_t id = xcb_window_t(window.winId());
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        const std::string state = windowProperty(connection, id, internAtom(connection, "WM_STATE"));
        // The first word of WM_STATE: 1 for NormalState.
        uint32_t shown = 0;
        if (state.size() >= sizeof shown) std::memcpy(&shown, state.data(), sizeof shown);
        return viewable && shown == 1;
    }
    // The window manager takes a window over in its own time too; two
    // seconds are more than it ever needs.
    bool waitUntilOnScreen(const QWidget& window) const {
        for (int i = 0; i < 100 && !onScreen(window); ++i) {
            settle();
            QThread::msleep(20);
        }
        return onScreen(window);
    }

    // A press and release of the left button at a point of the screen, as
    // the player's mouse gives them, through the X server.
    void clickAt(QPoint global) const {
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(), int16_t(global.x()),
                            int16_t(global.y()), 0);
        xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection);
        waitForWindowManager();
    }

    // A point of the dialog that the sheet leaves in view and where a click
    // does nothing but bring the dialog forward: its face, a label or a
    // group box's frame.
    static std::optional<QPoint> quietPointOf(const QWidget& dialog, const QWidget& sheet) {
        const QRect covered = sheet.frameGeometry();
        for (int y = 4; y < dialog.height(); y += 8)
            for (int x = 4; x < dialog.width(); x += 8) {
                const QPoint global = dialog.mapToGlobal(QPoint(x, y));
                if (covered.contains(global)) continue;
                const QWidget* under = dialog.childAt(x, y);
                if (!under || qobject_cast<const QLabel*>(under) || qobject_cast<const QGroupBox*>(under))
                    return global;
            }
        return std::nullopt;
    }
};

TEST_F(UnderWindowManager, TheRecordSheetStaysAboveTheStartUnitsDialogAndClearOfItsButtons) {
    const TShowUni& sheet = *launcherWindows.showUni;
    TchooseStartup& dialog = openStartUnits(5, 400);
    const std::string screen = std::to_string(dialog.screen()->size().width()) + "x" +
                               std::to_string(dialog.screen()->size().height());
    // A mech (the widest and tallest sheet), a vehicle, infantry (the
    // smallest), and a mech again.
    const char* units[] = {"Wolf WF-2", "Bulldogge BD-1", "Schuetzenzug", "Wolf WF-2"};
    for (const char* unit : units) {
        SCOPED_TRACE(unit);
        pick(*dialog.ListBox1, unit);
        dialog.ListBox1Click();
        dialog.Button2->click();
        waitForWindowManager();
        ASSERT_TRUE(sheet.isVisible());
        ASSERT_TRUE(dialog.isVisible());

        const QRect frame = sheet.frameGeometry();
        const QRect area = available(dialog);
        EXPECT_TRUE(area.contains(frame)) << "the sheet at " << text(frame) << " on " << text(area);
        if (dialog.frameGeometry().width() + frame.width() <= area.width()) {
            EXPECT_FALSE(frame.intersects(dialog.frameGeometry()))
                << "the dialog at " << text(dialog.frameGeometry()) << ", the sheet at " << text(frame);
        }
        // Everything right of the chosen units' list stays in view.
        const QRect lists = dialog.GroupBox2->geometry();
        for (QWidget* control : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!control->isVisible() || control->geometry().x() <= lists.right()) continue;
            const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
            EXPECT_FALSE(frame.intersects(global)) << control->objectName().toStdString() << " at " << text(global)
                                                   << " under the sheet at " << text(frame);
        }

        const std::optional<QPoint> quiet = quietPointOf(dialog, sheet);
        ASSERT_TRUE(quiet.has_value());
        clickAt(*quiet);
        const int sheetAt = stackPosition(sheet), dialogAt = stackPosition(dialog);
        ASSERT_GE(dialogAt, 0);
        ASSERT_GE(sheetAt, 0);
        EXPECT_GT(sheetAt, dialogAt) << "after a click at " << quiet->x() << "," << quiet->y()
                                     << " the sheet lies below the dialog";
    }
    picture("record_sheet_under_window_manager_" + screen);

    // A window opened from the dialog, the ammunition choice, lies above
    // the sheet, and the sheet above the dialog once it is closed.
    dialog.ListBox2->setCurrentRow(0);
    dialog.ListBox2Click();
    dialog.Button6Click();
    const QWidget& ammo = *launcherWindows.munitionswahl;
    ASSERT_TRUE(ammo.isVisible());
    EXPECT_GT(stackPosition(ammo), stackPosition(sheet)) << "the ammunition choice lies below the sheet";
    picture("ammunition_choice_under_window_manager_" + screen);
    launcherWindows.munitionswahl->reject();
    waitForWindowManager();
    EXPECT_EQ(launcherWindows.munitionswahl->windowHandle()->transientParent(), dialog.parentWidget()->windowHandle())
        << "closed, the ammunition choice belongs to its owner again";
    const std::optional<QPoint> quiet = quietPointOf(dialog, sheet);
    ASSERT_TRUE(quiet.has_value());
    clickAt(*quiet);
    EXPECT_GT(stackPosition(sheet), stackPosition(dialog));

    dialog.Button4->click();
    waitForWindowManager();
    EXPECT_FALSE(sheet.isVisible());
}

// The editor of a refit and the sheet share the screen, one of 1024 x 768
// too narrow for the two at their first widths: the sheet is on the screen,
// and no button, field or box the player refits the unit with lies under it.
TEST_F(UnderWindowManager, TheRefitEditorKeepsItsControlsClearOfTheSheet) {
    const TShowUni& sheet = *launcherWindows.showUni;
    TbuildAUnit& editor = *launcherWindows.buildAUnit;
    TchooseStartup& dialog = openStartUnits(5, 400);
    const std::string screen = std::to_string(dialog.screen()->size().width()) + "x" +
                               std::to_string(dialog.screen()->size().height());
    // A mech (the widest sheet) and a vehicle.
    const char* units[] = {"Wolf WF-2", "Bulldogge BD-1"};
    for (const char* unit : units) {
        SCOPED_TRACE(unit);
        pick(*dialog.ListBox1, unit);
        dialog.ListBox1Click();
        dialog.Button2->click();
        dialog.ListBox2->setCurrentRow(dialog.ListBox2->count() - 1);
        dialog.ListBox2Click();
        // The player sees the sheet before clicking "Umbauen", which hides
        // and shows it again for the editor. Hidden while the window manager
        // is still taking it over, a window can stay withdrawn for good
        // (openbox maps it, withdraws it at the hiding and drops the new
        // showing), at a pace no player clicks at.
        ASSERT_TRUE(waitUntilOnScreen(sheet));
        dialog.Button8->click();
        waitForWindowManager();
        ASSERT_TRUE(editor.isVisible());
        ASSERT_TRUE(waitUntilOnScreen(sheet)) << "the sheet is not on the screen";

        const QRect frame = sheet.frameGeometry();
        const QRect area = available(editor);
        EXPECT_TRUE(area.contains(frame)) << "the sheet at " << text(frame) << " on " << text(area);
        EXPECT_TRUE(area.contains(editor.frameGeometry()))
            << "the editor at " << text(editor.frameGeometry()) << " on " << text(area);
        int checked = 0;
        for (QWidget* control : editor.findChildren<QWidget*>()) {
            const bool usable = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
                                qobject_cast<QAbstractSpinBox*>(control);
            if (!usable || !control->isVisible()) continue;
            ++checked;
            const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
            EXPECT_FALSE(frame.intersects(global)) << control->objectName().toStdString() << " at " << text(global)
                                                   << " under the sheet at " << text(frame);
        }
        EXPECT_GE(checked, 10);
        picture(std::string("refit_editor_under_window_manager_") + (unit == units[0] ? "mech_" : "vehicle_") +
                screen);

        editor.Button10->click();
        waitForWindowManager();
        ASSERT_TRUE(dialog.isVisible());
    }
    dialog.Button4->click();
    waitForWindowManager();
    EXPECT_FALSE(sheet.isVisible());
}

}  // namespace
