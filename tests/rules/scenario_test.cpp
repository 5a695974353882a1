// A whole exchange played headless through the rules' public functions: two
// mechs on a small map, a move planned with an undo and played back, a
// weapon declaration with to-hit numbers, its resolution into the damage
// list, the reports and the hit phase that shows them, and the lists rebuilt
// at the phase end. The same exchange run twice from the same seeds must end
// in the same bytes.

#include <vector>

#include "platform/bytes.h"
#include "resolution_fixture.h"

namespace resolution_test {
namespace {

constexpr int32_t kMover = 1;
constexpr int32_t kVictim = 2;
constexpr int32_t kJumper = 3;

// What one run leaves behind: the stored form of every unit of every list and
// of the removed units, the report buffers and the queued piloting rolls.
struct Outcome {
    std::vector<uint8_t> units;
    std::vector<uint8_t> reports;
    std::vector<int32_t> queuedRolls;
    bool criticalHit = false;
    bool fell = false;
};

class Scenario : public ResolutionWorld {
protected:
    void SetUp() override {
        ResolutionWorld::SetUp();
        seatState.optionFlags[kOptShowCompleteOwnMessages] = 1;
        phaseState.playerOrder[0] = 0;
        phaseState.playerOrder[1] = 1;
        phaseState.playerCount = 2;
    }

    // A medium-laser mech facing its enemy, and a mech whose armour is thin
    // and whose locations are full of heat sinks, so that hits reach the
    // structure and the criticals find something to destroy.
    void buildArmies() {
        mover = addMech(kMover, 0, 4, 1, 55);
        changeUnit(kMover, [](UnitRecord& u) {
            u.facing = u.torsoFacing = 0;
            for (int32_t s = 0; s < 4; ++s) u.slots[kLocRightTorso][s] = {18, 0};
            u.slots[kLocLeftTorso][0] = u.slots[kLocLeftTorso][1] = {35, 0};
            u.slots[kLocLeftTorso][2] = {181, 12};
            u.jumpPoints = 4;
        });
        addMech(kVictim, 1, 4, 7, 50);
        changeUnit(kVictim, [](UnitRecord& u) {
            u.facing = u.torsoFacing = 3;
            for (int32_t a = 0; a < kArmourLocationCount; ++a) u.armour[a] = 1;
            for (int32_t l = 0; l < kLocationCount; ++l) {
                u.structure[l] = u.maxStructure[l] = 12;
                for (int32_t s = 4; s < kSlotsPerLocation; ++s) u.slots[l][s] = {14, 0};
            }
        });
    }

    // Planning: two steps forward, the second taken back; then the confirmed
    // step is played back from the start with a fresh seed, as the game loop
    // does, and the copies in the other lists follow.
    void moveWithUndo() {
        phaseState.GameMode = 5;
        phaseState.aktPlr = phaseState.viewPlr = 0;
        interfaceState.selectedUnit = mover;
        movementState.moveStart = MoveStart{mover->x, mover->y, mover->level, mover->facing, mover->torsoFacing};
        movementState.movePointsLeft = getAllBPs(mover, 0);
        setUnitWorldPos(mover);
        movePathState.pathPointCount = 1;
        interfaceState.moveStepCount = 0;

        buildMoveOptions();
        doMoveOption(0, 1, 0);
        const int32_t afterFirst[2] = {mover->x, mover->y};
        buildMoveOptions();
        doMoveOption(0, 1, 1);
        ASSERT_EQ(interfaceState.moveStepCount, 2);
        ASSERT_NE(mover->y, afterFirst[1]);
        undoMoveStep();
        ASSERT_EQ(interfaceState.moveStepCount, 1);
        EXPECT_EQ(mover->x, afterFirst[0]);
        EXPECT_EQ(mover->y, afterFirst[1]);

        const MoveStart& start = movementState.moveStart;
        mover->x = start.x;
        mover->y = start.y;
        mover->level = start.level;
        mover->facing = start.facing;
        mover->torsoFacing = start.torsoFacing;
        movementState.moveSteps[0].seed = gameRand();
        movementState.movePointsLeft = getAllBPs(mover, 0);
        movePathState.firstStepAllowed = 1;
        mover->moveMode = kMoveWalk;
        const MoveStep step = movementState.moveSteps[0];
        ++mover->hexesMoved;
        gameSrand(static_cast<uint32_t>(step.seed));
        ASSERT_FALSE(isStepBlocked(mover, 0));
        const int32_t fromX = mover->x, fromY = mover->y, fromLevel = mover->level;
        doMoveStep(0, &step);
        EXPECT_FALSE(enterHex(fromX, fromY, fromLevel, step.option.code, mover, reportBufferOf(0)));
        EXPECT_EQ(mover->x, afterFirst[0]);
        EXPECT_EQ(mover->y, afterFirst[1]);
        interfaceState.moveStepCount = 0;
        updateUnitCopies(mover);
    }

    // The weapon declaration: every weapon that can reach fires, each shot
    // with its own fresh seed.
    void declareWeapons() {
        phaseState.GameMode = 3;
        interfaceState.actingUnit = mover;
        UnitRecord* victim = findUnitById(kVictim, 0);
        listWeaponOptions(mover);
        computeToHit(mover, victim, 1);
        ASSERT_GT(attackOptions.count, 0);
        mover->target[0] = kVictim;
        mover->sector[0] = static_cast<int16_t>(shotInfoState.attackSectorResult);
        mover->shotCount[0] = 0;
        for (int32_t i = 0; i < attackOptions.count; ++i) {
            const AttackOption& row = attackOptions.rows[i];
            mover->shots[0][mover->shotCount[0]++] = DeclaredShot{
                row.item, row.location, row.toHit, 1, row.damage, row.heat, 1, row.slotRef, gameRand(), 0};
        }
        updateUnitCopies(mover);
    }

