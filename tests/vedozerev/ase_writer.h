/*
 * Tests read this text back and often edit it by finding exact substrings, so spacing, tabs and
 * the four-decimal number format matter. Fields left at their defaults write a zero transform, no
 * parent line, no animation and material reference 0. aseFile adds the scene header and material
 * list in front of the objects. triangle gives the standard fixture that most reader tests start
 * from.
 */
#pragma once
// Writes small ASE exports in the layout of the modelling package's ASCII
// export: a material list, then one "*GEOMOBJECT" block per mesh with its
// node transform, mesh, optional animation and material reference.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace ase_test {

struct AseFace {
    // Vertex corners of the face, then texture-vertex corners; the defaults form face 0,1,2.
    int32_t a = 0, b = 1, c = 2;
    // Pasted into the face line as written, so a test can write lists or an empty value.
    std::string smoothing = "1";
    int32_t mtlid = 0;
    int32_t ta = 0, tb = 1, tc = 2;
};

struct PosSample {
    // Tick the sample is written at; the readers place tick 160 in frame 0.
    int32_t tick;
    float x, y, z;
};

struct RotSample {
    int32_t tick;
    // Axis and angle as written; the tests pass the angle in radians.
    float ax, ay, az, angle;
};

struct AseAnimation {
    std::vector<PosSample> position;
    std::vector<RotSample> rotation;
};

struct AseObject {
    std::string name;
    std::string parent;  // empty: the block has no *NODE_PARENT line
    std::array<float, 3> pos = {0, 0, 0};
    std::array<float, 3> rotAxis = {0, 0, 0};
    float rotAngle = 0;
    std::vector<std::array<float, 3>> vertices;
    std::vector<AseFace> faces;
    std::vector<std::array<float, 3>> tverts;
    std::optional<AseAnimation> animation;
    int32_t materialRef = 0;
};

// A plain material holds one bitmap (empty: a material without map); a
// multi-material one per sub-material.
struct AseMaterial {
    int32_t number = 0;
    std::string className = "Standard";
    std::vector<std::string> bitmaps;
    bool multi = false;  // written with sub-materials whatever its class
};

// Always takes three numbers; conversions past those the pattern uses are ignored, and output
// longer than 127 characters is cut off.
inline std::string format(const char* pattern, double a, double b, double c) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

inline std::string bitmapBlock(const std::string& bitmap, const std::string& indent) {
    // An empty bitmap writes nothing, giving a material without a map block.
    if (bitmap.empty()) return {};
    return indent + "*MAP_DIFFUSE {\n" + indent + "\t*MAP_NAME \"Map\"\n" + indent + "\t*MAP_CLASS \"Bitmap\"\n" +
           indent + "\t*BITMAP \"" + bitmap + "\"\n" + indent + "\t*MAP_TYPE Screen\n" + indent + "}\n";
}

inline std::string materialList(const std::vector<AseMaterial>& materials) {
    std::string out = "*MATERIAL_LIST {\n\t*MATERIAL_COUNT " + std::to_string(materials.size()) + "\n";
    for (const AseMaterial& material : materials) {
        out += "\t*MATERIAL " + std::to_string(material.number) + " {\n";
        out += "\t\t*MATERIAL_NAME \"Material\"\n";
        out += "\t\t*MATERIAL_CLASS \"" + material.className + "\"\n";
        out += "\t\t*MATERIAL_AMBIENT 0.1000\t0.1000\t0.1000\n";
        // A multi material writes one sub-material per bitmap, numbered from 0; a plain one writes
        // only its first bitmap.
        if (material.multi || material.className == "Multi-/Unterobjekt") {
            out += "\t\t*NUMSUBMTLS " + std::to_string(material.bitmaps.size()) + "\n";
            for (std::size_t s = 0; s < material.bitmaps.size(); ++s) {
                out += "\t\t*SUBMATERIAL " + std::to_string(s) + " {\n";
                out += "\t\t\t*MATERIAL_CLASS \"Standard\"\n";
                out += bitmapBlock(material.bitmaps[s], "\t\t\t");
                out += "\t\t}\n";
            }
        } else if (!material.bitmaps.empty()) {
            out += bitmapBlock(material.bitmaps[0], "\t\t");
        }
        out += "\t}\n";
    }
    return out + "}\n";
}

inline std::string animationBlock(const std::string& name, const AseAnimation& animation) {
    std::string out = "\t*TM_ANIMATION {\n\t\t*NODE_NAME \"" + name + "\"\n";
    // An empty track writes no track block at all.
    if (!animation.position.empty()) {
        out += "\t\t*CONTROL_POS_TRACK {\n";
        for (const PosSample& s : animation.position)
            out += "\t\t\t*CONTROL_POS_SAMPLE " + std::to_string(s.tick) + format("\t%.4f\t%.4f\t%.4f\n", s.x, s.y, s.z);
        out += "\t\t}\n";
    }
    if (!animation.rotation.empty()) {
        out += "\t\t*CONTROL_ROT_TRACK {\n";
        for (const RotSample& s : animation.rotation)
            out += "\t\t\t*CONTROL_ROT_SAMPLE " + std::to_string(s.tick) + format("\t%.4f\t%.4f\t%.4f", s.ax, s.ay, s.az) +
                   format("\t%.4f\n", s.angle, 0, 0);
        out += "\t\t}\n";
    }
    return out + "\t}\n";
}

