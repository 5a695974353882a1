/*
 * Provides the launcher's main window: a list of maps, saved games and turn files, with details of
 * the selected one, plus display, sound and language settings and the buttons that open the other
 * windows. FormCreate sets things up in order: log, random seed, file list, stored settings,
 * databases, texts, and then the last file used. Most controls call saveSettings, which does
 * nothing while launcherState.settingsLoading is nonzero; FormCreate clears it at the end. The
 * selected file lives in gameFileState.currentFileName with its folder, while the list shows names
 * without the folder.
 */
#include "launcher/window/launcher_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/placed.h"
#include "launcher/window/radio_group.h"
#include "net/net_state.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_texts.h"
#include "platform/qt/screen_place.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "unitdesigner/window/designer_texts.h"

using designer_texts::interfaceString;

namespace {

// The list order is the index stored as resolutionItem in the settings.
const char* const kResolutions[] = {"320*200", "640*480", "800*600", "1024*768", "1280*960", "1600*1200",
                                    "1920*1440"};
// Must equal the number of entries above; loadSettings uses it to check a stored index.
constexpr int32_t kResolutionCount = 7;

// A button with its caption and geometry; the size defaults to 128 by 25.
QPushButton* pushButton(QWidget* parent, const char* name, const char* caption, int x, int y, int w = 128,
                        int h = 25) {
    return placed(new QPushButton(latin1(caption), parent), name, x, y, w, h);
}

QLabel* label(QWidget* parent, const char* name, const char* caption, int x, int y, int w, int h = 17) {
    return placed(new QLabel(latin1(caption), parent), name, x, y, w, h);
}

// The interface text that tells a player why a file cannot be read.
int32_t unreadableFileText(UnreadableFile kind) {
    // Maps a reason to an interface text number. cannotOpen, and any value outside the switch,
    // fall through to 577.
    switch (kind) {
    case UnreadableFile::damaged: return 575;
    case UnreadableFile::notTheGames: return 576;
    case UnreadableFile::cannotOpen: break;
    }
    return 577;
}

}  // namespace

