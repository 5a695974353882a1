// The launcher window in a copy of the game folder: its start with and
// without Settings.Dat, the settings written back byte for byte, damaged
// settings, the file list and the selected file's data.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHostAddress>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextBrowser>
#include <QThread>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/map_info_dialog.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/password_dialog.h"
#include "launcher/window/radio_group.h"
#include "launcher/window/run_modal.h"
#include "launcher/window/start_units_dialog.h"
#include "net/net.h"
#include "net/net_state.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules_state.h"
#include "tests/game_run/game_folder.h"
#include "unitdesigner/window/build_units.h"
#include "unitdesigner/window/designer_state.h"
#include "unitdesigner/window/designer_texts.h"
#include "unitdesigner/window/part_drag_list.h"
#include "unitdesigner/window/show_unit.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string shown(const QWidget* control) {
    if (auto* label = qobject_cast<const QLabel*>(control)) return latin1Bytes(label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return latin1Bytes(button->text());
    return {};
}

class LauncherForm : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::current_path();
        folder = fs::temp_directory_path() / ("gorv-launcher-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        copyGameFolder(GORV_GAME_DIR, folder);
        fs::current_path(folder);
        setMessageBoxHandler([](const std::string& caption, const std::string& text) {
            ADD_FAILURE() << "message box " << caption << ": " << text;
        });
        seatState = SeatState{};
        displaySettings = DisplaySettings{};
        launcherState = LauncherState{};
        netState = NetState{};
        gameSetupNames.language = languageGerman;
        gameFileState.currentFileName[0] = '\0';
        weatherState.nrSnowFlakes = 0;
    }
    void TearDown() override {
        delete form;
        fs::current_path(home);
        if (!HasFailure()) fs::remove_all(folder);
    }
    TForm1& start() {
        form = new TForm1();
        form->FormCreate();
        return *form;
    }
    // The launcher with the duel chosen, its start button opening this
    // new-game dialog.
    TForm1& startOnTheDuel(TnewGameDlg& dialog) {
        dialog.FormCreate();
        launcherWindows.newGameDlg = &dialog;
        TForm1& f = start();
        click("duell.map");
        return f;
    }
    // The launcher with the fortress chosen, with these as its start-units
    // dialog and record sheet.
    TForm1& startOnTheFortress(TShowUni& sheet, TchooseStartup& units) {
        sheet.FormCreate();
        launcherWindows.showUni = &sheet;
        launcherWindows.chooseStartup = &units;
        TForm1& f = start();
        units.FormCreate();
        click("festung.map");
        return f;
    }
    int32_t rowOf(const std::string& name) const {
        for (int32_t i = 0; i < form->ListBox1->count(); ++i)
            if (latin1Bytes(form->ListBox1->item(i)->text()) == name) return i;
        return -1;
    }
    void click(const std::string& name) {
        const int32_t row = rowOf(name);
        ASSERT_GE(row, 0) << name;
        form->ListBox1->setCurrentRow(row);
    }
    void picture(QWidget& window, const std::string& name) const {
        window.grab().save(QString::fromStdString((home / (name + ".png")).string()));
    }

    fs::path home, folder;
    TForm1* form = nullptr;
};

TEST_F(LauncherForm, AFirstStartWritesNothingUntilTheUserChangesSomething) {
    TForm1& f = start();
    EXPECT_FALSE(fs::exists("Settings.Dat"));
    EXPECT_EQ(gameSetupNames.language, languageGerman);
    EXPECT_EQ(f.RadioGroup3->itemIndex(), 0);
    EXPECT_TRUE(f.ListBox2->selectedItems().isEmpty());
    EXPECT_EQ(f.RadioGroup1->itemIndex(), -1);
    EXPECT_EQ(f.RadioGroup2->itemIndex(), -1);
    EXPECT_TRUE(f.ListBox1->selectedItems().isEmpty());
    EXPECT_FALSE(f.Button1->isEnabled());
    EXPECT_EQ(shown(f.Button1), interfaceTextOf(36));

    click("duell.map");
    EXPECT_TRUE(f.Button1->isEnabled());
    EXPECT_STREQ(gameFileState.currentFileName, "maps\\duell.map");
    EXPECT_EQ(shown(f.Label7), std::string(interfaceTextOf(16)) + gameSetupNames.mapTitle);
    EXPECT_EQ(shown(f.Label8), std::string(interfaceTextOf(3)) + ": 1 (" + colourNameOf(0) + "), 2 (" +
                                   colourNameOf(1) + ")");
    EXPECT_EQ(shown(f.Label9).substr(std::string(interfaceTextOf(18)).size()),
              std::to_string(mapState.mapWidth) + " * " + std::to_string(mapState.mapHeight));
    const SettingsFile written = readSettingsFile(readBytes("Settings.Dat"));
    EXPECT_EQ(written.currentMapFile, "maps\\duell.map");
    EXPECT_EQ(written.resolutionItem, -1);
}

