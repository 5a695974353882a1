/*
 * Maps game paths onto a case-sensitive POSIX file system and writes files by replacing them
 * whole. resolvePathNoCase splits a path on either kind of slash, keeps each component that
 * exists, and otherwise substitutes the folder entry that matches it without regard to ASCII case.
 * Reads, listings and writes all pass through it. writeFileAtomically writes to a uniquely named
 * temporary beside the target, syncs it and renames it over the target. Once per folder it first
 * clears the temporaries of dead processes, and fileState, shared under a mutex, holds the counter
 * and the swept folders.
 */
#include "platform/files.h"
#include "platform/platform_state.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Shared by all writers; its temporaryCount and sweptFolders are touched only under
// fileStateGuard.
FileState fileState;

namespace {

// Writers may run on several threads.
std::mutex fileStateGuard;

// Only ASCII letters fold; bytes of other encodings compare exactly.
char foldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }


std::string joinPath(const std::string& folder, const std::string& name) {
    // An empty folder stands for the working folder, so the name stays relative.
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The entry of the folder whose name equals name without regard to case, or
// an empty text when there is none.
std::string findNoCase(const std::string& folder, const std::string& name) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    if (ec) return {};
    std::string best;
    for (const fs::directory_entry& entry : it) {
        std::string candidate = entry.path().filename().string();
        // When several entries match, such as "Map.dat" and "MAP.DAT", the smallest by byte order
        // wins ("MAP.DAT", since 'A' sorts before 'a'), so the choice does not depend on the order
        // of iteration.
        if (equalNoCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    return best;
}

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // A call interrupted by a signal before it wrote anything is retried.
            if (errno == EINTR) continue;
            return false;
        }
        // A write of zero bytes would loop forever, so it counts as a failure.
        if (written == 0) return false;
        // A partial write advances the span, and the loop writes the rest.
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// Opens a new temporary file beside the target; the name is unique within
// this process and O_EXCL keeps it from taking over anything that exists.
int createTemporary(const std::string& target, std::string& temporary) {
    // Up to 100 names are tried, each with a fresh counter value.
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned number = 0;
        {
            const std::lock_guard<std::mutex> lock(fileStateGuard);
            number = fileState.temporaryCount++;
        }
        temporary = target + "." + std::to_string(::getpid()) + "." + std::to_string(number) + ".tmp";
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Any error other than EEXIST returns at once, since another name would not help.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A temporary file of this program's form, name.pid.n.tmp, left by a process
// that is gone (killed while it wrote); its pid, or 0 for any other name.
long stalePid(const std::string& name) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) return 0;
    // Searching from size - 5 skips the dot of ".tmp". For "save.dat.4711.2.tmp" the counter is
    // "2" and the pid is "4711".
    const std::size_t counterDot = name.rfind('.', name.size() - 5);
    if (counterDot == std::string::npos || counterDot == 0) return 0;
    const std::size_t pidDot = name.rfind('.', counterDot - 1);
    if (pidDot == std::string::npos || pidDot == 0) return 0;
    const std::string counter = name.substr(counterDot + 1, name.size() - 4 - counterDot - 1);
    const std::string pid = name.substr(pidDot + 1, counterDot - pidDot - 1);
    // At most nine digits keeps the number within the range of stol.
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.size() <= 9 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(counter) || !digits(pid)) return 0;
    const long value = std::stol(pid);
    // The temporaries of the running process are never taken as stale.
    if (value <= 0 || value == long(::getpid())) return 0;
    // Signal 0 only probes; ESRCH means no such process exists, while any other result keeps the
    // file.
    return ::kill(pid_t(value), 0) != 0 && errno == ESRCH ? value : 0;
}

// Before the first write into a folder in this run, the temporary files that
// writers killed half way left there are removed.
void sweepStaleTemporaries(const std::string& target) {
    const fs::path folder = fs::path(target).parent_path();
    const std::string key = folder.empty() ? std::string(".") : folder.string();
    {
        const std::lock_guard<std::mutex> lock(fileStateGuard);
        // insert reports a repeat, so each folder is swept once per run, by the first writer only.
        if (!fileState.sweptFolders.insert(key).second) return;
    }
    std::error_code error;
    // An error while iterating ends the sweep quietly, and the write goes on.
    for (fs::directory_iterator it(key, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) && stalePid(it->path().filename().string()) != 0)
            fs::remove(it->path(), ignored);
    }
}

}  // namespace

