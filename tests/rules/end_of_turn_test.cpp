// The end of a turn: ordered minefield detonations, heat and what it does,
// burning units, fire spreading and burning out; and the piloting rolls
// queued during the attack phases.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/rules/hazard_fixture.h"

namespace hazard_test {
namespace {

// Interface texts from these numbers on name the cause of a queued piloting
// roll; like the real texts they end in ", ".
// The reason texts the tests queue; the report's own texts lie outside.
constexpr int32_t kFirstReason = 501;
// resetWorld sends these ten numbers, 501 to 510, to the Grund table.
constexpr int32_t kLastReason = 510;

// Fixture for doEndeStuff, checkPendingPilotingRolls and startUpPlayer. Each case starts from
// resetWorld and seeds its draws through seedEndOfTurn or seeds.Zuffi. The outcome is read from
// unit records, the hex grid, the report text and the log.
class EndOfTurn : public HazardWorld {
protected:
    void SetUp() override {
        HazardWorld::SetUp();
        resetWorld();
    }

    // Resets the globals the tests change beyond the world, namely the particle counts, the wind
    // and the seeds, so none of them carries into the next test.
    void TearDown() override {
        particleState.fireParticleCount = particleState.smokeParticleCount = 0;
        mapState.windDirection = 0;
        seeds = SeedState{};
        HazardWorld::TearDown();
    }

    // A fresh world for the next case of a table: no units, no map objects,
    // an open 12 x 12 map, fire rules on, the end of the physical phase.
    void resetWorld() {
        clearWorld();
        clearHazards();
        for (int32_t x = 0; x < mapState.mapWidth; ++x) {
            // Every map cell is rewritten, fire duration included, so a fire left by one table row
            // cannot reach the next row.
            for (int32_t y = 0; y < mapState.mapHeight; ++y) mapState.hexGrid[x][y] = {6, terrainOpen, 6, 0, 0, 0};
        }
        seeds = SeedState{};
        phaseState.GameMode = kModePhysicalFire;
        mapState.windDirection = 0;
        particleState.fireParticleCount = particleState.smokeParticleCount = 0;
        seatState.optionFlags[kOptUseFireRules] = 1;
        // Reason numbers get the Grund table with a trailing ", "; every other number gets the T
        // table. The expected reports below are spelled from these texts.
        dataFileCalls.interfaceText = [](int32_t number) {
            return number >= kFirstReason && number <= kLastReason ? tableText(interfaceTexts, "Grund", number, ", ")
                                          : tableText(interfaceTexts, "T", number, "");
        };
    }

    // The end of turn first draws the next end-of-turn seed; the draws given
    // follow it.
    static void seedEndOfTurn(std::vector<Draw> draws) {
        // Inserted at the front, so the caller's list starts with the first draw after the one for
        // the next seed.
        draws.insert(draws.begin(), anyDraw());
        // Stored where doEndeStuff reads its seed, so the draws replay in exactly this order.
        seeds.endOfTurnSeed = static_cast<int32_t>(seedFor(draws));
    }

    static void setBurning(int32_t x, int32_t y, int32_t kind, int32_t duration = 0) {
        HexCell& hex = mapState.hexGrid[x][y];
        // Keeps the terrain kind and adds the burning flag; the duration is the fire time that the
        // burn-down tests count down.
        hex.terrain = kind | kTerrainBurning;
        hex.fireDuration = duration;
    }

    static bool burning(int32_t x, int32_t y) { return (mapState.hexGrid[x][y].terrain & kTerrainBurning) != 0; }

    // Sums armour and structure over all locations, so damage anywhere lowers the total.
    static int32_t totalPoints(const UnitRecord& unit) {
        int32_t total = 0;
        for (int32_t value : unit.armour) total += value;
        for (int32_t value : unit.structure) total += value;
        return total;
    }

    static int occurrences(const std::string& text, const std::string& part) {
        int count = 0;
        // Restarts the search one character after each hit, so overlapping matches count too.
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }

