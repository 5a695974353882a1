#pragma once
// A game folder of a test's own, copied from the built one without its two
// programs: the tests run the game from their own binaries, and copies of the
// programs would fill the disk with some sixty megabytes a test.
#include <filesystem>
#include <string>
#include <system_error>

// Copies the game folder `from` to `to`, replacing what was there. Tests of
// other programs run in the built folder and may replace a file of it while it
// is copied: the copy is tried again then, up to five times, and the last
// failure is thrown.
inline void copyGameFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (int attempt = 0; attempt < 5; ++attempt) {
        fs::remove_all(to);
        fs::create_directories(to);
        error.clear();
        for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
            const std::string name = entry.path().filename().string();
            if (name == "Gorvantide3D" || name == "Vedozerev") continue;
            fs::copy(entry.path(), to / name, fs::copy_options::recursive, error);
            if (error) break;
        }
        if (!error) return;
    }
    throw fs::filesystem_error("cannot copy the game folder", from, to, error);
}