// What the file holds is shown, and written back unchanged by the next
// change that changes nothing.
TEST_F(LauncherForm, TheSettingsComeBackByteForByte) {
    SettingsFile file;
    file.optionFlags[kOptWindowed] = 1;
    file.optionFlags[kOptMovmentActsAtOnce] = 1;
    file.viewDistance = 77;
    file.nrSnowFlakes = 2500;
    file.smtpServer = "mail.example";
    file.musicFolder = "musik/";
    file.language = 1;
    file.resolutionItem = 3;
    file.colourDepthItem = 1;
    file.depthBufferItem = 0;
    file.windowed = 1;
    file.currentMapFile = "maps\\Festung.map";
    const std::vector<uint8_t> bytes = writeSettingsFile(file);
    ASSERT_TRUE(writeFileAtomically("Settings.Dat", bytes));

    TForm1& f = start();
    EXPECT_EQ(readBytes("Settings.Dat"), bytes) << "the start writes nothing";
    EXPECT_EQ(gameSetupNames.language, languageEnglish);
    EXPECT_EQ(f.RadioGroup3->itemIndex(), 1);
    EXPECT_EQ(f.ListBox2->currentRow(), 3);
    EXPECT_EQ(f.RadioGroup1->itemIndex(), 1);
    EXPECT_EQ(f.RadioGroup2->itemIndex(), 0);
    EXPECT_TRUE(f.CheckBox1->isChecked());
    EXPECT_EQ(displaySettings.viewDistance, 77);
    EXPECT_EQ(weatherState.nrSnowFlakes, 2500);
    EXPECT_STREQ(netState.smtpServer, "mail.example");
    // The last file is found by its name, whatever its case on disk.
    ASSERT_EQ(f.ListBox1->selectedItems().size(), 1);
    EXPECT_EQ(latin1Bytes(f.ListBox1->selectedItems().front()->text()), "festung.map");
    EXPECT_TRUE(f.Button1->isEnabled());

    // The file selected again is stored under its listed name.
    file.currentMapFile = "maps\\festung.map";
    f.ListBox2Click();
    EXPECT_EQ(readBytes("Settings.Dat"), writeSettingsFile(file));
}

// A damaged file applies its fields before the damage; values no control
// offers leave the controls as they are; nothing is rewritten.
TEST_F(LauncherForm, DamagedSettingsKeepWhatTheyCannotGive) {
    SettingsFile good;
    good.language = 1;
    good.resolutionItem = 2;
    good.currentMapFile = "maps\\duell.map";
    const std::vector<uint8_t> whole = writeSettingsFile(good);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t language, resolution;
    };
    std::vector<uint8_t> badValues = whole;
    badValues[66 + 0] = 7;   // language 7
    badValues[70 + 0] = 12;  // resolution 12
    std::vector<uint8_t> negative = whole;
    for (int i = 0; i < 4; ++i) negative[58 + i] = 0xff;  // the mail server's length -1
    for (const Case& c : {Case{"cut in the switches", {whole.begin(), whole.begin() + 20}, 0, -1},
                          Case{"cut after the language", {whole.begin(), whole.begin() + 70}, 1, -1},
                          Case{"negative length", negative, 0, -1}, Case{"values out of range", badValues, 0, -1}}) {
        delete form;
        form = nullptr;
        gameSetupNames.language = languageGerman;
        launcherState = LauncherState{};
        ASSERT_TRUE(writeFileAtomically("Settings.Dat", c.bytes));
        TForm1& f = start();
        EXPECT_EQ(gameSetupNames.language, c.language) << c.what;
        EXPECT_EQ(f.ListBox2->selectedItems().isEmpty() ? -1 : f.ListBox2->currentRow(), c.resolution) << c.what;
        EXPECT_EQ(readBytes("Settings.Dat"), c.bytes) << c.what;
    }
}

