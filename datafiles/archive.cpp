// The data archives: plain runs of entries without a header. A scan reads only
// the entry headers and seeks over the compressed data, so it stays quick for
// any archive size; an entry is inflated only when a user asks for it.

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/name_order.h"
#include "datafiles/read_error.h"
#include "platform/bytes.h"
#include "platform/files.h"

#include <zlib.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

// Holds the texture, object and sound directories that dirTextureDatabase, dirObjectDatabase and
// dirSoundDatabase rebuild in place and that the three sort functions reorder.
ArchiveDirectories archiveDirectories;

namespace {

// Deflate packs at most 1032 bytes into one, so a raw size above that ratio
// cannot come from the packed data: such a size is damage, and believing it
// would allocate whatever a damaged file asks for.
constexpr uint64_t kMaxInflateRatio = 1032;

// Widened to 64 bits, so the product cannot wrap: 10 packed bytes allow at most 10320 raw bytes,
// and 10321 is refused as damage.
bool rawSizePlausible(uint64_t rawSize, uint64_t packedSize) {
    return rawSize <= packedSize * kMaxInflateRatio;
}

// One directory seen through its arrays, so that one scan serves the
// directories with and without kinds and with either name size.
struct DirectoryView {
    // A reference into the directory, so scans and sorts change the real entry count and not a
    // copy.
    int32_t& count;
    char* names;
    std::size_t nameSize;
    int32_t* kinds;  // none for sounds
    ArchiveDirectoryRecord* records;

