/*
 * Drives the editor's ASE model import from end to end. Each test writes a model text into the
 * pictures folder, scans its materials against a six-name texture directory and imports it into
 * the object archive. It then reads the entry back with the game's payload reader or compares the
 * raw bytes. The material scan in model() fills the fixture's tables, which import() and
 * buildModelPayload both read, so model() must come first. Refusal cases check the message box
 * text and that the archive file's bytes are unchanged.
 */
#include "tests/vedozerev/ase_writer.h"
#include "tests/vedozerev/editor_fixture.h"

#include <cstring>
#include <memory>

namespace {

using namespace ase_test;
using namespace editor_test;

// Adds a texture directory and material tables that live for one test. It also collects the
// progress lines the import reports through its callback.
class ModelImportTest : public EditorFolderTest {
protected:
    void SetUp() override {
        EditorFolderTest::SetUp();
        textureDirectory = std::make_unique<ArchiveDirectory>();
        tables = std::make_unique<MaterialTables>();
        // Six names for the material scan to find. The names are copied into fixed slots, and
        // count is advanced by hand as each one is filled.
        for (const char* name : {"tankblau", "tankgruen", "tankrot", "tankgelb", "metall", "glas"}) {
            std::strcpy(textureDirectory->names[textureDirectory->count], name);
            ++textureDirectory->count;
        }
    }

    // Writes the model file, scans its materials and returns its path.
    std::string model(const std::string& name, const std::string& text) {
        const std::string path = picture(name, bytesOf(text));
        // ASSERT cannot be used in a function that returns a value, so a failed scan is only
        // recorded and the path is still returned.
        EXPECT_TRUE(lookForMaterials(path.c_str(), *textureDirectory, *tables));
        return path;
    }

    // Each progress line the import reports is appended to progress in the order it arrives.
    bool import(const std::string& path, int32_t kind, ModelImportOptions options = {}) {
        return importModel(path.c_str(), kind, *tables, options,
                           [this](const std::string& text) { progress.push_back(text); });
    }

    // The payload of entry index of the object archive as the game reads it.
    ObjectPayload readBack(int32_t index = 0) {
        // Rescans first, so the directory shows what the last import wrote. An index past the
        // count fails the test and returns an empty payload.
        EXPECT_TRUE(rescanObjectArchive());
        const ArchiveDirectory& directory = archiveDirectories.objectDirectory;
        ObjectPayload object;
        if (index >= directory.count) {
            ADD_FAILURE() << "no entry " << index;
            return object;
        }
        std::vector<uint8_t> contents;
        EXPECT_TRUE(unpackArchiveEntry(objects().c_str(), directory.records[index], contents));
        std::string error;
        EXPECT_TRUE(readObjectPayload(contents, object, &error)) << error;
        return object;
    }

    // Texts only, so a test can compare the whole list with one EXPECT_EQ.
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const Message& message : messages) texts.push_back(message.text);
        return texts;
    }

    std::unique_ptr<ArchiveDirectory> textureDirectory;
    std::unique_ptr<MaterialTables> tables;
    std::vector<std::string> progress;
};

// Material 0 names tankblau. Material 1 has three sub-materials with an empty middle slot, which
// adds no texture. Drive letters and folders are dropped, so only the bare names reach the list.
const std::vector<AseMaterial> kMaterials = {
    {0, "Standard", {"C:\\maps\\tankblau.bmp"}},
    {1, "Multi-/Unterobjekt", {"maps\\metall.bmp", "", "maps\\glas.bmp"}},
};

// A hull with two faces and its own animation, a turret on it and a gun on
// the turret.
std::vector<AseObject> tankParts() {
    // triangle() gives three vertices; the push makes a fourth, so the second face can use index
    // 3.
    AseObject hull = triangle("rumpf");
    hull.pos = {1, 2, 3};
    hull.vertices.push_back({0, 0, 0});
    hull.faces.push_back(AseFace{0, 2, 3, "1,2", 2, 2, 1, 0});
    hull.materialRef = 1;
    // Keys at ticks 160 and 480; the first test expects these to give an animation length of 66.
    hull.animation = AseAnimation{{{160, 1, 2, 3}, {480, 4, 5, 6}}, {}};
    // The turret hangs under the hull and the gun under the turret, so the hull is the only root.
    AseObject turret = triangle("turm", "rumpf", 5);
    turret.pos = {0, 0, 2};
    AseObject gun = triangle("kanone", "turm", 1);
    gun.pos = {0, 1, 2};
    gun.materialRef = 1;
    return {hull, turret, gun};
}