TEST_F(LauncherForm, TheFileListMixesMapsSavesAndTurnFilesSortedWithoutCase) {
    fs::copy_file("maps/duell.map", "maps/Alpen.MAP");
    fs::copy_file("maps/duell.map", "maps/.versteckt.map");
    std::ofstream("maps/kaputt.sav") << "no game";
    fs::create_directories("eMail");
    fs::copy_file("maps/duell.map", "eMail/Bergzug.VZM");
    TForm1& f = start();
    std::vector<std::string> names;
    for (int32_t i = 0; i < f.ListBox1->count(); ++i) names.push_back(latin1Bytes(f.ListBox1->item(i)->text()));
    const std::vector<std::string> expected = {"Alpen.MAP",    "Bergzug.VZM",  "demo.map", "duell.map",
                                               "festung.map",  "flusstal.map", "kaputt.sav", "schlacht.map"};
    EXPECT_EQ(names, expected);

    // A turn file whatever the case of its extension; its header is a map's
    // here, which a turn file's reader refuses.
    click("Bergzug.VZM");
    EXPECT_STREQ(gameFileState.currentFileName, "eMail\\Bergzug.VZM");
    EXPECT_EQ(shown(f.Button1), interfaceTextOf(11));
    // A damaged saved game: no start, the file data back to bare captions.
    click("kaputt.sav");
    EXPECT_FALSE(f.Button1->isEnabled());
    EXPECT_EQ(shown(f.Button1), interfaceTextOf(10));
    EXPECT_EQ(shown(f.Label7), interfaceTextOf(16));
    EXPECT_EQ(shown(f.Label9), interfaceTextOf(18));
    click("Alpen.MAP");
    EXPECT_TRUE(f.Button1->isEnabled());
    EXPECT_EQ(shown(f.Button1), interfaceTextOf(36));
}

// A turn file of a map of one hex, the second of two players acting.
std::vector<uint8_t> oneHexTurnFile() {
    std::string payload = "Ein Feld\n\x01\n\x01\n\x01\n";       // title, three empty briefing sections
    payload += std::string("\x03\x02\x01\0\0", 5);                 // players 1 and 2, foes of each other
    payload += std::string(4, '\xff');                                  // no goals
    payload += std::string("\x01\0\x01\0", 4);                      // one column, one row
    payload += "anna@example.org\nbert@example.org\n\n\n\n\n\n\n\x01"; // names, passwords, acting
    payload += "\x01\n\x01\n";                                      // two empty line lists
    payload += std::string(5, '\0');                                    // level, terrain, further word
    for (int32_t limit = 0; limit < 12; ++limit)                       // tonnage, units, value: 0 each
        payload += limit < 4 || limit >= 8 ? std::string("\x01\0\0\0", 4) : std::string("\x01\0", 2);
    payload += std::string(4 + 2 + 2 + 4 + 1, '\0');                    // start zones, units, buildings, scenery
    const PackedFileParams& p = kSavedGameParams;
    std::vector<uint8_t> contents(std::size_t(p.fixedLeadIn + 1 + p.skipCount), 0);
    contents[std::size_t(p.fixedLeadIn)] = p.marker;
    contents.insert(contents.end(), payload.begin(), payload.end());
    return encodePackedFile(contents, p.keyIndex);
}

// A turn file that cannot be read greys out its start button. The status
// line tells the player in the chosen language whether the file is damaged
// or none of the game's, also after a switch of the language; the hint and
// the log keep the reader's own words. A good file clears the line again.
TEST_F(LauncherForm, AnUnreadableTurnFileSaysWhy) {
    const std::vector<uint8_t> good = oneHexTurnFile();
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
        const char* why;                 // empty: readable
        const char* told[2];             // German, English
    };
    std::vector<uint8_t> short1 = good, flipped = good;
    short1.pop_back();
    flipped[flipped.size() / 2] ^= 0x10;
    const std::string letter = "Hallo Bert, anbei mein Zug!\n";
    const std::vector<uint8_t> mail(letter.begin(), letter.end());
    const char* const damaged[2] = {"Diese Datei ist besch\xe4" "digt.", "This file is damaged."};
    const char* const foreign[2] = {"Das ist keine Datei von Gorvantide 3D.", "This is not a Gorvantide 3D file."};
    // The cut file's trailer is its stream's last byte and three bytes of
    // the real one; the whole file unpacks to 158 bytes.
    const std::vector<Case> cases = {
        {"anna_003_Bewegungsphase.vzm", short1, "packed file trailer holds an impossible length 2892149012",
         {damaged[0], damaged[1]}},
        {"bert_003_Bewegungsphase.vzm", good, "", {"", ""}},
        {"carl_003_Bewegungsphase.vzm", flipped, "packed file does not unpack to the 158 bytes its trailer holds",
         {damaged[0], damaged[1]}},
        {"dora_003_Bewegungsphase.vzm", good, "", {"", ""}},
        {"emil_003_Bewegungsphase.vzm", mail, "packed file trailer holds an impossible length 2732342994",
         {foreign[0], foreign[1]}},
    };
    fs::create_directories("eMail");
    for (const Case& c : cases)
        std::ofstream("eMail/" + std::string(c.file), std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    TForm1& f = start();
    std::string logged;
    for (const int32_t language : {languageGerman, languageEnglish}) {
        if (language == languageEnglish) {
            // Switched while a damaged file is selected: the line follows.
            click(cases[0].file);
            f.RadioGroup3->setItemIndex(1);
            EXPECT_EQ(shown(f.stStatus), damaged[1]);
            logged += "Cannot read eMail\\" + std::string(cases[0].file) + ": " + cases[0].why + "\n";
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (language == languageGerman ? " in German" : " in English"));
            click(c.file);
            EXPECT_EQ(shown(f.Button1), interfaceTextOf(11));
            EXPECT_EQ(f.Button1->isEnabled(), std::string(c.why).empty());
            EXPECT_EQ(shown(f.stStatus), c.told[language]);
            const std::string line =
                std::string(c.why).empty() ? "" : "Cannot read eMail\\" + std::string(c.file) + ": " + c.why;
            EXPECT_EQ(latin1Bytes(f.stStatus->toolTip()), line);
            if (!line.empty()) logged += line + "\n";
            // The line as the user sees it, kept beside the test binary.
            if (c.bytes == flipped) {
                f.resize(536, 440);
                picture(f, language == languageGerman ? "launcher_unreadable" : "launcher_unreadable_en");
            }
        }
    }
    std::ifstream in("log.txt", std::ios::binary);
    std::string log(std::istreambuf_iterator<char>(in), {}), told;
    for (std::size_t at = log.find("Cannot read"); at != std::string::npos; at = log.find("Cannot read", at + 1))
        told += log.substr(at, log.find('\n', at) + 1 - at);
    EXPECT_EQ(told, logged);
}

