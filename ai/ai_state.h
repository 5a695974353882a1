#pragma once
// The computer player's state: the plan for the unit it moves and the
// position search's queue, result list and visited table.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "rules/rules_state.h"

// The longest path the search follows, and the room for its step codes.
constexpr int32_t kMaxSearchSteps = 12;
constexpr int32_t kStepCodeRoom = 14;
// The visited table covers a window of 100 x 100 hexes around the unit, six
// facings and sixteen levels.
constexpr int32_t kSearchWindow = 100;
constexpr int32_t kSearchWindowCentre = 50;
constexpr int32_t kSearchFacings = 6;
constexpr int32_t kSearchLevels = 16;
constexpr int32_t kVisitedSize = kSearchWindow * kSearchWindow * kSearchFacings * kSearchLevels;

// Pass modes of the search, as the move options name them.
constexpr int32_t kPassWalk = 0;
constexpr int32_t kPassRun = 1;
constexpr int32_t kPassJump = 2;
constexpr int32_t kPassInfantry = 3;

// One position of the search: where the unit stands, with what left, and the
// steps that lead there from its start.
struct MoveNode {
    MoveNode* next;
    int32_t x;
    int32_t y;
    int32_t facing;
    int32_t height;
    int32_t pointsLeft;  // the position choice keeps its combined value here
    int32_t stepCount;
    int32_t stepCodes[kStepCodeRoom];
    int32_t passMode;
    int32_t startFacing;
    float score;
};

// Attitudes: how close the unit means to fight.
constexpr int32_t kAttitudeCloseIn = 0;
constexpr int32_t kAttitudeShort = 1;
constexpr int32_t kAttitudeMedium = 2;
constexpr int32_t kAttitudeLong = 3;

// What the computer player decided for the unit it moves.
struct ComputerTurn {
    int32_t attitude;
    uint8_t standUpFirst;  // a prone mech that stands up before it moves
    int32_t goalHex[2];    // the building to attack when no unit is the target
};
extern ComputerTurn computerTurn;

// Memory for the visited table that is zero when it comes and is not written
// when the table is made: the system hands out a block this large untouched,
// so only the pages a search reaches are ever faulted in. Writing all 7.7 MB
// at once cost the first decision of a game tens of milliseconds.
template <typename T>
struct ZeroedPages {
    using value_type = T;
    ZeroedPages() = default;
    template <typename U>
    ZeroedPages(const ZeroedPages<U>&) {}
    T* allocate(std::size_t n) {
        if (void* memory = std::calloc(n, sizeof(T))) return static_cast<T*>(memory);
        throw std::bad_alloc();
    }
    void deallocate(T* memory, std::size_t) { std::free(memory); }
    // An entry made without a value is the zero calloc left: no reference.
    template <typename U>
    void construct(U*) {}
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const ZeroedPages<U>&) const { return true; }
    template <typename U>
    bool operator!=(const ZeroedPages<U>&) const { return false; }
};

// The search lives for one move: a FIFO of positions to expand, the list of
// positions reached (newest first) and the table that finds them by place.
// The table is made once and kept; a search sets only a few thousand of its
// entries, so it lists them to clear and scan those alone.
struct PositionSearch {
    MoveNode* queueHead;
    MoveNode* queueTail;
    MoveNode* results;
    std::vector<MoveNode*, ZeroedPages<MoveNode*>> visited;
    std::vector<int32_t> touched;   // the entries of visited this search set
    int32_t originX;  // the unit's hex + 50
    int32_t originY;
    int32_t passMode;
};
extern PositionSearch positionSearch;

// What the to-hit estimates leave for the scores: for each facing of the
// unit the side the enemy being estimated hits, and the side of the target
// the unit's own attack hits (0 front, 1 left, 2 rear, 3 right; 0 where
// the line is blocked).
struct PositionScoring {
    int32_t sideTable[kSearchFacings];
    int32_t ownAttackSide;
};
extern PositionScoring positionScoring;

// The weapon choice's search over the attack options: the best value found
// and the include marks of the set that has it.
struct WeaponChoice {
    float bestValue;
    int32_t bestSelection[kAttackOptionRows];
};
extern WeaponChoice weaponChoice;

