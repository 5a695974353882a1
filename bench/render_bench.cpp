// Times the renderer on a 64 x 64 map composed over the game folder's
// archives (hills, water, woods with trees, buildings and 16 units) in a
// 1024 x 768 window: the full scene against the terrain alone, and the map
// start (transitions, lighting, shadows, first meshes) against inflating
// the map's file. Runs under the X server of the test script, or starts a
// virtual one itself.

#include <benchmark/benchmark.h>

#include <zlib.h>

#include "bench/bench_scene.h"
#include "bench/ratio_report.h"

namespace {

using namespace bench_scene;

void BM_MapStart(benchmark::State& state) {
    for (auto _ : state) startMap();
}
BENCHMARK(BM_MapStart)->Unit(benchmark::kMillisecond);

void BM_MapStartTransitions(benchmark::State& state) {
    for (auto _ : state) {
        resetTransitions();
        makeAllTransitions();
    }
}
BENCHMARK(BM_MapStartTransitions)->Unit(benchmark::kMillisecond);

void BM_MapStartRelightAllObjects(benchmark::State& state) {
    for (auto _ : state) relightAllObjects();
}
BENCHMARK(BM_MapStartRelightAllObjects)->Unit(benchmark::kMillisecond);

void BM_MapStartShadowBaking(benchmark::State& state) {
    for (auto _ : state) bakeShadows();
}
BENCHMARK(BM_MapStartShadowBaking)->Unit(benchmark::kMillisecond);

void BM_MapStartFirstMeshBuild(benchmark::State& state) {
    for (auto _ : state) buildMeshes();
}
BENCHMARK(BM_MapStartFirstMeshBuild)->Unit(benchmark::kMillisecond);

void BM_InflateMapFileBaseline(benchmark::State& state) {
    std::vector<uint8_t> out(scene.unpackedLength);
    for (auto _ : state) {
        uLongf length = scene.unpackedLength;
        if (uncompress(out.data(), &length, scene.savedBytes.data(), scene.savedBytes.size() - 4) != Z_OK)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_InflateMapFileBaseline)->Unit(benchmark::kMillisecond);

// ---- Frames ----

void BM_FullSceneFrame(benchmark::State& state) {
    startMap();
    setCamera();
    for (auto _ : state) renderFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TerrainOnlyFrame(benchmark::State& state) {
    startMap();
    setCamera();
    // Nothing but the terrain: the lists that hold objects are set aside.
    UnitRecord* units = unitState.unitLists[0];
    BuildingRecord* buildings = buildingState.buildings;
    const SceneryState scenery = sceneryState;
    unitState.unitLists[0] = nullptr;
    buildingState.buildings = nullptr;
    std::memset(sceneryState.sceneryByHex, 0, sizeof sceneryState.sceneryByHex);
    sceneryState.alwaysDrawnScenery = sceneryState.sceneryByDistance = nullptr;
    for (auto _ : state) renderFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    unitState.unitLists[0] = units;
    buildingState.buildings = buildings;
    sceneryState = scenery;
}
BENCHMARK(BM_TerrainOnlyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    startOwnXServer();
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    if (!openScene()) {
        stopOwnXServer();
        return 1;
    }
    loadFixedEffectTextures();
    seatState.optionFlags[kOptDrawTransparentWater] = 1;
    composeMap();
    saveMapFile();
    startMap();
    setCamera();
    saveFrame("render_bench_full_scene.png");
    bench_ratio::runWithRatios(argc, argv,
                               {{"BM_FullSceneFrame", "BM_TerrainOnlyFrame", 2.0},
                                {"BM_MapStart", "BM_InflateMapFileBaseline", 2000.0}});
    closeScene();
    return 0;
}
