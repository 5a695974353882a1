// How the computer player sizes up a unit: its attitude from the goals, the
// range its weapons want, the nearest enemy and the target the goals name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ai/ai.h"
#include "platform/random.h"
#include "rules/item_tables.h"
#include "tests/rules/attack_fixture.h"
#include "tests/rules/recording_fixture.h"

namespace {

using namespace attack_test;

class TargetChoice : public AttackTest {
protected:
    void SetUp() override {
        AttackTest::SetUp();
        clearWorld();
        logPath = rules_test::openTestLog("gorv_target_choice_");
    }
    void TearDown() override {
        clearWorld();
        rules_test::closeTestLog(logPath);
        AttackTest::TearDown();
    }
    static void clearWorld() {
        for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
        goalState = GoalState{};
        computerTurn = ComputerTurn{};
    }

    // A unit in every list, as the game keeps it; returns the copy in list 0.
    static UnitRecord* addUnit(int32_t id, int32_t owner, int32_t x, int32_t y, int32_t kind = kUnitMech) {
        UnitRecord* inList0 = nullptr;
        for (int32_t list = kUnitListCount - 1; list >= 0; --list) {
            UnitRecord* unit = allocUnitRecord();
            *unit = makeUnit(kind, x, y);
            unit->unitId = id;
            unit->owner = owner;
            std::snprintf(unit->typeName, sizeof unit->typeName, "Unit%d", id);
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

    // The attitude after the unit's choice from a fixed seed, and the draws
    // the choice can make from that seed.
    static int32_t attitudeFrom(const UnitRecord* unit) {
        gameSrand(77);
        chooseAttitude(unit);
        return computerTurn.attitude;
    }
    static std::pair<int32_t, int32_t> drawsFrom77() {
        gameSrand(77);
        const int32_t first = gameRand();
        const int32_t second = gameRand();
        return {first, second};
    }

    std::filesystem::path logPath;
};

TEST_F(TargetChoice, TheGoalsSetTheAttitude) {
    const auto [first, second] = drawsFrom77();
    UnitRecord* mech = addUnit(7, 0, 5, 5);
    addUnit(8, 1, 9, 9);
    EXPECT_EQ(attitudeFrom(mech), first % 3);

    // Named by an enemy's goal: it keeps its distance.
    addGoal(1, 1, {7});
    EXPECT_EQ(attitudeFrom(mech), 2 + second % 2);

    // Its player hunts a unit: it fights at close or short range.
    goalState = GoalState{};
    addGoal(0, 1, {8});
    EXPECT_EQ(attitudeFrom(mech), second % 2);

    // An area to take: always close in, whatever else the goals say.
    addGoal(0, 2, {1, 1, 3, 3, 0});
    EXPECT_EQ(attitudeFrom(mech), kAttitudeCloseIn);

    // A hex goal off the map is no goal.
    goalState = GoalState{};
    addGoal(0, 5, {3, 400});
    EXPECT_EQ(attitudeFrom(mech), first % 3);
    addGoal(0, 5, {3, 3});
    EXPECT_EQ(attitudeFrom(mech), second % 2);

    // The goals of a player without units count for nothing.
    goalState = GoalState{};
    addGoal(2, 1, {7});
    seatState.enemyMatrix[0][2] = 1;
    EXPECT_EQ(attitudeFrom(mech), first % 3);
}

TEST_F(TargetChoice, ThePreferredRangeWeighsEachWeaponsRangeByItsDamage) {
    constexpr int32_t kLaser = 18;
    constexpr int32_t kLrm20 = 37;
    constexpr int32_t kLrm20Ammunition = 183;
    const int32_t lrmHits = clusterHitsTable[6][5];
    const int32_t laser = lookupItemDamage(kLaser);
    struct Case {
        bool withLaser, withLrm;
        int32_t attitude;
        int32_t expected;
    };
    const int32_t lrmLong = lookupWeaponRange(kLrm20, rangeLong);
    const int32_t laserShort = lookupWeaponRange(kLaser, rangeShort);
    const int32_t lrmShort = lookupWeaponRange(kLrm20, rangeShort);
    const int32_t mixedShort = (laser * laserShort + lrmHits * lrmShort) / (laser + lrmHits);
    for (const Case& c : {Case{false, true, kAttitudeLong, lrmLong}, Case{false, true, kAttitudeCloseIn, 1},
                          Case{true, true, kAttitudeShort, mixedShort}, Case{false, false, kAttitudeMedium, 20},
                          Case{false, false, kAttitudeCloseIn, 0}}) {
        clearWorld();
        UnitRecord* mech = addUnit(7, 0, 5, 5);
        if (c.withLaser) put(*mech, kLocRightTorso, 0, kLaser);
        if (c.withLrm) {
            for (int s = 0; s < itemSlots[kLrm20]; ++s) put(*mech, kLocLeftTorso, s, kLrm20);
            put(*mech, kLocLeftTorso, itemSlots[kLrm20], kLrm20Ammunition, 6);
        }
        computerTurn.attitude = c.attitude;
        EXPECT_EQ(preferredRange(mech), c.expected) << c.withLaser << c.withLrm << " attitude " << c.attitude;
    }
    // Troops close in whatever they carry.
    UnitRecord* troop = addUnit(9, 0, 6, 6, kUnitInfantryFirst);
    computerTurn.attitude = kAttitudeLong;
    EXPECT_EQ(preferredRange(troop), 1);
}

TEST_F(TargetChoice, TheNearestEnemyIsTheFirstOfEqualDistances) {
    UnitRecord* mech = addUnit(7, 0, 5, 5);
    EXPECT_EQ(lookForNextEnemy(mech), nullptr);
    addUnit(8, 1, 5, 9);
    addUnit(9, 1, 9, 5);  // as far, and first in the list
    addUnit(10, 0, 5, 6); // a friend nearer still
    addUnit(11, 1, 1, 1);
    UnitRecord* found = lookForNextEnemy(mech);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->unitId, 9);
    const std::string log = rules_test::fileText(logPath);
    EXPECT_NE(log.find("habe Unit9, ist der Gegner von Unit7 ?\n"), std::string::npos);
    EXPECT_NE(log.find("\xdc" "bernommen !\n"), std::string::npos);
    EXPECT_NE(log.find("gebe zur\xfc" "ck: Unit9\n"), std::string::npos);
}

TEST_F(TargetChoice, TheNearestUnitOfAnOwnerOrOfAnyoneWhoseEnemyThePlayerIs) {
    addUnit(7, 0, 5, 5);
    addUnit(8, 1, 5, 9);
    addUnit(9, 1, 9, 9);
    addUnit(10, 2, 6, 6);
    EXPECT_EQ(nearestUnit(0, 1, 9, 8)->unitId, 9);
    EXPECT_EQ(nearestUnit(0, 2, 0, 0)->unitId, 10);
    // Player 1 counts player 0 as its enemy, player 2 does not.
    EXPECT_EQ(nearestUnit(0, 255, 6, 6)->unitId, 8);
    EXPECT_EQ(nearestUnit(0, 3, 6, 6), nullptr);
}

TEST_F(TargetChoice, TheGoalsNameTheTarget) {
    UnitRecord* mech = addUnit(7, 0, 5, 5);
    addUnit(8, 1, 5, 9);
    addUnit(9, 1, 15, 15);
    addUnit(10, 1, 2, 12);
    // What the search for the nearest enemy found, for the goals to override.
    UnitRecord* enemy = addUnit(11, 1, 19, 0);
    struct Case {
        const char* what;
        int32_t player, kind;
        std::initializer_list<int32_t> parameters;
        int32_t expected;  // a unit id, -1 the building
    };
    setHex(12, 3, kWaterSurfaceLevel, terrainLightBuilding, kWaterSurfaceLevel + 2);
    for (const Case& c : {Case{"none", 0, 0, {}, 11}, Case{"own unit goal", 0, 1, {10}, 10},
                          Case{"building to attack", 0, 5, {12, 3}, -1}, Case{"open hex", 0, 5, {3, 3}, 11},
                          Case{"enemy's area", 1, 2, {14, 14, 16, 16, 1}, 9}, Case{"player to hunt", 0, 3, {1}, 8},
                          Case{"area to clear", 0, 130, {1, 11, 3, 13, 1}, 10},
                          Case{"enemy's unit goal", 1, 1, {9}, 9}, Case{"enemy's hex goal", 1, 5, {2, 11}, 10},
                          Case{"own guarded hex", 0, 133, {14, 14}, 9},
                          Case{"enemy's hex goal off the map", 1, 5, {2, 4000}, 11}}) {
        goalState = GoalState{};
        computerTurn = ComputerTurn{};
        if (c.kind != 0) addGoal(c.player, c.kind, c.parameters);
        const UnitRecord* target = goalTarget(mech, enemy);
        if (c.expected < 0) {
            EXPECT_EQ(target, nullptr) << c.what;
            EXPECT_EQ(computerTurn.goalHex[0], 12) << c.what;
            EXPECT_EQ(computerTurn.goalHex[1], 3) << c.what;
        } else {
            ASSERT_NE(target, nullptr) << c.what;
            EXPECT_EQ(target->unitId, c.expected) << c.what;
        }
    }
}

TEST_F(TargetChoice, TheFirstUnmovedUnitIsTheActingPlayersOwn) {
    UnitRecord* first = addUnit(7, 0, 5, 5);
    addUnit(8, 1, 5, 9);
    EXPECT_EQ(firstUnmovedUnit(), first);
    first->done = 1;
    EXPECT_EQ(firstUnmovedUnit(), nullptr);
}

}  // namespace
