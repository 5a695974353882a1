/*
 * Tests how four listers (clear woods, hex fire, minefield and inferno) fill the global
 * attackOptions table from a unit's weapons and ammunition bins. The tests call listers one after
 * another and check the count each time, so they rely on every call replacing the rows it found
 * before. The fixture gives each test a fresh mech at hex (5,5), and bins writes ammunition into
 * its left torso. Further tests cover Clan SRM-2 inferno bins, vehicle and emplacement slots,
 * infantry and battle armour, shots already declared, and the 17-row cap.
 */
#include "tests/rules/attack_fixture.h"

namespace {

using namespace attack_test;

class HexAttackOptions : public AttackTest {
protected:
    UnitRecord mech{};

    void SetUp() override {
        AttackTest::SetUp();
        // Reassigning the member here lets a test call SetUp again mid-test to start over with an
        // empty mech.
        mech = makeUnit(kUnitMech, 5, 5);
    }

    // Bins go into the left torso, one per slot.
    void bins(std::initializer_list<CriticalSlot> list) {
        // Filling always starts at slot 0, so a second call overwrites the first bins, while slots
        // past the new list keep their old contents.
        int32_t s = 0;
        for (const CriticalSlot& bin : list) mech.slots[kLocLeftTorso][s++] = bin;
    }
};

using Lister = void (*)(UnitRecord*);

TEST_F(HexAttackOptions, WhichWeaponsEachListTakes) {
    struct Case {
        const char* what;
        int32_t weapon, state;
        std::initializer_list<CriticalSlot> bins;
        // shots and altShots per list (clear woods, hex fire, minefield, inferno); -1: not offered
        int32_t shots[4], altShots[4];
    };
    // Reading the "LRM-10 with both" case, bins of 6 and 2 give 6 shots for clear woods and hex
    // fire, and for the minefield list 0 shots with 2 alternate shots; the inferno list is not
    // offered. Lasers show 1000 shots. The one-shot LRM-15 shows 1 shot although its bin holds 4.
    const Case cases[] = {
        {"small laser", 16, 0, {}, {-1, -1, -1, -1}, {0, 0, 0, 0}},
        {"medium laser", 18, 0, {}, {1000, 1000, -1, -1}, {0, 0, 0, 0}},
        {"AC-10", 30, 0, {{176, 10}}, {-1, 10, -1, -1}, {0, 0, 0, 0}},
        {"LB-X 10 with slugs", 31, 0, {{177, 10}, {176, 4}}, {-1, 10, -1, -1}, {0, 4, 0, 0}},
        {"LRM-10 minefield shots only", 35, 0, {{192, 2}}, {-1, -1, 0, -1}, {0, 0, 2, 0}},
        {"LRM-10 with both", 35, 0, {{181, 6}, {192, 2}}, {6, 6, 0, -1}, {0, 0, 2, 0}},
        {"one-shot LRM-15", 36, kSlotOneShot, {{193, 4}}, {1, 1, -1, -1}, {0, 0, 0, 0}},
        {"SRM-2 without infernos", 39, 0, {{185, 50}}, {-1, -1, -1, -1}, {0, 0, 0, 0}},
        {"SRM-2 with infernos", 39, 0, {{185, 50}, {190, 10}}, {-1, 50, -1, 0}, {0, 10, 0, 10}},
        {"one-shot SRM-2", 39, kSlotOneShot, {{190, 10}}, {-1, 1, -1, -1}, {0, 0, 0, 0}},
        {"SRM-4", 41, 0, {{187, 25}}, {25, 25, -1, -1}, {0, 0, 0, 0}},
        {"machine gun", 26, 0, {{171, 200}}, {-1, -1, -1, -1}, {0, 0, 0, 0}},
        {"Clan LB-X 20", 69, 0, {{219, 5}, {242, 3}}, {-1, 5, -1, -1}, {0, 3, 0, 0}},
        {"Clan ER large laser", 58, 0, {}, {1000, 1000, -1, -1}, {0, 0, 0, 0}},
    };
    // The order of the listers matches the four columns of shots and altShots.
    const Lister listers[4] = {listClearWoodsOptions, listHexFireOptions, listMinefieldOptions, listInfernoOptions};
    for (const Case& c : cases) {
        // Each case starts from a fresh mech, with the weapon always in right torso slot 0.
        SetUp();
        put(mech, kLocRightTorso, 0, c.weapon, c.state);
        bins(c.bins);
        for (int l = 0; l < 4; ++l) {
            listers[l](&mech);
            if (c.shots[l] < 0) {
                EXPECT_EQ(attackOptions.count, 0) << c.what << ", list " << l;
                continue;
            }
            ASSERT_EQ(attackOptions.count, 1) << c.what << ", list " << l;
            const AttackOption& row = attackOptions.rows[0];
            EXPECT_EQ(row.item, c.weapon);
            EXPECT_EQ(row.location, kLocRightTorso);
            // The slot reference is the location times 256 plus the slot index, and the slot index
            // here is 0.
            EXPECT_EQ(row.slotRef, kLocRightTorso * 256);
            // Damage and heat come from the item tables and are the same in every list that offers
            // the weapon.
            EXPECT_EQ(row.damage, lookupItemDamage(c.weapon));
            EXPECT_EQ(row.heat, lookupItemHeat(c.weapon));
            EXPECT_EQ(row.shots, c.shots[l]) << c.what << ", list " << l;
            EXPECT_EQ(row.altShots, c.altShots[l]) << c.what << ", list " << l;
        }
    }
}

TEST_F(HexAttackOptions, ClanSrm2FiresTheInfernoBinsItIsGiven) {
    // The ammunition choice gives every SRM-2 bins of id 190; a hex-fire row
    // shows them and resolution spends them.
    put(mech, kLocRightTorso, 0, 77);
    // Two launchers share one bin of 6, and each row shows all 6 as alternate shots.
    put(mech, kLocRightTorso, 1, 78);
    bins({{227, 50}, {228, 50}, {190, 6}});
    listHexFireOptions(&mech);
    ASSERT_EQ(attackOptions.count, 2);
    EXPECT_EQ(attackOptions.rows[0].altShots, 6);
    EXPECT_EQ(attackOptions.rows[1].altShots, 6);
    listInfernoOptions(&mech);
    ASSERT_EQ(attackOptions.count, 2);
    EXPECT_EQ(attackOptions.rows[0].altShots, 6);

    // A bin of id 234 from a unit file still marks the unit as carrying
    // infernos, but it is no bin these launchers fire.
    SetUp();
    put(mech, kLocRightTorso, 0, 77);
    // The 50-shot bin still feeds the normal shots, but the bin of id 234 adds no alternate shots
    // and no inferno row.
    bins({{227, 50}, {234, 6}});
    listHexFireOptions(&mech);
    ASSERT_EQ(attackOptions.count, 1);
    EXPECT_EQ(attackOptions.rows[0].shots, 50);
    EXPECT_EQ(attackOptions.rows[0].altShots, 0);
    listInfernoOptions(&mech);
    EXPECT_EQ(attackOptions.count, 0);
}

TEST_F(HexAttackOptions, VehicleAndEmplacementRows) {
    UnitRecord tank = makeUnit(kUnitTracked, 5, 5, 60);
    // In the tank rows, the two rear bins of 6 add up to the 12 shots of item 37. Flat slot
    // indexes become the slot reference: 0 for the front weapon and 3 for the turret.
    putFlat(tank, 0, 37, kVehFront);
    putFlat(tank, 1, 183, kVehRear, 6);
    putFlat(tank, 2, 183, kVehRear, 6);
    putFlat(tank, 3, 18, kVehTurret);
    listClearWoodsOptions(&tank);
    ASSERT_EQ(attackOptions.count, 2);
    EXPECT_EQ(attackOptions.rows[0].item, 37);
    EXPECT_EQ(attackOptions.rows[0].shots, 12);
    EXPECT_EQ(attackOptions.rows[0].heat, 0);
    EXPECT_EQ(attackOptions.rows[0].location, 9);
    EXPECT_EQ(attackOptions.rows[0].slotRef, 0);
    EXPECT_EQ(attackOptions.rows[1].heat, lookupItemHeat(18));
    EXPECT_EQ(attackOptions.rows[1].location, 13);
    EXPECT_EQ(attackOptions.rows[1].slotRef, 3);

    UnitRecord bunker = makeUnit(kUnitBuilding, 5, 5, 0);
    // The bunker's single bin of 1 still lets item 37 be offered; its row takes location 13, table
    // heat and slot reference 2.
    flatSlot(bunker, 2) = CriticalSlot{37, 0};
    flatSlot(bunker, 3) = CriticalSlot{183, 1};
    listClearWoodsOptions(&bunker);
    ASSERT_EQ(attackOptions.count, 1);
    EXPECT_EQ(attackOptions.rows[0].location, 13);
    EXPECT_EQ(attackOptions.rows[0].heat, lookupItemHeat(37));
    EXPECT_EQ(attackOptions.rows[0].slotRef, 2);
}

TEST_F(HexAttackOptions, InfantryAndBattleArmour) {
    struct Case {
        int32_t kind, weaponKind;
        int32_t hexFireItem, hexFireShots, hexFireAlt, hexFireDamage;
        int32_t infernoItem;
    };
    const Case cases[] = {
        {9, 2, 137, 1, 0, lookupInfantryDamage(2, 12), 0},
        {10, 34, 169, 0, 1, lookupInfantryDamage(34, 12), 169},
        {11, 0, 0, 0, 0, 0, 0},
        {kUnitBattleArmour, 1, 141, 1, 0, 2, 0},
        {kUnitBattleArmour, 0, 0, 0, 0, 0, 0},
        {kUnitBattleArmour, 34, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        UnitRecord unit = makeUnit(c.kind, 5, 5);
        unit.slots[0][0].item = c.weaponKind;
        // Twelve troopers feed lookupInfantryDamage. Rows for infantry and battle armour use 14
        // for both the location and the slot reference, and clear woods is never offered to them.
        unit.armour[0] = 12;
        listHexFireOptions(&unit);
        if (c.hexFireItem == 0) {
            EXPECT_EQ(attackOptions.count, 0) << c.kind << "/" << c.weaponKind;
        } else {
            ASSERT_EQ(attackOptions.count, 1) << c.kind << "/" << c.weaponKind;
            const AttackOption& row = attackOptions.rows[0];
            EXPECT_EQ(row.item, c.hexFireItem);
            EXPECT_EQ(row.shots, c.hexFireShots);
            EXPECT_EQ(row.altShots, c.hexFireAlt);
            EXPECT_EQ(row.damage, c.hexFireDamage);
            EXPECT_EQ(row.heat, 0);
            EXPECT_EQ(row.location, 14);
            EXPECT_EQ(row.slotRef, 14);
        }
        listInfernoOptions(&unit);
        EXPECT_EQ(attackOptions.count, c.infernoItem ? 1 : 0) << c.kind << "/" << c.weaponKind;
        listClearWoodsOptions(&unit);
        EXPECT_EQ(attackOptions.count, 0);
    }
}

TEST_F(HexAttackOptions, DeclaredWeaponsLeaveClearWoodsAndHexFireOnly) {
    put(mech, kLocRightTorso, 0, 35);
    put(mech, kLocRightTorso, 2, 35);
    put(mech, kLocRightTorso, 4, 39);
    bins({{181, 6}, {192, 4}, {190, 3}, {185, 10}});
    // Shots are declared with items 35 and 39. Clear woods and hex fire each keep one row of 35,
    // the minefield list still shows both launchers, and the inferno list still shows 39.
    declareShot(mech, 35, kLocRightTorso);
    declareShot(mech, 39, kLocRightTorso);
    listClearWoodsOptions(&mech);
    EXPECT_EQ(rowItems(), std::vector<int32_t>{35});
    listHexFireOptions(&mech);
    EXPECT_EQ(rowItems(), std::vector<int32_t>{35});
    listMinefieldOptions(&mech);
    EXPECT_EQ(rowItems(), (std::vector<int32_t>{35, 35}));
    listInfernoOptions(&mech);
    EXPECT_EQ(rowItems(), std::vector<int32_t>{39});
}

TEST_F(HexAttackOptions, ListsAreCutToSeventeen) {
    // Thirty lasers go into locations 0 to 2, twelve slots each, so the cap of 17 is reached. A
    // null unit then empties the table.
    for (int i = 0; i < 30; ++i) put(mech, i / 12, i % 12, 18);
    listClearWoodsOptions(&mech);
    EXPECT_EQ(attackOptions.count, 17);
    listHexFireOptions(&mech);
    EXPECT_EQ(attackOptions.count, 17);
    listClearWoodsOptions(nullptr);
    EXPECT_EQ(attackOptions.count, 0);
}

}  // namespace
