/*
 * Tests for the attack rows that listPhysicalAttacks builds for a mech, the per-direction reach
 * check canReachAdjacentHex, and the club pick-up test canPickUpClub. Each test builds a striker,
 * puts enemies on neighbouring hexes, and calls the rules function. Listed rows are read back from
 * attackOptions, and rows() reduces them to item, location, to-hit and damage. Table tests call
 * SetUp and TearDown on each pass, so every case starts from a freshly built mech and world.
 */
#include "tests/rules/attack_fixture.h"

namespace {

using namespace attack_test;

// One listed attack as the tests compare it; equality and printing let EXPECT_EQ compare whole
// vectors and show the differing rows.
struct Row { int32_t item, location, toHit, damage; };

bool operator==(const Row& a, const Row& b) {
    return a.item == b.item && a.location == b.location && a.toHit == b.toHit && a.damage == b.damage;
}

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << "{" << row.item << ", " << row.location << ", " << row.toHit << ", " << row.damage << "}";
}

// A mech at (5, 5) with whole arms and legs, its torso towards larger rows;
// enemies are placed on its neighbours in the acting player's list.
class PhysicalOptions : public AttackTest {
protected:
    // The striker, rebuilt by every SetUp call; tests pass its address to the rules functions.
    UnitRecord mech{};

    void SetUp() override {
        AttackTest::SetUp();
        mech = makeUnit(kUnitMech, 5, 5, 55);
        putLimbActuators(mech);
    }

    // Ids 100 + direction keep each placed enemy distinct: an enemy at direction 2 gets id 102.
    // Returns the placed copy, so a test can change its level, height or prone mark afterwards.
    UnitRecord* enemyAt(int32_t direction, int32_t kind = kUnitMech, int32_t owner = 1) {
        int32_t x = 0;
        int32_t y = 0;
        getNeighbourHex(mech.x, mech.y, direction, x, y);
        UnitRecord enemy = makeUnit(kind, x, y);
        enemy.owner = owner;
        enemy.unitId = 100 + direction;
        return place(enemy);
    }

    // Each physical row must carry shots 1000 with no heat and no alternate shots. A mismatch
    // fails the test but the row is still returned.
    std::vector<Row> rows() {
        std::vector<Row> result;
        for (int32_t i = 0; i < attackOptions.count; ++i) {
            const AttackOption& row = attackOptions.rows[i];
            EXPECT_EQ(row.shots, 1000);
            EXPECT_EQ(row.heat, 0);
            EXPECT_EQ(row.altShots, 0);
            result.push_back({row.item, row.location, row.toHit, row.damage});
        }
        return result;
    }
};

// ---- What a mech can strike with --------------------------------------------

TEST_F(PhysicalOptions, PunchKickAndHatchetOfA55TonMech) {
    // Item 52 in the right arm adds the item 162 row. Punches appear as 159 at location 5 (left)
    // and 0 (right), the kick as 160 at location 7.
    put(mech, kLocRightArm, 4, 52);
    enemyAt(0);
    listPhysicalAttacks(&mech);
    EXPECT_EQ(rows(), (std::vector<Row>{{159, 5, 4, 6}, {159, 0, 4, 6}, {160, 7, 3, 11}, {162, 0, 4, 16}}));
}

