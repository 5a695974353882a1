// The launcher's buttons that start games and open its dialogs: a new game
// set up in the new-game and start-units dialogs, a saved game or an
// e-mail turn continued, and the small buttons beside them.

#include <QCheckBox>
#include <QHostAddress>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkInterface>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "launcher/launcher.h"
#include "launcher/launcher_state.h"
#include "launcher/window/email_dialog.h"
#include "launcher/window/join_dialog.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/map_info_dialog.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/options_dialog.h"
#include "launcher/window/password_dialog.h"
#include "launcher/window/radio_group.h"
#include "launcher/window/run_modal.h"
#include "launcher/window/start_units_dialog.h"
#include "launcher/window/wait_dialog.h"
#include "net/net.h"
#include "net/net_state.h"
#include "net/qt/qt_sockets.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/window/build_units.h"

namespace {

// A joiner lets the host start its game run first.
constexpr uint32_t kJoinPause = 500;
// Resolutions of ListBox2; the first item reads 200 rows and gives 240.
constexpr int32_t kResolutions[7][2] = {{320, 240},  {640, 480},   {800, 600},  {1024, 768},
                                        {1280, 960}, {1600, 1200}, {1920, 1440}};

// The password dialog for the acting player, in the mode, captioned with
// the player; the typed text scrambled, or none when it was cancelled.
bool askPassword(uint8_t mode, char (&typed)[kPasswordSize]) {
    // Captions the dialog with the acting player's number plus an interface text; only a result of
    // 1 counts as given, and on any other result typed is left unfilled.
    TnewPassword& dialog = *launcherWindows.newPassword;
    // The clamp keeps both the caption and any later seat index inside 0 to kMaxPlayers - 1 even
    // when aktPlr is out of range.
    const int32_t player = std::clamp(phaseState.aktPlr, 0, kMaxPlayers - 1);
    dialog.setMode(mode);
    dialog.setWindowTitle(latin1(playerCaption(player + 1) + ", " + interfaceTextOf(12)));
    if (runModal(dialog) != 1) return false;
    copyText(typed, kPasswordSize, latin1Bytes(dialog.Edit1->text()));
    // Scrambled here so continueGame can compare it with the stored password, which is held
    // scrambled, by plain text comparison.
    scramblePassword(typed);
    return true;
}

// A new password for the acting player, stored scrambled; cancelled, the
// turn is played without one.
void setNewPassword() {
    char typed[kPasswordSize];
    // On cancel nothing is written, so the player's stored slot keeps whatever it held.
    if (askPassword(0, typed))
        copyText(gameFileState.passwords[std::clamp(phaseState.aktPlr, 0, 3)], kPasswordSize, typed);
}

// The first IPv4 address of a list, a loopback one only when asked; null
// when there is none.
QHostAddress firstIPv4(const std::vector<QHostAddress>& addresses, bool loopbackToo) {
    // The first match in list order wins; ownAddressText asks with loopbackToo true for the
    // resolved host addresses and false for interface addresses.
    for (const QHostAddress& address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol && (loopbackToo || !address.isLoopback()))
            return address;
    // A default QHostAddress is null, which callers test with isNull.
    return {};
}

}  // namespace

// Copies the launcher's display controls into the shared settings; both the start button and the
// join button call it before anything else.
void TForm1::takeDisplaySettings() {
    DisplaySettings& display = displaySettings;
    // With no selected row the index is -1 and the stored size stays unchanged; row 2, for
    // example, gives 800 by 600.
    const int32_t resolution = ListBox2->selectedItems().isEmpty() ? -1 : ListBox2->currentRow();
    if (resolution >= 0 && resolution < 7) {
        display.screenWidth = kResolutions[resolution][0];
        display.screenHeight = kResolutions[resolution][1];
    }
    // Item 0 means 16 bits and any other item means 32, for colour depth and z-buffer alike.
    display.colorDepth = RadioGroup1->itemIndex() == 0 ? 16 : 32;
    display.zBufferDepth = RadioGroup2->itemIndex() == 0 ? 16 : 32;
    seatState.optionFlags[kOptWindowed] = CheckBox1->isChecked() ? 1 : 0;
    // The checkbox means sound on, so its value is inverted: checked gives soundOff 0.
    display.soundOff = CheckBox2->isChecked() ? 0 : 1;
}

