// Visibility and sensors: the hexes and units a player sees from his units,
// active probes and ECM, buildings seen by their top, minefields, scenery,
// deployment, the scripted full view and the drawn terrain rebuilt from it.

#include <cstring>
#include <string>
#include <vector>

#include "phase_fixture.h"

using namespace phase_test;

namespace {

// One recorded call of the buildHexMesh hook: the hex column and row and the seen flag it was
// handed. Tests use the list to check the order in which terrain is rebuilt and the marks it uses.
struct MeshCall {
    int32_t x;
    int32_t y;
    uint8_t seen;
};
// Filled only by the hook that SetUp installs, and cleared there. The hook lambdas capture
// nothing, so they reach the recording through this file-scope list.
std::vector<MeshCall> meshes;

constexpr int32_t kMapSize = 20;
constexpr int32_t kGround = 6;   // stored level of the flat map
// Column that ridge() raises. With the viewer at column 4, columns 0 to 7 lie on its side and
// column 8 onward lies behind the ridge.
constexpr int32_t kWallColumn = 7;

// Items that equip() puts in a slot. The slot-scan test shows 46 counted as a probe and 47 as ECM
// on the kinds it covers.
constexpr int32_t kItemActiveProbe = 46;
constexpr int32_t kItemEcm = 47;

// World for every visibility test: a flat 20 by 20 map, recording render hooks, and player 0 as
// the acting player, seated here, in the movement phase.
class VisibilityTest : public PhaseWorld {
protected:
    void SetUp() override {
        PhaseWorld::SetUp();
        // Cleared for each test because the buildHexMesh hook only ever appends.
        meshes.clear();
        flatMap();
        // Zeroed here and again in TearDown, so no unit marks from one test leak into the next.
        std::memset(visibilityState.seenUnitMap, 0, sizeof visibilityState.seenUnitMap);
        renderCalls.buildHexMesh = [](int32_t x, int32_t y, uint8_t seen) { meshes.push_back({x, y, seen}); };
        renderCalls.smoothHexShading = [] { record("smoothHexShading"); };
        renderCalls.rebuildSceneryBuckets = [](uint8_t sorted) {
            record("rebuildSceneryBuckets(" + std::to_string(sorted) + ")");
        };
        renderCalls.sortSceneryByDistance = [] { record("sortSceneryByDistance"); };
        renderCalls.clearScreenWindows = [] { record("clearScreenWindows"); };
        renderCalls.markHexMesh = [](int32_t x, int32_t y) {
            record("mark(" + std::to_string(x) + "," + std::to_string(y) + ")");
        };
        // With seat 0 local and aktPlr 0, calcVisibility views from player 0 unless a test changes
        // these.
        seatState.localPlayers[0] = 1;
        phaseState.aktPlr = 0;
        phaseState.GameMode = kModeMovement;
    }

    // Frees the scenery that addObject created and resets launcherCalls, so a name or start-zone
    // hook set by one test does not reach the next.
    void TearDown() override {
        clearList(sceneryState.sceneryObjects, [](SceneryObject* object) { delete object; });
        launcherCalls = {};
        std::memset(visibilityState.seenUnitMap, 0, sizeof visibilityState.seenUnitMap);
        PhaseWorld::TearDown();
    }

    // Every cell gets kGround in both of its level fields and 0 in its other fields, so no hex
    // blocks sight until a test raises one.
    static void flatMap() {
        mapState.mapWidth = mapState.mapHeight = kMapSize;
        for (int32_t x = 0; x < kMapSize; ++x) {
            for (int32_t y = 0; y < kMapSize; ++y) mapState.hexGrid[x][y] = HexCell{kGround, 0, kGround, 0, 0, 0};
        }
    }

    // Adds the unit through the world helpers, stands it on a ground hex, and returns the copy in
    // the owner's own list. Tests read other players' lists with unitIn(list, id).
    static UnitRecord* place(int32_t unitId, int32_t owner, int32_t x, int32_t y, int32_t kind = kUnitMech) {
        addUnit(unitId, owner, kind);
        changeUnit(unitId, [&](UnitRecord& u) {
            u.x = x;
            u.y = y;
            u.level = kGround;
        });
        return unitIn(owner, unitId);
    }

    // Puts the item, intact, in left torso slot 5. The later slot-scan test shows a mech's scan
    // covering such slots.
    static void equip(int32_t unitId, int32_t item) {
        changeUnit(unitId, [&](UnitRecord& u) { u.slots[kLocLeftTorso][5] = {item, kSlotIntact}; });
    }

