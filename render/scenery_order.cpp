// The scenery's three draw lists: a bucket per hex for the objects drawn
// only where the view is, a bucket drawn everywhere, and the objects that
// blend among the units, sorted far to near after every camera move.

#include <algorithm>
#include <cmath>

#include "render/render.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

void pushBucket(SceneryObject*& head, SceneryObject& object) {
    object.nextInBucket = head;
    head = &object;
}

float cameraDistance(const SceneryObject& object) {
    const int32_t viewer = std::clamp(phaseState.viewPlr, 0, kMaxPlayers - 1);
    const float* eye = interfaceState.cameraEye[viewer];
    return std::fabs(eye[0] - object.x) + std::fabs(eye[1] - object.y);
}

// Puts the object before the first object not farther than it; the sort
// hands in only objects for which one exists.
void insertSceneryByDistance(SceneryObject& object) {
    SceneryObject*& head = sceneryState.sceneryByDistance;
    if (!head || object.distance >= head->distance) {
        object.nextInBucket = head;
        head = &object;
        return;
    }
    SceneryObject* before = head;
    while (before->nextInBucket && before->nextInBucket->distance > object.distance) before = before->nextInBucket;
    object.nextInBucket = before->nextInBucket;
    before->nextInBucket = &object;
}

}  // namespace

void rebuildSceneryBuckets(uint8_t sorted) {
    SceneryState& state = sceneryState;
    const int32_t width = std::clamp(mapState.mapWidth, 0, kHexGridColumns);
    const int32_t height = std::clamp(mapState.mapHeight, 0, kHexGridRows);
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y) state.sceneryByHex[x][y] = nullptr;
    state.alwaysDrawnScenery = nullptr;
    state.sceneryByDistance = nullptr;
    if (width == 0 || height == 0) return;
    for (SceneryObject* object = state.sceneryObjects; object; object = object->next) {
        if (sorted && ((object->flags & kScenerySorted) || object->unitSeen)) {
            pushBucket(state.sceneryByDistance, *object);
            continue;
        }
        if (object->flags & kSceneryAlwaysDrawn) {
            pushBucket(state.alwaysDrawnScenery, *object);
            continue;
        }
        int32_t column = 0, row = 0;
        worldToHex(object->x, object->y, column, row);
        column = std::clamp(column, 0, width - 1);
        row = std::clamp(row, 0, height - 1);
        pushBucket(state.sceneryByHex[column][row], *object);
        object->unitSeen = (object->flags & kScenerySorted) || isUnitAtHex(column, row, nullptr) ? 1 : 0;
    }
}

void sortSceneryByDistance() {
    SceneryObject* first = sceneryState.sceneryByDistance;
    if (!first || !first->nextInBucket) return;
    first->distance = cameraDistance(*first);
    SceneryObject* current = first;
    while (SceneryObject* next = current->nextInBucket) {
        next->distance = cameraDistance(*next);
        if (next->distance >= current->distance) {
            current->nextInBucket = next->nextInBucket;
            insertSceneryByDistance(*next);
        } else {
            current = next;
        }
    }
}
