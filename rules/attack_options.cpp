// The weapon list of a unit (attackOptions) and the sector an attack comes from.

#include <algorithm>

#include "rules/attack_support.h"
#include "rules/item_tables.h"
#include "rules/rules.h"
#include "unitdesigner/construction.h"

bool isListedWeapon(int32_t item) {
    return (item >= 16 && item <= 44 && item != 25) || (item >= 54 && item <= 84 && item != 61);
}

bool isLrm(int32_t item) { return (item >= 34 && item <= 37) || (item >= 72 && item <= 75); }

bool isSrm2(int32_t item) { return item == 39 || item == 40 || item == 77 || item == 78; }

bool isLbxCannon(int32_t item) {
    return item == 31 || item == 63 || item == 65 || item == 67 || item == 69;
}

bool isPhysicalAttack(int32_t item) { return item >= attackItem::punch && item <= attackItem::physicalLast; }

int32_t attackOptionRows() { return std::clamp(attackOptions.count, 0, kAttackOptionRows); }

void clearAttackOptions() { attackOptions.count = 0; }

// Writes at the clamped count, so a count outside 0..kAttackOptionRows is corrected by the first
// append.
AttackOption* appendAttackOption() {
    const int32_t rows = attackOptionRows();
    if (rows >= kAttackOptionRows) return nullptr;
    attackOptions.rows[rows] = AttackOption{};
    attackOptions.count = rows + 1;
    return &attackOptions.rows[rows];
}

void removeAttackOption(int32_t index) {
    const int32_t rows = attackOptionRows();
    if (index < 0 || index >= rows) return;
    // Destination lies before the source, so the overlapping copy moves rows forward correctly.
    std::copy(attackOptions.rows + index + 1, attackOptions.rows + rows, attackOptions.rows + index);
    attackOptions.count = rows - 1;
}

// Declared shots are clamped to kShotsPerBlock. The row count is re-read after each removal, and
// two shots of one weapon remove two matching rows.
void removeDeclaredRows(const UnitRecord& unit) {
    const int32_t shots = std::clamp<int32_t>(unit.shotCount[0], 0, kShotsPerBlock);
    for (int32_t i = 0; i < shots; ++i) {
        const DeclaredShot& shot = unit.shots[0][i];
        const int32_t rows = attackOptionRows();
        for (int32_t r = 0; r < rows; ++r) {
            if (attackOptions.rows[r].item == shot.item && attackOptions.rows[r].location == shot.location) {
                removeAttackOption(r);
                break;
            }
        }
    }
}

// Rows built beyond kShownAttackOptions (17) are dropped.
void cutAttackOptions() { attackOptions.count = std::min(attackOptionRows(), kShownAttackOptions); }

int32_t weaponShots(const UnitRecord& unit, const CriticalSlot& slot) {
    if (slot.state == kSlotOneShot) return 1;
    const int32_t item = slot.item;
    // Example: item 30 counts its ammunition, while listed item 20 gets kUnlimitedShots.
    if ((item >= 26 && item <= 43) || (item >= 62 && item <= 83)) return countAmmoForWeapon(unit, item);
    return kUnlimitedShots;
}

int32_t mechRowLocation(int32_t location, int32_t state) {
    if (state != kSlotRearMounted) return location;
    // Example: a rear-mounted weapon in the right leg gives 12, and one in a torso gives 8.
    return location == kLocRightLeg || location == kLocLeftLeg ? rowLocation::rearLeg : rowLocation::rearTorso;
}

int32_t flatRowLocation(const UnitRecord& unit, int32_t index) {
    if (unit.kind == kUnitBuilding) return rowLocation::emplacement;
    // Example: vehicle location 2 gives row location 11.
    return vehicleSlotLocation(unit, index) + rowLocation::vehicleFirst;
}

int32_t rowHeat(const UnitRecord& unit, int32_t item) {
    if (isVehicleKind(unit.kind) && !isEnergyWeapon(item)) return 0;
    return lookupItemHeat(item);
}

// The minimum of one keeps the mech walk advancing even for an item whose slot count is 0.
int32_t weaponSlotAdvance(int32_t item) { return std::max(lookupItemSlots(item), 1); }

bool isJammedSlot(const UnitRecord& unit, int32_t index) {
    return isVehicleKind(unit.kind) && vehicleJammedTurns(unit) != 0 && vehicleJammedSlot(unit) == index;
}

