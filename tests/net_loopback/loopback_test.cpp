// Network games over loopback, each machine a process of its own in a copy
// of the game folder, bound to an address of its own (host 127.0.0.2,
// joiners from 127.0.0.3): the launcher's windows offscreen, worked as a
// person would through their controls, then the game played headless by the
// script player for this machine's seats while the other seats' moves come
// over the connection.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "launcher/launcher.h"
#include "launcher/play/play_calls.h"
#include "launcher/start/start.h"
#include "launcher/window/email_dialog.h"
#include "launcher/window/join_dialog.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/password_dialog.h"
#include "launcher/window/run_modal.h"
#include "launcher/window/salvage_dialog.h"
#include "launcher/window/start_units_dialog.h"
#include "launcher/window/wait_dialog.h"
#include "net/net.h"
#include "net/net_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "platform/random.h"
#include "rules/game_modes.h"
#include "rules/intrusive_list.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"
#include "tests/game_run/game_folder.h"
#include "tests/game_run/script_player.h"
#include "tests/game_window/frame_capture.h"
#include "tests/game_window/window_input.h"
#include "tests/launcher/window/mail_server.h"
#include "tests/net/pump_events.h"
#include "tests/net_loopback/end_at_moment.h"
#include "tests/net_loopback/loopback_fixture.h"
#include "tests/net_loopback/raw_peer.h"

namespace fs = std::filesystem;

extern char** environ;

// Qt and fontconfig keep their caches until exit; the C library's resolver
// keeps a buffer of a name lookup.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6\nleak:libfontconfig\nleak:libglib\nleak:libgobject\nleak:__res_context_send\n";
}

