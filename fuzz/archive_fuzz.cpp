// Scans an archive image from the input and unpacks every entry it listed.
// The first byte picks the directory: even a texture/object directory with
// type bytes, odd the sound directory without them.

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"

#include <cstring>

namespace {

// The directory order: bytes compared unsigned after mapping a-z to A-Z.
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

template <class Directory>
void checkDirectory(const Directory& directory, std::span<const uint8_t> archive, bool scanned) {
    if (directory.count < 0 || directory.count > kArchiveMaxEntries) __builtin_trap();
    for (int32_t i = 0; i < directory.count; ++i) {
        if (!std::memchr(directory.names[i], 0, sizeof directory.names[i])) __builtin_trap();
        const ArchiveDirectoryRecord& record = directory.records[i];
        if (uint64_t{record.dataOffset} + record.packedSize > archive.size()) __builtin_trap();
        if (record.entryStart >= record.dataOffset) __builtin_trap();
        if (scanned && i > 0 && compareUpper(directory.names[i - 1], directory.names[i]) > 0) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ArchiveDirectory* directory = new ArchiveDirectory();
    static SoundDirectory* sounds = new SoundDirectory();
    if (size == 0) return 0;
    const std::span<const uint8_t> archive(data + 1, size - 1);
    std::vector<uint8_t> contents;
    if (data[0] % 2 == 0) {
        const bool scanned = scanArchiveBytes(archive, *directory);
        checkDirectory(*directory, archive, scanned);
        for (int32_t i = 0; i < directory->count; ++i) {
            if (!unpackArchiveEntryBytes(archive, directory->records[i], contents)) continue;
            if (contents.size() != directory->records[i].rawSize) __builtin_trap();
            TexturePayload texture;
            readTexturePayload(contents, texture);
            ObjectPayload object;
            readObjectPayload(contents, object);
        }
    } else {
        const bool scanned = scanArchiveBytes(archive, *sounds);
        checkDirectory(*sounds, archive, scanned);
        for (int32_t i = 0; i < sounds->count; ++i) {
            if (unpackArchiveEntryBytes(archive, sounds->records[i], contents) &&
                contents.size() != sounds->records[i].rawSize)
                __builtin_trap();
        }
    }
    return 0;
}
