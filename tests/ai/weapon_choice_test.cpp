// The weapon choice's search for the best set of weapons within the heat
// budget, and what the goals make a target worth.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ai/ai.h"
#include "tests/rules/attack_fixture.h"

namespace {

using namespace attack_test;

struct Row {
    int32_t damage, heat, toHit;
};

// The rows as the rules list them, then the search from the first row; the
// include marks of the best set.
std::vector<int32_t> bestSet(std::initializer_list<Row> rows, int32_t budget) {
    std::memset(&attackOptions, 0, sizeof attackOptions);
    for (const Row& r : rows) {
        AttackOption& row = attackOptions.rows[attackOptions.count++];
        row.item = 18;
        row.damage = r.damage;
        row.heat = r.heat;
        row.toHit = r.toHit;
    }
    weaponChoice = WeaponChoice{};
    chooseWeaponSubset(0, budget, 0.0f);
    std::vector<int32_t> marks;
    for (int32_t i = 0; i < attackOptions.count; ++i) {
        marks.push_back(weaponChoice.bestSelection[i]);
        // The marks of the rows are back where they started.
        EXPECT_EQ(attackOptions.rows[i].fireMode, 0);
    }
    return marks;
}

TEST(WeaponSubset, TheMostValuableSetWithinTheHeatBudgetWins) {
    using Marks = std::vector<int32_t>;
    // Everything fits.
    EXPECT_EQ(bestSet({{5, 3, 4}, {10, 8, 5}}, 20), (Marks{1, 1}));
    EXPECT_FLOAT_EQ(weaponChoice.bestValue, 5 * 5.25f / 4 + 10 * 5.25f / 5);
    // Two small weapons are worth more than the big one the heat leaves room
    // for alone.
    EXPECT_EQ(bestSet({{10, 8, 5}, {5, 3, 4}, {5, 3, 4}}, 8), (Marks{0, 1, 1}));
    // Of two equal weapons the earlier one.
    EXPECT_EQ(bestSet({{5, 3, 4}, {5, 3, 4}}, 4), (Marks{1, 0}));
    // No weapon alone fits: nothing.
    EXPECT_EQ(bestSet({{10, 8, 5}, {20, 12, 6}}, 7), (Marks{0, 0}));
    EXPECT_EQ(weaponChoice.bestValue, 0.0f);
}

class AttackValue : public AttackTest {
protected:
    void SetUp() override {
        AttackTest::SetUp();
        clearWorld();
    }
    void TearDown() override {
        clearWorld();
        AttackTest::TearDown();
    }
    static void clearWorld() {
        for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
        goalState = GoalState{};
    }
    static UnitRecord* addUnit(int32_t id, int32_t owner, int32_t x, int32_t y) {
        UnitRecord* inList0 = nullptr;
        for (int32_t list = kUnitListCount - 1; list >= 0; --list) {
            UnitRecord* unit = allocUnitRecord();
            *unit = makeUnit(kUnitMech, x, y);
            unit->unitId = id;
            unit->owner = owner;
            pushFront(unitState.unitLists[list], unit);
            if (list == 0) inList0 = unit;
        }
        return inList0;
    }
    static void addGoal(int32_t player, int32_t kind, std::initializer_list<int32_t> parameters) {
        GoalRecord& goal = goalState.goalTable[player][goalState.goalCount[player]++];
        goal = GoalRecord{};
        goal.kind = kind;
        int32_t i = 0;
        for (int32_t value : parameters) goal.parameters[i++] = value;
    }
};

TEST_F(AttackValue, TheGoalsWeighTheTarget) {
    UnitRecord* mech = addUnit(7, 0, 5, 5);
    UnitRecord* target = addUnit(8, 1, 5, 9);
    addUnit(9, 1, 15, 15);
    struct Case {
        const char* what;
        int32_t player, kind;
        std::initializer_list<int32_t> parameters;
        float expected;
    };
    for (const Case& c : {Case{"none", 0, 0, {}, 1.0f}, Case{"hunted", 0, 1, {8}, 2.0f},
                          Case{"another unit hunted", 0, 1, {9}, 1.0f},
                          Case{"enemy's area held by another", 1, 2, {14, 14, 16, 16, 1}, 0.8f},
                          Case{"enemy's area held by the target", 1, 2, {4, 8, 6, 10, 1}, 1.0f},
                          Case{"another player to hunt", 0, 3, {2}, 0.75f}, Case{"its player to hunt", 0, 3, {1}, 1.0f},
                          Case{"area to clear of another", 0, 130, {14, 14, 16, 16, 1}, 0.8f},
                          Case{"enemy guards another unit", 1, 1, {9}, 0.8f},
                          Case{"own hex guarded by the target", 0, 133, {5, 8}, 1.0f}}) {
        goalState = GoalState{};
        if (c.kind != 0) addGoal(c.player, c.kind, c.parameters);
        EXPECT_FLOAT_EQ(attackValue(mech, target), c.expected) << c.what;
    }
}

}  // namespace
