// The weapons a unit can turn on a hex: to clear woods, to set it on fire,
// to lay a minefield or to fire inferno missiles at it.

#include "rules/attack_support.h"
#include "rules/item_tables.h"
#include "rules/rules.h"

namespace {

// A unit carries inferno missiles when it holds bins of either id; 234 comes
// only from unit files.
constexpr int32_t kInfernoBin = 190;
constexpr int32_t kClanInfernoBin = 234;
constexpr int32_t kInfantryFlamer = 2;
constexpr int32_t kBattleArmourFlamer = 1;
constexpr int32_t kInfantryFlamerAttack = 137;
constexpr int32_t kBattleArmourFlamerAttack = 141;

bool clearsWoods(int32_t item) {
    return (item >= 18 && item <= 24) || isLrm(item) || (item >= 41 && item <= 44) ||
           (item >= 56 && item <= 60) || (item >= 79 && item <= 84);
}

bool setsFire(int32_t item, bool carriesInferno) {
    return clearsWoods(item) || (item >= 27 && item <= 32) || (item >= 63 && item <= 70) ||
           (carriesInferno && isSrm2(item));
}

// Special shots that set a hex on fire: slugs of LB-X cannons and inferno
// missiles of SRM-2 launchers, from the bins altAmmoTable names. So every
// SRM-2, Inner Sphere or Clan, fires the inferno bins of id 190 that the
// ammunition choice gives it.
int32_t fireAltShots(const UnitRecord& unit, const CriticalSlot& slot) {
    if (slot.state == kSlotOneShot || !(isLbxCannon(slot.item) || isSrm2(slot.item))) return 0;
    const AltAmmoRow* alt = findAltAmmoRow(slot.item);
    return alt ? sumSlotValues(unit, alt->alternative) : 0;
}

void appendHexRow(const WeaponSlot& weapon, int32_t shots, int32_t altShots) {
    AttackOption* row = appendAttackOption();
    if (!row) return;
    row->item = weapon.slot->item;
    row->location = weapon.location;
    row->shots = shots;
    row->damage = lookupItemDamage(weapon.slot->item);
    row->heat = weapon.heat;
    row->slotRef = weapon.slotRef;
    row->altShots = altShots;
}

void appendTrooperRow(int32_t item, int32_t damage, int32_t shots, int32_t altShots) {
    AttackOption* row = appendAttackOption();
    if (!row) return;
    row->item = item;
    row->location = rowLocation::trooper;
    row->shots = shots;
    row->damage = damage;
    row->altShots = altShots;
    row->slotRef = rowLocation::trooper;
}

bool isInfantry(const UnitRecord& unit) {
    return unit.kind >= kUnitInfantryFirst && unit.kind <= kUnitInfantryLast;
}

// The shared walk: take(weapon) gives the row's shots and altShots, or
// false for a weapon the list does not take.
template <class Take>
void listHexWeapons(const UnitRecord& unit, Take&& take) {
    weaponSlotWalk(unit, false, [&](const WeaponSlot& weapon) {
        int32_t shots = 0;
        int32_t altShots = 0;
        if (take(weapon, shots, altShots) && (shots > 0 || altShots > 0)) appendHexRow(weapon, shots, altShots);
        return attackOptionRows() < kAttackOptionRows;
    });
}

// Launchers fed by the alternative bins of altAmmoTable (minefield or
// inferno missiles); a one-shot launcher has none.
void listAltAmmoLaunchers(const UnitRecord& unit, bool (*launcher)(int32_t)) {
    weaponSlotWalk(unit, false, [&](const WeaponSlot& weapon) {
        const CriticalSlot& slot = *weapon.slot;
        const AltAmmoRow* alt = findAltAmmoRow(slot.item);
        if (launcher(slot.item) && slot.state != kSlotOneShot && alt) {
            const int32_t altShots = sumSlotValues(unit, alt->alternative);
            if (altShots > 0) appendHexRow(weapon, 0, altShots);
        }
        return attackOptionRows() < kAttackOptionRows;
    });
}

}  // namespace

void listClearWoodsOptions(UnitRecord* unit) {
    clearAttackOptions();
    if (!unit) return;
    listHexWeapons(*unit, [&](const WeaponSlot& weapon, int32_t& shots, int32_t&) {
        if (!clearsWoods(weapon.slot->item)) return false;
        shots = weaponShots(*unit, *weapon.slot);
        return true;
    });
    removeDeclaredRows(*unit);
    cutAttackOptions();
}

void listHexFireOptions(UnitRecord* unit) {
    clearAttackOptions();
    if (!unit) return;
    const UnitRecord& u = *unit;
    if (isInfantry(u)) {
        const int32_t kind = u.slots[0][0].item;
        if (kind == kInfantryFlamer)
            appendTrooperRow(kInfantryFlamerAttack, lookupInfantryDamage(kind, u.armour[0]), 1, 0);
        else if (kind == infantryInfernoKind)
            appendTrooperRow(attackItem::infantryInferno, lookupInfantryDamage(kind, u.armour[0]), 0, 1);
    } else if (u.kind == kUnitBattleArmour) {
        if (u.slots[0][0].item == kBattleArmourFlamer) appendTrooperRow(kBattleArmourFlamerAttack, 2, 1, 0);
    } else {
        const bool carriesInferno = sumSlotValues(u, kInfernoBin) >= 1 || sumSlotValues(u, kClanInfernoBin) >= 1;
        listHexWeapons(u, [&](const WeaponSlot& weapon, int32_t& shots, int32_t& altShots) {
            const CriticalSlot& slot = *weapon.slot;
            if (!setsFire(slot.item, carriesInferno)) return false;
            shots = weaponShots(u, slot);
            altShots = fireAltShots(u, slot);
            return true;
        });
    }
    removeDeclaredRows(u);
    cutAttackOptions();
}

void listMinefieldOptions(UnitRecord* unit) {
    clearAttackOptions();
    if (!unit) return;
    listAltAmmoLaunchers(*unit, isLrm);
    cutAttackOptions();
}

void listInfernoOptions(UnitRecord* unit) {
    clearAttackOptions();
    if (!unit) return;
    if (isInfantry(*unit)) {
        const int32_t kind = unit->slots[0][0].item;
        if (kind == infantryInfernoKind)
            appendTrooperRow(attackItem::infantryInferno, lookupInfantryDamage(kind, unit->armour[0]), 0, 1);
    } else {
        listAltAmmoLaunchers(*unit, isSrm2);
    }
    cutAttackOptions();
}
