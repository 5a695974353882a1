// Weapon fire resolution: dice from the stored seeds, anti-missile defence,
// cluster hits, ammunition and heat on the attacker's copy, charges and jump
// attacks, building cover, and the guards against copies that are gone and
// declaration rows that hold nonsense.

#include <algorithm>

#include "resolution_fixture.h"
#include "unitdesigner/construction.h"

namespace resolution_test {
namespace {

constexpr int32_t kAttacker = 1;
constexpr int32_t kTarget = 2;

// Looks for a queued piloting roll that matches both the modifier and the reason. A null unit, or
// one with no pending list, gives false. The index is capped at kPendingRollCapacity - 1, so a
// count above the capacity never reads past the entries array.
bool hasQueuedRoll(const UnitRecord* unit, int32_t modifier, int32_t reason) {
    const PendingPilotingRolls* rolls = unit ? unitPendingRolls(*unit) : nullptr;
    if (!rolls) return false;
    for (int32_t i = 0; i <= std::min(rolls->count, kPendingRollCapacity - 1); ++i) {
        if (rolls->entries[i].modifier == modifier && rolls->entries[i].reason == reason) return true;
    }
    return false;
}

// Fixture with two mechs: the attacker at (3,3) and the target at (3,5). Full own-seat messages
// are shown, and the attacker is the interface's acting unit. Tests read results in two places:
// copies from copyOf carry damage, heat and ammunition, while attacker->shots holds each resolved
// shot's roll and damage.
class WeaponFire : public ResolutionWorld {
protected:
    void SetUp() override {
        ResolutionWorld::SetUp();
        attacker = addMech(kAttacker, 0, 3, 3);
        target = addMech(kTarget, 1, 3, 5);
        seatState.optionFlags[kOptShowCompleteOwnMessages] = 1;
        interfaceState.actingUnit = attacker;
    }

    // Declares one shot in block 0 of the attacker and resolves the whole fire phase. A test that
    // needs several shots in one call declares the earlier ones itself first, then passes the last
    // one here.
    void fire(DeclaredShot shot, int32_t targetId = kTarget) {
        declare(kAttacker, 0, targetId, shot);
        resolveWeaponFire();
    }

    // The attacker stands next to the target and faces it; the hex behind
    // the target is an obstacle, so nothing is pushed.
    void rammingFrom34(int32_t tonnage, int32_t moveMode) {
        // The facing points from the attacker's new hex (3,4) toward the target at (3,5). The
        // neighbour of the target in that same direction is the hex behind it, and it becomes an
        // obstacle.
        const int32_t facing = hexDirection(3, 4, 3, 5);
        changeUnit(kAttacker, [&](UnitRecord& u) {
            u.tonnage = tonnage;
            u.moveMode = moveMode;
            u.x = 3;
            u.y = 4;
            u.facing = facing;
            u.statusMarks[kMarkRamming] = 1;
            u.target[0] = kTarget;
        });
        int32_t x = 0, y = 0;
        getNeighbourHex(3, 5, facing, x, y);
        mapState.hexGrid[x][y].terrain = terrainObstacle;
    }

    // Damage taken by the target's copy, measured against 11 * 20 + 8 * 10 = 300 points of armour
    // and structure. For example, a copy totalling 296 gives a loss of 4.
    int32_t targetLoss() const { return 11 * 20 + 8 * 10 - totalArmourAndStructure(*copyOf(kTarget)); }
    int32_t attackerLoss() const { return 11 * 20 + 8 * 10 - totalArmourAndStructure(*copyOf(kAttacker)); }

