// Times one end-of-turn pass and one visibility update on a 64 x 64 map with
// 16 units, as every turn and every player's part of a phase run them, each
// beside a baseline measured in the same run: a bare sweep over the cells and
// units the pass reads, and one line of sight per hex of a map row.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "rules/buildings.h"
#include "rules/intrusive_list.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

namespace {

constexpr int32_t kMapSize = 64;
constexpr int32_t kUnitsPerPlayer = 8;
constexpr int32_t kEndOfTurnSeed = 20240;

// Rolling ground of mixed terrain with woods belts, eight burning woods hexes
// and eight buildings; eight units a side facing each other, their mechs hot
// enough to roll for shutdown. No unit can be lost in one pass, so the world
// can be put back as it was after each.
struct World {
    std::vector<HexCell> cells;
    std::vector<UnitRecord> units;   // list 1, in list order
    std::vector<int32_t> buildingCf;
};

World saved;

UnitRecord* newUnit(int32_t unitId, int32_t owner, int32_t x, int32_t y) {
    UnitRecord* unit = allocUnitRecord();
    unit->unitId = unitId;
    unit->owner = owner;
    unit->kind = unitId % 4 == 3 ? kUnitTracked : kUnitMech;
    unit->x = x;
    unit->y = y;
    unit->level = mapState.hexGrid[x][y].groundLevel;
    unit->facing = owner == 0 ? 0 : 3;
    unit->tonnage = 55;
    unit->heatSinks = 10;
    unit->heat = 20 + (unitId % 8) * 2;
    unit->pilotingSkill = 5;
    unit->walkPoints = 5;
    for (int32_t l = 0; l < kLocationCount; ++l) unit->structure[l] = unit->maxStructure[l] = 40;
    for (int32_t a = 0; a < kArmourLocationCount; ++a) unit->armour[a] = unit->maxArmour[a] = 100;
    unit->slots[kLocRightTorso][0] = {18, kSlotIntact};
    if (unitId % 5 == 0) unit->slots[kLocLeftTorso][0] = {46, kSlotIntact};   // an active probe
    if (unitId % 7 == 0) unit->slots[kLocLeftTorso][1] = {47, kSlotIntact};   // ECM
    std::snprintf(unit->typeName, sizeof unit->typeName, "Einheit %d", unitId);
    return unit;
}

void buildWorld() {
    std::memset(mapState.hexGrid, 0, sizeof mapState.hexGrid);
    mapState.mapWidth = mapState.mapHeight = kMapSize;
    mapState.windDirection = 1;
    for (int32_t x = 0; x < kMapSize; ++x) {
        for (int32_t y = 0; y < kMapSize; ++y) {
            HexCell& cell = mapState.hexGrid[x][y];
            cell.groundLevel = 6 + ((x / 8 + y / 11) % 3);
            cell.terrain = (y % 16 < 4) ? terrainHeavyWoods : (x * 5 + y * 3) % 7 == 0 ? terrainRough : terrainOpen;
            cell.topLevel = cell.groundLevel + (terrainKind(cell) == terrainHeavyWoods ? 2 : 0);
        }
    }
    seatState.optionFlags[kOptUseFireRules] = 1;
    seatState.optionFlags[kOptUseSmokeRules] = 1;
    seatState.localPlayers[0] = seatState.localPlayers[1] = 1;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        for (int32_t q = 0; q < kMaxPlayers; ++q) seatState.enemyMatrix[p][q] = p != q;
    }
    for (int32_t i = 0; i < 8; ++i) setHexOnFire(4 + i * 7, 1 + (i % 3), 0);

    for (int32_t i = 0; i < 8; ++i) {
        auto* building = new BuildingRecord{};
        building->column = 6 + i * 7;
        building->row = 30;
        HexCell& cell = mapState.hexGrid[building->column][building->row];
        building->ground = cell.groundLevel;
        building->height = 2;
        building->cf = building->startCf = 60;
        cell.terrain = terrainMediumBuilding;
        cell.topLevel = cell.groundLevel + 2;
        pushFront(buildingState.buildings, building);
        if (i % 2 == 0) cell.terrain |= kTerrainBurning;
    }
    for (int32_t i = 0; i < 6; ++i) {
        auto* minefield = new MinefieldRecord{};
        minefield->column = 10 + i * 8;
        minefield->row = 34;
        minefield->kind = i % 3;
        minefield->known[0] = 1;
        pushFront(minefieldState.minefields, minefield);
    }

