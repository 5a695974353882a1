// The language text tables, the game window's help texts and the help page.
// The sources in content/texts are UTF-8 so that they stay easy to edit; the
// game reads Latin-1, so every text is converted and checked here: a text
// that the reader would cut, shift or refuse, or that the game window's
// fonts cannot draw, stops the build instead of reaching the game.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/tool/content_build.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"

namespace {

struct TableSource {
    const char* file;     // in content/texts
    int32_t section;      // header number in the language files
    int32_t count;        // entries the game's table holds
    std::size_t size;     // bytes per entry, the terminating NUL included
};

// Sections 5000 to 5003 in file order, sized as the game's tables.
constexpr TableSource kTables[] = {
    {"item_names.txt", 5000, kItemNameCount, kItemNameSize},
    {"colour_names.txt", 5001, kColourNameCount, kColourNameSize},
    {"button_labels.txt", 5002, kButtonLabelCount, kButtonLabelSize},
    {"interface_texts.txt", 5003, kInterfaceTextCount, kInterfaceTextSize},
};
constexpr int32_t kInterfaceSection = 5003;

// The reader takes 198 characters of a line; the help reader 199.
constexpr std::size_t kTableLineMax = 198;
// The help window is 256 pixels wide and draws from x 6 in the small font.
constexpr std::size_t kHelpLineMax = 40;

struct Entry {
    std::string german;   // Latin-1
    std::string english;  // Latin-1
};

bool readSource(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        contentError("cannot read " + path.string());
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

bool isGermanLetter(unsigned char c) {
    return c == 0xE4 || c == 0xF6 || c == 0xFC || c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xDF;
}

// The game window's fonts draw codes 32 to 161 and carry the German letters
// at 123 to 126 and above, so "{", "|", "}" and "~" would show as umlauts. A
// semicolon would start a comment and a double quote end the text; a
// backslash is only the start of the "\n" and "\f" escapes of section 5003.
// The help texts have no quotes to end, so they may hold double quotes.
std::string checkDrawable(const std::string& text, bool escapes, bool quotes = false) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isGermanLetter(c)) continue;
        if (c == '\\' && escapes && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'f')) {
            ++i;
            continue;
        }
        if (c < 32 || c > 126 || c == ';' || (c == '"' && !quotes) || c == '\\' || c == '{' || c == '|' || c == '}' ||
            c == '~')
            return "the character " + std::to_string(c) + " cannot stand in a text";
    }
    return {};
}

// The length the text has in its table once the escapes are turned into
// their control characters.
std::size_t storedLength(const std::string& text, bool escapes) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++length) {
        if (escapes && text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'f')) ++i;
    }
    return length;
}

bool quotedField(const std::string& field, std::string& text) {
    if (field.size() < 2 || field.front() != '"' || field.back() != '"') return false;
    text = field.substr(1, field.size() - 2);
    return text.find('"') == std::string::npos;
}

// A table source: "index<TAB>"German"<TAB>"English"" per entry, or
// "index<TAB>-" for an index nothing names; '#' starts a comment line. The
// indexes run from 0 without a gap, so no entry can shift.
bool readTable(const std::filesystem::path& folder, const TableSource& table, std::vector<Entry>& entries) {
    const std::filesystem::path path = folder / table.file;
    std::string source;
    if (!readSource(path, source)) return false;
    const bool escapes = table.section == kInterfaceSection;
    std::istringstream lines(source);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        contentError(path.string() + ":" + std::to_string(lineNumber) + ": " + what);
        return false;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        const int32_t index = static_cast<int32_t>(entries.size());
        if (fields.empty() || fields[0] != std::to_string(index))
            return fail("expected the entry of index " + std::to_string(index));
        if (index >= table.count) return fail("the table holds only " + std::to_string(table.count) + " entries");
        Entry entry;
        if (fields.size() == 2 && fields[1] == "-") {
            // A visible placeholder keeps the later entries at their numbers.
            entry.german = "(frei " + fields[0] + ")";
            entry.english = "(unused " + fields[0] + ")";
            entries.push_back(entry);
            continue;
        }
        std::string german, english;
        if (fields.size() != 3 || !quotedField(fields[1], german) || !quotedField(fields[2], english))
            return fail("expected an index, a German and an English text in double quotes, or an index and -");
        if (!toLatin1(german, entry.german) || !toLatin1(english, entry.english))
            return fail("a text is not UTF-8 of Latin-1 characters");
        for (const std::string* text : {&entry.german, &entry.english}) {
            if (text->empty()) return fail("a text is empty");
            const std::string problem = checkDrawable(*text, escapes);
            if (!problem.empty()) return fail(problem);
            // Some texts serve as format strings of the reports.
            if (text->find('%') != std::string::npos) return fail("a percent sign would be read as a format");
            if (storedLength(*text, escapes) > table.size - 1)
                return fail("a text is longer than " + std::to_string(table.size - 1) + " characters");
        }
        entries.push_back(entry);
    }
    if (entries.empty()) {
        contentError(path.string() + ": no entries");
        return false;
    }
    return true;
}

