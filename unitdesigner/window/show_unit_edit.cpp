// Slot editing on the record sheet while the unit editor shows its working
// record: selecting a part, placing or moving one by drag and drop (with the
// heat sinks the engine holds, jump jets and the myomer's six slots), and
// the parts of vehicles and buildings.

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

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

constexpr int32_t kLineHeight = 14;
// Value of PartOrigin::list for a drag that starts in the editor's part list rather than in a
// location list.
constexpr int32_t kFromPartList = -1;

// Slots one copy of an item fills. Triple strength myomer counts 1 because its slots are placed
// singly. The floor of 1 keeps blockStart's division from dividing by zero.
int32_t blockLength(const UnitRecord& unit, int32_t item) {
    return item == tripleStrengthMyomer ? 1 : std::max(getItemSlots(unit, item), 1);
}

// The first line of the block a line belongs to: a run of equal items is cut
// into blocks of the item's slot count.
int32_t blockStart(const UnitRecord& unit, int32_t location, int32_t line, int32_t item) {
    const int32_t n = blockLength(unit, item);
    int32_t run = line;
    while (run > 0 && unit.slots[location][run - 1].item == item) --run;
    return run + (line - run) / n * n;
}

// Items 11 and up are parts; fixed systems, shoulders, hips and the leg
// actuators, ferro-fibrous and endo-steel are not.
bool selectablePart(int32_t item) { return item >= 11 && item != ferroFibrous && item != endoSteel; }

// Heat sinks the engine holds: walking MP x tonnage / 25.
int32_t engineHeatSinks(const UnitRecord& unit) { return unit.walkPoints * unit.tonnage / 25; }

// The vehicle and building lists refuse items below 14, those from isMasc to 53, clMasc, 92,
// endo-steel and jump jets.
bool vehicleDropAccepted(int32_t item) {
    return item >= 14 && !(item >= isMasc && item <= 53) && item != clMasc && item != 92 && item != endoSteel &&
           item != jumpJet;
}

int32_t firstEmptyFlatSlot(const UnitRecord& unit) {
    // Buildings have 15 flat slots. Returning -1 on a full unit makes ListBox10DragOver refuse
    // every drop.
    const int32_t count = unit.kind == kUnitBuilding ? 15 : flatSlotCount(unit);
    for (int32_t s = 0; s < count; ++s)
        if (flatSlot(unit, s).item == empty) return s;
    return -1;
}

}  // namespace

void TShowUni::ListBox0Click(int32_t location, int32_t line) {
    if (!editorMode || !editor || location < 0 || location >= kLocationCount) return;
    // Clears the previous highlight, and the armour controls follow the clicked location, even
    // when the line turns out empty or out of range.
    clearSlotSelection(*this);
    selectedLocation = location;
    editor->setArmourControls(location);
    const UnitRecord& unit = workingUnit();
    if (line < 0 || line >= slotListLines(location)) return;
    const int32_t item = unit.slots[location][line].item;
    PartDragList* list = slotLists[location];
    if (item == empty) {
        list->setCurrentRow(-1);
        return;
    }
    const int32_t n = blockLength(unit, item);
    const int32_t start = blockStart(unit, location, line, item);
    // Fixed systems are highlighted and described, but only selectable parts become the selection
    // and enable Button8, the removal button also used by the "l" key.
    if (selectablePart(item)) {
        editor->Button8->setEnabled(true);
        selectedItem = item;
        selectedSlot = start;
    }
    // Highlights the whole block of the clicked line, bounded by the rows the list actually holds.
    for (int32_t i = start; i < start + n && i < list->count(); ++i) list->item(i)->setSelected(true);
    editor->showPartInfo(item, unit.slots[location][line].state);
    editor->updateMountButtons(item, unit.slots[location][line].state);
}

bool TShowUni::ListBox0DragOver(int32_t location, const PartOrigin& origin, int32_t y) {
    if (!editorMode || !editor || location < 0 || location >= kLocationCount) return false;
    const int32_t lines = slotListLines(location);
    // Refuses drops below the location's last line and any item below 14.
    if (y < 0 || y >= lines * kLineHeight || origin.item < 14) return false;
    const UnitRecord& unit = workingUnit();
    int32_t n = getItemSlots(unit, origin.item);
    // With six free slots anywhere, myomer needs only the one line under the cursor, because
    // ListBox0DragDrop spreads it over the whole unit.
    if (origin.item == tripleStrengthMyomer && countFreeSlots(unit) >= 6) n = 1;
    const int32_t j = y / kLineHeight;
    // The block must fit below the drop line. Example: right leg, 6 lines, a 3-slot part at y = 60
    // gives j = 4, and 4 + 3 - 1 = 6 ≥ 6 is refused.
    if (j + n - 1 >= lines) return false;
    PartDragList* list = slotLists[location];
    for (int32_t i = j; i < j + n; ++i)
        if (unit.slots[location][i].item != empty && !(i < list->count() && list->item(i)->isSelected())) return false;
    return true;
}

