// Scans an archive image from the input and unpacks every entry it listed.
// The first byte picks the directory: even a texture/object directory with
// type bytes, odd the sound directory without them.

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"

#include "fuzz/directory_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ArchiveDirectory* directory = new ArchiveDirectory();
    static SoundDirectory* sounds = new SoundDirectory();
    if (size == 0) return 0;
    const std::span<const uint8_t> archive(data + 1, size - 1);
    std::vector<uint8_t> contents;
    if (data[0] % 2 == 0) {
        const bool scanned = scanArchiveBytes(archive, *directory);
        fuzz_checks::checkDirectory(*directory, kArchiveMaxEntries, archive.size(), scanned);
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
        fuzz_checks::checkDirectory(*sounds, kArchiveMaxEntries, archive.size(), scanned);
        for (int32_t i = 0; i < sounds->count; ++i) {
            if (unpackArchiveEntryBytes(archive, sounds->records[i], contents) &&
                contents.size() != sounds->records[i].rawSize)
                __builtin_trap();
        }
    }
    return 0;
}