namespace {

uint32_t fakeClock = 100000;
ScriptPlayer* player = nullptr;
QElapsedTimer machineClock;

MachineSetup setup;

// A machine that cannot play ends at once with a failure, so that the test
// waiting for it need not run into its timeout.
[[noreturn]] void cannotPlay(const std::string& why) {
    std::fprintf(stderr, "the game cannot start: %s\n", why.c_str());
    std::fflush(nullptr);
    std::_Exit(4);
}

// Pumps the events until the condition holds; false when it never did.
template <class Condition>
bool pumpUntil(Condition done) {
    return pumpEventsUntil(done, kDialogTimeout);
}

void scriptStep() {
    fakeClock += 35;
    if (GLWindow* window = glContextState.gameWindow) {
        // In the game window the scripted game runs as fast as it can be
        // drawn, and the person's input goes through the window.
        window->limitFrames = false;
        windowInputStep(*player);
    } else {
        playHeadless(player->next());
    }
    // A machine waiting for the others steps as often as the machine lets
    // it: the limit is its time, not its steps.
    if (machineClock.elapsed() > kMachineLimit * 9 / 10) {
        std::fprintf(stderr, "The game did not end: turn %d, GameMode %d.\n%s\n", phaseState.turnNumber,
                     phaseState.GameMode, describeGameState().c_str());
        std::exit(3);
    }
}

// The events of the connection; while this machine waits for the others it
// sleeps on them instead of spinning.
void pumpEvents() {
    const int32_t acting = phaseState.aktPlr;
    const bool othersAct = acting < 0 || acting >= kMaxPlayers || !seatState.localPlayers[acting];
    if (seatState.netzMode == 0 || othersAct)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    else
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Every go-ahead sent or applied here leaves the game saved as
// sync/NNNN-M.sav, M the phase it goes ahead to, its damage list beside it
// as sync/NNNN-M.damage. The saves are written on a thread of their own,
// whose dice are not the game's, so the game goes on as it would without
// them. The fields that are this machine's own by design are
// saved as every machine would hold them, and put back afterwards:
// - a unit's done mark: a phase starts with the units of seats played on
//   other machines done here, so that only this machine's units wait;
// - shown and the animation fields (kept whole in the removed units'
//   records): whether this machine's viewing player sees the unit, and
//   where and since when of this machine's frame clock its renderer draws
//   it moving or falling;
// - the options of this machine's screen: whether the computer's moves are
//   drawn, and a window instead of the full screen.
struct LocalFields {
    UnitRecord* unit;
    uint8_t done, shown;
    int32_t animSlot, animStart, animDuration;
    float worldPos[4], animTarget[4];
};

void saveAsEveryMachineHoldsIt(const char* path) {
    std::vector<LocalFields> kept;
    auto neutralise = [&kept](UnitRecord* unit) {
        LocalFields f{unit, unit->done, unit->shown, unit->animSlot, unit->animStart, unit->animDuration, {}, {}};
        std::copy(std::begin(unit->worldPos), std::end(unit->worldPos), f.worldPos);
        std::copy(std::begin(unit->animTarget), std::end(unit->animTarget), f.animTarget);
        kept.push_back(f);
        unit->done = unit->shown = 0;
        unit->animSlot = unit->animStart = unit->animDuration = 0;
        std::fill(std::begin(unit->worldPos), std::end(unit->worldPos), 0.0f);
        std::fill(std::begin(unit->animTarget), std::end(unit->animTarget), 0.0f);
    };
    for (UnitRecord* head : unitState.unitLists)
        for (UnitRecord* unit : listNodes(head)) neutralise(unit);
    for (UnitRecord* unit = unitState.removedUnits; unit; unit = listNext(*unit)) neutralise(unit);
    auto& options = seatState.optionFlags;
    const auto shownOptions = std::make_pair(options[kOptComputerMovementsVisible], options[kOptWindowed]);
    options[kOptComputerMovementsVisible] = options[kOptWindowed] = 0;
    // The damage list, from which every phase end makes the others anew,
    // goes to a file of its own in the place of the first list.
    const std::string damagePath = fs::path(path).replace_extension(".damage").string();
    bool saved = false;
    std::thread saver([&] {
        saved = saveGame(path);
        std::swap(unitState.unitLists[0], unitState.unitLists[1]);
        saved = saveGame(damagePath.c_str()) && saved;
        std::swap(unitState.unitLists[0], unitState.unitLists[1]);
    });
    saver.join();
    for (const LocalFields& f : kept) {
        UnitRecord& unit = *f.unit;
        unit.done = f.done;
        unit.shown = f.shown;
        unit.animSlot = f.animSlot;
        unit.animStart = f.animStart;
        unit.animDuration = f.animDuration;
        std::copy(std::begin(f.worldPos), std::end(f.worldPos), unit.worldPos);
        std::copy(std::begin(f.animTarget), std::end(f.animTarget), unit.animTarget);
    }
    std::tie(options[kOptComputerMovementsVisible], options[kOptWindowed]) = shownOptions;
    if (!saved) std::fprintf(stderr, "%s: the game could not be saved\n", path);
}

// The players left in the order, by seat from 1: "order 1 3 4".
void printOrder() {
    std::printf("order");
    for (int32_t i = 0; i < std::clamp(phaseState.playerCount, 0, kMaxPlayers); ++i)
        std::printf(" %d", phaseState.playerOrder[i] + 1);
    std::printf("\n");
}

// The armour and structure of every unit in play, summed: it falls while
// the players can hurt each other.
int64_t strengthInPlay() {
    int64_t sum = 0;
    for (UnitRecord* head : unitState.unitLists)
        for (UnitRecord* unit : listNodes(head)) {
            for (int32_t value : unit->armour) sum += value;
            for (int32_t value : unit->structure) sum += value;
        }
    return sum;
}

// A machine with a turn to stop at stops there, or where nobody was hurt
// for this many turns: the players can no longer hurt each other (a scripted
// person's unit stuck in the gorge, the computer's walking where it cannot
// see it). Every machine of one game stops at the same go-ahead.
constexpr int32_t kQuietTurns = 10;

void saveAtGoAhead() {
    static int32_t count = 0;
    static int64_t strength = -1;
    static int32_t lastHurt = 0;
    char path[48];
    std::snprintf(path, sizeof path, "sync/%04d-%d.sav", ++count, phaseState.GameMode);
    saveAsEveryMachineHoldsIt(path);
    const int64_t now = strengthInPlay();
    if (now != strength) {
        strength = now;
        lastHurt = phaseState.turnNumber;
    }
    const bool quiet = phaseState.turnNumber - lastHurt >= kQuietTurns;
    if (setup.stopTurn > 0 && (phaseState.turnNumber >= setup.stopTurn || quiet)) {
        std::printf("\nturn %d\nswitched off at go-ahead %d\n", phaseState.turnNumber, count);
        if (quiet) std::printf("quiet since turn %d\n", lastHurt);
        printOrder();
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

// In an e-mail game every machine plays each resolution from its own turn
// file, and on from it until a part of another machine's person comes. Each
// part that a run of a machine comes to is saved, before its turn files go
// out, as sync/TTT-M-P-Z@R.sav: T the turn, M the mode, P the acting player,
// Z the shared seed, R the run's process. Every run of every machine that
// comes to the same part of the same game holds the same game there; a fork
// of the game has other seeds. Whether a turn file is still owed, or this
// machine's files went out at the resolution's start, is this machine's own.
void (*playedEMailStuff)(int32_t) = nullptr;

void saveAtEachPart(int32_t previousMode) {
    GameFileState& files = gameFileState;
    const auto own = std::make_pair(files.pendingRecipient, files.turnFilesSent);
    files.pendingRecipient = -1;
    files.turnFilesSent = 0;
    char path[96];
    std::snprintf(path, sizeof path, "sync/%03d-%d-%d-%d@%d.sav", phaseState.turnNumber, phaseState.GameMode,
                  phaseState.aktPlr, seeds.Zuffi, int(::getpid()));
    saveAsEveryMachineHoldsIt(path);
    std::tie(files.pendingRecipient, files.turnFilesSent) = own;
    playedEMailStuff(previousMode);
}

// A joiner's first report waits for the file: the host cannot go ahead
// before it, so it waits as long as the file takes. The events stay queued,
// as on a machine that is slow to load.
bool (*playedSyncPlayers)(int32_t, int32_t, int32_t) = nullptr;

bool reportAfterTheFile(int32_t messageId, int32_t answerId, int32_t flag) {
    static bool waited = false;
    QElapsedTimer timer;
    timer.start();
    while (!waited && !fs::exists(setup.reportAfter)) {
        if (timer.elapsed() > kDialogTimeout) cannotPlay(setup.reportAfter + " never appeared");
        ::usleep(20 * 1000);
    }
    waited = true;
    return playedSyncPlayers(messageId, answerId, flag);
}

// The units of the gone seat leave every list at the first report, before
// the first go-ahead: every machine holds the same game without them. They
// are kept aside with their models and released as the game's own are when
// the machine ends.
bool (*syncWithTheUnits)(int32_t, int32_t, int32_t) = nullptr;
std::vector<UnitRecord*> goneUnits;

bool reportWithoutTheGoneSeat(int32_t messageId, int32_t answerId, int32_t flag) {
    static bool gone = false;
    if (!gone) {
        gone = true;
        for (UnitRecord*& head : unitState.unitLists)
            for (UnitRecord* unit : nodesTailFirst(head))
                if (unit->owner == setup.goneSeat - 1) {
                    unlinkNode(head, unit);
                    goneUnits.push_back(unit);
                }
    }
    return syncWithTheUnits(messageId, answerId, flag);
}

// The host's pictures when it plays in the game window: the wait box, while
// it waits for the joiner's report, and a unit of the joiner's seat walking
// as the moves are played back. While it waits the window shows the box
// alone: its pixels are those that differ from the cleared screen.
void drawWatchingTheJoiner() {
    static int32_t waitFrames = 0, walkFrames = 0;
    const int32_t mode = phaseState.GameMode;
    const UnitRecord* moving = interfaceState.selectedUnit;
    if (seatState.netzMode == 0 && ++waitFrames == 3) {
        const std::vector<uint8_t> frame = drawnFrame();
        const int32_t w = displaySettings.screenWidth, h = displaySettings.screenHeight;
        int32_t changed = 0, left = w, right = -1, bottom = h, top = -1;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
                if (std::memcmp(&frame[i], &frame[0], 3) == 0) continue;
                ++changed;
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
        std::printf("\nwaitbox %d pixels in %d %d %d %d of %d %d\n", changed, left, right, bottom, top, w, h);
        saveFrame(frame, "network_wait.png");
        return;
    }
    if ((mode == 7 || mode == 10) && moving && moving->owner == 1 && ++walkFrames == 12) {
        saveFrame(drawnFrame(), "joiner_walking.png");
        return;
    }
    renderFrame();
}

// A machine of the duel at address `number`; every machine of it stops at
// the duel's last turn.
MachineSetup duelMachine(const std::string& role, int32_t number) {
    MachineSetup machine{role, machineAddress(number), role == "joiner" ? "-" : "duell.map"};
    machine.stopTurn = kLastDuelTurn;
    return machine;
}

std::string labelText(const QLabel* label) { return latin1Bytes(label->text()); }

int answerNewGame(TnewGameDlg& dialog) {
    dialog.show();
    if (setup.mail != "-") {
        std::istringstream addresses(setup.mail);
        int32_t seat = 1;
        for (std::string address; std::getline(addresses, address, ',');) {
            dialog.Edit2->setText(QString::fromStdString(address));
            dialog.SeatButton[seat++]->click();
        }
        // The map's further players take no part.
        for (; seat <= kMaxPlayers; ++seat) {
            dialog.ComboBox[seat]->setCurrentIndex(kSeatAbsent);
            dialog.ComboBox1Change(dialog.ComboBox[seat]);
        }
        std::fprintf(stderr, "new e-mail game, OK %d\n", dialog.OKBtn->isEnabled() ? 1 : 0);
        dialog.hide();
        return dialog.OKBtn->isEnabled() ? 1 : 2;
    }
    std::fprintf(stderr, "host listens\n");
    // The joiners' claimed names, given seats 2, 3 and 4 in the order they
    // came, or backwards.
    if (!pumpUntil([&] { return dialog.ListBox1->count() >= setup.joiners; })) return 2;
    for (int32_t i = 0; i < setup.joiners; ++i) {
        const int32_t seat = setup.seatsBackwards ? 1 + setup.joiners - i : 2 + i;
        dialog.ListBox1->setCurrentRow(i);
        dialog.SeatButton[seat]->click();
        std::fprintf(stderr, "seat %d: %s\n", seat, dialog.seatText(seat).c_str());
    }
    for (char seat : setup.computerSeats) {
        if (seat < '1' || seat > '4') continue;
        QComboBox* kind = dialog.ComboBox[seat - '0'];
        kind->setCurrentIndex(kSeatComputer);
        dialog.ComboBox1Change(kind);
    }
    // Ready, and a setup that can start.
    const bool ready = pumpUntil([&] { return dialog.OKBtn->isEnabled(); });
    std::fprintf(stderr, "new game, OK %d\n", ready ? 1 : 0);
    dialog.hide();
    return ready ? 1 : 2;
}

int answerJoin(TeinsteigenDlg& dialog) {
    dialog.show();
    dialog.Edit4->clear();
    dialog.Edit5->setText(QString::fromStdString(machineAddress(2)));
    if (setup.playerName != "-") dialog.Edit[1]->setText(QString::fromStdString(setup.playerName));
    dialog.Button1->click();
    // Until the host gave this machine's name a seat.
    const std::string unassigned = interfaceTextOf(517);
    if (!pumpUntil([&] { return labelText(dialog.SeatLabel[1]) != unassigned; })) return 2;
    std::fprintf(stderr, "joined as %s: %s\n", netState.ownAddress, labelText(dialog.SeatLabel[1]).c_str());
    dialog.OKBtn->click();
    const bool started = pumpUntil([&] { return dialog.result() != 0; });
    dialog.hide();
    return started ? dialog.result() : 2;
}

int answerWait(TwaitForNetWorks& dialog) {
    dialog.setResult(0);
    dialog.show();
    const bool closed = pumpUntil([&] { return dialog.result() != 0; });
    std::fprintf(stderr, "wait closed %d\n", closed ? dialog.result() : 0);
    dialog.hide();
    return closed ? dialog.result() : 2;
}

int answer(QWidget& window) {
    if (auto* dialog = dynamic_cast<TnewGameDlg*>(&window)) return answerNewGame(*dialog);
    if (auto* dialog = dynamic_cast<TeinsteigenDlg*>(&window)) return answerJoin(*dialog);
    if (auto* dialog = dynamic_cast<TwaitForNetWorks*>(&window)) return answerWait(*dialog);
    if (auto* dialog = dynamic_cast<TchooseStartup*>(&window)) {
        dialog->Button7->click();
        return 1;
    }
    if (dynamic_cast<TsalvageDlg*>(&window)) return 2;
    if (auto* dialog = dynamic_cast<TnewPassword*>(&window)) {
        dialog->Edit1->setText(QStringLiteral("geheim"));
        dialog->Edit2->setText(QStringLiteral("geheim"));
        return 1;
    }
    if (dynamic_cast<TemailDlg*>(&window)) return 1;   // the turn file goes out at once
    std::fprintf(stderr, "unexpected window %s\n", window.objectName().toStdString().c_str());
    return 2;
}

}  // namespace

// One machine's run; skipped unless a test below starts it.
TEST(LoopbackMachine, Run) {
    const char* text = std::getenv("GORV_LOOPBACK");
    if (!text) GTEST_SKIP() << "run by the loopback tests only";
    std::istringstream in(text);
    in >> setup.role >> setup.address >> setup.map >> setup.joiners >> setup.computerSeats >> setup.quitTurn >>
        setup.mail >> setup.stopTurn >> setup.reportAfter >> setup.endAt >> setup.endTurn >> setup.mailPort >>
        setup.seatsBackwards >> setup.playerName >> setup.goneSeat;
    // A machine goes with the test that started it, also when that one is
    // stopped for taking too long.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    machineClock.start();
    static int argc = 1;
    static char name[] = "Gorvantide3D";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    const bool window = setup.role == "window";
    if (window) {
        installGameServices();
        presentationHooks.drawFrame = drawWatchingTheJoiner;
    } else {
        installPlayCalls();
    }
    setClockSource([] { return fakeClock; });
    setStartSeedSource([] { return 20261215u; });
    setMessageBoxHandler([](const std::string& caption, const std::string& message) {
        std::fprintf(stderr, "message box %s: %s\n", caption.c_str(), message.c_str());
        // Before the game the only box a working setup shows is the joiner's
        // greeting; any other says that the game cannot start.
        if (player->steps == 0 && message.rfind("Connected to ", 0) != 0) cannotPlay("box " + message);
    });
    setModalRunner(answer);
    // No unit list is loaded: the map brings the units.
    setFileDialogHandler([](const FileDialogRequest&, std::string&) { return false; });
    gameLoopUpCalls.scriptStep = scriptStep;
    gameWindowCalls.pumpEvents = pumpEvents;
    netWatchCalls.goAheadDone = saveAtGoAhead;
    if (setup.reportAfter != "-") {
        playedSyncPlayers = netCalls.syncPlayers;
        netCalls.syncPlayers = reportAfterTheFile;
    }
    if (setup.goneSeat > 0) {
        syncWithTheUnits = netCalls.syncPlayers;
        netCalls.syncPlayers = reportWithoutTheGoneSeat;
    }
    if (setup.role == "mail") {
        playedEMailStuff = netCalls.EMailStuff;
        netCalls.EMailStuff = saveAtEachPart;
        // The mail dialogue's pauses wait for slow servers; the test's
        // answers at once.
        setSleepSource([](uint32_t) {});
    }
    static ScriptPlayer script(setup.quitTurn);
    player = &script;
    std::snprintf(netState.bindAddress, sizeof netState.bindAddress, "%s", setup.address == "-" ? "" : setup.address.c_str());
    createLauncherWindows();
    endAtMoment(setup.endAt, setup.endTurn);
    // The mail server as the person set it up.
    std::snprintf(netState.smtpServer, sizeof netState.smtpServer, "127.0.0.1");
    netState.smtpPort = setup.mailPort;
    TForm1& launcher = *launcherWindows.Form1;
    if (window) {
        // A window of the list's third size; the joiner's walks shown as the
        // computer's would be.
        launcher.ListBox2->setCurrentRow(2);
        launcher.CheckBox1->setChecked(true);
        seatState.optionFlags[kOptComputerMovementsVisible] = 1;
    }
    if (setup.role == "host" || setup.role == "mail" || window) {
        const QList<QListWidgetItem*> found =
            launcher.ListBox1->findItems(QString::fromStdString(setup.map), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << setup.map;
        launcher.ListBox1->setCurrentItem(found.front());
        ASSERT_TRUE(launcher.Button1->isEnabled()) << setup.map << " cannot be started";
        QTimer::singleShot(0, &launcher, [&launcher] {
            launcher.Button1->click();
            if (player->steps == 0) cannotPlay("the new game was given up");
        });
    } else {
        QTimer::singleShot(0, &launcher, [&launcher] {
            launcher.Button5->click();
            if (player->steps == 0) cannotPlay("joining was given up");
        });
    }
    QApplication::exec();
    for (UnitRecord* unit : goneUnits) {
        setListNext(*unit, unitState.unitLists[0]);
        unitState.unitLists[0] = unit;
    }
    releaseUnits();
    std::printf("\nturn %d\n", phaseState.turnNumber);
    const auto& winners = goalState.winnerFlags;
    std::printf("winners %d%d%d%d\n", winners[0], winners[1], winners[2], winners[3]);
    printOrder();
    std::printf("mode %d\n", phaseState.GameMode);
}

// The duel between two machines, a scripted player at each, to its end or
// its last turn: both see the same end in the same turn, and the same game
// at every go-ahead.
TEST_F(Loopback, TheDuelIsPlayedToItsEndOnTwoMachines) {
    const pid_t host = startMachine(duelMachine("host", 2));
    const pid_t joiner = startMachine(duelMachine("joiner", 3));
    oneDuelPlayed(host, joiner);
}

// The duel with the host's person in the game window: he sees the wait box
// while the joiner has not reported yet, and the joiner's unit walking when
// the moves are played back. Both machines reach the same end. Whether the
// host waits in a phase depends on which machine ends its part first: the
// joiner holds back its first report until the host has saved the picture
// of its wait box at the game's start.
TEST_F(Loopback, TheHostPlaysTheDuelInTheGameWindow) {
    const pid_t host = startMachine(duelMachine("window", 2));
    MachineSetup joining = duelMachine("joiner", 3);
    joining.reportAfter = (folders[0] / "network_wait.png").string();
    const pid_t joiner = startMachine(joining);
    ASSERT_NO_FATAL_FAILURE(oneDuelPlayed(host, joiner));
    // The box: a filled block at the top of the window, in its middle.
    int32_t pixels = 0, left = 0, right = 0, bottom = 0, top = 0, w = 0, h = 0;
    const std::string box = outLine(0, "waitbox");
    ASSERT_EQ(std::sscanf(box.c_str(), "waitbox %d pixels in %d %d %d %d of %d %d", &pixels, &left, &right, &bottom,
                          &top, &w, &h),
              7)
        << out(0);
    EXPECT_GT(pixels, (right - left) * (top - bottom) * 3 / 4) << box;
    EXPECT_LE(std::abs(left + right - w), 4) << box;
    EXPECT_GT(right - left, w / 4) << box;
    EXPECT_LT(right - left, w / 2) << box;
    EXPECT_GT(bottom, h * 3 / 4) << box;
    for (const char* picture : {"network_wait.png", "joiner_walking.png"}) {
        ASSERT_TRUE(fs::exists(folders[0] / picture)) << picture;
        fs::copy_file(folders[0] / picture, fs::current_path() / picture, fs::copy_options::overwrite_existing);
    }
}

// The joiner's machine dies while its seat acts in the second turn: the host
// takes the seat over for the computer and plays on alone.
TEST_F(Loopback, TheHostPlaysOnWhenItsJoinerIsKilled) {
    const pid_t host = startMachine(duelMachine("host", 2));
    const pid_t joiner = startMachine(duelMachine("joiner", 3));
    // The second turn's initiative is rolled, then the joiner goes.
    waitForLog(1, "W\xfcrfle Initiative", 2);
    switchOff(joiner);
    finished(joiner);
    ASSERT_EQ(finished(host), 0) << out(0);
    const std::string hostLog = log(0);
    EXPECT_TRUE(duelOver(0)) << out(0);
    EXPECT_NE(hostLog.find("Client hat disconnected"), std::string::npos);
    EXPECT_NE(hostLog.find("Server schliesst Socket, da er allein spielt..."), std::string::npos);
}

// The duel with two more connections from the joiner's address, as from a
// second program on its machine or a neighbour behind its router: one made
// in the lobby that says nothing there, and one made in play, which the host
// refuses. The game starts without waiting for the silent connection, which
// the host closes then, unseen by it; the joiner keeps its seat, and both
// machines play the same game to the duel's end.
TEST_F(Loopback, ConnectionsFromASeatedJoinersAddressHoldNoSeat) {
    const pid_t host = startMachine(duelMachine("host", 2));
    ReadingPeer silent;
    const std::string name = silent.peer.connectAndHearName(machineAddress(3).c_str(), machineAddress(2).c_str());
    ASSERT_FALSE(name.empty());
    silent.readUntilClosed(kMachineLimit);
    const fs::path tried = folders[0] / "connections-tried";
    MachineSetup joining = duelMachine("joiner", 3);
    joining.reportAfter = tried.string();
    const pid_t joiner = startMachine(joining);
    // Play has begun: the host waits for the joiner's first report.
    waitForLog(0, "Synchronisiere (Server)", 1);

    waitForLog(0, "Verbindung von " + name + " geschlossen: hat sich bis zum Spielstart nicht genannt", 1);
    silent.reading.join();
    EXPECT_TRUE(silent.peer.closed) << "the host kept the connection";
    for (const Bytes& frame : silent.peer.frames) EXPECT_NE(frame[0], kLobbyGameStart) << "it saw the game start";
    RawPeer passing;
    ASSERT_TRUE(passing.connect(machineAddress(3).c_str(), machineAddress(2).c_str()));
    waitForLog(0, "Verbindung von " + name + " abgelehnt: spielt keinen Platz", 1);
    EXPECT_TRUE(passing.readUntilClosed(20000)) << "the host kept the connection";
    passing.hangUp();
    std::ofstream{tried};

    ASSERT_NO_FATAL_FAILURE(oneDuelPlayed(host, joiner));
    for (std::size_t machine : {0u, 1u}) EXPECT_EQ(playLog(machine).find("disconnected"), std::string::npos) << machine;
    EXPECT_EQ(playLog(1).find("abgelehnt"), std::string::npos);
}

// The battle at the lake between four machines: the host's seat played by
// the computer, a scripted person at each joiner's seat. Every machine sees
// the same game at each go-ahead, to the game's one end.
TEST_F(Loopback, FourMachinesFightTheBattleAtTheLake) {
    MachineSetup host{"host", machineAddress(2), "schlacht.map", 3, "1"};
    host.stopTurn = kLastTurnOfAnyGame;
    std::vector<pid_t> started = {startMachine(host)};
    for (int32_t i = 0; i < 3; ++i) started.push_back(startMachine(lakeJoinerToTheEnd(machineAddress(3 + i))));
    for (std::size_t machine = 0; machine < 4; ++machine) {
        ASSERT_EQ(finished(started[machine]), 0) << out(machine);
        EXPECT_EQ(playLog(machine).find("abgelehnt"), std::string::npos) << machine;
        EXPECT_EQ(playLog(machine).find("disconnected"), std::string::npos) << machine;
    }
    oneEndOn({0, 1, 2, 3});
    // The go-ahead into a move replay is not compared.
    int32_t goAheads = 0, intoReplay = 0;
    for (const auto& entry : fs::directory_iterator(folders[0] / "sync")) {
        if (entry.path().extension() != ".sav") continue;
        ++goAheads;
        intoReplay += entry.path().string().ends_with("-" + std::to_string(kModeMoveReplay) + ".sav") ? 1 : 0;
    }
    EXPECT_GE(goAheads, 20);
    EXPECT_EQ(sameGameAtEachGoAhead({0, 1, 2, 3}), goAheads - intoReplay);
}

// Three machines on the lake map, the fourth seat the host's computer
// player. The host's person saves and quits through the game menu when the
// third turn begins: the first joiner becomes host, the other connects to
// it, and the two play on as one game: the same game at every go-ahead
// both saw, to its end.
TEST_F(Loopback, TheJoinersPlayOnWhenTheirHostQuits) {
    const pid_t host = startMachine({"host", machineAddress(2), "schlacht.map", 2, "4", 3});
    const pid_t first = startMachine(lakeJoinerToTheEnd(machineAddress(3)));
    const pid_t second = startMachine(lakeJoinerToTheEnd(machineAddress(4)));
    EXPECT_EQ(finished(host), 0) << out(0);
    ASSERT_EQ(finished(first), 0) << out(1);
    ASSERT_EQ(finished(second), 0) << out(2);
    oneEndOn({1, 2});
    EXPECT_NE(log(1).find("Ich werde neuer Server!"), std::string::npos);
    EXPECT_NE(log(2).find("Ich bleibe Client!"), std::string::npos);
    EXPECT_GT(sameGameAtEachGoAhead({1, 2}), sameGameAtEachGoAhead({0, 1, 2}) + 10);
}

// The same three machines, the host's killed in the second turn: the
// joiners hand over as when it quit and play on as one game to its end.
TEST_F(Loopback, TheJoinersHandOverWhenTheirHostIsKilled) {
    const pid_t host = startMachine({"host", machineAddress(2), "schlacht.map", 2, "4"});
    const pid_t first = startMachine(lakeJoinerToTheEnd(machineAddress(3)));
    const pid_t second = startMachine(lakeJoinerToTheEnd(machineAddress(4)));
    waitForLog(0, "W\xfcrfle Initiative", 2);
    switchOff(host);
    finished(host);
    ASSERT_EQ(finished(first), 0) << out(1);
    ASSERT_EQ(finished(second), 0) << out(2);
    oneEndOn({1, 2});
    EXPECT_NE(log(1).find("Ich werde neuer Server!"), std::string::npos);
    EXPECT_NE(log(2).find("Ich bleibe Client!"), std::string::npos);
    EXPECT_GT(sameGameAtEachGoAhead({1, 2}), 15);
}

namespace {

bool holdsText(const Bytes& frame, const std::string& text) {
    return std::search(frame.begin(), frame.end(), text.begin(), text.end()) != frame.end();
}

// A frame the scripted machine sends as the player of seat 3 (player 2 of
// the lake map, whose units are 5 and 6; unit 1 is player 0's; the map is
// 24 hexes wide and 18 high), and the host's answer to it in its log.
struct BadFrame {
    const char* what;
    Bytes wire;
    int32_t id;
    const char* why;
};

constexpr uint8_t kPeerPlayer = 2;
constexpr int32_t kPeerUnit = 5;

Bytes torsoTwist(uint8_t player, int32_t unit) {
    return bytesOf({{kMsgTorsoTwist, player}, be(12345), be(unit), {3}});
}

std::vector<BadFrame> badFrames() {
    Bytes move(17 + kDeclarationBlocksSize + 16, 0);
    move[0] = kMsgMove;
    move[1] = kPeerPlayer;
    putBE32(&move[6], kPeerUnit);
    move[10] = 1;              // one step, to column 30 of row 2
    move[17 + 8] = 30;         // the step's column, little-endian like the record
    move[17 + 12] = 2;
    Bytes attacks(38 + kDeclarationBlocksSize + 1, 0);
    attacks[0] = kMsgAttacks;
    attacks[1] = kPeerPlayer;
    putBE32(&attacks[6], kPeerUnit);
    attacks[36] = kShotsPerBlock + 1;
    Bytes goAhead = bytesOf({{kMsgGoAhead}, be(kPhaseSeedListSize + 1)});
    for (int32_t i = 0; i < kPhaseSeedListSize + 1; ++i) goAhead = bytesOf({goAhead, be(i), be(7)});
    // Seed, phase, player, the units' values ended at once, the order, the two seeds.
    goAhead = bytesOf({goAhead, be(7), be(0), be(0), be(999999), be(0), be(1), be(2), be(3), be(7), be(7)});
    const Bytes twist = torsoTwist(kPeerPlayer, kPeerUnit);
    return {
        {"a move of the wrong length", encodeFrame(Bytes{kMsgMove, kPeerPlayer, 0, 0, 0}), kMsgMove, "falsche Laenge"},
        {"an id nobody knows", encodeFrame(Bytes{99, kPeerPlayer}), 99, "unbekannte Nachricht"},
        {"a length over the limit", bytesOf({be(7000), Bytes(8, 0)}), -1, "Laenge 7000 abgelehnt"},
        {"a unit of another seat", encodeFrame(torsoTwist(0, 1)), kMsgTorsoTwist, "fremder Spieler"},
        {"a report for another seat", encodeFrame(bytesOf({{kMsgPhaseReport, 1, 1}, be(0)})), kMsgPhaseReport,
         "fremde Spieler"},
        {"a unit that does not exist", encodeFrame(torsoTwist(kPeerPlayer, 999)), kMsgTorsoTwist, "unbekannte Einheit"},
        {"a step off the map", encodeFrame(move), kMsgMove, "Schritt neben der Karte"},
        {"a position off the map",
         encodeFrame(bytesOf({{kMsgPositions, kPeerPlayer, 1}, be(kPeerUnit), be(-1), be(3), {0, 0, 0}})), kMsgPositions,
         "Feld neben der Karte"},
        {"a mine off the map", encodeFrame(bytesOf({{kMsgMineDetonation, kPeerPlayer}, be(24), be(3)})),
         kMsgMineDetonation, "Feld neben der Karte"},
        {"an ammunition slot that does not exist",
         encodeFrame(bytesOf({{kMsgAmmoDump, kPeerPlayer}, be(kPeerUnit), be(9), be(0)})), kMsgAmmoDump,
         "kein solcher Platz"},
        {"more shots than a block holds", encodeFrame(attacks), kMsgAttacks, "zu viele Schuesse"},
        {"a go-ahead of too many phases", encodeFrame(goAhead), kMsgGoAhead, "zu viele Phasen"},
        {"a lobby message in play", encodeFrame(Bytes{kLobbyUnitList, kPeerPlayer, 0}), kLobbyUnitList,
         "Vorbereitung schon vorbei"},
        {"a torso twist given twice", bytesOf({encodeFrame(twist), encodeFrame(twist)}), kMsgTorsoTwist,
         "zweimal in einer Phase"},
    };
}

// The play messages the host passes on to the other joiners.
bool passedOn(int32_t id) { return id >= kMsgMove && id <= kMsgRoundEnd && id != kMsgPhaseReport && id != kMsgGoAhead; }

// The frames a machine's log says it sent, of the ids the host passes on:
// id and length each.
std::vector<std::pair<int32_t, std::size_t>> sentRelayedFrames(const std::string& log) {
    static const std::regex sent("sende Nachricht (\\d+), L.nge (\\d+)");
    std::vector<std::pair<int32_t, std::size_t>> found;
    for (std::sregex_iterator at(log.begin(), log.end(), sent), end; at != end; ++at) {
        const int32_t id = std::stoi((*at)[1]);
        if (passedOn(id))
            found.emplace_back(id, std::stoul((*at)[2]));
    }
    return found;
}

}  // namespace

// The battle at the lake with a machine of the test's own at seat 3: it
// speaks the lobby like a joiner, then in play gives a torso twist twice on
// the connection that holds its seat, and a bad frame on each further
// connection it opens, all while the game's first phase waits for the real
// joiner at seat 2. The host drops the seat's connection for the twist
// given twice, and the computer plays the seat; it refuses each further
// connection, which holds no seat, before reading it. The host and the
// joiner play on as one game to its end. A fourth machine, at no
// seat, sees what the host passes on: every frame of the joiner's seat, the
// one good frame of the scripted machine, and none of the bad ones.
TEST_F(Loopback, BadFramesOfAJoinerAreDroppedAndPlayGoesOn) {
    MachineSetup hosting{"host", machineAddress(2), "schlacht.map", 2, "4"};
    hosting.stopTurn = kLastTurnOfAnyGame;
    const pid_t host = startMachine(hosting);
    const fs::path allSent = folders[0] / "bad-frames-sent";
    MachineSetup joining = lakeJoinerToTheEnd(machineAddress(3));
    joining.reportAfter = allSent.string();
    const pid_t joiner = startMachine(joining);
    RawPeer peer;
    const std::string name = peer.connectAndHearName(machineAddress(4).c_str(), machineAddress(2).c_str());
    ASSERT_FALSE(name.empty());
    ASSERT_TRUE(peer.send(bytesOf({{kLobbyClaimedNames, 1}, Bytes{'P', 'e', 't', 'e', 'r', 0}})));
    ASSERT_TRUE(peer.readUntil([&](const Bytes& f) { return f[0] == kLobbySeatTexts && holdsText(f, name + ": Peter"); },
                               kDialogTimeout));
    // The watcher comes while the host still waits for the seats to be ready.
    ReadingPeer watcher;
    ASSERT_FALSE(watcher.peer.connectAndHearName(machineAddress(5).c_str(), machineAddress(2).c_str()).empty());
    ASSERT_TRUE(watcher.peer.send(bytesOf({{kLobbyClaimedNames, 1}, Bytes{'W', 'e', 'r', 'a', 0}})));
    watcher.readUntilClosed(600000);
    ASSERT_TRUE(peer.send({kLobbyReady}));
    ASSERT_TRUE(peer.readUntil([](const Bytes& f) { return f[0] == kLobbyGameStart; }, kDialogTimeout));
    ASSERT_TRUE(peer.send({kLobbyUnitList, kPeerPlayer, 0}));
    // Play has begun: the host waits for this machine's report.
    waitForLog(0, "Synchronisiere (Server)", 1);

    const std::vector<BadFrame> frames = badFrames();
    const BadFrame& twice = frames.back();
    ASSERT_TRUE(peer.sendBytes(twice.wire));
    EXPECT_TRUE(peer.readUntilClosed(20000)) << "the host kept the connection";
    waitForLog(0, "Nachricht " + std::to_string(twice.id) + " von " + name + " abgelehnt: " + twice.why, 1);
    waitForLog(0, "Client hat disconnected", 1);
    const std::string refused = "Verbindung von " + name + " abgelehnt: spielt keinen Platz";
    int32_t opened = 0;
    for (const BadFrame& frame : frames) {
        if (&frame == &twice) continue;
        SCOPED_TRACE(frame.what);
        ASSERT_TRUE(peer.connect(machineAddress(4).c_str(), machineAddress(2).c_str()));
        ASSERT_TRUE(peer.sendBytes(frame.wire));
        waitForLog(0, refused, ++opened);
        EXPECT_TRUE(peer.readUntilClosed(20000)) << "the host kept the connection";
    }
    // A frame cut short by the machine's end is lost with the connection,
    // whether the host has taken it yet or not.
    ASSERT_TRUE(peer.connect(machineAddress(4).c_str(), machineAddress(2).c_str()));
    ASSERT_TRUE(peer.sendBytes(bytesOf({be(40), Bytes(20, kMsgMove)})));
    peer.hangUp();
    waitForLog(0, "Verbindung von " + name + " ", opened + 1);
    std::ofstream{allSent};
    for (const BadFrame& frame : frames) {
        const std::string read = "Nachricht " + std::to_string(frame.id) + " von " + name + " abgelehnt: " + frame.why;
        if (&frame != &twice) EXPECT_EQ(log(0).find(read), std::string::npos) << "a refused connection was read";
    }

    const int joinerStatus = finished(joiner);
    ASSERT_EQ(finished(host), 0) << out(0);
    ASSERT_EQ(joinerStatus, 0) << out(1);
    watcher.reading.join();
    oneEndOn({0, 1});
    EXPECT_GT(sameGameAtEachGoAhead({0, 1}), 10);
    // Nothing came back to its sender, and nothing bad went on.
    EXPECT_EQ(playLog(1).find("abgelehnt"), std::string::npos);
    const Bytes twist = torsoTwist(kPeerPlayer, kPeerUnit);
    for (const Bytes& got : peer.frames) EXPECT_NE(got, twist) << "the scripted machine's own frame came back";
    const std::vector<Bytes>& seen = watcher.peer.frames;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), twist), 1);
    for (const BadFrame& frame : frames) {
        if (frame.wire.size() < 4 || std::string(frame.what) == "a torso twist given twice") continue;
        const Bytes payload(frame.wire.begin() + 4, frame.wire.end());
        EXPECT_EQ(std::count(seen.begin(), seen.end(), payload), 0) << frame.what;
    }
    // Every frame of the joiner's seat reached the fourth machine, in order.
    std::vector<std::pair<int32_t, std::size_t>> relayed;
    for (const Bytes& f : seen)
        if (passedOn(f[0]) && f[1] == 1)
            relayed.emplace_back(f[0], f.size());
    const auto sent = sentRelayedFrames(log(1));
    EXPECT_GT(sent.size(), 10u);
    EXPECT_EQ(relayed, sent);
}

// E-mail games between one copy of the game folder per player, through the
// test mail server on this machine: each run of a machine ends with its
// launcher mailing the turn files; each mail's file is put into its
// recipient's eMail folder and played on from his launcher, mail after mail,
// until the game ends or its last turn begins. Each game has a mail port and
// addresses of its own.
struct MailGame {
    const char* name;
    const char* map;
    std::vector<std::string> players;   // the seats' address prefixes in order
    int32_t port;   // of its mail server on loopback net 0
    int32_t firstAddress;   // of the players' machines, one after another
    // A person is out of the game two turns and more before its end.
    bool personOutEarly = false;
};

// The maps of the game folder with two players, and the lake with four; the
// demonstration starts without the new-game dialog, so nobody can seat an
// e-mail player there, and the valley's armies, a map apart, fight some
// twenty turns, some 150 mails. On the lake a person loses his last unit
// turns before the end (with two persons the computer plays the other
// seats and the game goes on at one machine): he learns the end from
// another's.
const std::vector<MailGame> kMailGames = {
    {"duel", "duell.map", {"anna", "bert"}, kMailPort + 1, 20},
    {"fortress", "festung.map", {"anna", "bert"}, kMailPort + 2, 24},
    {"lake", "schlacht.map", {"anna", "bert"}, kMailPort + 4, 32, true},
    {"lakeOfFour", "schlacht.map", {"anna", "bert", "carl", "dora"}, kMailPort + 5, 36, true},
};

void PrintTo(const MailGame& game, std::ostream* out) { *out << game.name; }

// Each loopback net has mail ports of its own, so that the e-mail games of
// two build trees never share a mail server.
int32_t mailPortOf(const MailGame& game) {
    const char* net = std::getenv("GORV_LOOPBACK_NET");
    return game.port + 8 * (net ? std::atoi(net) : 0);
}

class EmailGames : public Loopback, public ::testing::WithParamInterface<MailGame> {
protected:
    void SetUp() override {
        received = fs::temp_directory_path() / ("gorv-mail-turns-" + std::to_string(::getpid()));
        fs::remove_all(received);
        fs::create_directories(received);
        server = mail_server::start(mailPortOf(GetParam()), received);
        ASSERT_GT(server, 0) << "the mail server did not start";
    }
    void TearDown() override {
        mail_server::stop(server);
        if (!HasFailure()) fs::remove_all(received);
        Loopback::TearDown();
    }
    // The turn file of a mail, put into the folder's eMail folder under
    // the name it was sent with; that name.
    std::string takeTurnFile(int32_t mail, std::size_t folder) {
        const fs::path message = received / ("mail" + std::to_string(mail) + ".eml");
        const fs::path unpacked = received / ("attachment" + std::to_string(mail));
        fs::create_directories(unpacked);
        EXPECT_TRUE(mail_server::extractAttachment(message, unpacked));
        for (const auto& entry : fs::directory_iterator(unpacked)) {
            fs::copy_file(entry.path(), folders[folder] / "eMail" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
            return entry.path().filename().string();
        }
        return {};
    }
    // The machine's last run showed the game's end.
    bool showedTheEnd(std::size_t machine) const {
        const std::string mode = outLine(machine, "mode");
        return mode == "mode " + std::to_string(kModeGameOver) || mode == "mode " + std::to_string(kModeEndScreen);
    }
    // The player's machine, playing the file (the map, for the first).
    MachineSetup machineOf(std::size_t player, const std::string& file) const {
        MachineSetup machine{"mail", machineAddress(GetParam().firstAddress + int32_t(player)), file};
        machine.mailPort = mailPortOf(GetParam());
        return machine;
    }
    // Every part of the game that runs of the machines came to is the same
    // game in each of them; the number of parts that two machines came to.
    int32_t sameGameAtEachPart() const {
        std::map<std::string, std::vector<std::pair<std::size_t, fs::path>>> held;
        for (std::size_t machine = 0; machine < folders.size(); ++machine)
            for (const auto& entry : fs::directory_iterator(folders[machine] / "sync")) {
                const std::string name = entry.path().filename().string();
                const std::size_t at = name.find('@');
                if (at == std::string::npos) continue;
                held[name.substr(0, at) + entry.path().extension().string()].emplace_back(machine, entry.path());
            }
        int32_t compared = 0;
        for (const auto& [part, runs] : held) {
            const std::vector<uint8_t> first = unpackedSave(runs[0].second);
            EXPECT_FALSE(first.empty()) << runs[0].second;
            bool twoMachines = false;
            for (const auto& [machine, path] : runs) {
                twoMachines = twoMachines || machine != runs[0].first;
                const std::vector<uint8_t> bytes = unpackedSave(path);
                const auto differ = std::mismatch(first.begin(), first.end(), bytes.begin(), bytes.end());
                EXPECT_TRUE(differ.first == first.end() && differ.second == bytes.end())
                    << part << ": " << runs[0].second << " and " << path << " differ from byte "
                    << (differ.first - first.begin()) << " of " << first.size() << " and " << bytes.size();
            }
            compared += twoMachines && part.ends_with(".sav") ? 1 : 0;
        }
        return compared;
    }
    fs::path received;
    pid_t server = 0;
};

// Each mail in turn, played where its recipient plays: its turn file is
// named for him. A run whose player's part never comes ends without a mail:
// another machine goes on from the same part. The game goes on until every
// person's machine has shown its end, the same winners on each; the machine
// at which it ended mails the others the ended game, and after that nobody
// gets a file. Each person's machine plays on from each file he gets, so a
// file that never comes shows as the mails running out first.
TEST_P(EmailGames, ArePlayedByMailUntilTheyEnd) {
    const MailGame& game = GetParam();
    const auto started = std::chrono::steady_clock::now();
    std::string addresses;
    for (const std::string& player : game.players) {
        newFolder();
        addresses += (addresses.empty() ? "" : ",") + player + "@example.org";
    }
    MachineSetup first = machineOf(0, game.map);
    first.mail = addresses;
    ASSERT_EQ(finished(runIn(0, first)), 0) << out(0);
    ASSERT_FALSE(showedTheEnd(0)) << out(0);
    int32_t turn = 1, mail = 1;
    std::string lastRun = "the first run";
    // Each player acts once in each phase of these games: a file that comes
    // twice has been sent from two forks of the game.
    std::set<std::string> mailed;
    // The winners each person's machine showed at the end; the turn of each
    // person's last file before it.
    std::map<std::size_t, std::string> endShown;
    std::vector<int32_t> lastPlayed(game.players.size(), 1);
    for (; endShown.size() < game.players.size(); ++mail) {
        const fs::path message = received / ("mail" + std::to_string(mail) + ".eml");
        ASSERT_TRUE(fs::exists(message)) << "nobody got a file after " << lastRun << "; " << endShown.size()
                                         << " machines showed the end";
        const std::string text = readText(message);
        std::size_t player = 0;
        while (player < game.players.size() && text.find("To: " + game.players[player] + "@") == std::string::npos)
            ++player;
        ASSERT_LT(player, game.players.size()) << text.substr(0, 400);
        ASSERT_EQ(endShown.count(player), 0u) << game.players[player] << " got a file after his end, after " << lastRun;
        const std::string turnFile = takeTurnFile(mail, player);
        ASSERT_EQ(turnFile.rfind(game.players[player] + "_", 0), 0u) << turnFile;
        ASSERT_TRUE(mailed.insert(turnFile).second) << turnFile << " came twice, after " << lastRun;
        turn = std::atoi(turnFile.c_str() + game.players[player].size() + 1);
        ASSERT_LT(turn, kLastTurnOfAnyGame) << "the game goes on and on";
        ASSERT_EQ(finished(runIn(player, machineOf(player, turnFile))), 0) << out(player);
        lastRun = turnFile + " played to " + outLine(player, "turn");
        if (showedTheEnd(player)) endShown[player] = outLine(player, "winners");
        else lastPlayed[player] = turn;
        std::printf("mail %d: %s%s\n", mail, lastRun.c_str(), showedTheEnd(player) ? ", the end" : "");
    }
    EXPECT_FALSE(fs::exists(received / ("mail" + std::to_string(mail) + ".eml"))) << "a file after the end";
    for (const auto& [player, winners] : endShown)
        EXPECT_EQ(winners, endShown.begin()->second) << game.players[player] << " saw another end";
    const int32_t firstOut = *std::min_element(lastPlayed.begin(), lastPlayed.end());
    std::printf("%d mails, turn %d, %s; a person's last file before the end in turn %d; %lld s\n", mail - 1, turn,
                endShown.begin()->second.c_str(), firstOut,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::steady_clock::now() - started)
                                           .count()));
    if (game.personOutEarly) {
        EXPECT_LT(firstOut + 2, turn) << "nobody was out long before the end";
    }
    EXPECT_GE(sameGameAtEachPart(), turn);
}

