// Whole turns of the duel map in the real game window: the scripted player
// clicks, drags and types through Qt events posted to the window, so every
// input takes the path a person's does (window events, the window procedure,
// the mouse polling, the depth read back for picking). The game is saved,
// then loaded and played on in a fresh run of the program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "launcher/launcher.h"
#include "launcher/window/ammo_dialog.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/new_game_dialog.h"
#include "launcher/window/run_modal.h"
#include "launcher/window/start_units_dialog.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_texts.h"
#include "launcher/start/start.h"
#include "platform/clock.h"
#include "platform/gl/gl_window.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "render/gl/render_gl.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "tests/game_run/child_run.h"
#include "tests/game_run/game_folder.h"
#include "tests/game_run/local_game.h"
#include "tests/game_run/script_player.h"
#include "tests/game_window/frame_capture.h"
#include "tests/game_window/window_input.h"

namespace fs = std::filesystem;

// Qt, Mesa and the X libraries keep what they allocate until exit.
extern "C" const char* __lsan_default_options() { return "suppressions=" GORV_LSAN_SUPPRESSIONS; }

namespace {

constexpr int64_t kStepLimit = 60000;
constexpr uint32_t kStartSeed = 4711;

uint32_t fakeClock = 100000;
ScriptPlayer* player = nullptr;
std::string savePath;

// The first laser beam of a resolution, as the attack camera shows it: the
// frame is saved as laser_beam.png, and the pixels the beams change are
// counted along with how many of them lie near the line between its ends.
bool beamCaptured = false;
void captureBeam() {
    if (beamCaptured || effectState.beamCount == 0) return;
    beamCaptured = true;
    const std::vector<uint8_t> with = drawnFrame();
    const int32_t beams = effectState.beamCount;
    effectState.beamCount = 0;
    const std::vector<uint8_t> without = drawnFrame();
    effectState.beamCount = beams;
    const int32_t w = displaySettings.screenWidth, h = displaySettings.screenHeight;
    const BeamRecord& beam = effectState.beams[0];
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    worldPixel(beam.start[0], beam.start[1], beam.start[2], ax, ay);
    worldPixel(beam.end[0], beam.end[1], beam.end[2], bx, by);
    int32_t changed = 0, onLine = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
            if (std::memcmp(&with[i], &without[i], 3) == 0) continue;
            ++changed;
            // Window rows count from the top, GL's from the bottom.
            const float wy = float(h - 1 - y), dx = float(bx - ax), dy = float(by - ay);
            const float length = std::max(std::hypot(dx, dy), 1.0f);
            const float off = std::fabs(dy * float(x - ax) - dx * (wy - float(ay))) / length;
            if (off < 12.0f) ++onLine;
        }
    std::printf("beam pixels %d, near its line %d\n", changed, onLine);
    saveFrame(with, "laser_beam.png");
}

// The first frame of a waiting result window (the shot window, then the
// report the hit phase shows), saved to be looked at.
void captureResultWindows() {
    static bool shots = false, report = false;
    const int32_t mode = phaseState.GameMode;
    if (!shots && mode == 34) {
        shots = true;
        saveFrame(drawnFrame(), "shot_results.png");
    } else if (shots && !report && mode >= 200 && mode < 400 && screenLists.screenWindows) {
        report = true;
        saveFrame(drawnFrame(), "report_window.png");
    }
}

// The info window while the computer thinks: every frame of a computer's
// move is read back, and the last one, with all its stages, is saved as
// computer_thinking.png once the move is handed over.
std::vector<uint8_t> thinkingFrame;
bool thinkingSaved = false;

void drawFrameWatchingTheComputer() {
    if (!thinkingSaved && interfaceState.computerMayAct && phaseState.GameMode == kModeMovement) {
        thinkingFrame = drawnFrame();
        return;
    }
    renderFrame();
}

void captureThinking() {
    if (thinkingSaved || thinkingFrame.empty() || interfaceState.computerMayAct) return;
    thinkingSaved = true;
    saveFrame(thinkingFrame, "computer_thinking.png");
}

