#pragma once
// BMP files as every loader of the editor reads them, and the folders of
// pictures its directory commands walk.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct BmpHeader {
    uint8_t signature[2];
    uint32_t pixelDataOffset;
    int32_t width;
    int32_t height;
    uint16_t bitsPerPixel;
    uint32_t compression;
};

// The file and info headers, field by field; false when the file is too short.
bool readBmpHeader(std::span<const uint8_t> file, BmpHeader& header);
// "BM", uncompressed.
bool isPlainBmp(const BmpHeader& header);

// The "*.bmp" files of the folder (the working directory when empty), the
// extension matched without regard to case, listed once in name order before
// a command walks them, so that files it writes are not walked too.
std::vector<std::filesystem::path> bmpFilesIn(const std::string& folder);

// The message of a picture whose size its loading rule refuses: the path, a
// line break and "Unmögliche Größe!".
void showImpossibleSize(const char* path);
