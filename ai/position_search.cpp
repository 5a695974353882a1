// The position search: a breadth-first walk over the move options a player
// is offered, once with the walking points, once running and once jumping,
// listing every end position with its shortest path and the points left.

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "ai/ai.h"
#include "ai/ai_support.h"
#include "datafiles/datafiles.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "rules/hexmap.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

ComputerTurn computerTurn;
PositionSearch positionSearch;

namespace {


// Foot infantry moves in the jumping pass, on its walking points.
bool isFootInfantry(const UnitRecord* unit) {
    return unit->kind == kUnitInfantryFirst || unit->kind == kUnitInfantryFirst + 1;
}

// The visited table's index of a place, or -1 outside the window.
int32_t visitedIndex(int32_t x, int32_t y, int32_t facing, int32_t height) {
    const PositionSearch& s = positionSearch;
    const int32_t column = s.originX - x;
    const int32_t row = s.originY - y;
    if (column < 0 || column >= kSearchWindow || row < 0 || row >= kSearchWindow) return -1;
    if (facing < 0 || facing >= kSearchFacings || height < 0 || height >= kSearchLevels) return -1;
    return ((column * kSearchWindow + row) * kSearchFacings + facing) * kSearchLevels + height;
}

// A new record, or the end of the program when there is no memory for one.
MoveNode* newNode(int32_t x, int32_t y, int32_t facing, int32_t height, int32_t pointsLeft, int32_t stepCount,
                  const int32_t* stepCodes, int32_t startFacing, const char* outOfMemory) {
    auto* node = new (std::nothrow) MoveNode{};
    if (!node) fatalError("ERROR !!!", outOfMemory);
    node->x = x;
    node->y = y;
    node->facing = facing;
    node->height = height;
    node->pointsLeft = pointsLeft;
    node->stepCount = stepCount;
    std::copy(stepCodes, stepCodes + kStepCodeRoom, node->stepCodes);
    node->passMode = positionSearch.passMode;
    node->startFacing = startFacing;
    node->score = 5.0f;
    return node;
}

void emptyQueue() {
    while (positionSearch.queueHead) deleteFromQueue();
}

void setOrigin(const UnitRecord* unit) {
    positionSearch.originX = unit->x + kSearchWindowCentre;
    positionSearch.originY = unit->y + kSearchWindowCentre;
}

// The search's progress bar under the stage texts of the info window. It
// grows with every pass; a frame shows it at most every 100 ms, which is
// as smooth as the eye needs and leaves the time to the search.
struct Progress {
    static constexpr uint32_t kFrameInterval = 100;
    int32_t drawnTo = 0;
    bool shown = false;
    uint32_t shownAt = 0;

