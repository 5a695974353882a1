/*
 * Tests the unit-list services: exporting a winner's survivors to a packed unit-list file, reading
 * such a file and refusing it whole when any record is impossible, splitting a list entry into
 * design, pilot and skills, copying ammunition variants between units, and setting a unit's seed.
 * The fixture builds records, pushes them onto the global unitState lists and reads files back
 * with the same packed-file parameters the start-units dialog uses. TearDown frees every list,
 * clears the winner flags and releases every open packed buffer, so no test leaves state for the
 * next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rules/intrusive_list.h"
#include "rules/rules.h"
#include "tests/datafiles/unit_database_fixture.h"

namespace {

// Pushes onto the front, so a list reads in reverse push order; the returned record belongs to the
// list and is freed by TearDown.
UnitRecord* pushUnit(int32_t list, const UnitRecord& unit) {
    UnitRecord* record = allocUnitRecord();
    *record = unit;
    // The copy carried the source value's link field; it is zeroed so the record enters the list
    // with only the link pushFront gives it.
    record->nextSlot = 0;
    pushFront(unitState.unitLists[list], record);
    return record;
}

// Owner and unit id are the fields the survivor export and findUnitById select by.
UnitRecord ownedUnit(const char* name, int32_t kind, int32_t owner, int32_t unitId) {
    UnitRecord unit = designRecord(name, kind, 50);
    unit.owner = owner;
    unit.unitId = unitId;
    return unit;
}

class UnitListServicesTest : public WorkingFolderTest {
protected:
    void TearDown() override {
        for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
        std::memset(goalState.winnerFlags, 0, sizeof goalState.winnerFlags);
        while (packedBufferTable.count > 0) releasePackedBuffer(packedBufferTable.count - 1);
        WorkingFolderTest::TearDown();
    }

    // The payload of a unit list file as the start-units dialog opens it.
    std::vector<uint8_t> unitListPayload(const char* path) {
        const PackedFileParams& p = kUnitListParams;
        // A negative handle means the file did not open; the empty payload then fails any
        // comparison with expected bytes.
        const int32_t handle = openPackedFile(path, p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
        if (handle < 0) return {};
        const PackedBuffer& buffer = packedBufferTable.buffers[handle];
        // Only the bytes from the buffer's current position to its end: what follows the part
        // openPackedFile has already read.
        std::vector<uint8_t> payload(buffer.data + buffer.position, buffer.data + buffer.size);
        // Released here so the tests' checks of packedBufferTable.count see only buffers the code
        // under test left open.
        releasePackedBuffer(handle);
        return payload;
    }
};

TEST_F(UnitListServicesTest, SurvivorsAreTheWinnersUnitsOfListZeroWithoutEmplacements) {
    goalState.winnerFlags[0] = 1;
    const UnitRecord tank = ownedUnit("Tank", kUnitTracked, 0, 4);
    const UnitRecord bunker = ownedUnit("Bunker", kUnitBuilding, 0, 3);
    const UnitRecord loser = ownedUnit("Loser", kUnitMech, 1, 2);
    const UnitRecord mech = ownedUnit("Mech", kUnitMech, 0, 1);
    // List 0 reads mech, loser, bunker, tank; only mech and tank stay, in that order, since the
    // loser's owner 1 did not win and the bunker is a building.
    for (const UnitRecord& unit : {tank, bunker, loser, mech}) pushUnit(0, unit);
    // A winner's unit in another list must not be exported.
    pushUnit(1, ownedUnit("Elsewhere", kUnitMech, 0, 9));

    ASSERT_TRUE(exportSurvivors("sieger.unl"));
    EXPECT_EQ(packedBufferTable.count, 0);
    // The payload opens with a four-byte count, 2 in the low byte first, followed by each kept
    // record's bytes.
    std::vector<uint8_t> expected = {2, 0, 0, 0};
    for (const UnitRecord& unit : {mech, tank}) {
        const std::vector<uint8_t> bytes = recordBytes(unit);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(unitListPayload("sieger.unl"), expected);
}

TEST_F(UnitListServicesTest, TwentySurvivorsFitAndTwentyOneFailWithoutTouchingTheFile) {
    goalState.winnerFlags[2] = 1;
    for (int i = 0; i < 20; ++i) pushUnit(0, ownedUnit("Mech", kUnitMech, 2, i));
    ASSERT_TRUE(exportSurvivors("twenty.unl"));
    const std::vector<uint8_t> payload = unitListPayload("twenty.unl");
    // Twenty records fill 4 + 20 * kUnitRecordSize bytes; the twenty-first below makes the export
    // fail.
    ASSERT_EQ(payload.size(), 4 + 20 * kUnitRecordSize);
    EXPECT_EQ(payload[0], 20);

    pushUnit(0, ownedUnit("Mech", kUnitMech, 2, 20));
    // Known contents, so any write before the failure would show in the comparison below.
    writeWholeFile(folder_ / "twenty.unl", {'o', 'l', 'd'});
    EXPECT_FALSE(exportSurvivors("twenty.unl"));
    EXPECT_FALSE(exportSurvivors("new.unl"));
    EXPECT_EQ(packedBufferTable.count, 0);
    EXPECT_EQ(readWholeFile(folder_ / "twenty.unl"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "new.unl"));
}

// A unit list whose record holds values no unit has is refused whole, with
// the record and its fault named; the good list gives its records.
TEST_F(UnitListServicesTest, UnitListsWithImpossibleRecordsAreRefusedWithTheirFault) {
    // Each case damages the middle record of a three-record list; an empty why means the list must
    // load.
    struct Case {
        const char* name;
        void (*damage)(UnitRecord&);
        const char* why;   // empty: the list loads
    };
    const Case cases[] = {
        {"good", [](UnitRecord&) {}, ""},
        {"negative tonnage", [](UnitRecord& u) { u.tonnage = -4000000; }, "unit 2 of the list has a tonnage of -4000000"},
        {"tonnage 301", [](UnitRecord& u) { u.tonnage = 301; }, "unit 2 of the list has a tonnage of 301"},
        {"building", [](UnitRecord& u) { u.kind = kUnitBuilding; }, "unit 2 of the list has kind 8"},
        {"kind 14", [](UnitRecord& u) { u.kind = 14; }, "unit 2 of the list has kind 14"},
        {"negative battle value", [](UnitRecord& u) { u.armour[0] = -3000000; },
         "unit 2 of the list has a battle value of -2999340"},
        {"design name without its end",
         [](UnitRecord& u) { std::memset(u.typeName, 'W', sizeof u.typeName); },
         "unit 2 of the list has a name without its end"},
        {"pilot name without its end",
         [](UnitRecord& u) { std::memset(u.pilotName, 'P', sizeof u.pilotName); },
         "unit 2 of the list has a name without its end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitRecord damaged = designRecord("Mech", kUnitMech, 55);
        c.damage(damaged);
        const PackedFileParams& p = kUnitListParams;
        const int32_t handle = createPackedBuffer(p.bufferSize, p.fixedLeadIn, p.randomLeadIn, p.marker, p.skipCount);
        ASSERT_GE(handle, 0);
        // The count is 3 and the damaged record is second, so every expected fault names unit 2.
        writePackedU32(handle, 3);
        for (const UnitRecord& unit : {designRecord("Tank", kUnitTracked, 40), damaged, designRecord("Mine", kUnitMineMarker, 0)}) {
            const std::vector<uint8_t> bytes = recordBytes(unit);
            writePackedBlock(handle, bytes.data(), bytes.size());
        }
        ASSERT_TRUE(savePackedBuffer("liste.unl", handle, p.keyIndex));
        bool opened = false;
        std::string why;
        const std::vector<UnitRecord*> records = readUnitListFile("liste.unl", &opened, &why);
        EXPECT_EQ(why, c.why);
        // A refused list reports opened false and returns no records at all, not the good ones
        // before the fault.
        EXPECT_EQ(opened, why.empty());
        EXPECT_EQ(records.size(), why.empty() ? 3u : 0u);
        // The returned records belong to the caller.
        for (UnitRecord* unit : records) freeUnitRecord(unit);
        EXPECT_EQ(packedBufferTable.count, 0);
    }
}

// A leading '*' and a leading "mod. " are dropped, but "mod.X" without a space is kept whole; the
// design may hold its own parentheses, so the last group gives the pilot, the piloting and the
// gunnery, and the pilot may be empty.
TEST(SplitUnitListNameTest, EntriesSplitIntoDesignPilotAndSkills) {
    struct Case {
        const char* entry;
        const char* design;
        const char* pilot;
        int32_t piloting;
        int32_t gunnery;
    };
    const Case cases[] = {
        {"*mod. Titan Prime (Hans;4/5)", "Titan Prime", "Hans", 4, 5},
        {"Luchs (Hans;3/4)", "Luchs", "Hans", 3, 4},
        {"mod. Luchs (Custom) (Ole [1];2/6)", "Luchs (Custom)", "Ole [1]", 2, 6},
        {"Wolf (;0/9)", "Wolf", "", 0, 9},
        {"mod.X (P;1/2)", "mod.X", "P", 1, 2},
    };
    for (const Case& c : cases) {
        std::string design, pilot;
        int32_t piloting = -1, gunnery = -1;
        ASSERT_TRUE(splitUnitListName(c.entry, design, pilot, piloting, gunnery)) << c.entry;
        EXPECT_EQ(design, c.design) << c.entry;
        EXPECT_EQ(pilot, c.pilot) << c.entry;
        EXPECT_EQ(piloting, c.piloting) << c.entry;
        EXPECT_EQ(gunnery, c.gunnery) << c.entry;
    }
}

TEST(SplitUnitListNameTest, ShortOrMisshapenEntriesAreRefusedAndChangeNothing) {
    const char* entries[] = {
        nullptr,           "",          "*",                "(;4/5)",          "*(;4/5)",
        "(Hans;4/5)",      "Luchs Hans;4/5)", "Luchs (Hans;4/5", "Luchs (Hans:4/5)", "Luchs (Hans;4-5)",
        "Luchs (Hans;x/5)", "Luchs (Hans;4/y)", "Luchs ) Hans;4/5)",
    };
    for (const char* entry : entries) {
        // Sentinel values show whether a refused entry wrote to any output before it failed.
        std::string design = "d", pilot = "p";
        int32_t piloting = 7, gunnery = 8;
        EXPECT_FALSE(splitUnitListName(entry, design, pilot, piloting, gunnery)) << (entry ? entry : "null");
        EXPECT_EQ(design, "d");
        EXPECT_EQ(pilot, "p");
        EXPECT_EQ(piloting, 7);
        EXPECT_EQ(gunnery, 8);
    }
}

TEST(CopyAmmoTypesTest, TheTargetTakesTheSourcesVariantOfTheSameWeaponsAmmunition) {
    struct Case {
        int32_t target;
        int32_t source;
        int32_t result;
    };
    const Case cases[] = {
        {181, 192, 192},  // LRM-10: normal takes minefield
        {192, 181, 181},
        {185, 190, 190},  // SRM-2: normal takes inferno
        {177, 176, 176},  // LB-X AC/10: cluster takes solid slug
        {223, 236, 236},  // Clan LRM-10
        {181, 180, 181},  // another weapon's ammunition
        {20, 192, 20},    // no ammunition
        {181, 0, 181},
    };
    for (const Case& c : cases) {
        UnitRecord target = designRecord("T", kUnitMech, 50);
        UnitRecord source = designRecord("S", kUnitMech, 50);
        // The target slot's state 6 differs from the source's 1, so the check below shows that
        // only the item is copied.
        target.slots[3][7] = {c.target, 6};
        source.slots[3][7] = {c.source, 1};
        copyAmmoTypes(target, source);
        EXPECT_EQ(target.slots[3][7].item, c.result) << c.target << " from " << c.source;
        EXPECT_EQ(target.slots[3][7].state, 6);
    }
}

// On a tracked vehicle index 6 takes the source's 192 while index 7 keeps 181: the copied run
// reaches 6 but not 7.
TEST(CopyAmmoTypesTest, VehiclesCopyTheirFlatRunAndOtherKindsNothing) {
    UnitRecord target = designRecord("T", kUnitTracked, 10);
    UnitRecord source = designRecord("S", kUnitTracked, 10);
    for (int i : {6, 7}) {
        flatSlot(target, i).item = 181;
        flatSlot(source, i).item = 192;
    }
    copyAmmoTypes(target, source);
    EXPECT_EQ(flatSlot(target, 6).item, 192);
    EXPECT_EQ(flatSlot(target, 7).item, 181);

    // An infantry kind copies nothing, even with a variant in the source's first slot.
    UnitRecord infantry = designRecord("I", kUnitInfantryFirst, 3);
    UnitRecord other = designRecord("O", kUnitInfantryFirst, 3);
    infantry.slots[0][0].item = 181;
    other.slots[0][0].item = 192;
    copyAmmoTypes(infantry, other);
    EXPECT_EQ(infantry.slots[0][0].item, 181);
}

TEST_F(UnitListServicesTest, TheSeedReachesEveryPlayersCopyOfTheUnit) {
    // Every list gets units 5 and 6, so the check below sees whether the seed reaches each list's
    // copy and only the unit with id 5.
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        pushUnit(list, ownedUnit("A", kUnitMech, 0, 5));
        pushUnit(list, ownedUnit("B", kUnitMech, 0, 6));
    }
    setUnitSeed(5, 99);
    for (int32_t list = 0; list < kUnitListCount; ++list) {
        EXPECT_EQ(findUnitById(5, list)->unitSeed, 99);
        EXPECT_EQ(findUnitById(6, list)->unitSeed, 0);
    }
}

}  // namespace
