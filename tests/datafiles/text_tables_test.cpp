/*
 * Checks the parser for the sectioned text files that fill the item, colour, button and interface
 * tables. Also covers the lookups by number, the conversions between Latin-1 letters and font
 * codes, and loadTexts, which reads the file for a language from a data folder. A header such as
 * ':5000' picks a table and ':' closes it. Each line with a quoted text fills the next entry,
 * starting from zero. A file with any fault is refused whole with an error message, and the tables
 * are left as they were.
 */
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::unique_ptr<TextTables> emptyTables() { return std::make_unique<TextTables>(); }

// Parses into fresh tables and shows the parser's error message if the parse fails.
std::unique_ptr<TextTables> parsed(const std::string& text) {
    auto tables = emptyTables();
    std::string error;
    EXPECT_TRUE(parseTextTables(bytesOf(text), *tables, &error)) << error;
    return tables;
}

TEST(TextTables, EntriesAreTheTextsBetweenTheFirstTwoQuotes) {
    // Section 5000 fills item names and section 5003 fills interface texts. A semicolon starts a
    // comment, blank lines and comment lines take no entry, and only the first quoted text on a
    // line is kept.
    auto tables = parsed(
        ":5000\n"
        "  \"Laser\"   ; the first weapon\n"
        "; a comment line does not count\n"
        "\n"
        "\"Gau\xdf-Gewehr\" \"ignored\"\n"
        ":\n"
        ":5003\r\n"
        "\"Zeile eins\\nZeile zwei\\fEnde\"\r\n"
        "\"back\\\\slash \\t stays\"\r\n");
    EXPECT_STREQ(tables->itemNames[0], "Laser");
    EXPECT_STREQ(tables->itemNames[1], "Gau\xdf-Gewehr");
    // Only two entry lines came before ':', so entry 2 is untouched and stays empty.
    EXPECT_STREQ(tables->itemNames[2], "");
    EXPECT_STREQ(tables->interfaceTexts[0], "Zeile eins\nZeile zwei\fEnde");
    // Only \n and \f are escapes; a doubled backslash and \t stay as written.
    EXPECT_STREQ(tables->interfaceTexts[1], "back\\\\slash \\t stays");
}

TEST(TextTables, OnlyInterfaceTextsTurnEscapesIntoControlCharacters) {
    // The same escape turns into a control character only in section 5003.
    auto tables = parsed(":5000\n\"a\\nb\"\n:\n:5002\n\"c\\fd\"\n:\n:5003\n\"e\\nf\"\n");
    EXPECT_STREQ(tables->itemNames[0], "a\\nb");
    EXPECT_STREQ(tables->buttonLabels[0], "c\\fd");
    EXPECT_STREQ(tables->interfaceTexts[0], "e\nf");
}

TEST(TextTables, AHeaderRightAfterASectionIsUsedUp) {
    // With no ':' between them, ':5001' only ends section 5000. The colour lines after it fall
    // outside any section, and ':' followed by ':5002' starts a new section.
    auto tables = parsed(":5000\n\"Laser\"\n:5001\n\"Rot\"\n\"Blau\"\n:\n:5002\n\"OK\"\n");
    EXPECT_STREQ(tables->itemNames[0], "Laser");
    // ":5001" ended section 5000; its lines fell outside any section.
    EXPECT_STREQ(tables->colourNames[0], "");
    EXPECT_STREQ(tables->itemNames[1], "");
    EXPECT_STREQ(tables->buttonLabels[0], "OK");
}

TEST(TextTables, FillsEachSectionFromEntryZero) {
    auto tables = parsed(
        "title lines outside a section are ignored \"x\"\n"
        ":4999\n\"not a table\"\n:\n"
        ":5001\n\"Rot\"\n\"Blau\"\n\"Gr\xfcn\"\n\"Gelb\"\n:\n"
        ": 5002 ; blanks after the colon still make a header\n\"Weiter\"\n");
    EXPECT_STREQ(tables->colourNames[0], "Rot");
    EXPECT_STREQ(tables->colourNames[2], "Gr\xfcn");
    EXPECT_STREQ(tables->colourNames[3], "Gelb");
    EXPECT_STREQ(tables->buttonLabels[0], "Weiter");
    EXPECT_STREQ(tables->itemNames[0], "");
}

