#pragma once
// The resource editor's process-wide state: paths and working buffers.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"

// Where the archives and tmp.tmp lie; composed once at start-up.
struct EditorPaths {
    std::string baseDirectory;  // ends in a separator; empty means the working directory
};
extern EditorPaths editorPaths;

// The working texture of the "Objekttexturen" tab, rows bottom row first as
// in a BMP file.
struct EditorTexture {
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    std::vector<uint8_t> textureColour;  // blue, green, red per pixel
    std::vector<uint8_t> textureAlpha;   // one byte per pixel
    // The alpha map keeps its own size until the next one is loaded.
    int32_t alphaWidth = 0;
    int32_t alphaHeight = 0;
};
extern EditorTexture editorTexture;

// ---- Models, animations and firing points (tabs "normale Objekte" and
// "Einheitenanimationen") ----

constexpr int32_t kMaxMaterials = 100;
constexpr int32_t kMaxSubMaterials = 100;
constexpr int32_t kMaterialGridColumns = 7;

// What the last material scan of a model file found; the model imports read
// it and leave it as it is, so one scan serves several imports.
struct MaterialTables {
    int32_t materialCount = 0;
    // [material][sub-material]: the bitmap path as the file writes it, or empty.
    std::string materialBitmaps[kMaxMaterials][kMaxSubMaterials];
    // [material][sub-material]: the grid row of the bitmap the faces use.
    int32_t materialTextureRows[kMaxMaterials][kMaxSubMaterials] = {};
    // The material grid StringGrid1: row 0 holds the headings, every further
    // row one bitmap: material, sub-material, path, textures of players 0 to 3.
    std::vector<std::array<std::string, kMaterialGridColumns>> grid;
};
extern MaterialTables materialTables;

// The firing-point table of the group "Feuern"; grid row k + 1 shows record k.
constexpr int32_t kMaxFiringPoints = 49;
struct FiringPointTable {
    SchiessDat firingPoints[kMaxFiringPoints] = {};
    int32_t firingPointCount = 0;
};
extern FiringPointTable firingPointTable;
