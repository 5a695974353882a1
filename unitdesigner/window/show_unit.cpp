// The record sheet's window and panels, and filling it from a record.

#include "unitdesigner/window/show_unit.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "datafiles/datafiles.h"
#include "platform/qt/screen_place.h"
#include "rules/item_tables.h"
#include "rules/slot_queries.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/window/designer_state.h"
#include "unitdesigner/window/designer_texts.h"
#include "unitdesigner/window/part_drag_list.h"

// Both records start value-initialised; the sheet and the editor work on this one shared object.
DesignerState designerState;

using namespace designer_texts;

namespace {

// Pixel height of a slot line; the mech location lists and the building list size their lines from
// it.
constexpr int32_t kLineHeight = 14;
// The building list always shows this many slot lines, whatever items they hold.
constexpr int32_t kBuildingSlots = 15;
// Item id that marks an XL engine: a mech looks only at the first right-torso slot, a vehicle at
// every slot.
constexpr int32_t kFusionEngine = 2;
// The width of the widest panel, a mech's: the room the sheet takes.
constexpr int kWidestSheet = 494;

QLabel* label(QWidget* parent, const char* name) { return named(new QLabel(parent), name); }

// The fixed 112 by 152 box keeps each panel's head the same size whatever picture it shows.
QLabel* picture(QWidget* parent, const char* name) {
    QLabel* image = label(parent, name);
    image->setFixedSize(112, 152);
    return image;
}

// A panel's head: its picture, and beside it the facts one under another.
QHBoxLayout* pictureWithFacts(QLabel* image, std::initializer_list<QLabel*> factLabels) {
    // The stretch keeps the facts packed at the top, and stretch factor 1 gives any spare width to
    // the texts rather than to the picture.
    auto* facts = new QVBoxLayout;
    for (QLabel* fact : factLabels) facts->addWidget(fact);
    facts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    top->addLayout(facts, 1);
    return top;
}

// Moves the served window aside when a sheet of this width has no room on
// either side of it. A window laid out by a layout (the unit editor) first
// gives up width, down to what its layout needs, so that its controls stay
// whole beside the sheet rather than under it; a window of fixed places (the
// start-units dialog) keeps its width. Where the screen then has room for
// both, the pair is centred; where it has not, the window goes to the
// screen's edge away from the sheet, so that the sheet, at the other edge,
// covers as little of the window as it can. The sheet goes on the right
// unless the part to keep in view lies in the window's right half.
void makeRoomBeside(QWidget& served, int sheetWidth, const QRect& keepInView) {
    const QRect area = served.screen()->availableGeometry();
    QRect owner = expectedFrame(served);
    // Example: screen from x 0 with width 1920, window frame at 700 with width 900, sheet 500: 700
    // + 900 + 500 = 2100 leaves no room on the right, but 700 - 500 = 200 leaves room on the left,
    // so the window stays as it is.
    const bool right = owner.x() + owner.width() + sheetWidth <= area.x() + area.width();
    const bool left = owner.x() - sheetWidth >= area.x();
    if (right || left) return;
    if (served.layout() && owner.width() + sheetWidth > area.width()) {
        // owner.width() - served.width() is the frame's decoration. Example: screen 1366, sheet
        // 500, frame 1000 around a 990-wide window: room = 1366 - 500 - 10 = 856, unless the
        // layout's minimum width is larger.
        const int room = area.width() - sheetWidth - (owner.width() - served.width());
        served.resize(std::max(room, served.minimumSizeHint().width()), served.height());
        // The frame is read again because the resize changed its width.
        owner = expectedFrame(served);
    }
    if (owner.width() + sheetWidth <= area.width()) {
        // The leftover width is split evenly on both outer sides. Example: screen 1920, frame
        // 1200, sheet 500: the window moves to x 110.
        moveInsideScreen(served, {area.x() + (area.width() - owner.width() - sheetWidth) / 2, owner.y()});
        return;
    }
    // keepInView is in the served window's own coordinates, so its centre is measured against half
    // that window's width.
    const bool sheetOnRight = keepInView.isEmpty() || keepInView.center().x() < served.width() / 2;
    moveInsideScreen(served, {sheetOnRight ? area.x() : area.x() + area.width() - owner.width(), owner.y()});
}

// The text of the record's type name with "[", "\" and "]" as ä, ö and ü.
QString typeNameText(const UnitRecord& unit) {
    // The copy is cut at the field's last byte, so a name that fills the field still ends in a
    // terminator, and the conversions leave the record itself unchanged.
    char name[sizeof unit.typeName];
    std::memcpy(name, unit.typeName, sizeof name);
    name[sizeof name - 1] = '\0';
    bracketsToFontCodes(name);
    fromFontCodes(name);
    return latin1(name);
}

// Tech base names start at name text 114: tech base 0 is name 114, tech base 1 is name 115.
QString techName(const UnitRecord& unit) { return nameString(114 + unit.techBase); }

// The design the unit is compared with: itself in editor mode or when its
// name is not in the database, else the database design with the unit's
// ammunition variants.
struct Reference {
    // Owns the copy loaded from the database and frees it with freeUnitRecord; it stays empty when
    // the unit is its own reference.
    std::unique_ptr<UnitRecord, void (*)(UnitRecord*)> stored{nullptr, freeUnitRecord};
    // Points at either the unit or the stored copy, so it is valid only while both of them live.
    const UnitRecord* design = nullptr;
};

void findReference(const TShowUni& sheet, const UnitRecord& unit, Reference& reference) {
    // The unit stays its own reference in editor mode and when the database lookup returns null.
    reference.design = &unit;
    if (sheet.editorMode) return;
    char name[sizeof unit.typeName];
    std::memcpy(name, unit.typeName, sizeof name);
    name[sizeof name - 1] = '\0';
    // The name is cut to a terminated copy, as in typeNameText.
    reference.stored.reset(newUnitFromDatabase(name));
    if (!reference.stored) return;
    copyAmmoTypes(*reference.stored, unit);
    reference.design = reference.stored.get();
}

// A linear scan that stops at the first match; a unit with no slots gives false.
bool anySlotHolds(const UnitRecord& unit, int32_t item) {
    for (int32_t s = 0; s < flatSlotCount(unit); ++s)
        if (flatSlot(unit, s).item == item) return true;
    return false;
}

void showMech(TShowUni& sheet, const UnitRecord& unit, const UnitRecord& reference) {
    showArmourLabels(sheet, unit, reference);
    showUnitPicture(unit, sheet.Image1);
    // sheetBattleValue is set by showUnitSheet before any panel is filled.
    sheet.Label29->setText(interfaceString(0) + QStringLiteral(": ") + QString::number(sheet.sheetBattleValue));
    // Each of the eight location lists is filled with the unit's slots next to the reference
    // design's.
    for (int32_t l = 0; l < kLocationCount; ++l) fillLocationList(unit, reference, sheet.slotLists[l], l);
    sheet.Label9->setText(interfaceString(2) + QStringLiteral(": ") + QString::number(unit.tonnage));
    sheet.Label8->setText(interfaceString(107) + QString::number(unit.walkPoints) + QLatin1Char('/') +
                          QString::number(unit.jumpPoints));
    sheet.Label10->setText(interfaceString(108) + QString::number(unit.heatSinks));
    sheet.Label12->setText(techName(unit));
    // The engine rating is walking points times tonnage: for example 5 and 60 give 300. " XL" is
    // added only when the first right-torso slot holds item 2.
    QString engine = interfaceString(109) + QString::number(unit.walkPoints * unit.tonnage);
    if (unit.slots[kLocRightTorso][0].item == kFusionEngine) engine += QStringLiteral(" XL");
    sheet.Label13->setText(engine);
}

void showVehicle(TShowUni& sheet, const UnitRecord& unit, const UnitRecord& reference) {
    showUnitPicture(unit, sheet.Image3);
    sheet.Label17->setText(interfaceString(110) + typeNameText(unit));
    sheet.Label32->setText(interfaceString(0) + QStringLiteral(": ") + QString::number(sheet.sheetBattleValue));
    showArmourLabels(sheet, unit, reference);
    const int32_t slots = flatSlotCount(unit);
    sheet.StringGrid2->setRowCount(slots);
    for (int32_t s = 0; s < slots; ++s) {
        const int32_t item = flatSlot(unit, s).item;
        // Empty slots get an empty location cell; a filled slot's location is named by name text
        // 250 plus the location.
        sheet.StringGrid2->setItem(s, 0, new QTableWidgetItem(nameString(item)));
        sheet.StringGrid2->setItem(
            s, 1, new QTableWidgetItem(item != 0 ? nameString(250 + vehicleSlotLocation(unit, s)) : QString()));
    }
    sheet.Label14->setText(interfaceString(75) + QStringLiteral(": ") + QString::number(unit.walkPoints));
    sheet.Label15->setText(interfaceString(2) + QStringLiteral(": ") + QString::number(unit.tonnage));
    sheet.Label16->setText(interfaceString(108) + QString::number(unit.heatSinks));
    sheet.Label18->setText(interfaceString(111) + techName(unit));
    const int32_t rating = getEngineRating(unit);
    // The rating is rounded up to a multiple of 5, then divided by 5: 212 becomes row 43, 500
    // would be row 100 and is clamped to 80, and negative ratings go to row 0.
    const int32_t row = std::clamp((rating + 4) / 5, 0, 80);
    // Table values are in quarter tons; the weights below multiply by 0.25 at the end.
    const int32_t e = engineWeightTable[row];
    QString engine;
    float tons = 0;
    if (vehicleIceEngine(unit) == 0) {
        const bool xl = anySlotHolds(unit, kFusionEngine);
        // For an XL engine the table value is halved, rounding up, and then half of it again,
        // rounded up, is added. Example with e = 38: without XL, 38 + 19 = 57 quarter tons, shown
        // as 14.25 t; with XL, 19 + 10 = 29 quarter tons, shown as 7.25 t.
        const int32_t shielded = xl ? (e + 1) / 2 : e;
        engine = interfaceString(109) + QString::number(rating) + (xl ? QStringLiteral(" XL") : QString());
        tons = static_cast<float>(shielded + (shielded + 1) / 2) * 0.25f;
        // asprintf takes the Latin-1 bytes of the text for its %s and prints the tons with two
        // decimals.
        sheet.Label20->setText(QString::asprintf("%s %0.2f t", interfaceString(114).toLatin1().constData(), tons));
    } else {
        engine = interfaceString(112) + QString::number(rating);
        // Otherwise the weight is twice the table value plus getPowerAmpWeight, in quarter tons: e
        // = 38 with no power amplifier gives 76, shown as 19.00 t.
        tons = static_cast<float>(2 * e + getPowerAmpWeight(unit)) * 0.25f;
        sheet.Label20->setText(QString::asprintf("%s %0.2f t", interfaceString(113).toLatin1().constData(), tons));
    }
    sheet.Label19->setText(engine);
}

void showBuilding(TShowUni& sheet, const UnitRecord& unit, const UnitRecord& reference) {
    showUnitPicture(unit, sheet.Image2);
    sheet.Label34->setText(interfaceString(0) + QStringLiteral(": ") + QString::number(sheet.sheetBattleValue));
    sheet.Label23->setText(interfaceString(108) + QString::number(unit.heatSinks));
    sheet.Label22->setText(interfaceString(115) + QString::number(unit.structure[0]));
    sheet.Label25->setText(interfaceString(116) + QString::number(unit.structure[1]));
    sheet.Label31->setText(interfaceString(111) + QLatin1Char('\n') + techName(unit));
    showArmourLabels(sheet, unit, reference);
    // The list is cleared first so that lines from the last unit shown do not pile up.
    sheet.ListBox10->clear();
    for (int32_t s = 0; s < kBuildingSlots; ++s) {
        auto* row = new QListWidgetItem(nameString(flatSlot(unit, s).item), sheet.ListBox10);
        row->setSizeHint(QSize(0, kLineHeight));
    }
}

void showInfantry(TShowUni& sheet, const UnitRecord& unit) {
    showUnitPicture(unit, sheet.Image4);
    sheet.Label33->setText(interfaceString(0) + QStringLiteral(": ") + QString::number(sheet.sheetBattleValue));
    sheet.Label24->setText(interfaceString(111) + techName(unit));
    // The first flat slot holds the variant that picks the weapon's name.
    const int32_t variant = flatSlot(unit, 0).item;
    if (unit.kind == kUnitMineMarker) {
        sheet.Label30->setText(interfaceString(110) + nameString(290 + unit.structure[0]));
        // A mine marker whose first structure value is 0 shows two fixed texts and returns, so it
        // has no count and no weapon line.
        if (unit.structure[0] == 0) {
            sheet.Label21->setText(interfaceString(120));
            sheet.Label28->setText(interfaceString(121));
            return;
        }
    } else {
        sheet.Label30->setText(interfaceString(110) + typeNameText(unit));
    }
    const bool battleArmour = unit.kind == kUnitBattleArmour;
    const QString weapon =
        battleArmour ? nameString(143) + interfaceString(117) + nameString(140 + variant) : nameString(135 + variant);
    // 5 for battle armour, 21 for kind kUnitInfantryLast, 28 for every other kind, mine markers
    // included.
    const int32_t count = battleArmour ? 5 : unit.kind == kUnitInfantryLast ? 21 : 28;
    sheet.Label21->setText(interfaceString(118) + QString::number(count));
    sheet.Label28->setText(interfaceString(119) + weapon);
}

// While the sheet and the window it serves show, a modal window that
// opens from there (the ammunition choice, a file choice, a message)
// belongs to the sheet as the window system sees it, so that the window
// manager keeps it above the sheet, which stays on top; hidden again, it
// belongs to its own owner.
class ModalsAboveSheet : public QObject {
public:
    // Parented to the sheet, so it is deleted with it. served_ refers to the sheet's own QPointer,
    // so it follows every later serve() call and reads as null once the served window is
    // destroyed.
    ModalsAboveSheet(QWidget& sheet, const QPointer<QWidget>& served)
        : QObject(&sheet), sheet_(sheet), served_(served) {
        // An application-wide filter sees the show and hide events of every window, not only the
        // sheet's children.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        auto* window = qobject_cast<QWidget*>(watched);
        // Only show and hide events of top-level windows other than the sheet and the served
        // window are handled. The filter always returns false, so every event still reaches its
        // window.
        if ((type != QEvent::Show && type != QEvent::Hide) || !window || !window->isWindow() || window == &sheet_ ||
            window == served_)
            return false;
        if (type == QEvent::Show) {
            if (window->isModal() && sheet_.isVisible() && served_ && served_->isVisible()) {
                // winId() creates the native window, so that windowHandle() is not null when the
                // owner is set.
                window->winId();
                window->windowHandle()->setTransientParent(sheet_.windowHandle());
            }
        } else if (QWindow* handle = window->windowHandle(); handle && handle->transientParent() == sheet_.windowHandle()) {
            const QWidget* owner = window->parentWidget();
            handle->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
        }
        return false;
    }

private:
    QWidget& sheet_;
    const QPointer<QWidget>& served_;
};

}  // namespace

