// Reads a unit list file (*.unl) from the input as the start-units dialog
// loads one: every record read is whole and handed over, nothing more.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4 * 1024 * 1024) return 0;
    static const std::string path = "/tmp/gorv-unit-list-fuzz-" + std::to_string(::getpid()) + ".unl";
    if (!writeFileAtomically(path, std::span<const uint8_t>(data, size))) __builtin_trap();
    bool opened = false;
    const std::vector<UnitRecord*> records = readUnitListFile(path.c_str(), &opened);
    if (!opened && !records.empty()) __builtin_trap();
    for (UnitRecord* unit : records) freeUnitRecord(unit);
    if (packedBufferTable.count != 0) __builtin_trap();
    return 0;
}
