// Tab "normale Objekte": the material scan of a model file, the texture
// choice of its grid, the three model imports and the object list with
// deleting and renaming.

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "datafiles/datafiles_state.h"
#include "platform/messagebox.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"
#include "vedozerev/window/form1.h"
#include "vedozerev/window/form1_support.h"

using namespace editor_window;

namespace {

// Columns 0 to 2 hold the material, sub-material and bitmap. From column 3 onwards are the four
// player texture columns, the only ones Button26 is meant to fill.
constexpr int kTextureColumnFirst = 3;

// The material grid: its heading row is the table's header, grid row r + 1
// is table row r; the columns of material, sub-material and bitmap cannot be
// chosen.
void showMaterialGrid(QTableWidget* grid) {
    const auto& rows = materialTables.grid;
    // Row 0 of the table is the heading, so a table of 5 rows gives 4 grid rows, and a table of 0
    // or 1 rows gives none.
    grid->setRowCount(rows.size() > 1 ? static_cast<int>(rows.size()) - 1 : 0);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        for (int column = 0; column < kMaterialGridColumns; ++column) {
            auto* cell = new QTableWidgetItem(latin1(rows[r][static_cast<std::size_t>(column)]));
            // With only ItemIsEnabled these cells cannot be selected, unlike the texture cells.
            if (column < kTextureColumnFirst) cell->setFlags(Qt::ItemIsEnabled);
            grid->setItem(static_cast<int>(r) - 1, column, cell);
        }
    }
    // Headings are replaced only when the table has a heading row. An empty table keeps the
    // headings that makeObjectTab set.
    if (!rows.empty())
        for (int column = 0; column < kMaterialGridColumns; ++column)
            grid->setHorizontalHeaderItem(column, new QTableWidgetItem(latin1(rows[0][static_cast<std::size_t>(column)])));
}

}  // namespace

QWidget* TForm1::makeObjectTab() {
    auto* page = new QWidget;
    Edit6 = edit(page, "Edit6");
    Button22 = button(page, "Button22", "Durchsuchen");
    Button29 = button(page, "Button29", "Umbenennen");
    // The grid starts with no rows. A scan's heading row later replaces these headings through
    // showMaterialGrid.
    StringGrid1 = named(new QTableWidget(0, kMaterialGridColumns, page), "StringGrid1");
    const char* headings[] = {"Mat.", "Sub.", "Bitmap", "Textur Spieler 0", "Textur Spieler 1", "Textur Spieler 2",
                              "Textur Spieler 3"};
    for (int column = 0; column < kMaterialGridColumns; ++column)
        StringGrid1->setHorizontalHeaderItem(column, new QTableWidgetItem(latin1(headings[column])));
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing in the grid is off, so texture cells change only through Button26Click.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox2 = listBox(page, "ListBox2");
    // The texture list stays disabled until a model file has been scanned successfully in
    // Button22Click.
    ListBox2->setEnabled(false);
    QGroupBox* textureShowBox = nullptr;
    RadioGroup3 = radioGroup(page, textureShowBox, "RadioGroup3", "Zeige", {"Einheitentexturen", "Objekttexturen"}, 0);
    Button26 = button(page, "Button26", "Textur zuweisen");
    CheckBox2 = named(new QCheckBox(QStringLiteral("Basisverschiebung"), page), "CheckBox2");
    CheckBox1 = named(new QCheckBox(QStringLiteral("Invert Rotation"), page), "CheckBox1");
    // Invert Rotation starts checked, and that setting applies to model imports here and to the
    // animation imports on the unit tab.
    CheckBox1->setChecked(true);
    Button27 = button(page, "Button27", "Sceneryobjekt importieren");
    Button32 = button(page, "Button32", "Geb\xe4udeobjekt importieren");
    Button30 = button(page, "Button30", "Einheitenobjekt importieren");
    Label8 = named(new QLabel(QStringLiteral("Warte"), page), "Label8");
    QGroupBox* objectShowBox = nullptr;
    RadioGroup4 = radioGroup(page, objectShowBox, "RadioGroup4", "Zeige",
                             {"Einheitenobjekte", "Geb\xe4udeobjekte", "Sceneryobjekte"}, 0);
    ListBox3 = listBox(page, "ListBox3");
    Button28 = button(page, "Button28", "Objekt l\xf6schen");
    // Deleting stays disabled until ListBox3Click has a current object.
    Button28->setEnabled(false);

    auto* file = new QHBoxLayout;
    file->addWidget(label(page, "Objekt"));
    file->addWidget(Edit6, 1);
    file->addWidget(Button22);
    file->addWidget(Button29);
    auto* textures = new QVBoxLayout;
    textures->addWidget(textureShowBox);
    textures->addWidget(ListBox2, 1);
    textures->addWidget(Button26);
    auto* imports = new QVBoxLayout;
    for (QWidget* control : {static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(CheckBox1),
                             static_cast<QWidget*>(Button27), static_cast<QWidget*>(Button32),
                             static_cast<QWidget*>(Button30), static_cast<QWidget*>(Label8)})
        imports->addWidget(control);
    imports->addStretch();
    auto* objects = new QVBoxLayout;
    objects->addWidget(objectShowBox);
    objects->addWidget(ListBox3, 1);
    objects->addWidget(Button28);
    auto* lower = new QHBoxLayout;
    lower->addLayout(textures, 2);
    lower->addLayout(imports, 2);
    lower->addLayout(objects, 2);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(file);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(lower, 1);

    onClick(Button22, [this] { Button22Click(); });
    onClick(Button26, [this] { Button26Click(); });
    // Scenery and building imports share one handler, and the button passed picks the object kind.
    onClick(Button27, [this] { Button27Click(Button27); });
    onClick(Button32, [this] { Button27Click(Button32); });
    onClick(Button30, [this] { Button30Click(); });
    onClick(Button28, [this] { Button28Click(); });
    onClick(Button29, [this] { Button29Click(); });
    connect(RadioGroup3, &QButtonGroup::idClicked, this, [this](int) { run([this] { RadioGroup3Click(); }); });
    connect(RadioGroup4, &QButtonGroup::idClicked, this, [this](int) { run([this] { RadioGroup4Click(); }); });
    // currentItemChanged also fires on keyboard moves, so the name field follows the current row
    // however it changes.
    connect(ListBox3, &QListWidget::currentItemChanged, this, [this] { run([this] { ListBox3Click(); }); });
    return page;
}