void expectVertex(const ObjectVertex& vertex, float x, float y, float z) {
    EXPECT_FLOAT_EQ(vertex.x, x);
    EXPECT_FLOAT_EQ(vertex.y, y);
    EXPECT_FLOAT_EQ(vertex.z, z);
}

TEST_F(ModelImportTest, UnitModelReadsBackThroughTheGamesReaderPartByPart) {
    const std::string path = model("Panzer.ase", aseFile(kMaterials, tankParts()));
    ASSERT_TRUE(import(path, objectKindUnit));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Allet klar Mann!"});
    // The trailing padding is fixed: 19 spaces after any object name, whatever its length, and 24
    // after Packe Daten.
    EXPECT_EQ(progress, (std::vector<std::string>{"Lese Objekt: rumpf" + std::string(19, ' '),
                                                  "Lese Objekt: turm" + std::string(19, ' '),
                                                  "Lese Objekt: kanone" + std::string(19, ' '),
                                                  "Packe Daten" + std::string(24, ' ')}));
    ASSERT_EQ(archiveDirectories.objectDirectory.count, 1);
    // The entry is named after the file, without its extension.
    EXPECT_STREQ(archiveDirectories.objectDirectory.names[0], "Panzer");
    EXPECT_EQ(archiveDirectories.objectDirectory.kinds[0], objectKindUnit);

    const ObjectPayload object = readBack();
    EXPECT_EQ(object.level, objectLevelUnit);
    // Unit lists put the four tagged names first, then every other texture with tag 0. Face
    // materials index this list, so 0 is tankblau, 4 is metall and 5 is glas.
    const std::vector<std::pair<uint8_t, std::string>> textures = {
        {1, "tankblau"}, {2, "tankgruen"}, {3, "tankrot"}, {4, "tankgelb"}, {0, "metall"}, {0, "glas"}};
    ASSERT_EQ(object.textures.size(), textures.size());
    for (std::size_t i = 0; i < textures.size(); ++i) {
        EXPECT_EQ(object.textures[i].tag, textures[i].first) << i;
        EXPECT_EQ(object.textures[i].name, textures[i].second) << i;
    }
    ASSERT_EQ(object.parts.size(), 3u);

    const ObjectPartRecord& hull = object.parts[0];
    EXPECT_EQ(hull.name, "rumpf");
    // A root part's parent is stored as welt.
    EXPECT_EQ(hull.parentName, "welt");
    EXPECT_EQ(hull.pivot[0], 0);
    ASSERT_EQ(hull.vertices.size(), 4u);
    expectVertex(hull.vertices[0], 1, 2, 3);
    ASSERT_EQ(hull.faces.size(), 2u);
    EXPECT_EQ(hull.faces[0].material, 4);
    EXPECT_EQ(hull.faces[1].material, 5);
    EXPECT_EQ(hull.faces[1].vertex[2], 3);
    EXPECT_EQ(hull.faces[1].textureVertex[0], 2);
    EXPECT_EQ(hull.faces[1].smoothing[1], 2);
    // The smoothing text "1,2" fills two slots, and the unused third slot reads -1.
    EXPECT_EQ(hull.faces[1].smoothing[2], -1);
    ASSERT_EQ(hull.textureVertices.size(), 3u);
    EXPECT_FLOAT_EQ(hull.textureVertices[0].u, 0.25f);
    // Two keys at ticks 160 and 480 yield 2 * 33 = 66.
    EXPECT_EQ(hull.animationLength, 2 * 33);
    // The track holds 120 entries for just two keys; entry 3 carries no key value and reads 0.
    ASSERT_EQ(hull.animation.size(), 120u);
    EXPECT_FLOAT_EQ(hull.animation[0].x, 1);
    EXPECT_FLOAT_EQ(hull.animation[1].y, 5);
    EXPECT_FLOAT_EQ(hull.animation[2].z, 6);
    EXPECT_EQ(hull.animation[3].z, 0);

    const ObjectPartRecord& turret = object.parts[1];
    EXPECT_EQ(turret.name, "turm");
    EXPECT_EQ(turret.parentName, "rumpf");
    EXPECT_EQ(turret.pivot[2], 2);
    expectVertex(turret.vertices[0], 1, 2, 1);
    EXPECT_EQ(turret.faces[0].material, 0);
    // A part without keys stores length 0 and no track.
    EXPECT_EQ(turret.animationLength, 0);
    EXPECT_TRUE(turret.animation.empty());

    const ObjectPartRecord& gun = object.parts[2];
    EXPECT_EQ(gun.parentName, "turm");
    expectVertex(gun.vertices[2], 7, 7, 7);
    EXPECT_EQ(gun.faces[0].material, 4);
    // aseFile was given no animations or firing points, so both lists stay empty.
    EXPECT_TRUE(object.animations.empty());
    EXPECT_TRUE(object.firingPoints.empty());
}

