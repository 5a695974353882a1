// Whole turns on a small battlefield, driven headless through the phase
// machine: woods burn and spread with the wind, a building burns down, an
// ordered minefield goes off and a laid one waits on a mech's path, a burning
// vehicle may burn out, heat builds up, queued piloting rolls are made when
// the attacks end, a reinforcement arrives and the goals are judged. Played
// twice from the same seeds, the game must end in the same state.

#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "phase_fixture.h"
#include "platform/bytes.h"

using namespace phase_test;

namespace {

constexpr int32_t kMapSize = 12;
constexpr int32_t kWalker = 1000;    // player 0's mech, walking south into a laid minefield
constexpr int32_t kVictim = 1001;    // player 1's mech, beside the ordered minefield
constexpr int32_t kTorch = 1002;     // player 1's burning vehicle
constexpr int32_t kLateUnit = 1500;  // player 1's reinforcement, due in turn 2
constexpr int32_t kFirstReason = 501;

// The log without its time stamps ("hh:mm:ss,cc  "), which also stand
// inside a line where an entry did not end with a line break.
std::string logWithoutStamps(const std::string& text) {
    static const std::regex stamp("[0-9]{2}:[0-9]{2}:[0-9]{2},[0-9]{2}  ");
    return std::regex_replace(text, stamp, "");
}

// Interface texts "T<number>", each in its own storage, so that a line built
// from several texts shows them all.
const char* interfaceTextFake(int32_t number) {
    static std::map<int32_t, std::string> texts;
    std::string& text = texts[number];
    if (text.empty()) text = "T" + std::to_string(number);
    return text.c_str();
}

template <class T>
void addBytes(std::vector<uint8_t>& out, const T& value) {
    const auto* begin = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), begin, begin + sizeof value);
}

struct Seeds {
    int32_t initiative;
    int32_t zuffi;
    int32_t endOfTurn;
};

// Everything the rules keep after a game, the pointers left out.
struct GameState {
    std::vector<uint8_t> units;
    std::vector<uint8_t> map;
    std::vector<uint8_t> objects;
    std::vector<uint8_t> particles;
    std::vector<uint8_t> reports;
    std::vector<uint8_t> progress;
    std::string log;
    bool operator==(const GameState&) const = default;
};

class BattlefieldTurns : public PhaseWorld {
protected:
    void TearDown() override {
        for (UnitRecord* unit : listNodes(unitState.waitingUnits)) freeUnitOrders(unit);
        for (UnitRecord* head : unitState.unitLists) {
            for (UnitRecord* unit : listNodes(head)) freePendingPilotingRolls(unit);
        }
        while (sceneryState.sceneryObjects) removeScenery(sceneryState.sceneryObjects);
        particleState.fireParticleCount = particleState.smokeParticleCount = 0;
        mapState.windDirection = 0;
        PhaseWorld::TearDown();
    }

    // The main loop's part: the transitions it applies while the flag is set,
    // and a new turn at the end of one.
    static void mainLoopStep(int& turnsStarted) {
        static constexpr ModeTransition kTransitions[] = {
            {13, 1, true},  {51, 1, false}, {14, 2, true},  {54, 2, false}, {17, 3, true},  {55, 3, false},
            {18, 4, true},  {56, 4, false}, {50, 1, true},  {36, 30, true}, {52, 30, true}, {46, 40, true},
            {64, 40, true}, {37, 32, true}, {53, 32, true}, {47, 42, true}, {65, 42, true}, {66, 49, false},
            {1, 1, true},   {49, 49, true},
        };
        applyModeTransition(kTransitions);
        if (phaseState.GameMode == kModeEndOfTurn) {
            rollInitiative();
            startNewTurn();
            ++turnsStarted;
        }
    }

    // A unit's move: one hex south for the walker, which meets the minefields
    // of the map as it enters the hex; the others stand.
    static void move(UnitRecord* unit) {
        if (unit->unitId != kWalker) return;
        unit->y += 1;
        updateUnitCopies(unit);
        if (UnitRecord* damaged = findUnitById(kWalker, 1)) mineAttack(damaged, reportBufferOf(unit->owner));
    }

