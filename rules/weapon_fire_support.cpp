// The weapon facts attack resolution asks about (missiles per launcher,
// cluster columns, Artemis feeds, one-shot launchers) and what a fired shot
// costs the attacker: ammunition, heat and the one-shot launcher itself.

#include <algorithm>
#include <cstdio>

#include "rules/resolution_support.h"
#include "unitdesigner/construction.h"

namespace {

constexpr int32_t kArtemisIv = 45;
constexpr int32_t kClanArtemisIv = 85;
constexpr int32_t kInfernoAmmo = 190;
// Inferno bins under the Clan id; only files put them into a unit.
constexpr int32_t kClanInfernoAmmo = 234;
constexpr int32_t kBattleArmourMissiles = 143;
constexpr int32_t kClub = 161;
constexpr int32_t kCharge = 163;
constexpr int32_t kJumpAttack = 164;
constexpr int32_t kClubKindTree = 1;

// Both bounds count as inside, so inRange(43, 26, 43) is true and inRange(44, 26, 43) is false.
bool inRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

bool isArtemis(int32_t item) { return item == kArtemisIv || item == kClanArtemisIv; }

bool isAmmoWeapon(int32_t item) { return inRange(item, 26, 43) || inRange(item, 62, 83); }

bool isSrm2Launcher(int32_t item) { return item == 39 || item == 40 || item == 77 || item == 78; }

// The slot a shot's slot reference names: location x 256 + slot for a mech,
// the flat index for other kinds; none outside the unit's slots.
template <class Unit>
auto weaponSlotOf(Unit& unit, int32_t slotRef) -> decltype(&unit.slots[0][0]) {
    // A negative reference names no slot; the checks below therefore only need the upper bounds.
    if (slotRef < 0) return nullptr;
    if (unit.kind == kUnitMech) {
        // The reference packs location and slot, so 517 splits into location 2, slot 5 (2 x 256 +
        // 5).
        const int32_t location = slotRef / 256;
        const int32_t slot = slotRef % 256;
        if (location >= kLocationCount || slot >= kSlotsPerLocation) return nullptr;
        return &unit.slots[location][slot];
    }
    // For every kind but a mech the reference is the flat slot index, checked against the unit's
    // flat slot count.
    if (slotRef >= flatSlotCount(unit)) return nullptr;
    return &flatSlot(unit, slotRef);
}

// Spends one shot of the alternative ammunition. An SRM-2 whose inferno bins
// carry the Clan id (read from a file) spends those when no bin of the usual
// id is left, so no launcher fires inferno for free.
void spendAltShot(const UnitRecord& actingUnit, int32_t item, UnitRecord* attackerCopy) {
    // Both inferno counts are read from the attacker copy, so without a copy the usual alternative
    // ammunition is always spent.
    if (isSrm2Launcher(item) && attackerCopy && sumSlotValues(*attackerCopy, kInfernoAmmo) == 0 &&
        sumSlotValues(*attackerCopy, kClanInfernoAmmo) > 0) {
        removeItemCount(attackerCopy, kClanInfernoAmmo, 1);
        return;
    }
    consumeAltAmmo(actingUnit.unitId, item, 1);
}

}  // namespace

// Ids not listed give 0 missiles, and clusterColumn maps 0 missiles to column 0.
int32_t getMissilesPerLauncher(int32_t item) {
    switch (item) {
    case 39: case 40: case 77: case 78: case kBattleArmourMissiles: return 2;
    case 41: case 79: case 80: return 4;
    case 42: case 81: case 82: return 6;
    case 38: case 76: return 1;
    case 34: case 72: return 5;
    case 35: case 73: return 10;
    case 36: case 74: return 15;
    case 37: case 75: return 20;
    default: return 0;
    }
}

