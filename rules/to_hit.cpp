// To-hit numbers: the common modifier of an attack on a unit or a hex, the
// to-hit number of each row of attackOptions, and the explanation lines.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "rules/attack_support.h"
#include "rules/item_tables.h"
#include "rules/phase_support.h"
#include "rules/rules.h"
#include "unitdesigner/construction.h"

namespace {

// The score that withRange gives a weapon beyond its range band. It replaces the running number
// outright, so every earlier modifier is dropped for that row.
constexpr int32_t kOutOfRange = 200;
// The score for rows that fail rowFails or that rowToHit cannot score: infantry beyond
// kInfantryMaxRange, and items it does not handle.
constexpr int32_t kOutOfReach = 100;
// Infantry reach no further than this; the range table's last column serves
// the ranges beyond it.
constexpr int32_t kInfantryMaxRange = 7;

// Interface texts of the explanation lines.
enum ShotText : int32_t {
    textAttackerInWater = 222,
    textTargetInWater = 223,
    textPartialCover = 224,
    textProneAdjacent = 225,
    textProneFar = 226,
    textSecondaryTarget = 227,
    textImmobile = 228,
    textJumped = 229,
    textMovedTen = 230,
    textMovedSeven = 231,
    textMovedFive = 232,
    textMovedThree = 233,
    textBattleArmourTarget = 234,
    textPlayerModifier = 235,
    textGunnery = 236,
    textTrooperModifier = 237,
    textMechWalked = 238,
    textMechRan = 239,
    textJumping = 240,
    textVehicleCruised = 241,
    textVehicleFlanked = 242,
    textSensorsDamaged = 243,
    textHeatFour = 244,
    textHeatThree = 245,
    textHeatTwo = 246,
    textHeatOne = 247,
    textAttackerProne = 248,
    textBuildingAdjacent = 538,
    textSkidding = 539,
};

// Any non-zero byte counts as set. The mark index is used on statusMarks without a bounds check,
// so callers pass only statusFlagIndex values.
bool isMarked(const UnitRecord& unit, int32_t mark) { return unit.statusMarks[mark] != 0; }

// Clamps a 64-bit sum into int32 so that adding a level and a height cannot wrap. For example, a
// level of INT32_MAX plus 1 stays INT32_MAX.
int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The isOnMap test comes first, so hexGrid is never indexed off the map; a hex off the map counts
// as dry.
bool hexIsWater(int32_t x, int32_t y) {
    return isOnMap(x, y) && terrainKind(mapState.hexGrid[x][y]) == terrainWater;
}

// Only mechs can have damaged sensors: head slot 1 with any state of 1 or more adds the modifier.
bool sensorsDamaged(const UnitRecord& unit) {
    return unit.kind == kUnitMech && unit.slots[kLocHead][1].state >= 1;
}

// Heat 24 or more adds 4, 17 to 23 adds 3, 13 to 16 adds 2, 8 to 12 adds 1, and below 8 adds
// nothing. Each step goes through c.add, so it also writes its explanation line.
void addHeatModifier(ToHitSum& c, int32_t heat) {
    if (heat > 23) c.add(4, textHeatFour);
    else if (heat >= 17) c.add(3, textHeatThree);
    else if (heat >= 13) c.add(2, textHeatTwo);
    else if (heat >= 8) c.add(1, textHeatOne);
}

// The explanation of the attacker's own movement: mechs and kinds 8 and
// above walk, run and jump; vehicles cruise, flank and jump.
int32_t movementText(const UnitRecord& attacker, int32_t mode) {
    // Skidding shares the run or flank text, and jumping has one text for every kind. Other modes
    // return 0, which callers read as no line at all.
    const bool vehicle = isVehicleKind(attacker.kind);
    switch (mode) {
    case kMoveWalk: return vehicle ? textVehicleCruised : textMechWalked;
    case kMoveRun:
    case kMoveSkid: return vehicle ? textVehicleFlanked : textMechRan;
    case kMoveJump: return textJumping;
    default: return 0;
    }
}

// The angle between the bearing and a facing (with an offset for the side
// mounts), folded into 0..180.
int32_t relativeBearing(int32_t bearing, int32_t facing, int32_t offset) {
    // Facing counts in 60-degree steps, and the int64 arithmetic keeps the sum from overflowing.
    // Example: bearing 30, facing 5 gives 30-300=-270, then 90 after adding 360, and 90 stays as
    // it is. Bearing 10, facing 0, offset -90 gives -80, then 280, which folds to 80.
    int64_t a = (int64_t{bearing} - int64_t{facing} * 60 + offset) % 360;
    if (a < 0) a += 360;
    return static_cast<int32_t>(a > 180 ? 360 - a : a);
}

int32_t armBearing(int32_t bearing, int32_t torsoFacing) {
    // Unlike relativeBearing, the result is left unfolded in 0..359 because the two arm arcs are
    // not symmetric. For example, bearing 300 with torso facing 0 stays 300.
    int64_t d = (int64_t{bearing} - int64_t{torsoFacing} * 60) % 360;
    return static_cast<int32_t>(d < 0 ? d + 360 : d);
}

bool outsideArc(const UnitRecord& attacker, int32_t location, int32_t bearing) {
    const bool prone = isMarked(attacker, statusFlagIndex::prone);
    switch (location) {
    case kLocRightTorso:
    case kLocHead:
    case kLocCentreTorso:
    case kLocLeftTorso:
    case rowLocation::emplacement:
        // A folded angle below 62 passes, so the arc reaches 61 degrees to either side of the
        // torso facing.
        return relativeBearing(bearing, attacker.torsoFacing, 0) >= 62;
    case kLocRightArm: {
        const int32_t d = armBearing(bearing, attacker.torsoFacing);
        // Only 62..238 is blocked. So d=250 passes and d=100 fails.
        return d >= 62 && d <= 238;
    }
    case kLocLeftArm: {
        const int32_t d = armBearing(bearing, attacker.torsoFacing);
        // Only 122..298 is blocked. So d=100 and d=300 both pass and d=200 fails.
        return d >= 122 && d <= 298;
    }
    case rowLocation::rearTorso:
        return relativeBearing(bearing, attacker.torsoFacing, 0) < 122;
    case kLocRightLeg:
    case kLocLeftLeg:
    case rowLocation::vehicleFirst:
        // A prone attacker loses leg and vehicleFirst rows whatever the bearing.
        return prone || relativeBearing(bearing, attacker.facing, 0) >= 62;
    case rowLocation::vehicleRight:
        // The +90 offset turns the arc sideways. For example, bearing 270 at facing 0 gives
        // (270+90)%360=0, which passes; bearing 90 gives 180, which fails.
        return relativeBearing(bearing, attacker.facing, 90) >= 62;
    case rowLocation::vehicleLeft:
        return relativeBearing(bearing, attacker.facing, -90) >= 62;
    case rowLocation::rearLeg:
        return relativeBearing(bearing, attacker.facing, 0) < 122;
    default:
        return false;
    }
}

// Membership is by item code alone. A weapon added to the item tables gets the -1 in rowToHit only
// if its code is also listed here.
bool gainsFromTargetingComputer(int32_t item) {
    return (item >= 16 && item <= 24) || (item >= 26 && item <= 33) || (item >= 54 && item <= 60) ||
           item == 62 || item == 64 || item == 66 || item == 68 || item == 70 || item == 71;
}

bool isPulseLaser(int32_t item) {
    return item == 17 || item == 19 || item == 22 || item == 55 || item == 57 || item == 59;
}

// Long range adds 4 and medium adds 2. The minimum-range penalty comes after the band. For
// example, a minimum of 6 at range 2 adds 6-2+1=5.
int32_t withRange(int32_t t, int32_t item, int32_t range) {
    switch (classifyRange(item, range)) {
    case RangeBand::outOfRange: t = kOutOfRange; break;
    case RangeBand::longRange: t += 4; break;
    case RangeBand::mediumRange: t += 2; break;
    case RangeBand::shortRange: break;
    }
    if (isInsideMinimumRange(item, range)) t += lookupWeaponRange(item, rangeMinimum) - range + 1;
    return t;
}

// This applies only to a mech's arm rows. A destroyed slot 0 gives a flat 4 and ends the test.
// Otherwise each destroyed slot that really holds the upper or lower actuator adds 1, up to 2.
int32_t armActuatorModifier(const UnitRecord& attacker, int32_t location) {
    if (attacker.kind != kUnitMech || (location != kLocRightArm && location != kLocLeftArm)) return 0;
    const CriticalSlot* arm = attacker.slots[location];
    if (arm[0].state == kSlotDestroyed) return 4;
    int32_t modifier = 0;
    if (arm[1].item == attackItem::upperArmActuator && arm[1].state == kSlotDestroyed) ++modifier;
    if (arm[2].item == attackItem::lowerArmActuator && arm[2].state == kSlotDestroyed) ++modifier;
    return modifier;
}

// The item whose range rules a battle-armour attack 140-143 follows.
constexpr int32_t battleArmourRangeItem[4] = {16, 44, 26, 39};

// The to-hit number of a row that passed its tests; c may grow (infantry).
int32_t rowToHit(AttackOption& row, ToHitSum& c, const RowRules& rules) {
    // For weapon items below 88, the row starts from the common sum, then takes its item bonuses,
    // the arm penalty and the range. Example: common 7, item 17 (listed for both bonuses) at
    // medium range with a targeting computer gives 7-1-2+2=6.
    const UnitRecord& attacker = *rules.attacker;
    const int32_t item = row.item;
    if (item < 88) {
        int32_t t = c.value;
        if (rules.targetingComputer && gainsFromTargetingComputer(item)) t -= 1;
        if (isPulseLaser(item)) t -= 2;
        if (isLbxCannon(item)) t -= 1;
        t += armActuatorModifier(attacker, row.location);
        return withRange(t, item, rules.range);
    }
    // The row is indexed by item minus battleArmourAttackFirst, so the battle-armour items must
    // stay contiguous and match the four entries of the table.
    if (item >= attackItem::battleArmourAttackFirst && item <= attackItem::battleArmourMissiles)
        return withRange(c.value, battleArmourRangeItem[item - attackItem::battleArmourAttackFirst], rules.range);
    // row.toHit already holds the attack's own base. physicalCorrection takes back the gunnery
    // that a unit attack added to c, or subtracts 4 on a hex attack.
    if (isPhysicalAttack(item)) return row.toHit + c.value + rules.physicalCorrection;
    // The modifier comes from the infantry weapon in slot [0][0], looked up at range plus
    // infantryColumnShift (-1 on hex attacks). It is added into c itself, so the returned value is
    // c.value.
    if (item <= 139 || item == attackItem::infantryInferno) {
        if (rules.range > kInfantryMaxRange) return kOutOfReach;
        const int32_t entry =
            lookupInfantryRange(attacker.slots[0][0].item, rules.range + rules.infantryColumnShift);
        c.addValue("+%d %s\n", entry, textTrooperModifier);
        return c.value;
    }
    return kOutOfReach;
}

// A row fails when the target is outside its arc, out of a physical attack's
// reach, or it has no shots it may fire at this target.
// An attacker that has not acted yet may still turn: it passes the arc tests
// of the locations that a turn brings to bear.
bool turnsToBear(int32_t location) {
    // Locations from kLocRightArm through kLocLeftLeg, plus vehicleFirst and emplacement, may
    // turn. Torso, head and rear rows are always arc-tested unless skipArcs is set.
    return (location >= kLocRightArm && location <= kLocLeftLeg) ||
           location == rowLocation::vehicleFirst || location == rowLocation::emplacement;
}

bool rowFails(AttackOption& row, const RowRules& rules) {
    // skipArcs is set when the attacker fires at its own hex; there every arc test is skipped.
    const bool arcFree = rules.skipArcs || (rules.freeArcs && turnsToBear(row.location));
    if (!arcFree && outsideArc(*rules.attacker, row.location, rules.bearing)) return true;
    // Physical attacks need range 0 or 1.
    if (isPhysicalAttack(row.item) && rules.range >= 2) return true;
    // Alternative shots are zeroed on the row even when it survives. The row fails only when no
    // normal shots remain either.
    if (isLrm(row.item) && !rules.keepMinefieldShots) {
        row.altShots = 0;
        if (row.shots == 0) return true;
    }
    if ((isSrm2(row.item) || row.item == attackItem::infantryInferno) && rules.noInfernoAgainstTroopers) {
        row.altShots = 0;
        if (row.shots == 0) return true;
    }
    return false;
}

// The fire mode of a weapon's alternative ammunition: solid slugs for LB-X
// cannons, inferno missiles for SRM-2 launchers and infantry; 0 for others.
int32_t specialFireMode(int32_t item) {
    // Mode 3 or 4 is chosen by finishRows once the normal shots are all declared but alternative
    // shots remain; mode 1 means normal shots.
    if (isLbxCannon(item)) return 3;
    if (isSrm2(item) || item == attackItem::infantryInferno) return 4;
    return 0;
}

}  // namespace

