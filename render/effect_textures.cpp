// Textures loaded by name from DATA\Textures.dat into the effect slots, each
// once per game: effect pictures and the textures of 3D objects. The slot
// keeps the pixels and uploads when it is next drawn.

#include <cstdio>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "datafiles/name_order.h"
#include "render/render.h"
#include "rules/rules.h"
#include "render/render_state.h"

EffectTextureCache effectTextureCache;

// A negative index from findArchiveEntry means the archive has no such entry. why is optional;
// when it is given, it receives a readable reason, naming the archive and picture, on every
// failure.
bool readTextureEntry(const char* name, int32_t kind, TexturePayload& texture, std::string* why) {
    constexpr const char* kTextureArchive = "DATA\\Textures.dat";
    const ArchiveDirectory& directory = archiveDirectories.textureDirectory;
    const int32_t entry = findArchiveEntry(directory, kind, name);
    if (entry < 0) {
        if (why) *why = std::string(kTextureArchive) + " holds no picture " + name;
        return false;
    }
    std::vector<uint8_t> contents;
    std::string error;
    if (unpackArchiveEntry(kTextureArchive, directory.records[entry], contents, &error) &&
        readTexturePayload(contents, texture, &error))
        return true;
    if (why) *why = std::string(kTextureArchive) + ", " + name + ": " + error;
    return false;
}

// Packs the separate channels into RGBA bytes and flips the rows. With height 4, output row 0
// takes source row 3. A pixel whose red, green and blue are all zero gets alpha 0 whatever its
// stored alpha. A zero-sized texture gives an empty vector.
std::vector<uint8_t> slotPixels(const TexturePayload& texture) {
    const std::size_t width = texture.width, height = texture.height;
    std::vector<uint8_t> pixels(width * height * 4);
    for (std::size_t row = 0; row < height; ++row) {
        const std::size_t source = (height - 1 - row) * width;
        uint8_t* out = &pixels[row * width * 4];
        for (std::size_t column = 0; column < width; ++column, out += 4) {
            out[0] = texture.red[source + column];
            out[1] = texture.green[source + column];
            out[2] = texture.blue[source + column];
            out[3] = (out[0] | out[1] | out[2]) ? texture.alpha[source + column] : 0;
        }
    }
    return pixels;
}

// The used size equals the full size. dirty tells the slot to upload the new pixels when it is
// next drawn.
void storePicture(WindowTextur& slot, std::vector<uint8_t> pixels, int32_t width, int32_t height) {
    slot.pixels = std::move(pixels);
    slot.width = slot.usedWidth = width;
    slot.height = slot.usedHeight = height;
    slot.dirty = 1;
}

namespace {

bool loadIntoSlot(const char* name, int32_t kind, WindowTextur& slot) {
    TexturePayload texture;
    if (!readTextureEntry(name, kind, texture)) return false;
    storePicture(slot, slotPixels(texture), static_cast<int32_t>(texture.width), static_cast<int32_t>(texture.height));
    return true;
}

// Looks up the cache by kind and by name without regard to case, and returns the slot that entry
// already holds. New entries take consecutive slots from kFirstEffectSlot, so the third new entry
// lands on kFirstEffectSlot + 2. A full cache, or a slot that would reach
// hexShadowState.nextShadowSlot, gives -1.
int32_t loadEffect(const char* name, int32_t kind, bool keepSlot) {
    EffectTextureCache& cache = effectTextureCache;
    for (int32_t i = 0; i < cache.count; ++i) {
        const TextureCacheEntry& entry = cache.entries[i];
        if (entry.kind == kind && compareNamesNoCase(entry.name, name) == 0) return entry.slot;
    }
    const int32_t slot = kFirstEffectSlot + cache.count;
    if (cache.count == kEffectCacheSize || slot >= hexShadowState.nextShadowSlot) return -1;
    WindowTextur& texture = textureTable.windowTextures[slot];
    if (!loadIntoSlot(name, kind, texture)) {
        // Without keepSlot a failure is not cached, so a later call tries the name again.
        if (!keepSlot) return -1;
        // With keepSlot the slot is emptied and cached anyway. That reserves its number and stops
        // the name from being retried.
        texture = WindowTextur{};
    }
    TextureCacheEntry& entry = cache.entries[cache.count++];
    // Names longer than entry.name are cut to fit, with a terminator.
    std::snprintf(entry.name, sizeof entry.name, "%s", name);
    entry.slot = slot;
    entry.kind = kind;
    return slot;
}

}  // namespace

int32_t loadEffectTexture(const char* name, int32_t kind) { return loadEffect(name, kind, false); }

int32_t loadFixedEffectTexture(const char* name, int32_t kind) { return loadEffect(name, kind, true); }

namespace {

struct EffectTexture {
    const char* name;
    int32_t kind;
};
// The order of this list fixes the slots: on an empty cache the first entry lands on
// kFirstEffectSlot and each next one on the slot after.
constexpr EffectTexture kEffectTextures[] = {
    {"CHROMIC2", textureKindOther}, {"connect", textureKindOther}, {"grau", textureKindUnit},
    {"grau0", textureKindUnit},     {"wasser_surface", textureKindGround}, {"schnee", textureKindOther},
    {"regen", textureKindOther},    {"feuer", textureKindOther},   {"smoke", textureKindOther},
    {"weiss", textureKindOther},    {"schuss", textureKindOther},  {"explosion", textureKindOther},
};
}  // namespace

void loadFixedEffectTextures() {
    for (const EffectTexture& effect : kEffectTextures) {
        // A missing one keeps its slot, so the later ones stay where the
        // renderers look for them.
        if (textureTable.windowTextures[loadFixedEffectTexture(effect.name, effect.kind)].pixels.empty()) {
            char line[120];
            std::snprintf(line, sizeof line, "Effekttextur %s fehlt.\n", effect.name);
            // A missing texture is only logged, so the game goes on without it.
            writeLog(line);
        }
    }
}