void scriptStep() {
    captureResultWindows();
    captureThinking();
    // The scripted game runs as fast as it can be drawn.
    glContextState.gameWindow->limitFrames = false;
    captureBeam();
    fakeClock += 35;
    windowInputStep(*player);
    if (player->steps > kStepLimit) {
        std::fprintf(stderr, "The scripted game did not end.\n");
        std::exit(3);
    }
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A run of the program in a process of its own; its output and log are kept
// under name. Its exit code, or -1 when it was killed, as when it passed its
// time.
int runChild(const fs::path& folder, int32_t saveTurn, const std::string& save, const std::string& load,
             const std::string& name, int32_t computerSeats = 0) {
    std::ostringstream setup;
    setup << "GORV_COMPUTER_SEATS=" << computerSeats << " GORV_WINDOW_RUN='" << saveTurn << ' ' << save << ' '
          << load << "'";
    std::ostringstream command;
    // Mesa draws on the program's own thread: LeakSanitizer's check at exit
    // stops every thread, and llvmpipe's workers sometimes crash its tracer.
    command << "cd '" << folder.string() << "' && LP_NUM_THREADS=0 " << setup.str() << " exec '"
            << fs::read_symlink("/proc/self/exe").string() << "' --gtest_filter=WindowRun.Child > '" << name
            << ".out' 2>&1";
    return runTestGame(folder, command.str(), name, "seed " + std::to_string(kStartSeed) + ", " + setup.str());
}

}  // namespace

// The body of a run of the program; skipped unless the test below starts it.
TEST(WindowRun, Child) {
    const char* text = std::getenv("GORV_WINDOW_RUN");
    if (!text) GTEST_SKIP() << "run by the game window test only";
    std::istringstream in(text);
    int32_t saveTurn = 0;
    std::string load;
    in >> saveTurn >> savePath >> load;
    static int argc = 1;
    static char name[] = "Gorvantide3D";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    installGameServices();
    presentationHooks.drawFrame = drawFrameWatchingTheComputer;
    setClockSource([] { return fakeClock; });
    setStartSeedSource([] { return kStartSeed; });
    setMessageBoxHandler([](const std::string& caption, const std::string& message) {
        std::fprintf(stderr, "message box %s: %s\n", caption.c_str(), message.c_str());
    });
    gameLoopUpCalls.SaveDialog1 = [](std::string& path) {
        path = savePath;
        return true;
    };
    ScriptPlayer script(saveTurn);
    player = &script;
    gameLoopUpCalls.scriptStep = scriptStep;
    loadStartData();
    if (load.empty()) {
        ASSERT_TRUE(prepareLocalGame("duell.map"));
    } else {
        std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "%s", load.c_str());
        ASSERT_TRUE(loadMapData(gameFileState.currentFileName));
        seatState.localPlayers[0] = seatState.localPlayers[1] = 1;
        seatState.optionFlags[kOptWindowed] = 1;
    }
    const char* computerSeats = std::getenv("GORV_COMPUTER_SEATS");
    const int32_t seats = computerSeats ? std::atoi(computerSeats) : 0;
    for (int32_t p = 0; p < kMaxPlayers; ++p) seatState.computerPlayers[p] = (seats >> p) & 1;
    EXPECT_EQ(runGame(), 0);
    EXPECT_TRUE(script.saved());
    std::printf("turn %d\n", phaseState.turnNumber);
    releaseGLWindow();
}

// A new user's way through the launcher: the file chosen, the display set,
// a new game with two people here and start units for both (one with other
// ammunition), turns played in the game window and saved through the save
// dialog; or the saved game chosen again and continued.
int answerLauncher(QWidget& window) {
    if (auto* dialog = dynamic_cast<TnewGameDlg*>(&window)) {
        dialog->Edit5->setText(QStringLiteral("99999"));
        dialog->Button5->click();
        dialog->Edit7->setText(QStringLiteral("1"));
        dialog->Button7->click();
        dialog->Edit6->setText(QStringLiteral("200"));
        dialog->Button6->click();
        std::fprintf(stderr, "new game, OK %d\n", dialog->OKBtn->isEnabled() ? 1 : 0);
        return 1;
    }
    if (auto* dialog = dynamic_cast<TchooseStartup*>(&window)) {
        // A mech whose weapons take a second kind of ammunition.
        for (int32_t i = 0; i < dialog->ListBox1->count(); ++i) {
            const std::string name = latin1Bytes(dialog->ListBox1->item(i)->text());
            if (!launcherWindows.munitionswahl->loadAmmoFromUnit(name.c_str())) continue;
            dialog->ListBox1->setCurrentRow(i);
            dialog->ListBox1Click();
            dialog->Button2->click();
            break;
        }
        if (dialog->choosingPlayer == 1 && dialog->ListBox2->count() > 0) {
            dialog->ListBox2->setCurrentRow(0);
            dialog->ListBox2Click();
            dialog->Button6->click();
        }
        for (int32_t i = 0; i < dialog->ListBox2->count(); ++i)
            std::fprintf(stderr, "player %d brings %s\n", dialog->choosingPlayer + 1,
                         latin1Bytes(dialog->ListBox2->item(i)->text()).c_str());
        return 1;
    }
    if (auto* dialog = dynamic_cast<Tmunitionswahl*>(&window)) {
        dialog->StringGrid1->selectRow(1);
        dialog->ListBox1->setCurrentRow(1);
        dialog->ListBox1Click();
        return 1;
    }
    return 2;
}