// Runs after the common sum is complete. It first drops failed or blocked rows, then stores each
// survivor's number, then sets totals, fire modes and remaining shots, in that order.
int32_t finishRows(ToHitSum& c, const RowRules& rules) {
    // i advances only when the row stays, and attackOptionRows() is read again on every pass
    // because removals shrink it.
    for (int32_t i = 0; i < attackOptionRows();) {
        AttackOption& row = attackOptions.rows[i];
        const bool failed = rowFails(row, rules);
        int32_t t = failed ? kOutOfReach : rowToHit(row, c, rules);
        // Against an adjacent building every passing row hits on 2, whatever range or modifiers
        // gave.
        if (!failed && rules.adjacentBuilding) t = 2;
        if (failed || t >= kToHitBlocked) {
            removeAttackOption(i);
            continue;
        }
        // Numbers below 2 are raised to 2; for example, t=-1 is stored as 2.
        row.toHit = std::max(t, 2);
        row.fireMode = 0;
        ++i;
    }
    // Counted after the removals, so the later loops see only the kept rows.
    const int32_t rows = attackOptionRows();
    for (int32_t i = 0; i < rows; ++i) {
        // Totals are snapshots of the shots left after rowFails. The fire-mode test and the
        // remaining-shot count below are measured against them.
        attackOptions.rows[i].shotsTotal = attackOptions.rows[i].shots;
        attackOptions.rows[i].altShotsTotal = attackOptions.rows[i].altShots;
    }
    for (int32_t i = 0; i < rows; ++i) {
        AttackOption& row = attackOptions.rows[i];
        // Items from attackItem::punch on have no shots or fire mode to set.
        if (row.item >= attackItem::punch) continue;
        row.fireMode = 0;
        // For example, shotsTotal 3 with 1 declared gives mode 1. With 3 declared and
        // altShotsTotal 2, none special yet, the special mode is chosen.
        if (countDeclaredShots(row.item) < row.shotsTotal) row.fireMode = 1;
        else if (countSpecialModeShots(row.item) < row.altShotsTotal) row.fireMode = specialFireMode(row.item);
    }
    for (int32_t i = 0; rules.takeShotsOff && i < rows; ++i) {
        AttackOption& row = attackOptions.rows[i];
        if (row.item >= attackItem::punch) continue;
        // Shown shots become what is still undeclared. For example, total 3 with 2 declared leaves
        // 1.
        row.shots = row.shotsTotal - countDeclaredShots(row.item);
        row.altShots = row.altShotsTotal - countSpecialModeShots(row.item);
    }
    // Only the common sum is floored at 0 here; row numbers were already floored at 2.
    return std::max(c.value, 0);
}

