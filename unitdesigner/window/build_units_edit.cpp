// The unit editor's edit panel: the parts that may be mounted, the data of
// the chosen part, removing it, rear and one-shot mounting, armour within
// its limits, single or double heat sinks, and the design's totals.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "rules/item_tables.h"
#include "rules/slot_queries.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/window/build_units.h"
#include "unitdesigner/window/designer_state.h"
#include "unitdesigner/window/designer_texts.h"
#include "unitdesigner/window/part_drag_list.h"
#include "unitdesigner/window/show_unit.h"

using namespace designer_texts;
using namespace constructionItem;

namespace {

// The rear armour of a mech location: right, centre and left torso.
int32_t rearIndexOf(int32_t location) {
    // Head, arms and legs have no rear armour and give -1, which callers use to hide the rear
    // control.
    switch (location) {
        case kLocRightTorso: return kLocRightTorsoRear;
        case kLocCentreTorso: return kLocCentreTorsoRear;
        case kLocLeftTorso: return kLocLeftTorsoRear;
        default: return -1;
    }
}

QSpinBox* spinEdit(QWidget* parent, const char* name) {
    auto* spin = named(new QSpinBox(parent), name);
    // The full int range means the spin box never clamps what is typed itself. The change handlers
    // apply the 0 to 100 rule and the structure limits instead.
    spin->setRange(INT_MIN, INT_MAX);
    return spin;
}

}  // namespace