TEST_F(ModelImportTest, SceneryPayloadBytes) {
    // Dummy01 is no part of this model, yet the box is stored under welt rather than refused like
    // the orphan case further down.
    AseObject box = triangle("box", "Dummy01");
    const std::string path = model("kiste.ase", aseFile({{0, "Standard", {"metall.bmp"}}}, {box}));
    ASSERT_TRUE(import(path, objectKindScenery));
    ByteWriter expected;
    // A 0 byte, then the texture count 1, then each name with its terminating zero: metall is 6
    // letters plus 1, so 7 bytes.
    expected.u8(0);
    expected.u8(1);
    expected.write("metall", 7);
    expected.write("box", 4);
    expected.write("welt", 5);
    // The pivot, then the vertex, face and texture-vertex counts: 3, 1 and 3.
    for (int i = 0; i < 3; ++i) expected.f32(0);
    expected.i32(3);
    expected.i32(1);
    expected.i32(3);
    for (float v : {1, 2, 3, 4, 5, 6, 7, 8, 9}) expected.f32(v);
    // One face takes eleven 32-bit words.
    for (int32_t word : {0, 1, 2, 0, 0, 1, 2, 1, -1, -1, -1}) expected.i32(word);
    for (float v : {0.25f, 0.5f, 0.0f, 0.75f, 0.5f, 0.0f, 0.5f, 1.0f, 0.0f}) expected.f32(v);
    // Animation length 0, then the closing byte.
    expected.i32(0);
    expected.u8(0);

    ASSERT_TRUE(rescanObjectArchive());
    EXPECT_EQ(archiveDirectories.objectDirectory.kinds[0], objectKindScenery);
    std::vector<uint8_t> contents;
    ASSERT_TRUE(unpackArchiveEntry(objects().c_str(), archiveDirectories.objectDirectory.records[0], contents));
    EXPECT_EQ(contents, expected.bytes());
}

TEST_F(ModelImportTest, TextureListsByKind) {
    struct Case {
        int32_t kind;
        std::vector<std::pair<uint8_t, std::string>> textures;
    };
    const Case cases[] = {
        {objectKindUnit, {{1, "tankblau"}, {2, "tankgruen"}, {3, "tankrot"}, {4, "tankgelb"}, {0, "METALL"}}},
        // Buildings and scenery use column 3 only.
        {objectKindBuilding, {{0, "tankblau"}, {0, "METALL"}}},
        {objectKindScenery, {{0, "tankblau"}, {0, "METALL"}}},
    };
    const std::vector<AseMaterial> materials = {
        {0, "Standard", {"tankblau.bmp"}}, {1, "Standard", {"metall.bmp"}}, {2, "Standard", {"metall.bmp"}},
        {3, "Standard", {"tankblau.bmp"}}, {4, "Standard", {"metall.bmp"}}};
    // The model has materials but no meshes, so only the texture list can differ between kinds.
    const std::string path = model("gemischt.ase", aseFile(materials, {}));
    // A name that differs only in case is the same texture; a unit row whose
    // second column equals the first is a plain name.
    tables->grid[2][3] = "METALL";
    tables->grid[3][3] = "metall";
    tables->grid[4][3] = "TankBlau";
    tables->grid[4][4] = "TANKGRUEN";
    tables->grid[5][3] = "Metall";
    tables->grid[5][4] = "metall";
    tables->grid[5][5] = "rost";
    // Every kind is rebuilt from the same file bytes and tables. Buildings and scenery read column
    // 3 alone, so TANKGRUEN never appears for them. The spelling kept for metall is METALL, the
    // first met.
    for (const Case& c : cases) {
        std::vector<uint8_t> payload;
        const std::vector<uint8_t> ase = readFile(path);
        ASSERT_TRUE(buildModelPayload(ase, c.kind, *tables, {}, {}, payload));
        ObjectPayload object;
        ASSERT_TRUE(readObjectPayload(payload, object));
        ASSERT_EQ(object.textures.size(), c.textures.size()) << c.kind;
        for (std::size_t i = 0; i < c.textures.size(); ++i) {
            EXPECT_EQ(object.textures[i].tag, c.textures[i].first) << c.kind << " " << i;
            EXPECT_EQ(object.textures[i].name, c.textures[i].second) << c.kind << " " << i;
        }
    }
}

