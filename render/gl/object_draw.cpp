// 3D objects in GL: the light baked into one display list per part, and a
// part tree drawn with its animation keyframe and a unit's torso twist.

#include <GL/gl.h>

#include <strings.h>

#include "render/gl/render_gl.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/buildings.h"
#include "rules/minefields.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

// 0.57735026 is 1/√3, so (k, k, k) is a diagonal light direction of length 1 before relightModel
// turns it.
constexpr float kModelLight = 0.57735026f;

// The comparison ignores case, so "Torso", "TORSO" and "torso" all match "torso".
bool named(const char* name, const char* wanted) { return strcasecmp(name, wanted) == 0; }

// A list records the texture names its slots hold when it is compiled: give
// every slot of the part its texture first.
void prepareTextures(const ObjectPart& part) {
    int32_t current = -1;
    for (const ObjectTriangle& triangle : part.triangles) {
        // Runs of triangles with one slot are bound once, in the same runs buildDisplayList
        // batches. Each slot the list will name is therefore bound, and uploaded if dirty, before
        // compiling starts.
        if (triangle.textureSlot == current) continue;
        current = triangle.textureSlot;
        bindWindowTexture(current);
    }
}

// An out-of-range slot gives 0, the GL default texture, so the list still compiles without a
// texture name.
uint32_t windowTextureName(int32_t slot) {
    if (slot < 0 || slot >= kWindowTextureCount) return 0;
    return textureTable.windowTextures[slot].glName;
}

}  // namespace

// With newList, a part that has no list gets one name. Without it, an existing list is recompiled
// in place, and a part that never had one is skipped. Triangles go into one GL_TRIANGLES batch per
// run of the same slot: slots 3, 3, 5 give two batches with a bind before each.
void buildDisplayList(ObjectPart& part, bool newList) {
    if (newList && part.displayList == 0) {
        part.displayList = glGenLists(1);
        // Reading the error flag clears whatever glGenLists raised; a 0 name is caught on the next
        // line instead.
        glGetError();
    }
    if (part.displayList == 0) return;
    prepareTextures(part);
    glNewList(part.displayList, GL_COMPILE);
    glEnable(GL_TEXTURE_2D);
    // The starting value is never compared for the first triangle: t == 0 always opens the first
    // batch.
    int32_t current = 0;
    for (std::size_t t = 0; t < part.triangles.size(); ++t) {
        const ObjectTriangle& triangle = part.triangles[t];
        if (t == 0 || triangle.textureSlot != current) {
            // glBindTexture is not allowed between glBegin and glEnd, so the open batch is closed
            // before the slot changes.
            if (t != 0) glEnd();
            glBindTexture(GL_TEXTURE_2D, windowTextureName(triangle.textureSlot));
            glBegin(GL_TRIANGLES);
            current = triangle.textureSlot;
        }
        for (int c = 0; c < 3; ++c) {
            glTexCoord3f(triangle.texCoords[c][0], triangle.texCoords[c][1], triangle.texCoords[c][2]);
            const float g = triangle.cornerBrightness[c];
            // The brightness that shadeTriangles and smoothShading computed is baked in as a grey
            // vertex colour, with equal r, g and b and full alpha.
            glColor4f(g, g, g, 1.0f);
            glVertex3f(triangle.corners[c][0], triangle.corners[c][1], triangle.corners[c][2]);
        }
    }
    // An empty part opened no batch, so no glEnd is issued and the list holds only the texture
    // enable.
    if (!part.triangles.empty()) glEnd();
    glEndList();
}

// Shades, smooths and compiles this part, then recurses into each child with the same light
// vector. The light is not turned by any part's pivot or keyframe.
void relightObjectPart(ObjectPart& part, float lightX, float lightY, float lightZ, bool newLists) {
    shadeTriangles(part, lightX, lightY, lightZ);
    smoothShading(part);
    buildDisplayList(part, newLists);
    for (int32_t c = 0; c < part.childCount; ++c) relightObjectPart(*part.children[c], lightX, lightY, lightZ, newLists);
}

// A null model does nothing. The diagonal light is passed to rotateVec3 with angle as the last of
// its three angles and the other two at 0.
void relightModel(ObjectPart* model, float angle, uint8_t newLists) {
    if (!model) return;
    Vec3 light{};
    rotateVec3(light, kModelLight, kModelLight, kModelLight, 0.0f, 0.0f, angle);
    relightObjectPart(*model, light.x, light.y, light.z, newLists != 0);
}

// Each facing step adds 60 degrees, so facing 2 lights the model at 120. This entry may create
// missing lists; relightUnitInPlace passes 0 and only recompiles lists that exist.
void relightUnit(UnitRecord* unit) {
    if (unit) relightModel(unitObject(*unit), float(unit->facing * 60), 1);
}

void relightUnitInPlace(UnitRecord* unit) {
    if (unit) relightModel(unitObject(*unit), float(unit->facing * 60), 0);
}

// Only unit list 0 is walked. Scenery is relit only while its model has no list yet, whereas
// buildings and minefields are relit on every call, minefields at angle 0. A null building or
// minefield model is skipped inside relightModel.
void relightAllObjects() {
    for (UnitRecord* unit = unitState.unitLists[0]; unit; unit = listNext(*unit)) relightUnit(unit);
    for (SceneryObject* object = sceneryState.sceneryObjects; object; object = object->next)
        if (object->model && object->model->displayList == 0) relightModel(object->model, object->rotation, 1);
    for (BuildingRecord* building = buildingState.buildings; building; building = building->next)
        relightModel(building->model, building->rotation, 1);
    for (MinefieldRecord* field = minefieldState.minefields; field; field = field->next) relightModel(field->model, 0, 1);
}

void drawObjectPart(const ObjectPart* part, float x, float y, float z, float angleX, float angleY, float angleZ,
                    int32_t twist, int32_t slot, int32_t frame) {
    // "KeulePos" only marks where a club is held.
    if (!part || named(part->name, "KeulePos")) return;
    // Slot and frame are clamped into the tables, so frame 99 uses the last keyframe and -1 uses
    // the first.
    const Keyframe& key = part->animations[std::clamp(slot, 0, kObjectAnimationSlots - 1)]
                                          [std::clamp(frame, 0, kKeyframesPerAnimation - 1)];
    glPushMatrix();
    // The part is placed with its pivot subtracted from the given position.
    glTranslatef(x - part->pivot[0], y - part->pivot[1], z - part->pivot[2]);
    glRotatef(angleX + key.rotX, 1, 0, 0);
    glRotatef(angleY + key.rotY, 0, 1, 0);
    // Only parts named torso or turm take the twist: twist 1 with angleZ 30 turns the part by 90
    // degrees plus the keyframe's rotZ.
    const bool turns = named(part->name, "torso") || named(part->name, "turm");
    const float aboutZ = turns ? float(twist * 60) + angleZ : angleZ;
    glRotatef(aboutZ + key.rotZ, 0, 0, 1);
    glTranslatef(key.x, key.y, key.z);
    if (part->displayList) glCallList(part->displayList);
    // Children start at the origin with zero angles, so they inherit this part's matrix, and with
    // it the torso twist. They also get the same twist, slot and frame for their own keyframes.
    for (int32_t c = 0; c < part->childCount; ++c) drawObjectPart(part->children[c], 0, 0, 0, 0, 0, 0, twist, slot, frame);
    // Popping restores the caller's matrix, so sibling parts are not shifted by this part's
    // transform.
    glPopMatrix();
}
