/*
 * Checks how a phase start marks units done and resets their fields, and how active units are
 * counted, found and focused by the camera. A table of cases prepares unit 1000 in every list,
 * sets options and seats, and calls setAllAktiveUnitsOn with a phase number. Each case then checks
 * the done flag and mark kMarkNetzbewegen in every list. Other tests dirty a unit's fields and
 * look at what each phase start clears or restores. The FocusTest cases build list 1 in a known
 * order and follow goToFirstAktiveUnit and goToNextAktiveUnit through the focused id, the calls
 * they record, the log and the camera flight.
 */
#include "phase_fixture.h"

using namespace phase_test;

namespace {

// The unit under test is 1000 of player 0; player 1 owns unit 1001 as a
// target. Seats: player 0 at this machine unless a case moves him.
struct MarkCase {
    // Also used as the generated test name, so each name must be unique and made only of letters,
    // digits and underscores.
    const char* name;
    int32_t phase;
    void (*prepare)(UnitRecord& unit);  // applied to every copy of unit 1000
    void (*world)();                     // options and seats
    // Expected done flag after the phase start. The test first sets the opposite value, so a case
    // passes only if the phase start writes the flag itself.
    uint8_t done;
    // Expected value of mark kMarkNetzbewegen. The test sets it to 1 first, so 0 means the phase
    // start cleared it. Only the two cases with a remote hit target expect it kept.
    uint8_t netzbewegen;
};

void nothing(UnitRecord&) {}
void noWorld() {}
// This machine is the server, and player 0, the owner of unit 1000, is not seated here.
void remoteOwnerInNetwork() {
    netRole.isServer = 1;
    seatState.localPlayers[0] = 0;
}

const MarkCase kMarkCases[] = {
    // Movement: units that cannot or may not move here are done.
    {"MoveReady", 1, nothing, noWorld, 0, 0},
    {"MoveNoPoints", 1, [](UnitRecord& u) { u.walkPoints = 0; }, noWorld, 1, 0},
    {"MoveJumpOnly", 1, [](UnitRecord& u) { u.walkPoints = 0; u.jumpPoints = 3; }, noWorld, 0, 0},
    {"MoveShutDown", 1, [](UnitRecord& u) { u.statusMarks[kMarkShutDown] = 1; }, noWorld, 1, 0},
    {"MoveUnconscious", 50, [](UnitRecord& u) { u.statusMarks[kMarkUnconscious] = 1; }, noWorld, 1, 0},
    {"MoveBuilding", 1, [](UnitRecord& u) { u.kind = kUnitBuilding; }, noWorld, 1, 0},
    {"MoveMineMarker", 1, [](UnitRecord& u) { u.kind = kUnitMineMarker; }, noWorld, 1, 0},
    {"MoveRemoteInNetwork", 1, nothing, remoteOwnerInNetwork, 1, 0},
    {"MoveRemoteMovesAtOnce", 1, nothing,
     [] {
         // Same remote owner, but with movement acting at once the unit stays active.
         remoteOwnerInNetwork();
         seatState.optionFlags[kOptMovmentActsAtOnce] = 1;
     },
     0, 0},
    {"MoveRemoteWithoutNetwork", 1, nothing, [] { seatState.localPlayers[0] = 0; }, 0, 0},
    {"MoveRemoteOnAClient", 1, nothing,
     [] {
         // On a client, a remote owner's unit is done for movement. Compare the server case above
         // and the case without a network.
         netRole.isClient = 1;
         seatState.localPlayers[0] = 0;
     },
     1, 0},
    // Reaction: only what can twist a torso or a turret.
    {"ReactionStandingMechWithoutWeapons", 2, nothing, noWorld, 0, 0},
    {"ReactionProneMech", 2, [](UnitRecord& u) { u.statusMarks[kMarkProne] = 1; }, noWorld, 1, 0},
    {"ReactionShutDownMech", 2, [](UnitRecord& u) { u.statusMarks[kMarkShutDown] = 1; }, noWorld, 1, 0},
    {"ReactionTankWithTurret", 2, [](UnitRecord& u) { u.kind = kUnitTracked; u.structure[kVehTurret] = 3; },
     noWorld, 0, 0},
    {"ReactionTankTurretGone", 2, [](UnitRecord& u) { u.kind = kUnitTracked; u.structure[kVehTurret] = 0; },
     noWorld, 1, 0},
    {"ReactionTankTurretLocked", 2,
     [](UnitRecord& u) {
         // An intact turret that is locked counts like no turret, so the wheeled vehicle is done.
         u.kind = kUnitWheeled;
         u.structure[kVehTurret] = 3;
         vehicleTurretLocked(u) = 1;
     },
     noWorld, 1, 0},
    // A computer seat twists no torso: its weapon choice sets the torso facing.
    {"ReactionComputerPlayer", 2, nothing, [] { seatState.computerPlayers[0] = 1; }, 1, 0},
    {"ReactionVtol", 2, [](UnitRecord& u) { u.kind = kUnitVtol; u.structure[kVehTurret] = 3; }, noWorld, 1, 0},
    {"ReactionInfantry", 2, [](UnitRecord& u) { u.kind = kUnitInfantryFirst; }, noWorld, 1, 0},
    // Weapon declaration: a unit without anything to fire is done.
    {"WeaponsNone", 3, nothing, noWorld, 1, 0},
    {"WeaponsListed", 3, armWithLaser, noWorld, 0, 0},
    {"WeaponsPhysicalInEngage", 3, nothing,
     [] {
         // With impacts resolved in the engage phase and an enemy ahead, even an unarmed unit
         // stays active in weapon declaration.
         seatState.optionFlags[kOptDoImpactsInEngage] = 1;
         placeEnemyAhead(1000, 1001);
     },
     0, 0},
    {"WeaponsRamming", 3,
     [](UnitRecord& u) {
         // Armed, but a ramming unit declares no weapons, so it is done.
         armWithLaser(u);
         u.statusMarks[kMarkRamming] = 1;
     },
     noWorld, 1, 0},
    {"WeaponsAfterAccident", 3,
     [](UnitRecord& u) {
         armWithLaser(u);
         u.statusMarks[kMarkMoveAccident] = 1;
     },
     noWorld, 1, 0},
    {"WeaponsRemoteInNetwork", 3, armWithLaser, remoteOwnerInNetwork, 1, 0},
    {"WeaponsRemoteTakingTurns", 3, armWithLaser,
     [] {
         // With the player change on attack, a remote owner's armed unit stays active on the
         // server.
         remoteOwnerInNetwork();
         seatState.optionFlags[kOptPlayerChangeOnAttack] = 1;
     },
     0, 0},
    // Physical declaration: computer players never act here.
    {"PhysicalPossible", 4, nothing, [] { placeEnemyAhead(1000, 1001); }, 0, 0},
    {"PhysicalEnemyNotAdjacent", 4, nothing, everyoneAtWar, 1, 0},
    {"PhysicalNone", 4, nothing, noWorld, 1, 0},
    {"PhysicalClubToPickUp", 4, wholeArms, [] { woodsUnder(1000); }, 0, 0},
    {"PhysicalNoClubInTheOpen", 4, wholeArms, noWorld, 1, 0},
    {"PhysicalComputerPlayer", 4, nothing,
     [] {
         // The enemy is ahead, as in PhysicalPossible, but the computer seat makes the unit done.
         placeEnemyAhead(1000, 1001);
         seatState.computerPlayers[0] = 1;
     },
     1, 0},
    // Resolution: units with declared shots act; a rammer acts as well.
    {"FireWithShots", 30, [](UnitRecord& u) { u.shotCount[0] = 2; }, noWorld, 0, 0},
    {"FireWithoutShots", 30, nothing, noWorld, 1, 0},
    {"FireMineMarker", 30, [](UnitRecord& u) { u.kind = kUnitMineMarker; u.shotCount[0] = 1; }, noWorld, 1, 0},
    {"FireRammerWithoutImpacts", 30, [](UnitRecord& u) { u.statusMarks[kMarkRamming] = 1; }, noWorld, 1, 0},
    {"FireRammerWithImpacts", 30, [](UnitRecord& u) { u.statusMarks[kMarkRamming] = 1; },
     [] { seatState.optionFlags[kOptDoImpactsInEngage] = 1; }, 0, 0},
    {"PhysicalFireRammer", 32, [](UnitRecord& u) { u.statusMarks[kMarkRamming] = 1; }, noWorld, 0, 0},
    // Hit phases: a block is replayed where its target's owner sits.
    {"HitsAtLocalTarget", 40,
     [](UnitRecord& u) {
         // Block 1 is aimed at unit 1001, and its owner, player 1, is seated here, so the replay
         // is this machine's.
         u.target[1] = 1001;
         u.savedShotCount[1] = 1;
     },
     [] { seatState.localPlayers[1] = 1; }, 0, 0},
    {"HitsAtRemoteTarget", 40, [](UnitRecord& u) { u.target[0] = 1001; u.savedShotCount[0] = 1; }, noWorld, 1, 1},
    {"HitsAtComputerTarget", 40, [](UnitRecord& u) { u.target[0] = 1001; u.savedShotCount[0] = 1; },
     [] { seatState.computerPlayers[1] = 1; }, 1, 0},
    {"HitsAtHex", 40, [](UnitRecord& u) { u.target[1] = kTargetWoodsFire; }, noWorld, 0, 0},
    {"HitsWithoutTarget", 40, nothing, noWorld, 1, 0},
    {"PhysicalHitsSecondBlockIgnored", 42, [](UnitRecord& u) { u.target[1] = kTargetWoodsFire; }, noWorld, 1, 0},
    {"PhysicalHitsAtRemoteTarget", 42, [](UnitRecord& u) { u.target[0] = 1001; }, noWorld, 1, 1},
    // Deployment: only units with a start zone, placed where their owner sits.
    {"DeployWithZone", 19, [](UnitRecord& u) { u.startZone = 0; }, noWorld, 0, 0},
    {"DeployWithoutZone", 63, nothing, noWorld, 1, 0},
    {"DeployRemote", 19, [](UnitRecord& u) { u.startZone = 1; }, [] { seatState.localPlayers[0] = 0; }, 1, 0},
    {"DeployRemoteByMail", 19, [](UnitRecord& u) { u.startZone = 1; },
     [] {
         // In a mail game a remote owner's unit still deploys here. Compare DeployRemote.
         seatState.localPlayers[0] = 0;
         seatState.emailGame = 1;
     },
     0, 0},
    // Move replay and all other modes.
    {"ReplayWithMoves", 49, [](UnitRecord& u) { u.shotCount[0] = 1; }, noWorld, 0, 0},
    {"ReplayWithoutMoves", 49, nothing, noWorld, 1, 0},
    {"OtherModeAllActive", 7, [](UnitRecord& u) { u.statusMarks[kMarkShutDown] = 1; }, noWorld, 0, 0},
};

class MarkTest : public PhaseWorld, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarkTest, DoneMarkAtPhaseStart) {
    const MarkCase& c = GetParam();
    // Seats player 0 here before world() runs, so a case's world can take the seat away again.
    seatState.localPlayers[0] = 1;
    addUnit(1000, 0);
    addUnit(1001, 1);
    changeUnit(1000, [&](UnitRecord& u) {
        u.done = 1 - c.done;
        u.statusMarks[kMarkNetzbewegen] = 1;
        c.prepare(u);
    });
    c.world();

