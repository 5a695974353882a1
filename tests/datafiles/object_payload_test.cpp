/*
 * Checks the object payload writer and reader against byte layouts built by hand. Layout writes
 * fields one at a time through ByteWriter, and unitModel builds a model that touches every section
 * the writer knows. The tests compare the writer's bytes with a hand layout, read bytes back and
 * write them again to demand an exact round trip. Damaged layouts and damaged models check that
 * the reader and writer refuse the same things: the reader leaves its output object alone, and the
 * writer leaves its output empty with an error text. The last test carries a payload through an
 * archive write, scan, lookup and unpack.
 */
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using FaceWords = std::array<int32_t, 11>;

// Eleven face words in the order the part layout uses: vertex indexes 0, 1, 2, then material 0,
// then texture-vertex indexes 0, 1, 2, then the four smoothing words 1, -1, -1, -1.
constexpr FaceWords kTriangle = {0, 1, 2, 0, 0, 1, 2, 1, -1, -1, -1};

// Writes payload layouts field by field as they stand, valid or not.
struct Layout {
    // Every method appends to this writer and returns the Layout, so a whole payload can be built
    // in one chained expression.
    ByteWriter writer;

    Layout& u8(uint8_t value) {
        writer.u8(value);
        return *this;
    }
    Layout& i32(int32_t value) {
        writer.i32(value);
        return *this;
    }
    Layout& f32(float value) {
        writer.f32(value);
        return *this;
    }
    Layout& name(const std::string& text) {
        // The terminating NUL is written too, so an empty name is a single zero byte, the same
        // byte that ends the list of parts.
        writer.write(text.c_str(), text.size() + 1);
        return *this;
    }
    Layout& zeros(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) writer.u8(0);
        return *this;
    }
    // A part with zeroed vertices and texture vertices and the given faces.
    Layout& part(const std::string& partName, const std::string& parent, int32_t vertices,
                 const std::vector<FaceWords>& faces, int32_t textureVertices, int32_t animationLength = 0) {
        // A part is its name, its parent and three pivot floats, then the vertex, face and
        // texture-vertex counts, 12 bytes per vertex, eleven words per face, 12 bytes per texture
        // vertex and the animation length; only a positive length adds 2880 bytes, which is 120
        // keyframes of six 4-byte floats.
        name(partName).name(parent).f32(0).f32(0).f32(0);
        i32(vertices).i32(static_cast<int32_t>(faces.size())).i32(textureVertices);
        zeros(static_cast<std::size_t>(vertices) * 12);
        for (const FaceWords& face : faces)
            for (int32_t word : face) i32(word);
        zeros(static_cast<std::size_t>(textureVertices) * 12);
        i32(animationLength);
        if (animationLength > 0) zeros(2880);
        return *this;
    }
    Layout& triangle(const std::string& partName = "rumpf", const std::string& parent = "welt") {
        return part(partName, parent, 3, {kTriangle}, 3);
    }
    std::vector<uint8_t> bytes() const { return writer.bytes(); }
};

// Six consecutive values give each field a distinct number; for example, frame(20) has rotZ 20 + 5
// = 25.
Keyframe frame(float base) { return {base, base + 1, base + 2, base + 3, base + 4, base + 5}; }

ObjectPartRecord trianglePart(const std::string& name, const std::string& parent, int32_t material) {
    ObjectPartRecord part;
    part.name = name;
    part.parentName = parent;
    // These vertices and texture vertices match the floats that writeTriangleMesh expects.
    part.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    part.faces = {{{0, 1, 2}, material, {0, 1, 2}, {1, -1, -1, -1}}};
    part.textureVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    return part;
}