    static PendingPilotingRolls* queueRolls(UnitRecord* unit, std::initializer_list<PendingPilotingRoll> entries) {
        // Queues the rolls through addPilotingCheck and returns the unit's queue, so the tests can
        // check that it empties.
        for (const PendingPilotingRoll& entry : entries) addPilotingCheck(unit, entry.modifier, entry.reason);
        return unitPendingRolls(*unit);
    }
};

// ---------------------------------------------------------------- heat

struct HeatCase {
    int32_t heat;            // after cooling
    int32_t shutdownAvoid;   // 0: no roll
    int32_t ammoAvoid;       // 0: no roll
};

// The rows step through the thresholds after cooling. The shutdown roll needs 4, 6, 8, 10 and
// finally 13, which no 2d6 makes, and the ammunition roll starts at 19 heat. For example, 22 heat
// gives shutdown against 8 and ammunition against 4.
TEST_F(EndOfTurn, HeatAfterCoolingPicksTheShutdownAndAmmunitionRolls) {
    const HeatCase cases[] = {{13, 0, 0},  {14, 4, 0},  {17, 4, 0},  {18, 6, 0},  {19, 6, 4},
                              {21, 6, 4},  {22, 8, 4},  {23, 8, 6},  {25, 8, 6},  {26, 10, 6},
                              {27, 10, 6}, {28, 10, 8}, {29, 10, 8}, {30, 13, 8}, {40, 13, 8}};
    for (const HeatCase& c : cases) {
        SCOPED_TRACE(c.heat);
        resetWorld();
        UnitRecord* mech = addMech(1);
        // Already prone and shut down, so no piloting roll follows the heat rolls.
        mech->statusMarks[kMarkProne] = 1;
        mech->statusMarks[kMarkShutDown] = 1;
        // Heat starts above the wanted value by the heat sinks, which cooling takes off first.
        mech->heat = c.heat + mech->heatSinks;
        // The leading draw is the unit's own seed; both heat rolls come up 12, so every avoidable
        // roll passes and only the 13 rows shut down.
        seedEndOfTurn({anyDraw(), roll(12), roll(12)});

        doEndeStuff();

        EXPECT_EQ(mech->heat, c.heat);
        std::string expected;
        // The unit's header opens the report only when some roll is made.
        if (c.shutdownAvoid || c.ammoAvoid) expected = "\x01Testmech\n";
        if (c.shutdownAvoid) {
            expected += "T406 " + std::to_string(c.shutdownAvoid) + ", T258 12 ->";
            expected += c.shutdownAvoid <= 12 ? "T408" : "T407";
        }
        if (c.ammoAvoid) expected += "T410 " + std::to_string(c.ammoAvoid) + ", T258 12 -> T412";
        EXPECT_EQ(reportText(), expected);
        EXPECT_EQ(mech->statusMarks[kMarkShutDown], c.shutdownAvoid > 12 ? 1 : 0);
    }
}

TEST_F(EndOfTurn, AShutdownRollEqualToTheAvoidNumberSucceeds) {
    // Against 8, rolls of 8 and 9 keep the mech running and 7 shuts it down.
    const std::pair<int32_t, uint8_t> cases[] = {{8, 0}, {9, 0}, {7, 1}};
    for (const auto& [dice, shutDown] : cases) {
        SCOPED_TRACE(dice);
        resetWorld();
        UnitRecord* mech = addMech(1);
        mech->statusMarks[kMarkProne] = 1;
        mech->heat = 33;   // cools to 23: shutdown against 8
        seedEndOfTurn({anyDraw(), roll(dice), roll(12)});
        doEndeStuff();
        EXPECT_EQ(mech->statusMarks[kMarkShutDown], shutDown);
        EXPECT_NE(reportText().find("T406 8, T258 " + std::to_string(dice) + " ->" + (shutDown ? "T407" : "T408")),
                  std::string::npos);
        EXPECT_NE(reportText().find("T410 6, T258 12 -> T412"), std::string::npos);
    }
}

TEST_F(EndOfTurn, AStandingMechThatShutsDownMakesAPilotingRoll) {
    struct Case {
        int32_t piloting;
        bool falls;
    };
    // At 30 heat the shutdown always happens; as the rows show, a piloting roll of 8 keeps the
    // mech standing and 7 makes it fall.
    for (const Case c : {Case{8, false}, Case{7, true}}) {
        SCOPED_TRACE(c.piloting);
        resetWorld();
        UnitRecord* mech = addMech(1);
        mech->heat = 40;   // cools to 30: no roll avoids the shutdown
        // After the unit's seed come the shutdown and ammunition rolls, whose dice don't matter at
        // 30 heat; the last draw is the piloting roll.
        seedEndOfTurn({anyDraw(), anyDraw(), anyDraw(), roll(c.piloting)});
        doEndeStuff();
        ASSERT_TRUE(inPlay(1));
        EXPECT_EQ(mech->statusMarks[kMarkShutDown], 1);
        EXPECT_EQ(mech->statusMarks[kMarkProne], c.falls ? 1 : 0);
        const std::string line = "->T407T4098, T72 " + std::to_string(c.piloting) + (c.falls ? "T279" : "T278");
        EXPECT_NE(reportText().find(line), std::string::npos) << reportText();
    }

    resetWorld();
    UnitRecord* alreadyDown = addMech(2);
    alreadyDown->statusMarks[kMarkShutDown] = 1;
    alreadyDown->heat = 40;
    // Only the next-seed draw is set up; a mech that was already shut down makes no piloting roll
    // whatever follows.
    seedEndOfTurn({});
    doEndeStuff();
    EXPECT_EQ(reportText().find("T409"), std::string::npos) << "only a fresh shutdown shakes the mech";
    EXPECT_EQ(alreadyDown->statusMarks[kMarkProne], 0);
}

struct HeatGainCase {
    const char* name;
    bool burningHex;
    int16_t burnTurns;
    int32_t engineState;
    int32_t heat;
    int16_t burnTurnsAfter;
};

// Heat sinks are zeroed so the gain shows in full. A burning hex adds 5, a burning mech 6, one
// engine hit 5 and a second hit 10, and an engine hit in a burning hex 10 in all.
TEST_F(EndOfTurn, MechsHeatUpFromFireAndEngineHitsBeforeTheyCool) {
    const HeatGainCase cases[] = {
        {"burning hex", true, 0, kSlotIntact, 5, 0},
        {"burning mech", false, 2, kSlotIntact, 6, 1},
        {"last burning turn", false, 1, kSlotIntact, 6, 0},
        {"engine hit", false, 0, kSlotDestroyed, 5, 0},
        {"second engine hit", false, 0, kSlotEngineSecondHit, 10, 0},
        {"engine hit in a burning hex", true, 0, kSlotDestroyed, 10, 0},
    };
    for (const HeatGainCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        UnitRecord* mech = addMech(1);
        mech->heatSinks = 0;
        mech->burnTurns = c.burnTurns;
        mech->slots[kLocCentreTorso][0].state = c.engineState;
        // Heavy woods under the fire, which the fire tables below show does not burn out without
        // time.
        if (c.burningHex) setBurning(mech->x, mech->y, terrainHeavyWoods);
        // The sparks give the burning mech fire particles, which have to vanish on its last
        // burning turn.
        if (c.burnTurns > 0) addExplosionSparks(mech);
        // Any fixed seed works, since no roll is expected, as the empty report shows.
        seeds.endOfTurnSeed = 1;

        doEndeStuff();

        EXPECT_EQ(mech->heat, c.heat);
        EXPECT_EQ(mech->burnTurns, c.burnTurnsAfter);
        const bool sparksLeft = c.burnTurns > 0 && c.burnTurnsAfter > 0;
        EXPECT_EQ(particleState.fireParticleCount > 0, sparksLeft) << "the fire on the mech goes out with its last turn";
        EXPECT_EQ(reportText(), "") << "a header nothing followed is taken back";
    }

    resetWorld();
    UnitRecord* tank = addVehicle(2, kUnitTracked, true);
    tank->heatSinks = 0;
    setBurning(tank->x, tank->y, terrainHeavyWoods);
    seeds.endOfTurnSeed = 1;
    doEndeStuff();
    EXPECT_EQ(tank->heat, 0) << "only mechs heat up";
}

TEST_F(EndOfTurn, AnUnusedBoosterRecoversOneUse) {
    // Without kBoosterEngaged the value drops by one and stops at 0; with the flag set it is left
    // as it is.
    const std::pair<int16_t, int16_t> cases[] = {
        {3, 2}, {1, 0}, {0, 0}, {kBoosterEngaged | 3, kBoosterEngaged | 3}, {kBoosterEngaged, kBoosterEngaged}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        resetWorld();
        UnitRecord* mech = addMech(1);
        mech->booster = before;
        doEndeStuff();
        EXPECT_EQ(mech->booster, after);
    }
}

TEST_F(EndOfTurn, EveryUnitOfTheDamageListDrawsItsSeedInListOrder) {
    // Units are added in the order 3, 2, 1; list 1's own order decides which unit gets which of
    // the three draws.
    addInfantry(3, 20);
    addVehicle(2, kUnitWheeled, false);
    addMech(1);
    seeds.endOfTurnSeed = 777;
    // Replays the generator from the same seed: its first value becomes the next end-of-turn seed,
    // and the next three become the units' seeds.
    gameSrand(777);
    const int32_t nextSeed = gameRand();
    std::vector<int32_t> expected;
    for (int i = 0; i < 3; ++i) expected.push_back(gameRand());

    doEndeStuff();

    EXPECT_EQ(seeds.endOfTurnSeed, nextSeed);
    std::vector<int32_t> unitSeeds;
    for (const UnitRecord* unit : listNodes(unitState.unitLists[1])) unitSeeds.push_back(unit->unitSeed);
    EXPECT_EQ(unitSeeds, expected);
    EXPECT_EQ(reportText(), "");
    EXPECT_TRUE(logHas("doEndeStuff in\n"));
    EXPECT_TRUE(logHas("doEndeStuff done\n"));
}

// ---------------------------------------------------------------- ammunition

TEST_F(EndOfTurn, TheBinWithTheStrongestAmmunitionExplodes) {
    // Swapping the two bins between the torsos swaps the location in the report, so the choice
    // follows the bin and not the slot order.
    const std::pair<std::array<int32_t, 2>, const char*> cases[] = {
        {{180, 183}, "N150"},   // 5 and 20 points a shot: the left torso
        {{183, 180}, "N145"},   // the right torso
    };
    for (const auto& [bins, location] : cases) {
        resetWorld();
        UnitRecord* mech = addMech(1);
        mech->statusMarks[kMarkProne] = 1;
        mech->slots[kLocRightTorso][2] = {bins[0], 0};
        mech->slots[kLocLeftTorso][2] = {bins[1], 0};
        mech->heat = 33;   // cools to 23: shutdown against 8, ammunition against 6
        // The shutdown roll of 12 passes and the ammunition roll of 5 fails against 6, so one bin
        // explodes.
        seedEndOfTurn({anyDraw(), roll(12), roll(5)});
        doEndeStuff();
        // The match includes the two spaces and the newline after the location.
        EXPECT_NE(reportText().find(std::string("T410 6, T258 5 -> T411 ") + location + "  \n"), std::string::npos)
            << reportText();
        // The same roll also goes to the log.
        EXPECT_TRUE(logHas("T410 6, T258 5 -> "));
    }
}

TEST_F(EndOfTurn, InfernoAmmunitionExplodesFirstAndHeatsTheMechBy30) {
    // Two inferno bins count alike: the later one replaces the first when
    // rand() is even.
    const std::pair<int32_t, const char*> cases[] = {{0, "N150"}, {1, "N145"}};
    for (const auto& [parity, location] : cases) {
        resetWorld();
        UnitRecord* mech = addMech(1);
        mech->statusMarks[kMarkProne] = 1;
        mech->slots[kLocRightTorso][2] = {190, 0};
        mech->slots[kLocLeftTorso][2] = {234, 0};
        mech->heat = 24;   // cools to 14: shutdown against 4, inferno against 6
        // The pick draw after the ammunition roll gives the parity that chooses between the two
        // inferno bins.
        seedEndOfTurn({anyDraw(), roll(12), roll(5), pick(parity, 2)});
        doEndeStuff();
        ASSERT_TRUE(inPlay(1));
        EXPECT_NE(reportText().find(std::string("T410 6, T258 5 -> T411 ") + location + "  \n"), std::string::npos)
            << reportText();
        // 14 after cooling plus 30 from the inferno gives 44.
        EXPECT_EQ(mech->heat, 44);
        EXPECT_NE(reportText().find("T410 8, T258 "), std::string::npos) << "the hot survivor then rolls for its bins";
    }

    resetWorld();
    UnitRecord* cool = addMech(2);
    cool->slots[kLocRightTorso][2] = {190, 5};
    cool->heat = 19;   // cools to 9: neither roll
    doEndeStuff();
    EXPECT_EQ(reportText(), "");
}

// ---------------------------------------------------------------- pilot

TEST_F(EndOfTurn, WithoutLifeSupportTheHeatHurtsThePilot) {
    // With head slot 1 destroyed, heat of 15 to 25 costs the pilot one hit, 26 and above two, and
    // below 15 none.
    const std::pair<int32_t, int32_t> cases[] = {{14, 0}, {15, 1}, {25, 1}, {26, 2}, {30, 2}};
    for (const auto& [heat, hits] : cases) {
        SCOPED_TRACE(heat);
        resetWorld();
        UnitRecord* mech = addMech(1);
        mech->statusMarks[kMarkProne] = 1;
        mech->slots[kLocHead][1].state = kSlotDestroyed;
        mech->heat = heat + mech->heatSinks;
        // Both heat rolls are 12, so nothing but the heat touches the pilot.
        seedEndOfTurn({anyDraw(), roll(12), roll(12)});
        doEndeStuff();
        EXPECT_EQ(mech->pilotHits, hits);
    }
}

TEST_F(EndOfTurn, AnUnconsciousPilotRollsToWakeUp) {
    // A roll of 3 wakes the pilot and 2 does not; the report shows the target 3 and the dice.
    const std::pair<int32_t, uint8_t> cases[] = {{3, 0}, {2, 1}};
    for (const auto& [dice, unconscious] : cases) {
        resetWorld();
        UnitRecord* mech = addMech(1);
        mech->pilotHits = 1;
        mech->statusMarks[kMarkUnconscious] = 1;
        seedEndOfTurn({anyDraw(), roll(dice)});
        doEndeStuff();
        EXPECT_EQ(mech->pilotHits, 1) << "waking up costs no hit";
        EXPECT_EQ(mech->statusMarks[kMarkUnconscious], unconscious);
        EXPECT_NE(reportText().find("T257 (3)? T258: " + std::to_string(dice)), std::string::npos);
    }
}

// ---------------------------------------------------------------- vehicles and buildings

TEST_F(EndOfTurn, ABurningVehicleBurnsOutOrIsDestroyed) {
    struct Case {
        int16_t burnTurns;
        int32_t dice;
        bool destroyed;
        int16_t burnTurnsAfter;
    };
    // With two turns left, a roll of 7 destroys the vehicle and 8 leaves it burning one more turn;
    // with one turn left, 12 just lets it burn out.
    const Case cases[] = {{2, 7, true, 0}, {2, 8, false, 1}, {1, 12, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dice);
        resetWorld();
        UnitRecord* tank = addVehicle(1, kUnitTracked, true);
        tank->burnTurns = c.burnTurns;
        addExplosionSparks(tank);
        seedEndOfTurn({anyDraw(), roll(c.dice)});
        doEndeStuff();
        // The report is the vehicle's header and this one roll, nothing more.
        const std::string line = "\x01Testpanzer\nT401 " + std::to_string(c.dice) + (c.destroyed ? "T403" : "T402");
        EXPECT_EQ(reportText(), line);
        EXPECT_EQ(inPlay(1), !c.destroyed);
        if (c.destroyed) {
            EXPECT_EQ(removalReason(1), 29);
        } else {
            EXPECT_EQ(tank->burnTurns, c.burnTurnsAfter);
            EXPECT_EQ(particleState.fireParticleCount > 0, c.burnTurnsAfter > 0);
        }
    }
}

TEST_F(EndOfTurn, StunnedAndJammedCountersRunDown) {
    UnitRecord* tank = addVehicle(1, kUnitHover, false);
    tank->statusMarks[kMarkUnconscious] = 1;
    // The crew stays unconscious while stunned turns remain and comes round when they reach 0; the
    // jammed count stops at 0.
    vehicleStunnedTurns(*tank) = 2;
    vehicleJammedTurns(*tank) = 1;
    doEndeStuff();
    EXPECT_EQ(vehicleStunnedTurns(*tank), 1);
    EXPECT_EQ(tank->statusMarks[kMarkUnconscious], 1);
    EXPECT_EQ(vehicleJammedTurns(*tank), 0);
    doEndeStuff();
    EXPECT_EQ(vehicleStunnedTurns(*tank), 0);
    EXPECT_EQ(tank->statusMarks[kMarkUnconscious], 0) << "the crew comes round";
    EXPECT_EQ(vehicleJammedTurns(*tank), 0);
}

TEST_F(EndOfTurn, ABuildingUnitOnABurningHexBurnsDown) {
    struct Case {
        int32_t cf;
        bool burningHex;
        int32_t cfAfter;
        bool removed;
    };
    // A burning hex takes 2 from the building's structure each end of turn: 10 becomes 8 and 4
    // becomes 2, but 3 and 2 lose the rest and the unit is removed.
    const Case cases[] = {{10, true, 8, false}, {4, true, 2, false}, {3, true, 0, true},
                          {2, true, 0, true},   {3, false, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cf);
        resetWorld();
        UnitRecord* bunker = addVehicle(1, kUnitBuilding, false);
        bunker->structure[0] = c.cf;
        if (c.burningHex) setBurning(bunker->x, bunker->y, terrainHeavyWoods);
        doEndeStuff();
        EXPECT_EQ(inPlay(1), !c.removed);
        if (c.removed) {
            ASSERT_NE(unitState.removedUnits, nullptr);
            EXPECT_EQ(unitState.removedUnits->structure[0], 0);
            EXPECT_EQ(removalReason(1), 29);
        } else {
            EXPECT_EQ(bunker->structure[0], c.cfAfter);
        }
    }
}

// ---------------------------------------------------------------- minefields

TEST_F(EndOfTurn, AnOrderedDetonationHitsTheHexAndItsNeighbours) {
    int32_t nx = 0, ny = 0, sx = 0, sy = 0;
    getNeighbourHex(5, 5, 0, nx, ny);
    getNeighbourHex(5, 5, 1, sx, sy);
    // Five mechs around the mine at (5, 5): one on its ground level, one a level above, one a
    // level above in a neighbour, one two levels above in another neighbour, and one far away.
    UnitRecord* far = placeUnit(addMech(5), 5, 8, 6);
    UnitRecord* twoUp = placeUnit(addMech(4), sx, sy, 8);
    UnitRecord* adjacentAbove = placeUnit(addMech(3), nx, ny, 7);
    UnitRecord* aboveGround = placeUnit(addMech(2), 5, 5, 7);
    UnitRecord* onGround = placeUnit(addMech(1), 5, 5, 6);
    const int32_t before = totalPoints(*onGround);

    int32_t bx = 0, by = 0;
    getNeighbourHex(5, 5, 3, bx, by);
    BuildingRecord* farHouse = addBuilding(8, 8, 100);
    BuildingRecord* nextHouse = addBuilding(bx, by, 100);
    BuildingRecord* house = addBuilding(5, 5, 100, 3);
    addMinefield(2, 2, kMineCommand);
    // Only the field with detonation set goes off; the one at (2, 2) stays in the list.
    addMinefield(5, 5, kMineCommand)->detonation = 1;

    doEndeStuff();

    // The mech on the ground takes 10, the one a level up in the neighbour 6, and the others
    // nothing. The building in the hex loses 10 and the one next to it 6.
    EXPECT_EQ(totalPoints(*onGround), before - 10);
    EXPECT_EQ(totalPoints(*aboveGround), before);
    EXPECT_EQ(totalPoints(*adjacentAbove), before - 6);
    EXPECT_EQ(totalPoints(*twoUp), before);
    EXPECT_EQ(totalPoints(*far), before);
    // One report block carries T413 and one carries T414, once each.
    EXPECT_EQ(occurrences(reportText(), "\x01Testmech\nT413"), 1);
    EXPECT_EQ(occurrences(reportText(), "\x01Testmech\nT414"), 1);
    EXPECT_EQ(house->cf, 90);
    EXPECT_EQ(nextHouse->cf, 94);
    EXPECT_EQ(farHouse->cf, 100);
    ASSERT_EQ(minefieldCount(), 1) << "the detonated field is gone, the other stays";
    EXPECT_EQ(minefieldState.minefields->column, 2);
}

TEST_F(EndOfTurn, EveryOrderedMinefieldGoesOffOnceAndLeavesTheList) {
    placeUnit(addMech(1), 5, 5, 6);
    // Both ordered fields in (5, 5) hit the mech, so T413 shows twice. The one at (9, 9), with no
    // unit near, is removed all the same, which leaves only the conventional field at (3, 3).
    addMinefield(5, 5, kMineCommand)->detonation = 1;
    addMinefield(3, 3, kMineConventional);
    addMinefield(5, 5, kMineVibrabomb)->detonation = 1;
    addMinefield(9, 9, kMineCommand)->detonation = 1;

    doEndeStuff();

    EXPECT_EQ(occurrences(reportText(), "\x01Testmech\nT413"), 2);
    ASSERT_EQ(minefieldCount(), 1);
    EXPECT_EQ(minefieldState.minefields->column, 3);
}

TEST_F(EndOfTurn, ADetonationCanCollapseABuildingOnTheUnitsInside) {
    // A building of 15 points collapses under the blast: its hex turns to rubble, and the mech
    // inside takes damage but stays in play.
    addBuilding(5, 5, 15, 2);
    UnitRecord* inside = placeUnit(addMech(1), 5, 5, 7);
    addMinefield(5, 5, kMineCommand)->detonation = 1;
    const int32_t before = totalPoints(*inside);

    doEndeStuff();

    EXPECT_EQ(buildingCount(), 0) << "10 points take more than half of 15";
    EXPECT_EQ(terrainKind(mapState.hexGrid[5][5]), terrainRubble);
    ASSERT_TRUE(inPlay(1));
    EXPECT_LT(totalPoints(*inside), before);
    EXPECT_NE(reportText().find("T378"), std::string::npos);
}

// ---------------------------------------------------------------- fire

TEST_F(EndOfTurn, FiresBurnDownUnlessWoodsOrBuildingsFeedThem) {
    struct Case {
        const char* name;
        int32_t kind;
        int32_t duration;
        bool building;
        bool burns;
        int32_t durationAfter;
    };
    // Light and heavy woods keep burning without time left. Open and rough ground go out once the
    // duration runs down, and a duration of 3 drops to 2. A building keeps its fire and loses 2 of
    // its 50 points.
    const Case cases[] = {
        {"light woods after its time", terrainLightWoods, 1, false, true, 0},
        {"heavy woods without time", terrainHeavyWoods, 0, false, true, 0},
        {"clear ground after its time", terrainOpen, 1, false, false, 0},
        {"clear ground with time left", terrainOpen, 3, false, true, 2},
        {"rough ground without time", terrainRough, 0, false, false, 0},
        {"a building", terrainMediumBuilding, 0, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        BuildingRecord* house = c.building ? addBuilding(5, 5, 50) : nullptr;
        setBurning(5, 5, c.kind, c.duration);
        doEndeStuff();
        EXPECT_EQ(burning(5, 5), c.burns);
        EXPECT_EQ(mapState.hexGrid[5][5].fireDuration, c.durationAfter);
        if (house) {
            EXPECT_EQ(house->cf, 48);
        }
    }
}

TEST_F(EndOfTurn, FireSpreadsDownwind) {
    // Wind 0 blows to the next row of the column. Only the hexes named are
    // woods, so only the rolls given decide.
    struct Case {
        const char* name;
        std::vector<Draw> draws;
        std::vector<std::pair<int32_t, int32_t>> woods;
        std::set<std::pair<int32_t, int32_t>> burningAfter;
    };
    // Each burning hex rolls for the next hex downwind, the one beyond it and the two side hexes,
    // in that order. The rows show 9 lighting the next hex, 12 the one beyond and 11 a side hex,
    // while 8, 11 and 10 fall short of these.
    const Case cases[] = {
        {"the next hex downwind on 9",
         {roll(9), roll(11), roll(10), roll(10)},
         {{5, 6}},
         {{5, 5}, {5, 6}}},
        {"not on 8; two hexes on 12; either side on 11",
         {roll(8), roll(12), roll(11), roll(11),
          // The far hex burns with nothing to catch around it; the side hex
          // beyond the burning one blows back towards the woods next to it.
          anyDraw(), anyDraw(), anyDraw(), anyDraw(), anyDraw(), anyDraw(), anyDraw(), anyDraw(),
          anyDraw(), anyDraw(), anyDraw(), anyDraw(), anyDraw(), anyDraw(), roll(7)},
         {{5, 6}, {5, 7}, {4, 6}, {6, 6}},
         {{5, 5}, {5, 7}, {4, 6}, {6, 6}}},
        {"a hex set on fire burns when the sweep reaches it",
         {roll(9), roll(3), anyDraw(), anyDraw(), anyDraw(), anyDraw(), roll(9)},
         {{5, 6}, {5, 7}},
         {{5, 5}, {5, 6}, {5, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        for (const auto& [x, y] : c.woods) mapState.hexGrid[x][y].terrain = terrainLightWoods;
        setBurning(5, 5, terrainLightWoods);
        seedEndOfTurn(c.draws);
        doEndeStuff();
        std::set<std::pair<int32_t, int32_t>> burningAfter;
        for (int32_t x = 0; x < mapState.mapWidth; ++x) {
            for (int32_t y = 0; y < mapState.mapHeight; ++y) {
                if (burning(x, y)) burningAfter.insert({x, y});
            }
        }
        EXPECT_EQ(burningAfter, c.burningAfter);
    }
}

TEST_F(EndOfTurn, FireAtTheMapEdgeStaysOnTheMap) {
    const int32_t width = mapState.mapWidth;
    const int32_t height = mapState.mapHeight;
    // Four corners burn on a map of woods under each of the six winds; after three ends of turn,
    // every cell beyond the map must be as it was.
    for (int32_t wind = 0; wind < 6; ++wind) {
        SCOPED_TRACE(wind);
        resetWorld();
        for (int32_t x = 0; x < width; ++x) {
            for (int32_t y = 0; y < height; ++y) mapState.hexGrid[x][y].terrain = terrainHeavyWoods;
        }
        for (const auto& [x, y] : {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}}) {
            setBurning(x, y, terrainHeavyWoods);
        }
        mapState.windDirection = wind;
        // Every cell off the map: the first columns past the map and the rows
        // below it, where a neighbour of row -1 or of row `height` would land.
        std::vector<HexCell> offMap;
        // kHexGridColumns and kHexGridRows size the whole grid, of which the map uses only the
        // first mapWidth by mapHeight cells.
        for (int32_t x = 0; x < kHexGridColumns; ++x) {
            for (int32_t y = 0; y < kHexGridRows; ++y) {
                if (x >= width || y >= height) offMap.push_back(mapState.hexGrid[x][y]);
            }
        }
        for (int turn = 0; turn < 3; ++turn) doEndeStuff();
        std::size_t i = 0;
        for (int32_t x = 0; x < kHexGridColumns; ++x) {
            for (int32_t y = 0; y < kHexGridRows; ++y) {
                if (x >= width || y >= height) {
                    const HexCell& before = offMap[i++];
                    const HexCell& after = mapState.hexGrid[x][y];
                    // Only terrain and fire duration are compared, the two fields that fire spread
                    // changes.
                    ASSERT_TRUE(before.terrain == after.terrain && before.fireDuration == after.fireDuration)
                        << "cell " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(EndOfTurn, TheSameSeedGivesTheSameTurnEnd) {
    // Plays three ends of turn from one seed on a fixed scene with wind, woods, fire, a building,
    // hot mechs and an ordered mine. It then packs list 1's records, the map, the first report
    // buffer and the next seed into bytes to compare.
    auto play = [this](int32_t seed) {
        resetWorld();
        mapState.windDirection = 2;
        for (int32_t x = 3; x < 9; ++x) {
            for (int32_t y = 3; y < 9; ++y) mapState.hexGrid[x][y].terrain = terrainLightWoods;
        }
        setBurning(5, 5, terrainLightWoods);
        addBuilding(7, 4, 30);
        UnitRecord* hot = addMech(1);
        hot->heat = 36;
        hot->slots[kLocRightTorso][2] = {183, 5};
        placeUnit(addMech(2), 5, 5, 6)->heat = 25;
        addMinefield(4, 4, kMineCommand)->detonation = 1;
        seeds.endOfTurnSeed = seed;
        for (int turn = 0; turn < 3; ++turn) doEndeStuff();

        std::vector<uint8_t> state;
        auto add = [&state](const void* bytes, std::size_t size) {
            const auto* begin = static_cast<const uint8_t*>(bytes);
            state.insert(state.end(), begin, begin + size);
        };
        for (const UnitRecord* unit : listNodes(unitState.unitLists[1])) {
            // The pointer slots hold handles of this process, not game state.
            UnitRecord record = *unit;
            record.nextSlot = record.objectSlot = record.pendingRollsSlot = record.arrivalsSlot = 0;
            add(&record, sizeof record);
        }
        for (int32_t x = 0; x < mapState.mapWidth; ++x) add(mapState.hexGrid[x], sizeof(HexCell) * mapState.mapHeight);
        add(&reportState.reportBuffers[0], sizeof(ReportBuffer));
        add(&seeds.endOfTurnSeed, sizeof seeds.endOfTurnSeed);
        return state;
    };
    const std::vector<uint8_t> first = play(4711);
    EXPECT_EQ(play(4711), first);
    // A different seed has to change something, which shows the state really depends on the draws.
    EXPECT_NE(play(4712), first);
}

// ---------------------------------------------------------------- one unit's fall brings down another

TEST_F(EndOfTurn, AUnitKilledByAnotherUnitsFallIsSkipped) {
    // The second unit of the list stands in a building with no armour and
    // one point of structure; the first shuts down, falls, and its weight
    // brings the building down on both.
    addBuilding(5, 5, 40, 2);
    UnitRecord* frail = placeUnit(addMech(2), 5, 5, 7);
    for (int32_t& armour : frail->armour) armour = 0;
    for (int32_t& structure : frail->structure) structure = 1;
    UnitRecord* hot = placeUnit(addMech(1), 5, 5, 7);
    hot->heat = 40;
    // After the two seeds come the shutdown and ammunition rolls, which don't matter at 40 heat,
    // then a 7 on the piloting roll that makes the hot mech fall.
    seedEndOfTurn({anyDraw(), anyDraw(), anyDraw(), roll(7)});

    doEndeStuff();

    EXPECT_EQ(buildingCount(), 0);
    EXPECT_TRUE(inPlay(1));
    EXPECT_FALSE(inPlay(2));
    // doEndeStuff still reaches its end after unit 2 dies partway through the list.
    EXPECT_TRUE(logHas("doEndeStuff done\n"));
}

// ---------------------------------------------------------------- queued piloting rolls

TEST_F(EndOfTurn, QueuedRollsAreMadeAgainstTheTargetWithTheirModifiers) {
    struct Case {
        const char* name;
        std::vector<int32_t> dice;
        std::string rolls;
        bool falls;
    };
    // Rolls of 6 and 9 both pass. When 5 fails on the first roll, the mech falls and the second
    // roll is never made.
    const Case cases[] = {
        {"both made", {6, 9}, " T258 6\fT278 T258 9\fT278", false},
        {"the first fails", {5}, " T258 5\fT279", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        UnitRecord* mech = addMech(1);
        // Modifier 101 only names the actuator hit the target number counts.
        queueRolls(mech, {{1, kFirstReason}, {101, kFirstReason + 1}});
        std::vector<Draw> draws;
        for (int32_t dice : c.dice) draws.push_back(roll(dice));
        // Queued piloting rolls draw from seeds.Zuffi, not from the end-of-turn seed.
        seeds.Zuffi = static_cast<int32_t>(seedFor(draws));

        checkPendingPilotingRolls();

        ASSERT_TRUE(inPlay(1));
        const std::string expected = "\x01Testmech\n2 T572 6 (Grund501, Grund502),\f" + c.rolls;
        EXPECT_EQ(reportText().substr(0, expected.size()), expected);
        EXPECT_EQ(occurrences(reportText(), " T258 "), static_cast<int>(c.dice.size()));
        EXPECT_EQ(mech->statusMarks[kMarkProne], c.falls ? 1 : 0);
        // The queue is emptied whether the rolls pass or fail.
        EXPECT_EQ(unitPendingRolls(*mech), nullptr);
    }
}

TEST_F(EndOfTurn, UnitsThatCannotFallDropTheirQueuedRollsWithoutDice) {
    UnitRecord* prone = addMech(1);
    prone->statusMarks[kMarkProne] = 1;
    queueRolls(prone, {{1, kFirstReason}});
    UnitRecord* tank = addVehicle(2, kUnitTracked, false);
    queueRolls(tank, {{2, kFirstReason}});
    // drawsTakenSince below shows that nothing was drawn from this seed.
    seeds.Zuffi = 1234;

    checkPendingPilotingRolls();

    EXPECT_EQ(unitPendingRolls(*prone), nullptr);
    EXPECT_EQ(unitPendingRolls(*tank), nullptr);
    EXPECT_EQ(reportText(), "");
    EXPECT_EQ(drawsTakenSince(1234), 0);
}

TEST_F(EndOfTurn, QueuedRollsComeOutTheSameWhateverWasDrawnBefore) {
    // The machine that showed the shot windows has drawn for their painting;
    // its peers have not. Their rolls must agree all the same.
    std::vector<std::string> reports;
    for (int painted : {0, 1, 5, 40}) {
        resetWorld();
        UnitRecord* mech = addMech(1);
        queueRolls(mech, {{0, kFirstReason}, {2, kFirstReason + 1}, {3, kFirstReason + 2}});
        seeds.Zuffi = 20240;
        gameSrand(987);
        // Advances the shared generator a different number of times in each pass; the reports
        // still match because the queued rolls start again from seeds.Zuffi.
        for (int i = 0; i < painted; ++i) gameRand();
        checkPendingPilotingRolls();
        reports.push_back(reportText());
    }
    for (const std::string& report : reports) EXPECT_EQ(report, reports.front());

    gameSrand(20240);
    // The first queued roll equals the first roll2d6 after seeding with seeds.Zuffi's value.
    const int32_t first = roll2d6();
    EXPECT_NE(reports.front().find(" T258 " + std::to_string(first) + "\f"), std::string::npos);
}

TEST_F(EndOfTurn, QueuedRollsAreMadeWhenTheAttackPhasesEnd) {
    // startUpPlayer makes the queued rolls after weapon fire and after physical fire, but not
    // after weapon declaration.
    const std::pair<int32_t, bool> cases[] = {
        {kModeWeaponFire, true}, {kModePhysicalFire, true}, {kModeWeaponDeclaration, false}};
    for (const auto& [mode, made] : cases) {
        SCOPED_TRACE(mode);
        resetWorld();
        UnitRecord* mech = addMech(1);
        queueRolls(mech, {{0, kFirstReason}});
        // A one-player order with player 0 acting, so startUpPlayer has exactly one player to
        // start.
        phaseState.playerOrder[0] = 0;
        phaseState.playerCount = 1;
        phaseState.aktPlr = 0;
        phaseState.GameMode = mode;
        seeds.Zuffi = 555;

        startUpPlayer();

        UnitRecord* copy = findUnitById(1, 1);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(unitPendingRolls(*copy) == nullptr, made);
        EXPECT_EQ(reportText().find("T572") != std::string::npos, made);
    }
}

}  // namespace
}  // namespace hazard_test
