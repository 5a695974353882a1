// Buildings: hits on the construction factor, the load of the units standing
// in them, the collapse into rubble that damages and drops the units inside,
// and infantry hit through the walls.

#include <gtest/gtest.h>

#include "tests/rules/hazard_fixture.h"

namespace hazard_test {
namespace {

using Buildings = HazardWorld;

// Each row builds one building with construction factor cf on hex (5,5), hits it for points with
// check as the third argument of damageBuilding, and says whether it must fall at once.
struct HitCase {
    const char* name;
    int32_t cf;
    int32_t points;
    int32_t check;
    bool collapses;
};

// By the rows, with the check a building collapses when the CF left after the hit is not above the
// hit. CF 20 hit for 10 leaves 10 and falls, CF 21 leaves 11 and stands, and with check 0 even CF
// 15 hit for 10 stands with 5 left.
TEST_F(Buildings, AHitTakingHalfTheConstructionFactorBringsItDown) {
    const HitCase cases[] = {
        {"CF 50 hit for 10 keeps standing", 50, 10, 1, false},
        {"CF 15 hit for 10 collapses", 15, 10, 1, true},
        {"CF 20 hit for 10: 10 left is not above 10", 20, 10, 1, true},
        {"CF 21 hit for 10: 11 left stands", 21, 10, 1, false},
        {"without the check a building never falls at once", 15, 10, 0, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the building list between rows so buildingCount sees only this row's building.
        clearHazards();
        BuildingRecord* building = addBuilding(5, 5, c.cf);
        damageBuilding(building, c.points, c.check);
        EXPECT_EQ(buildingCount(), c.collapses ? 0 : 1);
        if (!c.collapses) {
            // A surviving building keeps its record with the CF reduced by the hit, e.g. 50 - 10 =
            // 40.
            EXPECT_EQ(building->cf, c.cf - c.points);
        }
        // A collapse leaves rubble; otherwise the hex keeps the medium building kind addBuilding
        // put there.
        EXPECT_EQ(terrainKind(mapState.hexGrid[5][5]), c.collapses ? terrainRubble : terrainMediumBuilding);
    }
}

// Each row places two units in one building; gameMode picks the phase in which the load is
// weighed.
struct LoadCase {
    const char* name;
    int32_t gameMode;
    // Two units: list, owner, kind, level.
    int32_t list[2];
    int32_t owner[2];
    int32_t kind[2];
    int32_t level[2];
    bool collapses;
};

// Two 55-ton units weigh 110 against CF 100. So only rows where both count, on the same level
// above ground and not too high, bring it down. The last two rows show that in mode 1 units listed
// under their own owner ({0, 2} with owners {0, 2}) count, while copies in list 1 do not.
TEST_F(Buildings, UnitsHeavierThanTheConstructionFactorOnOneLevelBringItDown) {
    // 55 tons each in a building of CF 100 standing on ground level 6.
    const LoadCase cases[] = {
        {"two mechs on one level while attacks resolve", 30, {1, 1}, {0, 2}, {kUnitMech, kUnitMech}, {7, 7}, true},
        {"two mechs on different levels", 30, {1, 1}, {0, 2}, {kUnitMech, kUnitMech}, {7, 8}, false},
        {"two mechs at ground level", 30, {1, 1}, {0, 2}, {kUnitMech, kUnitMech}, {6, 6}, false},
        {"a VTOL is not carried", 30, {1, 1}, {0, 2}, {kUnitMech, kUnitVtol}, {7, 7}, false},
        {"units too high up are not weighed", 30, {1, 1}, {0, 2}, {kUnitMech, kUnitMech}, {30, 30}, false},
        {"own units from the owners' lists in movement", 1, {0, 2}, {0, 2}, {kUnitMech, kUnitMech}, {7, 7}, true},
        {"another player's copies do not weigh in movement", 1, {1, 1}, {0, 2}, {kUnitMech, kUnitMech}, {7, 7},
         false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the unit lists and the building list are reset, so each row starts with exactly
        // these two units and one building.
        clearWorld();
        clearHazards();
        phaseState.GameMode = c.gameMode;
        addBuilding(4, 4, 100);
        for (int i = 0; i < 2; ++i) {
            // Ids 10 and 11; non-mech kinds go through addVehicle so the VTOL row gets a real VTOL
            // record.
            UnitRecord* unit = c.kind[i] == kUnitMech ? addMech(10 + i, c.list[i]) : addVehicle(10 + i, c.kind[i], false, c.list[i]);
            placeUnit(unit, 4, 4, c.level[i], c.owner[i], 55);
        }
        // applyBuildingDamage runs the load check that decides the collapse.
        applyBuildingDamage();
        EXPECT_EQ(buildingCount(), c.collapses ? 0 : 1);
    }
}

TEST_F(Buildings, OneMechAloneDoesNotOverloadIt) {
    phaseState.GameMode = kModeWeaponFire;
    addBuilding(4, 4, 100);
    placeUnit(addMech(1), 4, 4, 7, 0, 55);
    // 55 tons against CF 100 is no overload; checkBuildingLoad is called directly on the head of
    // the building list.
    checkBuildingLoad(buildingState.buildings);
    EXPECT_EQ(buildingCount(), 1);
}

// With start CF 40 the expected damage drops by 4 per level: 8 for the mech at level 6 and 4 for
// the one at level 7.
TEST_F(Buildings, TheCollapseDamagesTheUnitsInsideByTheirDepthBelowTheOldTop) {
    phaseState.GameMode = kModeWeaponFire;
    BuildingRecord* building = addBuilding(4, 4, 10);
    building->startCf = 40;   // the damage follows the CF the phase began with
    UnitRecord* low = placeUnit(addMech(1), 4, 4, 6, 0);
    UnitRecord* high = placeUnit(addMech(2), 4, 4, 7, 2);
    UnitRecord* vtol = placeUnit(addVehicle(3, kUnitVtol, false), 4, 4, 9, 0);
    collapseBuilding(building);

    EXPECT_EQ(low->damageThisPhase, 8);
    EXPECT_FALSE(low->statusMarks[kMarkProne]);
    EXPECT_NE(reportOf(0).find("\x01Testmech\nT378 8\n"), std::string::npos);
    // The unit one level up takes 4 and falls to the rubble.
    EXPECT_NE(reportOf(2).find("\x01Testmech\nT378 4\n"), std::string::npos);
    // More than the 4 from the collapse, because the mech also falls from level 7 to the rubble at
    // ground level 6.
    EXPECT_GT(high->damageThisPhase, 4);
    EXPECT_EQ(high->level, 6);
    EXPECT_TRUE(high->statusMarks[kMarkProne]);
    // The VTOL at level 9 is neither damaged, moved, nor named in the reports.
    EXPECT_EQ(vtol->damageThisPhase, 0);
    EXPECT_EQ(vtol->level, 9);
    EXPECT_EQ(reportOf(0).find("Testpanzer"), std::string::npos);
}

TEST_F(Buildings, AUnitOnTheRoofTakesNothingAndNeverNegativeDamage) {
    phaseState.GameMode = kModeWeaponFire;
    BuildingRecord* building = addBuilding(4, 4, 40);
    UnitRecord* roof = placeUnit(addMech(1), 4, 4, 9, 0);   // above the old top of 8
    collapseBuilding(building);
    // The reported collapse damage for the roof unit is 0, not a negative value.
    EXPECT_NE(reportOf(0).find("T378 0\n"), std::string::npos);
    // Only a lower bound is checked, since the drop to level 6 may add fall damage.
    EXPECT_GE(roof->damageThisPhase, 0);
    EXPECT_EQ(roof->level, 6);
}

// In movement mode addMech(1, 2) is the owner's own list entry and addMech(1, 1) a copy in another
// list. With CF 40 the own entry at level 6 takes the same 8 as the low mech above, and the copy
// takes nothing.
TEST_F(Buildings, OutsideTheAttackPhasesEachPlayersOwnCopyIsDamaged) {
    phaseState.GameMode = kModeMovement;
    BuildingRecord* building = addBuilding(4, 4, 40);
    UnitRecord* own = placeUnit(addMech(1, 2), 4, 4, 6, 2);
    UnitRecord* copy = placeUnit(addMech(1, 1), 4, 4, 6, 2);
    collapseBuilding(building);
    EXPECT_EQ(own->damageThisPhase, 8);
    EXPECT_EQ(copy->damageThisPhase, 0);
}

// Terrain kind and extra flag bits before the collapse, and the kind and flag bits expected after
// it.
struct TerrainCase {
    const char* name;
    int32_t kind;
    int32_t flags;
    int32_t kindAfter;
    int32_t flagsAfter;
};

// In every row the deck bit is dropped while burning and smoke stay, and only a building kind
// turns into rubble; water kinds keep their kind.
TEST_F(Buildings, TheCollapseLeavesRubbleWithItsTextureAndScenery) {
    const TerrainCase cases[] = {
        {"a building hex turns to rubble and loses its deck", terrainMediumBuilding,
         kTerrainDeck | kTerrainBurning | kTerrainSmoke, terrainRubble, kTerrainBurning | kTerrainSmoke},
        {"water keeps its kind", terrainWater, kTerrainDeck, terrainWater, 0},
        {"deep water keeps its kind", terrainDeepWater, 0, terrainDeepWater, 0},
    };
    for (const TerrainCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearHazards();
        // calls is cleared per row so the texture-load count covers only this collapse.
        calls.clear();
        for (int32_t x = 0; x < mapState.mapWidth; ++x) {
            // Every hex gets the same levels and textures, so the neighbours of (5,6) give a known
            // baseline.
            for (int32_t y = 0; y < mapState.mapHeight; ++y) mapState.hexGrid[x][y] = {6, terrainOpen, 6, 60, 60, 0};
        }
        BuildingRecord* building = addBuilding(5, 6, 10, 3, c.kind);
        mapState.hexGrid[5][6].terrain |= c.flags;
        // The position is copied before the collapse, because the building is gone from the list
        // afterwards and the rubble is expected at the same spot.
        const float x = building->worldPos[0], y = building->worldPos[1], z = building->worldPos[2];
        collapseBuilding(building);

        const HexCell& hex = mapState.hexGrid[5][6];
        EXPECT_EQ(terrainKind(hex), c.kindAfter);
        EXPECT_EQ(hex.terrain & ~kTerrainKindMask, c.flagsAfter);
        // Top equal to ground means the building's height is gone.
        EXPECT_EQ(hex.topLevel, hex.groundLevel);
        EXPECT_EQ(hex.terrainTexture, kRubbleTexture);
        EXPECT_EQ(hex.transitionTexture, kRubbleTexture);
        EXPECT_EQ(countCalls("loadTerrainTexture(schutt)"), 1);
        // ASSERT ends the row before the dereference below if no scenery object was added.
        ASSERT_NE(sceneryState.sceneryObjects, nullptr);
        const SceneryObject& rubble = *sceneryState.sceneryObjects;
        EXPECT_STREQ(rubble.modelName, "schutt");
        EXPECT_EQ(rubble.flags, kScenerySharedModel);
        EXPECT_FLOAT_EQ(rubble.x, x);
        EXPECT_FLOAT_EQ(rubble.y, y);
        EXPECT_FLOAT_EQ(rubble.z, z);
        EXPECT_FLOAT_EQ(rubble.rotation, 60.0f);
        EXPECT_EQ(buildingCount(), 0);
    }
}

TEST_F(Buildings, WithoutATextureLoaderTheHexKeepsItsTexture) {
    // Without the loader the textures 8 and 9 stay, while the kind still turns to rubble.
    renderCalls.loadTerrainTexture = nullptr;
    mapState.hexGrid[5][6].terrainTexture = 8;
    mapState.hexGrid[5][6].transitionTexture = 9;
    collapseBuilding(addBuilding(5, 6, 10));
    EXPECT_EQ(mapState.hexGrid[5][6].terrainTexture, 8);
    EXPECT_EQ(mapState.hexGrid[5][6].transitionTexture, 9);
    EXPECT_EQ(terrainKind(mapState.hexGrid[5][6]), terrainRubble);
}

TEST_F(Buildings, RubbleAtTheMapCornerBlendsOnlyHexesOnTheMap) {
    // The grid beyond the map's edge holds another map's leftovers; the
    // blend around the corner must neither read nor write them.
    for (int32_t y = 0; y <= mapState.mapHeight; ++y) mapState.hexGrid[mapState.mapWidth][y].terrainTexture = -50;
    for (int32_t x = 0; x < mapState.mapWidth; ++x) {
        for (int32_t y = 0; y < mapState.mapHeight; ++y) mapState.hexGrid[x][y].terrainTexture = 60;
    }
    // A copy of the first cell beyond the right edge, compared after the collapse.
    const HexCell beyond = mapState.hexGrid[mapState.mapWidth][0];
    collapseBuilding(addBuilding(0, 0, 10));

    // The rubble (40) lies lower than its neighbours, which blend into it;
    // directions off the map read as -1.
    EXPECT_EQ(countCalls("transition(60:60,-1,-1,40,60,60)"), 1);   // (0, 1)
    EXPECT_EQ(countCalls("transition(60:60,60,40,-1,60,60)"), 1);   // (1, 0)
    // Only the two on-map neighbours of the corner may get a blend, so a third transition call
    // would have come from off the map.
    int transitions = 0;
    for (const std::string& call : calls) transitions += call.rfind("transition(", 0) == 0;
    EXPECT_EQ(transitions, 2);
    EXPECT_EQ(mapState.hexGrid[mapState.mapWidth][0].transitionTexture, beyond.transitionTexture);
    EXPECT_EQ(mapState.hexGrid[0][0].transitionTexture, kRubbleTexture);
}

// The pass at the end of the phase removes the building with CF -1. Then it sets the survivor's
// start CF to its current CF, 50 becoming 30.
TEST_F(Buildings, EndOfPhaseLoadChecksThenTakeTheConstructionFactorAsTheNewStart) {
    phaseState.GameMode = kModeWeaponFire;
    BuildingRecord* hit = addBuilding(2, 2, 30);
    hit->startCf = 50;
    BuildingRecord* ruined = addBuilding(3, 3, -1);   // hit to below nothing without the check
    ruined->startCf = 20;
    applyBuildingDamage();
    EXPECT_EQ(buildingCount(), 1);
    EXPECT_EQ(hit->startCf, 30);
}

TEST_F(Buildings, ABuildingBroughtDownByAnotherOnesCollapseIsNotCheckedAgain) {
    // Two buildings on one hex: the first one's collapse drops the mech,
    // whose fall ends the second one before the pass reaches it.
    phaseState.GameMode = kModeWeaponFire;
    // Both buildings have CF -1 and stand on the same hex; the names only tell them apart.
    addBuilding(4, 4, -1, 2, terrainMediumBuilding, "Hinten");
    addBuilding(4, 4, -1, 2, terrainMediumBuilding, "Vorne");
    UnitRecord* mech = placeUnit(addMech(1), 4, 4, 7, 0);
    applyBuildingDamage();
    EXPECT_EQ(buildingCount(), 0);
    // The mech ends on ground level 6 after the collapses.
    EXPECT_EQ(mech->level, 6);
}

TEST_F(Buildings, InfantryInsideTakesTheDamageAsOneGroup) {
    phaseState.GameMode = kModeWeaponFire;
    // Seats 0 and 2 are local, and only the own-messages option is on.
    seatState.localPlayers[0] = seatState.localPlayers[2] = 1;
    seatState.optionFlags[kOptShowCompleteOwnMessages] = 1;
    addBuilding(4, 4, 40);   // top level 8
    UnitRecord* inside = placeUnit(addInfantry(1, 20), 4, 4, 6, 2);
    UnitRecord* roof = placeUnit(addInfantry(2, 20), 4, 4, 8, 2);
    UnitRecord* mech = placeUnit(addMech(3), 4, 4, 6, 2);
    // Damage 6 reaches only the infantry below the top of 8: the platoon at level 6 goes from 20
    // to 14, and the one at 8 and the mech are untouched.
    damageInfantryInBuilding(4, 4, 1, 6, 0, 1);
    EXPECT_EQ(inside->armour[0], 14);
    EXPECT_EQ(roof->armour[0], 20);
    EXPECT_EQ(mech->damageThisPhase, 0);
    // The owner's report opens with the platoon's header record and the damage line.
    EXPECT_EQ(reportOf(2).rfind("\x01Zug\nT379 6\f", 0), 0u);
    EXPECT_EQ(reportOf(0), "");   // without the option the reporter hears nothing

    // A hit of 0 leaves the armour as it was.
    damageInfantryInBuilding(4, 4, 1, 0, 0, 1);
    EXPECT_EQ(inside->armour[0], 14);
}

// Armour 4 against a hit of 6 destroys the platoon. It leaves play with removal reason 26, and the
// report holds only the header and T348.
TEST_F(Buildings, TheReportingPlayerGetsTheOwnersLinesWithTheOption) {
    phaseState.GameMode = kModeWeaponFire;
    seatState.localPlayers[0] = seatState.localPlayers[2] = 1;
    seatState.optionFlags[kOptShowCompleteOtherMessages] = 1;
    addBuilding(4, 4, 40);
    placeUnit(addInfantry(1, 4), 4, 4, 6, 2);
    damageInfantryInBuilding(4, 4, 1, 6, 0, 1);
    EXPECT_EQ(reportOf(2), "\x01Zug\nT348");
    // With the other-messages option, reporting seat 0 gets the same text as owner 2.
    EXPECT_EQ(reportOf(0), "\x01Zug\nT348");
    EXPECT_FALSE(inPlay(1));
    EXPECT_EQ(removalReason(1), 26);
}

// Only seat 0 is local, so owner 2's report is emptied.
TEST_F(Buildings, ReportsOfPlayersNotSeatedHereAreEmptied) {
    phaseState.GameMode = kModeWeaponFire;
    seatState.localPlayers[0] = 1;
    addBuilding(4, 4, 40);
    placeUnit(addInfantry(1, 20), 4, 4, 6, 2);
    damageInfantryInBuilding(4, 4, 1, 6, 0, 1);
    EXPECT_EQ(reportOf(2), "");
}

TEST_F(Buildings, WithoutTheOwnListFlagTheOwnersCopyIsHit) {
    phaseState.GameMode = kModeMovement;
    addBuilding(4, 4, 40);
    // Both records are unit 1 of owner 2, one in list 0 and one in list 2. With the flag arguments
    // 0 in movement mode, only the list-2 entry loses 5.
    UnitRecord* seen = placeUnit(addInfantry(1, 20, 0), 4, 4, 6, 2);
    UnitRecord* own = placeUnit(addInfantry(1, 20, 2), 4, 4, 6, 2);
    damageInfantryInBuilding(4, 4, 0, 5, 0, 0);
    EXPECT_EQ(seen->armour[0], 20);
    EXPECT_EQ(own->armour[0], 15);
}

}  // namespace
}  // namespace hazard_test