namespace {

// A moment at which the host's machine of the lake battle ends without a
// goodbye, in the second turn; whether the joiner named to take over ends
// too as it does so; and whether the host seated the joiners backwards, so
// that the second to come takes over; and whether the joiners are two
// programs on one machine, at one address; whether the other joiner ends
// too as it learns of the loss; and the seat, if any, whose player is out
// of the game from its start, so that its machine watches.
struct LostHostMoment {
    const char* moment;
    bool newHostLost = false;
    bool seatsBackwards = false;
    bool oneAddress = false;
    bool joinerLost = false;
    int32_t watcherSeat = 0;
};

// A test's name from the words of its moment.
std::string testName(std::string words) {
    std::replace(words.begin(), words.end(), '-', '_');
    return words;
}

std::string momentName(const ::testing::TestParamInfo<LostHostMoment>& info) {
    return testName(std::string(info.param.moment) + (info.param.newHostLost ? "-then-new-host" : "") +
                    (info.param.seatsBackwards ? "-seats-backwards" : "") +
                    (info.param.oneAddress ? "-one-address" : "") + (info.param.joinerLost ? "-then-joiner" : "") +
                    (info.param.watcherSeat ? "-watcher-at-" + std::to_string(info.param.watcherSeat) : ""));
}

constexpr int32_t kHostLostTurn = 2;
// A moment may come a turn later than it is looked for; two turns after it
// are enough to see one game or two.
constexpr int32_t kAfterHostLostTurn = kHostLostTurn + 3;

class HostLost : public Loopback, public ::testing::WithParamInterface<LostHostMoment> {};

}  // namespace

