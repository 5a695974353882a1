// Times one weapon-fire phase of 16 units: eight mechs on each side, each
// resolving a block of four declared shots into the damage list, as the game
// loop calls resolveWeaponFire once per unit. The baseline draws the same
// number of to-hit and cluster rolls and nothing else.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "platform/random.h"
#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

namespace {

// 16 units with 4 shots each make 64 declared shots per phase, and BM_rollsOfAPhase draws two
// rolls for each of them.
constexpr int32_t kUnitsPerSide = 8;
constexpr int32_t kShotsPerUnit = 4;

// Pending piloting rolls are freed while the lists are still linked. Only after that are the
// records freed, because the first walk follows listNext through records that clearList frees.
void freeAllUnits() {
    for (UnitRecord* head : unitState.unitLists) {
        for (UnitRecord* unit = head; unit; unit = listNext(*unit)) freePendingPilotingRolls(unit);
    }
    for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
    clearList(unitState.removedUnits, freeUnitRecord);
}

// A 55-ton mech with two medium lasers, an SRM-4 and an LRM-10 with their
// bins, standing in its side's row and facing the enemy.
void fillMech(UnitRecord& unit, int32_t unitId) {
    // Ids 0 to 7 form side 0 and ids 8 to 15 form side 1. For example, id 11 gets side 1, x = 2 +
    // 3 = 5 and y = 8, all inside the 12 x 12 map.
    const int32_t side = unitId < kUnitsPerSide ? 0 : 1;
    unit.unitId = unitId;
    unit.owner = side;
    unit.kind = kUnitMech;
    unit.x = 2 + unitId % kUnitsPerSide;
    unit.y = side == 0 ? 3 : 8;
    unit.level = 6;
    unit.facing = unit.torsoFacing = side == 0 ? 0 : 3;
    unit.tonnage = 55;
    unit.pilotingSkill = 5;
    unit.gunnerySkill = 4;
    unit.heatSinks = 10;
    std::snprintf(unit.typeName, sizeof unit.typeName, "Mech%d", unitId);
    for (int32_t l = 0; l < kLocationCount; ++l) unit.structure[l] = unit.maxStructure[l] = 12;
    for (int32_t a = 0; a < kArmourLocationCount; ++a) unit.armour[a] = unit.maxArmour[a] = 18;
    unit.slots[kLocRightArm][4] = {18, 0};
    unit.slots[kLocLeftArm][4] = {18, 0};
    unit.slots[kLocRightTorso][0] = {41, 0};
    unit.slots[kLocLeftTorso][0] = unit.slots[kLocLeftTorso][1] = {35, 0};
    unit.slots[kLocLeftTorso][2] = {181, 12};
    unit.slots[kLocRightTorso][1] = {187, 25};
    // The target is the unit in the same column on the other side: id 3 targets 11, and id 11
    // targets (11 + 8) % 16 = 3.
    const int32_t enemy = (unitId + kUnitsPerSide) % (2 * kUnitsPerSide);
    unit.target[0] = enemy;
    unit.target[1] = kTargetNone;
    unit.shotCount[0] = kShotsPerUnit;
    const DeclaredShot shots[kShotsPerUnit] = {
        {18, kLocRightArm, 6, 1, 5, 3, 1, kLocRightArm * 256 + 4, 0, 0},
        {18, kLocLeftArm, 6, 1, 5, 3, 1, kLocLeftArm * 256 + 4, 0, 0},
        {41, kLocRightTorso, 7, 1, 2, 3, 1, kLocRightTorso * 256, 0, 0},
        {35, kLocLeftTorso, 7, 1, 1, 4, 1, kLocLeftTorso * 256, 0, 0},
    };
    for (int32_t i = 0; i < kShotsPerUnit; ++i) {
        unit.shots[0][i] = shots[i];
        // These are the same seeds that BM_rollsOfAPhase passes to gameSrand for each unit and
        // shot.
        unit.shots[0][i].seed = unitId * 100 + i;
    }
}

void setUpPhase() {
    freeAllUnits();
    std::memset(&reportState, 0, sizeof reportState);
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        // Ids are pushed from 15 down to 0 at the front, so each list ends up in id order 0 to 15.
        for (int32_t id = 2 * kUnitsPerSide - 1; id >= 0; --id) {
            UnitRecord* unit = allocUnitRecord();
            fillMech(*unit, id);
            pushFront(unitState.unitLists[list], unit);
        }
    }
}

void setUpWorld() {
    // The log goes to /dev/null, so no file output is timed. Every hex of the map gets the same
    // open terrain.
    std::snprintf(logState.path, sizeof logState.path, "/dev/null");
    mapState.mapWidth = 12;
    mapState.mapHeight = 12;
    for (int32_t x = 0; x < mapState.mapWidth; ++x) {
        for (int32_t y = 0; y < mapState.mapHeight; ++y) mapState.hexGrid[x][y] = {6, terrainOpen, 6, 0, 0, 0};
    }
    renderCalls = {};
    dataFileCalls = {};
    seatState = SeatState{};
    seatState.optionFlags[kOptShowCompleteOwnMessages] = 1;
}

void BM_rollsOfAPhase(benchmark::State& state) {
    for (auto _ : state) {
        int32_t sum = 0;
        for (int32_t unit = 0; unit < 2 * kUnitsPerSide; ++unit) {
            for (int32_t shot = 0; shot < kShotsPerUnit; ++shot) {
                // The generator is reseeded per shot with that shot's seed, and two 2d6 rolls are
                // drawn, one for to-hit and one for cluster.
                gameSrand(static_cast<uint32_t>(unit * 100 + shot));
                sum += roll2d6();
                sum += roll2d6();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_rollsOfAPhase);

void BM_weaponFirePhase(benchmark::State& state) {
    setUpWorld();
    for (auto _ : state) {
        // resolveWeaponFire changes the units, so a fresh phase is built before each iteration
        // with the timing paused. Only the walk over list 0 is timed.
        state.PauseTiming();
        setUpPhase();
        state.ResumeTiming();
        for (UnitRecord* unit = unitState.unitLists[0]; unit; unit = listNext(*unit)) {
            interfaceState.actingUnit = unit;
            phaseState.GameMode = kModeWeaponAttack;
            resolveWeaponFire();
        }
        benchmark::DoNotOptimize(reportState.reportBuffers[0].text[0]);
    }
    // Frees the units of the last iteration.
    freeAllUnits();
}
BENCHMARK(BM_weaponFirePhase);

}  // namespace

BENCHMARK_MAIN();
