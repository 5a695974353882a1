// The launcher's smaller dialogs: options with presets, couplings and
// checked input; passwords; the mail dialog's deletion; the map
// information; the ammunition choice; and a picture of each window in both
// languages.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "launcher/window/ammo_dialog.h"
#include "launcher/window/email_dialog.h"
#include "launcher/window/enemies_dialog.h"
#include "launcher/window/map_info_dialog.h"
#include "launcher/window/options_dialog.h"
#include "launcher/window/password_dialog.h"
#include "launcher/window/radio_group.h"
#include "launcher/window/run_modal.h"
#include "launcher/window/salvage_dialog.h"
#include "net/net_state.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "render/render_state.h"
#include "rules/item_tables.h"
#include "rules/rules_state.h"

namespace fs = std::filesystem;

namespace {

// Fixture that runs each test from the game folder with German texts and the unit directory
// loaded. It resets the shared seat, display and net state and the snow count, and it stores the
// text of any message box in said instead of showing the box.
class SmallDialogs : public ::testing::Test {
protected:
    // The working directory changes to the game folder before the loads, so the loads run there.
    // home keeps the start folder for TearDown and for the pictures.
    void SetUp() override {
        home = fs::current_path();
        fs::current_path(GORV_GAME_DIR);
        ASSERT_TRUE(loadTexts(languageGerman));
        ASSERT_TRUE(dirUnitDatabase());
        seatState = SeatState{};
        displaySettings = DisplaySettings{};
        netState = NetState{};
        weatherState.nrSnowFlakes = 0;
        said.clear();
        // The handler keeps only the text. A test can clear said and then test it for emptiness to
        // see whether a box was raised.
        setMessageBoxHandler([this](const std::string&, const std::string& text) { said = text; });
    }
    // Returns to the start folder even when a test moved elsewhere; otherwise the next SetUp would
    // record the wrong folder as home.
    void TearDown() override { fs::current_path(home); }
    // Saves a PNG snapshot named name.png in home, the folder the test started in, not the game
    // folder it runs in.
    void picture(QWidget& window, const std::string& name) {
        window.grab().save(QString::fromStdString((home / (name + ".png")).string()));
    }
    fs::path home;
    std::string said;
};

TEST_F(SmallDialogs, OptionPresetsAndCouplings) {
    ToptionDlg dialog;
    dialog.FormCreate();
    // Loads the controls from the options that SetUp reset, so each preset starts from the same
    // values.
    dialog.optionsToDialog();
    // Preset 1 ticks the rules that go together, preset 3 unticks moving at
    // once and with it ramming.
    dialog.ComboBox1->setCurrentIndex(1);
    // ComboBox1Change is called directly after each index change, so the test does not depend on a
    // signal connection.
    dialog.ComboBox1Change();
    EXPECT_TRUE(dialog.CheckBox[19]->isChecked());
    EXPECT_TRUE(dialog.CheckBox[24]->isChecked());
    EXPECT_TRUE(dialog.CheckBox[9]->isChecked()) << "smoke comes with fire";
    dialog.ComboBox1->setCurrentIndex(3);
    dialog.ComboBox1Change();
    EXPECT_FALSE(dialog.CheckBox[19]->isChecked());
    EXPECT_FALSE(dialog.CheckBox[24]->isChecked());
    // Besides being unticked, this box is expected to be disabled while preset 3 is active.
    EXPECT_FALSE(dialog.CheckBox[24]->isEnabled());
    // Complete and minimal status exclude each other.
    dialog.CheckBox[32]->setChecked(true);
    // Ticking one box of the pair unticks the other; the next two lines check the same rule in the
    // other direction.
    dialog.CheckBox[15]->setChecked(true);
    EXPECT_FALSE(dialog.CheckBox[32]->isChecked());
    dialog.CheckBox[32]->setChecked(true);
    EXPECT_FALSE(dialog.CheckBox[15]->isChecked());
    // Presets change the dialog only.
    EXPECT_EQ(seatState.optionFlags[8], 0);
}

// Every field is checked before anything is taken: a refused field changes
// nothing and says which.
TEST_F(SmallDialogs, OptionsAreTakenWholeOrNotAtAll) {
    ToptionDlg dialog;
    dialog.FormCreate();
    // One case per pair of inputs: whether dialogToOptions accepts it, and the view distance and
    // flake count expected afterwards. A refused case keeps the 40 and 0 that each run starts
    // from.
    struct Case {
        const char* distance;
        const char* snow;
        bool taken;
        int32_t view, flakes;
    };
    // Traced: "55.9" becomes 55, so the distance is cut to a whole number, and an empty snow field
    // gives 1000. A distance of 151 or 0 is refused, as is a snow count of 10001 or -1, while 150
    // and 10000 are accepted edges.
    for (const Case& c : {Case{"55.9", "", true, 55, 1000}, Case{"abc", "10", false, 40, 0},
                          Case{"151", "10", false, 40, 0}, Case{"0", "10", false, 40, 0},
                          Case{"20", "10001", false, 40, 0}, Case{"20", "-1", false, 40, 0},
                          Case{"150", "10000", true, 150, 10000}}) {
        // Every case starts from the same state, so a case that was accepted cannot make the next
        // refused case look right.
        displaySettings.viewDistance = 40;
        weatherState.nrSnowFlakes = 0;
        seatState.optionFlags[1] = 0;
        netState.smtpServer[0] = '\0';
        dialog.optionsToDialog();
        // Switch 1 and the server name act as markers: the last checks show whether they are taken
        // together with the numbers or not at all.
        dialog.CheckBox[1]->setChecked(true);
        dialog.Edit1->setText(QString::fromLatin1(c.distance));
        dialog.Edit2->setText(QString::fromLatin1(c.snow));
        dialog.Edit3->setText(QStringLiteral("mail.example"));
        // Cleared for each case, so the last check sees only this case's box: a refused case must
        // raise one and an accepted case must not.
        said.clear();
        EXPECT_EQ(dialog.dialogToOptions(), c.taken) << c.distance << " " << c.snow;
        EXPECT_EQ(displaySettings.viewDistance, c.view) << c.distance;
        EXPECT_EQ(weatherState.nrSnowFlakes, c.flakes) << c.snow;
        EXPECT_EQ(seatState.optionFlags[1], c.taken ? 1 : 0) << "the switches with the rest";
        EXPECT_EQ(std::string(netState.smtpServer), c.taken ? "mail.example" : "") << c.distance;
        EXPECT_EQ(said.empty(), c.taken);
    }
}

TEST_F(SmallDialogs, PasswordsArePrintableAndTypedTwice) {
    TnewPassword dialog;
    dialog.FormCreate();
    // In mode 0 the OK button is enabled only while both fields hold the same text, and two empty
    // fields count as the same.
    dialog.setMode(0);
    EXPECT_TRUE(dialog.OKBtn->isEnabled()) << "two empty fields agree";
    dialog.Edit1->setText(QStringLiteral("geheim"));
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    dialog.Edit2->setText(QStringLiteral("geheim"));
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
    // Typed characters outside printable ASCII are not taken.
    dialog.Edit1->clear();
    // The whole insert is refused: the field stays empty rather than keeping the ASCII letters
    // around the rejected characters.
    dialog.Edit1->insert(QString::fromUtf8("ab\xc3\xa4\ncd"));
    EXPECT_TRUE(dialog.Edit1->text().isEmpty()) << "an umlaut or a line feed is not taken";
    // A space and punctuation are printable ASCII and are kept.
    dialog.Edit1->insert(QStringLiteral("ab cd!"));
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("ab cd!"));
    // Mode 1 hides the second field, and OK is then enabled without a repeat entry.
    dialog.setMode(1);
    EXPECT_FALSE(dialog.Edit2->isVisible());
    EXPECT_TRUE(dialog.OKBtn->isEnabled());