    // A resolved shot: the target heats up and must roll to keep standing;
    // the walker's miss thins the woods, the victim's lays a minefield in
    // the walker's way, the torch's flamer may set the house on fire.
    static void resolve(UnitRecord* attacker) {
        gameSrand(static_cast<uint32_t>(attacker->shots[0][0].seed));
        if (UnitRecord* target = findUnitById(attacker->target[0], 1)) {
            target->heat += roll2d6();
            addPilotingCheck(target, 1, kFirstReason);
        }
        if (attacker->unitId == kWalker) attackWoods(5, 1, 18);
        if (attacker->unitId == kVictim) layMinefield(4, 8, 1, 8);
        if (attacker->unitId == kTorch) tryIgniteByWeapon(2, 4, 43);
    }

    // The scripted players: the walker moves, each side shoots at the other's
    // first mech.
    static void act() {
        actScripted(move, [](const UnitRecord& unit) { return unit.owner == 0 ? kVictim : kWalker; }, resolve);
    }

    static void toughen(UnitRecord& unit) {
        for (int32_t l = 0; l < kLocationCount; ++l) unit.structure[l] = unit.maxStructure[l] = 12;
        for (int32_t a = 0; a < kArmourLocationCount; ++a) unit.armour[a] = unit.maxArmour[a] = 20;
        armWithLaser(unit);
        unit.heatSinks = 6;
        unit.pilotingSkill = 5;
        std::snprintf(unit.typeName, sizeof unit.typeName, "Typ%d", unit.unitId);
    }

    static void buildBattlefield() {
        mapState.mapWidth = mapState.mapHeight = kMapSize;
        for (int32_t x = 0; x < kMapSize; ++x) {
            for (int32_t y = 0; y < kMapSize; ++y) {
                const int32_t kind = y <= 3 ? terrainHeavyWoods : terrainOpen;
                mapState.hexGrid[x][y] = {6, kind, 6, 0, 0, 0};
            }
        }
        mapState.windDirection = 0;   // towards higher rows: the fire comes south
        seatState.optionFlags[kOptUseFireRules] = 1;
        seatState.optionFlags[kOptUseSmokeRules] = 1;
        seatState.localPlayers[0] = seatState.localPlayers[1] = 1;
        everyoneAtWar();
        setOrder({0, 1});
        setHexOnFire(2, 1, 0);

        // A wooden house in the fire's way, which two points of fire bring down.
        auto* house = new BuildingRecord{};
        house->column = 2;
        house->row = 4;
        house->ground = 6;
        house->height = 2;
        house->cf = house->startCf = 4;
        mapState.hexGrid[2][4].terrain = terrainMediumBuilding;
        mapState.hexGrid[2][4].topLevel = 8;
        pushFront(buildingState.buildings, house);

        // An ordered minefield of player 0 beside the victim.
        auto* ordered = new MinefieldRecord{};
        ordered->column = 7;
        ordered->row = 6;
        ordered->kind = kMineCommand;
        ordered->detonation = 1;
        pushFront(minefieldState.minefields, ordered);

        addUnit(kWalker, 0);
        addUnit(kVictim, 1);
        addUnit(kTorch, 1, kUnitTracked);
        changeUnit(kWalker, [](UnitRecord& u) {
            u.x = 4;
            u.y = 6;
            u.slots[kLocCentreTorso][0] = {1, kSlotDestroyed};   // an engine hit heats it every turn
        });
        changeUnit(kVictim, [](UnitRecord& u) { u.x = 7; });
        changeUnit(kTorch, [](UnitRecord& u) {
            u.x = 9;
            u.y = 8;
            u.burnTurns = 2;
        });
        for (int32_t id : {kWalker, kVictim, kTorch}) changeUnit(id, toughen);

        UnitRecord* late = allocUnitRecord();
        late->unitId = kLateUnit;
        late->owner = 1;
        late->kind = kUnitMech;
        late->x = 10;
        late->y = 10;
        late->level = 6;
        late->walkPoints = 4;
        late->tonnage = 50;
        late->startZone = kNoStartZone;
        late->target[0] = late->target[1] = kTargetNone;
        toughen(*late);
        auto* arrival = static_cast<ArrivalCondition*>(std::calloc(1, sizeof(ArrivalCondition)));
        arrival->goal.kind = 6;
        arrival->goal.parameters[0] = 1;
        arrival->goal.parameters[1] = 2;
        setUnitArrivals(*late, arrival);
        pushFront(unitState.waitingUnits, late);

        // Player 0 wins once the torch is gone and turn 4 is reached.
        goalState.goalTable[0][0].kind = 1;
        goalState.goalTable[0][0].parameters[0] = kTorch;
        goalState.goalTable[0][0].link = kGoalLinkAnd;
        goalState.goalTable[0][1].kind = 6;
        goalState.goalTable[0][1].parameters[0] = 0;
        goalState.goalTable[0][1].parameters[1] = 4;
        goalState.goalCount[0] = 2;
        goalState.startUnitCount[0] = 1;
        goalState.startUnitCount[1] = 2;
    }