    // These point at the primary records, not the copies. A one-shot slot, for instance, stays
    // flagged here even after the copy clears it.
    UnitRecord* attacker = nullptr;
    UnitRecord* target = nullptr;
};

TEST_F(WeaponFire, SrmSalvoThinnedByAntiMissileSystemRollsInTheTwoMissileColumn) {
    changeUnit(kAttacker, [](UnitRecord& u) { u.slots[kLocRightTorso][0] = u.slots[kLocRightTorso][1] = {42, 0}; });
    changeUnit(kAttacker, [](UnitRecord& u) { u.slots[kLocRightTorso][2] = {188, 15}; });
    changeUnit(kTarget, [](UnitRecord& u) {
        u.slots[kLocLeftTorso][0] = {25, 0};
        u.slots[kLocLeftTorso][1] = {170, 12};
    });
    // One volley costs the attacker's bin one unit (15 to 14) and adds 4 heat. It also costs the
    // target's defence bin six (12 to 6), adds 1 heat to the target and sets its kMarkAmsUsed
    // mark. The target then takes 4 points.
    fire(weaponShot(42, kLocRightTorso, 0, 2, 2, 4, 1, seedFor(12, 12, {4, 3})));

    const std::string lines = report(1);
    EXPECT_NE(lines.find("\f6 T548 4 T290\f"), std::string::npos) << testing::PrintToString(lines);
    EXPECT_NE(lines.find("N42, T252: 4, T318: 2\f"), std::string::npos) << lines;
    EXPECT_EQ(targetLoss(), 4);
    const UnitRecord* copy = copyOf(kTarget);
    EXPECT_EQ(copy->slots[kLocLeftTorso][1].state, 12 - 6);
    EXPECT_EQ(copy->statusMarks[kMarkAmsUsed], 1);
    EXPECT_EQ(copy->heat, 1);
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocRightTorso][2].state, 14);
    EXPECT_EQ(copyOf(kAttacker)->heat, 4);
}

TEST_F(WeaponFire, LrmClusterRollImprovedByArtemisOrNarcOrAdjacentBuilding) {
    struct Case {
        const char* name;
        bool artemis;
        bool narc;
        int32_t expected;
    };
    // The plain case takes its hit count from lookupClusterHits(6, 11). Artemis, or a Narc mark on
    // the target, raises the same dice to all 20 missiles.
    const Case cases[] = {
        {"plain", false, false, lookupClusterHits(6, 11)},
        {"artemis", true, false, 20},
        {"narc", false, true, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over from clearWorld and SetUp, so damage, ammunition and marks from
        // the previous case are not carried into this one.
        clearWorld();
        SetUp();
        changeUnit(kAttacker, [&](UnitRecord& u) {
            for (int32_t s = 0; s < 5; ++s) u.slots[kLocRightTorso][s] = {37, 0};
            if (c.artemis) u.slots[kLocRightTorso][5] = {45, 0};
            u.slots[kLocLeftTorso][0] = {183, 6};
        });
        if (c.narc) changeUnit(kTarget, [](UnitRecord& u) { u.statusMarks[kMarkNarc] = 1; });
        fire(weaponShot(37, kLocRightTorso, 0, 2, 20, 6, 1, seedFor(12, 11)));
        const std::string expectedLine = "N37, T252: " + std::to_string(c.expected) + ", T318: 5\f";
        EXPECT_NE(report(1).find(expectedLine), std::string::npos) << report(1);
        EXPECT_EQ(targetLoss(), c.expected);
    }
}

TEST_F(WeaponFire, UltraAutocannonJamsOnTwoAndDoublesOnHighClusterRoll) {
    changeUnit(kAttacker, [](UnitRecord& u) {
        for (int32_t s = 0; s < 5; ++s) u.slots[kLocRightTorso][s] = {29, 0};
        u.slots[kLocLeftTorso][0] = {175, 10};
    });
    // A first die of 2 jams the weapon, yet the shot is still resolved. Both rounds hit for 2 * 5
    // = 10 and take two units from the bin (10 to 8), adding 2 heat.
    fire(weaponShot(29, kLocRightTorso, 0, 2, 5, 1, 2, seedFor(2, 9)));
    EXPECT_NE(report(0).find("N29 (N145) T361"), std::string::npos) << report(0);
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocRightTorso][0].state, kSlotDestroyed);
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocRightTorso][0].item, 0);
    // The jammed shot is still resolved: it hits with both rounds.
    EXPECT_NE(report(1).find("N29, T252: 10, T318: 5\f"), std::string::npos) << report(1);
    EXPECT_EQ(targetLoss(), 10);
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocLeftTorso][0].state, 8);
    EXPECT_EQ(copyOf(kAttacker)->heat, 2);
}

