// Scans a unit database image from the input and makes a unit of every
// design it listed, through the reader the game uses on DATA\UNITS.DAT.

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "rules/unit_record.h"

#include "fuzz/directory_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static UnitDirectory* directory = new UnitDirectory();
    const std::span<const uint8_t> database(data, size);
    const bool scanned = scanUnitDatabaseBytes(database, *directory);
    fuzz_checks::checkDirectory(*directory, kUnitDirectoryMaxEntries, size, scanned);
    for (int32_t i = 0; i < directory->count; ++i) {
        if (directory->records[i].rawSize != kUnitDatabaseRecordSize) __builtin_trap();
        UnitRecord* unit = newUnitFromDatabaseBytes(database, *directory, i);
        if (!unit) __builtin_trap();
        if (findUnitDirectoryEntry(*directory, directory->names[i]) > i) __builtin_trap();
        freeUnitRecord(unit);
    }
    return 0;
}
