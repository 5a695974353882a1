#pragma once
// A headless world for the phase machine: units in all four lists, the call
// tables filled with recording fakes and with the real overlay painters
// (their noise draws belong to the dice sequence), a log of its own, and the
// main loop's and the players' parts scripted for whole turns.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/random.h"
#include "render/render_paint.h"
#include "rules/buildings.h"
#include "rules/intrusive_list.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "tests/rules/recording_fixture.h"

namespace phase_test {

using rules_test::calls;
using rules_test::countCalls;
using rules_test::record;

inline bool peersLevelAnswer = true;

// The recorded calls that are among the given names, in the order they came.
inline std::vector<std::string> callsNamed(const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const std::string& call : calls)
        for (const std::string& name : names)
            if (call == name) {
                found.push_back(call);
                break;
            }
    return found;
}

inline void fillCallTables() {
    renderCalls = {};
    renderCalls.fillTextureNoise = fillTextureNoise;
    renderCalls.setTextureUsedSize = setTextureUsedSize;
    renderCalls.drawTextureFrame = drawTextureFrame;
    renderCalls.drawTextureText = [](const char* text, int x, int y, int font, int slot) {
        record("text(" + std::string(text) + "@" + std::to_string(y) + "/" + std::to_string(font) + ")");
        return drawTextureText(text, x, y, font, slot);
    };
    renderCalls.pushScreenWindow = [](float x1, float y1, float x2, float y2, int slot) -> ScreenWindow* {
        char text[100];
        std::snprintf(text, sizeof text, "window(%.3f,%.3f,%.3f,%.3f,%d)", x1, y1, x2, y2, slot);
        record(text);
        return nullptr;
    };
    renderCalls.deleteAllButtons = [] { record("deleteAllButtons"); };
    renderCalls.relightUnitInPlace = [](UnitRecord* unit) { record("relight(" + std::to_string(unit->unitId) + ")"); };
    renderCalls.relightUnit = [](UnitRecord* unit) { record("relightUnit(" + std::to_string(unit->unitId) + ")"); };
    renderCalls.freeAllHexes = [] { record("freeAllHexes"); };
    renderCalls.surfaceHeight = [](int32_t x, int32_t y) { return static_cast<float>(x + y) * 0.25f; };

    gameLoopCalls = {};
    gameLoopCalls.selectHex = [](int32_t column, int32_t row, HexMesh*) {
        record("selectHex(" + std::to_string(column) + "," + std::to_string(row) + ")");
    };

    netCalls = {};
    netCalls.syncPlayers = [](int32_t id, int32_t answer, int32_t flag) {
        record("syncPlayers(" + std::to_string(id) + "," + std::to_string(answer) + "," + std::to_string(flag) + ")");
        return peersLevelAnswer;
    };
    netCalls.sendServerOk = [](int32_t id) { record("sendServerOk(" + std::to_string(id) + ")"); };
    netCalls.EMailStuff = [](int32_t mode) { record("EMailStuff(" + std::to_string(mode) + ")"); };

    dataFileCalls = {};
    dataFileCalls.interfaceText = [](int32_t number) {
        static std::string text;
        text = "T" + std::to_string(number);
        return text.c_str();
    };
    dataFileCalls.colourName = [](int32_t player) {
        static const char* names[] = {"rot", "blau", "gruen", "gelb"};
        return names[player];
    };
}

inline void clearWorld() {
    for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
    clearList(unitState.removedUnits, freeUnitRecord);
    clearList(unitState.waitingUnits, freeUnitRecord);
    while (buildingState.buildings) removeBuilding(buildingState.buildings);
    while (minefieldState.minefields) removeMine(minefieldState.minefields);
    phaseState = PhaseState{};
    seatState = SeatState{};
    interfaceState = InterfaceState{};
    goalState = GoalState{};
    std::memset(visibilityState.seenHexMap, 0, sizeof visibilityState.seenHexMap);
    std::memset(mapState.hexGrid, 0, sizeof mapState.hexGrid);
    mapState.mapWidth = mapState.mapHeight = 0;
    seeds = SeedState{};
    netRole = NetRoleState{};
    attackOptions.count = 0;
    calls.clear();
    peersLevelAnswer = true;
}

inline void setOrder(std::initializer_list<int32_t> players) {
    int32_t i = 0;
    for (int32_t player : players) phaseState.playerOrder[i++] = player;
    phaseState.playerCount = i;
}

// A standing mech with movement points, one copy in each of the four lists.
// Returns the copy in the owner's list.
inline UnitRecord* addUnit(int32_t unitId, int32_t owner, int32_t kind = kUnitMech) {
    UnitRecord* own = nullptr;
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        UnitRecord* unit = allocUnitRecord();
        unit->unitId = unitId;
        unit->owner = owner;
        unit->kind = kind;
        unit->walkPoints = 4;
        unit->x = 3 + unitId % 7;
        unit->y = 5;
        unit->level = 6;
        unit->tonnage = 50;
        unit->startZone = kNoStartZone;
        unit->target[0] = unit->target[1] = kTargetNone;
        pushFront(unitState.unitLists[list], unit);
        if (list == owner) own = unit;
    }
    return own;
}

// Applies a change to every copy of the unit.
template <class Change>
void changeUnit(int32_t unitId, Change change) {
    for (UnitRecord* head : unitState.unitLists) {
        for (UnitRecord* unit : listNodes(head)) {
            if (unit->unitId == unitId) change(*unit);
        }
    }
}

inline UnitRecord* unitIn(int32_t list, int32_t unitId) { return findUnitById(unitId, list); }