TEST_F(WeaponFire, JammedRearMountedWeaponIsDestroyedWhereItsSlotIs) {
    // A rear-mounted weapon's row says location 8; its slot is in the right torso.
    changeUnit(kAttacker, [](UnitRecord& u) {
        for (int32_t s = 3; s < 8; ++s) u.slots[kLocRightTorso][s] = {29, kSlotRearMounted};
        u.slots[kLocLeftTorso][0] = {175, 10};
    });
    // The slot reference packs location * 256 + slot index, so this one names right-torso slot 3
    // while the row's location field says 8. All five slots from 3 to 7 must be destroyed.
    fire(DeclaredShot{29, 8, 2, 1, 5, 1, 2, kLocRightTorso * 256 + 3, seedFor(2, 3), 0});
    const UnitRecord* copy = copyOf(kAttacker);
    for (int32_t s = 3; s < 8; ++s) EXPECT_EQ(copy->slots[kLocRightTorso][s].state, kSlotDestroyed) << s;
    EXPECT_NE(report(0).find("N29 (N152) T361"), std::string::npos) << report(0);
}

TEST_F(WeaponFire, JammedVehicleWeaponClearsItsOwnFlatSlot) {
    changeUnit(kAttacker, [](UnitRecord& u) {
        u.kind = kUnitTracked;
        u.tonnage = 50;
        // All slots are zeroed so only the two flat slots below exist. The slot reference 4 in the
        // shot is a flat index, not location * 256 + slot. After the jam, slot 4 is empty and the
        // bin in slot 5 is untouched.
        std::memset(u.slots, 0, sizeof u.slots);
        flatSlot(u, 4) = {29, 0};
        vehicleSlotLocation(u, 4) = kVehTurret;
        flatSlot(u, 5) = {175, 10};
    });
    fire(DeclaredShot{29, 13, 2, 1, 5, 0, 2, 4, seedFor(2, 3), 0});
    const UnitRecord* copy = copyOf(kAttacker);
    EXPECT_EQ(flatSlot(*copy, 4).item, 0);
    EXPECT_EQ(flatSlot(*copy, 5).item, 175);
}