// Returns the day, month and year without leading zeros, then the time with two-digit fields. Any
// failure gives an empty string.
std::string formatFileDate(const char* path) {
    // As the game reads it: a file it may not write has no date.
    const std::string resolved = resolvePathNoCase(path);
    struct stat status {};
    if (::access(resolved.c_str(), R_OK | W_OK) != 0 || ::stat(resolved.c_str(), &status) != 0) return {};
    std::tm local{};
    if (!::localtime_r(&status.st_mtime, &local)) return {};
    char date[64];
    std::snprintf(date, sizeof date, "%d.%d.%d   %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return date;
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Gorvantide 3D"));
    setFixedSize(536, 440);
    keepInsideScreen(*this);

    ListBox1 = placed(new QListWidget(this), "ListBox1", 8, 8, 250, 262);
    GroupBox3 = placed(new QGroupBox(latin1("Kartendaten"), this), "GroupBox3", 8, 276, 250, 120);
    Label7 = label(GroupBox3, "Label7", "Name:", 8, 18, 234);
    Label8 = label(GroupBox3, "Label8", "Spieler:", 8, 36, 234);
    Label9 = label(GroupBox3, "Label9", "Gr\xf6\xdf" "e:", 8, 54, 234);
    Label2 = label(GroupBox3, "Label2", "Datum:", 8, 72, 234);
    Button9 = pushButton(GroupBox3, "Button9", "Info", 8, 92, 80, 22);
    for (QLabel* shown : {Label7, Label8, Label9, Label2}) shown->setTextFormat(Qt::PlainText);

    ListBox2 = placed(new QListWidget(this), "ListBox2", 266, 8, 96, 116);
    for (const char* item : kResolutions) ListBox2->addItem(latin1(item));
    RadioGroup1 = placed(new RadioGroup(this, "RadioGroup1", "Farbtiefe", {"16 Bit", "32 Bit"}), "RadioGroup1", 368, 8,
                     78, 58);
    RadioGroup2 = placed(new RadioGroup(this, "RadioGroup2", "Z-Buffer", {"16 Bit", "32 Bit"}), "RadioGroup2", 452, 8,
                     78, 58);
    CheckBox1 = placed(new QCheckBox(latin1("Windowed"), this), "CheckBox1", 370, 72, 160, 20);

    GroupBox1 = placed(new QGroupBox(latin1("Sound"), this), "GroupBox1", 266, 128, 264, 96);
    CheckBox2 = placed(new QCheckBox(latin1("Sound"), GroupBox1), "CheckBox2", 8, 18, 120, 20);
    CheckBox3 = placed(new QCheckBox(latin1("Musik"), GroupBox1), "CheckBox3", 132, 18, 124, 20);
    Label5 = label(GroupBox1, "Label5", "Musi:", 8, 42, 44);
    Label6 = label(GroupBox1, "Label6", "None", 54, 42, 202);
    Label6->setTextFormat(Qt::PlainText);
    Button3 = pushButton(GroupBox1, "Button3", "Load Musi", 8, 64, 120, 24);

    RadioGroup3 = placed(new RadioGroup(this, "RadioGroup3", "Sprache", {"Deusch", "English"}, 2), "RadioGroup3", 266,
                     228, 264, 44);
    RadioGroup3->setItemIndex(0);

    Button4 = pushButton(this, "Button4", "eigene IP-Adr.", 266, 280);
    Button6 = pushButton(this, "Button6", "Einheiteneditor", 402, 280);
    Button7 = pushButton(this, "Button7", "Optionen", 266, 310);
    Button8 = pushButton(this, "Button8", "Hilfe", 402, 310);
    Button5 = pushButton(this, "Button5", "Einsteigen", 266, 340);
    Button1 = pushButton(this, "Button1", "Neues Spiel", 402, 340);
    Button1->setEnabled(false);
    Button2 = pushButton(this, "Button2", "Abbruch", 402, 370);
    // Hidden and 1 by 1 pixel, yet still connected to Button10Click through the table below.
    Button10 = pushButton(this, "Button10", "", 0, 0, 1, 1);
    Button10->hide();

    Label3 = label(this, "Label3", "Version:", 8, 404, 81);
    Label1 = label(this, "Label1", "1.10 a", 92, 404, 81);
    Label4 = label(this, "Label4", "(23.05.2004)", 176, 404, 81);
    stStatus = label(this, "stStatus", "", 8, 420, 520);

    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { ListBox1Click(); });
    connect(ListBox2, &QListWidget::itemSelectionChanged, this, [this] { ListBox2Click(); });
    // Colour depth, depth buffer and windowed changes go through ListBox2Click, which only saves
    // the settings.
    connect(RadioGroup1, &RadioGroup::itemChosen, this, [this] { ListBox2Click(); });
    connect(RadioGroup2, &RadioGroup::itemChosen, this, [this] { ListBox2Click(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { ListBox2Click(); });
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { CheckBox2Click(); });
    connect(CheckBox3, &QCheckBox::toggled, this, [this] { CheckBox3Click(); });
    connect(RadioGroup3, &RadioGroup::itemChosen, this, [this] { RadioGroup3Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Each lambda copies its member pointer through an init-capture, since a structured binding
    // cannot be captured directly before C++20.
    const std::pair<QPushButton*, void (TForm1::*)()> handlers[] = {
        {Button1, &TForm1::Button1Click}, {Button3, &TForm1::Button3Click}, {Button4, &TForm1::Button4Click},
        {Button5, &TForm1::Button5Click}, {Button6, &TForm1::Button6Click}, {Button7, &TForm1::Button7Click},
        {Button8, &TForm1::Button8Click}, {Button9, &TForm1::Button9Click}, {Button10, &TForm1::Button10Click}};
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    // Both sockets exist before installNetwork runs.
    ServerSocket = new QTcpServer(this);
    ServerSocket->setObjectName(QStringLiteral("ServerSocket"));
    ClientSocket = new QTcpSocket(this);
    ClientSocket->setObjectName(QStringLiteral("ClientSocket"));
    installNetwork();
}

void TForm1::FormCreate() {
    openLog();
    randomizeSeed();
    // seeds.Zuffi is drawn only after the generator has been seeded.
    seeds.Zuffi = gameRand();
    lookForMapFiles();
    CheckBox2->setEnabled(true);
    // Settings come before Language because Language loads texts for the stored language and reads
    // the stored file. Toggles made here reach their handlers, but saveSettings skips them while
    // loading.
    loadSettings();
    // Set again from the flags, in case no settings file was read.
    CheckBox2->setChecked(seatState.optionFlags[kOptSoundOn] != 0);
    dirTextureDatabase();
    dirObjectDatabase();
    dirSoundDatabase();
    dirUnitDatabase();
    Language();
    // The last file again, by its name without the folder.
    const std::string current = gameFileState.currentFileName;
    // The list holds names without a folder, so the text after the first backslash is compared:
    // "maps\\x.map" gives "x.map".
    const int slash = findNthChar(current.c_str(), '\\', 1, 0);
    const std::string name = slash < 0 ? current : current.substr(slash + 1);
    int32_t row = -1;
    for (int32_t i = 0; i < ListBox1->count() && row < 0 && !name.empty(); ++i)
        if (equalNoCase(latin1Bytes(ListBox1->item(i)->text()), name)) row = i;
    // Row -1, when no match is found, leaves nothing selected.
    selectFileRow(row);
    ListBox1Click();
    // From here on, changes are saved.
    launcherState.settingsLoading = 0;
}

void TForm1::Language() {
    std::string why;
    // Unreadable texts end the program. The list of player names and passwords is emptied on every
    // language change.
    if (!loadTexts(gameSetupNames.language, &why)) fatalError("Error at loading texts!", why);
    useGermanQtTexts(gameSetupNames.language == languageGerman);
    Button1->setEnabled(loadMapData(gameFileState.currentFileName));
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        gameSetupNames.playerNames[p][0] = '\0';
        gameFileState.passwords[p][0] = '\0';
    }
    for (QLabel* version : {Label1, Label3, Label4}) version->setFixedWidth(81);
    RadioGroup1->setTitle(interfaceString(20));
    RadioGroup2->setTitle(interfaceString(21));
    CheckBox1->setText(interfaceString(22));
    GroupBox3->setTitle(interfaceString(23));
    Label7->setText(interfaceString(16));
    Label8->setText(interfaceString(3) + QStringLiteral(": "));
    Label9->setText(interfaceString(18));
    Label2->setText(interfaceString(15));
    GroupBox1->setTitle(interfaceString(24));
    CheckBox2->setText(interfaceString(25));
    CheckBox3->setText(interfaceString(26));
    Label5->setText(interfaceString(27));
    const std::pair<QPushButton*, int32_t> buttons[] = {{Button9, 28}, {Button3, 29}, {Button4, 30}, {Button6, 31},
                                                        {Button7, 32}, {Button2, 33}, {Button8, 34}, {Button5, 35},
                                                        {Button1, 36}};
    for (const auto& [button, number] : buttons) button->setText(interfaceString(number));
    const std::pair<QWidget*, int32_t> hints[] = {
        {ListBox1, 37}, {ListBox2, 38}, {RadioGroup1, 39}, {RadioGroup2, 40}, {CheckBox1, 41}, {GroupBox3, 42},
        {Label7, 43},   {Label8, 44},   {Label9, 45},      {Label2, 46},      {GroupBox1, 47}, {CheckBox2, 48},
        {CheckBox3, 49}, {Label5, 50},  {Button9, 51},     {Button3, 52},     {Button4, 53},   {Button6, 54},
        {Button7, 55},  {Button2, 56},  {Button8, 57},     {Button5, 58},     {Button1, 59}};
    for (const auto& [control, number] : hints) control->setToolTip(interfaceString(number));
    RadioGroup3->setTitle(interfaceString(534));
    RadioGroup3->setToolTip(interfaceString(535));
}

void TForm1::FormClose() {
    closeSound();
    if (gameWindowCalls.releaseWindow) gameWindowCalls.releaseWindow();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the launcher quits the application, even while other windows are open.
    FormClose();
    event->accept();
    // The program ends with its launcher, whatever other window is open.
    QCoreApplication::quit();
}

// With mail still queued and nothing sending, mailAndClose runs instead of a plain close.
void TForm1::Button2Click() {
    // Mails left by a failed send are offered again before the launcher closes.
    if (seatState.emailGame && netState.mailQueueCount > 0 && !netState.mailSending) mailAndClose();
    else close();
}

// ---- File list and selection ----

void TForm1::lookForMapFiles() {
    // The three listings are merged and sorted without regard to case; the sort is stable, so
    // names equal apart from case keep their folder order. Signals are blocked so adding rows does
    // not call ListBox1Click.
    std::vector<std::string> names;
    for (const auto& [folder, extension] : {std::pair{"maps", ".map"}, {"maps", ".sav"}, {"eMail", ".vzm"}}) {
        const std::vector<std::string> found = listFolderFiles(folder, extension);
        names.insert(names.end(), found.begin(), found.end());
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return lessNoCase(a, b); });
    const QSignalBlocker quiet(ListBox1);
    for (const std::string& name : names) ListBox1->addItem(latin1(name));
}

// Signals are blocked, so the caller has to call ListBox1Click itself. A row out of range leaves
// nothing selected.
void TForm1::selectFileRow(int32_t row) {
    const QSignalBlocker quiet(ListBox1);
    ListBox1->clearSelection();
    if (row >= 0 && row < ListBox1->count()) ListBox1->setCurrentRow(row);
}

void TForm1::ListBox1Click() {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty()) return;
    const std::string item = latin1Bytes(selected.front()->text());
    // The folder comes back from the extension: .vzm files live in eMail and every other file in
    // maps.
    const bool turnFile = endsWithNoCase(item, ".vzm");
    copyText(gameFileState.currentFileName, sizeof gameFileState.currentFileName,
             (turnFile ? "eMail\\" : "maps\\") + item);
    std::string why;
    const bool readable = loadMapData(gameFileState.currentFileName, &why);
    Button1->setEnabled(readable);
    // Button1's caption and hint follow the file: 36 and 59 by default, 11 and 60 for .vzm, 10 and
    // 61 for .sav.
    int32_t caption = 36, hint = 59;
    if (turnFile) {
        caption = 11;
        hint = 60;
    } else if (endsWithNoCase(gameFileState.currentFileName, ".sav")) {
        caption = 10;
        hint = 61;
    }
    Button1->setText(interfaceString(caption));
    Button1->setToolTip(interfaceString(hint));
    if (!readable) {
        Label7->setText(interfaceString(16));
        Label8->setText(interfaceString(3) + QStringLiteral(": "));
        Label9->setText(interfaceString(18));
        Label2->setText(interfaceString(15));
        // A greyed-out button alone would leave the user guessing. He reads
        // what is wrong in his language; the reader's own words, for whoever
        // looks into the file, go to the hint and the log.
        const std::string line = std::string("Cannot read ") + gameFileState.currentFileName + ": " + why;
        const QString told = interfaceString(unreadableFileText(unreadableFileKind(gameFileState.currentFileName)));
        // The text is elided to the label's width, while the tooltip keeps the reader's full line.
        stStatus->setText(QFontMetrics(stStatus->font()).elidedText(told, Qt::ElideRight, stStatus->width()));
        stStatus->setToolTip(latin1(line));
        logFormat("%s\n", line.c_str());
        unreadableFileShown = true;
    } else if (unreadableFileShown) {
        stStatus->clear();
        stStatus->setToolTip(QString());
        unreadableFileShown = false;
    }
    saveSettings();
}

