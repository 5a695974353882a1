// The view of a frame: base modes, the marker pulse, yaw and tilt of the
// view, and the window of hexes the camera sees, near it and in its cone,
// cut at the view distance.

#include <gtest/gtest.h>

#include <vector>

#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules_state.h"

namespace {

TEST(FrameView, BaseModesPulsesAndAngles) {
    const int32_t modes[][2] = {{31, 31}, {200, 200}, {201, 1}, {405, 5}, {820, 20}, {1600, 800},
                                {1620, 20}, {2000, 400}};
    for (const auto& m : modes) EXPECT_EQ(baseMode(m[0]), m[1]) << m[0];
    const int32_t pulses[][2] = {{0, 0}, {1443, 0}, {1444, 1}, {-4, 359}};
    for (const auto& p : pulses) EXPECT_EQ(pulseAngle(p[0]), p[1]) << p[0];
    const struct {
        float target[3];
        float yaw, tilt;
    } views[] = {{{0, 10, 10}, 0, 90}, {{10, 0, 10}, -90, 90}, {{0, 0, 0}, 0, 0}, {{0, -1, 11}, -180, 135}};
    const float eye[3] = {0, 0, 10};
    for (const auto& v : views) {
        const ViewAngles view = viewAngles(eye, v.target);
        EXPECT_NEAR(view.yaw, v.yaw, 1e-3) << v.target[0] << "," << v.target[1];
        EXPECT_NEAR(view.tilt, v.tilt, 1e-3) << v.target[0] << "," << v.target[1];
    }
}

class VisibleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        mapState.mapWidth = mapState.mapHeight = 20;
        meshes.resize(20 * 20);
        for (int32_t c = 0; c < 20; ++c) {
            for (int32_t r = 0; r < 20; ++r) {
                HexMesh& mesh = meshes[std::size_t(c) * 20 + std::size_t(r)];
                mesh.vx[0] = float(c) * kColumnSpacing;
                mesh.vy[0] = float(r) + (c % 2 ? 0.5f : 0.0f);
                mesh.cullHeight = 0.0f;
                terrainMeshState.hexMeshGrid[std::size_t(c) * kHexMeshGridRows + std::size_t(r)] = &mesh;
            }
        }
    }
    void TearDown() override {
        clearGrid();
        mapState.mapWidth = mapState.mapHeight = 0;
        displaySettings = DisplaySettings{};
        visibleWindow = VisibleWindow{};
    }
    static void clearGrid() {
        for (int32_t c = 0; c < 20; ++c)
            for (int32_t r = 0; r < 20; ++r)
                terrainMeshState.hexMeshGrid[std::size_t(c) * kHexMeshGridRows + std::size_t(r)] = nullptr;
    }
    // Level, along the rows, from above hex (10, 2).
    void look() {
        const float eye[3] = {10 * kColumnSpacing, 2.0f, 0.5f}, target[3] = {10 * kColumnSpacing, 12.0f, 0.5f};
        computeVisibleWindow(eye, viewAngles(eye, target).direction);
    }
    std::vector<HexMesh> meshes;
};

TEST_F(VisibleWindowTest, NearTheEyeAndInItsConeUpToTheViewDistance) {
    look();
    EXPECT_EQ(visibleWindow.firstRow, 0);   // behind the eye, but near it
    EXPECT_EQ(visibleWindow.lastRow, 19);
    for (int32_t c : {0, 10, 19}) EXPECT_TRUE(inVisibleWindow(c, 15)) << c;
    EXPECT_FALSE(inVisibleWindow(0, 4));    // beside the eye, outside the cone
    // Hidden hexes between the first and last seen of a row are drawn too.
    EXPECT_LE(visibleWindow.firstColumn[4], 10);
    EXPECT_GE(visibleWindow.lastColumn[4], 10);

    displaySettings.viewDistance = 8;
    look();
    EXPECT_LE(visibleWindow.lastRow, 9);
    EXPECT_FALSE(inVisibleWindow(10, 15));

    // A row whose meshes are gone between two seen rows draws nothing, not
    // the columns of an earlier frame.
    displaySettings.viewDistance = 40;
    look();
    for (int32_t c = 0; c < 20; ++c) terrainMeshState.hexMeshGrid[std::size_t(c) * kHexMeshGridRows + 12] = nullptr;
    look();
    EXPECT_GE(visibleWindow.lastRow, 15);
    EXPECT_FALSE(inVisibleWindow(10, 12));
    EXPECT_LT(visibleWindow.lastColumn[12], visibleWindow.firstColumn[12]);

    clearGrid();
    look();
    EXPECT_EQ(visibleWindow.lastRow, -1);
    EXPECT_FALSE(inVisibleWindow(10, 2));
}

}  // namespace