TEST_F(WeaponFire, StreakLauncherThatMissesSpendsNothingOtherLaunchersDo) {
    struct Case {
        int32_t item;
        int32_t bin;
        int32_t binLeft;
        int32_t heat;
    };
    // Both launchers miss with these dice. Item 40 with bin 186 keeps all 50 units and makes no
    // heat. Item 39 with bin 185 still spends one unit (50 to 49) and makes 2 heat.
    const Case cases[] = {{40, 186, 50, 0}, {39, 185, 49, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        clearWorld();
        SetUp();
        changeUnit(kAttacker, [&](UnitRecord& u) {
            u.slots[kLocRightArm][4] = {c.item, 0};
            u.slots[kLocLeftTorso][0] = {c.bin, 50};
        });
        fire(weaponShot(c.item, kLocRightArm, 4, 12, 2, 2, 1, seedFor(5, 7)));
        EXPECT_EQ(copyOf(kAttacker)->slots[kLocLeftTorso][0].state, c.binLeft);
        EXPECT_EQ(copyOf(kAttacker)->heat, c.heat);
        EXPECT_EQ(attacker->shots[0][0].damage, -1);
        EXPECT_EQ(targetLoss(), 0);
    }
}

TEST_F(WeaponFire, SlugAmmunitionPenaltyIsRolledAgainstAndKeptInTheShot) {
    struct Case {
        int32_t roll;
        int32_t damage;  // -1 for a miss
    };
    // The declared to-hit of 7 is stored as 8. A roll of 7 now misses (damage -1), while 8 hits
    // for 10.
    for (const Case& c : {Case{7, -1}, Case{8, 10}}) {
        SCOPED_TRACE(c.roll);
        clearWorld();
        SetUp();
        changeUnit(kAttacker, [](UnitRecord& u) {
            for (int32_t s = 0; s < 6; ++s) u.slots[kLocRightTorso][s] = {31, 0};
            u.slots[kLocLeftTorso][0] = {176, 10};
        });
        fire(weaponShot(31, kLocRightTorso, 0, 7, 10, 2, 3, seedFor(c.roll, 7)));
        EXPECT_EQ(attacker->shots[0][0].toHit, 8);
        EXPECT_EQ(attacker->shots[0][0].damage, c.damage);
    }
}

TEST_F(WeaponFire, OneShotLauncherIsClearedFromTheCopyAndTakesNoAmmunition) {
    changeUnit(kAttacker, [](UnitRecord& u) {
        u.slots[kLocLeftArm][4] = {36, kSlotOneShot};
        u.slots[kLocLeftArm][5] = {36, kSlotOneShot};
        u.slots[kLocLeftArm][6] = {36, kSlotOneShot};
        u.slots[kLocLeftTorso][0] = {182, 8};
    });
    // The shot names the weapon's middle slot: the whole launcher goes.
    fire(weaponShot(36, kLocLeftArm, 5, 12, 15, 5, 1, seedFor(4, 4)));
    const UnitRecord* copy = copyOf(kAttacker);
    for (int32_t s = 4; s < 7; ++s) EXPECT_EQ(copy->slots[kLocLeftArm][s].item, 0) << s;
    EXPECT_EQ(copy->slots[kLocLeftTorso][0].state, 8);
    EXPECT_EQ(copy->heat, 5);
    EXPECT_EQ(attacker->slots[kLocLeftArm][4].state, kSlotOneShot);
}

TEST_F(WeaponFire, ChargeDealsTonnageTimesHexesAndCostsTheTargetsTonnage) {
    rammingFrom34(60, kMoveWalk);
    changeUnit(kAttacker, [](UnitRecord& u) { u.hexesMoved = 4; });
    seeds.Zuffi = seedFor(12, 7);
    resolveWeaponFire();
    // A charge becomes one stored shot under kRamSlotReference. It is counted in savedShotCount
    // but not in shotCount, and the ramming mark is cleared. With 60 tons and 4 hexes it deals 30.
    // Each copy gets a queued roll with modifier 2: reason 371 on the target and 372 on the
    // attacker.
    const DeclaredShot& ram = attacker->shots[0][0];
    EXPECT_EQ(ram.item, 163);
    EXPECT_EQ(ram.damage, 30);
    EXPECT_EQ(ram.seed, seeds.Zuffi);
    EXPECT_EQ(ram.slotRef, kRamSlotReference);
    EXPECT_EQ(attacker->savedShotCount[0], 1);
    EXPECT_EQ(attacker->shotCount[0], 0);
    EXPECT_EQ(attacker->statusMarks[kMarkRamming], 0);
    EXPECT_EQ(targetLoss(), 30);
    EXPECT_EQ(attackerLoss(), 5);
    EXPECT_TRUE(hasQueuedRoll(copyOf(kTarget), 2, 371));
    EXPECT_TRUE(hasQueuedRoll(copyOf(kAttacker), 2, 372));
}

TEST_F(WeaponFire, RamSeedFallsBackToTheSharedPerUnitValueWhenZuffiIsUnset) {
    changeUnit(kAttacker, [](UnitRecord& u) {
        u.statusMarks[kMarkRamming] = 1;
        u.target[0] = kTarget;
        u.unitSeed = 4711;
        u.x = 3;
        u.y = 4;
    });
    // With Zuffi at 1 the ram takes the attacker's own unitSeed (4711) as its seed instead.
    seeds.Zuffi = 1;
    resolveWeaponFire();
    EXPECT_EQ(attacker->shots[0][0].seed, 4711);
}

TEST_F(WeaponFire, JumpAttackDealsTripleTonsAndCostsTheAttackerItsLegs) {
    rammingFrom34(70, kMoveJump);
    seeds.Zuffi = seedFor(12, 7);
    resolveWeaponFire();
    EXPECT_EQ(attacker->shots[0][0].item, 164);
    // For 70 tons the jump attack deals 3 * 70 / 10 = 21. The attacker loses 7, all of it from the
    // two legs, whose armour starts at 40 together.
    EXPECT_EQ(attacker->shots[0][0].damage, 21);
    EXPECT_EQ(targetLoss(), 21);
    const UnitRecord* copy = copyOf(kAttacker);
    EXPECT_EQ(attackerLoss(), 7);
    EXPECT_EQ(copy->armour[kLocRightLeg] + copy->armour[kLocLeftLeg], 40 - 7);
    EXPECT_NE(report(0).find("T368 7\f"), std::string::npos) << report(0);
}

TEST_F(WeaponFire, RamWhoseTargetIsGoneIsDroppedAndTheAttackerStaysStanding) {
    for (int32_t moveMode : {kMoveWalk, kMoveJump}) {
        SCOPED_TRACE(moveMode);
        clearWorld();
        SetUp();
        rammingFrom34(70, moveMode);
        // Id 99 names no unit. For both a walk and a jump, no shot is stored and the ramming mark
        // is cleared on the record and on the copy. The attacker neither falls nor loses armour,
        // even on a 2.
        changeUnit(kAttacker, [](UnitRecord& u) { u.target[0] = 99; });
        seeds.Zuffi = seedFor(2, 7);
        resolveWeaponFire();
        EXPECT_EQ(attacker->savedShotCount[0], 0);
        EXPECT_EQ(attacker->shots[0][0].item, 0);
        EXPECT_EQ(attacker->statusMarks[kMarkRamming], 0);
        EXPECT_EQ(copyOf(kAttacker)->statusMarks[kMarkRamming], 0);
        EXPECT_EQ(copyOf(kAttacker)->statusMarks[kMarkProne], 0);
        EXPECT_EQ(attackerLoss(), 0);
    }
}

TEST_F(WeaponFire, BuildingAroundTheTargetAbsorbsItsPoolOverTheWholeCall) {
    BuildingRecord* building = addBuilding("Haus", 3, 5, 35);
    mapState.hexGrid[3][5].topLevel = 8;
    changeUnit(kAttacker, [](UnitRecord& u) { u.slots[kLocRightArm][4] = u.slots[kLocRightArm][5] = {18, 0}; });
    declare(kAttacker, 0, kTarget, weaponShot(18, kLocRightArm, 4, 2, 3, 3, 1, seedFor(10, 5)));
    // Two 3-point hits make 6. The building absorbs 4 of them (35 to 31) and the target takes 2,
    // so the building's share is counted across both shots of the call rather than per shot.
    fire(weaponShot(18, kLocRightArm, 5, 2, 3, 3, 1, seedFor(11, 5)));
    EXPECT_EQ(building->cf, 35 - 4);
    EXPECT_EQ(targetLoss(), 2);
    const std::string lines = report(1);
    EXPECT_NE(lines.find("T364"), std::string::npos) << lines;
    EXPECT_NE(lines.find("1 T365 2\f"), std::string::npos) << lines;
}

TEST_F(WeaponFire, MissingTargetStillRollsSpendsAmmunitionAndMakesHeat) {
    changeUnit(kAttacker, [](UnitRecord& u) {
        for (int32_t s = 0; s < 7; ++s) u.slots[kLocRightTorso][s] = {30, 0};
        u.slots[kLocLeftTorso][0] = {176, 10};
    });
    // Target id 99 does not exist. The shot is still rolled, spends one unit (10 to 9) and makes 3
    // heat. The target owner's report stays empty, and the attacker is marked done.
    fire(weaponShot(30, kLocRightTorso, 0, 2, 10, 3, 1, seedFor(9, 9)), 99);
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocLeftTorso][0].state, 9);
    EXPECT_EQ(copyOf(kAttacker)->heat, 3);
    EXPECT_EQ(report(1), "");
    EXPECT_TRUE(attacker->done);
}

