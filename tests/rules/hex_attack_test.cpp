// Hex attack resolution: minefields laid on the hex or scattered, buildings
// and the infantry inside, fire, clubs picked up and broken.

#include "resolution_fixture.h"
#include "rules/minefields.h"

namespace resolution_test {
namespace {

// Unit id of the attacker, used with declare, changeUnit and copyOf.
constexpr int32_t kAttacker = 1;

class HexAttack : public ResolutionWorld {
protected:
    void SetUp() override {
        ResolutionWorld::SetUp();
        attacker = addMech(kAttacker, 0, 3, 3);
        // The attacker becomes the acting unit before every test. The pick-up tests treat its hex
        // as (3,3).
        interfaceState.actingUnit = attacker;
    }

    // Resolves one shot against hex (x, y) with hex attack kind k.
    void attackHex(int32_t kind, int32_t x, int32_t y, DeclaredShot shot) {
        // The target is encoded as -1 minus the attack kind, so kind 6 gives -7. The target hex
        // goes into both the unit copy and the interface state before resolution starts.
        declare(kAttacker, 0, -1 - kind, shot);
        changeUnit(kAttacker, [&](UnitRecord& u) {
            u.hexTarget[0][0] = static_cast<int16_t>(x);
            u.hexTarget[0][1] = static_cast<int16_t>(y);
        });
        interfaceState.attackHex[0] = x;
        interfaceState.attackHex[1] = y;
        resolveHexAttack(kind);
    }

    // This pointer stays readable after the unit dies, while copyOf then returns null, so tests
    // read shot counts through it.
    UnitRecord* attacker = nullptr;
};

TEST_F(HexAttack, MinefieldMissilesLayOnTheHexOrScatterToANeighbour) {
    changeUnit(kAttacker, [](UnitRecord& u) {
        u.slots[kLocRightTorso][0] = u.slots[kLocRightTorso][1] = {35, 0};
        u.slots[kLocLeftTorso][0] = {192, 4};
    });
    attackHex(6, 6, 6, weaponShot(35, kLocRightTorso, 0, 5, 10, 4, 3, seedFor(8, 7)));
    const MinefieldRecord* laid = minefieldState.minefields;
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(laid->column, 6);
    EXPECT_EQ(laid->row, 6);
    EXPECT_EQ(laid->owner, 0);
    EXPECT_EQ(laid->density, 10);
    // Laying the field takes the left-torso bin from 4 down to 3.
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocLeftTorso][0].state, 3);

    // A miss draws one more value for the direction of the scatter.
    clearWorld();
    SetUp();
    changeUnit(kAttacker, [](UnitRecord& u) { u.slots[kLocRightTorso][0] = u.slots[kLocRightTorso][1] = {35, 0}; });
    const int32_t seed = seedFor(4, 7);
    // This replays the generator the way resolution uses it: four draws, then a fifth draw mod 6
    // picks the neighbour the missed mines scatter to.
    gameSrand(static_cast<uint32_t>(seed));
    for (int i = 0; i < 4; ++i) gameRand();
    int32_t x = 0, y = 0;
    getNeighbourHex(6, 6, gameRand() % 6, x, y);
    attackHex(6, 6, 6, weaponShot(35, kLocRightTorso, 0, 5, 10, 4, 3, seed));
    laid = minefieldState.minefields;
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(laid->column, x);
    EXPECT_EQ(laid->row, y);
    EXPECT_EQ(laid->density, 10);
    // A scattered shot leaves damage -1 on the attacker's recorded shot.
    EXPECT_EQ(attacker->shots[0][0].damage, -1);
}

TEST_F(HexAttack, AdjacentAttackerGetsTheFullClusterAgainstABuilding) {
    BuildingRecord* building = addBuilding("Lager", 3, 4, 60);
    mapState.hexGrid[3][4].terrain = terrainMediumBuilding;
    changeUnit(kAttacker, [](UnitRecord& u) { u.slots[kLocRightTorso][0] = u.slots[kLocRightTorso][1] = {42, 0}; });
    attackHex(1, 3, 4, weaponShot(42, kLocRightTorso, 0, 2, 2, 4, 1, seedFor(9, 3)));
    // The attacker on hex (3,3) is next to the target (3,4), so the building loses the whole 12
    // from its 60.
    EXPECT_EQ(building->cf, 60 - 12);
}

