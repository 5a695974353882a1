// The physical attacks a mech can make on a neighbouring hex (punch, kick,
// club, hatchet, sword) and whether it may pick up a club.

#include <algorithm>

#include "rules/attack_support.h"
#include "rules/item_tables.h"
#include "rules/phase_support.h"
#include "rules/rules.h"
#include "unitdesigner/construction.h"

namespace {

// Reach kinds of canReachAdjacentHex.
constexpr int32_t kReachPunch = 0;
constexpr int32_t kReachKick = 1;
constexpr int32_t kReachSwing = 2;

// A club is held when the right shoulder's state lies in this range.
constexpr int32_t kFirstClub = 1;
constexpr int32_t kLastClub = 49;

// Only the exact kSlotDestroyed state counts here.
bool destroyed(const CriticalSlot& slot) { return slot.state == kSlotDestroyed; }

// Damage of a blow: (tonnage + bonus) / divisor, taken in 64 bits because
// the tonnage comes from files.
int32_t blowDamage(int32_t tonnage, int32_t bonus, int32_t divisor) {
    // Punch: 55 tons gives (55 + 9) / 10 = 6, the tonnage over ten rounded up. Kick and club: (55
    // + 4) / 5 = 11.
    return static_cast<int32_t>((int64_t{tonnage} + bonus) / divisor);
}

// A limb that fired a weapon in this turn's weapon attacks cannot strike.
bool limbUsed(const UnitRecord& unit, int32_t location) {
    for (int32_t block = 0; block < 2; ++block) {
        // The two shot blocks are read up to their saved counts, clamped to 0..kShotsPerBlock so a
        // bad count never reads past the rows.
        const int32_t shots = std::clamp<int32_t>(unit.savedShotCount[block], 0, kShotsPerBlock);
        for (int32_t i = 0; i < shots; ++i)
            if (unit.shots[block][i].location == location) return true;
    }
    return false;
}

bool reachesAny(const UnitRecord& unit, int32_t first, int32_t last, int32_t reachKind) {
    // Directions are handed on unreduced, so the range may run below 0 or above 5. The loop stops
    // at the first direction that reaches an enemy.
    for (int32_t d = first; d <= last; ++d)
        if (canReachAdjacentHex(&unit, d, reachKind)) return true;
    return false;
}

// The four actuators of an arm, each intact.
bool armIsWhole(const UnitRecord& unit, int32_t location) {
    static constexpr int32_t actuators[4] = {attackItem::shoulder, attackItem::upperArmActuator,
                                             attackItem::lowerArmActuator, attackItem::handActuator};
    // Slots 0 to 3 must hold shoulder, upper arm, lower arm and hand in that order, each in state
    // kSlotIntact.
    for (int32_t s = 0; s < 4; ++s) {
        const CriticalSlot& slot = unit.slots[location][s];
        if (slot.item != actuators[s] || slot.state != kSlotIntact) return false;
    }
    return true;
}

// Each destroyed actuator before the hand or foot makes the blow harder and
// halves it; a destroyed hand or foot only makes it harder.
void weakenByLimb(AttackOption& row, const UnitRecord& unit, int32_t location, bool countEnd) {
    const CriticalSlot* limb = unit.slots[location];
    // Example: to-hit 4 and damage 6 become 6 and 3 with one of slots 1 or 2 destroyed, and 8 and
    // 1 with both.
    for (int32_t s = 1; s <= 2; ++s) {
        if (destroyed(limb[s])) {
            row.toHit += 2;
            row.damage /= 2;
        }
    }
    // With countEnd false, a destroyed slot 3 adds nothing.
    if (countEnd && destroyed(limb[3])) row.toHit += 1;
}

AttackOption* appendPhysical(int32_t item, int32_t location, int32_t toHit, int32_t damage) {
    // With no free row nothing is listed. Physical rows carry kUnlimitedShots.
    AttackOption* row = appendAttackOption();
    if (!row) return nullptr;
    row->item = item;
    row->location = location;
    row->toHit = toHit;
    row->shots = kUnlimitedShots;
    row->damage = damage;
    return row;
}

void listPunch(const UnitRecord& unit, int32_t arm, int32_t first, int32_t last) {
    // Only this arm's own fire blocks the punch. A destroyed slot 0 rules it out.
    if (limbUsed(unit, arm) || !reachesAny(unit, first, last, kReachPunch)) return;
    if (destroyed(unit.slots[arm][0])) return;
    AttackOption* row = appendPhysical(attackItem::punch, arm, 4, blowDamage(unit.tonnage, 9, 10));
    if (row) weakenByLimb(*row, unit, arm, true);
}

void listKick(const UnitRecord& unit, int32_t torsoFacing) {
    // Only fire from both legs rules the kick out, but a destroyed slot 0 in either leg does. The
    // row sits on the left leg, and the penalties of both legs add up.
    if (limbUsed(unit, kLocRightLeg) && limbUsed(unit, kLocLeftLeg)) return;
    if (!reachesAny(unit, torsoFacing - 1, torsoFacing + 1, kReachKick)) return;
    if (destroyed(unit.slots[kLocRightLeg][0]) || destroyed(unit.slots[kLocLeftLeg][0])) return;
    AttackOption* row = appendPhysical(attackItem::kick, kLocLeftLeg, 3, blowDamage(unit.tonnage, 4, 5));
    if (!row) return;
    weakenByLimb(*row, unit, kLocRightLeg, true);
    weakenByLimb(*row, unit, kLocLeftLeg, true);
}

void listClub(const UnitRecord& unit, int32_t torsoFacing) {
    const int32_t held = unit.slots[kLocRightArm][0].state;
    // The club needs both arms unfired and both slots 0 and 3 intact. The row sits on the centre
    // torso.
    if (held < kFirstClub || held > kLastClub) return;
    if (limbUsed(unit, kLocRightArm) || limbUsed(unit, kLocLeftArm)) return;
    if (!reachesAny(unit, torsoFacing - 1, torsoFacing + 1, kReachSwing)) return;
    for (int32_t arm : {kLocRightArm, kLocLeftArm})
        if (destroyed(unit.slots[arm][0]) || destroyed(unit.slots[arm][3])) return;
    AttackOption* row = appendPhysical(attackItem::club, kLocCentreTorso, 4, blowDamage(unit.tonnage, 4, 5));
    if (!row) return;
    weakenByLimb(*row, unit, kLocRightArm, false);
    weakenByLimb(*row, unit, kLocLeftArm, false);
}

// A hatchet or sword in the right arm swings to the right of the torso,
// anywhere else to the left.
void listBlade(const UnitRecord& unit, int32_t torsoFacing, int32_t bladeItem, int32_t attack, int32_t damage) {
    const int32_t location = findItemLocation(unit, bladeItem);
    // A missing item, or a location outside the table, lists nothing.
    if (location < 0 || location >= kLocationCount || limbUsed(unit, location)) return;
    const bool rightArm = location == kLocRightArm;
    // The four directions match the punch of that side. With torso facing 0, the right arm covers
    // -2..1 and any other location -1..2.
    const int32_t first = rightArm ? torsoFacing - 2 : torsoFacing - 1;
    if (!reachesAny(unit, first, first + 3, kReachSwing)) return;
    if (destroyed(unit.slots[location][0])) return;
    AttackOption* row = appendPhysical(attack, location, 4, damage);
    if (row) weakenByLimb(*row, unit, location, true);
}

}  // namespace

