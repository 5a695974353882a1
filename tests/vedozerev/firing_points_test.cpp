/*
 * Tests editing of firing points. A global firingPointTable holds up to kMaxFiringPoints
 * SchiessDat rows: addFiringPoint and deleteFiringPoint edit it, firingPointTexts shows a row,
 * fetchFiringPoints fills it from an object and assignFiringPoints writes it into one. Assigning
 * rewrites the object's payload at objectLevelFiring with the table appended, keeping the
 * animations and the surrounding archive bytes. Fetching reads only from payloads at that level.
 * Archives are built with the UnitObjectTest helpers, and tests check stored bytes, progress lines
 * and the recorded messages.
 */
#include "tests/vedozerev/unit_object_fixture.h"

#include <algorithm>
#include <tuple>

namespace {

using namespace editor_test;

// Holds what addFiringPoint("12", 0, 3, "1.5", "-2", "0.25") stores, so the add test can compare
// against it.
const SchiessDat kPointA{12, 0, 3, 1.5f, -2, 0.25f};
const SchiessDat kPointB{400, 4, 7, 0, 0, 1};

// Exact float comparison works here because the values are stored copies of small binary
// fractions.
bool samePoint(const SchiessDat& a, const SchiessDat& b) {
    return a.zeitpunkt == b.zeitpunkt && a.waffentyp == b.waffentyp && a.position == b.position && a.x == b.x &&
           a.y == b.y && a.z == b.z;
}

class FiringPointTest : public UnitObjectTest {
protected:
    // Fills the table directly, without addFiringPoint's checks, so tests can set up rows without
    // producing messages.
    void setTable(const std::vector<SchiessDat>& points) {
        firingPointTable = FiringPointTable{};
        for (const SchiessDat& point : points) firingPointTable.firingPoints[firingPointTable.firingPointCount++] = point;
    }
};

TEST_F(FiringPointTest, RowsShowTheirRecordAsTexts) {
    // Weapon and position become names, the time stays an integer, and coordinates get three
    // decimals.
    EXPECT_EQ(firingPointTexts(kPointA),
              (std::array<std::string, 6>{"Laser/PPK", "Kopf", "12", "1.500", "-2.000", "0.250"}));
    EXPECT_EQ(firingPointTexts(kPointB),
              (std::array<std::string, 6>{"MG", "Linkes Bein", "400", "0.000", "0.000", "1.000"}));
}

TEST_F(FiringPointTest, AddingRowsConvertsTheFieldsStrictly) {
    struct Case {
        std::string time, x, y, z;
        const char* message;  // null when the row is added
    };
    // Time must be a whole int32: a trailing letter, a decimal point, an empty field and
    // 2147483648 (one above the maximum) are refused, while a leading space and sign pass.
    // Coordinates accept a sign, an exponent and a bare leading or trailing dot. They refuse a
    // comma, nan, 1e99 (beyond float range) and a lone dot.
    const Case cases[] = {
        {"12", "1.5", "-2", "0.25", nullptr},
        {" -7", "+1e2", ".5", "3.", nullptr},
        {"12a", "0", "0", "0", "'12a' ist kein g\xfcltiger Integerwert"},
        {"1.5", "0", "0", "0", "'1.5' ist kein g\xfcltiger Integerwert"},
        {"", "0", "0", "0", "'' ist kein g\xfcltiger Integerwert"},
        {"2147483648", "0", "0", "0", "'2147483648' ist kein g\xfcltiger Integerwert"},
        {"0", "1,5", "0", "0", "'1,5' ist kein g\xfcltiger Gleitkommawert"},
        {"0", "0", "nan", "0", "'nan' ist kein g\xfcltiger Gleitkommawert"},
        {"0", "0", "0", "1e99", "'1e99' ist kein g\xfcltiger Gleitkommawert"},
        {"0", "0", "0", ".", "'.' ist kein g\xfcltiger Gleitkommawert"},
    };
    for (const Case& c : cases) {
        setTable({});
        messages.clear();
        const bool added = addFiringPoint(c.time, 2, 5, c.x, c.y, c.z);
        EXPECT_EQ(added, c.message == nullptr) << c.time << " " << c.x << " " << c.y << " " << c.z;
        // A refused row adds nothing to the table.
        EXPECT_EQ(firingPointTable.firingPointCount, added ? 1 : 0);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, c.message);
        }
    }
    ASSERT_TRUE(addFiringPoint("12", 0, 3, "1.5", "-2", "0.25"));
    EXPECT_TRUE(samePoint(firingPointTable.firingPoints[0], kPointA));
    // Weapon 5 and position 8 are refused without any field text being at fault.
    EXPECT_FALSE(addFiringPoint("1", 5, 0, "0", "0", "0"));
    EXPECT_FALSE(addFiringPoint("1", 0, 8, "0", "0", "0"));
}

