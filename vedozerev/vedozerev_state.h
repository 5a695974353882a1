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
    // What the alpha preview blends transparent pixels with.
    struct {
        uint8_t red = 0, green = 0, blue = 0;
    } previewBackground;
};
extern EditorTexture editorTexture;

// ---- Terrain tiles (tab "Kartentexturen") ----

constexpr int32_t kTileSide = 64;
constexpr std::size_t kTileBytes = kTileSide * kTileSide * 3;

// Bitmap 1, the tile worked on and saved, and bitmap 2, a neighbour terrain:
// rows bottom row first, each pixel blue, green, red. tileHeader holds the
// bytes before the pixels of the last tile file loaded; every tile the tab
// writes starts with them.
struct EditorTiles {
    std::array<uint8_t, kTileBytes> tileBitmap1{};
    std::array<uint8_t, kTileBytes> tileBitmap2{};
    bool bitmap1Loaded = false;
    bool bitmap2Loaded = false;
    std::vector<uint8_t> tileHeader;
};
extern EditorTiles editorTiles;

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
