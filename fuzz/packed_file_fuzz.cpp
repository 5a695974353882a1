// Feeds arbitrary bytes to the packed-file reader with every parameter set in
// use, then walks the payload with the typed readers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "datafiles/datafiles_state.h"

namespace {

void readPayload(int32_t handle) {
    char line[200];
    uint8_t block[64];
    // Mixed reads until the data runs out, as the format readers do.
    for (int step = 0; step < 10000 && !packedReadFailed(handle); ++step) {
        switch (step % 6) {
            case 0: readPackedLine(handle, line, sizeof line); break;
            case 1: readPackedU8(handle); break;
            case 2: readPackedU16(handle); break;
            case 3: readPackedU32(handle); break;
            case 4: readPackedBlock(handle, block, readPackedU8(handle) % sizeof block); break;
            case 5: skipPacked(handle, static_cast<int8_t>(readPackedU8(handle))); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const PackedFileParams uses[] = {kSavedGameParams, kNetworkGameParams, kUnitListParams, kUnitExportParams};
    for (const PackedFileParams& p : uses) {
        std::vector<uint8_t> block(data, data + size);
        const int32_t handle = openPackedMemory(std::move(block), static_cast<uint32_t>(size), p.keyIndex,
                                                p.fixedLeadIn, p.marker, p.skipCount);
        if (handle < 0) continue;
        readPayload(handle);
        releasePackedBuffer(handle);
    }
    if (packedBufferTable.count != 0) __builtin_trap();
    return 0;
}
