// The terrain tile tools of the "Kartentexturen" tab: two 64 x 64 tiles, the
// hexagon's inside and border, its six sides copied from a neighbour tile or
// from the opposite side, the 63 transition tiles and the border run over a
// folder. Tile pixel (x, y) counts x from the left and y from the top; the
// buffers hold rows bottom row first, as the files do.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/files.h"
#include "platform/messagebox.h"
#include "vedozerev/bmp_support.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"

// The two tiles, their loaded flags and the header shared by both; every tool in this file reads
// or writes these.
EditorTiles editorTiles;

namespace {

// The grey level written over the hexagon's inside by clearTileInside.
constexpr uint8_t kClearedGrey = 80;
// Each channel is multiplied by this and rounded; for example, 100 becomes 85.
constexpr float kDarkening = 0.85f;
constexpr float kPureNeighbour = 1.5f;
constexpr float kBlendReach = 20.0f;
constexpr float kFarAway = 100.0f;

bool onTile(int32_t x, int32_t y) { return x >= 0 && x < kTileSide && y >= 0 && y < kTileSide; }

uint8_t* tilePixel(std::array<uint8_t, kTileBytes>& tile, int32_t x, int32_t y) {
    // y counts from the top while the buffer starts at the bottom row, so pixel (0, 0) is at byte
    // offset 63 x 64 x 3.
    return &tile[static_cast<std::size_t>((kTileSide - 1 - y) * kTileSide + x) * 3];
}

// The pixels of one side of the hexagon, i from 1 to 15 and a from i - 1 to
// i + 1 along the slanted sides, each set closed by its corner pixels.
void appendSide(int32_t side, std::vector<TilePoint>& points) {
    // For each i, the three values of a give two pixels each, so a slanted side has 90 pixels plus
    // 4 corners. A straight side has the 34 pixels from x 15 to 48.
    auto slanted = [&](auto&& pair, std::initializer_list<TilePoint> corners) {
        for (int32_t i = 1; i <= 15; ++i)
            for (int32_t a = i - 1; a <= i + 1; ++a) pair(i, a);
        points.insert(points.end(), corners);
    };
    switch (side) {
        case tileSideTop:
            for (int32_t x = 15; x <= 48; ++x) points.push_back({x, 1});
            break;
        case tileSideUpperLeft:
            slanted([&](int32_t i, int32_t a) { points.insert(points.end(), {{a, 32 - 2 * i}, {a, 33 - 2 * i}}); },
                    {{0, 32}, {1, 32}, {16, 1}, {15, 1}});
            break;
        case tileSideLowerLeft:
            slanted([&](int32_t i, int32_t a) { points.insert(points.end(), {{a, 2 * i + 31}, {a, 2 * i + 32}}); },
                    {{0, 32}, {1, 32}, {16, 63}, {15, 63}});
            break;
        case tileSideBottom:
            for (int32_t x = 15; x <= 48; ++x) points.push_back({x, 63});
            break;
        case tileSideLowerRight:
            slanted([&](int32_t i, int32_t a) { points.insert(points.end(), {{a + 47, 63 - 2 * i}, {a + 47, 64 - 2 * i}}); },
                    {{47, 63}, {48, 63}, {63, 32}, {62, 32}});
            break;
        case tileSideUpperRight:
            slanted([&](int32_t i, int32_t a) { points.insert(points.end(), {{a + 47, 2 * i}, {a + 47, 2 * i + 1}}); },
                    {{47, 1}, {48, 1}, {63, 32}, {62, 32}});
            break;
        default:
            break;
    }
}

// A tile file: 24 bits, 64 x 64, uncompressed, with room for its pixels
// after a header of at least the two BMP headers.
bool readTileFile(std::span<const uint8_t> file, const char* path, std::vector<uint8_t>& header,
                  std::span<const uint8_t>& pixels) {
    BmpHeader bmp{};
    // A file that is not plain or not 24-bit fails silently; only a wrong size shows a message.
    if (!readBmpHeader(file, bmp) || !isPlainBmp(bmp) || bmp.bitsPerPixel != 24) return false;
    if (bmp.width != kTileSide || bmp.height != kTileSide) {
        showImpossibleSize(path);
        return false;
    }
    // The offset must be at least the 54 header bytes, and offset plus pixels must fit in the
    // file; the 64-bit sum keeps a large offset from wrapping.
    if (bmp.pixelDataOffset < 54 || uint64_t{bmp.pixelDataOffset} + kTileBytes > file.size()) return false;
    // Everything before the pixels, extra header bytes included, is kept and written back in front
    // of tiles saved later.
    header.assign(file.begin(), file.begin() + bmp.pixelDataOffset);
    pixels = file.subspan(bmp.pixelDataOffset, kTileBytes);
    return true;
}

std::vector<uint8_t> tileFileBytes() {
    const EditorTiles& tiles = editorTiles;
    // The header is whichever bitmap loaded last, since loading either bitmap replaces it; the
    // pixels are always bitmap 1's.
    std::vector<uint8_t> file(tiles.tileHeader);
    file.insert(file.end(), tiles.tileBitmap1.begin(), tiles.tileBitmap1.end());
    return file;
}

bool writeTile(const std::string& path) { return writeFileAtomically(path, tileFileBytes()); }

// Where a side of bitmap 1 finds its neighbour's pixels in bitmap 2: the
// neighbour above lies 62 rows up, the diagonal ones 47 columns to the side
// and 31 rows up or down.
struct NeighbourOffset {
    int32_t dx, dy;
};
// For example, a top-side pixel (20, 1) takes bitmap 2's pixel (20, 63), the bottom edge of the
// neighbour above. Any other value, including a combined mask, gives no offset.
NeighbourOffset neighbourOffset(int32_t side) {
    switch (side) {
        case tileSideTop: return {0, 62};
        case tileSideBottom: return {0, -62};
        case tileSideUpperLeft: return {47, 31};
        case tileSideLowerLeft: return {47, -31};
        case tileSideLowerRight: return {-47, -31};
        case tileSideUpperRight: return {-47, 31};
        default: return {0, 0};
    }
}

std::string folderFile(const std::string& folder, const std::string& name) {
    // With no folder the bare name is used.
    return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

}  // namespace

// Walks the single bits from tileSideTop to tileSideUpperRight by doubling, so any combination of
// sides can be asked for. Pixels of several sides are concatenated, and repeats are kept.
std::vector<TilePoint> tileSidePixels(int32_t sideMask) {
    std::vector<TilePoint> points;
    for (int32_t side = tileSideTop; side <= tileSideUpperRight; side <<= 1)
        if (sideMask & side) appendSide(side, points);
    return points;
}

// The four slanted edges give 2 pixels each per i, the top and bottom rows give x 16 to 47, and
// the left and right corners are added: 186 pixels in all.
std::vector<TilePoint> tileBorderPixels() {
    std::vector<TilePoint> points;
    for (int32_t i = 1; i <= 15; ++i)
        points.insert(points.end(), {{i, 2 * i + 31}, {i, 2 * i + 32}, {i, 32 - 2 * i}, {i, 33 - 2 * i},
                                     {i + 47, 2 * i}, {i + 47, 2 * i + 1}, {i + 47, 63 - 2 * i},
                                     {i + 47, 64 - 2 * i}});
    for (int32_t x = 16; x <= 47; ++x) points.insert(points.end(), {{x, 63}, {x, 1}});
    points.insert(points.end(), {{0, 32}, {63, 32}});
    return points;
}

bool loadTileBitmapBytes(std::span<const uint8_t> file, const char* path, bool bitmap1) {
    std::vector<uint8_t> header;
    std::span<const uint8_t> pixels;
    if (!readTileFile(file, path, header, pixels)) return false;
    EditorTiles& tiles = editorTiles;
    std::copy(pixels.begin(), pixels.end(), (bitmap1 ? tiles.tileBitmap1 : tiles.tileBitmap2).begin());
    (bitmap1 ? tiles.bitmap1Loaded : tiles.bitmap2Loaded) = true;
    tiles.tileHeader = std::move(header);
    return true;
}

bool loadTileBitmap(const char* path, bool bitmap1) {
    std::vector<uint8_t> file;
    return readFileBytes(path, file) && loadTileBitmapBytes(file, path, bitmap1);
}

// Coordinates off the tile are ignored, and the colour is stored blue first.
void setTilePixel(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
    if (!onTile(x, y)) return;
    uint8_t* pixel = tilePixel(editorTiles.tileBitmap1, x, y);
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
}

void darkenTilePixel(int32_t x, int32_t y) {
    if (!onTile(x, y)) return;
    uint8_t* pixel = tilePixel(editorTiles.tileBitmap1, x, y);
    for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(static_cast<float>(pixel[c]) * kDarkening + 0.5f);
}

// Copies from bitmap 2 into bitmap 1; if either position is off the tile, nothing happens.
void copyBorderPixel(int32_t x2, int32_t y2, int32_t x1, int32_t y1) {
    if (!onTile(x2, y2) || !onTile(x1, y1)) return;
    const uint8_t* from = tilePixel(editorTiles.tileBitmap2, x2, y2);
    std::copy(from, from + 3, tilePixel(editorTiles.tileBitmap1, x1, y1));
}

void copyTilePixel(int32_t xs, int32_t ys, int32_t xd, int32_t yd) {
    if (!onTile(xs, ys) || !onTile(xd, yd)) return;
    const uint8_t* from = tilePixel(editorTiles.tileBitmap1, xs, ys);
    std::copy(from, from + 3, tilePixel(editorTiles.tileBitmap1, xd, yd));
}

// Each of the 4096 pixels finds its distance to the nearest pixel of the chosen sides by checking
// every one of them.
void makeTransitionTile(int32_t sideMask) {
    const std::vector<TilePoint> border = tileSidePixels(sideMask);
    EditorTiles& tiles = editorTiles;
    for (int32_t y = 0; y < kTileSide; ++y) {
        for (int32_t x = 0; x < kTileSide; ++x) {
            float d = kFarAway;
            for (const TilePoint& point : border) {
                const float dx = static_cast<float>(x - point.x);
                const float dy = static_cast<float>(y - point.y);
                d = std::min(d, std::sqrt(dx * dx + dy * dy));
            }
            if (d >= kBlendReach) continue;
            uint8_t* own = tilePixel(tiles.tileBitmap1, x, y);
            const uint8_t* neighbour = tilePixel(tiles.tileBitmap2, x, y);
            if (d < kPureNeighbour) {
                std::copy(neighbour, neighbour + 3, own);
                continue;
            }
            // w goes from 0 at d = 1.5 to 1 at d = 20, because 18.5 is their difference. For
            // example, at d = 10.75 the result is the truncated mean of the two tiles.
            const float w = std::clamp((d - kPureNeighbour) * (1.0f / 18.5f), 0.0f, 1.0f);
            for (int c = 0; c < 3; ++c)
                own[c] = static_cast<uint8_t>(static_cast<float>(neighbour[c]) * (1.0f - w) +
                                              static_cast<float>(own[c]) * w);
        }
    }
}

bool clearTileInside() {
    if (!editorTiles.bitmap1Loaded) return false;
    // Rows 2i and 2i + 1 and their mirrors 63 - 2i and 64 - 2i widen as i grows: x runs 17 to 46
    // at i = 1 and 3 to 60 at i = 15.
    for (int32_t i = 1; i <= 15; ++i)
        for (int32_t y : {2 * i, 2 * i + 1, 63 - 2 * i, 64 - 2 * i})
            for (int32_t x = 18 - i; x <= 45 + i; ++x) setTilePixel(x, y, kClearedGrey, kClearedGrey, kClearedGrey);
    // The middle row, x from 2 to 61.
    for (int32_t x = 2; x <= 61; ++x) setTilePixel(x, 32, kClearedGrey, kClearedGrey, kClearedGrey);
    return true;
}

bool markTileBorder() {
    if (!editorTiles.bitmap1Loaded) return false;
    for (const TilePoint& point : tileBorderPixels()) darkenTilePixel(point.x, point.y);
    return true;
}

bool copyNeighbourSide(int32_t side) {
    if (!editorTiles.bitmap1Loaded || !editorTiles.bitmap2Loaded) return false;
    const NeighbourOffset offset = neighbourOffset(side);
    // Each side pixel of bitmap 1 takes the bitmap 2 pixel at that position shifted by the side's
    // offset.
    for (const TilePoint& point : tileSidePixels(side))
        copyBorderPixel(point.x + offset.dx, point.y + offset.dy, point.x, point.y);
    return true;
}

bool makeTileSeamless() {
    if (!editorTiles.bitmap1Loaded) return false;
    // The bottom edge is copied onto the top edge, so the opposite sides of the hexagon match.
    for (int32_t x = 15; x <= 48; ++x) copyTilePixel(x, 63, x, 1);
    const TilePoint corners[4][2] = {{{15, 63}, {62, 32}}, {{16, 63}, {63, 32}}, {{47, 63}, {0, 32}}, {{48, 63}, {1, 32}}};
    for (const auto& [from, to] : corners) copyTilePixel(from.x, from.y, to.x, to.y);
    for (int32_t i = 1; i <= 15; ++i) {
        for (int32_t a = i - 1; a <= i + 1; ++a) {
            // The lower-left side goes onto the upper-right side, and the lower-right side onto
            // the upper-left side.
            copyTilePixel(a, 2 * i + 31, a + 47, 2 * i);
            copyTilePixel(a, 2 * i + 32, a + 47, 2 * i + 1);
            copyTilePixel(a + 47, 63 - 2 * i, a, 32 - 2 * i);
            copyTilePixel(a + 47, 64 - 2 * i, a, 33 - 2 * i);
        }
    }
    return true;
}

bool saveTile(const char* path) {
    if (!editorTiles.bitmap1Loaded || !writeTile(path)) return false;
    showMessageBox(kEditorCaption, kConfirmation);
    return true;
}

bool writeTransitionTiles(const std::string& folder, const char* bitmap1Path, const char* bitmap2Path,
                          const std::function<void()>& drawn) {
    // Bitmap 1 is reloaded from its file for every mask, so each transition starts from the
    // unchanged tile rather than from the one before.
    if (!editorTiles.bitmap2Loaded) return false;
    const std::string name1 = entryNameFromPath(bitmap1Path);
    const std::string name2 = entryNameFromPath(bitmap2Path);
    // The masks 1 to 63 cover every non-empty combination of the six sides.
    for (int32_t mask = 1; mask <= 63; ++mask) {
        if (!loadTileBitmap(bitmap1Path, true)) return false;
        makeTransitionTile(mask);
        if (drawn) drawn();
        char name[512];
        // Two digits of the mask follow the names given by entryNameFromPath; for example, names a
        // and b with mask 7 give "a_zu_b07.bmp".
        std::snprintf(name, sizeof name, "%s_zu_%s%02d.bmp", name1.c_str(), name2.c_str(), mask);
        // The first failed write stops the run without the confirmation.
        if (!writeTile(folderFile(folder, name))) return false;
    }
    showMessageBox(kEditorCaption, kConfirmation);
    return true;
}

int32_t markBorderOfFolder(const std::string& folder, const std::function<void()>& drawn) {
    int32_t written = 0;
    for (const std::filesystem::path& file : bmpFilesIn(folder)) {
        // A file that does not load is skipped and not counted.
        if (!loadTileBitmap(file.string().c_str(), true)) continue;
        markTileBorder();
        if (drawn) drawn();
        // "stein.bmp" becomes "stein_r.bmp": "_r" before the last four characters.
        std::string name = file.filename().string();
        name.insert(name.size() - 4, "_r");
        // On a failed write, the count so far is returned without the confirmation.
        if (!writeTile((file.parent_path() / name).string())) return written;
        ++written;
    }
    showMessageBox(kEditorCaption, kConfirmation);
    return written;
}
