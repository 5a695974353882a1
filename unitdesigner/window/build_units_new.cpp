// The unit editor's new-design panel: kind, tech base, tonnage, walking MP
// and the engine, structure and armour kinds, the weights and slots they
// take, and the design made from them with its fixed parts.

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "rules/item_tables.h"
#include "rules/slot_queries.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/window/build_units.h"
#include "unitdesigner/window/designer_state.h"
#include "unitdesigner/window/designer_texts.h"
#include "unitdesigner/window/show_unit.h"

using namespace designer_texts;
using namespace constructionItem;

namespace {

// Builds and drives the panel where a new unit design is set up: a kind, a tech base, a tonnage,
// walking MP, and the engine, structure and armour choices, shown as radio groups. Every control
// handler writes into the shared workingUnit() record and then refreshes the weight and slot
// labels. Button4Click opens the panel and must call initNewDesign before rebuildNewDesignGroups,
// because the groups are chosen from the record's kind and tech base. Button9Click turns the
// chosen options into fixed slots, heat sinks, structure and armour, then hands the record to
// openDesign.
constexpr int32_t kGroupItems = 3;

// Trims the text before parsing, so " 45 " gives 45, while "abc" or an empty field gives the
// fallback.
int32_t numberOr(const QLineEdit* edit, int32_t fallback) {
    bool ok = false;
    const int32_t value = edit->text().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Each button's id is its position in the group, so checkedId() is the index of the chosen item.
// The first button starts checked, so a new group never has no choice.
QButtonGroup* radioGroup(QWidget* parent, QGroupBox*& box, const char* name, int items) {
    box = named(new QGroupBox(parent), name);
    auto* group = new QButtonGroup(box);
    group->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(0);
    for (int id = 0; id < items; ++id) {
        auto* radio = new QRadioButton(box);
        radio->setObjectName(QString::fromLatin1(name) + QStringLiteral("_") + QString::number(id));
        group->addButton(radio, id);
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return group;
}

// The items a group offers: interface texts; the chosen index stays when it
// still exists, else the last item is chosen.
void offer(QButtonGroup* group, std::initializer_list<int32_t> texts) {
    // Each entry in texts sets the text of the button with the same index, so texts must hold from
    // one to kGroupItems entries. Buttons past the list are hidden. Example: the third item (id 2)
    // was chosen and only two are now offered, so min(2, 1) checks item 1. A checkedId of -1 is
    // raised to 0.
    const int chosen = group->checkedId();
    int id = 0;
    for (int32_t text : texts) {
        group->button(id)->setText(interfaceString(text));
        group->button(id)->show();
        ++id;
    }
    const int offered = id;
    for (; id < kGroupItems; ++id) group->button(id)->hide();
    group->button(std::min(std::max(chosen, 0), offered - 1))->setChecked(true);
}

// Label text for a slot count: interface string 460, a colon, then the number.
QString slotsText(int32_t slots) { return interfaceString(460) + QStringLiteral(": ") + QString::number(slots); }

// The first empty slot a part may take, location by location from the right
// arm; legs and head offer slots 0 to 5.
bool nextEmptyUsable(const UnitRecord& unit, int32_t& location, int32_t& slot, int32_t run) {
    // Every slot in the run must be empty, and the run must fit in the location. For run 2 in a
    // six-slot location, s only goes up to 4. The first fit in location and slot order wins, and
    // it is written back through the reference parameters.
    for (int32_t l = 0; l < kLocationCount; ++l) {
        for (int32_t s = 0; s + run <= locationSlots[l]; ++s) {
            bool free = true;
            for (int32_t i = 0; i < run; ++i) free = free && unit.slots[l][s + i].item == empty;
            if (free) {
                location = l;
                slot = s;
                return true;
            }
        }
    }
    return false;
}

void fillSlots(UnitRecord& unit, int32_t location, std::initializer_list<int32_t> slots, int32_t item) {
    // Each listed slot is overwritten with the item and a zero second field, whatever the slot
    // held before.
    for (int32_t s : slots) unit.slots[location][s] = CriticalSlot{item, 0};
}

}  // namespace

// Tonnage limits for each unit kind, used to clamp Edit2. Any kind not listed here gets 10 to 300.
TonnageRange designTonnageRange(int32_t kind) {
    switch (kind) {
        case kUnitMech: return {10, 100};
        case kUnitTracked: return {1, 100};
        case kUnitWheeled: return {1, 80};
        case kUnitHover: return {1, 50};
        case kUnitVtol: return {1, 30};
        case kUnitShip: return {1, 155};
        case kUnitHydrofoil:
        case kUnitSubmarine: return {1, 100};
        default: return {10, 300};
    }
}

// The newTyp group has nine items and newTech has three. The three part groups have kGroupItems
// buttons, which offer later relabels or hides.
QWidget* TbuildAUnit::makeNewPanel() {
    auto* panel = named(new QWidget(this), "NewPanel");
    newTyp = radioGroup(panel, newTypBox, "newTyp", 9);
    newTech = radioGroup(panel, newTechBox, "newTech", 3);
    newReaktor = radioGroup(panel, newReaktorBox, "newReaktor", kGroupItems);
    newIStr = radioGroup(panel, newIStrBox, "newIStr", kGroupItems);
    newPanz = radioGroup(panel, newPanzBox, "newPanz", kGroupItems);
    Edit2 = named(new QLineEdit(QStringLiteral("60"), panel), "Edit2");
    Edit3 = named(new QLineEdit(QStringLiteral("4"), panel), "Edit3");
    Edit4 = named(new QLineEdit(QStringLiteral("Name der Einheit"), panel), "Edit4");
    Edit4->setMaxLength(79);
    Edit4->setValidator(latin1Validator(Edit4));
    // The labels are created first so that the names table below holds valid pointers when it sets
    // each object name.
    for (QLabel** label : {&Label7, &Label8, &Label10, &Label11, &Label12, &Label13, &Label14, &Label15, &Label16,
                           &Label19, &Label20})
        *label = new QLabel(panel);
    const struct {
        QLabel* label;
        const char* name;
    } names[] = {{Label7, "Label7"},   {Label8, "Label8"},   {Label10, "Label10"}, {Label11, "Label11"},
                 {Label12, "Label12"}, {Label13, "Label13"}, {Label14, "Label14"}, {Label15, "Label15"},
                 {Label16, "Label16"}, {Label19, "Label19"}, {Label20, "Label20"}};
    for (const auto& entry : names) entry.label->setObjectName(QString::fromLatin1(entry.name));
    Button9 = named(new QPushButton(QStringLiteral("Weiter"), panel), "Button9");

    auto* fields = new QGridLayout;
    fields->addWidget(Label7, 0, 0);
    fields->addWidget(Edit2, 0, 1);
    fields->addWidget(Label8, 1, 0);
    fields->addWidget(Edit3, 1, 1);
    fields->addWidget(Edit4, 2, 0, 1, 2);
    auto* results = new QGridLayout;
    results->addWidget(Label10, 0, 0, 1, 2);
    results->addWidget(Label11, 1, 0);
    results->addWidget(Label15, 1, 1);
    results->addWidget(Label12, 2, 0);
    results->addWidget(Label16, 2, 1);
    results->addWidget(Label19, 3, 0);
    results->addWidget(Label20, 3, 1);
    results->addWidget(Label13, 4, 0);
    results->addWidget(Label14, 4, 1);
    auto* kinds = new QVBoxLayout;
    kinds->addWidget(newTypBox);
    kinds->addWidget(newTechBox);
    auto* parts = new QVBoxLayout;
    parts->addWidget(newReaktorBox);
    parts->addWidget(newIStrBox);
    parts->addWidget(newPanzBox);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(results);
    right->addStretch();
    right->addWidget(Button9);
    auto* layout = new QHBoxLayout(panel);
    layout->addLayout(kinds);
    layout->addLayout(parts);
    layout->addLayout(right, 1);

    connect(newTyp, &QButtonGroup::idClicked, this, [this](int) { newTypClick(); });
    connect(newTech, &QButtonGroup::idClicked, this, [this](int) { newTechClick(); });
    connect(newReaktor, &QButtonGroup::idClicked, this, [this](int) { newReaktorClick(); });
    connect(newIStr, &QButtonGroup::idClicked, this, [this](int) { newIStrClick(); });
    // Armour clicks go to the structure handler, because both handlers only call
    // showNewDesignWeights.
    connect(newPanz, &QButtonGroup::idClicked, this, [this](int) { newIStrClick(); });
    // editingFinished fires on Return or when focus leaves, so tonnage and MP are clamped only
    // once an edit is finished.
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
    connect(Edit3, &QLineEdit::editingFinished, this, [this] { Edit3Exit(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    return panel;
}

void TbuildAUnit::Button4Click() {
    // The panel's own flow is started in order: the record is reset from the current controls, the
    // part groups are rebuilt for its kind and tech base, and then the labels are filled.
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button10}) b->setEnabled(false);
    sheet.hide();
    LoadPanel->hide();
    EditPanel->hide();
    NewPanel->show();
    initNewDesign();
    rebuildNewDesignGroups();
    showNewDesignWeights();
}

void TbuildAUnit::initNewDesign() {
    UnitRecord& unit = workingUnit();
    // Zeroes the whole record, slots included, so no part of an earlier design survives before the
    // defaults below are set.
    std::memset(&unit, 0, sizeof unit);
    unit.kind = std::max(newTyp->checkedId(), 0);
    unit.tonnage = numberOr(Edit2, 60);
    unit.techBase = std::max(newTech->checkedId(), 0);
    // Buildings keep walkPoints at zero from the memset.
    if (unit.kind != kUnitBuilding) unit.walkPoints = numberOr(Edit3, 4);
    unit.heatSinks = 10;
    unit.startZone = -1;
    // Only mechs get the fixed slot layout below; every other kind leaves its slots empty here.
    if (unit.kind != kUnitMech) return;
    for (int32_t arm : {kLocRightArm, kLocLeftArm})
        for (int32_t s = 0; s < 4; ++s) unit.slots[arm][s] = CriticalSlot{10 + s, 0};
    for (int32_t leg : {kLocRightLeg, kLocLeftLeg})
        for (int32_t s = 0; s < 4; ++s) unit.slots[leg][s] = CriticalSlot{6 + s, 0};
    const int32_t head[6] = {5, 4, 1, 0, 4, 5};
    for (int32_t s = 0; s < 6; ++s) unit.slots[kLocHead][s] = CriticalSlot{head[s], 0};
    // Centre torso slots 0 to 2 and 7 to 9 hold the engine, and item 3 fills the four slots
    // between them.
    fillSlots(unit, kLocCentreTorso, {0, 1, 2, 7, 8, 9}, fusionEngine);
    fillSlots(unit, kLocCentreTorso, {3, 4, 5, 6}, 3);
}

void TbuildAUnit::rebuildNewDesignGroups() {
    const int32_t kind = workingUnit().kind;
    // Any tech base other than 0 unlocks the second engine, structure and armour choices.
    const bool clanOrNew = workingUnit().techBase != 0;
    if (kind == kUnitMech) {
        if (clanOrNew) {
            offer(newReaktor, {462, 464});
            offer(newIStr, {463, 465});
            offer(newPanz, {463, 466});
        } else {
            offer(newReaktor, {462});
            offer(newIStr, {463});
            offer(newPanz, {463});
        }
    } else if (kind != kUnitBuilding) {
        if (clanOrNew) {
            offer(newReaktor, {467, 462, 464});
            offer(newPanz, {463, 466});
        } else {
            offer(newReaktor, {467, 462});
            offer(newPanz, {463});
        }
        offer(newIStr, {463});
    }
}

void TbuildAUnit::newTypClick() {
    // A kind change resets the whole record, including tonnage and MP taken from the edits.
    // Edit2Exit then clamps the tonnage to the new kind's range, and it also recomputes MP and the
    // weights.
    initNewDesign();
    rebuildNewDesignGroups();
    const bool building = workingUnit().kind == kUnitBuilding;
    for (QWidget* control : {static_cast<QWidget*>(newReaktorBox), static_cast<QWidget*>(newIStrBox),
                             static_cast<QWidget*>(newPanzBox), static_cast<QWidget*>(Label8),
                             static_cast<QWidget*>(Edit3), static_cast<QWidget*>(Label10),
                             static_cast<QWidget*>(Label11), static_cast<QWidget*>(Label12),
                             static_cast<QWidget*>(Label15), static_cast<QWidget*>(Label16),
                             static_cast<QWidget*>(Label19), static_cast<QWidget*>(Label20)})
        control->setVisible(!building);
    // Buildings relabel the tonnage field with string 439 instead of string 2.
    Label7->setText(interfaceString(building ? 439 : 2) + QLatin1Char(':'));
    Edit2Exit();
    Edit3Exit();
}

void TbuildAUnit::newTechClick() {
    // Only the tech base is updated, so tonnage, MP and slots stay. Buildings have no part groups
    // to rebuild.
    workingUnit().techBase = std::max(newTech->checkedId(), 0);
    if (workingUnit().kind != kUnitBuilding) rebuildNewDesignGroups();
    showNewDesignWeights();
}

void TbuildAUnit::newReaktorClick() { showNewDesignWeights(); }
void TbuildAUnit::newIStrClick() { showNewDesignWeights(); }

void TbuildAUnit::Edit2Exit() {
    UnitRecord& unit = workingUnit();
    const TonnageRange range = designTonnageRange(unit.kind);
    // Mech tonnage is rounded to the nearest multiple of 5: 62 gives 64 / 5 * 5 = 60, and 63 gives
    // 65 / 5 * 5 = 65.
    int32_t tonnage = std::clamp(numberOr(Edit2, 60), range.least, range.most);
    if (unit.kind == kUnitMech) tonnage = (tonnage + 2) / 5 * 5;
    Edit2->setText(QString::number(tonnage));
    unit.tonnage = tonnage;
    // MP limits depend on tonnage, so MP is checked again after every tonnage change.
    Edit3Exit();
}

void TbuildAUnit::Edit3Exit() {
    UnitRecord& unit = workingUnit();
    int32_t mp = numberOr(Edit3, 4);
    const int32_t suspension = getSuspensionFactor(unit);
    // Tonnage is raised to at least 1 so the divisions below cannot divide by zero. The 64-bit
    // products cannot overflow for large input.
    const int32_t tonnage = std::max(unit.tonnage, 1);
    // Keeps MP times tonnage minus the suspension factor between 10 and 400. Example with 60 t and
    // no suspension: 8 MP gives 480, so MP becomes 400 / 60 = 6. The lower bound rounds up (the
    // added 0.999): at 1 t and 4 MP, 4 is below 10, so MP becomes 10.
    if (int64_t{mp} * tonnage - suspension > 400) mp = (suspension + 400) / tonnage;
    if (int64_t{mp} * tonnage - suspension < 10)
        mp = static_cast<int32_t>(static_cast<double>(suspension + 10) / tonnage + 0.999);
    mp = std::max(mp, 1);
    Edit3->setText(QString::number(mp));
    // Buildings show the clamped value, but their record keeps walkPoints at zero.
    if (unit.kind != kUnitBuilding) unit.walkPoints = mp;
    showNewDesignWeights();
}

// Weights are counted in quarter tons: the total is shown times 0.25, and it turns red when it is
// above tonnage times 4.
void TbuildAUnit::showNewDesignWeights() {
    UnitRecord& unit = workingUnit();
    int32_t free = countFreeSlots(unit);
    int32_t total = getSystemsWeight(unit);
    if (unit.kind != kUnitBuilding) {
        const int32_t rating = getEngineRating(unit);
        Label10->setText(interfaceString(109) + QString::number(rating));
        // The table is read in steps of 5 rating, rounded up and clamped to index 80. A rating of
        // 240 reads entry 244 / 5 = 48.
        const int32_t e = engineWeightTable[std::clamp((rating + 4) / 5, 0, 80)];
        const bool mech = unit.kind == kUnitMech;
        const bool clan = unit.techBase == 2;
        const int engine = std::max(newReaktor->checkedId(), 0);
        int32_t engineWeight = e;
        int32_t engineSlots = mech ? 6 : 0;
        // The engine choices scale the table weight, with halves rounded up. The second mech
        // engine takes (e + 1) / 2, so 9 gives 5, and it adds side-torso slots beyond the base 6.
        // Vehicle choices 0 and 1 take 2e and 1.5e. Choice 2 takes the halved weight plus half of
        // that again, and uses one or two slots.
        if (mech && engine == 1) {
            engineWeight = (e + 1) / 2;
            engineSlots = clan ? 10 : 12;
            free -= clan ? 4 : 6;
        } else if (!mech && engine == 0) {
            engineWeight = 2 * e;
        } else if (!mech && engine == 1) {
            engineWeight = e + (e + 1) / 2;
        } else if (!mech && engine == 2) {
            const int32_t shielded = (e + 1) / 2;
            engineWeight = shielded + (shielded + 1) / 2;
            engineSlots = clan ? 1 : 2;
            free -= engineSlots;
        }
        Label11->setText(weightText(458, engineWeight));
        Label15->setText(slotsText(engineSlots));
        // Structure is 2 quarter tons for each started 5 t: 60 t gives 64 / 5 * 2 = 24, that is 6
        // t. The second mech structure takes tonnage / 5 = 12, that is 3 t.
        int32_t structureWeight = (unit.tonnage + 4) / 5 * 2;
        int32_t structureSlots = 0;
        if (mech && newIStr->checkedId() == 1) {
            structureWeight = unit.tonnage / 5;
            structureSlots = clan ? 7 : 14;
            free -= structureSlots;
        }
        Label12->setText(weightText(458, structureWeight));
        Label16->setText(slotsText(structureSlots));
        int32_t armourSlots = 0;
        if (newPanz->checkedId() == 1) {
            armourSlots = mech ? (clan ? 7 : 14) : (clan ? 1 : 2);
            free -= armourSlots;
        }
        // The armour weight label always shows zero; only the slots taken by the second armour
        // choice are counted.
        Label19->setText(weightText(458, 0));
        Label20->setText(slotsText(armourSlots));
        total += engineWeight + structureWeight;
    }
    Label13->setText(interfaceString(468) + QString::asprintf(" %0.2f t", static_cast<double>(total) * 0.25));
    Label13->setStyleSheet(total > unit.tonnage * 4 ? QStringLiteral("background: red") : QString());
    Label14->setText(interfaceString(469) + QLatin1Char(' ') + QString::number(free));
}

void TbuildAUnit::Button9Click() {
    Edit1->setText(Edit4->text());
    UnitRecord& unit = workingUnit();
    // The model name comes from the tonnage and the picture is set to "no pic". snprintf with the
    // buffer size truncates and terminates both.
    std::snprintf(unit.modelName, sizeof unit.modelName, "%s", defaultDesignModel(unit.tonnage));
    std::snprintf(unit.pictureName, sizeof unit.pictureName, "%s", "no pic");
    unit.statusMarks[kMarkDesignChanged] = 1;
    const bool clan = unit.techBase == 2;
    const int engine = std::max(newReaktor->checkedId(), 0);
    if (unit.kind == kUnitMech) {
        // The second engine takes the first three slots of each side torso, or two slots for tech
        // base 2. This matches the 12 or 10 engine slots counted in showNewDesignWeights.
        if (engine == 1) {
            for (int32_t side : {kLocRightTorso, kLocLeftTorso}) {
                if (clan) fillSlots(unit, side, {0, 1}, fusionEngine);
                else fillSlots(unit, side, {0, 1, 2}, fusionEngine);
            }
        }
        // Slot lists run from the top of the location downwards. The second location is filled
        // only for tech base 1, so the 7 or 14 slots match the counts shown on the panel.
        if (newIStr->checkedId() == 1) {
            fillSlots(unit, kLocRightTorso, {11, 10, 9, 8, 7, 6, 5}, endoSteel);
            if (unit.techBase == 1) fillSlots(unit, kLocLeftTorso, {11, 10, 9, 8, 7, 6, 5}, endoSteel);
        }
        if (newPanz->checkedId() == 1) {
            fillSlots(unit, kLocRightArm, {11, 10, 9, 8, 7, 6, 5}, ferroFibrous);
            if (unit.techBase == 1) fillSlots(unit, kLocLeftArm, {11, 10, 9, 8, 7, 6, 5}, ferroFibrous);
        }
        unit.doubleHeatSinks = 0;
        // Walking MP times tonnage over 25 is how many heat sinks are held without taking slots.
        // 60 t at 4 MP holds 9, so one heat sink is placed. Tech base 2 places double heat sinks,
        // two slots each. The loop stops early when no free run is left.
        const int32_t held = unit.walkPoints * unit.tonnage / 25;
        for (int32_t missing = 10 - held; missing > 0; --missing) {
            int32_t location = 0, slot = 0;
            if (!nextEmptyUsable(unit, location, slot, clan ? 2 : 1)) break;
            if (clan) fillSlots(unit, location, {slot, slot + 1}, clDoubleHeatSink);
            else fillSlots(unit, location, {slot}, heatSink);
        }
        if (clan) {
            unit.heatSinks = 20;
            unit.doubleHeatSinks = 1;
        }
        // Structure rows start at 10 t: 60 / 5 - 2 gives row 10, and the index is clamped to 0 to
        // 18. The row's four values spread over paired locations, and the head uses a fixed value.
        const int32_t* row = structureTable[std::clamp(unit.tonnage / 5 - 2, 0, 18)];
        const int32_t byLocation[kLocationCount] = {row[2], row[1], row[3], headStructure, row[0], row[2], row[1], row[3]};
        for (int32_t l = 0; l < kLocationCount; ++l) {
            unit.structure[l] = unit.maxStructure[l] = byLocation[l];
            // Front armour starts at 1.5 times structure, rounded with half up: 7 gives 11. The
            // head is then set to 8, and each torso rear gets half of its torso's structure,
            // rounded the same way.
            unit.armour[l] = static_cast<int32_t>(static_cast<float>(byLocation[l]) * 1.5f + 0.5f);
        }
        unit.armour[kLocHead] = 8;
        unit.armour[kLocCentreTorsoRear] = static_cast<int32_t>(static_cast<float>(unit.structure[kLocCentreTorso]) * 0.5f + 0.5f);
        unit.armour[kLocLeftTorsoRear] = static_cast<int32_t>(static_cast<float>(unit.structure[kLocLeftTorso]) * 0.5f + 0.5f);
        unit.armour[kLocRightTorsoRear] = static_cast<int32_t>(static_cast<float>(unit.structure[kLocRightTorso]) * 0.5f + 0.5f);
        sheet.selectedLocation = kLocCentreTorso;
        Label17->setText(nameString(274));
    } else if (unit.kind == kUnitBuilding) {
        // A building's only structure value is its tonnage, and it has no heat sinks.
        unit.structure[0] = unit.tonnage;
        unit.heatSinks = 0;
        sheet.selectedLocation = 4;
        Label17->setText(nameString(264));
    } else {
        int32_t next = 0;
        // Vehicle parts fill consecutive flat slots from 0, with next counting the slots used.
        // Engine choice 0 sets the ICE flag and removes the 10 default heat sinks, so none are
        // placed below.
        vehicleIceEngine(unit) = 0;
        if (engine == 2) {
            flatSlot(unit, next++).item = fusionEngine;
            if (unit.techBase == 1) flatSlot(unit, next++).item = fusionEngine;
        } else if (engine == 0) {
            vehicleIceEngine(unit) = 1;
            unit.heatSinks = 0;
        }
        if (newPanz->checkedId() == 1) {
            flatSlot(unit, next++).item = ferroFibrous;
            if (unit.techBase == 1) flatSlot(unit, next++).item = ferroFibrous;
        }
        // Only heat sinks above engine rating / 25 take slots, and placing stops when the flat
        // slots run out.
        for (int32_t extra = unit.heatSinks - getEngineRating(unit) / 25; extra > 0 && next < flatSlotCount(unit); --extra)
            flatSlot(unit, next++).item = heatSink;
        // Five vehicle locations each get one structure point per started 10 t: 35 t gives 44 / 10
        // = 4.
        for (int32_t l = 0; l < 5; ++l) unit.structure[l] = unit.maxStructure[l] = (unit.tonnage + 9) / 10;
        sheet.selectedLocation = 0;
        Label17->setText(nameString(260));
    }
    openDesign();
    std::snprintf(unit.pilotName, sizeof unit.pilotName, "%s", kNewDesignPilotName);
    unit.statusMarks[kMarkDesignChanged] = 1;
}