TEST(TextTables, KeepsEntriesTheFileDoesNotName) {
    auto tables = emptyTables();
    std::strcpy(tables->buttonLabels[1], "old");
    std::strcpy(tables->buttonLabels[0], "old0");
    // Parsing only writes the entries it reaches, so entry 1 keeps its old text.
    ASSERT_TRUE(parseTextTables(bytesOf(":5002\n\"new\"\n"), *tables));
    EXPECT_STREQ(tables->buttonLabels[0], "new");
    EXPECT_STREQ(tables->buttonLabels[1], "old");
}

TEST(TextTables, LastLineNeedsNoLineFeed) {
    auto tables = parsed(":5001\n\"Rot\"\n\"Blau\"");
    EXPECT_STREQ(tables->colourNames[1], "Blau");
}

TEST(TextTables, FullSectionsAndLongestTextsFit) {
    std::string text = ":5001\n";
    // Fills every colour entry with the longest text that still leaves room for the terminator.
    for (int i = 0; i < kColourNameCount; ++i) text += "\"" + std::string(kColourNameSize - 1, 'a' + i) + "\"\n";
    text += ":\n:5003\n\"" + std::string(kInterfaceTextSize - 1, 'x') + "\"\n";
    // An escape counts as the one character it becomes.
    text += "\"" + std::string(kInterfaceTextSize - 2, 'y') + "\\n\"\n";
    // 198 characters is the longest line.
    text += "\"z\"" + std::string(195, ' ') + "\n";
    auto tables = parsed(text);
    EXPECT_EQ(std::string(tables->colourNames[3]), std::string(kColourNameSize - 1, 'd'));
    EXPECT_EQ(std::strlen(tables->interfaceTexts[0]), kInterfaceTextSize - 1);
    EXPECT_EQ(std::strlen(tables->interfaceTexts[1]), kInterfaceTextSize - 1);
    EXPECT_STREQ(tables->interfaceTexts[2], "z");
}

TEST(TextTables, EntriesByNumberAreEmptyOutsideTheirTable) {
    auto tables = std::make_unique<TextTables>();
    std::strcpy(tables->interfaceTexts[kInterfaceTextCount - 1], "letzte");
    std::strcpy(tables->itemNames[7], "Laser");
    std::strcpy(tables->colourNames[3], "Gelb");
    std::strcpy(tables->buttonLabels[0], "OK");
    std::memset(tables->itemNames[8], 'x', kItemNameSize);   // no end within its field
    struct Case {
        const char* (*lookup)(const TextTables&, int32_t);
        int32_t number;
        const char* expected;
    };
    const Case cases[] = {
        {interfaceTextOf, kInterfaceTextCount - 1, "letzte"}, {interfaceTextOf, kInterfaceTextCount, ""},
        {interfaceTextOf, -1, ""},                           {itemNameOf, 7, "Laser"},
        {itemNameOf, 8, ""},                                  {itemNameOf, kItemNameCount, ""},
        {colourNameOf, 3, "Gelb"},                            {colourNameOf, kColourNameCount, ""},
        {buttonLabelOf, 0, "OK"},                             {buttonLabelOf, kButtonLabelCount, ""},
    };
    // Each lookup returns an empty text for a number below zero or past its table, and for an
    // entry that fills its whole field with no terminator.
    for (const Case& c : cases) EXPECT_STREQ(c.lookup(*tables, c.number), c.expected) << c.number;
}