    char stored[] = "geheim";
    // scramblePassword works in place: the length stays six and the text changes.
    scramblePassword(stored);
    EXPECT_EQ(std::strlen(stored), 6u);
    EXPECT_STRNE(stored, "geheim");
    // Each printable ASCII character is scrambled on its own and must not become a NUL, which
    // would end the C string early, or a line feed.
    for (int c = 0x20; c <= 0x7e; ++c) {
        char one[2] = {char(c), 0};
        scramblePassword(one);
        EXPECT_NE(one[0], '\0');
        EXPECT_NE(one[0], '\n');
    }
}

// "alte löschen" deletes only a turn file of the eMail folder.
TEST_F(SmallDialogs, TheMailDialogDeletesOnlyTheTurnFilePlayed) {
    // A folder named after the process id keeps parallel runs apart. It holds one turn file and
    // one map, so the test can show which of the two is deleted.
    const fs::path folder = fs::temp_directory_path() / ("gorv-mail-" + std::to_string(::getpid()));
    fs::create_directories(folder / "eMail");
    fs::create_directories(folder / "maps");
    std::ofstream(folder / "eMail" / "zug.vzm") << "turn";
    std::ofstream(folder / "maps" / "karte.map") << "map";
    // The names given below are relative, so they resolve against this folder.
    fs::current_path(folder);
    TemailDlg dialog;
    dialog.FormCreate();
    // A name outside eMail: offerDeletion leaves Button1 disabled.
    std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "maps\\karte.map");
    dialog.offerDeletion();
    EXPECT_FALSE(dialog.Button1->isEnabled());
    std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "eMail\\zug.vzm");
    dialog.offerDeletion();
    ASSERT_TRUE(dialog.Button1->isEnabled());
    // The click removes the turn file, leaves the map and disables the button again.
    dialog.Button1->click();
    EXPECT_FALSE(fs::exists(folder / "eMail" / "zug.vzm"));
    EXPECT_TRUE(fs::exists(folder / "maps" / "karte.map"));
    EXPECT_FALSE(dialog.Button1->isEnabled());
    // The test leaves the temporary folder before removing it, because TearDown only returns to
    // home.
    fs::current_path(GORV_GAME_DIR);
    fs::remove_all(folder);
}

