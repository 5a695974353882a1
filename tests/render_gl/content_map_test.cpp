// A map of the game folder started the way a game starts it: its terrain
// textures and transitions, the models lit, shadows baked, meshes built,
// and one frame of its units on their lit terrain.

#include <unistd.h>

#include <filesystem>

#include "datafiles/datafiles.h"
#include "tests/render_gl/gl_fixture.h"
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
    static bool openMap(const char* name) {
        const std::string path = std::string("maps/") + name + ".map";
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

}  // namespace
