// The editor's window used as a new user would: a folder with an empty DATA,
// pictures, sounds and a model with its animation and firing points brought
// in through the controls, a texture viewed, renamed, retyped and exported,
// the transition tiles written; everything read back through the game's
// own readers. Dialogs are answered through the platform's seams.

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "tests/vedozerev/ase_writer.h"
#include "tests/vedozerev/bmp_writer.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"
#include "vedozerev/window/form1.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readFile(const fs::path& path) {
    std::vector<uint8_t> bytes;
    readFileBytes(path.string(), bytes);
    return bytes;
}

// The ASSERT inside this void helper ends only the helper, so a failed write is recorded while the
// test itself goes on.
void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(writeFileAtomically(path.string(), bytes));
}

// Byte i is i * 7 + seed modulo 256, e.g. pattern(48, 1) begins 1, 8, 15, so neighbouring bytes
// differ and a shifted or swapped byte shows up in a comparison.
std::vector<uint8_t> pattern(std::size_t count, uint8_t seed) {
    std::vector<uint8_t> pixels(count);
    for (std::size_t i = 0; i < count; ++i) pixels[i] = static_cast<uint8_t>(i * 7 + seed);
    return pixels;
}

// A one-colour square tile of kTileSide pixels a side, each pixel stored as blue, green, red.
std::vector<uint8_t> tile(uint8_t red, uint8_t green, uint8_t blue) {
    std::vector<uint8_t> pixels(kTileBytes);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = blue;
        pixels[i + 1] = green;
        pixels[i + 2] = red;
    }
    return makeBmp(kTileSide, kTileSide, 24, pixels);
}

// Each test runs in its own folder, with DATA and pictures, made the current folder; it also
// resets the editor's global state and routes message boxes, file dialogs and colour dialogs
// through the fixture before the window is built.
class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep runs and tests from sharing one folder.
        folder = fs::temp_directory_path() / ("vedozerev_window_" + std::to_string(::getpid()) + "_" + test->name());
        // Leftovers from an earlier run that stopped before TearDown are cleared before the
        // folders are made.
        fs::remove_all(folder);
        fs::create_directories(folder / "DATA");
        fs::create_directories(folder / "pictures");
        previousFolder = fs::current_path();
        // The folder becomes current before the form exists, so the window starts out working in
        // it.
        fs::current_path(folder);
        // The editor state is global; resetting it here keeps one test's texture, tiles, firing
        // points and materials from leaking into the next.
        editorTexture = EditorTexture{};
        editorTiles = EditorTiles{};
        firingPointTable = FiringPointTable{};
        materialTables = MaterialTables{};
        // Only each message's text is recorded; the title is dropped.
        previousMessages = setMessageBoxHandler([this](const std::string&, const std::string& text) {
            messages.push_back(text);
        });
        // Dialogs are answered from the answers queue, oldest first. With the queue empty the
        // dialog reports a cancel and no request is recorded, so requests only holds the dialogs
        // that were answered.
        previousFiles = setFileDialogHandler([this](const FileDialogRequest& request, std::string& chosen) {
            if (answers.empty()) return false;
            requests.push_back(request);
            chosen = answers.front();
            answers.pop_front();
            return true;
        });
        // Every colour dialog is answered at once with {0, 0, 255}.
        previousColours = setColourDialogHandler([](DialogColour& colour) {
            colour = {0, 0, 255};
            return true;
        });
        form = std::make_unique<TForm1>();
        // FormCreate runs after the handlers are installed, so any message or dialog at start-up
        // goes through them.
        form->FormCreate();
    }

    void TearDown() override {
        // The form goes first, while the test's handlers are still installed; the current folder
        // is restored before the test folder is removed.
        form.reset();
        setMessageBoxHandler(previousMessages);
        setFileDialogHandler(previousFiles);
        setColourDialogHandler(previousColours);
        fs::current_path(previousFolder);
        fs::remove_all(folder);
    }

    template <class Control>
    Control* control(const char* name) const {
        // A name not found records a nonfatal failure that names the control, and null is
        // returned.
        auto* found = form->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void click(const char* name) { control<QPushButton>(name)->click(); }

    // Answers the next file dialog with the path, then clicks.
    void clickChoosing(const char* name, const fs::path& answer) {
        answers.push_back(answer.string());
        click(name);
    }

    // Clicks the button with that id in the group; the tests pass type and kind constants as ids.
    void choose(const char* group, int id) { control<QButtonGroup>(group)->button(id)->click(); }

    void selectRow(const char* list, int row) {
        QListWidget* box = control<QListWidget>(list);
        // setCurrentRow does not emit itemClicked, so the signal is emitted by hand to run the
        // list's click handler.
        box->setCurrentRow(row);
        Q_EMIT box->itemClicked(box->item(row));
    }

    QStringList rows(const char* list) const {
        QStringList texts;
        QListWidget* box = control<QListWidget>(list);
        for (int i = 0; i < box->count(); ++i) texts << box->item(i)->text();
        return texts;
    }

    // Saves what the window shows on a tab beside the test binary.
    void screenshot(int tab, const char* name) {
        // The tab is switched first so that the grab shows it; the picture is written as name.png,
        // and whether the save succeeds is not checked.
        form->PageControl1->setCurrentIndex(tab);
        form->grab().save(QCoreApplication::applicationDirPath() + "/" + QString::fromLatin1(name) + ".png");
    }

    fs::path folder;
    std::unique_ptr<TForm1> form;
    std::vector<std::string> messages;
    std::deque<std::string> answers;
    std::vector<FileDialogRequest> requests;

private:
    fs::path previousFolder;
    MessageBoxHandler previousMessages;
    FileDialogHandler previousFiles;
    ColourDialogHandler previousColours;
};