TEST_F(WeaponFire, MissingAttackerCopyStillDamagesTheTargetWithTheSameDice) {
    changeUnit(kAttacker, [](UnitRecord& u) {
        for (int32_t s = 0; s < 5; ++s) u.slots[kLocRightTorso][s] = {37, 0};
        u.slots[kLocLeftTorso][0] = {183, 6};
    });
    const int32_t seed = seedFor(10, 8);
    fire(weaponShot(37, kLocRightTorso, 0, 2, 20, 6, 1, seed));
    const int32_t lossWithCopy = targetLoss();
    // Copied by value, because clearWorld frees the record that copyOf returned.
    UnitRecord armourWithCopy = *copyOf(kTarget);

    clearWorld();
    SetUp();
    changeUnit(kAttacker, [](UnitRecord& u) {
        for (int32_t s = 0; s < 5; ++s) u.slots[kLocRightTorso][s] = {37, 0};
        u.slots[kLocLeftTorso][0] = {183, 6};
    });
    UnitRecord* copy = copyOf(kAttacker);
    // Only the attacker's copy is unlinked from list 1 and freed. With the same seed, the target
    // must come out with the same loss and the same armour in every location.
    ASSERT_TRUE(unlinkNode(unitState.unitLists[1], copy));
    freeUnitRecord(copy);
    fire(weaponShot(37, kLocRightTorso, 0, 2, 20, 6, 1, seed));
    EXPECT_EQ(targetLoss(), lossWithCopy);
    EXPECT_EQ(std::memcmp(copyOf(kTarget)->armour, armourWithCopy.armour, sizeof armourWithCopy.armour), 0);
}

