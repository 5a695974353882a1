// The window itself: its page control, start-up, the lists of archive
// entries and their refreshers, and what every command shares.

#include "vedozerev/window/form1.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>

#include "datafiles/datafiles_state.h"
#include "platform/dialogs.h"
#include "platform/messagebox.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"
#include "vedozerev/window/form1_support.h"

// Each refresher below fills one of these maps so that row r of its list stands for directory
// entry map[r]; for example, textureListMap {0, 2} means row 1 shows directory entry 2.
EditorListMaps editorListMaps;

// Builds only the widgets: the five tabs go into the page control in the order of the table below,
// each page taking its name as object name and its caption as tab text. Archives and lists are
// filled later by FormCreate.
TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vedozerevn-Editor"));
    setFixedSize(817, 572);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);

    const struct {
        QWidget* page;
        const char* name;
        const char* caption;
    } tabs[] = {
        {makeTileTab(), "Kartentexturen", "Kartentexturen"},
        {makeTextureTab(), "Objekttexturen", "Objekttexturen"},
        {makeObjectTab(), "Objekte", "normale Objekte"},
        {makeAnimationTab(), "UnitObjekte", "Einheitenanimationen"},
        {makeSoundTab(), "TabSheet1", "Sounds"},
    };
    for (const auto& tab : tabs) {
        tab.page->setObjectName(QString::fromLatin1(tab.name));
        PageControl1->addTab(tab.page, QString::fromLatin1(tab.caption));
    }
}

// composeBaseDirectory must run first because the rescans find the archives below baseDirectory.
// Each rescan runs before its list refresh because the refreshers read archiveDirectories.
void TForm1::FormCreate() {
    composeBaseDirectory();
    rescanTextureArchive();
    refreshTextureList();
    refreshObjectTextureList();
    rescanObjectArchive();
    refreshObjectLists();
    rescanSoundArchive();
    refreshSoundList();
    // Seven widths for StringGrid1, one per kMaterialGridColumns column: material, sub-material,
    // path, and players 0 to 3.
    const int widths[] = {25, 25, 260, 150, 150, 150, 150};
    for (int column = 0; column < 7; ++column) StringGrid1->setColumnWidth(column, widths[column]);
    // The six headings follow the order of firingPointTexts: weapon type, location, time, X, Y, Z.
    const char* headings[] = {"Waffe", "Position", "Zeit", "X", "Y", "Z"};
    for (int column = 0; column < 6; ++column)
        StringGrid2->setHorizontalHeaderItem(column, new QTableWidgetItem(QString::fromLatin1(headings[column])));
}

// Resetting to default-constructed values drops the texture buffers and the tile header. It also
// clears both tiles' loaded flags.
void TForm1::FormClose() {
    editorTexture = EditorTexture{};
    editorTiles = EditorTiles{};
}

// Every way of closing the window passes through FormClose before the base class handles the
// event.
void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

namespace {

// Fills a list with the entries a filter lets through, in directory order,
// and its map with their directory indexes.
template <class Directory, class Keep>
void fillList(QListWidget* list, std::vector<int32_t>* map, const Directory& directory, Keep&& keep) {
    // The map is emptied together with the list so it never describes rows from an earlier fill. A
    // null map, as ListBox2 passes, is simply not kept.
    list->clear();
    if (map) map->clear();
    for (int32_t i = 0; i < directory.count; ++i) {
        if (!keep(i)) continue;
        list->addItem(latin1(directory.names[i]));
        if (map) map->push_back(i);
    }
}

// Selects the first exact match; with no match the row becomes -1, which leaves nothing selected.
void selectRowNamed(QListWidget* list, const std::string& name) {
    const QList<QListWidgetItem*> found = list->findItems(latin1(name), Qt::MatchExactly);
    list->setCurrentRow(found.isEmpty() ? -1 : list->row(found.first()));
}

}  // namespace

// RadioGroup2's index 7 (textureTypeAll) lets every entry through. After filling, the row named
// after Edit4's path is selected again, so a texture just imported from that path is shown
// selected.
void TForm1::refreshTextureList() {
    const ArchiveDirectory& directory = archiveDirectories.textureDirectory;
    const int shown = RadioGroup2->checkedId();
    fillList(ListBox1, &editorListMaps.textureListMap, directory,
             [&](int32_t i) { return shown == textureTypeAll || directory.kinds[i] == shown; });
    selectRowNamed(ListBox1, entryNameFromPath(latin1Bytes(Edit4->text())));
}

