// The contents of an object entry: texture names, the part records with their
// meshes and own animations, and for unit models the animation appendix and
// the firing points. The reader takes the layout apart with every count
// checked against the bytes left, then holds the result to the same rules the
// writer keeps, so that everything read can be written back byte for byte and
// every index fits the table it points into.

#include "datafiles/datafiles.h"
#include "datafiles/read_error.h"
#include "platform/bytes.h"

#include <cinttypes>
#include <cstring>
#include <limits>

namespace {

// One vertex on disk: three 32-bit floats, as readPart and the writer both take them.
constexpr std::size_t kVertexBytes = 12;
// One face on disk as eleven 32-bit fields; used to bound the face count before anything is read,
// and by objectPartBytes.
constexpr std::size_t kFaceBytes = 44;
// Six floats per keyframe, the same order readKeyframe and writeKeyframe use.
constexpr std::size_t kKeyframeBytes = 24;
constexpr std::size_t kAnimationBytes = kKeyframesPerAnimation * kKeyframeBytes;
// Three 32-bit integers and three floats per firing point, matching the fields read in
// readObjectPayload.
constexpr std::size_t kFiringPointBytes = 24;
// Bytes 1 to this value at the start of a texture entry are taken as a tag, not as a character of
// the name.
constexpr uint8_t kMaxColourTag = 4;

// Reads a NUL-terminated name whose first byte (when not 0) was read already.
bool readName(ByteReader& reader, std::string& name, std::size_t maxLength, const char* what, std::string* error) {
    // Characters are added to whatever name already holds, so a first byte the caller stored
    // counts toward maxLength; with maxLength 3, "abcd" fails on the d.
    for (;;) {
        const uint8_t byte = reader.u8();
        if (!reader.ok()) return readError(error, "object payload is cut short in %s", what);
        // The terminating zero is taken from the input but not stored, so an immediate zero leaves
        // name as it was.
        if (byte == 0) return true;
        if (name.size() == maxLength)
            return readError(error, "object payload: %s is longer than %zu characters", what, maxLength);
        name.push_back(static_cast<char>(byte));
    }
}

// A short read is not checked here: every caller first makes sure enough bytes remain.
Keyframe readKeyframe(ByteReader& reader) {
    Keyframe frame;
    frame.x = reader.f32();
    frame.y = reader.f32();
    frame.z = reader.f32();
    frame.rotX = reader.f32();
    frame.rotY = reader.f32();
    frame.rotZ = reader.f32();
    return frame;
}

// The field order has to stay equal to readKeyframe's, or keyframes read back would be mixed up.
void writeKeyframe(ByteWriter& writer, const Keyframe& frame) {
    writer.f32(frame.x);
    writer.f32(frame.y);
    writer.f32(frame.z);
    writer.f32(frame.rotX);
    writer.f32(frame.rotY);
    writer.f32(frame.rotZ);
}

std::vector<Keyframe> readAnimation(ByteReader& reader) {
    // Exactly kKeyframesPerAnimation frames are read, the count checkPart and checkObjectPayload
    // demand back.
    std::vector<Keyframe> frames(kKeyframesPerAnimation);
    for (Keyframe& frame : frames) frame = readKeyframe(reader);
    return frames;
}

// Reads a count of records of at least recordBytes each, refusing one that
// the bytes left cannot hold before anything is reserved for it.
bool readCount(ByteReader& reader, std::size_t recordBytes, const char* what, std::size_t& count,
               std::string* error) {
    const int32_t value = reader.i32();
    if (!reader.ok()) return readError(error, "object payload is cut short before the %s count", what);
    if (value < 0) return readError(error, "object payload has a negative %s count %" PRId32, what, value);
    // The product is taken in 64 bits, so even the largest int32 count times the record size
    // cannot wrap; three firing points, for example, need 72 bytes.
    if (static_cast<uint64_t>(value) * recordBytes > reader.remaining())
        return readError(error, "object payload: %" PRId32 " %s do not fit the %zu bytes left", value, what,
                         reader.remaining());
    count = static_cast<std::size_t>(value);
    return true;
}

bool checkName(const std::string& name, std::size_t maxLength, const char* what, std::string* error) {
    // A NUL inside a name would end it early when it is written as a C string, and what was read
    // back would differ.
    if (name.find('\0') != std::string::npos) return readError(error, "object %s holds a NUL byte", what);
    if (name.size() > maxLength)
        return readError(error, "object %s \"%s\" is longer than %zu characters", what, name.c_str(), maxLength);
    return true;
}

bool checkTextures(const std::vector<ObjectTextureName>& textures, std::string* error) {
    if (textures.size() > std::numeric_limits<uint8_t>::max())
        return readError(error, "object has %zu texture names, more than 255", textures.size());
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const ObjectTextureName& texture = textures[i];
        if (texture.tag > kMaxColourTag) return readError(error, "object texture %zu has the tag %u", i, texture.tag);
        const std::size_t tagBytes = texture.tag ? 1 : 0;
        // The tag byte counts against the length limit, the same limit the reader applies.
        if (!checkName(texture.name, kObjectTextureNameMax - tagBytes, "texture name", error)) return false;
        const uint8_t first = texture.name.empty() ? 0 : static_cast<uint8_t>(texture.name[0]);
        // An untagged name beginning with a byte from 1 to 4 would be read back as a tag.
        if (texture.tag == 0 && first >= 1 && first <= kMaxColourTag)
            return readError(error, "object texture %zu begins with the tag-like byte %u", i, first);
    }
    // A player-colour texture is a run of four names tagged 1 to 4; the
    // loader indexes its table by the run's first place.
    for (std::size_t i = 0; i < textures.size();) {
        if (textures[i].tag == 0) {
            ++i;
            continue;
        }
        // Tags 0,1,2,3,4,0 pass; 0,1,2,0 fails at index 3, and a run cut off by the end fails at
        // the end index.
        for (uint8_t tag = 1; tag <= kMaxColourTag; ++tag, ++i) {
            if (i == textures.size() || textures[i].tag != tag)
                return readError(error, "object texture %zu breaks a player-colour run", i);
        }
    }
    return true;
}

