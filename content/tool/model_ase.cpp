// Turns a model description into the ASE text the editor's importers read:
// one multi-material whose sub-materials are the model's textures, one
// "*GEOMOBJECT" per part with its boxes and cylinders as one mesh, and the
// motions as position and rotation tracks sampled once per frame.

#include "content/tool/models_build.h"

#include <cmath>
#include <cstdio>

namespace models {

namespace {

// Degrees per radian, 180 / pi.
constexpr float kDegrees = 57.29578f;
constexpr float kPi = 3.14159265f;

struct Vec {
    float x, y, z;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(Vec a, float s) { return {a.x * s, a.y * s, a.z * s}; }

// Rotated about x, then y, then z (degrees).
Vec rotated(Vec v, const float (&angles)[3]) {
    // Each step is a right-handed rotation in radians; e.g. (1,0,0) with angles (0,0,90) comes out
    // as (0,1,0).
    const float ax = angles[0] / kDegrees, ay = angles[1] / kDegrees, az = angles[2] / kDegrees;
    Vec r{v.x, v.y * std::cos(ax) - v.z * std::sin(ax), v.y * std::sin(ax) + v.z * std::cos(ax)};
    r = {r.x * std::cos(ay) + r.z * std::sin(ay), r.y, -r.x * std::sin(ay) + r.z * std::cos(ay)};
    return {r.x * std::cos(az) - r.y * std::sin(az), r.x * std::sin(az) + r.y * std::cos(az), r.z};
}

// Vertices and textureVertices stay parallel, so a face's vertex indices double as its
// texture-face indices in meshBlock. Smoothing and material are written as MESH_SMOOTHING and
// MESH_MTLID.
struct Mesh {
    std::vector<Vec> vertices;
    std::vector<Vec> textureVertices;  // one per vertex
    struct Face {
        int32_t a, b, c;
        int32_t smoothing;
        int32_t material;
    };
    std::vector<Face> faces;

