// The language text tables, the game window's help texts and the help page
// as the content build laid them out in the game folder. Which indexes the
// game names is kept in the sources (content/texts/*.txt): every line there
// that is not marked "-" is an entry some part of the game reads.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"

namespace {

const std::filesystem::path kGame = GORV_GAME_DIR;
const std::filesystem::path kSources = std::filesystem::path(GORV_CONTENT_DIR) / "texts";

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

enum Table { kItems, kColours, kButtons, kInterface };

struct TableInfo {
    const char* source;
    int32_t count;
};
constexpr TableInfo kTableInfo[] = {
    {"item_names.txt", kItemNameCount},
    {"colour_names.txt", kColourNameCount},
    {"button_labels.txt", kButtonLabelCount},
    {"interface_texts.txt", kInterfaceTextCount},
};

const char* entry(const TextTables& tables, Table table, int index) {
    switch (table) {
        case kItems: return tables.itemNames[index];
        case kColours: return tables.colourNames[index];
        case kButtons: return tables.buttonLabels[index];
        default: return tables.interfaceTexts[index];
    }
}

// The indexes a table source names, and the highest index it holds.
struct SourceIndexes {
    std::set<int> used;
    int highest = -1;
};

SourceIndexes sourceIndexes(Table table) {
    SourceIndexes result;
    std::istringstream lines(readBytes(kSources / kTableInfo[table].source));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        const int index = std::stoi(line.substr(0, tab));
        result.highest = std::max(result.highest, index);
        if (line.substr(tab + 1) != "-") result.used.insert(index);
    }
    return result;
}

std::unique_ptr<TextTables> parsedTables(const char* file) {
    auto tables = std::make_unique<TextTables>();
    std::memset(tables.get(), 0, sizeof(TextTables));
    const std::string bytes = readBytes(kGame / "DATA" / file);
    std::string error;
    EXPECT_TRUE(parseTextTables(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), *tables,
                                &error))
        << file << ": " << error;
    return tables;
}

class LanguageFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        german = parsedTables("Texte_g.txt").release();
        english = parsedTables("Texte_e.txt").release();
    }
    static void TearDownTestSuite() {
        delete german;
        delete english;
    }
    static TextTables* german;
    static TextTables* english;
};
TextTables* LanguageFiles::german = nullptr;
TextTables* LanguageFiles::english = nullptr;

TEST_F(LanguageFiles, EveryIndexUpToTheHighestIsFilledInBothLanguagesAndNothingBeyond) {
    for (Table table : {kItems, kColours, kButtons, kInterface}) {
        const SourceIndexes indexes = sourceIndexes(table);
        ASSERT_GE(indexes.highest, 0) << kTableInfo[table].source;
        ASSERT_LT(indexes.highest, kTableInfo[table].count) << kTableInfo[table].source;
        for (const TextTables* tables : {german, english}) {
            for (int i = 0; i <= indexes.highest; ++i)
                EXPECT_NE(entry(*tables, table, i)[0], '\0') << kTableInfo[table].source << " entry " << i;
            for (int i = indexes.highest + 1; i < kTableInfo[table].count; ++i)
                EXPECT_EQ(entry(*tables, table, i)[0], '\0') << kTableInfo[table].source << " entry " << i;
        }
    }
}

