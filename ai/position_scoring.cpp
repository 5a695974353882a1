// Position scoring and choice: each position the search found is scored by
// the damage the enemies can be expected to deal there against the armour
// the unit shows them, by the damage the unit can deal from there against
// its target's armour, and by the goals; lower is better. The choice adds
// the distance from the range the unit wants and draws among the best.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ai/ai.h"
#include "ai/ai_support.h"
#include "datafiles/datafiles.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "rules/attack_support.h"
#include "rules/hexmap.h"
#include "rules/item_tables.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"
#include "unitdesigner/construction.h"

PositionScoring positionScoring;

namespace {

// Expected damage is multiplied by this in the unit's own attack score, so each point the unit can
// deal counts one and a half times against the target armour it meets.
constexpr float kAttackWeight = 1.5f;
// Expected enemy damage is tripled against the armour the unit shows, so a position under fire
// costs more than a position with armour gains.
constexpr float kThreatWeight = 3.0f;
// Straight-line distance on the x, y coordinates within which a guarded unit counts as covered;
// each unit beyond it adds 2 to a node's score.
constexpr float kNearGoalUnit = 20.0f;
// Radius around an area goal's centre inside which nodes gain; the gain shrinks with distance.
constexpr float kNearArea = 40.0f;
// The to-hit movement terms 0 to 4 that the hexes moved can give.
constexpr int32_t kMovedTerms = 5;

// Indexed as the side tables are: 0 front, 1 left, 2 rear, 3 right.
struct SideArmour {
    float side[4];
};

// The armour an attack from each side meets, weighed by the odds of the
// hit locations; vehicles show half their side and a fifth of the turret.
SideArmour armourBySide(const UnitRecord& unit) {
    SideArmour armour{};
    // Units that are neither mechs nor vehicles keep zero on every side, so only the expected
    // damage moves their scores.
    for (int32_t s = 0; s < 4; ++s) {
        if (unit.kind == kUnitMech) {
            // Eleven rolls cover the 2d6 results 2 to 12, each weighted by its odds from
            // dice2d6Odds.
            for (int32_t roll = 0; roll < 11; ++roll)
                armour.side[s] += float(unit.armour[hitLocationTable[s][roll]]) * dice2d6Odds[roll];
        } else if (isVehicleKind(unit.kind)) {
            // For example, side armour 20 and turret armour 10 give 20 x 0.5 + 10 x 0.2 = 12.
            armour.side[s] = float(unit.armour[s]) * 0.5f + float(unit.armour[4]) * 0.2f;
        }
    }
    return armour;
}

// A unit that has already acted this phase weighs fully; one still to act weighs 0.75.
float unitWeight(const UnitRecord& unit) { return unit.done ? 1.0f : 0.75f; }

// Keeps a side outside 0 to 3 from reading past the four armour values.
int32_t sideIndex(int32_t side) { return std::clamp(side, 0, 3); }

// The to-hit term of the hexes moved.
int32_t movedTerm(int32_t hexes) {
    // Starting from zero leaves only the hexes-moved part of the to-hit sum.
    ToHitSum term{0, false};
    addHexesMoved(term, hexes);
    return term.value;
}

// The weapons of a unit as they were listed, ready to be estimated again
// and again.
struct WeaponTable {
    // A copy of the global attack options; the estimates rewrite or clear the global rows, so each
    // estimate needs restore() first.
    AttackOptionTable rows;
    bool any() const { return rows.count > 0; }
    void restore() const { attackOptions = rows; }
};

// Replaces the global attack options with this unit's rows, so any earlier listing is lost.
WeaponTable listedWeapons(UnitRecord& unit) {
    listWeaponOptions(&unit);
    useExpectedDamage();
    return WeaponTable{attackOptions};
}

// The unit standing at a position it may reach, facing and twisted one way.
UnitRecord unitAt(const UnitRecord& unit, int32_t x, int32_t y, int32_t height, int32_t facing) {
    // The estimate works on a copy, so the real unit's place and facings stay unchanged.
    UnitRecord copy = unit;
    copy.x = x;
    copy.y = y;
    copy.level = height;
    copy.facing = facing;
    copy.torsoFacing = facing;
    return copy;
}

float distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const float dx = float(x1 - x2);
    const float dy = float(y1 - y2);
    return std::sqrt(dx * dx + dy * dy);
}

