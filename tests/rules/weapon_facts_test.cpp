// The weapon facts of attack resolution: missiles per launcher, cluster
// columns, Artemis feeds, bins emptied by count, one-shot launchers, and a
// target destroyed in the middle of a block.

#include "resolution_fixture.h"

namespace resolution_test {
namespace {

// Items that are not launchers, such as 18 and 25, give 0 missiles.
TEST(WeaponFacts, MissilesPerLauncherAndClusterColumn) {
    const int32_t missiles[][2] = {{39, 2}, {78, 2}, {41, 4}, {80, 4}, {42, 6}, {82, 6}, {38, 1}, {76, 1},
                                   {34, 5}, {73, 10}, {36, 15}, {75, 20}, {143, 2}, {18, 0}, {25, 0}};
    for (const auto& [item, count] : missiles) EXPECT_EQ(getMissilesPerLauncher(item), count) << item;
    // Counts 0 to 3 give column 0 and 4 gives 1. 5 gives 3, out of order with its neighbours. 6 to
    // 8 give 2, 9 to 12 give 4, 13 to 17 give 5, and 18 and above give 6.
    const int32_t columns[][2] = {{0, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 3}, {6, 2}, {8, 2},
                                  {9, 4}, {12, 4}, {13, 5}, {17, 5}, {18, 6}, {40, 6}};
    for (const auto& [count, column] : columns) EXPECT_EQ(clusterColumn(count), column) << count;
}

TEST(WeaponFacts, ArtemisFeedSitsRightAfterTheLauncher) {
    UnitRecord mech{};
    mech.kind = kUnitMech;
    // slotRef is location * 256 + slot. A launcher in slots 0 and 1 is fed only once item 45
    // stands in slot 2, right after it.
    mech.slots[kLocLeftTorso][0] = mech.slots[kLocLeftTorso][1] = {35, 0};
    EXPECT_FALSE(hasArtemisFeed(&mech, 35, kLocLeftTorso, kLocLeftTorso * 256));
    mech.slots[kLocLeftTorso][2] = {45, 0};
    EXPECT_TRUE(hasArtemisFeed(&mech, 35, kLocLeftTorso, kLocLeftTorso * 256));
    // A launcher filling its location to the last slot has no slot after it.
    mech.slots[kLocHead][4] = mech.slots[kLocHead][5] = {35, 0};
    EXPECT_FALSE(hasArtemisFeed(&mech, 35, kLocHead, kLocHead * 256 + 10));
    // The centre torso is also fed from the head's slot 3.
    mech.slots[kLocCentreTorso][0] = {41, 0};
    EXPECT_FALSE(hasArtemisFeed(&mech, 41, kLocCentreTorso, kLocCentreTorso * 256));
    mech.slots[kLocHead][3] = {85, 0};
    EXPECT_TRUE(hasArtemisFeed(&mech, 41, kLocCentreTorso, kLocCentreTorso * 256));

    UnitRecord tank{};
    tank.kind = kUnitTracked;
    tank.tonnage = 20;
    flatSlot(tank, 3) = {37, 0};
    flatSlot(tank, 4) = {45, 0};
    // For vehicles the slotRef is a flat slot: the launcher at 3 is fed by item 45 at 4, and a ref
    // of 4 finds no feed after it.
    EXPECT_TRUE(hasArtemisFeed(&tank, 37, 9, 3));
    EXPECT_FALSE(hasArtemisFeed(&tank, 37, 9, 4));
    // Slot 8 is the last of a 20-ton tank's run; slot 9 lies outside it.
    flatSlot(tank, 9) = {45, 0};
    EXPECT_FALSE(hasArtemisFeed(&tank, 37, 9, 8));
    // A negative ref gives false.
    EXPECT_FALSE(hasArtemisFeed(&tank, 37, 9, -1));
}

TEST(WeaponFacts, RemoveItemCountEmptiesBinsInWalkOrder) {
    UnitRecord mech{};
    mech.kind = kUnitMech;
    // Bins of item 170 keep their round count in state.
    mech.slots[kLocRightTorso][2] = {170, 3};
    mech.slots[kLocLeftTorso][0] = {170, 5};
    mech.slots[kLocLeftTorso][1] = {170, 5};
    // The right torso is walked first. Removing 4 empties its bin of 3, clearing item and state,
    // and takes 1 from the first left torso bin, leaving 4.
    removeItemCount(&mech, 170, 4);
    EXPECT_EQ(mech.slots[kLocRightTorso][2].item, 0);
    EXPECT_EQ(mech.slots[kLocRightTorso][2].state, 0);
    EXPECT_EQ(mech.slots[kLocLeftTorso][0].state, 4);
    EXPECT_EQ(mech.slots[kLocLeftTorso][1].state, 5);
    // Asking for more than remains empties every bin without error.
    removeItemCount(&mech, 170, 100);
    EXPECT_EQ(mech.slots[kLocLeftTorso][0].item, 0);
    EXPECT_EQ(mech.slots[kLocLeftTorso][1].item, 0);
}

TEST(WeaponFacts, OneShotLaunchersOfTheWeaponPanel) {
    UnitRecord mech{};
    mech.kind = kUnitMech;
    mech.slots[kLocRightArm][5] = {34, kSlotOneShot};
    mech.slots[kLocRightArm][6] = {34, 0};
    // Each panel row points to a slot. Row 0 is one-shot, row 1 is not, row 2 names location 40,
    // and indices 3 and -1 lie outside the count.
    attackOptions.count = 3;
    attackOptions.rows[0].slotRef = kLocRightArm * 256 + 5;
    attackOptions.rows[1].slotRef = kLocRightArm * 256 + 6;
    attackOptions.rows[2].slotRef = 40 * 256;
    EXPECT_TRUE(isOneShotWeapon(&mech, 0));
    EXPECT_FALSE(isOneShotWeapon(&mech, 1));
    EXPECT_FALSE(isOneShotWeapon(&mech, 2));
    EXPECT_FALSE(isOneShotWeapon(&mech, 3));
    EXPECT_FALSE(isOneShotWeapon(&mech, -1));
    // A battle armour unit gives false even for the one-shot row.
    mech.kind = kUnitBattleArmour;
    EXPECT_FALSE(isOneShotWeapon(&mech, 0));
    // attackOptions is shared state, so the count is reset for later tests.
    attackOptions.count = 0;
}

TEST(WeaponFacts, OneShotLauncherOfAVehicleLeavesWithItsLocationWord) {
    UnitRecord tank{};
    tank.kind = kUnitWheeled;
    tank.tonnage = 30;
    flatSlot(tank, 2) = {35, kSlotOneShot};
    vehicleSlotLocation(tank, 2) = kVehTurret;
    tank.shots[1][0] = DeclaredShot{35, 13, 6, 1, 10, 4, 1, 2, 5, 0};
    UnitRecord copy = tank;
    // With a copy, the one-shot slot is cleared in the copy, item and location word both, and the
    // original unit keeps its launcher.
    EXPECT_TRUE(dropOneShotWeapon(&tank, 1, 0, &copy));
    EXPECT_EQ(flatSlot(copy, 2).item, 0);
    EXPECT_EQ(vehicleSlotLocation(copy, 2), 0);
    EXPECT_EQ(flatSlot(tank, 2).item, 35);
    // Without a copy nothing is cleared, but the launcher still takes no ammunition.
    EXPECT_TRUE(dropOneShotWeapon(&tank, 1, 0, nullptr));
    tank.shots[1][0].slotRef = 3;
    // Pointing the shot at slot 3, which holds no one-shot launcher, gives false.
    EXPECT_FALSE(dropOneShotWeapon(&tank, 1, 0, &copy));
}

class DestroyedTarget : public ResolutionWorld {};

// The target has no armour and 1 structure everywhere, so it is gone before the last shots. All
// three shots still count: the bin drops from 10 to 7, heat reaches 9, and the saved shot count is
// 3.
TEST_F(DestroyedTarget, LaterShotsStillSpendAmmunitionAndHeat) {
    UnitRecord* attacker = addMech(1, 0, 3, 3);
    addMech(2, 1, 3, 5);
    changeUnit(1, [](UnitRecord& u) {
        for (int32_t s = 0; s < 7; ++s) u.slots[kLocRightTorso][s] = {30, 0};
        u.slots[kLocLeftTorso][0] = {176, 10};
    });
    changeUnit(2, [](UnitRecord& u) {
        for (int32_t a = 0; a < kArmourLocationCount; ++a) u.armour[a] = 0;
        for (int32_t l = 0; l < kLocationCount; ++l) u.structure[l] = 1;
    });
    for (int32_t i = 0; i < 3; ++i)
        declare(1, 0, 2, weaponShot(30, kLocRightTorso, 0, 2, 10, 3, 1, seedFor(12, 2 + i)));
    interfaceState.actingUnit = attacker;
    resolveWeaponFire();
    EXPECT_EQ(copyOf(2), nullptr);
    ASSERT_NE(unitState.removedUnits, nullptr);
    EXPECT_EQ(unitState.removedUnits->unitId, 2);
    EXPECT_EQ(copyOf(1)->slots[kLocLeftTorso][0].state, 7);
    EXPECT_EQ(copyOf(1)->heat, 9);
    EXPECT_EQ(attacker->savedShotCount[0], 3);
}

TEST_F(DestroyedTarget, HitPhaseOfAMissingTargetShowsNothing) {
    UnitRecord* attacker = addMech(1, 0, 3, 3);
    declare(1, 0, 77, weaponShot(18, kLocRightArm, 4, 4, 5, 3, 1, 1));
    // In mode 41 a declared target that does not exist shows no window. The mode moves to 46, the
    // shot count stays 0, and the attacker is marked done.
    phaseState.GameMode = 41;
    phaseState.aktPlr = 1;
    interfaceState.actingUnit = attacker;
    showShotInfo();
    EXPECT_EQ(countCallsStarting("window("), 0);
    EXPECT_EQ(phaseState.GameMode, 46);
    EXPECT_EQ(attacker->shotCount[0], 0);
    EXPECT_TRUE(attacker->done);
}

}  // namespace
}  // namespace resolution_test
