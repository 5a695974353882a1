// Weapon fire resolution: all shots of one declaration block of the acting
// unit, each rolled after seeding the generator with the seed stored at
// declaration. Damage lands on the copies in unit list 1, so every attack of
// the phase takes effect together when the phase ends.
//
// A copy in list 1 can be freed while the block is resolved (a destroyed
// target, an attacker that falls to pieces); both pointers are looked up
// again at once, since a declaration read from a file may make the attacker
// its own target, and what needs a copy that is gone is skipped, while the
// dice of every shot are still drawn.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rules/buildings.h"
#include "rules/resolution_support.h"

namespace {

constexpr int32_t kInnerSphereAntiMissile = 25;
constexpr int32_t kClanAntiMissile = 61;
constexpr int32_t kInnerSphereAntiMissileAmmo = 170;
constexpr int32_t kClanAntiMissileAmmo = 210;
constexpr int32_t kBattleArmourMissiles = 143;
constexpr int32_t kPunch = 159;
constexpr int32_t kKick = 160;
constexpr int32_t kCharge = 163;
constexpr int32_t kJumpAttack = 164;
constexpr int32_t kAllAsOneGroup = 1000;
constexpr int32_t kMaxBurnTurns = 32767;

bool inRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

bool isInfantry(const UnitRecord& unit) {
    return unit.kind >= kUnitInfantryFirst && unit.kind <= kUnitInfantryLast;
}

const HexCell* cellAt(int32_t x, int32_t y) { return isOnMap(x, y) ? &mapState.hexGrid[x][y] : nullptr; }

// Weapons whose miss into woods may clear them or set them on fire.
bool clearsWoods(int32_t item) {
    return inRange(item, 18, 24) || inRange(item, 34, 37) || inRange(item, 41, 44) || inRange(item, 56, 60) ||
           inRange(item, 72, 75) || inRange(item, 79, 84);
}

bool isAntiMissileTarget(int32_t item) {
    return inRange(item, 34, 42) || inRange(item, 72, 82) || item == kBattleArmourMissiles;
}

// A hit direction code stays 0 to 11: a physical attack's height offset
// replaces any offset the stored sector already carries.
int32_t hitDirection(int32_t sector, int32_t offset) {
    const int32_t side = ((sector % 4) + 4) % 4;
    if (offset > 0) return side + offset;
    return inRange(sector, 0, 11) ? sector : side;
}

struct Resolution {
    UnitRecord* acting;
    int32_t block;
    int32_t count;
    UnitRecord* target;         // list 0; none when the target is missing
    UnitRecord* targetCopy;     // list 1
    UnitRecord* attackerCopy;   // list 1
    ReportBuffer* targetReport;
    ReportBuffer* attackerReport;
    int32_t antiMissile;        // 0 none, 1 Inner Sphere, 2 Clan
    int32_t coverPool;
    int32_t coverColumn;
    int32_t coverRow;
    int32_t ramSector;
    bool shown;
    int32_t totalDamage;
};

void lookUpCopiesAgain(Resolution& r) {
    r.attackerCopy = findUnitById(r.acting->unitId, 1);
    r.targetCopy = r.target ? findUnitById(r.target->unitId, 1) : nullptr;
}

bool carries(const UnitRecord& unit, int32_t item) { return findItemLocation(unit, item) >= 0; }

int32_t antiMissileSystem(const UnitRecord& target) {
    if (carries(target, kClanAntiMissile) && carries(target, kClanAntiMissileAmmo)) return 2;
    if (carries(target, kInnerSphereAntiMissile) && carries(target, kInnerSphereAntiMissileAmmo)) return 1;
    return 0;
}

// A target standing inside a building (not on its deck) is covered by it for
// the whole call.
void findBuildingCover(Resolution& r) {
    const UnitRecord& target = *r.target;
    const HexCell* cell = cellAt(target.x, target.y);
    const BuildingRecord* building = findBuildingAtHex(target.x, target.y);
    if (!cell || !building || (cell->terrain & kTerrainDeck)) return;
    if (target.level < cell->groundLevel || target.level >= cell->topLevel) return;
    r.coverPool = (building->startCf + 9) / 10;
    r.coverColumn = target.x;
    r.coverRow = target.y;
}

// A ram whose target is gone is dropped: the mark goes, and no charge or
// jump attack is rolled against nobody.
void appendRam(Resolution& r) {
    UnitRecord& acting = *r.acting;
    if (!r.target) {
        acting.statusMarks[kMarkRamming] = 0;
        return;
    }
    if (r.count >= kShotsPerBlock) return;
    const bool jump = acting.moveMode == kMoveJump;
    int32_t sector = 0;
    int32_t toHit = computePhysicalToHit(&acting, r.target, sector);
    if (!jump) toHit += acting.pilotingSkill - r.target->pilotingSkill;
    const int32_t damage = jump ? acting.tonnage / 10 * 3 : (acting.tonnage + 9) / 10 * (acting.hexesMoved + 1);
    // A Zuffi of 1 is no shared seed; a fresh draw would differ between peers
    // (the shot window draws only where it is shown), the per-unit value
    // is the same on every machine.
    const int32_t seed = seeds.Zuffi == 1 ? acting.unitSeed : seeds.Zuffi;
    acting.shots[r.block][r.count] =
        DeclaredShot{jump ? kJumpAttack : kCharge, kLocCentreTorso, toHit, 1, damage, 0, 1, kRamSlotReference, seed, 0};
    r.ramSector = sector;
    acting.shotCount[r.block] = static_cast<int16_t>(++r.count);
}

void jamWeapon(Resolution& r, const DeclaredShot& shot) {
    appendReportf(r.attackerReport, "%s (%s) %s", nameText(shot.item), nameText(kLocationNameBase + shot.location),
                  interfaceText(361));
    UnitRecord* copy = r.attackerCopy;
    if (!copy) return;
    // The row's location code names a rear mount or a vehicle side; the
    // weapon itself sits where its slot reference points.
    if (copy->kind == kUnitMech) {
        const int32_t location = shot.slotRef / 256;
        if (shot.slotRef >= 0 && location < kLocationCount && killBauteil(copy, location, shot.item, r.attackerReport))
            lookUpCopiesAgain(r);
        return;
    }
    if (shot.slotRef < 0 || shot.slotRef >= flatSlotCount(*copy)) return;
    CriticalSlot& slot = flatSlot(*copy, shot.slotRef);
    if (slot.item == shot.item) slot = CriticalSlot{0, 0};
}

int32_t antiMissileDefence(Resolution& r, const DeclaredShot& shot, int32_t toHit, int32_t roll,
                           int32_t missiles) {
    UnitRecord* copy = r.targetCopy;
    if (r.antiMissile == 0 || !copy || copy->statusMarks[kMarkAmsUsed] || !isAntiMissileTarget(shot.item)) return 0;
    if (isStreakLauncher(shot.item) && toHit > roll) return 0;
    int32_t shotDown = r.antiMissile == 1 ? rollDie() : rollTwoDice();
    shotDown = std::min(shotDown, missiles);
    if (optionOn(kOptShowCompleteOwnMessages))
        appendReportf(r.targetReport, "\f%d %s %d %s\f", missiles, interfaceText(548), shotDown, interfaceText(290));
    const int32_t spent = rollDie() * 2;
    removeItemCount(copy, r.antiMissile == 1 ? kInnerSphereAntiMissileAmmo : kClanAntiMissileAmmo, spent);
    copy->statusMarks[kMarkAmsUsed] = 1;
    copy->heat += 1;
    return shotDown;
}

void resolveMiss(Resolution& r, DeclaredShot& shot) {
    shot.damage = -1;
    if (shot.item == kKick) {
        if (r.attackerCopy) addPilotingCheck(r.attackerCopy, 0, 370);
        return;
    }
    const HexCell* cell = r.target ? cellAt(r.target->x, r.target->y) : nullptr;
    const int32_t kind = cell ? terrainKind(*cell) : terrainOpen;
    if (cell && (kind == terrainLightWoods || kind == terrainHeavyWoods) && cell->groundLevel + 2 > r.target->level) {
        if (!clearsWoods(shot.item)) return;
        const int32_t woodsRoll = rollTwoDice();
        if (woodsRoll > 8) {
            clearWoods(r.target->x, r.target->y);
        } else if (woodsRoll < 4) {
            setHexOnFire(r.target->x, r.target->y, 0);
        }
        return;
    }
    if (shot.item != kJumpAttack) return;
    if (r.attackerCopy) {
        r.attackerCopy->statusMarks[kMarkProne] = 1;
        if (einheitstuerzt(r.attackerCopy, r.attackerReport)) lookUpCopiesAgain(r);
    }
    if (r.targetCopy) displaceAround(r.targetCopy);
    lookUpCopiesAgain(r);
}

// The building around the target takes what it can of the damage.
int32_t absorbByBuilding(Resolution& r, int32_t damage) {
    if (r.coverPool <= 0) return damage;
    BuildingRecord* building = findBuildingAtHex(r.coverColumn, r.coverRow);
    if (!building) {
        r.coverPool = 0;
        return damage;
    }
    if (damage > r.coverPool) {
        building->cf -= r.coverPool;
        const int32_t rest = damage - r.coverPool;
        appendReportf(r.targetReport, "%d %s %d\f", r.coverPool, interfaceText(365), rest);
        r.coverPool = 0;
        return rest;
    }
    building->cf -= damage;
    r.coverPool -= damage;
    appendReport(r.targetReport, interfaceText(364));
    return 0;
}

void applyHitDamage(Resolution& r, const DeclaredShot& shot, int32_t damage, int32_t group) {
    const UnitRecord& acting = *r.acting;
    const UnitRecord& target = *r.target;
    int32_t sector = acting.sector[r.block];
    int32_t offset = 0;
    if (shot.item == kCharge) {
        sector = r.ramSector;
        group = 5;
    } else if (shot.item == kJumpAttack) {
        sector = r.ramSector;
        offset = 4;
        group = 5;
    } else if (shot.item == kPunch) {
        if (acting.kind == kUnitMech && target.kind == kUnitMech && !target.statusMarks[kMarkProne]) {
            if (target.level == acting.level) offset = 4;
            else if (target.level == acting.level + 1) offset = 8;
        }
    } else if (shot.item == kKick) {
        if (target.level == acting.level) offset = 8;
        else if (target.level == acting.level - 1) offset = 4;
    }
    const int32_t direction = hitDirection(sector, offset);
    UnitRecord* copy = r.targetCopy;
    if (shot.fireMode == 4) {
        const bool wasBurning = copy->burnTurns > 0;
        copy->burnTurns = static_cast<int16_t>(std::min(copy->burnTurns + damage / 2 * 3, kMaxBurnTurns));
        if (!wasBurning) addExplosionSparks(copy);
        return;
    }
    if (group < 1) group = kAllAsOneGroup;
    if (machSchaden(copy, damage, group, direction, r.targetReport)) {
        lookUpCopiesAgain(r);
        return;
    }
    if (shot.item == kKick && copy->kind == kUnitMech && !copy->statusMarks[kMarkProne])
        addPilotingCheck(copy, 0, 366);
}

// The attacker of a charge or jump attack takes its own share and pushes the
// target on when the target can give way.
void ramAftermath(Resolution& r, bool jump) {
    UnitRecord& acting = *r.acting;
    const int32_t selfDamage = ((jump ? acting.tonnage : r.target->tonnage) + 9) / 10;
    if (r.attackerCopy) {
        if (jump || optionOn(kOptShowCompleteOwnMessages))
            appendReportf(r.attackerReport, "%s %d\f", interfaceText(jump ? 368 : 367), selfDamage);
        if (machSchaden(r.attackerCopy, selfDamage, 5, jump ? 8 : 0, r.attackerReport)) lookUpCopiesAgain(r);
    }
    UnitRecord* copy = r.targetCopy;
    if (!copy || !canDisplace(copy, copy->x, copy->y, acting.facing, copy->level, 1)) return;
    displaceUnit(&acting, acting.x, acting.y, acting.facing, acting.level, 1, jump ? 1 : 0, 1);
    lookUpCopiesAgain(r);
}

void resolveHit(Resolution& r, const DeclaredShot& shot, int32_t cluster, int32_t missiles, char* result,
                std::size_t resultSize) {
    const UnitRecord& acting = *r.acting;
    const int32_t item = shot.item;
    int32_t damage = shot.damage;
    int32_t group = kAllAsOneGroup;
    if (isClusterLauncher(item)) {
        if (r.target && r.target->kind == kUnitBuilding && isAdjacentHex(acting.x, acting.y, r.target->x, r.target->y)) {
            cluster = 12;
        } else {
            if ((r.target && r.target->statusMarks[kMarkNarc]) ||
                hasArtemisFeed(&acting, item, shot.location, shot.slotRef))
                cluster += 2;
            cluster = std::min(cluster, 12);
        }
    }
    const int32_t lbxColumn = lbxClusterColumn(item);
    if (shot.fireMode == 1 && lbxColumn >= 0) {
        damage = lookupClusterHits(lbxColumn, cluster);
        group = 1;
    } else if (isSrmLauncher(item)) {
        damage = std::min(lookupClusterHits(clusterColumn(missiles), cluster), missiles) * 2;
        group = 2;
    } else if (isLrmLauncher(item)) {
        damage = std::min(lookupClusterHits(clusterColumn(missiles), cluster), missiles);
        group = 5;
    } else if (inRange(item, 135, 139)) {
        group = 5;
    } else if (item == kBattleArmourMissiles) {
        damage = missiles <= 0 ? 0 : missiles == 1 ? 2 : damage * lookupBattleArmourMissileHits(cluster, missiles / 2);
        group = 2;
    } else if (inRange(item, 140, 142)) {
        group = damage;
        const int32_t troopers = lookupBattleArmourTrooperHits(cluster, countIntactLocations(&acting));
        if (r.target && isInfantry(*r.target) && acting.slots[0][0].item == 2) {
            damage = 0;
            for (int32_t i = 0; i < troopers; ++i) damage += rollDie();
            group = kAllAsOneGroup;
        } else {
            damage *= troopers;
        }
    }
    if (r.target && isInfantry(*r.target)) {
        if (item == 26 || item == 62) damage = rollTwoDice();
        const HexCell* cell = cellAt(r.target->x, r.target->y);
        if (cell && (terrainKind(*cell) == terrainOpen || terrainKind(*cell) == terrainRoad)) damage *= 2;
    }
    const std::size_t used = std::strlen(result);
    if (shot.fireMode == 2 && cluster >= 8) {
        group = damage;
        damage *= 2;
        std::snprintf(result + used, resultSize - used, "  2*%s  %2d", interfaceText(362), damage);
    } else {
        std::snprintf(result + used, resultSize - used, "    %s  %2d", interfaceText(362), damage);
    }
    if (optionOn(kOptShowCompleteOwnMessages)) {
        if (group == kAllAsOneGroup)
            appendReportf(r.targetReport, "%s, %s: %d\f", nameText(item), interfaceText(252), damage);
        else
            appendReportf(r.targetReport, "%s, %s: %d, %s: %d\f", nameText(item), interfaceText(252), damage,
                          interfaceText(318), group);
    }
    r.totalDamage += damage;
    if (item == 38 || item == 76) {
        if (r.targetCopy) r.targetCopy->statusMarks[kMarkNarc] = 1;
        appendReport(r.targetReport, interfaceText(363));
        appendReport(r.attackerReport, interfaceText(363));
    }
    damage = absorbByBuilding(r, damage);
    if (damage > 0 && r.targetCopy) applyHitDamage(r, shot, damage, group);
    if ((item == kCharge || item == kJumpAttack) && r.target) ramAftermath(r, item == kJumpAttack);
}

void pilotingAfterRam(Resolution& r, int32_t item) {
    if (item != kCharge && item != kJumpAttack) return;
    const bool jump = item == kJumpAttack;
    if (r.targetCopy && !r.targetCopy->statusMarks[kMarkProne]) addPilotingCheck(r.targetCopy, 2, jump ? 373 : 371);
    if (r.attackerCopy && !r.attackerCopy->statusMarks[kMarkProne])
        addPilotingCheck(r.attackerCopy, jump ? 4 : 2, jump ? 374 : 372);
}

void resolveShot(Resolution& r, int32_t index) {
    UnitRecord& acting = *r.acting;
    DeclaredShot& shot = acting.shots[r.block][index];
    const auto [roll, cluster, resolvable] = rollShotDice(acting, shot, index, r.shown);
    if (!resolvable) return;
    const int32_t item = shot.item;
    if (shot.fireMode == 2 && roll == 2) jamWeapon(r, shot);
    // Slug ammunition's penalty stays in the shot, so reports and saved
    // games show the number that was rolled against.
    if (shot.fireMode == 3) ++shot.toHit;
    const int32_t toHit = shot.toHit;
    if (r.shown) drawShotName(index, shot);
    char line[256];
    std::snprintf(line, sizeof line, "%2d %2d", toHit, roll);
    const int32_t missiles = item == kBattleArmourMissiles ? 2 * countIntactLocations(&acting)
                                                           : getMissilesPerLauncher(item);
    const int32_t shotDown = antiMissileDefence(r, shot, toHit, roll, missiles);
    const bool hit = toHit <= roll;
    if (hit) {
        resolveHit(r, shot, cluster, missiles - shotDown, line, sizeof line);
    } else {
        appendMissText(line, sizeof line);
        resolveMiss(r, shot);
    }
    if (r.shown) drawShotLine(3, index, line);
    spendShot(acting, r.block, index, r.attackerCopy, hit);
    if (shot.fireMode == 4 && r.target) setHexOnFire(r.target->x, r.target->y, 4);
    breakClubAfterHit(item, hit, r.attackerCopy);
    if (hit) pilotingAfterRam(r, item);
}

// The target owner's lines of this call also go to the attacker's owner,
// under a header naming the target.
void copyLinesToAttacker(Resolution& r, int32_t targetEnd, int32_t& attackerStart, int32_t& attackerEnd) {
    removeReportHeaderIfLast(r.attackerReport, attackerStart, attackerEnd);
    addReportLine(r.attackerReport, r.target->typeName, &attackerStart, &attackerEnd);
    // The buffer is one NUL-terminated string, so the lines after the
    // header are its tail.
    if (reportLength(r.targetReport) > targetEnd) appendReport(r.attackerReport, r.targetReport->text + targetEnd);
}

}  // namespace

