#pragma once
// The record sheet TShowUni: one unit as a tabletop record sheet, with a
// panel for mechs, one for vehicles, one for buildings and one for infantry,
// battle armour and mine markers. The unit editor shows its working record
// on it in editor mode, where the slot lists take parts.

#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "rules/unit_record.h"

class PartDragList;
class QGroupBox;
class QLabel;
class QListWidget;
class QTableWidget;
class TbuildAUnit;
struct PartOrigin;

class TShowUni : public QWidget {
    Q_OBJECT

public:
    explicit TShowUni(QWidget* parent = nullptr);

    void FormCreate();
    void Language();
    // The sheet belongs to the window it serves, the start-units dialog or
    // the unit editor: it stays on top, takes input while that window is
    // modal, and lies beside it. Where the screen has no room beside it, the
    // sheet leaves the part `keepInView` of the window (in the window's
    // coordinates) in view.
    void serve(QWidget& owner, QRect keepInView = {});

    // Slot editing while the unit editor shows its working record: a click
    // selects a part, a part dragged from the editor's part list or from a
    // location list is placed or moved, the key "l" removes the selection.
    void ListBox0Click(int32_t location, int32_t line);
    bool ListBox0DragOver(int32_t location, const PartOrigin& origin, int32_t y);
    void ListBox0DragDrop(int32_t location, const PartOrigin& origin, int32_t y);
    bool ListBox0KeyPress(int key);
    bool ListBox10DragOver(const PartOrigin& origin);
    void ListBox10DragDrop(const PartOrigin& origin);
    void StringGrid1Click(int32_t row);
    void StringGrid2Click(int32_t row);
    void ListBox10Click(int32_t line);

    // The unit editor whose working record the sheet edits.
    TbuildAUnit* editor = nullptr;

    // The part selected on the sheet (-1 or 0 for none), the location the
    // editor's armour fields address, and the first slot of the selected part
    // (within the location for mechs, the flat slot otherwise).
    int32_t selectedItem = -1;
    int32_t selectedLocation = 0;
    int32_t selectedSlot = 0;
    // Battle value and kind of the unit shown last.
    int32_t sheetBattleValue = 0;
    int32_t sheetKind = 0;
    // Set while the unit editor shows its working record.
    bool editorMode = false;

    QWidget *ShowMech = nullptr, *ShowFrz = nullptr, *ShowGeb = nullptr, *ShowInf = nullptr;

    // Mechs: the slot lists by location (right arm, right torso, right leg,
    // head, centre torso, left arm, left torso, left leg), their structure
    // and armour labels, and the group boxes around them.
    PartDragList* slotLists[kLocationCount] = {};
    QLabel* locationLabels[kLocationCount] = {};
    QGroupBox* GroupBox[11] = {};   // GroupBox1 to GroupBox10 at their numbers
    QLabel *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr,
           *Label13 = nullptr, *Label29 = nullptr;
    QLabel* Image1 = nullptr;

    // Vehicles.
    QTableWidget *StringGrid1 = nullptr, *StringGrid2 = nullptr;
    QLabel *Label14 = nullptr, *Label15 = nullptr, *Label16 = nullptr, *Label17 = nullptr, *Label18 = nullptr,
           *Label19 = nullptr, *Label20 = nullptr, *Label32 = nullptr;
    QLabel* Image3 = nullptr;

    // Buildings.
    QListWidget* ListBox10 = nullptr;
    QLabel *Label22 = nullptr, *Label23 = nullptr, *Label25 = nullptr, *Label26 = nullptr, *Label27 = nullptr,
           *Label31 = nullptr, *Label34 = nullptr;
    QLabel* Image2 = nullptr;

    // Infantry, battle armour, mine markers.
    QLabel *Label21 = nullptr, *Label24 = nullptr, *Label28 = nullptr, *Label30 = nullptr, *Label33 = nullptr;
    QLabel* Image4 = nullptr;

protected:
    // Drags over and drops on the slot lists, the building list and the
    // vehicle part grid arrive at their viewports.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBesideServed();
    QPointer<QWidget> served_;
    QRect keepInView_;
    QWidget* makeMechPanel();
    QWidget* makeVehiclePanel();
    QWidget* makeBuildingPanel();
    QWidget* makeInfantryPanel();
};

// Fills the sheet from the record: the panel of its kind against its
// database design (itself in editor mode, or when the design is unknown).
void showUnitSheet(TShowUni& sheet, const UnitRecord& unit);
// Shows the database design of that name; its user-made flag, false when
// the name is not in the database.
bool showUnitByName(TShowUni& sheet, const char* name);
// The structure and armour texts, marked where they differ from the reference.
void showArmourLabels(TShowUni& sheet, const UnitRecord& unit, const UnitRecord& reference);
// Draws the unit's picture (a 112 x 152 unit picture of the texture
// archive); anything else leaves the image as it was.
void showUnitPicture(const UnitRecord& unit, QLabel* image);
// The same for the texture at a directory index.
void showPictureEntry(int32_t index, QLabel* image);
// One mech slot list: "@" before a marked line, a blank before the others.
void fillLocationList(const UnitRecord& unit, const UnitRecord& reference, QListWidget* list, int32_t location);
// Lines of a mech location's slot list: 6 for the legs and the head, else 12.
int32_t slotListLines(int32_t location);
void setSlotListsEnabled(TShowUni& sheet, bool on);
void clearSlotSelection(TShowUni& sheet);