TEST_F(ModelImportTest, ModelWithoutMeshesStoresTexturesAndTheEndByte) {
    const std::string path = model("leer.ase", aseFile({{0, "Standard", {"glas.bmp"}}}, {}));
    ASSERT_TRUE(import(path, objectKindBuilding));
    std::vector<uint8_t> contents;
    ASSERT_TRUE(rescanObjectArchive());
    ASSERT_TRUE(unpackArchiveEntry(objects().c_str(), archiveDirectories.objectDirectory.records[0], contents));
    // A 0 byte, the texture count 1, glas with its zero, then two zero bytes.
    EXPECT_EQ(contents, (std::vector<uint8_t>{0, 1, 'g', 'l', 'a', 's', 0, 0}));
}

TEST_F(ModelImportTest, RootAnimationRelativeToItsPositionOnlyWithBasisverschiebung) {
    const std::string path = model("panzer.ase", aseFile(kMaterials, tankParts()));
    // {false, false} stores keys as written; {true, false} subtracts the root part's position from
    // them.
    ASSERT_TRUE(import(path, objectKindUnit, {false, false}));
    ASSERT_TRUE(import(path, objectKindUnit, {true, false}));
    // Both entries are named alike; the directory lists them in file order.
    const ObjectPayload asWritten = readBack(0);
    const ObjectPayload shifted = readBack(1);
    // Entry 2 holds the key (4, 5, 6) and the hull sits at (1, 2, 3). Shifted, x is 4 - 1 = 3 and
    // z is 6 - 3 = 3.
    EXPECT_FLOAT_EQ(asWritten.parts[0].animation[2].x, 4);
    EXPECT_FLOAT_EQ(shifted.parts[0].animation[2].x, 3);
    EXPECT_FLOAT_EQ(shifted.parts[0].animation[2].z, 3);
}

TEST_F(ModelImportTest, ImportingTheSameScanTwiceGivesTheSamePayload) {
    const std::string path = model("panzer.ase", aseFile(kMaterials, tankParts()));
    // Two imports from one scan must write identical entries, so nothing the first import does may
    // change what the second produces.
    ASSERT_TRUE(import(path, objectKindUnit));
    ASSERT_TRUE(import(path, objectKindUnit));
    ASSERT_TRUE(rescanObjectArchive());
    ASSERT_EQ(archiveDirectories.objectDirectory.count, 2);
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    ASSERT_TRUE(unpackArchiveEntry(objects().c_str(), archiveDirectories.objectDirectory.records[0], first));
    ASSERT_TRUE(unpackArchiveEntry(objects().c_str(), archiveDirectories.objectDirectory.records[1], second));
    EXPECT_EQ(first, second);
}

TEST_F(ModelImportTest, AnimationOfFrameZeroOnlyStoresNoKeyframes) {
    AseObject box = triangle("box");
    // A lone key at tick 160 makes no track: both the length and the entries stay empty.
    box.animation = AseAnimation{{{160, 1, 1, 1}}, {}};
    const std::string path = model("box.ase", aseFile({{0, "Standard", {"glas.bmp"}}}, {box}));
    ASSERT_TRUE(import(path, objectKindScenery));
    const ObjectPayload object = readBack();
    EXPECT_EQ(object.parts[0].animationLength, 0);
    EXPECT_TRUE(object.parts[0].animation.empty());
}

