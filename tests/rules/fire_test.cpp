// Fire, smoke and woods on a small map: ignition, smoke downwind, putting
// fires out, thinning woods, burnt ground and its transitions, the particle
// tables, and fires spreading over whole turns.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/random.h"
#include "rules/buildings.h"
#include "rules/intrusive_list.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

namespace {

// The map is 8 by 6 hexes, but the grid has room past the last column and row; the edge and
// spreading tests fill those cells with a marker so they can check that nothing writes there.
constexpr int32_t kWidth = 8;
constexpr int32_t kHeight = 6;
// Rough loads as 42 and burnt ground as 40, both above grass at 10, so the tests can see which
// texture lies higher when transitions are chosen.
constexpr int32_t kGrass = 10;      // texture of every hex of the test map
constexpr int32_t kBurnt = 40;      // what "fire_gr" loads as
constexpr int32_t kRough = 42;      // what "rough" loads as
// The transition stub returns this plus its base texture, so a hex's transitionTexture shows which
// base the transition was made from: rough (42) gives 1042, and a base of 60 gives 1060.
constexpr int32_t kTransition = 1000;

// Each stubbed texture load and sound call, as text; SetUp clears it, and count() matches whole
// strings only.
std::vector<std::string> calls;

// A copy of one makeTransitionTexture request; the corner test expects -1 in each of the six
// neighbour slots that lies off the map.
struct TransitionCall {
    int32_t base;
    int32_t neighbours[6];
};
std::vector<TransitionCall> transitions;

// Counts only entries equal to the whole string, so "load(rough)" never matches "load(rough2)".
int count(const std::string& call) {
    int n = 0;
    for (const std::string& made : calls) n += made == call;
    return n;
}

// Scans only the first total entries, so it counts just the live part of a particle table; entries
// past the count are ignored even if they still hold old data.
int32_t countParticlesOf(const Particle* table, int32_t total, int32_t column, int32_t row) {
    int32_t n = 0;
    for (int32_t i = 0; i < total; ++i) n += table[i].column == column && table[i].row == row;
    return n;
}

int32_t fireParticlesOf(int32_t column, int32_t row) {
    return countParticlesOf(particleState.fireParticles, particleState.fireParticleCount, column, row);
}

int32_t smokeParticlesOf(int32_t column, int32_t row) {
    return countParticlesOf(particleState.smokeParticles, particleState.smokeParticleCount, column, row);
}

// The first seed whose next two dice make the total.
uint32_t seedForRoll(int32_t total) {
    // Re-seeds for each candidate, so the seed it returns reproduces the roll only if nothing else
    // draws between gameSrand and the roll being tested. The total must be 2 to 12, or the loop
    // never ends.
    for (uint32_t seed = 1;; ++seed) {
        gameSrand(seed);
        if (roll2d6() == total) return seed;
    }
}

class FireTest : public ::testing::Test {
protected:
    // Rebuilds the whole world; the table-driven tests call it again for each case so that
    // particles, textures and options from the case before cannot leak.
    void SetUp() override {
        // The process id in the file name keeps test processes that run at the same time from
        // writing to one log.
        logPath = std::filesystem::temp_directory_path() / ("gorv_fire_" + std::to_string(::getpid()) + ".txt");
        std::snprintf(logState.path, sizeof logState.path, "%s", logPath.c_str());
        // Zeroes the whole grid, including the cells past the map's last column and row.
        std::memset(&mapState.hexGrid, 0, sizeof mapState.hexGrid);
        mapState.mapWidth = kWidth;
        mapState.mapHeight = kHeight;
        mapState.windDirection = 0;
        for (int32_t x = 0; x < kWidth; ++x) {
            for (int32_t y = 0; y < kHeight; ++y) {
                // Each hex starts as open ground that is both textured and transitioned as grass,
                // with fire duration 0; the 6s match the height that addTree passes to
                // hexCenterWorld.
                mapState.hexGrid[x][y] = {6, terrainOpen, 6, kGrass, kGrass, 0};
            }
        }
        seatState = SeatState{};
        // Both rule options start on; single tests and cases turn one off to show what it gates.
        seatState.optionFlags[kOptUseFireRules] = 1;
        seatState.optionFlags[kOptUseSmokeRules] = 1;
        particleState.fireParticleCount = 0;
        particleState.smokeParticleCount = 0;
        // A fixed seed and a refilled random table make particle positions and dice repeat from
        // test to test.
        gameSrand(1);
        fillRandomTable();
        calls.clear();
        transitions.clear();
        renderCalls = {};
        // Only "fire_gr" and "rough" load; any other name gives -1, so a test that needs a
        // different texture sees it fail to load.
        renderCalls.loadTerrainTexture = [](const char* name) {
            calls.push_back(std::string("load(") + name + ")");
            if (std::strcmp(name, "fire_gr") == 0) return kBurnt;
            if (std::strcmp(name, "rough") == 0) return kRough;
            return -1;
        };
        // Records the base texture and a copy of the six neighbour textures before returning
        // kTransition + base.
        renderCalls.makeTransitionTexture = [](int32_t base, const int32_t neighbours[6]) {
            TransitionCall call{base, {}};
            std::memcpy(call.neighbours, neighbours, sizeof call.neighbours);
            transitions.push_back(call);
            return kTransition + base;
        };
        soundCalls = {};
        // Prints the position to three decimals so a test can match a sound's exact place as a
        // string.
        soundCalls.playSample3D = [](int32_t slot, float x, float y, float z) {
            char text[80];
            std::snprintf(text, sizeof text, "sample(%d,%.3f,%.3f,%.3f)", slot, x, y, z);
            calls.push_back(text);
        };
    }

