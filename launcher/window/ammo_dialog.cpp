/*
 * Lists a unit's ammunition bins in a grid, lets the player switch each bin between its weapon's
 * two ammunition types, and tops up bins that were partly used. loadAmmoFromUnit or
 * prepareAmmoDialog builds a working UnitRecord held in ammoUnit, and the AmmoRows that point into
 * its slots by location and slot. fillGrid shows one grid row per AmmoRow below a header row, so
 * grid row r is ammoRows[r - 1]. A list click writes the chosen ammunition id into the bin's slot,
 * and Button1 sets the bin's shots to a full load. Cancel, closing by the frame and the destructor
 * free the working record, while takeAmmoUnit hands it out instead.
 */
#include "launcher/window/ammo_dialog.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

#include "datafiles/datafiles.h"
#include "platform/qt/qt_texts.h"
#include "rules/item_tables.h"
#include "rules/rules.h"
#include "rules/slot_queries.h"

namespace {



// A linear search of altAmmoTable; nullptr means the item has no alternative ammunition, and
// callers use that to skip every other slot.
const AltAmmoRow* alternativesOf(int32_t weapon) {
    for (const AltAmmoRow& row : altAmmoTable)
        if (row.weapon == weapon) return &row;
    return nullptr;
}

// The slots of the unit's bins in walk order: (location, slot) pairs.
template <class Visit>
void eachSlot(const UnitRecord& unit, Visit visit) {
    // Mechs walk every slot of every location; other kinds walk only flatSlotCount(unit) slots,
    // numbered flat.
    if (unit.kind == kUnitMech) {
        for (int32_t l = 0; l < kLocationCount; ++l)
            for (int32_t s = 0; s < kSlotsPerLocation; ++s) visit(l, s);
        return;
    }
    const int32_t count = flatSlotCount(unit);
    // Flat index i becomes location i / kSlotsPerLocation and slot i % kSlotsPerLocation, so
    // fillGrid can rebuild it as location * kSlotsPerLocation + slot.
    for (int32_t i = 0; i < count; ++i) visit(i / kSlotsPerLocation, i % kSlotsPerLocation);
}

// Keeps a bin from being listed twice when more than one walk step reaches it, for instance when
// two weapons share its ammunition.
bool listed(const std::vector<AmmoRow>& rows, int32_t location, int32_t slot) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const AmmoRow& row) { return row.location == location && row.slot == slot; });
}

// Every slot of the unit that holds one of the weapon's ammunition ids and
// is not listed yet becomes a bin of that weapon.
void claimBins(const UnitRecord& unit, int32_t weapon, int32_t first, int32_t second, std::vector<AmmoRow>& rows) {
    eachSlot(unit, [&](int32_t l, int32_t s) {
        const int32_t item = unit.slots[l][s].item;
        // The item != 0 test stops empty slots from being claimed when one of the two ids is 0.
        // Claimed rows start with refill 0.
        if ((item == first || item == second) && item != 0 && !listed(rows, l, s)) rows.push_back({l, s, weapon, 0});
    });
}

void sortRows(std::vector<AmmoRow>& rows) {
    // A stable sort by location, then slot, so the grid lists bins in slot order whatever weapon
    // claimed them first.
    std::stable_sort(rows.begin(), rows.end(), [](const AmmoRow& a, const AmmoRow& b) {
        return a.location != b.location ? a.location < b.location : a.slot < b.slot;
    });
}

}  // namespace

// Builds fixed-position controls. Grid selection refreshes the choice list, and a list click
// changes the selected bin.
Tmunitionswahl::Tmunitionswahl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("munitionswahl"));
    setFixedSize(430, 260);
    StringGrid1 = named(new QTableWidget(1, 3, this), "StringGrid1");
    StringGrid1->setGeometry(8, 8, 270, 210);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setColumnWidth(0, 120);
    StringGrid1->setColumnWidth(1, 40);
    StringGrid1->setColumnWidth(2, 100);
    ListBox1 = named(new QListWidget(this), "ListBox1");
    ListBox1->setGeometry(286, 8, 136, 120);
    Button1 = named(new QPushButton(latin1("Aufmunitionieren"), this), "Button1");
    Button1->setGeometry(286, 134, 136, 25);
    OKBtn = named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setGeometry(248, 226, 84, 25);
    CancelBtn = named(new QPushButton(this), "CancelBtn");
    CancelBtn->setGeometry(338, 226, 84, 25);
    connect(StringGrid1, &QTableWidget::itemSelectionChanged, this, [this] { StringGrid1Click(); });
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // OK keeps the working copy for takeAmmoUnit; Cancel frees it before closing.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        releaseAmmoUnit();
        done(2);
    });
    // Closed by its frame: the copy is released as by Cancel.
    connect(this, &QDialog::rejected, this, [this] { releaseAmmoUnit(); });
}