void TShowUni::ListBox0DragDrop(int32_t location, const PartOrigin& origin, int32_t y) {
    if (!editor) return;
    // The selection and Button8 are dropped first, so a refused drop leaves nothing selected.
    selectedItem = -1;
    editor->Button8->setEnabled(false);
    if (!ListBox0DragOver(location, origin, y)) return;
    UnitRecord& unit = workingUnit();
    const int32_t item = origin.item;
    int32_t n = getItemSlots(unit, item);
    if (item == tripleStrengthMyomer && countFreeSlots(unit) >= 6) n = 1;
    const int32_t j = y / kLineHeight;
    bool placed = true;
    if (origin.list == kFromPartList) {
        if (item == heatSink) {
            // Heat sink counts are kept doubled while doubleHeatSinks is set, so adding a single
            // one halves the count back first.
            if (unit.doubleHeatSinks) unit.heatSinks /= 2;
            unit.heatSinks += 1;
            unit.doubleHeatSinks = 0;
            // A heat sink the engine can still hold takes no slot. Example: walk 5 at 50 t holds
            // 10; going from 9 to 10 gives 10 < 10, false, so nothing is placed.
            placed = engineHeatSinks(unit) < unit.heatSinks;
        } else if (item == isDoubleHeatSink || item == clDoubleHeatSink) {
            if (!unit.doubleHeatSinks) unit.heatSinks *= 2;
            unit.heatSinks += 2;
            unit.doubleHeatSinks = 1;
            // The doubled count is compared in units of double sinks, hence the division by 2.
            placed = engineHeatSinks(unit) < unit.heatSinks / 2;
        } else if (item == jumpJet) {
            unit.jumpPoints += 1;
        }
        // A myomer from the part list takes its full slot count again, so the spreading branch
        // below places all of it.
        if (item == tripleStrengthMyomer) n = getItemSlots(unit, item);
    } else if (origin.list >= 0 && origin.list < kLocationCount && origin.line >= 0 && origin.line < kSlotsPerLocation) {
        // A move clears the old block before writing the new one. Together with DragOver's
        // allowance for selected lines, this lets the two ranges overlap.
        const int32_t from = blockStart(unit, origin.list, origin.line, item);
        const int32_t length = blockLength(unit, item);
        for (int32_t s = from; s < from + length && s < kSlotsPerLocation; ++s)
            if (unit.slots[origin.list][s].item == item) unit.slots[origin.list][s] = CriticalSlot{};
    }
    unit.statusMarks[kMarkDesignChanged] = 1;
    selectedLocation = location;
    if (placed) {
        if (item == tripleStrengthMyomer && n > 1) {
            // The six single slots go to the first empty usable slots.
            int32_t left = n;
            // Myomer slots are spread in location order, first empty slot first, within each
            // location's usable slots.
            for (int32_t l = 0; l < kLocationCount && left > 0; ++l)
                for (int32_t s = 0; s < locationSlots[l] && left > 0; ++s)
                    if (unit.slots[l][s].item == empty) {
                        unit.slots[l][s].item = tripleStrengthMyomer;
                        --left;
                    }
        } else {
            for (int32_t i = j; i < j + n; ++i) unit.slots[location][i] = CriticalSlot{item, 0};
        }
        selectedItem = item;
        editor->Button8->setEnabled(true);
        selectedSlot = j;
    }
    // Rebuilding the sheet recreates every slot list row, so the placed block's highlight is set
    // again afterwards.
    showUnitSheet(*this, unit);
    if (placed && !(item == tripleStrengthMyomer && n > 1))
        for (int32_t i = j; i < j + n; ++i) slotLists[location]->item(i)->setSelected(true);
    editor->setArmourControls(location);
    editor->refreshEditPanel(true);
}

bool TShowUni::ListBox0KeyPress(int key) {
    // Only the L key with a part selected (above 0) removes it. Returning true consumes the key.
    if (!editor || selectedItem <= 0 || (key != Qt::Key_L)) return false;
    editor->Button8Click();
    return true;
}

