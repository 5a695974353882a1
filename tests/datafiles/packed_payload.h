#pragma once
// Taking a packed game file apart, for the game file tests and the fuzz seeds.

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"

// The unpacked payload of a packed game file, after its lead-in.
inline std::vector<uint8_t> payloadOf(const std::string& file) {
    const PackedFileParams& p = kSavedGameParams;
    const int32_t handle = openPackedFile(file.c_str(), p.keyIndex, p.fixedLeadIn, p.marker, p.skipCount);
    if (handle < 0) return {};
    const PackedBuffer& buffer = packedBufferTable.buffers[handle];
    std::vector<uint8_t> payload(buffer.data + buffer.position, buffer.data + buffer.size);
    releasePackedBuffer(handle);
    return payload;
}
