// Where the editor's files lie and what its entries are called. The archives
// are addressed below the folder the editor started in, because the file
// dialogs move the working directory to whatever folder the user browses.

#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"

#include "datafiles/datafiles_state.h"
#include "platform/files.h"

#include <filesystem>
#include <system_error>

EditorPaths editorPaths;

namespace {

// The part of a path after its last folder separator or drive colon.
std::string_view fileNamePart(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

void composeBaseDirectory() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error) folder.clear();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    editorPaths.baseDirectory = folder;
}

std::string editorArchivePath(const char* archive) {
    return resolvePathNoCase(editorPaths.baseDirectory + archive);
}

bool archiveHasTypeByte(const char* archive) {
    return !equalNoCase(fileNamePart(archive), fileNamePart(kSoundArchive));
}

std::string entryNameFromPath(std::string_view path) {
    const std::string_view name = fileNamePart(path);
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

bool rescanTextureArchive() {
    return scanArchiveFile(editorArchivePath(kTextureArchive).c_str(), archiveDirectories.textureDirectory);
}

bool rescanObjectArchive() {
    return scanArchiveFile(editorArchivePath(kObjectArchive).c_str(), archiveDirectories.objectDirectory);
}

bool rescanSoundArchive() {
    return scanArchiveFile(editorArchivePath(kSoundArchive).c_str(), archiveDirectories.soundDirectory);
}