// The enemies of the acting player in its list, with their weapons.
struct Threat {
    const UnitRecord* enemy;
    WeaponTable weapons;
    float weight;
};

// Enemies with no weapon rows are left out. Listing each enemy overwrites attackOptions, so the
// table holds the last enemy's rows afterwards.
std::vector<Threat> threatsToActingPlayer() {
    std::vector<Threat> threats;
    const int32_t player = phaseState.aktPlr;
    if (!validPlayer(player)) return threats;
    for (UnitRecord* other = unitState.unitLists[player]; other; other = listNext(*other)) {
        if (!isEnemy(player, other->owner)) continue;
        WeaponTable weapons = listedWeapons(*other);
        if (weapons.any()) threats.push_back({other, weapons, unitWeight(*other)});
    }
    return threats;
}

// What one enemy adds to the nodes of one cell of the visited table (one
// hex and height, up to six facings).
void addThreat(const Threat& threat, int32_t unitKind, MoveNode* const* facings, const SideArmour& armour) {
    // One estimate per movement term, cached across the facings. All six facings share the place
    // and height, so only the hexes moved can change the to-hit numbers.
    float expected[kMovedTerms];
    bool estimated[kMovedTerms] = {};
    for (int32_t f = 0; f < kSearchFacings; ++f) {
        MoveNode* node = facings[f];
        if (!node) continue;
        // Nodes whose steps give the same movement term share one estimate.
        const int32_t term = std::clamp(movedTerm(node->stepCount), 0, kMovedTerms - 1);
        if (!estimated[term]) {
            threat.weapons.restore();
            estimateEnemyToHit(threat.enemy, unitKind, node->x, node->y, node->height, node->stepCount);
            expected[term] = optionsExpectedDamage();
            estimated[term] = true;
        }
        // The side table comes from the latest estimate at this cell and against this enemy, so a
        // cached term still reads a side for this facing.
        const float side = armour.side[sideIndex(positionScoring.sideTable[f])];
        // With expected damage 10, side armour 20 and weight 1, the node gains 3 x 10 - 20 = 10.
        // When the enemy cannot hit, the node loses half the side armour instead, so unseen
        // positions score lower and are preferred.
        const float e = expected[term];
        if (e > 0.0f)
            node->score += (kThreatWeight * e - side) * threat.weight;
        else
            node->score += -side * threat.weight * 0.5f;
    }
}

// Every node of the result list, by its own estimate.
template <class Score>
void scoreEachNode(Score score) {
    for (MoveNode* node = positionSearch.results; node; node = node->next) score(*node);
}

// Some node lies within the limit of the point.
bool isNodeNear(int32_t x, int32_t y, float limit) {
    // Any single node within the limit is enough, however many lie far away.
    for (const MoveNode* node = positionSearch.results; node; node = node->next)
        if (distance(node->x, node->y, x, y) <= limit) return true;
    return false;
}

void penalizeFarNodes(int32_t x, int32_t y, float limit) {
    scoreEachNode([&](MoveNode& node) {
        const float d = distance(node.x, node.y, x, y);
        // With limit 20 and distance 25, the node gains (25 - 20) x 2 = 10.
        if (d > limit) node.score += (d - limit) * 2.0f;
    });
}

void favourNearNodes(int32_t x, int32_t y, float limit) {
    scoreEachNode([&](MoveNode& node) {
        const float d = distance(node.x, node.y, x, y);
        // With limit 40 and distance 10, the node loses (40 - 10) / 3 = 10.
        if (d < limit) node.score -= (limit - d) / 3.0f;
    });
}

// score x 10 as the choice counts it, kept inside 32 bits.
int64_t tenfold(float score) {
    // trunc rounds toward zero. The clamp keeps the value inside int32 before the conversion.
    const float v = std::trunc(score * 10.0f);
    return int64_t(std::clamp(v, -2.0e9f, 2.0e9f));
}

}  // namespace

