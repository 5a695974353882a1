// Frames of terrain read back from the window: the clear colour, lit and
// textured hex meshes, a marked hex, fog, transitions, level markers, the
// marker lines, and the path without multitexture.

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/render_gl/gl_fixture.h"

namespace {

// Every terrain case starts with a white terrain tile in slot 0 and a grey-128 tile in slot 1,
// plus the same two colours as window pictures 102 and 103. TearDown wipes terrain slots 0 to 3,
// which covers the extra tile 2 that the transition case loads, and it empties the terrain texture
// cache that the transition case fills.
class TerrainFrame : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        terrainTile(0, 255, 255, 255);
        terrainTile(1, 128, 128, 128);
        windowPicture(102, 255, 255, 255);
        windowPicture(103, 128, 128, 128);
    }
    void TearDown() override {
        for (int32_t i = 0; i < 4; ++i) textureTable.terrainTextures[i] = WindowTextur{};
        terrainTextureCache.count = 0;
        GLTest::TearDown();
    }
    // The grid is stored column by column at x * kHexMeshGridRows + y, so hex (3,4) sits at index
    // 3 * rows + 4. The shadow finals in the last case are indexed the same way.
    static HexMesh* meshAt(int32_t x, int32_t y) {
        return terrainMeshState.hexMeshGrid[std::size_t(x) * kHexMeshGridRows + std::size_t(y)];
    }
    // Projects the mesh's first stored vertex to window pixels. Every case uses this as the one
    // sample point of a hex, so changing the vertex order moves where all of them read.
    static void hexPixel(int32_t x, int32_t y, int32_t& px, int32_t& py) {
        const HexMesh* mesh = meshAt(x, y);
        project(mesh->vx[0], mesh->vy[0], mesh->vz[0], px, py);
    }
};

TEST_F(TerrainFrame, ClearColourLitHexesAndAPulsingMark) {
    flatMap(8, 8, 6);
    buildAll();
    camera(3.0f, -2.0f, 9.0f, 3.0f, 3.5f, 3.0f);
    markHexMesh(3, 4);
    // Pulse 270 degrees: the marked hex is (sin 270 + 2) / 3 = 1/3 grey.
    frameState.lastStepClock = 1080;
    const Frame frame = render();
    frame.save("lit_hex_mesh");
    // Above the map the clear colour: dark blue.
    const uint8_t* sky = frame.at(2, frame.height - 2);
    EXPECT_EQ(sky[0], 0);
    EXPECT_EQ(sky[1], 0);
    EXPECT_NEAR(sky[2], 26, 1);
    int32_t px = 0, py = 0;
    // Columns 2, 4 and 5 of row 3 are unmarked. Each one's grey must match its own lit vertex
    // colour scaled to bytes, within 6, over the white tile. The test does not compare them to one
    // fixed value.
    for (int32_t x : {2, 4, 5}) {
        hexPixel(x, 3, px, py);
        const HexMesh* mesh = meshAt(x, 3);
        EXPECT_NEAR(frame.grey(px, py), mesh->colour[0][0] * 255.0f, 6.0f) << x;
        EXPECT_GT(frame.grey(px, py), 100) << x;
    }
    hexPixel(3, 4, px, py);
    // A third of 255 is 85, with 4 steps of slack for rounding.
    EXPECT_NEAR(frame.grey(px, py), 85, 4);
    // Pulse 90: full white.
    frameState.lastStepClock = 360;
    // (sin 90 + 2) / 3 = 1, so the same pixel of the marked hex reads full white. The clock values
    // here are 360 and 1080 for 90 and 270 degrees, four ticks per degree.
    EXPECT_NEAR(render().grey(px, py), 255, 4);
}

TEST_F(TerrainFrame, FogFadesFarHexesToBlackAndTheFenceDarkensTheBorders) {
    flatMap(6, 40, 6);
    displaySettings.viewDistance = 20;
    setFog();
    buildAll();
    camera(2.6f, -1.0f, 4.5f, 2.6f, 10.0f, 3.0f);
    const Frame frame = render();
    frame.save("fog");
    int32_t nearX = 0, nearY = 0, farX = 0, farY = 0;
    hexPixel(2, 3, nearX, nearY);
    hexPixel(2, 17, farX, farY);
    // Checks that the far hex lies inside the window before its pixel is read.
    ASSERT_LT(farY, frame.height);
    EXPECT_GT(frame.grey(nearX, nearY), 150);
    EXPECT_LT(frame.grey(farX, farY), 80);
    // With the fence the bordered copy (grey 128 here) is drawn.
    seatState.optionFlags[kOptDrawHexFence] = 1;
    const Frame fenced = render();
    // The bordered copy is grey 128, about half of white. So the fenced near hex must read about
    // half its unfenced grey, within 8.
    EXPECT_NEAR(fenced.grey(nearX, nearY), frame.grey(nearX, nearY) / 2, 8);
}

