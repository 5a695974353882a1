// Takes one "*GEOMOBJECT" block of an ASE export apart: the node header
// (name, parent, transform), the mesh and the animation tracks. The model
// import runs all of them for every mesh of a model file, the animation
// import the header and the tracks for every mesh of an animation file.
// Values are parsed the way the exporter writes them, one scanf format per
// line kind, and every index a face names is held against its table.

#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"
#include "vedozerev/ase_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Degrees in one radian: the node's rotation angle and every rotation sample are scaled by it, and
// rotateVertex turns degrees back into radians with kPi.
constexpr double kDegreesPerRadian = 57.29578;
constexpr double kPi = 3.141592654;
// Ticks of an ASE sample: frame = (tick - 80) / 160, tick 0 is the rest pose.
constexpr int64_t kTicksPerFrame = 160;
constexpr int64_t kTickOffset = 80;
// A face keeps at most this many smoothing groups; readFaceTail sets every slot after the last
// group it finds to -1.
constexpr int32_t kMaxSmoothingSlots = 4;
// The sub-material key that follows the smoothing groups on a face line.
constexpr char kSmoothingKeyStart[] = "*MESH_SMOOTHIN";
// This key is compared, ignoring case, with the text at the first '*' after the smoothing groups.
// Its length also marks where the sub-material number starts.
constexpr char kMaterialIdKey[] = "*MESH_MTLID";
// Fewest bytes one line of a mesh list takes; bounds what a count may reserve.
constexpr std::size_t kShortestListLine = 16;