// A medium laser in the right torso: one weapon row.
inline void armWithLaser(UnitRecord& unit) { unit.slots[kLocRightTorso][0] = {18, kSlotIntact}; }

// Both arms with their four actuators intact, as picking up a club needs.
inline void wholeArms(UnitRecord& unit) {
    for (int arm : {kLocRightArm, kLocLeftArm}) {
        for (int32_t s = 0; s < 4; ++s) unit.slots[arm][s] = {10 + s, kSlotIntact};
    }
}

// Every player counts every other as an enemy.
inline void everyoneAtWar() {
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        for (int32_t q = 0; q < kMaxPlayers; ++q) seatState.enemyMatrix[p][q] = p != q;
    }
}

// Puts the enemy on the hex the unit's torso faces, within a punch and a kick.
inline void placeEnemyAhead(int32_t unitId, int32_t enemyId) {
    const UnitRecord* unit = unitIn(0, unitId);
    int32_t x = 0;
    int32_t y = 0;
    getNeighbourHex(unit->x, unit->y, unit->torsoFacing, x, y);
    changeUnit(enemyId, [&](UnitRecord& u) {
        u.x = x;
        u.y = y;
    });
    everyoneAtWar();
}

// A light-woods hex under the unit: a club lies there.
inline void woodsUnder(int32_t unitId) {
    const UnitRecord* unit = unitIn(0, unitId);
    mapState.mapWidth = mapState.mapHeight = 20;
    mapState.hexGrid[unit->x][unit->y].terrain = terrainLightWoods;
}

// A change of mode the main loop makes while the change flag is set, and
// whether it starts up the acting player of the new mode.
struct ModeTransition {
    int32_t from;
    int32_t to;
    bool start;
};

// The main loop's part while the flag is set: the first transition from the
// current mode applies.
template <std::size_t N>
void applyModeTransition(const ModeTransition (&transitions)[N]) {
    if (!phaseState.gameModeChanged) return;
    for (const ModeTransition& t : transitions) {
        if (t.from != phaseState.GameMode) continue;
        phaseState.GameMode = t.to;
        phaseState.gameModeChanged = 0;
        if (t.start) startUpPlayer();
        break;
    }
}

// The main loop's new turn, once the initiative is rolled.
inline void startNewTurn() {
    phaseState.GameMode = kModeTurnStart;
    setupAllUnits();
    setAllAktiveUnitsOn(kModeTurnStart);
    phaseState.gameModeChanged = 0;
}

// What the acting player or the resolution does in the current mode: every
// window is closed at once; in a declaration phase the acting player's first
// unit not yet done finishes (moved by move, declaring one shot at
// targetOf(unit) in weapon declaration); in weapon fire the acting player's
// first unit with a declared shot has it resolved by resolve.
template <class Move, class TargetOf, class Resolve>
void actScripted(Move move, TargetOf targetOf, Resolve resolve) {
    const int32_t mode = phaseState.GameMode;
    const int32_t player = phaseState.aktPlr;
    if (mode == kModeTurnStart || (mode >= 51 && mode <= 56) || mode >= 62) {
        phaseState.gameModeChanged = 1;  // the window is closed
        return;
    }
    if (mode >= kModeMovement && mode <= kModePhysicalDeclaration) {
        UnitRecord* unit = findFirst(unitState.unitLists[player], [player](const UnitRecord& u) {
            return u.owner == player && !u.done;
        });
        ASSERT_NE(unit, nullptr);
        if (mode == kModeMovement) move(unit);
        if (mode == kModeWeaponDeclaration) {
            unit->shotCount[0] = unit->savedShotCount[0] = 1;
            unit->target[0] = targetOf(*unit);
            unit->shots[0][0].seed = gameRand();
        }
        unit->done = 1;
        updateUnitCopies(unit);
        phaseState.GameMode = mode == kModeMovement ? 13 : mode == kModeReaction ? 14 : mode == 3 ? 17 : 18;
        phaseState.gameModeChanged = 1;
        return;
    }
    if (mode == kModeWeaponFire) {
        UnitRecord* unit = findFirst(unitState.unitLists[0], [player](const UnitRecord& u) {
            return u.owner == player && u.shotCount[0] > 0;
        });
        ASSERT_NE(unit, nullptr);
        resolve(unit);
        unit->shotCount[0] = 0;
        unit->done = 1;
        phaseState.GameMode = 36;
        phaseState.gameModeChanged = 1;
    }
}

class PhaseWorld : public ::testing::Test {
protected:
    void SetUp() override {
        clearWorld();
        logPath = rules_test::openTestLog("gorv_phase_");
        fillCallTables();
        newTextureBlock(2, 256, 256);
        newTextureBlock(13, 256, 256);
    }

    void TearDown() override {
        clearWorld();
        rules_test::closeTestLog(logPath);
        renderCalls = {};
        gameLoopCalls = {};
        netCalls = {};
        dataFileCalls = {};
        emptyTextureSlot(2);
        emptyTextureSlot(13);
    }

    static std::string logText() { return rules_test::fileText(logState.path); }

    static bool logHas(const std::string& line) { return logText().find(line) != std::string::npos; }

    static int logCount(const std::string& line) {
        const std::string text = logText();
        int count = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) {
            ++count;
        }
        return count;
    }

    // Every visibility pass rebuilds the drawn hexes and says so.
    static int visibilityPasses() { return logCount("do new hex-list\n"); }

    std::filesystem::path logPath;
};

}  // namespace phase_test