// The date label is set before reading, so it shows even when the read fails. ::loadMapData calls
// the global reader, not this member.
bool TForm1::loadMapData(const char* path, std::string* why) {
    Label2->setText(interfaceString(15) + latin1(formatFileDate(path)));
    if (!::loadMapData(path, why)) return false;
    Label7->setText(interfaceString(16) + latin1(gameSetupNames.mapTitle));
    Label8->setText(latin1(std::string(interfaceTextOf(3)) + ": " + definedPlayersText()));
    Label9->setText(interfaceString(18) + QString::number(mapState.mapWidth) + QStringLiteral(" * ") +
                    QString::number(mapState.mapHeight));
    return true;
}

// ---- Settings ----

void TForm1::saveSettings() {
    // Skipped while settings are loading. A resolution of -1 means no row is selected, and the
    // current file is stored only when a list row is selected.
    if (launcherState.settingsLoading) return;
    SettingsFile file;
    std::copy(std::begin(seatState.optionFlags), std::end(seatState.optionFlags), file.optionFlags);
    file.viewDistance = displaySettings.viewDistance;
    file.nrSnowFlakes = weatherState.nrSnowFlakes;
    file.smtpServer = netState.smtpServer;
    file.musicFolder = displaySettings.musicFolder;
    file.language = gameSetupNames.language;
    file.resolutionItem = ListBox2->selectedItems().isEmpty() ? -1 : ListBox2->currentRow();
    file.colourDepthItem = RadioGroup1->itemIndex();
    file.depthBufferItem = RadioGroup2->itemIndex();
    file.windowed = CheckBox1->isChecked() ? 1 : 0;
    if (!ListBox1->selectedItems().isEmpty()) file.currentMapFile = gameFileState.currentFileName;
    saveSettingsFile(file);
}

