#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include <sys/stat.h>

#include "rules/rules.h"

LogState logState;
NetRoleState netRole;

namespace {

// Room of the line buffer: stamp, prefix and text together.
constexpr std::size_t kLogLineSize = 5000;
// What is left for the text once the stamp and the longer prefix are in.
constexpr std::size_t kLogTextLimit = 4978;

struct ClockTime {
    int hour;
    int minute;
    int second;
    int hundredths;
};

ClockTime now() {
    auto stamp = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(stamp);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto sinceSecond = stamp - std::chrono::system_clock::from_time_t(seconds);
    int hundredths = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10);
    if (hundredths < 0 || hundredths > 99) hundredths = 0;
    return {local.tm_hour, local.tm_min, local.tm_sec, hundredths};
}

// The log stays open between lines. It is opened anew when its path changed
// or the file under the path is no longer the one open (moved away or
// deleted), so every line lands where opening it for the line would put it.
struct OpenLogFile {
    std::string path;
    std::FILE* file = nullptr;
    dev_t device = 0;
    ino_t inode = 0;
};
std::mutex logMutex;
OpenLogFile openLogFile;

std::FILE* logFile() {
    OpenLogFile& log = openLogFile;
    struct stat found {};
    const bool exists = ::stat(logState.path, &found) == 0;
    if (log.file && exists && log.path == logState.path && found.st_dev == log.device && found.st_ino == log.inode)
        return log.file;
    if (log.file) std::fclose(log.file);
    log = OpenLogFile{};
    std::FILE* file = std::fopen(logState.path, "a+");
    if (!file) return nullptr;
    struct stat opened {};
    if (::fstat(fileno(file), &opened) != 0) {
        std::fclose(file);
        return nullptr;
    }
    log = OpenLogFile{logState.path, file, opened.st_dev, opened.st_ino};
    return file;
}

}  // namespace

void openLog() {
    std::FILE* file = std::fopen(logState.path, "w");
    if (!file) return;
    ClockTime t = now();
    std::fprintf(file, "LogFile, Begin: %02d:%02d:%02d,%02d\n", t.hour, t.minute, t.second, t.hundredths);
    std::fclose(file);
}

void writeLog(const char* text) {
    const std::lock_guard<std::mutex> hold(logMutex);
    std::FILE* file = logFile();
    if (!file) return;
    char line[kLogLineSize];
    ClockTime t = now();
    int length = std::snprintf(line, sizeof line, "%02d:%02d:%02d,%02d  ", t.hour, t.minute, t.second, t.hundredths);
    const char* prefix = netRole.isClient ? "Client: " : netRole.isServer ? "Server: " : "";
    std::size_t used = static_cast<std::size_t>(length);
    std::size_t prefixLength = std::strlen(prefix);
    std::memcpy(line + used, prefix, prefixLength);
    used += prefixLength;
    // An over-long text is cut rather than run past the line buffer.
    std::size_t textLength = text ? strnlen(text, kLogTextLimit) : 0;
    if (textLength > 0) std::memcpy(line + used, text, textLength);
    used += textLength;
    std::fwrite(line, 1, used, file);
    std::fflush(file);
}
