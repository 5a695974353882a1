#pragma once
// The new-game dialog TnewGameDlg: the host decides who sits in each of the
// four seats (here, on a joining machine, by e-mail, the computer, or
// nobody), each player's limits, era and to-hit modifier, and whether the
// map's goals apply. OK is enabled only for a playable setup; "Info" names
// the first problem. Every change goes to the connected joiners at once.

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/launcher.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class RadioGroup;

class TnewGameDlg : public QDialog {
    Q_OBJECT

public:
    explicit TnewGameDlg(QWidget* parent = nullptr);

    void FormCreate();
    void Language();

    void ListBox1Click();
    void Edit2Change();
    // Puts the selected connected player, or the typed address, into seat
    // 1 to 4.
    void assignSeat(int32_t seat);
    void ComboBox1Change(QComboBox* sender);
    // The value of Edit5, Edit7 or Edit6 into every player's cell of grid
    // row 1, 2 or 3.
    void fillRow(int32_t row, QLineEdit* from);
    void StringGrid1SetEditText(int32_t row, int32_t column);
    void RadioGroup5Click();
    void Edit1KeyPress(int key);
    void Button8Click();

    // Normalises the seat kinds, tells the joiners and enables OK for a
    // playable setup.
    void updatePlayers(bool networkFirst);
    // The limits grid as the lobby message that carries it.
    std::vector<uint8_t> cellValues() const;
    void sendCellValues();

    // A seat's kind and text (1 to 4).
    int32_t seatKind(int32_t seat) const;
    void setSeatKind(int32_t seat, int32_t kind);
    std::string seatText(int32_t seat) const;
    // The connection of the joiner a network seat was given to; -1 for any
    // other seat.
    int32_t seatConnection(int32_t seat) const;
    // Network seats on offer only while this machine can host.
    void offerNetworkSeats(bool offered);
    // A grid cell as an integer, the fallback when it is none.
    int32_t cellInteger(int32_t row, int32_t column, int32_t fallback) const;
    // A grid cell as a limit: no number, or -1, is 999999.
    int32_t cellValue(int32_t row, int32_t column) const;
    void setCell(int32_t row, int32_t column, const std::string& text);

    QComboBox* ComboBox[5] = {};   // ComboBox1 to ComboBox4 at their numbers
    QLabel* SeatLabel[5] = {};     // Label1 to Label4
    QPushButton* SeatButton[5] = {};   // Button1 to Button4
    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr;
    QPushButton *Button5 = nullptr, *Button6 = nullptr, *Button7 = nullptr, *Button8 = nullptr, *OKBtn = nullptr,
                *CancelBtn = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    RadioGroup* RadioGroup5 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr,
           *Label10 = nullptr, *Label11 = nullptr, *Label13 = nullptr;

private:
    // The first problem of the setup as an interface-text message, or none.
    std::string firstProblem() const;
    bool listBoxSelected() const;
    // The connected-player line that holds the seat's network player: its
    // text from the third character on.
    int32_t lineOfSeat(int32_t seat) const;
};

// The connected-player lines, and the seats given to them, carry the
// connection of their joiner under this role.
constexpr int kConnectionRole = Qt::UserRole;

// Adds a line to the lobby chat of the setup dialogs.
void addLobbyLine(const std::string& line);
// A line typed into a setup dialog's chat: added here and sent, by the host
// with its name in front to every joiner, by a joiner to the host.
void sayInLobby(const std::string& typed);

// The limit grid of the new-game dialog, mirrored in the join dialog: a
// title row and column, then rows 1 to 5 for players 1 to 4.
QTableWidget* makeLimitGrid(QWidget* parent);
// Its titles and default cells in the current language.
void labelLimitGrid(QTableWidget& grid);
// A cell as a whole number, the fallback when it holds none.
int32_t limitCell(const QTableWidget& grid, int32_t row, int32_t column, int32_t fallback);
// Every player's three limits from rows 1 to 3; no number or a negative one
// is no limit.
void takePlayerLimits(const QTableWidget& grid);
