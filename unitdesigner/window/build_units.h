#pragma once
// The unit editor TbuildAUnit: designs loaded from the unit database, begun
// anew, finished on the edit panel and the record sheet, saved, deleted,
// exported and imported. It works on designerState.editUnit and shows it on
// the record sheet in editor mode.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rules/unit_record.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TShowUni;

class TbuildAUnit : public QWidget {
    Q_OBJECT

public:
    // The record sheet shows the working record; the editor drives it.
    explicit TbuildAUnit(TShowUni& sheet, QWidget* parent = nullptr);

    void FormCreate();
    void Language();

    // Load panel.
    void fillUnitList();
    void Typ0Click();
    void Button1Click();
    void ListBox1Click();
    void Button6Click();
    void Button7Click();
    void Button15Click();
    // Saving (the save decision of the unit database).
    void Button2Click();
    void Edit1Change();
    void Button5Click();
    bool FormCloseQuery();

    // New design.
    void Button4Click();
    void initNewDesign();
    void newTypClick();
    void newTechClick();
    void newReaktorClick();
    void newIStrClick();
    void Edit2Exit();
    void Edit3Exit();
    void showNewDesignWeights();
    void Button9Click();

    // Edit panel.
    void fillPartList(int32_t techBase, int32_t freeWeight, bool allParts, int32_t freeRun);
    void CheckBox1Click();
    void ListBox2Click();
    void showPartInfo(int32_t item, int32_t state);
    void updateMountButtons(int32_t item, int32_t state);
    void refreshEditPanel(bool refillParts);
    void Button8Click();
    void Button16Click();
    void Button17Click();
    void CSpinEdit1Change();
    void CSpinEdit2Change();
    void CheckBox2Click();
    void CSpinEdit3Change();
    // The armour controls show a location: its name, front and, for the
    // torsos of a mech, rear armour.
    void setArmourControls(int32_t location);

    // Single-unit files, picture and model.
    void Button3Click();
    void Button10Click();
    void Button11Click();
    void Button12Click();
    void Button13Click();
    void Button14Click();

    // Refit: edits a copy of a unit for the start-units dialog, which learns
    // through done (true: accepted) when the editor is left.
    void editExistingUnit(const UnitRecord& unit, std::function<void(bool accepted)> done);

    // Set while no design is held: saving, export and the sheet are then
    // unavailable.
    bool noDesign = true;
    int armourLabelWidth() const;
    // The user's design the load panel's sheet shows, the one "Löschen"
    // deletes; empty for none or for a design that came with the program.
    std::string shownDesign;
    // The item id of each line of the part list.
    std::vector<int32_t> partListIds;

    QWidget *LoadPanel = nullptr, *NewPanel = nullptr, *EditPanel = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button5 = nullptr,
                *Button10 = nullptr;
    // Load panel.
    QListWidget* ListBox1 = nullptr;
    QPushButton *Button6 = nullptr, *Button7 = nullptr, *Button15 = nullptr;
    QCheckBox* Typ[9] = {};
    QCheckBox* Zeit[3] = {};
    QCheckBox *leicht = nullptr, *mittel = nullptr, *schwer = nullptr, *assault = nullptr;
    // New panel.
    QButtonGroup *newTyp = nullptr, *newTech = nullptr, *newReaktor = nullptr, *newIStr = nullptr, *newPanz = nullptr;
    QGroupBox *newTypBox = nullptr, *newTechBox = nullptr, *newReaktorBox = nullptr, *newIStrBox = nullptr,
              *newPanzBox = nullptr;
    QLineEdit *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    QLabel *Label7 = nullptr, *Label8 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr,
           *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr, *Label16 = nullptr, *Label19 = nullptr,
           *Label20 = nullptr;
    QPushButton* Button9 = nullptr;
    // Edit panel.
    QLineEdit* Edit1 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
    QPushButton *Button8 = nullptr, *Button16 = nullptr, *Button17 = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label17 = nullptr, *Label18 = nullptr, *Label21 = nullptr, *Label22 = nullptr,
           *Label23 = nullptr;
    QSpinBox *CSpinEdit1 = nullptr, *CSpinEdit2 = nullptr, *CSpinEdit3 = nullptr;
    QPushButton *Button11 = nullptr, *Button12 = nullptr, *Button13 = nullptr, *Button14 = nullptr;

    TShowUni& sheet;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The record sheet serves the editor while it is open.
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeLoadPanel();
    QWidget* makeNewPanel();
    QWidget* makeEditPanel();
    // The sheet shows the working record in editor mode.
    void showWorkingRecord();
    // After a load, an import or a new design: the edit panel with the record.
    void openDesign();
    void setChanged();
    void rebuildNewDesignGroups();
    void leaveRefit(bool accepted);

    std::function<void(bool)> refitDone_;
};

// For the launcher and the start-units dialog.
UnitRecord* copyWorkingUnit();

// The tonnages a design of a kind may have. Ships stop at 155 t: the linear
// slots of a heavier one would lie on the record's vehicle state words.
struct TonnageRange {
    int32_t least;
    int32_t most;
};
TonnageRange designTonnageRange(int32_t kind);