// A tool window that stays on top: owned by the window it serves, it would
// still fall below that window at a click where the window manager keeps a
// modal window above the other windows its owner owns (openbox does).
TShowUni::TShowUni(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ShowUni"));
    // The filter object is created before the sheet can first be shown.
    new ModalsAboveSheet(*this, served_);
    setWindowTitle(QStringLiteral("Einheit"));
    setFont(sheetFont());
    ShowMech = makeMechPanel();
    ShowFrz = makeVehiclePanel();
    ShowGeb = makeBuildingPanel();
    ShowInf = makeInfantryPanel();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // All four panels share one layout and start hidden; showUnitSheet makes exactly one of them
    // visible.
    for (QWidget* panel : {ShowMech, ShowFrz, ShowGeb, ShowInf}) {
        layout->addWidget(panel);
        panel->hide();
    }
}

void TShowUni::FormCreate() {
    Language();
    // With editorMode false, findReference compares a unit with its database design.
    editorMode = false;
}

void TShowUni::serve(QWidget& owner, QRect keepInView) {
    // The sheet always serves the owner's top-level window, whatever widget is passed in.
    QWidget* served = owner.window();
    served_ = served;
    keepInView_ = keepInView;
    // The room is that of the widest panel plus this window's frame decoration, so a mech sheet
    // fits whichever panel is showing now. Example: frame 504 around a 494-wide window makes 494 +
    // 10 = 504.
    makeRoomBeside(*served, kWidestSheet + expectedFrame(*this).width() - width(), keepInView);
    // Both need their window-system windows to name one the other's owner.
    served->winId();
    winId();
    QWindow* window = windowHandle();
    // Already owned by this window: the sheet is only placed again, without the hide and show.
    if (window->transientParent() == served->windowHandle()) {
        if (isVisible()) placeBesideServed();
        return;
    }
    // The window system reads whom a window belongs to when it is shown.
    const bool shown = isVisible();
    // Hiding and showing again makes the window system read the new owner while the sheet is
    // visible.
    if (shown) hide();
    window->setTransientParent(served->windowHandle());
    if (shown) show();
}

