// The line tokenizer under every ASE reader of the editor. ASE exports are
// text lines of a key and its values; blocks open with a "{" at the end of a
// key line and close with a line of their own holding "}". Lines are read the
// way the archive names are, one byte at a time with a fixed limit, so that a
// damaged file ends a reader instead of feeding it half a line.

#include "vedozerev/vedozerev.h"
#include "vedozerev/ase_support.h"

#include "platform/files.h"

#include <cstdio>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool readAseFile(const char* path, std::vector<uint8_t>& bytes) { return readFileBytes(path, bytes); }

bool readAseLine(AseText& text, std::string& line) {
    line.clear();
    ++text.linesRead;
    for (std::size_t taken = 0; taken < kAseLineLimit; ++taken) {
        if (text.position >= text.bytes.size()) return false;
        const char c = static_cast<char>(text.bytes[text.position++]);
        if (c == 0) return true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        line.push_back(c);
    }
    if (text.overlongLine == 0) text.overlongLine = text.linesRead;
    return false;
}

bool refusedForLongLine(const AseText& text) {
    if (text.overlongLine == 0) return false;
    showEditorMessage(formatMessage("Zeile %zu ist l\xE4nger als %zu Zeichen: die Datei wird nicht eingelesen.",
                                    text.overlongLine, kAseLineLimit));
    return true;
}

void trimBlanks(std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && isBlank(text[end - 1])) --end;
    std::size_t start = 0;
    while (start < end && isBlank(text[start])) ++start;
    text.erase(end);
    text.erase(0, start);
}

void splitFirstToken(std::string& line, std::string& token) {
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    std::size_t end = start;
    while (end < line.size() && !isBlank(line[end])) ++end;
    token.assign(line, start, end - start);
    if (end == line.size()) {
        line = token;
    } else {
        line.erase(0, end);
    }
}

bool skipToKey(AseText& text, const char* key, std::string& line) {
    std::string token;
    while (readAseLine(text, line)) {
        splitFirstToken(line, token);
        if (equalNoCase(token, key)) return true;
    }
    return false;
}

bool skipToEitherKey(AseText& text, const char* key1, const char* key2, std::string& token, std::string& line) {
    while (readAseLine(text, line)) {
        splitFirstToken(line, token);
        if (equalNoCase(token, key1) || equalNoCase(token, key2)) return true;
    }
    return false;
}