// Walks through every tab in order, and each step relies on the state the earlier ones left
// behind.
TEST_F(EditorWindowTest, ANewUserBuildsTheThreeArchivesThroughTheWindow) {
    EXPECT_EQ(form->windowTitle(), "Vedozerevn-Editor");
    EXPECT_EQ(form->size(), QSize(817, 572));
    EXPECT_TRUE(rows("ListBox1").isEmpty());

    // Pictures: a folder of three, imported with one alpha.
    const std::vector<uint8_t> stein = makeBmp(4, 4, 24, pattern(48, 1));
    writeFile(folder / "pictures" / "stein.bmp", stein);
    writeFile(folder / "pictures" / "metall.bmp", makeBmp(8, 8, 24, pattern(192, 2)));
    writeFile(folder / "pictures" / "glas.bmp", makeBmp(2, 2, 24, pattern(12, 3)));
    // Choosing one picture brings in its whole folder: all three are listed, sorted, and the
    // current folder moves to the pictures folder.
    clickChoosing("Button21", folder / "pictures" / "stein.bmp");
    EXPECT_EQ(rows("ListBox1"), (QStringList{"glas", "metall", "stein"}));
    EXPECT_EQ(requests.back().filter, "Bitmap-Dateien (*.bmp)|*.bmp|Alle Dateien (*.*)|*.*");
    EXPECT_EQ(fs::current_path(), folder / "pictures");

    // Two sounds.
    writeFile(folder / "pictures" / "boom.wav", pattern(300, 4));
    writeFile(folder / "pictures" / "zisch.wav", pattern(200, 5));
    // Per sound, Button41 takes the chosen file and Button42 adds it to the sound list.
    for (const char* sound : {"boom.wav", "zisch.wav"}) {
        clickChoosing("Button41", folder / "pictures" / sound);
        click("Button42");
    }
    EXPECT_EQ(rows("ListBox5"), (QStringList{"boom", "zisch"}));
    screenshot(4, "editor_sounds");

    // A model scanned and imported as unit object, then an animation and
    // two firing points.
    using namespace ase_test;
    AseObject hull = triangle("rumpf");
    const std::vector<AseMaterial> materials = {{0, "Standard", {"maps\\metall.bmp"}}};
    const std::string model = aseFile(materials, {hull});
    writeFile(folder / "pictures" / "panzer.ase", std::vector<uint8_t>(model.begin(), model.end()));
    clickChoosing("Button22", folder / "pictures" / "panzer.ase");
    QTableWidget* grid = control<QTableWidget>("StringGrid1");
    ASSERT_EQ(grid->rowCount(), 1);
    // The material's map path shows as just "metall", without its folder or extension.
    EXPECT_EQ(grid->item(0, 3)->text(), "metall");
    click("Button30");
    EXPECT_EQ(rows("ListBox4"), (QStringList{"panzer"}));
    screenshot(2, "editor_objects");

    hull.animation = AseAnimation{{{160, 0.5f, 0, 0}, {320, 1, 0, 0}}, {{160, 0, 0, 1, 0.1f}}};
    const std::string motion = aseFile(materials, {hull});
    writeFile(folder / "pictures" / "warten.ase", std::vector<uint8_t>(motion.begin(), motion.end()));
    // Button33 loads the animation file; the object is then selected in ListBox4 so that Button34
    // attaches the animation to it.
    clickChoosing("Button33", folder / "pictures" / "warten.ase");
    selectRow("ListBox4", 0);
    click("Button34");
    control<QLineEdit>("Edit9")->setText("1.5");
    control<QLineEdit>("Edit12")->setText("12");
    choose("RadioGroup5", 3);
    choose("RadioGroup6", 4);
    // Two clicks add two firing points with the same settings; the grid shows Edit9's 1.5 with
    // three decimals.
    click("Button45");
    click("Button45");
    QTableWidget* points = control<QTableWidget>("StringGrid2");
    EXPECT_EQ(points->item(0, 0)->text(), "Raketen");
    EXPECT_EQ(points->item(1, 3)->text(), "1.500");
    click("Button47");
    screenshot(3, "editor_animations");

    // A texture viewed, renamed, retyped to a font and exported.
    selectRow("ListBox1", 1);
    screenshot(1, "editor_textures");
    // Row 2 is stein in the sorted list, shown in Edit4 with ".bmp" added.
    selectRow("ListBox1", 2);
    EXPECT_EQ(control<QLineEdit>("Edit4")->text(), "stein.bmp");
    EXPECT_TRUE(control<QPushButton>("Button23")->isEnabled());
    control<QLineEdit>("Edit4")->setText("fels.bmp");
    // After the rename the list sorts again and the renamed entry, now first, stays selected.
    click("Button25");
    EXPECT_EQ(rows("ListBox1"), (QStringList{"fels", "glas", "metall"}));
    ASSERT_EQ(control<QListWidget>("ListBox1")->currentRow(), 0);
    // RadioGroup1 retypes the shown entry; RadioGroup2 is the list filter, so the list only drops
    // fels once the filter changes.
    choose("RadioGroup1", textureTypeFont);
    EXPECT_EQ(rows("ListBox1"), (QStringList{"fels", "glas", "metall"}));   // listed until the filter changes
    choose("RadioGroup2", textureTypeUnit);
    EXPECT_EQ(rows("ListBox1"), (QStringList{"glas", "metall"}));
    choose("RadioGroup2", textureTypeFont);
    EXPECT_EQ(rows("ListBox1"), (QStringList{"fels"}));
    selectRow("ListBox1", 0);
    // The export goes through a save dialog that asks before overwriting, and its bytes equal the
    // file imported at the start, so the rename and retype left the pixels alone.
    clickChoosing("Button17", folder / "pictures" / "export.bmp");
    EXPECT_TRUE(requests.back().save && requests.back().confirmOverwrite);
    EXPECT_EQ(readFile(folder / "pictures" / "export.bmp"), stein);

    // The tile tab writes the 63 transition tiles.
    writeFile(folder / "pictures" / "gras.bmp", tile(40, 160, 40));
    writeFile(folder / "pictures" / "sand.bmp", tile(200, 180, 120));
    // Button1 and Button12 load the two tiles, and Edit2 shows the first tile's full path.
    clickChoosing("Button1", folder / "pictures" / "gras.bmp");
    clickChoosing("Button12", folder / "pictures" / "sand.bmp");
    EXPECT_EQ(control<QLineEdit>("Edit2")->text().toStdString(), (folder / "pictures" / "gras.bmp").string());
    fs::create_directories(folder / "tiles");
    // ziel.txt only gives the dialog a file to pick; the tiles go into its folder, and counting by
    // the "gras_zu_sand" prefix leaves it out.
    writeFile(folder / "tiles" / "ziel.txt", {});
    clickChoosing("Button15", folder / "tiles" / "ziel.txt");
    int32_t tiles = 0;
    for (const auto& file : fs::directory_iterator(folder / "tiles"))
        if (file.path().filename().string().rfind("gras_zu_sand", 0) == 0) ++tiles;
    EXPECT_EQ(tiles, 63);
    screenshot(0, "editor_tiles");

    // Everything reads back through the game's readers.
    auto textures = std::make_unique<ArchiveDirectory>();
    auto objects = std::make_unique<ArchiveDirectory>();
    auto sounds = std::make_unique<SoundDirectory>();
    // The three archives are read with the game's readers, not the editor's, so the check covers
    // the file format itself.
    ASSERT_TRUE(scanArchiveFile((folder / "DATA" / "Textures.dat").string().c_str(), *textures));
    ASSERT_TRUE(scanArchiveFile((folder / "DATA" / "Objects.dat").string().c_str(), *objects));
    ASSERT_TRUE(scanArchiveFile((folder / "DATA" / "Sounds.dat").string().c_str(), *sounds));
    ASSERT_EQ(textures->count, 3);
    const int32_t fels = findArchiveEntry(*textures, textureTypeFont, "fels");
    ASSERT_GE(fels, 0);
    std::vector<uint8_t> bytes;
    TexturePayload texture;
    ASSERT_TRUE(unpackArchiveEntry((folder / "DATA" / "Textures.dat").string().c_str(), textures->records[fels], bytes));
    ASSERT_TRUE(readTexturePayload(bytes, texture));
    // Width 4 matches the 4 x 4 stein picture, now stored under the font type as "fels".
    EXPECT_EQ(texture.width, 4u);
    ASSERT_EQ(objects->count, 1);
    ObjectPayload object;
    ASSERT_TRUE(unpackArchiveEntry((folder / "DATA" / "Objects.dat").string().c_str(), objects->records[0], bytes));
    ASSERT_TRUE(readObjectPayload(bytes, object));
    EXPECT_EQ(object.level, objectLevelFiring);
    EXPECT_EQ(object.firingPoints.size(), 2u);
    EXPECT_FALSE(object.animations.empty());
    ASSERT_EQ(sounds->count, 2);
    ASSERT_TRUE(unpackArchiveEntry((folder / "DATA" / "Sounds.dat").string().c_str(), sounds->records[0], bytes));
    // The first sound record holds boom.wav's bytes unchanged.
    EXPECT_EQ(bytes, pattern(300, 4));
}

