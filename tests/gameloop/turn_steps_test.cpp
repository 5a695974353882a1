// The steps of a turn on a small flat map: the main-loop step's frame time
// and message windows, the frames-per-second text, the start of a move
// (step counts from files and peers, heat, the booster's dice), and the
// picking of attackers whose targets are gone, off the map or far up the
// ids.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/buildings.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace fs = std::filesystem;

namespace {

uint32_t clockNow = 5000;

class TurnSteps : public ::testing::Test {
protected:
    void SetUp() override {
        logFile = fs::temp_directory_path() / ("gorv-turn-steps-" + std::to_string(::getpid()) + ".txt");
        std::snprintf(logState.path, sizeof logState.path, "%s", logFile.string().c_str());
        mapState.mapWidth = mapState.mapHeight = 10;
        for (int32_t x = 0; x < 10; ++x)
            for (int32_t y = 0; y < 10; ++y) mapState.hexGrid[x][y] = HexCell{6, 0, 6, 0, 0, 0};
        phaseState = PhaseState{};
        interfaceState = InterfaceState{};
        gameRunState = GameRunState{};
        seatState = SeatState{};
        seatState.localPlayers[0] = seatState.localPlayers[1] = 1;
        for (int32_t slot : {0, 1, 2}) newTextureBlock(slot, 256, 256);
        setClockSource([] { return clockNow; });
    }
    void TearDown() override {
        releaseUnits();
        deleteAllButtons();
        clearScreenWindows();
        setClockSource(nullptr);
        fs::remove(logFile);
        std::snprintf(logState.path, sizeof logState.path, "log.txt");
        mapState.mapWidth = mapState.mapHeight = 0;
    }
    static UnitRecord* addUnit(int32_t list, int32_t id, int32_t owner, int32_t x, int32_t y) {
        UnitRecord* unit = allocUnitRecord();
        unit->unitId = id;
        unit->owner = owner;
        unit->x = x;
        unit->y = y;
        unit->level = 6;
        unit->kind = kUnitMech;
        unit->walkPoints = 4;
        unit->tonnage = 50;
        setListNext(*unit, unitState.unitLists[list]);
        unitState.unitLists[list] = unit;
        return unit;
    }
    std::string log() const {
        std::ifstream in(logFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path logFile;
};

TEST_F(TurnSteps, TheMainLoopStepTimesFramesAndReturnsFromMessageWindows) {
    frameState.lastStepClock = int32_t(clockNow);
    phaseState.GameMode = 48;
    phaseState.gameModeChanged = 1;
    MainLoop();
    EXPECT_FLOAT_EQ(gameRunState.frameTime, 0.0001f);   // never 0
    EXPECT_EQ(phaseState.gameModeChanged, 0);
    EXPECT_EQ(phaseState.GameMode, 48);

    // A walk being planned gets its back button and options again.
    phaseState.GameMode = 205;
    phaseState.gameModeChanged = 1;
    MainLoop();
    EXPECT_EQ(phaseState.GameMode, 5);
    EXPECT_TRUE(findScreenButton(16));
    // Over the movement phase the flag is cleared: no transition fires.
    phaseState.GameMode = 201;
    phaseState.gameModeChanged = 1;
    MainLoop();
    EXPECT_EQ(phaseState.GameMode, 1);
    EXPECT_EQ(phaseState.gameModeChanged, 0);
    // A window still open keeps the overlay.
    pushScreenWindow(-0.1f, 0.1f, 0.1f, -0.1f, 2);
    phaseState.GameMode = 203;
    phaseState.gameModeChanged = 1;
    MainLoop();
    EXPECT_EQ(phaseState.GameMode, 203);
}

TEST_F(TurnSteps, TheRateOfFramesIsPrintedInSevenCharactersAtMost) {
    struct Case {
        int32_t frames;
        const char* text;
    };
    for (const Case& c : {Case{25, "024.975"}, Case{7, "006.993"}, Case{50000000, "999.999"}}) {
        frameState.framesDrawn = c.frames;
        gameRunState.fpsMilliseconds = 1000;
        gameFrame(0.6f);
        EXPECT_STREQ(frameState.fpsText, c.text);
        EXPECT_EQ(frameState.framesDrawn, 0);
        EXPECT_EQ(gameRunState.fpsMilliseconds, 1);
    }
}

TEST_F(TurnSteps, StepCountsFromFilesAndPeersAreKeptWithinThePath) {
    UnitRecord* unit = addUnit(0, 1, 0, 3, 3);
    unit->moveMode = kMoveWalk;
    for (int16_t count : {int16_t(200), int16_t(-3)}) {
        unit->shotCount[0] = count;
        EXPECT_FALSE(startMovement(unit));
        EXPECT_EQ(interfaceState.moveStepCount, count > 0 ? kMoveStepsSize : 0);
    }
    EXPECT_NE(log().find("begrenzt"), std::string::npos);
}

TEST_F(TurnSteps, MechsHeatUpByHowTheyMove) {
    struct Case {
        int32_t kind, mode, steps, heat;
    };
    for (const Case& c : {Case{kUnitMech, kMoveWalk, 3, 1}, Case{kUnitMech, kMoveRun, 3, 2},
                          Case{kUnitMech, kMoveJump, 2, 3}, Case{kUnitMech, kMoveJump, 5, 5},
                          Case{kUnitTracked, kMoveRun, 3, 0}}) {
        UnitRecord* unit = addUnit(0, 2, 0, 3, 3);
        unit->kind = c.kind;
        unit->jumpPoints = 5;
        unit->moveMode = c.mode;
        unit->shotCount[0] = int16_t(c.steps);
        for (int32_t i = 0; i < c.steps; ++i) unit->shots[0][i] = DeclaredShot{0, 1, 3, 3 - i, 0, 6, 0, 0, 0, 0};
        startMovement(unit);
        EXPECT_EQ(unit->heat, c.heat) << c.kind << " " << c.mode << " " << c.steps;
        releaseUnits();
    }
}

TEST_F(TurnSteps, TheBoosterRollsTheSameDiceOnEveryMachine) {
    auto outcome = [&](uint32_t earlierDice, int16_t booster) {
        releaseUnits();
        UnitRecord* unit = addUnit(0, 5, 0, 3, 3);
        addUnit(1, 5, 0, 3, 3);
        unit->moveMode = kMoveRun;
        unit->booster = booster;
        unit->shots[0][0].slotRef = 424242;
        gameSrand(earlierDice);
        startMovement(unit);
        UnitRecord* now = findUnitById(5, 0);
        return now ? std::to_string(now->booster) + "/" + std::to_string(now->statusMarks[kMarkProne]) : "gone";
    };
    for (int16_t booster : {int16_t(kBoosterEngaged | 2), int16_t(kBoosterEngaged | 9)})
        EXPECT_EQ(outcome(1, booster), outcome(99, booster)) << booster;
}

// Acting player 1 moves a unit of list 1, the list the fall destroys it in:
// its record is freed before the walk ends.
TEST_F(TurnSteps, AUnitKilledByItsBoosterFallEndsItsWalkWithEveryCopyGone) {
    for (int32_t acting : {0, 1}) {
        phaseState.aktPlr = acting;
        UnitRecord* unit = addUnit(acting, 5, acting, 3, 3);
        addUnit(1 - acting, 5, acting, 3, 3);
        unit->moveMode = kMoveRun;
        unit->booster = int16_t(kBoosterEngaged | 9);   // four uses or more: 13 is never rolled
        unit->pilotingSkill = 20;                       // the roll after the fall fails
        unit->pilotHits = 5;                            // and its hit kills the pilot
        stepMoveReplay();
        EXPECT_EQ(findUnitById(5, 0), nullptr) << acting;
        EXPECT_EQ(findUnitById(5, 1), nullptr) << acting;
        EXPECT_EQ(interfaceState.selectedUnit, nullptr) << acting;
        // Nobody is left to walk: the replay is over instead of picking it again.
        phaseState.gameModeChanged = 0;
        stepMoveReplay();
        EXPECT_EQ(phaseState.gameModeChanged, 1) << acting;
    }
}

// The landing roll of a jump comes from the path's stored seed: draws of the
// generator between the take-off and the landing change nothing, so peers
// and a replay land the same way.
TEST_F(TurnSteps, AJumpLandsAlikeWhateverWasDrawnDuringIt) {
    struct Landing {
        uint8_t prone;
        int32_t damage;
        bool operator==(const Landing& other) const { return prone == other.prone && damage == other.damage; }
    };
    auto land = [&](int32_t seed, int32_t draws) {
        releaseUnits();
        phaseState.aktPlr = 0;
        UnitRecord* unit = addUnit(0, 5, 0, 3, 3);
        addUnit(1, 5, 0, 3, 3);
        for (int32_t& points : unit->structure) points = 10;
        for (int32_t& points : unit->armour) points = 10;
        unit->slots[kLocRightLeg][1] = CriticalSlot{7, kSlotDestroyed};   // a lower leg actuator: a landing roll
        unit->pilotingSkill = 5;
        unit->moveMode = kMoveJump;
        unit->jumpPoints = 4;
        unit->shotCount[0] = 2;
        for (int32_t step = 0; step < 2; ++step) {
            DeclaredShot& stored = unit->shots[0][step];
            stored.item = kStepToNeighbour;
            stored.toHit = 3;
            stored.shots = 4 + step;
            stored.heat = 6;
            stored.slotRef = seed + step;
        }
        EXPECT_FALSE(startMovement(unit));
        for (int32_t i = 0; i < draws; ++i) gameRand();
        for (int32_t frame = 0; frame < 3 && phaseState.GameMode == 10; ++frame) stepJump();
        const UnitRecord* landed = findUnitById(5, 1);
        return landed ? Landing{landed->statusMarks[kMarkProne], landed->damageThisPhase} : Landing{99, -1};
    };
    bool someFell = false, someStood = false;
    for (int32_t seed : {11, 222, 3333, 44444, 555555, 6666666}) {
        const Landing first = land(seed, 0);
        EXPECT_TRUE(first == land(seed, 3)) << seed;
        EXPECT_TRUE(first == land(seed, 300)) << seed;
        (first.prone ? someFell : someStood) = true;
    }
    EXPECT_TRUE(someFell && someStood);
}

// While the moves are replayed the info windows show the unit that moves,
// not the one the viewer selected last.
TEST_F(TurnSteps, TheReplayShowsTheMovingUnitsInfo) {
    phaseState.aktPlr = phaseState.viewPlr = 0;
    seatState.optionFlags[kOptMinimalOtherUnitStatus] = 1;
    UnitRecord* moving = addUnit(0, 5, 0, 3, 3);
    addUnit(1, 5, 0, 3, 3);
    UnitRecord* enemy = addUnit(0, 9, 1, 6, 6);
    for (UnitRecord* unit : {moving, enemy}) {
        unit->shown = 1;
        for (int32_t i = 0; i < kLocationCount; ++i) unit->structure[i] = unit->maxStructure[i] = 20;
        for (int32_t i = 0; i < kArmourLocationCount; ++i) unit->armour[i] = unit->maxArmour[i] = 10;
    }
    const auto headBar = [] {
        const uint8_t* p = &textureTable.windowTextures[1].pixels[(13 * 256 + 38) * 4];
        return std::vector<int32_t>{p[0], p[1], p[2]};
    };
    drawUnitInfo(*enemy);
    ASSERT_NE(headBar(), (std::vector<int32_t>{240, 240, 0}));
    moving->moveMode = kMoveWalk;
    stepMoveReplay();
    EXPECT_EQ(interfaceState.selectedUnit, moving);
    EXPECT_EQ(headBar(), (std::vector<int32_t>{240, 240, 0}));
}

// A building that collapses under the unit turning inside it kills the unit:
// the walk ends with the selection empty and every copy gone, as after a
// booster fall, instead of a dead unit marked done in the other lists.
TEST_F(TurnSteps, AUnitKilledByACollapseDuringItsWalkEndsItWithEveryCopyGone) {
    phaseState.aktPlr = 0;
    HexCell& hex = mapState.hexGrid[3][3];
    hex.terrain = terrainMediumBuilding;
    hex.topLevel = 9;
    auto* building = new BuildingRecord{};
    building->column = building->row = 3;
    building->ground = 6;
    building->height = 3;
    building->cf = building->startCf = 10;
    setListNext(*building, buildingState.buildings);
    buildingState.buildings = building;
    for (int32_t list : {0, 1, 2, 3}) {
        UnitRecord* copy = addUnit(list, 5, 0, 3, 3);
        copy->level = 7;
    }
    UnitRecord* unit = findUnitById(5, 0);
    unit->moveMode = kMoveWalk;
    unit->shotCount[0] = 1;
    unit->shots[0][0].item = kStepTurnRight;
    unit->shots[0][0].toHit = unit->shots[0][0].shots = 3;
    unit->shots[0][0].damage = 1;
    unit->shots[0][0].heat = 7;
    unit->shots[0][0].slotRef = 4711;
    ASSERT_FALSE(startMovement(unit));
    stepWalk();
    EXPECT_EQ(buildingState.buildings, nullptr);
    EXPECT_EQ(interfaceState.selectedUnit, nullptr);
    for (int32_t list : {0, 1, 2, 3}) EXPECT_EQ(findUnitById(5, list), nullptr) << list;
    releaseMapObjects();
}

TEST_F(TurnSteps, AttackersWithGoneOrOffMapTargetsAreResolvedWithoutALine) {
    phaseState.aktPlr = 0;
    UnitRecord* far = addUnit(0, 150000, 0, 2, 2);   // ids above 99999 are picked too
    far->shotCount[0] = 1;
    far->target[0] = 777;                            // no such unit
    gameRunState.resolutionTimer = 300;
    phaseState.GameMode = 30;
    stepResolution();
    EXPECT_EQ(phaseState.GameMode, 31);
    EXPECT_EQ(interfaceState.actingUnit, far);
    EXPECT_EQ(gameRunState.hexLineCount, 0);
    EXPECT_NE(log().find("Fehler 1 !!! Ziel war null."), std::string::npos);

    far->target[0] = kTargetMinefield;
    far->hexTarget[0][0] = far->hexTarget[0][1] = 500;
    UnitRecord* first = addUnit(0, 3, 0, 4, 4);      // the lower id goes first
    first->shotCount[0] = 1;
    first->target[0] = kTargetMinefield;
    first->hexTarget[0][0] = -2;
    first->hexTarget[0][1] = 4;
    gameRunState.resolutionTimer = 300;
    phaseState.GameMode = 30;
    stepResolution();
    EXPECT_EQ(interfaceState.actingUnit, first);
    EXPECT_EQ(gameRunState.hexLineCount, 0);
    EXPECT_EQ(interfaceState.cameraFlight.active, 0);
    EXPECT_NE(log().find("nicht auf der Karte"), std::string::npos);
}

// Its facing is part of the game: every machine must turn the attacker
// alike, wherever its person sits, or the machines play on with different
// units. The computer's attackers and mechs keep their facing.
TEST_F(TurnSteps, AnInfantryAttackerOfAPersonFacesItsTargetOnEveryMachine) {
    const struct {
        const char* seat;
        bool here, computer;
        int32_t kind;
        bool turns;
    } cases[] = {
        {"a person here", true, false, kUnitInfantryFirst, true},
        {"a person at another machine", false, false, kUnitInfantryFirst, true},
        {"the computer", true, true, kUnitInfantryFirst, false},
        {"a person's mech", true, false, kUnitMech, false},
    };
    for (const auto& c : cases) {
        seatState.localPlayers[1] = c.here ? 1 : 0;
        seatState.computerPlayers[1] = c.computer ? 1 : 0;
        netRole.isClient = c.here ? 0 : 1;
        phaseState.aktPlr = 1;
        UnitRecord* target = addUnit(0, 4, 0, 6, 2);
        UnitRecord* attacker = addUnit(0, 3, 1, 2, 2);
        attacker->kind = c.kind;
        attacker->facing = 3;
        attacker->shotCount[0] = 1;
        attacker->target[0] = target->unitId;
        gameRunState.resolutionTimer = 300;
        phaseState.GameMode = 30;
        stepResolution();
        EXPECT_EQ(interfaceState.actingUnit, attacker) << c.seat;
        const int32_t toTarget = hexDirection(2, 2, 6, 2);
        ASSERT_NE(toTarget, 3);
        EXPECT_EQ(attacker->facing, c.turns ? toTarget : 3) << c.seat;
        releaseUnits();
    }
    netRole.isClient = 0;
}

TEST_F(TurnSteps, InTheHitPhaseAnAttackOnAGoneUnitIsDone) {
    phaseState.aktPlr = 0;
    UnitRecord* attacker = addUnit(0, 8, 1, 2, 2);
    attacker->shotCount[0] = 1;
    attacker->target[0] = 777;
    gameRunState.resolutionTimer = 300;
    phaseState.GameMode = 40;
    stepResolution();
    EXPECT_EQ(attacker->done, 1);
    EXPECT_EQ(phaseState.GameMode, 40);
    EXPECT_NE(log().find("Fehler 1 !!! Ziel war null."), std::string::npos);
}

}  // namespace
