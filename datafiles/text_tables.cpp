// The language text files and the small conversions around their texts. A
// text file holds sections headed ":5000" to ":5003"; each non-empty line of a
// section is one entry, the text between its first two double quotes; the
// first line that begins with a colon ends the section. The game window's
// fonts carry the German letters at codes 123 to 129 instead of Latin-1.

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/read_error.h"
#include "platform/files.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

TextTables textTables;

namespace {

constexpr int32_t kFirstSection = 5000;
constexpr int32_t kLastSection = 5003;
constexpr int32_t kInterfaceSection = 5003;
// A line is read into 199 bytes with its end: 198 characters at most.
constexpr std::size_t kLineBytes = 199;

struct FontCode {
    unsigned char latin1;
    unsigned char code;
};

constexpr FontCode kFontCodes[] = {
    {0xE4, 123},  // a umlaut
    {0xF6, 124},  // o umlaut
    {0xFC, 125},  // u umlaut
    {0xC4, 126},  // A umlaut
    {0xD6, 127},  // O umlaut
    {0xDC, 128},  // U umlaut
    {0xDF, 129},  // sharp s
};

struct Table {
    char* entries;
    int32_t count;
    std::size_t size;
};

Table tableOf(TextTables& tables, int32_t section) {
    switch (section) {
        case 5000: return {&tables.itemNames[0][0], kItemNameCount, kItemNameSize};
        case 5001: return {&tables.colourNames[0][0], kColourNameCount, kColourNameSize};
        case 5002: return {&tables.buttonLabels[0][0], kButtonLabelCount, kButtonLabelSize};
        default: return {&tables.interfaceTexts[0][0], kInterfaceTextCount, kInterfaceTextSize};
    }
}

// Splits the file into lines as the game's line reader does: a line ends at
// LF (dropping a CR before it) or at a NUL byte, and must end within 199
// bytes. The last line may end with the file.
class LineSplitter {
public:
    explicit LineSplitter(std::span<const uint8_t> text) : text_(text) {}

    bool atEnd() const { return position_ == text_.size(); }
    int number() const { return number_; }

