// Reads a unit list file (*.unl) from the input as the start-units dialog
// loads one: every record read is whole and handed over, nothing more. The
// input is unpacked in memory, so a run leaves no file behind.

#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4 * 1024 * 1024) return 0;
    const PackedFileParams& params = kUnitListParams;
    const int32_t handle = openPackedMemory(std::vector<uint8_t>(data, data + size), uint32_t(size), params.keyIndex,
                                            params.fixedLeadIn, params.marker, params.skipCount);
    if (handle < 0) return 0;
    bool opened = false;
    std::string why;
    const std::vector<UnitRecord*> records = readUnitListRecords(handle, &opened, &why);
    if (!opened && !records.empty()) __builtin_trap();
    if (opened == !why.empty()) __builtin_trap();
    for (UnitRecord* unit : records) freeUnitRecord(unit);
    if (packedBufferTable.count != 0) __builtin_trap();
    return 0;
}
