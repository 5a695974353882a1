// A map of the game folder started the way a game starts it: its terrain
// textures and transitions, the models lit, shadows baked, meshes built,
// and one frame of its units on their lit terrain; reinforcements drawn
// once they arrive, in a new game and a loaded one; every map of the game
// folder seen whole; and every unit model of the game folder drawn by the
// game's renderer onto one sheet. The pictures are saved beside the test
// binary, to be looked at.

#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "datafiles/datafiles.h"
#include "tests/render_gl/gl_fixture.h"
#include "rules/hexmap.h"
#include "rules/rules.h"
#include "rules/unit_record.h"

namespace fs = std::filesystem;

namespace {

class ContentMap : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        previous_ = fs::current_path();
        fs::current_path(GORV_GAME_DIR);
        ASSERT_TRUE(dirUnitDatabase());
        ASSERT_TRUE(dirTextureDatabase());
        ASSERT_TRUE(dirObjectDatabase());
        effectTextureCache.count = 0;
        terrainTextureCache.count = 0;
        loadFixedEffectTextures();
        ASSERT_EQ(effectTextureCache.count, 12);
    }
    void TearDown() override {
        releaseGameFileState();
        GLTest::TearDown();
        // The loader logs as the game does; the game folder stays as built.
        fs::remove("log.txt");
        fs::current_path(previous_);
        for (WindowTextur& slot : textureTable.windowTextures)
            if (&slot - textureTable.windowTextures >= kFirstEffectSlot) slot = WindowTextur{};
        for (WindowTextur& slot : textureTable.terrainTextures) slot = WindowTextur{};
        effectTextureCache.count = 0;
        terrainTextureCache.count = 0;
    }

    // Opens a map of the game folder past its title and briefing, as the
    // game does before it hands the rest to the map loader.
    static bool openMap(const char* name) { return openGameFile(std::string("maps/") + name + ".map"); }

    // A map or a saved game (told apart by the name, as the loader does).
    static bool openGameFile(const std::string& path) {
        const PackedFileParams& p = kSavedGameParams;
        const int32_t handle = openPackedFile(path.c_str(), p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
        if (handle < 0) return false;
        packedBufferTable.gameFileBuffer = handle;
        std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "%s", path.c_str());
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
        return loaded;
    }

    // Every unit, building and piece of scenery seen, every hex built.
    static void seeEverything() {
        for (int32_t list = 0; list < kUnitListCount; ++list)
            for (UnitRecord* unit = unitState.unitLists[list]; unit; unit = listNext(*unit)) unit->shown = 1;
        for (SceneryObject* object = sceneryState.sceneryObjects; object; object = object->next) object->seen = 1;
        for (BuildingRecord* building = buildingState.buildings; building; building = building->next) building->seen = 1;
        buildAll();
    }

    fs::path previous_;
};

TEST_F(ContentMap, BattleMapUnitsStandLitOnTexturedTerrainWithShadows) {
    ASSERT_TRUE(openMap("schlacht")) << gameFileState.loadError;
    makeAllTransitions();
    relightAllObjects();
    freeShadowCache();
    rebuildSceneryBuckets(0);
    buildHexShadows();
    EXPECT_GT(hexShadowState.shadowCacheCount, 0);
    // Everything seen, as the visibility pass leaves a map at the start;
    // the first unit of a list is moved onto a grass hex west of the lake,
    // where the picture shows it.
    for (int32_t list = 0; list < kUnitListCount; ++list)
        for (UnitRecord* unit = unitState.unitLists[list]; unit; unit = listNext(*unit)) unit->shown = 1;
    while (!unitState.unitLists[phaseState.viewPlr]) ++phaseState.viewPlr;
    UnitRecord& unit = *unitState.unitLists[phaseState.viewPlr];
    ASSERT_EQ(mapState.hexGrid[7][9].groundLevel, 6);
    const HexWorldPos place = hexCenterWorld(7, 9, 6);
    unit.x = 7;
    unit.y = 9;
    unit.level = 6;
    const float pose[4] = {place.x, place.y, place.z, 60.0f};
    std::copy(pose, pose + 4, unit.worldPos);
    std::copy(pose, pose + 4, unit.animTarget);
    for (SceneryObject* object = sceneryState.sceneryObjects; object; object = object->next) object->seen = 1;
    for (BuildingRecord* building = buildingState.buildings; building; building = building->next) building->seen = 1;
    buildAll();
    const float* p = unit.worldPos;
    camera(p[0] + 1.5f, p[1] - 4.0f, p[2] + 4.0f, p[0], p[1], p[2] + 0.5f);
    rebuildSceneryBuckets(1);
    sortSceneryByDistance();
    const Frame frame = render();
    frame.save((previous_ / "content_map").string());
    // The unit stands where it is drawn: without it the pixels around its
    // middle change.
    int32_t px = 0, py = 0;
    project(p[0], p[1], p[2] + 0.6f, px, py);
    unit.shown = 0;
    const Frame without = render();
    unit.shown = 1;
    int32_t changed = 0;
    for (int32_t y = std::max(py - 6, 0); y <= std::min(py + 6, frame.height - 1); ++y)
        for (int32_t x = std::max(px - 6, 0); x <= std::min(px + 6, frame.width - 1); ++x)
            changed += std::memcmp(frame.at(x, y), without.at(x, y), 3) != 0;
    EXPECT_GT(changed, 40);
    // No holes: the near half of the picture is all map, none of the clear
    // colour shows through.
    int32_t holes = 0;
    for (int32_t y = 0; y < frame.height / 2; ++y)
        for (int32_t x = 0; x < frame.width; ++x) {
            const uint8_t* c = frame.at(x, y);
            holes += c[0] == 0 && c[1] == 0 && c[2] == 26;
        }
    EXPECT_EQ(holes, 0);
}