bool checkPart(const ObjectPartRecord& part, std::size_t index, std::size_t textureCount, std::string* error) {
    // An empty name is what ends the part list on disk, so a part without a name could not be read
    // back.
    if (part.name.empty()) return readError(error, "object part %zu has an empty name", index);
    if (!checkName(part.name, kPartNameMax, "part name", error)) return false;
    if (!checkName(part.parentName, kPartNameMax, "parent name", error)) return false;
    constexpr std::size_t countMax = std::numeric_limits<int32_t>::max();
    // Each count is written as a 32-bit signed integer.
    if (part.vertices.size() > countMax || part.faces.size() > countMax || part.textureVertices.size() > countMax)
        return readError(error, "object part \"%s\" is too large", part.name.c_str());
    const int64_t vertexCount = static_cast<int64_t>(part.vertices.size());
    const int64_t textureVertexCount = static_cast<int64_t>(part.textureVertices.size());
    // A model without texture names still gives its faces material 0.
    const int64_t materialCount = textureCount ? static_cast<int64_t>(textureCount) : 1;
    for (std::size_t f = 0; f < part.faces.size(); ++f) {
        const ObjectFace& face = part.faces[f];
        for (int corner = 0; corner < 3; ++corner) {
            // Every corner has to index into this part's own vertex and texture-vertex tables.
            if (face.vertex[corner] < 0 || face.vertex[corner] >= vertexCount)
                return readError(error, "object part \"%s\", face %zu: vertex %" PRId32 " of %" PRId64,
                                 part.name.c_str(), f, face.vertex[corner], vertexCount);
            if (face.textureVertex[corner] < 0 || face.textureVertex[corner] >= textureVertexCount)
                return readError(error, "object part \"%s\", face %zu: texture vertex %" PRId32 " of %" PRId64,
                                 part.name.c_str(), f, face.textureVertex[corner], textureVertexCount);
        }
        if (face.material < 0 || face.material >= materialCount)
            return readError(error, "object part \"%s\", face %zu: material %" PRId32 " of %" PRId64,
                             part.name.c_str(), f, face.material, materialCount);
    }
    // A positive length requires exactly kKeyframesPerAnimation keyframes, and any other length
    // requires none: the reader reads frames only when the length is positive, and the writer
    // writes every frame held.
    const std::size_t frames = part.animationLength > 0 ? kKeyframesPerAnimation : 0;
    if (part.animation.size() != frames)
        return readError(error, "object part \"%s\" has %zu keyframes for an animation of %" PRId32 " ms",
                         part.name.c_str(), part.animation.size(), part.animationLength);
    return true;
}