void TForm1::setStartControlsEnabled(bool enabled) {
    // These twelve controls are switched together; Buttons 8 to 10 and CheckBoxes 2 and 3 are not
    // in the list and keep their state.
    for (QWidget* control :
         std::initializer_list<QWidget*>{Button1, Button2, Button3, Button4, Button5, Button6, Button7, ListBox1,
                                         ListBox2, CheckBox1, RadioGroup1, RadioGroup2})
        control->setEnabled(enabled);
}

void TForm1::mailFailed() {
    // Everything is re-enabled first, then the start button, the join button and ListBox1 are
    // switched off again, leaving only the other controls usable.
    setStartControlsEnabled(true);
    for (QWidget* starter : std::initializer_list<QWidget*>{Button1, Button5, ListBox1}) starter->setEnabled(false);
}

void TForm1::openServer() {
    // The listening result decides whether the new-game dialog offers network seats, and it does
    // so before any error is reported.
    const bool listening = listenForJoiners();
    launcherWindows.newGameDlg->offerNetworkSeats(listening);
    if (listening) return;
    // A game without joiners still goes on; the user learns why none can come.
    const std::string reason = ServerSocket->serverError() == QAbstractSocket::AddressInUseError
                                   ? socketErrorText(10048)
                                   : latin1Bytes(ServerSocket->errorString());
    logFormat("Server: %s\n", reason.c_str());
    showMessageBox(kProgramTitle, interfaceTextOf(574) + std::string(" ") + reason);
}

void TForm1::leaveHostRole() {
    netRole.isServer = 0;
    netState.gameStartSent = 0;
    // closeServer is a hook that may be unset, so it is called only when present.
    if (netSockets.closeServer) netSockets.closeServer();
}

void TForm1::Button1Click() {
    takeDisplaySettings();
    // The button's caption picks the action: it is compared with two interface texts, and any
    // other caption starts a new game.
    const std::string caption = latin1Bytes(Button1->text());
    if (caption == interfaceTextOf(10)) continueGame(false);
    else if (caption == interfaceTextOf(11)) continueGame(true);
    else newGame();
}

void TForm1::continueGame(bool emailTurn) {
    // Controls stay off for the whole run; only a failed or cancelled password check turns them
    // back on.
    setStartControlsEnabled(false);
    if (emailTurn) {
        const int32_t player = std::clamp(phaseState.aktPlr, 0, kMaxPlayers - 1);
        // The acting player's name becomes this machine's own address text for the e-mail turn.
        copyText(netState.ownAddress, sizeof netState.ownAddress, gameSetupNames.playerNames[player]);
        // Copied into a std::string so that the comparisons with the typed char array compare text
        // rather than pointers.
        const std::string stored = gameFileState.passwords[player];
        // With no stored password the player may set one now, and the turn goes on whatever the
        // answer.
        if (stored.empty()) {
            setNewPassword();
        } else {
            char typed[kPasswordSize];
            const bool given = askPassword(1, typed);
            if (given && stored != typed) showMessageBox(kProgramTitle, interfaceTextOf(13));
            // A cancelled dialog returns silently, while a wrong password first shows a message;
            // in both cases the game does not run.
            if (!given || stored != typed) {
                setStartControlsEnabled(true);
                return;
            }
        }
    } else {
        // Everyone of a saved game plays here again; the computer seats come
        // from the file.
        for (int32_t p = 0; p < kMaxPlayers; ++p) seatState.localPlayers[p] = 1;
    }
    runGame();
    mailAndClose();
}