// A unit model with a player-colour run, a plain texture, two parts (the
// second animated), one appendix animation and two firing points.
ObjectPayload unitModel() {
    ObjectPayload object;
    object.level = objectLevelFiring;
    // Tags 1 to 4 make a tagged run, and tag 0 marks a plain name that the writer stores without a
    // tag byte.
    object.textures = {{1, "rot"}, {2, "blau"}, {3, "gruen"}, {4, "gelb"}, {0, "metall"}};
    object.parts.push_back(trianglePart("rumpf", "welt", 4));
    ObjectPartRecord torso = trianglePart("torso", "rumpf", 0);
    torso.pivot[0] = 1.5f;
    torso.pivot[1] = -2.0f;
    torso.pivot[2] = 0.25f;
    torso.animationLength = 66;
    // A positive length goes with a full keyframe list, because the writer refuses either one
    // without the other.
    torso.animation.assign(kKeyframesPerAnimation, Keyframe{});
    torso.animation[0] = frame(10);
    torso.animation[2] = frame(20);
    object.parts.push_back(torso);
    PartAnimation walk;
    walk.partName = "torso";
    walk.slot = 5;
    // Appendix frames must also be full-length, because dropping one makes the writer fail.
    walk.frames.assign(kKeyframesPerAnimation, Keyframe{});
    walk.frames[119] = frame(30);
    object.animations.push_back(walk);
    // Each firing point holds zeitpunkt, weapon type, position and then x, y, z, in the order the
    // writer lays them out.
    object.firingPoints = {{250, 3, 0, 1.0f, 2.0f, 3.0f}, {500, 0, 7, -1.0f, 0.5f, 4.0f}};
    return object;
}

void writeKeyframe(Layout& layout, const Keyframe& key) {
    layout.f32(key.x).f32(key.y).f32(key.z).f32(key.rotX).f32(key.rotY).f32(key.rotZ);
}

void writeTriangleMesh(Layout& layout, int32_t material) {
    // Counts 3, 1, 3, then three vertices, the one face with the given material, and three texture
    // vertices; this is the same mesh that trianglePart builds.
    layout.i32(3).i32(1).i32(3);
    layout.f32(0).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0).f32(1).f32(0);
    layout.i32(0).i32(1).i32(2).i32(material).i32(0).i32(1).i32(2).i32(1).i32(-1).i32(-1).i32(-1);
    layout.f32(0).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0).f32(1).f32(0);
}

TEST(ObjectPayloadWriter, LaysOutEveryFieldInOrder) {
    Layout expected;
    // The level byte and the count of texture names, with each tagged name preceded by its tag
    // byte.
    expected.u8(3).u8(5);
    expected.u8(1).name("rot").u8(2).name("blau").u8(3).name("gruen").u8(4).name("gelb").name("metall");
    expected.name("rumpf").name("welt").f32(0).f32(0).f32(0);
    writeTriangleMesh(expected, 4);
    expected.i32(0);  // no animation: the next part's name follows at once
    expected.name("torso").name("rumpf").f32(1.5f).f32(-2.0f).f32(0.25f);
    writeTriangleMesh(expected, 0);
    expected.i32(66);
    for (int i = 0; i < kKeyframesPerAnimation; ++i)
        writeKeyframe(expected, i == 0 ? frame(10) : i == 2 ? frame(20) : Keyframe{});
    // An empty name ends the part list, and level-2 and level-3 sections follow it.
    expected.u8(0);
    // The appendix count, each entry's part name and slot, then a full 120 keyframes.
    expected.i32(1).name("torso").i32(5);
    for (int i = 0; i < kKeyframesPerAnimation; ++i) writeKeyframe(expected, i == 119 ? frame(30) : Keyframe{});
    // The firing-point count comes last and is present only at the firing level.
    expected.i32(2);
    expected.i32(250).i32(3).i32(0).f32(1.0f).f32(2.0f).f32(3.0f);
    expected.i32(500).i32(0).i32(7).f32(-1.0f).f32(0.5f).f32(4.0f);

    std::vector<uint8_t> written;
    std::string error;
    ASSERT_TRUE(writeObjectPayload(unitModel(), written, &error)) << error;
    EXPECT_EQ(written, expected.bytes());
}

