/*
 * Checks ByteWriter and ByteReader over little-endian buffers: values written field by field read
 * back unchanged in the same order, and a reader that runs short fails for good. After a failure a
 * ByteReader returns zeros, fills buffers with zeros and keeps its position, so a caller can read
 * a whole record and check ok() once at the end.
 */
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ByteWriter, WritesLittleEndianFieldByField) {
    ByteWriter out;
    out.u8(0xAB);
    out.i16(-2);
    out.u16(0x1234);
    out.i32(-1000);
    out.u32(0xDEADBEEF);
    out.f32(1.5f);
    // A length of 3 copies the string's terminating zero too, which lets the read-back buffer be
    // compared with EXPECT_STREQ.
    out.write("hi", 3);
    const std::vector<uint8_t> expected{0xAB, 0xFE, 0xFF, 0x34, 0x12, 0x18, 0xFC, 0xFF, 0xFF, 0xEF, 0xBE,
                                        0xAD, 0xDE, 0x00, 0x00, 0xC0, 0x3F, 'h',  'i',  0x00};
    EXPECT_EQ(out.bytes(), expected);

    ByteReader in(out.bytes());
    EXPECT_EQ(in.u8(), 0xAB);
    EXPECT_EQ(in.i16(), -2);
    EXPECT_EQ(in.u16(), 0x1234);
    EXPECT_EQ(in.i32(), -1000);
    EXPECT_EQ(in.u32(), 0xDEADBEEFu);
    EXPECT_EQ(in.f32(), 1.5f);
    char text[3];
    in.read(text, 3);
    EXPECT_STREQ(text, "hi");
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(ByteReader, FailureIsStickyAndDeliversZeros) {
    const std::vector<uint8_t> bytes{1, 2, 3, 4, 5, 6};
    ByteReader in(bytes);
    // Worked: bytes 1 and 2 read as u16 give 0x0201, the first byte being the low one.
    EXPECT_EQ(in.u16(), 0x0201);
    EXPECT_EQ(in.u32(), 0x06050403u);
    EXPECT_TRUE(in.ok());
    // All six bytes are used up, so this u8 finds none, returns 0 and clears ok().
    EXPECT_EQ(in.u8(), 0);
    EXPECT_FALSE(in.ok());

    ByteReader partial(bytes);
    partial.skip(3);
    EXPECT_EQ(partial.i32(), 0) << "a read that does not fit takes nothing";
    EXPECT_FALSE(partial.ok());
    // The i32 needed four bytes with three left; the position staying at 3 shows a failed read
    // takes nothing.
    EXPECT_EQ(partial.position(), 3u);
    EXPECT_EQ(partial.u8(), 0) << "a byte that is there still fails after a failure";
    uint8_t block[2] = {9, 9};
    // The array overload writes zeros over the 9s instead of leaving them, so no stale data
    // survives a failure.
    partial.read(block);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[1], 0);
    EXPECT_FALSE(partial.ok());
}

TEST(ByteReader, SkipPastTheEndFails) {
    const std::vector<uint8_t> bytes{1, 2};
    ByteReader in(bytes);
    in.skip(3);
    EXPECT_FALSE(in.ok());
    // A skip that does not fit fails without moving the position.
    EXPECT_EQ(in.position(), 0u);
}
