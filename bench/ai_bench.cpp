// Times the computer player on the river valley in the game window, every
// seat a computer seat and its moves shown: one move decision (the moveComp
// call without the frames it draws) against a sweep of lines of sight from
// the moving unit's hex to every hex of the map in the same state, and one
// seat's moves and declarations of a turn, frames included, against one
// frame of the same scene: a frame the computer draws while it moves and
// declares. (Its camera overlooks about twice as many hexes as the frames of
// the walks and resolutions, so a frame of those is no frame of this scene.)
// The game is played for two turns in a copy of the game folder, under the X
// server of the test script or a virtual one started here; every call is
// timed as it happens, the frames without the window's frame limit, and each
// figure is the mean over every sample of the game.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "ai/ai.h"
#include "bench/bench_scene.h"
#include "bench/ratio_report.h"
#include "bench/recorded_game.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "launcher/start/start.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "rules/attack_support.h"
#include "tests/game_run/game_folder.h"
#include "tests/game_run/local_game.h"
#include "tests/game_run/script_player.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Samples {
    std::vector<double> moveDecisions;
    std::vector<double> sightSweeps;
    std::map<std::pair<int32_t, int32_t>, double> seatTurns;   // (turn, seat) -> seconds
    std::vector<double> frames;
};
Samples samples;

uint32_t fakeClock = 100000;
ScriptPlayer* player = nullptr;
void (*drawFrame)() = nullptr;
double frameSecondsInCall = 0.0;
bool inComputerTurn = false;

// The frames are drawn as fast as they can be: the window's frame limit
// would make the baseline the screen's refresh interval.
void timedFrame() {
    glContextState.gameWindow->limitFrames = false;
    const Clock::time_point start = Clock::now();
    drawFrame();
    const double seconds = since(start);
    frameSecondsInCall += seconds;
    if (inComputerTurn) samples.frames.push_back(seconds);
}

// Every hex of the map seen from the unit's eye, as the scores ask of the
// lines of sight.
void sightSweep(const UnitRecord& unit) {
    const Clock::time_point start = Clock::now();
    const int32_t eye = unitTopLevel(unit);
    int32_t clear = 0;
    for (int32_t x = 0; x < mapState.mapWidth; ++x)
        for (int32_t y = 0; y < mapState.mapHeight; ++y)
            clear += hasLineOfSight(unit.x, unit.y, eye, x, y, mapState.hexGrid[x][y].groundLevel + 1, 0, 1) ? 1 : 0;
    benchmark::DoNotOptimize(clear);
    samples.sightSweeps.push_back(since(start));
}

void addToSeatTurn(double seconds) {
    samples.seatTurns[{phaseState.turnNumber, phaseState.aktPlr}] += seconds;
}

void timedMoveComp() {
    if (const UnitRecord* unit = firstUnmovedUnit()) sightSweep(*unit);
    frameSecondsInCall = 0.0;
    const Clock::time_point start = Clock::now();
    inComputerTurn = true;
    moveComp();
    inComputerTurn = false;
    const double seconds = since(start);
    samples.moveDecisions.push_back(seconds - frameSecondsInCall);
    addToSeatTurn(seconds);
}

void timedFireComp() {
    const Clock::time_point start = Clock::now();
    inComputerTurn = true;
    fireComp();
    inComputerTurn = false;
    addToSeatTurn(since(start));
}

void scriptStep() {
    fakeClock += 35;
    if (phaseState.turnNumber >= 3) {
        gameMenuCommand(kCommandEndGame);
        return;
    }
    const ScriptInput input = player->next();
    switch (input.kind) {
    case ScriptInput::moveTo: gameWndProc(WindowMessage::mouseMove, 0, packPoint(input.a, input.b)); break;
    case ScriptInput::press: gameWndProc(WindowMessage::leftDown, 0, 0); break;
    case ScriptInput::release: gameWndProc(WindowMessage::leftUp, 0, 0); break;
    default: break;
    }
    if (player->steps > 200000) {
        std::fprintf(stderr, "the computer's turns did not end (turn %d, mode %d)\n", phaseState.turnNumber,
                     phaseState.GameMode);
        std::exit(1);
    }
}

bool playTurns() {
    const fs::path folder = fs::temp_directory_path() / ("gorv-ai-bench-" + std::to_string(::getpid()));
    copyGameFolder(GORV_GAME_DIR, folder);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    installGameServices();
    setMessageBoxHandler([](const std::string&, const std::string&) {});
    setClockSource([] { return fakeClock; });
    setStartSeedSource([] { return 4711u; });
    drawFrame = presentationHooks.drawFrame;
    presentationHooks.drawFrame = timedFrame;
    gameLoopUpCalls.moveComp = timedMoveComp;
    gameLoopUpCalls.fireComp = timedFireComp;
    // The script player only closes the windows; the game is left after
    // two whole turns.
    ScriptPlayer script(0);
    player = &script;
    gameLoopUpCalls.scriptStep = scriptStep;
    openLog();
    randomizeSeed();
    bool ready = dirTextureDatabase() && dirObjectDatabase() && dirUnitDatabase();
    loadTexts(gameSetupNames.language);
    ready = ready && prepareLocalGame("flusstal.map");
    if (ready) {
        for (int32_t p = 0; p < kMaxPlayers; ++p) seatState.computerPlayers[p] = seatState.localPlayers[p];
        seatState.optionFlags[kOptComputerMovementsVisible] = 1;
        runGame();
    }
    releaseGLWindow();
    fs::current_path(before);
    fs::remove_all(folder);
    return ready && !samples.moveDecisions.empty();
}

std::vector<double> seatTurnTimes() {
    std::vector<double> times;
    for (const auto& [key, seconds] : samples.seatTurns) times.push_back(seconds);
    return times;
}

int measure() {
    if (!playTurns()) {
        std::fprintf(stderr, "the computer did not move a unit\n");
        return 1;
    }
    const std::vector<double> seatTurns = seatTurnTimes();
    recorded_game::registerReplay("BM_MoveDecision", samples.moveDecisions, benchmark::kMillisecond);
    recorded_game::registerReplay("BM_LineOfSightSweep", samples.sightSweeps, benchmark::kMillisecond);
    recorded_game::registerReplay("BM_ComputerTurn", seatTurns, benchmark::kMillisecond);
    recorded_game::registerReplay("BM_RenderFrameSameScene", samples.frames, benchmark::kMillisecond);
    bench_ratio::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench_ratio::printGoals(reporter.medians(), {{"MoveDecision", "LineOfSightSweep", 20},
                                                 {"ComputerTurn", "RenderFrameSameScene", 100}});
    return reporter.failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    return bench_scene::runWithApplication<QApplication>(argv, measure);
}