Tmunitionswahl::~Tmunitionswahl() { releaseAmmoUnit(); }

void Tmunitionswahl::FormCreate() { Language(); }

void Tmunitionswahl::Language() {
    setWindowTitle(latin1(interfaceTextOf(4)));
    CancelBtn->setText(latin1(interfaceTextOf(33)));
}

// After freeing, ammoUnit is set to null, so the rejected handler and the destructor can run this
// again without freeing twice. The rows are cleared because they index into the freed record.
void Tmunitionswahl::releaseAmmoUnit() {
    if (ammoUnit) freeUnitRecord(ammoUnit);
    ammoUnit = nullptr;
    ammoRows.clear();
}

// Ownership passes to the caller. The rows are cleared because they refer to slots of a record the
// dialog no longer holds.
UnitRecord* Tmunitionswahl::takeAmmoUnit() {
    UnitRecord* unit = ammoUnit;
    ammoUnit = nullptr;
    ammoRows.clear();
    return unit;
}

// Requires a non-null ammoUnit and a row taken from ammoRows.
CriticalSlot& Tmunitionswahl::binSlot(const AmmoRow& row) { return ammoUnit->slots[row.location][row.slot]; }

// Unit kinds from kUnitInfantryFirst upward are refused and freed. Every slot whose item has
// alternatives claims the bins holding either of its ammunition ids. All rows keep refill 0, so
// Button1 stays disabled for a design straight from the database.
bool Tmunitionswahl::loadAmmoFromUnit(const char* name) {
    releaseAmmoUnit();
    ammoUnit = newUnitFromDatabase(name);
    if (!ammoUnit) return false;
    if (ammoUnit->kind >= kUnitInfantryFirst) {
        releaseAmmoUnit();
        return false;
    }
    const UnitRecord& unit = *ammoUnit;
    eachSlot(unit, [&](int32_t l, int32_t s) {
        const int32_t weapon = unit.slots[l][s].item;
        if (!alternativesOf(weapon)) return;
        int32_t first = 0, second = 0;
        ammoIdsForWeapon(weapon, first, second);
        claimBins(unit, weapon, first, second, ammoRows);
    });
    if (ammoRows.empty()) {
        releaseAmmoUnit();
        return false;
    }
    sortRows(ammoRows);
    fillGrid();
    return true;
}

// The database design of the same typeName tells what each slot held originally. Without it the
// clone is its own reference, and an emptied bin, which now holds 0, is not recognised as
// ammunition.
bool Tmunitionswahl::prepareAmmoDialog(const UnitRecord& record) {
    releaseAmmoUnit();
    if (record.kind >= kUnitInfantryFirst) return false;
    ammoUnit = cloneUnitRecord(&record);
    if (!ammoUnit) return false;
    UnitRecord& unit = *ammoUnit;
    UnitRecord* reference = newUnitFromDatabase(record.typeName);
    const UnitRecord& design = reference ? *reference : unit;
    std::vector<std::pair<int32_t, int32_t>> refills;
    eachSlot(unit, [&](int32_t l, int32_t s) {
        // Bins in a mech location with no structure left are neither restored nor listed.
        if (unit.kind == kUnitMech && unit.structure[l] <= 0) return;
        CriticalSlot& slot = unit.slots[l][s];
        const int32_t designed = design.slots[l][s].item;
        // A bin emptied in play comes back, empty.
        if (isAmmoId(designed) && slot.item == 0) slot = CriticalSlot{designed, 0};
        // Weapons claim their bins first. A bin listed before its weapon is reached keeps its own
        // id as feeder, because claimBins skips listed bins.
        if (const AltAmmoRow* row = alternativesOf(slot.item))
            claimBins(unit, slot.item, row->normal, row->alternative, ammoRows);
        // Any ammunition slot holding fewer shots than a full load is listed and remembered for
        // refilling, whether or not a weapon claimed it.
        if (isAmmoId(slot.item) && slot.state < lookupShotsPerTon(slot.item)) {
            if (!listed(ammoRows, l, s)) ammoRows.push_back({l, s, slot.item, 0});
            refills.push_back({l, s});
        }
    });
    // design may refer to reference only inside the walk, so the reference is freed after it.
    if (reference) freeUnitRecord(reference);
    if (ammoRows.empty()) {
        releaseAmmoUnit();
        return false;
    }
    // claimBins creates rows with refill 0. Here each row whose position was recorded as short of
    // shots gets refill 1, for example a bin holding 3 of a full 10.
    for (AmmoRow& row : ammoRows)
        row.refill = std::find(refills.begin(), refills.end(), std::pair{row.location, row.slot}) != refills.end();
    sortRows(ammoRows);
    fillGrid();
    return true;
}

