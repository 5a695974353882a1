// Reads a texture payload; whatever the reader accepts must write back to
// the same bytes.

#include "datafiles/datafiles.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    TexturePayload texture;
    if (!readTexturePayload(bytes, texture)) return 0;
    std::vector<uint8_t> written;
    if (!writeTexturePayload(texture, written)) __builtin_trap();
    if (!std::equal(written.begin(), written.end(), bytes.begin(), bytes.end())) __builtin_trap();
    return 0;
}