    // A second attacker of player 0 next to the victim declares a jump attack
    // that its seed makes miss, so that it falls.
    void declareJumpAttack() {
        addMech(kJumper, 0, 4, 6, 60);
        changeUnit(kJumper, [](UnitRecord& u) {
            u.moveMode = kMoveJump;
            u.facing = 0;
            u.statusMarks[kMarkRamming] = 1;
            u.target[0] = kVictim;
        });
    }

    void resolveAndShow() {
        phaseState.GameMode = 31;
        phaseState.aktPlr = 0;
        for (int32_t id : {kMover, kJumper}) {
            UnitRecord* unit = findUnitById(id, 0);
            if (!unit) continue;
            interfaceState.actingUnit = unit;
            phaseState.GameMode = 31;
            resolveWeaponFire();
        }
        // The hit phase of the victim's owner: the held header of the
        // mover's shots becomes visible.
        phaseState.GameMode = 41;
        phaseState.aktPlr = 1;
        mover->shotCount[0] = mover->savedShotCount[0];
        interfaceState.actingUnit = mover;
        showShotInfo();
        ASSERT_TRUE(CloneTheUnits());
    }

    Outcome run(uint32_t masterSeed, int32_t zuffi) {
        clearWorld();
        SetUp();
        gameSrand(masterSeed);
        seeds.Zuffi = zuffi;
        buildArmies();
        moveWithUndo();
        declareWeapons();
        declareJumpAttack();
        resolveAndShow();

        Outcome outcome;
        ByteWriter writer;
        for (UnitRecord* head : unitState.unitLists) {
            for (UnitRecord* unit = head; unit; unit = listNext(*unit)) writeUnitRecord(writer, *unit);
        }
        for (UnitRecord* unit = unitState.removedUnits; unit; unit = listNext(*unit)) writeUnitRecord(writer, *unit);
        outcome.units = writer.bytes();
        const auto* reports = reinterpret_cast<const uint8_t*>(&reportState);
        outcome.reports.assign(reports, reports + sizeof reportState);
        for (UnitRecord* unit = unitState.unitLists[1]; unit; unit = listNext(*unit)) {
            if (const PendingPilotingRolls* rolls = unitPendingRolls(*unit)) {
                outcome.queuedRolls.push_back(unit->unitId);
                for (int32_t i = 0; i <= rolls->count && i < kPendingRollCapacity; ++i) {
                    outcome.queuedRolls.push_back(rolls->entries[i].modifier);
                    outcome.queuedRolls.push_back(rolls->entries[i].reason);
                }
            }
            for (int32_t l = 0; l < kLocationCount; ++l) {
                for (int32_t s = 0; s < kSlotsPerLocation; ++s)
                    outcome.criticalHit |= unit->unitId == kVictim && unit->slots[l][s].state == kSlotDestroyed;
            }
            outcome.fell |= unit->unitId == kJumper && unit->statusMarks[kMarkProne];
        }
        return outcome;
    }

    UnitRecord* mover = nullptr;
};

TEST_F(Scenario, MoveDeclareResolveAndReport) {
    const int32_t zuffi = seedFor(2, 7);
    clearWorld();
    SetUp();
    gameSrand(99);
    seeds.Zuffi = zuffi;
    buildArmies();
    moveWithUndo();
    declareWeapons();
    const int32_t shots = mover->shotCount[0];
    ASSERT_GT(shots, 0);
    resolveAndShow();

    // The mover's block is resolved and saved for the hit phase.
    const UnitRecord* moverCopy = findUnitById(kMover, 1);
    ASSERT_NE(moverCopy, nullptr);
    EXPECT_EQ(moverCopy->savedShotCount[0], shots);
    EXPECT_GT(moverCopy->heat, 0);

    // The victim's owner reads a released header naming his unit, and the
    // attacker's owner reads the header of his own unit.
    const std::string victimLines = report(1);
    EXPECT_EQ(victimLines.rfind("\x01Mech2\n", 0), 0u) << testing::PrintToString(victimLines);
    EXPECT_EQ(victimLines.find("\x02   2   1"), std::string::npos);

    // After the phase every list shows the damage the damage list took.
    const UnitRecord* damaged = findUnitById(kVictim, 1);
    const UnitRecord* seen = findUnitById(kVictim, 0);
    ASSERT_NE(damaged, nullptr);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(std::memcmp(seen->armour, damaged->armour, sizeof seen->armour), 0);
    EXPECT_LT(totalArmourAndStructure(*damaged), 11 + 8 * 12);
}

TEST_F(Scenario, SameSeedsGiveTheSameDamageCriticalsFallsAndReports) {
    const int32_t zuffi = seedFor(2, 7);
    uint32_t masterSeed = 0;
    Outcome first;
    // The first master seed whose exchange destroys a slot and makes a fall.
    for (uint32_t seed = 1; seed < 200 && !(first.criticalHit && first.fell); ++seed) {
        masterSeed = seed;
        first = run(seed, zuffi);
    }
    ASSERT_TRUE(first.criticalHit);
    ASSERT_TRUE(first.fell);

    const Outcome second = run(masterSeed, zuffi);
    EXPECT_EQ(first.units, second.units);
    EXPECT_EQ(first.reports, second.reports);
    EXPECT_EQ(first.queuedRolls, second.queuedRolls);

    // A different master seed gives different shot seeds and other results.
    const Outcome other = run(masterSeed + 1000, zuffi);
    EXPECT_NE(first.units, other.units);
}

}  // namespace
}  // namespace resolution_test