    // Slots sit nameSize bytes apart in one flat array; index 3 starts at byte 3 * nameSize.
    char* name(int32_t index) const { return names + static_cast<std::size_t>(index) * nameSize; }
};

DirectoryView viewOf(ArchiveDirectory& directory) {
    return {directory.count, &directory.names[0][0], kArchiveNameSize, directory.kinds, directory.records};
}

DirectoryView viewOf(SoundDirectory& directory) {
    return {directory.count, &directory.names[0][0], kSoundNameSize, nullptr, directory.records};
}

// The most bytes one entry header can take: the type byte, the longest name
// that fits a slot followed by CR and LF, and the two sizes.
std::size_t headerWindowSize(const DirectoryView& directory) {
    // The longest name is nameSize - 1 characters, plus CR and LF, which gives nameSize + 1 bytes;
    // the type byte and two u32 sizes bring the window to nameSize + 10.
    return 1 + directory.nameSize + 1 + 8;
}

// Positions inside the fetched window; nameStart is 1 when a type byte precedes the name and 0 for
// sounds.
struct EntryHeader {
    int32_t kind = 0;
    std::size_t nameStart = 0;
    std::size_t nameLength = 0;
    std::size_t length = 0;  // type, name, its end byte and the sizes
    uint32_t rawSize = 0;
    uint32_t packedSize = 0;
};

// Takes one entry header apart from the bytes at its start. The window holds
// headerWindowSize bytes, or fewer only where the archive ends.
bool parseEntryHeader(std::span<const uint8_t> window, const DirectoryView& directory, uint64_t offset,
                      EntryHeader& header, std::string* error) {
    std::size_t position = 0;
    // Only directories with a kinds array read a type byte; sound entries start straight with
    // their name.
    if (directory.kinds) {
        if (window.empty()) return readError(error, "archive entry at offset %" PRIu64 " is cut short", offset);
        header.kind = window[0];
        // The value kNoArchiveType marks an entry written without a type byte, so it cannot appear
        // as a real kind here.
        if (header.kind == kNoArchiveType)
            return readError(error, "archive entry at offset %" PRIu64 " has the type byte 255", offset);
        position = 1;
    }
    // The name ends at a NUL or at an LF, which drops a CR before it.
    const std::size_t searched = std::min(window.size() - position, directory.nameSize + 1);
    std::size_t end = 0;
    while (end < searched && window[position + end] != 0 && window[position + end] != '\n') ++end;
    if (end == searched) {
        // No terminator in a short window means the archive ended inside the name; in a full
        // window it means the name is too long.
        if (searched < directory.nameSize + 1)
            return readError(error, "archive entry at offset %" PRIu64 " is cut short in its name", offset);
        return readError(error, "archive entry at offset %" PRIu64 " has a name longer than %zu characters",
                         offset, directory.nameSize - 1);
    }
    std::size_t nameLength = end;
    // A CR is dropped only before an LF: "ab\r\n" gives end 3 and nameLength 2, while "ab\r"
    // followed by NUL keeps the CR as a third character.
    if (window[position + end] == '\n' && end > 0 && window[position + end - 1] == '\r') --nameLength;
    // A NUL-ended name can still hold nameSize characters, with its NUL at index nameSize, so its
    // length is checked again here.
    if (nameLength > directory.nameSize - 1)
        return readError(error, "archive entry at offset %" PRIu64 " has a name longer than %zu characters",
                         offset, directory.nameSize - 1);
    header.nameStart = position;
    header.nameLength = nameLength;
    // Moves past the terminator itself; the CR, when there is one, was already counted in end.
    position += end + 1;

    ByteReader sizes(window.subspan(position));
    header.rawSize = sizes.u32();
    header.packedSize = sizes.u32();
    // One check after both reads covers a window that ended partway through the sizes.
    if (!sizes.ok()) return readError(error, "archive entry at offset %" PRIu64 " is cut short in its sizes", offset);
    header.length = position + 8;
    return true;
}

// Reads entry headers from offset 0 to the archive's end. fetch(offset, n)
// delivers the n bytes at offset, or fewer when they cannot be read. Entries
// read before a failure stay in the directory.
template <class Fetch>
bool scanEntries(uint64_t length, Fetch&& fetch, const DirectoryView& directory, std::string* error) {
    // Records store offsets as uint32_t, so a longer archive could not be addressed.
    if (length > std::numeric_limits<uint32_t>::max())
        return readError(error, "archive of %" PRIu64 " bytes is too large for 32-bit offsets", length);
    const std::size_t windowSize = headerWindowSize(directory);
    uint64_t offset = 0;
    while (offset < length) {
        // Checked before each entry is stored, so the directory arrays are never written past
        // kArchiveMaxEntries.
        if (directory.count >= kArchiveMaxEntries)
            return readError(error, "archive holds more than %d entries", kArchiveMaxEntries);
        // Near the end only the remaining bytes are asked for, and the parse then reports which
        // field was cut short.
        const std::size_t wanted = static_cast<std::size_t>(std::min<uint64_t>(windowSize, length - offset));
        std::span<const uint8_t> window = fetch(offset, wanted);
        // A short or empty fetch means a failed seek or read; the window must hold exactly what
        // was asked for.
        if (window.size() != wanted)
            return readError(error, "archive cannot be read at offset %" PRIu64, offset);

        EntryHeader header;
        if (!parseEntryHeader(window, directory, offset, header, error)) return false;
        const uint64_t dataOffset = offset + header.length;
        // header.length never exceeds the window, so dataOffset <= length and the subtraction
        // cannot wrap. With length 100, a header of 20 bytes and 90 packed bytes, 90 > 80 is
        // refused.
        if (header.packedSize > length - dataOffset)
            return readError(error,
                             "archive entry at offset %" PRIu64 " claims %" PRIu32
                             " packed bytes, more than the archive holds",
                             offset, header.packedSize);
        if (!rawSizePlausible(header.rawSize, header.packedSize))
            return readError(error,
                             "archive entry at offset %" PRIu64 " claims %" PRIu32 " bytes from %" PRIu32
                             " packed bytes",
                             offset, header.rawSize, header.packedSize);

        const int32_t index = directory.count;
        char* name = directory.name(index);
        // Clears the whole slot so that the name is NUL-padded, whatever an earlier scan left
        // there.
        std::memset(name, 0, directory.nameSize);
        // Copied before the next fetch, because the file scan reuses one buffer and the window
        // points into it.
        std::memcpy(name, window.data() + header.nameStart, header.nameLength);
        if (directory.kinds) directory.kinds[index] = header.kind;
        directory.records[index] = {static_cast<uint32_t>(dataOffset), header.rawSize, header.packedSize,
                                    static_cast<uint32_t>(offset)};
        ++directory.count;
        // The next header starts right after the packed data, and the loop stops exactly at
        // length; leftover bytes fail as a cut-short header.
        offset = dataOffset + header.packedSize;
    }
    return true;
}

// Moves each entry once, to the place the exchange sort gives it.
void sortDirectory(const DirectoryView& directory) {
    const int32_t count = directory.count;
    // Position i receives the old entry order[i], as the copy loop below shows.
    const std::vector<int32_t> order = exchangeSortOrder(count, [&](int32_t i) { return directory.name(i); });
    const std::size_t nameBytes = static_cast<std::size_t>(count) * directory.nameSize;
    // Snapshots of the names, records and kinds, because copying in place would overwrite entries
    // that later positions still read.
    const std::vector<char> names(directory.names, directory.names + nameBytes);
    const std::vector<ArchiveDirectoryRecord> records(directory.records, directory.records + count);
    std::vector<int32_t> kinds;
    if (directory.kinds) kinds.assign(directory.kinds, directory.kinds + count);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t from = order[i];
        std::memcpy(directory.name(i), names.data() + static_cast<std::size_t>(from) * directory.nameSize,
                    directory.nameSize);
        directory.records[i] = records[from];
        if (directory.kinds) directory.kinds[i] = kinds[from];
    }
}