// The language switch gives every caption its text; a saved game stays
// selected for loading. Pictures of both languages are kept beside the
// test binary.
TEST_F(LauncherForm, TheLanguageSwitchRelabelsTheWindow) {
    TForm1& f = start();
    click("duell.map");
    f.resize(536, 440);
    f.grab().save(QString::fromStdString((home / "launcher_de.png").string()));
    EXPECT_EQ(shown(f.Button2), interfaceTextOf(33));
    f.RadioGroup3->setItemIndex(1);
    EXPECT_EQ(gameSetupNames.language, languageEnglish);
    EXPECT_EQ(shown(f.Button2), interfaceTextOf(33));
    EXPECT_NE(shown(f.Button2), "Abbruch");
    EXPECT_EQ(latin1Bytes(f.RadioGroup3->title()), interfaceTextOf(534));
    EXPECT_TRUE(f.Button1->isEnabled()) << "the file is read again";
    f.grab().save(QString::fromStdString((home / "launcher_en.png").string()));
    EXPECT_EQ(readSettingsFile(readBytes("Settings.Dat")).language, 1);
}

// "Hilfe" opens the manual at the part of the chosen language: its first
// heading stands at the top of the view.
TEST_F(LauncherForm, HelpOpensTheManualInTheChosenLanguage) {
    THelper helper;
    helper.FormCreate();
    launcherWindows.helper = &helper;
    TForm1& f = start();
    const struct {
        int32_t language;
        const char* part;
        const char* heading;
    } cases[] = {{1, "english", "How to play"}, {0, "deutsch", "Spielanleitung"}};
    for (const auto& c : cases) {
        f.RadioGroup3->setItemIndex(c.language);
        f.Button8Click();
        QCoreApplication::processEvents();
        ASSERT_TRUE(helper.isVisible());
        QTextBrowser& page = *helper.CppWebBrowser1;
        EXPECT_EQ(page.source().fragment().toStdString(), c.part);
        EXPECT_EQ(page.cursorForPosition(QPoint(20, 10)).block().text().trimmed().toStdString(), c.heading)
            << "at the top of the view";
        helper.hide();
    }
    launcherWindows.helper = nullptr;
}

}  // namespace

