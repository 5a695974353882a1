// The model import: an ASE model file becomes one entry of DATA\Objects.dat,
// a scenery object, a building or a unit model. The textures come from the
// material grid of the last scan; unit textures that change with the player
// are stored as runs of four names tagged 1 to 4, and a face names a plain
// texture or the first name of its run.

#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"
#include "vedozerev/ase_support.h"

#include "platform/messagebox.h"

#include <memory>

namespace {

// Each player-dependent unit texture takes this many consecutive entries in the texture list, with
// tags 1 to 4, and findColourRun must match all four tag and name pairs.
constexpr uint8_t kColourRunLength = 4;
// Grid column that holds a material row's first texture name; a colour run reads this column and
// the three after it (3 to 6).
constexpr int32_t kFirstTextureColumn = 3;

// The payload texture index for each material and sub-material slot. It is zero-initialised, so a
// slot that buildTextureList skips keeps index 0.
struct TextureMap {
    int32_t index[kMaxMaterials][kMaxSubMaterials] = {};
};

// A row outside the grid yields a static empty string rather than an index into the grid, so the
// returned reference stays valid after the call; only the row is range-checked here.
const std::string& gridCell(const MaterialTables& tables, int32_t row, int32_t column) {
    static const std::string empty;
    if (row < 0 || static_cast<std::size_t>(row) >= tables.grid.size()) return empty;
    return tables.grid[row][column];
}

// Only entries tagged 0 can match, so a colour-run entry with the same name is never reused as a
// plain texture. Names compare case-insensitively.
int32_t findPlainTexture(const std::vector<ObjectTextureName>& list, const std::string& name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].tag == 0 && equalNoCase(list[i].name, name)) return static_cast<int32_t>(i);
    return -1;
}

// Tries every start position, not only multiples of four, and returns the first one where all four
// tag and name pairs match. For example, a list of 5 entries checks starts 0 and 1.
int32_t findColourRun(const std::vector<ObjectTextureName>& list, const ObjectTextureName (&run)[kColourRunLength]) {
    for (std::size_t i = 0; i + kColourRunLength <= list.size(); ++i) {
        bool same = true;
        for (uint8_t k = 0; k < kColourRunLength && same; ++k)
            same = list[i + k].tag == run[k].tag && equalNoCase(list[i + k].name, run[k].name);
        if (same) return static_cast<int32_t>(i);
    }
    return -1;
}

// The payload's texture names, each once, in the order the materials first
// use them, and the texture index of every material and sub-material.
void buildTextureList(bool unit, const MaterialTables& tables, std::vector<ObjectTextureName>& list, TextureMap& map) {
    // Materials at or beyond materialCount are never looked at.
    for (int32_t m = 0; m < tables.materialCount; ++m) {
        for (int32_t s = 0; s < kMaxSubMaterials; ++s) {
            const int32_t row = tables.materialTextureRows[m][s];
            // Row 0 means the slot has no texture, so its map entry stays 0.
            if (row == 0) continue;
            const std::string& base = gridCell(tables, row, kFirstTextureColumn);
            // For a unit, a material becomes a colour run only when its second name differs from
            // its first, case-insensitively. Equal names, and every material of a non-unit object,
            // go down the plain path.
            if (unit && !equalNoCase(gridCell(tables, row, kFirstTextureColumn + 1), base)) {
                ObjectTextureName run[kColourRunLength];
                for (uint8_t k = 0; k < kColourRunLength; ++k)
                    run[k] = {static_cast<uint8_t>(k + 1), gridCell(tables, row, kFirstTextureColumn + k)};
                int32_t found = findColourRun(list, run);
                if (found < 0) {
                    // A new run is appended whole, and the slot points at its tag-1 entry. For
                    // example, with 2 plain entries already in the list, the run fills 2 to 5 and
                    // the index is 2.
                    found = static_cast<int32_t>(list.size());
                    list.insert(list.end(), std::begin(run), std::end(run));
                }
                map.index[m][s] = found;
                continue;
            }
            // Plain textures are deduplicated case-insensitively, so each name is stored once
            // however many slots use it.
            int32_t found = findPlainTexture(list, base);
            if (found < 0) {
                found = static_cast<int32_t>(list.size());
                list.push_back({0, base});
            }
            map.index[m][s] = found;
        }
    }
}

