// Minefields: laid from the mine design and thickened, set off by units that
// enter a hex, detected, and made from the mine markers of deployment.

#include <gtest/gtest.h>

#include <cstdio>
#include <new>

#include "platform/messagebox.h"
#include "tests/rules/hazard_fixture.h"

// Lets a test make the next allocation of a minefield record fail.
namespace {
bool failMinefieldAllocation = false;
}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (failMinefieldAllocation && size == sizeof(MinefieldRecord)) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace hazard_test {
namespace {

using Minefields = HazardWorld;

// A machine without memory for a minefield would play on with one field
// fewer than its peers: it ends with the message instead, for a field laid
// in play and for one made from a marker alike.
TEST_F(Minefields, AFieldWithoutMemoryEndsTheProgramWithItsMessage) {
    const auto failingAllocation = [](auto&& lay) {
        setMessageBoxHandler([](const std::string& caption, const std::string& text) {
            std::fprintf(stderr, "%s|%s\n", caption.c_str(), text.c_str());
        });
        failMinefieldAllocation = true;
        lay();
    };
    EXPECT_EXIT(failingAllocation([] { layMinefield(4, 4, 1, 10); }), ::testing::ExitedWithCode(1),
                "ERROR!!!\\|No free memory for mines!");
    placeUnit(addVehicle(20, kUnitMineMarker, false, 0), 4, 4, 6, 0);
    EXPECT_EXIT(failingAllocation([] { createMinefieldsFromMarkers(); }), ::testing::ExitedWithCode(1),
                "ERROR!!!\\|No free memory for mines!");
}

TEST_F(Minefields, ANewFieldTakesKindSettingAndModelFromTheMineDesign) {
    mineDesignKind = kMineVibrabomb;
    mineDesignSetting = 50;
    interfaceState.frameClock = 4321;
    mapState.hexGrid[3][5].topLevel = 8;
    seatState.enemyMatrix[1][2] = 1;   // player 1 counts the layer as an enemy
    seatState.enemyMatrix[2][1] = 1;
    layMinefield(3, 5, 2, 10);

    ASSERT_EQ(minefieldCount(), 1);
    const MinefieldRecord& field = *minefieldState.minefields;
    EXPECT_EQ(field.column, 3);
    EXPECT_EQ(field.row, 5);
    EXPECT_EQ(field.kind, kMineVibrabomb);
    EXPECT_EQ(field.setting, 50);
    EXPECT_EQ(field.owner, 2);
    EXPECT_EQ(field.density, 10);
    EXPECT_EQ(field.time, 4321);
    EXPECT_EQ(field.detonation, 0);
    EXPECT_EQ(field.model, fakeModel(0));
    EXPECT_STREQ(field.modelName, "mine");
    EXPECT_FLOAT_EQ(field.worldPos[0], 3 * kColumnSpacing);
    EXPECT_FLOAT_EQ(field.worldPos[1], 5.5f);
    EXPECT_FLOAT_EQ(field.worldPos[2], 4.0f);
    EXPECT_EQ(std::vector<uint8_t>(field.known, field.known + 4), (std::vector<uint8_t>{1, 0, 1, 1}));
    // The model is loaded in the layer's colours and lit once.
    EXPECT_EQ(countCalls("loadUnitModel(mine,2,0.0,0.1)"), 1);
    EXPECT_EQ(countCalls("relightUnit"), 1);
    EXPECT_EQ(findMinefield(3, 5), minefieldState.minefields);
    EXPECT_EQ(findMinefield(3, 6), nullptr);
}

struct ThickenCase {
    int32_t density;
    int32_t laid;
    int32_t after;
};

TEST_F(Minefields, LayingOnAConventionalFieldThickensItUpToTwenty) {
    const ThickenCase cases[] = {{10, 5, 15}, {10, 15, 20}, {20, 1, 20}, {6, 14, 20}};
    for (const ThickenCase& c : cases) {
        SCOPED_TRACE(c.laid);
        clearHazards();
        MinefieldRecord* field = addMinefield(4, 4, kMineConventional, c.density);
        layMinefield(4, 4, 0, c.laid);
        EXPECT_EQ(minefieldCount(), 1);
        EXPECT_EQ(field->density, c.after);
    }
}

TEST_F(Minefields, OtherKindsOnTheHexGetASecondField) {
    addMinefield(4, 4, kMineVibrabomb, 0, 35);
    addMinefield(4, 4, kMineCommand);
    layMinefield(4, 4, 0, 10);
    EXPECT_EQ(minefieldCount(), 3);
    EXPECT_EQ(minefieldState.minefields->kind, kMineConventional);
    EXPECT_EQ(minefieldState.minefields->density, 10);
}

// A hex can hold several fields: the search with a condition passes over the
// fields before the one that meets it, and the count takes every one.
TEST_F(Minefields, TheSearchOnAHexPassesOverFieldsThatFailTheCondition) {
    MinefieldRecord* wanted = addMinefield(4, 4, kMineCommand, 10, 0, 2);
    MinefieldRecord* gone = addMinefield(4, 4, kMineCommand, 10, 0, 2);
    gone->detonation = 1;
    addMinefield(4, 4, kMineConventional, 10, 0, 2);
    addMinefield(5, 4, kMineCommand, 10, 0, 2);
    const MinefieldCondition ready = [](const MinefieldRecord& m) {
        return m.kind == kMineCommand && !m.detonation;
    };
    EXPECT_EQ(findMinefield(4, 4, ready), wanted);
    EXPECT_EQ(countMinefields(4, 4, ready), 1);
    gone->detonation = 0;
    EXPECT_EQ(findMinefield(4, 4, ready), gone);
    EXPECT_EQ(countMinefields(4, 4, ready), 2);
    EXPECT_EQ(findMinefield(4, 5, ready), nullptr);
    EXPECT_EQ(countMinefields(4, 5, ready), 0);
    EXPECT_EQ(findMinefield(4, 4), minefieldState.minefields->next);
}

TEST_F(Minefields, NothingIsLaidOffTheMap) {
    layMinefield(-1, 4, 0, 10);
    layMinefield(4, mapState.mapHeight, 0, 10);
    EXPECT_EQ(minefieldCount(), 0);
    EXPECT_EQ(countCalls("newUnitFromDatabase(Minen - Standart)"), 0);
}

TEST_F(Minefields, AMissingMineDesignIsLoggedAndTheFieldLaidConventionalWithoutAModel) {
    mineDesignPresent = false;
    gameSrand(77);
    layMinefield(4, 4, 1, 10);
    const int32_t nextDraw = gameRand();
    gameSrand(77);
    EXPECT_EQ(nextDraw, gameRand());   // laying draws no dice, found or not

    ASSERT_EQ(minefieldCount(), 1);
    EXPECT_EQ(minefieldState.minefields->kind, kMineConventional);
    EXPECT_EQ(minefieldState.minefields->density, 10);
    EXPECT_EQ(minefieldState.minefields->model, nullptr);
    EXPECT_TRUE(logHas("Can't find Mine-Unit!"));
}

TEST_F(Minefields, AMineModelThatCannotBeLoadedIsLoggedAndTheFieldLaidWithoutIt) {
    mineModelLoads = false;
    mineDesignKind = kMineCommand;
    layMinefield(4, 4, 1, 10);
    ASSERT_EQ(minefieldCount(), 1);
    EXPECT_EQ(minefieldState.minefields->kind, kMineCommand);
    EXPECT_EQ(minefieldState.minefields->model, nullptr);
    EXPECT_EQ(countCalls("relightUnit"), 0);
    EXPECT_TRUE(logHas("Can't load Modell of Mine!"));
}

TEST_F(Minefields, AConventionalFieldHurtsAUnitOnItsHexOnSevenOrMore) {
    seatState.localPlayers[0] = 1;
    MinefieldRecord* field = addMinefield(4, 4, kMineConventional, 12);
    UnitRecord* mech = placeUnit(addMech(1), 4, 4, 6, 0);
    seedDice({roll(7)});
    EXPECT_FALSE(mineAttack(mech, report()));
    EXPECT_EQ(mech->damageThisPhase, 12);
    EXPECT_EQ(reportText().rfind("\x01Testmech\nT38112\f", 0), 0u);
    EXPECT_EQ(field->known[0], 1);

    seedDice({roll(6)});
    EXPECT_FALSE(mineAttack(mech, report()));
    EXPECT_EQ(mech->damageThisPhase, 12);
}

TEST_F(Minefields, AUnitAboveTheHexTopIsOutOfReach) {
    MinefieldRecord* field = addMinefield(4, 4, kMineConventional, 12);
    UnitRecord* mech = placeUnit(addMech(1), 4, 4, 7, 0);   // on a bridge over the field
    seedDice({roll(12)});
    EXPECT_FALSE(mineAttack(mech, report()));
    EXPECT_EQ(mech->damageThisPhase, 0);
    EXPECT_EQ(field->known[0], 0);
}

TEST_F(Minefields, EveryConventionalFieldOnTheMapRollsOnEveryEntry) {
    addMinefield(1, 1, kMineConventional);
    addMinefield(9, 9, kMineConventional);
    addMinefield(2, 7, kMineCommand);
    addMinefield(4, 4, kMineVibrabomb, 0, 95);
    UnitRecord* mech = placeUnit(addMech(1), 4, 4, 6, 0);
    const uint32_t seed = seedFor({anyDraw()});
    EXPECT_FALSE(mineAttack(mech, report()));
    EXPECT_EQ(drawsTakenSince(seed), 4);
    EXPECT_EQ(mech->damageThisPhase, 0);
}

TEST_F(Minefields, AConventionalFieldThatDestroysTheUnitStopsTheWalk) {
    addMinefield(9, 9, kMineConventional);
    MinefieldRecord* field = addMinefield(4, 4, kMineConventional, 20);
    UnitRecord* squad = placeUnit(addInfantry(1, 5), 4, 4, 6, 3);
    const uint32_t seed = seedFor({roll(8), anyDraw()});
    EXPECT_TRUE(mineAttack(squad, report()));
    EXPECT_FALSE(inPlay(1));
    EXPECT_EQ(field->known[3], 1);
    EXPECT_EQ(drawsTakenSince(seed), 2);   // the field behind it rolls no more
}

TEST_F(Minefields, InfantryOnTheHexFindsTheField) {
    MinefieldRecord* command = addMinefield(4, 4, kMineCommand);
    MinefieldRecord* elsewhere = addMinefield(5, 4, kMineCommand);
    UnitRecord* squad = placeUnit(addInfantry(1, 20), 4, 4, 6, 2);
    mineAttack(squad, report());
    EXPECT_EQ(command->known[2], 1);
    EXPECT_EQ(elsewhere->known[2], 0);
    // A mech passes without noticing a field that does not go off.
    UnitRecord* mech = placeUnit(addMech(2), 5, 4, 6, 3);
    mineAttack(mech, report());
    EXPECT_EQ(elsewhere->known[3], 0);
}

struct VibrabombCase {
    const char* name;
    int32_t kind;
    int32_t tonnage;
    int32_t setting;
    int32_t column;   // the unit stands in (column, 4); the field lies in (4, 4)
    bool goesOff;
    int32_t damage;
};

TEST_F(Minefields, AVibrabombGoesOffWhenAHeavyEnoughMechComesNear) {
    const VibrabombCase cases[] = {
        {"60 tons two hexes from a 35-ton setting", kUnitMech, 60, 35, 6, true, 0},
        {"60 tons three hexes away", kUnitMech, 60, 35, 7, false, 0},
        {"as heavy as the setting on the field's hex", kUnitMech, 35, 35, 4, true, 10},
        {"44 tons reach no neighbour of a 35-ton setting", kUnitMech, 44, 35, 5, false, 0},
        {"45 tons reach the neighbour", kUnitMech, 45, 35, 5, true, 0},
        {"a ton lighter than the setting, on the hex", kUnitMech, 34, 35, 4, false, 0},
        {"nine tons lighter than the setting, on the hex", kUnitMech, 26, 35, 4, false, 0},
        {"a vehicle never sets it off", kUnitTracked, 80, 35, 4, false, 0},
    };
    for (const VibrabombCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearWorld();
        clearHazards();
        addMinefield(4, 4, kMineVibrabomb, 0, c.setting);
        UnitRecord* unit = c.kind == kUnitMech ? addMech(1) : addVehicle(1, c.kind, false);
        placeUnit(unit, c.column, 4, 6, 0, c.tonnage);
        EXPECT_FALSE(mineAttack(unit, report()));
        EXPECT_EQ(minefieldCount(), c.goesOff ? 0 : 1);
        EXPECT_EQ(unit->damageThisPhase, c.damage);
        EXPECT_EQ(reportText().find("T382") != std::string::npos, c.damage > 0);
    }
}

TEST_F(Minefields, AVibrabombThatDestroysTheMechIsGoneAllTheSame) {
    addMinefield(4, 4, kMineVibrabomb, 0, 20);
    UnitRecord* mech = placeUnit(addMech(1), 4, 4, 6, 0, 20);
    // Nothing left to take the blast: whichever leg it hits, the mech is lost.
    for (int32_t l = 0; l < kLocationCount; ++l) mech->structure[l] = 1;
    for (int32_t l = 0; l < kArmourLocationCount; ++l) mech->armour[l] = 0;
    EXPECT_TRUE(mineAttack(mech, report()));
    EXPECT_FALSE(inPlay(1));
    EXPECT_EQ(minefieldCount(), 0);
}

TEST_F(Minefields, TheWalkGoesOnPastAVibrabombThatWentOff) {
    // The vibrabomb record is freed in the middle of the walk; the
    // conventional field behind it must still roll.
    addMinefield(8, 8, kMineConventional);
    addMinefield(4, 4, kMineVibrabomb, 0, 35);
    addMinefield(2, 2, kMineConventional);
    UnitRecord* mech = placeUnit(addMech(1), 4, 4, 6, 0, 60);
    // 2d6 for the field at (2, 2), the leg die of the blast, 2d6 at (8, 8).
    const uint32_t seed = seedFor({roll(2), anyDraw(), roll(2)});
    EXPECT_FALSE(mineAttack(mech, report()));
    EXPECT_EQ(drawsTakenSince(seed), 5);
    EXPECT_EQ(minefieldCount(), 2);
    EXPECT_EQ(mech->damageThisPhase, 10);
}

TEST_F(Minefields, MineMarkersTurnIntoFieldsAtTheEndOfDeployment) {
    addMinefield(1, 1, kMineConventional);   // the list starts afresh
    seatState.enemyMatrix[0][3] = 1;
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        UnitRecord* marker = addVehicle(20, kUnitMineMarker, false, list);
        placeUnit(marker, 6, 7, 6, 3);
        marker->structure[0] = kMineVibrabomb;
        marker->structure[1] = 45;
        marker->animStart = 900;
        marker->worldPos[0] = 5.2f;
        marker->worldPos[1] = 7.5f;
        marker->worldPos[2] = 3.0f;
        std::snprintf(marker->modelName, sizeof marker->modelName, "m-symbol");
        setUnitObject(*marker, fakeModel(1));
        placeUnit(addMech(21, list), 2, 2, 6, 0);
    }
    calls.clear();
    createMinefieldsFromMarkers();

    ASSERT_EQ(minefieldCount(), 1);
    const MinefieldRecord& field = *minefieldState.minefields;
    EXPECT_EQ(field.column, 6);
    EXPECT_EQ(field.row, 7);
    EXPECT_EQ(field.kind, kMineVibrabomb);
    EXPECT_EQ(field.setting, 45);
    EXPECT_EQ(field.density, 6);
    EXPECT_EQ(field.owner, 3);
    EXPECT_EQ(field.time, 900);
    EXPECT_FLOAT_EQ(field.worldPos[0], 5.2f);
    EXPECT_FLOAT_EQ(field.worldPos[1], 7.5f);
    EXPECT_FLOAT_EQ(field.worldPos[2], 3.0f);
    EXPECT_EQ(field.model, fakeModel(1));
    EXPECT_STREQ(field.modelName, "m-symbol");
    EXPECT_EQ(std::vector<uint8_t>(field.known, field.known + 4), (std::vector<uint8_t>{0, 1, 1, 1}));
    // The old field's model went with it; the marker's model stays with the field.
    EXPECT_EQ(countCalls("freeObject"), 0);
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        EXPECT_EQ(findUnitById(20, list), nullptr);
        EXPECT_NE(findUnitById(21, list), nullptr);
    }
}

// A turn of movement across a small map: the mech enters a mined hex and
// the dice of the hex entry decide what the mines do.
TEST_F(Minefields, AMechEnteringAMinedHexMeetsEveryFieldOnTheMap) {
    seatState.localPlayers[0] = 1;
    phaseState.GameMode = kModeMovement;
    MinefieldRecord* mined = addMinefield(5, 4, kMineConventional, 8);
    addMinefield(0, 0, kMineConventional, 8);
    UnitRecord* mech = placeUnit(addMech(1), 5, 4, 6, 0);
    const uint32_t seed = seedFor({roll(7), roll(7)});
    EXPECT_FALSE(enterHex(4, 4, 6, 0, mech, report()));
    EXPECT_GE(drawsTakenSince(seed), 4);
    EXPECT_EQ(mech->damageThisPhase, 8);
    EXPECT_EQ(mined->known[0], 1);
}

}  // namespace
}  // namespace hazard_test
