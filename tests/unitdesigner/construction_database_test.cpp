/*
 * Tests that write the unit database file, UNITS.DAT in DATA: appending, replacing an entry in
 * place, removing, and refusing changes that cannot be made. Every expected file is built by
 * serializing records with writeUnitDatabaseEntry and joining them, then compared byte for byte
 * with what is on disk, while unitDirectory is checked for the same change. saveDesignToDatabase
 * is then driven through new, built-in, case-changed and renamed designs, with a callback that
 * answers the rename question. The last tests round-trip a design through the packed export file
 * and check that the packed buffer table is empty afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/datafiles/unit_database_fixture.h"
#include "unitdesigner/construction.h"

namespace {

// A write failure is reported as a test failure, not an abort, so the caller still gets back
// whatever bytes were produced.
std::vector<uint8_t> entryOf(const UnitRecord& unit) {
    std::vector<uint8_t> entry;
    EXPECT_TRUE(writeUnitDatabaseEntry(unit, entry));
    return entry;
}

// The expected database is the entries laid end to end in the given order, with nothing between
// them; the comparisons below rely on file order being exactly this order.
std::vector<uint8_t> joined(std::initializer_list<UnitRecord> designs) {
    std::vector<uint8_t> bytes;
    for (const UnitRecord& design : designs) {
        const std::vector<uint8_t> entry = entryOf(design);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    return bytes;
}

// pilotName is set to the design's own name, which saveDesignToDatabase treats as an unrenamed
// design; the rename tests overwrite it with another name. strcpy needs the name to fit pilotName.
UnitRecord userDesign(const char* name, int32_t tonnage) {
    UnitRecord unit = designRecord(name, kUnitMech, tonnage);
    unit.statusMarks[kMarkEditorDesign] = 1;
    std::strcpy(unit.pilotName, name);
    return unit;
}

// The same record without the editor mark; isBuiltInUnit reports entries stored this way as
// built-in.
UnitRecord builtInDesign(const char* name, int32_t tonnage) {
    UnitRecord unit = designRecord(name, kUnitMech, tonnage);
    std::strcpy(unit.pilotName, name);
    return unit;
}

class UnitDatabaseFileWriteTest : public WorkingFolderTest {
protected:
    // The file is read afresh on every call, so each comparison sees what the last write left on
    // disk.
    std::vector<uint8_t> database() const { return readWholeFile(databasePath()); }

    // Nothing but UNITS.DAT may remain in DATA after a write.
    void expectNoLeftovers() const {
        // Any other file here, such as a temporary copy left by a write, fails the test.
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / "DATA"))
            EXPECT_EQ(entry.path().filename(), "UNITS.DAT");
    }
};

// With no file at all, the first append creates it holding exactly that one entry, and the
// directory gains its name.
TEST_F(UnitDatabaseFileWriteTest, AppendingToAMissingDatabaseCreatesIt) {
    const UnitRecord bollwerk = userDesign("Bollwerk", 100);
    ASSERT_TRUE(appendUnitToDatabase(bollwerk));
    EXPECT_EQ(database(), entryOf(bollwerk));
    ASSERT_EQ(unitDirectory.count, 1);
    EXPECT_STREQ(unitDirectory.names[0], "Bollwerk");

    const UnitRecord wolf = userDesign("Wolf", 80);
    ASSERT_TRUE(appendUnitToDatabase(wolf));
    EXPECT_EQ(database(), joined({bollwerk, wolf}));
    EXPECT_EQ(unitDirectory.count, 2);
    expectNoLeftovers();
}

// Bravo is third in the file and is found by its lower-case name; the replacement must stay third.
// The second replacement hits the first entry and also changes its directory row's tonnage, from
// 40 to 45.
TEST_F(UnitDatabaseFileWriteTest, ReplacingRewritesTheEntryInItsPlace) {
    const UnitRecord a = userDesign("Alpha", 20), b = userDesign("Bravo", 30), c = userDesign("Charlie", 40);
    storeDatabase({c, a, b});
    UnitRecord changed = userDesign("Bravo", 35);
    changed.walkPoints = 4;
    ASSERT_TRUE(replaceUnitInDatabase(findUnitDirectoryEntry(unitDirectory, "bravo"), changed));
    EXPECT_EQ(database(), joined({c, a, changed}));

    UnitRecord first = userDesign("Charlie", 45);
    ASSERT_TRUE(replaceUnitInDatabase(findUnitDirectoryEntry(unitDirectory, "Charlie"), first));
    EXPECT_EQ(database(), joined({first, a, changed}));
    EXPECT_EQ(unitDirectory.rows[findUnitDirectoryEntry(unitDirectory, "Charlie")].tonnage, 45);
    expectNoLeftovers();
}

// Removing the last entry truncates the file to zero bytes instead of deleting it, and an empty
// file still reads as a valid database with no entries.
TEST_F(UnitDatabaseFileWriteTest, RemovingTheOnlyEntryLeavesAnEmptyDatabase) {
    storeDatabase({userDesign("Bollwerk", 100)});
    ASSERT_TRUE(removeUnitFromDatabase("BOLLWERK"));
    ASSERT_TRUE(std::filesystem::exists(databasePath()));
    EXPECT_EQ(std::filesystem::file_size(databasePath()), 0u);
    EXPECT_TRUE(dirUnitDatabase());
    EXPECT_EQ(unitDirectory.count, 0);
}

// Removing the middle entry closes the gap: Alpha then Charlie, as before.
TEST_F(UnitDatabaseFileWriteTest, RemovingKeepsTheOtherEntriesInFileOrder) {
    const UnitRecord a = userDesign("Alpha", 20), b = userDesign("Bravo", 30), c = userDesign("Charlie", 40);
    storeDatabase({a, b, c});
    ASSERT_TRUE(removeUnitFromDatabase("Bravo"));
    EXPECT_EQ(database(), joined({a, c}));
    EXPECT_EQ(unitDirectory.count, 2);
}

// Each call here fails: an unknown name, index 5 with two entries, index -1, and a kind of 300
// that cannot be serialized, for both replace and append. None of them may touch the file or leave
// a temporary behind.
TEST_F(UnitDatabaseFileWriteTest, FailedChangesLeaveTheDatabaseAsItWas) {
    storeDatabase({userDesign("Alpha", 20), userDesign("Bravo", 30)});
    const std::vector<uint8_t> before = database();

    EXPECT_FALSE(removeUnitFromDatabase("Delta"));
    EXPECT_FALSE(replaceUnitInDatabase(5, userDesign("Alpha", 25)));
    EXPECT_FALSE(replaceUnitInDatabase(-1, userDesign("Alpha", 25)));
    UnitRecord unwritable = userDesign("Alpha", 25);
    unwritable.kind = 300;
    EXPECT_FALSE(replaceUnitInDatabase(0, unwritable));
    EXPECT_FALSE(appendUnitToDatabase(unwritable));
    EXPECT_EQ(database(), before);
    expectNoLeftovers();

    // A directory older than the file: the entry no longer lies where it says.
    std::vector<uint8_t> shorter = before;
    // Five bytes cut from the end while the directory still describes the longer file, so Bravo's
    // recorded span runs past the end; the replace must fail and leave the shortened bytes as they
    // are.
    shorter.resize(before.size() - 5);
    writeWholeFile(databasePath(), shorter);
    EXPECT_FALSE(replaceUnitInDatabase(findUnitDirectoryEntry(unitDirectory, "Bravo"), userDesign("Bravo", 35)));
    EXPECT_EQ(database(), shorter);
}

TEST_F(UnitDatabaseFileWriteTest, AnUnreadableDatabaseIsNeverReplaced) {
    // The database path is a directory, so it cannot be read; the append must fail and leave the
    // directory in place.
    std::filesystem::create_directories(databasePath());
    EXPECT_FALSE(appendUnitToDatabase(userDesign("Bollwerk", 100)));
    EXPECT_TRUE(std::filesystem::is_directory(databasePath()));
}

TEST_F(UnitDatabaseFileWriteTest, BuiltInDesignsAreThoseWithoutTheUserMark) {
    storeDatabase({builtInDesign("Bollwerk", 100), userDesign("Falke", 35)});
    EXPECT_TRUE(isBuiltInUnit("bollwerk"));
    EXPECT_FALSE(isBuiltInUnit("Falke"));
    EXPECT_FALSE(isBuiltInUnit("Missing"));
}

// Rename-question callbacks for saveDesignToDatabase, each giving a fixed answer.
RenameAnswer answerKeepBoth() { return RenameAnswer::keepBoth; }
RenameAnswer answerReplaceOld() { return RenameAnswer::replaceOld; }
RenameAnswer answerCancel() { return RenameAnswer::cancel; }
// Counts calls to countedKeepBoth so a test can prove no question was asked; reset before each
// use.
int questionsAsked = 0;
RenameAnswer countedKeepBoth() {
    ++questionsAsked;
    return RenameAnswer::keepBoth;
}

// A design carrying kNewDesignPilotName has no stored name to clash with: it is appended without a
// question and stored with the editor mark set.
TEST_F(UnitDatabaseFileWriteTest, ANewDesignIsAppendedAsUserMade) {
    storeDatabase({builtInDesign("Bollwerk", 100)});
    UnitRecord fresh = designRecord("Luchs", kUnitMech, 45);
    std::strcpy(fresh.pilotName, kNewDesignPilotName);
    questionsAsked = 0;
    EXPECT_EQ(saveDesignToDatabase(fresh, countedKeepBoth), DesignSaveResult::saved);
    EXPECT_EQ(questionsAsked, 0);
    EXPECT_EQ(unitDirectory.count, 2);
    UnitRecord* stored = newUnitFromDatabase("Luchs");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->statusMarks[kMarkEditorDesign], 1);
    freeUnitRecord(stored);
}

// No changed mark, so the built-in entry is rewritten in place: the count stays 2, the passed
// record keeps mark 0, and the stored walkPoints becomes 3.
TEST_F(UnitDatabaseFileWriteTest, AnUnchangedBuiltInDesignIsStoredAgainAsBuiltIn) {
    storeDatabase({builtInDesign("Bollwerk", 100), userDesign("Falke", 35)});
    UnitRecord bollwerk = builtInDesign("Bollwerk", 100);
    bollwerk.walkPoints = 3;
    EXPECT_EQ(saveDesignToDatabase(bollwerk, answerCancel), DesignSaveResult::saved);
    EXPECT_EQ(bollwerk.statusMarks[kMarkEditorDesign], 0);
    EXPECT_EQ(unitDirectory.count, 2);
    EXPECT_TRUE(isBuiltInUnit("Bollwerk"));
    UnitRecord* stored = newUnitFromDatabase("Bollwerk");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->walkPoints, 3);
    freeUnitRecord(stored);
}

// A built-in design with the changed mark is refused outright and the file stays byte for byte the
// same.
TEST_F(UnitDatabaseFileWriteTest, AChangedBuiltInDesignIsRefused) {
    storeDatabase({builtInDesign("Bollwerk", 100)});
    const std::vector<uint8_t> before = database();
    UnitRecord bollwerk = builtInDesign("Bollwerk", 100);
    bollwerk.statusMarks[kMarkDesignChanged] = 1;
    EXPECT_EQ(saveDesignToDatabase(bollwerk, answerKeepBoth), DesignSaveResult::builtInChanged);
    EXPECT_EQ(database(), before);
}

// Names match regardless of case, so FALKE replaces Falke rather than counting as a rename, and
// pilotName on the passed record is rewritten to FALKE.
TEST_F(UnitDatabaseFileWriteTest, ANameDifferingOnlyInCaseReplacesTheStoredDesign) {
    storeDatabase({userDesign("Falke", 35), builtInDesign("Bollwerk", 100)});
    UnitRecord falke = userDesign("FALKE", 40);
    std::strcpy(falke.pilotName, "somewhere else");
    EXPECT_EQ(saveDesignToDatabase(falke, answerKeepBoth), DesignSaveResult::saved);
    EXPECT_STREQ(falke.pilotName, "FALKE");
    EXPECT_EQ(unitDirectory.count, 2);
    EXPECT_EQ(findUnitDirectoryEntry(unitDirectory, "Falke"), findUnitDirectoryEntry(unitDirectory, "FALKE"));
    EXPECT_EQ(unitDirectory.rows[findUnitDirectoryEntry(unitDirectory, "falke")].tonnage, 40);
}

// keepBoth keeps the old entry and stores the new one, replaceOld keeps only the new one, and both
// cancel and a null callback store nothing. Bollwerk, a different design, must survive every case.
TEST_F(UnitDatabaseFileWriteTest, ARenamedUserDesignAsksWhetherToKeepTheOldOne) {
    struct Case {
        RenameAnswer (*answer)();
        DesignSaveResult result;
        bool oldKept;
        bool newStored;
    };
    const Case cases[] = {
        {answerKeepBoth, DesignSaveResult::saved, true, true},
        {answerReplaceOld, DesignSaveResult::saved, false, true},
        {answerCancel, DesignSaveResult::cancelled, true, false},
        {nullptr, DesignSaveResult::cancelled, true, false},
    };
    // Every case starts from a freshly stored database, so no case depends on what an earlier one
    // left.
    for (const Case& c : cases) {
        storeDatabase({userDesign("Falke", 35), builtInDesign("Bollwerk", 100)});
        UnitRecord renamed = userDesign("Falke FK-5", 35);
        std::strcpy(renamed.pilotName, "Falke");
        EXPECT_EQ(saveDesignToDatabase(renamed, c.answer), c.result);
        EXPECT_EQ(findUnitDirectoryEntry(unitDirectory, "Falke") >= 0, c.oldKept);
        EXPECT_EQ(findUnitDirectoryEntry(unitDirectory, "Falke FK-5") >= 0, c.newStored);
        EXPECT_GE(findUnitDirectoryEntry(unitDirectory, "Bollwerk"), 0);
    }
}

// A design renamed from a built-in one is appended without calling the callback, leaving both
// entries.
TEST_F(UnitDatabaseFileWriteTest, ARenamedBuiltInDesignIsAppendedWithoutAQuestion) {
    storeDatabase({builtInDesign("Bollwerk", 100)});
    UnitRecord mine = userDesign("Bollwerk BW-2", 100);
    std::strcpy(mine.pilotName, "Bollwerk");
    questionsAsked = 0;
    EXPECT_EQ(saveDesignToDatabase(mine, countedKeepBoth), DesignSaveResult::saved);
    EXPECT_EQ(questionsAsked, 0);
    EXPECT_EQ(unitDirectory.count, 2);
}

// The file is emptied and the directory reread, so the old name Falke no longer exists; replaceOld
// then reports oldNameMissing and writes nothing.
TEST_F(UnitDatabaseFileWriteTest, ReplacingADesignThatIsGoneStoresNothing) {
    storeDatabase({userDesign("Falke", 35)});
    UnitRecord renamed = userDesign("Falke FK-5", 35);
    std::strcpy(renamed.pilotName, "Falke");
    writeWholeFile(databasePath(), {});
    ASSERT_TRUE(dirUnitDatabase());
    EXPECT_EQ(saveDesignToDatabase(renamed, answerReplaceOld), DesignSaveResult::oldNameMissing);
    EXPECT_EQ(std::filesystem::file_size(databasePath()), 0u);
}

// Releases any packed buffers a failed test left open, last one first, so the next test starts
// with an empty table.
class UnitExportFileTest : public WorkingFolderTest {
protected:
    void TearDown() override {
        while (packedBufferTable.count > 0) releasePackedBuffer(packedBufferTable.count - 1);
        WorkingFolderTest::TearDown();
    }
};

// The written file, opened again as a packed file, holds the raw record bytes from the buffer's
// read position to its end. Importing then overwrites every byte of a different record, pilot name
// included, and leaves no buffer open.
TEST_F(UnitExportFileTest, AnExportedDesignImportsByteForByte) {
    UnitRecord design = designRecord("Luchs", kUnitMech, 45);
    std::strcpy(design.pilotName, kNewDesignPilotName);
    design.statusMarks[kMarkEditorDesign] = 1;
    design.slots[2][3] = {181, 12};
    design.armour[4] = 17;
    ASSERT_TRUE(writeUnitExportFile("luchs.kue", design));
    EXPECT_EQ(packedBufferTable.count, 0);

    const PackedFileParams& p = kUnitExportParams;
    const int32_t handle = openPackedFile("luchs.kue", 9, 12, 109, 6);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(p.keyIndex, 9);
    const PackedBuffer& buffer = packedBufferTable.buffers[handle];
    EXPECT_EQ(std::vector<uint8_t>(buffer.data + buffer.position, buffer.data + buffer.size), recordBytes(design));
    releasePackedBuffer(handle);

    UnitRecord imported = designRecord("other", kUnitTracked, 10);
    std::string error;
    ASSERT_TRUE(readUnitExportFile("luchs.kue", imported, &error)) << error;
    EXPECT_EQ(recordBytes(imported), recordBytes(design));
    EXPECT_STREQ(imported.pilotName, "newUnit");
    EXPECT_EQ(packedBufferTable.count, 0);
}

TEST_F(UnitExportFileTest, AFileWithoutAWholeRecordChangesNothing) {
    const PackedFileParams& p = kUnitExportParams;
    // Built with the export's own parameters, so the file differs from a real export only in
    // holding one byte less than a record.
    const int32_t handle = createPackedBuffer(p.bufferSize, p.fixedLeadIn, p.randomLeadIn, p.marker, p.skipCount);
    ASSERT_GE(handle, 0);
    const std::vector<uint8_t> part(kUnitRecordSize - 1, 7);
    ASSERT_TRUE(writePackedBlock(handle, part.data(), part.size()));
    ASSERT_TRUE(savePackedBuffer("short.kue", handle, p.keyIndex));

    const UnitRecord original = designRecord("Keep", kUnitMech, 50);
    // Both a short file and a missing file must fail with an error text, leave the record
    // untouched and release their buffer.
    for (const char* path : {"short.kue", "missing.kue"}) {
        UnitRecord unit = original;
        std::string error;
        EXPECT_FALSE(readUnitExportFile(path, unit, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
        EXPECT_EQ(recordBytes(unit), recordBytes(original)) << path;
        EXPECT_EQ(packedBufferTable.count, 0);
    }
}

}  // namespace
