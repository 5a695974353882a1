// Whole starts from the launcher, without a window for the game: each run
// is a process of its own in a copy of the game folder, the launcher's
// windows on Qt's offscreen platform, its dialogs answered through the
// modal seam, and the game played by the scripted player. A new duel played
// to its end with the salvage written; the survivors loaded as start units
// of the next game; a computer seat's moves; a game saved and continued.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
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

#include "ai/ai.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "launcher/launcher.h"
#include "launcher/play/play_calls.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/run_modal.h"
#include "launcher/window/salvage_dialog.h"
#include "launcher/window/start_units_dialog.h"
#include "net/net_state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"
#include "platform/random.h"
#include "rules/rules_state.h"
#include "tests/game_run/child_run.h"
#include "tests/game_run/game_folder.h"
#include "tests/game_run/script_player.h"

namespace fs = std::filesystem;

// Qt and fontconfig keep their caches until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6\nleak:libfontconfig\nleak:libglib\nleak:libgobject\n";
}

namespace {

constexpr int64_t kStepLimit = 400000;
constexpr uint32_t kStartSeed = 20261215;

// What a run does: the file it starts, how the game is played, and the
// answers of its dialogs.
struct StartRun {
    std::string file;         // as listed by the launcher
    int32_t saveTurn = 0;     // the script player's: 0 to the end, N saves at N, -N closes at N
    std::string savePath;     // where the save dialog saves
    int32_t computerSeat = 0; // a seat (1 to 4) the computer plays, 0 none
    std::string unitList;     // loaded in every start-units dialog
    std::string emailSeat2;   // an address given to seat 2, making an e-mail game
};

uint32_t fakeClock = 100000;
ScriptPlayer* player = nullptr;
StartRun run;

void scriptStep() {
    fakeClock += 35;
    static bool shown = false;
    if (!shown) {
        shown = true;
        std::fprintf(stderr, "mail game %d, sender %s, seats here %d%d\n", seatState.emailGame, netState.ownAddress,
                     seatState.localPlayers[0], seatState.localPlayers[1]);
    }
    playHeadless(player->next());
    if (player->steps > kStepLimit) {
        std::fprintf(stderr, "The game did not end: turn %d, GameMode %d.\n", phaseState.turnNumber,
                     phaseState.GameMode);
        std::exit(3);
    }
}

int answer(QWidget& window) {
    if (auto* dialog = dynamic_cast<TnewGameDlg*>(&window)) {
        if (run.computerSeat > 0) {
            dialog->setSeatKind(run.computerSeat, kSeatComputer);
            dialog->updatePlayers(false);
        }
        if (!run.emailSeat2.empty()) {
            // Both players by e-mail, the first one at this machine.
            dialog->Edit2->setText(QStringLiteral("hans@example.org"));
            dialog->SeatButton[1]->click();
            dialog->Edit2->setText(QString::fromStdString(run.emailSeat2));
            dialog->SeatButton[2]->click();
        }
        std::fprintf(stderr, "new game, OK %d\n", dialog->OKBtn->isEnabled() ? 1 : 0);
        return dialog->OKBtn->isEnabled() ? 1 : 2;
    }
    if (auto* dialog = dynamic_cast<TchooseStartup*>(&window)) {
        dialog->Button7->click();
        for (int32_t i = 0; i < dialog->ListBox2->count(); ++i)
            std::fprintf(stderr, "start unit %s\n", latin1Bytes(dialog->ListBox2->item(i)->text()).c_str());
        return 1;
    }
    if (auto* dialog = dynamic_cast<TsalvageDlg*>(&window)) {
        dialog->Button1->click();
        dialog->Button2->click();
        return 2;
    }
    std::fprintf(stderr, "unexpected window %s\n", window.objectName().toStdString().c_str());
    return 2;
}

StartRun childRun() {
    const char* text = std::getenv("GORV_LAUNCHER_RUN");
    std::istringstream in(text ? text : "");
    StartRun r;
    in >> r.file >> r.saveTurn >> r.savePath >> r.computerSeat >> r.unitList >> r.emailSeat2;
    if (r.unitList == "-") r.unitList.clear();
    if (r.emailSeat2 == "-") r.emailSeat2.clear();
    return r;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LauncherRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("gorv-launcher-run-" + std::to_string(::getpid()));
        copyGameFolder(GORV_GAME_DIR, folder);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder);
    }
    // One start of the program; its output and log are kept under the name.
    // Its exit code, or -1 when it was killed, as when it passed its time.
    int start(const StartRun& r, const std::string& name) {
        std::ostringstream setup;
        setup << "GORV_LAUNCHER_RUN='" << r.file << ' ' << r.saveTurn << ' ' << (r.savePath.empty() ? "-" : r.savePath)
              << ' ' << r.computerSeat << ' ' << (r.unitList.empty() ? "-" : r.unitList) << ' '
              << (r.emailSeat2.empty() ? "-" : r.emailSeat2) << "'";
        std::ostringstream command;
        command << "cd '" << folder.string() << "' && QT_QPA_PLATFORM=offscreen " << setup.str() << " exec '"
                << fs::read_symlink("/proc/self/exe").string() << "' --gtest_filter=LauncherChild.Run > '" << name
                << ".out' 2>&1";
        return runTestGame(folder, command.str(), name, "seed " + std::to_string(kStartSeed) + ", " + setup.str());
    }
    std::string out(const std::string& name) { return readText(folder / (name + ".out")); }
    std::string log(const std::string& name) { return readText(folder / (name + ".log")); }
    fs::path folder;
};

}  // namespace

