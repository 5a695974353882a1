#pragma once
// The joiner's side of the lobby, TeinsteigenDlg: it connects to a host,
// claims up to three player names, mirrors what the host decides (map data,
// seats, limits, goals), carries the chat and says when the joiner is ready.
// The lobby messages fill and close it.

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class RadioGroup;

class TeinsteigenDlg : public QDialog {
    Q_OBJECT

public:
    explicit TeinsteigenDlg(QWidget* parent = nullptr);

    void FormCreate();
    void Language();

    void Button1Click();
    void Button2Click();
    // Back to not connected; the host is told unless it cancelled itself.
    void disconnecting(bool hostCancelled);
    void CheckBoxClick(int32_t row);
    void Edit1Change();
    // The ticked rows' names to the host.
    void updatePlayerNames();
    // Lobby message 2 or 3 with the ticked rows' names, each cut so that the
    // host's line of it ("name of this machine: name") fits a player's name.
    std::vector<uint8_t> claimedNames(uint8_t id) const;
    bool anyNameTicked() const;
    void OKBtnClick();
    void CancelBtnClick();
    void Edit6KeyPress(int key);

    // A grid cell's text (rows 1 to 5, player columns 1 to 4).
    void setCell(int32_t row, int32_t column, const std::string& text);
    std::string cell(int32_t row, int32_t column) const;

    QLineEdit *Edit4 = nullptr, *Edit5 = nullptr, *Edit6 = nullptr;
    QLabel *Label4 = nullptr, *Label5 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *OKBtn = nullptr, *CancelBtn = nullptr;
    QCheckBox* CheckBox[4] = {};   // CheckBox1 to CheckBox3 at their numbers
    QLineEdit* Edit[4] = {};       // Edit1 to Edit3
    QLabel* SeatLabel[4] = {};     // Label1 to Label3
    QGroupBox* GroupBox3 = nullptr;
    QLabel *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label13 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    RadioGroup* RadioGroup5 = nullptr;
    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr;
    QLabel* Panel1 = nullptr;
};