// The column comes from thresholds rather than a formula: 10 missiles gives column 4, 6 to 8 give
// column 2, 5 gives 3, 4 gives 1, and 3 or fewer give 0.
int32_t clusterColumn(int32_t missiles) {
    if (missiles >= 18) return 6;
    if (missiles >= 13) return 5;
    if (missiles >= 9) return 4;
    if (missiles >= 6) return 2;
    if (missiles == 5) return 3;
    if (missiles == 4) return 1;
    return 0;
}

// The streak ids (40, 78, 80, 82) and the single-missile ids (38, 76) are left out, so they never
// roll on the cluster column.
bool isClusterLauncher(int32_t item) {
    return inRange(item, 34, 37) || item == 39 || item == 41 || item == 42 || inRange(item, 72, 75) ||
           item == 77 || item == 79 || item == 81;
}

bool isStreakLauncher(int32_t item) { return item == 40 || item == 78 || item == 80 || item == 82; }

bool isSrmLauncher(int32_t item) {
    return item == 39 || item == 41 || item == 42 || item == 77 || item == 79 || item == 81;
}

bool isLrmLauncher(int32_t item) { return inRange(item, 34, 37) || inRange(item, 72, 75); }

// Any id other than the four named ones falls to column 2, including ids that are not SRM
// launchers; callers are expected to pass an SRM launcher.
int32_t srmColumn(int32_t item) {
    switch (item) {
    case 39: case 77: return 0;
    case 41: case 79: return 1;
    default: return 2;
    }
}

// Ids 37 and 75, and every unlisted id, land in column 6.
int32_t lrmColumn(int32_t item) {
    switch (item) {
    case 34: case 72: return 3;
    case 35: case 73: return 4;
    case 36: case 74: return 5;
    default: return 6;
    }
}

// Unlisted ids give -1, which is not a column; callers must check for it before indexing.
int32_t lbxClusterColumn(int32_t item) {
    switch (item) {
    case 63: return 0;
    case 65: return 3;
    case 31: case 67: return 4;
    case 69: return 6;
    default: return -1;
    }
}

// The feed must sit in the slot just after the launcher, or for a centre-torso launcher in head
// slot 3. For a mech the slot after is start plus the launcher's slot count: a launcher at slot 2
// taking 3 slots has its feed looked for in slot 5.
bool hasArtemisFeed(const UnitRecord* unit, int32_t launcher, int32_t location, int32_t slotRef) {
    if (!unit || slotRef < 0) return false;
    if (unit->kind == kUnitMech) {
        const int32_t slotLocation = slotRef / 256;
        const int32_t next = slotRef % 256 + getItemSlots(*unit, launcher);
        if (slotLocation < kLocationCount && next < kSlotsPerLocation &&
            isArtemis(unit->slots[slotLocation][next].item))
            return true;
        return location == kLocCentreTorso && isArtemis(unit->slots[kLocHead][3].item);
    }
    // Other kinds hold the feed in the next flat slot.
    const int32_t next = slotRef + 1;
    return next < flatSlotCount(*unit) && isArtemis(flatSlot(*unit, next).item);
}

// Slot state holds the shots left in each bin, and bins are drained in walkSlots order. With count
// 3 and bins of 2 and then 5, the first bin is emptied (left 1) and the second drops to 4. A count
// of 0 or less changes nothing.
void removeItemCount(UnitRecord* unit, int32_t item, int32_t count) {
    if (!unit) return;
    int32_t left = count;
    bool done = left <= 0;
    walkSlots(*unit, [&](CriticalSlot& slot) {
        if (done || slot.item != item) return;
        // A bin holding more than what is still owed is only reduced. A bin holding exactly that
        // much is emptied and cleared below.
        if (slot.state > left) {
            slot.state -= left;
            done = true;
            return;
        }
        left -= slot.state;
        slot.item = 0;
        slot.state = 0;
        done = left <= 0;
    });
}

