// Which unit the computer player moves, how close it means to fight and
// what it moves against: the nearest enemy, unless the map's goals say
// otherwise.

#include <algorithm>
#include <cmath>

#include "ai/ai.h"
#include "ai/ai_support.h"
#include "platform/random.h"
#include "rules/hexmap.h"
#include "rules/intrusive_list.h"
#include "rules/item_tables.h"
#include "rules/resolution_support.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

// The damage one option deals when its cluster roll is a 7.
int32_t averageDamage(const AttackOption& option) {
    // Cluster tables are indexed from a roll of 2, so a roll of 7 sits at index 7 - 2 = 5.
    constexpr int32_t kRollSeven = 7 - 2;
    const int32_t item = option.item;
    // SRM cluster hits count 2 damage each; LRM and LB-X hits count once; every other weapon keeps
    // its listed damage.
    if (isSrmLauncher(item)) return clusterHitsTable[srmColumn(item)][kRollSeven] * 2;
    if (isLrmLauncher(item)) return clusterHitsTable[lrmColumn(item)][kRollSeven];
    const int32_t lbx = lbxClusterColumn(item);
    // A negative column means the item is no LB-X, so it falls through to its fixed damage.
    if (lbx >= 0) return clusterHitsTable[lbx][kRollSeven];
    return option.damage;
}

}  // namespace

// Scans the active player's list for the first of its own units not yet done; nullptr when all are
// done or the player index is out of range.
UnitRecord* firstUnmovedUnit() {
    const int32_t player = phaseState.aktPlr;
    if (player < 0 || player >= kUnitListCount) return nullptr;
    // The list also holds other owners' units (lookForNextEnemy finds enemies in it), so the owner
    // is checked too.
    for (UnitRecord* unit = unitState.unitLists[player]; unit; unit = listNext(*unit))
        if (unit->owner == player && !unit->done) return unit;
    return nullptr;
}

// Sets the attitude for the unit's player: a random 0 to 2 that goals override in priority order.
// Area goals close in, a named unit gets 2 or 3, and guard or destroy goals get 0 or 1.
void chooseAttitude(const UnitRecord* unit) {
    ComputerTurn& turn = computerTurn;
    turn.attitude = gameRand() % 3;
    const int32_t owner = unit->owner;
    const bool holdsArea = anyGoal(owner, [](const GoalRecord& goal) {
        return goal.kind == kGoalAreaHeld || goal.kind == kGoalAreaLoss;
    });
    if (holdsArea) {
        turn.attitude = kAttitudeCloseIn;
        return;
    }
    // A unit that the goals name keeps its distance.
    for (int32_t q = 0; q < kMaxPlayers; ++q) {
        if (!hasUnits(q)) continue;
        const bool named = anyGoal(q, [&](const GoalRecord& goal) {
            return guardsUnit(goal, owner, q) && parameter(goal, 1) == unit->unitId;
        });
        if (named) {
            turn.attitude = 2 + gameRand() % 2;
            return;
        }
    }
    for (int32_t q = 0; q < kMaxPlayers; ++q) {
        if (!hasUnits(q)) continue;
        const bool guarding = anyGoal(q, [&](const GoalRecord& goal) {
            // Guarding covers an enemy's negative unit-destroyed goal, the own player's
            // unit-destroyed goal, and an enemy's or own building goal whose hex is on the map.
            return (goal.kind == kGoalUnitDestroyed + kGoalNegative && isEnemy(owner, q)) ||
                   (goal.kind == kGoalUnitDestroyed && q == owner) ||
                   ((goal.kind == kGoalBuildingDestroyed + kGoalNegative || goal.kind == kGoalBuildingDestroyed) &&
                    (isEnemy(owner, q) || q == owner) && isHexGoalOnMap(goal));
        });
        if (guarding) {
            turn.attitude = gameRand() % 2;
            return;
        }
    }
}

