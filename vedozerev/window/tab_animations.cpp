// Tab "Einheitenanimationen": the animation imports into the selected unit
// object and the group "Feuern" with the firing-point table.

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"
#include "vedozerev/window/form1.h"
#include "vedozerev/window/form1_support.h"

using namespace editor_window;

namespace {

// The grid's column count, and the number of texts it reads from each record's array;
// showFiringPoints indexes that six-element array up to this count, so it cannot be larger than
// six.
constexpr int kFiringPointColumns = 6;

}  // namespace

// Builds the page and stores each control in the form member the handlers read. The four "Feuern"
// fields start at "0", and both radio groups start with their first button checked, so checkedId
// gives an index from the start.
QWidget* TForm1::makeAnimationTab() {
    auto* page = new QWidget;
    Edit7 = edit(page, "Edit7");
    Button33 = button(page, "Button33", "Durchsuchen");
    Button34 = button(page, "Button34", "Warten");
    Button35 = button(page, "Button35", "ein Feld vorw\xe4rts");
    Button36 = button(page, "Button36", "drei Felder vorw\xe4rts");
    Button37 = button(page, "Button37", "feuern");
    ListBox4 = listBox(page, "ListBox4");
    // setProgress writes the import's progress texts here, through the callbacks of Button34Click,
    // Button47Click and Button48Click.
    Label10 = named(new QLabel(QStringLiteral("Warte"), page), "Label10");
    Button47 = button(page, "Button47", "<-- Zuweisen <--");
    Button48 = button(page, "Button48", "--> Holen -->");

    auto* fire = new QGroupBox(QStringLiteral("Feuern"), page);
    Edit12 = edit(fire, "Edit12", "0");
    Edit9 = edit(fire, "Edit9", "0");
    Edit10 = edit(fire, "Edit10", "0");
    Edit11 = edit(fire, "Edit11", "0");
    QGroupBox* weaponBox = nullptr;
    // The ids are the item indexes, so Laser/PPK is 0 and MG is 4; Button45Click passes the
    // checked id as the weapon type.
    RadioGroup5 = radioGroup(fire, weaponBox, "RadioGroup5", "Waffentyp", {"Laser/PPK", "AK/Gauss", "Flammer", "Raketen", "MG"}, 0);
    QGroupBox* locationBox = nullptr;
    RadioGroup6 = radioGroup(fire, locationBox, "RadioGroup6", "Position",
                             {"Rechter Arm", "Rechter Torso", "Rechtes Bein", "Kopf", "Torso Mitte", "Linker Arm",
                              "Linker Torso", "Linkes Bein"},
                             0);
    // The grid always has kMaxFiringPoints rows. showFiringPoints rewrites every cell rather than
    // adding or removing rows.
    StringGrid2 = named(new QTableWidget(kMaxFiringPoints, kFiringPointColumns, fire), "StringGrid2");
    StringGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be typed into. The table changes only through the Hinzufügen and Löschen
    // buttons and the imports, and each of these redraws the grid.
    StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid2->verticalHeader()->setDefaultSectionSize(18);
    // All six columns share the grid's width: Z needs no scrolling.
    StringGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Button45 = button(fire, "Button45", "Hinzuf\xfcgen");
    Button46 = button(fire, "Button46", "L\xf6schen");

    auto* fields = new QGridLayout;
    const struct {
        const char* caption;
        QLineEdit* field;
    } rows[] = {{"Zeitpunkt", Edit12}, {"X", Edit9}, {"Y", Edit10}, {"Z", Edit11}};
    // Each caption and field pair takes one grid row, so after the four fields row is 4 and the
    // two buttons share that fifth row.
    int row = 0;
    for (const auto& line : rows) {
        fields->addWidget(label(fire, line.caption), row, 0);
        fields->addWidget(line.field, row++, 1);
    }
    fields->addWidget(Button45, row, 0);
    fields->addWidget(Button46, row, 1);
    auto* choices = new QHBoxLayout;
    choices->addLayout(fields);
    choices->addWidget(weaponBox);
    choices->addWidget(locationBox);
    auto* fireLayout = new QVBoxLayout(fire);
    fireLayout->addLayout(choices);
    fireLayout->addWidget(StringGrid2, 1);

    auto* file = new QHBoxLayout;
    file->addWidget(label(page, "Objekt"));
    file->addWidget(Edit7, 1);
    file->addWidget(Button33);
    auto* motions = new QHBoxLayout;
    for (QPushButton* motion : {Button34, Button35, Button36, Button37}) motions->addWidget(motion);
    motions->addWidget(Label10, 1);
    auto* objects = new QVBoxLayout;
    objects->addWidget(ListBox4, 1);
    objects->addWidget(Button47);
    objects->addWidget(Button48);
    auto* lower = new QHBoxLayout;
    lower->addWidget(fire, 3);
    lower->addLayout(objects, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(file);
    layout->addLayout(motions);
    layout->addLayout(lower, 1);

    // onClick runs each command so that an exception shows a message box instead of ending the
    // window.
    onClick(Button33, [this] { Button33Click(); });
    // The four motion buttons share one handler, and each passes itself so Button34Click can tell
    // the motions apart.
    for (QPushButton* motion : {Button34, Button35, Button36, Button37})
        onClick(motion, [this, motion] { Button34Click(motion); });
    onClick(Button45, [this] { Button45Click(); });
    onClick(Button46, [this] { Button46Click(); });
    onClick(Button47, [this] { Button47Click(); });
    onClick(Button48, [this] { Button48Click(); });
    // The list's click is wrapped in run, like the buttons, so its exceptions are reported the
    // same way.
    connect(ListBox4, &QListWidget::itemClicked, this, [this] { run([this] { ListBox4Click(); }); });
    return page;
}

// The grid shows the table in all its rows: record k in row k (grid row k + 1).
void TForm1::showFiringPoints() {
    const FiringPointTable& table = firingPointTable;
    // Rows at or past firingPointCount get six empty texts, which clears entries left over from a
    // longer table.
    for (int row = 0; row < kMaxFiringPoints; ++row) {
        const std::array<std::string, 6> texts = row < table.firingPointCount
                                                     ? firingPointTexts(table.firingPoints[row])
                                                     : std::array<std::string, 6>{};
        for (int column = 0; column < kFiringPointColumns; ++column)
            StringGrid2->setItem(row, column, new QTableWidgetItem(latin1(texts[static_cast<std::size_t>(column)])));
    }
}

void TForm1::Button33Click() {
    const std::string path = openFile(kAseFilter);
    // A cancelled dialog returns an empty path and leaves the field as it was.
    if (!path.empty()) Edit7->setText(shownPath(path));
}

void TForm1::Button34Click(QObject* sender) {
    // Only Button35 to Button37 are tested, so Button34, or any other sender, means waiting.
    const AnimationMotion motion = sender == Button35   ? AnimationMotion::einFeldVorwaerts
                                   : sender == Button36 ? AnimationMotion::dreiFelderVorwaerts
                                   : sender == Button37 ? AnimationMotion::feuern
                                                        : AnimationMotion::warten;
    const int32_t index = selectedEntry(ListBox4, editorListMaps.unitObjectListMap);
    // Without a selected unit object, or with a row beyond the list map, nothing is imported.
    if (index < 0) return;
    // CheckBox1 is the "Invert Rotation" box on the objects tab, so that tab's setting also
    // applies to animation imports.
    importUnitAnimation(index, pathOf(Edit7).c_str(), motion, CheckBox1->isChecked(),
                        [this](const std::string& text) { setProgress(Label10, text); });
    // The grid is redrawn from firingPointTable after every import, whatever the import's result.
    showFiringPoints();
}

// Choosing a unit object makes it the target of the animation and
// firing-point buttons, which read the list's selection.
void TForm1::ListBox4Click() {}

void TForm1::Button45Click() {
    // The four fields go to the core as raw Latin-1 texts, and the core does the parsing and
    // checking. The grid is redrawn only when it reports that a point was added.
    if (addFiringPoint(latin1Bytes(Edit12->text()), RadioGroup5->checkedId(), RadioGroup6->checkedId(),
                       latin1Bytes(Edit9->text()), latin1Bytes(Edit10->text()), latin1Bytes(Edit11->text())))
        showFiringPoints();
}

void TForm1::Button46Click() {
    // Grid row r is passed as r + 1, the numbering in which row 0 is the heading. With no current
    // row, currentRow is -1, so 0 is passed.
    if (deleteFiringPoint(StringGrid2->currentRow() + 1)) showFiringPoints();
}

void TForm1::Button47Click() {
    const int32_t index = selectedEntry(ListBox4, editorListMaps.unitObjectListMap);
    // The table is only written into a unit object that is selected in the list.
    if (index < 0) return;
    assignFiringPoints(index, [this](const std::string& text) { setProgress(Label10, text); });
}

void TForm1::Button48Click() {
    // The table is emptied before fetching, so with no selected object the grid comes out blank.
    firingPointTable = FiringPointTable{};
    const int32_t index = selectedEntry(ListBox4, editorListMaps.unitObjectListMap);
    if (index >= 0) fetchFiringPoints(index, [this](const std::string& text) { setProgress(Label10, text); });
    showFiringPoints();
}