TEST_F(FiringPointTest, TheGridHoldsFortyNineRows) {
    for (int i = 0; i < kMaxFiringPoints; ++i) ASSERT_TRUE(addFiringPoint(std::to_string(i), 0, 0, "0", "0", "0"));
    // With all kMaxFiringPoints (49) rows taken, the next add is refused and the count stays at
    // the limit.
    EXPECT_FALSE(addFiringPoint("49", 0, 0, "0", "0", "0"));
    EXPECT_EQ(firingPointTable.firingPointCount, kMaxFiringPoints);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Zu viele Feuerpunkte!");
}

TEST_F(FiringPointTest, DeletingARowMovesTheLastIntoTheGap) {
    const SchiessDat points[3] = {{1, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0}};
    setTable({points[0], points[1], points[2]});
    // Rows are counted from 1: with three rows, 0 and 4 are refused.
    EXPECT_FALSE(deleteFiringPoint(0));
    EXPECT_FALSE(deleteFiringPoint(4));
    // Removing row 1 (time 1) moves the last row (time 3) into its slot, so [1, 2, 3] becomes [3,
    // 2] without the rest shifting.
    ASSERT_TRUE(deleteFiringPoint(1));
    ASSERT_EQ(firingPointTable.firingPointCount, 2);
    EXPECT_EQ(firingPointTable.firingPoints[0].zeitpunkt, 3);
    EXPECT_EQ(firingPointTable.firingPoints[1].zeitpunkt, 2);

    setTable({points[0]});
    ASSERT_TRUE(deleteFiringPoint(1));
    EXPECT_EQ(firingPointTable.firingPointCount, 0);
    // Once the only row is gone, row 1 no longer exists.
    EXPECT_FALSE(deleteFiringPoint(1));
}

