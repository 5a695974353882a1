// 3D objects in GL: display lists with the light baked in, the part tree
// drawn with its keyframe and the torso twist, the club marker left out,
// and units in the scene with their symbols.

#include "tests/render_gl/gl_fixture.h"
#include "tests/render_gl/model_fixture.h"
#include "rules/unit_record.h"

namespace {

constexpr int32_t kRed = 972, kBlue = 973, kGreen = 974;

class ObjectDraw : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        windowPicture(kRed, 255, 0, 0);
        windowPicture(kBlue, 0, 0, 255);
        windowPicture(kGreen, 0, 255, 0);
        // hull at the origin; its torso drawn one unit along x, the square
        // half a unit out from the torso's pivot; a club marker with a child
        // that must never show.
        root = newPart("hull");
        addSquare(*root, 0, 0, 0.25f, kRed);
        ObjectPart* torso = newPart("Torso", root);
        torso->pivot[0] = -1.0f;
        addSquare(*torso, 0.5f, 0, 0.2f, kBlue);
        ObjectPart* club = newPart("keulepos", root);
        club->pivot[0] = 1.5f;
        addSquare(*club, 0, 0, 0.2f, kGreen);
        ObjectPart* held = newPart("held", club);
        addSquare(*held, 0, 0.8f, 0.2f, kGreen);
        root->animations[2][7] = Keyframe{0, -0.5f, 0, 0, 0, 0};
        relightModel(root, 0, 1);
    }
    void TearDown() override {
        freeObject(root);
        for (int32_t slot : {kRed, kBlue, kGreen}) textureTable.windowTextures[slot] = WindowTextur{};
        GLTest::TearDown();
    }

    // Seen from above, 40 pixels to a unit, the origin in the middle.
    Frame drawFromAbove(int32_t twist, int32_t slot, int32_t frame) const {
        glViewport(0, 0, kTestWidth, kTestHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-3, 3, -2.25, 2.25, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_FOG);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawObjectPart(root, 0, 0, 0, 0, 0, 0, twist, slot, frame);
        Frame read;
        read.width = kTestWidth;
        read.height = kTestHeight;
        read.rgba.resize(std::size_t(kTestWidth) * kTestHeight * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kTestWidth, kTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, read.rgba.data());
        glEnable(GL_FOG);
        return read;
    }
    static const uint8_t* at(const Frame& frame, float x, float y) {
        return frame.at(int32_t((x + 3.0f) * 40.0f), int32_t((y + 2.25f) * 40.0f));
    }
    static bool is(const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) < 12 && std::abs(p[1] - g) < 12 && std::abs(p[2] - b) < 12;
    }

    ObjectPart* root = nullptr;
};

TEST_F(ObjectDraw, PartsTurnWithTheTwistMoveWithTheKeyframeAndTheClubMarkerHides) {
    const Frame still = drawFromAbove(0, 0, 0);
    still.save("object_parts");
    EXPECT_TRUE(is(at(still, 0, 0), 255, 0, 0));
    EXPECT_TRUE(is(at(still, 1.5f, 0), 0, 0, 255));
    EXPECT_TRUE(is(at(still, -1.5f, 0), 0, 0, 0));
    EXPECT_TRUE(is(at(still, -1.5f, 0.8f), 0, 0, 0));
    // Twist 1: the torso turns 60 degrees about its own pivot.
    const Frame twisted = drawFromAbove(1, 0, 0);
    EXPECT_TRUE(is(at(twisted, 1.25f, 0.433f), 0, 0, 255));
    EXPECT_TRUE(is(at(twisted, 1.5f, 0), 0, 0, 0));
    EXPECT_TRUE(is(at(twisted, 0, 0), 255, 0, 0));
    // Animation slot 2 at keyframe 7 moves the hull and what hangs on it.
    const Frame moved = drawFromAbove(0, 2, 7);
    EXPECT_TRUE(is(at(moved, 0, -0.5f), 255, 0, 0));
    EXPECT_TRUE(is(at(moved, 0, 0.1f), 0, 0, 0));
    EXPECT_TRUE(is(at(moved, 1.5f, -0.5f), 0, 0, 255));
}

TEST_F(ObjectDraw, UnitsAreRelitForTheirFacingInTheirOwnLists) {
    // A face looking along +x: lit by the light at facing 0, turned away
    // from it at facing 3, where the light is (-k, -k, k).
    ObjectPart* side = newPart("side", root);
    const float a[3] = {0, 0, 0}, b[3] = {0, 1, 0}, c[3] = {0, 0, 1};
    addTriangle(*side, a, b, c, kRed);
    UnitRecord unit{};
    setUnitObject(unit, root);
    relightUnit(&unit);
    const uint32_t list = side->displayList;
    ASSERT_NE(list, 0u);
    EXPECT_FLOAT_EQ(side->triangles[0].cornerBrightness[0], 1.0f);
    unit.facing = 3;
    relightUnitInPlace(&unit);
    EXPECT_NEAR(side->triangles[0].cornerBrightness[0], 0.18f, 0.01f);
    relightUnit(&unit);
    EXPECT_EQ(side->displayList, list);
    // The list holds the new light.
    const Frame frame = drawFromAbove(0, 0, 0);
    EXPECT_TRUE(is(at(frame, 0, 0), 255, 0, 0));
    setUnitObject(unit, nullptr);
    forgetUnitObject(root);
}

TEST_F(ObjectDraw, AUnitStandsOnItsHexWithItsDoneSymbolAbove) {
    flatMap(8, 8, 6);
    terrainTile(0, 90, 90, 90);
    buildAll();
    ObjectPart* symbol = newPart("m");
    addBox(*symbol, 0.15f, 0.3f, kGreen);
    relightModel(symbol, 0, 1);
    fixedModels.mSymbolModel = symbol;
    auto unit = std::make_unique<UnitRecord>();
    unit->x = 3;
    unit->y = 3;
    unit->level = 6;
    unit->shown = 1;
    unit->done = 1;
    const HexWorldPos centre = hexCenterWorld(3, 3, 6);
    // Just above the ground, so the flat hull does not meet the terrain.
    const float pose[4] = {centre.x, centre.y, centre.z + 0.05f, 0};
    std::copy(pose, pose + 4, unit->worldPos);
    std::copy(pose, pose + 4, unit->animTarget);
    unit->animDuration = 100;
    setUnitObject(*unit, root);
    unitState.unitLists[0] = unit.get();
    camera(centre.x, centre.y - 4.0f, centre.z + 4.0f, centre.x, centre.y, centre.z);
    const Frame frame = render();
    frame.save("unit_on_hex");
    int32_t px = 0, py = 0;
    project(centre.x, centre.y, centre.z + 0.05f, px, py);
    EXPECT_TRUE(is(frame.at(px, py), 255, 0, 0));
    // The symbol's side toward the camera faces away from the light.
    int32_t sx = 0, sy = 0;
    project(centre.x, centre.y - 0.15f, centre.z + 1.6f, sx, sy);
    EXPECT_TRUE(is(frame.at(sx, sy), 0, 46, 0));
    // Not shown: neither the unit nor its symbol.
    unit->shown = 0;
    const Frame hidden = render();
    EXPECT_FALSE(is(hidden.at(px, py), 255, 0, 0));
    EXPECT_FALSE(is(hidden.at(sx, sy), 0, 46, 0));
    unitState.unitLists[0] = nullptr;
    fixedModels.mSymbolModel = nullptr;
    setUnitObject(*unit, nullptr);
    forgetUnitObject(root);
    freeObject(symbol);
}

}  // namespace