void TForm1::newGame() {
    // Any client connection is dropped before this machine sets itself up as host.
    ClientSocket->abort();
    openServer();
    // The server flag is set whether or not listening worked; every abandoned path below clears it
    // again through leaveHostRole.
    netRole.isServer = 1;
    TnewGameDlg& dialog = *launcherWindows.newGameDlg;
    dialog.Label7->setText(Label7->text());
    dialog.Label8->setText(Label8->text());
    dialog.Label9->setText(Label9->text());
    // Grid rows 1 to 4 hold battle value, unit count, tonnage and era, with one column per player,
    // so column p + 1 belongs to player p.
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        const PlayerSetup& setup = gameFileState.playerSetup[p];
        dialog.setCell(1, p + 1, std::to_string(setup.maxBattleValue));
        dialog.setCell(2, p + 1, std::to_string(setup.maxUnits));
        dialog.setCell(3, p + 1, std::to_string(setup.maxTonnage));
        dialog.setCell(4, p + 1, std::to_string(launcherState.playerEra[p]));
    }
    dialog.ListBox1->clear();
    int32_t present[kMaxPlayers], kinds[kMaxPlayers];
    // A seat counts as present when its playerOrder entry is non-zero.
    for (int32_t p = 0; p < kMaxPlayers; ++p) present[p] = phaseState.playerOrder[p] != 0;
    preselectSeats(present, kinds);
    for (int32_t p = 0; p < kMaxPlayers; ++p) dialog.setSeatKind(p + 1, kinds[p]);
    // All four seat buttons start disabled.
    for (int32_t n = 1; n <= 4; ++n) dialog.SeatButton[n]->setEnabled(false);
    dialog.updatePlayers(false);
    const std::string intro = gameFileState.briefing[0][0];
    // A briefing whose first text equals either phrase, ignoring case, skips the dialog and plays
    // with the preselected seats.
    const bool demo = equalNoCase(intro, "nur eine Demo") || equalNoCase(intro, "just a demo");
    if (!demo && runModal(dialog) != 1) {
        leaveHostRole();
        return;
    }
    int32_t seatKinds[kMaxPlayers];
    for (int32_t p = 0; p < kMaxPlayers; ++p) seatKinds[p] = dialog.seatKind(p + 1);
    // takeSeatKinds reports whether any network or e-mail seat was chosen, which steers the steps
    // below.
    const SeatUse seats = takeSeatKinds(seatKinds);
    // A network seat is played by the connection whose line it was given.
    for (int32_t p = 0; p < kMaxPlayers; ++p) netState.seatConnections[p] = dialog.seatConnection(p + 1);
    phaseState.GameMode = kModeBriefingStart;
    if (seats.network) {
        // Joiners are told of the start only when a network seat exists; otherwise the host role
        // and its server are dropped here.
        sendGameStart(gameStartMessage());
        netState.gameStartSent = 1;
    } else {
        leaveHostRole();
    }
    // Every seat first waits for a unit list; receiveUnitList and the local increment below raise
    // these counters.
    for (int32_t& counter : netState.syncCounters) counter = kUnitListAwaited;
    takePlayerLimits(*dialog.StringGrid1);
    // Edited copies of an earlier attempt go with the list.
    releaseUnits();
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        const PlayerSetup& setup = gameFileState.playerSetup[p];
        // A seat is skipped when it is not played on this machine or when any of its three limits
        // is zero or negative.
        if (!seatState.localPlayers[p] || setup.maxBattleValue <= 0 || setup.maxUnits <= 0 || setup.maxTonnage <= 0)
            continue;
        // The era comes from grid row 4 and defaults to 3 when the cell cannot be read.
        if (!chooseUnits(p, dialog.cellInteger(4, p + 1, 3))) {
            // Nothing starts: joiners sent the game's start learn the host has gone.
            leaveHostRole();
            return;
        }
    }
    if (seats.email) {
        std::string seatTexts[kMaxPlayers];
        for (int32_t p = 0; p < kMaxPlayers; ++p) seatTexts[p] = dialog.seatText(p + 1);
        takeEmailSeats(seatTexts);
    }
    // Local seats count their own list as received, so only network seats can leave a counter at
    // kUnitListAwaited.
    for (int32_t p = 0; p < kMaxPlayers; ++p) netState.syncCounters[p] += seatState.localPlayers[p] ? 1 : 0;
    waitForUnitLists();
    const bool composed = setupMap();
    // The chosen names are cleared whether or not composing worked, so a later attempt starts from
    // empty lists.
    for (auto& names : launcherState.chosenUnitNames) names.clear();
    if (!composed) {
        // Nothing starts; the launcher stays as it was.
        showMessageBox(kProgramTitle,
                       std::string("Error at composing the game of ") + gameFileState.currentFileName + "!");
        leaveHostRole();
        setStartControlsEnabled(true);
        return;
    }
    for (int32_t p = 0; p < kMaxPlayers; ++p)
        seatState.playerToHitModifier[p] = std::clamp(dialog.cellInteger(5, p + 1, 0), -9, 9);
    // The flag is checked again because it may have been cleared since the dialog, by
    // leaveHostRole when there were no network seats.
    if (netRole.isServer) sendMap();
    setStartControlsEnabled(false);
    if (seats.email) setNewPassword();
    // Counters go back to 0 before the game loop starts.
    for (int32_t& counter : netState.syncCounters) counter = 0;
    if (netRole.isServer) seatState.netzMode = 0;
    runGame();
    // sendLeaving is sent only when no winner flag is set, that is, when the game ended without a
    // winner.
    if (std::none_of(std::begin(goalState.winnerFlags), std::end(goalState.winnerFlags),
                     [](uint8_t won) { return won != 0; }))
        sendLeaving();
    mailAndClose();
}

