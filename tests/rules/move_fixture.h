#pragma once
// A headless battlefield for moving units, entering hexes and displacement:
// the damage world's open 12 x 12 map and texts, every unit in all four
// lists, and recording fakes for the painters, buttons and sounds the
// movement rules call; buildings and minefields are real records.

#include <cstdio>
#include <string>

#include "rules/buildings.h"
#include "rules/minefields.h"
#include "tests/rules/damage_fixture.h"

namespace move_test {

using namespace damage_test;

class MoveWorld : public DamageWorld {
protected:
    void SetUp() override {
        DamageWorld::SetUp();
        resetMovement();
        fillMoveCalls();
    }

    void TearDown() override {
        resetMovement();
        soundCalls = {};
        DamageWorld::TearDown();
    }

    static void resetMovement() {
        movementState = MovementState{};
        movePathState = MovePathState{};
        choiceListState = ChoiceListState{};
        phaseState = PhaseState{};
        while (buildingState.buildings) removeBuilding(buildingState.buildings);
        while (minefieldState.minefields) removeMine(minefieldState.minefields);
        while (sceneryState.sceneryObjects) removeScenery(sceneryState.sceneryObjects);
    }

    static void fillMoveCalls() {
        renderCalls.fillTextureNoiseRect = [](int slot, int x1, int y1, int x2, int y2, int n) {
            char text[80];
            std::snprintf(text, sizeof text, "noise(%d,%d,%d,%d,%d,%d)", slot, x1, y1, x2, y2, n);
            record(text);
        };
        renderCalls.drawTextureText = [](const char* text, int x, int y, int font, int slot) {
            record("text(" + std::string(text) + "," + std::to_string(x) + "," + std::to_string(y) + "," +
                   std::to_string(font) + "," + std::to_string(slot) + ")");
            return 0;
        };
        renderCalls.addScreenButton = [](float x1, float y1, float x2, float y2, int normal, int highlight, int id) {
            char text[120];
            std::snprintf(text, sizeof text, "button(%d,%d,%d,%.3f,%.3f,%.3f,%.3f)", id, normal, highlight, x1, y1,
                          x2, y2);
            record(text);
        };
        renderCalls.removeScreenButton = [](int id) { record("remove(" + std::to_string(id) + ")"); };
        soundCalls = {};
        soundCalls.unitMoveSound = [](UnitRecord* unit) { record("moveSound(" + std::to_string(unit->unitId) + ")"); };
    }

    // Makes the unit once per list with `make`, owned by the owner; returns
    // the copy in the owner's list.
    template <class Make>
    static UnitRecord* everywhere(int32_t owner, Make make) {
        UnitRecord* own = nullptr;
        for (int32_t list = 0; list < kUnitListCount; ++list) {
            UnitRecord* unit = make(list);
            unit->owner = owner;
            if (list == owner) own = unit;
        }
        return own;
    }

    static UnitRecord* mechAt(int32_t unitId, int32_t x, int32_t y, int32_t owner = 0) {
        UnitRecord* own = everywhere(owner, [&](int32_t list) { return addMech(unitId, list); });
        place(unitId, x, y, hexOrGround(x, y));
        return own;
    }

    static UnitRecord* vehicleAt(int32_t unitId, int32_t kind, int32_t x, int32_t y, int32_t owner = 0) {
        UnitRecord* own = everywhere(owner, [&](int32_t list) { return addVehicle(unitId, kind, false, list); });
        place(unitId, x, y, hexOrGround(x, y));
        return own;
    }

    static int32_t hexOrGround(int32_t x, int32_t y) { return isOnMap(x, y) ? mapState.hexGrid[x][y].groundLevel : 6; }

    // Applies a change to every copy of the unit.
    template <class Change>
    static void changeAll(int32_t unitId, Change change) {
        for (UnitRecord* head : unitState.unitLists) {
            for (UnitRecord* unit : listNodes(head)) {
                if (unit->unitId == unitId) change(*unit);
            }
        }
    }

    static void place(int32_t unitId, int32_t x, int32_t y, int32_t level) {
        changeAll(unitId, [&](UnitRecord& unit) {
            unit.x = x;
            unit.y = y;
            unit.level = level;
            setUnitWorldPos(&unit);
        });
    }

    static UnitRecord* copyIn(int32_t list, int32_t unitId) { return findUnitById(unitId, list); }

    static void setHex(int32_t x, int32_t y, int32_t ground, int32_t terrain, int32_t top) {
        mapState.hexGrid[x][y] = {ground, terrain, top, 0, 0, 0};
    }

    // A building standing on its hex as the map loader leaves it: from the
    // hex's ground up to its top.
    static BuildingRecord* addBuilding(int32_t x, int32_t y, int32_t cf) {
        auto* building = new BuildingRecord{};
        building->column = x;
        building->row = y;
        building->ground = mapState.hexGrid[x][y].groundLevel;
        building->height = mapState.hexGrid[x][y].topLevel - building->ground;
        building->cf = building->startCf = cf;
        pushFront(buildingState.buildings, building);
        return building;
    }

    // Infantry of player 0 in every list, standing at the hex's ground.
    static UnitRecord* infantryAt(int32_t unitId, int32_t x, int32_t y, int32_t troopers) {
        UnitRecord* own = everywhere(0, [&](int32_t list) {
            UnitRecord* unit = addVehicle(unitId, kUnitInfantryFirst, false, list);
            unit->armour[0] = troopers;
            return unit;
        });
        place(unitId, x, y, mapState.hexGrid[x][y].groundLevel);
        return own;
    }

    // Every hex of the map holds a vibrabomb that only a mech of the unit's
    // weight sets off, and only on its own hex; the unit cannot survive it.
    static void minesKill(int32_t unitId) {
        int32_t tonnage = 0;
        changeAll(unitId, [&](UnitRecord& unit) {
            for (int32_t l = 0; l < kLocationCount; ++l) unit.structure[l] = 1;
            for (int32_t l = 0; l < kArmourLocationCount; ++l) unit.armour[l] = 0;
            tonnage = unit.tonnage;
        });
        for (int32_t x = 0; x < mapState.mapWidth; ++x) {
            for (int32_t y = 0; y < mapState.mapHeight; ++y) {
                auto* mine = new MinefieldRecord{};
                mine->column = x;
                mine->row = y;
                mine->kind = kMineVibrabomb;
                mine->setting = tonnage;
                pushFront(minefieldState.minefields, mine);
            }
        }
    }

    static int32_t reasonOf(int32_t unitId) { return removalReason(unitId); }

    std::string reportOf(int32_t player) const { return reportState.reportBuffers[player].text; }

    static bool called(const std::string& call) { return countCalls(call) > 0; }
};

}  // namespace move_test
