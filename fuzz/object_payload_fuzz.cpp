// Reads an object payload; whatever the reader accepts must write back to
// the same bytes.

#include "datafiles/datafiles.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    ObjectPayload object;
    if (!readObjectPayload(bytes, object)) return 0;
    std::vector<uint8_t> written;
    if (!writeObjectPayload(object, written)) __builtin_trap();
    if (!std::equal(written.begin(), written.end(), bytes.begin(), bytes.end())) __builtin_trap();
    return 0;
}