bool TForm1::chooseUnits(int32_t player, int32_t era) {
    TchooseStartup& dialog = *launcherWindows.chooseStartup;
    dialog.choosingPlayer = player;
    // An era outside 0 to 3 becomes 3, so both -1 and 5 give 3.
    dialog.choosingEra = era < 0 || era > 3 ? 3 : era;
    // The running totals are reset before showTotals so the dialog opens at zero.
    dialog.chosenBattleValue = dialog.chosenCount = dialog.chosenTonnage = 0;
    dialog.showTotals();
    dialog.deselectUnits();
    dialog.updateUnits();
    dialog.ListBox2->clear();
    dialog.setWindowTitle(latin1(playerCaption(player + 1) + ": " + interfaceTextOf(4)));
    // On cancel the units are released and false is returned, and each caller then stops its
    // start.
    if (runModal(dialog) != 1) {
        releaseUnits();
        return false;
    }
    std::vector<std::string>& names = launcherState.chosenUnitNames[player];
    names.clear();
    // The chosen list is the text of ListBox2's rows, replacing whatever this player had before.
    for (int32_t i = 0; i < dialog.ListBox2->count(); ++i)
        names.push_back(latin1Bytes(dialog.ListBox2->item(i)->text()));
    return true;
}

bool TForm1::setupMap() { return ::setupMap(); }

void TForm1::mailAndClose() {
    NetState& net = netState;
    // The mail dialog appears only in an e-mail game with something queued; otherwise the window
    // just closes.
    if (seatState.emailGame && net.mailQueueCount > 0) {
        TemailDlg& dialog = *launcherWindows.emailDlg;
        // All kMailQueueSize labels are written, and those at or beyond mailQueueCount are hidden.
        for (int32_t i = 0; i < kMailQueueSize; ++i) {
            const MailQueueEntry& mail = net.mailQueue[i];
            dialog.Label[i + 1]->setText(latin1(std::string(mail.recipient) + interfaceTextOf(14) + mail.path));
            // Offered again after a failed send, the queue may be shorter.
            dialog.Label[i + 1]->setVisible(i < net.mailQueueCount);
        }
        dialog.offerDeletion();
        // On OK only the first queued mail is sent and the function returns without closing, so
        // the launcher stays open.
        if (runModal(dialog) == 1) {
            sendeEineEMail(net.mailQueue[0].recipient, net.mailQueue[0].path);
            return;
        }
        // Any other answer drops the whole queue and closes.
        net.mailQueueCount = 0;
    }
    netRole.isServer = 0;
    ServerSocket->close();
    close();
}