    void show(int32_t passes, int32_t expected) {
        const int32_t end = passes * 244 / std::max(expected, 1) + 6;
        if (end <= drawnTo) return;
        drawnTo = end;
        fillTextureRect(kInfoSlot, 6, 92, end, 93, 0, 255, 255);
        if (end != 250) fillTextureRect(kInfoSlot, end + 1, 92, 250, 93, 0, 0, 0);
        const uint32_t now = timeGetTime();
        if (shown && now - shownAt < kFrameInterval) return;
        shown = true;
        shownAt = now;
        showFrame();
    }
};

struct PassCounts {
    int32_t passes = 0;
    int32_t examined = 0;
};

// Takes positions off the queue until it is empty; each one with points and
// steps left is expanded by its move options (asked for with facing 0 when
// jumping). `follow` records what an option reaches and returns whether the
// option goes into the queue.
template <class Follow>
PassCounts expandPass(const UnitRecord* unit, int32_t expected, bool jumping, Follow follow) {
    PassCounts counts;
    Progress progress;
    while (positionSearch.queueHead) {
        progress.show(counts.passes, expected);
        MoveNode& head = *positionSearch.queueHead;
        if (head.pointsLeft > 0 && head.stepCount < kMaxSearchSteps) {
            ++counts.examined;
            MoveOption options[kMaxMoveOptions];
            const int32_t count = collectMoveOptions(unit, head.x, head.y, jumping ? 0 : head.facing, head.height,
                                                     positionSearch.passMode, head.pointsLeft, head.stepCount > 0,
                                                     options);
            for (int32_t i = 0; i < count; ++i) {
                const MoveOption& option = options[i];
                const int32_t points = head.pointsLeft - option.cost;
                head.stepCodes[head.stepCount] = option.code;
                if (!follow(head, option, points)) continue;
                enqueueMoveNode(option.x, option.y, jumping ? 0 : option.facing, option.level, points,
                                head.stepCount + 1, head.stepCodes, head.startFacing);
                ++expected;
            }
        }
        deleteFromQueue();
        ++counts.passes;
    }
    return counts;
}

// Records the position as new or with the better path: 0 or 1 from
// isPositionKnown; a new one only when `mayEnd`.
void recordPosition(const MoveNode& head, const MoveOption& option, int32_t facing, int32_t points, int32_t known,
                    bool mayEnd) {
    if (known == 0 && mayEnd)
        addPositionNode(option.x, option.y, facing, option.level, points, head.stepCount + 1, head.stepCodes,
                        head.startFacing);
    else if (known == 1)
        updatePositionNode(option.x, option.y, facing, option.level, points, head.stepCount + 1, head.stepCodes,
                           head.startFacing);
}

// Walking and running: every option to a hex without another unit leads to
// a position, taken when it is new or reached with at least as many points.
PassCounts expandGroundPass(const UnitRecord* unit, int32_t expected) {
    return expandPass(unit, expected, false, [&](const MoveNode& head, const MoveOption& option, int32_t points) {
        if (isUnitAtHex(option.x, option.y, unit)) return false;
        const int32_t known = isPositionKnown(option.x, option.y, option.facing, option.level, points);
        recordPosition(head, option, option.facing, points, known, true);
        return known != 2;
    });
}

// Jumping: the unit passes over other units and lands in any facing; the
// queue carries the hexes, facing 0.
PassCounts expandJumpPass(const UnitRecord* unit, int32_t expected) {
    return expandPass(unit, expected, true, [&](const MoveNode& head, const MoveOption& option, int32_t points) {
        const bool mayEnd = isHexSearchable(unit, option.x, option.y) && !isUnitAtHex(option.x, option.y, unit);
        bool worthGoingOn = false;
        for (int32_t facing = 0; facing < kSearchFacings; ++facing) {
            const int32_t known = isPositionKnown(option.x, option.y, facing, option.level, points);
            recordPosition(head, option, facing, points, known, mayEnd);
            worthGoingOn = worthGoingOn || known != 2;
        }
        return worthGoingOn;
    });
}

// A walking or running pass from the unit's hex.
void groundPass(const UnitRecord* unit, int32_t mode) {
    const bool standUp = computerTurn.standUpFirst != 0;
    logFormat("bestimme MaxBP\n");
    const int32_t points = getAllBPs(unit, uint8_t(mode)) - (standUp ? 2 : 0);
    positionSearch.passMode = mode;
    logFormat("StartPosition in Queue\n");
    setOrigin(unit);
    const int32_t noSteps[kStepCodeRoom] = {};
    // A mech that stands up may face any way before its first step.
    const int32_t starts = standUp ? kSearchFacings : 1;
    for (int32_t i = 0; i < starts; ++i) {
        const int32_t facing = standUp ? i : unit->facing;
        enqueueMoveNode(unit->x, unit->y, facing, unit->level, points, 0, noSteps, facing);
        if (mode == kPassWalk) addPositionNode(unit->x, unit->y, facing, unit->level, points, 0, noSteps, facing);
    }
    logFormat("und in die Schleife\n");
    if (mode == kPassWalk)
        drawTextureText(interfaceTextOf(87), 6, 80, 0, kInfoSlot);
    else
        drawTextureText(interfaceTextOf(88), 46, 80, 0, kInfoSlot);
    showFrame();
    const PassCounts counts = expandGroundPass(unit, starts);
    if (mode == kPassWalk)
        logFormat("Schleife gehen fertig, %d Durchl\xe4" "ufe, %d Positionen\n", counts.passes, countPositionNodes());
    else
        logFormat("Schleife Laufen fertig, %d Durchl\xe4" "ufe, %d Positionen, tats\xe4" "chlich gecheckt: %d\n",
                  counts.passes, countPositionNodes(), counts.examined);
}

// The jumping pass; foot infantry takes it with its walking points.
void jumpPass(const UnitRecord* unit) {
    logFormat("bestimme MaxBP\n");
    int32_t points = 0;
    if (isFootInfantry(unit)) {
        points = getAllBPs(unit, 0);
        positionSearch.passMode = kPassInfantry;
        drawTextureText(interfaceTextOf(87), 6, 80, 0, kInfoSlot);
    } else {
        points = unit->jumpPoints;
        positionSearch.passMode = kPassJump;
        drawTextureText(interfaceTextOf(89), 110, 80, 0, kInfoSlot);
    }
    // A jump may rise no higher above the level where the move began than
    // the unit's jump points.
    movementState.moveStart.level = unit->level;
    setOrigin(unit);
    logFormat("StartPosition in Queue\n");
    const int32_t noSteps[kStepCodeRoom] = {};
    enqueueMoveNode(unit->x, unit->y, 0, unit->level, points, 0, noSteps, unit->facing);
    logFormat("und in die Schleife\n");
    showFrame();
    const PassCounts counts = expandJumpPass(unit, 1);
    logFormat("Schleife Springen fertig, %d Durchl\xe4" "ufe, %d Positionen, tats\xe4" "chlich gecheckt: %d\n",
              counts.passes, countPositionNodes(), counts.examined);
}

}  // namespace

