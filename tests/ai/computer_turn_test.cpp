// The computer player's turn on a small flat map: the moves it hands to the
// movement confirmation, the declarations it makes, and how it ends a unit
// it cannot move or a deployment.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "gameloop/gameloop.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "rules/game_modes.h"
#include "rules/hexmap.h"
#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"
#include "tests/rules/attack_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kMediumLaser = 18;

std::vector<std::string> sent;

class ComputerTurnTest : public ::testing::Test {
protected:
    void SetUp() override {
        logFile = fs::temp_directory_path() / ("gorv-computer-turn-" + std::to_string(::getpid()) + ".txt");
        std::snprintf(logState.path, sizeof logState.path, "%s", logFile.string().c_str());
        mapState.mapWidth = mapState.mapHeight = 20;
        for (int32_t x = 0; x < 20; ++x)
            for (int32_t y = 0; y < 20; ++y) mapState.hexGrid[x][y] = HexCell{6, 0, 6, 0, 0, 0};
        phaseState = PhaseState{};
        interfaceState = InterfaceState{};
        seatState = SeatState{};
        movementState = MovementState{};
        goalState = GoalState{};
        computerTurn = ComputerTurn{};
        seatState.localPlayers[0] = seatState.localPlayers[1] = 1;
        seatState.computerPlayers[0] = 1;
        seatState.enemyMatrix[0][1] = seatState.enemyMatrix[1][0] = 1;
        seatState.netzMode = -1;
        phaseState.aktPlr = 0;
        phaseState.GameMode = kModeMovement;
        interfaceState.computerMayAct = 1;
        dataFileCalls.interfaceText = attack_test::fakeInterfaceText;
        for (int32_t slot : {0, 1, 2}) newTextureBlock(slot, 256, 256);
        sent.clear();
        gameLoopUpCalls = GameLoopUpCalls{};
        gameLoopUpCalls.sendMoved = [](int32_t id) { sent.push_back("moved " + std::to_string(id)); };
        gameLoopUpCalls.sendWeaponData = [] {
            const UnitRecord* unit = interfaceState.actingUnit;
            sent.push_back("weapons " + std::to_string(unit ? unit->unitId : -1));
        };
        gameSrand(11);
    }
    void TearDown() override {
        freePositionNodes();
        for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
        deleteAllButtons();
        clearScreenWindows();
        gameLoopUpCalls = GameLoopUpCalls{};
        dataFileCalls = {};
        fs::remove(logFile);
        std::snprintf(logState.path, sizeof logState.path, "log.txt");
        mapState.mapWidth = mapState.mapHeight = 0;
    }
    // A unit in the lists of both players; the acting player's copy.
    static UnitRecord* addUnit(int32_t id, int32_t owner, int32_t x, int32_t y, int32_t facing = 0) {
        UnitRecord* acting = nullptr;
        for (int32_t list = 1; list >= 0; --list) {
            UnitRecord* unit = allocUnitRecord();
            *unit = attack_test::makeUnit(kUnitMech, x, y);
            unit->unitId = id;
            unit->owner = owner;
            unit->facing = unit->torsoFacing = facing;
            unit->heatSinks = 10;
            unit->gunnerySkill = 4;
            attack_test::putLimbActuators(*unit);
            attack_test::put(*unit, kLocRightArm, 4, kMediumLaser);
            attack_test::put(*unit, kLocLeftArm, 4, kMediumLaser);
            for (int32_t& a : unit->armour) a = 10;
            pushFront(unitState.unitLists[list], unit);
            if (list == 0) acting = unit;
        }
        return acting;
    }
    std::string log() const {
        std::ifstream in(logFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path logFile;
};

TEST_F(ComputerTurnTest, AUnitWithoutAnEnemyIsEndedWhereItStands) {
    UnitRecord* unit = addUnit(1000, 0, 5, 5);
    unit->statusMarks[kMarkProne] = 1;
    moveComp();
    EXPECT_EQ(unit->done, 1);
    EXPECT_EQ(unit->statusMarks[kMarkProne], 1) << "it did not stand up";
    EXPECT_EQ(unit->x, 5);
    EXPECT_EQ(phaseState.GameMode, kModeMovementDone);
    EXPECT_EQ(phaseState.gameModeChanged, 1);
    EXPECT_EQ(interfaceState.computerMayAct, 0);
    EXPECT_EQ(sent, std::vector<std::string>{"moved 1000"});
    EXPECT_NE(log().find("Fehler !!! kein Ziel gefunden ! moveComp done\n"), std::string::npos);
    EXPECT_EQ(findUnitById(1000, 1)->done, 1) << "the other list's copy too";
}

// A unit that cannot leave its hex is done as its Done button makes it:
// no movement, no heat, and the other machines are told.
TEST_F(ComputerTurnTest, AUnitThatStaysIsDoneAsItsDoneButtonMakesIt) {
    UnitRecord* unit = addUnit(1000, 0, 5, 5);
    unit->walkPoints = 0;
    addUnit(2000, 1, 5, 12);
    moveComp();
    EXPECT_EQ(unit->done, 1);
    EXPECT_EQ(unit->moveMode, kMoveNone);
    EXPECT_EQ(unit->heat, 0);
    EXPECT_EQ(unit->x, 5);
    EXPECT_EQ(phaseState.GameMode, kModeMovementDone);
    EXPECT_EQ(sent, std::vector<std::string>{"moved 1000"});
}

// A prone mech plans standing and stands up as its first step; the move
// reaches the confirmation recorded as the pass it came from.
TEST_F(ComputerTurnTest, AProneMechStandsUpFirstAndItsMoveIsRecordedByItsPass) {
    UnitRecord* unit = addUnit(1000, 0, 5, 5);
    unit->statusMarks[kMarkProne] = 1;
    addUnit(2000, 1, 5, 15);
    moveComp();
    ASSERT_GE(unit->shotCount[0], 1);
    EXPECT_EQ(unit->shots[0][0].item, 7) << "the stand-up step";
    EXPECT_EQ(unit->statusMarks[kMarkProne], 1) << "the stand-up step raises it when played";
    EXPECT_EQ(unit->done, 1);
    // The path's cost tells the pass: more than the walking points is a run.
    int32_t cost = 0;
    for (int32_t i = 0; i < unit->shotCount[0]; ++i) cost += unit->shots[0][i].location;
    EXPECT_EQ(unit->moveMode, cost > unit->walkPoints ? kMoveRun : kMoveWalk) << "cost " << cost;
    EXPECT_NE(log().find("moveComp done\n"), std::string::npos);
}

// Whatever position it chooses, the move is recorded as the kind of move
// its path is: a step back only walking, more than the walking points only
// running.
TEST_F(ComputerTurnTest, AMoveIsRecordedAsTheKindOfMoveItsPathIs) {
    int32_t runs = 0;
    for (int32_t seed = 1; seed <= 12; ++seed) {
        for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
        phaseState.GameMode = kModeMovement;
        interfaceState.computerMayAct = 1;
        UnitRecord* unit = addUnit(1000, 0, 10, 10);
        addUnit(2000, 1, 10 + seed % 3, 2 + seed % 5);
        gameSrand(uint32_t(seed));
        moveComp();
        bool backward = false;
        int32_t cost = 0;
        for (int32_t i = 0; i < unit->shotCount[0]; ++i) {
            backward = backward || unit->shots[0][i].item == 3;
            cost += unit->shots[0][i].location;
        }
        if (backward) EXPECT_EQ(unit->moveMode, kMoveWalk) << "seed " << seed;
        if (cost > unit->walkPoints) EXPECT_EQ(unit->moveMode, kMoveRun) << "seed " << seed;
        runs += unit->moveMode == kMoveRun;
    }
    EXPECT_GT(runs, 0);
}

TEST_F(ComputerTurnTest, AJumpLandsAtOnceFacingTheTarget) {
    UnitRecord* unit = addUnit(1000, 0, 5, 5);
    unit->walkPoints = 0;
    unit->jumpPoints = 4;
    const UnitRecord* enemy = addUnit(2000, 1, 5, 14);
    moveComp();
    EXPECT_EQ(unit->moveMode, kMoveJump);
    ASSERT_GE(unit->shotCount[0], 1);
    const DeclaredShot& last = unit->shots[0][unit->shotCount[0] - 1];
    // The landing: hex in toHit and shots, facing in damage.
    EXPECT_EQ(last.damage, hexDirection(last.toHit, last.shots, enemy->x, enemy->y));
    EXPECT_EQ(unit->x, 5) << "the unit is back at its start until the jump is played";
}

// A mech whose only enemy stands behind it tries the torso a hexside to
// the left, to the right, then straight; of equal values the first wins.
// Every declared row fires normally with its own drawn number.
TEST_F(ComputerTurnTest, AMechTwistsItsTorsoToFireAtAnEnemyBehindIt) {
    phaseState.GameMode = kModeWeaponDeclaration;
    UnitRecord* unit = addUnit(1000, 0, 10, 10);
    const int32_t behind = hexDirection(10, 10, 10, 14);
    unit->facing = unit->torsoFacing = (behind + 3) % 6;
    addUnit(2000, 1, 10, 14);
    fireComp();
    EXPECT_EQ(unit->torsoFacing, (unit->facing + 5) % 6);
    ASSERT_EQ(unit->shotCount[0], 1);
    EXPECT_EQ(unit->target[0], 2000);
    EXPECT_EQ(unit->shots[0][0].fireMode, 1);
    EXPECT_EQ(unit->done, 1);
    EXPECT_EQ(findUnitById(1000, 1)->shotCount[0], 1) << "copied into the other lists";
    EXPECT_EQ(sent, std::vector<std::string>{"weapons 1000"}) << "sent as a person's declaration";
    EXPECT_EQ(interfaceState.computerMayAct, 0);
    const std::string text = log();
    EXPECT_NE(text.find("Ziel gefunden, Waffen abgefeuert\n"), std::string::npos);
    EXPECT_NE(text.find("fireComp done\n"), std::string::npos);
}

TEST_F(ComputerTurnTest, AUnitWithNothingToFireDeclaresNothingAndIsSentAllTheSame) {
    phaseState.GameMode = kModeWeaponDeclaration;
    UnitRecord* unit = addUnit(1000, 0, 10, 10);
    unit->heat = 30;
    unit->heatSinks = 0;  // no weapon fits the heat budget
    unit->target[0] = 55;
    unit->shotCount[0] = 3;
    addUnit(2000, 1, 10, 14);
    fireComp();
    EXPECT_EQ(unit->target[0], kTargetNone);
    EXPECT_EQ(unit->shotCount[0], 0);
    EXPECT_EQ(unit->done, 1);
    EXPECT_EQ(sent, std::vector<std::string>{"weapons 1000"});
    EXPECT_NE(log().find("kein Ziel gefunden\n"), std::string::npos);
}

// A building the player is to bring down is worth half again its weapons'
// value; its declaration aims at the hex.
TEST_F(ComputerTurnTest, ABuildingGoalIsAttackedAtItsHex) {
    phaseState.GameMode = kModeWeaponDeclaration;
    UnitRecord* unit = addUnit(1000, 0, 10, 10);
    unit->facing = unit->torsoFacing = hexDirection(10, 10, 10, 7);
    HexCell& building = mapState.hexGrid[10][7];
    building.terrain = terrainLightBuilding;
    building.topLevel = 8;
    for (const auto& [x, y] : {std::pair{10, 7}, std::pair{40, 7}}) {  // the second is off the map
        GoalRecord& goal = goalState.goalTable[0][goalState.goalCount[0]++];
        goal = GoalRecord{};
        goal.kind = 5;
        goal.parameters[0] = x;
        goal.parameters[1] = y;
    }
    EXPECT_TRUE(chooseWeapons(unit));
    EXPECT_EQ(unit->target[0], kTargetBuilding);
    EXPECT_EQ(unit->hexTarget[0][0], 10);
    EXPECT_EQ(unit->hexTarget[0][1], 7);
    EXPECT_EQ(unit->shotCount[0], 2);
}

TEST_F(ComputerTurnTest, DeploymentEndsAtOnceWithEveryUnitOnItsStartHex) {
    phaseState.GameMode = kModeDeployment;
    UnitRecord* first = addUnit(1000, 0, 3, 3);
    UnitRecord* second = addUnit(1001, 0, 4, 3);
    UnitRecord* enemy = addUnit(2000, 1, 15, 15);
    endCompPhase();
    EXPECT_EQ(first->done, 1);
    EXPECT_EQ(second->done, 1);
    EXPECT_EQ(enemy->done, 0);
    EXPECT_EQ(first->x, 3);
    EXPECT_EQ(phaseState.gameModeChanged, 1);
    EXPECT_EQ(interfaceState.computerMayAct, 0);
}

}  // namespace