    // Appends a vertex and its (u, v, 0) texture vertex together and returns their shared index.
    int32_t add(Vec at, float u, float v) {
        vertices.push_back(at);
        textureVertices.push_back({u, v, 0});
        return static_cast<int32_t>(vertices.size()) - 1;
    }
};

// Any character other than 'x' or 'y' gives the z axis.
Vec axisVector(char axis) {
    if (axis == 'x') return {1, 0, 0};
    if (axis == 'y') return {0, 1, 0};
    return {0, 0, 1};
}

// Each face of a box has its own four corners, wound counter-clockwise seen
// from outside, so the faces are shaded flat.
void addBox(Mesh& mesh, const Shape& shape) {
    const Vec centre{shape.centre[0], shape.centre[1], shape.centre[2]};
    const Vec half{shape.size[0] / 2, shape.size[1] / 2, shape.size[2] / 2};
    // Outward normal, then the two edge directions u and v with u x v = normal.
    static const int kFaces[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    static const float kSigns[6] = {1, -1, 1, -1, 1, -1};
    // Each face gets four new vertices and the two triangles (0,1,2) and (0,2,3), so a box adds 24
    // vertices and 12 faces.
    for (int f = 0; f < 6; ++f) {
        const int n = kFaces[f][0], u = kFaces[f][1], v = kFaces[f][2];
        const float extent[3] = {half.x, half.y, half.z};
        int32_t corner[4];
        // The corners run (-,-), (+,-), (+,+), (-,+) along u and v; with u x v pointing outward,
        // this gives the counter-clockwise winding.
        static const float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            float local[3] = {0, 0, 0};
            local[n] = kSigns[f] * extent[n];
            local[u] = kCorners[k][0] * extent[u];
            local[v] = kCorners[k][1] * extent[v];
            const Vec at = centre + rotated({local[0], local[1], local[2]}, shape.rotation);
            // Texture coordinates grow with the face: with extent 1 along u, the corners get u 0
            // and 4, so larger faces repeat the texture more.
            corner[k] = mesh.add(at, (kCorners[k][0] + 1) * extent[u] * 2, (kCorners[k][1] + 1) * extent[v] * 2);
        }
        // Smoothing group f + 1 gives each of the six faces its own group.
        mesh.faces.push_back({corner[0], corner[1], corner[2], f + 1, shape.material});
        mesh.faces.push_back({corner[0], corner[2], corner[3], f + 1, shape.material});
    }
}

// The sides share their ring corners and are shaded smooth; the caps, and the
// side triangles of a tip, are left out where a radius is zero.
void addCylinder(Mesh& mesh, const Shape& shape) {
    const Vec centre{shape.centre[0], shape.centre[1], shape.centre[2]};
    // p and q follow the axis cyclically (x: y, z; y: z, x; z: x, y), so p x q points along the
    // axis.
    const char p = shape.axis == 'x' ? 'y' : shape.axis == 'y' ? 'z' : 'x';
    const char q = shape.axis == 'x' ? 'z' : shape.axis == 'y' ? 'x' : 'y';
    const Vec a = axisVector(shape.axis), pv = axisVector(p), qv = axisVector(q);
    // size[0] is the radius at the -half end, size[1] the radius at the +half end, and size[2] the
    // length.
    const float radius[2] = {shape.size[0], shape.size[1]};
    const float half = shape.size[2] / 2;
    auto ringPoint = [&](int end, int k) {
        const float angle = 2 * kPi * static_cast<float>(k) / static_cast<float>(shape.sides);
        const Vec local = a * (end == 0 ? -half : half) + (pv * std::cos(angle) + qv * std::sin(angle)) * radius[end];
        return centre + rotated(local, shape.rotation);
    };
    const int32_t first = static_cast<int32_t>(mesh.vertices.size());
    // Each ring has sides + 1 vertices. The last sits where the first does but with u 2, so the
    // side texture closes without wrapping back to 0.
    for (int end = 0; end < 2; ++end)
        for (int k = 0; k <= shape.sides; ++k)
            mesh.add(ringPoint(end, k), static_cast<float>(k) / static_cast<float>(shape.sides) * 2,
                     static_cast<float>(end) * shape.size[2] * 2);
    const int32_t ring = shape.sides + 1;
    for (int k = 0; k < shape.sides; ++k) {
        const int32_t b0 = first + k, b1 = first + k + 1, t0 = first + ring + k, t1 = first + ring + k + 1;
        // A zero radius drops the triangle whose two corners would collapse on that ring, so a
        // cone's tip has one triangle per side.
        if (radius[0] > 0 || radius[1] > 0) {
            if (radius[0] > 0) mesh.faces.push_back({b0, b1, t1, 1, shape.material});
            if (radius[1] > 0) mesh.faces.push_back({b0, t1, t0, 1, shape.material});
        }
    }
    // Each cap gets its own hub and rim vertices, unshared with the sides, in smoothing group 2 at
    // the -half end and 3 at the +half end. With 8 sides and both radii set, the cylinder adds 18
    // + 18 vertices and 16 + 16 faces.
    for (int end = 0; end < 2; ++end) {
        if (radius[end] <= 0) continue;
        const Vec middle = centre + rotated(a * (end == 0 ? -half : half), shape.rotation);
        const int32_t hub = mesh.add(middle, 0.5f, 0.5f);
        const int32_t rim = static_cast<int32_t>(mesh.vertices.size());
        for (int k = 0; k < shape.sides; ++k) {
            const float angle = 2 * kPi * static_cast<float>(k) / static_cast<float>(shape.sides);
            mesh.add(ringPoint(end, k), 0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle));
        }
        for (int k = 0; k < shape.sides; ++k) {
            const int32_t r0 = rim + k, r1 = rim + (k + 1) % shape.sides;
            // The winding is reversed between the ends so that both caps face outward.
            if (end == 1)
                mesh.faces.push_back({hub, r0, r1, 2 + end, shape.material});
            else
                mesh.faces.push_back({hub, r1, r0, 2 + end, shape.material});
        }
    }
}

// Three tab-led values with six decimals, the layout of every vector line.
std::string numbers(float a, float b, float c) {
    char text[96];
    std::snprintf(text, sizeof text, "\t%.6f\t%.6f\t%.6f", a, b, c);
    return text;
}

// The motion's values of the six channels at a frame.
void motionValues(const Part& part, Motion motion, int32_t frame, float (&values)[6]) {
    for (float& v : values) v = 0;
    for (const Track& track : part.tracks)
        if (track.motion == motion) values[track.channel] += track.valueAt(frame);
}

bool partMoves(const Part& part, Motion motion) {
    for (const Track& track : part.tracks)
        if (track.motion == motion) return true;
    return false;
}

// Positions as the file states them (the node's position plus the offset);
// rotations as turns from the previous frame, which the reader sums up. The
// importers invert rotations, so the turns are written inverted.
std::string animationBlock(const Part& part, Motion motion) {
    std::string out = "\t*TM_ANIMATION {\n\t\t*NODE_NAME \"" + part.name + "\"\n\t\t*CONTROL_POS_TRACK {\n";
    const int32_t frames = kMotionFrames[motion];
    for (int32_t f = 0; f < frames; ++f) {
        float values[6];
        motionValues(part, motion, f, values);
        // Sample times are 160 * (f + 1) ticks, 160 being kHead's ticks per frame, so frame f is
        // written at scene frame f + 1.
        out += "\t\t\t*CONTROL_POS_SAMPLE " + std::to_string(160 * (f + 1)) +
               numbers(part.position[0] + values[0], part.position[1] + values[1], part.position[2] + values[2]) + "\n";
    }
    out += "\t\t}\n\t\t*CONTROL_ROT_TRACK {\n";
    float previous[3] = {0, 0, 0};
    for (int32_t f = 0; f < frames; ++f) {
        float values[6];
        motionValues(part, motion, f, values);
        // The turn is the negated change of each rotation channel since the previous frame,
        // written as a unit axis and an angle in radians. If rz goes 0 then 10, frame 1 gets the
        // axis (0,0,-1) and an angle of 10 / 57.29578, about 0.1745.
        const float turn[3] = {-(values[3] - previous[0]), -(values[4] - previous[1]), -(values[5] - previous[2])};
        for (int axis = 0; axis < 3; ++axis) previous[axis] = values[3 + axis];
        const float length = std::sqrt(turn[0] * turn[0] + turn[1] * turn[1] + turn[2] * turn[2]);
        char angle[32];
        std::snprintf(angle, sizeof angle, "\t%.7f\n", length / kDegrees);
        out += "\t\t\t*CONTROL_ROT_SAMPLE " + std::to_string(160 * (f + 1)) +
               (length > 0 ? numbers(turn[0] / length, turn[1] / length, turn[2] / length) : numbers(1, 0, 0)) + angle;
    }
    return out + "\t\t}\n\t}\n";
}

std::string nodeHeader(const Part& part) {
    std::string out = "*GEOMOBJECT {\n\t*NODE_NAME \"" + part.name + "\"\n";
    // The root part, whose parent is welt, gets no NODE_PARENT line.
    if (part.parent != "welt") out += "\t*NODE_PARENT \"" + part.parent + "\"\n";
    out += "\t*NODE_TM {\n\t\t*NODE_NAME \"" + part.name + "\"\n\t\t*INHERIT_POS 0 0 0\n";
    // Only the position is set; the rotation is identity and the scale 1.
    out += "\t\t*TM_POS" + numbers(part.position[0], part.position[1], part.position[2]) + "\n";
    out += "\t\t*TM_ROTAXIS\t0.000000\t0.000000\t0.000000\n\t\t*TM_ROTANGLE 0.000000\n";
    return out + "\t\t*TM_SCALE\t1.000000\t1.000000\t1.000000\n\t}\n";
}

// Every shape of the part goes into one mesh; any kind other than box is built as a cylinder.
Mesh partMesh(const Part& part) {
    Mesh mesh;
    for (const Shape& shape : part.shapes) {
        if (shape.kind == Shape::box)
            addBox(mesh, shape);
        else
            addCylinder(mesh, shape);
    }
    return mesh;
}

std::string meshBlock(const Part& part) {
    const Mesh mesh = partMesh(part);
    std::string out = "\t*MESH {\n\t\t*TIMEVALUE 0\n";
    out += "\t\t*MESH_NUMVERTEX " + std::to_string(mesh.vertices.size()) + "\n";
    out += "\t\t*MESH_NUMFACES " + std::to_string(mesh.faces.size()) + "\n\t\t*MESH_VERTEX_LIST {\n";
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        out += "\t\t\t*MESH_VERTEX " + std::to_string(i) +
               numbers(mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z) + "\n";
    out += "\t\t}\n\t\t*MESH_FACE_LIST {\n";
    for (std::size_t i = 0; i < mesh.faces.size(); ++i) {
        const Mesh::Face& f = mesh.faces[i];
        // Each face is written with the fixed edge flags AB 1, BC 1, CA 0.
        out += "\t\t\t*MESH_FACE " + std::to_string(i) + ":    A: " + std::to_string(f.a) + " B: " +
               std::to_string(f.b) + " C: " + std::to_string(f.c) + " AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING " +
               std::to_string(f.smoothing) + " \t*MESH_MTLID " + std::to_string(f.material) + "\n";
    }
    out += "\t\t}\n\t\t*MESH_NUMTVERTEX " + std::to_string(mesh.textureVertices.size()) + "\n\t\t*MESH_TVERTLIST {\n";
    for (std::size_t i = 0; i < mesh.textureVertices.size(); ++i)
        out += "\t\t\t*MESH_TVERT " + std::to_string(i) +
               numbers(mesh.textureVertices[i].x, mesh.textureVertices[i].y, mesh.textureVertices[i].z) + "\n";
    out += "\t\t}\n\t\t*MESH_NUMTVFACES " + std::to_string(mesh.faces.size()) + "\n\t\t*MESH_TFACELIST {\n";
    for (std::size_t i = 0; i < mesh.faces.size(); ++i) {
        const Mesh::Face& f = mesh.faces[i];
        out += "\t\t\t*MESH_TFACE " + std::to_string(i) + "\t" + std::to_string(f.a) + "\t" + std::to_string(f.b) +
               "\t" + std::to_string(f.c) + "\n";
    }
    return out + "\t\t}\n\t}\n";
}

// One multi-material, named after the model's source file. Sub-material s is model.materials[s],
// which a shape's material index selects through MESH_MTLID, and its bitmap is maps\NAME.bmp.
std::string materialList(const Model& model) {
    std::string out = "*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"" + model.source +
                      "\"\n\t\t*MATERIAL_CLASS \"Multi-/Unterobjekt\"\n";
    out += "\t\t*NUMSUBMTLS " + std::to_string(model.materials.size()) + "\n";
    for (std::size_t s = 0; s < model.materials.size(); ++s) {
        out += "\t\t*SUBMATERIAL " + std::to_string(s) + " {\n\t\t\t*MATERIAL_NAME \"" + model.materials[s] +
               "\"\n\t\t\t*MATERIAL_CLASS \"Standard\"\n\t\t\t*MAP_DIFFUSE {\n\t\t\t\t*MAP_CLASS \"Bitmap\"\n";
        out += "\t\t\t\t*BITMAP \"maps\\" + model.materials[s] + ".bmp\"\n\t\t\t}\n\t\t}\n";
    }
    return out + "\t}\n}\n";
}

// The scene runs frames 0 to 119 at 30 frames per second and 160 ticks per frame, the tick spacing
// animationBlock writes.
const char* const kHead = "*3DSMAX_ASCIIEXPORT\t200\n*COMMENT \"Gorvantide3D content build\"\n"
                          "*SCENE {\n\t*SCENE_FIRSTFRAME 0\n\t*SCENE_LASTFRAME 119\n\t*SCENE_FRAMESPEED 30\n"
                          "\t*SCENE_TICKSPERFRAME 160\n}\n";

}  // namespace

// Flattens every part's mesh into triangles with the corners partMesh gives, without adding the
// part's position; each triangle keeps its shape's material index.
std::vector<ModelTriangle> modelTriangles(const Model& model) {
    std::vector<ModelTriangle> triangles;
    for (const Part& part : model.parts) {
        const Mesh mesh = partMesh(part);
        for (const Mesh::Face& face : mesh.faces) {
            ModelTriangle& triangle = triangles.emplace_back();
            const int32_t corners[3] = {face.a, face.b, face.c};
            for (int c = 0; c < 3; ++c) {
                const Vec& at = mesh.vertices[static_cast<std::size_t>(corners[c])];
                triangle.corner[c][0] = at.x;
                triangle.corner[c][1] = at.y;
                triangle.corner[c][2] = at.z;
            }
            triangle.material = face.material;
        }
    }
    return triangles;
}

// True when any track of any part belongs to the motion.
bool hasMotion(const Model& model, Motion motion) {
    for (const Part& part : model.parts)
        if (partMoves(part, motion)) return true;
    return false;
}

// The model file holds all meshes and, for the parts that move in it, only the motionWarten
// tracks.
std::string modelAse(const Model& model) {
    std::string out = kHead + materialList(model);
    for (const Part& part : model.parts) {
        out += nodeHeader(part) + meshBlock(part);
        if (partMoves(part, motionWarten)) out += animationBlock(part, motionWarten);
        out += "\t*MATERIAL_REF 0\n}\n";
    }
    return out;
}

// A motion file holds only the parts the motion moves, with their tracks and no mesh; a motion
// that no part has yields just the header.
std::string motionAse(const Model& model, Motion motion) {
    std::string out = kHead;
    for (const Part& part : model.parts) {
        if (!partMoves(part, motion)) continue;
        out += nodeHeader(part) + animationBlock(part, motion) + "\t*MATERIAL_REF 0\n}\n";
    }
    return out;
}

}  // namespace models
