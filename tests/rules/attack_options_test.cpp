/*
 * Checks listWeaponOptions, which rebuilds the global attackOptions table for one unit: one row
 * per usable weapon with a location code, shots from its bins, damage, heat, a slot reference and
 * alternative shots. Mechs, vehicles, emplacements, infantry, battle armour and mine markers keep
 * their weapons differently, so each gets its own cases. The last test checks attackSector and
 * attackSectorMech, which leave their result in shotInfoState instead of returning it.
 */
#include "tests/rules/attack_fixture.h"

namespace {

using namespace attack_test;

class WeaponOptions : public AttackTest {};

// ---- Mechs -------------------------------------------------------------------

TEST_F(WeaponOptions, MechRowsCarryShotsDamageHeatAndSlotReference) {
    UnitRecord mech = makeUnit(kUnitMech, 5, 5);
    put(mech, kLocRightTorso, 2, 18);                       // medium laser
    put(mech, kLocLeftTorso, 0, 35);                        // LRM-10 without any bins
    put(mech, kLocLeftTorso, 3, 41);                        // SRM-4
    put(mech, kLocLeftTorso, 4, 187, 25);                   // SRM-4 ammunition
    put(mech, kLocLeftTorso, 5, 187, 25);
    put(mech, kLocCentreTorso, 6, 25);                      // anti-missile system: never listed
    put(mech, kLocCentreTorso, 7, 170, 12);
    listWeaponOptions(&mech);

    // The bin-less LRM-10, the anti-missile system and both kinds of bin give no row, so only the
    // laser and the SRM-4 remain.
    ASSERT_EQ(rowItems(), (std::vector<int32_t>{18, 41}));
    const AttackOption& laser = attackOptions.rows[0];
    EXPECT_EQ(laser.location, kLocRightTorso);
    EXPECT_EQ(laser.shots, 1000);
    EXPECT_EQ(laser.damage, lookupItemDamage(18));
    EXPECT_EQ(laser.heat, lookupItemHeat(18));
    // slotRef packs location × 256 + slot; the expectation writes the right torso as 1, so slot 2
    // there gives 258.
    EXPECT_EQ(laser.slotRef, 1 * 256 + 2);
    EXPECT_EQ(laser.altShots, 0);
    const AttackOption& srm = attackOptions.rows[1];
    // The SRM-4's shots add both 25-round bins: 25 + 25 = 50.
    EXPECT_EQ(srm.shots, 50);
    EXPECT_EQ(srm.slotRef, kLocLeftTorso * 256 + 3);
}

TEST_F(WeaponOptions, AlternativeAmmunitionAndOneShotLaunchers) {
    struct Case {
        const char* what;
        int32_t weapon, weaponState;
        std::vector<CriticalSlot> bins;
        bool listed;
        int32_t shots, altShots;
    };
    // shots counts one kind of bin and altShots the other, for example the LB-X's 10 cluster and 5
    // slug rounds. A weapon whose bins are all empty gets no row, and the one-shot launcher
    // reports 1 whatever its bins hold.
    const Case cases[] = {
        {"LB-X with cluster and slug bins", 31, 0, {{177, 10}, {176, 5}}, true, 10, 5},
        {"LB-X with slugs only", 31, 0, {{176, 3}}, true, 0, 3},
        {"LRM-10 with minefield bins only", 35, 0, {{192, 2}}, true, 0, 2},
        {"LRM-10 with nothing left", 35, 0, {{181, 0}}, false, 0, 0},
        {"one-shot LRM-15 ignores its bins", 36, kSlotOneShot, {{182, 8}, {193, 4}}, true, 1, 0},
        {"Clan SRM-2 with inferno bins", 77, 0, {{227, 50}, {190, 10}}, true, 50, 10},
        {"machine gun, full and half bins", 26, 0, {{171, 200}, {172, 100}}, true, 300, 0},
    };
    for (const Case& c : cases) {
        UnitRecord mech = makeUnit(kUnitMech, 5, 5);
        put(mech, kLocRightTorso, 0, c.weapon, c.weaponState);
        // Bins are written straight into left-torso slots from 0 up; each bin's state is its round
        // count.
        for (std::size_t i = 0; i < c.bins.size(); ++i) mech.slots[kLocLeftTorso][i] = c.bins[i];
        listWeaponOptions(&mech);
        if (!c.listed) {
            EXPECT_EQ(attackOptions.count, 0) << c.what;
            continue;
        }
        ASSERT_EQ(attackOptions.count, 1) << c.what;
        EXPECT_EQ(attackOptions.rows[0].shots, c.shots) << c.what;
        EXPECT_EQ(attackOptions.rows[0].altShots, c.altShots) << c.what;
    }
}

TEST_F(WeaponOptions, RearMountsGetTheirLocationCodesButKeepTheirSlot) {
    UnitRecord mech = makeUnit(kUnitMech, 5, 5);
    put(mech, kLocCentreTorso, 3, 16, kSlotRearMounted);
    put(mech, kLocLeftLeg, 4, 18, kSlotRearMounted);
    put(mech, kLocRightArm, 5, 16);
    listWeaponOptions(&mech);
    ASSERT_EQ(attackOptions.count, 3);
    // The right-arm weapon comes first although it was put last, so rows follow the scan of
    // locations, not the put calls.
    EXPECT_EQ(attackOptions.rows[0].location, kLocRightArm);
    // A rear centre-torso mount is reported as location 8 and a rear left-leg mount as 12, while
    // slotRef keeps the slot's real location.
    EXPECT_EQ(attackOptions.rows[1].location, 8);
    EXPECT_EQ(attackOptions.rows[1].slotRef, kLocCentreTorso * 256 + 3);
    EXPECT_EQ(attackOptions.rows[2].location, 12);
    EXPECT_EQ(attackOptions.rows[2].slotRef, kLocLeftLeg * 256 + 4);
}

TEST_F(WeaponOptions, MultiSlotWeaponIsOneRow) {
    UnitRecord mech = makeUnit(kUnitMech, 5, 5);
    const int32_t slots = lookupItemSlots(23);  // PPC
    ASSERT_GT(slots, 1);
    for (int s = 0; s < slots; ++s) put(mech, kLocRightArm, s, 23);
    // This PPC starts right after the first one's span: with 3 slots, for example, slots 0 to 2
    // form one row and slot 3 starts the next.
    put(mech, kLocRightArm, slots, 23);
    listWeaponOptions(&mech);
    // The slot after the first PPC's last slot starts a second PPC.
    ASSERT_EQ(attackOptions.count, 2);
    // slotRef equals the bare slot number, which makes the right arm location 0 in this packing.
    EXPECT_EQ(attackOptions.rows[1].slotRef, slots);
}

TEST_F(WeaponOptions, DeclaredWeaponsAreNotOfferedAgain) {
    UnitRecord mech = makeUnit(kUnitMech, 5, 5);
    put(mech, kLocRightTorso, 0, 18);
    put(mech, kLocRightTorso, 1, 18);
    put(mech, kLocLeftTorso, 0, 18);
    // The declared shot hides right-torso slot 0, so that location's remaining laser is offered as
    // slot 1.
    declareShot(mech, 18, kLocRightTorso);
    listWeaponOptions(&mech);
    ASSERT_EQ(attackOptions.count, 2);
    EXPECT_EQ(attackOptions.rows[0].slotRef, kLocRightTorso * 256 + 1);
    EXPECT_EQ(attackOptions.rows[1].location, kLocLeftTorso);
}

TEST_F(WeaponOptions, DeclaredShotCountFromAFileIsClampedToTheBlock) {
    UnitRecord mech = makeUnit(kUnitMech, 5, 5);
    put(mech, kLocRightTorso, 0, 18);
    mech.shotCount[0] = 30000;  // far past the block's 42 rows
    listWeaponOptions(&mech);   // reads no row beyond the block
    EXPECT_EQ(attackOptions.count, 1);
    // A negative count must read no rows either. A count of 1 after this second call also shows
    // that each call rebuilds the table instead of appending to it.
    mech.shotCount[0] = -5;
    listWeaponOptions(&mech);
    EXPECT_EQ(attackOptions.count, 1);
}

TEST_F(WeaponOptions, TwentyFiveWeaponsLeaveTheFirstSeventeen) {
    UnitRecord mech = makeUnit(kUnitMech, 5, 5);
    // Item 16 fills locations 0 and 1 (12 slots each) and slot 0 of location 2. The table stops at
    // 17 rows: i = 13 gives 1 × 256 + 1 = 257, and weapons from i = 17 on are dropped.
    for (int i = 0; i < 25; ++i) put(mech, i / 12, i % 12, 16);
    listWeaponOptions(&mech);
    ASSERT_EQ(attackOptions.count, 17);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(attackOptions.rows[i].slotRef, (i / 12) * 256 + i % 12);
}

// ---- Vehicles and emplacements -------------------------------------------------

TEST_F(WeaponOptions, VehicleRowsUseLocationWordsAndEnergyHeat) {
    UnitRecord tank = makeUnit(kUnitTracked, 5, 5, 50);
    // Vehicle weapons sit in flat slots with a separate location word per index, and the flat
    // index becomes slotRef.
    putFlat(tank, 0, 18, kVehTurret);
    putFlat(tank, 1, 37, kVehFront);
    putFlat(tank, 2, 183, kVehRear, 6);
    putFlat(tank, 3, 16, kVehRear);
    listWeaponOptions(&tank);
    ASSERT_EQ(rowItems(), (std::vector<int32_t>{18, 37, 16}));
    // Turret, front and rear come out as codes 13, 9 and 12. The bin at index 2 is no row but
    // gives the launcher its 6 shots.
    EXPECT_EQ(attackOptions.rows[0].location, 13);
    EXPECT_EQ(attackOptions.rows[0].heat, lookupItemHeat(18));
    EXPECT_EQ(attackOptions.rows[0].slotRef, 0);
    EXPECT_EQ(attackOptions.rows[1].location, 9);
    EXPECT_EQ(attackOptions.rows[1].heat, 0);  // a launcher's heat is not the vehicle's
    EXPECT_EQ(attackOptions.rows[1].shots, 6);
    EXPECT_EQ(attackOptions.rows[2].location, 12);
    EXPECT_EQ(attackOptions.rows[2].slotRef, 3);
}

TEST_F(WeaponOptions, JammedVehicleWeaponIsSkippedWhileTheCounterRuns) {
    UnitRecord tank = makeUnit(kUnitWheeled, 5, 5, 40);
    putFlat(tank, 0, 18, kVehFront);
    putFlat(tank, 1, 18, kVehFront);
    vehicleJammedSlot(tank) = 1;
    listWeaponOptions(&tank);
    EXPECT_EQ(attackOptions.count, 2);  // the counter is 0: nothing is jammed
    // With the counter at 0, the jammed slot was still listed; at 2, index 1 drops out and index 0
    // remains.
    vehicleJammedTurns(tank) = 2;
    listWeaponOptions(&tank);
    ASSERT_EQ(attackOptions.count, 1);
    EXPECT_EQ(attackOptions.rows[0].slotRef, 0);
}

TEST_F(WeaponOptions, EmplacementRowsAreLocation13WithTableHeat) {
    UnitRecord bunker = makeUnit(kUnitBuilding, 5, 5, 0);
    // An emplacement scans flat slots 0 to 14. The AC-10 at 14 takes 10 shots from the bin at 13
    // and its heat from the item table, while the laser at 15 is ignored.
    flatSlot(bunker, 14) = CriticalSlot{30, 0};  // AC-10 in the last of its 15 slots
    flatSlot(bunker, 13) = CriticalSlot{176, 10};
    flatSlot(bunker, 15) = CriticalSlot{18, 0};  // beyond the run
    listWeaponOptions(&bunker);
    ASSERT_EQ(attackOptions.count, 1);
    EXPECT_EQ(attackOptions.rows[0].location, 13);
    EXPECT_EQ(attackOptions.rows[0].heat, lookupItemHeat(30));
    EXPECT_EQ(attackOptions.rows[0].shots, 10);
    EXPECT_EQ(attackOptions.rows[0].slotRef, 14);
}

// ---- Infantry, battle armour, mine markers ------------------------------------

TEST_F(WeaponOptions, InfantryAndBattleArmourRows) {
    struct Row { int32_t item, shots, damage, altShots; };
    struct Case {
        int32_t kind, weaponKind, troopers, missiles;
        std::vector<Row> rows;
    };
    // Infantry damage is looked up by weapon kind and trooper count. Kind 11 with weapon kind 34
    // gives no shots but one alternative shot, battle armour with 4 missiles adds a 4-shot second
    // row, and a mine marker lists nothing.
    const Case cases[] = {
        {9, 1, 20, 0, {{136, 1, lookupInfantryDamage(1, 20), 0}}},
        {10, 0, 28, 0, {{135, 1, 7, 0}}},
        {11, 34, 9, 0, {{169, 0, 5, 1}}},
        // A kind past the table reads its last row, troopers past 28 the last column.
        {9, 7, 40, 0, {{138, 1, lookupInfantryDamage(3, 28), 0}}},
        {kUnitBattleArmour, 0, 0, 0, {{140, 1, 3, 0}}},
        {kUnitBattleArmour, 2, 0, 4, {{142, 1, 2, 0}, {143, 4, 2, 0}}},
        {kUnitBattleArmour, 9, 0, 0, {{143, 1, 2, 0}}},
        {kUnitMineMarker, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        UnitRecord unit = makeUnit(c.kind, 5, 5);
        // The weapon kind goes in slot [0][0], the missile count in [0][1] and the trooper count
        // in armour[0].
        unit.slots[0][0].item = c.weaponKind;
        unit.slots[0][1].item = c.missiles;
        unit.armour[0] = c.troopers;
        listWeaponOptions(&unit);
        ASSERT_EQ(attackOptions.count, static_cast<int32_t>(c.rows.size())) << "kind " << c.kind;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const AttackOption& row = attackOptions.rows[i];
            EXPECT_EQ(row.item, c.rows[i].item);
            // Every row of these units has location 14 and no heat.
            EXPECT_EQ(row.location, 14);
            EXPECT_EQ(row.shots, c.rows[i].shots);
            EXPECT_EQ(row.damage, c.rows[i].damage) << "item " << row.item;
            EXPECT_EQ(row.heat, 0);
            EXPECT_EQ(row.altShots, c.rows[i].altShots);
        }
    }
}

// ---- Attack sectors --------------------------------------------------------------

TEST(AttackSector, NonMechAndMechCodings) {
    // The angles in the comments follow a = bearing + 180 − 60 × facing modulo 360, with the
    // facing taken modulo 6. Bearing 300 at facing 0 gives 480 − 360 = 120, and a facing of
    // −1000000000 acts as 2, giving 60.
    struct Case { int32_t bearing, facing, sector, mechSector; };
    // Neighbouring cases mark the edges: a = 224/225 splits non-mech codes 3 and 2, a = 60/62
    // splits mech codes 0 and 1, and a = 120/125 splits mech codes 1 and 2.
    const Case cases[] = {
        {0, 0, 3, 2},      // a = 180: rear, coded 3 and 2
        {180, 0, 0, 0},    // a = 0: front
        {135, 0, 2, 0},    // a = 315: right side, but a mech's front
        {0, 3, 0, 0},
        {300, 0, 1, 1},    // a = 120
        {305, 0, 1, 2},    // a = 125
        {44, 0, 3, 2},     // a = 224
        {45, 0, 2, 2},     // a = 225
        {62, 0, 2, 3},     // a = 242
        {120, 0, 2, 0},    // a = 300
        {240, 0, 1, 0},    // a = 60
        {242, 0, 1, 1},    // a = 62
        {180, 1, 2, 0},    // a = 300
        {180, 5, 1, 0},    // a = 60 - 360
        {0, 6, 3, 2},      // a facing past 5 wraps
        {0, -1000000000, 1, 0},  // a facing read from a file: a = 60
    };
    for (const Case& c : cases) {
        // Both functions write shotInfoState.attackSectorResult, so each result is read before the
        // next call overwrites it.
        attackSector(c.bearing, c.facing);
        EXPECT_EQ(shotInfoState.attackSectorResult, c.sector) << c.bearing << "/" << c.facing;
        attackSectorMech(c.bearing, c.facing);
        EXPECT_EQ(shotInfoState.attackSectorResult, c.mechSector) << c.bearing << "/" << c.facing;
    }
}

}  // namespace