TEST_F(PhysicalOptions, DamagedActuatorsWeakenTheBlow) {
    struct Case {
        const char* what;
        int32_t location, slot;
        std::vector<Row> expected;
    };
    // A lower or upper arm actuator adds 2 to that punch and halves its damage, and a hand adds 1.
    // A shoulder or hip removes that punch or the kick entirely.
    const Case cases[] = {
        {"left lower arm", kLocLeftArm, 2, {{159, 5, 6, 3}, {159, 0, 4, 6}, {160, 7, 3, 11}}},
        {"left upper arm", kLocLeftArm, 1, {{159, 5, 6, 3}, {159, 0, 4, 6}, {160, 7, 3, 11}}},
        {"right hand", kLocRightArm, 3, {{159, 5, 4, 6}, {159, 0, 5, 6}, {160, 7, 3, 11}}},
        {"left shoulder", kLocLeftArm, 0, {{159, 0, 4, 6}, {160, 7, 3, 11}}},
        {"right upper leg", kLocRightLeg, 1, {{159, 5, 4, 6}, {159, 0, 4, 6}, {160, 7, 5, 5}}},
        {"left lower leg", kLocLeftLeg, 2, {{159, 5, 4, 6}, {159, 0, 4, 6}, {160, 7, 5, 5}}},
        {"left foot", kLocLeftLeg, 3, {{159, 5, 4, 6}, {159, 0, 4, 6}, {160, 7, 4, 11}}},
        {"right hip", kLocRightLeg, 0, {{159, 5, 4, 6}, {159, 0, 4, 6}}},
    };
    for (const Case& c : cases) {
        SetUp();
        mech.slots[c.location][c.slot].state = kSlotDestroyed;
        enemyAt(0);
        listPhysicalAttacks(&mech);
        EXPECT_EQ(rows(), c.expected) << c.what;
        TearDown();
    }
}

TEST_F(PhysicalOptions, BothArmsAndLegsDamagedAddUp) {
    mech.slots[kLocRightArm][1].state = kSlotDestroyed;
    mech.slots[kLocRightArm][2].state = kSlotDestroyed;
    mech.slots[kLocRightArm][3].state = kSlotDestroyed;
    mech.slots[kLocRightLeg][2].state = kSlotDestroyed;
    mech.slots[kLocLeftLeg][1].state = kSlotDestroyed;
    mech.slots[kLocLeftLeg][3].state = kSlotDestroyed;
    enemyAt(0);
    listPhysicalAttacks(&mech);
    // Breaking three right-arm and three leg actuators stacks the penalties. Right punch: 4+2+2+1
    // = 9 and 6/2/2 = 1. Kick: 3+2+2+1 = 8 and 11/2/2 = 2 in integer division.
    const std::vector<Row> expected{
        {159, 5, 4, 6}, {159, 0, 4 + 2 + 2 + 1, 6 / 2 / 2}, {160, 7, 3 + 2 + 2 + 1, 11 / 2 / 2}};
    EXPECT_EQ(rows(), expected);
}

TEST_F(PhysicalOptions, ClubAndSword) {
    // A 100-ton mech whose right shoulder word marks a held club gets a 161 row. The broken left
    // lower arm raises the left punch to 6 and halves it to 5.
    mech = makeUnit(kUnitMech, 5, 5, 100);
    putLimbActuators(mech);
    mech.slots[kLocRightArm][0].state = 2;  // holds a club
    mech.slots[kLocLeftArm][2].state = kSlotDestroyed;
    put(mech, kLocRightArm, 5, 53);
    enemyAt(0);
    listPhysicalAttacks(&mech);
    const std::vector<Row> expected{
        {159, 5, 6, 5}, {159, 0, 4, 10}, {160, 7, 3, 20}, {161, 4, 6, 10}, {166, 0, 4, 11}};
    EXPECT_EQ(rows(), expected);
}

TEST_F(PhysicalOptions, ClubNeedsBothShouldersAndHands) {
    for (int32_t arm : {kLocRightArm, kLocLeftArm}) {
        for (int32_t slot : {0, 3}) {
            SetUp();
            mech.slots[kLocRightArm][0].state = 1;
            mech.slots[arm][slot].state = kSlotDestroyed;
            // Breaking the right shoulder would erase the club mark, so that case is skipped. Its
            // TearDown is skipped too, and the next pass's SetUp rebuilds the mech.
            if (arm == kLocRightArm && slot == 0) continue;  // the shoulder word holds the club
            enemyAt(0);
            listPhysicalAttacks(&mech);
            EXPECT_EQ(findRow(161), nullptr) << arm << "/" << slot;
            TearDown();
        }
    }
}