bool scanBytes(std::span<const uint8_t> archive, const DirectoryView& directory, std::string* error) {
    // A rescan replaces the directory, so the count starts again from zero.
    directory.count = 0;
    auto fetch = [&](uint64_t offset, std::size_t count) {
        // scanEntries asks only for bytes below the archive size, so this subspan stays in range.
        return archive.subspan(static_cast<std::size_t>(offset), count);
    };
    return scanEntries(archive.size(), fetch, directory, error);
}

// Closes the file on every return path, including each early error return.
struct OpenFile {
    std::FILE* file = nullptr;
    ~OpenFile() {
        if (file) std::fclose(file);
    }
};

bool scanFile(const char* path, const DirectoryView& directory, std::string* error) {
    directory.count = 0;
    OpenFile archive{std::fopen(resolvePathNoCase(path).c_str(), "rb")};
    if (!archive.file) return readError(error, "cannot open archive %s", path);
    uint64_t length = 0;
    if (!fileLength(archive.file, length)) return readError(error, "cannot take the length of archive %s", path);
    std::vector<uint8_t> window;
    // Returns an empty span when the seek fails and a short one when fread stops early;
    // scanEntries treats both as unreadable.
    auto fetch = [&](uint64_t offset, std::size_t count) -> std::span<const uint8_t> {
        window.resize(count);
        if (std::fseek(archive.file, static_cast<long>(offset), SEEK_SET) != 0) return {};
        return {window.data(), std::fread(window.data(), 1, count, archive.file)};
    };
    return scanEntries(length, fetch, directory, error);
}

bool inflateEntry(std::span<const uint8_t> packed, uint32_t rawSize, std::vector<uint8_t>& contents,
                  std::string* error) {
    // Checked again here, because the record handed to an unpack need not come from a scan.
    if (!rawSizePlausible(rawSize, packed.size()))
        return readError(error, "archive entry claims %" PRIu32 " bytes from %zu packed bytes", rawSize,
                         packed.size());
    std::vector<uint8_t> raw(rawSize);
    uLongf rawLength = rawSize;
    uLong packedLength = packed.size();
    // uncompress2 rewrites rawLength with the bytes produced and packedLength with the bytes
    // consumed, which the checks below compare with the record.
    const int result = uncompress2(raw.data(), &rawLength, packed.data(), &packedLength);
    if (result == Z_BUF_ERROR)
        return readError(error, "archive entry unpacks to more than its %" PRIu32 " bytes", rawSize);
    if (result != Z_OK) return readError(error, "archive entry holds no valid zlib stream (%d)", result);
    // A stream that ends early succeeds with fewer bytes; the record's raw size must be met
    // exactly.
    if (rawLength != rawSize)
        return readError(error, "archive entry unpacks to %lu bytes instead of %" PRIu32, rawLength, rawSize);
    // The zlib stream must use the whole packed range; trailing bytes count as damage.
    if (packedLength != packed.size())
        return readError(error, "archive entry has %zu bytes after its zlib stream", packed.size() - packedLength);
    // contents changes only on success; every failure leaves it as it was.
    contents = std::move(raw);
    return true;
}

