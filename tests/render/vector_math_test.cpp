// The table sines: whole degrees wrapped into one turn, and the cosine with
// the sign every caller is built on; turns, normals and lengths over them.

#include <gtest/gtest.h>

#include "render/vector_math.h"

namespace {

// cosDeg returns minus the cosine, so 0 degrees gives -1; angles outside one turn wrap, so 450
// acts as 90 and 750 as 30.
TEST(VectorMath, SinesAndMinusCosinesOfWholeDegrees) {
    struct Case {
        int32_t angle;
        float sine;
        float minusCosine;
    };
    const Case cases[] = {
        {0, 0.0f, -1.0f},    {90, 1.0f, 0.0f},    {180, 0.0f, 1.0f},   {270, -1.0f, 0.0f},
        {450, 1.0f, 0.0f},   {-90, -1.0f, 0.0f},  {360, 0.0f, -1.0f},  {-60, -0.8660254f, -0.5f},
        {-300, 0.8660254f, -0.5f}, {720 + 30, 0.5f, -0.8660254f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(sinDeg(c.angle), c.sine, 1e-6) << c.angle;
        EXPECT_NEAR(cosDeg(c.angle), c.minusCosine, 1e-6) << c.angle;
    }
}

// Compares each component within 1e-6 and labels any failure with the case name.
void expectVec(const Vec3& v, float x, float y, float z, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-6) << what;
    EXPECT_NEAR(v.y, y, 1e-6) << what;
    EXPECT_NEAR(v.z, z, 1e-6) << what;
}

// Angles are cut toward zero to whole degrees; turns about x and z run opposite to the right-hand
// sense, while the turn about y follows it.
TEST(VectorMath, TurnsByWholeDegreesWithTheTableSign) {
    struct Case {
        const char* what;
        float in[3], angles[3], out[3];
    };
    // Sine and cosine of 89 degrees, since 89.9 is cut to 89.
    const float s89 = 0.9998477f, c89 = 0.0174524f;
    const Case cases[] = {
        {"no turn", {1, 2, 3}, {0, 0, 0}, {1, 2, 3}},
        {"z by 90 turns the other way", {1, 0, 0}, {0, 0, 90}, {0, -1, 0}},
        {"89.9 is 89", {1, 0, 0}, {0, 0, 89.9f}, {c89, -s89, 0}},
        {"-0.9 is 0", {1, 2, 3}, {-0.9f, 0, 0}, {1, 2, 3}},
        {"x by 90 turns the other way", {0, 1, 0}, {90, 0, 0}, {0, 0, -1}},
        {"y by 90", {1, 0, 0}, {0, 90, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        Vec3 out{};
        // rotateVec3 writes into its first argument and returns it, which the address check below
        // proves.
        Vec3& result = rotateVec3(out, c.in[0], c.in[1], c.in[2], c.angles[0], c.angles[1], c.angles[2]);
        EXPECT_EQ(&result, &out);
        expectVec(out, c.out[0], c.out[1], c.out[2], c.what);
    }
}

TEST(VectorMath, NormalsLengthsAndProducts) {
    const float origin[3] = {0, 0, 0}, east[3] = {1, 0, 0}, northEast[3] = {1, 1, 0}, southEast[3] = {1, -1, 0};
    Vec3 n{};
    // Counter-clockwise from above gives +z, clockwise gives -z, and a triangle of no area gives
    // the zero vector.
    expectVec(triangleNormal(n, origin, east, northEast), 0, 0, 1, "counter-clockwise from above");
    expectVec(triangleNormal(n, origin, east, southEast), 0, 0, -1, "clockwise");
    expectVec(triangleNormal(n, origin, east, east), 0, 0, 0, "no area");
    // A zero vector normalizes to zero instead of dividing by a zero length.
    expectVec(normalizeVec3(n, 0, 0, 0), 0, 0, 0, "zero stays");
    expectVec(normalizeVec3(n, 3, 0, 4), 0.6f, 0, 0.8f, "3-4-5");
    // sqrt(4 + 9 + 36) = 7.
    EXPECT_DOUBLE_EQ(lengthVec3(2, 3, 6), 7.0);
    const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    EXPECT_FLOAT_EQ(dotVec3(a, b), 32.0f);
    // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    expectVec(crossVec3(n, a, b), -3, 6, -3, "cross");
    expectVec(subVec3(n, a, b), -3, -3, -3, "difference");
}

}  // namespace