TEST_F(HexAttack, InfantryInsideShareTheDamageByBuildingKind) {
    struct Case {
        int32_t terrain;
        int32_t share;
    };
    // Out of 15 damage, the 28 troopers lose 12, 8, 4 or 0 depending on the building kind, while
    // the building always loses the full 15.
    const Case cases[] = {{terrainLightBuilding, 12}, {terrainMediumBuilding, 8}, {terrainHeavyBuilding, 4},
                          {terrainHardenedBuilding, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terrain);
        clearWorld();
        SetUp();
        BuildingRecord* building = addBuilding("Turm", 6, 6, 80);
        mapState.hexGrid[6][6].terrain = c.terrain;
        mapState.hexGrid[6][6].topLevel = 8;
        addMech(5, 1, 6, 6);
        changeUnit(5, [](UnitRecord& u) {
            u.kind = kUnitInfantryFirst;
            u.armour[0] = 28;
        });
        changeUnit(kAttacker, [](UnitRecord& u) { u.slots[kLocRightArm][4] = {20, 0}; });
        attackHex(1, 6, 6, weaponShot(20, kLocRightArm, 4, 2, 15, 8, 1, seedFor(10, 10)));
        EXPECT_EQ(copyOf(5)->armour[0], 28 - c.share);
        EXPECT_EQ(building->cf, 80 - 15);
    }
}

// Infantry firing at the building it stands in shares the damage like any
// infantry inside, and may not live to see its block closed.
TEST_F(HexAttack, InfantryKilledByItsOwnAttackOnItsBuildingIsNotTouchedAgain) {
    addBuilding("Turm", 6, 6, 80);
    mapState.hexGrid[6][6].terrain = terrainLightBuilding;
    mapState.hexGrid[6][6].topLevel = 8;
    changeUnit(kAttacker, [](UnitRecord& u) {
        u.kind = kUnitInfantryFirst;
        u.armour[0] = 1;
        u.x = 6;
        u.y = 6;
    });
    // A single trooper attacking its own hex dies from its share of the damage. Its shot counts
    // stay readable through the stored pointer.
    attackHex(1, 6, 6, DeclaredShot{135, 14, 2, 1, 10, 0, 1, 14, seedFor(10, 10), 0});
    EXPECT_EQ(copyOf(kAttacker), nullptr);
    EXPECT_EQ(attacker->savedShotCount[0], 1);
    EXPECT_EQ(attacker->shotCount[0], 0);
}

TEST_F(HexAttack, BuildingThatIsGoneTakesNoDamageButCanStillBurn) {
    seatState.optionFlags[kOptUseFireRules] = 1;
    mapState.hexGrid[6][6].terrain = terrainMediumBuilding;
    changeUnit(kAttacker, [](UnitRecord& u) { u.slots[kLocRightArm][4] = {20, 0}; });
    // A laser ignites a medium building hex on 1 + 7.
    attackHex(2, 6, 6, weaponShot(20, kLocRightArm, 4, 2, 8, 8, 1, seedFor(10, 10, {4, 4})));
    // With no building record there is nothing to damage, but the hex terrain still lets fire
    // rules set it burning.
    EXPECT_EQ(buildingState.buildings, nullptr);
    EXPECT_NE(mapState.hexGrid[6][6].terrain & kTerrainBurning, 0);
}

TEST_F(HexAttack, PickedUpTreeIsAClubThatBreaksAfterItsFirstHit) {
    mapState.hexGrid[3][3].terrain = terrainLightWoods;
    attackHex(10, 3, 3, DeclaredShot{165, kLocCentreTorso, 2, 1, 0, 0, 1, 0, seedFor(8, 8), 0});
    // Picking up from light woods sets right-arm slot 0 to state 1 and attaches the club once.
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocRightArm][0].state, 1);
    EXPECT_EQ(countCalls("attachClub(1)"), 1);

    // Next turn the club swings once and breaks.
    changeUnit(kAttacker, [](UnitRecord& u) {
        u.slots[kLocRightArm][0].state = 1;
        // The shot count is cleared so the attacker can declare again, against the mech added on
        // hex (3,4).
        u.shotCount[0] = 0;
    });
    addMech(2, 1, 3, 4);
    declare(kAttacker, 0, 2, DeclaredShot{161, kLocCentreTorso, 2, 1, 10, 0, 1, 0, seedFor(9, 9), 0});
    resolveWeaponFire();
    // A single swing sets the slot back to 0 and renames the club part.
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocRightArm][0].state, 0);
    EXPECT_EQ(countCalls("renameClubPart"), 1);
}

