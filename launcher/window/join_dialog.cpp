/*
 * Connects to a host through the netSockets callbacks, then talks to it with lobby messages sent
 * by sendToHost. netRole.isClient decides whether name changes are sent and whether OK can be
 * enabled. Button1 connects, and OK reports readiness and shows Panel1. Cancel first takes back
 * readiness while Panel1 is visible, and only otherwise closes. disconnecting returns the buttons,
 * labels, seat list and grid to the unconnected state.
 */
#include "launcher/window/join_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cstring>

#include "datafiles/datafiles.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/placed.h"
#include "launcher/window/radio_group.h"
#include "net/net.h"
#include "net/net_state.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "rules/rules_state.h"

namespace {

// The length limit for every text edit, and the bound that claimedNames applies to each name
// together with the local address.
constexpr int32_t kTextMax = 199;


}  // namespace

TeinsteigenDlg::TeinsteigenDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("einsteigenDlg"));
    setWindowTitle(QStringLiteral("Einsteigen"));
    setFixedSize(600, 470);
    Label4 = placed(new QLabel(QStringLiteral("Hostname"), this), "Label4", 10, 13, 76, 18);
    Edit4 = placed(new QLineEdit(QStringLiteral("localhost"), this), "Edit4", 88, 10, 206, 22);
    Label5 = placed(new QLabel(QStringLiteral("Host-IP"), this), "Label5", 10, 41, 76, 18);
    Edit5 = placed(new QLineEdit(this), "Edit5", 88, 38, 206, 22);
    for (QLineEdit* host : {Edit4, Edit5}) host->setMaxLength(kTextMax);
    Button1 = placed(new QPushButton(QStringLiteral("Connect"), this), "Button1", 318, 10, 110, 24);
    Button2 = placed(new QPushButton(QStringLiteral("Disconnect"), this), "Button2", 318, 38, 110, 24);
    Button2->setEnabled(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    for (int32_t n = 1; n <= 3; ++n) {
        const int y = 72 + (n - 1) * 26;
        CheckBox[n] = placed(new QCheckBox(this), "CheckBox" + std::to_string(n), 10, y, 96, 22);
        Edit[n] = placed(new QLineEdit(this), "Edit" + std::to_string(n), 108, y, 186, 22);
        Edit[n]->setMaxLength(kTextMax);
        SeatLabel[n] = placed(new QLabel(this), "Label" + std::to_string(n), 304, y + 2, 120, 18);
        // n is captured by value, so each box reports its own row.
        connect(CheckBox[n], &QCheckBox::clicked, this, [this, n] { CheckBoxClick(n); });
    }
    // setChecked emits no clicked signal, so this default reaches no handler and sends nothing.
    // Rows 2 and 3 start disabled.
    CheckBox[1]->setChecked(true);
    Edit[2]->setEnabled(false);
    Edit[3]->setEnabled(false);
    connect(Edit[1], &QLineEdit::textEdited, this, [this] { Edit1Change(); });
    ListBox2 = placed(new QListWidget(this), "ListBox2", 430, 10, 160, 140);

    StringGrid1 = makeLimitGrid(this);
    StringGrid1->setEnabled(false);
    Label13 = placed(new QLabel(this), "Label13", 10, 304, 281, 32);
    Label13->setWordWrap(true);
    Panel1 = placed(new QLabel(this), "Panel1", 10, 352, 292, 44);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->hide();

    RadioGroup5 = placed(new RadioGroup(this, "RadioGroup5", "Ziele", {"vorgegebene Ziele", "Alle Gegner vernichten"}),
                     "RadioGroup5", 318, 160, 272, 60);
    RadioGroup5->setItemIndex(0);
    RadioGroup5->setEnabled(false);
    GroupBox3 = placed(new QGroupBox(this), "GroupBox3", 318, 226, 272, 84);
    Label7 = placed(new QLabel(GroupBox3), "Label7", 8, 18, 256, 18);
    Label8 = placed(new QLabel(GroupBox3), "Label8", 8, 38, 256, 18);
    Label9 = placed(new QLabel(GroupBox3), "Label9", 8, 58, 256, 18);
    for (QLabel* shown : {Label7, Label8, Label9}) shown->setTextFormat(Qt::PlainText);

    ListBox1 = placed(new QListWidget(this), "ListBox1", 318, 316, 272, 88);
    Edit6 = placed(new QLineEdit(this), "Edit6", 318, 408, 272, 22);
    Edit6->setMaxLength(kTextMax);
    // Return passes 13, the only key Edit6KeyPress acts on.
    connect(Edit6, &QLineEdit::returnPressed, this, [this] { Edit6KeyPress(13); });

    OKBtn = placed(new QPushButton(QStringLiteral("OK"), this), "OKBtn", 410, 436, 86, 25);
    OKBtn->setEnabled(false);
    CancelBtn = placed(new QPushButton(this), "CancelBtn", 504, 436, 86, 25);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

void TeinsteigenDlg::FormCreate() { Language(); }

void TeinsteigenDlg::Language() {
    labelLimitGrid(*StringGrid1);
    Label13->setText(latin1(interfaceTextOf(506)));
    GroupBox3->setTitle(latin1(interfaceTextOf(23)));
    RadioGroup5->setTitle(latin1(interfaceTextOf(205)));
    RadioGroup5->setItemText(0, latin1(interfaceTextOf(507)));
    RadioGroup5->setItemText(1, latin1(interfaceTextOf(508)));
    Label7->setText(latin1(interfaceTextOf(16)));
    Label8->setText(latin1(std::string(interfaceTextOf(3)) + ": "));
    Label9->setText(latin1(interfaceTextOf(18)));
    for (int32_t n = 1; n <= 3; ++n) {
        Edit[n]->setText(latin1(std::string(interfaceTextOf(500)) + " " + std::to_string(n)));
        CheckBox[n]->setText(latin1(interfaceTextOf(3)));
        SeatLabel[n]->setText(latin1(interfaceTextOf(517)));
    }
    CancelBtn->setText(latin1(interfaceTextOf(33)));
    Panel1->setText(latin1(interfaceTextOf(518)));
}

void TeinsteigenDlg::setCell(int32_t row, int32_t column, const std::string& value) {
    StringGrid1->item(row, column)->setText(latin1(value));
}

std::string TeinsteigenDlg::cell(int32_t row, int32_t column) const {
    return latin1Bytes(StringGrid1->item(row, column)->text());
}

bool TeinsteigenDlg::anyNameTicked() const {
    return CheckBox[1]->isChecked() || CheckBox[2]->isChecked() || CheckBox[3]->isChecked();
}

// The hostname is preferred, and the IP field is used only when it is empty; with both empty
// nothing happens. The buttons flip without waiting for the connection's outcome.
void TeinsteigenDlg::Button1Click() {
    std::string host = latin1Bytes(Edit4->text());
    if (host.empty()) host = latin1Bytes(Edit5->text());
    if (host.empty()) return;
    if (netSockets.connectToHost) netSockets.connectToHost(host.c_str());
    Button1->setEnabled(false);
    Button2->setEnabled(true);
    OKBtn->setEnabled(anyNameTicked());
}

void TeinsteigenDlg::Button2Click() {
    disconnecting(false);
    showMessageBox("Gorvantide 3D", "Disconnected");
}

// The host connection is read before isClient is cleared, and it is closed last, after the leave
// message has gone out over it.
void TeinsteigenDlg::disconnecting(bool hostCancelled) {
    if (!hostCancelled) sendToHost(std::vector<uint8_t>{kLobbyJoinerLeaves});
    Panel1->hide();
    OKBtn->setEnabled(false);
    Button1->setEnabled(true);
    Button2->setEnabled(false);
    const int32_t host = netSockets.hostConnection ? netSockets.hostConnection() : -1;
    netRole.isClient = 0;
    Label7->setText(latin1(interfaceTextOf(16)));
    Label8->setText(latin1(std::string(interfaceTextOf(3)) + ": "));
    Label9->setText(latin1(interfaceTextOf(18)));
    for (int32_t n = 1; n <= 3; ++n) SeatLabel[n]->setText(latin1(interfaceTextOf(517)));
    ListBox2->clear();
    // Clears grid rows 1 to 3 in player columns 1 to 4.
    for (int32_t r = 1; r <= 3; ++r)
        for (int32_t c = 1; c <= 4; ++c) setCell(r, c, "");
    if (host >= 0 && netSockets.close) netSockets.close(host);
}

void TeinsteigenDlg::CheckBoxClick(int32_t row) {
    // OK needs both a connection and at least one ticked name.
    OKBtn->setEnabled(netRole.isClient && anyNameTicked());
    const bool ticked = CheckBox[row]->isChecked();
    Edit[row]->setEnabled(ticked);
    SeatLabel[row]->setEnabled(ticked);
    if (!ticked) SeatLabel[row]->setText(latin1(interfaceTextOf(517)));
    updatePlayerNames();
}

void TeinsteigenDlg::Edit1Change() { updatePlayerNames(); }

// The payload is the id, then a count of ticked names, then each name through appendText. room
// leaves space for the local address and ": ", and it never goes below 0. With a 13-character
// address, room is 199 - 13 - 2 = 184.
std::vector<uint8_t> TeinsteigenDlg::claimedNames(uint8_t id) const {
    const std::size_t room = std::max<std::ptrdiff_t>(0, kTextMax - std::ptrdiff_t(std::strlen(netState.ownAddress)) - 2);
    std::vector<uint8_t> payload{id, 0};
    for (int32_t n = 1; n <= 3; ++n) {
        if (!CheckBox[n]->isChecked()) continue;
        ++payload[1];
        appendText(payload, latin1Bytes(Edit[n]->text()).substr(0, room));
    }
    return payload;
}

void TeinsteigenDlg::updatePlayerNames() {
    // Before connecting, name edits are kept locally only.
    if (netRole.isClient) sendToHost(claimedNames(kLobbyNamesChanged));
}

void TeinsteigenDlg::OKBtnClick() {
    Panel1->show();
    OKBtn->setEnabled(false);
    sendToHost(std::vector<uint8_t>{kLobbyReady});
}

// While waiting as ready, Cancel sends kLobbyNotReady and enables OK again. Otherwise it closes
// the dialog with 2.
void TeinsteigenDlg::CancelBtnClick() {
    if (Panel1->isVisible()) {
        Panel1->hide();
        OKBtn->setEnabled(true);
        sendToHost(std::vector<uint8_t>{kLobbyNotReady});
        return;
    }
    done(2);
}

void TeinsteigenDlg::Edit6KeyPress(int key) {
    if (key != 13) return;
    // Sends whatever the edit holds, even an empty text, then clears it.
    sayInLobby(latin1Bytes(Edit6->text()));
    Edit6->clear();
}