    setAllAktiveUnitsOn(c.phase);

    // Every list copy must agree. A phase start that updates only the list it counts in would fail
    // on the others.
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        const UnitRecord* unit = unitIn(list, 1000);
        EXPECT_EQ(unit->done, c.done) << "list " << list;
        EXPECT_EQ(unit->statusMarks[kMarkNetzbewegen], c.netzbewegen) << "list " << list;
    }
}

// Names each instance after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(Table, MarkTest, ::testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhaseWorld, PhaseStartsResetTheirFields) {
    addUnit(1000, 0);
    // Re-applied before each phase start, so every phase is checked from the same dirty values.
    auto dirty = [](UnitRecord& u) {
        u.standUpAttempts = 1;
        u.moveMode = kMoveRun;
        u.hexesMoved = 4;
        u.sequenceState = 3;
        u.shotCount[0] = 5;
        u.shotCount[1] = 6;
        u.savedShotCount[0] = 2;
        u.savedShotCount[1] = 3;
        u.statusMarks[kMarkMoveAccident] = 1;
        u.statusMarks[kMarkAmsUsed] = 1;
    };
    changeUnit(1000, dirty);
    setAllAktiveUnitsOn(kModeMovement);
    const UnitRecord* unit = unitIn(2, 1000);
    EXPECT_EQ(unit->standUpAttempts, 0);
    EXPECT_EQ(unit->moveMode, kMoveNone);
    EXPECT_EQ(unit->hexesMoved, 0);
    EXPECT_EQ(unit->sequenceState, 0);
    EXPECT_EQ(unit->shotCount[0], 0);
    // Movement clears block 0's count and leaves block 1 at 6.
    EXPECT_EQ(unit->shotCount[1], 6);
    EXPECT_EQ(unit->statusMarks[kMarkMoveAccident], 0);

    changeUnit(1000, dirty);
    setAllAktiveUnitsOn(kModeWeaponDeclaration);
    EXPECT_EQ(unit->shotCount[1], 0);
    EXPECT_EQ(unit->savedShotCount[0], 0);
    EXPECT_EQ(unit->savedShotCount[1], 0);

    changeUnit(1000, dirty);
    setAllAktiveUnitsOn(kModeWeaponFire);
    EXPECT_EQ(unit->statusMarks[kMarkAmsUsed], 0);
    EXPECT_EQ(unit->sequenceState, 0);
    // Weapon fire clears the AMS mark and the sequence state but keeps the declared count of 5.
    EXPECT_EQ(unit->shotCount[0], 5);

    changeUnit(1000, dirty);
    setAllAktiveUnitsOn(kModeWeaponHits);
    // Weapon hits copy the saved counts 2 and 3 back into both blocks.
    EXPECT_EQ(unit->shotCount[0], 2);
    EXPECT_EQ(unit->shotCount[1], 3);

    changeUnit(1000, dirty);
    setAllAktiveUnitsOn(kModePhysicalHits);
    EXPECT_EQ(unit->shotCount[0], 2);
    // Physical hits restore block 0 from its saved 2 and zero block 1.
    EXPECT_EQ(unit->shotCount[1], 0);
}