namespace {

void listSlotWeapons(const UnitRecord& unit) {
    weaponSlotWalk(unit, true, [&](const WeaponSlot& weapon) {
        const CriticalSlot& slot = *weapon.slot;
        int32_t shots = weaponShots(unit, slot);
        int32_t altShots = 0;
        const AltAmmoRow* alt = findAltAmmoRow(slot.item);
        // A weapon in altAmmoTable, unless it is a one-shot launcher, counts its normal and
        // alternative ammunition separately. Example: item 34 sums slots of 180 and 191. The row
        // is listed when either sum is positive.
        if (slot.state != kSlotOneShot && alt) {
            shots = sumSlotValues(unit, alt->normal);
            altShots = sumSlotValues(unit, alt->alternative);
        }
        if (shots > 0 || altShots > 0) {
            AttackOption* row = appendAttackOption();
            if (!row) return false;
            row->item = slot.item;
            row->location = weapon.location;
            row->shots = shots;
            row->damage = lookupItemDamage(slot.item);
            row->heat = weapon.heat;
            row->slotRef = weapon.slotRef;
            row->altShots = altShots;
        }
        // Stops the walk once the table is full.
        return attackOptionRows() < kAttackOptionRows;
    });
}

void listInfantryAttack(const UnitRecord& unit) {
    const int32_t kind = unit.slots[0][0].item;
    const int32_t troopers = unit.armour[0];
    AttackOption* row = appendAttackOption();
    row->location = rowLocation::trooper;
    // An inferno kind offers only the alternative mode (altShots 1, shots 0). The other kinds get
    // one shot, with the item picked by their table row. Damage comes from the kind and the
    // trooper count in armour[0].
    if (kind == infantryInfernoKind) {
        row->item = attackItem::infantryInferno;
        row->altShots = 1;
    } else {
        row->item = attackItem::infantryAttackFirst + infantryTableRow(kind);
        row->shots = 1;
    }
    row->damage = lookupInfantryDamage(kind, troopers);
}

void listBattleArmourAttacks(const UnitRecord& unit) {
    // The kind is clamped to 0..3: kind 0 does 3 damage and the others 2. A second row is added
    // for missiles when slot 0,1 holds at least one, with that many shots.
    const int32_t kind = std::clamp(unit.slots[0][0].item, 0, 3);
    AttackOption* row = appendAttackOption();
    row->item = attackItem::battleArmourAttackFirst + kind;
    row->damage = kind == 0 ? 3 : 2;
    row->shots = 1;
    row->location = rowLocation::trooper;
    const int32_t missiles = unit.slots[0][1].item;
    if (missiles >= 1) {
        row = appendAttackOption();
        row->item = attackItem::battleArmourMissiles;
        row->damage = 2;
        row->shots = missiles;
        row->location = rowLocation::trooper;
    }
}

// Brings an angle in degrees into 0..359; facings read from files may be
// anything, so the sum is taken in 64 bits.
int32_t wrapDegrees(int64_t a) {
    a %= 360;
    // The C++ remainder keeps the sign, so -30 becomes 330.
    return static_cast<int32_t>(a < 0 ? a + 360 : a);
}

}  // namespace

void listWeaponOptions(UnitRecord* unit) {
    // Clearing comes first, so a null unit or an unhandled kind leaves an empty table. Declared
    // rows are removed before the cut to 17.
    clearAttackOptions();
    if (!unit) return;
    if (unit->kind == kUnitMech || isVehicleKind(unit->kind) || unit->kind == kUnitBuilding) {
        listSlotWeapons(*unit);
    } else if (unit->kind >= kUnitInfantryFirst && unit->kind <= kUnitInfantryLast) {
        listInfantryAttack(*unit);
    } else if (unit->kind == kUnitBattleArmour) {
        listBattleArmourAttacks(*unit);
    }
    removeDeclaredRows(*unit);
    cutAttackOptions();
}

void attackSector(int32_t bearing, int32_t facing) {
    // Example: bearing 90 at facing 0 gives 270, sector 2; angles 316-359 and 0-44 give sector 0.
    const int32_t a = wrapDegrees(int64_t{bearing} + 180 - int64_t{facing} * 60);
    int32_t sector = 0;
    if (a >= 45 && a <= 134) sector = 1;
    else if (a >= 135 && a <= 224) sector = 3;
    else if (a >= 225 && a <= 315) sector = 2;
    shotInfoState.attackSectorResult = sector;
}

void attackSectorMech(int32_t bearing, int32_t torsoFacing) {
    // The bands differ from attackSector: 122-240 is sector 2 here, 241-298 sector 3. Example:
    // bearing 0, torso facing 0 gives 180, sector 2.
    const int32_t a = wrapDegrees(int64_t{bearing} + 180 - int64_t{torsoFacing} * 60);
    int32_t sector = 0;
    if (a >= 62 && a <= 121) sector = 1;
    else if (a >= 122 && a <= 240) sector = 2;
    else if (a >= 241 && a <= 298) sector = 3;
    shotInfoState.attackSectorResult = sector;
}