// Three machines on the lake map, the host with the computer at seat 4. The
// host's machine ends without a goodbye at a moment of the second turn: the
// joiner at seat 2 takes over, the other connects to it, and both play on
// as one game to the fifth turn: the same game at every go-ahead both saw.
// When the new host ends too as it takes over, or the other joiner as it
// learns of the loss, the one left plays on alone until its person closes
// the game at the fifth turn. A joiner whose player is out watches: it stays
// in the one game as the other's joiner, or hosts it when it is the one
// named, and both play it to its end.
TEST_P(HostLost, TheOthersPlayOnAsOneGame) {
    MachineSetup hosting{"host", machineAddress(2), "schlacht.map", 2, "4"};
    hosting.endAt = GetParam().moment;
    hosting.endTurn = kHostLostTurn;
    hosting.seatsBackwards = GetParam().seatsBackwards;
    hosting.goneSeat = GetParam().watcherSeat;
    const pid_t host = startMachine(hosting);
    endsItself(host);
    // The machines by the order they were started: host, then the joiners.
    const std::size_t newHost = GetParam().seatsBackwards ? 2 : 1;
    const std::size_t client = 3 - newHost;
    // The joiner that ends too, if one does, and the one left; or both left.
    const bool twoLost = GetParam().newHostLost || GetParam().joinerLost;
    const std::size_t alsoLost = GetParam().newHostLost ? newHost : client;
    const std::size_t left = twoLost ? 3 - alsoLost : client;
    const std::string alsoLostAt = GetParam().newHostLost ? "taking-over" : "staying";
    pid_t pids[3] = {host};
    for (std::size_t machine : {1u, 2u}) {
        MachineSetup joining{"joiner", machineAddress(GetParam().oneAddress ? 3 : 2 + int32_t(machine))};
        // Two persons at one machine go by the names they claim.
        if (GetParam().oneAddress) joining.playerName = machine == 1 ? "Bert" : "Cora";
        const int32_t watcher = GetParam().watcherSeat;
        joining.stopTurn = watcher ? kLastTurnOfAnyGame : kAfterHostLostTurn;
        joining.goneSeat = watcher;
        if (twoLost && machine == alsoLost) joining.endAt = alsoLostAt;
        // Alone it sends no go-aheads to stop at: its person closes the game.
        if (twoLost && machine == left) joining.quitTurn = -kAfterHostLostTurn;
        pids[machine] = startMachine(joining);
    }
    if (twoLost) endsItself(pids[alsoLost]);
    ASSERT_EQ(finished(pids[left]), 0) << out(left);
    finished(host);
    const int newHostStatus = finished(pids[newHost]);
    finished(pids[client]);
    EXPECT_NE(out(0).find("ended without a goodbye at " + std::string(GetParam().moment)), std::string::npos)
        << out(0);
    if (!GetParam().watcherSeat) {
        EXPECT_EQ(outLine(left, "turn"), "turn " + std::to_string(kAfterHostLostTurn)) << out(left);
    }
    // Each as it learned of the loss, unless it ended there.
    if (!GetParam().newHostLost) EXPECT_NE(log(newHost).find("Ich werde neuer Server!"), std::string::npos);
    if (!GetParam().joinerLost) EXPECT_NE(log(client).find("Ich bleibe Client!"), std::string::npos);
    if (twoLost) {
        EXPECT_NE(out(alsoLost).find("ended without a goodbye at " + alsoLostAt), std::string::npos) << out(alsoLost);
        EXPECT_NE(log(left).find("Server schliesst Socket, da er allein spielt"), std::string::npos) << logEnd(left);
        return;
    }
    ASSERT_EQ(newHostStatus, 0) << out(newHost);
    EXPECT_EQ(outLine(1, "turn"), outLine(2, "turn"));
    if (const int32_t watcher = GetParam().watcherSeat) {
        oneEndOn({1, 2});
        // It watched: its player was out of the order on both machines.
        for (std::size_t machine : {1u, 2u}) {
            EXPECT_NE(out(machine).find("\norder"), std::string::npos) << out(machine);
            const std::string order = outLine(machine, "order");
            EXPECT_EQ(order.find(" " + std::to_string(watcher)), std::string::npos) << order;
        }
    }
    for (std::size_t machine : {1u, 2u}) {
        EXPECT_EQ(playLog(machine).find("abgelehnt"), std::string::npos) << machine << ":\n" << logEnd(machine);
        EXPECT_EQ(playLog(machine).find("allein spielt"), std::string::npos) << machine << ":\n" << logEnd(machine);
    }
    // The go-ahead the host gave one joiner alone reaches the other from the
    // new host: it is the same go-ahead, but the first joiner saved it before
    // the loss, the other after it, with the lost host's seats the
    // computer's. Compared are the go-aheads both saw after the loss.
    const bool partial = std::string(GetParam().moment).starts_with("first-go-ahead-");
    if (partial) EXPECT_NE(log(client).find("verpasst, hole sie nach"), std::string::npos) << logEnd(client);
    int32_t hostGoAheads = 0;
    for (const auto& entry : fs::directory_iterator(folders[0] / "sync"))
        hostGoAheads += entry.path().extension() == ".sav" ? 1 : 0;
    EXPECT_GT(sameGameAtEachGoAhead({0, 1, 2}), 0);
    EXPECT_GE(sameGameAtEachGoAhead({1, 2}, hostGoAheads + (partial ? 1 : 0)), 5);
}

