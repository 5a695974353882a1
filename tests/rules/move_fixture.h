#pragma once
// A headless battlefield for moving units, entering hexes and displacement:
// the damage world's open 12 x 12 map and texts, every unit in all four
// lists, and recording fakes for the painters, buttons, sounds, mines and
// buildings the movement rules call.

#include <cstdio>
#include <string>

#include "rules/buildings.h"
#include "tests/rules/damage_fixture.h"

namespace move_test {

using namespace damage_test;

// What the faked minefields do to a unit entering a hex.
inline bool minesDestroy = false;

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
        clearList(buildingState.buildings, [](BuildingRecord* building) { delete building; });
        minesDestroy = false;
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
        rulesTopicCalls.mineAttack = [](UnitRecord* unit, ReportBuffer*) {
            record("mineAttack(" + std::to_string(unit->unitId) + ")");
            if (minesDestroy) removeUnitFromPlay(unit, 0);
            return minesDestroy;
        };
        rulesTopicCalls.checkBuildingLoad = [](BuildingRecord* building) {
            record("checkBuildingLoad(" + std::to_string(building->cf) + ")");
        };
        rulesTopicCalls.damageBuilding = [](BuildingRecord* building, int32_t points, int32_t check) {
            record("damageBuilding(" + std::to_string(points) + "," + std::to_string(check) + ")");
            building->cf -= points;
        };
        rulesTopicCalls.damageInfantryInBuilding = [](int32_t x, int32_t y, int32_t list, int32_t damage,
                                                      int32_t reporter, int32_t ownList) {
            char text[120];
            std::snprintf(text, sizeof text, "damageInfantry(%d,%d,%d,%d,%d,%d)", x, y, list, damage, reporter,
                          ownList);
            record(text);
        };
        rulesTopicCalls.removeUnitFireParticles = [](UnitRecord* unit) {
            record("removeFire(" + std::to_string(unit->unitId) + ")");
        };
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

    static BuildingRecord* addBuilding(int32_t x, int32_t y, int32_t cf) {
        auto* building = new BuildingRecord{};
        building->column = x;
        building->row = y;
        building->cf = building->startCf = cf;
        pushFront(buildingState.buildings, building);
        return building;
    }

    static int32_t reasonOf(int32_t unitId) { return removalReason(unitId); }

    std::string reportOf(int32_t player) const { return reportState.reportBuffers[player].text; }

    static bool called(const std::string& call) { return countCalls(call) > 0; }
};

}  // namespace move_test
