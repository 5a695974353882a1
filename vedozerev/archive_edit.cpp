// Every change the editor makes to an archive: appending an entry, the three
// rewrites through tmp.tmp (remove, rename, replace) and retyping in place.
// An archive is only ever left whole: an append that fails is cut back to the
// former length, and a rewrite replaces the archive only once tmp.tmp holds
// the complete new archive on disk.

#include "vedozerev/vedozerev.h"

#include "datafiles/datafiles_state.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "vedozerev/ase_support.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The byte that ends a stored name, the raw size and the packed size lie
// right before an entry's data.
constexpr uint32_t kNameEndAndSizes = 1 + 4 + 4;

struct OpenFile {
    std::FILE* file = nullptr;
    ~OpenFile() {
        if (file) std::fclose(file);
    }
    std::FILE* release() { return std::exchange(file, nullptr); }
};

bool seekTo(std::FILE* file, uint64_t offset) { return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0; }

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

std::size_t nameMaxOf(bool hasTypeByte) { return (hasTypeByte ? kArchiveNameSize : kSoundNameSize) - 1; }

// A directory record is valid only until its archive changes; a stale one
// must not steer a rewrite. It still describes an entry when the data lies
// inside the archive and is preceded by a name end and the record's sizes.
bool recordMatches(std::FILE* archive, uint64_t length, const ArchiveDirectoryRecord& entry, bool hasTypeByte) {
    const uint64_t headerMin = (hasTypeByte ? 1 : 0) + 1 + 8;
    if (uint64_t{entry.entryStart} + headerMin > entry.dataOffset) return false;
    if (uint64_t{entry.dataOffset} + entry.packedSize > length) return false;
    uint8_t tail[kNameEndAndSizes];
    if (!seekTo(archive, entry.dataOffset - kNameEndAndSizes)) return false;
    if (std::fread(tail, 1, sizeof tail, archive) != sizeof tail) return false;
    ByteReader reader(tail);
    const uint8_t nameEnd = reader.u8();
    return (nameEnd == 0 || nameEnd == '\n') && reader.u32() == entry.rawSize && reader.u32() == entry.packedSize;
}

// The type byte and name stored at the entry's start, the name without its
// end byte (and without a CR before an LF end).
bool readStoredHeader(std::FILE* archive, const ArchiveDirectoryRecord& entry, bool hasTypeByte, uint8_t& type,
                      std::string& name) {
    const std::size_t headerLength = entry.dataOffset - 8 - entry.entryStart;
    if (headerLength > 1 + kArchiveNameSize + 1) return false;
    std::vector<uint8_t> header(headerLength);
    if (!seekTo(archive, entry.entryStart)) return false;
    if (std::fread(header.data(), 1, header.size(), archive) != header.size()) return false;
    const std::size_t nameStart = hasTypeByte ? 1 : 0;
    type = hasTypeByte ? header[0] : 0;
    std::size_t nameLength = headerLength - 1 - nameStart;
    const uint8_t* stored = header.data() + nameStart;
    if (std::memchr(stored, 0, nameLength) || std::memchr(stored, '\n', nameLength)) return false;
    if (header.back() == '\n' && nameLength > 0 && stored[nameLength - 1] == '\r') --nameLength;
    if (nameLength > nameMaxOf(hasTypeByte)) return false;
    name.assign(reinterpret_cast<const char*>(stored), nameLength);
    return true;
}

bool copyRange(std::FILE* from, std::FILE* to, uint64_t start, uint64_t end) {
    if (end <= start) return true;
    return seekTo(from, start) && copyFileBlock(from, to, static_cast<int64_t>(end - start));
}

