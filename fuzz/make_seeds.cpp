// Writes the starting inputs of every fuzz target, made by the project's own
// writers, into <root>/<reader>/.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "platform/files.h"
#include "rules/unit_record.h"

namespace {

bool put(const std::filesystem::path& folder, const char* name, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(folder);
    return writeFileAtomically((folder / name).string(), bytes);
}

TexturePayload smallTexture() {
    TexturePayload texture;
    texture.width = 4;
    texture.height = 2;
    for (uint8_t i = 0; i < 8; ++i) {
        texture.blue.push_back(i);
        texture.green.push_back(static_cast<uint8_t>(i * 3));
        texture.red.push_back(static_cast<uint8_t>(255 - i));
        texture.alpha.push_back(128);
    }
    return texture;
}

ObjectPartRecord trianglePart(const char* name, const char* parent, int32_t material) {
    ObjectPartRecord part;
    part.name = name;
    part.parentName = parent;
    part.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    part.textureVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    part.faces = {ObjectFace{{0, 1, 2}, material, {0, 1, 2}, {1, -1, -1, -1}}};
    return part;
}

// A unit model with a player-colour run, an animated part, an appendix
// animation and a firing point; and a plain scenery object.
ObjectPayload unitModel() {
    ObjectPayload model;
    model.level = objectLevelFiring;
    model.textures = {{1, "rot"}, {2, "blau"}, {3, "gruen"}, {4, "gelb"}, {0, "metall"}};
    model.parts.push_back(trianglePart("rumpf", "welt", 4));
    ObjectPartRecord torso = trianglePart("torso", "rumpf", 0);
    torso.animationLength = 66;
    torso.animation.assign(kKeyframesPerAnimation, Keyframe{1, 2, 3, 4, 5, 6});
    model.parts.push_back(torso);
    PartAnimation walk;
    walk.partName = "torso";
    walk.slot = 1;
    walk.frames.assign(kKeyframesPerAnimation, Keyframe{});
    model.animations.push_back(walk);
    model.firingPoints = {SchiessDat{100, 3, 1, 1, 2, 3}};
    return model;
}

UnitRecord seedDesign(const char* name, int32_t kind, int32_t tonnage, int32_t techBase) {
    UnitRecord unit{};
    std::snprintf(unit.typeName, sizeof unit.typeName, "%s", name);
    unit.kind = kind;
    unit.tonnage = tonnage;
    unit.techBase = techBase;
    for (int l = 0; l < kLocationCount; ++l) unit.structure[l] = 3 + l;
    for (int a = 0; a < kArmourLocationCount; ++a) unit.armour[a] = 5 + a;
    unit.slots[kLocRightTorso][0] = {35, 0};
    unit.slots[kLocRightTorso][1] = {181, 3};
    unit.slots[kLocLeftTorso][0] = {170, 4};
    return unit;
}

ObjectPayload sceneryObject() {
    ObjectPayload object;
    object.textures = {{0, "holz"}};
    object.parts.push_back(trianglePart("baum", "welt", 0));
    return object;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 1;
    }
    const std::filesystem::path root = argv[1];
    bool ok = true;

    std::vector<uint8_t> texture;
    ok &= writeTexturePayload(smallTexture(), texture);
    ok &= put(root / "texture_payload", "small", texture);

    std::vector<uint8_t> unit, scenery;
    ok &= writeObjectPayload(unitModel(), unit);
    ok &= writeObjectPayload(sceneryObject(), scenery);
    ok &= put(root / "object_payload", "unit", unit);
    ok &= put(root / "object_payload", "scenery", scenery);

    // The archive target's first byte picks the directory: even for textures
    // and objects, odd for sounds.
    std::vector<uint8_t> archive = {0};
    ok &= writeArchiveEntry(textureKindOther, "knopf", texture, archive);
    ok &= writeArchiveEntry(objectKindUnit, "Mech", unit, archive);
    ok &= writeArchiveEntry(objectKindScenery, "baum", scenery, archive);
    ok &= put(root / "archive", "textures_objects", archive);
    std::vector<uint8_t> sounds = {1};
    const std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    ok &= writeArchiveEntry(kNoArchiveType, "boom", wave, sounds);
    ok &= writeArchiveEntry(kNoArchiveType, "Applaus", std::vector<uint8_t>(300, 9), sounds);
    ok &= put(root / "archive", "sounds", sounds);

    const std::string text =
        "Titel\n:5000\n  \"Laser\"  ; Kommentar\n; nur Kommentar\n\"Gau\xdf\"\n:\n:5001\n\"Rot\"\n\"Blau\"\n:\n"
        ":5002\n\"OK\"\n:\n:5003\r\n\"Zeile\\nzwei\\f\"\r\n\"back\\x\"\r\n";
    ok &= put(root / "text_table", "texts", std::vector<uint8_t>(text.begin(), text.end()));

    std::vector<uint8_t> units;
    ok &= writeUnitDatabaseEntry(seedDesign("Zeus", kUnitMech, 80, 0), units);
    ok &= writeUnitDatabaseEntry(seedDesign("Manticore", kUnitTracked, 60, 1), units);
    ok &= writeUnitDatabaseEntry(seedDesign("Minenfeld", kUnitMineMarker, 0, 2), units);
    ok &= put(root / "units_dat", "designs", units);

    const int32_t handle = createPackedBuffer(4096, kSavedGameParams.fixedLeadIn, kSavedGameParams.randomLeadIn,
                                              kSavedGameParams.marker, kSavedGameParams.skipCount);
    ok &= handle >= 0;
    if (handle >= 0) {
        ok &= writePackedLine(handle, "Eine Karte");
        ok &= writePackedU32(handle, 64);
        ok &= writePackedU16(handle, 7);
        ok &= writePackedU8(handle, 1);
        ok &= writePackedBlock(handle, texture.data(), texture.size());
        std::filesystem::create_directories(root / "packed_file");
        ok &= savePackedBuffer((root / "packed_file" / "saved").string().c_str(), handle,
                               kSavedGameParams.keyIndex);
    }
    if (!ok) std::fprintf(stderr, "fuzz_seeds: a writer failed\n");
    return ok ? 0 : 1;
}
