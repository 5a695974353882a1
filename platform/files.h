#pragma once
// File access shared by every subsystem. The game names its files with
// backslashes and in any case ("DATA\\UNITS.DAT", "maps\\x.sav"); on a
// case-sensitive file system these helpers find the file that is meant.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Turns backslashes into slashes and matches each component of the path
// against the folder it lies in without regard to case (an exact match wins;
// among several case-insensitive matches the first in byte order). From the
// first component that does not exist on, the rest is kept as given, so the
// result also names a file about to be created.
std::string resolvePathNoCase(std::string_view path);

// Writes the bytes to a temporary file in the target's folder and renames it
// over the target only when every byte is on disk. On any failure the old
// file stays untouched, the temporary file is removed and the result is
// false. The path is resolved with resolvePathNoCase, so an existing file is
// replaced whatever the case of its name.
bool writeFileAtomically(std::string_view path, std::span<const uint8_t> bytes);

// Reads the whole file (resolved with resolvePathNoCase) into bytes; false,
// with bytes untouched, when it cannot be opened or read.
bool readFileBytes(std::string_view path, std::vector<uint8_t>& bytes);

// The length of an open file, found by seeking to its end (the position is
// left there); false when the stream cannot seek or tell.
bool fileLength(std::FILE* file, uint64_t& length);

// The names of the regular files in the folder (resolved with
// resolvePathNoCase) whose names end in the extension without regard to
// case; hidden files (names beginning with ".") are left out. Sorted by
// name without regard to case. Empty when the folder is missing.
std::vector<std::string> listFolderFiles(std::string_view folder, std::string_view extension);

// Names compared as the game's files are found: a to z without regard to
// case, every other byte as it is.
bool equalNoCase(std::string_view a, std::string_view b);
bool endsWithNoCase(std::string_view text, std::string_view ending);
bool lessNoCase(std::string_view a, std::string_view b);