TEST_F(TerrainFrame, ATransitionBleedsTheLowerTerrainAcrossTheSharedEdge) {
    flatMap(8, 8, 6);
    terrainTile(0, 220, 30, 30);
    terrainTile(2, 30, 30, 220);
    terrainTextureCache.count = 2;
    for (int32_t k = 0; k < 2; ++k) {
        // Entry k points at terrain slot 2k, so entry 0 is the red tile and entry 1 the blue tile
        // loaded into slot 2.
        std::snprintf(terrainTextureCache.entries[k].name, sizeof terrainTextureCache.entries[k].name, "t%d", k);
        terrainTextureCache.entries[k].slot = 2 * k;
    }
    makeBorderedTerrainCopy(0);
    makeBorderedTerrainCopy(2);
    for (int32_t x = 4; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) mapState.hexGrid[x][y].terrainTexture = mapState.hexGrid[x][y].transitionTexture = 2;
    makeAllTransitions();
    // Makes sure the border hex got a made-up transition texture at slot 4 or above, instead of
    // keeping plain tile 2. Without that, the frame below would show a hard edge.
    ASSERT_GE(mapState.hexGrid[4][3].transitionTexture, 4);
    buildAll();
    camera(3.9f, 1.0f, 5.0f, 3.9f, 3.5f, 3.0f);
    const Frame frame = render();
    frame.save("transition");
    // Across the edge between columns 3 and 4 the colour runs from red to
    // blue in steps, with no seam of pure colours meeting.
    const HexMesh* left = meshAt(3, 3);
    const HexMesh* right = meshAt(4, 3);
    int32_t lx = 0, ly = 0, rx = 0, ry = 0;
    project(left->vx[0], left->vy[0], left->vz[0], lx, ly);
    project(right->vx[0], right->vy[0], right->vz[0], rx, ry);
    const uint8_t* redSide = frame.at(lx, ly);
    const uint8_t* blueSide = frame.at(rx, ry);
    EXPECT_GT(redSide[0], 2 * redSide[2]);
    EXPECT_GT(blueSide[2], 2 * blueSide[0]);
    int32_t mixed = 0;
    for (int32_t x = lx; x <= rx; ++x) {
        const uint8_t* p = frame.at(x, (ly + ry) / 2);
        if (p[0] > 40 && p[2] > 40) ++mixed;
    }
    // At least a sixth of the pixels on the middle row between the two sample points must hold
    // both red and blue above 40. For sample points 60 pixels apart, that is 10 mixed pixels.
    EXPECT_GE(mixed, (rx - lx) / 6);
}

TEST_F(TerrainFrame, LevelMarkersOnlyForGroundLevelsWithAPicture) {
    flatMap(8, 8, 9);
    buildAll();
    // The marker picture for ground level 9 goes in slot 980 + 9. Its green colour is what the
    // marked hex shows below.
    windowPicture(980 + 9, 20, 200, 20);
    seatState.optionFlags[kOptShowHexLevels] = 1;
    camera(3.0f, -1.0f, 9.0f, 3.0f, 3.5f, 4.5f);
    // A ground level beyond the sixteen pictures draws no marker.
    meshAt(2, 3)->groundField = 200;
    const Frame frame = render();
    frame.save("level_markers");
    int32_t px = 0, py = 0;
    hexPixel(4, 3, px, py);
    const uint8_t* marked = frame.at(px, py);
    EXPECT_GT(marked[1], 150);
    EXPECT_LT(marked[0], 60);
    hexPixel(2, 3, px, py);
    const uint8_t* plain = frame.at(px, py);
    EXPECT_GT(plain[0], 100);
    EXPECT_NEAR(plain[0], plain[1], 4);
    // TearDown clears only terrain textures, so this case removes its own window picture.
    textureTable.windowTextures[980 + 9] = WindowTextur{};
}