// The result lands in shotInfoState.attackSectorResult, which computeToHit then shifts for cover
// and computePhysicalToHit reads back.
void attackSectorOf(const UnitRecord& target, int32_t bearing) {
    if (target.kind == kUnitMech) attackSectorMech(bearing, target.torsoFacing);
    else attackSector(bearing, target.facing);
}

// computePhysicalToHit uses a narrower test that ignores zero walk and jump points.
bool isImmobileTarget(const UnitRecord& target) {
    return target.kind == kUnitBuilding || isMarked(target, statusFlagIndex::stunned) ||
           isMarked(target, statusFlagIndex::shutDown) || (target.walkPoints == 0 && target.jumpPoints == 0);
}

// A building's top is its level plus structure[1]. Any other unit reaches one above its level, and
// a standing mech two. For example, a mech at level 2 gives 4 standing and 3 prone.
int32_t unitTopLevel(const UnitRecord& unit) {
    if (unit.kind == kUnitBuilding) return saturate(int64_t{unit.level} + unit.structure[1]);
    int64_t top = int64_t{unit.level} + 1;
    if (unit.kind == kUnitMech && !isMarked(unit, statusFlagIndex::prone)) ++top;
    return saturate(top);
}

// Only a unit at the ground level of a water hex counts; one above that level is not in the water.
bool standsInWater(int32_t x, int32_t y, int32_t level) {
    return hexIsWater(x, y) && level == mapState.hexGrid[x][y].groundLevel;
}

