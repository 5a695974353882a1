// The weapon choice: of the weapons a unit can fire at each enemy and at the
// buildings its player is to bring down, with each torso facing it may
// take, the set of the highest value that stays within its heat budget.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ai/ai.h"
#include "ai/ai_support.h"
#include "platform/random.h"
#include "render/render.h"
#include "rules/hexmap.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/slot_queries.h"
#include "rules/unit_record.h"

WeaponChoice weaponChoice;

void chooseWeaponSubset(int32_t first, int32_t heatLeft, float valueSoFar) {
    const int32_t count = std::min(attackOptions.count, kAttackOptionRows);
    if (first >= count) return;
    AttackOption& row = attackOptions.rows[first];
    // Taken first: among sets of equal value the one with more of the
    // earlier rows wins.
    row.fireMode += 1;
    if (row.heat <= heatLeft) {
        const float value = valueSoFar + float(row.damage) * 5.25f / float(row.toHit);
        if (value > weaponChoice.bestValue) {
            weaponChoice.bestValue = value;
            for (int32_t i = 0; i < count; ++i) weaponChoice.bestSelection[i] = attackOptions.rows[i].fireMode;
        }
        chooseWeaponSubset(first + 1, heatLeft - row.heat, value);
    }
    row.fireMode -= 1;
    chooseWeaponSubset(first + 1, heatLeft, valueSoFar);
}

namespace {

// The torso facings a unit may fire with at a target in the direction:
// a mech turns its torso by one hexside at most, the most promising first;
// other units turn their turret straight at it.
std::vector<int32_t> torsoCandidates(const UnitRecord& unit, int32_t direction) {
    if (unit.kind != kUnitMech) return {direction};
    const int32_t f = unit.facing;
    const int32_t apart = std::abs(f - direction);
    std::vector<int32_t> candidates;
    if (apart > 1 && apart != 5)
        candidates = apart == 3 ? std::vector<int32_t>{f - 1, f + 1, f} : std::vector<int32_t>{f - 1, f, f + 1};
    else if (direction == f)
        candidates = {f, f - 1, f + 1};
    else if (direction == (f + 1) % 6)
        candidates = {direction, f, f - 1};
    else
        candidates = {direction, f, f + 1};
    for (int32_t& t : candidates) t = (t % 6 + 6) % 6;
    return candidates;
}

// The best declaration found so far: its value, the torso facing it needs
// and the rows it fires, each with its own stored random number.
struct Declaration {
    float value = 0.0f;
    int32_t torso = 0;
    int32_t rows = 0;
    DeclaredShot shots[kShotsPerBlock] = {};
};

// Fires the rows the best set marks, in table order; the numbers are drawn
// again for every better declaration.
void takeBestSet(Declaration& best) {
    best.rows = 0;
    for (int32_t i = 0; i < std::min(attackOptions.count, kAttackOptionRows) && best.rows < kShotsPerBlock; ++i) {
        if (weaponChoice.bestSelection[i] <= 0) continue;
        const AttackOption& row = attackOptions.rows[i];
        DeclaredShot& shot = best.shots[best.rows++];
        shot = DeclaredShot{row.item, row.location, row.toHit, row.shots, row.damage, row.heat, 1, row.slotRef, 0, 0};
        shot.seed = gameRand();
    }
}

// Tries each torso facing against one target: `aim` fills the attack
// options for it; a better value than the best so far is taken, with
// `take` writing the target into the unit.
template <class Aim, class Take>
void tryTarget(UnitRecord* unit, int32_t direction, float worth, int32_t budget, Declaration& best, Aim aim,
               Take take) {
    for (int32_t torso : torsoCandidates(*unit, direction)) {
        unit->torsoFacing = torso;
        listWeaponOptions(unit);
        shotInfoState.shotInfoText[0] = '\0';
        aim();
        const int32_t rows = std::min(attackOptions.count, kAttackOptionRows);
        logFormat("WaffenAnz:%d  temp:%d\n", rows, budget);
        if (rows <= 0) continue;
        for (int32_t i = 0; i < rows; ++i) attackOptions.rows[i].fireMode = 0;
        weaponChoice.bestValue = 0.0f;
        chooseWeaponSubset(0, budget, 0.0f);
        const float value = worth * weaponChoice.bestValue;
        logFormat("indMerk:%f  sm:%f\n", value, best.value);
        if (value > best.value) {
            best.value = value;
            best.torso = torso;
            take();
            unit->sector[0] = int16_t(shotInfoState.attackSectorResult);
            takeBestSet(best);
        }
    }
}

bool isBuildingHex(int32_t x, int32_t y) {
    const int32_t kind = terrainKind(mapState.hexGrid[x][y]);
    return kind >= terrainLightBuilding && kind <= terrainHardenedBuilding;
}

}  // namespace

bool chooseWeapons(UnitRecord* unit) {
    Declaration best;
    const int32_t budget = heatDissipation(*unit) - heatGenerated(*unit) + 6;
    const int32_t keptTorso = unit->torsoFacing;
    const int32_t player = phaseState.aktPlr;
    if (validPlayer(player)) {
        for (UnitRecord* enemy = unitState.unitLists[player]; enemy; enemy = listNext(*enemy)) {
            if (!isEnemy(enemy->owner, unit->owner)) continue;
            const float worth = attackValue(unit, enemy);
            tryTarget(
                unit, hexDirection(unit->x, unit->y, enemy->x, enemy->y), worth, budget, best,
                [&] { computeToHit(unit, enemy, 1); },
                [&] {
                    unit->target[0] = enemy->unitId;
                    unit->hexTarget[0][0] = unit->hexTarget[0][1] = -1;
                });
        }
    }
    // The buildings the player is to bring down.
    anyGoal(unit->owner, [&](const GoalRecord& goal) {
        const int32_t x = parameter(goal, 1), y = parameter(goal, 2);
        if (goal.kind != kGoalBuildingDestroyed || !isHexGoalOnMap(goal) || !isBuildingHex(x, y)) return false;
        tryTarget(
            unit, hexDirection(unit->x, unit->y, x, y), 1.5f, budget, best, [&] { computeHexToHit(unit, x, y, 1, 0); },
            [&] {
                unit->target[0] = kTargetBuilding;
                unit->hexTarget[0][0] = int16_t(x);
                unit->hexTarget[0][1] = int16_t(y);
            });
        return false;
    });
    clearHexMarks();
    std::copy(best.shots, best.shots + best.rows, unit->shots[0]);
    unit->shotCount[0] = int16_t(best.rows);
    const bool declared = best.rows > 0;
    unit->torsoFacing = declared ? best.torso : keptTorso;
    return declared;
}
