// The music titles of a folder: the files whose extensions the audio
// library plays, in the order of the folder's listing.

#include <algorithm>
#include <cstdio>
#include <string>

#include "launcher/launcher.h"
#include "platform/files.h"
#include "render/render_state.h"

namespace {

// Extensions are compared after upper-casing, and a name matches only when its text from the last
// dot equals one entry exactly: "Song.mp3" passes, while "song.mp3.bak" and "tune.mp" do not.
const char* const kMusicExtensions[] = {".MP3", ".MP2", ".MP1", ".OGG", ".MO3", ".IT",
                                        ".XM",  ".S3M", ".MTM", ".MOD", ".UMX", ".WAV"};

bool isMusicFile(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // A name with no dot, or whose only dot is its first character such as ".mp3", counts as no
    // music file.
    if (dot == std::string::npos || dot == 0) return false;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    return std::find(std::begin(kMusicExtensions), std::end(kMusicExtensions), extension) !=
           std::end(kMusicExtensions);
}

}  // namespace

void scanMusicFolder(const char* folder) {
    DisplaySettings& settings = displaySettings;
    for (const std::string& name : listFolderFiles(folder, "")) {
        // This check runs before each name and counts titles from earlier calls too, since the
        // count is never reset here, so the scan stops once kMusicFileCount titles are held.
        if (settings.musicFileCount >= kMusicFileCount) return;
        // A name that would not fit with its terminator into a kMusicNameSize field is skipped
        // rather than cut, so a stored title always names a real file.
        if (!isMusicFile(name) || name.size() >= kMusicNameSize) continue;
        std::snprintf(settings.musicFiles[settings.musicFileCount++], kMusicNameSize, "%s", name.c_str());
    }
}