    // A ridge along one column that no line near the ground crosses.
    static void ridge(int32_t top) {
        // Only the top level is raised; the ground level stays kGround, so units beside the ridge
        // still stand at kGround.
        for (int32_t y = 0; y < kMapSize; ++y) mapState.hexGrid[kWallColumn][y].topLevel = top;
    }

    // The building stands on kGround with the given height. The top-sight test checks its top at
    // kGround + height, for example kGround + 20 for height 20.
    static BuildingRecord* addBuilding(int32_t x, int32_t y, int32_t height) {
        auto* building = new BuildingRecord{};
        building->column = x;
        building->row = y;
        building->ground = kGround;
        building->height = height;
        pushFront(buildingState.buildings, building);
        return building;
    }

    // knownBy is an index into known. A negative value leaves the minefield unknown to every
    // player.
    static MinefieldRecord* addMinefield(int32_t x, int32_t y, int32_t knownBy) {
        auto* minefield = new MinefieldRecord{};
        minefield->column = x;
        minefield->row = y;
        if (knownBy >= 0) minefield->known[knownBy] = 1;
        pushFront(minefieldState.minefields, minefield);
        return minefield;
    }

    // Both marks start at 7, a value calcVisibility does not write here, so a test can tell that
    // they were overwritten with 0 or 1.
    static SceneryObject* addObject(float x, float y) {
        auto* object = new SceneryObject{};
        object->x = x;
        object->y = y;
        object->seen = object->unitSeen = 7;
        pushFront(sceneryState.sceneryObjects, object);
        return object;
    }

    // The seen maps are column-major: hex (x, y) sits at x * kSeenMapRows + y.
    static bool seen(int32_t x, int32_t y) { return visibilityState.seenHexMap[x * kSeenMapRows + y] != 0; }
    static bool unitSeen(int32_t x, int32_t y) { return visibilityState.seenUnitMap[x * kSeenMapRows + y] != 0; }