void TForm1::Button22Click() {
    const std::string path = openFile(kAseFilter);
    if (path.empty()) return;
    // The texture directory is passed along with the model path, and materialTables receives the
    // scan's result.
    const bool scanned = lookForMaterials(path.c_str(), archiveDirectories.textureDirectory, materialTables);
    // A failed scan may have started the grid afresh.
    showMaterialGrid(StringGrid1);
    if (!scanned) return;
    // The path is shown only after a successful scan, so a failed scan keeps the previous path in
    // the field.
    Edit6->setText(shownPath(path));
    // The texture archive is read again before the list is refreshed, so the texture choices match
    // the archive on disk.
    rescanTextureArchive();
    refreshObjectTextureList();
    ListBox2->setEnabled(true);
}

void TForm1::Button26Click() {
    QListWidgetItem* texture = ListBox2->currentItem();
    // Both a texture row and a grid cell must be current, otherwise nothing is assigned.
    if (!texture || StringGrid1->currentRow() < 0) return;
    // Grid row r is table row r + 1 because of the heading row: grid row 0, column 4 becomes table
    // row 1, column 4.
    const int row = StringGrid1->currentRow() + 1;
    const int column = StringGrid1->currentColumn();
    if (setMaterialGridTexture(materialTables, row, column, latin1Bytes(texture->text())))
        StringGrid1->item(row - 1, column)->setText(texture->text());
}

void TForm1::RadioGroup3Click() { refreshObjectTextureList(); }

void TForm1::Button27Click(QObject* sender) {
    // Only Button32 means a building; every other sender is imported as scenery.
    const int32_t kind = sender == Button32 ? objectKindBuilding : objectKindScenery;
    // The braced options are base shift (CheckBox2) first and Invert Rotation (CheckBox1) second,
    // in the order the core's option type takes them. The lists are refreshed only after a
    // successful import.
    if (importModel(pathOf(Edit6).c_str(), kind, materialTables, {CheckBox2->isChecked(), CheckBox1->isChecked()},
                    [this](const std::string& text) { setProgress(Label8, text); }))
        refreshObjectLists();
}

void TForm1::Button30Click() {
    if (importModel(pathOf(Edit6).c_str(), objectKindUnit, materialTables,
                    {CheckBox2->isChecked(), CheckBox1->isChecked()},
                    [this](const std::string& text) { setProgress(Label8, text); }))
        refreshObjectLists();
}

void TForm1::RadioGroup4Click() { refreshObjectLists(); }

void TForm1::ListBox3Click() {
    QListWidgetItem* row = ListBox3->currentItem();
    if (!row) return;
    // The object's name goes into Edit6, the same field the imports read as a path. Button29Click
    // renames to whatever this field then holds.
    Edit6->setText(row->text());
    Button28->setEnabled(true);
}

void TForm1::Button28Click() {
    const int32_t index = selectedEntry(ListBox3, editorListMaps.objectListMap);
    // The list map turns the row into a directory index, and that index selects the archive record
    // to remove.
    if (index < 0 || !removeArchiveEntry(kObjectArchive, archiveDirectories.objectDirectory.records[index])) return;
    // Removing changes the archive's directory, so it is read again before the list and its map
    // are rebuilt.
    rescanObjectArchive();
    refreshObjectLists();
}

void TForm1::Button29Click() {
    const int32_t index = selectedEntry(ListBox3, editorListMaps.objectListMap);
    if (index < 0) return;
    const std::string name = latin1Bytes(Edit6->text());
    // A name must be at least one byte shorter than kArchiveNameSize, since it goes to the core as
    // a zero-terminated string.
    if (name.size() >= kArchiveNameSize) {
        showMessageBox(kEditorCaption, "Name zu lang!");
        return;
    }
    // On success the directory is read again and the list rebuilt, as after deleting.
    if (!renameArchiveEntry(kObjectArchive, archiveDirectories.objectDirectory.records[index], name.c_str())) return;
    rescanObjectArchive();
    refreshObjectLists();
}