    // False when the line does not end within its 199 bytes.
    bool next(std::string_view& line) {
        ++number_;
        const std::size_t start = position_;
        std::size_t length = 0;
        while (length < kLineBytes && start + length < text_.size()) {
            const uint8_t byte = text_[start + length];
            if (byte == 0 || byte == '\n') break;
            ++length;
        }
        if (length == kLineBytes) return false;
        const bool ended = start + length < text_.size();
        position_ = ended ? start + length + 1 : start + length;
        if (ended && text_[start + length] == '\n' && length > 0 && text_[start + length - 1] == '\r') --length;
        line = std::string_view(reinterpret_cast<const char*>(text_.data()) + start, length);
        return true;
    }

private:
    std::span<const uint8_t> text_;
    std::size_t position_ = 0;
    int number_ = 0;
};

// The pattern ":%d": a colon, optional white space, an optional sign, digits.
bool readSectionHeader(std::string_view line, int32_t& section) {
    if (line.empty() || line[0] != ':') return false;
    std::size_t i = 1;
    while (i < line.size() && (line[i] == ' ' || (line[i] >= '\t' && line[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    const std::size_t digits = i;
    int64_t value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        if (value < 1'000'000'000) value = value * 10 + (line[i] - '0');
    }
    if (i == digits) return false;
    section = static_cast<int32_t>(negative ? -value : value);
    return true;
}

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

bool parseTextTables(std::span<const uint8_t> text, TextTables& tables, std::string* error) {
    // Filled aside and taken over whole, so damage leaves the tables as they were.
    auto scratch = std::make_unique<TextTables>(tables);
    LineSplitter lines(text);
    int32_t section = 0;
    bool inSection = false;
    int32_t entry = 0;
    while (!lines.atEnd()) {
        std::string_view line;
        if (!lines.next(line))
            return readError(error, "text line %d is longer than %zu characters", lines.number(), kLineBytes - 1);
        if (inSection && !line.empty() && line[0] == ':') {
            inSection = false;
            continue;
        }
        line = line.substr(0, line.find(';'));
        if (!inSection) {
            if (readSectionHeader(line, section) && section >= kFirstSection && section <= kLastSection) {
                inSection = true;
                entry = 0;
            }
            continue;
        }
        if (isBlank(line)) continue;

        const std::size_t open = line.find('"');
        const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
        if (close == std::string_view::npos)
            return readError(error, "text line %d holds no text between two double quotes", lines.number());
        const Table table = tableOf(*scratch, section);
        if (entry == table.count)
            return readError(error, "text line %d: section %d holds more than %d entries", lines.number(), section,
                             table.count);
        std::string value(line.substr(open + 1, close - open - 1));
        if (section == kInterfaceSection) {
            unescapeText(value.data());
            value.resize(std::strlen(value.c_str()));
        }
        if (value.size() > table.size - 1)
            return readError(error, "text line %d: the text is longer than %zu characters", lines.number(),
                             table.size - 1);
        char* slot = table.entries + static_cast<std::size_t>(entry) * table.size;
        std::memset(slot, 0, table.size);
        std::memcpy(slot, value.data(), value.size());
        ++entry;
    }
    tables = *scratch;
    return true;
}

bool loadTexts(int32_t language, std::string* error) {
    const char* path = nullptr;
    if (language == languageGerman) path = "DATA\\Texte_g.txt";
    else if (language == languageEnglish) path = "DATA\\Texte_e.txt";
    else return readError(error, "no text file for language %d", language);

    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes)) return readError(error, "cannot open %s", path);
    if (!parseTextTables(bytes, textTables, error)) {
        if (error) *error = std::string(path) + ": " + *error;
        return false;
    }
    return true;
}

void toFontCodes(char* text) {
    for (; *text; ++text) {
        for (const FontCode& code : kFontCodes) {
            if (static_cast<unsigned char>(*text) == code.latin1) {
                *text = static_cast<char>(code.code);
                break;
            }
        }
    }
}

std::string withoutFontCodes(const char* text) {
    std::string copy = text ? text : "";
    fromFontCodes(copy.data());
    return copy;
}

void fromFontCodes(char* text) {
    for (; *text; ++text) {
        for (const FontCode& code : kFontCodes) {
            if (static_cast<unsigned char>(*text) == code.code) {
                *text = static_cast<char>(code.latin1);
                break;
            }
        }
    }
}

void bracketsToFontCodes(char* text) {
    for (; *text; ++text) {
        if (*text == '[') *text = '{';
        else if (*text == '\\') *text = '|';
        else if (*text == ']') *text = '}';
    }
}

void unescapeText(char* text) {
    char* to = text;
    for (const char* from = text; *from; ++from) {
        char c = *from;
        if (c == '\\' && (from[1] == 'n' || from[1] == 'f')) c = *++from == 'n' ? '\n' : '\f';
        *to++ = c;
    }
    *to = '\0';
}

namespace {

// The loader ends every entry within its field; an entry of a table made
// elsewhere that fills its field to the last byte reads as empty.
template <std::size_t Count, std::size_t Size>
const char* entryOf(const char (&table)[Count][Size], int32_t number) {
    if (number < 0 || static_cast<std::size_t>(number) >= Count) return "";
    return std::memchr(table[number], 0, Size) ? table[number] : "";
}

}  // namespace

const char* interfaceTextOf(const TextTables& tables, int32_t number) { return entryOf(tables.interfaceTexts, number); }
const char* itemNameOf(const TextTables& tables, int32_t number) { return entryOf(tables.itemNames, number); }
const char* colourNameOf(const TextTables& tables, int32_t number) { return entryOf(tables.colourNames, number); }
const char* buttonLabelOf(const TextTables& tables, int32_t number) { return entryOf(tables.buttonLabels, number); }
const char* interfaceTextOf(int32_t number) { return interfaceTextOf(textTables, number); }
const char* itemNameOf(int32_t number) { return itemNameOf(textTables, number); }
const char* colourNameOf(int32_t number) { return colourNameOf(textTables, number); }
const char* buttonLabelOf(int32_t number) { return buttonLabelOf(textTables, number); }