// The duel's stream as the first player sees it from his mech on its bank,
// after the visibility pass of his turn: the water hexes of every depth show
// their water, not unseen grey ground.
TEST_F(ContentMap, TheStreamShowsItsWaterAtEveryDepth) {
    ASSERT_TRUE(openMap("duell")) << gameFileState.loadError;
    makeAllTransitions();
    phaseState.aktPlr = phaseState.viewPlr = 0;
    phaseState.GameMode = 1;
    seatState.localPlayers[0] = 1;
    UnitRecord* own = unitState.unitLists[0];
    while (own && own->owner != 0) own = listNext(*own);
    ASSERT_NE(own, nullptr);
    // On the bank beside a hex of depth 1.
    int32_t waterX = -1, waterY = -1;
    for (int32_t x = 1; x + 1 < mapState.mapWidth && waterX < 0; ++x)
        for (int32_t y = 2; y + 2 < mapState.mapHeight && waterX < 0; ++y)
            if (terrainKind(mapState.hexGrid[x][y]) == terrainWater && mapState.hexGrid[x - 1][y].groundLevel == 6 &&
                terrainKind(mapState.hexGrid[x - 1][y]) == 0) {
                waterX = x;
                waterY = y;
            }
    ASSERT_GE(waterX, 0);
    own->x = waterX - 1;
    own->y = waterY;
    own->level = 6;
    calcVisibility();
    ASSERT_TRUE(visibilityState.seenHexMap[std::size_t(waterX) * kSeenMapRows + std::size_t(waterY)]);
    const HexWorldPos water = hexCenterWorld(waterX, waterY, mapState.hexGrid[waterX][waterY].groundLevel);
    camera(water.x - 1.0f, water.y - 2.0f, 7.0f, water.x, water.y, water.z);
    const Frame frame = render();
    frame.save((previous_ / "deep_water").string());
    int32_t px = 0, py = 0;
    project(water.x, water.y, water.z, px, py);
    const uint8_t* c = frame.at(px, py);
    EXPECT_GT(c[2], c[0] + 40) << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
}

bool everyPartHasAList(const ObjectPart* part) {
    if (part->displayList == 0) return false;
    for (int32_t c = 0; c < part->childCount; ++c)
        if (!everyPartHasAList(part->children[c])) return false;
    return true;
}

UnitRecord* findByType(UnitRecord* list, const char* typeName) {
    for (UnitRecord* unit = list; unit; unit = listNext(*unit))
        if (std::strcmp(unit->typeName, typeName) == 0) return unit;
    return nullptr;
}

struct Arrival {
    const char* typeName;
    bool called;   // by its player's button; else by its condition (turn 3)
    bool loaded;   // in a game saved and loaded while it still waits
};

class Reinforcements : public ContentMap, public ::testing::WithParamInterface<Arrival> {};