namespace {

// The host's machine ends inside the game's first go-ahead, which reached
// one joiner alone: the machine that takes over, or the other.
struct FirstGoAheadLost {
    const char* moment;
    bool reachedTheNewHost;
};

class HostLostAtTheStart : public Loopback, public ::testing::WithParamInterface<FirstGoAheadLost> {};

}  // namespace

// Three machines on the lake map, the host with the computer at seat 4; the
// host's machine ends inside its first go-ahead, into the first turn. Where
// the machine that takes over had it, the other gets it from the new host
// and both play on as one game to the fifth turn. Where only the other had
// it, that one stands a phase ahead of a new host that never went ahead and
// cannot be brought back: it ends its play with a box that says why and
// says goodbye, and the new host plays on with the computer at the other
// seats until its person closes the game at the fifth turn. Nobody stands
// still.
TEST_P(HostLostAtTheStart, TheOthersPlayOnAsOneGameOrOneSaysWhyItEnds) {
    const std::string moment = GetParam().moment;
    const bool oneGame = GetParam().reachedTheNewHost;
    MachineSetup hosting{"host", machineAddress(2), "schlacht.map", 2, "4"};
    hosting.endAt = moment;
    const pid_t host = startMachine(hosting);
    endsItself(host);
    pid_t pids[3] = {host};
    for (std::size_t machine : {1u, 2u}) {
        MachineSetup joining{"joiner", machineAddress(2 + int32_t(machine))};
        joining.stopTurn = kAfterHostLostTurn;
        // Alone it sends no go-aheads to stop at: its person closes the game.
        if (!oneGame && machine == 1) joining.quitTurn = -kAfterHostLostTurn;
        pids[machine] = startMachine(joining);
    }
    const int clientStatus = finished(pids[2]);
    ASSERT_EQ(finished(pids[1]), 0) << out(1);
    ASSERT_EQ(clientStatus, 0) << out(2);
    finished(host);
    EXPECT_NE(out(0).find("ended without a goodbye at " + moment + " in turn 0"), std::string::npos) << out(0);
    EXPECT_NE(log(1).find("Ich werde neuer Server!"), std::string::npos) << logEnd(1);
    EXPECT_NE(log(2).find("Ich bleibe Client!"), std::string::npos) << logEnd(2);
    EXPECT_EQ(outLine(1, "turn"), "turn " + std::to_string(kAfterHostLostTurn)) << out(1);
    const std::string apart = "Der neue Server steht in einer anderen Phase";
    if (!oneGame) {
        EXPECT_NE(log(2).find(apart), std::string::npos) << logEnd(2);
        EXPECT_NE(out(2).find("message box Gorvantide 3D: "), std::string::npos) << out(2);
        EXPECT_NE(log(1).find("Client hat disconnected"), std::string::npos) << logEnd(1);
        EXPECT_NE(log(1).find("Server schliesst Socket, da er allein spielt"), std::string::npos) << logEnd(1);
        return;
    }
    EXPECT_EQ(outLine(2, "turn"), outLine(1, "turn"));
    EXPECT_NE(log(2).find("verpasst, hole sie nach"), std::string::npos) << logEnd(2);
    for (std::size_t machine : {1u, 2u}) {
        for (const std::string& word : {std::string("abgelehnt"), std::string("allein spielt"), apart})
            EXPECT_EQ(playLog(machine).find(word), std::string::npos) << machine << ": " << word << "\n" << logEnd(machine);
    }
    // The new host saved that go-ahead before the loss, the other from the
    // new host after it, with the lost host's seats the computer's.
    EXPECT_GE(sameGameAtEachGoAhead({1, 2}, 1), 5);
}

