#pragma once
// The start-units dialog TchooseStartup: one player seated here chooses the
// units he brings into a new game, each with a pilot and two skills, within
// his limits of battle value, unit count and tonnage. An entry may arrive
// as a reinforcement, carry other ammunition, be refitted in the unit
// editor or come from a unit list file; those carry an edited copy of the
// record, kept at the head of unit list 0.

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

struct UnitRecord;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RadioGroup;

class TchooseStartup : public QDialog {
    Q_OBJECT

public:
    explicit TchooseStartup(QWidget* parent = nullptr);

    void FormCreate();
    void Language();
    // The order of the unit database in the list, and the list refilled.
    void sortUnits();
    void updateUnits();
    // Nothing chosen yet: no design selected, empty pilot fields, and
    // nothing to choose, change or take back until a design is clicked.
    void deselectUnits();

    void ListBox1Click();
    void ListBox2Click();
    void Edit3Change();
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void Button9Click();
    void Button6Click();
    void Button8Click();
    void Button7Click();
    void storeRefittedUnit(bool accepted);
    void Edit1KeyPress(int key);

    // Shows the totals against the player's limits, red where a total is
    // above its limit; Start only while every total is within.
    void showTotals();

    int32_t choosingPlayer = 0;
    int32_t choosingEra = 3;
    int32_t chosenBattleValue = 0;
    int32_t chosenCount = 0;
    int32_t chosenTonnage = 0;
    std::string currentUnitName;
    int32_t shownBattleValue = 0;
    int32_t adjustedBattleValue = 0;
    int32_t creditedBattleValue = 0;
    std::vector<int32_t> unitSortOrder;

    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr, *ListBox3 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button5 = nullptr,
                *Button6 = nullptr, *Button7 = nullptr, *Button8 = nullptr, *Button9 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    // Kind filters Typ0 to Typ5 and Typ13, tech-base filters Zeit0 to Zeit2,
    // weight filters leicht, mittel, schwer, assault.
    QCheckBox* Typ[7] = {};
    QCheckBox* Zeit[3] = {};
    QCheckBox* Weight[4] = {};
    RadioGroup* RadioGroup1 = nullptr;

protected:
    // The record sheet serves the dialog while it is open.
    void showEvent(QShowEvent* event) override;

private:
    // Piloting and gunnery from their fields, clamped to 0..7 (no number:
    // 5 and 4), and the battle value with them.
    void skillAdjustment();
    int32_t piloting() const;
    int32_t gunnery() const;
    void setSkillFields(int32_t kind, int32_t pilotingSkill, int32_t gunnerySkill);
    // The selected entry's edited copy in unit list 0, or none.
    UnitRecord* editedCopy(int32_t row) const;
    int32_t newRecordId() const;
    // Takes the record as the entry's new edited copy.
    void takeEditedCopy(int32_t row, UnitRecord* record);
    // The player's chosenUnitIds, one per entry of the list.
    int32_t* entryIds() const;
    void appendEntry(const std::string& entry, int32_t id);
    bool fitsAnotherEntry() const;
    int32_t tonnageOf(const std::string& name) const;
    // The record for the selected entry: its edited copy, or a new record
    // of its design that the caller releases (madeHere).
    UnitRecord* recordOfSelected(bool& madeHere) const;
};
