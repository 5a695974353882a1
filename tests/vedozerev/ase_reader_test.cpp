/*
 * Tests the ASE readers on text built by the ase_test writer: mesh vertices, faces and texture
 * faces, node names and transform, animation tracks, and vertex rotation. Each test builds a scene
 * piece with geomObject or animationBlock, often edits it by string search, and hands the bytes to
 * a reader through Text. NodeReading chains the node readers in import order. A test can then cut
 * or damage the text and check which step's message is left. In the keyframe tests, tick 160 lands
 * in frame 0, 320 in frame 1 and 800 in frame 4.
 */
#include "vedozerev/vedozerev.h"

#include "tests/vedozerev/ase_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace ase_test;

// Only as precise as the four decimals the writer prints, so angle checks use tolerances.
constexpr float kPi = 3.14159265f;
// A zero pivot leaves vertex coordinates as written.
const float kOrigin[3] = {0, 0, 0};

// Keeps the bytes alive next to the reader state built over them; bytes is declared before ase so
// it is constructed first, and swapping the two fields would hand ase an unbuilt vector.
struct Text {
    explicit Text(const std::string& text) : bytes(text.begin(), text.end()), ase{bytes} {}
    std::vector<uint8_t> bytes;
    AseText ase;
};

// One geometry object read as the model import reads it: name, transform and
// mesh first, then animation and material; message names the failing step.
struct NodeReading {
    explicit NodeReading(const std::string& ase) : text(ase) {}

    // The && chain stops at the first failing step, so message holds that step's text; readMesh
    // takes no message and leaves it unchanged.
    bool readHead() {
        return readNodeNames(text.ase, node, message) && readNodeTransform(text.ase, node, message) &&
               readMesh(text.ase, kOrigin, mesh);
    }
    bool readAnimationAndMaterial() {
        return readNodeAnimationAndMaterial(text.ase, node, kOrigin, false, true, keyframes, animated, material,
                                            message);
    }
    bool readAll() { return readHead() && readAnimationAndMaterial(); }

    Text text;
    AseNode node;
    AseMesh mesh;
    AseKeyframes keyframes;
    // Defaults stay visible when a read fails before setting them.
    bool animated = false;
    int32_t material = -1;
    std::string message;
};

// Copies the four smoothing slots into an array so a whole case compares in one EXPECT_EQ.
std::array<int32_t, 4> groupsOf(const ObjectFace& face) {
    return {face.smoothing[0], face.smoothing[1], face.smoothing[2], face.smoothing[3]};
}