// Damage-weighted mean range of the unit's weapons. Example: options of 5 damage at range 6 and 10
// at range 3 give (30 + 30) / 15 = 4, with integer division truncating.
int32_t preferredRange(UnitRecord* unit) {
    // Infantry and every kind at or after it ask for range 1 without looking at weapons.
    if (unit->kind >= kUnitInfantryFirst) return 1;
    listWeaponOptions(unit);
    const int32_t attitude = computerTurn.attitude;
    int32_t damage = 0;
    int32_t weighted = 0;
    // listWeaponOptions fills attackOptions; rows beyond kAttackOptionRows are ignored.
    for (int32_t i = 0; i < std::min(attackOptions.count, kAttackOptionRows); ++i) {
        const AttackOption& option = attackOptions.rows[i];
        const int32_t d = averageDamage(option);
        damage += d;
        int32_t range = 1;
        // Only items 16 to 88 look up a range. Under the close-in attitude every weapon counts as
        // range 1, so a unit that does damage then gets 1.
        if (option.item >= 16 && option.item <= 88 && attitude != kAttitudeCloseIn)
            range = lookupWeaponRange(option.item, RangeRow(attitude));
        weighted += d * range;
    }
    if (damage != 0) return weighted / damage;
    // With no damage at all: 20 when keeping away, 0 when closing in.
    return attitude != kAttitudeCloseIn ? 20 : 0;
}

// Straight-line nearest enemy in the active player's list, or nullptr. Units 10000 or more away
// are never taken, and on ties the earlier unit stays.
UnitRecord* lookForNextEnemy(const UnitRecord* unit) {
    logFormat("lookForNextEnemy in\n");
    UnitRecord* nearest = nullptr;
    const int32_t list = phaseState.aktPlr;
    if (list >= 0 && list < kUnitListCount) {
        double best = 10000.0;
        for (UnitRecord* other = unitState.unitLists[list]; other; other = listNext(*other)) {
            logFormat("habe %s, ist der Gegner von %s ?\n", other->typeName, unit->typeName);
            if (!isEnemy(unit->owner, other->owner)) continue;
            const double dx = unit->x - other->x;
            const double dy = unit->y - other->y;
            const double distance = std::sqrt(dx * dx + dy * dy);
            logFormat("Klar ! Entfernung bei %f (letzte war %f)\n", distance, best);
            if (distance < best) {
                best = distance;
                nearest = other;
                logFormat("\xdc" "bernommen !\n");
            }
        }
    }
    if (nearest) logFormat("gebe zur\xfc" "ck: %s\n", nearest->typeName);
    logFormat("lookForNextEnemy done\n");
    return nearest;
}

// Nearest unit in the player's list owned by wantedOwner, or by any enemy of the player for
// kAnyEnemyOwner. Squared distances are compared in 64 bits; from 1000000 up nothing is taken, and
// ties keep the earlier unit.
UnitRecord* nearestUnit(int32_t player, int32_t wantedOwner, int32_t x, int32_t y) {
    if (player < 0 || player >= kUnitListCount) return nullptr;
    UnitRecord* nearest = nullptr;
    int64_t best = 1000000;
    for (UnitRecord* unit = unitState.unitLists[player]; unit; unit = listNext(*unit)) {
        const bool wanted =
            unit->owner == wantedOwner || (wantedOwner == kAnyEnemyOwner && isEnemy(unit->owner, player));
        if (!wanted) continue;
        const int64_t dx = unit->x - x;
        const int64_t dy = unit->y - y;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = unit;
        }
    }
    return nearest;
}