TEST_F(PhaseWorld, PhaseStartRelightsTheUnitsOfListZero) {
    addUnit(1000, 0);
    addUnit(1001, 1);
    setAllAktiveUnitsOn(kModeReaction);
    // Units added later come first in a list. So 1001, added after 1000, is relit first.
    EXPECT_EQ(calls, (std::vector<std::string>{"relight(1001)", "relight(1000)"}));
}

TEST_F(PhaseWorld, ActiveUnitsAreCountedInTheListOfThePhase) {
    addUnit(1000, 1);
    addUnit(1001, 1);
    addUnit(1002, 0);
    for (int32_t id : {1000, 1001}) changeUnit(id, [](UnitRecord& u) { u.done = 1; });
    // Both units are done in every list. Here 1000 is made active in list 1 only, and 1001 is kept
    // done but marked.
    unitIn(1, 1000)->done = 0;
    unitIn(1, 1001)->statusMarks[kMarkNetzbewegen] = 1;

    EXPECT_EQ(countActiveUnits(1, kModeMovement), 2) << "a done unit with mark 9 counts";
    EXPECT_TRUE(findActiveUnitOfPlayer(1, kModeMovement));
    EXPECT_EQ(countActiveUnits(1, kModeWeaponFire), 0) << "resolution looks at list 0";
    EXPECT_FALSE(findActiveUnitOfPlayer(1, kModeWeaponFire));
    unitIn(0, 1001)->done = 0;
    EXPECT_EQ(countActiveUnits(1, kModeWeaponFire), 1);
    // Phase number 230 counts the same undone copy in list 0 as weapon fire.
    EXPECT_EQ(countActiveUnits(1, 230), 1);
    EXPECT_TRUE(findActiveUnitOfPlayer(1, kModePhysicalFire));
    EXPECT_EQ(countActiveUnits(0, kModeMovement), 1);
    // A player number of -1 or 4 owns nothing here, so both calls find no unit.
    EXPECT_EQ(countActiveUnits(-1, kModeMovement), 0);
    EXPECT_FALSE(findActiveUnitOfPlayer(4, kModeMovement));
}

