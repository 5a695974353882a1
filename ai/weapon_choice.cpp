// The weapon choice: of the weapons a unit can fire at a target, the set of
// the highest value that stays within its heat budget.

#include <algorithm>

#include "ai/ai.h"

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
