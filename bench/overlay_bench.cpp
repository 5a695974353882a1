// Times the overlay on the renderer benchmark's 64 x 64 map in a 1024 x 768
// window, with the game's fonts and panels made by the game initialisation:
// the overlay pass of a frame (bottom bar, info windows, a status window,
// frame rate, cursor) against the 3D scene of the same frame, and the whole
// frame, which must stay at 20 frames a second or more under llvmpipe.

#include <benchmark/benchmark.h>

#include "bench/bench_scene.h"
#include "bench/ratio_report.h"

namespace {

using namespace bench_scene;

// What the overlay shows of a movement phase.
void panels() {
    buildGameButtons();
    char text[256] = "\x01Phase der Bewegung\nSpieler 0 bewegt seine Einheiten. Die Einheit Wolf WF-1 steht im Wald.\n";
    toFontCodes(text + 1);
    showStatusWindow(text);
    phaseState.GameMode = kModeMovement;
    frameState.showFps = 1;
    frameState.cursorX = 500;
    frameState.cursorY = 400;
}

void BM_WholeFrame(benchmark::State& state) {
    for (auto _ : state) renderFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The overlay pass alone, over the frame the scene left.
void BM_OverlayPass(benchmark::State& state) {
    for (auto _ : state) drawOverlay();
}
BENCHMARK(BM_OverlayPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with nothing of the overlay to draw.
void BM_SceneOnlyBaseline(benchmark::State& state) {
    ScreenLists lists = screenLists;
    screenLists = ScreenLists{};
    frameState.showFps = 0;
    seatState.optionFlags[kOptHideOverlay] = 1;
    for (auto _ : state) renderFrame();
    seatState.optionFlags[kOptHideOverlay] = 0;
    frameState.showFps = 1;
    screenLists = lists;
}
BENCHMARK(BM_SceneOnlyBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    startOwnXServer();
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    if (!openScene()) {
        stopOwnXServer();
        return 1;
    }
    gameSetupNames.language = languageGerman;
    loadTexts(languageGerman);
    initGame();
    uploadAllTextures();
    seatState.optionFlags[kOptDrawTransparentWater] = 1;
    seatState.localPlayers[0] = 1;
    composeMap();
    startMap();
    setCamera();
    panels();
    saveFrame("overlay_bench_frame.png");
    const int result = bench_ratio::runWithRatios(argc, argv, {{"BM_OverlayPass", "BM_SceneOnlyBaseline", 0.5}});
    closeScene();
    return result;
}