void TShowUni::showEvent(QShowEvent* event) {
    // The sheet is placed before the base handling, each time it is shown.
    placeBesideServed();
    QWidget::showEvent(event);
}

void TShowUni::resizeEvent(QResizeEvent* event) {
    // showUnitSheet changes the sheet's fixed size for each kind of unit; placing it again keeps
    // it beside the window. While hidden, showEvent places it instead.
    if (isVisible()) placeBesideServed();
    QWidget::resizeEvent(event);
}

// On the right of the served window where the sheet fits, else on its left;
// where it fits on neither side, on the side away from the part to keep in
// view, or else on the side with more room; always inside the screen.
void TShowUni::placeBesideServed() {
    if (!served_) {
        // With no served window, the sheet only keeps its current frame inside the screen.
        moveInsideScreen(*this, expectedFrame(*this).topLeft());
        return;
    }
    const QRect area = served_->screen()->availableGeometry();
    const QRect owner = expectedFrame(*served_);
    const int sheetWidth = expectedFrame(*this).width();
    const int roomRight = area.x() + area.width() - (owner.x() + owner.width());
    const int roomLeft = owner.x() - area.x();
    // Example: screen from x 0 with width 1920, window at 300 with width 1000: 620 to the right
    // and 300 to the left. A 504-wide sheet goes right; a 700-wide sheet fits on neither side, so
    // it goes on the larger side, the right, unless a part to keep in view decides the side.
    bool right = roomRight >= roomLeft;
    if (roomRight >= sheetWidth) {
        right = true;
    } else if (roomLeft >= sheetWidth) {
        right = false;
    } else if (!keepInView_.isEmpty()) {
        right = keepInView_.center().x() < served_->width() / 2;
    }
    // On the left, the sheet's frame ends at the window's left edge.
    moveInsideScreen(*this, {right ? owner.x() + owner.width() : owner.x() - sheetWidth, owner.y()});
}

