// Map objects: scenery records with their draw lists, and the removal of
// scenery, buildings and minefields together with their 3D models.

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/messagebox.h"
#include "rules/buildings.h"
#include "rules/intrusive_list.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

SceneryState sceneryState;

namespace {

constexpr int32_t kObjectKindScenery = 2;
constexpr int32_t kObjectTextures = 1;
constexpr int32_t kLoadErrorSize = 200;

// The object archive finds models without regard to case, so two spellings
// of a name stand for the same model; a severed limb is left as "Arm" and
// picked up as "arm".
bool sameModelName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

void clampToMap(int32_t& column, int32_t& row) {
    const int32_t lastColumn = std::min(mapState.mapWidth, kHexGridColumns) - 1;
    const int32_t lastRow = std::min(mapState.mapHeight, kHexGridRows) - 1;
    column = std::max(0, std::min(column, lastColumn));
    row = std::max(0, std::min(row, lastRow));
}

void hexUnder(const SceneryObject& object, int32_t& column, int32_t& row) {
    worldToHex(object.x, object.y, column, row);
    clampToMap(column, row);
}

void rebuildDrawLists() {
    if (renderCalls.rebuildSceneryBuckets) renderCalls.rebuildSceneryBuckets(1);
}

void freeModel(ObjectPart* model) {
    if (model && renderCalls.freeObject) renderCalls.freeObject(model);
}

// Takes the object out of whichever draw list holds it, so that no list
// keeps a freed record even when nobody rebuilds the lists.
bool unlinkFromDrawList(SceneryObject*& head, SceneryObject* object) {
    for (SceneryObject** link = &head; *link; link = &(*link)->nextInBucket) {
        if (*link == object) {
            *link = object->nextInBucket;
            object->nextInBucket = nullptr;
            return true;
        }
    }
    return false;
}

void unlinkFromDrawLists(SceneryObject* object) {
    SceneryState& s = sceneryState;
    if (unlinkFromDrawList(s.alwaysDrawnScenery, object)) return;
    if (unlinkFromDrawList(s.sceneryByDistance, object)) return;
    int32_t x, y;
    hexUnder(*object, x, y);
    if (unlinkFromDrawList(s.sceneryByHex[x][y], object)) return;
    for (auto& column : s.sceneryByHex) {
        for (SceneryObject*& bucket : column) {
            if (bucket && unlinkFromDrawList(bucket, object)) return;
        }
    }
}

// The oldest matching object on the hex by sceneryObjects, whose order every
// machine and every saved game shares; the draw lists depend on what each
// viewer sees and where he looks. Without a seen unit on the hex, its bucket
// puts the same object first. Objects drawn everywhere stand on no hex
// unless the sorted list always holds them.
template <class Match>
SceneryObject* findOnHex(int32_t column, int32_t row, Match match) {
    if (!isOnMap(column, row)) return nullptr;
    SceneryObject* oldest = nullptr;
    for (SceneryObject* object : listNodes(sceneryState.sceneryObjects)) {
        if ((object->flags & kSceneryAlwaysDrawn) && !(object->flags & kScenerySorted)) continue;
        int32_t x, y;
        hexUnder(*object, x, y);
        if (x == column && y == row && match(*object)) oldest = object;
    }
    return oldest;
}

}  // namespace

void worldToHex(float x, float y, int32_t& column, int32_t& row) {
    column = static_cast<int32_t>(x / 0.8660254f + 0.5f);
    row = static_cast<int32_t>(y - static_cast<float>(column % 2) * 0.5f + 0.5f);
}

void addScenery(float x, float y, float z, float rotation, int32_t flags, const char* modelName) {
    SceneryObject* object = new (std::nothrow) SceneryObject{};
    if (!object) return;
    object->x = x;
    object->y = y;
    object->z = z;
    object->rotation = rotation;
    object->flags = flags;
    loadSceneryModel(object, modelName, 0.0f, 0.0f);
    if (object->model && renderCalls.relightModel) renderCalls.relightModel(object->model, rotation, 1);

    SceneryState& s = sceneryState;
    pushFront(s.sceneryObjects, object);
    if (flags & kSceneryAlwaysDrawn) {
        object->nextInBucket = s.alwaysDrawnScenery;
        s.alwaysDrawnScenery = object;
    } else {
        int32_t column, row;
        hexUnder(*object, column, row);
        object->nextInBucket = s.sceneryByHex[column][row];
        s.sceneryByHex[column][row] = object;
        object->unitSeen = isUnitAtHex(column, row, nullptr) ? 1 : 0;
    }
    rebuildDrawLists();
}

bool loadSceneryModel(SceneryObject* object, const char* modelName, float progressFrom, float progressTo) {
    std::snprintf(object->modelName, sizeof object->modelName, "%s", modelName);
    if (object->flags & kScenerySharedModel) {
        int32_t period = 0;
        if (ObjectPart* shared = findSceneryModel(object->modelName, period)) {
            object->model = shared;
            object->animationPeriod = period;
            return true;
        }
    }
    // Without an object loader there is nothing to load and nothing to report.
    if (!renderCalls.loadObject) return false;
    char errorText[kLoadErrorSize] = "";
    int32_t durations[7] = {};
    object->model = renderCalls.loadObject(object->modelName, errorText, kLoadErrorSize, 0, kObjectKindScenery,
                                           kObjectTextures, durations, progressFrom, progressTo);
    object->animationPeriod = durations[0] != 0 ? durations[0] : kSceneryDefaultPeriod;
    if (!object->model) {
        showMessageBox("ERROR !!!", errorText);
        return false;
    }
    return true;
}

ObjectPart* findSceneryModel(const char* modelName, int32_t& animationPeriod) {
    const SceneryObject* found = findFirst(sceneryState.sceneryObjects, [&](const SceneryObject& object) {
        return sameModelName(object.modelName, modelName);
    });
    if (!found || !found->model) return nullptr;
    animationPeriod = found->animationPeriod;
    return found->model;
}

bool isSceneryModelShared(const SceneryObject* object) {
    if (!object->model) return false;
    return findFirst(sceneryState.sceneryObjects, [&](const SceneryObject& other) {
               return &other != object && other.model == object->model;
           }) != nullptr;
}

bool isBuildingModelShared(const BuildingRecord* building) {
    if (!building->model) return false;
    return findFirst(buildingState.buildings, [&](const BuildingRecord& other) {
               return &other != building && other.model == building->model;
           }) != nullptr;
}

void removeScenery(SceneryObject* object) {
    if (!unlinkNode(sceneryState.sceneryObjects, object)) return;
    unlinkFromDrawLists(object);
    if (!isSceneryModelShared(object)) freeModel(object->model);
    delete object;
    rebuildDrawLists();
}

void removeBuilding(BuildingRecord* building) {
    if (!unlinkNode(buildingState.buildings, building)) return;
    if (!isBuildingModelShared(building)) freeModel(building->model);
    delete building;
}

void removeMine(MinefieldRecord* minefield) {
    if (!unlinkNode(minefieldState.minefields, minefield)) return;
    freeModel(minefield->model);
    delete minefield;
}

void removeSceneryAtHex(int32_t column, int32_t row) {
    SceneryObject* tree =
        findOnHex(column, row, [](const SceneryObject& object) { return (object.flags & kSceneryTree) != 0; });
    if (tree) removeScenery(tree);
}

void removeSceneryByName(int32_t column, int32_t row, const char* name) {
    SceneryObject* named =
        findOnHex(column, row, [&](const SceneryObject& object) { return sameModelName(object.modelName, name); });
    if (named) removeScenery(named);
}