void useExpectedDamage() {
    for (int32_t i = 0; i < attackOptionRows(); ++i) {
        AttackOption& row = attackOptions.rows[i];
        // Only items 16 to 88 are replaced; every other row keeps the damage it was listed with.
        if (row.item >= 16 && row.item <= 88) row.damage = lookupExpectedDamage(row.item);
    }
}

float optionsExpectedDamage() {
    float sum = 0.0f;
    for (int32_t i = 0; i < attackOptionRows(); ++i) {
        const AttackOption& row = attackOptions.rows[i];
        // Rows with fire mode 0 or less are not in the set being fired and add nothing.
        if (row.fireMode <= 0) continue;
        // The to-hit number is clamped to 0 to 13, so any number outside that range still indexes
        // the odds table.
        sum += float(row.damage) * dice2d6AtLeast[std::clamp(row.toHit, 0, 13)];
    }
    return sum;
}

void estimateEnemyToHit(const UnitRecord* enemy, int32_t unitKind, int32_t x, int32_t y, int32_t height,
                        int32_t movedHexes) {
    const UnitRecord& e = *enemy;
    const bool mech = unitKind == kUnitMech;
    // The target is aimed at one level above the hex height; a mech is first aimed one level
    // higher still.
    const int32_t legs = height + 1;
    const int32_t eye = unitTopLevel(e);
    const uint8_t mayBeInside = unitKind < kUnitInfantryFirst ? 1 : 0;
    int32_t bearing = 0;
    int32_t range = 0;
    int32_t m = checkLineOfSight(e.x, e.y, eye, x, y, legs + (mech ? 1 : 0), 0, bearing, range, mayBeInside);
    bool cover = false;
    // When a mech's upper aim is blocked but its legs can be seen, the shot stays possible with
    // the +3 cover term.
    if (m >= kToHitBlocked && mech) {
        m = checkLineOfSight(e.x, e.y, eye, x, y, legs, 0, bearing, range, mayBeInside);
        cover = m < kToHitBlocked;
    }
    // After a blocked line, the cleared options give zero expected damage, so addThreat subtracts
    // half the front armour for every facing.
    if (m >= kToHitBlocked) {
        // Nothing to see: the unit shows its front.
        std::fill(std::begin(positionScoring.sideTable), std::end(positionScoring.sideTable), 0);
        clearAttackOptions();
        return;
    }
    // A line that is open but not fully open to the legs also counts as cover.
    if (!cover) cover = !hasLineOfSight(e.x, e.y, eye, x, y, legs, 0, 1);
    for (int32_t f = 0; f < kSearchFacings; ++f) {
        if (mech)
            attackSectorMech(bearing, f);
        else
            attackSector(bearing, f);
        // Each facing of the unit records which of its sides this enemy's bearing strikes.
        positionScoring.sideTable[f] = shotInfoState.attackSectorResult;
    }
    ToHitSum c{m, false};
    if (standsInWater(e.x, e.y, e.level)) c.value += 1;
    // Standing in water lowers the enemy's to-hit number against the unit by one; an enemy in
    // water raises its own by one.
    if (standsInWater(x, y, height)) c.value -= 1;
    if (cover) c.value += 3;
    addHexesMoved(c, movedHexes);
    if (unitKind == kUnitBattleArmour && e.kind < kUnitInfantryFirst) c.value += 1;
    addPlayerModifier(c, e);
    // This is read before the attacker modifiers are added, while row 0 is still the first listed
    // option.
    const bool firstIsWeapon = attackOptionRows() > 0 && attackOptions.rows[0].item < 88;
    if (attackerModifiersApply()) addAttackerModifiers(c, e, MovementTerm::unitAttack);

    RowRules rules;
    rules.attacker = enemy;
    rules.bearing = bearing;
    rules.range = range;
    rules.targetingComputer = countItems(e, attackItem::targetingComputer) > 0 && unitKind != kUnitVtol;
    // Free arcs apply only while the enemy has not yet acted this phase.
    rules.freeArcs = e.done == 0;
    rules.adjacentBuilding = unitKind == kUnitBuilding && range == 1;
    rules.noInfernoAgainstTroopers = unitKind >= kUnitInfantryFirst;
    rules.takeShotsOff = false;
    // When the first row is a weapon (item below 88), the enemy's gunnery skill is taken back out
    // of the physical rows.
    rules.physicalCorrection = firstIsWeapon ? -e.gunnerySkill : 0;
    finishRows(c, rules);
}

