// Loading a 3D object from DATA\Objects.dat: its entry found by kind and
// name, its textures loaded into effect slots (the variant of the player's
// colour where a texture has them), its parts built into a tree, the loading
// screen moved on part by part.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/files.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules_calls.h"

namespace {

constexpr const char* kObjectArchive = "DATA\\Objects.dat";
// A progressFrom at or below this value turns off the loading-screen updates in partBuilt.
constexpr float kLoadingScreenOff = -0.9f;

// A null buffer or a non-positive size makes this a no-op; vsnprintf cuts longer text to the
// buffer and terminates it.
void setText(char* errorText, int32_t errorTextSize, const char* format, ...) {
    if (!errorText || errorTextSize <= 0) return;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(errorText, static_cast<std::size_t>(errorTextSize), format, arguments);
    va_end(arguments);
}

// The file is opened and closed at once, only so that a missing archive gets its own message
// before any unpacking.
bool archiveOpens(const char* path) {
    std::FILE* file = std::fopen(resolvePathNoCase(path).c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// The texture slot of each material: the first texture of a player-colour
// run stands for the run and takes the player's variant; slot 100 where no
// texture was loaded.
bool loadMaterialSlots(const ObjectPayload& payload, const char* name, int32_t playerColour, int32_t textureKind,
                       std::vector<int32_t>& slots, char* errorText, int32_t errorTextSize) {
    // There is always at least one slot, so material 0 has an entry even when the payload lists no
    // textures; every slot starts at kFirstEffectSlot.
    slots.assign(std::max<std::size_t>(payload.textures.size(), 1), kFirstEffectSlot);
    for (std::size_t i = 0; i < payload.textures.size(); ++i) {
        const ObjectTextureName& texture = payload.textures[i];
        // A tag of 0 marks a plain texture, loaded into its own material's slot.
        if (texture.tag == 0) {
            slots[i] = loadEffectTexture(texture.name.c_str(), textureKind);
            if (slots[i] >= 0) continue;
            setText(errorText, errorTextSize, "object %s, can't load Textur %s 2", name, texture.name.c_str());
            return false;
        }
        if (texture.tag != playerColour + 1) continue;
        // Only the variant whose tag is playerColour + 1 is loaded. For example, with playerColour
        // 2 the tag-3 texture at index 7 fills slot 5, the run's first index.
        const std::size_t first = i - std::size_t(playerColour);
        slots[first] = loadEffectTexture(texture.name.c_str(), textureKind);
        if (slots[first] >= 0) continue;
        setText(errorText, errorTextSize, "object %s, can't load Textur %s", name, texture.name.c_str());
        return false;
    }
    return true;
}

}  // namespace

// The steps run in order: find the entry, check that the archive opens, unpack and parse, load the
// textures, build the tree. Each failure returns nullptr with errorText set.
ObjectPart* loadObject(const char* name, char* errorText, int32_t errorTextSize, int32_t playerColour,
                       int32_t objectKind, int32_t textureKind, int32_t durations[7], float progressFrom,
                       float progressTo) {
    const ArchiveDirectory& directory = archiveDirectories.objectDirectory;
    const int32_t entry = findArchiveEntry(directory, objectKind, name);
    if (entry < 0) {
        setText(errorText, errorTextSize, "can't find object %s in database", name);
        return nullptr;
    }
    if (!archiveOpens(kObjectArchive)) {
        setText(errorText, errorTextSize, "can't open file %s", kObjectArchive);
        return nullptr;
    }
    std::vector<uint8_t> contents;
    ObjectPayload payload;
    if (!unpackArchiveEntry(kObjectArchive, directory.records[entry], contents) ||
        !readObjectPayload(contents, payload)) {
        setText(errorText, errorTextSize, "object %s, can't unpack", name);
        return nullptr;
    }
    std::vector<int32_t> slots;
    if (!loadMaterialSlots(payload, name, playerColour, textureKind, slots, errorText, errorTextSize)) return nullptr;

    // Progress counts the header and then each built part's bytes. With progressFrom 0.2,
    // progressTo 0.4, 1000 bytes and 500 consumed, the screen shows 0.3.
    std::size_t consumed = objectHeaderBytes(payload);
    const float total = static_cast<float>(contents.size());
    auto partBuilt = [&](const ObjectPartRecord& part) {
        consumed += objectPartBytes(part);
        if (progressFrom <= kLoadingScreenOff) return;
        // errorText doubles as the caption buffer, so after a successful load it holds this
        // caption.
        setText(errorText, errorTextSize, "load object %s", name);
        if (renderCalls.showLoadingScreen)
            renderCalls.showLoadingScreen(progressFrom + float(consumed) / total * (progressTo - progressFrom),
                                          errorText);
    };
    // buildObjectTree calls partBuilt once for each part it builds, so the progress grows with the
    // parts.
    return buildObjectTree(payload, name, kObjectArchive, slots, durations, errorText, errorTextSize, partBuilt);
}
