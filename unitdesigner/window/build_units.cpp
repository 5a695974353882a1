// The unit editor's window: its panels and buttons, the load panel with its
// filters, loading, saving and deleting designs, leaving the editor and the
// refit of a unit for the start-units dialog.

#include "unitdesigner/window/build_units.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/dialogs.h"
#include "platform/messagebox.h"
#include "platform/qt/screen_place.h"
#include "rules/rules.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/window/designer_state.h"
#include "unitdesigner/window/designer_texts.h"
#include "unitdesigner/window/show_unit.h"

using namespace designer_texts;

namespace {

// Room for 79 bytes in the 80-byte type name. Edit1Change zeroes the whole field first, so the
// last byte always stays a terminator.
constexpr int32_t kNameFieldLength = 79;

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    return named(new QPushButton(latin1(caption), parent), name);
}

// Each filter box starts ticked, so the first fill of the load list lets every kind, era and
// weight through.
QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption) {
    auto* box = named(new QCheckBox(latin1(caption), parent), name);
    box->setChecked(true);
    return box;
}

// Reads at most the 80 bytes of the field and stops at the first zero byte, so a field filled to
// the end without a terminator still gives all 80 bytes.
std::string nameOf(const char (&field)[80]) { return std::string(field, strnlen(field, sizeof field)); }

// Which weight class box lets a tonnage through: below 40, 40 to 59, 60 to
// 79, 80 and above.
int weightClass(int32_t tonnage) { return tonnage < 40 ? 0 : tonnage < 60 ? 1 : tonnage < 80 ? 2 : 3; }

}  // namespace

// Registers itself as the sheet's editor before anything else. No design is held yet (noDesign
// starts true), so only the edit panel is shown, and saving and export stay off until openDesign
// runs.
TbuildAUnit::TbuildAUnit(TShowUni& shownOn, QWidget* parent) : QWidget(parent, Qt::Window), sheet(shownOn) {
    setObjectName(QStringLiteral("buildAUnit"));
    sheet.editor = this;
    setWindowTitle(QStringLiteral("Einheiteneditor"));
    keepInsideScreen(*this);
    LoadPanel = makeLoadPanel();
    NewPanel = makeNewPanel();
    EditPanel = makeEditPanel();
    Button4 = button(this, "Button4", "Neue Einheit");
    Button1 = button(this, "Button1", "Laden");
    Button2 = button(this, "Button2", "Speichern");
    Button10 = button(this, "Button10", "Importieren");
    Button3 = button(this, "Button3", "Exportieren");
    Button5 = button(this, "Button5", "Fertig");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button4, Button1, Button2, Button10, Button3, Button5}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    // All three panels share the same place in the layout with stretch 1. At most one of them is
    // shown at a time by the handlers below.
    for (QWidget* panel : {LoadPanel, NewPanel, EditPanel}) {
        layout->addWidget(panel, 1);
        panel->hide();
    }
    EditPanel->show();
    layout->addLayout(buttons);
    // Save and export only have something to act on after a load, import or new design; openDesign
    // turns them on.
    Button2->setEnabled(false);
    Button3->setEnabled(false);

    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
}