// "Einleitung", "Kommentar" and "Ziele" each open at the text's first line.
TEST_F(SmallDialogs, TheMapTextsOpenAtTheirFirstLine) {
    ASSERT_TRUE(loadMapData("maps\\duell.map"));
    TOKBottomDlg1 textBox;
    TMapInfo info(textBox);
    info.FormCreate();
    info.showMapInfo();
    std::vector<int> topLines;
    // Stands in for modal display: it shows each text window, lets it lay out, records which text
    // block is drawn at the top-left, saves a picture numbered in the order shown and returns 1.
    setModalRunner([&](QWidget& shown) {
        shown.show();
        QCoreApplication::processEvents();
        // The block under point (2, 2) is the first line in view; 0 means the view starts at the
        // top of the text.
        topLines.push_back(textBox.Memo1->cursorForPosition(QPoint(2, 2)).blockNumber());
        picture(shown, "map_text_" + std::to_string(topLines.size()));
        shown.hide();
        return 1;
    });
    // All three buttons fill the same textBox, so each must scroll back to the top even after the
    // text before it.
    for (QPushButton* button : {info.Button1, info.Button2, info.Button3}) button->click();
    setModalRunner(nullptr);
    // The memo is expected to hold exactly kBriefingLines blocks.
    EXPECT_EQ(textBox.Memo1->blockCount(), kBriefingLines);
    EXPECT_EQ(topLines, (std::vector<int>{0, 0, 0}));
}

TEST_F(SmallDialogs, TheMapInformationDrawsTheMapInItsPanel) {
    ASSERT_TRUE(loadMapData("maps\\flusstal.map"));
    TOKBottomDlg1 textBox;
    TMapInfo info(textBox);
    info.FormCreate();
    info.showMapInfo();
    // The map's longer side is drawn 250 pixels long in the Karte label.
    const QRect shown = info.Karte->geometry();
    const bool wide = mapState.mapWidth >= mapState.mapHeight;
    EXPECT_EQ(wide ? shown.width() : shown.height(), 250);
    // The pixmap has two pixels per map column and two per row plus one. For example, a 40 by 30
    // map gives 80 by 61.
    EXPECT_EQ(info.Karte->pixmap().width(), 2 * mapState.mapWidth);
    EXPECT_EQ(info.Karte->pixmap().height(), 2 * mapState.mapHeight + 1);
    EXPECT_EQ(latin1Bytes(info.Kartenname->text()), gameSetupNames.mapTitle);
    // The grid cell at row 1, column 2 shows X when enemyMatrix[1][0] is set, and a space
    // otherwise.
    EXPECT_EQ(latin1Bytes(info.StringGrid1->item(1, 2)->text()), seatState.enemyMatrix[1][0] ? "X" : " ");
}

