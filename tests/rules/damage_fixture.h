#pragma once
// A headless battlefield for the damage, critical-hit and piloting rules: a
// small open map, units in the damage list 1, language texts that name their
// own numbers ("T320", "N144"), recording fakes for the render and map-object
// calls, and seeds found for the dice a test needs.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/random.h"
#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "tests/rules/recording_fixture.h"

namespace damage_test {

using rules_test::calls;
using rules_test::countCalls;
using rules_test::record;

// One constraint on the generator's next draws.
struct Draw {
    enum Kind { die, twoDice, modulo, any } kind;
    int32_t value;
    int32_t divisor = 0;
};

inline Draw die(int32_t value) { return {Draw::die, value}; }
inline Draw roll(int32_t total) { return {Draw::twoDice, total}; }
inline Draw pick(int32_t value, int32_t divisor) { return {Draw::modulo, value, divisor}; }
inline Draw anyDraw() { return {Draw::any, 0}; }

inline bool drawsMatch(const std::vector<Draw>& draws) {
    for (const Draw& draw : draws) {
        switch (draw.kind) {
            case Draw::die:
                if (gameRand() % 6 + 1 != draw.value) return false;
                break;
            case Draw::twoDice: {
                int first = gameRand() % 6 + 1;
                if (first + gameRand() % 6 + 1 != draw.value) return false;
                break;
            }
            case Draw::modulo:
                if (gameRand() % draw.divisor != draw.value) return false;
                break;
            case Draw::any:
                gameRand();
                break;
        }
    }
    return true;
}

// The first seed whose draws meet the constraints; the generator is left
// seeded with it.
inline uint32_t seedFor(std::vector<Draw> draws) {
    for (uint32_t seed = 1; seed < 200000000u; ++seed) {
        gameSrand(seed);
        if (drawsMatch(draws)) {
            gameSrand(seed);
            return seed;
        }
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

inline void seedDice(std::vector<Draw> draws) { seedFor(std::move(draws)); }

// How many draws were taken since the generator was seeded: the next values
// are found in the sequence of the seed.
inline int drawsTakenSince(uint32_t seed) {
    int next[3];
    for (int& value : next) value = gameRand();
    gameSrand(seed);
    std::vector<int> sequence;
    for (int i = 0; i < 400; ++i) sequence.push_back(gameRand());
    for (int i = 0; i + 3 <= static_cast<int>(sequence.size()); ++i) {
        if (sequence[i] == next[0] && sequence[i + 1] == next[1] && sequence[i + 2] == next[2]) return i;
    }
    return -1;
}

// Fills a mech location's slots from the first on.
inline void setSlots(UnitRecord& unit, int32_t location, std::initializer_list<int32_t> items) {
    int32_t s = 0;
    for (int32_t item : items) unit.slots[location][s++] = {item, 0};
}

class DamageWorld : public ::testing::Test {
protected:
    void SetUp() override {
        clearWorld();
        logPath = rules_test::openTestLog("gorv_damage_");
        rules_test::layOpenMap();
        fillCallTables();
    }

    void TearDown() override {
        clearWorld();
        rules_test::closeTestLog(logPath);
        renderCalls = {};
        dataFileCalls = {};
    }

    static inline std::string interfaceTexts[600];
    static inline std::string itemNames[300];

    template <std::size_t N>
    static const char* tableText(std::string (&table)[N], const char* prefix, int32_t number, const char* padding) {
        if (number < 0 || number >= static_cast<int32_t>(N)) return "";
        table[number] = prefix + std::to_string(number) + padding;
        return table[number].c_str();
    }

    static void fillCallTables() {
        calls.clear();
        dataFileCalls = {};
        // One stored text per entry, as the real tables hand out, so that
        // several texts can be formatted into one line.
        dataFileCalls.interfaceText = [](int32_t number) { return tableText(interfaceTexts, "T", number, ""); };
        // Item names come padded with blanks, as the table stores them.
        dataFileCalls.itemName = [](int32_t number) { return tableText(itemNames, "N", number, "  "); };
        renderCalls = {};
        renderCalls.relightUnitInPlace = [](UnitRecord* unit) { record("relight(" + std::to_string(unit->unitId) + ")"); };
        renderCalls.deleteObjectPart = [](ObjectPart*, const char* name) {
            record(std::string("deleteObjectPart(") + name + ")");
            return true;
        };
        renderCalls.freeObject = [](ObjectPart*) { record("freeObject"); };
    }

    static void clearWorld() {
        rules_test::clearUnits();
        while (sceneryState.sceneryObjects) removeScenery(sceneryState.sceneryObjects);
        seatState = SeatState{};
        interfaceState = InterfaceState{};
        std::memset(&reportState, 0, sizeof reportState);
        calls.clear();
    }

    std::string logText() const { return rules_test::fileText(logPath); }

    bool logHas(const std::string& text) const { return logText().find(text) != std::string::npos; }

    ReportBuffer* report() { return &reportState.reportBuffers[0]; }
    std::string reportText() const { return reportState.reportBuffers[0].text; }

    // A 50-ton mech of a standard layout standing in hex (4, 4) of unit list 1,
    // with full armour of 10 and the internal structure of its tonnage.
    static UnitRecord* addMech(int32_t unitId, int32_t list = 1) {
        UnitRecord* unit = allocUnitRecord();
        unit->unitId = unitId;
        unit->kind = kUnitMech;
        unit->x = 4;
        unit->y = 4;
        unit->level = 6;
        unit->tonnage = 50;
        unit->walkPoints = 5;
        unit->jumpPoints = 3;
        unit->heatSinks = 10;
        unit->pilotingSkill = 5;
        unit->gunnerySkill = 4;
        unit->techBase = 1;
        std::snprintf(unit->typeName, sizeof unit->typeName, "Testmech");
        for (int32_t l = 0; l < kLocationCount; ++l) unit->structure[l] = unit->maxStructure[l] = lookupStructure(50, l);
        for (int32_t l = 0; l < kArmourLocationCount; ++l) unit->armour[l] = unit->maxArmour[l] = 10;
        setSlots(*unit, kLocRightArm, {10, 11, 12, 13, 19, 19});
        setSlots(*unit, kLocLeftArm, {10, 11, 12, 13, 19, 19});
        setSlots(*unit, kLocRightLeg, {6, 7, 8, 9});
        setSlots(*unit, kLocLeftLeg, {6, 7, 8, 9});
        setSlots(*unit, kLocHead, {5, 4, 1, 0, 4, 5});
        setSlots(*unit, kLocCentreTorso, {2, 2, 2, 3, 3, 3, 3, 2, 2, 2});
        setSlots(*unit, kLocRightTorso, {14, 14});
        setSlots(*unit, kLocLeftTorso, {14, 14});
        unit->worldPos[0] = 3.5f;
        unit->worldPos[1] = 4.0f;
        unit->worldPos[2] = 3.0f;
        unit->worldPos[3] = 120.0f;
        pushFront(unitState.unitLists[list], unit);
        return unit;
    }

    // A vehicle of the kind with 10 armour and 5 structure on every side and,
    // when asked, on a turret.
    static UnitRecord* addVehicle(int32_t unitId, int32_t kind, bool turret, int32_t list = 1) {
        UnitRecord* unit = allocUnitRecord();
        unit->unitId = unitId;
        unit->kind = kind;
        unit->x = 4;
        unit->y = 4;
        unit->level = 6;
        unit->tonnage = 40;
        unit->walkPoints = 5;
        unit->pilotingSkill = 5;
        std::snprintf(unit->typeName, sizeof unit->typeName, "Testpanzer");
        for (int32_t l = 0; l <= kVehTurret; ++l) {
            const bool has = l != kVehTurret || turret;
            unit->structure[l] = unit->maxStructure[l] = has ? 5 : 0;
            unit->armour[l] = unit->maxArmour[l] = has ? 10 : 0;
        }
        pushFront(unitState.unitLists[list], unit);
        return unit;
    }

    static bool inPlay(int32_t unitId) { return findUnitById(unitId, 1) != nullptr; }

    static int32_t removalReason(int32_t unitId) {
        for (UnitRecord* unit : listNodes(unitState.removedUnits)) {
            if (unit->unitId == unitId) return unit->hexesMoved;
        }
        return -1;
    }

    static const PendingPilotingRolls* pending(const UnitRecord* unit) { return unitPendingRolls(*unit); }

    std::filesystem::path logPath;
};

}  // namespace damage_test
