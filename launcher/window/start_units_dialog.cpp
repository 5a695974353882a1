/*
 * Lets one player, choosingPlayer, assemble their starting units. The left list shows database
 * designs filtered by kind, era and weight, and by what still fits the player's tonnage and
 * battle-value limits; the right list holds the chosen entries as text. Entry row i pairs with
 * launcherState.chosenUnitIds[choosingPlayer][i], which is -1 for a plain design or the unitId of
 * an edited copy kept in unitState.unitLists[0]. The running totals follow every add, remove and
 * edit and decide whether Start is enabled. The ammunition dialog, the unit editor and unit-list
 * loading produce edited copies.
 */
#include "launcher/window/start_units_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdio>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/name_order.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "launcher/window/ammo_dialog.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/radio_group.h"
#include "launcher/window/run_modal.h"
#include "net/net.h"
#include "net/net_state.h"
#include "platform/dialogs.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "platform/random.h"
#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/slot_queries.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/window/build_units.h"
#include "unitdesigner/window/designer_texts.h"
#include "unitdesigner/window/show_unit.h"

using designer_texts::interfaceString;

namespace {

// Weapons that feed from ammunition with a second kind.
constexpr int32_t kAmmoWeapons[] = {31, 34, 35, 36, 37, 39, 40, 63, 65, 67, 69, 72, 73, 74, 75, 77, 78};
// Skills a new pilot of kinds 0 to 7 draws from.
constexpr int32_t kPilotingDraw[6] = {6, 6, 5, 5, 4, 4};
// ListBox1Click indexes this table with gameRand() % 6: gunnery 4 fills four of the six slots and
// gunnery 3 fills two.
constexpr int32_t kGunneryDraw[6] = {4, 4, 4, 4, 3, 3};
// The kinds each kind box shows: Typ0 to Typ5 and Typ13.
constexpr int32_t kKindBoxFirst[7] = {0, 1, 2, 3, 4, 9, 13};
// Box i covers kinds kKindBoxFirst[i] to kKindBoxLast[i], so box 5 covers kinds 9 to 12 and the
// others one kind each; kinds 5 to 8, kinds above 13 and negative kinds match no box and never
// show.
constexpr int32_t kKindBoxLast[7] = {0, 1, 2, 3, 4, 12, 13};

// Filter boxes start checked, so at first every design passes them.
QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, int x, int y, int w = 130) {
    auto* box = named(new QCheckBox(latin1(caption), parent), name);
    box->setGeometry(x, y, w, 20);
    box->setChecked(true);
    return box;
}

QPushButton* pushButton(QWidget* parent, const char* name, const char* caption, int x, int y, int w = 110) {
    auto* button = named(new QPushButton(latin1(caption), parent), name);
    button->setGeometry(x, y, w, 24);
    return button;
}

// An unreadable field gives the fallback, and any value is clamped into 0 to 7.
int32_t readSkill(const QLineEdit* field, int32_t fallback) {
    return std::clamp(wholeInteger(latin1Bytes(field->text()), fallback), 0, 7);
}

// walkSlots visits every slot with no early exit, so the found flag is carried along with ||.
bool carriesAmmoWeapon(const UnitRecord& unit) {
    bool found = false;
    walkSlots(unit, [&](const CriticalSlot& slot) {
        found =
            found || std::find(std::begin(kAmmoWeapons), std::end(kAmmoWeapons), slot.item) != std::end(kAmmoWeapons);
    });
    return found;
}

// A bin counts as partial when the slot's state is below lookupShotsPerTon for its item.
bool hasPartialBin(const UnitRecord& unit) {
    bool found = false;
    walkSlots(unit, [&](const CriticalSlot& slot) {
        found =
            found || (isAmmoId(slot.item) && slot.state < lookupShotsPerTon(slot.item));
    });
    return found;
}

}  // namespace