void TForm1::loadSettings() {
    SettingsFile file;
    if (!loadSettingsFile(file)) return;
    // A field applies only when more fields were read than its index, so a shorter settings file
    // leaves the later values as they were.
    const int32_t read = file.fieldsRead;
    uint8_t* flags = seatState.optionFlags;
    if (read > settingsSwitches) {
        for (int32_t i = 0; i < kOptionFlagCount; ++i) flags[i] = file.optionFlags[i] ? 1 : 0;
        CheckBox2->setChecked(flags[kOptSoundOn] != 0);
        CheckBox3->setChecked(flags[kOptMusicOn] != 0);
        // Sound that failed to start forces both sound and music off, whatever the file says.
        if (displaySettings.soundOff) {
            CheckBox2->setChecked(false);
            flags[kOptSoundOn] = flags[kOptMusicOn] = 0;
        }
    }
    if (read > settingsViewDistance) displaySettings.viewDistance = file.viewDistance;
    if (read > settingsSnowFlakes) weatherState.nrSnowFlakes = file.nrSnowFlakes;
    if (read > settingsSmtpServer) copyText(netState.smtpServer, sizeof netState.smtpServer, file.smtpServer);
    if (read > settingsMusicFolder) {
        copyText(displaySettings.musicFolder, sizeof displaySettings.musicFolder, file.musicFolder);
        // The music folder is scanned only when sound works and a folder is set; music plays only
        // when both flags are on.
        if (!displaySettings.soundOff && !file.musicFolder.empty()) {
            scanMusicFolder(displaySettings.musicFolder);
            if (displaySettings.musicFileCount > 0 && flags[kOptSoundOn] && flags[kOptMusicOn]) {
                stopMusicChannel();
                playRandomTitle();
            }
        }
    }
    // Values no control offers keep the controls as they are.
    if (read > settingsLanguage && (file.language == 0 || file.language == 1)) {
        gameSetupNames.language = file.language;
        RadioGroup3->setItemIndex(file.language);
    }
    // -1 is accepted and leaves no resolution selected.
    if (read > settingsResolution && file.resolutionItem >= -1 && file.resolutionItem < kResolutionCount) {
        ListBox2->clearSelection();
        if (file.resolutionItem >= 0) ListBox2->setCurrentRow(file.resolutionItem);
    }
    if (read > settingsColourDepth && file.colourDepthItem >= -1 && file.colourDepthItem < 2)
        RadioGroup1->setItemIndex(file.colourDepthItem);
    if (read > settingsDepthBuffer && file.depthBufferItem >= -1 && file.depthBufferItem < 2)
        RadioGroup2->setItemIndex(file.depthBufferItem);
    if (read > settingsWindowed) CheckBox1->setChecked(file.windowed == 1);
    // The file name is copied even when it matches no list row; FormCreate then tries again with
    // the name after the folder.
    if (read > settingsCurrentFile && !file.currentMapFile.empty()) {
        copyText(gameFileState.currentFileName, sizeof gameFileState.currentFileName, file.currentMapFile);
        for (int32_t i = 0; i < ListBox1->count(); ++i) {
            if (equalNoCase(latin1Bytes(ListBox1->item(i)->text()), file.currentMapFile)) {
                selectFileRow(i);
                break;
            }
        }
    }
}