QWidget* TbuildAUnit::makeEditPanel() {
    auto* panel = named(new QWidget(this), "EditPanel");
    Edit1 = named(new QLineEdit(panel), "Edit1");
    Edit1->setMaxLength(79);
    // Edit1Change also drops characters above Latin-1, so the stored name holds Latin-1 bytes
    // either way.
    Edit1->setValidator(latin1Validator(Edit1));
    ListBox2 = named(new PartDragList(panel,
                                      [this](PartOrigin& origin) {
                                          const int line = ListBox2->currentRow();
                                          if (line < 0 || line >= static_cast<int>(partListIds.size())) return false;
                                          origin = {-1, line, partListIds[static_cast<std::size_t>(line)]};
                                          return true;
                                      }),
                     "ListBox2");
    ListBox2->setDragEnabled(true);
    CheckBox1 = named(new QCheckBox(QStringLiteral("Passende Baut."), panel), "CheckBox1");
    Button8 = named(new QPushButton(QStringLiteral("Bauteil l\u00f6schen"), panel), "Button8");
    // Delete, rear and one-shot start off. updateMountButtons turns the last two on for a suitable
    // part.
    Button8->setEnabled(false);
    Button16 = named(new QPushButton(QStringLiteral("R\u00fcckw\u00e4rts"), panel), "Button16");
    Button17 = named(new QPushButton(QStringLiteral("Wegwerf"), panel), "Button17");
    Button16->setEnabled(false);
    Button17->setEnabled(false);
    GroupBox1 = named(new QGroupBox(panel), "GroupBox1");
    GroupBox2 = named(new QGroupBox(panel), "GroupBox2");
    Label3 = named(new QLabel(GroupBox1), "Label3");
    Label4 = named(new QLabel(GroupBox1), "Label4");
    Label5 = named(new QLabel(GroupBox1), "Label5");
    Label6 = named(new QLabel(GroupBox1), "Label6");
    Label17 = named(new QLabel(GroupBox2), "Label17");
    Label18 = named(new QLabel(GroupBox2), "Label18");
    Label21 = named(new QLabel(GroupBox2), "Label21");
    CSpinEdit1 = spinEdit(GroupBox2, "CSpinEdit1");
    CSpinEdit2 = spinEdit(GroupBox2, "CSpinEdit2");
    CheckBox2 = named(new QCheckBox(QStringLiteral("Doppelte WT"), panel), "CheckBox2");
    Label23 = named(new QLabel(panel), "Label23");
    CSpinEdit3 = spinEdit(panel, "CSpinEdit3");
    Label1 = named(new QLabel(panel), "Label1");
    Label2 = named(new QLabel(panel), "Label2");
    Label22 = named(new QLabel(panel), "Label22");
    Button11 = named(new QPushButton(QStringLiteral("Bild \u00e4ndern"), panel), "Button11");
    Button12 = named(new QPushButton(QStringLiteral("Modell \u00e4ndern"), panel), "Button12");
    Button13 = named(new QPushButton(QStringLiteral("Bild suchen"), panel), "Button13");
    Button14 = named(new QPushButton(QStringLiteral("Modell suchen"), panel), "Button14");

    auto* partData = new QVBoxLayout(GroupBox1);
    for (QLabel* label : {Label3, Label4, Label5, Label6}) partData->addWidget(label);
    auto* armour = new QGridLayout(GroupBox2);
    // The front and rear armour boxes sit side by side in row 0, next to the location name.
    armour->addWidget(Label17, 0, 0);
    armour->addWidget(CSpinEdit1, 0, 1);
    armour->addWidget(CSpinEdit2, 0, 2);
    armour->addWidget(Label18, 1, 0, 1, 3);
    armour->addWidget(Label21, 2, 0, 1, 3);
    auto* mounting = new QHBoxLayout;
    for (QPushButton* b : {Button8, Button16, Button17}) mounting->addWidget(b);
    auto* heatSinks = new QHBoxLayout;
    heatSinks->addWidget(CheckBox2);
    heatSinks->addWidget(Label23);
    heatSinks->addWidget(CSpinEdit3);
    heatSinks->addStretch();
    auto* choice = new QGridLayout;
    choice->addWidget(Button11, 0, 0);
    choice->addWidget(Button13, 0, 1);
    choice->addWidget(Button12, 1, 0);
    choice->addWidget(Button14, 1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(Edit1);
    right->addWidget(GroupBox1);
    right->addLayout(mounting);
    right->addWidget(GroupBox2);
    right->addLayout(heatSinks);
    right->addWidget(Label1);
    right->addWidget(Label2);
    right->addWidget(Label22);
    right->addLayout(choice);
    right->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(ListBox2, 1);
    left->addWidget(CheckBox1);
    auto* layout = new QHBoxLayout(panel);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(ListBox2, &QListWidget::itemClicked, this, [this] { ListBox2Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Button16, &QPushButton::clicked, this, [this] { Button16Click(); });
    connect(Button17, &QPushButton::clicked, this, [this] { Button17Click(); });
    // setArmourControls and the handlers set these values under QSignalBlocker, so only values the
    // user enters reach the change handlers.
    connect(CSpinEdit1, &QSpinBox::valueChanged, this, [this] { CSpinEdit1Change(); });
    connect(CSpinEdit2, &QSpinBox::valueChanged, this, [this] { CSpinEdit2Change(); });
    connect(CSpinEdit3, &QSpinBox::valueChanged, this, [this] { CSpinEdit3Change(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
    connect(Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
    connect(Button14, &QPushButton::clicked, this, [this] { Button14Click(); });
    return panel;
}

// freeWeight is in quarter tons and freeRun is the longest run of free slots. With allParts set,
// fits passes every part unchecked.
void TbuildAUnit::fillPartList(int32_t techBase, int32_t freeWeight, bool allParts, int32_t freeRun) {
    const UnitRecord& unit = workingUnit();
    ListBox2->clear();
    partListIds.clear();
    auto add = [&](int32_t item) {
        ListBox2->addItem(nameString(item));
        partListIds.push_back(item);
    };
    auto fits = [&](int32_t item, int32_t slots) {
        // For example, with 8 quarter tons free, a part of 12 quarter tons is left out unless
        // allParts is set.
        return allParts || (getItemWeight(unit, item, 0) <= freeWeight && slots <= freeRun);
    };
    const bool mech = unit.kind == kUnitMech;
    // A mech carries one heat sink kind: getHeatSinkKind gives the first one mounted, below 0 for
    // none. For example, a 3050 mech with inner sphere doubles already mounted is offered only
    // those; with none mounted, both kinds.
    if (mech) {
        const int32_t first = getHeatSinkKind(unit);
        if (techBase == 0) {
            if (fits(heatSink, 1)) add(heatSink);
        } else if (techBase == 1) {
            if ((first == isDoubleHeatSink || first < 0) && fits(isDoubleHeatSink, 3)) add(isDoubleHeatSink);
            if (first != isDoubleHeatSink && fits(heatSink, 1)) add(heatSink);
        } else {
            if ((first == clDoubleHeatSink || first < 0) && fits(clDoubleHeatSink, 2)) add(clDoubleHeatSink);
            // Item 90 is the Clan single choice here; Button8Click also counts it as one heat
            // sink.
            if (first != clDoubleHeatSink && fits(90, 1)) add(90);
        }
    }
    for (int32_t item = 16; item <= 92; ++item) {
        // These are offered only by the heat sink block above, so they never appear twice.
        if (item == slaveUnit || item == clDoubleHeatSink || item == 90) continue;
        if (mech && (item == 43 || item == 83)) continue;
        if (!mech && (item == hatchet || item == 92 || item == isMasc || item == tripleStrengthMyomer || item == 53 ||
                      item == clMasc))
            continue;
        // Parts of a tech base the design's base may not carry are left out.
        if (!mayCarryTech(techBase, lookupItemTechBase(item))) continue;
        // Triple strength myomer is tested against a free run of one slot, whatever getItemSlots
        // gives for it.
        const int32_t slots = item == tripleStrengthMyomer ? 1 : getItemSlots(unit, item);
        if (fits(item, slots)) add(item);
    }
    // Jump jets are offered only to mechs, after the equipment range.
    if (mech && fits(jumpJet, getItemSlots(unit, jumpJet))) add(jumpJet);
    // Each ammunition line takes one slot, so it is tested against a free run of 1.
    for (int32_t item = ammoFirstId; item <= ammoLastId; ++item) {
        if (mech && (item == 189 || item == 233)) continue;
        if (!mayCarryTech(techBase, lookupItemTechBase(item))) continue;
        if (fits(item, 1)) add(item);
    }
}

void TbuildAUnit::CheckBox1Click() {
    const UnitRecord& unit = workingUnit();
    // Free weight in quarter tons. For example, a 50 t design using 180 quarter tons has 200 − 180
    // = 20 free, which is 5 t. Ticked limits the list to parts that fit; unticked shows all.
    fillPartList(unit.techBase, unit.tonnage * 4 - getTotalWeight(unit), !CheckBox1->isChecked(),
                 getLargestFreeRunOfUnit(unit));
}

void TbuildAUnit::ListBox2Click() {
    const int row = ListBox2->currentRow();
    if (row < 0 || row >= static_cast<int>(partListIds.size())) return;
    // A chosen slot on the sheet is deselected, so the shown data belongs to the list's part.
    clearSlotSelection(sheet);
    showPartInfo(partListIds[static_cast<std::size_t>(row)], 0);
}

void TbuildAUnit::showPartInfo(int32_t item, int32_t state) {
    const UnitRecord& unit = workingUnit();
    // Weights are kept in quarter tons. For example, 6 is shown as "1.5 t".
    Label3->setText(interfaceString(458) + QString::asprintf(": %0.1f t", getItemWeight(unit, item, state) * 0.25));
    Label4->setText(interfaceString(459) + QStringLiteral(": ") + QString::number(getItemSlots(unit, item)) +
                    QLatin1Char(' ') + interfaceString(460));
    // Heat and damage are shown only for ids 16 to 88. Ammunition shows shots per ton instead, and
    // anything else leaves the last label empty.
    const bool weapon = item >= 16 && item <= 88;
    Label5->setText(weapon ? interfaceString(253) + QStringLiteral(": ") + QString::number(lookupItemHeat(item)) +
                                 QLatin1Char(' ') + interfaceString(435)
                           : QString());
    if (weapon) {
        Label6->setText(interfaceString(252) + QStringLiteral(": ") + QString::number(lookupItemDamage(item)));
    } else if (isAmmoId(item)) {
        Label6->setText(QString::number(lookupShotsPerTon(item)) + QLatin1Char(' ') + interfaceString(461) +
                        QStringLiteral(" / t"));
    } else {
        Label6->clear();
    }
}

void TbuildAUnit::updateMountButtons(int32_t item, int32_t state) {
    const bool mech = workingUnit().kind == kUnitMech;
    // Rear mounting toggles a state between 0 and 250 (Button16Click computes 250 − state), so it
    // is offered only in those two states. A part made one-shot (251) cannot also be turned rear.
    const bool rearWeapon = ((item >= 16 && item <= 44 && item != 25) || (item >= 54 && item <= 84 && item != 61));
    Button16->setEnabled(mech && rearWeapon && (state == 0 || state == 250));
    const bool launcher = (item >= 34 && item <= 37) || item == 39 || item == 41 || item == 42 ||
                          (item >= 72 && item <= 75) || item == 77 || item == 79 || item == 81;
    // One-shot toggles between 0 and 251 the same way (251 − state), and only these launcher ids
    // take it.
    Button17->setEnabled(launcher && (state == 0 || state == 251));
}

void TbuildAUnit::setArmourControls(int32_t location) {
    const UnitRecord& unit = workingUnit();
    const bool mech = unit.kind == kUnitMech;
    // The same ids armourLabelWidth measures: 270 plus a mech location, 260 plus a vehicle
    // location.
    Label17->setText(nameString((mech ? 270 : 260) + location));
    Label17->setFixedWidth(armourLabelWidth());
    // Blocked so that showing a location's armour does not run the change handlers and write it
    // back.
    const QSignalBlocker front(CSpinEdit1);
    const QSignalBlocker rear(CSpinEdit2);
    // A location outside the armour array shows 0.
    CSpinEdit1->setValue(location >= 0 && location < kArmourLocationCount ? unit.armour[location] : 0);
    const int32_t rearIndex = mech ? rearIndexOf(location) : -1;
    CSpinEdit2->setVisible(rearIndex >= 0);
    if (rearIndex >= 0) CSpinEdit2->setValue(unit.armour[rearIndex]);
}

void TbuildAUnit::refreshEditPanel(bool refillParts) {
    UnitRecord& unit = workingUnit();
    const bool mech = unit.kind == kUnitMech;
    // Mechs switch double heat sinks with the tick box. Other kinds enter their heat sink count in
    // CSpinEdit3.
    CheckBox2->setVisible(mech);
    Label23->setVisible(!mech);
    CSpinEdit3->setVisible(!mech);
    if (!mech) {
        // Blocked because CSpinEdit3Change would call refreshEditPanel again.
        const QSignalBlocker quiet(CSpinEdit3);
        CSpinEdit3->setValue(unit.heatSinks);
    }
    // Buildings always show armour location 4.
    if (unit.kind == kUnitBuilding) sheet.selectedLocation = 4;
    setArmourControls(sheet.selectedLocation);
    if (mech) {
        CheckBox2->setChecked(unit.doubleHeatSinks != 0);
        // Only a 3050 mech without a mounted heat sink part may switch. Clan mechs always get
        // double heat sinks in openDesign.
        CheckBox2->setEnabled(unit.techBase == 1 && getHeatSinkKind(unit) < 0);
    }
    int32_t armour = getTotalArmour(unit);
    Label18->setText(interfaceString(470) + QStringLiteral(": ") + QString::number(armour));
    // Ferro-fibrous lowers the armour's weight. Example for inner sphere: 100 points become 100 ×
    // 0.89285714 + 0.56 = 89.8, truncated to 89.
    if (countItems(unit, ferroFibrous) > 0)
        armour = unit.techBase == 2 ? static_cast<int32_t>(armour * 0.8333333 + 0.6)
                                    : static_cast<int32_t>(armour * 0.89285714 + 0.56);
    // Points are paid per 8 and rounded up, at half a ton each. For example, 89 points give (89 +
    // 7) / 8 = 12, and 12 × 2 = 24 quarter tons, which is 6 t.
    Label21->setText(weightText(458, (armour + 7) / 8 * 2));
    const int32_t weight = getTotalWeight(unit);
    Label1->setText(weightText(468, weight));
    // The total turns red once it passes tonnage × 4 quarter tons.
    Label1->setStyleSheet(weight > unit.tonnage * 4 ? QStringLiteral("background: red") : QString());
    Label2->setText(interfaceString(471) + QStringLiteral(": ") + QString::number(getWeaponHeat(unit)) +
                    QLatin1Char(' ') + interfaceString(435));
    // The part list is recomputed only when asked, through CheckBox1Click with the new free weight
    // and run.
    if (refillParts) CheckBox1Click();
    Label22->setText(latin1(unit.modelName));
    if (designerState.refitMode) Button5->setEnabled(weight <= unit.tonnage * 4);
}

void TbuildAUnit::Button8Click() {
    Button8->setEnabled(false);
    UnitRecord& unit = workingUnit();
    const int32_t item = sheet.selectedItem;
    // With no part chosen on the sheet, the button is just turned off.
    if (item <= 0) return;
    // Heat sink counts go down by the heat sinks a part stands for: 1 for single kinds, 2 for the
    // double kinds.
    if (item == heatSink || item == 90) unit.heatSinks -= 1;
    if (item == isDoubleHeatSink || item == clDoubleHeatSink) unit.heatSinks -= 2;
    if (item == jumpJet) unit.jumpPoints -= 1;
    if (unit.kind == kUnitMech) {
        if (item == tripleStrengthMyomer) {
            // Triple strength myomer is cleared from every slot of every location.
            for (auto& location : unit.slots)
                for (CriticalSlot& slot : location)
                    if (slot.item == tripleStrengthMyomer) slot.item = empty;
        } else {
            const int32_t location = std::clamp(sheet.selectedLocation, 0, kLocationCount - 1);
            // Clears the part's slots from the chosen one onward, stopping at the end of the
            // location. For example, a 3-slot part chosen two slots before the end clears only
            // those two.
            const int32_t end = std::min(sheet.selectedSlot + getItemSlots(unit, item), kSlotsPerLocation);
            for (int32_t s = std::max(sheet.selectedSlot, 0); s < end; ++s) unit.slots[location][s] = CriticalSlot{};
        }
    } else if (sheet.selectedSlot >= 0 && sheet.selectedSlot < flatSlotCount(unit)) {
        flatSlot(unit, sheet.selectedSlot) = CriticalSlot{};
        // A vehicle's slot also loses its location entry.
        if (isVehicleKind(unit.kind)) vehicleSlotLocation(unit, sheet.selectedSlot) = 0;
    }
    showWorkingRecord();
    // Reset after the redraw so no later delete acts on the removed part.
    sheet.selectedItem = -1;
    setChanged();
    refreshEditPanel(true);
}

void TbuildAUnit::Button16Click() {
    UnitRecord& unit = workingUnit();
    const int32_t item = sheet.selectedItem;
    // Only mech parts may be turned rear; myomer, spread over the unit, never.
    if (unit.kind != kUnitMech || item <= 0 || item == tripleStrengthMyomer) return;
    const int32_t location = std::clamp(sheet.selectedLocation, 0, kLocationCount - 1);
    const int32_t end = std::min(sheet.selectedSlot + getItemSlots(unit, item), kSlotsPerLocation);
    for (int32_t s = std::max(sheet.selectedSlot, 0); s < end; ++s)
        unit.slots[location][s].state = 250 - unit.slots[location][s].state;
    showWorkingRecord();
    setChanged();
    // The buttons follow the state of the part's first slot.
    updateMountButtons(item, unit.slots[location][std::max(sheet.selectedSlot, 0)].state);
}

void TbuildAUnit::Button17Click() {
    UnitRecord& unit = workingUnit();
    const int32_t item = sheet.selectedItem;
    if (item <= 0) return;
    int32_t state = 0;
    if (unit.kind == kUnitMech) {
        const int32_t location = std::clamp(sheet.selectedLocation, 0, kLocationCount - 1);
        const int32_t end = std::min(sheet.selectedSlot + getItemSlots(unit, item), kSlotsPerLocation);
        for (int32_t s = std::max(sheet.selectedSlot, 0); s < end; ++s)
            unit.slots[location][s].state = 251 - unit.slots[location][s].state;
        state = unit.slots[location][std::max(sheet.selectedSlot, 0)].state;
    } else if (sheet.selectedSlot >= 0 && sheet.selectedSlot < flatSlotCount(unit)) {
        CriticalSlot& slot = flatSlot(unit, sheet.selectedSlot);
        slot.state = 251 - slot.state;
        // A vehicle toggles only the one flat slot chosen. With no valid slot, state stays 0.
        state = slot.state;
    }
    showWorkingRecord();
    setChanged();
    updateMountButtons(item, state);
    showPartInfo(item, state);
    // getItemWeight takes the state, so the weight and totals are redrawn; the part list is kept.
    refreshEditPanel(false);
}

void TbuildAUnit::CSpinEdit1Change() {
    UnitRecord& unit = workingUnit();
    const int32_t location = sheet.selectedLocation;
    if (location < 0 || location >= kArmourLocationCount) return;
    int32_t value = CSpinEdit1->value();
    // Values outside 0 to 100 become 0 rather than being clamped. For example, 150 gives 0.
    if (value < 0 || value > 100) value = 0;
    if (unit.kind == kUnitMech) {
        if (location == kLocHead) {
            // A mech's head takes at most 9 points.
            value = std::min(value, 9);
        } else if (location < kLocationCount) {
            const int32_t rearIndex = rearIndexOf(location);
            const int32_t rear = rearIndex >= 0 ? unit.armour[rearIndex] : 0;
            // Front plus rear may not pass twice the structure. For example, structure 10 with
            // rear 5: a typed 18 becomes 15.
            if (value + rear > 2 * unit.structure[location]) value = 2 * unit.structure[location] - rear;
        }
    }
    unit.armour[location] = value;
    setChanged();
    {
        const QSignalBlocker quiet(CSpinEdit1);
        // Written back under a blocker so a corrected value shows without running this handler
        // again.
        CSpinEdit1->setValue(value);
    }
    refreshEditPanel(false);
    showArmourLabels(sheet, unit, unit);
}

void TbuildAUnit::CSpinEdit2Change() {
    UnitRecord& unit = workingUnit();
    const int32_t location = sheet.selectedLocation;
    if (unit.kind != kUnitMech || location < 0 || location >= kLocationCount) return;
    const int32_t rearIndex = location == kLocRightTorso ? kLocRightTorsoRear
                              : location == kLocCentreTorso ? kLocCentreTorsoRear
                                                            : kLocLeftTorsoRear;
    int32_t value = CSpinEdit2->value();
    if (value < 0 || value > 100) value = 0;
    // The same limit with the front armour. For example, structure 10 with front 16: a typed 8
    // becomes 4.
    if (value + unit.armour[location] > 2 * unit.structure[location]) value = 2 * unit.structure[location] - unit.armour[location];
    unit.armour[rearIndex] = value;
    setChanged();
    {
        const QSignalBlocker quiet(CSpinEdit2);
        CSpinEdit2->setValue(value);
    }
    refreshEditPanel(false);
    showArmourLabels(sheet, unit, unit);
}

void TbuildAUnit::CheckBox2Click() {
    UnitRecord& unit = workingUnit();
    const bool ticked = CheckBox2->isChecked();
    // Only a real change alters the record. Double heat sinks are counted twice in heatSinks.
    if (ticked != (unit.doubleHeatSinks != 0)) {
        setChanged();
        if (ticked) {
            // For example, 10 heat sinks become 20. Unticking halves them again, and an odd 21
            // becomes 10.
            unit.heatSinks *= 2;
            unit.doubleHeatSinks = 1;
        } else {
            unit.heatSinks /= 2;
            unit.doubleHeatSinks = 0;
        }
    }
    refreshEditPanel(false);
    showWorkingRecord();
}

void TbuildAUnit::CSpinEdit3Change() {
    // The count is taken as entered, then the part list is refilled because the free weight may
    // have changed.
    workingUnit().heatSinks = CSpinEdit3->value();
    setChanged();
    refreshEditPanel(true);
    showWorkingRecord();
}