void ToHitSum::line(int32_t text) {
    if (!explain) return;
    appendShotInfo(interfaceText(text));
    appendShotInfo("\n");
}

void ToHitSum::add(int32_t amount, int32_t text) {
    value += amount;
    line(text);
}

void ToHitSum::addValue(const char* format, int32_t amount, int32_t text) {
    value += amount;
    if (!explain) return;
    // Output longer than 199 characters is cut by snprintf.
    char shown[200];
    // The format receives the amount first and the text second; callers pick "+%d" or "%d" to
    // control the sign shown.
    std::snprintf(shown, sizeof shown, format, amount, interfaceText(text));
    appendShotInfo(shown);
}

// 10 or more hexes adds 4, 7 to 9 adds 3, 5 or 6 adds 2, 3 or 4 adds 1, and fewer adds nothing.
void addHexesMoved(ToHitSum& c, int32_t hexes) {
    if (hexes > 9) c.add(4, textMovedTen);
    else if (hexes >= 7) c.add(3, textMovedSeven);
    else if (hexes >= 5) c.add(2, textMovedFive);
    else if (hexes >= 3) c.add(1, textMovedThree);
}

void addPlayerModifier(ToHitSum& c, const UnitRecord& attacker) {
    if (!isPlayerIndex(attacker.owner)) return;
    const int32_t modifier = seatState.playerToHitModifier[attacker.owner];
    if (modifier == 0) return;
    // A negative value prints its own minus sign. For example, -2 shows as "-2 text" and 2 as "+2
    // text".
    c.addValue(modifier < 0 ? "%d %s\n" : "+%d %s\n", modifier, textPlayerModifier);
}

