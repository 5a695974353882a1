// The "Sounds" tab: a file is stored byte for byte under its bare name, which
// is the name the game asks for ("Move"), and entries can be removed again.

#include "vedozerev/vedozerev.h"

#include "datafiles/datafiles_state.h"
#include "platform/messagebox.h"

#include <cstdio>
#include <limits>

namespace {

struct OpenFile {
    std::FILE* file = nullptr;
    ~OpenFile() {
        if (file) std::fclose(file);
    }
};

bool readWholeFile(const char* path, std::vector<uint8_t>& bytes) {
    OpenFile file{std::fopen(path, "rb")};
    if (!file.file || std::fseek(file.file, 0, SEEK_END) != 0) return false;
    const long length = std::ftell(file.file);
    // An entry records its raw size in 32 bits.
    if (length < 0 || static_cast<unsigned long>(length) > std::numeric_limits<uint32_t>::max()) return false;
    if (std::fseek(file.file, 0, SEEK_SET) != 0) return false;
    bytes.resize(static_cast<std::size_t>(length));
    return std::fread(bytes.data(), 1, bytes.size(), file.file) == bytes.size();
}

}  // namespace

bool addSoundFile(const char* path) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes)) return false;
    if (!appendArchiveEntry(kSoundArchive, bytes, path, kNoArchiveType)) return false;
    showMessageBox(kEditorCaption, kConfirmation);
    rescanSoundArchive();
    return true;
}

bool deleteSound(int32_t directoryIndex) {
    const SoundDirectory& directory = archiveDirectories.soundDirectory;
    if (directoryIndex < 0 || directoryIndex >= directory.count) return false;
    if (!removeArchiveEntry(kSoundArchive, directory.records[directoryIndex])) return false;
    rescanSoundArchive();
    return true;
}