QWidget* TbuildAUnit::makeLoadPanel() {
    auto* panel = named(new QWidget(this), "LoadPanel");
    ListBox1 = named(new QListWidget(panel), "ListBox1");
    // Sorting uses DesignNameItem's operator<, so lines are ordered without regard to case as they
    // are added.
    ListBox1->setSortingEnabled(true);
    Button6 = button(panel, "Button6", "Laden");
    Button7 = button(panel, "Button7", "Abbruch");
    Button15 = button(panel, "Button15", "L\xf6schen");
    // Only ListBox1Click turns deletion on, and only for a design the sheet could show by name.
    Button15->setEnabled(false);
    const char* kinds[9] = {"Gorvantides", "Kettenfahrzeuge", "Radfahrzeuge",  "Luftkissenfahrz.", "Senkrechtstarter",
                            "Schiffe",     "Tragfl\xfcgelboote", "U-Boote", "Geb\xe4ude"};
    auto* filters = new QGridLayout;
    // Box k filters the directory rows whose kind is k, since fillUnitList indexes Typ by the
    // row's kind.
    for (int k = 0; k < 9; ++k) {
        Typ[k] = checkBox(panel, ("Typ" + std::to_string(k)).c_str(), kinds[k]);
        filters->addWidget(Typ[k], k, 0);
    }
    // Box e filters the rows whose tech base is e (0 to 2), indexed the same way in fillUnitList.
    const char* eras[3] = {"3025", "3050 FIS", "3050 Clans"};
    for (int e = 0; e < 3; ++e) {
        Zeit[e] = checkBox(panel, ("Zeit" + std::to_string(e)).c_str(), eras[e]);
        filters->addWidget(Zeit[e], e, 1);
    }
    leicht = checkBox(panel, "leicht", "< 40 t");
    mittel = checkBox(panel, "mittel", "40 - 59 t");
    schwer = checkBox(panel, "schwer", "60 - 80 t");
    assault = checkBox(panel, "assault", "> 80 t");
    // The weight boxes go in column 1 from row 4 downward, below the three era boxes in rows 0 to
    // 2.
    int row = 4;
    for (QCheckBox* weight : {leicht, mittel, schwer, assault}) filters->addWidget(weight, row++, 1);
    auto* panelButtons = new QHBoxLayout;
    for (QPushButton* b : {Button6, Button7, Button15}) panelButtons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addWidget(ListBox1, 1);
    left->addLayout(panelButtons);
    auto* layout = new QHBoxLayout(panel);
    layout->addLayout(left, 1);
    layout->addLayout(filters);

    // Every filter box, whatever it filters, refills the whole list through Typ0Click.
    for (QCheckBox* box : Typ) connect(box, &QCheckBox::clicked, this, [this] { Typ0Click(); });
    for (QCheckBox* box : Zeit) connect(box, &QCheckBox::clicked, this, [this] { Typ0Click(); });
    for (QCheckBox* box : {leicht, mittel, schwer, assault})
        connect(box, &QCheckBox::clicked, this, [this] { Typ0Click(); });
    // A design is shown however the current line changes, by mouse or keys.
    connect(ListBox1, &QListWidget::currentItemChanged, this, [this] { ListBox1Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(Button15, &QPushButton::clicked, this, [this] { Button15Click(); });
    return panel;
}

// Setup needs nothing beyond the translated captions.
void TbuildAUnit::FormCreate() { Language(); }

// Reads widgets of all three panels, so it must run after the constructor has built them. Each
// caption is replaced by an interface or name string of the current language.
void TbuildAUnit::Language() {
    setWindowTitle(interfaceString(31));
    Button1->setText(interfaceString(476));
    Button6->setText(interfaceString(476));
    Button2->setText(interfaceString(477));
    Button3->setText(interfaceString(478));
    Button4->setText(interfaceString(479));
    Button5->setText(interfaceString(480));
    Button10->setText(interfaceString(481));
    Button8->setText(interfaceString(482));
    CheckBox1->setText(interfaceString(483));
    GroupBox1->setTitle(interfaceString(484));
    GroupBox2->setTitle(interfaceString(104));
    newPanzBox->setTitle(interfaceString(104));
    // The four part-data labels get the same text ids that showPartInfo later uses for its values,
    // each followed by a colon.
    const int32_t colonTexts[4] = {458, 459, 253, 252};
    QLabel* colonLabels[4] = {Label3, Label4, Label5, Label6};
    for (int i = 0; i < 4; ++i) colonLabels[i]->setText(interfaceString(colonTexts[i]) + QLatin1Char(':'));
    CheckBox2->setText(interfaceString(485));
    Label23->setText(interfaceString(486));
    Button11->setText(interfaceString(487));
    Button12->setText(interfaceString(488));
    Button13->setText(interfaceString(489));
    Button14->setText(interfaceString(490));
    newTypBox->setTitle(interfaceString(491));
    // Kind names are name strings 101 to 109, in kind order. The new-design group needs buttons
    // with ids 0 to 8 for this loop.
    for (int k = 0; k < 9; ++k) newTyp->button(k)->setText(nameString(101 + k));
    newReaktorBox->setTitle(interfaceString(492));
    newIStrBox->setTitle(interfaceString(493));
    newTechBox->setTitle(interfaceString(494));
    // The three tech base names are name strings 114 to 116, put on new-design buttons 0 to 2.
    for (int t = 0; t < 3; ++t) newTech->button(t)->setText(nameString(114 + t));
    Label7->setText(interfaceString(2) + QLatin1Char(':'));
    Label8->setText(interfaceString(495));
    Edit4->setText(interfaceString(496));
    Button9->setText(interfaceString(497));
    Button7->setText(interfaceString(33));
    Button15->setText(interfaceString(498));
    for (int k = 0; k < 9; ++k) Typ[k]->setText(nameString(101 + k));
    // Recomputed here because the location names change with the language.
    Label17->setFixedWidth(armourLabelWidth());
}

// At least the 78 pixels of the form, and room for the longest location
// name of mechs and vehicles, so that none is cut.
int TbuildAUnit::armourLabelWidth() const {
    // The ids are the names setArmourControls shows: 260 plus a vehicle location 0 to 4, and 270
    // plus a mech location 0 to 7. Each name is measured in Label17's own font, plus 4 pixels. For
    // example, a name 120 pixels wide makes the label 124.
    int widest = 78;
    for (int32_t name : {260, 261, 262, 263, 264, 270, 271, 272, 273, 274, 275, 276, 277})
        widest = std::max(widest, Label17->fontMetrics().horizontalAdvance(nameString(name)) + 4);
    return widest;
}

namespace {

// The load list keeps its lines sorted without regard to case.
class DesignNameItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // Used by the list's sorting. For example, "atlas" sorts before "Bandit", where a
    // case-sensitive order would put it after.
    bool operator<(const QListWidgetItem& other) const override {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

}  // namespace

// Rebuilds the list from the unit directory every time. A row appears only when its kind box, era
// box and weight box are all ticked.
void TbuildAUnit::fillUnitList() {
    ListBox1->clear();
    const QCheckBox* weights[4] = {leicht, mittel, schwer, assault};
    for (int32_t i = 0; i < unitDirectory.count; ++i) {
        const UnitIndexRow& row = unitDirectory.rows[i];
        // Rows with a kind or tech base outside the box arrays are skipped rather than indexing
        // past Typ or Zeit.
        if (row.kind < 0 || row.kind > kUnitBuilding || !Typ[row.kind]->isChecked()) continue;
        if (row.techBase < 0 || row.techBase > 2 || !Zeit[row.techBase]->isChecked()) continue;
        // For example, a 55 t design falls in class 1 and needs "mittel" ticked; an 80 t design
        // falls in class 3, "assault".
        if (!weights[weightClass(row.tonnage)]->isChecked()) continue;
        ListBox1->addItem(new DesignNameItem(latin1(unitDirectory.names[i])));
    }
}

// Any filter change simply refills the list with the boxes' new state.
void TbuildAUnit::Typ0Click() { fillUnitList(); }

// Opens the load panel and turns off every main button and "Laden" on the panel. ListBox1Click
// enables "Laden" once a line is current, and "Abbruch" stays available to go back.
void TbuildAUnit::Button1Click() {
    fillUnitList();
    // Nothing may be deleted until a line has been shown on the sheet.
    shownDesign.clear();
    Button15->setEnabled(false);
    LoadPanel->show();
    NewPanel->hide();
    EditPanel->hide();
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5, Button6, Button10}) b->setEnabled(false);
    // The slot lists take no drops while a stored design is only being looked at.
    setSlotListsEnabled(sheet, false);
}

void TbuildAUnit::ListBox1Click() {
    QListWidgetItem* line = ListBox1->currentItem();
    shownDesign.clear();
    Button15->setEnabled(false);
    if (!line) return;
    const std::string name = latin1Bytes(line->text());
    // Only a design the user made, and only the one the sheet shows, may be
    // deleted.
    if (showUnitByName(sheet, name.c_str())) shownDesign = name;
    Button15->setEnabled(!shownDesign.empty());
    // Any current line may be loaded, including designs that cannot be deleted.
    Button6->setEnabled(true);
}

// editorMode is set before drawing so the sheet draws the record in editor mode.
void TbuildAUnit::showWorkingRecord() {
    sheet.editorMode = true;
    showUnitSheet(sheet, workingUnit());
    sheet.show();
}

void TbuildAUnit::openDesign() {
    UnitRecord& unit = workingUnit();
    // Double heat sinks: Clan mechs always, 3050 mechs by the heat sinks they
    // carry (none: when the engine's sinks count as double), never others.
    uint8_t doubled = 0;
    if (unit.kind == kUnitMech) {
        if (unit.techBase == 2) {
            doubled = 1;
        } else if (unit.techBase == 1) {
            const int32_t kind = getHeatSinkKind(unit);
            // For a 3050 mech with no heat sink part mounted, the count decides: 20 heat sinks
            // give doubled = 1, 16 give 0.
            doubled = kind == constructionItem::isDoubleHeatSink ? 1 : kind < 0 && unit.heatSinks > 16 ? 1 : 0;
        }
    }
    // Always overwritten, so whatever flag the loaded or imported record held is replaced by the
    // rule above.
    unit.doubleHeatSinks = doubled;
    showWorkingRecord();
    LoadPanel->hide();
    NewPanel->hide();
    EditPanel->show();
    for (QPushButton* b : {Button1, Button4, Button5, Button10}) b->setEnabled(true);
    // Cleared before saving and export are enabled, since their handlers return while noDesign is
    // set.
    noDesign = false;
    Button2->setEnabled(true);
    Button3->setEnabled(true);
    // No part stays chosen from the design held before.
    sheet.selectedItem = -1;
    sheet.selectedSlot = 0;
    clearSlotSelection(sheet);
    sheet.ListBox10->clearSelection();
    Button8->setEnabled(false);
    setSlotListsEnabled(sheet, true);
    // Refills the part list too, so it matches the tech base, free weight and free slots of the
    // new record.
    refreshEditPanel(true);
    Edit1->setText(latin1(nameOf(unit.typeName)));
    // Cleared after Edit1's text is set, because that setText can run Edit1Change, which marks the
    // design as changed.
    unit.statusMarks[kMarkDesignChanged] = 0;
}

void TbuildAUnit::Button6Click() {
    QListWidgetItem* line = ListBox1->currentItem();
    if (!line) return;
    // The database copy is released by freeUnitRecord when this scope ends, after its contents are
    // copied, also on the early return.
    std::unique_ptr<UnitRecord, void (*)(UnitRecord*)> design(newUnitFromDatabase(latin1Bytes(line->text()).c_str()),
                                                               freeUnitRecord);
    // No record for that name: the working design stays as it was.
    if (!design) return;
    workingUnit() = *design;
    // The pilot name is filled from the type name, byte for byte over the pilot field's whole
    // size.
    std::memcpy(workingUnit().pilotName, workingUnit().typeName, sizeof workingUnit().pilotName);
    openDesign();
}

// With no design held, only the main buttons come back. The edit panel, saving and export stay
// off.
void TbuildAUnit::Button7Click() {
    LoadPanel->hide();
    if (!noDesign) EditPanel->show();
    for (QPushButton* b : {Button1, Button4, Button5, Button10}) b->setEnabled(true);
    if (noDesign) return;
    Button2->setEnabled(true);
    Button3->setEnabled(true);
    // The held design is edited on: its slot lists take drops again.
    setSlotListsEnabled(sheet, true);
    showWorkingRecord();
}

void TbuildAUnit::Button15Click() {
    if (shownDesign.empty()) return;
    // shownDesign is emptied before the removal, so a second press cannot act on the same name
    // again.
    const std::string name = std::exchange(shownDesign, std::string());
    removeUnitFromDatabase(name.c_str());
    // Refilled so the deleted line is gone; deletion stays off until another line is shown.
    fillUnitList();
    Button15->setEnabled(false);
}

void TbuildAUnit::Button2Click() {
    if (noDesign) return;
    const DesignSaveResult result = saveDesignToDatabase(workingUnit(), [] {
        // Yes keeps both designs, No replaces the old one, and any other answer cancels the save.
        switch (askQuestion(interfaceTextOf(31), interfaceTextOf(474), true)) {
            case QuestionAnswer::yes: return RenameAnswer::keepBoth;
            case QuestionAnswer::no: return RenameAnswer::replaceOld;
            default: return RenameAnswer::cancel;
        }
    });
    // A changed built-in design gets its own message and then returns below, since the result is
    // not "saved".
    if (result == DesignSaveResult::builtInChanged) showMessageBox(interfaceTextOf(31), interfaceTextOf(473));
    if (result != DesignSaveResult::saved) return;
    showMessageBox(interfaceTextOf(31), interfaceTextOf(475));
    // Refilled so a newly saved name appears when the load panel is next opened.
    fillUnitList();
}

void TbuildAUnit::Edit1Change() {
    UnitRecord& unit = workingUnit();
    // The record holds Latin-1 bytes: other characters are not taken.
    QString typed = Edit1->text();
    typed.removeIf([](QChar c) { return c.unicode() > 0xFF; });
    // At most 79 bytes are kept. For example, a 100-character name keeps its first 79.
    const std::string name = latin1Bytes(typed).substr(0, kNameFieldLength);
    // The whole field is zeroed first, so "Atlas" typed over "Atlantis" leaves none of the old
    // tail behind.
    std::memset(unit.typeName, 0, sizeof unit.typeName);
    std::memcpy(unit.typeName, name.data(), name.size());
    // The sheet's title shows the text as typed, even when the stored name is shorter.
    sheet.setWindowTitle(Edit1->text());
    setChanged();
}

void TbuildAUnit::setChanged() { workingUnit().statusMarks[kMarkDesignChanged] = 1; }

// In refit mode "Fertig" accepts the refit. Otherwise the sheet leaves editor mode and the window
// closes through closeEvent.
void TbuildAUnit::Button5Click() {
    if (designerState.refitMode) {
        leaveRefit(true);
        return;
    }
    setSlotListsEnabled(sheet, false);
    sheet.editorMode = false;
    close();
}

// Puts the window back to the edit panel with saving and export off, and hides the sheet. It
// always returns true, so closing is never refused.
bool TbuildAUnit::FormCloseQuery() {
    LoadPanel->hide();
    NewPanel->hide();
    EditPanel->show();
    for (QPushButton* b : {Button1, Button4, Button5, Button10}) b->setEnabled(true);
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    sheet.hide();
    return true;
}

void TbuildAUnit::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery()) event->accept();
}