TEST_F(HexAttack, PickedUpLimbRemovesTheSceneryObject) {
    mapState.hexGrid[3][3].terrain |= kTerrainSeveredLimb;
    // A critical hit leaves the limb as "Arm"; picking it up looks for "arm".
    const HexWorldPos limb = hexCenterWorld(3, 3, 6);
    addScenery(limb.x, limb.y, limb.z, 0.0f, kScenerySharedModel, "Arm");
    attackHex(9, 3, 3, DeclaredShot{165, kLocCentreTorso, 2, 1, 0, 0, 1, 0, seedFor(8, 8), 0});
    EXPECT_EQ(sceneryState.sceneryObjects, nullptr);
    // Picking up the limb removes the object from both the scenery list and the per-hex index, and
    // sets the slot to state 2.
    EXPECT_EQ(sceneryState.sceneryByHex[3][3], nullptr);
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocRightArm][0].state, 2);
    EXPECT_EQ(countCalls("attachClub(0)"), 1);
}

TEST_F(HexAttack, InfernoAtABurningHexRenewsItsDuration) {
    seatState.optionFlags[kOptUseFireRules] = 1;
    mapState.hexGrid[6][6].terrain = terrainLightWoods | kTerrainBurning;
    mapState.hexGrid[6][6].fireDuration = 1;
    changeUnit(kAttacker, [](UnitRecord& u) {
        u.slots[kLocRightArm][4] = {39, 0};
        u.slots[kLocLeftTorso][0] = {190, 4};
    });
    attackHex(7, 6, 6, weaponShot(39, kLocRightArm, 4, 2, 2, 2, 4, seedFor(10, 10)));
    // A fire with 1 turn left is renewed to 4 with no new fire particles, and the bin drops from 4
    // to 3.
    EXPECT_EQ(mapState.hexGrid[6][6].fireDuration, 4);
    EXPECT_EQ(particleState.fireParticleCount, 0);
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocLeftTorso][0].state, 3);

    // A hex that does not burn yet is set on fire for four turns.
    mapState.hexGrid[6][6] = {6, terrainOpen, 6, 0, 0, 0};
    changeUnit(kAttacker, [](UnitRecord& u) { u.shotCount[0] = 0; });
    attackHex(7, 6, 6, weaponShot(39, kLocRightArm, 4, 2, 2, 2, 4, seedFor(10, 10)));
    EXPECT_NE(mapState.hexGrid[6][6].terrain & kTerrainBurning, 0);
    EXPECT_EQ(mapState.hexGrid[6][6].fireDuration, 4);
}

TEST_F(HexAttack, ClearWoodsDoubleRateHitAttacksTheWoodsTwice) {
    mapState.hexGrid[6][6].terrain = terrainHeavyWoods;
    changeUnit(kAttacker, [](UnitRecord& u) {
        for (int32_t s = 0; s < 5; ++s) u.slots[kLocRightTorso][s] = {29, 0};
        u.slots[kLocLeftTorso][0] = {175, 10};
    });
    attackHex(3, 6, 6, weaponShot(29, kLocRightTorso, 0, 2, 5, 1, 2, seedFor(10, 10)));
    // Heavy woods attacked twice are cleared to rough.
    EXPECT_EQ(terrainKind(mapState.hexGrid[6][6]), terrainRough);
    // Two hits use two shots, taking the bin from 10 to 8 and leaving heat at 2, while only one
    // shot is recorded as saved and the unit is marked done.
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocLeftTorso][0].state, 8);
    EXPECT_EQ(copyOf(kAttacker)->heat, 2);
    EXPECT_EQ(attacker->savedShotCount[0], 1);
    EXPECT_TRUE(attacker->done);
    EXPECT_EQ(phaseState.GameMode, 34);
}

}  // namespace
}  // namespace resolution_test