bool isOneShotWeapon(const UnitRecord* unit, int32_t row) {
    // Kinds from kUnitInfantryFirst on never count as one-shot.
    if (!unit || unit->kind >= kUnitInfantryFirst) return false;
    // The row must fall within the option count, clamped to the table size, so a negative or
    // oversized count cannot index past the rows.
    if (row < 0 || row >= std::clamp(attackOptions.count, 0, kAttackOptionRows)) return false;
    const CriticalSlot* slot = weaponSlotOf(*unit, attackOptions.rows[row].slotRef);
    return slot && slot->state == kSlotOneShot;
}

// Returns true whenever the shot's weapon is a one-shot, even with no attacker copy, so spendShot
// spends no ammunition for it. The copy, when given, loses the whole launcher.
bool dropOneShotWeapon(const UnitRecord* actingUnit, int32_t block, int32_t shot,
                       UnitRecord* attackerCopy) {
    if (!actingUnit || actingUnit->kind >= kUnitInfantryFirst) return false;
    // Only blocks 0 and 1 exist.
    if (block < 0 || block > 1 || shot < 0 || shot >= kShotsPerBlock) return false;
    const DeclaredShot& declared = actingUnit->shots[block][shot];
    const CriticalSlot* mounted = weaponSlotOf(*actingUnit, declared.slotRef);
    if (!mounted || mounted->state != kSlotOneShot) return false;
    if (!attackerCopy) return true;
    if (attackerCopy->kind == kUnitMech) {
        const int32_t location = declared.slotRef / 256;
        int32_t first = declared.slotRef % 256;
        CriticalSlot* slots = attackerCopy->slots[location];
        // The reference may point into the middle of the launcher. Stepping back over neighbouring
        // one-shot slots of the same item finds its first slot: a launcher in slots 3 to 5 named
        // by slot 5 starts at 3.
        while (first > 0 && slots[first - 1].item == declared.item && slots[first - 1].state == kSlotOneShot)
            --first;
        // Clamping keeps the clearing inside the location even when the slot count runs past its
        // end.
        const int32_t last = std::min(first + getItemSlots(*attackerCopy, declared.item), kSlotsPerLocation);
        for (int32_t s = first; s < last; ++s) slots[s] = CriticalSlot{0, 0};
        return true;
    }
    if (CriticalSlot* slot = weaponSlotOf(*attackerCopy, declared.slotRef)) {
        *slot = CriticalSlot{0, 0};
        // For non-mech kinds the slot's recorded location is cleared along with the slot.
        vehicleSlotLocation(*attackerCopy, declared.slotRef) = 0;
    }
    return true;
}

int32_t usableShotCount(const UnitRecord& unit, int32_t block) {
    // A negative stored count gives 0 and an oversized one gives kShotsPerBlock, so loops over it
    // stay inside the block.
    return std::clamp<int32_t>(unit.shotCount[block], 0, kShotsPerBlock);
}

bool isResolvableShot(const UnitRecord& unit, const DeclaredShot& shot) {
    if (shot.item <= 0 || shot.item >= itemKeyNameCount) return false;
    if (shot.location < 0 || shot.location > 14) return false;
    if (shot.fireMode < 1 || shot.fireMode > 4) return false;
    // The ram reference is accepted only for a charge or a jump attack.
    if (shot.slotRef == kRamSlotReference) return shot.item == kCharge || shot.item == kJumpAttack;
    // Items outside the weapon table, and units of infantry kinds, need no mounted slot to
    // resolve.
    if (!inRange(shot.item, weaponTableFirstId, weaponTableLastId)) return true;
    if (unit.kind >= kUnitInfantryFirst) return true;
    return weaponSlotOf(unit, shot.slotRef) != nullptr;
}

ShotDice rollShotDice(const UnitRecord& unit, DeclaredShot& shot, int32_t index, bool shown) {
    // Seeding from the shot's own seed gives every machine the same two rolls. Both are drawn
    // before the check, so a rejected shot uses up the same numbers as a resolved one.
    gameSrand(static_cast<uint32_t>(shot.seed));
    const int32_t roll = rollTwoDice();
    const int32_t cluster = rollTwoDice();
    if (isResolvableShot(unit, shot)) return {roll, cluster, true};
    // A damage of -1 marks the rejected shot; its line shows the to-hit number, the roll and an
    // interface text.
    shot.damage = -1;
    char line[256];
    std::snprintf(line, sizeof line, "%2d %2d     %s", shot.toHit, roll, interfaceText(369));
    if (shown) drawShotLine(3, index, line);
    return {roll, cluster, false};
}