// The lists sit on the left, a 216-pixel column at x 496 on the right, and the filters, chat lines
// and Start and Abbruch buttons below.
TchooseStartup::TchooseStartup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("chooseStartup"));
    setFixedSize(720, 500);
    GroupBox1 = named(new QGroupBox(latin1("Verf\xfc" "gbare Einheiten"), this), "GroupBox1");
    GroupBox1->setGeometry(8, 8, 220, 300);
    ListBox1 = named(new QListWidget(GroupBox1), "ListBox1");
    ListBox1->setGeometry(8, 20, 204, 246);
    CheckBox1 = named(new QCheckBox(latin1("Alle Einheiten anzeigen"), GroupBox1), "CheckBox1");
    CheckBox1->setGeometry(8, 272, 204, 20);
    GroupBox2 = named(new QGroupBox(latin1("gew\xe4hlte Einheiten"), this), "GroupBox2");
    GroupBox2->setGeometry(236, 8, 250, 300);
    ListBox2 = named(new QListWidget(GroupBox2), "ListBox2");
    ListBox2->setGeometry(8, 20, 234, 272);

    const int x = 496;
    Label1 = named(new QLabel(this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label3 = named(new QLabel(this), "Label3");
    for (int i = 0; i < 3; ++i) {
        QLabel* total = i == 0 ? Label1 : i == 1 ? Label2 : Label3;
        total->setGeometry(x, 12 + i * 20, 216, 18);
        total->setAutoFillBackground(true);
    }
    Label4 = named(new QLabel(latin1("Pilotenname"), this), "Label4");
    Label4->setGeometry(x, 78, 216, 18);
    Edit2 = named(new QLineEdit(this), "Edit2");
    Edit2->setGeometry(x, 96, 216, 22);
    Edit2->setMaxLength(199);
    Label5 = named(new QLabel(latin1("Pilotenwert"), this), "Label5");
    Label5->setGeometry(x, 124, 130, 18);
    Edit3 = named(new QLineEdit(this), "Edit3");
    Edit3->setGeometry(x + 140, 122, 40, 22);
    Label6 = named(new QLabel(this), "Label6");
    Label6->setGeometry(x, 150, 130, 18);
    Edit4 = named(new QLineEdit(this), "Edit4");
    Edit4->setGeometry(x + 140, 148, 40, 22);
    // Each skill field takes one character; piloting() and gunnery() clamp what is typed into 0 to
    // 7.
    for (QLineEdit* skill : {Edit3, Edit4}) skill->setMaxLength(1);
    Label7 = named(new QLabel(this), "Label7");
    Label7->setGeometry(x, 176, 216, 18);

    Button2 = pushButton(this, "Button2", "w\xe4hlen", x, 200);
    Button3 = pushButton(this, "Button3", "nicht w\xe4hlen", x + 114, 200, 102);
    Button5 = pushButton(this, "Button5", "\xe4ndern", x, 228);
    Button9 = pushButton(this, "Button9", "Nachschub", x + 114, 228, 102);
    Button6 = pushButton(this, "Button6", "Munition", x, 256);
    Button8 = pushButton(this, "Button8", "Umbauen", x + 114, 256, 102);
    Button7 = pushButton(this, "Button7", "Lade UnitList", x, 284, 216);

    auto* filters = new QGroupBox(this);
    filters->setGeometry(8, 312, 478, 110);
    const char* kindNames[7] = {"Typ0", "Typ1", "Typ2", "Typ3", "Typ4", "Typ5", "Typ13"};
    const char* kindCaptions[7] = {"Gorvantides", "Kettenfahrzeuge", "Radfahrzeuge", "Luftkissenfahrz.",
                                   "Senkrechtstarter", "Infanterie", "Minen"};
    for (int i = 0; i < 7; ++i)
        Typ[i] = checkBox(filters, kindNames[i], kindCaptions[i], 8 + (i / 4) * 140, 6 + (i % 4) * 24);
    const char* eraNames[3] = {"Zeit0", "Zeit1", "Zeit2"};
    const char* eraCaptions[3] = {"3025", "3050 FIS", "3050 Clans"};
    for (int i = 0; i < 3; ++i) Zeit[i] = checkBox(filters, eraNames[i], eraCaptions[i], 288, 6 + i * 24, 90);
    const char* weightNames[4] = {"leicht", "mittel", "schwer", "assault"};
    const char* weightCaptions[4] = {"< 40 t", "40 - 59 t", "60 - 80 t", "> 80 t"};
    for (int i = 0; i < 4; ++i) Weight[i] = checkBox(filters, weightNames[i], weightCaptions[i], 386, 6 + i * 24, 88);
    RadioGroup1 = new RadioGroup(this, "RadioGroup1", "Sortierung", {"Name", "Kampfwert", "Tonnage", "Typ"}, 2);
    RadioGroup1->setGeometry(x, 312, 216, 70);
    // Name order is chosen here, before itemChosen is connected, so this call sorts nothing;
    // FormCreate does the first sort.
    RadioGroup1->setItemIndex(0);

    ListBox3 = named(new QListWidget(this), "ListBox3");
    ListBox3->setGeometry(8, 428, 478, 40);
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setGeometry(8, 470, 478, 22);
    Edit1->setMaxLength(199);
    Button1 = pushButton(this, "Button1", "Start", x, 440, 104);
    Button4 = pushButton(this, "Button4", "Abbruch", x + 112, 440, 104);

    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(ListBox2, &QListWidget::itemClicked, this, [this] { ListBox2Click(); });
    // textEdited fires only on typing, so the setText calls in setSkillFields do not come through
    // here; the click handlers call skillAdjustment themselves.
    for (QLineEdit* skill : {Edit3, Edit4}) connect(skill, &QLineEdit::textEdited, this, [this] { Edit3Change(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    for (QCheckBox* filter : Typ) connect(filter, &QCheckBox::toggled, this, [this] { updateUnits(); });
    for (QCheckBox* filter : Zeit) connect(filter, &QCheckBox::toggled, this, [this] { updateUnits(); });
    for (QCheckBox* filter : Weight) connect(filter, &QCheckBox::toggled, this, [this] { updateUnits(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { updateUnits(); });
    // A new sort order rebuilds unitSortOrder before the list is refilled; the filters only refill
    // it.
    connect(RadioGroup1, &RadioGroup::itemChosen, this, [this] {
        sortUnits();
        updateUnits();
    });
    // Return sends the chat line, because Edit1KeyPress acts only on key 13.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1KeyPress(13); });
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
    connect(Button4, &QPushButton::clicked, this, [this] { done(2); });
    // However the dialog is left, Esc and its frame too, the sheet goes.
    connect(this, &QDialog::finished, this, [] {
        // The sheet is shared through launcherWindows and is hidden only if it exists.
        if (TShowUni* sheet = launcherWindows.showUni) sheet->hide();
    });
}

void TchooseStartup::showEvent(QShowEvent* event) {
    // The dialog takes its place first; the sheet goes beside it, and where
    // the screen has no room beside it, leaves the column right of the lists
    // (totals, pilot, actions, order, "Start" and "Abbruch") in view.
    QDialog::showEvent(event);
    const QRect lists = GroupBox2->geometry();
    // The rectangle runs from the pixel right of the chosen-units box to the dialog's bottom-right
    // corner, in dialog coordinates: GroupBox2 ends at x 485, so the column spans x 486 to 719.
    const QRect rightColumn(QPoint(lists.right() + 1, 0), QPoint(width() - 1, height() - 1));
    if (TShowUni* sheet = launcherWindows.showUni) sheet->serve(*this, rightColumn);
}

void TchooseStartup::FormCreate() {
    Language();
    // sortUnits only orders the indices; updateUnits is what fills the left list from them.
    sortUnits();
}

void TchooseStartup::Language() {
    setWindowTitle(interfaceString(451));
    GroupBox1->setTitle(interfaceString(452));
    GroupBox2->setTitle(interfaceString(453));
    CheckBox1->setText(interfaceString(454));
    const std::pair<QPushButton*, int32_t> captions[] = {{Button1, 455}, {Button2, 456}, {Button3, 457},
                                                         {Button4, 33},  {Button5, 537}, {Button6, 251},
                                                         {Button7, 545}, {Button9, 566}};
    for (const auto& [button, number] : captions) button->setText(interfaceString(number));
    Label4->setText(interfaceString(532));
    Label5->setText(interfaceString(533));
    Label6->setText(interfaceString(236));
    Label7->setText(interfaceString(536));
    showTotals();
    // No unit is selected yet, so these actions, which need one, start disabled.
    for (QPushButton* button : {Button2, Button3, Button5, Button8, Button9}) button->setEnabled(false);
}

// ---- The list of designs ----

void TchooseStartup::sortUnits() {
    const UnitDirectory& directory = unitDirectory;
    const int32_t count = std::clamp(directory.count, 0, kUnitDirectoryMaxEntries);
    // Starts from name order; the count is clamped to the table's capacity, so names and rows are
    // never read past it.
    unitSortOrder = exchangeSortOrder(count, [&](int32_t i) { return directory.names[i]; });
    const int32_t order = RadioGroup1->itemIndex();
    // Order 0 (name) and -1 (no choice) keep the name order.
    if (order <= 0) return;
    // stable_sort keeps the name order among equal keys, so two 50-ton designs stay alphabetical
    // under tonnage order.
    std::stable_sort(unitSortOrder.begin(), unitSortOrder.end(), [&](int32_t a, int32_t b) {
        const UnitIndexRow& x = directory.rows[a];
        const UnitIndexRow& y = directory.rows[b];
        if (order == 1) return x.kw < y.kw;
        if (order == 2) return x.tonnage < y.tonnage;
        // The remaining order, 3, sorts by kind.
        return x.kind < y.kind;
    });
}

void TchooseStartup::updateUnits() {
    const UnitDirectory& directory = unitDirectory;
    const PlayerSetup& limits = gameFileState.playerSetup[choosingPlayer];
    // The current design's text is saved so it can be made current again after the rebuild.
    const QString kept = ListBox1->currentItem() ? ListBox1->currentItem()->text() : QString();
    // No ListBox1 signal reaches a connected slot while the list is cleared and refilled.
    const QSignalBlocker quiet(ListBox1);
    ListBox1->clear();
    for (int32_t index : unitSortOrder) {
        const UnitIndexRow& row = directory.rows[index];
        // Era 3 admits every tech base, era 1 also admits tech base 0, and otherwise the tech base
        // must equal the era.
        const bool era = choosingEra == 3 || row.techBase == choosingEra || (choosingEra == 1 && row.techBase == 0);
        bool kind = false;
        for (int32_t box = 0; box < 7; ++box)
            kind = kind || (row.kind >= kKindBoxFirst[box] && row.kind <= kKindBoxLast[box] && Typ[box]->isChecked());
        // The sums use 64 bits so they cannot overflow. With 20 t chosen and a 100 t limit,
        // designs up to 80 t pass; 'show all' skips both limits.
        const bool fits = CheckBox1->isChecked() || (int64_t{row.tonnage} + chosenTonnage <= limits.maxTonnage &&
                                                     int64_t{row.kw} + chosenBattleValue <= limits.maxBattleValue);
        // A tech base outside 0 to 2 hides the design; otherwise its era box must be checked.
        const bool techBase = row.techBase >= 0 && row.techBase < 3 && Zeit[row.techBase]->isChecked();
        // 39 t is light, 40 to 59 t medium, 60 to 79 t heavy, and 80 t or more assault.
        const int32_t weightClass = row.tonnage < 40 ? 0 : row.tonnage < 60 ? 1 : row.tonnage < 80 ? 2 : 3;
        if (era && kind && fits && techBase && Weight[weightClass]->isChecked())
            ListBox1->addItem(latin1(directory.names[index]));
    }
    const QList<QListWidgetItem*> again = ListBox1->findItems(kept, Qt::MatchExactly);
    // An empty kept text is not looked for; if the kept design was filtered out, the list has no
    // current item.
    if (!kept.isEmpty() && !again.isEmpty()) ListBox1->setCurrentItem(again.front());
}

void TchooseStartup::deselectUnits() {
    {
        // No current item: updateUnits keeps the current one selected.
        const QSignalBlocker quiet(ListBox1);
        ListBox1->clearSelection();
        ListBox1->setCurrentItem(nullptr);
    }
    currentUnitName.clear();
    // Clearing the sheet values means a later skill edit or entry change starts from 0 rather than
    // the previous unit's values.
    shownBattleValue = adjustedBattleValue = creditedBattleValue = 0;
    for (QLineEdit* field : {Edit2, Edit3, Edit4}) field->clear();
    for (QWidget* shown : std::initializer_list<QWidget*>{Edit3, Label5, Edit4, Label6}) shown->setVisible(true);
    Label7->setText(interfaceString(536));
    for (QPushButton* button : {Button2, Button3, Button5, Button6, Button8, Button9}) button->setEnabled(false);
}

// Case-insensitive lookup over the directory names; returns 0 when no design matches.
int32_t TchooseStartup::tonnageOf(const std::string& name) const {
    const UnitDirectory& directory = unitDirectory;
    for (int32_t i = 0; i < std::clamp(directory.count, 0, kUnitDirectoryMaxEntries); ++i)
        if (compareNamesNoCase(directory.names[i], name.c_str()) == 0) return directory.rows[i].tonnage;
    return 0;
}

// ---- Skills and totals ----

int32_t TchooseStartup::piloting() const { return readSkill(Edit3, 5); }
// A blank or unreadable field counts as piloting 5 and gunnery 4, the same values ListBox1Click
// starts from.
int32_t TchooseStartup::gunnery() const { return readSkill(Edit4, 4); }

// Recomputes adjustedBattleValue from the sheet's value and both skill fields and shows it after
// text 536; it runs whenever a skill or the selection changes.
void TchooseStartup::skillAdjustment() {
    adjustedBattleValue = battleValueWithSkills(shownBattleValue, piloting(), gunnery());
    Label7->setText(interfaceString(536) + QString::number(adjustedBattleValue));
}

void TchooseStartup::setSkillFields(int32_t kind, int32_t pilotingSkill, int32_t gunnerySkill) {
    Edit3->setText(QString::number(pilotingSkill));
    Edit4->setText(QString::number(gunnerySkill));
    // Kinds below kUnitBuilding show both skills, kUnitBuilding shows only gunnery, and later
    // kinds show neither; hidden fields still hold their values and feed piloting() and gunnery().
    const bool pilotShown = kind < kUnitBuilding;
    const bool gunneryShown = kind <= kUnitBuilding;
    Edit3->setVisible(pilotShown);
    Label5->setVisible(pilotShown);
    Edit4->setVisible(gunneryShown);
    Label6->setVisible(gunneryShown);
}

// Label i shows interfaceString(i) followed by the value and its limit. A total over its limit
// turns its label red, and Start is enabled only when none is over, so 410 / 400 tonnage disables
// Start while 400 / 400 does not.
void TchooseStartup::showTotals() {
    const PlayerSetup& limits = gameFileState.playerSetup[choosingPlayer];
    const std::pair<QLabel*, std::pair<int32_t, int32_t>> totals[] = {
        {Label1, {chosenBattleValue, limits.maxBattleValue}},
        {Label2, {chosenCount, limits.maxUnits}},
        {Label3, {chosenTonnage, limits.maxTonnage}}};
    bool within = true;
    int32_t number = 0;
    for (const auto& [label, values] : totals) {
        const bool over = values.first > values.second;
        within = within && !over;
        label->setText(interfaceString(number++) + QStringLiteral(": ") + QString::number(values.first) + QStringLiteral(" / ") +
                       QString::number(values.second));
        QPalette palette = label->palette();
        // Labels within their limit take the button colour; the constructor's autoFillBackground
        // makes the Window colour visible.
        palette.setColor(QPalette::Window, over ? QColor(255, 0, 0) : this->palette().color(QPalette::Button));
        label->setPalette(palette);
    }
    Button1->setEnabled(within);
}

// ---- Entries ----

int32_t* TchooseStartup::entryIds() const { return launcherState.chosenUnitIds[choosingPlayer]; }

// Caps the right list at kMaxChosenUnits; appendEntry writes the id at index count, so both
// callers check this first.
bool TchooseStartup::fitsAnotherEntry() const { return ListBox2->count() < kMaxChosenUnits; }

void TchooseStartup::appendEntry(const std::string& entry, int32_t id) {
    // The id goes to the row the new item is about to take, which is the current count.
    entryIds()[ListBox2->count()] = id;
    ListBox2->addItem(latin1(entry));
}

// Returns one above the largest id among the rows, with 1 as the floor: rows holding -1, 3 and 7
// give 8, and an empty list gives 2.
int32_t TchooseStartup::newRecordId() const {
    int32_t largest = 1;
    for (int32_t i = 0; i < ListBox2->count(); ++i) largest = std::max(largest, entryIds()[i]);
    return largest + 1;
}

// Finds a row's edited copy by id and owner in unitLists[0]; returns null for an out-of-range row
// or an id with no record, such as -1.
UnitRecord* TchooseStartup::editedCopy(int32_t row) const {
    if (row < 0 || row >= ListBox2->count()) return nullptr;
    const int32_t id = entryIds()[row];
    for (UnitRecord* unit = unitState.unitLists[0]; unit; unit = listNext(*unit))
        if (unit->unitId == id && unit->owner == choosingPlayer) return unit;
    return nullptr;
}

void TchooseStartup::ListBox1Click() {
    QListWidgetItem* chosen = ListBox1->currentItem();
    if (!chosen) return;
    // Picking a design clears the entry selection, so the buttons now act on a new entry.
    ListBox2->clearSelection();
    currentUnitName = latin1Bytes(chosen->text());
    TShowUni& sheet = *launcherWindows.showUni;
    showUnitByName(sheet, currentUnitName.c_str());
    sheet.show();
    shownBattleValue = sheet.sheetBattleValue;
    // The pilot name defaults to text 3 followed by the player's number counted from 1.
    Edit2->setText(interfaceString(3) + QStringLiteral(" ") + QString::number(choosingPlayer + 1));
    const int32_t kind = sheet.sheetKind;
    int32_t pilotingSkill = 5, gunnerySkill = 4;
    // Skills are drawn again every time a design is clicked.
    if (kind < kUnitBuilding) {
        pilotingSkill = kPilotingDraw[gameRand() % 6];
        gunnerySkill = kGunneryDraw[gameRand() % 6];
    } else if (kind == kUnitBuilding) {
        gunnerySkill = kGunneryDraw[gameRand() % 6];
    }
    setSkillFields(kind, pilotingSkill, gunnerySkill);
    // Only adding applies to a design; the entry actions stay off until an entry is picked.
    Button2->setEnabled(true);
    for (QPushButton* button : {Button3, Button5, Button6, Button9, Button8}) button->setEnabled(false);
    skillAdjustment();
}

void TchooseStartup::ListBox2Click() {
    const int32_t row = ListBox2->currentRow();
    if (row < 0) return;
    ListBox1->clearSelection();
    for (QPushButton* button : {Button3, Button5, Button8, Button9}) button->setEnabled(true);
    Button2->setEnabled(false);
    const std::string shown = latin1Bytes(ListBox2->item(row)->text());
    UnitEntry entry;
    // If the entry text does not split, the buttons stay as set above and nothing else is shown.
    if (!splitUnitEntry(shown, entry)) return;
    currentUnitName = entry.design;
    TShowUni& sheet = *launcherWindows.showUni;
    // Only entries with the edited mark have a copy; other entries show the database design.
    const UnitRecord* copy = hasEditedMark(shown) ? editedCopy(row) : nullptr;
    if (copy) showUnitSheet(sheet, *copy);
    else showUnitByName(sheet, currentUnitName.c_str());
    bool ammunition = false;
    if (copy) {
        // An edited copy also needs the ammunition dialog when it has a partly filled bin; a
        // database design is checked only for weapons and is freed right away.
        ammunition = carriesAmmoWeapon(*copy) || hasPartialBin(*copy);
    } else if (UnitRecord* design = newUnitFromDatabase(currentUnitName.c_str())) {
        ammunition = carriesAmmoWeapon(*design);
        freeUnitRecord(design);
    }
    Button6->setEnabled(ammunition);
    sheet.show();
    shownBattleValue = sheet.sheetBattleValue;
    Edit2->setText(latin1(entry.pilot));
    setSkillFields(sheet.sheetKind, entry.piloting, entry.gunnery);
    skillAdjustment();
    // The value credited to this entry is the one its stored skills give now; Button5Click and
    // Button3Click subtract it.
    creditedBattleValue = adjustedBattleValue;
}

void TchooseStartup::Edit3Change() { skillAdjustment(); }

// Adds the design with id -1, meaning no edited copy; the tonnage comes from a freshly built
// record that is freed at once.
void TchooseStartup::Button2Click() {
    if (!ListBox1->currentItem() || !fitsAnotherEntry()) return;
    UnitRecord* design = newUnitFromDatabase(currentUnitName.c_str());
    if (!design) return;
    const int32_t tonnage = design->tonnage;
    freeUnitRecord(design);
    appendEntry(unitEntryText({"", currentUnitName, latin1Bytes(Edit2->text()), piloting(), gunnery()}), -1);
    chosenBattleValue += adjustedBattleValue;
    chosenCount += 1;
    chosenTonnage += tonnage;
    showTotals();
    // With 'show all' off, the left list is filtered again, because the room left has shrunk.
    if (!CheckBox1->isChecked()) updateUnits();
}

// Rewrites the selected entry with the current name and skills, keeping its prefix marks, and
// swaps the entry's old credited value for the new one.
void TchooseStartup::Button5Click() {
    const int32_t row = ListBox2->currentRow();
    if (row < 0) return;
    skillAdjustment();
    const std::string old = latin1Bytes(ListBox2->item(row)->text());
    UnitEntry entry;
    splitUnitEntry(old, entry);
    ListBox2->item(row)->setText(
        latin1(unitEntryText({entry.prefix, currentUnitName, latin1Bytes(Edit2->text()), piloting(), gunnery()})));
    // Example: chosen 1200, credited 300, adjusted 350 gives 1200 - 300 + 350 = 1250.
    chosenBattleValue = chosenBattleValue - creditedBattleValue + adjustedBattleValue;
    creditedBattleValue = adjustedBattleValue;
    showTotals();
}

void TchooseStartup::Button3Click() {
    const int32_t row = ListBox2->currentRow();
    if (row < 0) return;
    UnitRecord* design = newUnitFromDatabase(currentUnitName.c_str());
    if (!design) return;
    const int32_t tonnage = design->tonnage;
    freeUnitRecord(design);
    int32_t* ids = entryIds();
    // Shifts the later ids up by one so ids stay paired with rows once the item is taken: ids a,
    // b, c with row 0 removed become b, c, c, and only the first two are read.
    std::copy(ids + row + 1, ids + ListBox2->count(), ids + row);
    // Subtracts the value ListBox2Click credited; the tonnage comes from the database design.
    chosenBattleValue -= creditedBattleValue;
    chosenCount -= 1;
    chosenTonnage -= tonnage;
    // takeItem removes the item without deleting it, so it is deleted here.
    delete ListBox2->takeItem(row);
    showTotals();
    for (QPushButton* button : {Button3, Button5, Button9, Button8, Button6}) button->setEnabled(false);
    // With no entries left, Start depends on phaseState.playerOrder for this player rather than on
    // the totals.
    if (ListBox2->count() == 0) Button1->setEnabled(phaseState.playerOrder[choosingPlayer] != 0);
    if (!CheckBox1->isChecked()) updateUnits();
}

// Adds the reinforcement mark at the front of the entry, or removes it by dropping the first
// character.
void TchooseStartup::Button9Click() {
    QListWidgetItem* item = ListBox2->currentItem();
    if (!item) return;
    const std::string entry = latin1Bytes(item->text());
    item->setText(latin1(isReinforcementEntry(entry) ? entry.substr(1) : kReinforcementMark + entry));
}

// For an edited entry, returns its stored copy, which stays in the list. Otherwise it builds a new
// record from the database and sets madeHere, and the caller must free that record.
UnitRecord* TchooseStartup::recordOfSelected(bool& madeHere) const {
    madeHere = false;
    const int32_t row = ListBox2->currentRow();
    if (row < 0) return nullptr;
    if (hasEditedMark(latin1Bytes(ListBox2->item(row)->text()))) return editedCopy(row);
    madeHere = true;
    return newUnitFromDatabase(currentUnitName.c_str());
}

// Replaces a row's edited copy, or marks the row as edited for the first time, then files the
// record under the player with a fresh id at the front of unitLists[0].
void TchooseStartup::takeEditedCopy(int32_t row, UnitRecord* record) {
    std::string entry = latin1Bytes(ListBox2->item(row)->text());
    if (UnitRecord* old = hasEditedMark(entry) ? editedCopy(row) : nullptr) {
        unlinkNode(unitState.unitLists[0], old);
        freeUnitRecord(old);
        // The row holds -1 while the old copy is gone, so newRecordId below does not count the
        // freed id.
        entryIds()[row] = -1;
    } else {
        // The edited mark goes after a reinforcement mark, which stays first.
        entry.insert(isReinforcementEntry(entry) ? 1 : 0, kEditedMark);
    }
    ListBox2->item(row)->setText(latin1(entry));
    record->owner = choosingPlayer;
    record->unitId = newRecordId();
    pushFront(unitState.unitLists[0], record);
    entryIds()[row] = record->unitId;
    showUnitSheet(*launcherWindows.showUni, *record);
}

// The row is read before any dialog runs. A database design loads its ammunition by name and an
// edited copy from its record; a temporary record is freed before the dialog opens.
void TchooseStartup::Button6Click() {
    const int32_t row = ListBox2->currentRow();
    bool madeHere = false;
    UnitRecord* record = recordOfSelected(madeHere);
    if (!record) return;
    Tmunitionswahl& ammo = *launcherWindows.munitionswahl;
    const bool prepared = madeHere ? ammo.loadAmmoFromUnit(currentUnitName.c_str()) : ammo.prepareAmmoDialog(*record);
    if (madeHere) freeUnitRecord(record);
    // Only OK (1) stores the dialog's unit as the row's edited copy.
    if (!prepared || runModal(ammo) != 1) return;
    takeEditedCopy(row, ammo.takeAmmoUnit());
}

// The dialog hides while the editor runs; storeRefittedUnit gets the editor's answer and shows
// this dialog again.
void TchooseStartup::Button8Click() {
    bool madeHere = false;
    UnitRecord* record = recordOfSelected(madeHere);
    if (!record) return;
    hide();
    TbuildAUnit& editor = *launcherWindows.buildAUnit;
    editor.editExistingUnit(*record, [this](bool accepted) { storeRefittedUnit(accepted); });
    if (madeHere) freeUnitRecord(record);
    editor.show();
}

// Checks again that the selected row has a record, freeing a temporary one at once. An accepted
// refit stores copyWorkingUnit's copy, and a cancelled one redisplays the entry.
void TchooseStartup::storeRefittedUnit(bool accepted) {
    const int32_t row = ListBox2->currentRow();
    bool madeHere = false;
    UnitRecord* record = recordOfSelected(madeHere);
    if (madeHere && record) freeUnitRecord(record);
    if (!record) return;
    if (accepted) {
        if (UnitRecord* copy = copyWorkingUnit()) takeEditedCopy(row, copy);
    } else {
        ListBox2Click();
    }
    show();
}

void TchooseStartup::Button7Click() {
    FileDialogRequest request;
    request.title = "Choose a UnitList";
    request.filter = "UnitList (*.unl)|*.unl|Alle Dateien (*.*)|*.*";
    request.defaultExtension = "unl";
    std::string path;
    if (!showFileDialog(request, path)) return;
    bool opened = false;
    std::string why;
    const std::vector<UnitRecord*> records = readUnitListFile(path.c_str(), &opened, &why);
    if (!opened) {
        showMessageBox(kProgramTitle, "UnitList " + path + ": " + why);
        return;
    }
    // Ids continue after the largest in use: with ids up to 7, loaded records get 8, 9 and so on.
    int32_t nextId = newRecordId() - 1;
    for (UnitRecord* record : records) {
        // A player brings at most 99 units; the rest of the list stays out.
        if (!fitsAnotherEntry()) {
            freeUnitRecord(record);
            continue;
        }
        record->unitId = ++nextId;
        record->owner = choosingPlayer;
        pushFront(unitState.unitLists[0], record);
        // Names and skills as the dialog writes them: a "(" in a name would
        // split the entry in the wrong place.
        const int32_t pilotingSkill = std::clamp(record->pilotingSkill, 0, 7);
        const int32_t gunnerySkill = std::clamp(record->gunnerySkill, 0, 7);
        // A record from a game holds its names with the font's letters:
        // the entry names the design as the database does.
        const std::string design = withoutFontCodes(record->typeName), pilot = withoutFontCodes(record->pilotName);
        // Loaded entries carry the edited mark and their record's id, so the sheet, ammunition and
        // refit actions use the loaded record.
        appendEntry(unitEntryText({kEditedMark, design, pilot, pilotingSkill, gunnerySkill}), nextId);
        // The battle value comes from getKW with the clamped skills, through the same
        // battleValueWithSkills that skillAdjustment uses.
        chosenBattleValue += battleValueWithSkills(getKW(*record), pilotingSkill, gunnerySkill);
        chosenCount += 1;
        chosenTonnage += record->tonnage;
    }
    showTotals();
    if (!CheckBox1->isChecked()) updateUnits();
}

// Sends the typed line to the lobby and clears the field; any key other than 13 is ignored.
void TchooseStartup::Edit1KeyPress(int key) {
    if (key != 13) return;
    sayInLobby(latin1Bytes(Edit1->text()));
    Edit1->clear();
}
