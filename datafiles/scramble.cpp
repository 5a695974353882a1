/*
 * Scrambles bytes reversibly: scrambling rotates a byte left, then XORs it with a key;
 * unscrambling XORs first, then rotates right. The string and line functions apply this to each
 * character.
 */
#include "datafiles/datafiles.h"

#include <algorithm>

#include "platform/bytes.h"

uint8_t scrambleByte(uint8_t byte, int32_t rotate, uint8_t key) {
    // Only the low three bits count, so a rotate of 11 acts as 3 and a rotate of -1 acts as 7.
    const unsigned r = static_cast<unsigned>(rotate) & 7u;
    // For example, 0x81 rotated left by 3 gives 0x0C before the XOR.
    const unsigned rotated = (r == 0) ? byte : ((byte << r) | (byte >> (8u - r)));
    return static_cast<uint8_t>(rotated ^ key);
}

uint8_t unscrambleByte(uint8_t byte, int32_t rotate, uint8_t key) {
    const unsigned r = static_cast<unsigned>(rotate) & 7u;
    const unsigned plain = static_cast<uint8_t>(byte ^ key);
    return static_cast<uint8_t>((r == 0) ? plain : ((plain >> r) | (plain << (8u - r))));
}

// The terminating NUL is scrambled too, so the scrambled text is no longer NUL-terminated.
void scrambleString(char* text, int32_t rotate, uint8_t key) {
    if (!text) return;
    for (char* at = text;; ++at) {
        const bool terminator = *at == '\0';
        *at = static_cast<char>(scrambleByte(static_cast<uint8_t>(*at), rotate, key));
        if (terminator) return;
    }
}

// Reads at most limit bytes (capped by the destination), stopping at an unscrambled NUL or LF. It
// returns true only when one of those ends the line.
bool readScrambledLine(ByteReader& in, std::span<char> destination, std::size_t limit, int32_t rotate, uint8_t key) {
    limit = std::min(limit, destination.size());
    if (limit == 0) return false;
    for (std::size_t i = 0; i < limit; ++i) {
        const uint8_t read = in.u8();
        if (!in.ok()) {
            destination[i] = '\0';
            return false;
        }
        const char c = static_cast<char>(unscrambleByte(read, rotate, key));
        if (c == '\0') {
            destination[i] = '\0';
            return true;
        }
        if (c == '\n') {
            // A CR right before the LF is overwritten by the terminator, so CRLF lines come out
            // without the CR.
            destination[(i > 0 && destination[i - 1] == '\r') ? i - 1 : i] = '\0';
            return true;
        }
        destination[i] = c;
    }
    // No terminator within the limit: keep the destination a text all the same.
    destination[limit - 1] = '\0';
    return false;
}