// The fortress's defender gets Wiesel A on call and Koloss KS-4 in turn 3:
// each comes with a model loaded for the waiting list, and is drawn once it
// has arrived.
TEST_P(Reinforcements, AnArrivedUnitIsDrawnWithItsModel) {
    const Arrival arrival = GetParam();
    ASSERT_TRUE(openMap("festung")) << gameFileState.loadError;
    if (arrival.loaded) {
        const fs::path saved = fs::temp_directory_path() / ("gorv_reinforcements_" + std::to_string(getpid()) + ".sav");
        std::snprintf(gameFileState.currentFileName, sizeof gameFileState.currentFileName, "%s", saved.c_str());
        ASSERT_TRUE(saveGame(saved.c_str()));
        releaseGameFileState();
        terrainTextureCache.count = 0;
        const bool opened = openGameFile(saved.string());
        fs::remove(saved);
        ASSERT_TRUE(opened) << gameFileState.loadError;
    }
    makeAllTransitions();
    relightAllObjects();
    ASSERT_NE(findByType(unitState.waitingUnits, arrival.typeName), nullptr);
    if (arrival.called) {
        holeNachschub(1);
    } else {
        phaseState.turnNumber = 3;
        checkForLaterUnits();
    }
    UnitRecord* unit = findByType(unitState.unitLists[0], arrival.typeName);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unitObject(*unit), nullptr);
    EXPECT_TRUE(everyPartHasAList(unitObject(*unit)));

    seeEverything();
    // The defender's movement phase, seen through the camera of list 0.
    phaseState.aktPlr = 1;
    phaseState.viewPlr = 0;
    phaseState.GameMode = 1;
    const float* p = unit->worldPos;
    camera(p[0] - 2.5f, p[1] - 3.0f, p[2] + 3.5f, p[0], p[1], p[2] + 0.5f);
    rebuildSceneryBuckets(1);
    sortSceneryByDistance();
    const Frame frame = render();
    frame.save((previous_ / (std::string("reinforcement_") + (arrival.called ? "called" : "turn3") +
                             (arrival.loaded ? "_loaded" : "")))
                   .string());
    int32_t px = 0, py = 0;
    project(p[0], p[1], p[2] + 0.5f, px, py);
    unit->shown = 0;
    const Frame without = render();
    int32_t changed = 0;
    for (int32_t y = std::max(py - 8, 0); y <= std::min(py + 8, frame.height - 1); ++y)
        for (int32_t x = std::max(px - 8, 0); x <= std::min(px + 8, frame.width - 1); ++x)
            changed += std::memcmp(frame.at(x, y), without.at(x, y), 3) != 0;
    EXPECT_GT(changed, 60);
}

INSTANTIATE_TEST_SUITE_P(Fortress, Reinforcements,
                         ::testing::Values(Arrival{"Wiesel A", true, false}, Arrival{"Koloss KS-4", false, false},
                                           Arrival{"Wiesel A", true, true}, Arrival{"Koloss KS-4", false, true}),
                         [](const ::testing::TestParamInfo<Arrival>& info) {
                             return std::string(info.param.called ? "OnCall" : "InTurn3") +
                                    (info.param.loaded ? "Loaded" : "New");
                         });

int32_t triangleCount(const ObjectPart* part) {
    int32_t count = static_cast<int32_t>(part->triangles.size());
    for (int32_t c = 0; c < part->childCount; ++c) count += triangleCount(part->children[c]);
    return count;
}