void TShowUni::Language() {
    // GroupBox4 to GroupBox8, then GroupBox1 to GroupBox3: right arm to left leg.
    const int boxes[kLocationCount] = {4, 5, 6, 7, 8, 1, 2, 3};
    // Location l takes name text 270 + l and goes into its mapped group box.
    for (int32_t l = 0; l < kLocationCount; ++l) GroupBox[boxes[l]]->setTitle(nameString(270 + l));
    // The vehicle's and the building's slot boxes share interface text 499.
    GroupBox[9]->setTitle(interfaceString(499));
    GroupBox[10]->setTitle(interfaceString(499));
    Label11->setText(interfaceString(111));
    Label27->setText(interfaceString(110) + nameString(109));
}

QWidget* TShowUni::makeMechPanel() {
    auto* panel = named(new QWidget(this), "ShowMech");
    const char* listNames[kLocationCount] = {"ListBox0", "ListBox1", "ListBox2", "ListBox3",
                                             "ListBox4", "ListBox5", "ListBox6", "ListBox7"};
    const char* labelNames[kLocationCount] = {"Label0", "Label1", "Label2", "Label3",
                                              "Label4", "Label5", "Label6", "Label7"};
    const int boxes[kLocationCount] = {4, 5, 6, 7, 8, 1, 2, 3};
    QGroupBox* locationBoxes[kLocationCount] = {};
    for (int32_t l = 0; l < kLocationCount; ++l) {
        const QString boxName = QStringLiteral("GroupBox") + QString::number(boxes[l]);
        auto* box = new QGroupBox(panel);
        box->setObjectName(boxName);
        GroupBox[boxes[l]] = box;
        locationBoxes[l] = box;
        locationLabels[l] = label(box, labelNames[l]);
        PartDragList* list = named(new PartDragList(box,
                                                    [this, l](PartOrigin& origin) {
                                                        // A drag starts only in editor mode and from a row
                                                        // within the slots. The item comes from the editor's
                                                        // working record, not from the record the sheet
                                                        // shows.
                                                        const int line = slotLists[l]->currentRow();
                                                        if (!editorMode || line < 0 || line >= kSlotsPerLocation)
                                                            return false;
                                                        origin = {l, line, designerState.editUnit.slots[l][line].item};
                                                        return true;
                                                    }),
                                   listNames[l]);
        list->setDragEnabled(true);
        list->setAcceptDrops(true);
        list->viewport()->setAcceptDrops(true);
        // Drag and drop events arrive at the viewport, so the sheet filters the viewport's events
        // rather than the list's.
        list->viewport()->installEventFilter(this);
        // Every location list sends its key presses to one shared handler.
        list->keyPressed = [this](int key) { return ListBox0KeyPress(key); };
        connect(list, &QListWidget::itemClicked, this, [this, l, list](QListWidgetItem* row) {
            ListBox0Click(l, list->row(row));
        });
        const bool shortList = l == kLocRightLeg || l == kLocHead || l == kLocLeftLeg;
        // Legs and head show six lines and the other locations kSlotsPerLocation lines. The height
        // is exact, frames included, so no line is hidden and no scrolling is needed.
        list->setFixedHeight((shortList ? 6 : kSlotsPerLocation) * kLineHeight + 2 * list->frameWidth());
        list->setUniformItemSizes(true);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setEnabled(false);
        // Read-only, the sheet still reads as printed; a size smaller than
        // the labels' fits the longest names into the four columns.
        list->setStyleSheet(QStringLiteral("QListWidget:disabled { color: black; }"));
        QFont small = list->font();
        small.setPointSizeF(7.0);
        list->setFont(small);
        slotLists[l] = list;
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(2, 2, 2, 2);
        boxLayout->setSpacing(1);
        boxLayout->addWidget(locationLabels[l]);
        boxLayout->addWidget(list);
    }
    Image1 = picture(panel, "Image1");
    Label8 = label(panel, "Label8");
    Label9 = label(panel, "Label9");
    Label10 = label(panel, "Label10");
    Label11 = label(panel, "Label11");
    Label12 = label(panel, "Label12");
    Label13 = label(panel, "Label13");
    Label29 = label(panel, "Label29");

    QHBoxLayout* top = pictureWithFacts(Image1, {Label9, Label8, Label10, Label13, Label11, Label12, Label29});

    // Arms outside, torsos inside; the legs below their sides, the centre
    // torso and the head between them.
    auto* columns = new QGridLayout;
    columns->setSpacing(3);
    const int32_t grid[2][4] = {{kLocRightArm, kLocRightTorso, kLocLeftTorso, kLocLeftArm},
                                {kLocRightLeg, kLocCentreTorso, kLocHead, kLocLeftLeg}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) columns->addWidget(locationBoxes[grid[row][column]], row, column, Qt::AlignTop);
    // This overrides the vertical part of setSpacing(3): 3 pixels between columns, 6 between the
    // two rows.
    columns->setVerticalSpacing(6);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(columns);
    layout->addStretch();
    return panel;
}

