/*
 * Builds a headless battlefield for attack-resolution tests. SetUp clears the world, points the
 * log at a file for this test alone, lays the open map, seats the local players, sets the game
 * mode and installs recording fakes; TearDown clears again, removes the log and empties the call
 * tables. A unit exists as four records, one per list, so helpers that change a unit (changeUnit,
 * declare) walk every list, while copyOf and the value addMech returns pick a single copy. seedFor
 * searches for the seed that makes the dice fall as a shot needs, and textRing gives each fake
 * text answer storage of its own.
 */
#pragma once
// A headless battlefield for attack resolution: a small open map, units with
// a copy in each of the four lists, language texts that name their own
// numbers ("T362", "N42"), recording fakes for the painters, windows, fire,
// scenery and club calls, and seeds found for the dice a shot needs.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/random.h"
#include "rules/buildings.h"
#include "rules/intrusive_list.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "tests/rules/recording_fixture.h"

namespace resolution_test {

using rules_test::calls;
using rules_test::countCalls;
using rules_test::record;

inline int countCallsStarting(const std::string& prefix) {
    int count = 0;
    // rfind with start position 0 can only match at the front, so this counts the calls that begin
    // with prefix.
    for (const std::string& made : calls) count += made.rfind(prefix, 0) == 0;
    return count;
}

// Two numbers as "a,b", the shape the fakes use for paired arguments.
inline std::string joined(int32_t a, int32_t b) { return std::to_string(a) + "," + std::to_string(b); }

// The first seed whose first draws give these two-dice totals (to-hit roll,
// then cluster roll) and then the listed further single dice.
inline int32_t seedFor(int32_t roll, int32_t cluster, std::vector<int32_t> dice = {}) {
    // Draws in the order the rules take them: two dice for the to-hit total, two for the cluster
    // total, then the single dice; each die is gameRand() % 6 + 1, so a pair sums 2 to 12, and
    // cluster 12 needs both dice at 6.
    for (uint32_t seed = 2; seed < 50000000u; ++seed) {
        gameSrand(seed);
        int32_t first = gameRand() % 6;
        if (first + gameRand() % 6 + 2 != roll) continue;
        first = gameRand() % 6;
        if (first + gameRand() % 6 + 2 != cluster) continue;
        bool match = true;
        for (int32_t die : dice) {
            if (gameRand() % 6 + 1 != die) {
                match = false;
                break;
            }
        }
        if (match) return static_cast<int32_t>(seed);
    }
    // When no seed up to 50,000,000 fits, the test is marked failed and goes on with seed 1.
    ADD_FAILURE() << "no seed found";
    return 1;
}

// Sixteen slots used in turn: a returned text stays valid until sixteen more calls, and
// interfaceText(362) reads "T362".
inline const char* textRing(const char* prefix, int32_t number) {
    static std::string texts[16];
    static int next = 0;
    next = (next + 1) % 16;
    texts[next] = prefix + std::to_string(number);
    return texts[next].c_str();
}

class ResolutionWorld : public ::testing::Test {
protected:
    // clearWorld runs before the seats are set, because it resets the seat state itself.
    void SetUp() override {
        clearWorld();
        logPath = rules_test::openTestLog("gorv_resolution_");
        rules_test::layOpenMap();
        seatState.localPlayers[0] = seatState.localPlayers[1] = 1;
        phaseState.GameMode = 31;
        fillCallTables();
    }

    void TearDown() override {
        clearWorld();
        rules_test::closeTestLog(logPath);
        // Emptying the tables leaves no fake of this fixture installed for tests that follow.
        renderCalls = {};
        dataFileCalls = {};
    }

    static void fillCallTables() {
        // The tables are replaced whole, so every entry not set below is left empty.
        calls.clear();
        renderCalls = {};
        renderCalls.fillTextureNoise = [](int slot, int n) {
            record("noise(" + joined(slot, n) + ")");
            return 0;
        };
        renderCalls.setTextureUsedSize = [](int slot, int width, int height) {
            record("size(" + std::to_string(slot) + "," + joined(width, height) + ")");
        };
        renderCalls.drawTextureFrame = [](int slot) { record("frame(" + std::to_string(slot) + ")"); };
        renderCalls.drawTextureText = [](const char* text, int x, int y, int font, int slot) {
            record("text(" + std::to_string(slot) + "," + joined(x, y) + "," + std::to_string(font) + ":" + text + ")");
            return 0;
        };
        renderCalls.pushScreenWindow = [](float x1, float y1, float x2, float y2, int slot) -> ScreenWindow* {
            char text[100];
            // Four decimals turn float corners into a fixed text that tests can compare exactly.
            std::snprintf(text, sizeof text, "window(%.4f,%.4f,%.4f,%.4f,%d)", x1, y1, x2, y2, slot);
            record(text);
            return nullptr;
        };
        dataFileCalls = {};
        // Several texts go into one line: each answer keeps its own storage.
        dataFileCalls.interfaceText = [](int32_t number) { return textRing("T", number); };
        dataFileCalls.itemName = [](int32_t number) { return textRing("N", number); };
        dataFileCalls.renameClubPart = [](ObjectPart*) {
            record("renameClubPart");
            return true;
        };
        dataFileCalls.attachClub = [](ObjectPart*, int32_t club) {
            record("attachClub(" + std::to_string(club) + ")");
            return true;
        };
    }

