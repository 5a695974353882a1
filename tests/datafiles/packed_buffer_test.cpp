/*
 * Exercises the packed buffer table through its public functions: creating a buffer with a drawn
 * lead-in, finding the payload after the marker, releasing slots, the little-endian writers, and
 * the readers for typed values, blocks, lines and skips. Every test works on the global
 * packedBufferTable, so the fixture empties it before and after each test. A handle is a slot
 * index, and a fresh table hands out handle 0 first. bufferHolding builds a buffer whose size is
 * cut to the given bytes, with the position at zero, so reader tests see exactly those bytes.
 * Lead-in tests seed the game generator first, because the expected bytes depend on its sequence.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datafiles/datafiles_state.h"
#include "platform/random.h"

namespace {

class PackedBufferTest : public ::testing::Test {
protected:
    // Starts from an empty table so the first created buffer gets handle 0, which several tests
    // assert.
    void SetUp() override { releaseAll(); }
    void TearDown() override { releaseAll(); }
    // Releases from the last slot down, so no later slots have to move down, and stops when count
    // reaches zero.
    static void releaseAll() {
        while (packedBufferTable.count > 0) releasePackedBuffer(packedBufferTable.count - 1);
    }
    // Indexes the table directly with no bounds check, so only handles that are in use should be
    // passed.
    static const PackedBuffer& slot(int32_t handle) { return packedBufferTable.buffers[handle]; }
    // Copies bytes [from, to) of the slot's data; to must stay within the allocated capacity.
    static std::vector<uint8_t> bytesOf(int32_t handle, uint32_t from, uint32_t to) {
        return std::vector<uint8_t>(slot(handle).data + from, slot(handle).data + to);
    }
    // A buffer whose whole contents are the given bytes, read from the start.
    static int32_t bufferHolding(const std::vector<uint8_t>& bytes) {
        // No fixed part, one random byte and no skip give r = draw % 1 = 0 random bytes, so the
        // lead-in is just the marker 0. A capacity one above the contents leaves room for that
        // byte even when bytes is empty; memcpy then overwrites it from index 0.
        const int32_t handle = createPackedBuffer(static_cast<int32_t>(bytes.size()) + 1, 0, 1, 0, 0);
        PackedBuffer& buffer = packedBufferTable.buffers[handle];
        std::memcpy(buffer.data, bytes.data(), bytes.size());
        // Cutting size to the contents makes readers fail at the real end and not at the spare
        // byte, and position 0 makes the old lead-in byte plain data.
        buffer.size = static_cast<uint32_t>(bytes.size());
        buffer.position = 0;
        return handle;
    }
};

// Lead-ins drawn after gameSrand(seed), worked out by hand from the
// generator's sequence: F low bytes, r = draw % R, r low bytes that are never
// the marker (a marker is drawn again), the marker, S low bytes.
struct LeadInCase {
    // Label shown by SCOPED_TRACE when a case fails.
    const char* use;
    PackedFileParams params;
    uint32_t seed;
    // Expected bytes from index 0 up to the position after creation; their count is the expected
    // position.
    std::vector<uint8_t> leadIn;
};

// The saved-game and composed-game rows expect equal bytes under seed 1234, so those two parameter
// sets draw their lead-ins in the same way.
const LeadInCase leadInCases[] = {
    {"saved game", kSavedGameParams, 1234,
     {0xCD, 0xEE, 0x8A, 0xBE, 0xE7, 0xBC, 0x88, 0x4D, 0x13, 0xA3, 0x7F, 0x15, 0x5A, 0xDA, 0xBA, 0xF0,
      0x11, 0x26, 0x08, 0xD6, 0xAE, 0x23, 0x72, 0x9B, 0xCF, 0x20, 0x67, 0x0E, 0x1F, 0x9D, 0x85}},
    // The fixed part holds the marker 0x23 at index 8, and one random byte was drawn again.
    {"saved game, marker in fixed part", kSavedGameParams, 275,
     {0xAF, 0xCB, 0xFD, 0x3F, 0x9A, 0x66, 0xB8, 0x91, 0x23, 0xF1, 0xAD, 0xFA, 0x5E, 0x5F,
      0x2F, 0xC3, 0x32, 0x76, 0xF4, 0x0B, 0x8D, 0xEC, 0x14, 0xC2, 0x29, 0xB5, 0xC9, 0x57,
      0x7D, 0xD5, 0x9B, 0x23, 0xE9, 0x85, 0x10, 0x63, 0x18, 0xF1, 0xA8, 0xEB, 0x61}},
    {"composed game file", kComposedGameParams, 1234,
     {0xCD, 0xEE, 0x8A, 0xBE, 0xE7, 0xBC, 0x88, 0x4D, 0x13, 0xA3, 0x7F, 0x15, 0x5A, 0xDA, 0xBA, 0xF0,
      0x11, 0x26, 0x08, 0xD6, 0xAE, 0x23, 0x72, 0x9B, 0xCF, 0x20, 0x67, 0x0E, 0x1F, 0x9D, 0x85}},
    {"unit list", kUnitListParams, 1234,
     {0xCD, 0xEE, 0x8A, 0xBE, 0xBC, 0x88, 0x4D, 0x13, 0xA3, 0x7F, 0x15, 0x5A, 0xDA, 0xBA, 0xF0, 0xAB, 0x11,
      0x13, 0x26}},
    // The fixed part holds the marker 0xAB at index 1; one random byte was drawn again.
    {"unit list, marker in fixed part", kUnitListParams, 85,
     {0xBF, 0xAB, 0x87, 0x70, 0xCE, 0x8B, 0xD9, 0x75, 0x5D, 0xB4, 0xEF, 0xA0, 0x05, 0xAB, 0x9E, 0x40, 0xA1}},
    {"single unit", kUnitExportParams, 1234,
     {0xCD, 0xEE, 0x8A, 0xBE, 0xE7, 0xBC, 0x88, 0x4D, 0x13, 0xA3, 0x7F, 0x15, 0xDA, 0xBA,
      0xF0, 0x11, 0x13, 0x26, 0x08, 0xD6, 0xAE, 0x6D, 0x72, 0x9B, 0xCF, 0x20, 0x67, 0x0E}},
};

TEST_F(PackedBufferTest, LeadInIsDrawnInTheExactOrderForEveryUse) {
    for (const LeadInCase& c : leadInCases) {
        SCOPED_TRACE(c.use);
        // Reseeds for each case so earlier cases' draws cannot shift the sequence.
        gameSrand(c.seed);
        const PackedFileParams& p = c.params;
        const int32_t handle = createPackedBuffer(p.bufferSize, p.fixedLeadIn, p.randomLeadIn, p.marker, p.skipCount);
        // Each iteration releases its buffer at the end, so the table is empty again and the new
        // buffer takes slot 0.
        ASSERT_EQ(handle, 0);
        // After creation the size is the full capacity; only the position marks where the lead-in
        // ends.
        EXPECT_EQ(slot(handle).size, static_cast<uint32_t>(p.bufferSize));
        EXPECT_EQ(slot(handle).position, c.leadIn.size());
        EXPECT_EQ(bytesOf(handle, 0, slot(handle).position), c.leadIn);
        // The payload is found after the marker whatever the fixed part holds.
        EXPECT_EQ(findPayloadStart(std::span<const uint8_t>(c.leadIn), p.fixedLeadIn, p.marker, p.skipCount),
                  static_cast<int32_t>(c.leadIn.size()));
        releasePackedBuffer(handle);
    }
}

// Capacity 40 is one short of F + R + S = 17 + 15 + 9 = 41, the most a lead-in can need: 17 fixed
// bytes, at most 14 random bytes plus the marker, and 9 skip bytes. So fillLeadIn returns -1.
TEST_F(PackedBufferTest, LeadInThatCannotFitDrawsNothing) {
    std::vector<uint8_t> block(17 + 15 + 9 - 1);
    gameSrand(99);
    EXPECT_EQ(fillLeadIn(block, 17, 15, 35, 9), -1);
    // Matching this draw against the first draw after reseeding shows that the refused fill took
    // nothing from the generator.
    const int firstDraw = gameRand();
    gameSrand(99);
    EXPECT_EQ(firstDraw, gameRand());

    // createPackedBuffer refuses the same capacity and takes no slot.
    EXPECT_EQ(createPackedBuffer(17 + 15 + 9 - 1, 17, 15, 35, 9), -1);
    EXPECT_EQ(packedBufferTable.count, 0);
    // Zero capacity and a zero random count are both refused, and the table stays empty.
    EXPECT_EQ(createPackedBuffer(0, 0, 1, 35, 0), -1);
    EXPECT_EQ(createPackedBuffer(100, 0, 0, 35, 0), -1);
    EXPECT_EQ(packedBufferTable.count, 0);
}

TEST_F(PackedBufferTest, FindPayloadStartStaysInsideTheData) {
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        int32_t start;
        int32_t expected;
    };
    // 1001 zero bytes with the marker 7 only at index 1000, just outside the searched range.
    std::vector<uint8_t> lateMarker(1001, 0);
    lateMarker[1000] = 7;
    // Marker at index 999 with exactly two bytes after it, so 999 + 1 + 2 = 1002 equals the size.
    std::vector<uint8_t> lastSearched(1002, 0);
    lastSearched[999] = 7;
    // Worked case: {0, 7, 1, 2} from start 0 has the marker at index 1, so 1 + 1 + 2 = 4, equal to
    // the size, which is an empty payload. {0, 7, 1} would need index 4 past a size of 3 and gives
    // -1.
    const Case cases[] = {
        {"marker before start is ignored", {7, 0, 7, 1, 2}, 1, 5},
        {"marker at start", {0, 7, 1, 2}, 1, 4},
        {"no marker", {0, 1, 2, 3}, 0, -1},
        {"short data, no marker, search stops at its end", {0, 0}, 0, -1},
        {"empty payload: start equals the size", {0, 7, 1, 2}, 0, 4},
        {"skip bytes run past the data", {0, 7, 1}, 0, -1},
        {"marker at index 999 is found", lastSearched, 0, 1002},
        {"marker beyond index 999 is not searched", lateMarker, 0, -1},
        {"start beyond the data", {7}, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case uses marker 7 and two skip bytes. The result is the index just past the skip
        // bytes, or -1.
        EXPECT_EQ(findPayloadStart(c.data, c.start, 7, 2), c.expected);
    }
    // With no skip bytes the same data gives 999 + 1 = 1000, so the skip count is added after the
    // byte following the marker.
    EXPECT_EQ(findPayloadStart(lastSearched, 0, 7, 0), 1000);
}

TEST_F(PackedBufferTest, TableHoldsFiftyAndReleaseMovesLaterSlotsDown) {
    // Each create on the emptied table takes the next slot in order.
    for (int32_t i = 0; i < kPackedBufferSlots; ++i) ASSERT_EQ(createPackedBuffer(64, 0, 1, 0, 0), i);
    // Copy of the last entry, taken before the refused create, to show that a full table leaves
    // existing slots alone.
    const PackedBuffer before = slot(49);
    EXPECT_EQ(createPackedBuffer(64, 0, 1, 0, 0), -1);
    EXPECT_EQ(packedBufferTable.count, kPackedBufferSlots);
    EXPECT_EQ(slot(49).data, before.data);

    // Mark slots 1 and 2 so their moves can be seen.
    ASSERT_TRUE(writePackedU8(1, 0x11));
    // The one-byte lead-in puts each write at position 1, leaving position 2.
    ASSERT_TRUE(writePackedU8(2, 0x22));
    // Slot 2's data pointer is kept so the test can show that release moves the entry down without
    // reallocating its memory.
    uint8_t* secondData = slot(2).data;
    releasePackedBuffer(1);
    EXPECT_EQ(packedBufferTable.count, kPackedBufferSlots - 1);
    EXPECT_EQ(slot(1).data, secondData);
    EXPECT_EQ(slot(1).position, 2u);
    EXPECT_EQ(slot(1).data[1], 0x22);
    // The vacated top entry has its data pointer cleared.
    EXPECT_EQ(slot(kPackedBufferSlots - 1).data, nullptr);

    releasePackedBuffer(kPackedBufferSlots - 1);  // no longer in use: nothing happens
    EXPECT_EQ(packedBufferTable.count, kPackedBufferSlots - 1);
    // A negative handle is ignored too.
    releasePackedBuffer(-1);
    EXPECT_EQ(packedBufferTable.count, kPackedBufferSlots - 1);
}

// After handle 0 is released, the 32-byte buffer answers to handle 0, so a handle held across the
// release of a lower slot names a different buffer.
TEST_F(PackedBufferTest, ReleasingTheFirstOfTwoMovesTheSecondToHandleZero) {
    ASSERT_EQ(createPackedBuffer(64, 0, 1, 0, 0), 0);
    ASSERT_EQ(createPackedBuffer(32, 0, 1, 0, 0), 1);
    releasePackedBuffer(0);
    ASSERT_EQ(packedBufferTable.count, 1);
    EXPECT_EQ(slot(0).size, 32u);
}

TEST_F(PackedBufferTest, WritersAreLittleEndianAndRefuseWhatDoesNotFit) {
    // Capacity 12, lead-in 1 byte (the marker), so 11 bytes of room.
    const int32_t handle = createPackedBuffer(12, 0, 1, 0x55, 0);
    ASSERT_EQ(packBufferPos(handle), 1u);
    EXPECT_TRUE(writePackedU8(handle, 0xFF));
    EXPECT_TRUE(writePackedU16(handle, 0x1234));
    EXPECT_TRUE(writePackedU32(handle, 0xA1B2C3D4));
    const uint8_t block[] = {9, 8};
    EXPECT_TRUE(writePackedBlock(handle, block, 2));
    // 1 + 1 + 2 + 4 + 2 = 10, leaving two bytes of room.
    EXPECT_EQ(packBufferPos(handle), 10u);
    EXPECT_FALSE(writePackedU32(handle, 1));
    EXPECT_FALSE(writePackedLine(handle, "ab"));  // needs 3 bytes
    EXPECT_FALSE(writePackedBlock(handle, block, 3));
    EXPECT_EQ(packBufferPos(handle), 10u);
    // A line is written as its text plus '\n', so "a" takes exactly the last two bytes.
    EXPECT_TRUE(writePackedLine(handle, "a"));
    EXPECT_FALSE(writePackedU8(handle, 1));
    // A zero-length block succeeds even when the buffer is full.
    EXPECT_TRUE(writePackedBlock(handle, block, 0));
    // Least significant byte first: 0x1234 is stored as 34 12 and 0xA1B2C3D4 as D4 C3 B2 A1.
    EXPECT_EQ(bytesOf(handle, 0, 12),
              (std::vector<uint8_t>{0x55, 0xFF, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 9, 8, 'a', '\n'}));

    // handle + 1 is an unused slot, so the write is refused.
    EXPECT_FALSE(writePackedU8(handle + 1, 1));
    EXPECT_FALSE(writePackedLine(handle, nullptr));
}

TEST_F(PackedBufferTest, TypedReadersFailWithoutReadingPastTheEnd) {
    // Nine bytes holding one byte, a 16-bit value and a 32-bit value, then two spare bytes.
    const int32_t handle = bufferHolding({0x01, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0x77, 0x66});
    EXPECT_EQ(readPackedU8(handle), 0x01);
    EXPECT_EQ(readPackedU16(handle), 0x1234);
    EXPECT_EQ(readPackedU32(handle), 0xA1B2C3D4u);
    EXPECT_FALSE(packedReadFailed(handle));
    // Two bytes remain: a 32-bit read delivers 0 and leaves the position.
    EXPECT_EQ(readPackedU32(handle), 0u);
    EXPECT_TRUE(packedReadFailed(handle));
    EXPECT_EQ(packBufferPos(handle), 7u);
    // The failed read did not move the position, so 0x77, 0x66 at positions 7 and 8 still read as
    // 0x6677.
    EXPECT_EQ(readPackedU16(handle), 0x6677);
    // Position 9 is the end, so the read gives 0 and leaves the position there.
    EXPECT_EQ(readPackedU8(handle), 0);
    EXPECT_TRUE(packedReadFailed(handle));  // the failure stays
    EXPECT_EQ(packBufferPos(handle), 9u);

    // Invalid handles read as 0, and an unused slot reports a failed read.
    EXPECT_EQ(readPackedU32(-1), 0u);
    EXPECT_EQ(readPackedU8(7), 0);
    EXPECT_TRUE(packedReadFailed(7));
}

TEST_F(PackedBufferTest, ReadBlockCopiesAllOrNothing) {
    const int32_t handle = bufferHolding({1, 2, 3, 4});
    uint8_t out[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    // Asking for 5 of 4 bytes copies nothing, keeps the position at 0 and sets the failure flag.
    EXPECT_FALSE(readPackedBlock(handle, out, 5));
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(packBufferPos(handle), 0u);
    EXPECT_TRUE(packedReadFailed(handle));
    EXPECT_TRUE(readPackedBlock(handle, out, 4));
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(packBufferPos(handle), 4u);
    // A zero-length read succeeds even at the end of the data.
    EXPECT_TRUE(readPackedBlock(handle, out, 0));
}

TEST_F(PackedBufferTest, ReadLineHonoursTheDestinationSize) {
    const std::string text = "title\n\nabcdefgh\nlast";
    const int32_t handle = bufferHolding(std::vector<uint8_t>(text.begin(), text.end()));
    // Six chars hold five letters plus the terminating zero.
    char line[6];
    EXPECT_TRUE(readPackedLine(handle, line, sizeof line));
    EXPECT_STREQ(line, "title");  // exactly fills the destination
    EXPECT_TRUE(readPackedLine(handle, line, sizeof line));
    EXPECT_STREQ(line, "");
    EXPECT_FALSE(packedReadFailed(handle));

    // Too long: cut, reported, and the position moves past the whole line.
    EXPECT_FALSE(readPackedLine(handle, line, sizeof line));
    EXPECT_STREQ(line, "abcde");
    EXPECT_TRUE(packedReadFailed(handle));
    EXPECT_EQ(packBufferPos(handle), 16u);

    // A last line without LF is copied but reported as false.
    EXPECT_FALSE(readPackedLine(handle, line, sizeof line));
    EXPECT_STREQ(line, "last");
    EXPECT_EQ(packBufferPos(handle), packedBufferTable.buffers[handle].size);

    // Exhausted.
    line[0] = 'x';
    EXPECT_FALSE(readPackedLine(handle, line, sizeof line));
    EXPECT_STREQ(line, "");
    // A zero-size destination is refused.
    EXPECT_FALSE(readPackedLine(handle, line, 0));
}

TEST_F(PackedBufferTest, AWholeLineIsReadAtAnyLength) {
    std::string text = "title\n" + std::string(5000, 'x') + "\n";
    // Passing the length 10 keeps the embedded zero byte, where a plain C literal would stop at
    // it.
    text += std::string("with\0zero\n", 10) + "\nlast";
    const int32_t handle = bufferHolding(std::vector<uint8_t>(text.begin(), text.end()));
    std::string line;
    // The std::string takes a line of any length, here 5000 bytes.
    EXPECT_TRUE(readWholePackedLine(handle, line));
    EXPECT_EQ(line, "title");
    EXPECT_TRUE(readWholePackedLine(handle, line));
    EXPECT_EQ(line, std::string(5000, 'x'));
    // A zero byte ends the text; the position still moves past the line.
    EXPECT_TRUE(readWholePackedLine(handle, line));
    EXPECT_EQ(line, "with");
    EXPECT_TRUE(readWholePackedLine(handle, line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(packedReadFailed(handle));
    // A last line without LF is delivered but returns false and sets the failure flag.
    EXPECT_FALSE(readWholePackedLine(handle, line));
    EXPECT_EQ(line, "last");
    EXPECT_TRUE(packedReadFailed(handle));
    // At the end, false and an empty string.
    EXPECT_FALSE(readWholePackedLine(handle, line));
    EXPECT_EQ(line, "");
    // Handle 99 is unused, so the read fails.
    EXPECT_FALSE(readWholePackedLine(99, line));
}

TEST_F(PackedBufferTest, SkipStopsAtTheEdgesOfTheData) {
    const int32_t handle = bufferHolding({1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(skipPacked(handle, 4));
    // Negative counts move backwards: 0 + 4 - 1 = 3.
    EXPECT_TRUE(skipPacked(handle, -1));
    EXPECT_EQ(packBufferPos(handle), 3u);
    // 3 + 3 reaches the size 6 exactly, which is allowed.
    EXPECT_TRUE(skipPacked(handle, 3));
    EXPECT_FALSE(packedReadFailed(handle));
    // One more byte would pass the end: false, the position stays at 6 and the failure flag is
    // set.
    EXPECT_FALSE(skipPacked(handle, 1));
    EXPECT_EQ(packBufferPos(handle), 6u);
    EXPECT_TRUE(packedReadFailed(handle));
    // From 6, -7 would reach -1; the position stops at 0 and false is returned.
    EXPECT_FALSE(skipPacked(handle, -7));
    EXPECT_EQ(packBufferPos(handle), 0u);
    // The huge count stops the position at the size 6.
    EXPECT_FALSE(skipPacked(handle, INT32_MAX));
    EXPECT_EQ(packBufferPos(handle), 6u);
    // The pointer is the data address plus the position.
    EXPECT_EQ(packedBufferPointer(handle), packedBufferTable.buffers[handle].data + 6);
    // An unused slot gives nullptr.
    EXPECT_EQ(packedBufferPointer(handle + 1), nullptr);
}

TEST_F(PackedBufferTest, PositionSetPastTheSizeByHandIsNeverReadBeyond) {
    const int32_t handle = bufferHolding({1, 2, 3, 4});
    // Puts the position past the 4-byte size directly, a state the normal calls keep from arising.
    packedBufferTable.buffers[handle].position = 10;
    char line[8];
    uint8_t block[1];
    EXPECT_EQ(readPackedU8(handle), 0);
    EXPECT_FALSE(readPackedBlock(handle, block, 1));
    EXPECT_FALSE(readPackedLine(handle, line, sizeof line));
    EXPECT_FALSE(writePackedU8(handle, 1));
    // No address past the data is handed out.
    EXPECT_EQ(packedBufferPointer(handle), nullptr);
}

}  // namespace
