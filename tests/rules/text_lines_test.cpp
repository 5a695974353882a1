/*
 * Tests the line reader, the trailing-blank trimmer and the character finder from rules.h. Each
 * table case builds its input as raw bytes. readLine cases run through a temporary file and are
 * read one after another from the same stream, so each expected result depends on where the
 * previous read stopped.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rules/rules.h"

namespace {

// A temporary file holding the bytes, positioned at its start.
std::FILE* fileWith(const std::string& bytes) {
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // fwrite leaves the position at the end of the data, so without the rewind the first read
    // would see end of file at once.
    std::rewind(file);
    return file;
}

// One expected readLine outcome: the returned flag and the buffer contents up to the first NUL.
struct ReadResult {
    bool ok;
    std::string text;
};

}  // namespace

// The cases show the reader's rules. A false result that still fills the buffer means the last
// line had no line feed. A CR directly before LF is dropped, but a lone CR stays in the text. A
// NUL byte ends a line just as LF does. High bytes such as 0xC4 pass through unchanged.
TEST(ReadLine, SplitsLinesAtLineFeedsAndNulBytes) {
    struct Case {
        std::string bytes;
        std::vector<ReadResult> reads;
    };
    const Case cases[] = {
        {std::string("ab\r\ncd"), {{true, "ab"}, {false, "cd"}}},
        {std::string("ab\r\ncd\n"), {{true, "ab"}, {true, "cd"}, {false, ""}}},
        {std::string("\nx\n"), {{true, ""}, {true, "x"}}},
        {std::string("a\rb\n"), {{true, "a\rb"}}},
        {std::string("\r\n"), {{true, ""}}},
        {std::string("ab\0cd\n", 6), {{true, "ab"}, {true, "cd"}}},
        {std::string(""), {{false, ""}}},
        {std::string(":5000\n\"\xc4rger\"\n"), {{true, ":5000"}, {true, "\"\xc4rger\""}}},
    };
    for (const Case& c : cases) {
        std::FILE* file = fileWith(c.bytes);
        for (const ReadResult& expected : c.reads) {
            char buffer[200];
            // The '#' fill shows whether readLine wrote a terminator: without one,
            // std::string(buffer) would run on into the fill and the comparison would fail.
            std::memset(buffer, '#', sizeof buffer);
            // The limit counts the terminating NUL, as the over-long test shows, so a limit of 199
            // lets the reader write indexes 0 to 198 of the 200-byte buffer.
            EXPECT_EQ(readLine(file, buffer, 199), expected.ok) << c.bytes;
            EXPECT_EQ(std::string(buffer), expected.text) << c.bytes;
        }
        std::fclose(file);
    }
}

// With a limit of 5, four characters and the NUL fit at indexes 0 to 4. The call reports failure
// because no line feed was reached, and index 5 must keep its '#'.
TEST(ReadLine, OverLongLineEndsInsideTheBufferAndFails) {
    std::FILE* file = fileWith("abcdefgh\nrest\n");
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_FALSE(readLine(file, buffer, 5));
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(buffer[5], '#') << "wrote past the maximum";
    std::fclose(file);
}

// Four characters plus the NUL exactly fill a limit of 5. The line feed comes next, so this still
// counts as a complete line.
TEST(ReadLine, LineThatJustFitsIsStillALine) {
    std::FILE* file = fileWith("abcd\n");
    char buffer[5];
    EXPECT_TRUE(readLine(file, buffer, 5));
    EXPECT_STREQ(buffer, "abcd");
    std::fclose(file);
}

// A limit of 0 leaves no room even for the NUL, so nothing is written. The fgetc check shows that
// no byte was consumed either.
TEST(ReadLine, NoRoomReadsNothing) {
    std::FILE* file = fileWith("abc\n");
    char buffer[1] = {'#'};
    EXPECT_FALSE(readLine(file, buffer, 0));
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(std::fgetc(file), 'a');
    std::fclose(file);
}

// Only spaces and tabs at the end are cut. A string made only of blanks becomes empty, and leading
// or inner blanks stay.
TEST(TrimTrailingBlanks, CutsBlanksAndTabsAtTheEndOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"Luchs  \t ", "Luchs"}, {" \t ", ""}, {"", ""}, {"a b", "a b"}, {"  lead", "  lead"}};
    for (const Case& c : cases) {
        std::string text = c.in;
        trimTrailingBlanks(text.data());
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
}

// The result is the index of the n-th occurrence counted from start. An n below 1, a start outside
// 0 to length-1, or too few occurrences all give -1. For example, ';' with n=1 from start 2 in
// "a;b;c" passes index 1 and finds index 3.
TEST(FindNthChar, CountsOccurrencesFromTheStartIndex) {
    struct Case {
        const char* text;
        char character;
        int n, start, expected;
    };
    const Case cases[] = {
        {"a;b;c", ';', 2, 0, 3},
        {"a;b;c", ';', 1, 0, 1},
        {"a;b;c", ';', 1, 2, 3},
        {"a;b;c", ';', 3, 0, -1},
        {"a;b;c", ';', 1, 5, -1},
        {"a;b;c", ';', 1, 9, -1},
        {"a;b;c", ';', 0, 0, -1},
        {"a;b;c", ';', -1, 0, -1},
        {"a;b;c", ';', 1, -4, -1},
        {";", ';', 1, 0, 0},
        {"", ';', 1, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findNthChar(c.text, c.character, c.n, c.start), c.expected)
            << c.text << " n=" << c.n << " start=" << c.start;
    }
}
