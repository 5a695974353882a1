// The pictures of the model textures, drawn from a few patterns (armour
// plates, noise, bark, leaves, rock, walls, roofs) over a base colour, and
// written as the 24-bit BMP files the editor's texture import loads. Player
// colour textures are drawn once per player colour.

#include "content/tool/models_build.h"

#include "content/tool/content_build.h"
#include "vedozerev/vedozerev.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace models {

namespace {

// Blue, green, red and yellow: the colours of players 0 to 3.
constexpr uint8_t kPlayerColours[4][3] = {{45, 75, 185}, {50, 140, 55}, {175, 45, 40}, {205, 180, 45}};

// The pattern words readTextureList accepts. "rauschen" has no branch of its own in shade, so it
// takes the generic noise at the end.
const char* const kPatterns[] = {"platten", "rauschen", "rinde", "laub", "fels", "mauer", "dach"};

// A fixed value 0 to 1 for every lattice point and seed.
float lattice(int32_t x, int32_t y, uint32_t seed) {
    // Multiplies of unsigned values wrap modulo 2^32 with defined behaviour, so negative
    // coordinates cast to uint32_t still hash to fixed values.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits over 65535 give 0 to 1 inclusive: 0 maps to 0.0 and 0xffff maps to 1.0.
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

// Smooth noise with a cell of the given size that tiles over the picture.
float smoothNoise(int32_t x, int32_t y, int32_t cell, int32_t size, uint32_t seed) {
    // This is the number of lattice cells across the picture, at least 1 so the modulo in `at`
    // never takes zero. For example, size 64 with cell 16 gives 4.
    const int32_t cells = std::max(1, size / cell);
    const float fx = static_cast<float>(x) / static_cast<float>(cell);
    const float fy = static_cast<float>(y) / static_cast<float>(cell);
    const int32_t x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    // Wrapping the lattice index makes the cell past the right edge reuse column 0, so the noise
    // tiles. With size 64 and cell 16, x 63 has x0 3, and x0+1 = 4 wraps to 0.
    auto at = [&](int32_t cx, int32_t cy) { return lattice(cx % cells, cy % cells, seed); };
    // Bilinear blend: first across x on the top and bottom lattice rows, then across y between
    // them.
    const float top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
    const float bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

// FNV-1a hash of the name, so a texture's pattern depends only on its name and comes out the same
// on every build.
uint32_t seedOf(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// The brightness factor of a pixel, about 1, and whether it is a window.
float shade(const std::string& pattern, int32_t x, int32_t y, int32_t size, uint32_t seed, bool& window) {
    window = false;
    // Per-pixel grain from -0.5 to 0.5, added in small amounts by every pattern.
    const float fine = lattice(x, y, seed) - 0.5f;
    if (pattern == "platten") {
        // Panels are at least 8 pixels. With size 64 they are 16, with a dark seam on each panel's
        // first row and column, and bright rivets 3 pixels in from the corners (px or py of 3 or
        // 13).
        const int32_t panel = std::max(8, size / 4);
        const int32_t px = x % panel, py = y % panel;
        if (px == 0 || py == 0) return 0.55f;
        if ((px == 3 || px == panel - 3) && (py == 3 || py == panel - 3)) return 1.35f;
        return 0.9f + 0.2f * smoothNoise(x, y, panel / 2, size, seed) + 0.08f * fine;
    }
    if (pattern == "rinde") {
        // The sine of x draws vertical grooves; the noise added to its phase makes them wander.
        const float groove = std::sin(static_cast<float>(x) * 0.8f + 3 * smoothNoise(x, y, 8, size, seed));
        return 0.7f + 0.25f * groove + 0.1f * fine;
    }
    if (pattern == "laub") return 0.6f + 0.6f * smoothNoise(x, y, 4, size, seed) + 0.15f * fine;
    if (pattern == "fels") {
        const float broad = smoothNoise(x, y, 16, size, seed) * 0.6f + smoothNoise(x, y, 4, size, seed + 1) * 0.4f;
        return 0.65f + 0.6f * broad + 0.1f * fine;
    }
    if (pattern == "mauer") {
        // Four window cells across the picture. With size 64 the cell is 16, and pixels with cx
        // and cy from 4 to 11 are window.
        const int32_t cell = size / 4;
        const int32_t cx = x % cell, cy = y % cell;
        window = cx >= cell / 4 && cx < cell * 3 / 4 && cy >= cell / 4 && cy < cell * 3 / 4;
        return 0.9f + 0.15f * smoothNoise(x, y, 8, size, seed) + 0.06f * fine;
    }
    if (pattern == "dach") {
        const int32_t row = std::max(4, size / 8);
        // Odd rows shift their joints by half a tile, staggering the shingles. Each row brightens
        // toward its larger y.
        const int32_t shift = (y / row) % 2 == 0 ? 0 : row / 2;
        if (y % row == 0 || (x + shift) % row == 0) return 0.6f;
        return 0.85f + 0.25f * static_cast<float>(y % row) / static_cast<float>(row) + 0.06f * fine;
    }
    return 0.85f + 0.3f * smoothNoise(x, y, 8, size, seed) + 0.1f * fine;
}

// Factors above 1 can push a product past 255 (205 × 1.35 ≈ 277), so the clamp saturates before
// the cast.
uint8_t channel(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

}  // namespace

bool readTextureList(const std::filesystem::path& path, std::vector<TextureSource>& textures, std::string& error) {
    textures.clear();
    return readWordLines(path, error, [&](const std::vector<std::string>& words) {
        TextureSource texture;
        texture.name = words[0];
        // The player form is exactly NAME SIZE PATTERN spieler; the plain form has six words
        // ending in R G B.
        const bool player = words.size() == 4 && words[3] == "spieler";
        // A power of two has one bit set: 64 & 63 is 0, while 48 & 47 is 32, which is refused.
        bool ok = (player || words.size() == 6) && parseInteger(words[1], texture.size) && texture.size >= 8 &&
                  texture.size <= 256 && (texture.size & (texture.size - 1)) == 0 &&
                  std::find(std::begin(kPatterns), std::end(kPatterns), words[2]) != std::end(kPatterns);
        if (ok) texture.pattern = words[2];
        // The name must be a player-colour name exactly when the line uses the spieler form.
        ok = ok && player == isPlayerColourName(texture.name);
        // Player textures skip the colours and keep the default, because texturePicture takes
        // kPlayerColours for them.
        for (int c = 0; ok && !player && c < 3; ++c) {
            int32_t value = 0;
            ok = parseInteger(words[3 + c], value) && value >= 0 && value <= 255;
            texture.colour[c] = static_cast<uint8_t>(value);
        }
        if (!ok) {
            error = "NAME SIZE PATTERN R G B, or NAME_blau SIZE PATTERN spieler; the size a power of two 8 to 256";
            return false;
        }
        textures.push_back(texture);
        return true;
    });
}

// A name counts as player-colour when renaming it for player 1 changes it.
bool isPlayerColourName(const std::string& name) { return playerColourName(name, 1) != name; }

std::array<std::string, 4> playerColourNames(const std::string& name) {
    return {name, playerColourName(name, 1), playerColourName(name, 2), playerColourName(name, 3)};
}

std::vector<uint8_t> texturePicture(const TextureSource& texture, int32_t player) {
    const int32_t size = texture.size;
    const uint32_t seed = seedOf(texture.name);
    // player indexes kPlayerColours directly, so it must be -1 or 0 to 3.
    const uint8_t* colour = player >= 0 ? kPlayerColours[player] : texture.colour;
    // Rows bottom row first, as the BMP file stores them.
    std::vector<uint8_t> out;
    for (int32_t row = size - 1; row >= 0; --row) {
        for (int32_t x = 0; x < size; ++x) {
            bool window = false;
            const float factor = shade(texture.pattern, x, row, size, seed, window);
            if (window) {
                // Window pixels get a fixed dark tone whatever the base colour.
                out.insert(out.end(), {channel(70 * factor), channel(55 * factor), channel(40 * factor)});
                continue;
            }
            // BMP pixels are stored blue, green, red, hence colour[2] first.
            out.push_back(channel(colour[2] * factor));
            out.push_back(channel(colour[1] * factor));
            out.push_back(channel(colour[0] * factor));
        }
    }
    // size is a power of two of at least 8, so each row of size × 3 bytes is already a multiple of
    // 4.
    return bmpFileBytes(size, size, out);
}

}  // namespace models