TEST(AseMesh, FaceLinesGiveCornersGroupsAndSubMaterial) {
    struct Case {
        std::string smoothing;
        std::array<int32_t, 4> groups;
    };
    // Up to four groups are kept and unused slots read -1, so "1,2,3,4,5" loses the 5.
    const Case cases[] = {
        {"1", {1, -1, -1, -1}},
        {"7", {7, -1, -1, -1}},
        {"2,5", {2, 5, -1, -1}},
        {"1,2,3,4,5", {1, 2, 3, 4}},
        // The smoothing key directly followed by the sub-material key.
        {"", {0, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        AseObject object = triangle("teil");
        object.faces[0].smoothing = c.smoothing;
        object.faces[0].mtlid = 3;
        // Texture corners 2,1,0 against vertex corners 0,1,2 show the two index lists are read
        // separately.
        object.faces[0].ta = 2;
        object.faces[0].tc = 0;
        Text text(geomObject(object));
        AseMesh mesh;
        ASSERT_TRUE(readMesh(text.ase, kOrigin, mesh)) << c.smoothing;
        ASSERT_EQ(mesh.faces.size(), 1u);
        const ObjectFace& face = mesh.faces[0];
        EXPECT_EQ(face.vertex[0], 0);
        EXPECT_EQ(face.vertex[1], 1);
        EXPECT_EQ(face.vertex[2], 2);
        EXPECT_EQ(face.material, 3);
        EXPECT_EQ(face.textureVertex[0], 2);
        EXPECT_EQ(face.textureVertex[1], 1);
        EXPECT_EQ(face.textureVertex[2], 0);
        EXPECT_EQ(groupsOf(face), c.groups) << c.smoothing;
    }
}

TEST(AseMesh, VerticesAreTakenRelativeToThePivot) {
    Text text(geomObject(triangle("teil")));
    // Vertex 2 is written as 7,8,9, so subtracting the pivot gives 6,7,8; texture coordinates are
    // not shifted.
    const float pivot[3] = {1, 1, 1};
    AseMesh mesh;
    ASSERT_TRUE(readMesh(text.ase, pivot, mesh));
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(mesh.vertices[2].x, 6);
    EXPECT_FLOAT_EQ(mesh.vertices[2].y, 7);
    EXPECT_FLOAT_EQ(mesh.vertices[2].z, 8);
    ASSERT_EQ(mesh.textureVertices.size(), 3u);
    EXPECT_FLOAT_EQ(mesh.textureVertices[1].u, 0.75f);
    EXPECT_FLOAT_EQ(mesh.textureVertices[2].v, 1);
}

TEST(AseMesh, DamagedMeshesAreRefused) {
    // Replaces the first occurrence only; the EXPECT_NE fails the test if the pattern is gone, so
    // a writer change cannot turn a case back into the good text unnoticed.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string good = geomObject(triangle("teil"));
    AseObject wideFace = triangle("teil");
    wideFace.faces[0].c = 3;
    AseObject negativeFace = triangle("teil");
    negativeFace.faces[0].a = -1;
    AseObject wideTextureFace = triangle("teil");
    wideTextureFace.faces[0].tb = 3;
    AseObject subMaterial = triangle("teil");
    subMaterial.faces[0].mtlid = 100;
    // Each case breaks one thing in a good triangle: a renumbered vertex, texture-face or face
    // line, a renamed list key, a dropped smoothing key, a non-numeric or negative value, a face
    // or texture corner of 3 with only three entries, or sub-material 100.
    const std::string cases[] = {
        replaced(good, "*MESH_VERTEX 1\t", "*MESH_VERTEX 2\t"),
        replaced(good, "*MESH_TFACE 0\t", "*MESH_TFACE 1\t"),
        replaced(good, "*MESH_FACE 0:", "*MESH_FACE 1:"),
        replaced(good, "*MESH_TVERTLIST", "*MESH_TVERTS"),
        replaced(good, " *MESH_SMOOTHING 1 \t", " "),
        replaced(good, "*MESH_MTLID 0", "*MESH_MTLID x"),
        replaced(good, "*MESH_NUMVERTEX 3", "*MESH_NUMVERTEX -3"),
        replaced(good, "*MESH_VERTEX 2\t7.0000", "*MESH_VERTEX 2\tseven"),
        geomObject(wideFace),
        geomObject(negativeFace),
        geomObject(wideTextureFace),
        geomObject(subMaterial),
    };
    for (const std::string& ase : cases) {
        Text text(ase);
        AseMesh mesh;
        EXPECT_FALSE(readMesh(text.ase, kOrigin, mesh)) << ase;
    }
}

TEST(AseNodes, NamesParentsAndTransform) {
    struct Case {
        std::string parent;
        std::string parentName;
        bool root;
    };
    // Without a parent, and with parent "DUMMY01", parentName is "welt"; "Welt" is kept as written
    // and still counts as root; only "torso" gives a child node.
    const Case cases[] = {{"", "welt", true}, {"DUMMY01", "welt", true}, {"Welt", "Welt", true}, {"torso", "torso", false}};
    for (const Case& c : cases) {
        AseObject object = triangle("arm links", c.parent);
        object.pos = {1.5f, -2, 3};
        object.rotAxis = {0, 0, 1};
        object.rotAngle = 0.5f;
        Text text(geomObject(object));
        AseNode node;
        std::string message;
        ASSERT_TRUE(readNodeNames(text.ase, node, message));
        ASSERT_TRUE(readNodeTransform(text.ase, node, message));
        EXPECT_EQ(node.name, "arm links");
        EXPECT_EQ(node.parentName, c.parentName);
        EXPECT_EQ(node.root, c.root);
        EXPECT_FLOAT_EQ(node.position[0], 1.5f);
        EXPECT_FLOAT_EQ(node.position[1], -2);
        EXPECT_FLOAT_EQ(node.rotationBase[0], 0);
        // An angle of 0.5 radians about z becomes the z rotation in degrees with its sign flipped:
        // -0.5 * 57.29578 is about -28.65.
        EXPECT_NEAR(node.rotationBase[2], -0.5 * 57.29578, 1e-4);
    }
}

TEST(AseNodes, EachFailingStepNamesTheNode) {
    AseObject object = triangle("kopf");
    object.animation = AseAnimation{{{160, 1, 2, 3}}, {}};
    const std::string whole = geomObject(object);
    struct Case {
        std::string cutBefore;  // the text is cut where this first appears
        std::string message;
    };
    const Case cases[] = {
        {"*NODE_NAME", "zum *NODE_NAME gehen"},
        {"\t*NODE_TM", "Objekt kopf, Papazeile lesen"},
        {"\t\t*TM_POS", "Objekt kopf, Relativposition gehen"},
        {"\t\t*TM_ROTAXIS", "Objekt kopf, Relativrotation gehen"},
        {"\t\t*TM_ROTANGLE", "Objekt kopf, Relativrotation2 gehen"},
        {"\t*TM_ANIMATION", "Objekt kopf, Materialposition/Animation gehen"},
        {"\t\t\t*CONTROL_POS_SAMPLE", "Objekt kopf, Animation lesen"},
        {"\t*MATERIAL_REF", "Objekt kopf, Materialposition gehen"},
    };
    for (const Case& c : cases) {
        // The text ends just before the first occurrence of the key, so every step before it
        // succeeds and the named step hits the end of the text.
        NodeReading reading(whole.substr(0, whole.find(c.cutBefore)));
        EXPECT_FALSE(reading.readAll());
        EXPECT_EQ(reading.message, c.message);
    }

    // Each key spans from the key name to the first number; only that number, and any tab after
    // it, becomes "x".
    const std::pair<std::string, std::string> numbers[] = {
        {"*TM_POS 1.5000\t", "Objekt kopf, Relativposition lesen"},
        {"*TM_ROTAXIS 0.0000\t", "Objekt kopf, Relativrotation lesen"},
        {"*TM_ROTANGLE 0.0000", "Objekt kopf, Relativrotation2 lesen"},
        {"*MATERIAL_REF 0", "Objekt kopf, Material lesen"},
    };
    for (const auto& [key, expected] : numbers) {
        AseObject damaged = triangle("kopf");
        // Makes the position line start with "1.5000", so the key is found.
        damaged.pos = {1.5f, 0, 0};
        std::string ase = geomObject(damaged);
        const std::size_t at = ase.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        // For "*TM_POS 1.5000\t" the space is at 7, so the 7 characters "1.5000\t" after it become
        // "x".
        ase.replace(at + key.find(' ') + 1, key.size() - key.find(' ') - 1, "x");
        NodeReading reading(ase);
        EXPECT_FALSE(reading.readAll());
        EXPECT_EQ(reading.message, expected);
    }
}

TEST(AseNodes, MaterialNumbersOutsideTheTablesAreRefused) {
    // Both refs pass the head steps and fail only in the animation-and-material step.
    for (int32_t ref : {100, -1}) {
        AseObject object = triangle("kopf");
        object.materialRef = ref;
        NodeReading reading(geomObject(object));
        ASSERT_TRUE(reading.readHead());
        EXPECT_FALSE(reading.readAnimationAndMaterial());
        EXPECT_EQ(reading.message, "Objekt kopf, Material lesen");
    }
}

// Reads the tracks of an animation block as readAnimationTracks meets them,
// right after the "*TM_ANIMATION" line.
AseKeyframes tracks(const AseAnimation& animation, bool invert = false) {
    // Skips the "*TM_ANIMATION {" line, so the reader starts at the block's *NODE_NAME line.
    std::string block = animationBlock("teil", animation);
    block = block.substr(block.find('\n') + 1);
    Text text(block);
    AseKeyframes keyframes;
    const float base[3] = {0, 0, 0};
    EXPECT_TRUE(readAnimationTracks(text.ase, keyframes, kOrigin, base, invert));
    return keyframes;
}

TEST(AseTracks, SamplesFillTheFramesUpToTheirOwn) {
    const AseKeyframes keys = tracks({{{160, 1, 0, 0}, {320, 2, 0, 0}, {800, 5, 0, 0}}, {}});
    EXPECT_EQ(keys.lastKeyFrame, 4);
    // Each sample fills the frames after the previous sample up to its own: 800 is frame 4, so
    // frames 2 to 4 get 5, while frame 5 is past the last key and stays 0.
    const float expected[] = {1, 2, 5, 5, 5, 0};
    for (int f = 0; f < 6; ++f) EXPECT_FLOAT_EQ(keys.frames[f].x, expected[f]) << f;
}

TEST(AseTracks, TicksMapToFrames) {
    struct Case {
        int32_t tick;
        int32_t lastKeyFrame;
        bool filled;
    };
    // Ticks 239 and 240 straddle frames 0 and 1; 19120 is frame 119; 19280 and a negative tick
    // fill no frame and leave lastKeyFrame at 0.
    const Case cases[] = {{1, 0, true}, {239, 0, true}, {240, 1, true}, {399, 1, true}, {19120, 119, true},
                          {19280, 0, false}, {-200, 0, false}};
    for (const Case& c : cases) {
        const AseKeyframes keys = tracks({{{c.tick, 3, 0, 0}}, {}});
        EXPECT_EQ(keys.lastKeyFrame, c.lastKeyFrame) << c.tick;
        EXPECT_EQ(keys.frames[0].x, c.filled ? 3.0f : 0.0f) << c.tick;
    }
}

TEST(AseTracks, RestRotationTurnsTheWholeAnimation) {
    // A quarter turn about z at tick 0 fills no frame but turns every key.
    const AseKeyframes keys = tracks({{{160, 1, 0, 0}}, {{0, 0, 0, 1, kPi / 2}}});
    EXPECT_EQ(keys.lastKeyFrame, 0);
    // The position key 1,0,0 turned a quarter about z comes out as 0,1,0, while the rest key
    // itself adds no rotation to frame 0.
    EXPECT_NEAR(keys.frames[0].x, 0, 1e-5);
    EXPECT_NEAR(keys.frames[0].y, 1, 1e-5);
    EXPECT_NEAR(keys.frames[0].rotZ, 0, 1e-5);
}

TEST(AseTracks, RotationKeysAddUpAndInvert) {
    // Written as 0.1745 radians, which reads back as about 9.998 degrees.
    const float tenDegrees = 10 * kPi / 180;
    const AseAnimation animation{{}, {{160, 1, 0, 0, tenDegrees}, {320, 1, 0, 0, tenDegrees}}};
    const AseKeyframes plain = tracks(animation);
    // The file keeps four decimals of the angle in radians.
    EXPECT_NEAR(plain.frames[0].rotX, 10, 0.01);
    // The second key adds to the first: 10 + 10 = 20 degrees at frame 1.
    EXPECT_NEAR(plain.frames[1].rotX, 20, 0.01);
    const AseKeyframes inverted = tracks(animation, true);
    EXPECT_NEAR(inverted.frames[0].rotX, -10, 0.01);
    EXPECT_NEAR(inverted.frames[1].rotX, -20, 0.01);
}

TEST(AseTracks, TheShorterTrackHoldsItsLastKey) {
    const float angle = kPi / 180;
    std::vector<PosSample> positionTo39;
    // Frame f carries x = f at tick 160*(f+1), so the track ends at frame 39.
    for (int f = 0; f <= 39; ++f) positionTo39.push_back({160 * (f + 1), static_cast<float>(f), 0, 0});
    // Tick 160*80 is frame 79, one degree about x.
    const std::vector<RotSample> rotationTo79 = {{160 * 80, 1, 0, 0, angle}};
    struct Case {
        AseAnimation animation;
        int32_t last;
        float heldX;     // position x of the frames after the position track
        float rotAt79;   // rotation x of frame 79
    };
    // Frames after the shorter track repeat its last key and are not added up again, so frame 79
    // keeps a single degree; frame 80 lies past both tracks and stays empty.
    const Case cases[] = {
        {{positionTo39, rotationTo79}, 79, 39, 1},
        // A first track that ends at frame 0 still counts as a track.
        {{{{160, 4, 0, 0}}, rotationTo79}, 79, 4, 1},
        {{{{160 * 80, 6, 0, 0}}, {{160, 1, 0, 0, angle}}}, 79, 6, 1},
    };
    for (const Case& c : cases) {
        const AseKeyframes keys = tracks(c.animation);
        EXPECT_EQ(keys.lastKeyFrame, c.last);
        EXPECT_FLOAT_EQ(keys.frames[c.last].x, c.heldX);
        EXPECT_FLOAT_EQ(keys.frames[60].x, c.heldX);
        EXPECT_NEAR(keys.frames[79].rotX, c.rotAt79, 0.01);
        EXPECT_EQ(keys.frames[80].x, 0);
    }
    // The rotation track that ends first holds its frame-0 key.
    const AseKeyframes keys = tracks({{{160 * 10, 2, 0, 0}}, {{160, 1, 0, 0, angle}}});
    // Tick 1600 is frame 9, the last frame of the position track.
    EXPECT_EQ(keys.lastKeyFrame, 9);
    EXPECT_NEAR(keys.frames[9].rotX, 1, 0.01);
}

TEST(AseTracks, AnotherBlockEndsTheReading) {
    const std::string scale = "\t\t*CONTROL_SCALE_TRACK {\n\t\t\t*CONTROL_SCALE_SAMPLE 0\t1\t1\t1\n\t\t}\n";
    std::string block = animationBlock("teil", {{{160, 1, 0, 0}}, {}});
    block = block.substr(block.find('\n') + 1);
    // The scale track goes first, so the reader meets it before any position sample.
    block.insert(block.find("\t\t*CONTROL_POS_TRACK"), scale);
    Text text(block);
    AseKeyframes keys;
    const float base[3] = {0, 0, 0};
    ASSERT_TRUE(readAnimationTracks(text.ase, keys, kOrigin, base, false));
    // Reading ends at the scale block yet succeeds, and frame 0 gets no position.
    EXPECT_EQ(keys.frames[0].x, 0);
    std::string line;
    // The position sample is still ahead in the text, so the reader did not consume past the scale
    // block.
    EXPECT_TRUE(skipToKey(text.ase, "*CONTROL_POS_SAMPLE", line));
}

TEST(AseTracks, DamagedSamplesFail) {
    // In order: a position sample with two values, a rotation sample with three, and a track whose
    // text ends without its closing lines.
    const std::string cases[] = {
        "\t\t*NODE_NAME \"t\"\n\t\t*CONTROL_POS_TRACK {\n\t\t\t*CONTROL_POS_SAMPLE 160\t1\t2\n\t\t}\n\t}\n",
        "\t\t*NODE_NAME \"t\"\n\t\t*CONTROL_ROT_TRACK {\n\t\t\t*CONTROL_ROT_SAMPLE 160\t1\t2\t3\n\t\t}\n\t}\n",
        "\t\t*NODE_NAME \"t\"\n\t\t*CONTROL_POS_TRACK {\n\t\t\t*CONTROL_POS_SAMPLE 160\t1\t2\t3\n",
    };
    for (const std::string& block : cases) {
        Text text(block);
        AseKeyframes keys;
        const float base[3] = {0, 0, 0};
        EXPECT_FALSE(readAnimationTracks(text.ase, keys, kOrigin, base, false)) << block;
    }
}

TEST(AseRotation, RightHandedTurnsInXYZOrder) {
    struct Case {
        std::array<float, 3> in;
        std::array<float, 3> angles;
        std::array<float, 3> out;
    };
    // Angles are in degrees and turn counter-clockwise seen from the positive axis, so 90 about y
    // takes x to -z.
    const Case cases[] = {
        {{0, 1, 0}, {90, 0, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 90, 0}, {0, 0, -1}},
        {{1, 0, 0}, {0, 0, 90}, {0, 1, 0}},
        // z first, then x.
        {{1, 0, 0}, {90, 0, 90}, {0, 0, 1}},
        {{1, 2, 3}, {0, 0, 0}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        float out[3];
        rotateVertex(out, c.in[0], c.in[1], c.in[2], c.angles[0], c.angles[1], c.angles[2]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.out[i], 1e-6);
    }
}

}  // namespace
