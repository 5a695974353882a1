#pragma once
// What the computer player's stages share: the info window they show their
// progress in, and the goals as they read them.

#include <algorithm>
#include <cstdint>

#include "render/render.h"
#include "rules/hexmap.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

// The info window's texture slot, where the stages are written.
inline constexpr int32_t kInfoSlot = 0;

// A frame shows the stage; none without a window.
inline void showFrame() {
    if (presentationHooks.drawFrame) presentationHooks.drawFrame();
}

inline constexpr int32_t kAnyEnemyOwner = 255;

// A parameter as the goal records number them: 1 to 5.
inline int32_t parameter(const GoalRecord& goal, int32_t n) { return goal.parameters[n - 1]; }

inline int32_t areaCentreX(const GoalRecord& goal) { return (parameter(goal, 1) + parameter(goal, 3)) / 2; }
inline int32_t areaCentreY(const GoalRecord& goal) { return (parameter(goal, 2) + parameter(goal, 4)) / 2; }

// A hex goal whose hex lies off the map (a damaged or hand-made file) is no
// goal for the computer player.
inline bool isHexGoalOnMap(const GoalRecord& goal) { return isOnMap(parameter(goal, 1), parameter(goal, 2)); }

inline bool validPlayer(int32_t p) { return p >= 0 && p < kMaxPlayers; }

// q is an enemy of p.
inline bool isEnemy(int32_t p, int32_t q) {
    return validPlayer(p) && validPlayer(q) && seatState.enemyMatrix[p][q] != 0;
}

// A goal of player q that makes player p guard a unit: q's goal to destroy
// it while q is p's enemy, or p's own negative goal of losing it.
inline bool guardsUnit(const GoalRecord& goal, int32_t p, int32_t q) {
    return (goal.kind == kGoalUnitDestroyed && isEnemy(p, q)) ||
           (goal.kind == kGoalUnitDestroyed + kGoalNegative && q == p);
}
// The same for a building on a hex of the map.
inline bool guardsBuilding(const GoalRecord& goal, int32_t p, int32_t q) {
    return ((goal.kind == kGoalBuildingDestroyed && isEnemy(p, q)) ||
            (goal.kind == kGoalBuildingDestroyed + kGoalNegative && q == p)) &&
           isHexGoalOnMap(goal);
}

inline bool hasUnits(int32_t player) { return countPlayerUnits(player) > 0; }

// Calls visit(goal) for each goal of the player in order until it returns true.
template <class Visit>
bool anyGoal(int32_t player, Visit visit) {
    if (!validPlayer(player)) return false;
    const int32_t count = std::min(goalState.goalCount[player], kMaxGoals);
    for (int32_t i = 0; i < count; ++i)
        if (visit(goalState.goalTable[player][i])) return true;
    return false;
}
