/*
 * Sets up one shared rendering scene, all of it in the game's globals and the inline scene record.
 * runWithApplication gives the work a display, starting Xvfb when none is set, and a Qt
 * application that ends before that server stops. openScene moves into the game folder, checks the
 * archives and opens the GL window. composeMap then fills the map grid and the scenery, building
 * and unit lists, and saveMapFile keeps the map as a saved game. startMap, or its parts alone,
 * prepares the map for drawing, and setCamera places the view before saveFrame captures a frame.
 * closeScene removes the saved map and log, returns to the start folder and releases window and
 * server.
 */
#pragma once
// The scene the renderer's benchmarks draw: a 64 x 64 map composed over the
// game folder's archives (hills, water, woods with trees, buildings and 16
// units) in a 1024 x 768 window, under the X server of the test script or
// a virtual one started here.

#include <GL/gl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/gl/gl_window.h"
#include "render/gl/render_gl.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/buildings.h"
#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

extern char** environ;

namespace bench_scene {

namespace fs = std::filesystem;

constexpr int32_t kMapSize = 64;
constexpr int32_t kUnits = 16;
// Unit i takes design i % 4, so each design is asked for four times among the 16 units.
const char* const kDesigns[] = {"Wolf WF-1", "Luchs LX-5", "Falke FK-2", "Kojote Prime"};

// ---- A virtual X server when there is no display ----

inline pid_t xServer = 0;
inline std::string xRuntime;

// Nothing is started when DISPLAY is set. Otherwise it takes the first display number from 99 up
// with neither a lock file nor a socket: with /tmp/.X99-lock present, :100 is tried next.
inline void startOwnXServer() {
    if (std::getenv("DISPLAY")) return;
    int32_t n = 99;
    while (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") || fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    const std::string display = ":" + std::to_string(n);
    const char* arguments[] = {"Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
    if (posix_spawnp(&xServer, "Xvfb", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0) {
        std::fprintf(stderr, "render_bench: no display and Xvfb cannot be started\n");
        std::exit(1);
    }
    // Waits for the server's socket at most 100 times 100 ms, ten seconds in all, then goes on
    // whether or not it appeared.
    for (int32_t tries = 0; tries < 100 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    char folder[] = "/tmp/gorv_render_bench_XXXXXX";
    if (mkdtemp(folder)) xRuntime = folder;
    setenv("DISPLAY", display.c_str(), 1);
    if (!xRuntime.empty()) setenv("XDG_RUNTIME_DIR", xRuntime.c_str(), 1);
}

inline void stopOwnXServer() {
    if (xServer > 0) {
        kill(xServer, SIGTERM);
        waitpid(xServer, nullptr, 0);
    }
    if (!xRuntime.empty()) fs::remove_all(xRuntime);
}

// Runs the work with a Qt application of the kind given, under the X server
// of the test script or one started here; the work's result. The application
// ends inside: one left to the exit handlers outlives the globals Qt made
// while the game drew, and its end then crashes on them.
template <typename Application, typename Work>
int runWithApplication(char** argv, Work work) {
    startOwnXServer();
    // Set before the application exists, since Qt picks its platform plugin when the application
    // is constructed.
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 1;
    {
        // Qt keeps a reference to argc, so it lives in the same block as the application. Only
        // argv[0] is passed on to Qt.
        int applicationArgc = 1;
        Application application(applicationArgc, argv);
        result = work();
    }
    stopOwnXServer();
    return result;
}

// ---- The map ----

struct Scene {
    fs::path startFolder;
    fs::path savedMap;
    std::vector<uint8_t> savedBytes;
    uint32_t unpackedLength = 0;
    // The terrain texture cache count after the base textures; resetTransitions cuts the cache
    // back to it.
    int32_t baseTerrainPairs = 0;
};
inline Scene scene;

inline ObjectPart* load(const char* name, int32_t kind, int32_t textureKind, int32_t colour = 0) {
    char error[300] = "";
    int32_t durations[7] = {};
    ObjectPart* model = loadObject(name, error, sizeof error, colour, kind, textureKind, durations, -1.0f, 0.0f);
    if (!model) std::fprintf(stderr, "render_bench: %s: %s\n", name, error);
    return model;
}

inline int32_t terrainIndex(const char* name) {
    const int32_t index = loadTerrainTexture(name);
    if (index < 0) std::fprintf(stderr, "render_bench: no terrain texture %s\n", name);
    return std::max(index, 0);
}

inline void composeMap() {
    const int32_t grass = terrainIndex("gras"), soil = terrainIndex("erde"), sand = terrainIndex("sand");
    const int32_t water = terrainIndex("wasser"), woods = terrainIndex("wald_dicht"), rock = terrainIndex("fels");
    scene.baseTerrainPairs = terrainTextureCache.count;
    mapState.mapWidth = mapState.mapHeight = kMapSize;
    for (int32_t x = 0; x < kMapSize; ++x) {
        for (int32_t y = 0; y < kMapSize; ++y) {
            // Rolling hills, a lake in one quarter, woods on a band.
            int32_t level = 6 + int32_t(std::lround(std::max(0.0, 2.4 * std::sin(x / 6.0) * std::cos(y / 7.0))));
            // (7x + 3y) mod 11 is 0 for one x in every eleven of a row, so about one hex in eleven
            // is soil.
            int32_t kind = 0, texture = (x * 7 + y * 3) % 11 == 0 ? soil : grass;
            const double lake = std::hypot(x - 44.0, y - 44.0);
            // The cases are tried in order. Within 8 of (44, 44) is water of kind 12, at level 4
            // inside radius 5 and level 5 beyond. A ring out to 9.5 is sand at level 6. Then the
            // diagonal band |x − y| < 3 is woods of kind 2, and any other hex at level 8 is rock.
            if (lake < 8.0) {
                level = lake < 5.0 ? 4 : 5;
                kind = 12;
                texture = water;
            } else if (lake < 9.5) {
                level = 6;
                texture = sand;
            } else if (std::abs(x - y) < 3) {
                kind = 2;
                texture = woods;
            } else if (level >= 8) {
                texture = rock;
            }
            mapState.hexGrid[x][y] = HexCell{level, kind, level, texture, texture, 0};
        }
    }
    ObjectPart* fir = load("baum1", 2, 1);
    ObjectPart* broadleaf = load("baum2", 2, 1);
    for (int32_t x = 0; x < kMapSize; ++x) {
        for (int32_t y = 0; y < kMapSize; ++y) {
            // Only the woods kind passes this mask test, so trees grow on the diagonal band but
            // not in the lake, whose kind 12 masks to 12.
            if ((mapState.hexGrid[x][y].terrain & 15) != 2) continue;
            for (int32_t k = 0; k < 2; ++k) {
                auto* tree = new SceneryObject{};
                const HexWorldPos centre = hexCenterWorld(x, y, mapState.hexGrid[x][y].groundLevel);
                tree->x = centre.x + (k ? 0.2f : -0.2f);
                tree->y = centre.y + (k ? -0.15f : 0.15f);
                tree->z = centre.z;
                tree->rotation = float((x * 37 + y * 11 + k * 90) % 360);
                tree->flags = kScenerySharedModel | kSceneryTree;
                tree->seen = 1;
                tree->model = k ? broadleaf : fir;
                std::snprintf(tree->modelName, sizeof tree->modelName, "%s", k ? "baum2" : "baum1");
                pushFront(sceneryState.sceneryObjects, tree);
            }
        }
    }
    const char* const buildings[] = {"haus", "hochhaus", "halle", "bunker", "haus", "halle"};
    for (int32_t i = 0; i < 6; ++i) {
        auto* building = new BuildingRecord{};
        building->column = 10 + 4 * i;
        building->row = 50 - 2 * i;
        const HexCell& cell = mapState.hexGrid[building->column][building->row];
        const HexWorldPos centre = hexCenterWorld(building->column, building->row, cell.groundLevel);
        building->ground = cell.groundLevel;
        building->worldPos[0] = centre.x;
        building->worldPos[1] = centre.y;
        building->worldPos[2] = centre.z;
        building->rotation = float(60 * i);
        building->seen = 1;
        building->height = 2;
        std::snprintf(building->modelName, sizeof building->modelName, "%s", buildings[i]);
        building->model = load(buildings[i], 1, 1);
        pushFront(buildingState.buildings, building);
    }
    for (int32_t i = 0; i < kUnits; ++i) {
        UnitRecord* unit = newUnitFromDatabase(kDesigns[i % 4]);
        // A design missing from the database is skipped, so fewer than 16 units can stand on the
        // map; unitId still follows the loop index.
        if (!unit) {
            std::fprintf(stderr, "render_bench: no design %s\n", kDesigns[i % 4]);
            continue;
        }
        unit->unitId = i + 1;
        unit->owner = i % 4;
        unit->x = 24 + 2 * (i % 8);
        unit->y = 27 + 3 * (i / 8);
        unit->level = mapState.hexGrid[unit->x][unit->y].groundLevel;
        unit->facing = i % 6;
        unit->torsoFacing = unit->facing;
        unit->shown = 1;
        unit->target[0] = unit->target[1] = kTargetNone;
        unit->startZone = kNoStartZone;
        const HexWorldPos centre = hexCenterWorld(unit->x, unit->y, unit->level);
        // World position and animation target get the same pose, so each unit stands still at its
        // hex centre, turned 60 degrees per facing step.
        const float pose[4] = {centre.x, centre.y, centre.z, float(unit->facing * 60)};
        std::copy(pose, pose + 4, unit->worldPos);
        std::copy(pose, pose + 4, unit->animTarget);
        unit->animDuration = 1000;
        setUnitObject(*unit, load(unit->modelName, 0, 0, unit->owner));
        pushFront(unitState.unitLists[0], unit);
    }
    phaseState.playerCount = 4;
    for (PlayerSetup& setup : gameFileState.playerSetup) setup = PlayerSetup{0, nullptr, 8, 400, 999999};
    std::snprintf(gameSetupNames.mapTitle, sizeof gameSetupNames.mapTitle, "Bench");
}

// The map is saved under a per-process name, made the current file first. Its bytes are kept, and
// it is opened as a packed file only to learn its unpacked size, which stays unchanged if opening
// fails.
inline void saveMapFile() {
    scene.savedMap = fs::temp_directory_path() / ("gorv_render_bench_" + std::to_string(::getpid()) + ".sav");
    std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "%s", scene.savedMap.c_str());
    if (!saveGame(scene.savedMap.c_str())) std::fprintf(stderr, "render_bench: the map cannot be saved\n");
    std::ifstream in(scene.savedMap, std::ios::binary);
    scene.savedBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const PackedFileParams& p = kSavedGameParams;
    const int32_t handle = openPackedFile(scene.savedMap.c_str(), p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
    if (handle >= 0) {
        scene.unpackedLength = packedBufferTable.buffers[handle].size;
        releasePackedBuffer(handle);
    }
}

// ---- The map start, in its parts ----

inline void resetTransitions() {
    // Drops every cache entry past the base textures and points each hex back at its own texture,
    // so makeAllTransitions starts from the same state on every call.
    terrainTextureCache.count = scene.baseTerrainPairs;
    for (int32_t x = 0; x < kMapSize; ++x)
        for (int32_t y = 0; y < kMapSize; ++y) mapState.hexGrid[x][y].transitionTexture = mapState.hexGrid[x][y].terrainTexture;
}

inline void buildMeshes() {
    // Existing hex meshes are freed before all 64 × 64 = 4096 are rebuilt, and shading is smoothed
    // only once every hex has its mesh.
    freeAllHexes();
    for (int32_t x = 0; x < kMapSize; ++x)
        for (int32_t y = 0; y < kMapSize; ++y) buildHexMesh(x, y, 1);
    smoothHexShading();
}

inline void bakeShadows() {
    freeShadowCache();
    rebuildSceneryBuckets(0);
    buildHexShadows();
}

inline void startMap() {
    resetTransitions();
    makeAllTransitions();
    relightAllObjects();
    bakeShadows();
    buildMeshes();
}

inline void setCamera() {
    // The camera looks at hex (32, 26) at level 6 from an eye offset by (−2, −9, +7), near the
    // block the units stand in.
    const HexWorldPos centre = hexCenterWorld(32, 26, 6);
    const float eye[3] = {centre.x - 2.0f, centre.y - 9.0f, centre.z + 7.0f};
    const float target[3] = {centre.x, centre.y, centre.z};
    std::memcpy(interfaceState.cameraEye[0], eye, sizeof eye);
    std::memcpy(interfaceState.cameraTarget[0], target, sizeof target);
    rebuildSceneryBuckets(1);
    sortSceneryByDistance();
}

// The window and the archives every scene benchmark starts with; false when
// either is missing.
inline bool openScene() {
    scene.startFolder = fs::current_path();
    fs::current_path(GORV_GAME_DIR);
    if (!dirUnitDatabase() || !dirTextureDatabase() || !dirObjectDatabase()) {
        std::fprintf(stderr, "the game folder %s has no archives\n", GORV_GAME_DIR);
        return false;
    }
    displaySettings.screenWidth = 1024;
    displaySettings.screenHeight = 768;
    seatState.optionFlags[kOptWindowed] = 1;
    if (!createGLWindow([](QEvent*) { return false; })) {
        std::fprintf(stderr, "no GL window\n");
        return false;
    }
    // The frames are timed as fast as they can be drawn.
    glContextState.gameWindow->limitFrames = false;
    initMultitexture();
    uploadAllTextures();
    installGLRenderCalls();
    return true;
}

// A frame read back before it is presented, saved beside the program.
inline void saveFrame(const char* name) {
    const int32_t width = displaySettings.screenWidth, height = displaySettings.screenHeight;
    QImage image(width, height, QImage::Format_RGBA8888);
    // The hook reads the back buffer just before the swap. GL rows start at the bottom, so row y
    // goes to scanline height − 1 − y, and row 0 becomes the image's last line.
    glContextState.gameWindow->beforeSwap = [&] {
        std::vector<uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(image.scanLine(height - 1 - y), &rgba[std::size_t(y) * std::size_t(width) * 4], std::size_t(width) * 4);
    };
    renderFrame();
    // The hook captures locals by reference, so it is cleared before they go out of scope.
    glContextState.gameWindow->beforeSwap = nullptr;
    image.save(QString::fromStdString((scene.startFolder / name).string()));
}

inline void closeScene() {
    // The saved map and the log in the game folder are removed while it is still the working
    // folder, since log.txt is a relative path.
    fs::remove(scene.savedMap);
    fs::remove("log.txt");
    fs::current_path(scene.startFolder);
    releaseGLWindow();
    stopOwnXServer();
}

}  // namespace bench_scene
