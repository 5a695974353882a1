#pragma once
// Small part trees made in code: flat squares and upright boxes of one
// texture slot, each corner lit on its own.

#include <cstring>

#include "render/render.h"
#include "render/render_state.h"

inline void addTriangle(ObjectPart& part, const float a[3], const float b[3], const float c[3], int32_t slot) {
    ObjectTriangle triangle{};
    const float* corners[3] = {a, b, c};
    for (int32_t k = 0; k < 3; ++k) {
        std::memcpy(triangle.corners[k], corners[k], sizeof triangle.corners[k]);
        // Each corner is smoothed alone, so it takes its face's shade.
        SmoothingEntry entry;
        entry.triangles.push_back(int32_t(part.triangles.size()));
        entry.corners.push_back(k);
        part.smoothingEntries.push_back(entry);
    }
    triangle.textureSlot = slot;
    part.triangles.push_back(triangle);
}

// A square in the plane z = 0 facing up.
inline void addSquare(ObjectPart& part, float cx, float cy, float half, int32_t slot) {
    const float a[3] = {cx - half, cy - half, 0}, b[3] = {cx + half, cy - half, 0};
    const float c[3] = {cx + half, cy + half, 0}, d[3] = {cx - half, cy + half, 0};
    addTriangle(part, a, b, c, slot);
    addTriangle(part, a, c, d, slot);
}

// An upright box on the plane z = 0, faces outward.
inline void addBox(ObjectPart& part, float half, float height, int32_t slot) {
    const float h = half;
    const float v[8][3] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0},
                           {-h, -h, height}, {h, -h, height}, {h, h, height}, {-h, h, height}};
    const int32_t faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces) {
        addTriangle(part, v[f[0]], v[f[1]], v[f[2]], slot);
        addTriangle(part, v[f[0]], v[f[2]], v[f[3]], slot);
    }
}

inline ObjectPart* newPart(const char* name, ObjectPart* parent = nullptr) {
    auto* part = new ObjectPart{};
    std::snprintf(part->name, sizeof part->name, "%s", name);
    std::snprintf(part->parentName, sizeof part->parentName, "%s", parent ? parent->name : "welt");
    if (parent) parent->children[parent->childCount++] = part;
    return part;
}