// The base handler runs first, then the sheet is put in the editor's service.
void TbuildAUnit::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    sheet.serve(*this);
}

// Refit works on a copy of the given unit without openDesign, so the record's double heat sink
// flag is kept as given. Loading, saving, export and new designs are hidden.
void TbuildAUnit::editExistingUnit(const UnitRecord& unit, std::function<void(bool accepted)> done) {
    workingUnit() = unit;
    showWorkingRecord();
    LoadPanel->hide();
    NewPanel->hide();
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) b->hide();
    EditPanel->show();
    Button5->setEnabled(true);
    Button10->show();
    // Button10 becomes the cancel button here; Button10Click sends it to leaveRefit(false) while
    // refitMode is set.
    Button10->setText(interfaceString(33));
    // Picture and model cannot be changed in a refit.
    for (QPushButton* b : {Button11, Button12, Button13, Button14}) b->hide();
    noDesign = false;
    setSlotListsEnabled(sheet, true);
    refreshEditPanel(true);
    Edit1->setText(latin1(nameOf(workingUnit().typeName)));
    // Cleared after Edit1's setText for the same reason as in openDesign.
    workingUnit().statusMarks[kMarkDesignChanged] = 0;
    // From here on, refreshEditPanel enables "Fertig" only while the weight is within tonnage × 4
    // quarter tons.
    designerState.refitMode = true;
    // Kept until leaveRefit, which calls it once.
    refitDone_ = std::move(done);
}

// Undoes what editExistingUnit hid and renamed, then hides the window before reporting the
// outcome.
void TbuildAUnit::leaveRefit(bool accepted) {
    designerState.refitMode = false;
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) b->show();
    Button5->setEnabled(true);
    for (QPushButton* b : {Button10, Button11, Button12, Button13, Button14}) b->show();
    Button10->setText(interfaceString(481));
    setSlotListsEnabled(sheet, false);
    hide();
    sheet.editorMode = false;
    // The stored function is emptied before it is called, so it runs at most once even if the
    // refit is left again during the call. An empty function is skipped.
    if (std::function<void(bool)> done = std::exchange(refitDone_, {})) done(accepted);
}

// Clones designerState.editUnit, the record the editor works on, and returns that new record to
// the caller.
UnitRecord* copyWorkingUnit() { return cloneUnitRecord(&designerState.editUnit); }