void Tmunitionswahl::fillGrid() {
    // Signals are blocked so that clearing and refilling does not call StringGrid1Click on a
    // half-built grid; it is called at the end instead.
    const QSignalBlocker quiet(StringGrid1);
    StringGrid1->clear();
    StringGrid1->setRowCount(int(ammoRows.size()) + 1);
    StringGrid1->setItem(0, 0, new QTableWidgetItem(latin1(interfaceTextOf(251))));
    StringGrid1->setItem(0, 2, new QTableWidgetItem(latin1(interfaceTextOf(312))));
    for (std::size_t i = 0; i < ammoRows.size(); ++i) {
        const AmmoRow& row = ammoRows[i];
        const CriticalSlot& slot = binSlot(row);
        // The place column is an item name chosen by unit kind: mechs use 270 plus the location,
        // buildings use 254, and vehicles use 250 plus vehicleSlotLocation of the flat slot index.
        int32_t place = 270 + row.location;
        if (ammoUnit->kind == kUnitBuilding) place = 254;
        else if (ammoUnit->kind != kUnitMech)
            place = 250 + vehicleSlotLocation(*ammoUnit, row.location * kSlotsPerLocation + row.slot);
        const int r = int(i) + 1;
        StringGrid1->setItem(r, 0, new QTableWidgetItem(latin1(itemNameOf(slot.item))));
        StringGrid1->setItem(r, 1, new QTableWidgetItem(QString::number(slot.state)));
        StringGrid1->setItem(r, 2, new QTableWidgetItem(latin1(itemNameOf(place))));
    }
    StringGrid1->selectRow(1);
    StringGrid1Click();
}

// Row 0 is the header, and -1 means no row is selected; both leave the list empty and Button1
// disabled.
void Tmunitionswahl::StringGrid1Click() {
    const int r = StringGrid1->currentRow();
    ListBox1->clear();
    if (r < 1 || r > int(ammoRows.size())) {
        Button1->setEnabled(false);
        return;
    }
    const AmmoRow& row = ammoRows[std::size_t(r - 1)];
    if (const AltAmmoRow* types = alternativesOf(row.feeder)) {
        ListBox1->addItem(latin1(itemNameOf(types->normal)));
        ListBox1->addItem(latin1(itemNameOf(types->alternative)));
        // The bin's current type is preselected, and index 1 covers any id other than the normal
        // one.
        ListBox1->setCurrentRow(binSlot(row).item == types->normal ? 0 : 1);
    } else {
        // A feeder without alternatives offers only the name already in the grid, so a list click
        // cannot change that bin.
        ListBox1->addItem(StringGrid1->item(r, 0)->text());
    }
    // Refilling is offered only for rows prepareAmmoDialog marked as short of shots.
    Button1->setEnabled(row.refill == 1);
}

// The grid text always follows the choice; the slot's id changes only for feeders with
// alternatives. The shot count is left as it was.
void Tmunitionswahl::ListBox1Click() {
    const int r = StringGrid1->currentRow();
    const int chosen = ListBox1->currentRow();
    if (r < 1 || r > int(ammoRows.size()) || chosen < 0) return;
    const AmmoRow& row = ammoRows[std::size_t(r - 1)];
    StringGrid1->item(r, 0)->setText(ListBox1->item(chosen)->text());
    if (const AltAmmoRow* types = alternativesOf(row.feeder))
        binSlot(row).item = chosen == 0 ? types->normal : types->alternative;
}

// Fills the bin to the full load of its current item, so switching type first and then refilling
// fills to the new type's count.
void Tmunitionswahl::Button1Click() {
    const int r = StringGrid1->currentRow();
    if (r < 1 || r > int(ammoRows.size())) return;
    CriticalSlot& slot = binSlot(ammoRows[std::size_t(r - 1)]);
    slot.state = lookupShotsPerTon(slot.item);
    StringGrid1->item(r, 1)->setText(QString::number(slot.state));
}