// One language file: each section holds every entry up to the highest one
// named and ends with a line that begins with a colon, which the reader
// takes as the end of the section.
bool writeLanguageFile(const char* path, const char* title, const std::vector<std::vector<Entry>>& tables,
                       bool german) {
    std::string out = std::string("; ") + title + "\n";
    for (std::size_t t = 0; t < tables.size(); ++t) {
        out += ":" + std::to_string(kTables[t].section) + "\n";
        for (std::size_t i = 0; i < tables[t].size(); ++i) {
            const std::string line =
                "\"" + (german ? tables[t][i].german : tables[t][i].english) + "\" ;" + std::to_string(i);
            if (line.size() > kTableLineMax) {
                contentError(std::string(path) + ": the line of entry " + std::to_string(i) + " is too long");
                return false;
            }
            out += line + "\n";
        }
        out += ":\n";
    }
    if (!writeFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size()))) {
        contentError(std::string("cannot write ") + path);
        return false;
    }
    return true;
}

// DATA\Texte.txt keeps the layout of its source; lines that are not comments
// must be drawable and fit the help window.
bool buildHelpTexts(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "help_texts.txt";
    std::string source, latin1;
    if (!readSource(path, source)) return false;
    if (!toLatin1(source, latin1)) {
        contentError(path.string() + ": not UTF-8 of Latin-1 characters");
        return false;
    }
    std::istringstream lines(latin1);
    std::string line, out;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] != ';') {
            const bool header = !line.empty() && line[0] == ':';
            std::string problem = header ? std::string() : checkDrawable(line, false, true);
            if (line.find(';') != std::string::npos) problem = "a semicolon would cut the line";
            else if (header && line.find_first_not_of(":0123456789") != std::string::npos)
                problem = "a header is a colon and a number";
            else if (line.size() > kHelpLineMax) problem = "the line is wider than the help window";
            if (!problem.empty()) {
                contentError(path.string() + ":" + std::to_string(lineNumber) + ": " + problem);
                return false;
            }
        }
        out += line + "\n";
    }
    if (!writeFileAtomically("DATA\\Texte.txt", std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size()))) {
        contentError("cannot write DATA\\Texte.txt");
        return false;
    }
    return true;
}

// The help page declares Latin-1, the form it is stored in.
bool buildHelpPage(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "gorvantide3d_hilfe.htm";
    std::string source, latin1;
    if (!readSource(path, source)) return false;
    if (!toLatin1(source, latin1)) {
        contentError(path.string() + ": not UTF-8 of Latin-1 characters");
        return false;
    }
    if (latin1.find("charset=iso-8859-1") == std::string::npos) {
        contentError(path.string() + ": the page must declare charset=iso-8859-1");
        return false;
    }
    if (!writeFileAtomically("gorvantide3d_hilfe.htm",
                             std::span(reinterpret_cast<const uint8_t*>(latin1.data()), latin1.size()))) {
        contentError("cannot write gorvantide3d_hilfe.htm");
        return false;
    }
    return true;
}

}  // namespace

bool buildTexts(const ContentBuild& build) {
    const std::filesystem::path folder = build.sourceDir / "texts";
    std::vector<std::vector<Entry>> tables;
    for (const TableSource& table : kTables) {
        std::vector<Entry> entries;
        if (!readTable(folder, table, entries)) return false;
        tables.push_back(std::move(entries));
    }
    return writeLanguageFile("DATA\\Texte_g.txt", "Gorvantide 3D - deutsche Texte", tables, true) &&
           writeLanguageFile("DATA\\Texte_e.txt", "Gorvantide 3D - English texts", tables, false) &&
           buildHelpTexts(folder) && buildHelpPage(folder);
}