namespace {

// A composition that fails starts nothing: the host role is left, the
// launcher stays usable, and the user is told.
TEST_F(LauncherForm, AGameWhoseFileCannotBeComposedDoesNotStart) {
    std::string told;
    setMessageBoxHandler([&told](const std::string&, const std::string& text) { told = text; });
    setModalRunner([](QWidget&) { return 1; });
    TnewGameDlg dialog;
    dialog.FormCreate();
    TchooseStartup units;
    launcherWindows.newGameDlg = &dialog;
    launcherWindows.chooseStartup = &units;
    TForm1& f = start();
    click("duell.map");
    fs::remove("maps/duell.map");
    f.Button1->click();
    EXPECT_EQ(told, "Error at composing the game of maps\\duell.map!");
    EXPECT_EQ(netRole.isServer, 0);
    EXPECT_TRUE(f.Button1->isEnabled());
    EXPECT_TRUE(f.ListBox1->isEnabled());
    setModalRunner(nullptr);
    launcherWindows = LauncherWindows{};
}

// A host that gives up choosing its units after the game's start went out
// starts nothing either: it leaves the host's part, so its joiners learn it
// has gone and a later game of this launcher takes joiners again.
TEST_F(LauncherForm, AHostThatCancelsItsUnitsLeavesTheGameItStarted) {
    setModalRunner([](QWidget& shown) {
        auto* setup = dynamic_cast<TnewGameDlg*>(&shown);
        if (!setup) return 2;   // the unit choice
        setup->ComboBox[2]->setCurrentIndex(kSeatNetwork);
        return 1;
    });
    TnewGameDlg dialog;
    TchooseStartup units;
    launcherWindows.chooseStartup = &units;
    TForm1& f = startOnTheDuel(dialog);
    f.Button1->click();
    EXPECT_EQ(netState.gameStartSent, 0);
    EXPECT_EQ(netRole.isServer, 0);
    EXPECT_TRUE(acceptInGame(1)) << "a later game takes joiners";
    EXPECT_TRUE(f.Button1->isEnabled());
    setModalRunner(nullptr);
    launcherWindows = LauncherWindows{};
}

// The own address for the addresses the host name resolves to and those of
// the interfaces that are up and not loopback, every byte three digits wide.
TEST(OwnAddress, AHostNameOnlyOnLoopbackShowsAnInterfaceAddress) {
    const struct {
        const char* name;
        std::vector<const char*> resolved, interfaces;
        std::string shown;
    } cases[] = {
        {"a real address", {"fe80::1", "192.168.0.5", "10.0.0.7"}, {"10.0.0.9"}, "192.168.000.005"},
        {"only loopback, with an interface", {"::1", "127.0.1.1"}, {"fe80::2", "10.0.0.7", "172.16.4.20"},
         "010.000.000.007"},
        {"only loopback, without an interface", {"127.0.0.1"}, {}, "127.000.000.001"},
        {"only loopback without IPv4, with an interface", {"::1"}, {"10.0.0.7"}, "010.000.000.007"},
        {"no IPv4 address", {"::1"}, {"fe80::2"}, ""},
    };
    auto addresses = [](const std::vector<const char*>& texts) {
        std::vector<QHostAddress> list;
        for (const char* text : texts) list.emplace_back(QString::fromLatin1(text));
        return list;
    };
    for (const auto& c : cases)
        EXPECT_EQ(ownAddressText(addresses(c.resolved), addresses(c.interfaces)), c.shown) << c.name;
}

// A map that sets no unit limit: the new-game dialog shows no limit as it
// shows the others, and a joiner is sent the same grid.
TEST_F(LauncherForm, AMapWithoutAUnitLimitShowsAndSendsNoLimit) {
    static std::vector<std::string> cells, sentCells;
    setModalRunner([](QWidget& shown) {
        auto& dialog = static_cast<TnewGameDlg&>(shown);
        cells.clear();
        sentCells.clear();
        for (int32_t c = 1; c <= 4; ++c) cells.push_back(latin1Bytes(dialog.StringGrid1->item(2, c)->text()));
        const std::vector<uint8_t> grid = dialog.cellValues();
        std::size_t at = 1;
        EXPECT_TRUE(readMessageTexts(grid, at, 20, &sentCells));
        return 2;
    });
    TnewGameDlg dialog;
    TForm1& f = startOnTheDuel(dialog);
    f.Button1->click();
    const std::vector<std::string> noLimit(4, "999999");
    EXPECT_EQ(cells, noLimit);
    ASSERT_EQ(sentCells.size(), 20u);
    EXPECT_EQ(std::vector<std::string>(sentCells.begin() + 4, sentCells.begin() + 8), noLimit);
    EXPECT_EQ(std::vector<std::string>(sentCells.begin() + 8, sentCells.begin() + 12), noLimit) << "as the tonnage";
    setModalRunner(nullptr);
    launcherWindows = LauncherWindows{};
}

// A second host on one machine: the game's port is taken, so the user is
// told why and the new-game dialog offers no network seat; once the port is
// free again it does.
TEST_F(LauncherForm, AHostThatCannotListenSaysSoAndOffersNoNetworkSeat) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::AnyIPv4, 60422)) << "the game port is taken";
    std::vector<std::string> told;
    setMessageBoxHandler([&told](const std::string&, const std::string& text) { told.push_back(text); });
    std::vector<bool> offered;
    setModalRunner([&offered](QWidget& shown) {
        auto& dialog = static_cast<TnewGameDlg&>(shown);
        bool network = true;
        for (int32_t n = 1; n <= 4; ++n) {
            const auto* model = qobject_cast<QStandardItemModel*>(dialog.ComboBox[n]->model());
            network = network && model->item(kSeatNetwork)->isEnabled();
        }
        offered.push_back(network);
        return 2;
    });
    TnewGameDlg dialog;
    TForm1& f = startOnTheDuel(dialog);
    f.Button1->click();
    EXPECT_EQ(told, std::vector<std::string>{std::string(interfaceTextOf(574)) + " The specified address is already in use."});
    holder.close();
    f.Button1->click();
    EXPECT_EQ(offered, (std::vector<bool>{false, true}));
    EXPECT_EQ(told.size(), 1u);
    setModalRunner(nullptr);
    launcherWindows = LauncherWindows{};
}

