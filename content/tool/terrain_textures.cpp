// The terrain textures: 64 x 64 ground pictures made by one of a few
// patterns from a base colour, as content/textures/terrain.txt lists them.
// Every hex is drawn with its own copy of the tile, so the patterns keep
// away from the edges only where the game blends neighbours anyway.

#include "content/tool/texture_content.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vedozerev/vedozerev.h"

namespace {

constexpr int kTileSize = 64;

// One entry of terrain.txt: a name, a terrain kind from 0 to 15, a pattern, and red, green and
// blue from 0 to 255.
struct TerrainTexture {
    std::string name;
    int kind = 0;
    std::string pattern;
    int red = 0;
    int green = 0;
    int blue = 0;
};

// The patterns readTerrainList accepts. terrainTile draws soil, sand and snow with one shared
// shade.
const std::set<std::string> kPatterns = {"grass", "soil", "sand",   "snow", "woods",    "rough", "road",
                                         "cobbles", "concrete", "rubble", "water", "rock", "ash"};

// Clamps to 4..255, so no channel drops below 4; the cast truncates any fraction.
uint8_t channel(float value) { return static_cast<uint8_t>(std::clamp(value, 4.0f, 255.0f)); }

bool readTerrainList(const std::filesystem::path& path, std::vector<TerrainTexture>& textures) {
    std::ifstream file(path);
    if (!file) {
        contentError("cannot read " + path.string());
        return false;
    }
    std::string line;
    std::set<std::string> names;
    // number counts every line from 1, blank and comment lines included, so error messages point
    // at the right line.
    for (int number = 1; std::getline(file, line); ++number) {
        const std::size_t comment = line.find('#');
        // Everything from '#' on is dropped; a line left empty or blank yields no name and is
        // skipped.
        if (comment != std::string::npos) line.erase(comment);
        std::istringstream fields(line);
        TerrainTexture texture;
        if (!(fields >> texture.name)) continue;
        std::string rest;
        // All five fields must parse and nothing may follow: in "a 3 grass 10 20 30 x" the x is
        // read into rest, and the line fails.
        const bool complete = static_cast<bool>(fields >> texture.kind >> texture.pattern >> texture.red >>
                                                texture.green >> texture.blue) &&
                              !(fields >> rest);
        const auto inByte = [](int value) { return value >= 0 && value <= 255; };
        // A name already seen also fails, so every name in the list is unique.
        if (!complete || texture.kind < 0 || texture.kind > 15 || !kPatterns.count(texture.pattern) ||
            !inByte(texture.red) || !inByte(texture.green) || !inByte(texture.blue) ||
            !names.insert(texture.name).second) {
            contentError(path.string() + ":" + std::to_string(number) +
                         ": expected a new name, a terrain kind 0 to 15, a known pattern and red, green, blue 0 to 255");
            return false;
        }
        textures.push_back(texture);
    }
    return true;
}

// The base colour scaled per pixel by the pattern's brightness.
QImage shadedTile(const TerrainTexture& texture, uint32_t seed, float (*shade)(int x, int y, uint32_t seed)) {
    QImage image(kTileSize, kTileSize, QImage::Format_ARGB32);
    for (int y = 0; y < kTileSize; ++y)
        for (int x = 0; x < kTileSize; ++x) {
            const float value = shade(x, y, seed);
            image.setPixel(x, y, qRgb(channel(texture.red * value), channel(texture.green * value),
                                      channel(texture.blue * value)));
        }
    return image;
}

float grassShade(int x, int y, uint32_t seed) {
    const float patches = tiledFractalNoise(x, y, kTileSize, 4, seed);
    const float blades = hashUnit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 1);
    // Patches give 0.75 to 1.15. The per-pixel hash lightens about 10% of pixels as blades and
    // darkens about 6%.
    return 0.75f + 0.4f * patches + (blades > 0.9f ? 0.18f : 0.0f) - (blades < 0.06f ? 0.15f : 0.0f);
}

float softShade(int x, int y, uint32_t seed) {
    // Gentle mottling from 0.82 to 1.2, with slight per-pixel grain.
    return 0.82f + 0.3f * tiledFractalNoise(x, y, kTileSize, 8, seed) +
           0.08f * hashUnit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 2);
}

float woodsShade(int x, int y, uint32_t seed) {
    // Leaf litter with the dark shadows of crowns.
    const float crowns = tiledNoise(x, y, kTileSize, 4, seed + 3);
    // Wherever the coarse crown noise is below 0.35, the litter is darkened by 0.25.
    return 0.7f + 0.35f * tiledFractalNoise(x, y, kTileSize, 8, seed) - (crowns < 0.35f ? 0.25f : 0.0f);
}

float roughShade(int x, int y, uint32_t seed) {
    // Period 16 gives 4-pixel cells. Stone noise above 0.72 brightens by 0.35, and below 0.2 it
    // darkens by 0.2.
    const float stones = tiledNoise(x, y, kTileSize, 16, seed + 4);
    return 0.75f + 0.3f * tiledFractalNoise(x, y, kTileSize, 8, seed) + (stones > 0.72f ? 0.35f : 0.0f) -
           (stones < 0.2f ? 0.2f : 0.0f);
}