QWidget* TShowUni::makeVehiclePanel() {
    auto* panel = named(new QWidget(this), "ShowFrz");
    auto* box = new QGroupBox(panel);
    box->setObjectName(QStringLiteral("GroupBox9"));
    GroupBox[9] = box;
    // StringGrid1 has a fixed six rows and three columns; StringGrid2's row count is set for each
    // unit in showVehicle.
    StringGrid1 = named(new QTableWidget(6, 3, panel), "StringGrid1");
    StringGrid2 = named(new QTableWidget(0, 2, box), "StringGrid2");
    for (QTableWidget* grid : {StringGrid1, StringGrid2}) {
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setMinimumSectionSize(14);
        // Fixed 16-pixel rows let the fixed sizes below be worked out from the row count.
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->setDefaultSectionSize(16);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setStyleSheet(QStringLiteral("QTableWidget:disabled { color: black; }"));
        QFont small = grid->font();
        small.setPointSizeF(7.0);
        grid->setFont(small);
        grid->setEnabled(false);
    }
    // Only the slot grid takes drops; StringGrid1 does not.
    StringGrid2->setAcceptDrops(true);
    StringGrid2->viewport()->setAcceptDrops(true);
    StringGrid2->viewport()->installEventFilter(this);
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { StringGrid1Click(row); });
    // Click handlers get only the row; the column clicked is ignored.
    connect(StringGrid2, &QTableWidget::cellClicked, this, [this](int row, int) { StringGrid2Click(row); });
    StringGrid1->setColumnWidth(0, 92);
    StringGrid1->setColumnWidth(1, 56);
    StringGrid1->setColumnWidth(2, 66);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Column widths plus both frames, and six 16-pixel rows, so every cell shows without
    // scrollbars.
    StringGrid1->setFixedSize(92 + 56 + 66 + 2 * StringGrid1->frameWidth(), 6 * 16 + 2 * StringGrid1->frameWidth());
    StringGrid2->setColumnWidth(0, 118);
    StringGrid2->setColumnWidth(1, 76);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(StringGrid2);
    Image3 = picture(panel, "Image3");
    Label14 = label(panel, "Label14");
    Label15 = label(panel, "Label15");
    Label16 = label(panel, "Label16");
    Label17 = label(panel, "Label17");
    Label18 = label(panel, "Label18");
    Label19 = label(panel, "Label19");
    Label20 = label(panel, "Label20");
    Label32 = label(panel, "Label32");
    QHBoxLayout* top = pictureWithFacts(Image3, {Label17, Label15, Label14, Label16, Label18, Label19, Label20, Label32});
    auto* lower = new QHBoxLayout;
    lower->addWidget(StringGrid1, 0, Qt::AlignTop);
    lower->addWidget(box, 1);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(lower, 1);
    return panel;
}