// Reads one "*GEOMOBJECT" block into a part; on damage message names it.
bool readPart(AseText& ase, const TextureMap& map, const ModelImportOptions& options,
              const ProgressCallback& progress, ObjectPartRecord& part, std::string& message) {
    AseNode node;
    // All the readers advance the same ase, so calling them in this order is what keeps each one
    // on its part of the block.
    if (!readNodeNames(ase, node, message)) return false;
    if (progress) progress("Lese Objekt: " + node.name + std::string(19, ' '));
    if (!readNodeTransform(ase, node, message)) return false;

    const float origin[3] = {0, 0, 0};
    // A root node's mesh is read relative to the origin; any other node's mesh is read relative to
    // its own position.
    const float* pivot = node.root ? origin : node.position;
    AseMesh mesh;
    // readMesh reports no reason, so the message naming the part is composed here.
    if (!readMesh(ase, pivot, mesh)) {
        message = formatMessage("Objekt %s, Objekt laden", node.name.c_str());
        return false;
    }
    // With basisverschiebung set, a root node's keyframes use its position while its mesh still
    // uses the origin. In every other case both use the same pivot.
    const float* trackPivot = node.root && !options.basisverschiebung ? origin : node.position;
    AseKeyframes keyframes;
    bool animated = false;
    int32_t material = 0;
    if (!readNodeAnimationAndMaterial(ase, node, trackPivot, options.invertRotation, true, keyframes, animated,
                                      material, message))
        return false;
    // A face arrives holding its sub-material number and leaves holding the payload texture index.
    // For example, material 2 and sub-material 1 become map.index[2][1].
    for (ObjectFace& face : mesh.faces) face.material = map.index[material][face.material];

    part.name = node.name;
    part.parentName = node.parentName;
    for (int axis = 0; axis < 3; ++axis) part.pivot[axis] = pivot[axis];
    part.vertices = std::move(mesh.vertices);
    part.faces = std::move(mesh.faces);
    part.textureVertices = std::move(mesh.textureVertices);
    // Milliseconds are the last keyframe times kMillisecondsPerKeyframe. At zero no frames are
    // copied and animation stays empty.
    part.animationLength = keyframes.lastKeyFrame * kMillisecondsPerKeyframe;
    if (part.animationLength > 0)
        part.animation.assign(std::begin(keyframes.frames), std::end(keyframes.frames));
    return true;
}

// Why the writer would refuse what a model file can bring, in the editor's
// words; empty when it would not.
std::string germanReason(const ObjectPayload& object) {
    // The checks run in order and the first failure is returned: texture count, then part count,
    // then each part's names.
    if (object.textures.size() > 255)
        return formatMessage("das Modell braucht %zu Texturen, mehr als 255.", object.textures.size());
    if (object.parts.size() > kMaxObjectParts)
        return formatMessage("das Modell hat %zu Objekte, mehr als %zu.", object.parts.size(), kMaxObjectParts);
    for (std::size_t i = 0; i < object.parts.size(); ++i) {
        const ObjectPartRecord& part = object.parts[i];
        // The part number in the message counts from 1.
        if (part.name.empty()) return formatMessage("das %zu. Objekt hat keinen Namen.", i + 1);
        // Both the part's own name and its parent's name must fit within kPartNameMax.
        for (const std::string* name : {&part.name, &part.parentName}) {
            if (name->size() > kPartNameMax)
                return formatMessage("der Name \"%s\" ist l\xE4nger als %zu Zeichen.", name->c_str(), kPartNameMax);
        }
    }
    return "";
}

}  // namespace

bool buildModelPayload(std::span<const uint8_t> bytes, int32_t objectKind, const MaterialTables& tables,
                       const ModelImportOptions& options, const ProgressCallback& progress,
                       std::vector<uint8_t>& payload) {
    // A kind outside the range unit to scenery fails without any message.
    if (objectKind < objectKindUnit || objectKind > objectKindScenery) return false;
    const bool unit = objectKind == objectKindUnit;
    ObjectPayload object;
    object.level = unit ? objectLevelUnit : objectLevelPlain;
    auto map = std::make_unique<TextureMap>();
    // The texture map must exist before any part is read, because readPart remaps face materials
    // through it.
    buildTextureList(unit, tables, object.textures, *map);

    AseText ase{bytes};
    std::string line;
    std::string message;
    while (skipToKey(ase, "*GEOMOBJECT", line)) {
        // The part is added before it is read; on failure the whole object is discarded anyway.
        if (!readPart(ase, *map, options, progress, object.parts.emplace_back(), message)) {
            // When the failure came from an overlong line, this message box is skipped.
            if (!refusedForLongLine(ase)) showEditorMessage(message);
            return false;
        }
    }
    // An overlong line can also end the scan without a failed part, so it is checked again here.
    if (refusedForLongLine(ase)) return false;
    // The game builds a model from its first part, which must hang below
    // "welt": anything else would be stored and then refused by the game.
    if (!object.parts.empty() && !equalNoCase(object.parts.front().parentName, "welt")) {
        const ObjectPartRecord& first = object.parts.front();
        showEditorMessage(formatMessage("Objekt %s h\xE4ngt an \"%s\" statt an \"welt\": das Modell wird nicht aufgenommen.",
                                        first.name.c_str(), first.parentName.c_str()));
        return false;
    }

    std::vector<uint8_t> built;
    std::string reason = germanReason(object);
    // The writer runs only when germanReason found nothing; if it then fails, it fills reason
    // itself.
    if (!reason.empty() || !writeObjectPayload(object, built, &reason)) {
        showEditorMessage("Objekt kann nicht gespeichert werden: " + reason);
        return false;
    }
    // The caller's payload changes only on success.
    payload = std::move(built);
    return true;
}

bool importModel(const char* modelPath, int32_t objectKind, const MaterialTables& tables,
                 const ModelImportOptions& options, const ProgressCallback& progress) {
    std::vector<uint8_t> ase;
    if (!readAseFile(modelPath, ase)) return false;
    std::vector<uint8_t> payload;
    if (!buildModelPayload(ase, objectKind, tables, options, progress, payload)) return false;
    if (progress) progress("Packe Daten" + std::string(24, ' '));
    // The entry is stored under the model's path with the object kind as its archive type.
    if (!appendArchiveEntry(kObjectArchive, payload, modelPath, objectKind)) return false;
    showMessageBox(kEditorCaption, kConfirmation);
    // The archive is rescanned after the entry is appended, so the object directory lists the new
    // model.
    rescanObjectArchive();
    return true;
}