// A wrong password for an e-mail turn: told so, and no game.
TEST_F(LauncherForm, AWrongPasswordPlaysNoTurn) {
    std::string told;
    setMessageBoxHandler([&told](const std::string&, const std::string& text) { told = text; });
    TnewPassword password;
    password.FormCreate();
    launcherWindows.newPassword = &password;
    TForm1& f = start();
    click("duell.map");
    phaseState.aktPlr = 1;
    std::snprintf(gameFileState.passwords[1], kPasswordSize, "geheim");
    scramblePassword(gameFileState.passwords[1]);
    f.Button1->setText(QString::fromLatin1(interfaceTextOf(11)));
    setModalRunner([](QWidget& shown) {
        static_cast<TnewPassword&>(shown).Edit1->setText(QStringLiteral("falsch"));
        return 1;
    });
    f.Button1->click();
    EXPECT_EQ(told, interfaceTextOf(13));
    EXPECT_TRUE(f.Button1->isEnabled()) << "the launcher stays usable";
    EXPECT_TRUE(f.ListBox1->isEnabled());
    setModalRunner(nullptr);
    launcherWindows = LauncherWindows{};
}

}  // namespace

namespace {

// The sound box starts the audio library once; a library that cannot start
// leaves the box unchecked for the rest of the run.
TEST_F(LauncherForm, TheSoundBoxStartsTheSoundOnce) {
    TForm1& f = start();
    soundHooks.loopbackDevice = true;
    f.CheckBox2->setChecked(true);
    EXPECT_TRUE(f.CheckBox2->isChecked());
    EXPECT_EQ(displaySettings.soundOff, 0);
    EXPECT_EQ(seatState.optionFlags[kOptSoundOn], 1);
    EXPECT_TRUE(f.Button3->isEnabled());
    EXPECT_TRUE(f.CheckBox3->isEnabled());
    EXPECT_EQ(readSettingsFile(readBytes("Settings.Dat")).optionFlags[kOptSoundOn], 1);
    f.CheckBox2->setChecked(false);
    EXPECT_FALSE(f.Button3->isEnabled());
    EXPECT_EQ(seatState.optionFlags[kOptSoundOn], 0);
    closeSound();
    soundHooks.loopbackDevice = false;

    // A library that failed to start: the box unchecks itself.
    launcherState.soundStartTried = 1;
    displaySettings.soundOff = 1;
    f.CheckBox2->setChecked(true);
    EXPECT_FALSE(f.CheckBox2->isChecked());
    EXPECT_EQ(seatState.optionFlags[kOptSoundOn], 0);
}

// Without sound no title plays, so none is shown: a music folder chosen
// before the sound was started, and the sound that then fails to start.
TEST_F(LauncherForm, WithoutSoundNoMusicTitleIsShown) {
    TForm1& f = start();
    fs::create_directories("Musik");
    std::ofstream("Musik/eins.mp3") << "kein Klang";
    const FileDialogHandler files = setFileDialogHandler([](const FileDialogRequest&, std::string& path) {
        path = (fs::current_path() / "Musik" / "eins.mp3").string();
        return true;
    });
    ASSERT_TRUE(f.Button3->isEnabled());
    f.Button3->click();
    EXPECT_EQ(displaySettings.musicFileCount, 1);
    EXPECT_EQ(shown(f.Label6), "None");
    launcherState.soundStartTried = 1;
    displaySettings.soundOff = 1;
    f.CheckBox2->setChecked(true);
    EXPECT_FALSE(f.CheckBox2->isChecked());
    EXPECT_EQ(shown(f.Label6), "None");
    picture(f, "launcher_without_sound");
    setFileDialogHandler(files);
}

}  // namespace

