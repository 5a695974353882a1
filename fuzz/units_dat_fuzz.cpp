// Scans a unit database image from the input and makes a unit of every
// design it listed, through the reader the game uses on DATA\UNITS.DAT.

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "rules/unit_record.h"

#include <cstring>

namespace {

int compareUpper(const char* a, const char* b) {
    auto upper = [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        return byte >= 'a' && byte <= 'z' ? byte - 32u : unsigned{byte};
    };
    for (;; ++a, ++b) {
        if (upper(*a) != upper(*b)) return upper(*a) < upper(*b) ? -1 : 1;
        if (*a == 0) return 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static UnitDirectory* directory = new UnitDirectory();
    const std::span<const uint8_t> database(data, size);
    const bool scanned = scanUnitDatabaseBytes(database, *directory);
    if (directory->count < 0 || directory->count > kUnitDirectoryMaxEntries) __builtin_trap();
    for (int32_t i = 0; i < directory->count; ++i) {
        if (!std::memchr(directory->names[i], 0, sizeof directory->names[i])) __builtin_trap();
        const ArchiveDirectoryRecord& record = directory->records[i];
        if (record.rawSize != kUnitDatabaseRecordSize) __builtin_trap();
        if (uint64_t{record.dataOffset} + record.packedSize > size) __builtin_trap();
        if (record.entryStart >= record.dataOffset) __builtin_trap();
        if (scanned && i > 0 && compareUpper(directory->names[i - 1], directory->names[i]) > 0) __builtin_trap();
        UnitRecord* unit = newUnitFromDatabaseBytes(database, *directory, i);
        if (!unit) __builtin_trap();
        if (findUnitDirectoryEntry(*directory, directory->names[i]) > i) __builtin_trap();
        freeUnitRecord(unit);
    }
    return 0;
}
