/*
 * Test fixture that adds buildings, minefields and infantry to the damage world and fakes the unit
 * database, model loader and terrain-texture calls so each call is recorded. SetUp clears anything
 * left on the building, minefield and scenery lists, resets the fake switches and installs the
 * fakes. Tests can then flip the switches to make the mine design or its model fail. The add
 * helpers push records onto the front of the global lists, and TearDown frees those records again
 * before the base world is torn down.
 */
#pragma once
// The damage world with buildings and minefields on it: records made in code,
// a unit database that holds the mine design "Minen - Standart" (kind 13), a
// model loader handing out fake models, and recording fakes for the terrain
// textures. Everything the rules add to the map is freed after each test.

#include <cstring>
#include <string>

#include "rules/buildings.h"
#include "rules/minefields.h"
#include "tests/rules/damage_fixture.h"

namespace hazard_test {

using namespace damage_test;

// What the fake unit database and model loader do.
inline bool mineDesignPresent = true;
// When false, the fake model loader records the call but returns false and attaches no model.
inline bool mineModelLoads = true;
// Copied into structure[0] and structure[1] of every mine design the fake database hands out.
inline int32_t mineDesignKind = kMineConventional;
inline int32_t mineDesignSetting = 0;

// Stand-ins for loaded 3D objects: only their addresses are used.
inline char fakeModelBytes[16];
// i must stay within 0..15 so the pointer lies inside the buffer; each i gives a different
// address, so tests can tell the models apart.
inline ObjectPart* fakeModel(int i) { return reinterpret_cast<ObjectPart*>(&fakeModelBytes[i]); }

// Returned by the fake loadTerrainTexture for every name, so a test can check which hexes were
// given this texture.
constexpr int32_t kRubbleTexture = 40;

class HazardWorld : public DamageWorld {
protected:
    // The switches are inline globals shared by all tests, so each test must reset them. The fakes
    // are installed last and replace whatever render and data-file hooks are present at that
    // point.
    void SetUp() override {
        DamageWorld::SetUp();
        clearHazards();
        mineDesignPresent = true;
        mineModelLoads = true;
        mineDesignKind = kMineConventional;
        mineDesignSetting = 0;
        fillHazardCalls();
    }

    // Records are freed before the base world goes away, and the phase state returns to its
    // default so no later test sees it.
    void TearDown() override {
        clearHazards();
        phaseState = PhaseState{};
        DamageWorld::TearDown();
    }

    // Each loop removes the current head until the list is empty, so every remove call must unlink
    // that head or the loop never ends.
    static void clearHazards() {
        while (buildingState.buildings) removeBuilding(buildingState.buildings);
        while (minefieldState.minefields) removeMine(minefieldState.minefields);
        while (sceneryState.sceneryObjects) removeScenery(sceneryState.sceneryObjects);
    }

    static void fillHazardCalls() {
        renderCalls.loadTerrainTexture = [](const char* name) {
            record(std::string("loadTerrainTexture(") + name + ")");
            return kRubbleTexture;
        };
        renderCalls.makeTransitionTexture = [](int32_t base, const int32_t n[6]) {
            char text[120];
            std::snprintf(text, sizeof text, "transition(%d:%d,%d,%d,%d,%d,%d)", base, n[0], n[1], n[2], n[3], n[4],
                          n[5]);
            record(text);
            // The result is the base plus 100, so base 40 gives 140 and tests can tell transition
            // textures apart from base textures.
            return 100 + base;
        };
        renderCalls.relightUnit = [](UnitRecord*) { record("relightUnit"); };
        dataFileCalls.newUnitFromDatabase = [](const char* name) -> UnitRecord* {
            record(std::string("newUnitFromDatabase(") + name + ")");
            // The call is recorded even when it fails. Any name except this exact one, or a
            // missing design, returns nullptr.
            if (!mineDesignPresent || std::strcmp(name, "Minen - Standart") != 0) return nullptr;
            UnitRecord* design = allocUnitRecord();
            design->kind = kUnitMineMarker;
            design->unitId = 5;
            design->structure[0] = mineDesignKind;
            design->structure[1] = mineDesignSetting;
            std::snprintf(design->typeName, sizeof design->typeName, "Minen - Standart");
            std::snprintf(design->modelName, sizeof design->modelName, "mine");
            return design;
        };
        dataFileCalls.loadUnitModel = [](UnitRecord* unit, const char* name, float from, float to) {
            char text[120];
            // For example, name "mine", owner 1, from 0 and to 1 give
            // "loadUnitModel(mine,1,0.0,1.0)".
            std::snprintf(text, sizeof text, "loadUnitModel(%s,%d,%.1f,%.1f)", name, unit->owner, from, to);
            record(text);
            if (!mineModelLoads) return false;
            setUnitObject(*unit, fakeModel(0));
            return true;
        };
    }

