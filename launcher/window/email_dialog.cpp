/*
 * Holds four hidden labels and three buttons: OK ends the dialog with 1 and Cancel with 2. Button1
 * deletes the current game file, but only when it is a turn file in the eMail folder.
 * offerDeletion enables Button1 for the current file and should run before the dialog is shown.
 */
#include "launcher/window/email_dialog.h"

#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"
#include "platform/qt/qt_texts.h"

namespace {

// The prefix and suffix are matched without regard to case, and the size test needs at least one
// character between them: "eMail\\a.vzm" has 11 characters and passes 11 > 10, while "eMail\\.vzm"
// has 10 and fails.
bool isTurnFile(const std::string& path) {
    constexpr std::string_view kFolder = "eMail\\";
    return path.size() > kFolder.size() + 4 && equalNoCase(std::string_view(path).substr(0, kFolder.size()), kFolder) &&
           endsWithNoCase(path, ".vzm");
}

}  // namespace

TemailDlg::TemailDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("emailDlg"));
    setFixedSize(420, 170);
    // Labels use indices 1 to 4 so that Label[i] matches its name; they are stacked 22 pixels
    // apart.
    for (int i = 1; i <= 4; ++i) {
        Label[i] = named(new QLabel(this), ("Label" + std::to_string(i)).c_str());
        Label[i]->setGeometry(10, 10 + (i - 1) * 22, 400, 20);
        Label[i]->setTextFormat(Qt::PlainText);
        Label[i]->hide();
    }
    Button1 = named(new QPushButton(latin1("alte l\xf6schen"), this), "Button1");
    Button1->setGeometry(10, 134, 120, 25);
    OKBtn = named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setGeometry(138, 134, 134, 25);
    CancelBtn = named(new QPushButton(this), "CancelBtn");
    CancelBtn->setGeometry(278, 134, 134, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
}

void TemailDlg::FormCreate() { Language(); }

void TemailDlg::Language() {
    setWindowTitle(latin1(interfaceTextOf(448)));
    OKBtn->setText(latin1(interfaceTextOf(449)));
    CancelBtn->setText(latin1(interfaceTextOf(450)));
    Button1->setText(latin1(interfaceTextOf(549)));
}

void TemailDlg::offerDeletion() { Button1->setEnabled(isTurnFile(gameFileState.currentFileName)); }

// The button is disabled first, so a second click does nothing. The stored path is resolved
// without regard to case before removal.
void TemailDlg::Button1Click() {
    Button1->setEnabled(false);
    if (isTurnFile(gameFileState.currentFileName))
        std::remove(resolvePathNoCase(gameFileState.currentFileName).c_str());
}
