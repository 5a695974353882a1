/*
 * Exercises the unit lists of the rules code: intrusive singly linked lists of UnitRecord, one per
 * list index, plus a removed list and a waiting list. The fixture routes the renderer's
 * free-object hook into a vector, so tests can see which objects the list rebuild releases. Its
 * teardown empties every list and forgets the fake objects, so each test starts from empty tables.
 * Tests build lists by head insertion, then check cloning, the rebuild of lists 0, 2 and 3 from
 * list 1, lookups by hex and id, world positions, copy propagation and the removed-units log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

namespace {

// Collects every object passed to renderCalls.freeObject, in call order, so a test can tell which
// objects were released and how many times.
std::vector<ObjectPart*> freedObjects;

void recordFreedObject(ObjectPart* part) { freedObjects.push_back(part); }

// Hands out distinct addresses inside a static array of 16 ints for n in 0..15; the tests only
// compare and register these addresses and never read through them.
ObjectPart* fakeObject(int n) {
    static int storage[16];
    return reinterpret_cast<ObjectPart*>(&storage[n]);
}

class UnitListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing first matters because the vector outlives each test.
        freedObjects.clear();
        renderCalls.freeObject = recordFreedObject;
    }

    void TearDown() override {
        // Empties every list, so records from one test never show up in the next.
        for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
        clearList(unitState.removedUnits, freeUnitRecord);
        clearList(unitState.waitingUnits, freeUnitRecord);
        // Drops any handle a test registered for fake objects 0..15 with setUnitObject.
        for (int n = 0; n < 16; ++n) forgetUnitObject(fakeObject(n));
        // Leaves the hook null, the same state that RebuildWithoutARendererStillFreesTheRecords
        // sets on purpose.
        renderCalls.freeObject = nullptr;
    }

    // Allocates a record, sets the fields that lookups match on and pushes it at the head, so the
    // last unit added comes first; level defaults to 6 and owner to 0.
    UnitRecord* addUnit(int list, int32_t id, int32_t x, int32_t y, int32_t level = 6, int32_t owner = 0) {
        UnitRecord* unit = allocUnitRecord();
        unit->unitId = id;
        unit->x = x;
        unit->y = y;
        unit->level = level;
        unit->owner = owner;
        pushFront(unitState.unitLists[list], unit);
        return unit;
    }

    // Walks the list from the head, so the order is the reverse of the addUnit calls.
    static std::vector<int32_t> ids(int list) {
        std::vector<int32_t> result;
        for (UnitRecord* unit : listNodes(unitState.unitLists[list])) result.push_back(unit->unitId);
        return result;
    }
};

}  // namespace

TEST_F(UnitListsTest, CloneIsEqualInAllBytesIncludingTheLink) {
    UnitRecord* first = addUnit(1, 1000, 3, 4);
    UnitRecord* second = addUnit(1, 1001, 5, 6);
    auto* raw = reinterpret_cast<uint8_t*>(second);
    // Fills the first 5000 bytes with a rolling pattern so any byte the clone misses would differ;
    // the range stops short of the link, which must still lead to first.
    for (std::size_t i = 0; i < 5000; ++i) raw[i] = static_cast<uint8_t>(i * 13 + 1);
    // Restores the id that the pattern overwrote.
    second->unitId = 1001;

    UnitRecord* copy = cloneUnitRecord(second);
    ASSERT_NE(copy, nullptr);
    // A byte-for-byte match means the clone also carries the original's link, so copy leads to
    // first although it was never pushed into a list.
    EXPECT_EQ(std::memcmp(copy, second, sizeof(UnitRecord)), 0);
    EXPECT_EQ(listNext(*copy), first);
    // The clone is in no list, so TearDown would not free it.
    freeUnitRecord(copy);
}

TEST_F(UnitListsTest, CopyKeepShownKeepsTheDestinationsShownByte) {
    UnitRecord destination{};
    destination.shown = 1;
    UnitRecord source{};
    source.shown = 0;
    source.heat = 17;
    // Copies every field but shown: heat 17 arrives, while the destination keeps shown 1 instead
    // of the source's 0.
    copyUnitKeepShown(&destination, &source);
    EXPECT_EQ(destination.shown, 1);
    EXPECT_EQ(destination.heat, 17);
}

TEST_F(UnitListsTest, HeadInsertionPutsTheNewestFirst) {
    addUnit(1, 1000, 1, 1);
    addUnit(1, 1001, 2, 2);
    addUnit(1, 1002, 3, 3);
    EXPECT_EQ(ids(1), (std::vector<int32_t>{1002, 1001, 1000}));
}

TEST_F(UnitListsTest, RebuildFromTheDamageListReversesItAndSharesObjects) {
    // List 1 reads 1002, 1001, 1000 from the head, each with its own fake object; lists 0 and 2
    // then get stale copies of 1000 that have no object.
    for (int32_t id : {1000, 1001, 1002}) {
        UnitRecord* unit = addUnit(1, id, id - 1000, 0);
        setUnitObject(*unit, fakeObject(id - 1000));
    }
    addUnit(0, 1000, 0, 0);
    addUnit(2, 1000, 0, 0);

    // CloneTheUnits replaces lists 0, 2 and 3 with copies of list 1, and the copies come out in
    // the reverse of list 1's order.
    ASSERT_TRUE(CloneTheUnits());
    const std::vector<int32_t> reversed{1000, 1001, 1002};
    EXPECT_EQ(ids(1), (std::vector<int32_t>{1002, 1001, 1000}));
    for (int list : {0, 2, 3}) EXPECT_EQ(ids(list), reversed) << "list " << list;
    for (int32_t id : reversed) {
        // Each copy resolves to the same object as its list 1 record, and no object is freed
        // because every id is still on list 1.
        ObjectPart* object = unitObject(*findUnitById(id, 1));
        for (int list : {0, 2, 3}) EXPECT_EQ(unitObject(*findUnitById(id, list)), object);
    }
    EXPECT_TRUE(freedObjects.empty());

    // A second rebuild reverses list 1 again, not the previous copies.
    ASSERT_TRUE(CloneTheUnits());
    for (int list : {0, 2, 3}) EXPECT_EQ(ids(list), reversed);
}

TEST_F(UnitListsTest, RebuildFreesTheObjectOfAUnitThatLeftTheDamageList) {
    // Unit 1001 is on lists 0 and 2 but not on list 1, and both of its copies share fakeObject(1).
    UnitRecord* survivor = addUnit(1, 1000, 0, 0);
    setUnitObject(*survivor, fakeObject(0));
    UnitRecord* dead = addUnit(0, 1001, 1, 1);
    setUnitObject(*dead, fakeObject(1));
    UnitRecord* deadCopy = addUnit(2, 1001, 1, 1);
    setUnitObject(*deadCopy, fakeObject(1));

    ASSERT_TRUE(CloneTheUnits());
    // The shared object is freed exactly once, and 1001 drops out of list 0.
    EXPECT_EQ(freedObjects, (std::vector<ObjectPart*>{fakeObject(1)}));
    EXPECT_EQ(ids(0), (std::vector<int32_t>{1000}));
}

// A phase change on a host may come from a peer while a unit is selected
// or declares here: the interface lets go of the copies that are freed.
TEST_F(UnitListsTest, RebuildLetsTheInterfaceGoOfTheFreedCopies) {
    addUnit(1, 1000, 0, 0);
    interfaceState.selectedUnit = addUnit(0, 1000, 0, 0);
    interfaceState.actingUnit = addUnit(2, 1000, 0, 0);
    // Both pointers led into records that the rebuild frees, so both must come back null.
    ASSERT_TRUE(CloneTheUnits());
    EXPECT_EQ(interfaceState.selectedUnit, nullptr);
    EXPECT_EQ(interfaceState.actingUnit, nullptr);
    // A record of the damage list stays where it is, and so does the selection.
    interfaceState.selectedUnit = findUnitById(1000, 1);
    ASSERT_TRUE(CloneTheUnits());
    EXPECT_EQ(interfaceState.selectedUnit, findUnitById(1000, 1));
    // Resets the interface so its pointers do not outlive the records that TearDown frees.
    interfaceState = {};
}

TEST_F(UnitListsTest, RebuildWithoutARendererStillFreesTheRecords) {
    // With no free hook, the records of list 0 are still released and the list is left empty.
    renderCalls.freeObject = nullptr;
    UnitRecord* dead = addUnit(0, 1001, 1, 1);
    setUnitObject(*dead, fakeObject(1));
    EXPECT_TRUE(CloneTheUnits());
    EXPECT_EQ(unitState.unitLists[0], nullptr);
}

TEST_F(UnitListsTest, HexLookupsTakeTheFirstMatchAndHonourTheLevel) {
    // At hex 4,5 the newest unit 1001 (level 6) sits above 1000 (level 3); 1002 is alone at 4,6,
    // and 5,4 swaps the coordinates to hit nothing.
    addUnit(0, 1000, 4, 5, 3);
    addUnit(0, 1001, 4, 5, 6);
    addUnit(0, 1002, 4, 6, 3);

    struct Case {
        int32_t x, y, level;
        int32_t expectedId;  // -1 for none
    };
    const Case cases[] = {
        {4, 5, -1, 1001},  // newest first at any level
        {4, 5, 3, 1000},
        {4, 5, 6, 1001},
        {4, 5, 7, -1},
        {4, 6, -1, 1002},
        {5, 4, -1, -1},
    };
    for (const Case& c : cases) {
        UnitRecord* found = findUnitAtHex(c.x, c.y, 0, c.level);
        EXPECT_EQ(found ? found->unitId : -1, c.expectedId) << c.x << "," << c.y << " level " << c.level;
    }
    EXPECT_EQ(findUnitAtHexList0(4, 5)->unitId, 1001);
    // List 3 is empty here, so the lookup finds nothing.
    EXPECT_EQ(findUnitAtHex(4, 5, 3, -1), nullptr);

    UnitRecord* top = findUnitById(1001, 0);
    // Skipping top leaves 1000 as the first match at any level; at level 6 only top matches, so
    // excluding it finds none.
    EXPECT_EQ(findOtherUnitAtHex(4, 5, 0, -1, top)->unitId, 1000);
    EXPECT_EQ(findOtherUnitAtHex(4, 5, 0, 6, top), nullptr);
}

TEST_F(UnitListsTest, IdLookupsTreatNegativeIdsAsHexTargets) {
    addUnit(2, -2, 0, 0);
    addUnit(2, 1000, 0, 0);
    EXPECT_EQ(findUnitById(1000, 2)->unitId, 1000);
    // findUnitById still finds the negative id -2, while findTargetUnit rejects it and finds 1000.
    EXPECT_EQ(findUnitById(-2, 2)->unitId, -2);
    EXPECT_EQ(findTargetUnit(-2, 2), nullptr);
    EXPECT_EQ(findTargetUnit(1000, 2)->unitId, 1000);
    // Lookups in the empty list 1 or at index 4 return null.
    EXPECT_EQ(findUnitById(1000, 1), nullptr);
    EXPECT_EQ(findUnitById(1000, 4), nullptr);
}

TEST_F(UnitListsTest, UnitAtHexLooksInTheActingPlayersListOnly) {
    UnitRecord* mine = addUnit(2, 1000, 7, 7);
    addUnit(3, 1001, 8, 8);
    int32_t saved = phaseState.aktPlr;
    // isUnitAtHex searches only list aktPlr and skips the unit given as its second argument, so
    // with aktPlr 2 unit 1001 on list 3 is never seen.
    phaseState.aktPlr = 2;
    EXPECT_TRUE(isUnitAtHex(7, 7, nullptr));
    EXPECT_FALSE(isUnitAtHex(7, 7, mine));
    EXPECT_FALSE(isUnitAtHex(8, 8, nullptr));
    // Restored so the shared phase state does not leak into later tests.
    phaseState.aktPlr = saved;
}

TEST_F(UnitListsTest, WorldPositionFollowsTheHexAndTheFacing) {
    UnitRecord unit{};
    unit.x = 3;
    unit.y = 4;
    unit.level = 7;
    unit.facing = 5;
    // Trace: column 3 gives x as 3 times 0.8660254; the odd column shifts y by half a hex to 4.5;
    // level 7 halves to 3.5; facing 5 times 60 gives 300; animTarget receives the same four
    // floats.
    setUnitWorldPos(&unit);
    EXPECT_FLOAT_EQ(unit.worldPos[0], 3 * 0.8660254f);
    EXPECT_FLOAT_EQ(unit.worldPos[1], 4.5f);
    EXPECT_FLOAT_EQ(unit.worldPos[2], 3.5f);
    EXPECT_FLOAT_EQ(unit.worldPos[3], 300.0f);
    EXPECT_EQ(std::memcmp(unit.animTarget, unit.worldPos, sizeof unit.worldPos), 0);

    unit.x = 2;
    // An even column drops the half-hex shift, so y is 4.0.
    setUnitWorldPos(&unit);
    EXPECT_FLOAT_EQ(unit.worldPos[1], 4.0f);
}

TEST_F(UnitListsTest, UpdateCopiesReachesTheOtherListsAndKeepsTheirLinksAndShown) {
    for (int list = 0; list < kUnitListCount; ++list) {
        // Every list gets 1000 and then 1001, all owned by player 1, and each 1001 record has
        // shown set to its list index.
        addUnit(list, 1000, 0, 0, 6, 1);
        UnitRecord* copy = addUnit(list, 1001, 0, 0, 6, 1);
        copy->shown = static_cast<uint8_t>(list);
    }
    UnitRecord* moved = findUnitById(1001, 1);
    moved->x = 9;
    moved->y = 2;
    moved->heat = 5;
    moved->shown = 1;

    // Copies moved into the 1001 record of each other list. Each copy keeps its own shown and
    // link, so list order stays 1001, 1000, and its world position is recomputed from the new
    // column 9.
    updateUnitCopies(moved);
    for (int list : {0, 2, 3}) {
        UnitRecord* copy = findUnitById(1001, list);
        EXPECT_EQ(copy->x, 9);
        EXPECT_EQ(copy->heat, 5);
        EXPECT_EQ(copy->shown, list);
        EXPECT_FLOAT_EQ(copy->worldPos[0], 9 * kColumnSpacing);
        EXPECT_EQ(ids(list), (std::vector<int32_t>{1001, 1000}));
    }
    // A null unit is passed to cover the empty case; nothing is checked after it.
    updateUnitCopies(nullptr);
}

TEST_F(UnitListsTest, RemovedUnitsKeepACopyWithTheReasonNewestFirst) {
    UnitRecord* unit = addUnit(1, 1000, 0, 0);
    unit->hexesMoved = 3;
    // Each call pushes a copy at the head of removedUnits with the reason stored in hexesMoved, so
    // the newest reason, 5, comes first and the original keeps 3.
    addRemovedUnit(unit, 29);
    addRemovedUnit(unit, 5);
    ASSERT_EQ(listLength(unitState.removedUnits), 2u);
    EXPECT_EQ(unitState.removedUnits->hexesMoved, 5);
    EXPECT_EQ(listNext(*unitState.removedUnits)->hexesMoved, 29);
    EXPECT_EQ(unit->hexesMoved, 3);
    EXPECT_EQ(listNext(*listNext(*unitState.removedUnits)), nullptr);
}