    // Player 0 along row 24, player 1 along row 40; every list a copy.
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        for (int32_t i = 0; i < kUnitsPerPlayer; ++i) {
            pushFront(unitState.unitLists[list], newUnit(100 + i, 0, 4 + i * 8, 24));
            pushFront(unitState.unitLists[list], newUnit(200 + i, 1, 6 + i * 8, 40));
        }
    }
    phaseState.GameMode = kModeMovement;
    phaseState.aktPlr = phaseState.viewPlr = 0;

    saved.cells.clear();
    for (int32_t x = 0; x < kMapSize; ++x) {
        saved.cells.insert(saved.cells.end(), mapState.hexGrid[x], mapState.hexGrid[x] + kMapSize);
    }
    saved.units.clear();
    for (const UnitRecord* unit : listNodes(unitState.unitLists[1])) saved.units.push_back(*unit);
    saved.buildingCf.clear();
    for (const BuildingRecord* building : listNodes(buildingState.buildings)) saved.buildingCf.push_back(building->cf);
}

// Puts back what a pass changed: cells, units, construction factors,
// particles, reports and the seed.
void restoreWorld(int32_t fireParticles, int32_t smokeParticles) {
    for (int32_t x = 0; x < kMapSize; ++x) {
        std::memcpy(mapState.hexGrid[x], &saved.cells[static_cast<std::size_t>(x) * kMapSize],
                    sizeof(HexCell) * kMapSize);
    }
    std::size_t i = 0;
    for (UnitRecord* unit : listNodes(unitState.unitLists[1])) *unit = saved.units[i++];
    i = 0;
    for (BuildingRecord* building : listNodes(buildingState.buildings)) {
        building->cf = building->startCf = saved.buildingCf[i++];
    }
    particleState.fireParticleCount = fireParticles;
    particleState.smokeParticleCount = smokeParticles;
    for (ReportBuffer& report : reportState.reportBuffers) report.text[0] = 0;
    seeds.endOfTurnSeed = kEndOfTurnSeed;
}

class WorldFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        renderCalls = {};
        buildWorld();
        fireParticles_ = particleState.fireParticleCount;
        smokeParticles_ = particleState.smokeParticleCount;
        restoreWorld(fireParticles_, smokeParticles_);
    }

    void TearDown(const benchmark::State&) override {
        for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
        clearList(unitState.removedUnits, freeUnitRecord);
        while (buildingState.buildings) removeBuilding(buildingState.buildings);
        while (minefieldState.minefields) removeMine(minefieldState.minefields);
        while (sceneryState.sceneryObjects) removeScenery(sceneryState.sceneryObjects);
        particleState.fireParticleCount = particleState.smokeParticleCount = 0;
    }

protected:
    int32_t fireParticles_ = 0;
    int32_t smokeParticles_ = 0;
};

// Baseline: what the pass must at least touch, every cell once and every unit.
BENCHMARK_F(WorldFixture, BM_cellAndUnitSweep)(benchmark::State& state) {
    for (auto _ : state) {
        int32_t sum = 0;
        for (int32_t x = 0; x < kMapSize; ++x) {
            for (int32_t y = 0; y < kMapSize; ++y) {
                const HexCell& cell = mapState.hexGrid[x][y];
                sum += (cell.terrain & kTerrainBurning) ? 1 : cell.fireDuration;
            }
        }
        for (const UnitRecord* unit : listNodes(unitState.unitLists[1])) sum += unit->heat;
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK_F(WorldFixture, BM_endOfTurnPass)(benchmark::State& state) {
    for (auto _ : state) {
        doEndeStuff();
        state.PauseTiming();
        if (listLength(unitState.unitLists[1]) != saved.units.size() || listLength(buildingState.buildings) != 8) {
            state.SkipWithError("a unit or building was lost; the world cannot be put back");
            break;
        }
        restoreWorld(fireParticles_, smokeParticles_);
        state.ResumeTiming();
    }
}

// Baseline: one line of sight from a unit to every hex of a far row, the
// step the visibility update repeats for every hex a unit looks at.
BENCHMARK_F(WorldFixture, BM_lineOfSightRow)(benchmark::State& state) {
    const UnitRecord* unit = unitState.unitLists[0];
    for (auto _ : state) {
        int32_t seen = 0;
        for (int32_t x = 0; x < kMapSize; ++x) {
            seen += hasLineOfSight(unit->x, unit->y, unit->level + 2, x, unit->y + 20,
                                   mapState.hexGrid[x][unit->y + 20].groundLevel + 1, 0, 1);
        }
        benchmark::DoNotOptimize(seen);
    }
}

BENCHMARK_F(WorldFixture, BM_visibilityUpdate)(benchmark::State& state) {
    for (auto _ : state) {
        calcVisibility();
        benchmark::DoNotOptimize(visibilityState.seenHexMap);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The passes log as the game does; the lines go to a file of this run.
    const std::string logPath = (std::filesystem::temp_directory_path() / "end_of_turn_bench_log.txt").string();
    std::snprintf(logState.path, sizeof logState.path, "%s", logPath.c_str());
    const bool failed = bench_ratio::runBenchmarks(argc, argv).failed;
    std::remove(logPath.c_str());
    return failed ? 1 : 0;
}