void TForm1::playRandomTitle() {
    const DisplaySettings& settings = displaySettings;
    if (settings.musicFileCount <= 0) return;
    // The pick is bounded both by the files found and by the size of the file array.
    const int32_t pick = gameRand() % std::min(settings.musicFileCount, kMusicFileCount);
    const std::string path = std::string(settings.musicFolder) + settings.musicFiles[pick];
    // Without sound LoadMusi takes the title but nothing plays.
    if (LoadMusi(path.c_str()) && soundOn()) Label6->setText(latin1(path));
}

void TForm1::ListBox2Click() { saveSettings(); }

void TForm1::CheckBox2Click() {
    LauncherState& launcher = launcherState;
    // initSound is tried at most once per run, on the first tick.
    if (CheckBox2->isChecked()) {
        if (!launcher.soundStartTried) {
            displaySettings.soundOff = initSound() ? 0 : 1;
            launcher.soundStartTried = 1;
        }
        if (displaySettings.soundOff) {
            // A library that failed stays off for the run.
            CheckBox2->setChecked(false);
            return;
        }
    }
    const bool on = CheckBox2->isChecked();
    Button3->setEnabled(on);
    // When the music box is unticked here, CheckBox3Click stops the music and clears the music
    // flag, so turning sound on again leaves music off.
    CheckBox3->setChecked(on && seatState.optionFlags[kOptMusicOn] != 0);
    CheckBox3->setEnabled(on);
    seatState.optionFlags[kOptSoundOn] = on ? 1 : 0;
    saveSettings();
}

void TForm1::CheckBox3Click() {
    if (!CheckBox3->isChecked()) {
        stopMusicChannel();
        seatState.optionFlags[kOptMusicOn] = 0;
    } else {
        // A new random title starts only when music files were found; the flag is set either way.
        if (displaySettings.musicFileCount > 0) {
            stopMusicChannel();
            playRandomTitle();
        }
        seatState.optionFlags[kOptMusicOn] = 1;
    }
    saveSettings();
}

void TForm1::RadioGroup3Click() {
    const int32_t chosen = RadioGroup3->itemIndex();
    // Choosing the language already in use does nothing.
    if (chosen < 0 || chosen == gameSetupNames.language) return;
    gameSetupNames.language = chosen;
    Language();
    relabelWindows();
    // Shows the selected file's details again in the new language before saving.
    ListBox1Click();
    saveSettings();
}