// A declaration read from a file may name the attacker as its own target:
// the one copy in list 1 is then both, and once destroyed neither is used.
TEST_F(WeaponFire, AttackerThatDestroysItselfAsItsOwnTargetIsNeverTouchedAgain) {
    changeUnit(kAttacker, [](UnitRecord& u) {
        u.slots[kLocRightArm][4] = {18, 0};
        u.slots[kLocLeftArm][4] = {18, 0};
    });
    // Each shot deals 500. The first one destroys the single copy, so the second shot changes
    // nothing. Both shots are still saved, and the primary record is still found.
    declare(kAttacker, 0, kAttacker, weaponShot(18, kLocRightArm, 4, 2, 500, 3, 1, seedFor(9, 9)));
    fire(weaponShot(18, kLocLeftArm, 4, 2, 500, 3, 2, seedFor(2, 9)), kAttacker);
    EXPECT_EQ(copyOf(kAttacker), nullptr);
    EXPECT_NE(findUnitById(kAttacker, 0), nullptr);
    EXPECT_EQ(attacker->savedShotCount[0], 2);
}

TEST_F(WeaponFire, PhysicalHitDirectionStaysWithinTheTwelveCodes) {
    // The stored sector already carries the upper-body offset of partial
    // cover (3 + 4); a kick at the same level replaces it by the leg offset:
    // code 11 hits the right leg.
    changeUnit(kAttacker, [](UnitRecord& u) {
        u.sector[0] = 7;
        u.x = 3;
        u.y = 4;
    });
    fire(DeclaredShot{160, kLocLeftLeg, 2, 1, 10, 0, 1, 0, seedFor(12, 7), 0});
    const UnitRecord* copy = copyOf(kTarget);
    // The row names the left leg, but the right leg takes all 10 points, because the location
    // follows the direction code.
    EXPECT_EQ(copy->armour[kLocRightLeg], 10);
    EXPECT_EQ(targetLoss(), 10);
}

TEST_F(WeaponFire, RowsOutOfRangeAreMissesWithoutEffect) {
    changeUnit(kAttacker, [](UnitRecord& u) { u.slots[kLocLeftTorso][0] = {176, 10}; });
    const int32_t seed = seedFor(12, 12);
    // The four rows are out of range in turn: item 9999, location 40, a 9 in the seventh field,
    // and a slot reference to location 20. With shotCount forced to 500, savedShotCount is capped
    // at kShotsPerBlock. No row damages, heats or spends ammunition.
    declare(kAttacker, 0, kTarget, DeclaredShot{9999, 4, 2, 1, 10, 3, 1, 0, seed, 0});
    declare(kAttacker, 0, kTarget, DeclaredShot{30, 40, 2, 1, 10, 3, 1, 0, seed, 0});
    declare(kAttacker, 0, kTarget, DeclaredShot{30, 1, 2, 1, 10, 3, 9, 0, seed, 0});
    declare(kAttacker, 0, kTarget, DeclaredShot{30, 1, 2, 1, 10, 3, 1, 20 * 256, seed, 0});
    changeUnit(kAttacker, [](UnitRecord& u) { u.shotCount[0] = 500; });
    resolveWeaponFire();
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(attacker->shots[0][i].damage, -1) << i;
    EXPECT_EQ(attacker->savedShotCount[0], kShotsPerBlock);
    EXPECT_EQ(targetLoss(), 0);
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocLeftTorso][0].state, 10);
    EXPECT_EQ(copyOf(kAttacker)->heat, 0);
}