void resolveWeaponFire() {
    UnitRecord* acting = interfaceState.actingUnit;
    if (!acting) return;
    Resolution r{};
    r.acting = acting;
    r.block = acting->shotCount[0] > 0 || acting->statusMarks[kMarkRamming] ? 0 : 1;
    r.count = usableShotCount(*acting, r.block);

    int32_t targetStart = 0, targetEnd = 0;
    r.target = findTargetUnit(acting->target[r.block], 0);
    if (!r.target) {
        logFormat("GANZ GROSSER FEHLER!!! killer ist %s, hat aber kein ziel!", acting->typeName);
    } else {
        r.targetReport = reportBufferOf(r.target->owner);
        addReportPosLine(r.targetReport, r.target->unitId, acting->unitId, r.target->typeName, &targetStart,
                         &targetEnd);
        r.antiMissile = antiMissileSystem(*r.target);
        r.targetCopy = findUnitById(r.target->unitId, 1);
        findBuildingCover(r);
    }
    if (acting->statusMarks[kMarkRamming]) appendRam(r);

    int32_t attackerStart = 0, attackerEnd = 0;
    r.attackerReport = reportBufferOf(acting->owner);
    addReportLine(r.attackerReport, acting->typeName, &attackerStart, &attackerEnd);
    r.attackerCopy = findUnitById(acting->unitId, 1);

    r.shown = isLocalHumanPlayer(acting->owner);
    if (r.shown) prepareShotLines(r.count);
    for (int32_t i = 0; i < r.count; ++i) resolveShot(r, i);
    if (r.shown) paintShotTotals(r.totalDamage, true);

    if (r.target && optionOn(kOptShowCompleteOtherMessages) && r.targetReport != r.attackerReport)
        copyLinesToAttacker(r, targetEnd, attackerStart, attackerEnd);
    if (r.target) removeReportHeaderIfLast(r.targetReport, targetStart, targetEnd);
    removeReportHeaderIfLast(r.attackerReport, attackerStart, attackerEnd);
    if (r.target) clearReportIfNotLocalHuman(r.target->owner);
    clearReportIfNotLocalHuman(acting->owner);

    if (r.shown) pushShotWindows(r.count, true);
    setModeAfterResolution(r.shown);
    finishResolvedBlock(*acting, r.block, r.count, r.attackerCopy);
}