    // Sums the bytes, so this counts marked hexes only while each mark is 0 or 1. The full-map
    // checks compare it with kHexGridColumns * kSeenMapRows, which is every byte of the array, not
    // just the 20 by 20 map.
    static int32_t seenCount() {
        int32_t count = 0;
        for (uint8_t byte : visibilityState.seenHexMap) count += byte;
        return count;
    }
};

// --- what own units see ------------------------------------------------------

TEST_F(VisibilityTest, OwnUnitsSeeAroundThemselvesButNotBehindARidge) {
    ridge(20);
    UnitRecord* own = place(1000, 0, 4, 10);
    // Confirms that the ridge blocks a mech's eye (kGround + 2) from ground beyond it, so the
    // checks below test calcVisibility and not the map.
    ASSERT_FALSE(hasLineOfSight(4, 10, kGround + 2, 10, 10, kGround + 1, 0, 1));

    calcVisibility();
    EXPECT_EQ(phaseState.viewPlr, 0) << "the acting player sits here";
    EXPECT_EQ(own->shown, 1);
    EXPECT_TRUE(unitSeen(4, 10));
    // The ridge column itself is seen through its raised top, so row 10 is seen up to column 7 and
    // not from column 8 on.
    for (int32_t x = 0; x <= kWallColumn; ++x) EXPECT_TRUE(seen(x, 10)) << x;
    for (int32_t x = kWallColumn + 1; x < kMapSize; ++x) EXPECT_FALSE(seen(x, 10)) << x;
    // For column 4 the expected world x is 4 * kColumnSpacing.
    EXPECT_FLOAT_EQ(own->worldPos[0], 4 * kColumnSpacing) << "every unit gets its world position";
}

// The surface of a stream in sight is seen whatever its depth, as the dry
// land beside it is.
TEST_F(VisibilityTest, WaterInSightIsSeenByItsSurfaceWhateverItsDepth) {
    // Lowers columns 8 and 9 by 0 to 3 levels, as shallow and deep water. At every depth these
    // hexes, and column 12 beyond them, must stay in sight.
    for (int32_t depth = 0; depth <= 3; ++depth) {
        for (int32_t y = 0; y < kMapSize; ++y) {
            mapState.hexGrid[8][y] = HexCell{kGround - depth, terrainWater, kGround - depth, 0, 0, 0};
            mapState.hexGrid[9][y] = HexCell{kGround - depth, terrainDeepWater, kGround - depth, 0, 0, 0};
        }
        // Cleared each round so a mark left by a shallower depth cannot pass for a deeper one.
        std::memset(visibilityState.seenHexMap, 0, sizeof visibilityState.seenHexMap);
        markVisibleHexes(4, 10, kGround + 2);
        for (int32_t x : {8, 9})
            for (int32_t y : {6, 10, 14}) EXPECT_TRUE(seen(x, y)) << "depth " << depth << " at " << x << "," << y;
        EXPECT_TRUE(seen(12, 10)) << depth;
    }
}

TEST_F(VisibilityTest, ASightReachesTwentySevenColumnsAndRows) {
    // A 40 by 40 map, so the reach limit is met before the map edge.
    mapState.mapWidth = mapState.mapHeight = 40;
    for (int32_t x = 0; x < 40; ++x) {
        for (int32_t y = 0; y < 40; ++y) mapState.hexGrid[x][y] = HexCell{kGround, 0, kGround, 0, 0, 0};
    }
    // From the corner at eye level 30, rows and columns 0 to 27 are seen and 28 is not.
    markVisibleHexes(0, 0, 30);
    EXPECT_TRUE(seen(0, 27));
    EXPECT_FALSE(seen(0, 28));
    EXPECT_TRUE(seen(27, 0));
    EXPECT_FALSE(seen(28, 0));
}

// One row of the enemy table. enemyX is 6 (in front of the ridge), 9 (behind it, five columns from
// the viewer) or 12 (behind it, eight columns away). shown is the expected result for both the
// unit and its unit mark.
struct EnemyCase {
    const char* name;
    int32_t enemyX;
    bool probe;
    bool ecm;
    bool drawAll;
    bool fullMap;
    bool shown;
};

// The last row shows that a fully seen map still does not show a unit that is out of sight.
// drawAll does show it.
const EnemyCase kEnemyCases[] = {
    {"InSight", 6, false, false, false, false, true},
    {"BehindTheRidge", 9, false, false, false, false, false},
    {"BehindTheRidgeInTheProbeArea", 9, true, false, false, false, true},
    {"BehindTheRidgeInTheProbeAreaWithEcm", 9, true, true, false, false, false},
    {"BehindTheRidgeBeyondTheProbe", 12, true, false, false, false, false},
    {"BehindTheRidgeWithEveryUnitDrawn", 12, false, false, true, false, true},
    {"BehindTheRidgeOnAFullySeenMap", 9, false, false, false, true, false},
};

class EnemyVisibility : public VisibilityTest, public ::testing::WithParamInterface<EnemyCase> {};

TEST_P(EnemyVisibility, ShownOnlyBySightOrProbe) {
    const EnemyCase& c = GetParam();
    everyoneAtWar();
    ridge(20);
    place(1000, 0, 4, 10);
    if (c.probe) equip(1000, kItemActiveProbe);
    place(2000, 1, c.enemyX, 10);
    if (c.ecm) equip(2000, kItemEcm);
    // The drawAll and fullMap flags go into option slots 7 and 4.
    seatState.optionFlags[7] = c.drawAll;
    seatState.optionFlags[4] = c.fullMap;

    calcVisibility();
    const UnitRecord* enemy = unitIn(0, 2000);
    EXPECT_EQ(enemy->shown, c.shown);
    EXPECT_EQ(unitSeen(c.enemyX, 10), c.shown);
    if (c.shown) {
        EXPECT_TRUE(seen(c.enemyX, 10));
    }
    if (c.fullMap) {
        // Every byte of the seen map is 1, even past the 20 by 20 map.
        EXPECT_EQ(seenCount(), kHexGridColumns * kSeenMapRows) << "every hex is seen";
    }
    if (c.probe && !c.ecm) {
        // From column 4 the probe area reaches six columns, to column 10, and stops before column
        // 11.
        EXPECT_TRUE(seen(10, 10)) << "the probe area is seen";
        EXPECT_FALSE(seen(11, 10));
    }
    if (c.ecm) {
        // ECM hides the unit, but the hex it stands on is still marked by the probe.
        EXPECT_TRUE(seen(9, 10)) << "ECM hides the unit, not the ground of the probe area";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EnemyVisibility, ::testing::ValuesIn(kEnemyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Unit 1000 is placed last but sits first in the list. It sees the ECM unit directly, yet the
// probe unit walked after it hides that unit again.
TEST_F(VisibilityTest, EcmHidesFromAProbeEvenWhatAnotherUnitSawBefore) {
    everyoneAtWar();
    ridge(20);
    place(1001, 0, 4, 10);             // behind the ridge, with a probe
    equip(1001, kItemActiveProbe);
    place(2000, 1, 9, 10);
    equip(2000, kItemEcm);
    place(1000, 0, 10, 12);            // in plain sight; first in the list
    // Confirms the direct line from unit 1000 to the ECM unit, so the hidden result comes from the
    // ECM and not from terrain.
    ASSERT_TRUE(hasLineOfSight(10, 12, kGround + 2, 9, 10, kGround + 2, 1, 1));

    calcVisibility();
    EXPECT_EQ(unitIn(0, 2000)->shown, 0);
    EXPECT_FALSE(unitSeen(9, 10));
    EXPECT_TRUE(seen(9, 10)) << "the probe, walked after, marks its area again";
}

TEST_F(VisibilityTest, EyeHeightsLetMechsAndTallBuildingsLookFurther) {
    struct Case {
        int32_t kind;
        int32_t height;
        bool sees;
    };
    everyoneAtWar();
    // A ridge three levels up blocks an eye at kGround + 2 but not one at kGround + 8, as the two
    // asserts confirm.
    ridge(kGround + 3);
    // Eyes: a vehicle at level + 1, a mech at level + 2, a building unit of
    // height h at level + h.
    ASSERT_FALSE(hasLineOfSight(4, 10, kGround + 2, 10, 10, kGround + 2, 1, 1));
    ASSERT_TRUE(hasLineOfSight(4, 10, kGround + 8, 10, 10, kGround + 2, 1, 1));
    // A tracked unit and a mech both fail to see over the ridge. A building unit whose
    // structure[1] is 8 looks from kGround + 8 and sees.
    for (Case c : {Case{kUnitTracked, 0, false}, Case{kUnitMech, 0, false}, Case{kUnitBuilding, 8, true}}) {
        // Both units are removed each round so the previous case's viewer cannot show the enemy.
        for (int32_t id : {1000, 2000}) deleteUnitById(id);
        place(1000, 0, 4, 10, c.kind);
        changeUnit(1000, [&](UnitRecord& u) { u.structure[1] = c.height; });
        place(2000, 1, 10, 10);
        calcVisibility();
        EXPECT_EQ(unitIn(0, 2000)->shown, c.sees) << "kind " << c.kind;
    }
}

// --- who looks, and at which list -------------------------------------------

TEST_F(VisibilityTest, TheViewerIsTheActingPlayerOnlyWhenHeIsAHumanSeatedHere) {
    struct Case {
        uint8_t local;
        uint8_t computer;
        int32_t viewer;
    };
    // Cases are a seated human, a seated computer, and a seat not here. Only the first moves the
    // viewer to acting player 2; the others leave viewPlr at 3.
    for (Case c : {Case{1, 0, 2}, Case{1, 1, 3}, Case{0, 0, 3}}) {
        seatState.localPlayers[2] = c.local;
        seatState.computerPlayers[2] = c.computer;
        phaseState.aktPlr = 2;
        phaseState.viewPlr = 3;
        calcVisibility();
        EXPECT_EQ(phaseState.viewPlr, c.viewer);
        // The log line is written only in the rounds where the viewer stays unchanged.
        EXPECT_EQ(logHas("calc visibility\n"), c.viewer == 3);
        // Deletes the log file so the next round's logHas sees only its own lines.
        std::remove(logState.path);
    }
}

TEST_F(VisibilityTest, ResolutionLooksAtListZero) {
    everyoneAtWar();
    place(1000, 1, 4, 10);
    place(2000, 2, 5, 10);
    // In weapon fire the acting player 3 is not seated here. Both units are still shown in list 0,
    // and list 1, the viewer's own, keeps shown at 0.
    phaseState.GameMode = kModeWeaponFire;
    phaseState.aktPlr = 3;
    phaseState.viewPlr = 1;
    calcVisibility();
    EXPECT_EQ(unitIn(0, 1000)->shown, 1);
    EXPECT_EQ(unitIn(0, 2000)->shown, 1);
    EXPECT_EQ(unitIn(1, 1000)->shown, 0) << "the viewer's own list is left alone";
}

TEST_F(VisibilityTest, DeploymentShowsTheWholeMapAndOnlyOwnUnits) {
    // A ridge of 30 would block any ordinary sight, so the full seen map below comes from
    // deployment alone.
    ridge(30);
    seatState.localPlayers[1] = 1;
    phaseState.aktPlr = 1;
    phaseState.GameMode = kModeDeployment;
    place(1000, 1, 4, 10);
    place(2000, 0, 5, 10);
    BuildingRecord* building = addBuilding(15, 15, 2);

    calcVisibility();
    EXPECT_EQ(phaseState.viewPlr, 1);
    // In deployment every hex is seen. Only the viewer's own unit is shown, and the building is
    // seen.
    EXPECT_EQ(seenCount(), kHexGridColumns * kSeenMapRows);
    EXPECT_EQ(unitIn(1, 1000)->shown, 1);
    EXPECT_EQ(unitIn(1, 2000)->shown, 0);
    EXPECT_EQ(building->seen, 1);
}

TEST_F(VisibilityTest, AnOpenOverlayKeepsTheSeenMarksButRebuildsTheTerrain) {
    // One mark is set beforehand. With the overlay mode it is kept as it was: no new marks, no
    // shown units. The terrain is still rebuilt for all 400 hexes.
    visibilityState.seenHexMap[3 * kSeenMapRows + 4] = 1;
    UnitRecord* unit = place(1000, 0, 4, 10);
    phaseState.GameMode = kModeMovement + kModeMessageWindowOffset;
    calcVisibility();
    EXPECT_EQ(seenCount(), 1);
    EXPECT_EQ(unit->shown, 0);
    EXPECT_EQ(meshes.size(), static_cast<std::size_t>(kMapSize * kMapSize));
}

// --- buildings and minefields -----------------------------------------------

TEST_F(VisibilityTest, ABuildingBehindARidgeIsSeenByItsTop) {
    // The ridge at kGround + 6 hides ground behind it. The tall building's top at kGround + 20 is
    // in sight; the low building's top at kGround + 1 is not.
    ridge(kGround + 6);
    place(1000, 0, 4, 10);
    place(2000, 1, 10, 10);   // inside the building, below its top
    BuildingRecord* tall = addBuilding(10, 10, 20);
    BuildingRecord* low = addBuilding(10, 14, 1);
    ASSERT_FALSE(hasLineOfSight(4, 10, kGround + 2, 10, 10, kGround + 1, 0, 1));
    ASSERT_TRUE(hasLineOfSight(4, 10, kGround + 2, 10, 10, kGround + 20, 1, 1));

    calcVisibility();
    EXPECT_EQ(tall->seen, 1);
    EXPECT_TRUE(seen(10, 10)) << "the building shows its hex";
    EXPECT_EQ(tall->unitInside, 1);
    // The building records that a unit is inside it, but the enemy itself is not shown.
    EXPECT_EQ(unitIn(0, 2000)->shown, 0) << "the unit inside stays hidden";
    EXPECT_EQ(low->seen, 0);
    EXPECT_FALSE(seen(10, 14));
}

TEST_F(VisibilityTest, ABuildingOnASeenHexKnowsWhetherAUnitStandsInIt) {
    place(1000, 0, 4, 10);
    BuildingRecord* building = addBuilding(5, 10, 3);
    place(1001, 0, 5, 10);
    calcVisibility();
    EXPECT_EQ(building->seen, 1);
    EXPECT_EQ(building->unitInside, 1);

    // The roof is at kGround + 3 (ground 6 plus height 3). A unit at that level no longer counts
    // as inside.
    changeUnit(1001, [](UnitRecord& u) { u.level = kGround + 3; });   // on the roof
    calcVisibility();
    EXPECT_EQ(building->unitInside, 0);
    EXPECT_FALSE(isUnitInsideBuilding(0, building));
    // Asked directly, the check also gives false for player 0 and for -1 once the unit is on the
    // roof.
    EXPECT_FALSE(isUnitInsideBuilding(-1, building));
}

// A minefield is shown only when its hex is seen and the viewer knows it. knownHidden starts shown
// so the test can prove it is cleared.
TEST_F(VisibilityTest, AMinefieldIsShownOnASeenHexToAPlayerWhoKnowsIt) {
    ridge(20);
    place(1000, 0, 4, 10);
    MinefieldRecord* knownSeen = addMinefield(5, 10, 0);
    MinefieldRecord* unknownSeen = addMinefield(5, 11, 1);
    MinefieldRecord* knownHidden = addMinefield(12, 10, 0);
    knownHidden->shown = 1;
    calcVisibility();
    EXPECT_EQ(knownSeen->shown, 1);
    EXPECT_EQ(unknownSeen->shown, 0);
    EXPECT_EQ(knownHidden->shown, 0);
}

// --- probes and ECM -----------------------------------------------------------

TEST_F(VisibilityTest, TheProbeAreaIsAHexOfRadiusSix) {
    mapState.mapWidth = mapState.mapHeight = 30;
    UnitRecord viewer{};
    UnitRecord other{};
    for (int32_t column : {10, 11}) {
        std::memset(visibilityState.seenHexMap, 0, sizeof visibilityState.seenHexMap);
        viewer.x = column;
        viewer.y = 10;
        markProbeArea(&viewer);
        // A hex of radius six holds 1 + 6 * (1 + 2 + … + 6) = 1 + 6 * 21 = 127 hexes. Both an even
        // and an odd column are tried because their neighbour rows differ.
        EXPECT_EQ(seenCount(), 127) << "column " << column;
        for (int32_t x = 0; x < 30; ++x) {
            for (int32_t y = 0; y < 30; ++y) {
                other.x = x;
                other.y = y;
                // isInProbeArea must agree with markProbeArea on every hex of a 30 by 30 map.
                EXPECT_EQ(isInProbeArea(&viewer, &other), seen(x, y)) << x << "," << y;
            }
        }
    }
    struct Hex {
        int32_t x, y;
        bool inside;
    };
    viewer.x = viewer.y = 10;
    // Along its own column the area reaches rows 4 to 16 from row 10. Column 16, six away, holds
    // row 7 but not row 6. Column 4 holds row 13, and column 3 is outside.
    for (Hex hex : {Hex{10, 4, true}, Hex{16, 7, true}, Hex{10, 3, false}, Hex{16, 6, false}, Hex{10, 16, true},
                    Hex{10, 17, false}, Hex{4, 13, true}, Hex{3, 10, false}}) {
        other.x = hex.x;
        other.y = hex.y;
        EXPECT_EQ(isInProbeArea(&viewer, &other), hex.inside) << hex.x << "," << hex.y;
    }
}

TEST_F(VisibilityTest, TheProbeAreaIsCutAtTheMapEdge) {
    UnitRecord corner{};
    // A unit at (0, 0) marks only the part of its area that lies on the map. That count must match
    // isInProbeArea over the map, and a column of -1 lies outside.
    markProbeArea(&corner);
    int32_t inside = 0;
    UnitRecord other{};
    for (int32_t x = 0; x < kMapSize; ++x) {
        for (int32_t y = 0; y < kMapSize; ++y) {
            other.x = x;
            other.y = y;
            inside += isInProbeArea(&corner, &other);
        }
    }
    EXPECT_EQ(seenCount(), inside);
    EXPECT_TRUE(seen(0, 6));
    EXPECT_TRUE(seen(6, 3));
    other.x = -1;
    other.y = 0;
    EXPECT_FALSE(isInProbeArea(&corner, &other));
}

TEST_F(VisibilityTest, ProbesAndEcmAreFoundInTheSlotsEachKindUses) {
    struct Case {
        const char* name;
        int32_t kind;
        int32_t tonnage;
        int32_t slot;   // flat slot of the item
        int32_t item;
        bool probe;
        bool ecm;
    };
    // Which slots are scanned depends on kind and tonnage. A 50 t vehicle reaches slot 14 but not
    // 15; a 20 t hover does not reach slot 9; a 300 t ship covers slots 0 to 35; kind 9 (infantry)
    // reaches slot 14 but not 15. Items 46 and 86 count as probes and 47 and 91 as ECM in these
    // cases.
    const Case cases[] = {
        {"mech, last slot", kUnitMech, 50, 95, 46, true, false},
        {"mech, clan ECM", kUnitMech, 50, 30, 91, false, true},
        {"vehicle of 50 t, slot 14", kUnitTracked, 50, 14, 86, true, false},
        {"vehicle of 50 t, slot 15", kUnitTracked, 50, 15, 86, false, false},
        {"vehicle of 20 t, slot 9", kUnitHover, 20, 9, 47, false, false},
        // A ship of 300 t walks 36 slots: slot 36 on holds location and state words.
        {"ship of 300 t, slot 35", kUnitShip, 300, 35, 46, true, false},
        {"ship of 300 t, slot 36", kUnitShip, 300, 36, 46, false, false},
        {"ship of 300 t, slot 50", kUnitShip, 300, 50, 91, false, false},
        {"infantry, slot 14", 9, 5, 14, 47, false, true},
        {"infantry, slot 15", 9, 5, 15, 47, false, false},
        {"building, slot 0", kUnitBuilding, 0, 0, 46, true, false},
    };
    for (const Case& c : cases) {
        UnitRecord unit{};
        unit.kind = c.kind;
        unit.tonnage = c.tonnage;
        // flatSlot addresses a unit's slots as one run numbered from 0.
        flatSlot(unit, c.slot).item = c.item;
        EXPECT_EQ(findActiveProbe(&unit), c.probe) << c.name;
        EXPECT_EQ(findEcm(&unit), c.ecm) << c.name;
    }
}

// --- scenery, entry zones and the drawn terrain ------------------------------

TEST_F(VisibilityTest, SceneryTakesTheMarksOfTheHexUnderIt) {
    ridge(20);
    place(1000, 0, 4, 10);
    const HexWorldPos own = hexCenterWorld(4, 10, kGround);
    const HexWorldPos near = hexCenterWorld(5, 11, kGround);
    const HexWorldPos hidden = hexCenterWorld(12, 10, kGround);
    // One object stands on the viewer's hex, one on a seen empty hex, one behind the ridge, and
    // one off the map. Each takes the seen and unit marks of its hex, or 0 for both when off the
    // map.
    SceneryObject* onUnit = addObject(own.x, own.y);
    SceneryObject* seenEmpty = addObject(near.x, near.y);
    SceneryObject* behind = addObject(hidden.x, hidden.y);
    SceneryObject* offMap = addObject(-3.0f, 40.0f);

    calcVisibility();
    EXPECT_EQ(onUnit->seen, 1);
    EXPECT_EQ(onUnit->unitSeen, 1);
    EXPECT_EQ(seenEmpty->seen, 1);
    EXPECT_EQ(seenEmpty->unitSeen, 0);
    EXPECT_EQ(behind->seen, 0);
    EXPECT_EQ(offMap->seen, 0);
    EXPECT_EQ(offMap->unitSeen, 0);
}

TEST_F(VisibilityTest, TheTerrainIsRebuiltHexByHexWithItsSeenMark) {
    ridge(20);
    place(1000, 0, 4, 10);
    calcVisibility();
    // The terrain is rebuilt column by column, one call for each of the 400 hexes, each passing
    // that hex's seen mark.
    ASSERT_EQ(meshes.size(), static_cast<std::size_t>(kMapSize * kMapSize));
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const MeshCall& mesh = meshes[i];
        EXPECT_EQ(mesh.x, static_cast<int32_t>(i) / kMapSize) << "column by column";
        EXPECT_EQ(mesh.y, static_cast<int32_t>(i) % kMapSize);
        EXPECT_EQ(mesh.seen, seen(mesh.x, mesh.y) ? 1 : 0);
    }
    // Rebuilding starts by freeing every hex. Shading, bucket rebuild (with 1) and distance sort
    // then follow in that order.
    EXPECT_EQ(calls.front(), "freeAllHexes");
    EXPECT_EQ(callsNamed({"smoothHexShading", "rebuildSceneryBuckets(1)", "sortSceneryByDistance"}),
              (std::vector<std::string>{"smoothHexShading", "rebuildSceneryBuckets(1)", "sortSceneryByDistance"}));
    EXPECT_TRUE(logHas("do new hex-list\n"));
}

TEST_F(VisibilityTest, APlayerSeatedHereSeesHisScreenOthersSeeWhomTheGameWaitsFor) {
    place(1000, 0, 4, 10);
    // With the acting player seated here, the screen windows are cleared once.
    calcVisibility();
    EXPECT_EQ(countCalls("clearScreenWindows"), 1);
    EXPECT_TRUE(logHas("lokaler Plr-> kille alle Windows\n"));

    calls.clear();
    phaseState.aktPlr = 2;
    calcVisibility();
    EXPECT_EQ(countCalls("clearScreenWindows"), 0);
    // For another acting player a banner is drawn instead. A seat with no name shows its number,
    // here 2; once a name hook is set, the name is used.
    EXPECT_EQ(countCalls("text(2 T415@-1/2)"), 1) << "a seat without a name shows its number";
    // The banner window uses texture slot 13, of which 256 by 26 pixels are used.
    EXPECT_EQ(countCalls("window(-0.215,0.400,0.215,0.350,13)"), 1);
    EXPECT_EQ(textureTable.windowTextures[13].usedWidth, 256);
    EXPECT_EQ(textureTable.windowTextures[13].usedHeight, 26);
    EXPECT_TRUE(logHas("2 T415\n"));

    launcherCalls.playerName = [](int32_t) { return "Kerensky"; };
    calcVisibility();
    EXPECT_EQ(countCalls("text(Kerensky T415@-1/2)"), 1);
}

// The banner holds 252 pixels inside its frame: 42 characters of six pixels.
// The request " T415" takes 5 of them, so a name of 37 fits whole.
TEST_F(VisibilityTest, ANameTooLongForTheBannerIsShortenedAndTheRequestReadWhole) {
    // Static so that the captureless lambda can hand out its characters.
    static std::string name;
    launcherCalls.playerName = [](int32_t) { return name.c_str(); };
    // Each character counts six pixels in font 2, so the banner's 252 pixels hold 42 characters.
    renderCalls.textWidth = [](const char* text, int32_t font) {
        EXPECT_EQ(font, 2);
        return int32_t(std::strlen(text)) * 6;
    };
    phaseState.aktPlr = 2;
    const struct {
        std::string name, drawn;
    } cases[] = {
        {"rechner: Hans", "rechner: Hans T415"},
        {std::string(37, 'a'), std::string(37, 'a') + " T415"},
        {std::string(38, 'a'), std::string(34, 'a') + "... T415"},
        {"127.0.31.3: Name von Spieler 1" + std::string(40, 'x'), "127.0.31.3: Name von Spieler 1xxxx... T415"},
    };
    for (const auto& c : cases) {
        name = c.name;
        calls.clear();
        calcVisibility();
        EXPECT_EQ(countCalls("text(" + c.drawn + "@-1/2)"), 1) << c.name;
        EXPECT_TRUE(logHas(c.name + " T415\n")) << "the log keeps the whole name";
    }
}

TEST_F(VisibilityTest, AnEntryZoneMarksItsHexesInclusive) {
    static const StartZone zone{2, 3, 4, 4};
    launcherCalls.startZone = [](int32_t player, int32_t index) -> const StartZone* {
        // Only player 1, zone 0 has a zone; every other lookup returns null and marks nothing.
        return player == 1 && index == 0 ? &zone : nullptr;
    };
    showEntryZone(1, 0);
    // Both bounds are inclusive: columns 2 to 4 by rows 3 to 4 give six marks, column by column.
    EXPECT_EQ(calls, (std::vector<std::string>{"mark(2,3)", "mark(2,4)", "mark(3,3)", "mark(3,4)", "mark(4,3)",
                                               "mark(4,4)"}));
    calls.clear();
    showEntryZone(1, 1);
    showEntryZone(0, 0);
    EXPECT_TRUE(calls.empty());
    // A zone from a file reaching far off the map marks only its hexes on it.
    static const StartZone wide{-2000000000, -5, 2000000000, 0};
    launcherCalls.startZone = [](int32_t, int32_t) -> const StartZone* { return &wide; };
    showEntryZone(1, 0);
    EXPECT_EQ(calls.size(), std::size_t(mapState.mapWidth));
    EXPECT_EQ(calls.front(), "mark(0,0)");
}

TEST_F(VisibilityTest, TheScriptedViewShowsEverythingAndOffersToLeave) {
    place(1000, 1, 4, 10);
    BuildingRecord* building = addBuilding(9, 9, 2);
    phaseState.aktPlr = 3;
    phaseState.viewPlr = 2;
    unitIn(0, 1000)->shown = 1;
    dataFileCalls.buttonLabel = [](int32_t number) {
        static std::string label;
        label = "L" + std::to_string(number);
        return label.c_str();
    };
    renderCalls.fillTextureNoiseRange = [](int first, int last, int n, int width, int height) {
        record("noise(" + std::to_string(first) + "-" + std::to_string(last) + "," + std::to_string(n) + "," +
               std::to_string(width) + "x" + std::to_string(height) + ")");
    };
    renderCalls.flipTextureVertical = [](int slot) { record("flip(" + std::to_string(slot) + ")"); };
    renderCalls.addScreenButton = [](float x1, float y1, float x2, float y2, int normal, int highlight, int id) {
        char text[100];
        std::snprintf(text, sizeof text, "button(%.3f,%.3f,%.3f,%.3f,%d,%d,%d)", x1, y1, x2, y2, normal, highlight,
                      id);
        record(text);
    };

    // The scripted view resets both players to 0, marks every hex seen, hides the unit, sees the
    // building and rebuilds all 400 hexes.
    resetVisibility();
    EXPECT_EQ(phaseState.aktPlr, 0);
    EXPECT_EQ(phaseState.viewPlr, 0);
    EXPECT_EQ(seenCount(), kHexGridColumns * kSeenMapRows);
    EXPECT_EQ(unitIn(0, 1000)->shown, 0);
    EXPECT_EQ(building->seen, 1);
    EXPECT_EQ(meshes.size(), static_cast<std::size_t>(kMapSize * kMapSize));
    // Setting up the leave button frees the hexes and buttons, fills textures 48 to 55 with noise
    // at 130 by 19, draws label 35 twice, flips texture 48, and adds button 121 with textures 48
    // and 49.
    EXPECT_EQ(callsNamed({"freeAllHexes", "deleteAllButtons", "noise(48-55,80,130x19)", "text(L35@-1/0)",
                          "text(L35@-1/3)", "flip(48)", "button(0.520,-0.373,0.335,-0.400,48,49,121)"}),
              (std::vector<std::string>{"freeAllHexes", "deleteAllButtons", "noise(48-55,80,130x19)",
                                        "text(L35@-1/0)", "text(L35@-1/3)", "flip(48)",
                                        "button(0.520,-0.373,0.335,-0.400,48,49,121)"}));
}

TEST_F(VisibilityTest, WithoutRenderEntriesAPassStillJudgesEveryUnit) {
    everyoneAtWar();
    // With every render hook cleared, the pass still judges the units: the enemy at column 6 is
    // shown and no meshes are recorded.
    renderCalls = {};
    place(1000, 0, 4, 10);
    place(2000, 1, 6, 10);
    phaseState.aktPlr = 1;
    calcVisibility();
    EXPECT_EQ(unitIn(0, 2000)->shown, 1);
    EXPECT_TRUE(meshes.empty());
}

}  // namespace