// The body of a run; skipped unless a test below starts it.
TEST(LauncherChild, Run) {
    run = childRun();
    if (run.file.empty()) GTEST_SKIP() << "run by the launcher-run tests only";
    static int argc = 1;
    static char name[] = "Gorvantide3D";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    installPlayCalls();
    setClockSource([] { return fakeClock; });
    setStartSeedSource([] { return kStartSeed; });
    setMessageBoxHandler([](const std::string& caption, const std::string& text) {
        std::fprintf(stderr, "message box %s: %s\n", caption.c_str(), text.c_str());
    });
    setModalRunner(answer);
    setFileDialogHandler([](const FileDialogRequest& request, std::string& chosen) {
        if (request.title == "Choose a file for salvage-data.") chosen = "report.txt";
        else if (request.title == "Choose a file for unit list.") chosen = "survivors.unl";
        else if (request.title == "Choose a UnitList") chosen = run.unitList;
        else chosen = run.savePath;
        return !chosen.empty() && chosen != "-";
    });
    gameLoopUpCalls.scriptStep = scriptStep;
    static ScriptPlayer script(run.saveTurn);
    player = &script;
    createLauncherWindows();
    // The computer's moves are counted where they happen.
    gameLoopUpCalls.moveComp = [] {
        std::fprintf(stderr, "moveComp in GameMode %d\n", phaseState.GameMode);
        moveComp();
    };
    TForm1& launcher = *launcherWindows.Form1;
    const QList<QListWidgetItem*> found =
        launcher.ListBox1->findItems(QString::fromStdString(run.file), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << run.file;
    launcher.ListBox1->setCurrentItem(found.front());
    std::fprintf(stderr, "start button %s\n", latin1Bytes(launcher.Button1->text()).c_str());
    QTimer::singleShot(0, &launcher, [&launcher] { launcher.Button1->click(); });
    QApplication::exec();
    std::printf("turn %d\n", phaseState.turnNumber);
    const auto& winners = goalState.winnerFlags;
    std::printf("winners %d%d%d%d\n", winners[0], winners[1], winners[2], winners[3]);
}

// The duel from the launcher to its end: the salvage dialog writes the
// report and the survivors, and the launcher closes.
TEST_F(LauncherRun, ANewDuelIsPlayedToItsEndAndItsSurvivorsSaved) {
    StartRun duel;
    duel.file = "duell.map";
    ASSERT_EQ(start(duel, "duel"), 0) << out("duel");
    const std::string text = out("duel");
    EXPECT_NE(text.find("new game, OK 1"), std::string::npos) << text;
    const std::size_t winners = text.find("winners ");
    ASSERT_NE(winners, std::string::npos) << text;
    EXPECT_TRUE(text.substr(winners + 8, 4) == "1000" || text.substr(winners + 8, 4) == "0100") << text;
    EXPECT_TRUE(fs::exists(folder / "report.txt"));
    EXPECT_TRUE(fs::exists(folder / "survivors.unl"));
    // Both written, both confirmed.
    const std::size_t first = text.find("message box Gorvantide 3D: ");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find("message box Gorvantide 3D: ", first + 1), std::string::npos) << text;
    const std::string gameLog = log("duel");
    for (const char* bad : {"PROBLEME", "ERROR"}) EXPECT_EQ(gameLog.find(bad), std::string::npos) << bad;

    // The next game brings them: the fortress map's players choose start
    // units, and the list of survivors is loaded into the choice.
    StartRun next;
    next.file = "festung.map";
    next.saveTurn = -2;
    next.unitList = "survivors.unl";
    ASSERT_EQ(start(next, "next"), 0) << out("next");
    const std::string second = out("next");
    EXPECT_NE(second.find("start unit mod. "), std::string::npos) << second;
    EXPECT_NE(log("next").find("starte Bewegung von Einheit"), std::string::npos);
}

