#pragma once
// What the attack-option builders and the to-hit functions share: the item
// ids they test, the row operations on attackOptions and the weapon slot walk.

#include <cstdint>

#include "rules/rules_state.h"
#include "rules/slot_queries.h"
#include "rules/unit_record.h"

namespace attackItem {
inline constexpr int32_t hip = 6;
inline constexpr int32_t upperLegActuator = 7;
inline constexpr int32_t lowerLegActuator = 8;
inline constexpr int32_t footActuator = 9;
inline constexpr int32_t shoulder = 10;
inline constexpr int32_t upperArmActuator = 11;
inline constexpr int32_t lowerArmActuator = 12;
inline constexpr int32_t handActuator = 13;
inline constexpr int32_t hatchet = 52;
inline constexpr int32_t sword = 53;
inline constexpr int32_t targetingComputer = 87;
inline constexpr int32_t infantryAttackFirst = 135;  // + the infantry weapon kind 0-3
inline constexpr int32_t battleArmourAttackFirst = 140;  // + the battle-armour kind 0-3
inline constexpr int32_t battleArmourMissiles = 143;
inline constexpr int32_t punch = 159;
inline constexpr int32_t kick = 160;
inline constexpr int32_t club = 161;
inline constexpr int32_t hatchetAttack = 162;
inline constexpr int32_t swordAttack = 166;
inline constexpr int32_t physicalLast = 168;
inline constexpr int32_t infantryInferno = 169;
}  // namespace attackItem

// Location codes of attack rows beyond the mech locations 0-7.
namespace rowLocation {
inline constexpr int32_t rearTorso = 8;
inline constexpr int32_t vehicleFirst = 9;  // + the vehicle location 0-4
inline constexpr int32_t vehicleLeft = 10;
inline constexpr int32_t vehicleRight = 11;
inline constexpr int32_t rearLeg = 12;      // also the vehicle rear
inline constexpr int32_t emplacement = 13;  // also the vehicle turret
inline constexpr int32_t trooper = 14;      // infantry and battle armour
}  // namespace rowLocation

// Shots of a weapon that needs no ammunition.
inline constexpr int32_t kUnlimitedShots = 1000;
// Rows the builders leave for the weapon panel.
inline constexpr int32_t kShownAttackOptions = 17;

// Items 16-44 other than 25 and 54-84 other than 61: the anti-missile
// systems are never listed.
bool isListedWeapon(int32_t item);
bool isLrm(int32_t item);
bool isSrm2(int32_t item);
bool isLbxCannon(int32_t item);
bool isPhysicalAttack(int32_t item);

// Rows of the table, with a count read from outside kept to 0..40.
int32_t attackOptionRows();
void clearAttackOptions();
// A zeroed row at the end of the table, or nullptr when the table is full.
AttackOption* appendAttackOption();
// Moves every later row, whole, one place up.
void removeAttackOption(int32_t index);
// A weapon already declared against another target is not offered again:
// each declared shot of block 0 removes the first row of its item and location.
void removeDeclaredRows(const UnitRecord& unit);
void cutAttackOptions();

// ---- To-hit numbers ----

// A line of sight reaching this is blocked; so is a to-hit number.
inline constexpr int32_t kToHitBlocked = 13;

// The common modifier of an attack as its terms are added; with `explain`
// each term writes its explanation line into shotInfoText.
struct ToHitSum {
    int32_t value = 0;
    bool explain = true;
    void line(int32_t text);
    // The amount, with the text's line.
    void add(int32_t amount, int32_t text);
    // The amount, with a line that shows it (format: the amount, the text).
    void addValue(const char* format, int32_t amount, int32_t text);
};

// The top of the levels a unit occupies: its eye height as attacker, the
// height aimed at as target.
int32_t unitTopLevel(const UnitRecord& unit);
// A unit at this level of the hex stands in its water.
bool standsInWater(int32_t x, int32_t y, int32_t level);
// A building, a stunned or shut-down unit, or one without movement points.
bool isImmobileTarget(const UnitRecord& target);
// Sets attackSectorResult (0-3) for an attack from the bearing on the target.
void attackSectorOf(const UnitRecord& target, int32_t bearing);