// Both the reader, after parsing, and the writer, before writing, run this, so anything written
// passes the same rules that reading enforces.
bool checkObjectPayload(const ObjectPayload& object, std::string* error) {
    if (object.level > objectLevelFiring) return readError(error, "object payload has the level %u", object.level);
    if (!checkTextures(object.textures, error)) return false;
    if (object.parts.size() > kMaxObjectParts)
        return readError(error, "object has %zu parts, more than %zu", object.parts.size(), kMaxObjectParts);
    for (std::size_t i = 0; i < object.parts.size(); ++i) {
        if (!checkPart(object.parts[i], i, object.textures.size(), error)) return false;
    }
    // The writer stores animations only from objectLevelAnimated on, so any held below it would be
    // lost.
    if (object.level < objectLevelAnimated && !object.animations.empty())
        return readError(error, "object payload of level %u cannot hold animations", object.level);
    // Firing points are written only at objectLevelFiring.
    if (object.level < objectLevelFiring && !object.firingPoints.empty())
        return readError(error, "object payload of level %u cannot hold firing points", object.level);
    for (const PartAnimation& animation : object.animations) {
        if (!checkName(animation.partName, kPartNameMax, "animation part name", error)) return false;
        // The slot must lie from 0 to kMaxAppendixSlot.
        if (animation.slot < 0 || animation.slot > kMaxAppendixSlot)
            return readError(error, "object animation of \"%s\" has the slot %" PRId32, animation.partName.c_str(),
                             animation.slot);
        if (animation.frames.size() != kKeyframesPerAnimation)
            return readError(error, "object animation of \"%s\" has %zu keyframes", animation.partName.c_str(),
                             animation.frames.size());
    }
    for (std::size_t i = 0; i < object.firingPoints.size(); ++i) {
        const SchiessDat& point = object.firingPoints[i];
        // Both the weapon type and the location are used as indices into tables of fixed size, so
        // each must fall inside its table.
        if (point.waffentyp < 0 || point.waffentyp >= kWeaponTypeCount)
            return readError(error, "object firing point %zu has the weapon type %" PRId32, i, point.waffentyp);
        if (point.position < 0 || point.position >= kFiringLocationCount)
            return readError(error, "object firing point %zu has the location %" PRId32, i, point.position);
    }
    return true;
}

// The part's name has been read by the caller already, which needed it to see the end of the list.
bool readPart(ByteReader& reader, ObjectPartRecord& part, std::string* error) {
    if (!readName(reader, part.parentName, kPartNameMax, "a parent name", error)) return false;
    for (float& axis : part.pivot) axis = reader.f32();
    // A braced list is evaluated from left to right, so the three counts are taken in file order:
    // vertices, faces, texture vertices.
    const int32_t counts[3] = {reader.i32(), reader.i32(), reader.i32()};
    if (!reader.ok()) return readError(error, "object part \"%s\" is cut short", part.name.c_str());
    for (int32_t count : counts) {
        if (count < 0)
            return readError(error, "object part \"%s\" has a negative count %" PRId32, part.name.c_str(), count);
    }
    // The whole mesh is sized in 64 bits and checked against the bytes left before any resize, so
    // a huge count fails without allocating.
    const uint64_t meshBytes =
        uint64_t(counts[0]) * kVertexBytes + uint64_t(counts[1]) * kFaceBytes + uint64_t(counts[2]) * kVertexBytes;
    if (meshBytes > reader.remaining())
        return readError(error, "object part \"%s\": its mesh of %" PRIu64 " bytes does not fit the %zu bytes left",
                         part.name.c_str(), meshBytes, reader.remaining());

    part.vertices.resize(static_cast<std::size_t>(counts[0]));
    // The braced list again keeps the three reads in order.
    for (ObjectVertex& vertex : part.vertices) vertex = {reader.f32(), reader.f32(), reader.f32()};
    part.faces.resize(static_cast<std::size_t>(counts[1]));
    for (ObjectFace& face : part.faces) {
        for (int32_t& index : face.vertex) index = reader.i32();
        face.material = reader.i32();
        for (int32_t& index : face.textureVertex) index = reader.i32();
        for (int32_t& group : face.smoothing) group = reader.i32();
    }
    part.textureVertices.resize(static_cast<std::size_t>(counts[2]));
    for (ObjectTextureVertex& vertex : part.textureVertices) vertex = {reader.f32(), reader.f32(), reader.f32()};

    part.animationLength = reader.i32();
    if (!reader.ok()) return readError(error, "object part \"%s\" is cut short", part.name.c_str());
    // A length of zero or less means no keyframes follow.
    if (part.animationLength > 0) {
        if (reader.remaining() < kAnimationBytes)
            return readError(error, "object part \"%s\" is cut short in its animation", part.name.c_str());
        part.animation = readAnimation(reader);
    }
    return true;
}

}  // namespace