    // Frees all units with their queued rolls, buildings and minefields, removes scenery, and
    // resets particles, reports, phase, seats, interface, seeds, attack options and the recorded
    // calls.
    static void clearWorld() {
        rules_test::clearUnits();
        clearList(buildingState.buildings, [](BuildingRecord* building) { delete building; });
        clearList(minefieldState.minefields, [](MinefieldRecord* minefield) { delete minefield; });
        while (sceneryState.sceneryObjects) removeScenery(sceneryState.sceneryObjects);
        particleState.fireParticleCount = 0;
        particleState.smokeParticleCount = 0;
        std::memset(&reportState, 0, sizeof reportState);
        phaseState = PhaseState{};
        seatState = SeatState{};
        interfaceState = InterfaceState{};
        seeds = SeedState{};
        attackOptions.count = 0;
        calls.clear();
    }

    // A standing 50-ton mech with armour 20 and structure 10 everywhere and
    // no equipment, one copy in each of the four lists; returns the list-0
    // copy. Change all copies with changeUnit.
    static UnitRecord* addMech(int32_t unitId, int32_t owner, int32_t x, int32_t y, int32_t tonnage = 50) {
        // One fresh record per list, each pushed to the front of its list; all copies share the
        // id, so findUnitById can return the copy from list 0.
        for (int32_t list = kUnitListCount - 1; list >= 0; --list) {
            UnitRecord* unit = allocUnitRecord();
            unit->unitId = unitId;
            unit->owner = owner;
            unit->kind = kUnitMech;
            unit->x = x;
            unit->y = y;
            unit->level = 6;
            unit->tonnage = tonnage;
            unit->pilotingSkill = 5;
            unit->gunnerySkill = 4;
            unit->walkPoints = 5;
            unit->heatSinks = 10;
            std::snprintf(unit->typeName, sizeof unit->typeName, "Mech%d", unitId);
            // Maximum and current values match, so the unit starts undamaged.
            for (int32_t l = 0; l < kLocationCount; ++l) unit->structure[l] = unit->maxStructure[l] = 10;
            for (int32_t a = 0; a < kArmourLocationCount; ++a) unit->armour[a] = unit->maxArmour[a] = 20;
            unit->target[0] = unit->target[1] = kTargetNone;
            unit->startZone = kNoStartZone;
            pushFront(unitState.unitLists[list], unit);
        }
        return findUnitById(unitId, 0);
    }

    template <class Change>
    static void changeUnit(int32_t unitId, Change change) {
        for (UnitRecord* head : unitState.unitLists) {
            for (UnitRecord* unit = head; unit; unit = listNext(*unit)) {
                if (unit->unitId == unitId) change(*unit);
            }
        }
    }

    // The copy in list 1, for checks that need a record other than the list-0 copy.
    static UnitRecord* copyOf(int32_t unitId) { return findUnitById(unitId, 1); }

    // Appends a declared shot to the unit's block in every copy.
    static void declare(int32_t unitId, int32_t block, int32_t target, DeclaredShot shot) {
        // shotCount[block] is both the slot the shot goes into and, after the increment, the
        // number of shots in the block.
        changeUnit(unitId, [&](UnitRecord& unit) {
            unit.target[block] = target;
            unit.shots[block][unit.shotCount[block]++] = shot;
        });
    }

    // A weapon shot from a mech slot: location code and slot reference follow
    // from where the weapon sits.
    static DeclaredShot weaponShot(int32_t item, int32_t location, int32_t slot, int32_t toHit, int32_t damage,
                                   int32_t heat, int32_t fireMode, int32_t seed) {
        // The slot reference packs location and slot as location × 256 + slot, so slot 3 of
        // location 4 gives 1027.
        return DeclaredShot{item, location, toHit, 1, damage, heat, fireMode, location * 256 + slot, seed, 0};
    }

    static BuildingRecord* addBuilding(const char* name, int32_t x, int32_t y, int32_t cf) {
        auto* building = new BuildingRecord{};
        std::snprintf(building->name, sizeof building->name, "%s", name);
        building->column = x;
        building->row = y;
        building->height = 2;
        // Current and starting strength begin equal, and the building goes to the front of the
        // building list.
        building->cf = building->startCf = cf;
        pushFront(buildingState.buildings, building);
        return building;
    }

    // The report text collected for one player's buffer.
    static std::string report(int32_t player) { return std::string(reportState.reportBuffers[player].text); }

    // A drop in this sum shows the damage a unit took, wherever it landed.
    static int32_t totalArmourAndStructure(const UnitRecord& unit) {
        int32_t total = 0;
        for (int32_t a = 0; a < kArmourLocationCount; ++a) total += unit.armour[a];
        for (int32_t l = 0; l < kLocationCount; ++l) total += unit.structure[l];
        return total;
    }

    // Set in SetUp and removed in TearDown.
    std::filesystem::path logPath;
};

}  // namespace resolution_test
