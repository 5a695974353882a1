/*
 * Degree trigonometry read from a 360-entry sine table that is filled once at static
 * initialization, plus helpers on three-component vectors. Any integer angle is wrapped into
 * 0..359 and looked up, so only whole degrees resolve. Helpers with an out parameter fill it and
 * return it, which lets triangleNormal chain crossVec3 into normalizeVec3.
 */
#include "render/vector_math.h"

#include <cmath>

namespace {

std::array<float, 360> makeSinTable() {
    std::array<float, 360> table{};
    for (int i = 0; i < 360; ++i) table[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(i * M_PI / 180.0));
    return table;
}

int32_t wrapDegrees(int64_t angle) {
    // The remainder keeps the sign of the dividend, so -90 stays -90 here and the next line adds
    // 360 to reach 270.
    angle %= 360;
    return static_cast<int32_t>(angle < 0 ? angle + 360 : angle);
}

}  // namespace

const std::array<float, 360> sinTable = makeSinTable();

float sinDeg(int32_t angle) { return sinTable[static_cast<std::size_t>(wrapDegrees(angle))]; }

// The angle is widened before 90 is subtracted, so INT32_MIN cannot overflow; cosDeg(0) reads
// entry 270.
float cosDeg(int32_t angle) { return sinTable[static_cast<std::size_t>(wrapDegrees(int64_t{angle} - 90))]; }

double lengthVec3(float x, float y, float z) {
    return std::sqrt(double(x) * x + double(y) * y + double(z) * z);
}

Vec3& subVec3(Vec3& out, const float a[3], const float b[3]) {
    out = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return out;
}

Vec3& normalizeVec3(Vec3& out, float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // A zero vector has no direction and comes back unchanged instead of being divided by zero.
    out = length > 0.0f ? Vec3{x / length, y / length, z / length} : Vec3{x, y, z};
    return out;
}

float dotVec3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec3& crossVec3(Vec3& out, const float a[3], const float b[3]) {
    out = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return out;
}

Vec3& rotateVec3(Vec3& out, float x, float y, float z, float angleX, float angleY, float angleZ) {
    // The casts truncate toward zero, so 45.9 degrees turns as 45 and -0.5 as 0.
    const int32_t ax = static_cast<int32_t>(angleX), ay = static_cast<int32_t>(angleY),
                  az = static_cast<int32_t>(angleZ);
    const float sx = sinDeg(ax), cx = cosDeg(ax), sy = sinDeg(ay), cy = cosDeg(ay), sz = sinDeg(az), cz = cosDeg(az);
    out = {x * cy * cz - y * cy * sz + z * sy,
           x * (cx * sz + sx * sy * cz) + y * (cx * cz - sx * sy * sz) - z * sx * cy,
           x * (sx * sz - cx * sy * cz) + y * (sx * cz + cx * sy * sz) + z * cx * cy};
    return out;
}

Vec3& triangleNormal(Vec3& out, const float p1[3], const float p2[3], const float p3[3]) {
    // The sign of the normal follows the winding, so swapping two points flips it; a degenerate
    // triangle gives the zero vector.
    const float u[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
    const float v[3] = {p2[0] - p3[0], p2[1] - p3[1], p2[2] - p3[2]};
    Vec3 n;
    crossVec3(n, u, v);
    return normalizeVec3(out, n.x, n.y, n.z);
}