void estimateOwnToHit(int32_t x, int32_t y, int32_t height, int32_t facing, const UnitRecord* unit,
                      const UnitRecord* target) {
    // The unit's to-hit is estimated from the position with its torso aligned to the node's
    // facing.
    const UnitRecord self = unitAt(*unit, x, y, height, facing);
    const UnitRecord& t = *target;
    const int32_t eye = unitTopLevel(self);
    const int32_t legs = t.level + 1;
    const uint8_t mayBeInside = t.kind < kUnitInfantryFirst ? 1 : 0;
    const bool prone = t.statusMarks[kMarkProne] != 0;
    int32_t bearing = 0;
    int32_t range = 0;
    int32_t m = checkLineOfSight(x, y, eye, t.x, t.y, unitTopLevel(t), 0, bearing, range, mayBeInside);
    bool cover = false;
    // A prone mech or a non-mech gets no second try at leg level.
    if (m >= kToHitBlocked && t.kind == kUnitMech && !prone) {
        m = checkLineOfSight(x, y, eye, t.x, t.y, legs, 0, bearing, range, mayBeInside);
        cover = m < kToHitBlocked;
    }
    if (m >= kToHitBlocked) {
        positionScoring.ownAttackSide = 0;
        clearAttackOptions();
        return;
    }
    if (!cover) cover = !hasLineOfSight(x, y, eye, t.x, t.y, legs, 0, 1);
    attackSectorOf(t, bearing);
    positionScoring.ownAttackSide = shotInfoState.attackSectorResult;

    ToHitSum c{m, false};
    if (standsInWater(x, y, height)) c.value += 1;
    if (standsInWater(t.x, t.y, t.level)) c.value -= 1;
    if (cover) c.value += 3;
    // A prone target that has acted is 2 easier to hit when adjacent and 1 harder at range.
    if (prone && t.done) c.value += range == 1 ? -2 : 1;
    // Immobile targets are 4 easier to hit.
    if (isImmobileTarget(t)) c.value -= 4;
    addHexesMoved(c, t.hexesMoved);
    // A skidding target is 2 harder to hit; a jumping one is 1 harder.
    if (t.moveMode == kMoveSkid) c.value += 2;
    else if (t.moveMode == kMoveJump) c.value += 1;
    if (t.kind == kUnitBattleArmour && self.kind < kUnitInfantryFirst) c.value += 1;
    addPlayerModifier(c, self);
    const bool firstIsWeapon = attackOptionRows() > 0 && attackOptions.rows[0].item < 88;
    if (attackerModifiersApply()) addAttackerModifiers(c, self, MovementTerm::none);

    RowRules rules;
    rules.attacker = &self;
    rules.bearing = bearing;
    rules.range = range;
    rules.targetingComputer = countItems(self, attackItem::targetingComputer) > 0 && t.kind != kUnitVtol;
    rules.adjacentBuilding = t.kind == kUnitBuilding && range == 1;
    rules.noInfernoAgainstTroopers = t.kind >= kUnitInfantryFirst;
    rules.takeShotsOff = false;
    rules.physicalCorrection = firstIsWeapon ? -self.gunnerySkill : 0;
    finishRows(c, rules);
}