TEST_F(PhysicalOptions, LimbsThatFiredCannotStrike) {
    mech.slots[kLocRightArm][0].state = 1;
    mech.shotCount[0] = 0;
    declareShot(mech, 18, kLocRightArm);
    // Only savedShotCount now records the right-arm shot, so the listing must read the saved count
    // to drop the right punch.
    mech.shotCount[0] = 0;  // the weapon phase is over; its saved count remains
    enemyAt(0);
    listPhysicalAttacks(&mech);
    EXPECT_EQ(rows(), (std::vector<Row>{{159, 5, 4, 6}, {160, 7, 3, 11}}));

    SetUp();
    // A weapon fired from one leg still leaves the kick; a second one from the other leg removes
    // it.
    declareShot(mech, 18, kLocRightLeg, 1);
    enemyAt(0);
    listPhysicalAttacks(&mech);
    EXPECT_NE(findRow(160), nullptr);  // the other leg still kicks
    declareShot(mech, 18, kLocLeftLeg, 1);
    listPhysicalAttacks(&mech);
    EXPECT_EQ(findRow(160), nullptr);
}

TEST_F(PhysicalOptions, SavedShotCountFromAFileIsClamped) {
    // A huge count in the first saved count must not read past the shot block. The negative second
    // count must take away nothing more than the left punch and kick shown.
    mech.savedShotCount[0] = 32000;
    mech.savedShotCount[1] = -3;
    enemyAt(0);
    listPhysicalAttacks(&mech);
    // The block's 42 empty rows all name location 0: the right arm counts as used.
    EXPECT_EQ(rows(), (std::vector<Row>{{159, 5, 4, 6}, {160, 7, 3, 11}}));
}

TEST_F(PhysicalOptions, ReachByDirection) {
    struct Case {
        int32_t torsoFacing, enemyDirection, bladeArm;
        bool leftPunch, rightPunch, kick, blade;
    };
    // With torso facing 0, direction 1 is straight ahead and the only hex a kick reaches.
    // Direction 2 is reached by the left arm and 4 by the right, and 3 is behind. Facing 5 wraps,
    // so 5 + 2 gives direction 1 on the left side.
    const Case cases[] = {
        {0, 2, kLocLeftArm, true, false, false, true},
        {0, 4, kLocLeftArm, false, true, false, false},   // tf - 2
        {0, 4, kLocRightArm, false, true, false, true},
        {0, 2, kLocRightArm, true, false, false, false},
        {0, 1, kLocLeftArm, true, true, true, true},
        {0, 3, kLocLeftArm, false, false, false, false},  // behind
        {5, 1, kLocLeftArm, true, false, false, true},    // tf + 2 past 5
        {5, 3, kLocRightArm, false, true, false, true},   // tf - 2
    };
    for (const Case& c : cases) {
        SetUp();
        mech.torsoFacing = c.torsoFacing;
        put(mech, c.bladeArm, 6, 53);
        enemyAt(c.enemyDirection);
        listPhysicalAttacks(&mech);
        EXPECT_EQ(findRow(159, 5) != nullptr, c.leftPunch) << c.torsoFacing << "/" << c.enemyDirection;
        EXPECT_EQ(findRow(159, 0) != nullptr, c.rightPunch) << c.torsoFacing << "/" << c.enemyDirection;
        EXPECT_EQ(findRow(160) != nullptr, c.kick) << c.torsoFacing << "/" << c.enemyDirection;
        EXPECT_EQ(findRow(166) != nullptr, c.blade) << c.torsoFacing << "/" << c.enemyDirection;
        TearDown();
    }
}