namespace {

// The entries chosen in the start-units dialog reach the composed game file:
// the design's name line, and a reinforcement's arrival condition.
TEST_F(LauncherForm, TheChosenUnitsAreComposedIntoTheGameFile) {
    TShowUni sheet;
    TchooseStartup units;
    TForm1& f = startOnTheFortress(sheet, units);
    setModalRunner([&units](QWidget&) {
        const QList<QListWidgetItem*> found = units.ListBox1->findItems(QStringLiteral("Wolf WF-2"), Qt::MatchExactly);
        if (found.isEmpty()) return 2;
        units.ListBox1->setCurrentItem(found.front());
        units.ListBox1Click();
        units.Edit2->setText(QStringLiteral("Kurt"));
        units.Button2->click();
        units.ListBox2->setCurrentRow(0);
        units.ListBox2Click();
        units.Button9->click();
        return 1;
    });
    ASSERT_TRUE(f.chooseUnits(0, 3));
    ASSERT_EQ(launcherState.chosenUnitNames[0].size(), 1u);
    EXPECT_EQ(launcherState.chosenUnitNames[0][0].rfind("*Wolf WF-2 (Kurt;", 0), 0u)
        << launcherState.chosenUnitNames[0][0];
    ASSERT_TRUE(f.setupMap());
    const int32_t handle = packedBufferTable.gameFileBuffer;
    ASSERT_GE(handle, 0);
    const PackedBuffer& buffer = packedBufferTable.buffers[handle];
    const std::string payload(reinterpret_cast<const char*>(buffer.data) + buffer.position,
                              buffer.size - buffer.position);
    EXPECT_NE(payload.find("Wolf WF-2\n"), std::string::npos);
    EXPECT_NE(payload.find(std::string("Kurt\n")), std::string::npos);
    EXPECT_NE(payload.find(std::string("\x26\x01\x64\x00", 4)), std::string::npos) << "arrives as a reinforcement";
    releasePackedBuffer(handle);
    packedBufferTable.gameFileBuffer = -1;
    for (auto& names : launcherState.chosenUnitNames) names.clear();
    setModalRunner(nullptr);
    launcherWindows = LauncherWindows{};
}

// The second player begins with nothing chosen: no design selected, no
// pilot, and "w\xe4hlen" takes nothing until a design is clicked.
TEST_F(LauncherForm, TheSecondPlayerBeginsWithoutTheFirstPlayersChoice) {
    TShowUni sheet;
    TchooseStartup units;
    TForm1& f = startOnTheFortress(sheet, units);
    setModalRunner([&units](QWidget&) {
        const QList<QListWidgetItem*> found = units.ListBox1->findItems(QStringLiteral("Hase HS-1"), Qt::MatchExactly);
        if (found.isEmpty()) return 2;
        units.ListBox1->setCurrentItem(found.front());
        units.ListBox1Click();
        units.Button2->click();
        return 1;
    });
    ASSERT_TRUE(f.chooseUnits(0, 3));
    ASSERT_EQ(launcherState.chosenUnitNames[0].size(), 1u);
    bool nothingChosen = false;
    setModalRunner([&](QWidget&) {
        EXPECT_TRUE(units.ListBox1->selectedItems().isEmpty());
        EXPECT_EQ(units.ListBox1->currentItem(), nullptr);
        for (const QLineEdit* pilot : {units.Edit2, units.Edit3, units.Edit4}) EXPECT_EQ(latin1Bytes(pilot->text()), "");
        EXPECT_FALSE(units.Button2->isEnabled());
        picture(units, "start_units_second_player");
        units.Button2->click();
        nothingChosen = units.ListBox2->count() == 0;
        return 2;
    });
    f.chooseUnits(1, 3);
    EXPECT_TRUE(nothingChosen);
    for (auto& names : launcherState.chosenUnitNames) names.clear();
    setModalRunner(nullptr);
    launcherWindows = LauncherWindows{};
}

}  // namespace

// A queued turn file goes to a mail server on this machine through the
// launcher's client socket; the server gets it whole and the queue empties.
TEST_F(LauncherForm, AQueuedTurnFileIsMailedThroughTheClientSocket) {
    TForm1& f = start();
    launcherWindows.Form1 = &f;
    const std::string turn = "turn file bytes\n\x01\x02\xff of the second turn";
    std::ofstream("eMail/bob_002_Waffenphase.vzm", std::ios::binary) << turn;
    seatState.emailGame = 1;
    std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "hans@example.org");
    std::snprintf(netState.smtpServer, sizeof netState.smtpServer, "127.0.0.1");
    std::snprintf(netState.mailQueue[0].recipient, kNetTextSize, "bob@example.org");
    std::snprintf(netState.mailQueue[0].path, kNetTextSize, "eMail\\bob_002_Waffenphase.vzm");
    netState.mailQueueCount = 1;

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    netState.smtpPort = server.serverPort();
    QByteArray received;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = server.nextPendingConnection();
        peer->write("220 localhost ESMTP\r\n");
        QObject::connect(peer, &QTcpSocket::readyRead, [&received, peer] {
            const QByteArray bytes = peer->readAll();
            const bool inData = received.contains("DATA\r\n") && !received.contains("\r\n.\r\n");
            received += bytes;
            if (inData && received.contains("\r\n.\r\n")) peer->write("250 queued\r\n");
            else if (bytes.startsWith("DATA")) peer->write("354 go ahead\r\n");
            else if (bytes.startsWith("QUIT")) {
                peer->write("221 bye\r\n");
                peer->disconnectFromHost();
            } else if (!inData) peer->write("250 ok\r\n");
        });
    });
    f.sendeEineEMail(netState.mailQueue[0].recipient, netState.mailQueue[0].path);
    for (int32_t i = 0; i < 1000 && netState.mailQueueCount > 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    launcherWindows.Form1 = nullptr;
    EXPECT_EQ(netState.mailQueueCount, 0);
    EXPECT_TRUE(received.contains("RCPT To:<bob@example.org>\r\n"));
    EXPECT_TRUE(received.contains("filename=\"bob_002_Waffenphase.vzm\""));
    const QByteArray encoded = QByteArray::fromStdString(turn).toBase64();
    EXPECT_TRUE(received.contains(encoded)) << received.toStdString();
    EXPECT_TRUE(received.endsWith("QUIT\r\n"));
    EXPECT_EQ(shown(f.stStatus), "");
}