// A name of kArchiveNameSize characters is refused with a message and leaves the archive file
// unchanged; one character less is accepted.
TEST_F(EditorWindowTest, NamesLongerThanTheirSlotAreRefusedWithAMessage) {
    // A texture and a scenery object, renamed through their tabs.
    writeFile(folder / "pictures" / "stein.bmp", makeBmp(4, 4, 24, pattern(48, 1)));
    clickChoosing("Button21", folder / "pictures" / "stein.bmp");
    std::vector<uint8_t> objects;
    ASSERT_TRUE(writeArchiveEntry(objectKindScenery, "baum", std::vector<uint8_t>{0, 0, 0}, objects));
    writeFile(folder / "DATA" / "Objects.dat", objects);
    // The objects file was written behind the window's back, so the rescan lets the object list
    // see baum.
    rescanObjectArchive();
    choose("RadioGroup4", objectKindScenery);
    struct Case {
        const char* list;
        const char* field;
        const char* rename;
        fs::path archive;
        const char* suffix;   // the texture rename cuts its field at ".bmp"
    };
    const Case cases[] = {
        {"ListBox1", "Edit4", "Button25", folder / "DATA" / "Textures.dat", ".bmp"},
        {"ListBox3", "Edit6", "Button29", folder / "DATA" / "Objects.dat", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        selectRow(c.list, 0);
        const std::vector<uint8_t> before = readFile(c.archive);
        // The texture field gets ".bmp" added because the rename cuts the name there; both cases
        // therefore offer a name of kArchiveNameSize characters.
        control<QLineEdit>(c.field)->setText(QString(kArchiveNameSize, 'n') + c.suffix);
        messages.clear();
        click(c.rename);
        EXPECT_EQ(messages, (std::vector<std::string>{"Name zu lang!"}));
        EXPECT_EQ(readFile(c.archive), before);
        // One byte shorter fits the slot.
        control<QLineEdit>(c.field)->setText(QString(kArchiveNameSize - 1, 'n'));
        click(c.rename);
        EXPECT_EQ(rows(c.list), (QStringList{QString(kArchiveNameSize - 1, 'n')}));
    }
}

// Moving through the texture and object lists with the keys views each
// entry as a click does: its name fills the field, "Textur-Typ" shows its
// type without writing it, and retyping or renaming acts on that entry.
TEST_F(EditorWindowTest, TheListsFollowTheKeysAndActOnTheEntryShown) {
    // The form is destroyed before the archives are written, so the new form finds both archives
    // when it starts.
    form.reset();
    const std::vector<uint8_t> texel = {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4};
    std::vector<uint8_t> textures, objects;
    ASSERT_TRUE(writeArchiveEntry(textureTypeGround, "gras", texel, textures));
    ASSERT_TRUE(writeArchiveEntry(textureTypeUnit, "mech", texel, textures));
    ASSERT_TRUE(writeArchiveEntry(objectKindScenery, "baum", std::vector<uint8_t>{0, 0, 0}, objects));
    ASSERT_TRUE(writeArchiveEntry(objectKindScenery, "keule", std::vector<uint8_t>{0, 0, 0}, objects));
    writeFile(folder / "DATA" / "Textures.dat", textures);
    writeFile(folder / "DATA" / "Objects.dat", objects);
    form = std::make_unique<TForm1>();
    form->FormCreate();
    // Filter on all textures so that gras and mech are both listed.
    choose("RadioGroup2", textureTypeAll);
    choose("RadioGroup4", objectKindScenery);
    const auto key = [&](const char* list, int which) {
        // The key press goes straight to the list widget, as keyboard input would, instead of
        // through a click.
        QKeyEvent press(QEvent::KeyPress, which, Qt::NoModifier);
        QCoreApplication::sendEvent(control<QListWidget>(list), &press);
    };
    const std::vector<uint8_t> before = readFile(folder / "DATA" / "Textures.dat");
    key("ListBox1", Qt::Key_Home);
    EXPECT_EQ(control<QLineEdit>("Edit4")->text(), "gras.bmp");
    EXPECT_EQ(control<QButtonGroup>("RadioGroup1")->checkedId(), int(textureTypeGround));
    key("ListBox1", Qt::Key_Down);
    EXPECT_EQ(control<QLineEdit>("Edit4")->text(), "mech.bmp");
    EXPECT_EQ(control<QButtonGroup>("RadioGroup1")->checkedId(), int(textureTypeUnit));
    screenshot(1, "editor_keys_textures");
    EXPECT_EQ(readFile(folder / "DATA" / "Textures.dat"), before);   // viewing writes nothing
    // Retyping acts on the entry the keys left shown, mech, while gras keeps its ground type.
    choose("RadioGroup1", textureTypeWeaponPicture);
    const ArchiveDirectory& directory = archiveDirectories.textureDirectory;
    EXPECT_EQ(directory.kinds[findArchiveEntry(directory, textureTypeWeaponPicture, "mech")], textureTypeWeaponPicture);
    EXPECT_GE(findArchiveEntry(directory, textureTypeGround, "gras"), 0);

    key("ListBox3", Qt::Key_Home);
    key("ListBox3", Qt::Key_Down);
    EXPECT_EQ(control<QLineEdit>("Edit6")->text(), "keule");
    control<QLineEdit>("Edit6")->setText("keule3");
    click("Button29");
    EXPECT_EQ(rows("ListBox3"), (QStringList{"baum", "keule3"}));
    screenshot(2, "editor_keys_objects");
}

// At the window's own size the firing-point grid shows all its columns, Z
// included, without scrolling.
TEST_F(EditorWindowTest, TheFiringPointGridShowsEveryColumn) {
    form->PageControl1->setCurrentIndex(3);
    // The form is shown and events processed so the grid has its real layout before it is
    // measured.
    form->show();
    QCoreApplication::processEvents();
    auto* grid = control<QTableWidget>("StringGrid2");
    EXPECT_EQ(grid->columnCount(), 6);
    // A scroll bar maximum of 0 means there is nothing to scroll sideways; the check below also
    // keeps the last column's right edge inside the viewport.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    const int last = grid->columnCount() - 1;
    EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width());
    screenshot(3, "editor_firing_points");
}