// Runs body(archive, tmp, archive length) to fill tmp.tmp, then puts tmp.tmp
// in the archive's place. The rename is the only step that changes the
// archive, so any failure before it leaves the archive as it was; tmp.tmp is
// removed then.
template <class Body>
bool rewriteArchive(const char* archive, Body&& body) {
    const std::string archivePath = editorArchivePath(archive);
    const std::string temporaryPath = editorArchivePath("tmp.tmp");
    OpenFile source{std::fopen(archivePath.c_str(), "rb")};
    if (!source.file) return false;
    uint64_t length = 0;
    if (!fileLength(source.file, length)) return false;
    OpenFile temporary{std::fopen(temporaryPath.c_str(), "wb")};
    if (!temporary.file) return false;

    bool ok = body(source.file, temporary.file, length);
    ok = ok && std::fflush(temporary.file) == 0 && ::fsync(::fileno(temporary.file)) == 0;
    // The rewritten archive keeps the permissions of the old one.
    struct stat old {};
    if (ok && ::fstat(::fileno(source.file), &old) == 0) ::fchmod(::fileno(temporary.file), old.st_mode & 07777);
    ok = (std::fclose(temporary.release()) == 0) && ok;
    std::fclose(source.release());
    ok = ok && std::rename(temporaryPath.c_str(), archivePath.c_str()) == 0;
    if (!ok) std::remove(temporaryPath.c_str());
    return ok;
}

// How many entries the archive holds now; a missing archive holds none.
int32_t archiveEntryCount(const char* archive, bool hasTypeByte) {
    const std::string path = editorArchivePath(archive);
    if (hasTypeByte) {
        auto directory = std::make_unique<ArchiveDirectory>();
        scanArchiveFile(path.c_str(), *directory);
        return directory->count;
    }
    auto directory = std::make_unique<SoundDirectory>();
    scanArchiveFile(path.c_str(), *directory);
    return directory->count;
}

// The entry count of the archive last appended to, good while the file is
// still the one it was counted in (same file, size and modification time),
// so that building an archive entry by entry does not reread it each time.
struct KnownCount {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    int32_t count = 0;

    bool describes(const std::string& file, const struct stat& now) const {
        return path == file && device == now.st_dev && inode == now.st_ino && size == now.st_size &&
               modified.tv_sec == now.st_mtim.tv_sec && modified.tv_nsec == now.st_mtim.tv_nsec;
    }
};
KnownCount knownCount;

}  // namespace

bool appendArchiveEntry(const char* archive, std::span<const uint8_t> payload, const char* sourcePath,
                        int32_t type) {
    const bool hasTypeByte = archiveHasTypeByte(archive);
    if (hasTypeByte == (type == kNoArchiveType)) return false;
    const std::string name = entryNameFromPath(sourcePath);
    std::vector<uint8_t> entry;
    if (!writeArchiveEntry(type, name.c_str(), payload, entry)) {
        showEditorMessage(formatMessage("Der Name \"%s\" ist l\xE4nger als %zu Zeichen: %s wurde nicht gespeichert.",
                                        name.c_str(), nameMaxOf(hasTypeByte), sourcePath));
        return false;
    }

    const std::string path = editorArchivePath(archive);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        showEditorMessage(formatMessage("%s kann nicht angelegt oder ge\xF6" "ffnet werden (gibt es den Ordner DATA?): "
                                        "%s wurde nicht gespeichert.",
                                        archive, sourcePath));
        return false;
    }
    struct stat before {};
    bool ok = ::fstat(fd, &before) == 0;
    const int32_t count =
        ok && knownCount.describes(path, before) ? knownCount.count : archiveEntryCount(archive, hasTypeByte);
    // One entry more than a directory can list would hide the archive's
    // entries from every later scan.
    if (ok && count >= kArchiveMaxEntries) {
        showEditorMessage(formatMessage("%s h\xE4lt schon %d Eintr\xE4ge: %s wurde nicht gespeichert.", archive,
                                        count, sourcePath));
        ok = false;
    }
    if (ok) {
        ok = writeAll(fd, entry) && ::fsync(fd) == 0;
        // A partial entry would make the rest of the archive unreadable.
        if (!ok) {
            if (::ftruncate(fd, before.st_size) != 0) ok = false;
            showEditorMessage(formatMessage("%s konnte nicht geschrieben werden: %s wurde nicht gespeichert.", archive,
                                            sourcePath));
        }
    }
    struct stat after {};
    if (ok && ::fstat(fd, &after) == 0) knownCount = {path, after.st_dev, after.st_ino, after.st_size, after.st_mtim, count + 1};
    else knownCount.path.clear();
    return (::close(fd) == 0) && ok;
}

