// Model lighting without GL: a brightness per triangle from a fixed light,
// averaged at the corners that are smoothed together. The light is fixed in
// the world, so a model is relit with it turned into the model's frame.

#include <algorithm>

#include "render/render.h"
#include "render/render_state.h"
#include "render/vector_math.h"

namespace {

constexpr float kModelLight = 0.57735026f;
constexpr float kShadeMinimum = -0.2f;
constexpr float kShadeMaximum = 1.6f;

}  // namespace

Vec3 modelLight(int32_t angle) {
    Vec3 light{};
    rotateVec3(light, kModelLight, kModelLight, kModelLight, 0.0f, 0.0f, static_cast<float>(angle));
    return light;
}

void shadeTriangles(ObjectPart& part, float lightX, float lightY, float lightZ) {
    const float light[3] = {lightX, lightY, lightZ};
    for (ObjectTriangle& triangle : part.triangles) {
        Vec3 normal{};
        triangleNormal(normal, triangle.corners[0], triangle.corners[1], triangle.corners[2]);
        const float n[3] = {normal.x, normal.y, normal.z};
        triangle.faceShade = (kShadeMaximum - kShadeMinimum) * (dotVec3(n, light) + 1.0f) * 0.5f + kShadeMinimum;
    }
}

void smoothShading(ObjectPart& part) {
    for (const SmoothingEntry& entry : part.smoothingEntries) {
        if (entry.triangles.empty()) continue;
        float sum = 0.0f;
        for (int32_t t : entry.triangles) sum += part.triangles[std::size_t(t)].faceShade;
        const float brightness = std::clamp(sum / float(entry.triangles.size()), 0.0f, 1.0f);
        for (std::size_t i = 0; i < entry.triangles.size(); ++i)
            part.triangles[std::size_t(entry.triangles[i])].cornerBrightness[entry.corners[i]] = brightness;
    }
}

void lightObjectTree(ObjectPart& part, const Vec3& light) {
    shadeTriangles(part, light.x, light.y, light.z);
    smoothShading(part);
    for (int32_t c = 0; c < part.childCount; ++c) lightObjectTree(*part.children[c], light);
}
