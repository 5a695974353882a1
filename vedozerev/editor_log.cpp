// The editor's small log: only the directory import writes it, into the
// folder it imports, so the user finds it beside the pictures.

#include "vedozerev/vedozerev.h"

#include "platform/files.h"

#include <cstdio>

namespace {

std::string logPath(std::string_view folder) {
    if (folder.empty()) return "log.txt";
    std::string path(folder);
    if (path.back() != '/' && path.back() != '\\') path += '/';
    return resolvePathNoCase(path + "log.txt");
}

}  // namespace

void clearLog(std::string_view folder) {
    if (std::FILE* file = std::fopen(logPath(folder).c_str(), "w")) std::fclose(file);
}

bool appendLogLine(const char* text, std::string_view folder) {
    std::FILE* file = std::fopen(logPath(folder).c_str(), "a");
    if (!file) return false;
    const bool written = std::fputs(text, file) >= 0;
    return (std::fclose(file) == 0) && written;
}