template <class Directory>
int32_t findEntry(const Directory& directory, int32_t kind, const char* name) {
    // A linear scan, so the first match in the current order wins; it does not depend on the sort.
    for (int32_t i = 0; i < directory.count; ++i) {
        // Sound directories have no kinds member, so the kind test is compiled out and the kind
        // argument is ignored for them.
        if constexpr (requires { directory.kinds; }) {
            if (directory.kinds[i] != kind) continue;
        }
        if (compareNamesNoCase(directory.names[i], name) == 0) return i;
    }
    return -1;
}

// A scan that succeeded ends with the name sort.
template <class Sort>
bool sortAfter(bool scanned, Sort sort) {
    // A failed scan leaves its partial entries in scan order.
    if (scanned) sort();
    return scanned;
}

}  // namespace

void sortArchiveDirectory(ArchiveDirectory& directory) { sortDirectory(viewOf(directory)); }
void sortArchiveDirectory(SoundDirectory& directory) { sortDirectory(viewOf(directory)); }

bool scanArchiveBytes(std::span<const uint8_t> archive, ArchiveDirectory& directory, std::string* error) {
    return sortAfter(scanBytes(archive, viewOf(directory), error), [&] { sortArchiveDirectory(directory); });
}

bool scanArchiveBytes(std::span<const uint8_t> archive, SoundDirectory& directory, std::string* error) {
    return sortAfter(scanBytes(archive, viewOf(directory), error), [&] { sortArchiveDirectory(directory); });
}

bool scanArchiveFile(const char* path, ArchiveDirectory& directory, std::string* error) {
    return sortAfter(scanFile(path, viewOf(directory), error), [&] { sortArchiveDirectory(directory); });
}

bool scanArchiveFile(const char* path, SoundDirectory& directory, std::string* error) {
    return sortAfter(scanFile(path, viewOf(directory), error), [&] { sortArchiveDirectory(directory); });
}

void sortTextureDirectory() { sortArchiveDirectory(archiveDirectories.textureDirectory); }
void sortObjectDirectory() { sortArchiveDirectory(archiveDirectories.objectDirectory); }
void sortSoundDirectory() { sortArchiveDirectory(archiveDirectories.soundDirectory); }

bool dirTextureDatabase() {
    // The error is passed as null, so these callers learn only success or failure and not the
    // reason.
    return sortAfter(scanFile("DATA\\Textures.dat", viewOf(archiveDirectories.textureDirectory), nullptr),
                     sortTextureDirectory);
}

bool dirObjectDatabase() {
    return sortAfter(scanFile("DATA\\Objects.dat", viewOf(archiveDirectories.objectDirectory), nullptr),
                     sortObjectDirectory);
}

bool dirSoundDatabase() {
    return sortAfter(scanFile("DATA\\Sounds.dat", viewOf(archiveDirectories.soundDirectory), nullptr),
                     sortSoundDirectory);
}

int32_t findArchiveEntry(const ArchiveDirectory& directory, int32_t kind, const char* name) {
    return findEntry(directory, kind, name);
}

int32_t findArchiveEntry(const SoundDirectory& directory, const char* name) {
    return findEntry(directory, 0, name);
}