bool appendArchiveEntryToHandle(std::FILE* file, std::span<const uint8_t> payload, const char* name,
                                int32_t type) {
    if (!file) return false;
    std::vector<uint8_t> entry;
    if (!writeArchiveEntry(type, name, payload, entry)) return false;
    return std::fwrite(entry.data(), 1, entry.size(), file) == entry.size();
}

bool removeArchiveEntry(const char* archive, const ArchiveDirectoryRecord& entry) {
    const bool hasTypeByte = archiveHasTypeByte(archive);
    return rewriteArchive(archive, [&](std::FILE* source, std::FILE* temporary, uint64_t length) {
        if (!recordMatches(source, length, entry, hasTypeByte)) return false;
        const uint64_t entryEnd = uint64_t{entry.dataOffset} + entry.packedSize;
        return copyRange(source, temporary, 0, entry.entryStart) && copyRange(source, temporary, entryEnd, length);
    });
}

bool renameArchiveEntry(const char* archive, const ArchiveDirectoryRecord& entry, const char* newName) {
    const bool hasTypeByte = archiveHasTypeByte(archive);
    const std::size_t nameLength = std::strlen(newName);
    // The readers keep names in fixed slots and end them at a line feed.
    if (nameLength > nameMaxOf(hasTypeByte) || std::memchr(newName, '\n', nameLength)) return false;
    return rewriteArchive(archive, [&](std::FILE* source, std::FILE* temporary, uint64_t length) {
        uint8_t type = 0;
        std::string oldName;
        if (!recordMatches(source, length, entry, hasTypeByte) ||
            !readStoredHeader(source, entry, hasTypeByte, type, oldName))
            return false;
        const uint64_t nameStart = uint64_t{entry.entryStart} + (hasTypeByte ? 1 : 0);
        if (!copyRange(source, temporary, 0, nameStart)) return false;
        if (std::fwrite(newName, 1, nameLength + 1, temporary) != nameLength + 1) return false;
        return copyRange(source, temporary, entry.dataOffset - 8, length);
    });
}

bool replaceArchiveEntry(const char* archive, const ArchiveDirectoryRecord& entry,
                         std::span<const uint8_t> payload) {
    const bool hasTypeByte = archiveHasTypeByte(archive);
    return rewriteArchive(archive, [&](std::FILE* source, std::FILE* temporary, uint64_t length) {
        uint8_t type = 0;
        std::string name;
        if (!recordMatches(source, length, entry, hasTypeByte) ||
            !readStoredHeader(source, entry, hasTypeByte, type, name))
            return false;
        if (!copyRange(source, temporary, 0, entry.entryStart)) return false;
        if (!appendArchiveEntryToHandle(temporary, payload, name.c_str(), hasTypeByte ? type : kNoArchiveType))
            return false;
        return copyRange(source, temporary, uint64_t{entry.dataOffset} + entry.packedSize, length);
    });
}

bool retypeArchiveEntry(const char* archive, const ArchiveDirectoryRecord& entry, int32_t type) {
    if (!archiveHasTypeByte(archive) || type < 0 || type >= kNoArchiveType) return false;
    OpenFile file{std::fopen(editorArchivePath(archive).c_str(), "r+b")};
    if (!file.file) return false;
    uint64_t length = 0;
    if (!fileLength(file.file, length) || !recordMatches(file.file, length, entry, true)) return false;
    if (!seekTo(file.file, entry.entryStart) || std::fputc(type, file.file) == EOF) return false;
    return std::fflush(file.file) == 0 && std::fclose(file.release()) == 0;
}