TEST(ObjectPayloadWriter, CountsTheBytesOfItsPieces) {
    ObjectPayload object = unitModel();
    object.level = objectLevelPlain;
    object.animations.clear();
    object.firingPoints.clear();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writeObjectPayload(object, bytes));
    // The parts end with an empty name.
    EXPECT_EQ(objectHeaderBytes(object) + objectPartBytes(object.parts[0]) + objectPartBytes(object.parts[1]) + 1,
              bytes.size());
}

TEST(ObjectPayloadReader, ReadsBackWhatTheWriterWrote) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writeObjectPayload(unitModel(), bytes));
    ObjectPayload object;
    std::string error;
    ASSERT_TRUE(readObjectPayload(bytes, object, &error)) << error;

    EXPECT_EQ(object.level, objectLevelFiring);
    ASSERT_EQ(object.textures.size(), 5u);
    EXPECT_EQ(object.textures[2].tag, 3);
    EXPECT_EQ(object.textures[2].name, "gruen");
    EXPECT_EQ(object.textures[4].tag, 0);
    EXPECT_EQ(object.textures[4].name, "metall");
    ASSERT_EQ(object.parts.size(), 2u);
    EXPECT_EQ(object.parts[0].parentName, "welt");
    EXPECT_EQ(object.parts[0].faces[0].material, 4);
    EXPECT_EQ(object.parts[0].animationLength, 0);
    EXPECT_TRUE(object.parts[0].animation.empty());
    const ObjectPartRecord& torso = object.parts[1];
    EXPECT_EQ(torso.name, "torso");
    EXPECT_FLOAT_EQ(torso.pivot[1], -2.0f);
    EXPECT_EQ(torso.vertices[1].x, 1.0f);
    EXPECT_EQ(torso.faces[0].smoothing[0], 1);
    EXPECT_EQ(torso.faces[0].smoothing[3], -1);
    ASSERT_EQ(torso.animation.size(), 120u);
    // Keyframe 2 was frame(20), whose sixth value is 25.
    EXPECT_EQ(torso.animation[2].rotZ, 25.0f);
    ASSERT_EQ(object.animations.size(), 1u);
    EXPECT_EQ(object.animations[0].slot, 5);
    EXPECT_EQ(object.animations[0].frames[119].x, 30.0f);
    ASSERT_EQ(object.firingPoints.size(), 2u);
    EXPECT_EQ(object.firingPoints[1].zeitpunkt, 500);
    EXPECT_EQ(object.firingPoints[1].position, 7);
    EXPECT_EQ(object.firingPoints[1].y, 0.5f);

    std::vector<uint8_t> again;
    ASSERT_TRUE(writeObjectPayload(object, again));
    // Writing again must reproduce every byte, which shows nothing is lost or normalised on the
    // way through.
    EXPECT_EQ(again, bytes);
}

TEST(ObjectPayloadReader, SmallLayoutsOfTheEditor) {
    // Each layout is read and written again and must match byte for byte. The longest names taken
    // are 199 bytes for a plain texture name, 198 for a tagged one and 79 for part and parent
    // names. At level 1 a negative animation length is kept and adds no keyframes.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint8_t level;
        std::size_t parts;
    } cases[] = {
        // Without textures the parts follow the two header bytes; material 0 stays allowed.
        {"no textures", Layout().u8(0).u8(0).triangle().u8(0).bytes(), 0, 1},
        // A model without meshes: the texture list and the end byte only.
        {"no parts", Layout().u8(0).u8(1).name("holz").u8(0).bytes(), 0, 0},
        // Level 3 with empty appendix and firing points ends in two zero counts.
        {"empty level 3", Layout().u8(3).u8(0).triangle().u8(0).i32(0).i32(0).bytes(), 3, 1},
        {"empty level 2", Layout().u8(2).u8(0).triangle().u8(0).i32(0).bytes(), 2, 1},
        {"negative animation length", Layout().u8(1).u8(0).part("a", "welt", 3, {kTriangle}, 3, -5).u8(0).bytes(),
         1, 1},
        {"empty texture name", Layout().u8(0).u8(1).name("").triangle().u8(0).bytes(), 0, 1},
        {"longest names", Layout().u8(0).u8(5).name(std::string(199, 't')).u8(1).name(std::string(198, 'c'))
                              .u8(2).name("b").u8(3).name("c").u8(4).name("d")
                              .triangle(std::string(79, 'p'), std::string(79, 'q')).u8(0).bytes(), 0, 1},
    };
    for (const Case& c : cases) {
        ObjectPayload object;
        std::string error;
        ASSERT_TRUE(readObjectPayload(c.bytes, object, &error)) << c.what << ": " << error;
        EXPECT_EQ(object.level, c.level) << c.what;
        EXPECT_EQ(object.parts.size(), c.parts) << c.what;
        std::vector<uint8_t> again;
        ASSERT_TRUE(writeObjectPayload(object, again, &error)) << c.what << ": " << error;
        EXPECT_EQ(again, c.bytes) << c.what;
    }
}

