// The message and question boxes of both programs stand above every window,
// the unit editor's record sheet that stays on top included.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/dialogs.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_dialogs.h"

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "qt_dialogs_test";
    static char* argv[] = {name, nullptr};
    static QApplication* made = new QApplication(argc, argv);
    return *made;
}

// Answers the next box with the button, noting whether it stays on top.
void answerNextBox(QMessageBox::StandardButton button, bool& onTop) {
    QTimer::singleShot(0, [button, &onTop] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->button(button)->click();
    });
}

TEST(QtDialogs, BoxesStandAboveWindowsThatStayOnTop) {
    application();
    installQtDialogs();
    QWidget sheet(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    sheet.show();
    bool onTop = false;
    answerNextBox(QMessageBox::Ok, onTop);
    showMessageBox("Einheiteneditor", "Einheit exportiert.");
    EXPECT_TRUE(onTop);
    onTop = false;
    answerNextBox(QMessageBox::No, onTop);
    EXPECT_EQ(askQuestion("Einheiteneditor", "Speichern?", true), QuestionAnswer::no);
    EXPECT_TRUE(onTop);
    setMessageBoxHandler({});
    setQuestionHandler({});
}

// Qt's own words follow the game's language: the question box's buttons
// read Ja and Nein in German.
TEST(QtDialogs, GermanQtTextsNameTheButtonsInGerman) {
    application();
    installQtDialogs();
    std::string yes;
    const auto readYes = [&yes] {
        QTimer::singleShot(0, [&yes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            yes = box->button(QMessageBox::Yes)->text().toStdString();
            box->button(QMessageBox::Cancel)->click();
        });
        askQuestion("Einheiteneditor", "Speichern?", true);
    };
    ASSERT_TRUE(useGermanQtTexts(true));
    readYes();
    EXPECT_EQ(yes, "&Ja");
    ASSERT_TRUE(useGermanQtTexts(false));
    readYes();
    EXPECT_EQ(yes, "&Yes");
    setMessageBoxHandler({});
    setQuestionHandler({});
}

}  // namespace