// Ranges the game computes an index from; none may be left as a placeholder.
TEST_F(LanguageFiles, ComputedRangesAreNamed) {
    const struct {
        Table table;
        int first, last;
        const char* what;
    } ranges[] = {
        {kItems, 0, 92, "item names by item id"},
        {kItems, 98, 100, "armour, structure and jump jets"},
        {kItems, 101, 113, "101 + unit kind"},
        {kItems, 114, 116, "114 + tech base"},
        {kItems, 117, 132, "117 + terrain kind"},
        {kItems, 135, 143, "infantry and battle armour attacks"},
        {kItems, 144, 158, "144 + attack location code"},
        {kItems, 159, 166, "physical attacks"},
        {kItems, 169, 169, "inferno infantry"},
        {kItems, 170, 194, "Inner Sphere ammunition"},
        {kItems, 210, 242, "Clan ammunition"},
        {kItems, 250, 254, "250 + vehicle location"},
        {kItems, 260, 264, "260 + vehicle location, 230 + removal code"},
        {kItems, 270, 280, "270 + mech location, 260 + removal code"},
        {kItems, 290, 292, "290 + minefield kind"},
        {kColours, 0, 3, "player colours"},
        {kButtons, 0, 42, "button labels"},
        {kInterface, 217, 248, "to-hit explanations"},
        {kInterface, 416, 426, "phase words"},
        {kInterface, 558, 564, "558 + damage level"},
    };
    std::set<int> used[4];
    for (Table table : {kItems, kColours, kButtons, kInterface}) used[table] = sourceIndexes(table).used;
    for (const auto& range : ranges) {
        for (int i = range.first; i <= range.last; ++i)
            EXPECT_TRUE(used[range.table].count(i)) << range.what << ": entry " << i << " is a placeholder";
    }
}

TEST_F(LanguageFiles, QuotedTextsStandAsQuoted) {
    const struct {
        Table table;
        int index;
        const char* german;
    } quoted[] = {
        {kColours, 0, "blau"},
        {kColours, 1, "gr\xFCn"},
        {kColours, 2, "rot"},
        {kColours, 3, "gelb"},
        {kInterface, 16, "Name:"},
        {kInterface, 18, "Gr\xF6\xDF" "e:"},
        {kInterface, 23, "Kartendaten"},
        {kInterface, 30, "eigene IP-Adr."},
        {kInterface, 36, "Neues Spiel"},
        {kInterface, 100, "warte auf Spieler"},
        {kInterface, 101, "verbundene Spieler:"},
        {kInterface, 144, "Zone neu w\xFCrfeln bei krit. Treffer"},
        {kInterface, 158, "Anz. Schneefl. (max 10000)"},
        {kInterface, 160, "Orginal Level 2 Regeln"},
        {kInterface, 418, "Trefferphasen"},
        {kInterface, 452, "Verf\xFCgbare Einheiten"},
        {kInterface, 457, "nicht w\xE4hlen"},
        {kInterface, 482, "Bauteil &l\xF6schen"},
        {kInterface, 508, "Alle Gegner vernichten"},
        {kInterface, 516, "nicht vorhanden"},
        {kInterface, 518, "Warte auf Server"},
        {kInterface, 545, "Lade UnitList"},
        {kInterface, 549, "alte l\xF6schen"},
        {kInterface, 556, "minimaler Status fremder Einheiten"},
    };
    for (const auto& text : quoted)
        EXPECT_STREQ(entry(*german, text.table, text.index), text.german) << "entry " << text.index;
}

// What the texts must be for the places the game puts them.
TEST_F(LanguageFiles, TextsFitWhereTheGameUsesThem) {
    for (const TextTables* tables : {german, english}) {
        // The turn file name takes the phase word as it stands.
        for (int i = 416; i <= 425; ++i) {
            for (const char* c = tables->interfaceTexts[i]; *c; ++c)
                EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(*c)) || *c == '-')
                    << "phase word " << i << ": " << tables->interfaceTexts[i];
        }
        // The e-mail address starts at the ninth character of "E-Mail: address".
        EXPECT_EQ(std::strlen(tables->interfaceTexts[514]), 6u);
        // The to-hit number goes into characters 8 and 9 of the shot header.
        const char* header = tables->interfaceTexts[186];
        ASSERT_GE(std::strlen(header), 10u);
        EXPECT_TRUE(header[7] == ' ' || header[7] == ':') << header;
        EXPECT_EQ(header[8], ' ') << header;
        // The loading screen shows 21 characters of its caption.
        for (int i : {166, 167, 169, 170, 171, 172, 173, 174, 175, 176, 177, 179, 180, 181, 182, 183, 184, 185, 195,
                      196, 197, 198, 199, 200, 201})
            EXPECT_LE(std::strlen(tables->interfaceTexts[i]), 21u) << "loading caption " << i;
        // Shot explanations are whole lines.
        for (int i = 217; i <= 234; ++i) {
            const char* line = tables->interfaceTexts[i];
            EXPECT_EQ(line[std::strlen(line) - 1], '\n') << "explanation " << i;
        }
    }
}

