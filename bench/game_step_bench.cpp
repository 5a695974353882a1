// Times one main-loop step (the step with its per-frame update) on the duel
// map in the game window while a unit walks and while an attack is being
// resolved, against one frame of the same scene drawn by the renderer, the
// baseline. The scripted player of the game tests plays the turns; every
// step and frame of the run is timed as it happens, the frames without the
// window's frame limit, in a copy of the game folder, under the X server of
// the test script or a virtual one started here. Each figure is the mean
// over every sample of the game.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/bench_scene.h"
#include "bench/ratio_report.h"
#include "bench/recorded_game.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "launcher/start/start.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "tests/game_run/game_folder.h"
#include "tests/game_run/local_game.h"
#include "tests/game_run/script_player.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Samples {
    std::vector<double> walkSteps;
    std::vector<double> resolutionSteps;
    std::vector<double> frames;
};
Samples samples;

uint32_t fakeClock = 100000;
ScriptPlayer* player = nullptr;
Clock::time_point frameEnd;
int32_t modeOfStep = 0;

void (*drawFrame)() = nullptr;

// The frames are drawn as fast as they can be: the window's frame limit
// would make the baseline the screen's refresh interval.
void timedFrame() {
    glContextState.gameWindow->limitFrames = false;
    modeOfStep = phaseState.GameMode;
    const Clock::time_point start = Clock::now();
    drawFrame();
    frameEnd = Clock::now();
    const double seconds = std::chrono::duration<double>(frameEnd - start).count();
    if (modeOfStep == 7 || modeOfStep == 31) samples.frames.push_back(seconds);
}

// The step ran from the end of the frame to here (the script player's own
// work comes after).
void scriptStep() {
    const double seconds = std::chrono::duration<double>(Clock::now() - frameEnd).count();
    if (modeOfStep == 7) samples.walkSteps.push_back(seconds);
    if (modeOfStep == 31) samples.resolutionSteps.push_back(seconds);
    fakeClock += 35;
    const ScriptInput input = player->next();
    switch (input.kind) {
    case ScriptInput::moveTo: gameWndProc(WindowMessage::mouseMove, 0, packPoint(input.a, input.b)); break;
    case ScriptInput::press: gameWndProc(WindowMessage::leftDown, 0, 0); break;
    case ScriptInput::release: gameWndProc(WindowMessage::leftUp, 0, 0); break;
    case ScriptInput::key:
        gameWndProc(WindowMessage::keyDown, input.a, 0);
        gameWndProc(WindowMessage::keyUp, input.a, 0);
        break;
    case ScriptInput::pressHex:
        // Picked by column and row: the cursor leaves the window, so the
        // depth under it picks nothing else.
        gameWndProc(WindowMessage::mouseMove, 0, packPoint(-1, -1));
        gameWndProc(WindowMessage::leftDown, 0, 0);
        selectHex(input.a, input.b, nullptr);
        break;
    case ScriptInput::dragHex: previewTarget(input.a, input.b, nullptr); break;
    default: break;
    }
    if (player->steps > 100000) {
        std::fprintf(stderr, "the scripted turns did not end (mode %d, cursor %d,%d, held %d, consumed %d)\n",
                     phaseState.GameMode, frameState.cursorX, frameState.cursorY,
                     gameRunState.mouseButtons.leftHeld, gameRunState.mouseButtons.clickConsumed);
        std::exit(1);
    }
}

bool playTurns() {
    const fs::path folder = fs::temp_directory_path() / ("gorv-game-step-" + std::to_string(::getpid()));
    copyGameFolder(GORV_GAME_DIR, folder);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    installGameServices();
    setMessageBoxHandler([](const std::string&, const std::string&) {});
    setClockSource([] { return fakeClock; });
    setStartSeedSource([] { return 4711u; });
    drawFrame = presentationHooks.drawFrame;
    presentationHooks.drawFrame = timedFrame;
    ScriptPlayer script(3);
    player = &script;
    gameLoopUpCalls.SaveDialog1 = [](std::string& path) {
        path = "maps/bench.sav";
        return true;
    };
    gameLoopUpCalls.scriptStep = scriptStep;
    openLog();
    randomizeSeed();
    bool ready = dirTextureDatabase() && dirObjectDatabase() && dirUnitDatabase();
    loadTexts(gameSetupNames.language);
    ready = ready && prepareLocalGame("duell.map");
    if (ready) runGame();
    releaseGLWindow();
    fs::current_path(before);
    fs::remove_all(folder);
    return ready && !samples.walkSteps.empty() && !samples.resolutionSteps.empty();
}

int measure() {
    if (!playTurns()) {
        std::fprintf(stderr, "the scripted turns did not walk and resolve an attack\n");
        return 1;
    }
    recorded_game::registerReplay("BM_GameStepDuringWalk", samples.walkSteps, benchmark::kMicrosecond);
    recorded_game::registerReplay("BM_GameStepDuringResolution", samples.resolutionSteps, benchmark::kMicrosecond);
    recorded_game::registerReplay("BM_RenderFrameSameScene", samples.frames, benchmark::kMicrosecond);
    bench_ratio::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::map<std::string, double> seconds = reporter.medians();
    // A step of the game must cost little beside drawing its frame.
    const double* frame = bench_ratio::find(seconds, "RenderFrameSameScene");
    for (const char* step : {"GameStepDuringWalk", "GameStepDuringResolution"}) {
        const double* measured = bench_ratio::find(seconds, step);
        if (measured && frame && *frame > 0)
            bench_ratio::printRatio(std::string(step) + " / RenderFrameSameScene", *measured / *frame, 0.1);
    }
    return reporter.failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    return bench_scene::runWithApplication<QApplication>(argv, measure);
}