TEST_F(LauncherRun, AComputerSeatMovesInItsMovementPhase) {
    StartRun computer;
    computer.file = "duell.map";
    computer.saveTurn = -3;
    computer.computerSeat = 2;
    ASSERT_EQ(start(computer, "computer"), 0) << out("computer");
    EXPECT_NE(out("computer").find("moveComp in GameMode 1"), std::string::npos) << out("computer");
    EXPECT_NE(log("computer").find("moveComp done"), std::string::npos);
}

// A game saved from a game started in the launcher continues from the
// launcher, everyone seated here again.
TEST_F(LauncherRun, ASavedGameContinuesFromTheLauncher) {
    StartRun first;
    first.file = "duell.map";
    first.saveTurn = 3;
    first.savePath = "maps/weiter.sav";
    ASSERT_EQ(start(first, "first"), 0) << out("first");
    ASSERT_TRUE(fs::exists(folder / "maps" / "weiter.sav"));
    StartRun again;
    again.file = "weiter.sav";
    again.saveTurn = 4;
    again.savePath = "maps/weiter4.sav";
    ASSERT_EQ(start(again, "again"), 0) << out("again");
    EXPECT_NE(out("again").find("start button Weiterspielen"), std::string::npos) << "the caption of a saved game";
    EXPECT_TRUE(fs::exists(folder / "maps" / "weiter4.sav"));
    // It played on past the save: at turn 4 or later.
    const std::size_t at = out("again").find("\nturn ");
    ASSERT_NE(at, std::string::npos) << out("again");
    EXPECT_GE(std::atoi(out("again").c_str() + at + 6), 4) << out("again");
}

// A new e-mail game mails its turn files under player 1's address, and
// only player 1 plays at this machine.
TEST_F(LauncherRun, ANewEmailGameSendsUnderTheFirstPlayersAddress) {
    StartRun mail;
    mail.file = "duell.map";
    mail.saveTurn = -1;
    mail.emailSeat2 = "grete@example.org";
    ASSERT_EQ(start(mail, "mail"), 0) << out("mail");
    const std::string text = out("mail");
    const std::size_t at = text.find("mail game 1, sender ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at, text.find('\n', at) - at), "mail game 1, sender hans@example.org, seats here 10");
}