// Goal target in priority order: own unit or building goals, then enemies' area goals, then own
// loss and negative area goals, then guard goals. Failing all of these it returns the given enemy.
UnitRecord* goalTarget(const UnitRecord* unit, UnitRecord* enemy) {
    const int32_t p = unit->owner;
    UnitRecord* target = nullptr;
    bool building = false;
    // The player's own goals: a unit to go for, or a building to bring down.
    anyGoal(p, [&](const GoalRecord& goal) {
        // A building goal counts only when its hex holds a building terrain kind; the hex goes
        // into computerTurn.goalHex.
        if (goal.kind == kGoalUnitDestroyed) target = findUnitById(parameter(goal, 1), p);
        if (goal.kind == kGoalBuildingDestroyed) {
            const int32_t x = parameter(goal, 1), y = parameter(goal, 2);
            const int32_t kind = isOnMap(x, y) ? terrainKind(mapState.hexGrid[x][y]) : -1;
            if (kind >= terrainLightBuilding && kind <= terrainHardenedBuilding) {
                computerTurn.goalHex[0] = x;
                computerTurn.goalHex[1] = y;
                building = true;
            }
        }
        return target != nullptr || building;
    });
    // A building found makes the result nullptr even if a unit was also found, leaving
    // computerTurn.goalHex as the goal.
    if (building) return nullptr;
    if (target) return target;
    // An enemy's area to hold: go for who it sends there.
    for (int32_t q = 0; q < kMaxPlayers && !target; ++q) {
        if (!hasUnits(q) || !isEnemy(p, q)) continue;
        anyGoal(q, [&](const GoalRecord& goal) {
            if (goal.kind == kGoalAreaHeld || goal.kind == kGoalAreaLoss)
                target = nearestUnit(p, parameter(goal, 5), areaCentreX(goal), areaCentreY(goal));
            return target != nullptr;
        });
    }
    if (target) return target;
    anyGoal(p, [&](const GoalRecord& goal) {
        if (goal.kind == kGoalPlayerLoss) target = nearestUnit(p, parameter(goal, 1), unit->x, unit->y);
        if (goal.kind == kGoalAreaHeld + kGoalNegative || goal.kind == kGoalAreaLoss + kGoalNegative)
            target = nearestUnit(p, parameter(goal, 5), areaCentreX(goal), areaCentreY(goal));
        return target != nullptr;
    });
    if (target) return target;
    // A unit or hex that somebody guards or hunts: the nearest unit around it.
    for (int32_t q = 0; q < kMaxPlayers && !target; ++q) {
        if (!hasUnits(q)) continue;
        const int32_t owner = q == p ? kAnyEnemyOwner : q;
        anyGoal(q, [&](const GoalRecord& goal) {
            if (guardsUnit(goal, p, q)) {
                if (const UnitRecord* named = findUnitById(parameter(goal, 1), p))
                    target = nearestUnit(p, owner, named->x, named->y);
            } else if (guardsBuilding(goal, p, q)) {
                target = nearestUnit(p, owner, parameter(goal, 1), parameter(goal, 2));
            }
            return target != nullptr;
        });
    }
    return target ? target : enemy;
}

float attackValue(const UnitRecord* unit, const UnitRecord* target) {
    const int32_t p = unit->owner;
    // Another unit than the target, near where a goal points.
    auto elsewhere = [&](int32_t owner, int32_t x, int32_t y) {
        const UnitRecord* nearest = nearestUnit(p, owner, x, y);
        return nearest != nullptr && nearest != target;
    };
    const bool hunted = anyGoal(p, [&](const GoalRecord& goal) {
        return goal.kind == kGoalUnitDestroyed && parameter(goal, 1) == target->unitId;
    });
    if (hunted) return 2.0f;
    for (int32_t q = 0; q < kMaxPlayers; ++q) {
        if (!hasUnits(q) || !isEnemy(p, q)) continue;
        const bool away = anyGoal(q, [&](const GoalRecord& goal) {
            return (goal.kind == kGoalAreaHeld || goal.kind == kGoalAreaLoss) &&
                   elsewhere(parameter(goal, 5), areaCentreX(goal), areaCentreY(goal));
        });
        // The first enemy with an area goal pointing away from the target decides.
        if (away) return 0.8f;
    }
    float own = 0.0f;
    anyGoal(p, [&](const GoalRecord& goal) {
        if (goal.kind == kGoalPlayerLoss && parameter(goal, 1) != target->owner) own = 0.75f;
        if ((goal.kind == kGoalAreaHeld + kGoalNegative || goal.kind == kGoalAreaLoss + kGoalNegative) &&
            elsewhere(parameter(goal, 5), areaCentreX(goal), areaCentreY(goal)))
            own = 0.8f;
        return own != 0.0f;
    });
    if (own != 0.0f) return own;
    for (int32_t q = 0; q < kMaxPlayers; ++q) {
        if (!hasUnits(q)) continue;
        const int32_t owner = q == p ? kAnyEnemyOwner : q;
        const bool away = anyGoal(q, [&](const GoalRecord& goal) {
            if (guardsUnit(goal, p, q)) {
                const UnitRecord* named = findUnitById(parameter(goal, 1), p);
                return named != nullptr && elsewhere(owner, named->x, named->y);
            }
            return guardsBuilding(goal, p, q) && elsewhere(owner, parameter(goal, 1), parameter(goal, 2));
        });
        if (away) return 0.8f;
    }
    return 1.0f;
}