bool unpackArchiveEntryBytes(std::span<const uint8_t> archive, const ArchiveDirectoryRecord& record,
                             std::vector<uint8_t>& contents, std::string* error) {
    // Summed in 64 bits: a dataOffset of 0xFFFFFFF0 with 0x20 packed bytes would wrap to 0x10 in
    // 32 bits and pass.
    if (uint64_t{record.dataOffset} + record.packedSize > archive.size())
        return readError(error, "archive entry at offset %" PRIu32 " runs past the end of the archive",
                         record.entryStart);
    return inflateEntry(archive.subspan(record.dataOffset, record.packedSize), record.rawSize, contents, error);
}

bool unpackArchiveEntry(const char* archivePath, const ArchiveDirectoryRecord& record,
                        std::vector<uint8_t>& contents, std::string* error) {
    std::vector<uint8_t> packed;
    {
        OpenFile archive{std::fopen(resolvePathNoCase(archivePath).c_str(), "rb")};
        if (!archive.file) return readError(error, "cannot open archive %s", archivePath);
        uint64_t length = 0;
        if (!fileLength(archive.file, length))
            return readError(error, "cannot take the length of archive %s", archivePath);
        // The record is checked against the file's length before anything is read.
        if (uint64_t{record.dataOffset} + record.packedSize > length)
            return readError(error, "archive entry at offset %" PRIu32 " runs past the end of %s",
                             record.entryStart, archivePath);
        if (std::fseek(archive.file, static_cast<long>(record.dataOffset), SEEK_SET) != 0)
            return readError(error, "cannot seek to offset %" PRIu32 " of %s", record.dataOffset, archivePath);
        packed.resize(record.packedSize);
        if (std::fread(packed.data(), 1, packed.size(), archive.file) != packed.size())
            return readError(error, "cannot read the entry at offset %" PRIu32 " of %s", record.entryStart,
                             archivePath);
    }
    return inflateEntry(packed, record.rawSize, contents, error);
}

bool writeArchiveEntry(int32_t type, const char* name, std::span<const uint8_t> payload,
                       std::vector<uint8_t>& out, std::string* error) {
    // 0 to 254 are written as a type byte; kNoArchiveType writes none and uses the sound name
    // size.
    if (type < 0 || type > kNoArchiveType) return readError(error, "archive type %d is not a byte", type);
    const std::size_t nameMax = (type == kNoArchiveType ? kSoundNameSize : kArchiveNameSize) - 1;
    const std::size_t nameLength = std::strlen(name);
    if (nameLength > nameMax)
        return readError(error, "archive entry name \"%s\" is longer than %zu characters", name, nameMax);
    // A scan ends a name at its first LF, so such a name could not be read back whole.
    if (std::memchr(name, '\n', nameLength))
        return readError(error, "archive entry name \"%s\" holds a line feed", name);
    // Both sizes are stored as u32 fields.
    if (payload.size() > std::numeric_limits<uint32_t>::max())
        return readError(error, "archive entry payload of %zu bytes is too large", payload.size());

    // compressBound gives room for any input, so compress2 does not run out of space; its final
    // length is taken from packedLength.
    std::vector<uint8_t> packed(compressBound(payload.size()));
    uLongf packedLength = packed.size();
    if (compress2(packed.data(), &packedLength, payload.data(), payload.size(), 9) != Z_OK)
        return readError(error, "cannot compress archive entry \"%s\"", name);

    ByteWriter entry;
    if (type != kNoArchiveType) entry.u8(static_cast<uint8_t>(type));
    // Writes the name together with its NUL terminator, which the scan uses to end the name.
    entry.write(name, nameLength + 1);
    entry.u32(static_cast<uint32_t>(payload.size()));
    entry.u32(static_cast<uint32_t>(packedLength));
    entry.write(std::span<const uint8_t>(packed.data(), packedLength));
    // Appended only after every check and the compression succeeded, so a refused entry leaves out
    // unchanged.
    out.insert(out.end(), entry.bytes().begin(), entry.bytes().end());
    return true;
}