// An attack on a hex shows no movement line for kinds 8 and above and adds
// nothing extra for skidding.
void addAttackerModifiers(ToHitSum& c, const UnitRecord& attacker, MovementTerm movement) {
    // rows[0] is read without a row check. Callers call this only after attackerModifiersApply,
    // which returns false when there are no rows.
    const int32_t first = attackOptions.rows[0].item;
    if (first < 88) c.addValue("+%d %s\n", attacker.gunnerySkill, textGunnery);
    if (attacker.kind == kUnitBattleArmour) c.addValue("+%d %s\n", 4, textTrooperModifier);
    if (movement != MovementTerm::none) {
        const bool hexAttack = movement == MovementTerm::hexAttack;
        const int32_t mode = attacker.moveMode;
        // The move mode's own number is the modifier; skidding adds 2 more, but only on attacks on
        // a unit.
        c.value += mode;
        if (mode == kMoveSkid && !hexAttack) c.value += 2;
        const bool showLine = !hexAttack || (attacker.kind < kUnitBuilding && mode != kMoveSkid);
        const int32_t text = movementText(attacker, mode);
        if (showLine && text != 0) c.line(text);
    }
    if (sensorsDamaged(attacker)) c.add(2, textSensorsDamaged);
    addHeatModifier(c, attacker.heat);
    if (isMarked(attacker, statusFlagIndex::prone)) c.add(2, textAttackerProne);
}

bool attackerModifiersApply() {
    if (attackOptionRows() == 0) return false;
    const int32_t first = attackOptions.rows[0].item;
    // Rows led by items 88 to 139 or by the infantry inferno get no gunnery, movement, sensor,
    // heat or prone terms.
    return first < 88 || (first >= 140 && first != attackItem::infantryInferno);
}

ShotInfoState shotInfoState;

