/*
 * Exercises the critical-hit rules on mechs and vehicles: which slots can still be hit, the 2d6
 * critical roll and what it does by location, the effect of losing each kind of component in
 * killBauteil, and the vehicle critical table. Dice are scripted with seedFor or seedDice.
 * drawsTakenSince counts the random draws a call used, which pins down how many rolls each rule
 * makes. Results are read from the unit record, the report text, the removal reason of a destroyed
 * unit and the scenery list. The case loops that add units call clearWorld before the next row.
 */
#include "tests/rules/damage_fixture.h"

namespace damage_test {
namespace {

// A non-null object pointer made from an address the tests own; in this file it is only handed to
// setUnitObject, so the mech has a model to take a severed limb from.
ObjectPart* const kModel = reinterpret_cast<ObjectPart*>(&calls);

class CriticalsTest : public DamageWorld {};

// By the rows, items 0, 49, 98 and 99 are not usable even at state 0, and item 19 stops being
// usable at 256. Items 3 and 4 last through 256 and item 2 through 257, which matches the hit
// counts in the engine and gyro tests below.
TEST_F(CriticalsTest, UsableSlots) {
    struct Case {
        int32_t item;
        int32_t state;
        bool usable;
    };
    const Case cases[] = {
        {0, 0, false},   {49, 0, false},   {98, 0, false},  {99, 0, false},  {19, 0, true},
        {19, 250, true}, {19, 251, true},  {19, 256, false}, {181, 12, true}, {4, 256, true},
        {4, 257, false}, {3, 256, true},   {3, 257, false}, {2, 257, true},  {2, 258, false},
        {1, 256, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSlotUsable(c.item, c.state), c.usable) << c.item << "/" << c.state;
}

// listUsableSlots fills in slot indices. The head offers 5 of its first six and skips slot 3, so
// entry 3 is slot 4; the centre torso offers 10 and the right torso 2.
TEST_F(CriticalsTest, HeadAndLegsOfferTheirFirstSixSlots) {
    UnitRecord* mech = addMech(1);
    int32_t slots[kSlotsPerLocation];
    EXPECT_EQ(listUsableSlots(mech, kLocHead, slots), 5);
    EXPECT_EQ(slots[2], 2);
    EXPECT_EQ(slots[3], 4);
    EXPECT_EQ(listUsableSlots(mech, kLocCentreTorso, slots), 10);
    EXPECT_EQ(listUsableSlots(mech, kLocRightTorso, slots), 2);

    for (int s = 0; s < 6; ++s) mech->slots[kLocLeftLeg][s].state = kSlotDestroyed;
    EXPECT_FALSE(hasUsableSlot(mech, kLocLeftLeg));
    EXPECT_EQ(listUsableSlots(mech, kLocLeftLeg, slots), 0);
    // Index 8 has no usable slot.
    EXPECT_FALSE(hasUsableSlot(mech, 8));
}

// A 7 stops after the two dice of the roll.
TEST_F(CriticalsTest, RollBelowEightHitsNothing) {
    UnitRecord* mech = addMech(1);
    const uint32_t seed = seedFor({roll(7)});
    EXPECT_FALSE(rollCriticalHits(mech, kLocCentreTorso, report()));
    EXPECT_EQ(drawsTakenSince(seed), 2);
    EXPECT_EQ(reportText(), "T258: 7 -> T293");
}

TEST_F(CriticalsTest, TwelveBlowsOffTheHead) {
    UnitRecord* mech = addMech(1);
    seedDice({roll(12)});
    // Returns true because the unit is destroyed, with removal reason 5; the removed record's
    // first head slot is marked destroyed.
    EXPECT_TRUE(rollCriticalHits(mech, kLocHead, report()));
    EXPECT_EQ(removalReason(1), 5);
    EXPECT_EQ(unitState.removedUnits->slots[kLocHead][0].item, kSlotDestroyed);
    EXPECT_EQ(reportText(), "T258: 12 -> T294");
}

TEST_F(CriticalsTest, TwelveBlowsOffALimbThatStaysOnTheMapOncePerHex) {
    UnitRecord* mech = addMech(1);
    // The mech needs a model so the arm's part can be deleted from it.
    setUnitObject(*mech, kModel);
    const uint32_t seed = seedFor({roll(12)});
    EXPECT_FALSE(rollCriticalHits(mech, kLocRightArm, report()));
    // Only the two dice are drawn: a blown-off limb draws nothing more.
    EXPECT_EQ(drawsTakenSince(seed), 2);
    EXPECT_TRUE(inPlay(1));
    EXPECT_TRUE(isLocationGone(mech, kLocRightArm));
    // The hex is flagged as holding a limb, and one "Arm" scenery object with the shared-model
    // flag is added.
    EXPECT_NE(mapState.hexGrid[4][4].terrain & kTerrainSeveredLimb, 0);
    const SceneryObject* limb = sceneryState.sceneryObjects;
    ASSERT_NE(limb, nullptr);
    EXPECT_EQ(limb->next, nullptr);
    EXPECT_FLOAT_EQ(limb->x, 3.5f);
    EXPECT_FLOAT_EQ(limb->y, 4.0f);
    EXPECT_FLOAT_EQ(limb->z, 3.0f);
    EXPECT_FLOAT_EQ(limb->rotation, 120.0f);
    EXPECT_EQ(limb->flags, kScenerySharedModel);
    EXPECT_STREQ(limb->modelName, "Arm");
    EXPECT_EQ(countCalls("deleteObjectPart(arm r)"), 1);
    EXPECT_EQ(reportText(), "T258: 12 -> T295\n");

    // A second limb is lost on the same hex. The location is gone too, but the scenery list still
    // holds one object and calls gains only one entry.
    seedDice({roll(12)});
    EXPECT_FALSE(rollCriticalHits(mech, kLocLeftArm, report()));
    EXPECT_TRUE(isLocationGone(mech, kLocLeftArm));
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(sceneryState.sceneryObjects->next, nullptr);
}

TEST_F(CriticalsTest, TwelveOnALegFellsTheMech) {
    UnitRecord* mech = addMech(1);
    // A lost leg fells the mech, which ends prone; the draws after the 12 are there for what
    // follows the fall.
    seedDice({roll(12), die(1), roll(7), roll(12)});
    EXPECT_FALSE(rollCriticalHits(mech, kLocLeftLeg, report()));
    EXPECT_EQ(mech->statusMarks[kMarkProne], 1);
    EXPECT_EQ(reportText().substr(0, 24), "T258: 12 -> T296T262T355");
    EXPECT_EQ(reportText().back(), '\n');
}

TEST_F(CriticalsTest, TwelveOnATorsoGivesThreeHits) {
    UnitRecord* mech = addMech(1);
    // Slot 0 holds item 14 and slots 1 to 4 hold item 19.
    setSlots(*mech, kLocLeftTorso, {14, 19, 19, 19, 19});
    // Each pick chooses among the slots still usable, 5 then 4 then 3. Pick 0 each time takes
    // slots 0, 1 and 2 in turn, and 5 draws are two dice plus three picks.
    const uint32_t seed = seedFor({roll(12), pick(0, 5), pick(0, 4), pick(0, 3)});
    EXPECT_FALSE(rollCriticalHits(mech, kLocLeftTorso, report()));
    EXPECT_EQ(drawsTakenSince(seed), 5);
    // Losing the item 14 in slot 0 costs one heat sink, 10 to 9.
    EXPECT_EQ(mech->heatSinks, 9);
    EXPECT_EQ(mech->slots[kLocLeftTorso][1].item, 0);
    EXPECT_EQ(mech->slots[kLocLeftTorso][2].item, 0);
    EXPECT_EQ(mech->slots[kLocLeftTorso][3].item, 19);
    EXPECT_EQ(reportText(), "T258: 12 -> 3 T298  -T288 N14 -> T290 (-9 T292)\n  -T288 N19 -> T290\n  -T288 N19 -> T290\n");
}

TEST_F(CriticalsTest, HitsStopWhenTheUsableSlotsRunOut) {
    UnitRecord* mech = addMech(1);
    setSlots(*mech, kLocRightTorso, {19, 0});
    // A 10 gives two hits. Once the single item 19 is gone no usable slot is left, so the second
    // hit draws nothing and reports T299: 2 dice + 1 pick = 3 draws.
    const uint32_t seed = seedFor({roll(10), pick(0, 1)});
    EXPECT_FALSE(rollCriticalHits(mech, kLocRightTorso, report()));
    EXPECT_EQ(drawsTakenSince(seed), 3);
    EXPECT_EQ(reportText(), "T258: 10 -> 2 T298  -T288 N19 -> T290\nT299");
}

// The rear index rolls on the right torso, and picking the first of its two usable slots costs a
// heat sink.
TEST_F(CriticalsTest, RearIndexRollsForItsFrontLocation) {
    UnitRecord* mech = addMech(1);
    seedDice({roll(8), pick(0, 2)});
    EXPECT_FALSE(rollCriticalHits(mech, kLocRightTorsoRear, report()));
    EXPECT_EQ(mech->heatSinks, 9);
}

// Slot 5 of the right torso also holds engine item 2.
TEST_F(CriticalsTest, EngineTakesThreeHits) {
    UnitRecord* mech = addMech(1);
    mech->slots[kLocRightTorso][5] = {2, 0};
    // Each engine hit raises the state of the engine slots in both torsos together, 256 then 257,
    // whichever torso was hit; the third hit destroys the unit with reason 2.
    EXPECT_FALSE(killBauteil(mech, kLocCentreTorso, 2, report()));
    for (int32_t s : {0, 1, 2, 7, 8, 9}) EXPECT_EQ(mech->slots[kLocCentreTorso][s].state, 256);
    EXPECT_EQ(mech->slots[kLocRightTorso][5].state, 256);
    EXPECT_FALSE(killBauteil(mech, kLocRightTorso, 2, report()));
    for (int32_t s : {0, 1, 2, 7, 8, 9}) EXPECT_EQ(mech->slots[kLocCentreTorso][s].state, 257);
    EXPECT_TRUE(hasUsableSlot(mech, kLocCentreTorso));
    EXPECT_EQ(reportText(), "  -1. T273\n  -2. T273\n");
    EXPECT_TRUE(killBauteil(mech, kLocCentreTorso, 2, report()));
    EXPECT_EQ(removalReason(1), 2);
}

TEST_F(CriticalsTest, GyroAndSensorsTakeTwoHits) {
    UnitRecord* mech = addMech(1);
    // One gyro hit marks slots 3 to 6 at 256. It raises the piloting target to 8 and queues one
    // piloting roll with modifier 103 and reason 277.
    EXPECT_FALSE(killBauteil(mech, kLocCentreTorso, 3, report()));
    for (int32_t s = 3; s <= 6; ++s) EXPECT_EQ(mech->slots[kLocCentreTorso][s].state, 256);
    EXPECT_EQ(getPilotingTarget(mech, 0), 8);
    ASSERT_NE(pending(mech), nullptr);
    EXPECT_EQ(pending(mech)->entries[0].modifier, 103);
    EXPECT_EQ(pending(mech)->entries[0].reason, 277);
    EXPECT_EQ(reportText(), "T276");

    // Item 4 sits in head slots 1 and 4. Its first hit queues no further roll, and its second
    // destroys the unit with reason 4.
    EXPECT_FALSE(killBauteil(mech, kLocHead, 4, report()));
    EXPECT_EQ(mech->slots[kLocHead][1].state, 256);
    EXPECT_EQ(mech->slots[kLocHead][4].state, 256);
    EXPECT_EQ(pending(mech)->count, 1);
    EXPECT_TRUE(killBauteil(mech, kLocHead, 4, report()));
    EXPECT_EQ(removalReason(1), 4);

    UnitRecord* second = addMech(2);
    second->statusMarks[kMarkProne] = 1;
    // A prone mech gets no queued roll, and a second gyro hit destroys it with reason 4 as well.
    EXPECT_FALSE(killBauteil(second, kLocCentreTorso, 3, report()));
    EXPECT_EQ(pending(second), nullptr);
    EXPECT_TRUE(killBauteil(second, kLocCentreTorso, 3, report()));
    EXPECT_EQ(removalReason(2), 4);
}

TEST_F(CriticalsTest, HipAndLegActuatorsCostWalkingPoints) {
    UnitRecord* mech = addMech(1);
    // Walk points go 3, 2, 0 over hip, actuator, hip, and the last actuator leaves 0 instead of
    // going below. The queued rolls alternate 102/282 for hips and 101/284 for actuators.
    EXPECT_FALSE(killBauteil(mech, kLocRightLeg, 6, report()));
    EXPECT_EQ(mech->walkPoints, 3);
    EXPECT_EQ(reportText(), "  -T281 (3 BP)\n");
    EXPECT_FALSE(killBauteil(mech, kLocRightLeg, 8, report()));
    EXPECT_EQ(mech->walkPoints, 2);
    EXPECT_FALSE(killBauteil(mech, kLocLeftLeg, 6, report()));
    EXPECT_EQ(mech->walkPoints, 0);
    EXPECT_FALSE(killBauteil(mech, kLocLeftLeg, 9, report()));
    EXPECT_EQ(mech->walkPoints, 0);
    const PendingPilotingRolls* rolls = pending(mech);
    ASSERT_NE(rolls, nullptr);
    ASSERT_EQ(rolls->count, 4);
    const int32_t expected[4][2] = {{102, 282}, {101, 284}, {102, 282}, {101, 284}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rolls->entries[i].modifier, expected[i][0]);
        EXPECT_EQ(rolls->entries[i].reason, expected[i][1]);
    }
}

TEST_F(CriticalsTest, EquipmentLossesWithTheirSideEffects) {
    // layout is written from slot 0 into an emptied location; clearedSlots must end with item 0
    // and destroyed state, and keptSlots keep their item.
    struct Case {
        const char* name;
        int32_t location;
        std::vector<int32_t> layout;
        int32_t item;
        int32_t heatSinks;
        int32_t jumpPoints;
        std::vector<int32_t> clearedSlots;
        std::vector<int32_t> keptSlots;
        const char* text;
    };
    // The rows fix how many slots one hit clears: three for a double heat sink, two for a Clan
    // one, four for item 32 at the end of a twelve-slot location and three for item 50. Both heat
    // sink kinds cost 2, 10 to 8, while life support (5) and the arm actuator (12) clear no slot.
    const Case cases[] = {
        {"double heat sink", kLocLeftTorso, {19, 15, 15, 15, 15}, 15, 8, 3, {1, 2, 3}, {0, 4},
         "  -T288 N15 -> T290 (-8 T292)\n"},
        {"Clan double heat sink", kLocLeftTorso, {89, 89, 89}, 89, 8, 3, {0, 1}, {2},
         "  -T288 N89 -> T290 (-8 T292)\n"},
        {"jump jet", kLocRightLeg, {6, 7, 8, 9, 100}, 100, 10, 2, {4}, {0, 3}, "  -T288 N100 -> T290 (2 T291)\n"},
        {"ten-slot weapon at the end of a location", kLocRightTorso, {14, 14, 0, 0, 0, 0, 0, 0, 32, 32, 32, 32}, 32, 10,
         3, {8, 9, 10, 11}, {0, 1}, "  -T288 N32 -> T290\n"},
        {"size the designer computes", kLocRightTorso, {19, 50, 50, 50, 19}, 50, 10, 3, {1, 2, 3}, {0, 4},
         "  -T288 N50 -> T290\n"},
        {"spent without explosion", kLocRightTorso, {178}, 178, 10, 3, {0}, {}, "T287"},
        {"life support", kLocHead, {5, 4, 1, 0, 4, 5}, 5, 10, 3, {}, {0}, "T285"},
        {"arm actuator", kLocLeftArm, {10, 11, 12, 13}, 12, 10, 3, {}, {2}, "T286"},
    };
    for (const Case& c : cases) {
        UnitRecord* mech = addMech(1);
        // The location is emptied first so only the layout's items are in it.
        for (CriticalSlot& slot : mech->slots[c.location]) slot = {0, 0};
        for (std::size_t s = 0; s < c.layout.size(); ++s) mech->slots[c.location][s] = {c.layout[s], 0};
        const UnitRecord before = *mech;
        const uint32_t seed = seedFor({});
        EXPECT_FALSE(killBauteil(mech, c.location, c.item, report())) << c.name;
        // Losing a named item draws no dice.
        EXPECT_EQ(drawsTakenSince(seed), 0) << c.name;
        EXPECT_EQ(mech->heatSinks, c.heatSinks) << c.name;
        EXPECT_EQ(mech->jumpPoints, c.jumpPoints) << c.name;
        for (int32_t s : c.clearedSlots) {
            EXPECT_EQ(mech->slots[c.location][s].item, 0) << c.name << " slot " << s;
            EXPECT_EQ(mech->slots[c.location][s].state, kSlotDestroyed) << c.name << " slot " << s;
        }
        for (int32_t s : c.keptSlots) EXPECT_EQ(mech->slots[c.location][s].item, c.layout[s]) << c.name << " slot " << s;
        // Every other location must be byte for byte as before.
        for (int32_t l = 0; l < kLocationCount; ++l) {
            if (l == c.location) continue;
            EXPECT_EQ(std::memcmp(before.slots[l], mech->slots[l], sizeof before.slots[l]), 0) << c.name << " loc " << l;
        }
        EXPECT_EQ(reportText(), c.text) << c.name;
        // clearWorld runs before the next row so addMech(1) gives a fresh mech.
        clearWorld();
    }
}

TEST_F(CriticalsTest, CockpitHitEndsTheUnit) {
    UnitRecord* mech = addMech(1);
    // A cockpit hit (item 1) destroys the unit with reason 3.
    EXPECT_TRUE(killBauteil(mech, kLocHead, 1, report()));
    EXPECT_EQ(removalReason(1), 3);
    EXPECT_EQ(unitState.removedUnits->slots[kLocHead][2].item, 0);
    EXPECT_EQ(reportText(), "T271");
}

TEST_F(CriticalsTest, AmmunitionHitExplodes) {
    UnitRecord* mech = addMech(1);
    mech->structure[kLocRightTorso] = 50;
    // Item 181 with state 2 sits in slot 3.
    mech->slots[kLocRightTorso][3] = {181, 2};
    seedDice({roll(5), roll(12)});
    EXPECT_FALSE(killBauteil(mech, kLocRightTorso, 181, report()));
    // The explosion takes 20 structure, 50 to 30, and costs the pilot 2 hits.
    EXPECT_EQ(mech->structure[kLocRightTorso], 30);
    EXPECT_EQ(mech->pilotHits, 2);
    EXPECT_EQ(reportText().substr(0, 31), "  -T288 N181 -> T289\n-T263: 20\n");
}

TEST_F(CriticalsTest, MissingItemIsLoggedAndChangesNothing) {
    UnitRecord* mech = addMech(1);
    const UnitRecord before = *mech;
    // Item 33 is not in the left torso and location 11 lies outside the mech. Both calls return
    // false, leave the record unchanged, and log the miss.
    EXPECT_FALSE(killBauteil(mech, kLocLeftTorso, 33, report()));
    EXPECT_FALSE(killBauteil(mech, 11, 14, report()));
    EXPECT_EQ(std::memcmp(&before, mech, sizeof before), 0);
    EXPECT_TRUE(logHas("Bauteil nicht gefunden !!! Etwas ist schief gelaufen !!!\nkillBauteil done\n"));
}

// ---- Vehicles --------------------------------------------------------------------

TEST_F(CriticalsTest, BestVehicleWeaponIsTheFirstHeaviest) {
    // -1 means no weapon was found.
    UnitRecord* tank = addVehicle(1, kUnitTracked, true);
    EXPECT_EQ(findBestVehicleWeapon(tank), -1);
    flatSlot(*tank, 1) = {14, 0};
    flatSlot(*tank, 2) = {19, 0};
    flatSlot(*tank, 3) = {19, 0};
    // Against item 14 the first of two item-19 slots wins, slot 2. Item 32 then outranks 19, and
    // again the first of its two copies, slot 4, wins.
    EXPECT_EQ(findBestVehicleWeapon(tank), 2);
    flatSlot(*tank, 4) = {32, 0};
    flatSlot(*tank, 6) = {32, 0};
    EXPECT_EQ(findBestVehicleWeapon(tank), 4);
    // Past the flat run of a 40-ton vehicle (13 slots) nothing counts.
    UnitRecord* small = addVehicle(2, kUnitTracked, false);
    flatSlot(*small, 13) = {32, 0};
    EXPECT_EQ(findBestVehicleWeapon(small), -1);
}

// Each row rolls 8, then one die picks the effect for the vehicle kind; a non-negative reason
// means the vehicle is destroyed with that reason.
TEST_F(CriticalsTest, VehicleCriticalTable) {
    struct Case {
        int32_t kind;
        int32_t die;
        int32_t reason;
        const char* text;
    };
    const Case cases[] = {
        {kUnitTracked, 1, -1, "T258: 8 -> T297T300"},  {kUnitTracked, 2, -1, "T258: 8 -> T297T214 (N32) T301\n"},
        {kUnitTracked, 3, -1, "T258: 8 -> T297T302"},  {kUnitTracked, 4, 6, "T258: 8 -> T297T303"},
        {kUnitTracked, 5, 7, "T258: 8 -> T297T304"},   {kUnitTracked, 6, 8, "T258: 8 -> T297T305"},
        {kUnitVtol, 1, 9, "T258: 8 -> T297T306"},      {kUnitVtol, 2, -1, "T258: 8 -> T297T214 (N32) T301\n"},
        {kUnitVtol, 3, -1, "T258: 8 -> T297T302\n"},   {kUnitVtol, 4, 9, "T258: 8 -> T297T306"},
        {kUnitVtol, 5, 7, "T258: 8 -> T297T304"},      {kUnitVtol, 6, 8, "T258: 8 -> T297T305"},
    };
    for (const Case& c : cases) {
        UnitRecord* vehicle = addVehicle(1, c.kind, true);
        // Items 19 and 32 give the jam rows a weapon; 32 outranks 19, so slot 4 is the one jammed.
        flatSlot(*vehicle, 2) = {19, 0};
        flatSlot(*vehicle, 4) = {32, 0};
        const uint32_t seed = seedFor({roll(8), die(c.die)});
        EXPECT_EQ(rollVehicleCriticals(vehicle, report()), c.reason >= 0) << c.kind << "/" << c.die;
        // Three draws: the two dice of the roll and the one effect die.
        EXPECT_EQ(drawsTakenSince(seed), 3) << c.kind << "/" << c.die;
        EXPECT_EQ(removalReason(1), c.reason) << c.kind << "/" << c.die;
        EXPECT_EQ(reportText(), c.text) << c.kind << "/" << c.die;
        if (c.reason < 0) {
            // By die: 1 marks the vehicle unconscious and stunned for 3 turns, 2 jams slot 4 for 2
            // turns, and 3 drops walk points from 5 to 0.
            EXPECT_EQ(vehicle->statusMarks[kMarkUnconscious], c.die == 1 ? 1 : 0);
            EXPECT_EQ(vehicleStunnedTurns(*vehicle), c.die == 1 ? 3 : 0);
            EXPECT_EQ(vehicleJammedTurns(*vehicle), c.die == 2 ? 2 : 0);
            EXPECT_EQ(vehicleJammedSlot(*vehicle), c.die == 2 ? 4 : 0);
            EXPECT_EQ(vehicle->walkPoints, c.die == 3 ? 0 : 5);
        }
        clearWorld();
    }
}

TEST_F(CriticalsTest, VehicleCriticalCountsAndNoEffectBelowEight) {
    UnitRecord* tank = addVehicle(1, kUnitTracked, false);
    uint32_t seed = seedFor({roll(7)});
    EXPECT_FALSE(rollVehicleCriticals(tank, report()));
    EXPECT_EQ(drawsTakenSince(seed), 2);
    EXPECT_EQ(reportText(), "T258: 7 -> T293");

    // The report state is zeroed so the second roll's text stands alone.
    std::memset(&reportState, 0, sizeof reportState);
    // A 12 gives three effect dice, so 2 + 3 = 5 draws, with die 3 each time.
    seed = seedFor({roll(12), die(3), die(3), die(3)});
    EXPECT_FALSE(rollVehicleCriticals(tank, report()));
    EXPECT_EQ(drawsTakenSince(seed), 5);
    EXPECT_EQ(reportText(), "T258: 12 -> 3 T298T302T302T302");
}

TEST_F(CriticalsTest, WeaponJamWithoutAWeaponJamsNothing) {
    UnitRecord* tank = addVehicle(1, kUnitTracked, false);
    const UnitRecord before = *tank;
    seedDice({roll(9), die(2)});
    EXPECT_FALSE(rollVehicleCriticals(tank, report()));
    // With no weapon the slots stay byte for byte the same and no jam text follows.
    EXPECT_EQ(std::memcmp(before.slots, tank->slots, sizeof before.slots), 0);
    EXPECT_EQ(reportText(), "T258: 9 -> T297");
}

// Die 3 immobilises the VTOL at level 9; the 12 after it passes the landing roll and brings it
// down to level 6.
TEST_F(CriticalsTest, ImmobilisedVtolInTheAirLandsOrFalls) {
    UnitRecord* vtol = addVehicle(1, kUnitVtol, true);
    vtol->level = 9;
    seedDice({roll(8), die(3), roll(12)});
    EXPECT_FALSE(rollVehicleCriticals(vtol, report()));
    EXPECT_EQ(vtol->level, 6);
    EXPECT_EQ(vtol->walkPoints, 0);
    EXPECT_EQ(reportText(), "T258: 8 -> T297T302\fT3075, T72 12T308");

    clearWorld();
    vtol = addVehicle(1, kUnitVtol, true);
    vtol->tonnage = 10;
    vtol->level = 7;
    // Failed: the fall from one level up, 2 damage on the front.
    seedDice({roll(8), die(3), roll(2), die(1), roll(7)});
    // The roll of 2 fails, so the VTOL falls from level 7 to ground 6 and the front armour drops
    // 10 to 8.
    EXPECT_FALSE(rollVehicleCriticals(vtol, report()));
    EXPECT_EQ(vtol->level, 6);
    EXPECT_EQ(vtol->armour[kVehFront], 8);
    EXPECT_EQ(reportText(), "T258: 8 -> T297T302\fT3075, T72 2T309T355 2\n");
}

}  // namespace
}  // namespace damage_test