bool canPickUpClub(const UnitRecord* unit) {
    if (!unit || !isOnMap(unit->x, unit->y)) return false;
    const HexCell& cell = mapState.hexGrid[unit->x][unit->y];
    // A club lies where the hex carries the severed-limb bit or is light woods, heavy woods or
    // rubble.
    const int32_t kind = terrainKind(cell);
    const bool clubLies = (cell.terrain & kTerrainSeveredLimb) != 0 || kind == terrainLightWoods ||
                          kind == terrainHeavyWoods || kind == terrainRubble;
    if (!clubLies) return false;
    // Only a mech with no shots in block 0, both arms whole and neither hatchet nor sword can pick
    // one up.
    if (unit->kind != kUnitMech || unit->shotCount[0] != 0) return false;
    if (!armIsWhole(*unit, kLocRightArm) || !armIsWhole(*unit, kLocLeftArm)) return false;
    return countItems(*unit, attackItem::hatchet) == 0 && countItems(*unit, attackItem::sword) == 0;
}

bool canReachAdjacentHex(const UnitRecord* unit, int32_t direction, int32_t reachKind) {
    if (!unit) return false;
    int32_t nx = 0;
    int32_t ny = 0;
    getNeighbourHex(unit->x, unit->y, direction, nx, ny);
    const UnitRecord* target = findUnitAtHex(nx, ny, phaseState.aktPlr, -1);
    if (!target) return false;
    if (!isPlayerIndex(target->owner) || !isPlayerIndex(unit->owner)) return false;
    // Only units of mutually hostile owners in enemyMatrix can be struck.
    if (seatState.enemyMatrix[target->owner][unit->owner] == 0) return false;
    const int64_t low = target->level;
    int64_t high = target->level;
    // A standing mech spans two levels, a prone one a single level. A building spans structure[1]
    // levels from its base, worked in 64 bits.
    if (target->kind == kUnitMech && target->statusMarks[statusFlagIndex::prone] == 0) high += 1;
    else if (target->kind == kUnitBuilding) high += int64_t{target->structure[1]} - 1;
    const int64_t level = unit->level;
    // Punch reaches levels +1..+2 of the attacker, kick only its own level, and a swing 0..+3.
    // Attacker at 0 and a standing mech at 1 spanning 1..2: the punch reaches, the kick does not.
    switch (reachKind) {
    case kReachPunch: return level + 2 >= low && level + 1 <= high;
    case kReachKick: return level >= low && level <= high;
    case kReachSwing: return level + 3 >= low && level <= high;
    default: return false;
    }
}

void listPhysicalAttacks(UnitRecord* unit) {
    // With the option on, physical rows are appended to the rows already listed. The list is
    // cleared before the unit is checked, so a non-mech still empties it.
    if (!optionOn(kOptDoImpactsInEngage)) clearAttackOptions();
    if (!unit || unit->kind != kUnitMech) return;
    const UnitRecord& u = *unit;
    // Directions count modulo 6; a facing read from a file may be anything.
    const int32_t torsoFacing = (u.torsoFacing % 6 + 6) % 6;
    listPunch(u, kLocLeftArm, torsoFacing - 1, torsoFacing + 2);
    listPunch(u, kLocRightArm, torsoFacing - 2, torsoFacing + 1);
    listKick(u, torsoFacing);
    listClub(u, torsoFacing);
    listBlade(u, torsoFacing, attackItem::hatchet, attackItem::hatchetAttack,
              static_cast<int32_t>(u.tonnage * 0.3));
    listBlade(u, torsoFacing, attackItem::sword, attackItem::swordAttack, u.tonnage / 10 + 1);
    cutAttackOptions();
}