namespace {

// The host's machine ends between its writes of a departure's word to its
// two joiners: the machine that takes over had it, or only the other. The
// one that leaves quits through the game menu as the second turn begins,
// or its machine ends without a goodbye at a moment of that turn.
struct DepartureHalfTold {
    const char* moment;
    bool newHostKnew;
    const char* leaverEnds = "-";
};

class HostLostAfterADeparture : public Loopback, public ::testing::WithParamInterface<DepartureHalfTold> {};

}  // namespace

// Four machines on the lake map, the host with the computer at seat 1; the
// person at seat 4 leaves in the second turn, and the host's machine ends
// as it tells the others, its word of the departure reaching one of them
// alone. The joiner at seat 2 takes over, the one at seat 3 comes back to
// it, and the two play on with the same seats the computer's, to the end
// of the game where the person quit, else to the fifth turn: the same game
// at every go-ahead after the loss, nobody standing still. A new host that
// missed the word waits its minute for the seat's machine, then gives the
// seat to the computer.
TEST_P(HostLostAfterADeparture, TheTwoLeftPlayTheSameSeatsAsOneGame) {
    const std::string moment = GetParam().moment;
    const std::string leaverEnds = GetParam().leaverEnds;
    const bool toTheEnd = leaverEnds == "-";
    MachineSetup hosting{"host", machineAddress(2), "schlacht.map", 3, "1"};
    hosting.endAt = moment;
    const pid_t host = startMachine(hosting);
    endsItself(host);
    pid_t pids[4] = {host};
    for (std::size_t machine : {1u, 2u, 3u}) {
        MachineSetup joining{"joiner", machineAddress(2 + int32_t(machine))};
        joining.stopTurn = toTheEnd ? kLastTurnOfAnyGame : kAfterHostLostTurn;
        if (machine == 3 && toTheEnd) joining.quitTurn = kHostLostTurn;
        if (machine == 3) joining.endAt = leaverEnds;
        joining.endTurn = kHostLostTurn;
        pids[machine] = startMachine(joining);
    }
    if (!toTheEnd) endsItself(pids[3]);
    const int leftStatus = finished(pids[3]);
    const int clientStatus = finished(pids[2]);
    ASSERT_EQ(finished(pids[1]), 0) << out(1);
    ASSERT_EQ(clientStatus, 0) << out(2);
    if (toTheEnd) EXPECT_EQ(leftStatus, 0) << out(3);
    else EXPECT_NE(out(3).find("ended without a goodbye at " + leaverEnds), std::string::npos) << out(3);
    finished(host);
    EXPECT_NE(out(0).find("ended without a goodbye at " + moment), std::string::npos) << out(0);
    EXPECT_NE(log(1).find("Ich werde neuer Server!"), std::string::npos) << logEnd(1);
    EXPECT_NE(log(2).find("Ich bleibe Client!"), std::string::npos) << logEnd(2);
    const std::string notBack = machineAddress(5) + " ist nicht zur\xfc" "ckgekommen";
    EXPECT_EQ(log(1).find(notBack) != std::string::npos, !GetParam().newHostKnew) << logEnd(1);
    if (toTheEnd) oneEndOn({1, 2});
    for (std::size_t machine : {1u, 2u}) {
        if (!toTheEnd) EXPECT_EQ(outLine(machine, "turn"), "turn " + std::to_string(kAfterHostLostTurn)) << out(machine);
        for (const char* word : {"abgelehnt", "allein spielt", "anderen Phase"})
            EXPECT_EQ(playLog(machine).find(word), std::string::npos) << machine << ": " << word << "\n" << logEnd(machine);
    }
    int32_t hostGoAheads = 0;
    for (const auto& entry : fs::directory_iterator(folders[0] / "sync"))
        hostGoAheads += entry.path().extension() == ".sav" ? 1 : 0;
    EXPECT_GE(sameGameAtEachGoAhead({1, 2}, hostGoAheads), 5);
}