namespace {

// A press and release where a person clicks the control: through the window
// system's way in, which holds back what a modal window blocks.
void personClick(QWidget* control, QPoint at) {
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, control->mapTo(window, at));
}

void personClick(QWidget* control) { personClick(control, control->rect().center()); }

void personClickLine(QListWidget* list, int32_t line) {
    list->scrollToItem(list->item(line));
    personClick(list->viewport(), list->visualItemRect(list->item(line)).center());
}

int32_t lineShowing(const QListWidget* list, const char* text) {
    for (int32_t i = 0; i < list->count(); ++i)
        if (list->item(i)->text().contains(QLatin1String(text))) return i;
    return -1;
}

// Whether Qt holds a window's input back for a modal window.
class BlockWatch : public QObject {
public:
    bool blocked = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked) blocked = true;
        if (event->type() == QEvent::WindowUnblocked) blocked = false;
        return QObject::eventFilter(watched, event);
    }
};

// The offscreen platform carries no drag between windows; this drops as the
// window system's drag does: enter, move and drop at the window under the
// cursor, and none of it at a window a modal one blocks.
void personDrop(QWidget* target, QPoint at, const PartOrigin& part, const BlockWatch& watch) {
    if (watch.blocked) return;
    QWidget* window = target->window();
    QWindow* handle = window->windowHandle();
    const QPoint inWindow = target->mapTo(window, at);
    std::unique_ptr<QMimeData> data(partMimeData(part));
    QDragEnterEvent enter(inWindow, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &enter);
    QDragMoveEvent move(inWindow, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QDropEvent dropped(inWindow, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &dropped);
}

// The unit editor opened by the launcher's button is modal; the record sheet
// serves it and takes a click that chooses the armour location and a weapon
// dropped on an empty line.
TEST_F(LauncherForm, TheEditorFromTheLauncherTakesPartsOnItsSheet) {
    TForm1& f = start();
    f.show();
    designerState = DesignerState{};
    TShowUni sheet;
    sheet.FormCreate();
    TbuildAUnit editor(sheet);
    editor.FormCreate();
    launcherWindows.showUni = &sheet;
    launcherWindows.buildAUnit = &editor;
    BlockWatch watch;
    sheet.winId();
    sheet.windowHandle()->installEventFilter(&watch);
    QString location;
    std::string placed;
    QTimer::singleShot(0, &editor, [&] {
        personClick(editor.Button4);
        personClick(editor.Button9);
        QListWidget* arm = sheet.slotLists[kLocRightArm];
        const int32_t shoulder = lineShowing(arm, "Schulter");
        const int32_t free = lineShowing(arm, "Leer");
        const int32_t laser = lineShowing(editor.ListBox2, "Mittl. Laser");
        if (shoulder >= 0 && free >= 0 && laser >= 0) {
            personClickLine(arm, shoulder);
            location = editor.Label17->text();
            personClickLine(editor.ListBox2, laser);
            const PartOrigin part{-1, laser, editor.partListIds[static_cast<std::size_t>(laser)]};
            personDrop(arm->viewport(), arm->visualItemRect(arm->item(free)).center(), part, watch);
            placed = latin1Bytes(arm->item(free)->text());
            const QString folder = QString::fromStdString(home.string()) + "/";
            editor.grab().save(folder + "launcher_editor_laser.png");
            sheet.grab().save(folder + "launcher_editor_laser_sheet.png");
        }
        personClick(editor.Button5);
    });
    personClick(f.Button6);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(latin1Bytes(location), latin1Bytes(designer_texts::nameString(270 + kLocRightArm)));
    EXPECT_NE(placed.find("Mittl. Laser"), std::string::npos) << placed;
    launcherWindows = LauncherWindows{};
}

}  // namespace