void TForm1::waitForUnitLists() {
    const TnewGameDlg& dialog = *launcherWindows.newGameDlg;
    bool waiting = false;
    // Only seats 1 to 4 set to network whose counter still reads kUnitListAwaited make the dialog
    // necessary.
    for (int32_t n = 1; n <= 4; ++n)
        waiting = waiting || (dialog.seatKind(n) == kSeatNetwork && netState.syncCounters[n - 1] == kUnitListAwaited);
    if (!waiting) return;
    TwaitForNetWorks& wait = *launcherWindows.waitForNetWorks;
    wait.ListBox1->clear();
    for (int32_t i = 0; i < dialog.ListBox1->count(); ++i) {
        QString line = dialog.ListBox1->item(i)->text();
        // Every copied line starts marked 'O'; receiveUnitList rewrites the mark to 'X' once that
        // player's list arrives.
        if (!line.isEmpty()) line[0] = QLatin1Char('O');
        wait.ListBox1->addItem(line);
    }
    // The dialog's result is ignored; it closes through closeWaitWhenAllListsCame.
    runModal(wait);
}

void TForm1::leaveJoin() {
    netRole.isClient = 0;
    closeHostConnection();
}

void TForm1::Button5Click() {
    takeDisplaySettings();
    // The connection flags are reset so that state left over from an earlier join attempt cannot
    // count.
    resetNetConnections();
    netState.gameStartCame = 0;
    netState.inGame = 0;
    TeinsteigenDlg& join = *launcherWindows.einsteigenDlg;
    if (runModal(join) != 1) {
        leaveJoin();
        return;
    }
    takePlayerLimits(*join.StringGrid1);
    releaseUnits();
    // Each local seat with positive limits first chooses units; sendList runs for every local
    // seat, and a seat with no limits sends an empty list.
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (!seatState.localPlayers[p]) continue;
        const PlayerSetup& setup = gameFileState.playerSetup[p];
        if (setup.maxBattleValue > 0 && setup.maxUnits > 0 && setup.maxTonnage > 0 &&
            !chooseUnits(p, limitCell(*join.StringGrid1, 4, p + 1, 3)))
            return;
        sendList(p);
    }
    // readMap closes this dialog with 1 once the game file is read, and with 2 when it is
    // unreadable or the host is lost.
    if (runModal(*launcherWindows.waitForNetWorks) != 1) {
        leaveJoin();
        return;
    }
    seatState.netzMode = 0;
    sleepMilliseconds(kJoinPause);
    runGame();
    if (std::none_of(std::begin(goalState.winnerFlags), std::end(goalState.winnerFlags),
                     [](uint8_t won) { return won != 0; }))
        sendLeaving();
    leaveJoin();
    close();
}

// ---- The small buttons ----

void TForm1::Button3Click() {
    // The file dialog serves only to point at a folder; the chosen file's parent folder is what
    // gets used.
    FileDialogRequest request;
    request.filter = "Alle Dateien (*.*)|*.*";
    std::string path;
    if (!showFileDialog(request, path)) return;
    // The trailing slash is kept with the folder text, for example "/music/a.ogg" gives "/music/".
    const std::string folder = std::filesystem::path(path).parent_path().string() + "/";
    DisplaySettings& display = displaySettings;
    copyText(display.musicFolder, sizeof display.musicFolder, folder);
    // The count is zeroed so that scanMusicFolder alone decides it; when nothing is found the
    // folder text stays set but nothing is saved or played.
    display.musicFileCount = 0;
    scanMusicFolder(display.musicFolder);
    if (display.musicFileCount <= 0) return;
    CheckBox3->setChecked(true);
    stopMusicChannel();
    playRandomTitle();
    saveSettings();
}