void appendShotInfo(const char* text) {
    if (!text) return;
    char* buffer = shotInfoState.shotInfoText;
    // The last byte is forced to 0 first, so strlen cannot run past the buffer. Text that does not
    // fit is dropped. For example, with a size of 10 and 7 bytes used, at most 2 characters are
    // copied.
    buffer[kShotInfoTextSize - 1] = '\0';
    const std::size_t used = std::strlen(buffer);
    const std::size_t length = std::min(std::strlen(text), static_cast<std::size_t>(kShotInfoTextSize - 1) - used);
    std::memcpy(buffer + used, text, length);
    buffer[used + length] = '\0';
}

int32_t computeToHit(UnitRecord* attacker, UnitRecord* target, int32_t primary) {
    if (!attacker || !target) {
        clearAttackOptions();
        return 0;
    }
    const UnitRecord& a = *attacker;
    const UnitRecord& t = *target;
    const int32_t eye = unitTopLevel(a);
    const int32_t legs = saturate(int64_t{t.level} + 1);
    // Units of kinds below kUnitInfantryFirst pass 1 as the last checkLineOfSight argument;
    // infantry kinds pass 0.
    const uint8_t mayBeInside = t.kind < kUnitInfantryFirst ? 1 : 0;
    int32_t bearing = 0;
    int32_t range = 0;
    // Returns the base number and fills bearing and range.
    int32_t m = checkLineOfSight(a.x, a.y, eye, t.x, t.y, unitTopLevel(t), 1, bearing, range, mayBeInside);
    int32_t coverOffset = 0;
    // A standing mech hidden at its top is tried again at its legs' height; if that is seen,
    // coverOffset becomes 8.
    if (m >= kToHitBlocked && t.kind == kUnitMech && !isMarked(t, statusFlagIndex::prone)) {
        m = checkLineOfSight(a.x, a.y, eye, t.x, t.y, legs, 1, bearing, range, mayBeInside);
        if (m < kToHitBlocked) coverOffset = 8;
    }
    if (m >= kToHitBlocked) {
        clearAttackOptions();
        return 0;
    }
    // A target seen at its top whose legs' height fails the second sight test still gets offset 4.
    if (coverOffset == 0 && !hasLineOfSight(a.x, a.y, eye, t.x, t.y, legs, 0, 1)) coverOffset = 4;
    // The sector must be set before the cover offset is added to it.
    attackSectorOf(t, bearing);

    ToHitSum c{m, true};
    if (standsInWater(a.x, a.y, a.level)) c.add(1, textAttackerInWater);
    if (standsInWater(t.x, t.y, t.level)) c.add(-1, textTargetInWater);
    if (coverOffset != 0) {
        c.add(3, textPartialCover);
        shotInfoState.attackSectorResult += coverOffset;
    }
    if (isMarked(t, statusFlagIndex::prone)) {
        if (range == 1) c.add(-2, textProneAdjacent);
        else c.add(1, textProneFar);
    }
    if (primary == 0) c.add(1, textSecondaryTarget);
    if (isImmobileTarget(t)) c.add(-4, textImmobile);
    // Skidding and jumping do not stack: a skidding target never gets the jump line.
    if (t.moveMode == kMoveSkid) c.add(2, textSkidding);
    else if (t.moveMode == kMoveJump) c.add(1, textJumped);
    addHexesMoved(c, t.hexesMoved);
    // Only attackers of kinds below kUnitInfantryFirst pay this.
    if (t.kind == kUnitBattleArmour && a.kind < kUnitInfantryFirst) c.add(1, textBattleArmourTarget);
    addPlayerModifier(c, a);
    // Read before the rows are finished. It matches the gunnery term that addAttackerModifiers
    // adds only for weapon first rows, so physicalCorrection can take it back.
    const bool firstIsWeapon = attackOptionRows() > 0 && attackOptions.rows[0].item < 88;
    if (attackerModifiersApply()) addAttackerModifiers(c, a, MovementTerm::unitAttack);
    const bool adjacentBuilding = t.kind == kUnitBuilding && range == 1;
    if (adjacentBuilding) c.line(textBuildingAdjacent);

    RowRules rules{};
    rules.attacker = attacker;
    rules.bearing = bearing;
    rules.range = range;
    // A targeting computer gives no bonus against a VTOL.
    rules.targetingComputer = countItems(a, attackItem::targetingComputer) > 0 && t.kind != kUnitVtol;
    rules.adjacentBuilding = adjacentBuilding;
    rules.noInfernoAgainstTroopers = t.kind >= kUnitInfantryFirst;
    rules.physicalCorrection = firstIsWeapon ? -a.gunnerySkill : 0;
    return finishRows(c, rules);
}