bool TShowUni::ListBox10DragOver(const PartOrigin& origin) {
    // The flat lists accept parts only from the part list; nothing is moved between their slots.
    if (!editorMode || !editor || origin.list != kFromPartList) return false;
    return vehicleDropAccepted(origin.item) && firstEmptyFlatSlot(workingUnit()) >= 0;
}

void TShowUni::ListBox10DragDrop(const PartOrigin& origin) {
    if (!editor) return;
    selectedItem = -1;
    editor->Button8->setEnabled(false);
    if (!ListBox10DragOver(origin)) return;
    UnitRecord& unit = workingUnit();
    // A dropped part goes into the first empty slot, wherever it was dropped.
    const int32_t s = firstEmptyFlatSlot(unit);
    selectedSlot = s;
    flatSlot(unit, s) = CriticalSlot{origin.item, 0};
    unit.statusMarks[kMarkDesignChanged] = 1;
    // A vehicle part gets the last selected location, clamped to the five grid locations 0 to 4.
    if (isVehicleKind(unit.kind)) vehicleSlotLocation(unit, s) = std::clamp(selectedLocation, 0, 4);
    showUnitSheet(*this, unit);
    // Highlights the new slot in whichever list shows this kind of unit.
    if (unit.kind == kUnitBuilding) ListBox10->setCurrentRow(s);
    else StringGrid2->selectRow(s);
    selectedItem = origin.item;
    editor->Button8->setEnabled(true);
    editor->refreshEditPanel(true);
}

void TShowUni::StringGrid1Click(int32_t row) {
    // Grid row 0 holds the headings, so rows 1 to 5 are locations 0 to 4.
    if (!editorMode || !editor || row < 1 || row > 5) return;
    UnitRecord& unit = workingUnit();
    selectedLocation = row - 1;
    editor->setArmourControls(selectedLocation);
    // With a part selected, a location click moves that part there. A VTOL refuses location 4.
    if (selectedItem > 0 && selectedSlot >= 0 && selectedSlot < flatSlotCount(unit) &&
        !(unit.kind == kUnitVtol && selectedLocation == 4)) {
        vehicleSlotLocation(unit, selectedSlot) = selectedLocation;
        unit.statusMarks[kMarkDesignChanged] = 1;
        editor->refreshEditPanel(true);
        showUnitSheet(*this, unit);
    }
}

// The vehicle part grid's rows are flat slots, the same indices as the building list.
void TShowUni::StringGrid2Click(int32_t row) { ListBox10Click(row); }

void TShowUni::ListBox10Click(int32_t line) {
    if (!editorMode || !editor) return;
    const UnitRecord& unit = workingUnit();
    const int32_t count = unit.kind == kUnitBuilding ? 15 : flatSlotCount(unit);
    if (line < 0 || line >= count) return;
    selectedSlot = line;
    selectedItem = flatSlot(unit, line).item;
    // Button8 is enabled only for an occupied slot.
    editor->Button8->setEnabled(selectedItem != empty);
    if (selectedItem != empty) editor->showPartInfo(selectedItem, flatSlot(unit, line).state);
}

bool TShowUni::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QWidget::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    PartOrigin origin;
    // Data that is not a part, or a target that is not an edit list, goes to the default handling.
    const bool part = readPartMimeData(drop->mimeData(), origin);
    int32_t location = -1;
    for (int32_t l = 0; l < kLocationCount; ++l)
        if (watched == slotLists[l]->viewport()) location = l;
    const bool flatTarget = watched == ListBox10->viewport() || watched == StringGrid2->viewport();
    if (!part || (location < 0 && !flatTarget)) return QWidget::eventFilter(watched, event);
    const int32_t y = static_cast<int32_t>(drop->position().y());
    // Entering is always accepted so that move events arrive; the real test runs on each move.
    if (type == QEvent::DragEnter) {
        drop->acceptProposedAction();
        return true;
    }
    const bool accepted = location >= 0 ? ListBox0DragOver(location, origin, y) : ListBox10DragOver(origin);
    if (type == QEvent::DragMove) {
        if (accepted) drop->acceptProposedAction();
        else drop->ignore();
        return true;
    }
    // The drop handlers repeat the acceptance test themselves, so a refused drop changes nothing.
    if (location >= 0) ListBox0DragDrop(location, origin, y);
    else ListBox10DragDrop(origin);
    drop->acceptProposedAction();
    return true;
}