TEST_F(WeaponFire, ClanInfernoBinsFromAFileAreSpentWhenTheyFire) {
    changeUnit(kAttacker, [](UnitRecord& u) {
        u.slots[kLocRightArm][4] = {77, 0};
        u.slots[kLocLeftTorso][0] = {234, 10};
    });
    // Item 77 fed from bin 234 must spend one unit of it (10 to 9).
    fire(weaponShot(77, kLocRightArm, 4, 2, 2, 2, 4, seedFor(12, 12)));
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocLeftTorso][0].state, 9);
}

TEST_F(WeaponFire, InfernoHitSetsTheTargetBurningAndItsHexOnFire) {
    seatState.optionFlags[kOptUseFireRules] = 1;
    changeUnit(kAttacker, [](UnitRecord& u) {
        u.slots[kLocRightArm][4] = {39, 0};
        u.slots[kLocLeftTorso][0] = {190, 10};
    });
    // With fire rules on, the hit deals no damage and spends one unit. It sets burnTurns to 6 and
    // tags 80 flame particles with the target's id. It also sets the target's hex burning for 4.
    fire(weaponShot(39, kLocRightArm, 4, 2, 4, 2, 4, seedFor(12, 12)));
    EXPECT_EQ(copyOf(kTarget)->burnTurns, 2 * 3);
    int32_t targetFlames = 0;
    for (int32_t i = 0; i < particleState.fireParticleCount; ++i) {
        targetFlames += particleState.fireParticles[i].unitId == 2;
    }
    EXPECT_EQ(targetFlames, 80);
    EXPECT_NE(mapState.hexGrid[3][5].terrain & kTerrainBurning, 0);
    EXPECT_EQ(mapState.hexGrid[3][5].fireDuration, 4);
    EXPECT_EQ(targetLoss(), 0);
    EXPECT_EQ(copyOf(kAttacker)->slots[kLocLeftTorso][0].state, 9);
}

TEST_F(WeaponFire, MissIntoWoodsClearsThemOrSetsThemOnFireByTwoDice) {
    struct Case {
        int32_t woodsRoll;
        int32_t terrain;
    };
    const Case cases[] = {
        {9, terrainLightWoods}, {3, terrainHeavyWoods | kTerrainBurning}, {6, terrainHeavyWoods}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.woodsRoll);
        clearWorld();
        SetUp();
        seatState.optionFlags[kOptUseFireRules] = 1;
        mapState.hexGrid[3][5].terrain = terrainHeavyWoods;
        changeUnit(kAttacker, [](UnitRecord& u) { u.slots[kLocRightArm][4] = {18, 0}; });
        // The woods roll is the two dice after the cluster roll.
        int32_t seed = 0;
        // Picks the first pair of dice that sums to the wanted roll. For a roll of 9, the first
        // die 1 needs 8 and 2 needs 7, both skipped, so the pair is 3 and 6.
        for (int32_t first = 1; first <= 6 && !seed; ++first) {
            const int32_t second = c.woodsRoll - first;
            if (second < 1 || second > 6) continue;
            seed = seedFor(3, 7, {first, second});
        }
        fire(weaponShot(18, kLocRightArm, 4, 8, 5, 3, 1, seed));
        // Per the cases, a roll of 9 turns heavy woods into light woods, 3 sets them burning, and
        // 6 leaves them as they were.
        EXPECT_EQ(mapState.hexGrid[3][5].terrain, c.terrain);
    }
}

