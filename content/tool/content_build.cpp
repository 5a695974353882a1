// What several stages share.

#include "content/tool/content_build.h"

// Low byte first: 0x1234 appends 0x34 and then 0x12; any bits above 16 are dropped.
void putU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t value) {
    // The low half is written before the high half, so 0x12345678 becomes 78 56 34 12.
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// The sources are UTF-8 so that they stay easy to edit; the game reads Latin-1.
bool toLatin1(const std::string& utf8, std::string& latin1) {
    latin1.clear();
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            latin1 += static_cast<char>(lead);
            continue;
        }
        // Only two-byte sequences are accepted; a three- or four-byte lead, or a lead byte at the
        // very end, fails.
        if ((lead & 0xE0) != 0xC0 || i + 1 == utf8.size()) return false;
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        if ((next & 0xC0) != 0x80) return false;
        // For example, C3 A4 gives (0x03 << 6) | 0x24 = 0xE4. Overlong forms below 0x80 and codes
        // above 0xFF are rejected.
        const unsigned code = ((lead & 0x1Fu) << 6) | (next & 0x3Fu);
        if (code < 0x80 || code > 0xFF) return false;
        latin1 += static_cast<char>(code);
        ++i;
    }
    return true;
}

// Only A to Z change; bytes outside ASCII stay as they are.
std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}
