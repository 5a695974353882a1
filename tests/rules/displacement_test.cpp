/*
 * Exercises the displacement rules on the MoveWorld fixture. canDisplace decides whether a unit
 * can be pushed from a hex in a direction, displaceUnit carries out the push, and displaceAround
 * shoves a unit into some neighbouring hex. The cases cover climbing limits per unit kind, terrain
 * a unit cannot enter, sinking, leaving the map, rows of units pushed along, the roll a pushed
 * mech makes to stay up, and which unit list a push changes. Results are read back through copyIn,
 * the removal reason and the report text.
 */
#include "tests/rules/move_fixture.h"

namespace move_test {
namespace {

class DisplacementTest : public MoveWorld {
protected:
    void SetUp() override {
        MoveWorld::SetUp();
        // Every test runs with player 0 as the acting player.
        phaseState.aktPlr = 0;
    }

    // Checks the record of unitId in the given list. ASSERT_NE inside a void helper ends only this
    // helper, so the calling test goes on after a missing record.
    static void position(int32_t list, int32_t unitId, int32_t x, int32_t y, int32_t level) {
        const UnitRecord* unit = copyIn(list, unitId);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->x, x) << unitId;
        EXPECT_EQ(unit->y, y) << unitId;
        EXPECT_EQ(unit->level, level) << unitId;
    }
};

TEST_F(DisplacementTest, AMechClimbsAtMostTwoLevelsWhenPushed) {
    // Direction 0 from (4, 4) leads to (4, 5). A target hex at 9, three levels above the mech's 6,
    // refuses the push; at 8, two levels up, the push goes through and the mech stands on 8.
    UnitRecord* mech = mechAt(1, 4, 4);
    setHex(4, 5, 9, terrainOpen, 9);
    EXPECT_FALSE(canDisplace(mech, 4, 4, 0, 6, 0));
    setHex(4, 5, 8, terrainOpen, 8);
    EXPECT_TRUE(canDisplace(mech, 4, 4, 0, 6, 0));
    displaceUnit(mech, 4, 4, 0, 6, 1, 0, 0);
    position(0, 1, 4, 5, 8);
    // List 1 still shows the old place, because with the last argument 0 only list 0 is moved.
    position(1, 1, 4, 4, 6);
}

TEST_F(DisplacementTest, OtherUnitsClimbOneLevelAndNeedTerrainTheyCanEnter) {
    struct Case {
        const char* name;
        int32_t kind;
        int32_t ground;
        int32_t terrain;
        int32_t top;
        int32_t level;
        bool pushed;
        int32_t arrival;
    };
    // Each row sets the target hex's ground, terrain and top, and puts a unit of the given kind at
    // the given level. It then says whether the push succeeds and at what level the unit arrives;
    // a refused push leaves the unit where it was.
    const Case cases[] = {
        {"tank one level up", kUnitTracked, 7, terrainOpen, 7, 6, true, 7},
        {"tank two levels up", kUnitTracked, 8, terrainOpen, 8, 6, false, 0},
        {"wheeled into woods", kUnitWheeled, 6, terrainLightWoods, 6, 6, false, 0},
        {"hover onto water", kUnitHover, 5, terrainWater, 5, 6, true, 6},
        {"VTOL over a low hex", kUnitVtol, 6, terrainOpen, 6, 9, true, 9},
        {"VTOL into a tall building", kUnitVtol, 6, terrainHeavyBuilding, 9, 9, false, 0},
        {"obstacle", kUnitHover, 6, terrainObstacle, 6, 6, false, 0},
    };
    for (const Case& c : cases) {
        setHex(4, 5, c.ground, c.terrain, c.top);
        UnitRecord* unit = vehicleAt(1, c.kind, 4, 4);
        // Moves the fresh unit to the row's level, so the VTOL rows start above the ground.
        place(1, 4, 4, c.level);
        EXPECT_EQ(canDisplace(unit, 4, 4, 0, c.level, 0), c.pushed) << c.name;
        displaceUnit(unit, 4, 4, 0, c.level, 1, 0, 0);
        if (c.pushed) {
            position(0, 1, 4, 5, c.arrival);
        } else {
            position(0, 1, 4, 4, c.level);
        }
        // Removed so that the next row can reuse id 1.
        deleteUnitById(1);
    }
}

TEST_F(DisplacementTest, AGroundVehiclePushedIntoWaterSinks) {
    setHex(4, 5, 5, terrainWater, 5);
    UnitRecord* tank = vehicleAt(1, kUnitWheeled, 4, 4);
    // The push into water is allowed, yet the wheeled vehicle does not survive it: it leaves play
    // with the removal reason and report checked below.
    EXPECT_TRUE(canDisplace(tank, 4, 4, 0, 6, 0));
    displaceUnit(tank, 4, 4, 0, 6, 0, 0, 0);
    EXPECT_EQ(reasonOf(1), 21);
    EXPECT_FALSE(inPlay(1));
    EXPECT_EQ(reportOf(0), "T314");
}

TEST_F(DisplacementTest, AUnitPushedOffTheMapIsRemoved) {
    UnitRecord* mech = mechAt(1, 4, 11);
    // Row 11 pushed in direction 0 is accepted; displaceUnit then removes the mech with the reason
    // below instead of moving it.
    EXPECT_TRUE(canDisplace(mech, 4, 11, 0, 6, 0));
    displaceUnit(mech, 4, 11, 0, 6, 1, 0, 0);
    EXPECT_EQ(reasonOf(1), 28);
}

TEST_F(DisplacementTest, EmplacementsAndInfantryCannotBePushedOn) {
    UnitRecord* mech = mechAt(1, 4, 4);
    // A unit of any of these kinds standing in the hex ahead blocks the push.
    for (int32_t kind : {kUnitBuilding, kUnitInfantryFirst, kUnitBattleArmour}) {
        vehicleAt(2, kind, 4, 5);
        EXPECT_FALSE(canDisplace(mech, 4, 4, 0, 6, 0)) << kind;
        deleteUnitById(2);
    }
}

TEST_F(DisplacementTest, APushMovesTheRowOfUnitsLikeDominoes) {
    UnitRecord* mech = mechAt(1, 4, 4);
    vehicleAt(2, kUnitTracked, 4, 5, 1);
    mechAt(3, 4, 6, 1);
    // Mech 1 pushes vehicle 2, which pushes mech 3; in list 1 each of them ends one hex further
    // along direction 0.
    EXPECT_TRUE(canDisplace(mech, 4, 4, 0, 6, 0));
    displaceUnit(mech, 4, 4, 0, 6, 1, 0, 0);
    position(0, 1, 4, 5, 6);
    position(1, 2, 4, 6, 6);
    position(1, 3, 4, 7, 6);
    // The last pushed mech rolled to stay up; the pushing one did not.
    EXPECT_EQ(reportOf(0).find("T360"), std::string::npos);
    EXPECT_NE(reportOf(1).find("T360"), std::string::npos);
}

TEST_F(DisplacementTest, ARowEndingAtAnObstacleCannotBePushed) {
    UnitRecord* mech = mechAt(1, 4, 4);
    vehicleAt(2, kUnitTracked, 4, 5, 1);
    mechAt(3, 4, 6, 1);
    setHex(4, 7, 6, terrainObstacle, 6);
    // displaceUnit is called even though canDisplace refused, and the positions below record what
    // it then does in each list.
    EXPECT_FALSE(canDisplace(mech, 4, 4, 0, 6, 0));
    displaceUnit(mech, 4, 4, 0, 6, 1, 0, 0);
    position(0, 1, 4, 5, 6);
    position(1, 2, 4, 6, 6);
    position(1, 3, 4, 6, 6);
}

TEST_F(DisplacementTest, APushedMechRollsToStayUpAndFallsWhenItDrops) {
    // With the fixed seed, skill -20 makes the stay-up roll pass and +20 makes it fail. noRoll 1
    // skips the roll on level ground, but a push one level down knocks the mech prone in any case.
    struct Case {
        const char* name;
        int32_t ground;
        uint8_t noRoll;
        int32_t skill;
        bool rolls;
        bool falls;
    };
    const Case cases[] = {
        {"level, rolls and stands", 6, 0, -20, true, false},
        {"level, rolls and falls", 6, 0, 20, true, true},
        {"level, no roll", 6, 1, 20, false, false},
        {"one level down", 5, 1, -20, false, true},
    };
    for (const Case& c : cases) {
        // Clears the reports so each row's search for T360 and T355 sees only its own push.
        std::memset(&reportState, 0, sizeof reportState);
        setHex(4, 5, c.ground, terrainOpen, c.ground);
        UnitRecord* mech = mechAt(1, 4, 4);
        changeAll(1, [&](UnitRecord& u) { u.pilotingSkill = c.skill; });
        // A fixed seed keeps the dice the same for every row, so the skill alone decides whether
        // the roll passes.
        gameSrand(21);
        displaceUnit(mech, 4, 4, 0, 6, c.noRoll, 0, 0);
        const UnitRecord* moved = copyIn(0, 1);
        ASSERT_NE(moved, nullptr) << c.name;
        EXPECT_EQ(moved->y, 5) << c.name;
        EXPECT_EQ(reportOf(0).find("T360") != std::string::npos, c.rolls) << c.name;
        EXPECT_EQ(moved->statusMarks[kMarkProne], c.falls) << c.name;
        EXPECT_EQ(reportOf(0).find("T355") != std::string::npos, c.falls) << c.name;
        deleteUnitById(1);
    }
}

TEST_F(DisplacementTest, WhenThePushedUnitDiesOnEnteringTheOneThereKeepsItsPlace) {
    UnitRecord* mech = mechAt(1, 4, 4);
    vehicleAt(2, kUnitTracked, 4, 5, 1);
    // Entering (4, 5) kills mech 1, so the tracked vehicle there stays at (4, 5) in both lists.
    minesKill(1);
    displaceUnit(mech, 4, 4, 0, 6, 1, 0, 0);
    EXPECT_FALSE(inPlay(1));
    position(0, 2, 4, 5, 6);
    position(1, 2, 4, 5, 6);
}

TEST_F(DisplacementTest, ALandingPushesInPlaceOntoTheTopOfTheHex) {
    setHex(4, 4, 6, terrainHeavyBuilding, 8);
    UnitRecord* mech = mechAt(1, 4, 4);
    // Direction 3 with the seventh argument 1 keeps the mech in its own hex (4, 4) and lifts it
    // onto the building's top at 8.
    displaceUnit(mech, 4, 4, 3, 6, 1, 1, 0);
    position(0, 1, 4, 4, 8);
}

TEST_F(DisplacementTest, AttackResolutionPushesTheCopiesOfListOne) {
    mechAt(1, 4, 4);
    vehicleAt(2, kUnitTracked, 4, 5, 1);
    // The push starts from the list-1 copy, and the last argument 1 applies it to list 1; list 0
    // still shows mech 1 at (4, 4).
    UnitRecord* pushed = copyIn(1, 1);
    EXPECT_TRUE(canDisplace(pushed, 4, 4, 0, 6, 1));
    displaceUnit(pushed, 4, 4, 0, 6, 1, 0, 1);
    position(1, 1, 4, 5, 6);
    position(1, 2, 4, 6, 6);
    position(0, 1, 4, 4, 6);
}

// Attack resolution holds the list-0 records of the acting unit and its
// target: a pushed vehicle that burns leaves list 1, as every unit destroyed
// there does, and no other list loses a record.
TEST_F(DisplacementTest, AVehiclePushedIntoFireDuringResolutionBurnsInListOne) {
    mechAt(1, 4, 4);
    vehicleAt(2, kUnitTracked, 4, 5, 1);
    setHex(4, 6, 6, terrainOpen | kTerrainBurning, 6);
    const UnitRecord* seen = copyIn(0, 2);
    // seedFor sets up the generator so the draws begin with the roll given; drawsTakenSince then
    // counts how many draws the push used from that seed.
    const uint32_t seed = seedFor({roll(4)});
    displaceUnit(copyIn(1, 1), 4, 4, 0, 6, 1, 0, 1);
    EXPECT_EQ(drawsTakenSince(seed), 2);
    EXPECT_EQ(reasonOf(2), 29);
    EXPECT_EQ(copyIn(1, 2), nullptr);
    // List 0 keeps the very same record pointer, and list 2 still holds unit 2.
    EXPECT_EQ(copyIn(0, 2), seen);
    EXPECT_NE(copyIn(2, 2), nullptr);
}

TEST_F(DisplacementTest, DisplaceAroundPrefersAFreeHexWithinReach) {
    // Every neighbour of (4, 4) but the one in direction 2 is too high.
    for (int32_t d = 0; d < 6; ++d) {
        int32_t x = 0;
        int32_t y = 0;
        getNeighbourHex(4, 4, d, x, y);
        setHex(x, y, 6, terrainOpen, d == 2 ? 7 : 10);
    }
    mechAt(1, 4, 4);
    // Exactly one draw is expected even though only one hex is free.
    const uint32_t seed = seedFor({pick(0, 1)});
    displaceAround(copyIn(1, 1));
    EXPECT_EQ(drawsTakenSince(seed), 1);
    int32_t x = 0;
    int32_t y = 0;
    getNeighbourHex(4, 4, 2, x, y);
    position(1, 1, x, y, 6);
}

TEST_F(DisplacementTest, DisplaceAroundWithEveryNeighbourTakenPushesAnOccupantOn) {
    mechAt(1, 4, 4);
    for (int32_t d = 0; d < 6; ++d) {
        int32_t x = 0;
        int32_t y = 0;
        getNeighbourHex(4, 4, d, x, y);
        vehicleAt(10 + d, kUnitTracked, x, y, 1);
    }
    // With all six neighbours taken, the draw picks direction 3. Mech 1 moves to (4, 3) and
    // vehicle 13, which stood there, is pushed on to (4, 2).
    seedDice({pick(3, 6)});
    displaceAround(copyIn(1, 1));
    position(1, 1, 4, 3, 6);
    position(1, 13, 4, 2, 6);
}

TEST_F(DisplacementTest, DisplaceAroundLeavesEmplacementsAlone) {
    vehicleAt(1, kUnitBuilding, 4, 4);
    // No draw is taken and the building stays in its hex.
    const uint32_t seed = seedFor({anyDraw()});
    displaceAround(copyIn(1, 1));
    EXPECT_EQ(drawsTakenSince(seed), 0);
    position(1, 1, 4, 4, 6);
}

TEST_F(DisplacementTest, AdjacentHexes) {
    struct Case {
        int32_t x1, y1, x2, y2;
        bool adjacent;
    };
    // A hex counts as adjacent to itself. Which diagonal hexes count depends on the column: from
    // (4, 4), (3, 3) is adjacent but (5, 5) is not, while from (5, 4), (4, 5) is adjacent and (6,
    // 3) is not.
    const Case cases[] = {
        {4, 4, 4, 4, true}, {4, 4, 5, 5, false}, {4, 4, 5, 4, true}, {4, 4, 4, 5, true},
        {4, 4, 3, 3, true}, {4, 4, 4, 6, false}, {5, 4, 4, 5, true}, {5, 4, 6, 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isAdjacentHex(c.x1, c.y1, c.x2, c.y2), c.adjacent) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

}  // namespace
}  // namespace move_test