// The second argument is the direction and the third the attack: 0 punch, 1 kick, 2 swing.
// Directions 6 and -6 must wrap onto the enemy at direction 0, and attack 3 is never reachable.
TEST_F(PhysicalOptions, ReachByLevel) {
    // The striker stands at level 6.
    struct Case { int32_t kind, level, height; bool prone; bool punch, kick, swing; };
    // Against a standing mech with the striker at 6, a punch reaches levels 6 to 8, a kick 5 and
    // 6, a swing 5 to 9. A building's level is read together with its height in structure[1].
    const Case cases[] = {
        {kUnitMech, 5, 0, false, false, true, true},  {kUnitMech, 6, 0, false, true, true, true},
        {kUnitMech, 7, 0, false, true, false, true},  {kUnitMech, 8, 0, false, true, false, true},
        {kUnitMech, 9, 0, false, false, false, true}, {kUnitMech, 10, 0, false, false, false, false},
        {kUnitMech, 4, 0, false, false, false, false}, {kUnitMech, 6, 0, true, false, true, true},
        {kUnitMech, 7, 0, true, true, false, true},   {kUnitMech, 5, 0, true, false, false, false},
        {kUnitTracked, 6, 0, false, false, true, true}, {kUnitTracked, 7, 0, false, true, false, true},
        {kUnitBuilding, 4, 3, false, false, true, true}, {kUnitBuilding, 5, 3, false, true, true, true},
        {kUnitBuilding, 3, 3, false, false, false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        UnitRecord* enemy = enemyAt(0, c.kind);
        enemy->level = c.level;
        enemy->structure[1] = c.height;
        enemy->statusMarks[kMarkProne] = c.prone;
        EXPECT_EQ(canReachAdjacentHex(&mech, 0, 0), c.punch) << c.kind << " at " << c.level;
        EXPECT_EQ(canReachAdjacentHex(&mech, 6, 1), c.kick) << c.kind << " at " << c.level;
        EXPECT_EQ(canReachAdjacentHex(&mech, -6, 2), c.swing) << c.kind << " at " << c.level;
        EXPECT_FALSE(canReachAdjacentHex(&mech, 0, 3));
        TearDown();
    }
}

TEST_F(PhysicalOptions, OnlyEnemiesInTheActingPlayersListCanBeReached) {
    enemyAt(0, kUnitMech, 0);  // own side
    EXPECT_FALSE(canReachAdjacentHex(&mech, 0, 1));
    enemyAt(1, kUnitMech, 2);  // not at war with player 0
    EXPECT_FALSE(canReachAdjacentHex(&mech, 1, 1));
    enemyAt(2, kUnitMech, 7);  // an owner read from a file
    EXPECT_FALSE(canReachAdjacentHex(&mech, 2, 1));
    enemyAt(3);
    EXPECT_TRUE(canReachAdjacentHex(&mech, 3, 1));
    // Reach is checked in the acting player's list; player 1's list does not hold this enemy, and
    // -1 selects no list.
    phaseState.aktPlr = 1;  // the enemy stands in player 0's list only
    EXPECT_FALSE(canReachAdjacentHex(&mech, 3, 1));
    phaseState.aktPlr = -1;
    EXPECT_FALSE(canReachAdjacentHex(&mech, 3, 1));
    // Restores the acting player the rest of the fixture works with.
    phaseState.aktPlr = 0;
}

TEST_F(PhysicalOptions, WeaponPhaseImpactsFollowTheWeaponsAndAreCut) {
    // Fifteen weapon rows already in the table before the listing.
    for (int32_t i = 0; i < 15; ++i) addRow(18, 1);
    enemyAt(0);
    listPhysicalAttacks(&mech);
    // Without the option the listing clears the table first, leaving only left punch, right punch
    // and kick.
    EXPECT_EQ(attackOptions.count, 3);  // without the option the table starts empty

    attackOptions.count = 0;
    for (int32_t i = 0; i < 15; ++i) addRow(18, 1);
    seatState.optionFlags[kOptDoImpactsInEngage] = 1;
    listPhysicalAttacks(&mech);
    // With the option the 15 weapon rows stay, and only the two punches follow them: 17 rows
    // instead of 18, so the kick is cut.
    ASSERT_EQ(attackOptions.count, 17);
    EXPECT_EQ(attackOptions.rows[14].item, 18);
    EXPECT_EQ(attackOptions.rows[15].item, 159);
    EXPECT_EQ(attackOptions.rows[16].location, 0);
}

TEST_F(PhysicalOptions, OnlyMechsStrike) {
    addRow(18, 1);
    UnitRecord tank = makeUnit(kUnitTracked, 5, 5);
    enemyAt(0);
    listPhysicalAttacks(&tank);
    // A vehicle adds no rows, and the earlier weapon row is gone as well.
    EXPECT_EQ(attackOptions.count, 0);
}

// ---- Picking up a club ---------------------------------------------------------------

TEST_F(PhysicalOptions, PickingUpAClub) {
    struct Case {
        const char* what;
        int32_t terrain;
        int32_t kind = kUnitMech;
        int32_t declared = 0;
        // A negative brokenState empties the slot entirely instead of only setting its state;
        // brokenState 1 on the right shoulder marks a club already held.
        int32_t brokenLocation = -1, brokenSlot = 0, brokenState = kSlotDestroyed;
        int32_t extraItem = 0;
        bool may = true;
    };
    // Woods, rubble and a severed limb provide a club; open ground and road do not.
    const Case cases[] = {
        {"light woods", terrainLightWoods},
        {"heavy woods", terrainHeavyWoods},
        {"rubble", terrainRubble},
        {"severed limb on open ground", terrainOpen | kTerrainSeveredLimb},
        {"open ground", terrainOpen, kUnitMech, 0, -1, 0, 0, 0, false},
        {"road", terrainRoad, kUnitMech, 0, -1, 0, 0, 0, false},
        {"a vehicle", terrainLightWoods, kUnitTracked, 0, -1, 0, 0, 0, false},
        {"shots declared", terrainLightWoods, kUnitMech, 1, -1, 0, 0, 0, false},
        {"hand destroyed", terrainLightWoods, kUnitMech, 0, kLocLeftArm, 3, kSlotDestroyed, 0, false},
        {"already holds a club", terrainLightWoods, kUnitMech, 0, kLocRightArm, 0, 1, 0, false},
        {"no lower arm actuator", terrainLightWoods, kUnitMech, 0, kLocRightArm, 2, -1, 0, false},
        {"carries a hatchet", terrainLightWoods, kUnitMech, 0, -1, 0, 0, 52, false},
        {"carries a sword", terrainLightWoods, kUnitMech, 0, -1, 0, 0, 53, false},
    };
    for (const Case& c : cases) {
        // Each case rewrites hex (5, 5) and builds its own unit, so no SetUp is needed between
        // passes.
        setHex(5, 5, 6, c.terrain);
        UnitRecord unit = makeUnit(c.kind, 5, 5, 55);
        putLimbActuators(unit);
        unit.shotCount[0] = static_cast<int16_t>(c.declared);
        if (c.brokenLocation >= 0) {
            if (c.brokenState < 0) unit.slots[c.brokenLocation][c.brokenSlot] = CriticalSlot{};
            else unit.slots[c.brokenLocation][c.brokenSlot].state = c.brokenState;
        }
        if (c.extraItem) put(unit, kLocLeftTorso, 0, c.extraItem);
        EXPECT_EQ(canPickUpClub(&unit), c.may) << c.what;
    }
    // A unit off the map at x = -1, and a null unit, must both be refused.
    UnitRecord offMap = makeUnit(kUnitMech, 5, 5);
    offMap.x = -1;
    EXPECT_FALSE(canPickUpClub(&offMap));
    EXPECT_FALSE(canPickUpClub(nullptr));
}

}  // namespace
