#pragma once
// Trigonometry on whole degrees from one table of sines, shared by the map
// loader's weather and everything the renderer places, lights and turns.

#include <array>
#include <cstdint>

// Entry i is sin(i degrees), computed in double precision and stored as a
// float; filled before main runs.
extern const std::array<float, 360> sinTable;

float sinDeg(int32_t angle);
// Minus the cosine: sinTable[angle - 90]. Every caller is built on that sign.
float cosDeg(int32_t angle);

struct Vec3 {
    float x, y, z;
};

// Vector results go to the out-parameter, which is also returned.
double lengthVec3(float x, float y, float z);
Vec3& subVec3(Vec3& out, const float a[3], const float b[3]);
// Divides by the length when it is greater than 0; otherwise unchanged.
Vec3& normalizeVec3(Vec3& out, float x, float y, float z);
float dotVec3(const float a[3], const float b[3]);
Vec3& crossVec3(Vec3& out, const float a[3], const float b[3]);
// Turns by whole degrees (the angles truncated toward zero) about x, y and z
// in that order, with the sign of cosDeg: (0, 0, t) turns by -t about z.
Vec3& rotateVec3(Vec3& out, float x, float y, float z, float angleX, float angleY, float angleZ);
// The unit normal of (p1 - p2) x (p2 - p3); unchanged when it has no length.
Vec3& triangleNormal(Vec3& out, const float p1[3], const float p2[3], const float p3[3]);
