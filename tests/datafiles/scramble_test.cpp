/*
 * Checks the byte scrambler used for unit kinds, tech bases, design names and passwords, and
 * readScrambledLine, which reads a scrambled text out of a ByteReader. Fixed bytes pin down the
 * keys in use. A full sweep shows that unscrambleByte inverts scrambleByte for every byte at
 * rotations 0 to 8. The line tests cover terminators, line ends, the length limit and running out
 * of bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "platform/bytes.h"

namespace {

// Byte fixtures of the keys in use, worked out by hand.
TEST(Scramble, KeysInUseGiveTheirFixtureBytes) {
    struct Case {
        const char* what;
        ScrambleKey key;
        uint8_t plain;
        uint8_t scrambled;
    };
    const Case cases[] = {
        {"unit kind 1", kUnitKindKey, 0x01, 0x6C},
        {"unit kind 13", kUnitKindKey, 0x0D, 0x60},
        {"tech base 2", kTechBaseKey, 0x02, 0x9C},
        {"name 'A': 0x41 rotated by 6 is 0x50", kDesignNameKey, 'A', 0x11},
        {"name terminator", kDesignNameKey, 0x00, 0x41},
        {"password 'a': 0x61 rotated by 7 is 0xB0", kPasswordKey, 'a', 0xEA},
        {"password 0xFF", kPasswordKey, 0xFF, 0xA5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scrambleByte(c.plain, c.key), c.scrambled);
        EXPECT_EQ(unscrambleByte(c.scrambled, c.key), c.plain);
    }
}

TEST(Scramble, UnscrambleUndoesScrambleForEveryByteAndRotation) {
    for (int32_t rotate = 0; rotate <= 8; ++rotate) {
        for (int byte = 0; byte < 256; ++byte) {
            const uint8_t b = static_cast<uint8_t>(byte);
            ASSERT_EQ(unscrambleByte(scrambleByte(b, rotate, 0xC3), rotate, 0xC3), b) << rotate << " " << byte;
        }
    }
    // The rotation is a left rotate. 0x81 rotated by 1 wraps its top bit round to give 0x03, and
    // rotated by 8 it comes back unchanged. With rotation 0 only the xor acts: 0x81 ^ 0x0F = 0x8E.
    EXPECT_EQ(scrambleByte(0x81, 1, 0), 0x03);
    EXPECT_EQ(scrambleByte(0x81, 8, 0), 0x81);
    EXPECT_EQ(scrambleByte(0x81, 0, 0x0F), 0x8E);
}

TEST(Scramble, StringScramblesItsTerminatorToo) {
    // The terminator is scrambled as well, so even an empty name becomes one nonzero byte.
    char empty[1] = {0};
    scrambleString(empty, kDesignNameKey.rotate, kDesignNameKey.xorByte);
    EXPECT_EQ(static_cast<uint8_t>(empty[0]), 0x41);

    char name[] = "AB";
    scrambleString(name, kDesignNameKey.rotate, kDesignNameKey.xorByte);
    // 'B' = 0x42 rotated by 6 is 0x90.
    EXPECT_EQ(std::vector<uint8_t>(name, name + 3), (std::vector<uint8_t>{0x11, 0xD1, 0x41}));
}

class ScrambledLineTest : public ::testing::Test {
protected:
    // Bytes holding the text scrambled with the name key (no terminator added).
    void open(const std::string& text) {
        bytes.clear();
        // Each byte is scrambled on its own and no terminator is added, so each case supplies its
        // own.
        for (char c : text) bytes.push_back(scrambleByte(static_cast<uint8_t>(c), kDesignNameKey));
        in = ByteReader(bytes);
    }
    bool read(std::span<char> destination, std::size_t limit) {
        return readScrambledLine(in, destination, limit, kDesignNameKey.rotate, kDesignNameKey.xorByte);
    }
    std::vector<uint8_t> bytes;
    // Declared after bytes so that it is built on an already constructed vector. open() rebuilds
    // it because refilling bytes may move the data.
    ByteReader in{bytes};
};

TEST_F(ScrambledLineTest, StopsAtTheTerminatorAndLeavesTheReaderAfterIt) {
    open(std::string("Titan Prime") + '\0' + "rest");
    std::array<char, 300> name{};
    EXPECT_TRUE(read(name, 299));
    EXPECT_STREQ(name.data(), "Titan Prime");
    // Position 12 is the eleven characters plus the terminator, so the next read starts at 'rest'.
    EXPECT_EQ(in.position(), 12u);
}

TEST_F(ScrambledLineTest, LineFeedEndsTheTextAndDropsACarriageReturn) {
    struct Case {
        std::string text;
        const char* expected;
    };
    // Only the one carriage return right before the line feed is dropped; in 'x\r\r\n' the first
    // one stays.
    const Case cases[] = {{"abc\r\n", "abc"}, {"abc\n", "abc"}, {"\r\n", ""}, {"x\r\r\n", "x\r"}, {"\n", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        open(c.text);
        std::array<char, 10> line{};
        EXPECT_TRUE(read(line, line.size()));
        EXPECT_STREQ(line.data(), c.expected);
    }
}

TEST_F(ScrambledLineTest, FailsWithoutATerminatorWithinTheLimit) {
    std::array<char, 300> name{};
    open(std::string(299, 'x') + '\0');
    // 299 characters leave no room for a terminator within a limit of 299, so the read fails. The
    // destination still ends in zero, and the reader is not marked failed.
    EXPECT_FALSE(read(name, 299));
    EXPECT_EQ(name[298], '\0');
    EXPECT_TRUE(in.ok());

    open(std::string(298, 'x') + '\0');
    EXPECT_TRUE(read(name, 299));
    EXPECT_EQ(std::strlen(name.data()), 298u);

    // The destination bounds the limit.
    open(std::string(20, 'x') + '\0');
    std::array<char, 8> small{};
    EXPECT_FALSE(read(small, 299));
    EXPECT_EQ(small[7], '\0');

    open("abc");  // the bytes end first
    EXPECT_FALSE(read(name, 299));
    EXPECT_STREQ(name.data(), "abc");
    // Running out of bytes keeps what was read but leaves the reader failed.
    EXPECT_FALSE(in.ok());
}

}  // namespace