// The terms of the common modifier.
void addHexesMoved(ToHitSum& c, int32_t hexes);
void addPlayerModifier(ToHitSum& c, const UnitRecord& attacker);
// Whether the attacker's own terms count: the first row is a weapon, a
// battle-armour or a physical attack.
bool attackerModifiersApply();
// The attacker's movement as a term of an attack on a unit or on a hex, or
// left out.
enum class MovementTerm { unitAttack, hexAttack, none };
void addAttackerModifiers(ToHitSum& c, const UnitRecord& attacker, MovementTerm movement);

// How the rows of one attack are judged; the attacks on units and on hexes,
// and the estimates of attacks that have not happened, differ in these points.
struct RowRules {
    const UnitRecord* attacker = nullptr;
    int32_t bearing = 0;
    int32_t range = 0;
    bool targetingComputer = false;
    bool skipArcs = false;          // the attacker stands on the target hex
    bool freeArcs = false;          // an attacker that may still turn: arms, torsos, legs, front, turret
    bool adjacentBuilding = false;  // every row that passes gets to-hit 2
    bool keepMinefieldShots = false;
    bool noInfernoAgainstTroopers = false;
    bool takeShotsOff = true;       // the marked shots leave the shots left
    int32_t infantryColumnShift = 0;
    int32_t physicalCorrection = 0;
};

// Gives every row its to-hit number, drops those that cannot hit, picks the
// default fire modes (rows of one weapon share its ammunition in table
// order) and returns the common modifier, at least 0.
int32_t finishRows(ToHitSum& c, const RowRules& rules);

// Shots of a weapon in a slot: 1 for a one-shot launcher, the ammunition
// left for weapons that need it, kUnlimitedShots for the others.
int32_t weaponShots(const UnitRecord& unit, const CriticalSlot& slot);

// One weapon slot found by weaponSlotWalk, with the row fields that follow
// from where it sits.
struct WeaponSlot {
    const CriticalSlot* slot;
    int32_t location;  // location code of the row
    int32_t slotRef;   // mech: location x 256 + slot; other kinds: flat index
    int32_t heat;
};

// Location code of a mech weapon: 12 when rear-mounted in a leg, 8 when
// rear-mounted elsewhere.
int32_t mechRowLocation(int32_t location, int32_t state);
// Vehicles: their slot's location word + 9; emplacements 13.
int32_t flatRowLocation(const UnitRecord& unit, int32_t index);
// Table heat; a vehicle sinks only the heat of its energy weapons.
int32_t rowHeat(const UnitRecord& unit, int32_t item);
// Slots a mech weapon takes, at least one.
int32_t weaponSlotAdvance(int32_t item);
// The vehicle's jammed weapon while its counter runs.
bool isJammedSlot(const UnitRecord& unit, int32_t index);

// Visits every slot holding a listed weapon (isListedWeapon): a mech
// location by location, a weapon's further slots skipped; vehicles their flat
// run (without the jammed slot when skipJammed is set); emplacements 15 flat
// slots. The walk ends when visit returns false.
template <class Visit>
void weaponSlotWalk(const UnitRecord& unit, bool skipJammed, Visit&& visit) {
    if (unit.kind == kUnitMech) {
        for (int32_t l = 0; l < kLocationCount; ++l) {
            for (int32_t s = 0; s < kSlotsPerLocation;) {
                const CriticalSlot& slot = unit.slots[l][s];
                if (!isListedWeapon(slot.item)) {
                    ++s;
                    continue;
                }
                const WeaponSlot found{&slot, mechRowLocation(l, slot.state), l * 256 + s,
                                       rowHeat(unit, slot.item)};
                if (!visit(found)) return;
                s += weaponSlotAdvance(slot.item);
            }
        }
        return;
    }
    const int32_t count = flatSlotCount(unit);
    for (int32_t i = 0; i < count; ++i) {
        const CriticalSlot& slot = flatSlot(unit, i);
        if (!isListedWeapon(slot.item)) continue;
        if (skipJammed && isJammedSlot(unit, i)) continue;
        const WeaponSlot found{&slot, flatRowLocation(unit, i), i, rowHeat(unit, slot.item)};
        if (!visit(found)) return;
    }
}