QWidget* TShowUni::makeBuildingPanel() {
    auto* panel = named(new QWidget(this), "ShowGeb");
    auto* box = new QGroupBox(panel);
    box->setObjectName(QStringLiteral("GroupBox10"));
    GroupBox[10] = box;
    ListBox10 = named(new QListWidget(box), "ListBox10");
    ListBox10->setUniformItemSizes(true);
    ListBox10->setAcceptDrops(true);
    ListBox10->viewport()->setAcceptDrops(true);
    // As with the mech lists, drops on the building list are filtered at its viewport.
    ListBox10->viewport()->installEventFilter(this);
    connect(ListBox10, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* row) { ListBox10Click(ListBox10->row(row)); });
    ListBox10->setStyleSheet(QStringLiteral("QListWidget:disabled { color: black; }"));
    ListBox10->setEnabled(false);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(ListBox10);
    Image2 = picture(panel, "Image2");
    Label22 = label(panel, "Label22");
    Label23 = label(panel, "Label23");
    Label25 = label(panel, "Label25");
    Label26 = label(panel, "Label26");
    Label27 = label(panel, "Label27");
    Label31 = label(panel, "Label31");
    Label34 = label(panel, "Label34");
    QHBoxLayout* top = pictureWithFacts(Image2, {Label27, Label22, Label25, Label26, Label23, Label31, Label34});
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(box, 1);
    return panel;
}