// Asphalt: fine grit with light stones, worn lanes a little lighter than
// the dark, freshly tarred patches, and thin black cracks.
float roadShade(int x, int y, uint32_t seed) {
    const float grit = hashUnit(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed);
    const float wear = tiledNoise(x, y, kTileSize, 4, seed + 5);
    const float patch = tiledNoise(x, y, kTileSize, 8, seed + 8);
    // The distance of the noise from its midpoint is near zero only along thin contours, and those
    // contours become the cracks.
    const float crack = std::abs(tiledFractalNoise(x, y, kTileSize, 4, seed + 9) - 0.5f);
    float value = 0.82f + 0.1f * grit + 0.18f * wear;
    // Only the top 4% of grit values become light stones.
    if (grit > 0.96f) value += 0.3f;
    if (patch > 0.78f) value -= 0.22f;
    if (crack < 0.012f) value -= 0.35f;
    return value;
}

float cobblesShade(int x, int y, uint32_t seed) {
    const int row = y / 8;
    // Stones are 8 pixels square, and odd rows are shifted by 4 pixels so the joints are
    // staggered.
    const int column = (x + (row % 2) * 4) / 8;
    // The first row and first column of each stone are joints, shaded 0.55. Each stone gets one
    // hashed brightness.
    const bool joint = y % 8 == 0 || (x + (row % 2) * 4) % 8 == 0;
    const float stone = 0.85f + 0.25f * hashUnit(static_cast<uint32_t>(column), static_cast<uint32_t>(row), seed);
    return joint ? 0.55f : stone + 0.05f * tiledNoise(x, y, kTileSize, 8, seed + 6);
}

float concreteShade(int x, int y, uint32_t seed) {
    // Seams every 32 pixels: on a 64-pixel tile they fall at 0 and 32 in each direction.
    const bool seam = x % 32 == 0 || y % 32 == 0;
    return (seam ? 0.7f : 0.92f) + 0.12f * tiledFractalNoise(x, y, kTileSize, 8, seed);
}

float rubbleShade(int x, int y, uint32_t seed) {
    // Blocks 6 wide and 5 high, each with one hashed brightness. The last column and the last row
    // of blocks are 4 pixels across.
    const float blocks = hashUnit(static_cast<uint32_t>(x / 6), static_cast<uint32_t>(y / 5), seed);
    return 0.6f + 0.5f * blocks + 0.15f * tiledNoise(x, y, kTileSize, 8, seed + 7);
}

float waterShade(int x, int y, uint32_t seed) {
    // Diagonal bands with a period of 16 pixels along x and 8 along y, bent by up to 4 radians of
    // noise. The shade stays between 0.7 and 1.0.
    const double ripple = std::sin((x + 2.0 * y) * 3.14159265358979 / 16.0 + 4.0 * tiledNoise(x, y, kTileSize, 4, seed));
    return static_cast<float>(0.85 + 0.15 * ripple);
}

float rockShade(int x, int y, uint32_t seed) {
    // Noise near its midpoint gives the dark lines and far from it the bright faces, for a shade
    // from 0.6 to 1.2.
    const float ridges = std::abs(tiledFractalNoise(x, y, kTileSize, 4, seed) - 0.5f) * 2.0f;
    return 0.6f + 0.6f * ridges;
}

float ashShade(int x, int y, uint32_t seed) {
    return 0.6f + 0.6f * tiledFractalNoise(x, y, kTileSize, 8, seed);
}

QImage terrainTile(const TerrainTexture& texture, uint32_t seed) {
    const std::string& pattern = texture.pattern;
    if (pattern == "grass") return shadedTile(texture, seed, grassShade);
    if (pattern == "woods") return shadedTile(texture, seed, woodsShade);
    if (pattern == "rough") return shadedTile(texture, seed, roughShade);
    if (pattern == "road") return shadedTile(texture, seed, roadShade);
    if (pattern == "cobbles") return shadedTile(texture, seed, cobblesShade);
    if (pattern == "concrete") return shadedTile(texture, seed, concreteShade);
    if (pattern == "rubble") return shadedTile(texture, seed, rubbleShade);
    if (pattern == "water") return shadedTile(texture, seed, waterShade);
    if (pattern == "rock") return shadedTile(texture, seed, rockShade);
    if (pattern == "ash") {
        QImage image = shadedTile(texture, seed, ashShade);
        // A few embers still glowing.
        for (int ember = 0; ember < 6; ++ember) {
            // Each ember sits 8 to 56 pixels in from the edges, at a spot hashed from its index
            // and the seed, so it repeats on every build.
            const int x = 8 + static_cast<int>(hashUnit(static_cast<uint32_t>(ember), 1, seed) * 48);
            const int y = 8 + static_cast<int>(hashUnit(static_cast<uint32_t>(ember), 2, seed) * 48);
            image.setPixel(x, y, qRgb(200, 70, 20));
        }
        return image;
    }
    return shadedTile(texture, seed, softShade);  // soil, sand, snow
}

}  // namespace

bool buildTerrainTextures(const ContentBuild& build, const std::filesystem::path& scratch) {
    std::vector<TerrainTexture> textures;
    if (!readTerrainList(build.sourceDir / "textures" / "terrain.txt", textures)) return false;
    // Each texture takes the next seed from 100 in list order, so reordering terrain.txt changes
    // the noise of every later tile.
    uint32_t seed = 100;
    for (const TerrainTexture& texture : textures)
        if (!importPicture(scratch, terrainTile(texture, seed++), texture.name, textureTypeGround)) return false;
    return true;
}
