// The computer player's position scores: the to-hit estimates against the
// rules' own numbers, the expected damage, the threat and attack terms and
// the choice among the scored positions.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ai/ai.h"
#include "platform/random.h"
#include "render/render.h"
#include "rules/hexmap.h"
#include "rules/item_tables.h"
#include "tests/rules/attack_fixture.h"

namespace {

using namespace attack_test;

constexpr int32_t kMediumLaser = 18;
constexpr int32_t kLargeLaser = 20;
constexpr int32_t kLrm20 = 37;

struct RowSeen {
    int32_t item, location, toHit, fireMode;
    bool operator==(const RowSeen&) const = default;
};

std::vector<RowSeen> rowsSeen() {
    std::vector<RowSeen> rows;
    for (int32_t i = 0; i < attackOptions.count; ++i) {
        const AttackOption& r = attackOptions.rows[i];
        rows.push_back({r.item, r.location, r.toHit, r.fireMode});
    }
    return rows;
}

class PositionScoringTest : public AttackTest {
protected:
    void SetUp() override {
        AttackTest::SetUp();
        goalState = GoalState{};
        computerTurn = ComputerTurn{};
        presentationHooks = PresentationHooks{};
    }
    void TearDown() override {
        freePositionNodes();
        AttackTest::TearDown();
    }

    // A 50 t mech with a laser in each arm and the torso, and armour.
    static UnitRecord armedMech(int32_t x, int32_t y, int32_t owner) {
        UnitRecord mech = makeUnit(kUnitMech, x, y);
        mech.owner = owner;
        mech.gunnerySkill = 4;
        putLimbActuators(mech);
        put(mech, kLocRightArm, 4, kMediumLaser);
        put(mech, kLocLeftArm, 4, kMediumLaser);
        put(mech, kLocCentreTorso, 2, kLargeLaser);
        put(mech, kLocCentreTorso, 4, kLargeLaser);
        for (int32_t& a : mech.armour) a = 10;
        return mech;
    }

