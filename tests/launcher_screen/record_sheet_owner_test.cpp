// The record sheet belongs to the window it serves as the window system sees
// it: the sheet names that window its owner (WM_TRANSIENT_FOR), so a window
// manager keeps the two together and lets the sheet take input while that
// window is modal. It lies beside the window it serves, inside the screen,
// covering none of it.

#include <QPushButton>

#include "launcher/window/start_units_dialog.h"
#include "tests/launcher_screen/launcher_screen.h"

namespace {

class RecordSheet : public LauncherScreen {
protected:
    // The sheet is shown, owned by the served window, wholly inside the
    // screen and clear of that window.
    void expectServing(const QWidget& served) const {
        const TShowUni& sheet = *launcherWindows.showUni;
        ASSERT_TRUE(sheet.isVisible());
        ASSERT_TRUE(served.isVisible());
        EXPECT_EQ(transientFor(sheet), uint32_t(served.winId())) << served.objectName().toStdString();
        const QRect frame = sheet.frameGeometry();
        EXPECT_TRUE(available(sheet).contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                                      << frame.height();
        const QRect owner = served.frameGeometry();
        EXPECT_FALSE(frame.intersects(owner)) << served.objectName().toStdString() << " at " << owner.x() << ","
                                              << owner.y() << " " << owner.width() << "x" << owner.height()
                                              << ", the sheet at " << frame.x() << "," << frame.y() << " "
                                              << frame.width() << "x" << frame.height();
    }
};

TEST_F(RecordSheet, BelongsToTheStartUnitsDialogAndInARefitToTheEditor) {
    TbuildAUnit& editor = *launcherWindows.buildAUnit;
    TchooseStartup& dialog = openStartUnits(3, 150);
    pick(*dialog.ListBox1, "Wolf WF-2");
    dialog.ListBox1Click();
    dialog.Button2->click();
    dialog.ListBox2->setCurrentRow(0);
    dialog.ListBox2Click();
    settle();
    expectServing(dialog);
    picture("record_sheet_with_start_units");

    dialog.Button8->click();
    settle();
    expectServing(editor);
    picture("record_sheet_with_refit_editor");

    editor.Button5->click();
    settle();
    expectServing(dialog);
    dialog.Button4->click();
    settle();
    EXPECT_FALSE(launcherWindows.showUni->isVisible());
}

TEST_F(RecordSheet, BelongsToTheDesignerOpenedFromTheLauncher) {
    TbuildAUnit& editor = *launcherWindows.buildAUnit;
    launcherWindows.Form1->Button6Click();
    settle();
    editor.Button1Click();
    pick(*editor.ListBox1, "Wolf WF-2");
    editor.ListBox1Click();
    editor.Button6Click();
    settle();
    expectServing(editor);
    EXPECT_TRUE(available(editor).contains(editor.frameGeometry()));
    picture("unit_designer_on_screen");
}

}  // namespace
