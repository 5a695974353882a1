// Reads a language text file into the tables; every entry must stay a
// terminated text within its slot, accepted or not.

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "rules/rules.h"

#include <algorithm>
#include <cstring>

namespace {

template <std::size_t Count, std::size_t Size>
void checkTable(const char (&table)[Count][Size]) {
    for (const char* entry : table) {
        if (!std::memchr(entry, 0, Size)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TextTables* tables = new TextTables();
    parseTextTables(std::span<const uint8_t>(data, size), *tables);
    checkTable(tables->itemNames);
    checkTable(tables->colourNames);
    checkTable(tables->buttonLabels);
    checkTable(tables->interfaceTexts);
    char text[256];
    const std::size_t length = std::min(size, sizeof text - 1);
    std::memcpy(text, data, length);
    text[length] = '\0';
    toFontCodes(text);
    unescapeText(text);
    trimTrailingBlanks(text);
    return 0;
}
