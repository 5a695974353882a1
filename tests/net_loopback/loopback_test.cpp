// Network games over loopback, each machine a process of its own in a copy
// of the game folder, bound to an address of its own (host 127.0.0.2,
// joiners from 127.0.0.3): the launcher's windows offscreen, worked as a
// person would through their controls, then the game played headless by the
// script player for this machine's seats while the other seats' moves come
// over the connection.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "launcher/launcher.h"
#include "launcher/start/start.h"
#include "launcher/window/join_dialog.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/run_modal.h"
#include "launcher/window/salvage_dialog.h"
#include "launcher/window/start_units_dialog.h"
#include "launcher/window/wait_dialog.h"
#include "net/net_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "platform/random.h"
#include "rules/rules_state.h"
#include "tests/game_run/script_player.h"

namespace fs = std::filesystem;

extern char** environ;

// Qt and fontconfig keep their caches until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6\nleak:libfontconfig\nleak:libglib\nleak:libgobject\n";
}

namespace {

constexpr int64_t kStepLimit = 400000;
constexpr int kDialogTimeout = 120000;   // ms a lobby step may take

uint32_t fakeClock = 100000;
ScriptPlayer* player = nullptr;
bool hosting = false;

// Pumps the events until the condition holds; false when it never did.
template <class Condition>
bool pumpUntil(Condition done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kDialogTimeout) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

void scriptStep() {
    fakeClock += 35;
    playHeadless(player->next());
    if (player->steps > kStepLimit) {
        std::fprintf(stderr, "The game did not end: turn %d, GameMode %d.\n", phaseState.turnNumber,
                     phaseState.GameMode);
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

std::string labelText(const QLabel* label) { return latin1Bytes(label->text()); }

int answerNewGame(TnewGameDlg& dialog) {
    dialog.show();
    // The joiner's claimed name, given seat 2.
    if (!pumpUntil([&] { return dialog.ListBox1->count() > 0; })) return 2;
    dialog.ListBox1->setCurrentRow(0);
    dialog.SeatButton[2]->click();
    std::fprintf(stderr, "seat 2: %s\n", dialog.seatText(2).c_str());
    // Ready, and a setup that can start.
    const bool ready = pumpUntil([&] { return dialog.OKBtn->isEnabled(); });
    std::fprintf(stderr, "new game, OK %d\n", ready ? 1 : 0);
    dialog.hide();
    return ready ? 1 : 2;
}

int answerJoin(TeinsteigenDlg& dialog) {
    dialog.show();
    dialog.Edit4->clear();
    dialog.Edit5->setText(QStringLiteral("127.0.0.2"));
    dialog.Button1->click();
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
    std::fprintf(stderr, "unexpected window %s\n", window.objectName().toStdString().c_str());
    return 2;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Loopback : public ::testing::Test {
protected:
    void TearDown() override {
        if (!HasFailure())
            for (const fs::path& folder : folders) fs::remove_all(folder);
    }
    // A machine's process in a copy of the game folder; its pid.
    pid_t startMachine(const std::string& role, const std::string& address, const std::string& file) {
        const fs::path folder =
            fs::temp_directory_path() / ("gorv-loopback-" + std::to_string(::getpid()) + "-" + role);
        fs::remove_all(folder);
        fs::copy(GORV_GAME_DIR, folder, fs::copy_options::recursive);
        folders.push_back(folder);
        std::ostringstream command;
        // The shell becomes the machine, so its process id is the machine's.
        command << "cd '" << folder.string() << "' && QT_QPA_PLATFORM=offscreen GORV_LOOPBACK='" << role << ' '
                << address << ' ' << file << "' exec '" << fs::read_symlink("/proc/self/exe").string()
                << "' --gtest_filter=LoopbackMachine.Run > out.txt 2>&1";
        const std::string text = command.str();
        char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(text.c_str()),
                        nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ), 0);
        return pid;
    }
    static int finished(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out(std::size_t machine) const { return readText(folders[machine] / "out.txt"); }
    std::string log(std::size_t machine) const { return readText(folders[machine] / "log.txt"); }
    std::vector<fs::path> folders;
};

}  // namespace

// One machine's run; skipped unless a test below starts it.
TEST(LoopbackMachine, Run) {
    const char* text = std::getenv("GORV_LOOPBACK");
    if (!text) GTEST_SKIP() << "run by the loopback tests only";
    std::istringstream in(text);
    std::string role, address, file;
    in >> role >> address >> file;
    hosting = role == "host";
    static int argc = 1;
    static char name[] = "Gorvantide3D";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    installPlayCalls();
    setClockSource([] { return fakeClock; });
    setStartSeedSource([] { return 20261215u; });
    setMessageBoxHandler([](const std::string& caption, const std::string& message) {
        std::fprintf(stderr, "message box %s: %s\n", caption.c_str(), message.c_str());
    });
    setModalRunner(answer);
    gameLoopUpCalls.scriptStep = scriptStep;
    gameWindowCalls.pumpEvents = pumpEvents;
    static ScriptPlayer script(0);
    player = &script;
    std::snprintf(netState.bindAddress, sizeof netState.bindAddress, "%s", address.c_str());
    createLauncherWindows();
    TForm1& launcher = *launcherWindows.Form1;
    if (hosting) {
        const QList<QListWidgetItem*> found = launcher.ListBox1->findItems(QString::fromStdString(file), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << file;
        launcher.ListBox1->setCurrentItem(found.front());
        QTimer::singleShot(0, &launcher, [&launcher] { launcher.Button1->click(); });
    } else {
        QTimer::singleShot(0, &launcher, [&launcher] { launcher.Button5->click(); });
    }
    QApplication::exec();
    std::printf("turn %d\n", phaseState.turnNumber);
    const auto& winners = goalState.winnerFlags;
    std::printf("winners %d%d%d%d\n", winners[0], winners[1], winners[2], winners[3]);
}

// The duel between two machines, a scripted player at each, to its end:
// both see the same end in the same turn.
TEST_F(Loopback, TheDuelIsPlayedToItsEndOnTwoMachines) {
    const pid_t host = startMachine("host", "127.0.0.2", "duell.map");
    // The host listens before the joiner knocks.
    ::usleep(1500 * 1000);
    const pid_t joiner = startMachine("joiner", "127.0.0.3", "-");
    const int joinerStatus = finished(joiner);
    const int hostStatus = finished(host);
    ASSERT_EQ(hostStatus, 0) << out(0);
    ASSERT_EQ(joinerStatus, 0) << out(1);
    const std::string hostOut = out(0), joinerOut = out(1);
    const std::size_t hostWinners = hostOut.find("winners "), joinerWinners = joinerOut.find("winners ");
    ASSERT_NE(hostWinners, std::string::npos) << hostOut;
    ASSERT_NE(joinerWinners, std::string::npos) << joinerOut;
    EXPECT_EQ(hostOut.substr(hostWinners, 12), joinerOut.substr(joinerWinners, 12));
    EXPECT_NE(hostOut.substr(hostWinners, 12), "winners 0000");
    const std::size_t hostTurn = hostOut.find("turn "), joinerTurn = joinerOut.find("turn ");
    std::printf("host: %s; joiner: %s\n", hostOut.substr(hostTurn, hostWinners + 12 - hostTurn).c_str(),
                joinerOut.substr(joinerTurn, joinerWinners + 12 - joinerTurn).c_str());
    EXPECT_EQ(hostOut.substr(hostTurn, hostOut.find('\n', hostTurn) - hostTurn),
              joinerOut.substr(joinerTurn, joinerOut.find('\n', joinerTurn) - joinerTurn));
}

// The joiner's machine dies while its seat acts in the second turn: the host
// takes the seat over for the computer, plays on alone and ends the duel.
TEST_F(Loopback, TheHostPlaysOnWhenItsJoinerIsKilled) {
    const pid_t host = startMachine("host", "127.0.0.2", "duell.map");
    ::usleep(1500 * 1000);
    const pid_t joiner = startMachine("joiner", "127.0.0.3", "-");
    // The second turn's initiative is rolled, then the joiner goes.
    const std::string roll = "W\xfcrfle Initiative";
    for (int i = 0; i < 6000; ++i) {
        const std::string text = log(1);
        const std::size_t first = text.find(roll);
        if (first != std::string::npos && text.find(roll, first + 1) != std::string::npos) break;
        ::usleep(20 * 1000);
    }
    ::kill(joiner, SIGKILL);
    finished(joiner);
    ASSERT_EQ(finished(host), 0) << out(0);
    const std::string hostOut = out(0), hostLog = log(0);
    EXPECT_NE(hostOut.find("winners "), std::string::npos) << hostOut;
    EXPECT_EQ(hostOut.find("winners 0000"), std::string::npos) << hostOut;
    EXPECT_NE(hostLog.find("Client hat disconnected"), std::string::npos);
    EXPECT_NE(hostLog.find("Server schliesst Socket, da er allein spielt..."), std::string::npos);
}