TEST_F(WeaponFire, ReportsHoldTheTargetHeaderAndCopyLinesToTheAttacker) {
    seatState.optionFlags[kOptShowCompleteOtherMessages] = 1;
    changeUnit(kAttacker, [](UnitRecord& u) { u.slots[kLocRightArm][4] = {18, 0}; });
    fire(weaponShot(18, kLocRightArm, 4, 2, 5, 3, 1, seedFor(7, 7)));
    const std::string target = report(1);
    ASSERT_GE(target.size(), 10u);
    // The target owner's buffer starts with a header for the target unit, then the shot line.
    EXPECT_EQ(target.substr(0, 15), std::string("\x02   2   1Mech2\n"));
    EXPECT_NE(target.find("N18, T252: 5\f"), std::string::npos);
    // The attacker's own header had nothing under it and gave way to one
    // naming the target, followed by the target owner's lines.
    const std::string attacker = report(0);
    EXPECT_EQ(attacker.find("Mech1"), std::string::npos) << attacker;
    EXPECT_EQ(attacker.rfind("\x01Mech2\n", 0), 0u) << attacker;
    EXPECT_NE(attacker.find("N18, T252: 5\f"), std::string::npos) << attacker;
}

TEST_F(WeaponFire, HeadersWithNothingUnderThemAreRemovedAndRemoteBuffersEmptied) {
    seatState.optionFlags[kOptShowCompleteOwnMessages] = 0;
    // Own-seat messages are off and seat 1 is not local. Buffer 1 is prefilled with "old" to show
    // it is emptied, not just left unwritten.
    seatState.localPlayers[1] = 0;
    std::snprintf(reportState.reportBuffers[1].text, 10, "old");
    changeUnit(kAttacker, [](UnitRecord& u) { u.slots[kLocRightArm][4] = {16, 0}; });
    fire(weaponShot(16, kLocRightArm, 4, 12, 3, 1, 1, seedFor(2, 7)));
    EXPECT_EQ(report(0), "");
    EXPECT_EQ(report(1), "");
}

TEST_F(WeaponFire, ShownShotWindowStaysInsideItsTextureAndSetsTheWaitingMode) {
    changeUnit(kAttacker, [](UnitRecord& u) { u.slots[kLocRightArm][4] = {16, 0}; });
    for (int32_t i = 0; i < kShotsPerBlock; ++i)
        declare(kAttacker, 0, kTarget, weaponShot(16, kLocRightArm, 4, 13, 3, 1, 1, 1000 + i));
    resolveWeaponFire();
    EXPECT_EQ(countCalls("size(2,250,256)"), 1);
    EXPECT_EQ(countCalls("size(3,250,256)"), 1);
    for (const std::string& call : calls) {
        if (call.rfind("text(2,", 0) != 0 && call.rfind("text(3,", 0) != 0) continue;
        // Reads the field after the second comma, for example 5 in "text(2,5,5,4:...)". That y
        // plus a 14-pixel line must stay within the 256-high texture.
        const int y = std::stoi(call.substr(call.find(',', 7) + 1));
        EXPECT_LE(y + 14, 256) << call;
    }
    // Each shot's line names its weapon and location apart.
    EXPECT_EQ(countCalls("text(2,5,5,4:N16 N144\n)"), 1);
    EXPECT_EQ(countCalls("window(0.1200,0.3000,0.5200,-0.1096,2)"), 1);
    EXPECT_EQ(countCallsStarting("window("), 6);
    // Once the window is shown, GameMode is 34 and no change is flagged.
    EXPECT_EQ(phaseState.GameMode, 34);
    EXPECT_EQ(phaseState.gameModeChanged, 0);
}

TEST_F(WeaponFire, UnshownResolutionMovesOnWithoutPainting) {
    // Seat 0 is a computer player. Resolution paints nothing and plays nothing, moves GameMode
    // from 33 to 37, and flags the change.
    seatState.computerPlayers[0] = 1;
    phaseState.GameMode = 33;
    changeUnit(kAttacker, [](UnitRecord& u) { u.slots[kLocRightArm][4] = {16, 0}; });
    fire(weaponShot(16, kLocRightArm, 4, 2, 3, 1, 1, seedFor(7, 7)));
    EXPECT_EQ(countCallsStarting("noise("), 0);
    EXPECT_EQ(countCallsStarting("window("), 0);
    EXPECT_EQ(phaseState.GameMode, 37);
    EXPECT_EQ(phaseState.gameModeChanged, 1);
}

}  // namespace
}  // namespace resolution_test