QWidget* TShowUni::makeInfantryPanel() {
    auto* panel = named(new QWidget(this), "ShowInf");
    Image4 = picture(panel, "Image4");
    Label21 = label(panel, "Label21");
    Label24 = label(panel, "Label24");
    Label28 = label(panel, "Label28");
    Label30 = label(panel, "Label30");
    Label33 = label(panel, "Label33");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image4, 0, Qt::AlignHCenter);
    for (QLabel* fact : {Label30, Label21, Label28, Label24, Label33}) {
        // Word wrap keeps long texts inside the infantry panel's narrow fixed width.
        fact->setWordWrap(true);
        layout->addWidget(fact);
    }
    layout->addStretch();
    return panel;
}

void showUnitSheet(TShowUni& sheet, const UnitRecord& unit) {
    // The record shown is kept as sheetUnit before anything else happens, even for units the
    // database does not hold.
    designerState.sheetUnit = unit;
    Reference reference;
    // reference has to live until the panel is filled, since design may point into the copy it
    // owns.
    findReference(sheet, unit, reference);
    sheet.setWindowTitle(typeNameText(unit));
    // The battle value is worked out once, before a panel is filled, because the show functions
    // read it from the sheet.
    sheet.sheetBattleValue = getKW(unit);
    sheet.sheetKind = unit.kind;

    QWidget* shown = nullptr;
    QSize size;
    if (unit.kind == kUnitMech) {
        shown = sheet.ShowMech;
        // The mech size equals kWidestSheet in width, which is the room makeRoomBeside leaves.
        // Every kind not handled above shows the infantry panel.
        size = QSize(494, 696);
        showMech(sheet, unit, *reference.design);
    } else if (isVehicleKind(unit.kind)) {
        shown = sheet.ShowFrz;
        size = QSize(455, 420);
        showVehicle(sheet, unit, *reference.design);
    } else if (unit.kind == kUnitBuilding) {
        shown = sheet.ShowGeb;
        size = QSize(327, 346);
        showBuilding(sheet, unit, *reference.design);
    } else {
        shown = sheet.ShowInf;
        size = QSize(223, 306);
        showInfantry(sheet, unit);
    }
    for (QWidget* panel : {sheet.ShowMech, sheet.ShowFrz, sheet.ShowGeb, sheet.ShowInf}) panel->setVisible(panel == shown);
    // A fixed size for each kind; when the size changes while the sheet is visible, resizeEvent
    // places it beside the served window again.
    sheet.setFixedSize(size);
}

bool showUnitByName(TShowUni& sheet, const char* name) {
    // The database copy is freed on return. When no design has the name, the result is false and
    // the sheet is left unchanged.
    std::unique_ptr<UnitRecord, void (*)(UnitRecord*)> design(newUnitFromDatabase(name), freeUnitRecord);
    if (!design) return false;
    showUnitSheet(sheet, *design);
    // True only when the shown design has the editor-design mark set.
    return design->statusMarks[kMarkEditorDesign] != 0;
}