TEST_F(FiringPointTest, AssigningAnEmptyTableToALevelOneObject) {
    const ObjectPayload plain = unitObject(objectLevelUnit);
    writeArchive({{0, "tank", plain}});
    ASSERT_TRUE(assignFiringPoints(objectIndex("tank"), recorder()));
    // The expected list pins both the step labels and their trailing space padding.
    EXPECT_EQ(progress, (std::vector<std::string>{
                            "Kopiere Anfang" + std::string(14, ' '), "Lade Objekt" + std::string(14, ' '),
                            "Lade alte Animationen" + std::string(14, ' '), "Ramsche neue Daten dazu" + std::string(13, ' '),
                            "Packe das Ganze" + std::string(14, ' '), "Warte" + std::string(14, ' ')}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Allet klar Mann!");
    // The same payload at level 3, ending in an empty appendix and no points.
    std::vector<uint8_t> expected = payloadOf(plain);
    expected[0] = objectLevelFiring;
    expected.insert(expected.end(), 8, 0);
    EXPECT_EQ(storedPayload(objects(), "tank"), expected);
}

TEST_F(FiringPointTest, AssigningKeepsTheAnimationsAndReplacesOldPoints) {
    ObjectPayload animated = unitObject(objectLevelFiring);
    animated.animations = {{"Arm", 5, framesOf(2)}};
    animated.firingPoints = {kPointB, kPointB};
    // Entries on both sides of tank show that neighbouring data survives the rewrite.
    writeArchive({{0, "alpha", unitObject(objectLevelUnit)}, {0, "tank", animated}, {1, "zelt", unitObject(0)}});
    const std::vector<uint8_t> archiveBefore = readFile(objects());
    setTable({kPointA});
    ASSERT_TRUE(assignFiringPoints(objectIndex("tank"), {}));
    const ObjectPayload stored = payloadFrom(storedPayload(objects(), "tank"));
    ASSERT_EQ(stored.animations.size(), 1u);
    EXPECT_EQ(stored.animations[0].slot, 5);
    EXPECT_EQ(stored.animations[0].frames[7].x, 2);
    ASSERT_EQ(stored.firingPoints.size(), 1u);
    EXPECT_TRUE(samePoint(stored.firingPoints[0], kPointA));

    // The entries around it stay byte for byte; assigning again changes nothing.
    const std::vector<uint8_t> once = readFile(objects());
    const ArchiveDirectoryRecord tank = archiveDirectories.objectDirectory.records[objectIndex("tank")];
    // Every byte before tank's entry must be unchanged after the rewrite.
    EXPECT_TRUE(std::equal(archiveBefore.begin(), archiveBefore.begin() + tank.entryStart, once.begin()));
    ASSERT_TRUE(assignFiringPoints(objectIndex("tank"), {}));
    // A second assign of the same table yields an identical file.
    EXPECT_EQ(readFile(objects()), once);
}

TEST_F(FiringPointTest, TheStoredNameIsKeptByteForByte) {
    // Names with a dot and a drive-like colon, which entryNameFromPath would shorten, must still
    // find their own entries.
    writeArchive({{0, "tank.v2", unitObject(objectLevelUnit)}, {0, "C:x", unitObject(objectLevelUnit)}});
    setTable({kPointA});
    ASSERT_TRUE(assignFiringPoints(objectIndex("tank.v2"), {}));
    ASSERT_TRUE(assignFiringPoints(objectIndex("C:x"), {}));
    // Still two records, so no extra entry was added under a shortened name.
    EXPECT_EQ(archiveDirectories.objectDirectory.count, 2);
    EXPECT_EQ(payloadFrom(storedPayload(objects(), "tank.v2")).firingPoints.size(), 1u);
    EXPECT_EQ(payloadFrom(storedPayload(objects(), "C:x")).level, objectLevelFiring);
}

// A level 1 payload whose first part has a damaged field: offset counts
// from the part's vertex count.
std::vector<uint8_t> damagedPayload(std::size_t offset, uint8_t value) {
    std::vector<uint8_t> bytes = payloadOf(unitObject(objectLevelUnit));
    // The parent name with its terminating zero, five bytes in all.
    const std::string parent("welt", 5);
    const auto at = std::search(bytes.begin(), bytes.end(), parent.begin(), parent.end());
    EXPECT_NE(at, bytes.end());
    // The vertex count is taken to start 12 bytes after the parent name ends.
    const std::size_t vertexCount = static_cast<std::size_t>(at - bytes.begin()) + parent.size() + 12;
    bytes[vertexCount + offset] = value;
    return bytes;
}

TEST_F(FiringPointTest, ObjectsThatAreNotChanged) {
    // Written as raw entries rather than through writeArchive, so the damaged payloads are stored
    // as made.
    std::vector<uint8_t> archive = concat({
        entryBytes(1, "haus", payloadOf(unitObject(0))),
        // A vertex count far beyond the payload, and a face naming vertex 9 of 3.
        entryBytes(0, "kaputt1", damagedPayload(3, 0x7f)),
        entryBytes(0, "kaputt2", damagedPayload(12 + 36, 9)),
    });
    writeFile(objects(), archive);
    ASSERT_TRUE(rescanObjectArchive());
    setTable({kPointA});

    // An invalid index fails after the first progress step.
    EXPECT_FALSE(assignFiringPoints(-1, recorder()));
    EXPECT_EQ(progress, std::vector<std::string>{"Kopiere Anfang" + std::string(14, ' ')});
    // The kind-1 object is refused without any message.
    EXPECT_FALSE(assignFiringPoints(objectIndex("haus"), {}));
    EXPECT_TRUE(messages.empty());
    for (const char* name : {"kaputt1", "kaputt2"}) {
        messages.clear();
        EXPECT_FALSE(assignFiringPoints(objectIndex(name), {}));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text.rfind("Objekt " + std::string(name) + " ist fehlerhaft: ", 0), 0u)
            << messages[0].text;
    }
    // None of the refusals touched the archive file.
    EXPECT_EQ(readFile(objects()), archive);
}

TEST_F(FiringPointTest, FetchingFillsTheTableFromLevelThreeOnly) {
    ObjectPayload withPoints = unitObject(objectLevelFiring);
    withPoints.firingPoints = {kPointA, kPointB};
    ObjectPayload tooMany = unitObject(objectLevelFiring);
    // One more than the table can hold.
    tooMany.firingPoints.assign(kMaxFiringPoints + 1, kPointA);
    writeArchive({{0, "drei", withPoints}, {0, "eins", unitObject(objectLevelUnit)}, {0, "voll", tooMany}});
    const std::vector<uint8_t> archive = readFile(objects());

    ASSERT_TRUE(fetchFiringPoints(objectIndex("drei"), recorder()));
    ASSERT_EQ(firingPointTable.firingPointCount, 2);
    EXPECT_TRUE(samePoint(firingPointTable.firingPoints[0], kPointA));
    EXPECT_TRUE(samePoint(firingPointTable.firingPoints[1], kPointB));
    EXPECT_EQ(progress.back(), "Warte" + std::string(14, ' '));

    EXPECT_FALSE(fetchFiringPoints(objectIndex("eins"), {}));
    // A level-one object has no points, so the fetch fails and the table is left empty.
    EXPECT_EQ(firingPointTable.firingPointCount, 0);

    ASSERT_TRUE(fetchFiringPoints(objectIndex("drei"), {}));
    EXPECT_FALSE(fetchFiringPoints(objectIndex("voll"), {}));
    // After a good fetch, the refused fetch still empties the table rather than keeping drei's two
    // points.
    EXPECT_EQ(firingPointTable.firingPointCount, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Objekt voll hat zu viele Feuerpunkte!");
    // Fetching only reads, so the archive is unchanged.
    EXPECT_EQ(readFile(objects()), archive);

    // "Holen" on one object and "Zuweisen" on another copies the table.
    ASSERT_TRUE(fetchFiringPoints(objectIndex("drei"), {}));
    ASSERT_TRUE(assignFiringPoints(objectIndex("eins"), {}));
    // The table fetched from drei is written into eins, a level-one object.
    EXPECT_EQ(payloadFrom(storedPayload(objects(), "eins")).firingPoints.size(), 2u);
}

}  // namespace