// The result is built apart and moved into object only at the end, so object keeps its old value
// on every failure.
bool readObjectPayload(std::span<const uint8_t> bytes, ObjectPayload& object, std::string* error) {
    ByteReader reader(bytes);
    ObjectPayload result;
    result.level = reader.u8();
    const uint8_t textureCount = reader.u8();
    if (!reader.ok()) return readError(error, "object payload of %zu bytes is cut short", bytes.size());
    // The level is checked early because it decides which sections come after the parts.
    if (result.level > objectLevelFiring) return readError(error, "object payload has the level %u", result.level);

    result.textures.resize(textureCount);
    for (ObjectTextureName& texture : result.textures) {
        const uint8_t first = reader.u8();
        if (!reader.ok()) return readError(error, "object payload is cut short in its texture names");
        // A first byte of 0 leaves an empty, untagged name and ends the entry; 1 to 4 is a tag
        // followed by the name; any other byte is the name's first character.
        if (first >= 1 && first <= kMaxColourTag) {
            texture.tag = first;
        } else if (first != 0) {
            texture.name.push_back(static_cast<char>(first));
        } else {
            continue;
        }
        if (!readName(reader, texture.name, kObjectTextureNameMax - (texture.tag ? 1 : 0), "a texture name", error))
            return false;
    }

    for (;;) {
        std::string name;
        if (!readName(reader, name, kPartNameMax, "a part name", error)) return false;
        // A single zero byte where a part name would start ends the list, which the writer puts
        // out after the last part.
        if (name.empty()) break;
        // The limit is checked before a part is added, so a bad count never allocates beyond
        // kMaxObjectParts.
        if (result.parts.size() == kMaxObjectParts)
            return readError(error, "object has more than %zu parts", kMaxObjectParts);
        ObjectPartRecord& part = result.parts.emplace_back();
        part.name = std::move(name);
        if (!readPart(reader, part, error)) return false;
    }

    if (result.level >= objectLevelAnimated) {
        std::size_t count = 0;
        // The least an animation can take: a one-byte empty name, a four-byte slot and the
        // keyframes.
        if (!readCount(reader, 1 + 4 + kAnimationBytes, "animations", count, error)) return false;
        result.animations.resize(count);
        for (PartAnimation& animation : result.animations) {
            if (!readName(reader, animation.partName, kPartNameMax, "an animation part name", error)) return false;
            animation.slot = reader.i32();
            // A slot cut short leaves the reader failed, so this check fails too and reports the
            // animation as cut short.
            if (reader.remaining() < kAnimationBytes)
                return readError(error, "object animation of \"%s\" is cut short", animation.partName.c_str());
            animation.frames = readAnimation(reader);
        }
    }
    if (result.level == objectLevelFiring) {
        std::size_t count = 0;
        if (!readCount(reader, kFiringPointBytes, "firing points", count, error)) return false;
        result.firingPoints.resize(count);
        for (SchiessDat& point : result.firingPoints) {
            point.zeitpunkt = reader.i32();
            point.waffentyp = reader.i32();
            point.position = reader.i32();
            point.x = reader.f32();
            point.y = reader.f32();
            point.z = reader.f32();
        }
    }
    // Covers fields that were not checked one by one, such as the firing points after readCount.
    if (!reader.ok()) return readError(error, "object payload of %zu bytes is cut short", bytes.size());
    // Bytes after the last section are rejected, because writing back would drop them.
    if (reader.remaining() != 0)
        return readError(error, "object payload has %zu bytes after its end", reader.remaining());
    if (!checkObjectPayload(result, error)) return false;
    object = std::move(result);
    return true;
}

// Two bytes for the level and the texture count, then for each texture its tag byte if it has one,
// its name and a NUL; "ab" untagged and "c" tagged give 2 + 3 + 3 = 8.
std::size_t objectHeaderBytes(const ObjectPayload& object) {
    std::size_t bytes = 2;
    for (const ObjectTextureName& texture : object.textures) bytes += (texture.tag ? 1 : 0) + texture.name.size() + 1;
    return bytes;
}