TEST_F(ModelImportTest, RefusedModelsLeaveTheArchiveAsItWas) {
    const std::string good = model("gut.ase", aseFile(kMaterials, tankParts()));
    ASSERT_TRUE(import(good, objectKindUnit));
    // Every refusal below is compared against this copy of the archive file.
    const std::vector<uint8_t> before = readFile(objects());

    std::vector<AseObject> badMaterial = tankParts();
    // Material 100 lies beyond the two materials defined.
    badMaterial[1].materialRef = 100;
    std::vector<AseObject> badFace = tankParts();
    // triangle() gives three vertices, so vertex index 3 is out of range.
    badFace[2].faces[0].b = 3;
    std::vector<AseObject> longName = tankParts();
    // 80 characters, one more than the 79 a name may have.
    longName[1].name = std::string(80, 'n');
    std::vector<AseObject> noName = tankParts();
    // The nameless part is the third one; the message counts parts from 1.
    noName[2].name = "";
    // Its only part hangs below a part the model does not have: the game
    // would refuse it.
    std::vector<AseObject> orphan = {tankParts()[1]};
    orphan[0].parent = "rumpf";
    struct Case {
        std::vector<AseObject> parts;
        std::string message;
    };
    const Case cases[] = {
        {badMaterial, "Objekt turm, Material lesen"},
        {badFace, "Objekt kanone, Objekt laden"},
        {longName, "Objekt kann nicht gespeichert werden: der Name \"" + std::string(80, 'n') + "\" ist l\xE4nger als 79"},
        {noName, "Objekt kann nicht gespeichert werden: das 3. Objekt hat keinen Namen."},
        {orphan, "Objekt turm h\xE4ngt an \"rumpf\" statt an \"welt\""},
    };
    for (const Case& c : cases) {
        messages.clear();
        const std::string path = model("schlecht.ase", aseFile(kMaterials, c.parts));
        EXPECT_FALSE(import(path, objectKindUnit));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "Vedozerev");
        // Only the start of the message is compared, since the text may go on after it.
        EXPECT_EQ(messages[0].text.substr(0, c.message.size()), c.message);
        EXPECT_EQ(readFile(objects()), before);
    }
    // A missing file ends silently; a name too long for the directory is
    // named in a box.
    const std::string longFileName = model(std::string(200, 'm') + ".ase", aseFile(kMaterials, tankParts()));
    messages.clear();
    // A path that does not exist fails without any box.
    EXPECT_FALSE(import((folder / "fehlt.ase").string(), objectKindUnit));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(import(longFileName, objectKindUnit));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("Zeichen: "), std::string::npos) << messages[0].text;
    EXPECT_EQ(readFile(objects()), before);
    // A line longer than a line may be stops the import with its number.
    std::string longLine = aseFile(kMaterials, tankParts());
    // A comment line of 300 characters placed before the first object goes over the 199-character
    // limit.
    longLine.insert(longLine.find("*GEOMOBJECT"), "*COMMENT " + std::string(300, 'x') + "\n");
    messages.clear();
    EXPECT_FALSE(import(model("lang.ase", longLine), objectKindUnit));
    ASSERT_FALSE(messages.empty());
    // The last message is read, since this refusal may report more than one.
    EXPECT_NE(messages.back().text.find("ist l\xE4nger als 199 Zeichen"), std::string::npos) << messages.back().text;
    EXPECT_EQ(readFile(objects()), before);
}

TEST_F(ModelImportTest, MoreThan255TexturesAreRefused) {
    tables->materialCount = 3;
    // Row 0 stays empty; each material's sub-material rows start at 1.
    tables->grid.assign(301, {});
    for (int32_t m = 0; m < 3; ++m) {
        for (int32_t s = 0; s < kMaxSubMaterials; ++s) {
            const int32_t row = 1 + m * kMaxSubMaterials + s;
            tables->materialTextureRows[m][s] = row;
            // Equal columns 3 and 4 make each row a plain and distinct name, so every row adds one
            // texture.
            tables->grid[row][3] = tables->grid[row][4] = "t" + std::to_string(row);
        }
    }
    std::vector<uint8_t> payload;
    const std::vector<uint8_t> ase = bytesOf(aseFile({}, {triangle("box")}));
    // Three materials give more than 255 names, so the build fails, reports once and leaves the
    // output empty.
    EXPECT_FALSE(buildModelPayload(ase, objectKindScenery, *tables, {}, {}, payload));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.rfind("Objekt kann nicht gespeichert werden: ", 0), 0u);
    EXPECT_TRUE(payload.empty());

    tables->materialCount = 2;
    EXPECT_TRUE(buildModelPayload(ase, objectKindScenery, *tables, {}, {}, payload));
    // Byte 1 is the texture count: two materials of kMaxSubMaterials rows each give 200.
    EXPECT_EQ(payload[1], 200);
}

}  // namespace