// The game window draws the tables after mapping German letters to the
// font codes 123 to 129; its fonts hold codes 32 to 161.
TEST_F(LanguageFiles, EveryTextIsDrawableByTheGameFonts) {
    for (const TextTables* tables : {german, english}) {
        for (Table table : {kItems, kColours, kButtons, kInterface}) {
            for (int i = 0; i < kTableInfo[table].count; ++i) {
                char text[80];
                std::strcpy(text, entry(*tables, table, i));
                // "%" too: the results report takes some texts as formats.
                for (const char* c = text; *c; ++c)
                    EXPECT_TRUE(*c != '{' && *c != '|' && *c != '}' && *c != '~' && *c != '%')
                        << "entry " << i << ": " << text;
                toFontCodes(text);
                for (const char* c = text; *c; ++c) {
                    const auto code = static_cast<unsigned char>(*c);
                    const bool control = table == kInterface && (code == '\n' || code == '\f');
                    EXPECT_TRUE(control || (code >= 32 && code <= 161)) << "entry " << i << ": code " << int(code);
                }
            }
        }
    }
}

TEST_F(LanguageFiles, TheGameLoadsBothLanguagesFromTheGameFolder) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(kGame);
    std::string error;
    EXPECT_TRUE(loadTexts(languageGerman, &error)) << error;
    EXPECT_STREQ(textTables.interfaceTexts[100], "warte auf Spieler");
    EXPECT_TRUE(loadTexts(languageEnglish, &error)) << error;
    EXPECT_STREQ(textTables.interfaceTexts[100], "waiting for players");
    std::filesystem::current_path(before);
}

// Latin-1, not UTF-8: the German letters are single bytes, and no byte of a
// UTF-8 sequence's continuation range appears.
void expectLatin1(const std::string& bytes, const std::string& name) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) continue;
        EXPECT_TRUE(byte == 0xE4 || byte == 0xF6 || byte == 0xFC || byte == 0xC4 || byte == 0xD6 || byte == 0xDC ||
                    byte == 0xDF)
            << name << " holds byte " << int(byte);
    }
}

TEST(LanguageFileBytes, AreLatin1) {
    const std::string german = readBytes(kGame / "DATA" / "Texte_g.txt");
    expectLatin1(german, "Texte_g.txt");
    EXPECT_NE(german.find("\"gr\xFCn\""), std::string::npos);
    expectLatin1(readBytes(kGame / "DATA" / "Texte_e.txt"), "Texte_e.txt");
    expectLatin1(readBytes(kGame / "DATA" / "Texte.txt"), "Texte.txt");
}

// The help text file read the way the game window reads it: ":N" starts
// text N, its body runs to the next line that begins with ':'; everything
// from a ';' on is cut and empty lines are skipped.
std::vector<std::string> helpText(const std::string& file, int number, bool& found) {
    std::vector<std::string> body;
    found = false;
    std::istringstream lines(file);
    std::string line;
    while (!found && std::getline(lines, line)) {
        line = line.substr(0, line.find(';'));
        int value = 0;
        char rest = 0;
        if (std::sscanf(line.c_str(), ":%d%c", &value, &rest) >= 1 && value == number) found = true;
    }
    while (found && std::getline(lines, line)) {
        EXPECT_LE(line.size(), 198u);
        line = line.substr(0, line.find(';'));
        if (!line.empty() && line[0] == ':') break;
        if (!line.empty()) body.push_back(line);
    }
    return body;
}

