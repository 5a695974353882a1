// Hex attack resolution: shots declared against a hex instead of a unit.
// They hit buildings and the infantry inside, set buildings and woods on
// fire, clear woods, lay minefields and pick up clubs; dice, ammunition, heat
// and the shot window follow the rules of weapon fire.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rules/buildings.h"
#include "rules/resolution_support.h"

namespace {

// Kind codes passed to resolveHexAttack; they pick which effect a hit has on the target hex (kinds
// 1 and 2 also damage the building there).
constexpr int32_t kKindBuilding = 1;
constexpr int32_t kKindBuildingFire = 2;
constexpr int32_t kKindClearWoods = 3;
constexpr int32_t kKindWoodsFire = 4;
constexpr int32_t kKindMinefield = 6;
constexpr int32_t kKindPickUpLimb = 9;
constexpr int32_t kKindPickUpTree = 10;
constexpr int32_t kKindPickUpGirder = 11;

// Item ids compared against shot.item: 143 scales damage from the battle armour missile table, 160
// brings a piloting check on a miss, 165 prints a pick-up text instead of damage.
constexpr int32_t kBattleArmourMissiles = 143;
constexpr int32_t kKick = 160;
constexpr int32_t kPickUp = 165;

// Both bounds are inclusive, so inRange(item, 140, 142) matches 140, 141 and 142.
bool inRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// Mines a minefield missile lays: the launcher's size, 20 for the largest.
int32_t minefieldDensity(int32_t item) {
    // Any id not listed, launcher or not, falls to 20; for example item 35 or 73 lays 10.
    switch (item) {
    case 34: case 72: return 5;
    case 35: case 73: return 10;
    case 36: case 74: return 15;
    default: return 20;
    }
}

void layMinefieldOf(int32_t column, int32_t row, int32_t owner, int32_t item) {
    layMinefield(column, row, owner, minefieldDensity(item));
}

void igniteHex(int32_t item) {
    tryIgniteByWeapon(interfaceState.attackHex[0], interfaceState.attackHex[1], item);
}

void attackWoodsOfHex(int32_t item) {
    attackWoods(interfaceState.attackHex[0], interfaceState.attackHex[1], item);
}

// The club a unit picks up goes into its right shoulder's state word, and its
// model shows it.
void takeClub(UnitRecord* copy, int32_t clubKind, int32_t clubModel) {
    // With no copy of the attacker found, nothing changes and no model is attached.
    if (!copy) return;
    copy->slots[kLocRightArm][0].state = clubKind;
    if (dataFileCalls.attachClub) dataFileCalls.attachClub(unitObject(*copy), clubModel);
}

// block is the shot block (0 or 1) being resolved, shown says whether shot lines are drawn, and
// totalDamage sums every shot so the building can take it once after the loop.
struct HexResolution {
    UnitRecord* acting;
    UnitRecord* attackerCopy;
    int32_t block;
    int32_t kind;
    bool shown;
    int32_t totalDamage;
};

void applyHexHit(HexResolution& r, const DeclaredShot& shot, int32_t cluster, char* line, std::size_t lineSize) {
    const UnitRecord& acting = *r.acting;
    const int32_t item = shot.item;
    const int32_t column = interfaceState.attackHex[0];
    const int32_t row = interfaceState.attackHex[1];
    int32_t damage = shot.damage;
    // Artemis adds 2 to the cluster roll, capped at 12, so 11 becomes 12; an adjacent target then
    // forces 12 whatever the roll was.
    if (isClusterLauncher(item)) {
        if (hasArtemisFeed(&acting, item, shot.location, shot.slotRef)) cluster = std::min(cluster + 2, 12);
        if (isAdjacentHex(acting.x, acting.y, column, row)) cluster = 12;
    }
    const int32_t lbxColumn = lbxClusterColumn(item);
    // LB-X in fire mode 1 and LRMs take the cluster table value as damage, SRMs twice it; the two
    // battle armour cases instead multiply the shot's own damage by a table value indexed by
    // intact locations.
    if (shot.fireMode == 1 && lbxColumn >= 0) {
        damage = lookupClusterHits(lbxColumn, cluster);
    } else if (isSrmLauncher(item)) {
        damage = 2 * lookupClusterHits(srmColumn(item), cluster);
    } else if (isLrmLauncher(item)) {
        damage = lookupClusterHits(lrmColumn(item), cluster);
    } else if (item == kBattleArmourMissiles) {
        damage *= lookupBattleArmourMissileHits(cluster, countIntactLocations(&acting));
    } else if (inRange(item, 140, 142)) {
        damage *= lookupBattleArmourTrooperHits(cluster, countIntactLocations(&acting));
    }
    // Appends to the to-hit and roll text already in line, within the same buffer.
    const std::size_t used = std::strlen(line);
    if (item == kPickUp) {
        std::snprintf(line + used, lineSize - used, "%s", interfaceText(380));
    } else if (shot.fireMode == 2 && cluster >= 8) {
        damage *= 2;
        std::snprintf(line + used, lineSize - used, "  2*%s  %2d", interfaceText(362), damage);
        if (r.kind == kKindBuildingFire || r.kind == kKindWoodsFire) igniteHex(item);
        if (r.kind == kKindClearWoods) attackWoodsOfHex(item);
    } else {
        std::snprintf(line + used, lineSize - used, "    %s  %2d", interfaceText(362), damage);
    }
    // Fire mode 4 skips these effects; resolveHexShot sets the hex on fire for it on hit and miss
    // alike.
    if (shot.fireMode != 4) {
        switch (r.kind) {
        case kKindBuildingFire:
        case kKindWoodsFire: igniteHex(item); break;
        case kKindClearWoods: attackWoodsOfHex(item); break;
        case kKindPickUpLimb:
            // Without an attacker copy the limb stays on the hex, since nothing could hold it.
            if (!r.attackerCopy) break;
            removeSceneryByName(column, row, "arm");
            takeClub(r.attackerCopy, 2, 0);
            break;
        case kKindPickUpTree: takeClub(r.attackerCopy, 1, 1); break;
        case kKindPickUpGirder: takeClub(r.attackerCopy, 3, 2); break;
        case kKindMinefield: layMinefieldOf(column, row, acting.owner, item); break;
        default: break;
        }
    }
    // Pick-up hits also add their damage to the total.
    r.totalDamage += damage;
}

void resolveHexShot(HexResolution& r, int32_t index) {
    UnitRecord& acting = *r.acting;
    DeclaredShot& shot = acting.shots[r.block][index];
    // An unresolvable shot is dropped before any drawing, ammunition or heat is spent.
    const auto [roll, cluster, resolvable] = rollShotDice(acting, shot, index, r.shown);
    if (!resolvable) return;
    if (r.shown) drawShotName(index, shot);
    char line[256];
    std::snprintf(line, sizeof line, "%2d %2d", shot.toHit, roll);
    // Equal counts as a hit: to-hit 8 with a roll of 8 hits.
    const bool hit = shot.toHit <= roll;
    if (hit) {
        applyHexHit(r, shot, cluster, line, sizeof line);
    } else {
        // The hit phase shows a stored damage of -1 as a miss.
        shot.damage = -1;
        appendMissText(line, sizeof line);
        // A missed minefield lands on one of the six neighbours at random; getNeighbourHex does
        // not check whether it is on the map.
        if (r.kind == kKindMinefield) {
            const int32_t direction = gameRand() % 6;
            int32_t column = 0, row = 0;
            getNeighbourHex(interfaceState.attackHex[0], interfaceState.attackHex[1], direction, column, row);
            layMinefieldOf(column, row, acting.owner, shot.item);
        }
        if (shot.item == kKick && r.attackerCopy) addPilotingCheck(r.attackerCopy, 0, 370);
    }
    if (r.shown) drawShotLine(3, index, line);
    if (shot.fireMode == 4 && isOnMap(interfaceState.attackHex[0], interfaceState.attackHex[1])) {
        HexCell& cell = mapState.hexGrid[interfaceState.attackHex[0]][interfaceState.attackHex[1]];
        // A hex already burning is reset to 4 turns; a hex with the burning bit but no turns left
        // is left as it is.
        if (cell.fireDuration >= 1) {
            cell.fireDuration = 4;
        } else if (!(cell.terrain & kTerrainBurning)) {
            setHexOnFire(interfaceState.attackHex[0], interfaceState.attackHex[1], 4);
        }
    }
    // Spending runs after the line is drawn, and the club check after spending, on hit or miss.
    spendShot(acting, r.block, index, r.attackerCopy, hit);
    breakClubAfterHit(shot.item, hit, r.attackerCopy);
}

// The infantry inside share the building's damage by its kind: light
// buildings pass most of it, hardened ones none.
int32_t infantryShare(int32_t terrain, int32_t total) {
    switch (terrain) {
    // Shares round up: a total of 10 gives 8 in a light, 5 in a medium, 3 in a heavy building, 0
    // in a hardened one.
    case terrainLightBuilding: return (3 * total + 3) / 4;
    case terrainMediumBuilding: return (total + 1) / 2;
    case terrainHeavyBuilding: return (total + 3) / 4;
    default: return 0;
    }
}

void damageBuildingOnHex(const HexResolution& r) {
    const int32_t column = interfaceState.attackHex[0];
    const int32_t row = interfaceState.attackHex[1];
    if (!isOnMap(column, row)) return;
    // The share uses the summed damage of every shot, and the infantry are hit before the
    // building.
    const int32_t share = infantryShare(terrainKind(mapState.hexGrid[column][row]), r.totalDamage);
    damageInfantryInBuilding(column, row, 1, share, r.acting->owner, 1);
    // A building already gone takes nothing.
    BuildingRecord* building = findBuildingAtHex(column, row);
    if (building) damageBuilding(building, r.totalDamage, 0);
}

}  // namespace

