// Goals: the unit counts they are judged by, how a player's goals join into
// one result, and the evaluation at the end of every turn that decides the
// winners and throws out the players whose negative goal was met.

#include "rules/intrusive_list.h"
#include "rules/phase_support.h"

GoalState goalState;

namespace {

bool countsForGoals(const UnitRecord& unit) { return unit.kind != kUnitMineMarker; }

bool isBuildingTerrain(int32_t kind) { return kind >= terrainLightBuilding && kind <= terrainHardenedBuilding; }

// Whether the player lost at least the given share of his starting units.
// A player who started without units has lost nothing, and the share would
// be a division by zero.
bool lossReached(int32_t player, int32_t unitsLeft, int32_t tenThousandths) {
    if (!isPlayerIndex(player)) return false;
    const int32_t started = goalState.startUnitCount[player];
    if (started <= 0) return false;
    // 1 - left / started >= share / 10000, in integers: an exact share such
    // as one unit of five (2000) is met, which a floating comparison misses.
    return (int64_t{started} - unitsLeft) * 10000 >= int64_t{tenThousandths} * started;
}

// The outcome of one goal for the player it belongs to, without regard to
// its negative mark. Kinds outside the table are never met.
bool goalMet(const GoalRecord& goal, int32_t player) {
    const int32_t* p = goal.parameters;
    switch (goal.kind & kGoalKindMask) {
        case kGoalNoEnemyLeft:
            return !hasEnemyUnits(player);
        case kGoalUnitDestroyed:
            return !unitExists(p[0]);
        case kGoalAreaHeld:
            return countUnitsInArea(p[4], p[0], p[1], p[2], p[3]) > 0;
        case kGoalPlayerLoss:
            return lossReached(p[0], countPlayerUnits(p[0]), p[1]);
        case kGoalAreaLoss:
            return lossReached(p[4], countUnitsInArea(p[4], p[0], p[1], p[2], p[3]), p[5]);
        case kGoalBuildingDestroyed:
            // A hex off the map never held the building the goal is about.
            return isOnMap(p[0], p[1]) && !isBuildingTerrain(terrainKind(mapState.hexGrid[p[0]][p[1]]));
        case kGoalSurvivedTurn:
            return countPlayerUnits(p[0]) > 0 && phaseState.turnNumber >= p[1];
        default:
            return false;
    }
}

// Goals join in list order: each outcome with the link in force, which the
// joined goal's own link then replaces. The result starts true under AND.
class GoalJoin {
public:
    void join(bool outcome, int32_t link) {
        logFormat("erg = %d    erg2 = %d\n", result_, outcome);
        result_ = linkInForce_ == kGoalLinkOr ? result_ || outcome : result_ && outcome;
        logFormat("erg = %d    c = %d\n", result_, linkInForce_);
        linkInForce_ = link;
    }
    bool result() const { return result_; }

private:
    bool result_ = true;
    int32_t linkInForce_ = kGoalLinkAnd;
};

int32_t goalCountOf(int32_t player) {
    const int32_t count = goalState.goalCount[player];
    return count < 0 ? 0 : count > kMaxGoals ? kMaxGoals : count;
}

void declareWinner(int32_t player) {
    goalState.winnerFlags[player] = 1;
    interfaceState.gameLoopActive = 0;
    phaseState.GameMode = kModeGameOver;
}

}  // namespace

bool hasEnemyUnits(int32_t player) {
    if (!isPlayerIndex(player)) return false;
    return findFirst(unitState.unitLists[1], [&](const UnitRecord& unit) {
               return countsForGoals(unit) && isPlayerIndex(unit.owner) &&
                      seatState.enemyMatrix[player][unit.owner] != 0;
           }) != nullptr;
}

bool unitExists(int32_t unitId) {
    return findFirst(unitState.unitLists[1], [&](const UnitRecord& unit) { return unit.unitId == unitId; }) !=
           nullptr;
}

int32_t countUnitsInArea(int32_t player, int32_t firstColumn, int32_t firstRow, int32_t lastColumn,
                         int32_t lastRow) {
    int32_t count = 0;
    for (const UnitRecord* unit : listNodes(unitState.unitLists[1])) {
        if (unit->owner != player || !countsForGoals(*unit)) continue;
        if (unit->x >= firstColumn && unit->x <= lastColumn && unit->y >= firstRow && unit->y <= lastRow) ++count;
    }
    return count;
}

int32_t countPlayerUnits(int32_t player) {
    int32_t count = 0;
    for (const UnitRecord* unit : listNodes(unitState.unitLists[1])) {
        if (unit->owner == player && countsForGoals(*unit)) ++count;
    }
    return count;
}

void removePlayerUnits(int32_t player) {
    // Units are deleted by id; a record without a valid id could never be,
    // and is left rather than looked for again and again.
    auto ownedByPlayer = [&](const UnitRecord& unit) { return unit.owner == player && unit.unitId >= 0; };
    for (UnitRecord*& head : unitState.unitLists) {
        while (UnitRecord* unit = findFirst(head, ownedByPlayer)) deleteUnitById(unit->unitId);
    }
}

bool checkForGoals2(const ArrivalCondition* conditions, int32_t player) {
    writeLog("checkForGoals2 in\n");
    GoalJoin joined;
    int32_t number = 1;
    for (const ArrivalCondition* node = conditions; node; node = node->next) {
        logFormat("%d. Ziel: %d\n", number++, node->goal.kind);
        joined.join(goalMet(node->goal, player), node->goal.link);
    }
    writeLog("checkForGoals2 done\n");
    return joined.result();
}

void checkForGoals() {
    writeLog("checkForGoals in\n");
    writeLog("suche nach sp\xe4teren Einheiten\n");
    checkForLaterUnits();

    for (int32_t player = 0; player < kMaxPlayers; ++player) {
        if (countPlayerUnits(player) <= 0) continue;
        const int32_t count = goalCountOf(player);
        logFormat("checke Spieler %d (hat %d Ziele)\n", player, count);
        GoalJoin joined;
        bool thrownOut = false;
        for (int32_t i = 0; i < count && !thrownOut; ++i) {
            const GoalRecord& goal = goalState.goalTable[player][i];
            logFormat("%d. Ziel: %d\n", i, goal.kind);
            const bool outcome = goalMet(goal, player);
            if ((goal.kind & kGoalNegative) && outcome) {
                logFormat("Negativziel %d erf\xfcllt -> fliegt raus\n", goal.kind & kGoalKindMask);
                removePlayerUnits(player);
                goalState.goalCount[player] = 0;
                thrownOut = true;
            } else {
                joined.join(outcome, goal.link);
            }
        }
        // A player thrown out changes what the others' goals see: all
        // players are judged again from the first.
        if (thrownOut) {
            player = -1;
            continue;
        }
        if (joined.result() && count > 0) declareWinner(player);
    }
    writeLog("checkForGoals done\n");
}
