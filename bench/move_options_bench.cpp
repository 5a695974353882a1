// Times the movement-option listing of a jumping mech, as the game builds it
// after every planned step and the computer player runs it for every place
// it weighs, beside a baseline of the bare neighbour lookups it makes.

#include <benchmark/benchmark.h>

#include <cstring>

#include "rules/rules.h"
#include "rules/rules_calls.h"

namespace {

// A 30 x 30 map of mixed terrain and heights, and a jumping mech in the
// middle of it, selected for planning a jump.
UnitRecord* setUpJump() {
    std::memset(mapState.hexGrid, 0, sizeof mapState.hexGrid);
    mapState.mapWidth = 30;
    mapState.mapHeight = 30;
    for (int32_t x = 0; x < 30; ++x) {
        for (int32_t y = 0; y < 30; ++y) {
            HexCell& cell = mapState.hexGrid[x][y];
            cell.terrain = (x * 7 + y * 3) % 16;
            cell.groundLevel = 6 + (x + y) % 4;
            const bool building = cell.terrain >= terrainLightBuilding && cell.terrain <= terrainHardenedBuilding;
            cell.topLevel = cell.groundLevel + (building ? 3 : 0);
        }
    }
    static UnitRecord unit{};
    unit.kind = kUnitMech;
    unit.x = 15;
    unit.y = 15;
    unit.level = mapState.hexGrid[15][15].topLevel;
    unit.facing = 2;
    unit.torsoFacing = 3;
    unit.walkPoints = 5;
    unit.jumpPoints = 5;
    movementState.moveStart = MoveStart{unit.x, unit.y, unit.level, unit.facing, unit.torsoFacing};
    movementState.movePointsLeft = 5;
    interfaceState.selectedUnit = &unit;
    interfaceState.moveStepCount = 1;
    phaseState.GameMode = kModePlanJump;
    renderCalls = {};
    return &unit;
}

void BM_neighbourLookups(benchmark::State& state) {
    const UnitRecord* unit = setUpJump();
    for (auto _ : state) {
        int32_t sum = 0;
        for (int32_t d = 0; d < 6; ++d) {
            int32_t nx = 0;
            int32_t ny = 0;
            getNeighbourHex(unit->x, unit->y, d, nx, ny);
            if (isOnMap(nx, ny)) sum += mapState.hexGrid[nx][ny].topLevel;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_neighbourLookups);

void BM_collectJumpOptions(benchmark::State& state) {
    const UnitRecord* unit = setUpJump();
    MoveOption options[kMaxMoveOptions];
    for (auto _ : state) {
        const int32_t count = collectMoveOptions(unit, unit->x, unit->y, unit->facing, unit->level, kOptionsJump,
                                                 movementState.movePointsLeft, 1, options);
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(options);
    }
    state.counters["options"] = collectMoveOptions(unit, unit->x, unit->y, unit->facing, unit->level, kOptionsJump,
                                                   movementState.movePointsLeft, 1, options);
}
BENCHMARK(BM_collectJumpOptions);

void BM_buildJumpOptions(benchmark::State& state) {
    setUpJump();
    for (auto _ : state) {
        buildMoveOptions();
        benchmark::DoNotOptimize(choiceListState.choiceCount);
    }
    state.counters["options"] = choiceListState.choiceCount;
}
BENCHMARK(BM_buildJumpOptions);

}  // namespace

BENCHMARK_MAIN();