INSTANTIATE_TEST_SUITE_P(DepartureHalfTold, HostLostAfterADeparture,
                         ::testing::Values(DepartureHalfTold{"first-departure", true},
                                           DepartureHalfTold{"other-departure", false},
                                           DepartureHalfTold{"first-departure", true, "go-ahead-2"},
                                           DepartureHalfTold{"first-departure", true, "go-ahead-3"},
                                           DepartureHalfTold{"first-departure", true, "go-ahead-30"},
                                           DepartureHalfTold{"first-departure", true, "go-ahead-49"},
                                           DepartureHalfTold{"first-departure", true, "go-ahead-80"},
                                           DepartureHalfTold{"other-departure", false, "go-ahead-2"}),
                         [](const ::testing::TestParamInfo<DepartureHalfTold>& info) {
                             const std::string leaver = info.param.leaverEnds;
                             return testName(info.param.moment + (leaver == "-" ? "" : "-leaver-at-" + leaver));
                         });

INSTANTIATE_TEST_SUITE_P(FirstGoAhead, HostLostAtTheStart,
                         ::testing::Values(FirstGoAheadLost{"first-go-ahead-80", true},
                                           FirstGoAheadLost{"other-go-ahead-80", false}),
                         [](const ::testing::TestParamInfo<FirstGoAheadLost>& info) {
                             return testName(info.param.moment);
                         });