void resolveHexAttack(int32_t kind) {
    UnitRecord* acting = interfaceState.actingUnit;
    if (!acting) return;
    HexResolution r{};
    r.acting = acting;
    r.kind = kind;
    // Block 0 is used while it holds any shots, otherwise block 1.
    r.block = acting->shotCount[0] > 0 ? 0 : 1;
    r.shown = isLocalHumanPlayer(acting->owner);
    const int32_t count = usableShotCount(*acting, r.block);

    ReportBuffer* attackerReport = reportBufferOf(acting->owner);
    int32_t headerStart = 0, headerEnd = 0;
    addReportLine(attackerReport, acting->typeName, &headerStart, &headerEnd);
    r.attackerCopy = findUnitById(acting->unitId, 1);
    if (r.shown) prepareShotLines(count);
    // Shots resolve in their declared order, all adding to r.totalDamage.
    for (int32_t i = 0; i < count; ++i) resolveHexShot(r, i);
    if (r.shown) paintShotTotals(r.totalDamage, true);
    // Drops the unit's report header again when no line was added after it.
    removeReportHeaderIfLast(attackerReport, headerStart, headerEnd);
    // Only the building kinds damage the building, once, after every shot has resolved.
    if (kind == kKindBuilding || kind == kKindBuildingFire) {
        damageBuildingOnHex(r);
        // Infantry firing at the building it stands in shares the damage.
        r.attackerCopy = findUnitById(acting->unitId, 1);
    }

    if (r.shown) pushShotWindows(count, true);
    setModeAfterResolution(r.shown);
    finishResolvedBlock(*acting, r.block, count, r.attackerCopy);
}