// The text between the first and the second double quote (to the end when
// the second is missing); empty without quotes.
std::string quotedText(const std::string& text) {
    // Example: for *NODE_NAME "Arm" this returns Arm; for "Arm with the closing quote lost it
    // still returns Arm, because substr with npos takes the rest of the line.
    const std::size_t open = text.find('"');
    if (open == std::string::npos) return {};
    const std::size_t close = text.find('"', open + 1);
    return text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

// The node's name is the only argument, so each format passed here holds exactly one %s.
std::string nodeMessage(const char* format, const AseNode& node) { return formatMessage(format, node.name.c_str()); }

bool readThreeFloats(const std::string& text, float values[3]) {
    // A tab or newline in a scanf format matches any run of whitespace, even none. The call
    // succeeds only when all three floats parse.
    return std::sscanf(text.c_str(), "%f\t%f\t%f\n", &values[0], &values[1], &values[2]) == 3;
}

// Caps a reservation taken from a count in the file by what the remaining text could hold. With
// 3200 bytes left and a count of 1,000,000, only 200 slots are reserved; the vector still grows
// past that if more lines parse.
std::size_t reserveFor(const AseText& text, int32_t count) {
    return std::min<std::size_t>(static_cast<std::size_t>(count),
                                 (text.bytes.size() - text.position) / kShortestListLine);
}

// Vertices are stored relative to the pivot: (10, 5, 0) with pivot (2, 1, 0) becomes (8, 4, 0). A
// line whose index differs from its position fails the whole list, so a skipped or reordered line
// is caught.
bool readVertices(AseText& text, int32_t count, const float pivot[3], AseMesh& mesh) {
    std::string line;
    if (!skipToKey(text, "*MESH_VERTEX_LIST", line)) return false;
    mesh.vertices.clear();
    mesh.vertices.reserve(reserveFor(text, count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t index = -1;
        float x = 0, y = 0, z = 0;
        if (!readAseLine(text, line)) return false;
        if (std::sscanf(line.c_str(), "\t*MESH_VERTEX %d\t%f\t%f\t%f\n", &index, &x, &y, &z) != 4 || index != i)
            return false;
        mesh.vertices.push_back({x - pivot[0], y - pivot[1], z - pivot[2]});
    }
    return true;
}

// The smoothing groups and the sub-material number behind the corners of a
// face line: "*MESH_SMOOTHING 1,2 \t*MESH_MTLID 3".
bool readFaceTail(const std::string& line, ObjectFace& face) {
    // Takes the first 'G' on the line and requires "*MESH_SMOOTHIN" right before it. For
    // "...*MESH_SMOOTHING 1,2 \t*MESH_MTLID 3", groups becomes " 1,2 \t*MESH_MTLID 3".
    const std::size_t g = line.find('G');
    const std::size_t keyLength = std::strlen(kSmoothingKeyStart);
    if (g == std::string::npos || g < keyLength || line.compare(g - keyLength, keyLength, kSmoothingKeyStart) != 0)
        return false;
    const std::string groups = line.substr(g + 1);
    // The first '*' after the group list must begin the sub-material key. Everything before it
    // counts as the group list.
    const std::size_t star = groups.find('*');
    if (star == std::string::npos || !equalNoCase(std::string_view(groups).substr(star, std::strlen(kMaterialIdKey)),
                                                  kMaterialIdKey))
        return false;

    std::size_t at = 0;
    // Trace for " 1,2 \t*MESH_MTLID 3": slot 0 finds the comma at 2, before the '*' at 6, reads 1
    // and moves to 3. Slot 1 finds no comma, reads 2 with "%d ", and slots 2 and 3 become -1.
    for (int32_t slot = 0; slot < kMaxSmoothingSlots; ++slot) {
        const std::size_t comma = groups.find(',', at + 1);
        if (comma != std::string::npos && comma < star) {
            if (std::sscanf(groups.c_str() + at, "%d,", &face.smoothing[slot]) != 1) return false;
            at = comma + 1;
            continue;
        }
        // An empty group list, as in " \t*MESH_MTLID 0", gives group 0 in this slot rather than
        // failing.
        if (std::sscanf(groups.c_str() + at, "%d ", &face.smoothing[slot]) != 1) face.smoothing[slot] = 0;
        for (int32_t rest = slot + 1; rest < kMaxSmoothingSlots; ++rest) face.smoothing[rest] = -1;
        break;
    }
    int32_t subMaterial = -1;
    if (std::sscanf(groups.c_str() + star + std::strlen(kMaterialIdKey), "%d\n", &subMaterial) != 1) return false;
    // The sub-material number has to be a valid index below kMaxSubMaterials, or the face line
    // fails.
    if (subMaterial < 0 || subMaterial >= kMaxSubMaterials) return false;
    face.material = subMaterial;
    return true;
}

// Has to run after readVertices, because each corner is checked against the vertex list already
// read. One corner out of range fails the whole face list.
bool readFaces(AseText& text, int32_t count, AseMesh& mesh) {
    std::string line;
    if (!skipToKey(text, "*MESH_FACE_LIST", line)) return false;
    const int32_t vertexCount = static_cast<int32_t>(mesh.vertices.size());
    mesh.faces.clear();
    mesh.faces.reserve(reserveFor(text, count));
    for (int32_t i = 0; i < count; ++i) {
        ObjectFace face{};
        int32_t index = -1;
        if (!readAseLine(text, line)) return false;
        if (std::sscanf(line.c_str(), "\t*MESH_FACE %d: A:%d B: %d C: %d", &index, &face.vertex[0], &face.vertex[1],
                        &face.vertex[2]) != 4 ||
            index != i)
            return false;
        for (int32_t corner : face.vertex)
            if (corner < 0 || corner >= vertexCount) return false;
        if (!readFaceTail(line, face)) return false;
        mesh.faces.push_back(face);
    }
    return true;
}

bool readTextureVertices(AseText& text, int32_t count, AseMesh& mesh) {
    std::string line;
    if (!skipToKey(text, "*MESH_TVERTLIST", line)) return false;
    mesh.textureVertices.clear();
    mesh.textureVertices.reserve(reserveFor(text, count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t index = -1;
        float u = 0, v = 0, w = 0;
        if (!readAseLine(text, line)) return false;
        if (std::sscanf(line.c_str(), "\t*MESH_TVERT %d\t%f\t%f\t%f\n", &index, &u, &v, &w) != 4 || index != i)
            return false;
        mesh.textureVertices.push_back({u, v, w});
    }
    return true;
}

// Reads one line per face already read and writes its texture corners into that face, so it has to
// follow readFaces. With no texture vertices, any face makes this fail, because no corner can be
// in range.
bool readTextureFaces(AseText& text, AseMesh& mesh) {
    std::string line;
    if (!skipToKey(text, "*MESH_TFACELIST", line)) return false;
    const int32_t textureVertexCount = static_cast<int32_t>(mesh.textureVertices.size());
    for (std::size_t i = 0; i < mesh.faces.size(); ++i) {
        int32_t index = -1;
        int32_t* corners = mesh.faces[i].textureVertex;
        if (!readAseLine(text, line)) return false;
        if (std::sscanf(line.c_str(), "\t*MESH_TFACE %d\t%d\t%d\t%d\n", &index, &corners[0], &corners[1],
                        &corners[2]) != 4 ||
            index != static_cast<int32_t>(i))
            return false;
        for (int corner = 0; corner < 3; ++corner)
            if (corners[corner] < 0 || corners[corner] >= textureVertexCount) return false;
    }
    return true;
}

// Example: tick 4880 gives (4880 - 80) / 160 = 30. Integer division truncates toward zero, so
// every tick from 1 to 239 gives frame 0.
int32_t frameOfTick(int32_t tick) { return static_cast<int32_t>((int64_t{tick} - kTickOffset) / kTicksPerFrame); }

enum class Track { position, rotation };

// Copies only the given track's three values, so stretching one track never overwrites the other
// track's values in the same frame.
void copyTrackValues(Keyframe& to, const Keyframe& from, Track track) {
    if (track == Track::position) {
        to.x = from.x;
        to.y = from.y;
        to.z = from.z;
    } else {
        to.rotX = from.rotX;
        to.rotY = from.rotY;
        to.rotZ = from.rotZ;
    }
}

// rest starts as the negated rotationBase; readTrack adds the tick-0 rotation samples to it.
// keyframes refers to the caller's table.
struct TrackState {
    AseKeyframes& keyframes;
    float rest[3];         // the node's own rotation R0, in degrees
    bool anyTrack = false;  // a track has filled a frame, even if only frame 0
};

// The track that ends first holds its last key until the other ends. A first
// track that ends at frame 0 counts as a track, so the next one holds its
// frame 0 as well.
void applyTrackEnd(TrackState& state, Track track, int32_t last) {
    // A track that put no key into the table, because it was empty or all its ticks were out of
    // range, leaves lastKeyFrame as it is.
    if (last < 0) return;
    AseKeyframes& keyframes = state.keyframes;
    Keyframe* frames = keyframes.frames;
    int32_t& end = keyframes.lastKeyFrame;
    if (!state.anyTrack) {
        end = last;
        state.anyTrack = true;
        return;
    }
    const Track other = track == Track::position ? Track::rotation : Track::position;
    // Example: position ended at frame 10, and rotation now ends at 25. Frames 11 to 25 take the
    // position values of frame 10, and the end becomes 25. If rotation ended at 5 instead, frames
    // 6 to 10 would take the rotation values of frame 5.
    if (end > last) {
        for (int32_t f = last + 1; f <= end; ++f) copyTrackValues(frames[f], frames[last], track);
    } else {
        for (int32_t f = end + 1; f <= last; ++f) copyTrackValues(frames[f], frames[end], other);
        end = last;
    }
}

// Reads the samples of one track up to its closing "}".
bool readTrack(AseText& text, TrackState& state, Track track, const float pivot[3]) {
    Keyframe* frames = state.keyframes.frames;
    std::string line;
    int32_t previous = -1;
    int32_t last = -1;
    for (;;) {
        if (!readAseLine(text, line)) return false;
        trimBlanks(line);
        if (!line.empty() && line[0] == '}') break;
        int32_t tick = 0;
        float v[4] = {0, 0, 0, 0};
        float value[3];
        if (track == Track::position) {
            if (std::sscanf(line.c_str(), "*CONTROL_POS_SAMPLE %d\t%f\t%f\t%f\n", &tick, &v[0], &v[1], &v[2]) != 4)
                return false;
            // A position sample at tick 0 is the rest pose and fills no frame.
            if (tick == 0) continue;
            for (int axis = 0; axis < 3; ++axis) value[axis] = v[axis] - pivot[axis];
        } else {
            if (std::sscanf(line.c_str(), "*CONTROL_ROT_SAMPLE %d\t%f\t%f\t%f\t%f\n", &tick, &v[0], &v[1], &v[2],
                            &v[3]) != 5)
                return false;
            // A rotation sample is an axis and an angle in radians. Each axis component is scaled
            // by the angle in degrees, so axis (0, 0, 1) with angle 0.5 gives (0, 0, 28.64789).
            const double degrees = v[3] * kDegreesPerRadian;
            if (tick == 0) {
                for (int axis = 0; axis < 3; ++axis) state.rest[axis] += static_cast<float>(v[axis] * degrees);
                continue;
            }
            for (int axis = 0; axis < 3; ++axis) value[axis] = static_cast<float>(v[axis] * degrees);
        }
        const int32_t frame = frameOfTick(tick);
        // Samples outside the keyframe table are dropped without failing the track.
        if (frame < 0 || frame >= kKeyframesPerAnimation) continue;
        // The stored rotation accumulates. Two samples of 10 degrees about z at frames 1 and 2
        // store rotZ values of 10 and 20.
        if (track == Track::rotation && previous >= 0) {
            // Each rotation key turns further from the one before it.
            value[0] += frames[previous].rotX;
            value[1] += frames[previous].rotY;
            value[2] += frames[previous].rotZ;
        }
        for (int32_t f = previous + 1; f <= frame; ++f) {
            Keyframe& key = frames[f];
            if (track == Track::position) {
                key.x = value[0];
                key.y = value[1];
                key.z = value[2];
            } else {
                key.rotX = value[0];
                key.rotY = value[1];
                key.rotZ = value[2];
            }
        }
        last = std::max(last, frame);
        previous = frame;
    }
    applyTrackEnd(state, track, last);
    return true;
}

// A line closes the block only when its first token starts with '}' and the remaining text either
// equals that token or holds nothing but blanks and tabs.
bool isBlockEnd(const std::string& token, const std::string& rest) {
    if (token.empty() || token[0] != '}') return false;
    return rest == token || rest.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

// Degrees are converted to radians, and the result is Rx(a)·Ry(b)·Rz(c) applied to the point, so z
// turns first. Example: with a = b = 0 and c = 90, (1, 0, 0) becomes (0, 1, 0).
void rotateVertex(float out[3], float x, float y, float z, float a, float b, float c) {
    const double ra = a * kPi / 180, rb = b * kPi / 180, rc = c * kPi / 180;
    const double sa = std::sin(ra), ca = std::cos(ra);
    const double sb = std::sin(rb), cb = std::cos(rb);
    const double sc = std::sin(rc), cc = std::cos(rc);
    out[0] = static_cast<float>(x * cb * cc - y * cb * sc + z * sb);
    out[1] = static_cast<float>(x * (ca * sc + sa * sb * cc) + y * (ca * cc - sa * sb * sc) - z * sa * cb);
    out[2] = static_cast<float>(x * (sa * sc - ca * sb * cc) + y * (sa * cc + ca * sb * sc) + z * ca * cb);
}

// Resets node first, so no field from an earlier mesh carries over. The line after *NODE_NAME must
// exist. Only a *NODE_PARENT there, naming anything other than Dummy01, replaces "welt". A parent
// actually named welt also counts as root.
bool readNodeNames(AseText& text, AseNode& node, std::string& message) {
    std::string line;
    node = AseNode{};
    if (!skipToKey(text, "*NODE_NAME", line)) {
        message = "zum *NODE_NAME gehen";
        return false;
    }
    trimBlanks(line);
    node.name = quotedText(line);
    if (!readAseLine(text, line)) {
        message = nodeMessage("Objekt %s, Papazeile lesen", node);
        return false;
    }
    std::string token;
    splitFirstToken(line, token);
    node.parentName = "welt";
    if (equalNoCase(token, "*NODE_PARENT")) {
        std::string parent = quotedText(line);
        if (!equalNoCase(parent, "Dummy01")) node.parentName = std::move(parent);
    }
    node.root = equalNoCase(node.parentName, "welt");
    return true;
}

// The three keys are searched one after another in text, so they are expected in this order.
// rotationBase is the axis times the negated angle in degrees: axis (0, 1, 0) with angle 1 gives
// (0, -57.29578, 0).
bool readNodeTransform(AseText& text, AseNode& node, std::string& message) {
    std::string line;
    if (!skipToKey(text, "*TM_POS", line)) {
        message = nodeMessage("Objekt %s, Relativposition gehen", node);
        return false;
    }
    if (!readThreeFloats(line, node.position)) {
        message = nodeMessage("Objekt %s, Relativposition lesen", node);
        return false;
    }
    if (!skipToKey(text, "*TM_ROTAXIS", line)) {
        message = nodeMessage("Objekt %s, Relativrotation gehen", node);
        return false;
    }
    float axis[3];
    if (!readThreeFloats(line, axis)) {
        message = nodeMessage("Objekt %s, Relativrotation lesen", node);
        return false;
    }
    if (!skipToKey(text, "*TM_ROTANGLE", line)) {
        message = nodeMessage("Objekt %s, Relativrotation2 gehen", node);
        return false;
    }
    float angle = 0;
    if (std::sscanf(line.c_str(), "%f", &angle) != 1) {
        message = nodeMessage("Objekt %s, Relativrotation2 lesen", node);
        return false;
    }
    const double degrees = -(angle * kDegreesPerRadian);
    for (int i = 0; i < 3; ++i) node.rotationBase[i] = static_cast<float>(axis[i] * degrees);
    return true;
}

// Whichever of the two keys comes first decides the path. Without animation, line already holds
// the *MATERIAL_REF line and keyframes is cleared. With animation, the tracks are read and the
// material key is searched further only when wanted.
bool readNodeAnimationAndMaterial(AseText& text, const AseNode& node, const float pivot[3], bool invertRotation,
                                  bool wantMaterial, AseKeyframes& keyframes, bool& animated, int32_t& material,
                                  std::string& message) {
    std::string token;
    std::string line;
    if (!skipToEitherKey(text, "*MATERIAL_REF", "*TM_ANIMATION", token, line)) {
        message = nodeMessage("Objekt %s, Materialposition/Animation gehen", node);
        return false;
    }
    animated = equalNoCase(token, "*TM_ANIMATION");
    if (animated) {
        if (!readAnimationTracks(text, keyframes, pivot, node.rotationBase, invertRotation)) {
            message = nodeMessage("Objekt %s, Animation lesen", node);
            return false;
        }
        if (wantMaterial && !skipToKey(text, "*MATERIAL_REF", line)) {
            message = nodeMessage("Objekt %s, Materialposition gehen", node);
            return false;
        }
    } else {
        keyframes = AseKeyframes{};
    }
    if (!wantMaterial) return true;
    trimBlanks(line);
    // The number picks a row of the material tables, which have 100.
    if (std::sscanf(line.c_str(), "%d\n", &material) != 1 || material < 0 || material >= kMaxMaterials) {
        message = nodeMessage("Objekt %s, Material lesen", node);
        return false;
    }
    return true;
}

bool readMeshCounts(AseText& text, int32_t& vertexCount, int32_t& faceCount) {
    std::string line;
    if (!skipToKey(text, "*MESH_NUMVERTEX", line) || std::sscanf(line.c_str(), "%d\n", &vertexCount) != 1)
        return false;
    if (!skipToKey(text, "*MESH_NUMFACES", line) || std::sscanf(line.c_str(), "%d\n", &faceCount) != 1)
        return false;
    // Negative counts are rejected, so later loops never run with a negative bound.
    return vertexCount >= 0 && faceCount >= 0;
}

// The texture vertex count is optional. A missing key or an unreadable number leaves it at 0
// instead of failing.
bool readTVertexCount(AseText& text, int32_t& textureVertexCount) {
    std::string line;
    textureVertexCount = 0;
    if (skipToKey(text, "*MESH_NUMTVERTEX", line) && std::sscanf(line.c_str(), "%d\n", &textureVertexCount) != 1)
        textureVertexCount = 0;
    return textureVertexCount >= 0;
}

// The steps read on through text in a fixed order, and && stops at the first failure, so a failed
// read can leave mesh partly filled.
bool readMesh(AseText& text, const float pivot[3], AseMesh& mesh) {
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    int32_t textureVertexCount = 0;
    return readMeshCounts(text, vertexCount, faceCount) && readVertices(text, vertexCount, pivot, mesh) &&
           readFaces(text, faceCount, mesh) && readTVertexCount(text, textureVertexCount) &&
           readTextureVertices(text, textureVertexCount, mesh) && readTextureFaces(text, mesh);
}

// The first of the two lines read is passed over, and the second supplies the first token. Lines
// other than the two track headers are skipped until the block end.
bool readAnimationTracks(AseText& text, AseKeyframes& keyframes, const float pivot[3], const float rotationBase[3],
                         bool invertRotation) {
    keyframes = AseKeyframes{};
    TrackState state{keyframes, {-rotationBase[0], -rotationBase[1], -rotationBase[2]}};
    std::string line;
    std::string token;
    if (!readAseLine(text, line) || !readAseLine(text, line)) return false;
    splitFirstToken(line, token);
    for (;;) {
        if (equalNoCase(token, "*CONTROL_POS_TRACK")) {
            if (!readTrack(text, state, Track::position, pivot)) return false;
        } else if (equalNoCase(token, "*CONTROL_ROT_TRACK")) {
            if (!readTrack(text, state, Track::rotation, pivot)) return false;
        }
        if (!readAseLine(text, line)) return false;
        splitFirstToken(line, token);
        if (isBlockEnd(token, line)) break;
    }
    const int32_t last = keyframes.lastKeyFrame;
    // Inversion applies only to rotations, and it runs before the rest turn below.
    if (invertRotation) {
        for (int32_t f = 0; f <= last; ++f) {
            Keyframe& key = keyframes.frames[f];
            key.rotX = -key.rotX;
            key.rotY = -key.rotY;
            key.rotZ = -key.rotZ;
        }
    }
    const float* rest = state.rest;
    // Every frame up to lastKeyFrame has its position and its rotation turned by rest, which is
    // the sum of the tick-0 rotation samples minus rotationBase.
    for (int32_t f = 0; f <= last; ++f) {
        Keyframe& key = keyframes.frames[f];
        float turned[3];
        rotateVertex(turned, key.x, key.y, key.z, rest[0], rest[1], rest[2]);
        key.x = turned[0];
        key.y = turned[1];
        key.z = turned[2];
        rotateVertex(turned, key.rotX, key.rotY, key.rotZ, rest[0], rest[1], rest[2]);
        key.rotX = turned[0];
        key.rotY = turned[1];
        key.rotZ = turned[2];
    }
    return true;
}