TEST(HelpTexts, EveryHelpTheGameAsksForIsThereAndFitsTheWindow) {
    const std::string file = readBytes(kGame / "DATA" / "Texte.txt");
    ASSERT_FALSE(file.empty());
    // Context help of the phases the player acts in, the map, a waiting
    // message; button help of the bottom bar and the game menu; its end.
    std::vector<int> numbers = {1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 19, 20, 22, 24, 26, 30, 32, 398, 399, 1200};
    for (int id : {0, 1, 2, 3, 4, 15, 16, 25, 26, 33, 43, 47, 100, 101, 102, 103, 104, 120, 121, 122, 123})
        numbers.push_back(1000 + id);
    for (int number : numbers) {
        bool found = false;
        const std::vector<std::string> body = helpText(file, number, found);
        EXPECT_TRUE(found) << "help text " << number;
        EXPECT_FALSE(body.empty()) << "help text " << number;
        // The window is 256 x 256 pixels; lines start at y 25, 8 apart.
        EXPECT_LE(body.size(), 28u) << "help text " << number;
        for (const std::string& line : body) {
            EXPECT_LE(line.size(), 40u) << "help text " << number << ": " << line;
            std::vector<char> text(line.begin(), line.end());
            text.push_back('\0');
            toFontCodes(text.data());
            for (const char* c = text.data(); *c; ++c)
                EXPECT_TRUE(static_cast<unsigned char>(*c) >= 32 && static_cast<unsigned char>(*c) <= 161)
                    << "help text " << number << ": " << line;
        }
    }
}

// The button help (T) lists the buttons on screen together: in deployment
// the facing arrows, the next-unit arrow, the status, level and mine
// buttons and the bottom bar. Each names what it does there, and no two
// buttons under one label mean different things.
TEST(HelpTexts, TheDeploymentButtonsAreEachNamedOnceForWhatTheyDo) {
    const std::string file = readBytes(kGame / "DATA" / "Texte.txt");
    ASSERT_FALSE(file.empty());
    std::set<std::string> labels;
    for (int id : {35, 36, 41, 45, 46, 47, 52, 53, 100, 101, 102, 103, 104}) {
        bool found = false;
        const std::vector<std::string> body = helpText(file, 1000 + id, found);
        ASSERT_TRUE(found && !body.empty()) << "button " << id;
        const std::string label = body[0].substr(0, body[0].find(':'));
        if (label != "Pfeil") EXPECT_TRUE(labels.insert(label).second) << "button " << id << ": " << body[0];
        for (const std::string& line : body) EXPECT_EQ(line.find("Lande"), std::string::npos) << line;
    }
}

// The help says what the player sees: the briefing pages have no button
// (a click anywhere or Enter turns the page), and a line of the weapon
// choice names the weapon and its location while its numbers stand beside.
TEST(HelpTexts, DescribeTheBriefingAndTheWeaponChoiceAsShown) {
    const std::string file = readBytes(kGame / "DATA" / "Texte.txt");
    ASSERT_FALSE(file.empty());
    const struct {
        int number;
        const char* says;
        const char* notSays;
    } cases[] = {
        {0, "Ein Klick irgendwohin oder Enter", "Knopf"},
        {57, "Ein Klick irgendwohin oder Enter", "Knopf"},
        {58, "Ein Klick irgendwohin oder Enter", "Knopf"},
        {59, "Ein Klick irgendwohin oder Enter", "Knopf"},
        {11, "Jede Zeile zeigt eine Waffe und ihre Zone", "Zeile zeigt Zone, Mindestwurf"},
    };
    for (const auto& c : cases) {
        bool found = false;
        std::string joined;
        for (const std::string& line : helpText(file, c.number, found)) joined += line + " ";
        EXPECT_TRUE(found) << "help text " << c.number;
        EXPECT_NE(joined.find(c.says), std::string::npos) << "help text " << c.number << ": " << joined;
        EXPECT_EQ(joined.find(c.notSays), std::string::npos) << "help text " << c.number << ": " << joined;
    }
}