int32_t computePhysicalToHit(UnitRecord* attacker, UnitRecord* target, int32_t& sector) {
    // Zeroed first, so a null attacker or target leaves sector 0.
    sector = 0;
    if (!attacker || !target) return kOutOfReach;
    const UnitRecord& a = *attacker;
    const UnitRecord& t = *target;
    int32_t bearing = 0;
    int32_t range = 0;
    // The sight result is ignored; the call is made only for bearing and range.
    checkLineOfSight(a.x, a.y, unitTopLevel(a), t.x, t.y, unitTopLevel(t), 0, bearing, range,
                     t.kind < kUnitInfantryFirst ? 1 : 0);
    attackSectorOf(t, bearing);
    sector = shotInfoState.attackSectorResult;

    // Physical attacks start from a fixed 5. They have no skid term and no movement line, and the
    // move mode is added as a raw number.
    ToHitSum toHit{5, true};
    if (t.kind == kUnitBuilding || isMarked(t, statusFlagIndex::stunned) || isMarked(t, statusFlagIndex::shutDown))
        toHit.add(-4, textImmobile);
    if (t.moveMode == kMoveJump) toHit.add(1, textJumped);
    addHexesMoved(toHit, t.hexesMoved);
    addPlayerModifier(toHit, a);
    toHit.value += a.moveMode;
    if (sensorsDamaged(a)) toHit.add(2, textSensorsDamaged);
    addHeatModifier(toHit, a.heat);
    return toHit.value;
}

int32_t computeHexToHit(UnitRecord* attacker, int32_t x, int32_t y, int32_t primary, int32_t hexKind) {
    if (!attacker || !isOnMap(x, y)) {
        clearAttackOptions();
        return 0;
    }
    const UnitRecord& a = *attacker;
    const HexCell& cell = mapState.hexGrid[x][y];
    // Height starts at the hex's top level. Woods add 2, and hexKind 2 on a hex whose top equals
    // its ground adds 1. For example, woods with top 3 give 5.
    int32_t height = cell.topLevel;
    const int32_t kind = terrainKind(cell);
    if (kind == terrainLightWoods || kind == terrainHeavyWoods) height += 2;
    if (hexKind == 2 && cell.topLevel == cell.groundLevel) height += 1;
    const int32_t eye = unitTopLevel(a);
    int32_t bearing = 0;
    int32_t range = 0;
    const int32_t m = checkLineOfSight(a.x, a.y, eye, x, y, height, 1, bearing, range, 1);
    if (m >= kToHitBlocked) {
        clearAttackOptions();
        return 0;
    }
    // Partial cover means the point one level above the hex's ground cannot be seen.
    const bool partialCover = !hasLineOfSight(a.x, a.y, eye, x, y, saturate(int64_t{cell.groundLevel} + 1), 0, 1);

    ToHitSum c{m, true};
    if (hexIsWater(a.x, a.y)) c.add(1, textAttackerInWater);
    if (partialCover) c.add(3, textPartialCover);
    if (primary == 0) c.add(1, textSecondaryTarget);
    // A hex is always immobile.
    c.add(-4, textImmobile);
    addPlayerModifier(c, a);
    if (attackerModifiersApply()) addAttackerModifiers(c, a, MovementTerm::hexAttack);
    // Only hexKind 0 gets the adjacent-building rule.
    const bool adjacentBuilding = hexKind == 0 && range == 1;
    if (adjacentBuilding) c.line(textBuildingAdjacent);

    RowRules rules{};
    rules.attacker = attacker;
    rules.bearing = bearing;
    rules.range = range;
    rules.targetingComputer = countItems(a, attackItem::targetingComputer) > 0;
    rules.skipArcs = a.x == x && a.y == y;
    rules.adjacentBuilding = adjacentBuilding;
    // On hexKind 2, LRM rows keep their alternative shots.
    rules.keepMinefieldShots = hexKind == 2;
    rules.infantryColumnShift = -1;
    rules.physicalCorrection = -4;
    return finishRows(c, rules);
}