std::size_t objectPartBytes(const ObjectPartRecord& part) {
    // Twelve bytes each for the pivot and the three counts, four for the animation length; a part
    // "a" with an empty parent, one vertex and one face comes to 2 + 1 + 12 + 12 + 12 + 44 + 4 =
    // 87. The zero byte that ends the part list is counted in neither this nor objectHeaderBytes.
    return part.name.size() + 1 + part.parentName.size() + 1 + 3 * 4 + 3 * 4 + part.vertices.size() * kVertexBytes +
           part.faces.size() * kFaceBytes + part.textureVertices.size() * kVertexBytes + 4 +
           (part.animationLength > 0 ? kAnimationBytes : 0);
}

bool writeObjectPayload(const ObjectPayload& object, std::vector<uint8_t>& out, std::string* error) {
    // The check comes first, so out is never touched by a payload that fails; on success the bytes
    // are appended, not replaced.
    if (!checkObjectPayload(object, error)) return false;
    ByteWriter writer;
    writer.u8(object.level);
    // checkTextures has kept the count at 255 or less, so it fits the byte.
    writer.u8(static_cast<uint8_t>(object.textures.size()));
    for (const ObjectTextureName& texture : object.textures) {
        // The tag comes first so the reader takes it from the first byte.
        if (texture.tag) writer.u8(texture.tag);
        writer.write(texture.name.c_str(), texture.name.size() + 1);
    }
    for (const ObjectPartRecord& part : object.parts) {
        writer.write(part.name.c_str(), part.name.size() + 1);
        writer.write(part.parentName.c_str(), part.parentName.size() + 1);
        for (float axis : part.pivot) writer.f32(axis);
        writer.i32(static_cast<int32_t>(part.vertices.size()));
        writer.i32(static_cast<int32_t>(part.faces.size()));
        writer.i32(static_cast<int32_t>(part.textureVertices.size()));
        for (const ObjectVertex& vertex : part.vertices) {
            writer.f32(vertex.x);
            writer.f32(vertex.y);
            writer.f32(vertex.z);
        }
        for (const ObjectFace& face : part.faces) {
            for (int32_t index : face.vertex) writer.i32(index);
            writer.i32(face.material);
            for (int32_t index : face.textureVertex) writer.i32(index);
            for (int32_t group : face.smoothing) writer.i32(group);
        }
        for (const ObjectTextureVertex& vertex : part.textureVertices) {
            writer.f32(vertex.u);
            writer.f32(vertex.v);
            writer.f32(vertex.w);
        }
        writer.i32(part.animationLength);
        for (const Keyframe& frame : part.animation) writeKeyframe(writer, frame);
    }
    // Ends the part list, as the empty name the reader stops at.
    writer.u8(0);
    if (object.level >= objectLevelAnimated) {
        writer.u32(static_cast<uint32_t>(object.animations.size()));
        for (const PartAnimation& animation : object.animations) {
            writer.write(animation.partName.c_str(), animation.partName.size() + 1);
            writer.i32(animation.slot);
            for (const Keyframe& frame : animation.frames) writeKeyframe(writer, frame);
        }
    }
    if (object.level == objectLevelFiring) {
        writer.u32(static_cast<uint32_t>(object.firingPoints.size()));
        for (const SchiessDat& point : object.firingPoints) {
            writer.i32(point.zeitpunkt);
            writer.i32(point.waffentyp);
            writer.i32(point.position);
            writer.f32(point.x);
            writer.f32(point.y);
            writer.f32(point.z);
        }
    }
    // Everything is assembled in the writer first and only then appended to out.
    out.insert(out.end(), writer.bytes().begin(), writer.bytes().end());
    return true;
}

int32_t weaponClass(int32_t item) {
    auto in = [item](int32_t first, int32_t last) { return item >= first && item <= last; };
    // Items are sorted into classes 0 to 4 by fixed ranges and single values: 56 gives 0, 70 gives
    // 1, 100 gives 4.
    if (in(16, 24) || in(54, 60) || item == 138 || item == 140) return 0;
    if (in(27, 33) || in(63, 71)) return 1;
    if (item == 43 || item == 44 || item == 83 || item == 84 || item == 137 || item == 141) return 2;
    if (in(34, 42) || in(72, 82) || item == 139 || item == 143) return 3;
    // Any item not listed, including a negative one, falls into class 4.
    return 4;
}