TEST(WindowRun, FromTheLauncher) {
    const char* text = std::getenv("GORV_LAUNCHER_WINDOW_RUN");
    if (!text) GTEST_SKIP() << "run by the game window test only";
    std::istringstream in(text);
    int32_t saveTurn = 0;
    std::string file;
    in >> saveTurn >> savePath >> file;
    static int argc = 1;
    static char name[] = "Gorvantide3D";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    installGameServices();
    setClockSource([] { return fakeClock; });
    setStartSeedSource([] { return kStartSeed; });
    setMessageBoxHandler([](const std::string& caption, const std::string& message) {
        std::fprintf(stderr, "message box %s: %s\n", caption.c_str(), message.c_str());
    });
    setFileDialogHandler([](const FileDialogRequest&, std::string& chosen) {
        chosen = savePath;
        return true;
    });
    setModalRunner(answerLauncher);
    static ScriptPlayer script(saveTurn);
    player = &script;
    gameLoopUpCalls.scriptStep = scriptStep;
    createLauncherWindows();
    TForm1& launcher = *launcherWindows.Form1;
    std::fprintf(stderr, "settings shown: resolution %d windowed %d\n",
                 launcher.ListBox2->selectedItems().isEmpty() ? -1 : launcher.ListBox2->currentRow(),
                 launcher.CheckBox1->isChecked() ? 1 : 0);
    launcher.ListBox2->setCurrentRow(2);
    launcher.CheckBox1->setChecked(true);
    const QList<QListWidgetItem*> found = launcher.ListBox1->findItems(QString::fromStdString(file), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << file;
    launcher.ListBox1->setCurrentItem(found.front());
    std::fprintf(stderr, "start button %s\n", latin1Bytes(launcher.Button1->text()).c_str());
    QTimer::singleShot(0, &launcher, [&launcher] { launcher.Button1->click(); });
    QApplication::exec();
    EXPECT_TRUE(script.saved());
    std::printf("turn %d\n", phaseState.turnNumber);
}

TEST(GameWindow, ANewUserStartsInTheLauncherSavesAndContinues) {
    const fs::path folder = fs::temp_directory_path() / ("gorv-launcher-window-" + std::to_string(::getpid()));
    copyGameFolder(GORV_GAME_DIR, folder);
    auto start = [&](const std::string& run, const std::string& name) {
        std::ostringstream command;
        command << "cd '" << folder.string() << "' && LP_NUM_THREADS=0 GORV_LAUNCHER_WINDOW_RUN='" << run << "' exec '"
                << fs::read_symlink("/proc/self/exe").string() << "' --gtest_filter=WindowRun.FromTheLauncher > '"
                << name << ".out' 2>&1";
        return runTestGame(folder, command.str(), name,
                           "seed " + std::to_string(kStartSeed) + ", GORV_LAUNCHER_WINDOW_RUN='" + run + "'");
    };
    ASSERT_EQ(start("2 maps/neu2.sav duell.map", "new"), 0) << readText(folder / "new.out");
    const std::string first = readText(folder / "new.out");
    EXPECT_NE(first.find("settings shown: resolution -1 windowed 0"), std::string::npos) << first;
    EXPECT_NE(first.find("new game, OK 1"), std::string::npos) << first;
    EXPECT_NE(first.find("player 1 brings "), std::string::npos) << first;
    EXPECT_NE(first.find("player 2 brings mod. "), std::string::npos) << "other ammunition";
    ASSERT_TRUE(fs::exists(folder / "maps" / "neu2.sav"));
    ASSERT_EQ(start("3 maps/neu3.sav neu2.sav", "again"), 0) << readText(folder / "again.out");
    const std::string again = readText(folder / "again.out");
    EXPECT_NE(again.find("settings shown: resolution 2 windowed 1"), std::string::npos) << again;
    EXPECT_NE(again.find("start button Weiterspielen"), std::string::npos) << again;
    EXPECT_NE(again.find("turn 3"), std::string::npos) << again;
    EXPECT_TRUE(fs::exists(folder / "maps" / "neu3.sav"));
    for (const char* name : {"new", "again"}) {
        const std::string log = readText(folder / (std::string(name) + ".log"));
        for (const char* bad : {"PROBLEME", "ERROR"}) EXPECT_EQ(log.find(bad), std::string::npos) << name;
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(folder);
}

TEST(GameWindow, TurnsArePlayedWithTheMouseAndKeysSavedAndGoOnAfterAReload) {
    const fs::path folder = fs::temp_directory_path() / ("gorv-game-window-" + std::to_string(::getpid()));
    copyGameFolder(GORV_GAME_DIR, folder);
    ASSERT_EQ(runChild(folder, 3, "maps/window3.sav", "", "first"), 0) << readText(folder / "first.out");
    ASSERT_EQ(runChild(folder, 4, "maps/window4.sav", "maps/window3.sav", "again"), 0)
        << readText(folder / "again.out");
    for (const char* name : {"first", "again"}) {
        const std::string log = readText(folder / (std::string(name) + ".log"));
        for (const char* bad : {"Fehler", "PROBLEME", "ERROR"}) EXPECT_EQ(log.find(bad), std::string::npos) << name;
        std::size_t at = 0;
        for (const char* line : {"creat GL.", "------------------- running Game-Main-Loop -------------------",
                                 "starte Bewegung von Einheit", "Einheit soll feuern", "freeAll done",
                                 "Game terminate..."}) {
            const std::size_t found = log.find(line, at);
            EXPECT_NE(found, std::string::npos) << name << " lacks, in order: " << line;
            if (found != std::string::npos) at = found;
        }
    }
    EXPECT_NE(readText(folder / "again.out").find("turn 4"), std::string::npos);
    // A laser beam was seen during the first run's resolutions, along the
    // line from the attacker to its target.
    const std::string first = readText(folder / "first.out");
    int32_t changed = 0, onLine = 0;
    const std::size_t at = first.find("beam pixels ");
    ASSERT_NE(at, std::string::npos) << "no beam was drawn";
    std::sscanf(first.c_str() + at, "beam pixels %d, near its line %d", &changed, &onLine);
    EXPECT_GT(changed, 30);
    EXPECT_GT(onLine, changed * 3 / 4);
    for (const char* frame : {"laser_beam.png", "shot_results.png", "report_window.png"})
        if (fs::exists(folder / frame))
            fs::copy_file(folder / frame, fs::current_path() / frame, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(fs::exists(folder / "maps/window4.sav"));
    if (!::testing::Test::HasFailure()) fs::remove_all(folder);
}

// Player 1 is a computer seat: it thinks in the info window, moves and
// fires in the turns of the duel, and the person plays on against it.
TEST(GameWindow, ComputerPlaysTheSecondSeatInTheWindow) {
    const fs::path folder = fs::temp_directory_path() / ("gorv-game-window-computer-" + std::to_string(::getpid()));
    copyGameFolder(GORV_GAME_DIR, folder);
    ASSERT_EQ(runChild(folder, 3, "maps/computer3.sav", "", "computer", 2), 0) << readText(folder / "computer.out");
    const std::string log = readText(folder / "computer.log");
    for (const char* bad : {"Fehler", "PROBLEME", "ERROR"}) EXPECT_EQ(log.find(bad), std::string::npos) << bad;
    const std::size_t moved = log.find("moveComp done");
    ASSERT_NE(moved, std::string::npos);
    EXPECT_NE(log.find("fireComp done", moved), std::string::npos);
    ASSERT_TRUE(fs::exists(folder / "computer_thinking.png"));
    fs::copy_file(folder / "computer_thinking.png", fs::current_path() / "computer_thinking.png",
                  fs::copy_options::overwrite_existing);
    if (!::testing::Test::HasFailure()) fs::remove_all(folder);
}
