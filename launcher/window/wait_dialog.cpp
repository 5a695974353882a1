/*
 * Builds a fixed-size waiting dialog with a caption, two lists and a chat line, and sends each
 * line typed there to the lobby when Return is pressed. Showing the dialog sets the game mode to
 * movement, and its title and caption come from the interface texts.
 */
#include "launcher/window/wait_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "launcher/window/new_game_dialog.h"
#include "net/net.h"
#include "net/net_state.h"
#include "platform/qt/qt_texts.h"
#include "rules/rules_state.h"

namespace {

// The chat field itself stops input at this many characters.
constexpr int32_t kTextMax = 199;

}  // namespace

TwaitForNetWorks::TwaitForNetWorks(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("waitForNetWorks"));
    setFixedSize(330, 330);
    Label11 = new QLabel(this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setGeometry(10, 8, 310, 18);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(10, 28, 310, 110);
    // The first list only displays entries and takes no clicks.
    ListBox1->setEnabled(false);
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setGeometry(10, 146, 310, 144);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(10, 296, 310, 24);
    Edit1->setMaxLength(kTextMax);
    // Return goes through Edit1KeyPress with key 13, the code it checks for.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1KeyPress(13); });
}

void TwaitForNetWorks::FormCreate() { Language(); }

void TwaitForNetWorks::Language() {
    setWindowTitle(latin1(interfaceTextOf(100)));
    Label11->setText(latin1(interfaceTextOf(101)));
}

void TwaitForNetWorks::showEvent(QShowEvent* event) {
    // The base class handles the show first, then FormShow sets the mode.
    QDialog::showEvent(event);
    FormShow();
}

void TwaitForNetWorks::FormShow() { phaseState.GameMode = kModeMovement; }

void TwaitForNetWorks::Edit1KeyPress(int key) {
    // Any key other than Return does nothing.
    if (key != 13) return;
    // The text is sent as Latin-1 bytes, and the field is then cleared for the next line.
    sayInLobby(latin1Bytes(Edit1->text()));
    Edit1->clear();
}