void lookForPositions(const UnitRecord* unit) {
    logFormat("lookForPositions in\n");
    emptyQueue();
    freePositionNodes();
    if (positionSearch.visited.empty()) positionSearch.visited.resize(std::size_t(kVisitedSize));
    if (unit->kind < kUnitBuilding) {
        groundPass(unit, kPassWalk);
        groundPass(unit, kPassRun);
    }
    if (!computerTurn.standUpFirst && (unit->jumpPoints > 0 || isFootInfantry(unit))) jumpPass(unit);
    logFormat("lookForPositions done\n");
}

void enqueueMoveNode(int32_t x, int32_t y, int32_t facing, int32_t height, int32_t pointsLeft, int32_t stepCount,
                     const int32_t* stepCodes, int32_t startFacing) {
    if (visitedIndex(x, y, facing, height) < 0) return;
    MoveNode* node = newNode(x, y, facing, height, pointsLeft, stepCount, stepCodes, startFacing,
                             "Not enough memory for computer !!!");
    PositionSearch& s = positionSearch;
    if (s.queueTail)
        s.queueTail->next = node;
    else
        s.queueHead = node;
    s.queueTail = node;
}

void deleteFromQueue() {
    PositionSearch& s = positionSearch;
    if (!s.queueHead) fatalError("ERROR !!!", "Error at deleteFromQueue !!!");
    MoveNode* head = s.queueHead;
    s.queueHead = head->next;
    if (!s.queueHead) s.queueTail = nullptr;
    delete head;
}

int32_t isPositionKnown(int32_t x, int32_t y, int32_t facing, int32_t height, int32_t pointsLeft) {
    if (visitedIndex(x, y, facing, height) < 0) return 2;
    const MoveNode* node = findPositionNode(x, y, facing, height);
    if (!node) return 0;
    return node->pointsLeft <= pointsLeft ? 1 : 2;
}

void addPositionNode(int32_t x, int32_t y, int32_t facing, int32_t height, int32_t pointsLeft, int32_t stepCount,
                     const int32_t* stepCodes, int32_t startFacing) {
    const int32_t index = visitedIndex(x, y, facing, height);
    if (index < 0 || positionSearch.visited.empty()) return;
    MoveNode* node = newNode(x, y, facing, height, pointsLeft, stepCount, stepCodes, startFacing,
                             "Not enough memory for computer 2!!!");
    node->next = positionSearch.results;
    positionSearch.results = node;
    MoveNode*& entry = positionSearch.visited[std::size_t(index)];
    if (!entry) positionSearch.touched.push_back(index);
    entry = node;
}

void updatePositionNode(int32_t x, int32_t y, int32_t facing, int32_t height, int32_t pointsLeft, int32_t stepCount,
                        const int32_t* stepCodes, int32_t startFacing) {
    MoveNode* node = findPositionNode(x, y, facing, height);
    if (!node) return;
    node->pointsLeft = pointsLeft;
    node->stepCount = stepCount;
    node->passMode = positionSearch.passMode;
    std::copy(stepCodes, stepCodes + kStepCodeRoom, node->stepCodes);
    node->startFacing = startFacing;
}

MoveNode* findPositionNode(int32_t x, int32_t y, int32_t facing, int32_t height) {
    const int32_t index = visitedIndex(x, y, facing, height);
    if (index < 0 || positionSearch.visited.empty()) return nullptr;
    return positionSearch.visited[std::size_t(index)];
}

int32_t countPositionNodes() {
    int32_t count = 0;
    for (const MoveNode* node = positionSearch.results; node; node = node->next) ++count;
    return count;
}

void freePositionNodes() {
    PositionSearch& s = positionSearch;
    while (MoveNode* node = s.results) {
        s.results = node->next;
        delete node;
    }
    for (const int32_t index : s.touched)
        if (std::size_t(index) < s.visited.size()) s.visited[std::size_t(index)] = nullptr;
    s.touched.clear();
}

bool isHexSearchable(const UnitRecord* unit, int32_t x, int32_t y) {
    if (unit->kind == kUnitMech) return true;
    if (!isOnMap(x, y)) return false;
    const int32_t kind = terrainKind(mapState.hexGrid[x][y]);
    return kind != terrainWater && kind != terrainDeepWater;
}