// Counts the lines of the current log file that contain the text. A missing file reads as no lines
// and gives 0.
int32_t logLinesWith(const char* text) {
    std::ifstream log(logState.path);
    std::string line;
    int32_t count = 0;
    while (std::getline(log, line)) count += line.find(text) != std::string::npos;
    return count;
}

TEST_F(TerrainFrame, MarkerLinesSkipWhatTheFilesGetWrong) {
    flatMap(8, 8, 6);
    buildAll();
    camera(3.0f, -2.0f, 9.0f, 3.0f, 3.5f, 3.0f);
    const std::string oldLog = logState.path;
    // Sends the log to a file of this case's own and deletes any old copy, so the count below
    // starts from zero.
    std::snprintf(logState.path, sizeof logState.path, "marker_lines_log.txt");
    std::remove(logState.path);
    auto unit = std::make_unique<UnitRecord>();
    unit->x = 1;
    unit->y = 1;
    unit->level = 6;
    unit->shown = 1;
    unit->worldPos[0] = 0.866f;
    unit->worldPos[1] = 1.5f;
    unit->worldPos[2] = 3.0f;
    unitState.unitLists[0] = unit.get();
    // A weapon declaration at a unit that is not in play, and a block count
    // past the rows a block has.
    unit->target[0] = 4711;
    unit->shotCount[0] = 30000;
    phaseState.GameMode = 3;
    render();
    // Two frames, but the check expects one log line: the error for the unknown target is written
    // once, not on every frame.
    render();
    EXPECT_EQ(logLinesWith("Fehler 4 !!! Ziel war null."), 1);
    // Declared steps: rows off the map are passed over, the rest drawn.
    phaseState.GameMode = 1;
    for (int32_t i = 0; i < kShotsPerBlock; ++i) {
        DeclaredShot& step = unit->shots[0][i];
        step.toHit = i % 2 ? 5 : 900;
        step.shots = 5;
        step.heat = 6;
    }
    const Frame frame = render();
    frame.save("declared_steps");
    const HexWorldPos from = hexCenterWorld(1, 1, 6), to = hexCenterWorld(5, 5, 6);
    int32_t px = 0, py = 0;
    project((from.x + to.x) / 2, (from.y + to.y) / 2, 3.0f, px, py);
    const uint8_t* line = frame.at(px, py);
    EXPECT_GT(line[0], 200);
    EXPECT_LT(line[1], 80);
    // Unhooks the unit before the unique_ptr frees it at the end of the case, so later frames
    // never reach freed memory. The log path is then put back.
    unitState.unitLists[0] = nullptr;
    std::remove(logState.path);
    std::snprintf(logState.path, sizeof logState.path, "%s", oldLog.c_str());
}

using WithoutMultitexture = TerrainFrame;

// Same fixture under its own suite name. The first asserts show that this suite's context comes up
// with no texture units, no shadows and no multitexture extension.
TEST_F(WithoutMultitexture, TerrainIsDrawnWithOneUnitAndNoShadows) {
    ASSERT_EQ(messages(), std::vector<std::string>{"Multitexturing disabled"});
    EXPECT_EQ(glContextState.textureUnitCount, 0);
    EXPECT_EQ(glContextState.shadowsEnabled, 0);
    EXPECT_FALSE(hasExtension("GL_ARB_multitexture"));
    flatMap(8, 8, 6);
    // A shadow registered on the hex is not applied without the units.
    windowPicture(900, 40, 40, 40, 8);
    // Registers a shadow from the dark grey-40 picture on hex (3,3), using the grid layout of
    // meshAt. The expected grey is the plain lit colour, so the shadow must not darken the hex.
    hexShadowState.finals[3 * kHexMeshGridRows + 3] = HexShadowFinal{900, 0};
    buildAll();
    camera(3.0f, -2.0f, 9.0f, 3.0f, 3.5f, 3.0f);
    const Frame frame = render();
    int32_t px = 0, py = 0;
    hexPixel(3, 3, px, py);
    EXPECT_NEAR(frame.grey(px, py), meshAt(3, 3)->colour[0][0] * 255.0f, 6.0f);
    textureTable.windowTextures[900] = WindowTextur{};
}

}  // namespace