void estimateOwnToHitAny(int32_t x, int32_t y, int32_t height, int32_t facing, const UnitRecord* unit) {
    const int32_t hx = computerTurn.goalHex[0];
    const int32_t hy = computerTurn.goalHex[1];
    // A goal hex off the map leaves no options, so every position gets zero attack gain.
    if (!isOnMap(hx, hy)) {
        clearAttackOptions();
        return;
    }
    const UnitRecord self = unitAt(*unit, x, y, height, facing);
    const HexCell& cell = mapState.hexGrid[hx][hy];
    const int32_t kind = terrainKind(cell);
    const bool woods = kind == terrainLightWoods || kind == terrainHeavyWoods;
    const int32_t eye = unitTopLevel(self);
    int32_t bearing = 0;
    int32_t range = 0;
    // Woods raise the aimed height by two levels above the hex top.
    const int32_t m = checkLineOfSight(x, y, eye, hx, hy, cell.topLevel + (woods ? 2 : 0), 1, bearing, range, 1);
    if (m >= kToHitBlocked) {
        clearAttackOptions();
        return;
    }
    const bool cover = !hasLineOfSight(x, y, eye, hx, hy, cell.groundLevel + 1, 0, 1);
    ToHitSum c{m, false};
    if (standsInWater(x, y, height)) c.value += 1;
    if (cover) c.value += 3;
    // A building never moves, so it gets the same 4 off as an immobile unit.
    c.value -= 4;
    addPlayerModifier(c, self);
    if (attackerModifiersApply()) addAttackerModifiers(c, self, MovementTerm::none);

    RowRules rules;
    rules.attacker = &self;
    rules.bearing = bearing;
    rules.range = range;
    rules.targetingComputer = countItems(self, attackItem::targetingComputer) > 0;
    // Arcs are skipped only when the unit stands on the building's own hex and it is not woods.
    rules.skipArcs = x == hx && y == hy && !woods;
    rules.adjacentBuilding = range == 1;
    rules.takeShotsOff = false;
    rules.infantryColumnShift = -1;
    rules.physicalCorrection = -4;
    finishRows(c, rules);
}

void scoreEnemyThreat(const UnitRecord* unit) {
    // Scores are set to zero here, so this pass must run before the passes that add to them.
    const SideArmour armour = armourBySide(*unit);
    const std::vector<Threat> threats = threatsToActingPlayer();
    const auto& visited = positionSearch.visited;
    if (visited.empty()) return;
    // The cells (place, height) that hold a node, in the order of a scan of
    // the whole table: a blocked estimate leaves its side table to the next
    // cell, so the order decides the scores.
    std::vector<int32_t> cells;
    cells.reserve(positionSearch.touched.size());
    for (const int32_t index : positionSearch.touched) {
        // Table index = (place x 6 + facing) x 16 + height. Index 707 gives place 7 and height 3,
        // so cell 7 x 16 + 3 = 115, shared by all six facings.
        const int32_t place = index / (kSearchFacings * kSearchLevels);
        cells.push_back(place * kSearchLevels + index % kSearchLevels);
    }
    // Sorting and removing duplicates gives each cell once, in ascending table order.
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    for (const int32_t cell : cells) {
        const int32_t place = cell / kSearchLevels, height = cell % kSearchLevels;
        MoveNode* facings[kSearchFacings];
        for (int32_t f = 0; f < kSearchFacings; ++f) {
            facings[f] = visited[std::size_t((place * kSearchFacings + f) * kSearchLevels + height)];
            if (facings[f]) facings[f]->score = 0.0f;
        }
        for (const Threat& threat : threats) addThreat(threat, unit->kind, facings, armour);
    }
}

void scoreOwnAttack(const UnitRecord* unit, const UnitRecord* target) {
    const SideArmour armour = armourBySide(*target);
    // Targets that have already acted count fully; targets still to act count 0.75.
    const float weight = unitWeight(*target);
    UnitRecord self = *unit;
    const WeaponTable weapons = listedWeapons(self);
    scoreEachNode([&](MoveNode& node) {
        weapons.restore();
        estimateOwnToHit(node.x, node.y, node.height, node.facing, unit, target);
        const float e = optionsExpectedDamage();
        const float side = armour.side[sideIndex(positionScoring.ownAttackSide)];
        // With side armour 30, expected damage 10 and weight 0.75, the node gains (30 - 15) x 0.75
        // = 11.25. A position with no hit gains twice the armour, here 45.
        if (e > 0.0f)
            node.score += (side - kAttackWeight * e) * weight;
        else
            node.score += side * weight * 2.0f;
    });
}