// Windows without a caption of their own would show the executable's name;
// these carry the program's name as the launcher writes it.
TEST_F(SmallDialogs, TheMapInformationItsTextAndTheSalvageDialogCarryTheProgramsName) {
    TOKBottomDlg1 textBox;
    TMapInfo info(textBox);
    TsalvageDlg salvage;
    // No FormCreate is called, so each title must already be set by the constructor.
    for (QWidget* window : {static_cast<QWidget*>(&info), static_cast<QWidget*>(&textBox),
                            static_cast<QWidget*>(&salvage)})
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Gorvantide 3D")) << window->objectName().toStdString();
}

// A bin emptied in play comes back empty and may be refilled; a full one
// may not; choosing the other kind keeps the shots.
TEST_F(SmallDialogs, AmmunitionIsChosenAndRefilledPerBin) {
    Tmunitionswahl dialog;
    dialog.FormCreate();
    std::string design;
    // Takes the first mech for which loadAmmoFromUnit returns true; the loop stops once design is
    // set.
    for (int32_t i = 0; i < unitDirectory.count && design.empty(); ++i)
        if (unitDirectory.rows[i].kind == kUnitMech && dialog.loadAmmoFromUnit(unitDirectory.names[i]))
            design = unitDirectory.names[i];
    ASSERT_FALSE(design.empty());
    EXPECT_FALSE(dialog.Button1->isEnabled()) << "a design straight from the database is full";
    // Records the first ammunition row's bin and its shot count before the kind is switched.
    const AmmoRow row = dialog.ammoRows.front();
    const int32_t shots = dialog.ammoUnit->slots[row.location][row.slot].state;
    // Grid rows are ammoRows indexes plus one, so row 1 is ammoRows.front().
    dialog.StringGrid1->selectRow(1);
    dialog.ListBox1->setCurrentRow(1);
    // Switching to the second entry of the kind list must leave the bin's shot count as it was.
    dialog.ListBox1Click();
    EXPECT_EQ(dialog.ammoUnit->slots[row.location][row.slot].state, shots);

    // A separate record with the bin cleared to CriticalSlot{0, 0}, standing for a bin emptied in
    // play; the deleter frees it through freeUnitRecord.
    std::unique_ptr<UnitRecord, void (*)(UnitRecord*)> played(newUnitFromDatabase(design.c_str()), freeUnitRecord);
    played->slots[row.location][row.slot] = CriticalSlot{0, 0};
    // The dialog works on its own copy in ammoUnit, so the cleared slot of played stays untouched.
    ASSERT_TRUE(dialog.prepareAmmoDialog(*played));
    EXPECT_EQ(played->slots[row.location][row.slot].item, 0) << "the given record stays as it was";
    int32_t emptied = -1;
    // Finds the ammoRows index of the emptied bin; -1 means the bin is not listed.
    for (std::size_t i = 0; i < dialog.ammoRows.size(); ++i)
        if (dialog.ammoRows[i].location == row.location && dialog.ammoRows[i].slot == row.slot) emptied = int32_t(i);
    ASSERT_GE(emptied, 0);
    dialog.StringGrid1->selectRow(emptied + 1);
    EXPECT_TRUE(dialog.Button1->isEnabled());
    // Refilling sets the bin's state to lookupShotsPerTon of its item.
    dialog.Button1->click();
    const CriticalSlot& bin = dialog.ammoUnit->slots[row.location][row.slot];
    EXPECT_EQ(bin.state, lookupShotsPerTon(bin.item));
    // Closed by its frame: the copy goes.
    dialog.reject();
    EXPECT_EQ(dialog.ammoUnit, nullptr);
}

