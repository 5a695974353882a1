/*
 * Runs the host's new-game dialog and lobby. Each seat's combo box holds one item per seat kind.
 * Network and e-mail items carry the assigned player's text, and network items also carry its
 * connection under kConnectionRole. Every seat or grid change ends in updatePlayers: it makes seat
 * kinds consistent, sends the seat texts to every joiner and enables OK only when firstProblem
 * finds nothing. Grid edits and goal choices are also sent as lobby messages. Free functions
 * shared with the other setup dialogs handle the lobby chat and the limit grid.
 */
#include "launcher/window/new_game_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableWidget>

#include <cstdio>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/window/enemies_dialog.h"
#include "launcher/window/join_dialog.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/placed.h"
#include "launcher/window/radio_group.h"
#include "launcher/window/run_modal.h"
#include "launcher/window/start_units_dialog.h"
#include "launcher/window/wait_dialog.h"
#include "net/net.h"
#include "net/net_state.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "rules/rules_state.h"

namespace {

// Longest address or chat line a line edit accepts.
constexpr int32_t kTextMax = 199;
// Longest text a limit cell keeps, also the length limit of the three fill-row edits.
constexpr int32_t kCellMax = 10;

}  // namespace

TnewGameDlg::TnewGameDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("newGameDlg"));
    setFixedSize(600, 470);
    // Index 0 of the seat arrays is unused, so seat n uses ComboBox[n], SeatLabel[n] and
    // SeatButton[n].
    for (int32_t n = 1; n <= 4; ++n) {
        const int y = 10 + (n - 1) * 30;
        SeatLabel[n] = placed(new QLabel(this), "Label" + std::to_string(n), 10, y + 3, 120, 20);
        ComboBox[n] = placed(new QComboBox(this), "ComboBox" + std::to_string(n), 132, y, 170, 24);
        // One empty item per kind, so an item's index is its kind; Language supplies the texts.
        for (int32_t kind = kSeatLocal; kind <= kSeatAbsent; ++kind) ComboBox[n]->addItem(QString());
        // activated fires only on a user's choice, so setSeatKind does not trigger this handler.
        connect(ComboBox[n], &QComboBox::activated, this, [this, n] { ComboBox1Change(ComboBox[n]); });
    }
    Label11 = placed(new QLabel(this), "Label11", 318, 10, 270, 18);
    ListBox1 = placed(new QListWidget(this), "ListBox1", 318, 30, 180, 92);
    for (int32_t n = 1; n <= 4; ++n) {
        SeatButton[n] = placed(new QPushButton(this), "Button" + std::to_string(n), 504, 30 + (n - 1) * 23, 86, 22);
        // The seat buttons stay disabled until a connected player is selected or an address is
        // typed.
        SeatButton[n]->setEnabled(false);
        connect(SeatButton[n], &QPushButton::clicked, this, [this, n] { assignSeat(n); });
    }
    Edit2 = placed(new QLineEdit(this), "Edit2", 318, 126, 272, 22);
    Edit2->setMaxLength(kTextMax);

    StringGrid1 = makeLimitGrid(this);
    connect(StringGrid1, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { StringGrid1SetEditText(item->row(), item->column()); });
    Label13 = placed(new QLabel(this), "Label13", 10, 312, 281, 32);
    Label13->setWordWrap(true);

    const std::pair<QLabel**, const char*> rowLabels[] = {
        {&Label5, "Label5"}, {&Label6, "Label6"}, {&Label10, "Label10"}};
    // Edits are in row order, so Edit5, Edit7 and Edit6 fill grid rows 1, 2 and 3.
    QLineEdit** edits[] = {&Edit5, &Edit7, &Edit6};
    const char* editNames[] = {"Edit5", "Edit7", "Edit6"};
    QPushButton** buttons[] = {&Button5, &Button7, &Button6};
    const char* buttonNames[] = {"Button5", "Button7", "Button6"};
    for (int32_t i = 0; i < 3; ++i) {
        const int y = 350 + i * 26;
        *rowLabels[i].first = placed(new QLabel(this), rowLabels[i].second, 10, y + 3, 100, 18);
        *edits[i] = placed(new QLineEdit(this), editNames[i], 112, y, 100, 22);
        (*edits[i])->setMaxLength(kCellMax);
        *buttons[i] = placed(new QPushButton(this), buttonNames[i], 218, y, 74, 22);
        QLineEdit* from = *edits[i];
        connect(*buttons[i], &QPushButton::clicked, this, [this, i, from] { fillRow(i + 1, from); });
    }

    RadioGroup5 = placed(new RadioGroup(this, "RadioGroup5", "Ziele", {"vorgegebene Ziele", "Alle Gegner vernichten"}),
                     "RadioGroup5", 318, 160, 272, 60);
    RadioGroup5->setItemIndex(0);
    connect(RadioGroup5, &RadioGroup::itemChosen, this, [this] { RadioGroup5Click(); });
    GroupBox3 = placed(new QGroupBox(this), "GroupBox3", 318, 226, 272, 84);
    Label7 = placed(new QLabel(GroupBox3), "Label7", 8, 18, 256, 18);
    Label8 = placed(new QLabel(GroupBox3), "Label8", 8, 38, 256, 18);
    Label9 = placed(new QLabel(GroupBox3), "Label9", 8, 58, 256, 18);
    for (QLabel* shown : {Label7, Label8, Label9}) shown->setTextFormat(Qt::PlainText);

    ListBox2 = placed(new QListWidget(this), "ListBox2", 318, 316, 272, 88);
    Edit1 = placed(new QLineEdit(this), "Edit1", 318, 408, 272, 22);
    Edit1->setMaxLength(kTextMax);
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1KeyPress(13); });

    Button8 = placed(new QPushButton(this), "Button8", 10, 436, 90, 25);
    OKBtn = placed(new QPushButton(QStringLiteral("OK"), this), "OKBtn", 410, 436, 86, 25);
    CancelBtn = placed(new QPushButton(this), "CancelBtn", 504, 436, 86, 25);
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
    // Any close with result 2, such as Cancel, tells every joiner that the host gave up.
    connect(this, &QDialog::finished, this, [](int result) {
        if (result == 2) sendToEveryJoiner(std::vector<uint8_t>{kLobbyHostCancelled});
    });
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { ListBox1Click(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
}

void TnewGameDlg::FormCreate() { Language(); }

void TnewGameDlg::Language() {
    setWindowTitle(latin1(interfaceTextOf(59)));
    for (int32_t n = 1; n <= 4; ++n) {
        SeatLabel[n]->setText(latin1(playerCaption(n) + " (" + colourNameOf(n - 1) + ")"));
        SeatButton[n]->setText(latin1(playerCaption(n)));
        // Relabelling is done with the box's signals blocked, so it is not taken as a seat change.
        const QSignalBlocker quiet(ComboBox[n]);
        for (int32_t kind = kSeatLocal; kind <= kSeatAbsent; ++kind)
            ComboBox[n]->setItemText(kind, latin1(interfaceTextOf(512 + kind)));
    }
    Label11->setText(latin1(interfaceTextOf(509)));
    for (QPushButton* all : {Button5, Button6, Button7}) all->setText(latin1(interfaceTextOf(510)));
    Button8->setText(latin1(interfaceTextOf(511)));
    CancelBtn->setText(latin1(interfaceTextOf(33)));
    RadioGroup5->setTitle(latin1(interfaceTextOf(205)));
    RadioGroup5->setItemText(0, latin1(interfaceTextOf(507)));
    RadioGroup5->setItemText(1, latin1(interfaceTextOf(508)));
    Label13->setText(latin1(interfaceTextOf(506)));
    GroupBox3->setTitle(latin1(interfaceTextOf(23)));
    Label7->setText(latin1(interfaceTextOf(16)));
    Label8->setText(latin1(std::string(interfaceTextOf(3)) + ": "));
    Label9->setText(latin1(interfaceTextOf(18)));
    Label5->setText(latin1(interfaceTextOf(502)));
    Label6->setText(latin1(interfaceTextOf(503)));
    Label10->setText(latin1(interfaceTextOf(504)));
    // labelLimitGrid rewrites cells, which would otherwise fire itemChanged and send the grid to
    // every joiner. It also resets rows 4 and 5 to their defaults on each language change.
    const QSignalBlocker quiet(StringGrid1);
    labelLimitGrid(*StringGrid1);
}

// ---- Seats ----

int32_t TnewGameDlg::seatKind(int32_t seat) const { return ComboBox[seat]->currentIndex(); }

void TnewGameDlg::setSeatKind(int32_t seat, int32_t kind) {
    const QSignalBlocker quiet(ComboBox[seat]);
    ComboBox[seat]->setCurrentIndex(kind);
}

std::string TnewGameDlg::seatText(int32_t seat) const { return latin1Bytes(ComboBox[seat]->currentText()); }

int32_t TnewGameDlg::seatConnection(int32_t seat) const {
    // The connection counts only while the seat's current kind is network and the item carries
    // valid data; otherwise the result is -1.
    const QVariant connection = ComboBox[seat]->itemData(kSeatNetwork, kConnectionRole);
    return seatKind(seat) == kSeatNetwork && connection.isValid() ? connection.toInt() : -1;
}

void TnewGameDlg::offerNetworkSeats(bool offered) {
    for (int32_t n = 1; n <= 4; ++n)
        qobject_cast<QStandardItemModel*>(ComboBox[n]->model())->item(kSeatNetwork)->setEnabled(offered);
}

bool TnewGameDlg::listBoxSelected() const { return !ListBox1->selectedItems().isEmpty(); }

void TnewGameDlg::ListBox1Click() {
    // Only a selected line with text enables the seat buttons. Edit2 is cleared with its signals
    // blocked, so Edit2Change does not undo the selection.
    const bool line = listBoxSelected() && !ListBox1->selectedItems().front()->text().isEmpty();
    if (line) {
        const QSignalBlocker quiet(Edit2);
        Edit2->clear();
    }
    for (int32_t n = 1; n <= 4; ++n) SeatButton[n]->setEnabled(line);
}

void TnewGameDlg::Edit2Change() {
    // Typing an address drops the list selection, so assignSeat takes the e-mail path. Signals are
    // blocked so ListBox1Click does not disable the buttons.
    if (!Edit2->text().isEmpty()) {
        const QSignalBlocker quiet(ListBox1);
        ListBox1->clearSelection();
        for (int32_t n = 1; n <= 4; ++n) SeatButton[n]->setEnabled(true);
    } else if (!listBoxSelected()) {
        for (int32_t n = 1; n <= 4; ++n) SeatButton[n]->setEnabled(false);
    }
}

void TnewGameDlg::assignSeat(int32_t seat) {
    if (!listBoxSelected()) {
        if (Edit2->text().isEmpty()) return;
        // The e-mail item shows interface text 514, a colon and the typed address.
        ComboBox[seat]->setItemText(kSeatEmail, latin1(std::string(interfaceTextOf(514)) + ": ") + Edit2->text());
        setSeatKind(seat, kSeatEmail);
        // Once a seat goes by e-mail, the other seats of kind local become absent.
        for (int32_t n = 1; n <= 4; ++n)
            if (n != seat && seatKind(n) == kSeatLocal) setSeatKind(n, kSeatAbsent);
    } else {
        const QListWidgetItem* selected = ListBox1->selectedItems().front();
        const std::string line = latin1Bytes(selected->text());
        // The player name is the line from its third character on; a line of two characters or
        // fewer gives an empty name.
        const std::string player = line.size() > 2 ? line.substr(2) : std::string();
        ComboBox[seat]->setItemText(kSeatNetwork, latin1(player));
        ComboBox[seat]->setItemData(kSeatNetwork, selected->data(kConnectionRole), kConnectionRole);
        setSeatKind(seat, kSeatNetwork);
        // snprintf truncates the name to fit kPlayerNameSize and always ends it with a terminator.
        std::snprintf(gameSetupNames.playerNames[seat - 1], kPlayerNameSize, "%s", player.c_str());
        // A network player holds one seat only.
        for (int32_t n = 1; n <= 4; ++n)
            if (n != seat && seatText(n) == player) setSeatKind(n, kSeatAbsent);
    }
    // A selected list line means the network kind wins in updatePlayers; otherwise e-mail does.
    updatePlayers(listBoxSelected());
}

void TnewGameDlg::ComboBox1Change(QComboBox* sender) {
    // Finds which seat sent the change, defaulting to seat 1.
    int32_t changed = 1;
    for (int32_t n = 1; n <= 4; ++n)
        if (ComboBox[n] == sender) changed = n;
    const std::string shown = seatText(changed);
    // Unless the chosen text is interface text 513, another network seat showing the same player
    // is made absent, so one player keeps one seat.
    if (shown != interfaceTextOf(513))
        for (int32_t n = 1; n <= 4; ++n)
            if (n != changed && seatKind(n) == kSeatNetwork && seatText(n) == shown) setSeatKind(n, kSeatAbsent);
    updatePlayers(seatKind(changed) == kSeatNetwork);
}

int32_t TnewGameDlg::lineOfSeat(int32_t seat) const {
    const std::string player = seatText(seat);
    for (int32_t i = 0; i < ListBox1->count(); ++i) {
        const std::string line = latin1Bytes(ListBox1->item(i)->text());
        // A line matches when its text from the third character begins with the seat's text; the
        // first such line is returned.
        if (line.size() >= 2 && line.compare(2, player.size(), player) == 0) return i;
    }
    return -1;
}

void TnewGameDlg::updatePlayers(bool networkFirst) {
    auto any = [this](int32_t kind) {
        for (int32_t n = 1; n <= 4; ++n)
            if (seatKind(n) == kind) return true;
        return false;
    };
    // A game is either a network game or an e-mail game.
    const int32_t kept = networkFirst ? kSeatNetwork : kSeatEmail;
    const int32_t dropped = networkFirst ? kSeatEmail : kSeatNetwork;
    // If no seat holds the kept kind, seats of the dropped kind stay. For example, if networkFirst
    // is true and seat 2 is network, an e-mail seat 3 becomes absent.
    if (any(kept))
        for (int32_t n = 1; n <= 4; ++n)
            if (seatKind(n) == dropped) setSeatKind(n, kSeatAbsent);
    // A player the map defines is played by the computer when nobody sits there.
    for (int32_t n = 1; n <= 4; ++n)
        if (seatKind(n) == kSeatAbsent && phaseState.playerOrder[n - 1]) setSeatKind(n, kSeatComputer);
    // The message is the seat-text tag followed by the four seat texts in seat order.
    std::vector<uint8_t> seats = {kLobbySeatTexts};
    for (int32_t n = 1; n <= 4; ++n) appendText(seats, seatText(n));
    sendToEveryJoiner(seats);
    OKBtn->setEnabled(firstProblem().empty());
}

std::string TnewGameDlg::firstProblem() const {
    SeatSetup seats[kMaxPlayers];
    for (int32_t n = 1; n <= 4; ++n) {
        SeatSetup& seat = seats[n - 1];
        seat.kind = seatKind(n);
        seat.text = seatText(n);
        const int32_t line = lineOfSeat(n);
        // A seat with no matching line keeps the SeatSetup default joiner state; a line starting
        // with "X " means ready.
        if (line >= 0)
            seat.joiner = ListBox1->item(line)->text().startsWith(QStringLiteral("X ")) ? JoinerState::ready
                                                                                       : JoinerState::waiting;
        seat.maxBattleValue = cellValue(1, n);
        seat.maxUnits = cellValue(2, n);
        seat.maxTonnage = cellValue(3, n);
    }
    return firstSetupProblem(seats);
}

void TnewGameDlg::Button8Click() {
    const std::string problem = firstProblem();
    showMessageBox(interfaceTextOf(511), problem.empty() ? interfaceTextOf(531) : problem);
}

// ---- Grid and goals ----

int32_t TnewGameDlg::cellInteger(int32_t row, int32_t column, int32_t fallback) const {
    return limitCell(*StringGrid1, row, column, fallback);
}

int32_t TnewGameDlg::cellValue(int32_t row, int32_t column) const {
    const int32_t value = cellInteger(row, column, kUnlimited);
    // Both an empty or non-numeric cell and an explicit -1 become kUnlimited.
    return value == -1 ? kUnlimited : value;
}

void TnewGameDlg::setCell(int32_t row, int32_t column, const std::string& value) {
    // Signals are blocked so writing a cell does not fire StringGrid1SetEditText again.
    const QSignalBlocker quiet(StringGrid1);
    StringGrid1->item(row, column)->setText(latin1(value));
}

void TnewGameDlg::fillRow(int32_t row, QLineEdit* from) {
    // Text that is not a whole number fills the row with kUnlimited.
    const int32_t value = wholeInteger(latin1Bytes(from->text()), kUnlimited);
    // Cells are written silently, then sent as one message.
    for (int32_t c = 1; c <= 4; ++c) setCell(row, c, std::to_string(value));
    sendCellValues();
    updatePlayers(listBoxSelected());
}

void TnewGameDlg::StringGrid1SetEditText(int32_t row, int32_t column) {
    // A cell keeps at most ten characters.
    const QString typed = StringGrid1->item(row, column)->text();
    // Truncation goes through setCell, so the edit does not loop back into this handler.
    if (typed.size() > kCellMax) setCell(row, column, latin1Bytes(typed.left(kCellMax)));
    sendCellValues();
    updatePlayers(listBoxSelected());
}

std::vector<uint8_t> TnewGameDlg::cellValues() const {
    // Carries the tag, then 20 cell texts row by row: rows 1 to 5, players 1 to 4.
    std::vector<uint8_t> grid = {kLobbyLimitGrid};
    for (int32_t r = 1; r <= 5; ++r)
        for (int32_t c = 1; c <= 4; ++c) appendText(grid, latin1Bytes(StringGrid1->item(r, c)->text()));
    return grid;
}

void TnewGameDlg::sendCellValues() { sendToEveryJoiner(cellValues()); }

void TnewGameDlg::RadioGroup5Click() {
    if (RadioGroup5->itemIndex() == 1) {
        TwaehleGegner& enemies = *launcherWindows.waehleGegner;
        enemies.showEnemyMatrix();
        // If the enemy chooser is cancelled, the goals go back to the map's goals and nothing is
        // sent.
        if (runModal(enemies) != 1) {
            RadioGroup5->setItemIndex(0);
            return;
        }
        auto& matrix = seatState.enemyMatrix;
        // The matrix is kept symmetric with an empty diagonal: each checkbox box[x][y] with y < x
        // sets both [x][y] and [y][x].
        for (int32_t p = 0; p < 4; ++p) matrix[p][p] = 0;
        for (int32_t x = 1; x < 4; ++x)
            for (int32_t y = 0; y < x; ++y) matrix[x][y] = matrix[y][x] = enemies.box[x][y]->isChecked() ? 1 : 0;
    }
    // The max turns an index of -1, meaning no choice, into 0, so the byte is never negative.
    sendToEveryJoiner(std::vector<uint8_t>{kLobbyGoalChoice, uint8_t(std::max(RadioGroup5->itemIndex(), 0))});
    updatePlayers(listBoxSelected());
}

void TnewGameDlg::Edit1KeyPress(int key) {
    // Only the Return key (13) sends the line.
    if (key != 13) return;
    sayInLobby(latin1Bytes(Edit1->text()));
    Edit1->clear();
}

void addLobbyLine(const std::string& line) {
    const LauncherWindows& windows = launcherWindows;
    // Every setup window that exists gets the line; the windows not yet created are skipped.
    for (QListWidget* chat : {windows.newGameDlg ? windows.newGameDlg->ListBox2 : nullptr,
                              windows.waitForNetWorks ? windows.waitForNetWorks->ListBox2 : nullptr,
                              windows.einsteigenDlg ? windows.einsteigenDlg->ListBox1 : nullptr,
                              windows.chooseStartup ? windows.chooseStartup->ListBox3 : nullptr}) {
        if (!chat) continue;
        chat->addItem(latin1(line));
        chat->scrollToBottom();
    }
}

void sayInLobby(const std::string& typed) {
    addLobbyLine(typed);
    // The host sends the line with its own address in front. A joiner sends the bare text to the
    // host. With no network role, the line is only shown locally.
    if (netRole.isServer) sendToEveryJoiner(textMessage(kLobbyChat, std::string(netState.ownAddress) + ": " + typed));
    else if (netRole.isClient) sendToHost(textMessage(kLobbyChat, typed));
}

QTableWidget* makeLimitGrid(QWidget* parent) {
    // Six rows by five columns: row 0 and column 0 are titles, and rows 1 to 5 by columns 1 to 4
    // are player cells.
    auto* grid = placed(new QTableWidget(6, 5, parent), "StringGrid1", 10, 160, 302, 138);
    // The row titles fit the narrow first column in a smaller font.
    QFont small = grid->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    grid->setFont(small);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // Wide enough that the row titles stay whole in this platform's fonts.
    grid->setColumnWidth(0, 108);
    for (int32_t c = 1; c <= 4; ++c) grid->setColumnWidth(c, 47);
    for (int32_t r = 0; r < 6; ++r) grid->setRowHeight(r, 22);
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem();
            // Title cells are enabled only, so they cannot be edited or selected.
            if (r == 0 || c == 0) item->setFlags(Qt::ItemIsEnabled);
            grid->setItem(r, c, item);
        }
    return grid;
}