TEST_F(PhaseWorld, HitReplaysAreFoundForTheTargetsOwnerOnly) {
    addUnit(1000, 0);
    addUnit(1001, 1);
    UnitRecord* shooter = unitIn(0, 1000);
    shooter->target[0] = 1001;
    shooter->shotCount[0] = 1;
    seatState.localPlayers[1] = 1;

    EXPECT_TRUE(findActiveUnitOfPlayer(1, kModeWeaponHits));
    EXPECT_FALSE(findActiveUnitOfPlayer(0, kModeWeaponHits)) << "not seated here";
    seatState.localPlayers[0] = 1;
    // Player 0 is now seated too, but a hit replay belongs to the owner of the target, who is
    // player 1.
    EXPECT_FALSE(findActiveUnitOfPlayer(0, kModeWeaponHits)) << "the shots hit player 1";

    shooter->done = 1;
    EXPECT_FALSE(findActiveUnitOfPlayer(1, kModeWeaponHits));
    shooter->statusMarks[kMarkNetzbewegen] = 1;
    // A done shooter counts again once it has mark kMarkNetzbewegen.
    EXPECT_TRUE(findActiveUnitOfPlayer(1, kModeWeaponHits));

    // Block 1 counts in the weapon hit phase only.
    shooter->shotCount[0] = 0;
    shooter->target[1] = 1001;
    shooter->shotCount[1] = 1;
    EXPECT_TRUE(findActiveUnitOfPlayer(1, kModeWeaponHits));
    EXPECT_FALSE(findActiveUnitOfPlayer(1, kModePhysicalHits));

    // A hex target is replayed for whoever sees the hex.
    shooter->target[1] = kTargetHexFire;
    shooter->hexTarget[1][0] = 7;
    shooter->hexTarget[1][1] = 2;
    EXPECT_FALSE(findActiveUnitOfPlayer(0, kModeWeaponHits));
    visibilityState.seenHexMap[7 * kSeenMapRows + 2] = 1;
    // Hex (7,2) of the hex target is marked seen in the map, so player 0 now gets the replay.
    EXPECT_TRUE(findActiveUnitOfPlayer(0, kModeWeaponHits));
}