// The opponents dialog leaves a window manager's title bar room for its
// whole title beside the window's icon and three buttons, in both
// languages, with the matrix and its buttons in the middle.
TEST_F(SmallDialogs, TheOpponentsDialogHasRoomForItsTitle) {
    for (int32_t language : {languageGerman, languageEnglish}) {
        ASSERT_TRUE(loadTexts(language));
        TwaehleGegner enemies;
        enemies.FormCreate();
        const std::string title = latin1Bytes(enemies.windowTitle());
        QFont bold = enemies.font();
        bold.setBold(true);
        // Room for the window's icon and three buttons: four spaces of 20 pixels, added to the
        // width of the bold title.
        const int iconAndButtons = 4 * 20;
        EXPECT_GE(enemies.width(), QFontMetrics(bold).horizontalAdvance(enemies.windowTitle()) + iconAndButtons)
            << title;
        // mapTo gives each button's position in dialog coordinates, whatever layouts it sits in.
        const QRect ok(enemies.OKBtn->mapTo(&enemies, QPoint(0, 0)), enemies.OKBtn->size());
        const QRect cancel(enemies.CancelBtn->mapTo(&enemies, QPoint(0, 0)), enemies.CancelBtn->size());
        EXPECT_TRUE(enemies.rect().contains(ok.united(cancel))) << title;
        // The left margin of OK must equal the right margin of Cancel within one pixel. width() -
        // 1 is used because QRect::right() is inclusive.
        EXPECT_LE(std::abs(ok.left() - (enemies.width() - 1 - cancel.right())), 1) << title;
    }
}

TEST_F(SmallDialogs, EveryDialogIsPicturedInBothLanguages) {
    for (int32_t language : {languageGerman, languageEnglish}) {
        ASSERT_TRUE(loadTexts(language));
        const std::string suffix = language == languageGerman ? "_de" : "_en";
        ToptionDlg options;
        options.FormCreate();
        options.optionsToDialog();
        picture(options, "options" + suffix);
        TwaehleGegner enemies;
        enemies.FormCreate();
        // One box is ticked so the picture shows a checked cell.
        enemies.box[2][1]->setChecked(true);
        picture(enemies, "enemies" + suffix);
        TnewPassword password;
        password.FormCreate();
        password.setMode(0);
        picture(password, "password" + suffix);
        TemailDlg mail;
        mail.FormCreate();
        // Fills Label[1] with a recipient, interface text 14 and a turn file path, so the picture
        // shows a filled line.
        mail.Label[1]->setText(QStringLiteral("hans@example.org") + latin1(interfaceTextOf(14)) +
                               QStringLiteral("eMail/duell_2.vzm"));
        mail.Label[1]->show();
        picture(mail, "mail" + suffix);
        TsalvageDlg salvage;
        salvage.FormCreate();
        picture(salvage, "salvage" + suffix);
        THelper help;
        help.FormCreate();
        help.navigate("gorvantide3d_hilfe.htm", language == languageGerman ? "deutsch" : "english");
        // Shown, the page scrolls to the part of its language.
        help.show();
        QCoreApplication::processEvents();
        picture(help, "help" + suffix);
        help.hide();
        ASSERT_TRUE(loadMapData("maps\\duell.map"));
        TOKBottomDlg1 textBox;
        TMapInfo info(textBox);
        info.FormCreate();
        info.showMapInfo();
        picture(info, "map_info" + suffix);
        // Appends the first briefing line by line before the text box is pictured.
        for (int32_t line = 0; line < kBriefingLines; ++line)
            textBox.Memo1->appendPlainText(latin1(gameFileState.briefing[0][line]));
        picture(textBox, "text_box" + suffix);
        Tmunitionswahl ammo;
        ammo.FormCreate();
        // Stops at the first design for which ammoUnit is set.
        for (int32_t i = 0; i < unitDirectory.count && !ammo.ammoUnit; ++i)
            ammo.loadAmmoFromUnit(unitDirectory.names[i]);
        picture(ammo, "ammunition" + suffix);
    }
    // Leaves the German texts loaded after the English round.
    ASSERT_TRUE(loadTexts(languageGerman));
}

}  // namespace