std::string resolvePathNoCase(std::string_view path) {
    std::string text(path);
    // Backslashes become slashes, so Windows-style paths resolve too.
    std::replace(text.begin(), text.end(), '\\', '/');

    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        // Empty components from doubled or trailing slashes are dropped, so "a//b/" gives a and b.
        if (end > start) components.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    // A leading slash keeps the result absolute.
    std::string result = (!text.empty() && text.front() == '/') ? "/" : "";
    bool resolving = true;
    for (const std::string& component : components) {
        std::string exact = joinPath(result, component);
        // "." and ".." are kept as they are.
        if (resolving && component != "." && component != "..") {
            std::error_code ec;
            // symlink_status counts a dangling link as existing, so its exact name is kept.
            if (!fs::exists(fs::symlink_status(exact, ec))) {
                std::string match = findNoCase(result, component);
                if (!match.empty()) {
                    exact = joinPath(result, match);
                } else {
                    // Once a component has no match, the rest are appended as given, since nothing
                    // can exist below a missing entry.
                    resolving = false;
                }
            }
        }
        result = exact;
    }
    return result;
}

bool writeFileAtomically(std::string_view path, std::span<const uint8_t> bytes) {
    const std::string target = resolvePathNoCase(path);
    // An empty path resolves to an empty text and fails here.
    if (target.empty()) return false;

    sweepStaleTemporaries(target);
    std::string temporary;
    int fd = createTemporary(target, temporary);
    if (fd < 0) return false;

    // A replaced file keeps its permissions, as it would when rewritten in place.
    struct stat old {};
    bool ok = true;
    // Only a regular file lends its mode; the mask 07777 keeps the permission, setuid, setgid and
    // sticky bits and drops the file-type bits.
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ok = ::fchmod(fd, old.st_mode & 07777) == 0;

    // fsync comes before the rename, so the new name never points at data still unwritten.
    ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close runs even after an earlier failure, so the descriptor is released; a failing close
    // also fails the write.
    ok = (::close(fd) == 0) && ok;
    // rename replaces the target in one step, so readers see either the old content or the new.
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    // On any failure the temporary is removed and the target is left as it was.
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool readFileBytes(std::string_view path, std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(resolvePathNoCase(path).c_str(), "rb");
    if (!file) return false;
    std::vector<uint8_t> contents;
    uint8_t piece[65536];
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(piece, 1, sizeof piece, file);
        contents.insert(contents.end(), piece, piece + got);
        // A short read ends the loop, and ferror tells an error apart from the end of the file.
        if (got < sizeof piece) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    // bytes changes only on success.
    if (ok) bytes = std::move(contents);
    return ok;
}

bool fileLength(std::FILE* file, uint64_t& length) {
    // Leaves the position at the end, so a caller that reads afterwards must seek back.
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(file);
    if (end < 0) return false;
    length = static_cast<uint64_t>(end);
    return true;
}

std::vector<std::string> listFolderFiles(std::string_view folder, std::string_view extension) {
    std::vector<std::string> names;
    std::error_code error;
    const std::string resolved = resolvePathNoCase(folder);
    for (fs::directory_iterator it(resolved.empty() ? "." : resolved, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored)) continue;
        const std::string name = it->path().filename().string();
        // Hidden names are skipped, and so is a name that is only the extension, such as ".map"
        // for the extension ".map".
        if (name.empty() || name.front() == '.' || name.size() <= extension.size()) continue;
        if (!endsWithNoCase(name, extension)) continue;
        names.push_back(name);
    }
    // Sorted without regard to case, so a listing comes out the same whatever the directory's
    // order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return lessNoCase(a, b); });
    return names;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldCase(x) == foldCase(y); });
}

bool endsWithNoCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && equalNoCase(text.substr(text.size() - ending.size()), ending);
}

bool lessNoCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return foldCase(x) < foldCase(y); });
}