class FocusTest : public PhaseWorld {
protected:
    void SetUp() override {
        PhaseWorld::SetUp();
        // Focus follows the units of the player being viewed, player 1. The x values 4, 5 and 6
        // tell the units apart where they are flown to.
        phaseState.viewPlr = 1;
        // List 1 from the head: 1003 (player 0), 1002, 1001, 1000 (player 1).
        addUnit(1000, 1)->x = 4;
        addUnit(1001, 1)->x = 5;
        addUnit(1002, 1)->x = 6;
        addUnit(1003, 0);
    }

    // The eye aims 5 units past the target on every axis. Both speeds must be 0.08, and the flight
    // must be switched on.
    static void expectFlightTo(float x, float y, float z) {
        const CameraFlight& flight = interfaceState.cameraFlight;
        EXPECT_FLOAT_EQ(flight.targetGoal[0], x);
        EXPECT_FLOAT_EQ(flight.targetGoal[1], y);
        EXPECT_FLOAT_EQ(flight.targetGoal[2], z);
        EXPECT_FLOAT_EQ(flight.eyeGoal[0], x + 5.0f);
        EXPECT_FLOAT_EQ(flight.eyeGoal[1], y + 5.0f);
        EXPECT_FLOAT_EQ(flight.eyeGoal[2], z + 5.0f);
        EXPECT_FLOAT_EQ(flight.speed[0], 0.08f);
        EXPECT_FLOAT_EQ(flight.speed[1], 0.08f);
        EXPECT_EQ(flight.active, 1);
    }
};

