/*
 * Copies a set number of bytes from one open file to another through one fixed static buffer, and
 * scores how alike two names are, ignoring ASCII case, by counting the substrings they share.
 */
#include "datafiles/datafiles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Only ASCII a to z change; Latin-1 letters stay as they are.
char upperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCopy(const char* text) {
    std::string copy(text);
    for (char& c : copy) c = upperCase(c);
    return copy;
}

}  // namespace

bool copyFileBlock(std::FILE* from, std::FILE* to, int64_t count) {
    // A count below 1 copies nothing and succeeds, even when either file is null.
    if (count < 1) return true;
    if (!from || !to) return false;
    // One fixed buffer moves files of any length.
    static std::array<uint8_t, kCopyPieceSize> piece;
    while (count > 0) {
        const std::size_t want = count < static_cast<int64_t>(piece.size()) ? static_cast<std::size_t>(count)
                                                                            : piece.size();
        // A short read or write returns false, and the pieces already written stay in the target.
        if (std::fread(piece.data(), 1, want, from) != want) return false;
        if (std::fwrite(piece.data(), 1, want, to) != want) return false;
        count -= static_cast<int64_t>(want);
    }
    return true;
}

int32_t nameSimilarity(const char* a, const char* b) {
    if (!a || !b) return 0;
    const std::string upperA = upperCopy(a);
    const std::string upperB = upperCopy(b);
    if (upperA == upperB) return 1000;

    // Long names of repeated letters would overflow 32 bits; such a score is
    // kept at the largest value.
    int64_t score = 0;
    // Each substring of A with two or more letters adds twice its length for every place it occurs
    // in B, overlaps included: for A "AB" and B "ABAB", "AB" is found at 0 and 2, so the score is
    // 8.
    for (std::size_t m = 2; m <= upperA.size(); ++m) {
        for (std::size_t s = 0; s + m <= upperA.size(); ++s) {
            const std::string_view part(upperA.data() + s, m);
            for (std::size_t found = upperB.find(part); found != std::string::npos;
                 found = upperB.find(part, found + 1)) {
                score += static_cast<int64_t>(2 * m);
            }
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX));
}