    static void fillMineDesign() {
        dataFileCalls.newUnitFromDatabase = [](const char* name) -> UnitRecord* {
            if (std::string(name) != "Minen - Standart") return nullptr;
            UnitRecord* design = allocUnitRecord();
            design->kind = kUnitMineMarker;
            design->structure[0] = kMineConventional;
            std::snprintf(design->modelName, sizeof design->modelName, "mine");
            return design;
        };
    }

    static GameState capture() {
        GameState state;
        ByteWriter units;
        for (UnitRecord* head : unitState.unitLists) {
            for (UnitRecord* unit : listNodes(head)) {
                writeUnitRecord(units, *unit);
                const PendingPilotingRolls* rolls = unitPendingRolls(*unit);
                units.u32(rolls ? static_cast<uint32_t>(rolls->count) : 0xFFFFFFFFu);
            }
            units.u32(0xEEEEEEEEu);
        }
        for (UnitRecord* unit : listNodes(unitState.removedUnits)) writeUnitRecord(units, *unit);
        for (UnitRecord* unit : listNodes(unitState.waitingUnits)) writeUnitRecord(units, *unit);
        state.units = units.bytes();

        for (int32_t x = 0; x < kMapSize; ++x) {
            for (int32_t y = 0; y < kMapSize; ++y) addBytes(state.map, mapState.hexGrid[x][y]);
        }
        state.map.insert(state.map.end(), visibilityState.seenHexMap,
                         visibilityState.seenHexMap + sizeof visibilityState.seenHexMap);
        state.map.insert(state.map.end(), visibilityState.seenUnitMap,
                         visibilityState.seenUnitMap + sizeof visibilityState.seenUnitMap);

        for (const BuildingRecord* b : listNodes(buildingState.buildings)) {
            for (int32_t value : {b->column, b->row, b->cf, b->startCf, int32_t{b->seen}, int32_t{b->unitInside}})
                addBytes(state.objects, value);
        }
        for (const MinefieldRecord* m : listNodes(minefieldState.minefields)) {
            for (int32_t value : {m->column, m->row, m->kind, m->setting, m->owner, m->density, int32_t{m->detonation},
                                  int32_t{m->shown}})
                addBytes(state.objects, value);
            addBytes(state.objects, m->known);
        }
        for (const SceneryObject* s : listNodes(sceneryState.sceneryObjects)) {
            addBytes(state.objects, s->x);
            addBytes(state.objects, s->y);
            addBytes(state.objects, s->flags);
            state.objects.insert(state.objects.end(), s->modelName, s->modelName + sizeof s->modelName);
        }

        const ParticleState& p = particleState;
        const auto* fire = reinterpret_cast<const uint8_t*>(p.fireParticles);
        const auto* smoke = reinterpret_cast<const uint8_t*>(p.smokeParticles);
        state.particles.assign(fire, fire + sizeof(Particle) * p.fireParticleCount);
        state.particles.insert(state.particles.end(), smoke, smoke + sizeof(Particle) * p.smokeParticleCount);

        for (const ReportBuffer& report : reportState.reportBuffers) {
            const std::string text(report.text, strnlen(report.text, sizeof report.text));
            state.reports.insert(state.reports.end(), text.begin(), text.end());
            state.reports.push_back(0);
        }

        addBytes(state.progress, seeds);
        addBytes(state.progress, phaseState.GameMode);
        addBytes(state.progress, phaseState.turnNumber);
        addBytes(state.progress, phaseState.playerOrder);
        addBytes(state.progress, goalState.winnerFlags);
        state.log = logWithoutStamps(logText());
        return state;
    }