TEST(HelpPage, LiesInTheGameFolderInLatin1AsItDeclares) {
    const std::string page = readBytes(kGame / "gorvantide3d_hilfe.htm");
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("charset=iso-8859-1"), std::string::npos);
    EXPECT_NE(page.find("</html>"), std::string::npos);
    EXPECT_NE(page.find("id=\"deutsch\""), std::string::npos);
    EXPECT_NE(page.find("id=\"english\""), std::string::npos);
    expectLatin1(page, "gorvantide3d_hilfe.htm");
}

// The help page with every run of blanks and line breaks as one blank.
std::string helpPageText() {
    std::string page;
    for (const char c : readBytes(kGame / "gorvantide3d_hilfe.htm")) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!blank || (!page.empty() && page.back() != ' ')) page += blank ? ' ' : c;
    }
    return page;
}

// Era 0 is the successor states in both languages, on the page and in the
// launcher's legend; the weapon panel's lines are described as shown.
TEST(HelpPage, NamesTheErasAndTheWeaponLinesAsTheGameShowsThem) {
    const std::string page = helpPageText();
    ASSERT_FALSE(page.empty());
    for (const char* says : {"0 Nachfolgestaaten", "0 Successor States", "Jede Zeile zeigt eine Waffe und ihre Zone",
                             "Each line shows a weapon and its location"})
        EXPECT_NE(page.find(says), std::string::npos) << says;
    for (const char* notSays : {"Succession", "Zeile zeigt Zone, Mindestwurf", "line shows location, to-hit"})
        EXPECT_EQ(page.find(notSays), std::string::npos) << notSays;
    const std::unique_ptr<TextTables> english = parsedTables("Texte_e.txt");
    EXPECT_NE(std::strstr(english->interfaceTexts[506], "0-> Successor States,"), nullptr)
        << english->interfaceTexts[506];
}

// What a newcomer meets first, in both languages: the briefing pages and
// how they turn, the deployment every new game opens with, the opponents
// window, which opens only once "Destroy all enemies" is chosen under the
// goals of the new-game dialog, and a planned move that goes back to its
// start hex until the replay of all moves, which looks lost to one who
// was told that "Done" carries it out.
TEST(HelpPage, TellsANewcomerWhatComesFirst) {
    const std::string page = helpPageText();
    ASSERT_FALSE(page.empty());
    for (const char* says :
         {"Ein Klick irgendwohin oder Enter bl&auml;ttert zur n&auml;chsten Seite",
          "A click anywhere or Enter turns to the next page",
          "Jedes neue Spiel beginnt mit der <b>Aufstellung</b>",
          "Every new game opens with <b>Deployment</b>",
          "Erst wenn du &quot;Alle Gegner vernichten&quot; w&auml;hlst, &ouml;ffnet sich das Fenster <b>Gegner "
          "festlegen</b>",
          "Only when you choose &quot;Destroy all enemies&quot; does the window <b>Set opponents</b> open",
          "Die Einheit kehrt auf ihr Startfeld zur&uuml;ck und zieht erst, wenn alle Spieler ihre Einheiten geplant "
          "haben",
          "the unit goes back to its start hex and moves only once every player has planned their units",
          "unter dem Titel <b>Bewegungen</b>", "under the title <b>Moves</b>",
          "&quot;Bewegungen sofort ausf&uuml;hren&quot; gew&auml;hlt, zieht die Einheit gleich nach <b>Fertig</b>",
          "&quot;Bewegungen sofort ausf&uuml;hren&quot; (carry out moves at once) chosen, the unit moves as soon as "
          "you press <b>Done</b>"})
        EXPECT_NE(page.find(says), std::string::npos) << says;
    for (const char* notSays : {"Mit <b>Gegner</b> legst du fest", "<b>Opponents</b> sets who fights whom",
                                "<b>Fertig</b> f&uuml;hrt die Bewegung aus", "<b>Done</b> carries out the move"})
        EXPECT_EQ(page.find(notSays), std::string::npos) << notSays;
}

}  // namespace