inline std::string geomObject(const AseObject& object) {
    std::string out = "*GEOMOBJECT {\n\t*NODE_NAME \"" + object.name + "\"\n";
    if (!object.parent.empty()) out += "\t*NODE_PARENT \"" + object.parent + "\"\n";
    out += "\t*NODE_TM {\n\t\t*NODE_NAME \"" + object.name + "\"\n";
    out += "\t\t*INHERIT_POS 0 0 0\n\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n";
    out += "\t\t*TM_POS " + format("%.4f\t%.4f\t%.4f\n", object.pos[0], object.pos[1], object.pos[2]);
    out += "\t\t*TM_ROTAXIS " + format("%.4f\t%.4f\t%.4f\n", object.rotAxis[0], object.rotAxis[1], object.rotAxis[2]);
    out += "\t\t*TM_ROTANGLE " + format("%.4f\n", object.rotAngle, 0, 0);
    out += "\t\t*TM_SCALE 1.0000\t1.0000\t1.0000\n\t}\n";
    out += "\t*MESH {\n\t\t*TIMEVALUE 0\n";
    out += "\t\t*MESH_NUMVERTEX " + std::to_string(object.vertices.size()) + "\n";
    out += "\t\t*MESH_NUMFACES " + std::to_string(object.faces.size()) + "\n";
    out += "\t\t*MESH_VERTEX_LIST {\n";
    for (std::size_t i = 0; i < object.vertices.size(); ++i) {
        const auto& v = object.vertices[i];
        out += "\t\t\t*MESH_VERTEX " + std::to_string(i) + format("\t%.4f\t%.4f\t%.4f\n", v[0], v[1], v[2]);
    }
    out += "\t\t}\n\t\t*MESH_FACE_LIST {\n";
    for (std::size_t i = 0; i < object.faces.size(); ++i) {
        const AseFace& f = object.faces[i];
        // The whole face, with smoothing and sub-material id, is one line, so readers must find
        // both keys on the face line.
        out += "\t\t\t*MESH_FACE " + std::to_string(i) + ":    A: " + std::to_string(f.a) + " B: " + std::to_string(f.b) +
               " C: " + std::to_string(f.c) + " AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING " + f.smoothing +
               " \t*MESH_MTLID " + std::to_string(f.mtlid) + "\n";
    }
    out += "\t\t}\n\t\t*MESH_NUMTVERTEX " + std::to_string(object.tverts.size()) + "\n\t\t*MESH_TVERTLIST {\n";
    for (std::size_t i = 0; i < object.tverts.size(); ++i) {
        const auto& t = object.tverts[i];
        out += "\t\t\t*MESH_TVERT " + std::to_string(i) + format("\t%.4f\t%.4f\t%.4f\n", t[0], t[1], t[2]);
    }
    // One texture face per face, numbered like the faces.
    out += "\t\t}\n\t\t*MESH_NUMTVFACES " + std::to_string(object.faces.size()) + "\n\t\t*MESH_TFACELIST {\n";
    for (std::size_t i = 0; i < object.faces.size(); ++i) {
        const AseFace& f = object.faces[i];
        out += "\t\t\t*MESH_TFACE " + std::to_string(i) + "\t" + std::to_string(f.ta) + "\t" + std::to_string(f.tb) +
               "\t" + std::to_string(f.tc) + "\n";
    }
    // A single fixed face normal, whatever the faces are.
    out += "\t\t}\n\t\t*MESH_NORMALS {\n\t\t\t*MESH_FACENORMAL 0\t0.0000\t0.0000\t1.0000\n\t\t}\n\t}\n";
    out += "\t*PROP_MOTIONBLUR 0\n";
    // The animation block sits between the mesh and the material reference, as the node readers
    // expect.
    if (object.animation) out += animationBlock(object.name, *object.animation);
    out += "\t*MATERIAL_REF " + std::to_string(object.materialRef) + "\n}\n";
    return out;
}

inline std::string aseFile(const std::vector<AseMaterial>& materials, const std::vector<AseObject>& objects) {
    std::string out = "*3DSMAX_ASCIIEXPORT\t200\n*COMMENT \"AsciiExport\"\n*SCENE {\n\t*SCENE_FIRSTFRAME 0\n}\n";
    out += materialList(materials);
    for (const AseObject& object : objects) out += geomObject(object);
    return out;
}

// One triangle with distinct vertex and texture coordinates.
inline AseObject triangle(const std::string& name, const std::string& parent = {}, int32_t mtlid = 0) {
    AseObject object;
    object.name = name;
    object.parent = parent;
    // Vertex and texture values are all distinct, so a misplaced index shows up in the tests.
    object.vertices = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    object.faces = {AseFace{0, 1, 2, "1", mtlid, 0, 1, 2}};
    object.tverts = {{0.25f, 0.5f, 0}, {0.75f, 0.5f, 0}, {0.5f, 1, 0}};
    return object;
}

}  // namespace ase_test