std::string ownAddressText(const std::vector<QHostAddress>& resolved,
                           const std::vector<QHostAddress>& interfaceAddresses) {
    // The resolved host addresses are tried first, loopback ones included.
    QHostAddress shown = firstIPv4(resolved, true);
    // Debian gives the host name 127.0.1.1, which no joiner can reach.
    const bool onlyLoopback =
        std::all_of(resolved.begin(), resolved.end(), [](const QHostAddress& address) { return address.isLoopback(); });
    const QHostAddress card = firstIPv4(interfaceAddresses, false);
    if (onlyLoopback && !card.isNull()) shown = card;
    // An empty string means no IPv4 address was found at all.
    if (shown.isNull()) return {};
    const quint32 ip = shown.toIPv4Address();
    char text[32];
    std::snprintf(text, sizeof text, "%03u.%03u.%03u.%03u", ip >> 24, (ip >> 16) & 255, (ip >> 8) & 255, ip & 255);
    return text;
}

// On failure name receives an error text instead of the host name, and address may be empty.
bool getLocalHostAddress(std::string& name, std::string& address) {
    const QString host = QHostInfo::localHostName();
    const QHostInfo found = QHostInfo::fromName(host);
    const QList<QHostAddress> resolved = found.addresses();
    std::vector<QHostAddress> cards;
    for (const QNetworkInterface& card : QNetworkInterface::allInterfaces()) {
        const QNetworkInterface::InterfaceFlags flags = card.flags();
        // Only interfaces that are up and not loopback give candidate addresses.
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack)) continue;
        for (const QNetworkAddressEntry& entry : card.addressEntries()) cards.push_back(entry.ip());
    }
    address = ownAddressText(std::vector<QHostAddress>(resolved.begin(), resolved.end()), cards);
    // Failure when the host name is empty, the lookup failed, or no IPv4 address could be shown.
    if (host.isEmpty() || found.error() != QHostInfo::NoError || address.empty()) {
        name = socketErrorText(found.error() == QHostInfo::HostNotFound ? 11001 : 10050);
        return false;
    }
    name = latin1Bytes(found.hostName());
    return true;
}

void TForm1::Button4Click() {
    std::string name, address;
    if (getLocalHostAddress(name, address))
        showMessageBox(kProgramTitle, "Network Name: " + name + "   IP: " + address);
    else
        showMessageBox(kProgramTitle, "Network error: " + name);
}

void TForm1::Button6Click() {
    TbuildAUnit& editor = *launcherWindows.buildAUnit;
    // noDesign is set before every opening of the editor.
    editor.noDesign = true;
    runModal(editor);
}

void TForm1::Button7Click() {
    ToptionDlg& dialog = *launcherWindows.optionDlg;
    dialog.optionsToDialog();
    // Settings are saved only when the dialog returns OK and dialogToOptions accepts the values.
    if (runModal(dialog) == 1 && dialog.dialogToOptions()) saveSettings();
}

void TForm1::Button8Click() {
    THelper& helper = *launcherWindows.helper;
    // The manual holds both languages; it opens at the one chosen.
    const char* part = gameSetupNames.language == languageEnglish ? "english" : "deutsch";
    // The manual is looked for in the current working directory, not next to the program.
    helper.navigate((std::filesystem::current_path() / "gorvantide3d_hilfe.htm").string(), part);
    helper.show();
}

void TForm1::Button9Click() {
    TMapInfo& info = *launcherWindows.mapInfo;
    info.showMapInfo();
    runModal(info);
}

void TForm1::Button10Click() {
    UnitTextImportStatus status;
    // Each imported text is shown in Label7 and repainted at once, so progress is visible while
    // the import is still running.
    status.adding = [this](const std::string& text) {
        Label7->setText(latin1(text));
        Label7->repaint();
    };
    importUnitTextFolder(status);
    showMessageBox(kProgramTitle, "Fertig");
}