TEST(ObjectPayloadReader, EmptyLevel3EndsInTwoZeroCounts) {
    ObjectPayload object;
    object.level = objectLevelFiring;
    object.parts.push_back(trianglePart("a", "welt", 0));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writeObjectPayload(object, bytes));
    // The last nine bytes are the end-of-parts byte plus the zero appendix count and the zero
    // firing-point count.
    const std::vector<uint8_t> tail(bytes.end() - 9, bytes.end());
    EXPECT_EQ(tail, std::vector<uint8_t>(9, 0));
}

std::vector<uint8_t> withParts(int count) {
    Layout layout;
    layout.u8(0).u8(0);
    // Parts with no vertices, faces or texture vertices keep the payload small; their names p0, p1
    // and so on stay distinct.
    for (int i = 0; i < count; ++i) layout.part("p" + std::to_string(i), "welt", 0, {}, 0);
    return layout.u8(0).bytes();
}

// Every layout must be refused with an error text, and the preset level 77 must survive, so a
// failed read leaves the object as it was.
TEST(ObjectPayloadReader, RefusesDamagedPayloads) {
    auto face = [](int index, int32_t value) {
        FaceWords words = kTriangle;
        words[static_cast<std::size_t>(index)] = value;
        return words;
    };
    // Length 33 adds the full 2880 keyframe bytes.
    std::vector<uint8_t> cutKeyframes = Layout().u8(0).u8(0).part("a", "welt", 3, {kTriangle}, 3, 33).u8(0).bytes();
    // Cutting 100 bytes removes the end byte plus 99 keyframe bytes.
    cutKeyframes.resize(cutKeyframes.size() - 100);
    // The part is complete, but the zero byte that ends the part list is missing.
    std::vector<uint8_t> noEnd = Layout().u8(0).u8(0).triangle().bytes();

    // A tagged run must begin at tag 1 and reach tag 4, and a material index must be below the
    // count of texture names. Vertex counts of 0x10000000 need 0x10000000 × 12 = 3221225472 bytes,
    // and counts like these must be refused against the bytes left. Appendix slots 9 and -1,
    // weapon type 5 and locations 8 and -1 are outside what the reader takes.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"level 4", Layout().u8(4).u8(0).u8(0).bytes()},
        {"more texture names than bytes", Layout().u8(0).u8(2).name("a").bytes()},
        {"texture name without end", Layout().u8(0).u8(1).u8('a').u8('b').bytes()},
        {"run starting at tag 2", Layout().u8(0).u8(4).u8(2).name("a").u8(3).name("b").u8(4).name("c").u8(1)
                                      .name("d").triangle().u8(0).bytes()},
        {"run cut short", Layout().u8(0).u8(4).u8(1).name("a").u8(2).name("b").u8(3).name("c").name("d")
                              .triangle().u8(0).bytes()},
        {"plain texture name of 200", Layout().u8(0).u8(1).name(std::string(200, 't')).triangle().u8(0).bytes()},
        {"tagged texture name of 199", Layout().u8(0).u8(4).u8(1).name(std::string(199, 't')).u8(2).name("b")
                                           .u8(3).name("c").u8(4).name("d").triangle().u8(0).bytes()},
        {"part name of 80", Layout().u8(0).u8(0).triangle(std::string(80, 'p')).u8(0).bytes()},
        {"parent name of 80", Layout().u8(0).u8(0).triangle("p", std::string(80, 'q')).u8(0).bytes()},
        {"vertex index past the count", Layout().u8(0).u8(0).part("a", "welt", 3, {face(2, 3)}, 3).u8(0).bytes()},
        {"negative vertex index", Layout().u8(0).u8(0).part("a", "welt", 3, {face(0, -1)}, 3).u8(0).bytes()},
        {"texture vertex past the count", Layout().u8(0).u8(0).part("a", "welt", 3, {face(6, 3)}, 3).u8(0).bytes()},
        {"texture vertex without any", Layout().u8(0).u8(0).part("a", "welt", 3, {kTriangle}, 0).u8(0).bytes()},
        {"material past the names", Layout().u8(0).u8(1).name("a").part("a", "welt", 3, {face(3, 1)}, 3).u8(0)
                                        .bytes()},
        {"negative material", Layout().u8(0).u8(0).part("a", "welt", 3, {face(3, -1)}, 3).u8(0).bytes()},
        {"negative vertex count", Layout().u8(0).u8(0).name("a").name("welt").f32(0).f32(0).f32(0).i32(-1).i32(0)
                                      .i32(0).i32(0).u8(0).bytes()},
        {"vertex count past the bytes", Layout().u8(0).u8(0).name("a").name("welt").f32(0).f32(0).f32(0)
                                            .i32(0x10000000).i32(0).i32(0).i32(0).u8(0).bytes()},
        {"face count past the bytes", Layout().u8(0).u8(0).name("a").name("welt").f32(0).f32(0).f32(0).i32(0)
                                          .i32(0x7FFFFFFF).i32(0).i32(0).u8(0).bytes()},
        {"keyframes cut short", cutKeyframes},
        {"no end of parts", noEnd},
        {"bytes after the end", Layout().u8(0).u8(0).triangle().u8(0).u8(0).bytes()},
        {"level 1 with an appendix", Layout().u8(1).u8(0).triangle().u8(0).i32(0).bytes()},
        {"more animations than bytes", Layout().u8(2).u8(0).triangle().u8(0).i32(2).name("a").i32(0).zeros(2880)
                                           .bytes()},
        {"huge animation count", Layout().u8(2).u8(0).triangle().u8(0).i32(-1).bytes()},
        {"appendix slot 9", Layout().u8(2).u8(0).triangle().u8(0).i32(1).name("a").i32(9).zeros(2880).bytes()},
        {"negative appendix slot", Layout().u8(2).u8(0).triangle().u8(0).i32(1).name("a").i32(-1).zeros(2880)
                                       .bytes()},
        {"appendix name of 80", Layout().u8(2).u8(0).triangle().u8(0).i32(1).name(std::string(80, 'a')).i32(0)
                                    .zeros(2880).bytes()},
        {"appendix cut short", Layout().u8(2).u8(0).triangle().u8(0).i32(1).name("a").i32(0).zeros(2879).bytes()},
        {"no firing point count", Layout().u8(3).u8(0).triangle().u8(0).i32(0).bytes()},
        {"more firing points than bytes", Layout().u8(3).u8(0).triangle().u8(0).i32(0).i32(2).zeros(24).bytes()},
        {"weapon type 5", Layout().u8(3).u8(0).triangle().u8(0).i32(0).i32(1).i32(0).i32(5).i32(0).zeros(12)
                              .bytes()},
        {"location 8", Layout().u8(3).u8(0).triangle().u8(0).i32(0).i32(1).i32(0).i32(0).i32(8).zeros(12).bytes()},
        {"negative location", Layout().u8(3).u8(0).triangle().u8(0).i32(0).i32(1).i32(0).i32(0).i32(-1).zeros(12)
                                  .bytes()},
        {"500 parts", withParts(500)},
    };
    for (const Case& c : cases) {
        ObjectPayload object;
        object.level = 77;
        std::string error;
        EXPECT_FALSE(readObjectPayload(c.bytes, object, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(object.level, 77) << c.what;
    }
    // 499 parts are still taken, so 500 is the first count refused.
    ObjectPayload most;
    EXPECT_TRUE(readObjectPayload(withParts(499), most));
    EXPECT_EQ(most.parts.size(), 499u);
}

// Each case damages one thing in the full unit model, and the writer must refuse it with empty
// output and an error text.
TEST(ObjectPayloadWriter, RefusesWhatTheReaderWould) {
    struct Case {
        const char* what;
        void (*damage)(ObjectPayload&);
    } cases[] = {
        {"level 4", [](ObjectPayload& o) { o.level = 4; }},
        {"animations below level 2", [](ObjectPayload& o) {
             o.level = 1;
             o.firingPoints.clear();
         }},
        {"firing points below level 3", [](ObjectPayload& o) { o.level = 2; }},
        {"empty part name", [](ObjectPayload& o) { o.parts[0].name.clear(); }},
        {"part name with NUL", [](ObjectPayload& o) { o.parts[0].name = std::string("a\0b", 3); }},
        {"tag 5", [](ObjectPayload& o) { o.textures[4].tag = 5; }},
        {"plain name read as a tag", [](ObjectPayload& o) { o.textures[4].name = "\x02x"; }},
        {"broken run", [](ObjectPayload& o) { o.textures[1].tag = 0; }},
        {"256 texture names", [](ObjectPayload& o) { o.textures.resize(256); }},
        {"keyframes without length", [](ObjectPayload& o) { o.parts[1].animationLength = 0; }},
        {"length without keyframes", [](ObjectPayload& o) { o.parts[0].animationLength = 33; }},
        {"short appendix frames", [](ObjectPayload& o) { o.animations[0].frames.pop_back(); }},
        {"face past the vertices", [](ObjectPayload& o) { o.parts[0].vertices.pop_back(); }},
        {"material past the names", [](ObjectPayload& o) { o.parts[0].faces[0].material = 5; }},
        {"weapon type -1", [](ObjectPayload& o) { o.firingPoints[0].waffentyp = -1; }},
        {"500 parts", [](ObjectPayload& o) { o.parts.resize(500, o.parts[0]); }},
    };
    for (const Case& c : cases) {
        ObjectPayload object = unitModel();
        c.damage(object);
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(writeObjectPayload(object, out, &error)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(ObjectPayload, TravelsThroughTheObjectArchive) {
    std::vector<uint8_t> payload;
    ASSERT_TRUE(writeObjectPayload(unitModel(), payload));
    std::vector<uint8_t> archive;
    ASSERT_TRUE(writeArchiveEntry(objectKindScenery, "wrack", Layout().u8(0).u8(0).triangle().u8(0).bytes(), archive));
    ASSERT_TRUE(writeArchiveEntry(objectKindUnit, "Wrack", payload, archive));
    auto directory = std::make_unique<ArchiveDirectory>();
    ASSERT_TRUE(scanArchiveBytes(archive, *directory));
    // A scenery entry and a unit entry share this name in different case. The unit-kind lookup
    // under "wrack" returns the unit stored as "Wrack", as the firing level read back shows.
    const int32_t index = findArchiveEntry(*directory, objectKindUnit, "wrack");
    ASSERT_GE(index, 0);
    std::vector<uint8_t> contents;
    ASSERT_TRUE(unpackArchiveEntryBytes(archive, directory->records[index], contents));
    ObjectPayload object;
    ASSERT_TRUE(readObjectPayload(contents, object));
    EXPECT_EQ(object.level, objectLevelFiring);
    EXPECT_EQ(object.firingPoints.size(), 2u);
}

}  // namespace