TEST_F(FocusTest, FirstUnitToActIsSelectedAndFlownTo) {
    unitIn(1, 1002)->done = 1;
    goToFirstAktiveUnit();
    EXPECT_EQ(phaseState.lastFocusedUnitId, 1001);
    // Starting from the head, 1003 belongs to player 0 and 1002 is done, so 1001 is the first to
    // act.
    EXPECT_EQ(calls, (std::vector<std::string>{"selectHex(5,5)"}));
    expectFlightTo(5 * kColumnSpacing, 5.5f, 2.5f);
}

TEST_F(FocusTest, FirstOwnUnitWhenAllAreDone) {
    changeUnit(1000, [](UnitRecord& u) { u.done = 1; });
    changeUnit(1001, [](UnitRecord& u) { u.done = 1; });
    changeUnit(1002, [](UnitRecord& u) { u.done = 1; });
    goToFirstAktiveUnit();
    // With every unit of player 1 done, the first own unit from the head is taken, which is 1002.
    EXPECT_EQ(phaseState.lastFocusedUnitId, 1002);
}

TEST_F(FocusTest, WithoutOwnUnitsTheCameraGoesToHexTenTen) {
    phaseState.viewPlr = 2;
    phaseState.lastFocusedUnitId = 1000;
    goToFirstAktiveUnit();
    // Player 2 owns nothing, so the focused id is reset to -1. No hex is selected, and the camera
    // flies to hex (10,10).
    EXPECT_EQ(phaseState.lastFocusedUnitId, -1);
    EXPECT_TRUE(calls.empty());
    expectFlightTo(10 * kColumnSpacing, 10.0f, 5.0f);
}

TEST_F(FocusTest, NextUnitFollowsTheLastAndWrapsToTheFirst) {
    unitIn(1, 1001)->done = 1;
    phaseState.lastFocusedUnitId = 1002;
    goToNextAktiveUnit();
    // 1001 is done, so the next active unit after 1002 is 1000.
    EXPECT_EQ(phaseState.lastFocusedUnitId, 1000);
    goToNextAktiveUnit();
    // 1000 is the last in the list, so the search starts again at the head and logs that it did.
    EXPECT_EQ(phaseState.lastFocusedUnitId, 1002) << "the last active unit leads back to the first";
    EXPECT_TRUE(logHas("suche noch mal von vorne\n"));
}

TEST_F(FocusTest, NextUnitStartsOverWhenTheIdIsUnknownOrUnset) {
    phaseState.lastFocusedUnitId = 4242;
    goToNextAktiveUnit();
    EXPECT_EQ(phaseState.lastFocusedUnitId, 1002);
    // An unknown id falls back to the first active unit and logs it. An unset id of -1 gets the
    // same unit.
    EXPECT_TRUE(logHas("Id nicht gefunden -> gehe zur ersten aktiven Einheit\n"));
    phaseState.lastFocusedUnitId = -1;
    goToNextAktiveUnit();
    EXPECT_EQ(phaseState.lastFocusedUnitId, 1002);
}

TEST_F(FocusTest, NextUnitWithNothingLeftChangesNothing) {
    for (int32_t id : {1000, 1001, 1002}) changeUnit(id, [](UnitRecord& u) { u.done = 1; });
    phaseState.lastFocusedUnitId = 1001;
    goToNextAktiveUnit();
    // With no active unit, the focused id stays at 1001, nothing is selected, and an error line is
    // logged.
    EXPECT_EQ(phaseState.lastFocusedUnitId, 1001);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(logHas("FEHLER !!! goToNextAktiveUnit done\n"));
}

}  // namespace