    // Plays whole turns from the given seeds until the game is over or the
    // turns are played.
    GameState play(const Seeds& start, int turns) {
        TearDown();
        SetUp();
        fillMineDesign();
        dataFileCalls.interfaceText = interfaceTextFake;
        // The effect table the particles take their offsets from, as the
        // launcher fills it.
        gameSrand(99);
        fillRandomTable();
        buildBattlefield();
        seeds.initiativeSeed = start.initiative;
        seeds.Zuffi = start.zuffi;
        seeds.endOfTurnSeed = start.endOfTurn;
        phaseState.GameMode = kModeEndOfTurn;
        std::memset(&reportState, 0, sizeof reportState);
        gameSrand(1);

        int turnsStarted = 0;
        for (int guard = 0; guard < 2000 && turnsStarted <= turns && phaseState.GameMode != kModeGameOver; ++guard) {
            mainLoopStep(turnsStarted);
            act();
        }
        return capture();
    }

    static int burningHexes() {
        int count = 0;
        for (int32_t x = 0; x < kMapSize; ++x) {
            for (int32_t y = 0; y < kMapSize; ++y) count += (mapState.hexGrid[x][y].terrain & kTerrainBurning) != 0;
        }
        return count;
    }
};

TEST_F(BattlefieldTurns, FireMinesHeatReinforcementsAndGoalsPlayOutOverTurns) {
    play({31337, 4242, 777}, 4);

    EXPECT_GE(logCount("doEndeStuff in\n"), 2);
    EXPECT_EQ(logCount("doEndeStuff in\n"), logCount("doEndeStuff done\n"));
    EXPECT_GT(burningHexes(), 1) << "the woods fire spread with the wind";
    EXPECT_EQ(buildingState.buildings, nullptr) << "the house in the fire's way burnt down";
    EXPECT_EQ(findMinefield(7, 6), nullptr) << "the ordered minefield went off";
    EXPECT_NE(findMinefield(4, 8), nullptr) << "the laid minefield lies in the walker's way";
    EXPECT_NE(std::string(reportState.reportBuffers[1].text).find("T414"), std::string::npos)
        << "the victim beside the ordered minefield was hit";
    EXPECT_NE(std::string(reportState.reportBuffers[0].text).find("T572"), std::string::npos)
        << "the queued piloting rolls were made at the end of the weapon fire";
    EXPECT_EQ(unitState.waitingUnits, nullptr);
    EXPECT_NE(findUnitById(kLateUnit, 1), nullptr) << "the reinforcement arrived";
    EXPECT_EQ(findUnitById(kTorch, 1), nullptr) << "the burning vehicle burnt out";
    EXPECT_EQ(phaseState.GameMode, kModeGameOver) << "player 0's goals were met in turn 4";
    EXPECT_EQ(phaseState.turnNumber, 4);
    EXPECT_EQ(goalState.winnerFlags[0], 1);
    EXPECT_EQ(goalState.winnerFlags[1], 0);
}

TEST_F(BattlefieldTurns, TheSameSeedsPlayTheSameTurns) {
    const Seeds seeds{31337, 4242, 777};
    const GameState first = play(seeds, 4);
    const GameState second = play(seeds, 4);
    EXPECT_EQ(first.units, second.units);
    EXPECT_EQ(first.map, second.map);
    EXPECT_EQ(first.objects, second.objects);
    EXPECT_EQ(first.particles, second.particles);
    EXPECT_EQ(first.reports, second.reports);
    EXPECT_EQ(first.progress, second.progress);
    EXPECT_EQ(first.log, second.log);

    const GameState other = play({31337, 4242, 778}, 4);
    EXPECT_FALSE(other == first) << "another end-of-turn seed plays other turn ends";
}

}  // namespace