TEST(TextTables, RefusesDamageAndLeavesTheTablesAlone) {
    std::string fiveColours = ":5001\n";
    for (int i = 0; i < 5; ++i) fiveColours += "\"c\"\n";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"more entries than the table", fiveColours},
        {"item name of 40", ":5000\n\"" + std::string(40, 'n') + "\"\n"},
        {"interface text of 80 after escapes", ":5003\n\"" + std::string(79, 'n') + "\\f\"\n"},
        {"line of 199 characters", ":5000\n\"a\"" + std::string(196, ' ') + "\n"},
        {"line of 199 before CR LF", ":5000\n\"a\"" + std::string(196, ' ') + "\r\n"},
        {"endless last line", ":5000\n\"a\"" + std::string(300, ' ')},
        {"entry without quotes", ":5002\nWeiter\n"},
        {"entry with one quote", ":5002\n\"Weiter\n"},
        {"quote behind the comment", ":5002\n\"Wei;ter\"\n"},
    };
    // Each case starts from tables with one known entry. After the refusal that entry is
    // unchanged, and nothing read before the fault, such as the first colours, has been stored.
    for (const Case& c : cases) {
        auto tables = emptyTables();
        std::strcpy(tables->itemNames[0], "before");
        std::string error;
        EXPECT_FALSE(parseTextTables(bytesOf(c.text), *tables, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_STREQ(tables->itemNames[0], "before") << c.what;
        EXPECT_STREQ(tables->colourNames[0], "") << c.what;
    }
}

TEST(TextTables, BlankLinesDoNotCount) {
    // Lines holding only blanks, tabs or a carriage return take no entry.
    auto tables = parsed(":5001\n\"Rot\"\n   \t\n\r\n\"Blau\"\n");
    EXPECT_STREQ(tables->colourNames[1], "Blau");
}

TEST(FontCodes, GermanLettersAndTheirCodes) {
    char text[] = "\xe4\xf6\xfc\xc4\xd6\xdc\xdf plain {|}~";
    // Each Latin-1 letter turns into its font code, while braces, bar and tilde already in the
    // text stay as they are.
    toFontCodes(text);
    EXPECT_STREQ(text, "{|}~\x7f\x80\x81 plain {|}~");
    // Turning back maps every code, so the braces that were there from the start become letters
    // too. Only texts without codes survive the round trip.
    fromFontCodes(text);
    EXPECT_STREQ(text, "\xe4\xf6\xfc\xc4\xd6\xdc\xdf plain \xe4\xf6\xfc\xc4");
}

TEST(FontCodes, RoundTripKeepsTextsWithoutCodes) {
    const std::string original = "Stra\xdf" "e \xfc" "ber Br\xfc" "cken, \xc4rger & \xd6l: 100%";
    std::string text = original;
    toFontCodes(text.data());
    EXPECT_EQ(text.find('\xfc'), std::string::npos);
    fromFontCodes(text.data());
    EXPECT_EQ(text, original);
}

TEST(FontCodes, BracketsBecomeUmlautsThroughTheCodes) {
    char text[] = "M[hle \\l B]hne";
    // Square brackets and backslash become the brace and bar codes, which fromFontCodes then turns
    // into letters.
    bracketsToFontCodes(text);
    EXPECT_STREQ(text, "M{hle |l B}hne");
    fromFontCodes(text);
    EXPECT_STREQ(text, "M\xe4hle \xf6l B\xfchne");
}

TEST(TextConversions, UnescapeText) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\\nb", "a\nb"}, {"\\f", "\f"}, {"\\x\\", "\\x\\"}, {"\\\\n", "\\\n"}, {"end\\", "end\\"}, {"", ""},
    };
    // Only \n and \f are replaced, and any other backslash is kept, including a trailing one. In
    // '\\n' the second backslash pairs with the n.
    for (const Case& c : cases) {
        std::string text = c.in;
        unescapeText(text.data());
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
}

class TextFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Works in a fresh temporary folder made current, because loadTexts reads from a relative
        // data folder.
        char pattern[] = "/tmp/text_tables_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        std::filesystem::create_directory("data");
    }
    void TearDown() override {
        // The old folder is made current again before the temporary one is removed.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    static void writeFile(const char* path, const std::string& text) {
        std::FILE* file = std::fopen(path, "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

TEST_F(TextFiles, LanguagePicksTheFile) {
    writeFile("data/texte_g.txt", ":5002\n\"Weiter\"\n");
    // The English file is named in capitals here and in lower case in the next test; loadTexts
    // finds it either way.
    writeFile("data/TEXTE_E.TXT", ":5002\n\"Next\"\n");
    ASSERT_TRUE(loadTexts(languageGerman));
    EXPECT_STREQ(textTables.buttonLabels[0], "Weiter");
    ASSERT_TRUE(loadTexts(languageEnglish));
    EXPECT_STREQ(textTables.buttonLabels[0], "Next");
}

TEST_F(TextFiles, MissingOrDamagedFileLeavesTheTables) {
    writeFile("data/texte_g.txt", ":5002\n\"Weiter\"\n");
    ASSERT_TRUE(loadTexts(languageGerman));
    std::string error;
    // No English file exists yet, so loading fails with a message and the German label stays.
    EXPECT_FALSE(loadTexts(languageEnglish, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_STREQ(textTables.buttonLabels[0], "Weiter");

    writeFile("data/texte_e.txt", ":5002\n\"Next\"\n\"" + std::string(30, 'x') + "\"\n");
    EXPECT_FALSE(loadTexts(languageEnglish, &error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_STREQ(textTables.buttonLabels[0], "Weiter");
}

}  // namespace