void scoreOwnAttackAny(const UnitRecord* unit) {
    UnitRecord self = *unit;
    const WeaponTable weapons = listedWeapons(self);
    scoreEachNode([&](MoveNode& node) {
        weapons.restore();
        estimateOwnToHitAny(node.x, node.y, node.height, node.facing, unit);
        const float e = optionsExpectedDamage();
        // Positions that cannot hit the building gain nothing; no armour term applies.
        if (e > 0.0f) node.score += -kAttackWeight * e;
    });
}

void applyGoalScores(int32_t& goalX, int32_t& goalY) {
    const int32_t acting = phaseState.aktPlr;
    for (int32_t q = 0; q < kMaxPlayers; ++q) {
        if (!hasUnits(q)) continue;
        // The lambda returns false for every goal, so all of each player's goals are visited.
        anyGoal(q, [&](const GoalRecord& goal) {
            if (!guardsUnit(goal, acting, q)) return false;
            const UnitRecord* unit = findUnitById(parameter(goal, 1), acting);
            if (!unit) return false;
            // The guarded unit is looked up by id in the acting player's list. If any node is near
            // it, far nodes are penalised; if none is, the goal point moves to it instead.
            if (isNodeNear(unit->x, unit->y, kNearGoalUnit)) {
                penalizeFarNodes(unit->x, unit->y, kNearGoalUnit);
            } else {
                goalX = unit->x;
                goalY = unit->y;
            }
            return false;
        });
    }
    // Area goals run after the guard goals, so the last area goal's centre becomes the final goal
    // point.
    anyGoal(acting, [&](const GoalRecord& goal) {
        if (goal.kind != kGoalAreaHeld && goal.kind != kGoalAreaLoss) return false;
        goalX = areaCentreX(goal);
        goalY = areaCentreY(goal);
        favourNearNodes(goalX, goalY, kNearArea);
        return false;
    });
}

MoveNode* choosePosition(const UnitRecord* target, int32_t range) {
    int32_t goalX = target ? target->x : computerTurn.goalHex[0];
    int32_t goalY = target ? target->y : computerTurn.goalHex[1];
    applyGoalScores(goalX, goalY);
    clearHexMarks();
    drawTextureText(interfaceTextOf(90), 6, 140, 0, kInfoSlot);
    showFrame();
    logFormat("suche...\n");
    MoveNode* first = positionSearch.results;
    int64_t best = 0;
    int32_t count = 0;
    scoreEachNode([&](MoveNode& node) {
        // The choice of range is judged along the hex line to the goal point, which the goals may
        // have moved away from the target.
        const int64_t d = traceHexLine(node.x, node.y, goalX, goalY);
        // Score 3.47 gives 34. At distance 6 with preferred range 3, the distance term adds 3 x 5
        // = 15, for a value of 49.
        const int64_t value = std::clamp<int64_t>(tenfold(node.score) + std::llabs(d - range) * 5,
                                                  std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max());
        // The combined value overwrites pointsLeft, so the second walk can match nodes against
        // best.
        node.pointsLeft = int32_t(value);
        // The first node sets the mark, however badly every position is
        // threatened: the unit still moves to the best of them.
        if (&node == first || value < best) {
            best = value;
            count = 1;
        } else if (value == best) {
            ++count;
        }
    });
    logFormat("eine gefunden ?\n");
    // The count stays zero only when the result list is empty.
    if (count == 0) return nullptr;
    logFormat("Zuffi ein (%d)\n", count);
    // k picks one of the equally best nodes, counted in result-list order.
    const int32_t k = gameRand() % count;
    logFormat("Ergebnis %d\n", k);
    clearHexMarks();
    drawTextureText(interfaceTextOf(91), 100, 140, 0, kInfoSlot);
    showFrame();
    int32_t seen = 0;
    for (MoveNode* node = positionSearch.results; node; node = node->next)
        if (node->pointsLeft == best && seen++ == k) return node;
    return nullptr;
}