void TForm1::refreshObjectTextureList() {
    const ArchiveDirectory& directory = archiveDirectories.textureDirectory;
    const int shown = RadioGroup3->checkedId();
    fillList(ListBox2, nullptr, directory, [&](int32_t i) { return directory.kinds[i] == shown; });
}

// ListBox4 lists units whatever RadioGroup4 shows, and keeps its own map.
void TForm1::refreshObjectLists() {
    const ArchiveDirectory& directory = archiveDirectories.objectDirectory;
    const int shown = RadioGroup4->checkedId();
    fillList(ListBox3, &editorListMaps.objectListMap, directory, [&](int32_t i) { return directory.kinds[i] == shown; });
    selectRowNamed(ListBox3, entryNameFromPath(latin1Bytes(Edit6->text())));
    fillList(ListBox4, &editorListMaps.unitObjectListMap, directory,
             [&](int32_t i) { return directory.kinds[i] == objectKindUnit; });
}

void TForm1::refreshSoundList() {
    fillList(ListBox5, &editorListMaps.soundListMap, archiveDirectories.soundDirectory, [](int32_t) { return true; });
}

// Every button command goes through run, so a std::exception it throws ends as a message box
// rather than leaving the Qt slot.
void TForm1::onClick(QPushButton* button, std::function<void()> command) {
    connect(button, &QPushButton::clicked, this, [command = std::move(command)] { run(command); });
}

void TForm1::run(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& error) {
        showMessageBox(kEditorCaption, error.what());
    }
}

// A failure to change directory is swallowed through the error code, and the folder is returned
// anyway. A bare file name gives an empty folder and no change.
std::string TForm1::enterFolderOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::current_path(folder, error);
    return folder.string();
}

// Returns empty when the dialog is cancelled. Otherwise the working directory moves to the chosen
// file's folder, while the archives stay put through baseDirectory.
std::string TForm1::openFile(const char* filter) {
    FileDialogRequest request;
    request.filter = filter;
    std::string chosen;
    if (!showFileDialog(request, chosen)) return {};
    enterFolderOf(chosen);
    return chosen;
}

// Repainting and processing events lets the label update while a long command still holds the GUI
// thread.
void TForm1::setProgress(QLabel* label, const std::string& text) {
    label->setText(latin1(text));
    label->repaint();
    QCoreApplication::processEvents();
}

namespace editor_window {

// Converts between the text field and the local 8-bit file-name encoding; shownPath reverses the
// conversion for display.
std::string pathOf(const QLineEdit* edit) { return QFile::encodeName(edit->text()).toStdString(); }

QString shownPath(const std::string& path) { return QFile::decodeName(path.c_str()); }

// The stride width × 3 fits the tightly packed red, green, blue rows of previewPixels. An empty
// buffer or a non-positive size leaves the current picture as it is.
void showPixels(QLabel* image, const std::vector<uint8_t>& pixels, int32_t width, int32_t height) {
    if (pixels.empty() || width <= 0 || height <= 0) return;
    // Pixels stay sharp when the preview stretches them.
    const QImage picture(pixels.data(), width, height, width * 3, QImage::Format_RGB888);
    image->setPixmap(QPixmap::fromImage(picture.scaled(image->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

// Buttons get ids 0, 1, 2… in item order, so checkedId equals the item index the refreshers
// compare with type numbers. A checked value outside the items leaves none checked.
QButtonGroup* radioGroup(QWidget* parent, QGroupBox*& box, const char* name, const char* caption,
                         std::initializer_list<const char*> items, int checked) {
    box = new QGroupBox(latin1(caption), parent);
    auto* group = new QButtonGroup(box);
    group->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    int id = 0;
    for (const char* item : items) {
        auto* radio = new QRadioButton(latin1(item), box);
        radio->setObjectName(QString::fromLatin1(name) + QStringLiteral("_") + QString::number(id));
        group->addButton(radio, id);
        layout->addWidget(radio);
        if (id == checked) radio->setChecked(true);
        ++id;
    }
    return group;
}

}  // namespace editor_window