    // Frees the scenery and unit records the tests made, resets the stubs and options, and points
    // the log back at its default file after deleting this test's file.
    void TearDown() override {
        while (sceneryState.sceneryObjects) removeScenery(sceneryState.sceneryObjects);
        for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
        clearList(unitState.removedUnits, freeUnitRecord);
        renderCalls = {};
        soundCalls = {};
        seatState = SeatState{};
        std::filesystem::remove(logPath);
        std::snprintf(logState.path, sizeof logState.path, "log.txt");
    }

    static HexCell& hex(int32_t x, int32_t y) { return mapState.hexGrid[x][y]; }
    static bool burning(int32_t x, int32_t y) { return (hex(x, y).terrain & kTerrainBurning) != 0; }
    static bool smoking(int32_t x, int32_t y) { return (hex(x, y).terrain & kTerrainSmoke) != 0; }

    // Puts one tree model at the hex centre; the clearing tests count these objects to see how
    // many trees clearWoods takes.
    static void addTree(int32_t x, int32_t y) {
        const HexWorldPos at = hexCenterWorld(x, y, 6);
        addScenery(at.x, at.y, at.z, 0.0f, kScenerySharedModel | kSceneryTree, "baum");
    }

    std::filesystem::path logPath;
};

TEST_F(FireTest, AHexCatchesFireByTerrainDurationAndOptions) {
    struct Case {
        int32_t kind;
        int32_t duration;
        bool fireRules;
        bool burns;
        bool burntTexture;
    };
    // Open ground and water burn only when given a duration (4 or 3), rough, road and rubble never
    // do, and the fire-rules option off stops even woods. Burnt ground replaces the texture only
    // for woods, buildings and kind 5 without a duration.
    const Case cases[] = {
        {terrainOpen, 0, true, false, false},          {terrainOpen, 4, true, true, false},
        {terrainLightWoods, 0, true, true, true},      {terrainLightWoods, 3, true, true, true},
        {terrainHeavyWoods, 0, true, true, true},      {terrainRough, 0, true, false, false},
        {terrainRoad, 0, true, false, false},          {terrainKind5, 0, true, true, true},
        {terrainKind5, 2, true, true, false},          {terrainLightBuilding, 0, true, true, true},
        {terrainHardenedBuilding, 5, true, true, true}, {terrainRubble, 0, true, false, false},
        {terrainWater, 3, true, true, false},          {terrainLightWoods, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " duration " << c.duration);
        // Resets between cases, so the particle count checked below belongs to this case alone.
        SetUp();
        seatState.optionFlags[kOptUseFireRules] = c.fireRules;
        hex(3, 2).terrain = c.kind;
        setHexOnFire(3, 2, c.duration);
        EXPECT_EQ(burning(3, 2), c.burns);
        // The duration is kept only when the hex really catches fire; a refused ignition leaves 0.
        EXPECT_EQ(hex(3, 2).fireDuration, c.burns ? c.duration : 0);
        EXPECT_EQ(hex(3, 2).terrainTexture, c.burntTexture ? kBurnt : kGrass);
        // Each burning hex gets 120 fire particles, all tagged with its column and row.
        EXPECT_EQ(fireParticlesOf(3, 2), c.burns ? 120 : 0);
    }
}

TEST_F(FireTest, BurningWoodsSmokeTheirThreeDownwindNeighbours) {
    mapState.windDirection = 1;
    hex(3, 2).terrain = terrainLightWoods;
    setHexOnFire(3, 2, 0);

    // Column 3 is odd: direction 1 is (2, 3), 0 is (3, 3), 2 is (2, 2).
    const int32_t smoked[][2] = {{2, 3}, {3, 3}, {2, 2}};
    for (const auto& at : smoked) {
        EXPECT_TRUE(smoking(at[0], at[1])) << at[0] << "," << at[1];
        EXPECT_EQ(smokeParticlesOf(at[0], at[1]), 60);
    }
    EXPECT_EQ(particleState.smokeParticleCount, 3 * 60);
    EXPECT_FALSE(smoking(3, 2));
    EXPECT_FALSE(smoking(4, 2));
    EXPECT_EQ(hex(3, 2).terrainTexture, kBurnt);
    // One sample, slot 29, plays at the centre of the burning hex: x is three column spacings, y
    // is half a row past 2 because column 3 is odd, and z is 3 as for ground 6.
    EXPECT_EQ(count("sample(29,2.598,2.500,3.000)"), 1);
}

TEST_F(FireTest, SmokeNeedsItsOwnOption) {
    // Fire rules stay on, so the hex burns; only the smoke is left out.
    seatState.optionFlags[kOptUseSmokeRules] = 0;
    hex(3, 2).terrain = terrainHeavyWoods;
    setHexOnFire(3, 2, 0);
    EXPECT_TRUE(burning(3, 2));
    EXPECT_EQ(particleState.smokeParticleCount, 0);
    for (int32_t x = 0; x < kWidth; ++x) {
        for (int32_t y = 0; y < kHeight; ++y) EXPECT_FALSE(smoking(x, y));
    }
}

TEST_F(FireTest, FireParticlesRiseAroundTheHexCentreAtTheFireHeight) {
    struct Case {
        int32_t ground;
        int32_t duration;
        float height;
    };
    // A fire with a duration under water burns at the surface (2.5).
    const Case cases[] = {{4, 2, 2.5f}, {4, 0, 2.0f}, {8, 2, 4.0f}, {6, 0, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        SetUp();
        // Column 2 is even, so the particle origin's y is the row itself, 3.
        hex(2, 3) = {c.ground, terrainLightWoods, c.ground, kGrass, kGrass, 0};
        setHexOnFire(2, 3, c.duration);
        ASSERT_EQ(particleState.fireParticleCount, 120);
        for (int32_t i = 0; i < 120; ++i) {
            const Particle& p = particleState.fireParticles[i];
            EXPECT_FLOAT_EQ(p.originX, 2 * kColumnSpacing);
            EXPECT_FLOAT_EQ(p.originY, 3.0f);
            EXPECT_FLOAT_EQ(p.originZ, c.height);
            EXPECT_FLOAT_EQ(p.size, 0.2f);
            EXPECT_EQ(p.unitId, -1);
            // Particles scatter up to 0.4 across and up to 0.5 below the fire height; the extra
            // 0.0001 allows for float rounding.
            EXPECT_LE(std::abs(p.x - p.originX), 0.4001f);
            EXPECT_LE(std::abs(p.y - p.originY), 0.4001f);
            EXPECT_GE(p.z, c.height - 0.5001f);
            EXPECT_LE(p.z, c.height);
        }
    }
}

TEST_F(FireTest, AnEffectThatDoesNotFitAddsNoParticlesButTheFireBurns) {
    struct Case {
        int32_t filled;
        int32_t added;
    };
    // The effect is all or nothing: with exactly 120 free slots none of the 120 particles are
    // added, while one more free slot lets all of them in.
    const Case cases[] = {{kMaxParticles - 121, 120}, {kMaxParticles - 120, 0}, {kMaxParticles, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filled);
        SetUp();
        // Smoke off, so only the fire table can change.
        seatState.optionFlags[kOptUseSmokeRules] = 0;
        particleState.fireParticleCount = c.filled;
        hex(3, 2).terrain = terrainLightWoods;
        setHexOnFire(3, 2, 0);
        EXPECT_TRUE(burning(3, 2));
        EXPECT_EQ(particleState.fireParticleCount, c.filled + c.added);
    }
}

TEST_F(FireTest, PuttingOutAFireClearsOnlyTheSmokeItAloneMade) {
    // Wind 0 blows towards row + 1. (2, 3) lies downwind of both (2, 2) and
    // (1, 2); (3, 2) only of (2, 2).
    hex(2, 2).terrain = terrainLightWoods;
    hex(1, 2).terrain = terrainLightWoods;
    setHexOnFire(2, 2, 0);
    setHexOnFire(1, 2, 0);
    ASSERT_TRUE(smoking(2, 3));
    ASSERT_TRUE(smoking(3, 2));

    // (2, 3) is downwind of both fires; after this it must keep the smoke and the 60 particles
    // that (1, 2) made, while (3, 2), smoked only by (2, 2), loses both.
    extinguishFire(2, 2);
    EXPECT_FALSE(burning(2, 2));
    EXPECT_EQ(fireParticlesOf(2, 2), 0);
    EXPECT_EQ(fireParticlesOf(1, 2), 120);
    EXPECT_TRUE(smoking(2, 3));
    EXPECT_EQ(smokeParticlesOf(2, 3), 60);
    EXPECT_FALSE(smoking(3, 2));
    EXPECT_EQ(smokeParticlesOf(3, 2), 0);
    // (1, 2) got its smoke from (2, 2) only.
    EXPECT_FALSE(smoking(1, 2));
    // (1, 3) lies downwind of the fire that is still burning, so its smoke stays.
    EXPECT_TRUE(smoking(1, 3));
}

TEST_F(FireTest, ParticleRemovalKeepsTheTableDense) {
    hex(2, 2).terrain = terrainLightWoods;
    hex(5, 2).terrain = terrainLightWoods;
    setHexOnFire(2, 2, 0);
    setHexOnFire(5, 2, 0);
    UnitRecord unit{};
    unit.unitId = 7;
    addExplosionSparks(&unit);
    // Two hex fires at 120 each plus 80 unit sparks make 320.
    ASSERT_EQ(particleState.fireParticleCount, 320);

    extinguishFire(2, 2);
    ASSERT_EQ(particleState.fireParticleCount, 200);
    EXPECT_EQ(fireParticlesOf(5, 2), 120);
    // The unit's sparks use kUnitParticleHex for both column and row, so they never match a map
    // hex.
    EXPECT_EQ(fireParticlesOf(kUnitParticleHex, kUnitParticleHex), 80);
    removeUnitFireParticles(&unit);
    // The hex fire's 120 particles must still lie at the front of the table after both removals,
    // or the count-bounded scans would miss them.
    ASSERT_EQ(particleState.fireParticleCount, 120);
    EXPECT_EQ(fireParticlesOf(5, 2), 120);
}

TEST_F(FireTest, ABurningUnitCarriesItsFlamesHigherForAMech) {
    struct Case {
        int32_t kind;
        float origin;
    };
    // From a unit at height 3, a mech's sparks start 0.75 higher and a tracked unit's 0.25 higher.
    const Case cases[] = {{kUnitMech, 3.75f}, {kUnitTracked, 3.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SetUp();
        UnitRecord unit{};
        unit.unitId = 4;
        unit.kind = c.kind;
        unit.worldPos[0] = 1.0f;
        unit.worldPos[1] = 2.0f;
        unit.worldPos[2] = 3.0f;
        addExplosionSparks(&unit);
        ASSERT_EQ(particleState.fireParticleCount, 80);
        for (int32_t i = 0; i < 80; ++i) {
            const Particle& p = particleState.fireParticles[i];
            EXPECT_EQ(p.unitId, 4);
            EXPECT_EQ(p.column, kUnitParticleHex);
            EXPECT_EQ(p.row, kUnitParticleHex);
            EXPECT_FLOAT_EQ(p.originZ, c.origin);
            // Sparks scatter up to 0.15 across and up to 0.25 up or down around the origin.
            EXPECT_LE(std::abs(p.x - 1.0f), 0.1501f);
            EXPECT_LE(std::abs(p.z - c.origin), 0.2501f);
        }
        // Exactly 80 free slots, as with hex fires, is too few: no spark is added.
        particleState.fireParticleCount = kMaxParticles - 80;
        addExplosionSparks(&unit);
        EXPECT_EQ(particleState.fireParticleCount, kMaxParticles - 80);
    }
}

TEST_F(FireTest, WeaponsIgniteByTheirKindAndTheBuildingsBonus) {
    struct Case {
        int32_t kind;
        int32_t item;
        int32_t roll;
        bool ignites;
    };
    // Each pair brackets the lowest winning roll for its weapon item and terrain; item 43 needs 7
    // on a hardened building, and open ground never catches even on 12.
    const Case cases[] = {
        {terrainHardenedBuilding, 43, 7, true},  {terrainHardenedBuilding, 43, 6, false},
        {terrainLightWoods, 141, 4, true},      {terrainLightWoods, 137, 3, false},
        {terrainLightWoods, 20, 7, true},       {terrainLightWoods, 58, 6, false},
        {terrainMediumBuilding, 138, 8, true},  {terrainMediumBuilding, 140, 7, false},
        {terrainHeavyBuilding, 24, 9, true},    {terrainLightBuilding, 54, 7, true},
        {terrainLightWoods, 25, 9, true},       {terrainLightWoods, 25, 8, false},
        {terrainHeavyBuilding, 100, 11, true},  {terrainHeavyBuilding, 100, 10, false},
        {terrainOpen, 43, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " item " << c.item << " roll " << c.roll);
        SetUp();
        hex(4, 4).terrain = c.kind;
        // Sets the dice so that the next two thrown total c.roll.
        gameSrand(seedForRoll(c.roll));
        tryIgniteByWeapon(4, 4, c.item);
        EXPECT_EQ(burning(4, 4), c.ignites);
        // A weapon's fire has no duration.
        EXPECT_EQ(hex(4, 4).fireDuration, 0);
    }
}

TEST_F(FireTest, ClearingWoodsThinsThemStepByStepAndTakesTheirTrees) {
    hex(3, 3).terrain = terrainHeavyWoods | kTerrainBurning;
    for (int32_t i = 0; i < 3; ++i) addTree(3, 3);
    addTree(4, 4);

    // Heavy woods turn into light woods and lose the burning flag, since the whole terrain value
    // is compared; one of the three trees goes, and the tree on (4, 4) stays.
    clearWoods(3, 3);
    EXPECT_EQ(hex(3, 3).terrain, terrainLightWoods);
    EXPECT_EQ(hex(3, 3).terrainTexture, kGrass);
    EXPECT_EQ(listLength(sceneryState.sceneryObjects), 2u);

    clearWoods(3, 3);
    // Light woods clear to rough, which loads its texture and blends into the grass around it.
    EXPECT_EQ(hex(3, 3).terrain, terrainRough);
    EXPECT_EQ(hex(3, 3).terrainTexture, kRough);
    // Rough blends into the grass around it.
    EXPECT_EQ(hex(3, 3).transitionTexture, kTransition + kRough);
    EXPECT_EQ(listLength(sceneryState.sceneryObjects), 1u);
    EXPECT_NE(sceneryState.sceneryByHex[4][4], nullptr);

    // Rough has no woods left: a third call changes nothing and takes no tree.
    clearWoods(3, 3);
    EXPECT_EQ(hex(3, 3).terrain, terrainRough);
    EXPECT_EQ(listLength(sceneryState.sceneryObjects), 1u);
}

TEST_F(FireTest, ClearedWoodsRemakeTheTransitionsOfHexesWithLowerNeighbours) {
    // Rough loads after grass, so the cleared hex blends into the grass
    // around it; grass hexes have no lower neighbour and keep their texture.
    hex(3, 3).terrain = terrainLightWoods;
    hex(2, 3).terrain |= kTerrainNoTransition;
    hex(2, 3).terrainTexture = hex(2, 3).transitionTexture = 50;
    hex(4, 2).terrainTexture = hex(4, 2).transitionTexture = 60;
    clearWoods(3, 3);

    // Only two transitions are made: one for the cleared hex and one for the hex with texture 60,
    // which lies above rough.
    ASSERT_EQ(transitions.size(), 2u);
    EXPECT_EQ(transitions[0].base, kRough);
    // The flagged hex (2, 3) still gives its texture 50 as a neighbour; the flag keeps only its
    // own transition from being remade.
    const int32_t around[6] = {kGrass, kGrass, 50, kGrass, kGrass, kGrass};
    EXPECT_EQ(std::memcmp(transitions[0].neighbours, around, sizeof around), 0);
    EXPECT_EQ(hex(3, 3).transitionTexture, kTransition + kRough);
    EXPECT_EQ(transitions[1].base, 60);
    EXPECT_EQ(hex(4, 2).transitionTexture, kTransition + 60);
    // kTerrainNoTransition leaves (2, 3)'s transition untouched.
    EXPECT_EQ(hex(2, 3).transitionTexture, 50);
}

TEST_F(FireTest, BurntGroundResetsHexesWhoseNeighboursAllMatch) {
    for (int32_t x = 0; x < kWidth; ++x) {
        // Every hex already shows burnt ground, with a transition of 99 that differs from it.
        for (int32_t y = 0; y < kHeight; ++y) hex(x, y) = {6, terrainOpen, 6, kBurnt, 99, 0};
    }
    hex(3, 2).terrain = terrainLightWoods;
    setHexOnFire(3, 2, 0);
    // With all neighbours on burnt ground nothing needs blending, so no transition is made.
    EXPECT_TRUE(transitions.empty());
    for (int32_t x = 0; x < kWidth; ++x) {
        for (int32_t y = 0; y < kHeight; ++y) {
            // The hexes reset to plain burnt ground form the 3-by-3 block from column 2 to 4 and
            // row 1 to 3 around the fire; every other hex keeps 99.
            const bool inBlock = x >= 2 && x <= 4 && y >= 1 && y <= 3;
            EXPECT_EQ(hex(x, y).transitionTexture, inBlock ? kBurnt : 99) << x << "," << y;
        }
    }
}

// A burning hex whose neighbours all lie higher gets no transition made;
// it still shows its burnt ground rather than the woods it had.
TEST_F(FireTest, ABurntHexAmongHigherTexturesShowsItsBurntGround) {
    for (int32_t x = 0; x < kWidth; ++x) {
        for (int32_t y = 0; y < kHeight; ++y) hex(x, y) = {6, terrainOpen, 6, 99, 99, 0};
    }
    // The woods hex shows 77 as its transition; after the fire both of its textures show burnt
    // ground.
    hex(3, 2) = {6, terrainHeavyWoods, 6, 99, 77, 0};
    setHexOnFire(3, 2, 0);
    EXPECT_EQ(hex(3, 2).terrainTexture, kBurnt);
    EXPECT_EQ(hex(3, 2).transitionTexture, kBurnt);
}

TEST_F(FireTest, AMissingTextureLeavesTheGroundAsItWas) {
    // With no loader, no texture can be loaded at all.
    renderCalls.loadTerrainTexture = nullptr;
    hex(3, 3).terrain = terrainLightWoods;
    setHexOnFire(3, 3, 0);
    EXPECT_TRUE(burning(3, 3));
    EXPECT_EQ(hex(3, 3).terrainTexture, kGrass);
    EXPECT_EQ(hex(3, 3).transitionTexture, kGrass);
    clearWoods(3, 3);
    // The terrain still turns to rough while both textures stay grass and no transition is asked
    // for.
    EXPECT_EQ(terrainKind(hex(3, 3)), terrainRough);
    EXPECT_EQ(hex(3, 3).terrainTexture, kGrass);
    EXPECT_TRUE(transitions.empty());
}

// Changes at the map edge stay on the map: the cells of the grid beyond the
// map's last column and row are never touched, and nothing is read before
// its first ones.
TEST_F(FireTest, ChangesAtTheMapEdgeStayOnTheMap) {
    // A marker that differs from any cell SetUp writes, so any write past the map edge shows up in
    // the byte compare at the end.
    const HexCell outside{1, 2, 3, 4, 5, 6};
    for (int32_t y = 0; y <= kHeight; ++y) hex(kWidth, y) = outside;
    for (int32_t x = 0; x <= kWidth; ++x) hex(x, kHeight) = outside;
    const int32_t corners[][2] = {{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}};
    // Every wind direction at every corner, so smoke is tried in each direction off the map.
    for (int32_t wind = 0; wind < 6; ++wind) {
        mapState.windDirection = wind;
        for (const auto& c : corners) {
            hex(c[0], c[1]).terrain = terrainLightWoods;
            setHexOnFire(c[0], c[1], 0);
            EXPECT_TRUE(burning(c[0], c[1]));
            extinguishFire(c[0], c[1]);
            clearWoods(c[0], c[1]);
            // The cleared corner is rough by now; a fire with a duration is tried on it too.
            setHexOnFire(c[0], c[1], 3);
            extinguishFire(c[0], c[1]);
        }
    }
    // Negative, just past the edge and far past it; every call below must act on none of them.
    const int32_t offMap[][2] = {{-1, 0}, {0, -1}, {kWidth, 2}, {2, kHeight}, {-5, -5}, {400, 3}};
    for (const auto& o : offMap) {
        setHexOnFire(o[0], o[1], 2);
        addSmoke(o[0], o[1]);
        extinguishFire(o[0], o[1]);
        updateSmokeDownwind(o[0], o[1]);
        clearWoods(o[0], o[1]);
        tryIgniteByWeapon(o[0], o[1], 43);
    }
    for (int32_t y = 0; y <= kHeight; ++y) EXPECT_EQ(std::memcmp(&hex(kWidth, y), &outside, sizeof outside), 0);
    for (int32_t x = 0; x <= kWidth; ++x) EXPECT_EQ(std::memcmp(&hex(x, kHeight), &outside, sizeof outside), 0);
    for (const TransitionCall& call : transitions) {
        // A neighbour read from the grid past the map would show a marker value here instead of -1
        // or a known texture.
        for (int32_t n : call.neighbours) EXPECT_TRUE(n == -1 || n == kGrass || n == kBurnt || n == kRough);
    }
    for (int32_t i = 0; i < particleState.smokeParticleCount; ++i) {
        EXPECT_TRUE(isOnMap(particleState.smokeParticles[i].column, particleState.smokeParticles[i].row));
    }
}

TEST_F(FireTest, ABurntCornerBlendsWithTheNeighboursItHas) {
    hex(0, 0).terrain = terrainLightWoods;
    setHexOnFire(0, 0, 0);
    ASSERT_EQ(transitions.size(), 1u);
    EXPECT_EQ(transitions[0].base, kBurnt);
    // Of the corner's six neighbours only the first and last lie on the map.
    const int32_t around[6] = {kGrass, -1, -1, -1, -1, kGrass};
    EXPECT_EQ(std::memcmp(transitions[0].neighbours, around, sizeof around), 0);
}

TEST_F(FireTest, AttackingWoodsDrawsTwoDiceAndClears) {
    hex(3, 3).terrain = terrainHeavyWoods;
    gameSrand(77);
    // Two draws stand for the two dice; expected is the third number from seed 77.
    gameRand();
    gameRand();
    const int expected = gameRand();
    gameSrand(77);
    attackWoods(3, 3, 29);
    // attackWoods must have drawn exactly two numbers, whatever their result.
    EXPECT_EQ(gameRand(), expected);
    // Heavy woods thin to light woods whatever the dice show.
    EXPECT_EQ(hex(3, 3).terrain, terrainLightWoods);
}

// The state one run leaves behind: every grid cell including the ones past the map, the live
// particles of both tables, and the next end-of-turn seed.
struct FireSnapshot {
    std::vector<HexCell> cells;
    std::vector<Particle> fire;
    std::vector<Particle> smoke;
    int32_t nextSeed;
};

FireSnapshot snapshot() {
    FireSnapshot shot;
    // Goes one column and one row past the map so the marker cells are compared too.
    for (int32_t x = 0; x <= kWidth; ++x) {
        for (int32_t y = 0; y <= kHeight; ++y) shot.cells.push_back(mapState.hexGrid[x][y]);
    }
    shot.fire.assign(particleState.fireParticles, particleState.fireParticles + particleState.fireParticleCount);
    shot.smoke.assign(particleState.smokeParticles, particleState.smokeParticles + particleState.smokeParticleCount);
    shot.nextSeed = seeds.endOfTurnSeed;
    return shot;
}

// Counts only hexes on the map.
int32_t countBurning() {
    int32_t n = 0;
    for (int32_t x = 0; x < kWidth; ++x) {
        for (int32_t y = 0; y < kHeight; ++y) n += (mapState.hexGrid[x][y].terrain & kTerrainBurning) != 0;
    }
    return n;
}

// Woods fires keep burning and spread with the wind turn after turn; the fire
// at the lower edge blows off the map. The same seed plays the same turns.
TEST_F(FireTest, WoodsFiresSpreadOverTurnsAndReplayFromTheSameSeed) {
    const HexCell outside{1, 2, 3, 4, 5, 6};
    // Each run starts fresh: all woods, marker cells past the edges, wind 0, one fire on the top
    // row and one on the bottom row, seed 4242, then four ends of turn.
    auto playTurns = [&] {
        SetUp();
        for (int32_t x = 0; x < kWidth; ++x) {
            for (int32_t y = 0; y < kHeight; ++y) hex(x, y).terrain = terrainHeavyWoods;
        }
        for (int32_t y = 0; y <= kHeight; ++y) hex(kWidth, y) = outside;
        for (int32_t x = 0; x <= kWidth; ++x) hex(x, kHeight) = outside;
        mapState.windDirection = 0;
        setHexOnFire(3, 0, 0);
        setHexOnFire(6, kHeight - 1, 0);
        seeds.endOfTurnSeed = 4242;
        for (int32_t turn = 0; turn < 4; ++turn) doEndeStuff();
        return snapshot();
    };
    const FireSnapshot first = playTurns();
    EXPECT_TRUE(burning(3, 0));
    EXPECT_TRUE(burning(6, kHeight - 1));
    // The fires still burn after four turns, and at least one more hex has caught.
    EXPECT_GT(countBurning(), 2);
    for (int32_t y = 0; y <= kHeight; ++y) EXPECT_EQ(std::memcmp(&hex(kWidth, y), &outside, sizeof outside), 0);
    for (int32_t x = 0; x <= kWidth; ++x) EXPECT_EQ(std::memcmp(&hex(x, kHeight), &outside, sizeof outside), 0);

    const FireSnapshot second = playTurns();
    ASSERT_EQ(first.cells.size(), second.cells.size());
    // The second run must match the first byte for byte, cells and particles alike.
    EXPECT_EQ(std::memcmp(first.cells.data(), second.cells.data(), first.cells.size() * sizeof(HexCell)), 0);
    ASSERT_EQ(first.fire.size(), second.fire.size());
    EXPECT_EQ(std::memcmp(first.fire.data(), second.fire.data(), first.fire.size() * sizeof(Particle)), 0);
    ASSERT_EQ(first.smoke.size(), second.smoke.size());
    EXPECT_EQ(std::memcmp(first.smoke.data(), second.smoke.data(), first.smoke.size() * sizeof(Particle)), 0);
    // The same seed leaves the same next seed behind.
    EXPECT_EQ(first.nextSeed, second.nextSeed);
}

}  // namespace