    // A building on its hex: the hex gets the terrain kind and its top level
    // rises by the height, as the map loader leaves it.
    static BuildingRecord* addBuilding(int32_t column, int32_t row, int32_t cf, int32_t height = 2,
                                       int32_t kind = terrainMediumBuilding, const char* name = "Haus") {
        auto* building = new BuildingRecord{};
        HexCell& hex = mapState.hexGrid[column][row];
        // Only the kind bits change, so flags such as burning survive. The top level is ground
        // plus height, so ground 6 and height 2 give 8.
        hex.terrain = (hex.terrain & ~kTerrainKindMask) | kind;
        hex.topLevel = hex.groundLevel + height;
        building->column = column;
        building->row = row;
        building->ground = hex.groundLevel;
        std::snprintf(building->name, sizeof building->name, "%s", name);
        const HexWorldPos position = hexCenterWorld(column, row, hex.groundLevel);
        building->worldPos[0] = position.x;
        building->worldPos[1] = position.y;
        building->worldPos[2] = position.z;
        building->rotation = 60.0f;
        building->height = height;
        building->cf = cf;
        // A start value equal to cf makes the building begin undamaged. The record belongs to the
        // list and is freed by clearHazards.
        building->startCf = cf;
        pushFront(buildingState.buildings, building);
        return building;
    }

    // Defaults are density 10, setting 0 and owner 1. The newest minefield becomes the head of the
    // list.
    static MinefieldRecord* addMinefield(int32_t column, int32_t row, int32_t kind, int32_t density = 10,
                                         int32_t setting = 0, int32_t owner = 1) {
        auto* minefield = new MinefieldRecord{};
        minefield->column = column;
        minefield->row = row;
        minefield->kind = kind;
        minefield->density = density;
        minefield->setting = setting;
        minefield->owner = owner;
        pushFront(minefieldState.minefields, minefield);
        return minefield;
    }

    static int32_t buildingCount() { return static_cast<int32_t>(listLength(buildingState.buildings)); }
    static int32_t minefieldCount() { return static_cast<int32_t>(listLength(minefieldState.minefields)); }

    // Sets fields only and adds the unit to no list; the same pointer is returned so calls can be
    // chained.
    static UnitRecord* placeUnit(UnitRecord* unit, int32_t x, int32_t y, int32_t level, int32_t owner = 0,
                                 int32_t tonnage = 50) {
        unit->x = x;
        unit->y = y;
        unit->level = level;
        unit->owner = owner;
        unit->tonnage = tonnage;
        return unit;
    }

    static UnitRecord* addInfantry(int32_t unitId, int32_t troopers, int32_t list = 1) {
        UnitRecord* unit = allocUnitRecord();
        unit->unitId = unitId;
        unit->kind = kUnitInfantryFirst;
        // Troopers go into both armour and max armour, so the platoon starts at full strength.
        unit->armour[0] = unit->maxArmour[0] = troopers;
        std::snprintf(unit->typeName, sizeof unit->typeName, "Zug");
        pushFront(unitState.unitLists[list], unit);
        return unit;
    }

    // Returns a copy of the text, so later reports do not change the string; player is used as an
    // index without a check.
    static std::string reportOf(int32_t player) { return reportState.reportBuffers[player].text; }
};

}  // namespace hazard_test