TEST_F(EditorWindowTest, AFailingCommandIsReportedAndTheWindowGoesOn) {
    // The handler is replaced without saving it; TearDown still puts back the one saved in SetUp.
    setFileDialogHandler([](const FileDialogRequest&, std::string&) -> bool { throw std::runtime_error("kaputt"); });
    click("Button41");
    // The thrown error's text shows as a message, and Edit8 stays empty because no file was
    // chosen.
    EXPECT_EQ(messages, (std::vector<std::string>{"kaputt"}));
    EXPECT_TRUE(control<QLineEdit>("Edit8")->text().isEmpty());
}

TEST_F(EditorWindowTest, TheStartListsWhatTheArchivesHold) {
    // The form is destroyed and built again after the archive is written, so start-up reads it.
    form.reset();
    std::vector<uint8_t> archive;
    ASSERT_TRUE(writeArchiveEntry(textureTypeGround, "gras", std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4},
                                  archive));
    ASSERT_TRUE(writeArchiveEntry(textureTypeUnit, "mech", std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4},
                                  archive));
    writeFile(folder / "DATA" / "Textures.dat", archive);
    form = std::make_unique<TForm1>();
    form->FormCreate();
    // At start only mech is listed: the starting filter leaves out the ground texture gras until
    // RadioGroup2 selects all types.
    EXPECT_EQ(rows("ListBox1"), (QStringList{"mech"}));
    choose("RadioGroup2", textureTypeAll);
    EXPECT_EQ(rows("ListBox1"), (QStringList{"gras", "mech"}));
    EXPECT_EQ(rows("ListBox2"), (QStringList{"mech"}));
    EXPECT_EQ(control<QTableWidget>("StringGrid2")->horizontalHeaderItem(0)->text(), "Waffe");
}

}  // namespace
