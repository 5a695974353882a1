/*
 * Tests the low-level ASE text reading: splitting bytes into lines under a length limit, trimming
 * blanks, splitting off a line's first token, and skipping forward to a key. Each test wraps a
 * string's bytes in an AseText and calls one reader repeatedly. That shows where each call leaves
 * the shared read position and what it returns at the end of the text.
 */
#include "vedozerev/vedozerev.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Every line the reader delivers, and whether the last read failed.
std::vector<std::string> allLines(const std::string& text) {
    const std::vector<uint8_t> bytes = bytesOf(text);
    AseText ase{bytes};
    std::vector<std::string> lines;
    std::string line;
    while (readAseLine(ase, line)) lines.push_back(line);
    return lines;
}

TEST(AseLines, LineEndsAndLimits) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string longest(198, 'x');
    // CR LF loses both bytes, while a lone CR stays in the line; a zero byte ends a line like a
    // line feed.
    const Case cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\n", {"a\rb"}},
        {std::string("a\0b\n", 4), {"a", "b"}},
        {"\n\n", {"", ""}},
        // A last line without a line end is not delivered.
        {"a\nb", {"a"}},
        // 198 characters and a line feed fit the 199-byte limit; one more does not.
        {longest + "\n", {longest}},
        {longest + "y\nz\n", {}},
        {std::string(197, 'x') + "\r\n", {std::string(197, 'x')}},
        {std::string(198, 'x') + "\r\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(allLines(c.text), c.lines) << c.text.size();
}

TEST(AseTokens, TrimAndSplit) {
    struct Case {
        std::string line;
        std::string token;
        std::string rest;
    };
    // Leading blanks are dropped and the token runs to the next blank; the rest keeps that
    // separator and its trailing blanks.
    const Case cases[] = {
        {"\t*MATERIAL_COUNT 2", "*MATERIAL_COUNT", " 2"},
        {"  *KEY\tvalue  x", "*KEY", "\tvalue  x"},
        // A token that runs to the end of the line becomes the line.
        {"\t\t}", "}", "}"},
        {"*ALONE", "*ALONE", "*ALONE"},
        {"", "", ""},
        {" \t ", "", ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        std::string token;
        splitFirstToken(line, token);
        EXPECT_EQ(token, c.token) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }

    const std::pair<std::string, std::string> trims[] = {
        {" \t\"x y\" \t", "\"x y\""}, {"\t \t", ""}, {"abc", "abc"}, {"", ""}};
    for (const auto& [text, trimmed] : trims) {
        std::string copy = text;
        trimBlanks(copy);
        EXPECT_EQ(copy, trimmed);
    }
}

TEST(AseTokens, SkipToKeyMatchesWholeFirstTokenInAnyCase) {
    // "*material_class" is a different token and is passed over, while "*Material" matches
    // regardless of case; line returns what follows the token.
    const std::vector<uint8_t> bytes =
        bytesOf("*MATERIAL_COUNT 1\n\t*material_class \"x\"\n\t*Material 7 {\n\t*MATERIAL 8  \n");
    AseText ase{bytes};
    std::string line;
    ASSERT_TRUE(skipToKey(ase, "*MATERIAL", line));
    EXPECT_EQ(line, " 7 {");
    ASSERT_TRUE(skipToKey(ase, "*MATERIAL", line));
    EXPECT_EQ(line, " 8  ");
    EXPECT_FALSE(skipToKey(ase, "*MATERIAL", line));
}

TEST(AseTokens, SkipToEitherKeyTellsWhichKeyItMet) {
    const std::vector<uint8_t> bytes = bytesOf("\t*MAP_NAME \"m\"\n\t}\n\t*BITMAP \"a.bmp\"\n");
    AseText ase{bytes};
    std::string token;
    std::string line;
    // Returns at whichever key comes first; the closing brace comes before the bitmap here.
    ASSERT_TRUE(skipToEitherKey(ase, "*BITMAP", "}", token, line));
    EXPECT_EQ(token, "}");
    ASSERT_TRUE(skipToEitherKey(ase, "*BITMAP", "}", token, line));
    EXPECT_EQ(token, "*BITMAP");
    EXPECT_EQ(line, " \"a.bmp\"");
    EXPECT_FALSE(skipToEitherKey(ase, "*BITMAP", "}", token, line));
}

TEST(AseTokens, OverlongLineEndsTheSearch) {
    // The first line is 253 characters plus a line feed, past the limit, so the search fails
    // before reaching *KEY.
    const std::vector<uint8_t> bytes = bytesOf("*A " + std::string(250, 'x') + "\n*KEY 1\n");
    AseText ase{bytes};
    std::string line;
    EXPECT_FALSE(skipToKey(ase, "*KEY", line));
}

}  // namespace