void spendShot(const UnitRecord& actingUnit, int32_t block, int32_t shotIndex,
               UnitRecord* attackerCopy, bool hit) {
    const DeclaredShot& shot = actingUnit.shots[block][shotIndex];
    // A streak launcher that misses spends nothing unless fired in mode 4.
    if (isStreakLauncher(shot.item) && !hit && shot.fireMode != 4) return;
    // For ammunition weapons a dropped one-shot launcher replaces the ammunition spend. Mode 2
    // spends two shots, mode 1 one, and the other modes the alternative ammunition.
    if (isAmmoWeapon(shot.item) && !dropOneShotWeapon(&actingUnit, block, shotIndex, attackerCopy)) {
        if (shot.fireMode == 2) consumeAmmo(actingUnit.unitId, shot.item, 2);
        else if (shot.fireMode == 1) consumeAmmo(actingUnit.unitId, shot.item, 1);
        else spendAltShot(actingUnit, shot.item, attackerCopy);
    }
    if (!attackerCopy) return;
    // Heat lands only on the attacker copy, and mode 2 doubles it: a weapon of heat 3 adds 6.
    attackerCopy->heat += shot.fireMode == 2 ? 2 * shot.heat : shot.heat;
    int32_t& missilesLeft = attackerCopy->slots[0][1].item;
    // The battle armour missile count kept in slot 0 of location 0 falls by one per shot and never
    // below 0.
    if (shot.item == kBattleArmourMissiles && missilesLeft > 0) --missilesLeft;
}

void breakClubAfterHit(int32_t item, bool hit, UnitRecord* attackerCopy) {
    // Only a hit with a club breaks it, and only when there is a copy to change.
    if (item != kClub || !hit || !attackerCopy) return;
    CriticalSlot& shoulder = attackerCopy->slots[kLocRightArm][0];
    // Only the tree kind of club breaks; it is recorded in the state of the right arm's first
    // slot.
    if (shoulder.state != kClubKindTree) return;
    shoulder.state = 0;
    if (dataFileCalls.renameClubPart) dataFileCalls.renameClubPart(unitObject(*attackerCopy));
}

void finishResolvedBlock(UnitRecord& actingUnit, int32_t block, int32_t count,
                         UnitRecord* attackerCopy) {
    if (attackerCopy) {
        attackerCopy->savedShotCount[block] = static_cast<int16_t>(count);
        attackerCopy->statusMarks[kMarkRamming] = 0;
    }
    // The declared count is saved on both records before the block is emptied.
    actingUnit.savedShotCount[block] = static_cast<int16_t>(count);
    actingUnit.shotCount[block] = 0;
    // The unit is done only once block 1 has no shots left, so finishing block 0 while block 1
    // still holds shots leaves it active.
    if (actingUnit.shotCount[1] <= 0) actingUnit.done = 1;
    actingUnit.statusMarks[kMarkRamming] = 0;
}

void setModeAfterResolution(bool shown) {
    // Any mode other than the weapon attack is treated as the physical attack.
    const bool weaponPhase = phaseState.GameMode == kModeWeaponAttack;
    if (shown) {
        phaseState.GameMode = weaponPhase ? kModeWeaponAttackShown : kModePhysicalAttackShown;
        // A shown resolution leaves the mode change unflagged, while a hidden one flags it at
        // once.
        phaseState.gameModeChanged = 0;
    } else {
        phaseState.GameMode = weaponPhase ? kModeWeaponAttackOver : kModePhysicalAttackOver;
        phaseState.gameModeChanged = 1;
    }
}