INSTANTIATE_TEST_SUITE_P(
    Moments, HostLost,
    ::testing::Values(LostHostMoment{"relayed-move"}, LostHostMoment{"relayed-attacks"},
                      LostHostMoment{"unrelayed-end"}, LostHostMoment{"go-ahead-2"}, LostHostMoment{"go-ahead-3"},
                      LostHostMoment{"go-ahead-30"}, LostHostMoment{"go-ahead-49"}, LostHostMoment{"go-ahead-80"},
                      LostHostMoment{"first-go-ahead-2"}, LostHostMoment{"first-go-ahead-3"},
                      LostHostMoment{"first-go-ahead-30"},
                      LostHostMoment{"first-go-ahead-49"}, LostHostMoment{"first-go-ahead-80"},
                      LostHostMoment{"go-ahead-2", true}, LostHostMoment{"first-own-move", false, true},
                      LostHostMoment{"first-go-ahead-3", false, true},
                      LostHostMoment{"first-go-ahead-80", false, true},
                      LostHostMoment{"relayed-move", false, false, true},
                      LostHostMoment{"first-go-ahead-3", false, false, true},
                      LostHostMoment{"go-ahead-2", true, false, true},
                      LostHostMoment{"go-ahead-2", false, false, false, true},
                      LostHostMoment{"go-ahead-2", false, false, false, false, 3},
                      LostHostMoment{"go-ahead-2", false, false, false, false, 2}),
    momentName);

INSTANTIATE_TEST_SUITE_P(Maps, EmailGames, ::testing::ValuesIn(kMailGames),
                         [](const ::testing::TestParamInfo<MailGame>& info) { return std::string(info.param.name); });
