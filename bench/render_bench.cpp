// Times the renderer on a 64 x 64 map composed over the game folder's
// archives (hills, water, woods with trees, buildings and 16 units) in a
// 1024 x 768 window: the full scene against the terrain alone, the map
// start (transitions, lighting, shadows, first meshes) against inflating
// the map's file, the river valley's start against one of its frames, the
// same with its loading and the window's frame limit on as the game runs it
// (and the other maps' starts so measured beside it), and the frames an
// idle game and a briefing page draw a second with the window's frame
// limit, against the screen's refresh rate.
// Runs under the X server of the test script, or starts a virtual one
// itself.

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <sys/resource.h>

#include <QScreen>
#include <chrono>
#include <ctime>
#include <map>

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

// ---- Frames a second when nothing happens ----

// Frames of a scene drawn in a loop as the briefing loop and an idle game
// do, with the window's frame limit on or off: the rate (fps) and the share
// of a core the drawing thread takes (cpu_share).
template <typename Draw>
void drawFor(benchmark::State& state, bool limited, Draw draw) {
    GLWindow* window = glContextState.gameWindow;
    window->limitFrames = limited;
    const std::clock_t cpuStart = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) draw();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    window->limitFrames = false;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0.0;
}

void BM_IdleGameLimited(benchmark::State& state) {
    startMap();
    setCamera();
    drawFor(state, true, renderFrame);
}
BENCHMARK(BM_IdleGameLimited)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_IdleGameUnlimited(benchmark::State& state) {
    startMap();
    setCamera();
    drawFor(state, false, renderFrame);
}
BENCHMARK(BM_IdleGameUnlimited)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_BriefingPageLimited(benchmark::State& state) { drawFor(state, true, renderTitleScreen); }
BENCHMARK(BM_BriefingPageLimited)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_BriefingPageUnlimited(benchmark::State& state) { drawFor(state, false, renderTitleScreen); }
BENCHMARK(BM_BriefingPageUnlimited)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// ---- Map starts as the game runs them, and the river valley ----

// Opens maps\<name>.map past its title and briefing as the game does, and
// loads it; false when it cannot.
int32_t mapBasePairs = 0;

bool openGameMap(const char* name) {
    releaseGameFileState();
    // The scene before filled the terrain table with its transitions.
    terrainTextureCache.count = 0;
    // A map, not a saved game: the loader reads by the file's name.
    std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "maps\\%s.map", name);
    const PackedFileParams& p = kSavedGameParams;
    const int32_t handle =
        openPackedFile(gameFileState.currentFileName, p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
    if (handle < 0) return false;
    packedBufferTable.gameFileBuffer = handle;
    char line[kGameFileNameSize];
    bool ok = readPackedLine(handle, line, sizeof line);
    for (int32_t block = 0; block < 3 && ok; ++block)
        while ((ok = readPackedLine(handle, line, sizeof line)) && uint8_t(line[0]) != kTextBlockEnd) {
        }
    readPackedU8(handle);
    skipPacked(handle, -1);
    const bool loaded = ok && loadMap();
    if (!loaded) releasePackedBuffer(handle);
    packedBufferTable.gameFileBuffer = -1;
    mapBasePairs = terrainTextureCache.count;
    return loaded;
}

// The opened map's start from the last briefing page to the first frame:
// transitions, lighting, every shadow baked, the meshes built.
void startOpenedMap() {
    terrainTextureCache.count = mapBasePairs;
    for (int32_t x = 0; x < mapState.mapWidth; ++x)
        for (int32_t y = 0; y < mapState.mapHeight; ++y) mapState.hexGrid[x][y].transitionTexture = mapState.hexGrid[x][y].terrainTexture;
    makeAllTransitions();
    relightAllObjects();
    freeShadowCache();
    rebuildSceneryBuckets(0);
    buildHexShadows();
    freeAllHexes();
    for (int32_t x = 0; x < mapState.mapWidth; ++x)
        for (int32_t y = 0; y < mapState.mapHeight; ++y) buildHexMesh(x, y, 1);
    smoothHexShading();
}

// A map's start as the game runs it from the last briefing page: loaded
// behind its loading screens, then started, with the window's frame limit on.
void BM_LoadAndStartCapped(benchmark::State& state, const char* name) {
    GLWindow* window = glContextState.gameWindow;
    window->limitFrames = true;
    bool loaded = true;
    for (auto _ : state) {
        loaded = openGameMap(name) && loaded;
        startOpenedMap();
    }
    window->limitFrames = false;
    if (!loaded) state.SkipWithError((std::string("maps\\") + name + ".map cannot be loaded").c_str());
}

void BM_ValleyMapStart(benchmark::State& state) {
    if (!openGameMap("flusstal")) {
        const std::string why = std::string("maps\\flusstal.map cannot be loaded: ") + gameFileState.loadError;
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) startOpenedMap();
    state.counters["shadow_textures"] = double(hexShadowState.shadowCacheCount);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ValleyMapStart)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_CAPTURE(BM_LoadAndStartCapped, flusstal, "flusstal")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ValleyFullSceneFrame(benchmark::State& state) {
    const HexWorldPos centre = hexCenterWorld(32, 32, 6);
    const float eye[3] = {centre.x - 2.0f, centre.y - 9.0f, centre.z + 7.0f};
    std::memcpy(interfaceState.cameraEye[0], eye, sizeof eye);
    std::memcpy(interfaceState.cameraTarget[0], &centre.x, sizeof eye);
    rebuildSceneryBuckets(1);
    sortSceneryByDistance();
    for (auto _ : state) renderFrame();
}
BENCHMARK(BM_ValleyFullSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The other maps after the valley's frames, which draw the valley as it starts.
BENCHMARK_CAPTURE(BM_LoadAndStartCapped, duell, "duell")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LoadAndStartCapped, festung, "festung")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LoadAndStartCapped, schlacht, "schlacht")->Unit(benchmark::kMillisecond)->Iterations(3);

// The rate of a limited loop against the screen's refresh rate.
void printRefreshRatios(const std::map<std::string, double>& seconds) {
    const QScreen* screen = glContextState.gameWindow->screen();
    const double refresh = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    for (const char* name : {"BM_IdleGameLimited", "BM_BriefingPageLimited"}) {
        const double* frame = bench_ratio::find(seconds, name);
        if (frame && *frame > 0) bench_ratio::printRatio(std::string(name) + " fps / refresh rate", 1.0 / *frame / refresh, 1.05);
    }
}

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
    const bench_ratio::Results results = bench_ratio::runBenchmarks(argc, argv);
    bench_ratio::printGoals(results.seconds, {{"BM_FullSceneFrame", "BM_TerrainOnlyFrame", 2.0},
                                      {"BM_MapStart", "BM_InflateMapFileBaseline", 2000.0},
                                      {"BM_ValleyMapStart", "BM_ValleyFullSceneFrame", 50.0},
                                      {"BM_LoadAndStartCapped/flusstal", "BM_ValleyFullSceneFrame", 20.0}});
    printRefreshRatios(results.seconds);
    closeScene();
    return results.failed ? 1 : 0;
}