    // An empty search window around (x, y) for nodes put in by hand.
    static void openSearch(int32_t x, int32_t y) {
        freePositionNodes();
        positionSearch.originX = x + kSearchWindowCentre;
        positionSearch.originY = y + kSearchWindowCentre;
        positionSearch.visited.assign(std::size_t(kVisitedSize), nullptr);
    }
    static MoveNode* node(int32_t x, int32_t y, int32_t facing, int32_t level, int32_t steps = 0) {
        const int32_t codes[kStepCodeRoom] = {};
        addPositionNode(x, y, facing, level, 0, steps, codes, facing);
        return findPositionNode(x, y, facing, level);
    }
};

// Where the estimate and the rules count the same terms, they give every
// row the same to-hit number and fire mode.
TEST_F(PositionScoringTest, TheEstimatesAgreeWithTheRulesWhereTheirTermsAgree) {
    struct Case {
        const char* what;
        int32_t fromX, fromY, facing;
        int32_t toX, toY;
        bool waterUnderTarget, woodsBetween, targetProneAndDone;
    };
    const int32_t ahead = hexDirection(10, 10, 10, 5);
    for (const Case& c : {Case{"short, ahead", 10, 10, ahead, 10, 7, false, false, false},
                          Case{"medium, to the side", 10, 10, (ahead + 1) % 6, 14, 8, false, false, false},
                          Case{"long, in water", 10, 10, ahead, 10, 2, true, false, false},
                          Case{"through woods", 10, 10, ahead, 10, 5, false, true, false},
                          Case{"prone target that acted", 10, 10, ahead, 10, 8, false, false, true}}) {
        fillMap(kWaterSurfaceLevel);
        if (c.waterUnderTarget) setHex(c.toX, c.toY, kWaterSurfaceLevel, terrainWater);
        if (c.woodsBetween) setHex(10, 7, kWaterSurfaceLevel, terrainLightWoods);
        UnitRecord target = armedMech(c.toX, c.toY, 1);
        target.facing = target.torsoFacing = hexDirection(c.toX, c.toY, c.fromX, c.fromY);
        target.hexesMoved = 5;
        target.moveMode = kMoveRun;
        if (c.targetProneAndDone) {
            target.statusMarks[kMarkProne] = 1;
            target.done = 1;
        }
        UnitRecord unit = armedMech(c.fromX, c.fromY, 0);
        unit.facing = unit.torsoFacing = c.facing;

        // The rules: the unit standing there, not moved (the own estimate
        // leaves the attacker's movement out).
        listWeaponOptions(&unit);
        computeToHit(&unit, &target, 1);
        const std::vector<RowSeen> rules = rowsSeen();
        const int32_t sector = shotInfoState.attackSectorResult & 3;

        UnitRecord elsewhere = unit;
        elsewhere.x = elsewhere.y = 3;
        elsewhere.facing = elsewhere.torsoFacing = 4;
        listWeaponOptions(&elsewhere);
        estimateOwnToHit(c.fromX, c.fromY, unit.level, c.facing, &elsewhere, &target);
        EXPECT_EQ(rowsSeen(), rules) << c.what;
        EXPECT_FALSE(rules.empty()) << c.what;
        EXPECT_EQ(positionScoring.ownAttackSide, sector) << c.what;
        EXPECT_EQ(elsewhere.x, 3) << "the unit itself stays where it is";

        // The enemy's view: the target fires at the unit, which moved as
        // many hexes as its steps; an enemy that has acted keeps to its arcs.
        target.statusMarks[kMarkProne] = 0;
        target.done = 1;
        unit.hexesMoved = 4;
        listWeaponOptions(&target);
        computeToHit(&target, &unit, 1);
        const std::vector<RowSeen> enemyRules = rowsSeen();
        listWeaponOptions(&target);
        estimateEnemyToHit(&target, kUnitMech, c.fromX, c.fromY, unit.level, 4);
        EXPECT_EQ(rowsSeen(), enemyRules) << c.what;
    }
}

TEST_F(PositionScoringTest, AnEnemyThatHasNotActedThreatensWhateverWayItFaces) {
    fillMap(kWaterSurfaceLevel);
    UnitRecord enemy = armedMech(10, 4, 1);
    enemy.facing = enemy.torsoFacing = (hexDirection(10, 4, 10, 8) + 3) % 6;  // its back to the unit
    for (const auto& [done, expected] : {std::pair{uint8_t(0), 4}, std::pair{uint8_t(1), 0}}) {
        enemy.done = done;
        listWeaponOptions(&enemy);
        estimateEnemyToHit(&enemy, kUnitMech, 10, 8, kWaterSurfaceLevel, 0);
        EXPECT_EQ(attackOptions.count, expected) << "done " << int(done);
    }
}

TEST_F(PositionScoringTest, ExpectedDamageCountsHalfAClusterAndTheOddsOfTheRoll) {
    struct Case {
        int32_t item, toHit;
        float expected;
    };
    for (const Case& c : {Case{kMediumLaser, 2, 5.0f}, Case{kMediumLaser, 8, 5.0f * 15 / 36},
                          Case{kMediumLaser, 12, 5.0f / 36}, Case{kLrm20, 4, 10.0f * 33 / 36}}) {
        std::memset(&attackOptions, 0, sizeof attackOptions);
        addRow(c.item, kLocRightArm, 1000, c.toHit);
        attackOptions.rows[0].fireMode = 1;
        addRow(kMediumLaser, kLocLeftArm, 1000, 2);  // not fired: counts nothing
        useExpectedDamage();
        EXPECT_FLOAT_EQ(optionsExpectedDamage(), c.expected) << c.item << " at " << c.toHit;
    }
}

// Each enemy adds its term to the nodes it threatens; one that sees a node
// but cannot reach it lowers the score by half the armour shown to it, and
// one whose line is blocked reckons with the front.
TEST_F(PositionScoringTest, EveryEnemyAddsItsThreatToTheFacingsOfACell) {
    fillMap(kWaterSurfaceLevel);
    UnitRecord* unit = place(armedMech(10, 10, 0));
    unit->armour[kLocRightTorso] = 20;  // the thicker side
    UnitRecord* near = place(armedMech(10, 7, 1));
    near->done = 1;
    UnitRecord* far = place(armedMech(10, 19, 1));  // out of every weapon's range
    openSearch(10, 10);
    std::vector<MoveNode*> nodes;
    for (int32_t f = 0; f < kSearchFacings; ++f) nodes.push_back(node(10, 10, f, kWaterSurfaceLevel));
    scoreEnemyThreat(unit);

    // The node's score from the formula, enemy by enemy.
    auto expectedScore = [&](int32_t facing) {
        float score = 0.0f;
        for (UnitRecord* enemy : {near, far}) {
            listWeaponOptions(enemy);
            useExpectedDamage();
            estimateEnemyToHit(enemy, kUnitMech, 10, 10, kWaterSurfaceLevel, 0);
            const float e = optionsExpectedDamage();
            float armour = 0.0f;
            for (int32_t roll = 0; roll < 11; ++roll)
                armour += float(unit->armour[hitLocationTable[positionScoring.sideTable[facing]][roll]]) *
                          dice2d6Odds[roll];
            const float w = enemy->done ? 1.0f : 0.75f;
            score += e > 0.0f ? (3.0f * e - armour) * w : -armour * w * 0.5f;
        }
        return score;
    };
    for (int32_t f = 0; f < kSearchFacings; ++f) EXPECT_FLOAT_EQ(nodes[f]->score, expectedScore(f)) << f;
    EXPECT_NE(nodes[0]->score, nodes[3]->score) << "front and back show different armour";

    // A hill between them: the near enemy's line is blocked.
    setHex(10, 8, kWaterSurfaceLevel + 10);
    estimateEnemyToHit(near, kUnitMech, 10, 10, kWaterSurfaceLevel, 0);
    EXPECT_EQ(attackOptions.count, 0);
    for (int32_t f = 0; f < kSearchFacings; ++f) EXPECT_EQ(positionScoring.sideTable[f], 0);
}

TEST_F(PositionScoringTest, AttackingFromAPositionLowersItsScoreByTheDamageItCanDeal) {
    fillMap(kWaterSurfaceLevel);
    UnitRecord* unit = place(armedMech(10, 10, 0));
    UnitRecord* target = place(armedMech(10, 2, 1));
    openSearch(10, 10);
    const int32_t towards = hexDirection(10, 10, 10, 2);
    MoveNode* facingIt = node(10, 10, towards, kWaterSurfaceLevel);
    MoveNode* facingAway = node(10, 10, (towards + 3) % 6, kWaterSurfaceLevel);
    MoveNode* outOfRange = node(10, 19, towards, kWaterSurfaceLevel);
    for (MoveNode* n : {facingIt, facingAway, outOfRange}) n->score = 0.0f;
    scoreOwnAttack(unit, target);
    // The target has not acted: weight 0.75; its front shows 10 everywhere.
    const float armour = 10.0f;
    EXPECT_FLOAT_EQ(facingAway->score, armour * 0.75f * 2.0f);
    EXPECT_FLOAT_EQ(outOfRange->score, armour * 0.75f * 2.0f);
    EXPECT_LT(facingIt->score, armour * 0.75f) << "facing the target it can fire";
}

class PositionChoiceTest : public PositionScoringTest {};

TEST_F(PositionChoiceTest, TheBestValueWinsAndEqualOnesAreDrawnWithOneCall) {
    fillMap(kWaterSurfaceLevel);
    UnitRecord target = makeUnit(kUnitMech, 10, 2);
    openSearch(10, 10);
    // Range 4 wanted: (10, 5) lies 4 hexes on, counting both ends.
    MoveNode* far = node(10, 10, 0, kWaterSurfaceLevel);
    MoveNode* best1 = node(10, 5, 0, kWaterSurfaceLevel);
    MoveNode* best2 = node(10, 5, 1, kWaterSurfaceLevel);
    for (MoveNode* n : {far, best1, best2}) n->score = 0.0f;
    gameSrand(7);
    const int32_t draw = gameRand();
    gameSrand(7);
    MoveNode* pick = choosePosition(&target, 4);
    ASSERT_NE(pick, nullptr);
    // The list runs newest first: best2, best1, far.
    EXPECT_EQ(pick, draw % 2 == 0 ? best2 : best1);
    EXPECT_EQ(best1->pointsLeft, 0);
    EXPECT_EQ(far->pointsLeft, std::abs(traceHexLine(10, 10, 10, 2) - 4) * 5);
}

// However badly every position is threatened, the unit goes to the least
// threatened one instead of standing still.
TEST_F(PositionChoiceTest, AHeavilyThreatenedUnitStillMoves) {
    fillMap(kWaterSurfaceLevel);
    UnitRecord target = makeUnit(kUnitMech, 10, 2);
    openSearch(10, 10);
    MoveNode* worse = node(10, 10, 0, kWaterSurfaceLevel);
    MoveNode* better = node(10, 9, 0, kWaterSurfaceLevel);
    worse->score = 400.0f;
    better->score = 300.0f;
    EXPECT_EQ(choosePosition(&target, 1), better);
}

TEST_F(PositionChoiceTest, AnAreaGoalDrawsThePositionsTowardsItsCentre) {
    fillMap(kWaterSurfaceLevel);
    place(makeUnit(kUnitMech, 10, 10));
    GoalRecord& goal = goalState.goalTable[0][goalState.goalCount[0]++];
    goal = GoalRecord{};
    goal.kind = 2;
    goal.parameters[0] = goal.parameters[1] = 10;
    goal.parameters[2] = goal.parameters[3] = 12;  // centre (11, 11)
    openSearch(10, 10);
    MoveNode* near = node(11, 11, 0, kWaterSurfaceLevel);
    MoveNode* away = node(15, 11, 0, kWaterSurfaceLevel);
    near->score = away->score = 0.0f;
    int32_t goalX = 0, goalY = 0;
    applyGoalScores(goalX, goalY);
    EXPECT_EQ(goalX, 11);
    EXPECT_EQ(goalY, 11);
    EXPECT_FLOAT_EQ(near->score, -40.0f / 3.0f);
    EXPECT_FLOAT_EQ(away->score, -(40.0f - 4.0f) / 3.0f);
}

}  // namespace
