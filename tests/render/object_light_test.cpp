// Model lighting: face shades from the turned model light, corner brightness
// averaged over smoothing entries and clamped, the light of a turned unit,
// and a whole tree lit at once.

#include <gtest/gtest.h>

#include <memory>

#include "render/render.h"
#include "render/render_state.h"

namespace {

constexpr float k = 0.57735026f;

// A triangle in the plane through the given points.
ObjectTriangle triangle(const float a[3], const float b[3], const float c[3]) {
    ObjectTriangle t{};
    for (int axis = 0; axis < 3; ++axis) {
        t.corners[0][axis] = a[axis];
        t.corners[1][axis] = b[axis];
        t.corners[2][axis] = c[axis];
    }
    return t;
}

TEST(ObjectLight, FacesShadeByTheLightAndCornersAverage) {
    // Triangle 0 faces the light along (1, 1, 1), triangle 1 away from it,
    // triangle 2 lies flat.
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, o[3] = {0, 0, 0};
    ObjectPart part;
    part.triangles = {triangle(x, y, z), triangle(x, z, y), triangle(o, x, y)};
    part.smoothingEntries = {{{0}, {0}}, {{1}, {2}}, {{0, 2}, {1, 1}}, {{0, 1, 2}, {2, 1, 0}}};
    shadeTriangles(part, k, k, k);
    EXPECT_NEAR(part.triangles[0].faceShade, 1.6f, 1e-5);
    EXPECT_NEAR(part.triangles[1].faceShade, -0.2f, 1e-5);
    const float flat = 1.8f * (k + 1.0f) * 0.5f - 0.2f;
    EXPECT_NEAR(part.triangles[2].faceShade, flat, 1e-5);
    smoothShading(part);
    EXPECT_FLOAT_EQ(part.triangles[0].cornerBrightness[0], 1.0f);    // alone: 1.6 clamped
    EXPECT_FLOAT_EQ(part.triangles[1].cornerBrightness[2], 0.0f);    // alone: -0.2 clamped
    EXPECT_NEAR(part.triangles[2].cornerBrightness[1], 1.0f, 1e-6);  // (1.6 + 1.32) / 2 clamped
    const float mean = (1.6f - 0.2f + flat) / 3.0f;
    EXPECT_NEAR(part.triangles[0].cornerBrightness[2], mean, 1e-5);
    EXPECT_NEAR(part.triangles[1].cornerBrightness[1], mean, 1e-5);
    EXPECT_NEAR(part.triangles[2].cornerBrightness[0], mean, 1e-5);
}

TEST(ObjectLight, TheLightTurnsWithTheModel) {
    const struct {
        int32_t angle;
        float x, y, z;
    } cases[] = {{0, k, k, k}, {180, -k, -k, k}, {90, k, -k, k}};
    for (const auto& c : cases) {
        const Vec3 light = modelLight(c.angle);
        EXPECT_NEAR(light.x, c.x, 1e-6) << c.angle;
        EXPECT_NEAR(light.y, c.y, 1e-6) << c.angle;
        EXPECT_NEAR(light.z, c.z, 1e-6) << c.angle;
    }
    // The whole tree is lit.
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    ObjectPart root;
    auto child = std::make_unique<ObjectPart>();
    child->triangles = {triangle(x, y, z)};
    child->smoothingEntries = {{{0}, {0}}};
    root.children[root.childCount++] = child.get();
    lightObjectTree(root, modelLight(180));
    // Normal (k, k, k) against (-k, -k, k): a dot product of -1/3.
    EXPECT_NEAR(child->triangles[0].faceShade, 0.4f, 1e-5);
    EXPECT_NEAR(child->triangles[0].cornerBrightness[0], 0.4f, 1e-5);
}

}  // namespace
