/*
 * Tests the unit database. Writing a design gives an entry of scrambled kind, tech base and name
 * bytes, two little-endian sizes and a zlib stream. Scanning database bytes fills a UnitDirectory
 * whose names, records and rows are sorted by name. Units are then built from the bytes or from
 * DATA/UNITS.DAT. Entries come from writeUnitDatabaseEntry or, where a field must be damaged, are
 * put together by hand with handEntry, and streams are checked with zlib directly rather than
 * through the reader. The file tests run in WorkingFolderTest, so dirUnitDatabase fills the global
 * unitDirectory that newUnitFromDatabase reads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "rules/item_tables.h"
#include "tests/datafiles/unit_database_fixture.h"
#include "unitdesigner/construction.h"

namespace {

// Inflates with zlib alone, as a check independent of the reader.
std::vector<uint8_t> inflate(const uint8_t* stream, std::size_t length, std::size_t rawSize) {
    std::vector<uint8_t> raw(rawSize);
    uLongf rawLength = rawSize;
    // Returns empty both when zlib reports an error and when the stream inflates to a different
    // length than expected.
    if (uncompress(raw.data(), &rawLength, stream, length) != Z_OK || rawLength != rawSize) return {};
    return raw;
}

uint32_t u32At(const std::vector<uint8_t>& bytes, std::size_t at) {
    // Bytes are promoted to int, so the top byte is widened to uint32_t first; shifting 0xFF left
    // by 24 as an int would overflow.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t{bytes[at + 3]} << 24);
}

void putU32(std::vector<uint8_t>& bytes, uint32_t value) {
    // Little-endian, lowest byte first, the same order u32At reads.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> scrambledName(const std::string& name) {
    std::vector<uint8_t> bytes;
    for (char c : name) bytes.push_back(scrambleByte(static_cast<uint8_t>(c), kDesignNameKey));
    return bytes;
}

std::vector<uint8_t> packed(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> stream(compressBound(raw.size()));
    uLongf length = stream.size();
    // Level 9 with zlib's other settings left at their defaults; one test compares the writer's
    // stream with this one byte for byte.
    EXPECT_EQ(compress2(stream.data(), &length, raw.data(), raw.size(), 9), Z_OK);
    // compressBound only gives room for the worst case, so the buffer is cut to the length
    // compress2 reports.
    stream.resize(length);
    return stream;
}

// An entry put together field by field, so that each field can be damaged.
std::vector<uint8_t> handEntry(const std::vector<uint8_t>& name, uint32_t rawSize, const std::vector<uint8_t>& stream,
                               uint32_t packedSize) {
    // Kind 0 and tech base 0, scrambled. The sizes are taken as given, so rawSize or packedSize
    // can be made to disagree with the stream.
    std::vector<uint8_t> entry = {scrambleByte(0, kUnitKindKey), scrambleByte(0, kTechBaseKey)};
    entry.insert(entry.end(), name.begin(), name.end());
    putU32(entry, rawSize);
    putU32(entry, packedSize);
    entry.insert(entry.end(), stream.begin(), stream.end());
    return entry;
}

// The NUL is scrambled together with the name, as the writer stores it.
std::vector<uint8_t> terminated(const std::string& name) { return scrambledName(std::string(name) + '\0'); }

UnitRecord mechWithAmmunition(const char* name, int32_t tonnage) {
    UnitRecord unit = designRecord(name, kUnitMech, tonnage);
    // Each location gets a distinct nonzero value, so copying them into the maxima can be checked.
    for (int l = 0; l < kLocationCount; ++l) unit.structure[l] = 3 + l;
    for (int a = 0; a < kArmourLocationCount; ++a) unit.armour[a] = 5 + a;
    unit.slots[kLocHead][0] = {1, 0};
    unit.slots[kLocCentreTorso][0] = {2, 0};
    // Items are placed in both torsos: item 181 starts with state 3 and item 170 with state 4.
    unit.slots[kLocRightTorso][0] = {35, 0};
    unit.slots[kLocRightTorso][1] = {181, 3};
    unit.slots[kLocLeftTorso][0] = {170, 4};
    return unit;
}

class UnitDatabaseBytesTest : public ::testing::Test {
protected:
    std::unique_ptr<UnitDirectory> directory = std::make_unique<UnitDirectory>();
    std::string error;
};

TEST(UnitDatabaseEntryTest, FieldsAreScrambledAndTheRecordIsALevelNineStream) {
    UnitRecord unit = designRecord("Ab", kUnitShip, 35, 2);
    unit.unitId = 77;
    // A byte already in the vector shows that the writer appends rather than replaces.
    std::vector<uint8_t> entry = {0xAA};
    ASSERT_TRUE(writeUnitDatabaseEntry(unit, entry));

    // Kind 5 ^ 0x6D, tech base 2 ^ 0x9E, then 'A', 'b' and the NUL rotated left
    // by 6 and XOR-ed with 0x41, worked out by hand.
    const std::vector<uint8_t> head = {0xAA, 0x68, 0x9C, 0x11, 0xD9, 0x41, 0xE4, 0x13, 0x00, 0x00};
    ASSERT_GT(entry.size(), head.size() + 4);
    EXPECT_EQ(std::vector<uint8_t>(entry.begin(), entry.begin() + head.size()), head);
    const uint32_t packedSize = u32At(entry, head.size());
    // The stream runs to the end of the entry, with nothing after it.
    ASSERT_EQ(entry.size(), head.size() + 4 + packedSize);
    const uint8_t* stream = entry.data() + head.size() + 4;
    EXPECT_EQ(inflate(stream, packedSize, kUnitRecordSize), recordBytes(unit));
    // Identical bytes, not just the same inflated record, tie the stream to level 9.
    EXPECT_EQ(std::vector<uint8_t>(stream, stream + packedSize), packed(recordBytes(unit)));
}

TEST(UnitDatabaseEntryTest, RefusesWhatNoReaderCouldTakeBack) {
    struct Case {
        const char* what;
        void (*damage)(UnitRecord&);
    };
    // Kind and tech base are stored as one byte each, and the reader ends a name at its NUL or at
    // a line feed. Values outside a byte, a name filling typeName with no NUL, and a name holding
    // a line feed therefore could not be read back.
    const Case cases[] = {
        {"negative kind", [](UnitRecord& u) { u.kind = -1; }},
        {"kind above a byte", [](UnitRecord& u) { u.kind = 256; }},
        {"tech base above a byte", [](UnitRecord& u) { u.techBase = 300; }},
        {"name without its NUL", [](UnitRecord& u) { std::memset(u.typeName, 'x', sizeof u.typeName); }},
        {"name with a line feed", [](UnitRecord& u) { std::strcpy(u.typeName, "Zwei\nZeilen"); }},
    };
    // Each damage on its own must make the writer refuse, set the error, and leave the two bytes
    // already in out as they were.
    for (const Case& c : cases) {
        UnitRecord unit = designRecord("Bollwerk", kUnitMech, 100);
        c.damage(unit);
        std::vector<uint8_t> out = {1, 2};
        std::string error;
        EXPECT_FALSE(writeUnitDatabaseEntry(unit, out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(out, (std::vector<uint8_t>{1, 2})) << c.what;
    }
}

TEST_F(UnitDatabaseBytesTest, ScanListsDesignsByNameWithTheirPlacesAndSummaries) {
    const UnitRecord wolf = mechWithAmmunition("Wolf", 80);
    const UnitRecord bollwerk = mechWithAmmunition("bollwerk", 100);
    UnitRecord mammut = designRecord("Mammut", kUnitTracked, 90, 1);
    mammut.armour[0] = 12;
    // The designs are written in the order Wolf, bollwerk, Mammut; the scan sorts them without
    // regard to case.
    const std::vector<uint8_t> database = databaseOf({wolf, bollwerk, mammut});

    ASSERT_TRUE(scanUnitDatabaseBytes(database, *directory, &error)) << error;
    ASSERT_EQ(directory->count, 3);
    EXPECT_STREQ(directory->names[0], "bollwerk");
    EXPECT_STREQ(directory->names[1], "Mammut");
    EXPECT_STREQ(directory->names[2], "Wolf");

    // Entry starts and data offsets follow from the entry lengths.
    std::vector<uint8_t> one;
    writeUnitDatabaseEntry(wolf, one);
    const uint32_t wolfLength = static_cast<uint32_t>(one.size());
    one.clear();
    writeUnitDatabaseEntry(bollwerk, one);
    const uint32_t bollwerkLength = static_cast<uint32_t>(one.size());
    // records run parallel to names, so after sorting Wolf is at 2, bollwerk at 0 and Mammut at 1.
    const ArchiveDirectoryRecord& wolfRecord = directory->records[2];
    const ArchiveDirectoryRecord& bollwerkRecord = directory->records[0];
    const ArchiveDirectoryRecord& mammutRecord = directory->records[1];
    EXPECT_EQ(wolfRecord.entryStart, 0u);
    // Two scrambled bytes for kind and tech base, "Wolf" with its NUL in five bytes, and the two
    // sizes in eight, so the first entry's stream starts at 15.
    EXPECT_EQ(wolfRecord.dataOffset, 2u + 5 + 8);
    EXPECT_EQ(wolfRecord.rawSize, kUnitRecordSize);
    EXPECT_EQ(wolfRecord.dataOffset + wolfRecord.packedSize, wolfLength);
    EXPECT_EQ(bollwerkRecord.entryStart, wolfLength);
    // The same sum after wolfLength, with nine bytes for "bollwerk" and its NUL.
    EXPECT_EQ(bollwerkRecord.dataOffset, wolfLength + 2 + 9 + 8);
    EXPECT_EQ(bollwerkRecord.dataOffset + bollwerkRecord.packedSize, wolfLength + bollwerkLength);
    EXPECT_EQ(mammutRecord.entryStart, wolfLength + bollwerkLength);
    // Mammut, written last, ends exactly at the end of the database.
    EXPECT_EQ(mammutRecord.dataOffset + mammutRecord.packedSize, database.size());

    // The summary is taken from the design with its maxima set from the
    // current values and its bins from 171 on full; 170 stays as stored.
    UnitRecord derived = bollwerk;
    std::memcpy(derived.maxStructure, derived.structure, sizeof derived.structure);
    std::memcpy(derived.maxArmour, derived.armour, sizeof derived.armour);
    derived.slots[kLocRightTorso][1].state = lookupShotsPerTon(181);
    const UnitIndexRow& bollwerkRow = directory->rows[0];
    EXPECT_EQ(bollwerkRow.kind, kUnitMech);
    EXPECT_EQ(bollwerkRow.techBase, 0);
    EXPECT_EQ(bollwerkRow.tonnage, 100);
    // kw is compared with getKW of the derived copy, not of the stored design.
    EXPECT_EQ(bollwerkRow.kw, getKW(derived));
    const UnitIndexRow& mammutRow = directory->rows[1];
    EXPECT_EQ(mammutRow.kind, kUnitTracked);
    EXPECT_EQ(mammutRow.techBase, 1);
    EXPECT_EQ(mammutRow.tonnage, 90);
}

TEST_F(UnitDatabaseBytesTest, SortComparesUpperCaseBytesUnsignedAndShorterFirst) {
    // 0xe4 is above 0x7F: read as a signed char it would sort first, but read unsigned it sorts
    // after every letter.
    const std::vector<uint8_t> database = databaseOf({designRecord("b", 0, 20), designRecord("\xe4x", 0, 20),
                                                      designRecord("a_", 0, 20), designRecord("A", 0, 20)});
    ASSERT_TRUE(scanUnitDatabaseBytes(database, *directory, &error)) << error;
    ASSERT_EQ(directory->count, 4);
    // "A" sorts before "a_" because the upper-cased "A" is a prefix of "A_", and the shorter name
    // comes first.
    EXPECT_STREQ(directory->names[0], "A");
    EXPECT_STREQ(directory->names[1], "a_");
    EXPECT_STREQ(directory->names[2], "b");
    EXPECT_STREQ(directory->names[3], "\xe4x");
    // Lookup upper-cases too, so "A_" finds "a_" and "B" finds "b"; a missing name and a null
    // pointer both give -1.
    EXPECT_EQ(findUnitDirectoryEntry(*directory, "A_"), 1);
    EXPECT_EQ(findUnitDirectoryEntry(*directory, "B"), 2);
    EXPECT_EQ(findUnitDirectoryEntry(*directory, "c"), -1);
    EXPECT_EQ(findUnitDirectoryEntry(*directory, nullptr), -1);
}

TEST_F(UnitDatabaseBytesTest, NamesEndAtALineFeedWithoutItsCarriageReturn) {
    // An empty design gives a valid stream to pair with hand-made names.
    const std::vector<uint8_t> stream = packed(recordBytes(designRecord("", 0, 20)));
    // The dropped carriage return takes no place in the directory slot.
    const std::string longest(kUnitDirectoryNameSize - 1, 'n');
    for (const std::string& name : {std::string("Hex"), longest}) {
        // The name ends in CR LF and has no NUL; the scan stops at the line feed and drops the
        // carriage return.
        const std::vector<uint8_t> database =
            handEntry(scrambledName(name + "\r\n"), kUnitRecordSize, stream, static_cast<uint32_t>(stream.size()));
        ASSERT_TRUE(scanUnitDatabaseBytes(database, *directory, &error)) << error;
        ASSERT_EQ(directory->count, 1);
        EXPECT_EQ(directory->names[0], name);
    }
}

TEST_F(UnitDatabaseBytesTest, TheLongestNameThatFitsADirectorySlotIsListed) {
    const std::vector<uint8_t> stream = packed(recordBytes(designRecord("", 0, 20)));
    // One character short of the slot, which leaves room for the NUL; a name of the full slot size
    // is refused in the damage test below.
    const std::string name(kUnitDirectoryNameSize - 1, 'n');
    const std::vector<uint8_t> database =
        handEntry(terminated(name), kUnitRecordSize, stream, static_cast<uint32_t>(stream.size()));
    ASSERT_TRUE(scanUnitDatabaseBytes(database, *directory, &error)) << error;
    EXPECT_EQ(directory->names[0], name);
}

TEST_F(UnitDatabaseBytesTest, ADamagedEntryEndsTheScanAndKeepsTheDesignsBeforeItUnsorted) {
    const std::vector<uint8_t> stream = packed(recordBytes(designRecord("", 0, 20)));
    const uint32_t size = static_cast<uint32_t>(stream.size());
    // 200 bytes that zlib cannot inflate.
    std::vector<uint8_t> garbage(200, 0x5A);
    std::vector<uint8_t> trailing = stream;
    // A valid stream with one extra byte, which packedSize counts.
    trailing.push_back(0);
    // A valid stream that inflates to one byte less than a record.
    const std::vector<uint8_t> shortRecord = packed(std::vector<uint8_t>(kUnitRecordSize - 1, 3));
    struct Case {
        const char* what;
        std::vector<uint8_t> entry;
    };
    // The bytes 0x6D and 0x9E are kind 0 and tech base 0 scrambled, so the hand-cut cases stop
    // inside the name or inside the sizes. The 299-byte case puts its NUL after 299 name bytes.
    const Case cases[] = {
        {"unpacked size not 5092", handEntry(terminated("x"), kUnitRecordSize - 1, stream, size)},
        {"cut in the kind bytes", {scrambleByte(0, kUnitKindKey)}},
        {"cut in the name", {0x6D, 0x9E, 0x11, 0xD9}},
        {"name without end in 299 bytes", handEntry(scrambledName(std::string(299, 'x') + '\0'), kUnitRecordSize,
                                                    stream, size)},
        {"name longer than a directory slot",
         handEntry(terminated(std::string(kUnitDirectoryNameSize, 'y')), kUnitRecordSize, stream, size)},
        {"cut in the sizes", std::vector<uint8_t>{0x6D, 0x9E, 0x41, 0xE4, 0x13, 0, 0, 5}},
        {"packed size past the end", handEntry(terminated("x"), kUnitRecordSize, stream, size + 1)},
        {"stream that does not inflate",
         handEntry(terminated("x"), kUnitRecordSize, garbage, static_cast<uint32_t>(garbage.size()))},
        {"stream one byte short of a record",
         handEntry(terminated("x"), kUnitRecordSize, shortRecord, static_cast<uint32_t>(shortRecord.size()))},
        {"bytes after the stream",
         handEntry(terminated("x"), kUnitRecordSize, trailing, static_cast<uint32_t>(trailing.size()))},
    };
    for (const Case& c : cases) {
        // Each damaged case follows two good entries, with Wolf written first.
        std::vector<uint8_t> database = databaseOf({designRecord("Wolf", 0, 80), designRecord("bollwerk", 0, 100)});
        database.insert(database.end(), c.entry.begin(), c.entry.end());
        // Cleared so that each case has to set its own error text.
        error.clear();
        EXPECT_FALSE(scanUnitDatabaseBytes(database, *directory, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        ASSERT_EQ(directory->count, 2) << c.what;
        // Wolf still comes before bollwerk, as in the file, so after a failure the scan keeps what
        // it read but does not sort it.
        EXPECT_STREQ(directory->names[0], "Wolf") << c.what;
        EXPECT_STREQ(directory->names[1], "bollwerk") << c.what;
    }
}

TEST_F(UnitDatabaseBytesTest, MoreDesignsThanTheDirectoryHoldsAreRefused) {
    std::vector<uint8_t> entry;
    ASSERT_TRUE(writeUnitDatabaseEntry(designRecord("u", 0, 20), entry));
    std::vector<uint8_t> database;
    // Exactly kUnitDirectoryMaxEntries copies of the same entry fill the directory, and the
    // duplicate names are accepted.
    for (int i = 0; i < kUnitDirectoryMaxEntries; ++i) database.insert(database.end(), entry.begin(), entry.end());
    ASSERT_TRUE(scanUnitDatabaseBytes(database, *directory, &error)) << error;
    EXPECT_EQ(directory->count, kUnitDirectoryMaxEntries);

    database.insert(database.end(), entry.begin(), entry.end());
    // One entry past the limit fails, while the directory keeps the full count read before the
    // refusal.
    EXPECT_FALSE(scanUnitDatabaseBytes(database, *directory, &error));
    EXPECT_EQ(directory->count, kUnitDirectoryMaxEntries);
    EXPECT_NE(error.find("5000"), std::string::npos);
}

TEST_F(UnitDatabaseBytesTest, FactoryFromBytesChecksTheIndexAndTheEntry) {
    const std::vector<uint8_t> database = databaseOf({designRecord("Wolf", 0, 80)});
    ASSERT_TRUE(scanUnitDatabaseBytes(database, *directory, &error));
    // With one design, 1 is past the end and -1 is before the start.
    EXPECT_EQ(newUnitFromDatabaseBytes(database, *directory, 1, &error), nullptr);
    EXPECT_EQ(newUnitFromDatabaseBytes(database, *directory, -1, &error), nullptr);
    const std::vector<uint8_t> cut(database.begin(), database.end() - 1);
    // The directory was scanned from the whole bytes, so the factory checks the entry against the
    // bytes it is handed and refuses the one that no longer fits.
    EXPECT_EQ(newUnitFromDatabaseBytes(cut, *directory, 0, &error), nullptr);
    UnitRecord* unit = newUnitFromDatabaseBytes(database, *directory, 0, &error);
    ASSERT_NE(unit, nullptr) << error;
    EXPECT_STREQ(unit->typeName, "Wolf");
    // Units from the factory are released with freeUnitRecord.
    freeUnitRecord(unit);
}

class UnitDatabaseFileTest : public WorkingFolderTest {};

TEST_F(UnitDatabaseFileTest, AMissingDatabaseGivesAnEmptyDirectoryAndNoUnits) {
    // A stale count, to show that a failed scan empties the directory.
    unitDirectory.count = 3;
    std::string error;
    EXPECT_FALSE(dirUnitDatabase(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(unitDirectory.count, 0);
    EXPECT_EQ(newUnitFromDatabase("Bollwerk"), nullptr);
}

TEST_F(UnitDatabaseFileTest, AFolderInPlaceOfTheDatabaseIsNoDatabase) {
    // A folder sits at the database path, so reading it as a file fails.
    std::filesystem::create_directories(databasePath());
    std::string error;
    EXPECT_FALSE(dirUnitDatabase(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(unitDirectory.count, 0);
}

TEST_F(UnitDatabaseFileTest, ADamagedFileKeepsTheDesignsBeforeTheDamage) {
    std::vector<uint8_t> database = databaseOf({designRecord("Wolf", 0, 80), designRecord("bollwerk", 0, 100)});
    // One more scrambled kind byte with nothing after it, the same damage as the cut-kind case
    // above.
    database.push_back(0x6D);
    writeWholeFile(databasePath(), database);
    EXPECT_FALSE(dirUnitDatabase());
    ASSERT_EQ(unitDirectory.count, 2);
    EXPECT_STREQ(unitDirectory.names[0], "Wolf");
    // The factory still finds the designs listed before the damage.
    UnitRecord* unit = newUnitFromDatabase("BOLLWERK");
    ASSERT_NE(unit, nullptr);
    freeUnitRecord(unit);
}

TEST_F(UnitDatabaseFileTest, FactoryFindsNamesWithoutRegardToCase) {
    storeDatabase({mechWithAmmunition("Wolf", 80), mechWithAmmunition("bollwerk", 100)});
    UnitRecord* unit = newUnitFromDatabase("BOLLWERK");
    ASSERT_NE(unit, nullptr);
    EXPECT_STREQ(unit->typeName, "bollwerk");
    EXPECT_EQ(unit->tonnage, 100);
    freeUnitRecord(unit);
    // Only whole names match, not prefixes.
    EXPECT_EQ(newUnitFromDatabase("Bollwer"), nullptr);
    EXPECT_EQ(newUnitFromDatabase(nullptr), nullptr);
}

TEST_F(UnitDatabaseFileTest, OfTwoNamesDifferingInCaseTheFirstInDirectoryOrderIsMade) {
    // Both names compare equal, so either may sort first; the test only checks that the unit made
    // is the one at index 0.
    storeDatabase({designRecord("BOLLWERK", 0, 100), designRecord("Bollwerk", 0, 90)});
    UnitRecord* unit = newUnitFromDatabase("bollwerk");
    ASSERT_NE(unit, nullptr);
    EXPECT_STREQ(unit->typeName, unitDirectory.names[0]);
    freeUnitRecord(unit);
}

TEST_F(UnitDatabaseFileTest, FactoryResetsThePlayStateAndKeepsTheDesign) {
    UnitRecord mech = mechWithAmmunition("Bollwerk", 100);
    // Every status mark is set, to see which ones the factory clears.
    for (uint8_t& mark : mech.statusMarks) mark = 1;
    mech.burnTurns = 3;
    mech.soundWord = 30;
    mech.unitSeed = 1234;
    mech.x = 7;
    std::strcpy(mech.pilotName, "Hans");
    mech.slots[kLocLeftArm][0] = {200, 7};   // ids that hold no ammunition
    mech.slots[kLocLeftArm][1] = {245, 9};
    mech.slots[kLocLeftArm][2] = {180, 1};
    UnitRecord tank = designRecord("Mammut", kUnitTracked, 60);
    tank.structure[kVehTurret] = 6;
    tank.armour[kVehFront] = 30;
    // Vehicle state held in the record, reached through these accessors.
    vehicleStunnedTurns(tank) = 2;
    vehicleJammedTurns(tank) = 3;
    vehicleJammedSlot(tank) = 4;
    vehicleTurretLocked(tank) = 1;
    vehicleIceEngine(tank) = 1;
    UnitRecord mine = designRecord("Mine", kUnitMineMarker, 0);
    for (int p = 0; p < 4; ++p) mine.slots[0][p].item = 1;
    mine.structure[0] = 2;
    // A stored second structure value of 20, which the factory replaces while keeping it as the
    // maximum.
    mine.structure[1] = 20;
    storeDatabase({mech, tank, mine});

    UnitRecord* bollwerk = newUnitFromDatabase("Bollwerk");
    ASSERT_NE(bollwerk, nullptr);
    // Marks 5, 6, 8 and 9 keep their stored 1; the rest are cleared.
    const uint8_t marks[kStatusMarkCount] = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1};
    for (int k = 0; k < kStatusMarkCount; ++k) EXPECT_EQ(bollwerk->statusMarks[k], marks[k]) << "mark " << k;
    EXPECT_EQ(bollwerk->burnTurns, 0);
    EXPECT_EQ(bollwerk->soundWord, 0);
    // Seed, position and pilot name come through from the stored design.
    EXPECT_EQ(bollwerk->unitSeed, 1234);
    EXPECT_EQ(bollwerk->x, 7);
    EXPECT_STREQ(bollwerk->pilotName, "Hans");
    for (int l = 0; l < kLocationCount; ++l) EXPECT_EQ(bollwerk->maxStructure[l], mech.structure[l]);
    for (int a = 0; a < kArmourLocationCount; ++a) EXPECT_EQ(bollwerk->maxArmour[a], mech.armour[a]);
    // Items 170, 180 and 181 get lookupShotsPerTon of their id as their state; items 200 and 245
    // keep their stored states 7 and 9.
    EXPECT_EQ(bollwerk->slots[kLocLeftTorso][0].state, lookupShotsPerTon(170));
    EXPECT_EQ(bollwerk->slots[kLocRightTorso][1].state, lookupShotsPerTon(181));
    EXPECT_EQ(bollwerk->slots[kLocLeftArm][2].state, lookupShotsPerTon(180));
    EXPECT_EQ(bollwerk->slots[kLocLeftArm][0].state, 7);
    EXPECT_EQ(bollwerk->slots[kLocLeftArm][1].state, 9);
    // A new unit has no pending rolls and no arrivals.
    EXPECT_EQ(unitPendingRolls(*bollwerk), nullptr);
    EXPECT_EQ(unitArrivals(*bollwerk), nullptr);
    freeUnitRecord(bollwerk);

    UnitRecord* mammut = newUnitFromDatabase("mammut");
    ASSERT_NE(mammut, nullptr);
    // The stored turret structure of 6 comes out as 0, and so does its maximum.
    EXPECT_EQ(mammut->structure[kVehTurret], 0);
    EXPECT_EQ(mammut->maxStructure[kVehTurret], 0);
    EXPECT_EQ(mammut->maxArmour[kVehFront], 30);
    // Stunned and jammed turns, the jammed slot and the turret lock are cleared, while the engine
    // flag stays.
    EXPECT_EQ(vehicleStunnedTurns(*mammut), 0);
    EXPECT_EQ(vehicleJammedTurns(*mammut), 0);
    EXPECT_EQ(vehicleJammedSlot(*mammut), 0);
    EXPECT_EQ(vehicleTurretLocked(*mammut), 0);
    EXPECT_EQ(vehicleIceEngine(*mammut), 1);
    freeUnitRecord(mammut);

    UnitRecord* minefield = newUnitFromDatabase("mine");
    ASSERT_NE(minefield, nullptr);
    // The four items the mine design held in its first location are cleared, and its second
    // structure value becomes 50 while the maximum keeps the stored 20.
    for (int p = 0; p < 4; ++p) EXPECT_EQ(minefield->slots[0][p].item, 0);
    EXPECT_EQ(minefield->structure[1], 50);
    EXPECT_EQ(minefield->maxStructure[1], 20);
    freeUnitRecord(minefield);
}

TEST_F(UnitDatabaseFileTest, ADesignStoredProneComesOutStanding) {
    UnitRecord mech = designRecord("Bollwerk", kUnitMech, 100);
    mech.statusMarks[kMarkProne] = 1;
    storeDatabase({mech});
    UnitRecord* unit = newUnitFromDatabase("Bollwerk");
    ASSERT_NE(unit, nullptr);
    // The prone mark is cleared even though it was stored set.
    EXPECT_EQ(unit->statusMarks[kMarkProne], 0);
    freeUnitRecord(unit);
}

TEST_F(UnitDatabaseFileTest, AnEntryThatLeftTheFileSinceTheScanMakesNoUnit) {
    storeDatabase({designRecord("Wolf", 0, 80), designRecord("bollwerk", 0, 100)});
    std::vector<uint8_t> database = readWholeFile(databasePath());
    // The last ten bytes belong to bollwerk's entry, which was written second and so lies last in
    // the file, while the directory still holds the offsets from the earlier scan.
    database.resize(database.size() - 10);
    writeWholeFile(databasePath(), database);
    // The factory reads the file at each call, so the missing end of bollwerk's entry gives
    // nullptr while Wolf, at the start of the file, still loads.
    EXPECT_EQ(newUnitFromDatabase("bollwerk"), nullptr);
    UnitRecord* wolf = newUnitFromDatabase("wolf");
    ASSERT_NE(wolf, nullptr);
    freeUnitRecord(wolf);
}

}  // namespace