// Every unit model of the object archive on a plain hex, seen from the front
// right as a player's camera sees a unit, one cell of the sheet each: each
// stands on the ground and fills a good part of its cell.
TEST_F(ContentMap, EveryUnitModelStandsOnItsHexOnOneSheet) {
    ASSERT_TRUE(openMap("duell")) << gameFileState.loadError;
    flatMap(5, 5, 6);
    // On the map's grass.
    for (int32_t k = 0; k < terrainTextureCache.count; ++k)
        if (std::string(terrainTextureCache.entries[k].name) == "gras")
            for (int32_t x = 0; x < 5; ++x)
                for (int32_t y = 0; y < 5; ++y)
                    mapState.hexGrid[x][y].terrainTexture = mapState.hexGrid[x][y].transitionTexture = 2 * k;
    buildAll();
    for (int32_t list = 0; list < kUnitListCount; ++list)
        for (UnitRecord* unit = unitState.unitLists[list]; unit; unit = listNext(*unit)) unit->shown = 0;
    UnitRecord& unit = *unitState.unitLists[0];
    unit.shown = 1;
    unit.x = unit.y = 2;
    unit.level = 6;
    const HexWorldPos place = hexCenterWorld(2, 2, 6);
    const float pose[4] = {place.x, place.y, place.z, 0.0f};
    std::copy(pose, pose + 4, unit.worldPos);
    std::copy(pose, pose + 4, unit.animTarget);
    camera(place.x + 1.3f, place.y + 2.2f, place.z + 1.5f, place.x, place.y, place.z + 0.45f);

    std::vector<std::string> names;
    for (int32_t i = 0; i < archiveDirectories.objectDirectory.count; ++i) {
        const std::string name = archiveDirectories.objectDirectory.names[i];
        if (archiveDirectories.objectDirectory.kinds[i] == 0 && name != "missile" && name != "l-symbol" &&
            name != "m-symbol")
            names.push_back(name);
    }
    ASSERT_GE(names.size(), 30u);
    constexpr int32_t kColumns = 8;
    const int32_t rows = (static_cast<int32_t>(names.size()) + kColumns - 1) / kColumns;
    QImage sheet(kColumns * kTestWidth, rows * kTestHeight, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    painter.setPen(Qt::white);
    ObjectPart* own = unitObject(unit);
    const Frame ground = render();
    for (std::size_t n = 0; n < names.size(); ++n) {
        SCOPED_TRACE(names[n]);
        char error[200] = "";
        int32_t durations[7] = {};
        ObjectPart* model = loadObject(names[n].c_str(), error, sizeof error, unit.owner, 0, 0, durations, -1, -1);
        ASSERT_NE(model, nullptr) << error;
        setUnitObject(unit, model);
        relightUnit(&unit);
        const Frame frame = render();
        setUnitObject(unit, own);
        std::printf("%-12s %5d triangles\n", names[n].c_str(), triangleCount(model));
        freeObject(model);
        int32_t changed = 0;
        for (std::size_t i = 0; i < frame.rgba.size(); i += 4) changed += std::memcmp(&frame.rgba[i], &ground.rgba[i], 3) != 0;
        EXPECT_GT(changed, kTestWidth * kTestHeight / 200) << "too small to be seen";
        QImage cell(kTestWidth, kTestHeight, QImage::Format_RGBA8888);
        for (int32_t y = 0; y < kTestHeight; ++y)
            std::memcpy(cell.scanLine(kTestHeight - 1 - y), frame.at(0, y), std::size_t(kTestWidth) * 4);
        const int32_t left = static_cast<int32_t>(n % kColumns) * kTestWidth;
        const int32_t top = static_cast<int32_t>(n / kColumns) * kTestHeight;
        painter.drawImage(left, top, cell);
        painter.drawText(left + 4, top + 14, QString::fromStdString(names[n]));
    }
    painter.end();
    sheet.save(QString::fromStdString((previous_ / "unit_models.png").string()));
}

// The window at the size of a game's, while a test lives, and back after.
class LargeWindow {
public:
    LargeWindow(int32_t width, int32_t height) { resize(width, height); }
    ~LargeWindow() { resize(kTestWidth, kTestHeight); }
    LargeWindow(const LargeWindow&) = delete;
    LargeWindow& operator=(const LargeWindow&) = delete;

private:
    static void resize(int32_t width, int32_t height) {
        GLWindow* window = glContextState.gameWindow;
        window->resize(width, height);
        for (int32_t wait = 0; wait < 200 && (window->pixelWidth() != width || window->pixelHeight() != height); ++wait) {
            QCoreApplication::processEvents();
            usleep(10000);
        }
        displaySettings.screenWidth = window->pixelWidth();
        displaySettings.screenHeight = window->pixelHeight();
    }
};

class ContentMaps : public ContentMap, public ::testing::WithParamInterface<const char*> {};

// A map as it stands at the start, every hex, unit, building and piece of
// scenery seen, from above its southern edge.
TEST_P(ContentMaps, TheWholeMapSeenFromAbove) {
    const LargeWindow large(800, 600);
    ASSERT_EQ(displaySettings.screenWidth, 800);
    displaySettings.viewDistance = 150;
    setFog();
    ASSERT_TRUE(openMap(GetParam())) << gameFileState.loadError;
    makeAllTransitions();
    relightAllObjects();
    freeShadowCache();
    rebuildSceneryBuckets(0);
    buildHexShadows();
    seeEverything();
    // Seen by player 0's camera as in play, whatever the map starts with
    // (a map with start zones starts in the placement).
    phaseState.viewPlr = 0;
    phaseState.GameMode = 0;
    const float width = float(mapState.mapWidth) * kColumnSpacing, height = float(mapState.mapHeight);
    const float size = std::max(width, height);
    camera(width / 2, -0.45f * size, 0.85f * size, width / 2, 0.55f * height, 0);
    rebuildSceneryBuckets(1);
    sortSceneryByDistance();
    const Frame frame = render();
    frame.save((previous_ / (std::string("map_") + GetParam())).string());
    // The map fills the middle of the picture, a little above its centre
    // (rows count from the bottom): no clear colour there.
    int32_t clear = 0;
    for (int32_t y = frame.height * 5 / 12; y < frame.height * 2 / 3; ++y)
        for (int32_t x = frame.width * 3 / 8; x < frame.width * 5 / 8; ++x) {
            const uint8_t* c = frame.at(x, y);
            clear += c[0] == 0 && c[1] == 0 && c[2] == 26;
        }
    EXPECT_EQ(clear, 0);
}

INSTANTIATE_TEST_SUITE_P(GameFolder, ContentMaps, ::testing::Values("duell", "demo", "festung", "schlacht", "flusstal"));

}  // namespace
