#pragma once
// What every scanned directory must satisfy, whatever bytes it came from.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "datafiles/datafiles.h"

namespace fuzz_checks {

// The directory order: bytes compared unsigned after mapping a-z to A-Z.
inline int compareUpper(const char* a, const char* b) {
    auto upper = [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        return byte >= 'a' && byte <= 'z' ? byte - 32u : unsigned{byte};
    };
    for (;; ++a, ++b) {
        if (upper(*a) != upper(*b)) return upper(*a) < upper(*b) ? -1 : 1;
        if (*a == 0) return 0;
    }
}

// A count within the table, names that end within their fields, entries
// within the image with their header before their data, and, after a scan
// that reported success, names in directory order.
template <class Directory>
void checkDirectory(const Directory& directory, int32_t maxEntries, std::size_t imageSize, bool scanned) {
    if (directory.count < 0 || directory.count > maxEntries) __builtin_trap();
    for (int32_t i = 0; i < directory.count; ++i) {
        if (!std::memchr(directory.names[i], 0, sizeof directory.names[i])) __builtin_trap();
        const ArchiveDirectoryRecord& record = directory.records[i];
        if (uint64_t{record.dataOffset} + record.packedSize > imageSize) __builtin_trap();
        if (record.entryStart >= record.dataOffset) __builtin_trap();
        if (scanned && i > 0 && compareUpper(directory.names[i - 1], directory.names[i]) > 0) __builtin_trap();
    }
}

}  // namespace fuzz_checks