void labelLimitGrid(QTableWidget& grid) {
    // Column c is titled with interface text 501 followed by c. Rows 1 to 4 take texts 502 to 505,
    // and row 5 takes text 235 after a space.
    for (int32_t c = 1; c <= 4; ++c) grid.item(0, c)->setText(latin1(interfaceTextOf(501) + std::to_string(c)));
    for (int32_t r = 1; r <= 5; ++r)
        grid.item(r, 0)->setText(latin1(r == 5 ? " " + std::string(interfaceTextOf(235)) : interfaceTextOf(501 + r)));
    for (int32_t c = 1; c <= 4; ++c) {
        // Rows 4 and 5 start at 3 and 0 for every player.
        grid.item(4, c)->setText(QStringLiteral("3"));
        grid.item(5, c)->setText(QStringLiteral("0"));
    }
}

int32_t limitCell(const QTableWidget& grid, int32_t row, int32_t column, int32_t fallback) {
    return wholeInteger(latin1Bytes(grid.item(row, column)->text()), fallback);
}

void takePlayerLimits(const QTableWidget& grid) {
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        PlayerSetup& setup = gameFileState.playerSetup[p];
        auto limit = [&](int32_t row) {
            const int32_t value = limitCell(grid, row, p + 1, kUnlimited);
            // Unlike cellValue, any negative number, not just -1, becomes kUnlimited.
            return value < 0 ? kUnlimited : value;
        };
        setup.maxBattleValue = limit(1);
        setup.maxUnits = limit(2);
        setup.maxTonnage = limit(3);
    }
}
