// The models stage read back through the game's own readers: every object
// the game loads by name under its kind, every payload valid part by part,
// every texture an object names under the kind its loader asks for with all
// four colours of a player-colour texture, and for the designs' unit models
// the part names, motions and firing points. The game folder of the build is
// checked, and a folder built from a small database of fixture designs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/tool/content_build.h"
#include "content/tool/models_build.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/messagebox.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"
#include "tests/unitdesigner/design_fixtures.h"
#include "vedozerev/vedozerev.h"

namespace fs = std::filesystem;

namespace {
// Collects every message the build stage reports through contentError; SetUp clears it before each
// test, so a test reads only the messages of its own builds.
std::vector<std::string> buildErrors;
}

// Defined outside the anonymous namespace so it has external linkage; each report is appended
// instead of shown, and tests print or search the first entry.
void contentError(const std::string& text) { buildErrors.push_back(text); }

namespace {

// Reads the whole file as bytes; a missing file gives an empty vector, which the archive scan then
// refuses.
std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Each char goes through unsigned char before tolower, because a negative char value is undefined
// for tolower; part and model names are compared through this, so "KeulePos" matches "keulepos".
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Both archives of a game folder, scanned.
struct GameArchives {
    // Unpacking an entry needs both its directory record and these raw bytes, so the bytes are
    // kept for the object's whole life.
    std::vector<uint8_t> objects;
    std::vector<uint8_t> textures;
    std::unique_ptr<ArchiveDirectory> objectDirectory = std::make_unique<ArchiveDirectory>();
    std::unique_ptr<ArchiveDirectory> textureDirectory = std::make_unique<ArchiveDirectory>();

    // Failed scans are recorded with EXPECT, because gtest's fatal assertions cannot be used in a
    // constructor; the same error string serves both scans.
    explicit GameArchives(const fs::path& game) {
        objects = readFile(game / "DATA" / "Objects.dat");
        textures = readFile(game / "DATA" / "Textures.dat");
        std::string error;
        EXPECT_TRUE(scanArchiveBytes(objects, *objectDirectory, &error)) << error;
        EXPECT_TRUE(scanArchiveBytes(textures, *textureDirectory, &error)) << error;
    }

    // The payload of the object of that kind and name, read back; false when
    // it is missing or does not read.
    bool object(int32_t kind, const std::string& name, ObjectPayload& payload) const {
        // A negative index means no entry of that kind and name; whether that is a failure is left
        // to the caller.
        const int32_t index = findArchiveEntry(*objectDirectory, kind, name.c_str());
        if (index < 0) return false;
        std::vector<uint8_t> raw;
        std::string error;
        // An entry that does not unpack returns false with no expectation of its own, unlike a
        // payload that does not read, which is also reported below.
        if (!unpackArchiveEntryBytes(objects, objectDirectory->records[index], raw, &error)) return false;
        // Reset so that nothing from an earlier read stays behind when one ObjectPayload is
        // reused, as EveryDesignGetsItsModel does for three objects in a row.
        payload = ObjectPayload{};
        const bool read = readObjectPayload(raw, payload, &error);
        EXPECT_TRUE(read) << name << ": " << error;
        return read;
    }

    // Same lookup as object, but records no expectation itself: a missing or unreadable texture
    // shows only through the caller's check.
    bool texture(int32_t kind, const std::string& name, TexturePayload& picture) const {
        const int32_t index = findArchiveEntry(*textureDirectory, kind, name.c_str());
        if (index < 0) return false;
        std::vector<uint8_t> raw;
        return unpackArchiveEntryBytes(textures, textureDirectory->records[index], raw) &&
               readTexturePayload(raw, picture);
    }
};

// The checks every object passes: a tree whose root hangs from "welt" and
// whose other parts name a part of the object, faces inside their lists,
// and textures found under the kind its loader asks for, player colours as
// runs of four.
void expectSoundObject(const GameArchives& game, int32_t kind, const std::string& name) {
    ObjectPayload object;
    // ASSERT in a void helper returns only from this helper, so the caller goes on with its next
    // object.
    ASSERT_TRUE(game.object(kind, name, object)) << name << " missing under kind " << kind;
    // Unit objects must reach at least objectLevelUnit; objects of every other kind must be
    // exactly objectLevelPlain.
    if (kind == objectKindUnit)
        EXPECT_GE(object.level, objectLevelUnit) << name;
    else
        EXPECT_EQ(object.level, objectLevelPlain) << name;
    ASSERT_FALSE(object.parts.empty()) << name;
    // The root is parts[0]; its parent is compared regardless of case.
    EXPECT_EQ(lower(object.parts[0].parentName), "welt") << name;
    std::set<std::string> partNames;
    for (const ObjectPartRecord& part : object.parts) partNames.insert(lower(part.name));
    // Starts at 1 because the root's parent is "welt", not a part; a parent may stand later in the
    // list, since partNames holds every name before this loop.
    for (std::size_t p = 1; p < object.parts.size(); ++p)
        EXPECT_TRUE(partNames.count(lower(object.parts[p].parentName))) << name << ": " << object.parts[p].name;
    for (const ObjectPartRecord& part : object.parts) {
        EXPECT_FALSE(part.faces.empty()) << name << ": " << part.name;
        for (const ObjectFace& face : part.faces) {
            for (int c = 0; c < 3; ++c) {
                // The cast to size_t makes any index at or past the list's end fail, and the
                // checks stop at the first bad face.
                ASSERT_LT(static_cast<std::size_t>(face.vertex[c]), part.vertices.size()) << name;
                ASSERT_LT(static_cast<std::size_t>(face.textureVertex[c]), part.textureVertices.size()) << name;
            }
            ASSERT_LT(static_cast<std::size_t>(face.material), object.textures.size()) << name;
            // Tag 1 opens a player-colour run and tags 2 to 4 are its other colours, so a face may
            // name only tags 0 or 1; with a run at index 3, entries 4 to 6 carry tags 2 to 4 and a
            // face naming 5 fails.
            EXPECT_LE(object.textures[face.material].tag, 1) << name << ": a face names the inside of a run";
        }
    }
    // Textures of unit objects are looked up under textureKindUnit, those of every other kind
    // under textureKindObject.
    const int32_t textureKind = kind == objectKindUnit ? textureKindUnit : textureKindObject;
    for (std::size_t t = 0; t < object.textures.size(); ++t) {
        const ObjectTextureName& entry = object.textures[t];
        TexturePayload picture;
        // Each entry is looked up, the three colour entries after a run's start among them, so all
        // four colours must be in the archive.
        EXPECT_TRUE(game.texture(textureKind, entry.name, picture))
            << name << " names the texture " << entry.name << ", missing under kind " << textureKind;
        if (entry.tag == 1) {
            // t + 4 must not pass the list's size so entries t+1 to t+3 exist; with a run at t = 2
            // in a list of 5, 6 > 5 fails.
            ASSERT_LE(t + 4, object.textures.size()) << name;
            // Players 1 to 3 carry tags 2 to 4 and the names playerColourName derives from the
            // run's first name.
            for (int32_t player = 1; player < 4; ++player) {
                EXPECT_EQ(object.textures[t + player].tag, player + 1) << name;
                EXPECT_EQ(object.textures[t + player].name, playerColourName(entry.name, player)) << name;
            }
        }
    }
}

// Both sides are lowered, so a check may write a part name in any case.
bool hasPart(const ObjectPayload& object, const std::string& name) {
    return std::any_of(object.parts.begin(), object.parts.end(),
                       [&](const ObjectPartRecord& part) { return lower(part.name) == lower(name); });
}

// A design's model: the parts its rules and renderer look for, the four
// motions in their six appendix slots, and a firing point of the weapon type
// of every weapon the design lists, at the weapon's location where the
// editor's locations can say it.
void expectDesignModel(const GameArchives& game, UnitRecord& design) {
    const std::string name = design.modelName;
    // Adds the type and model name to every failure reported below, those inside expectSoundObject
    // too.
    SCOPED_TRACE(std::string(design.typeName) + " -> " + name);
    // First the checks every object passes, then the payload is read again for the checks of a
    // design.
    expectSoundObject(game, objectKindUnit, name);
    ObjectPayload object;
    ASSERT_TRUE(game.object(objectKindUnit, name, object));
    // A design's model must be exactly objectLevelFiring, where the general check accepts any
    // level from objectLevelUnit up.
    EXPECT_EQ(object.level, objectLevelFiring);
    // Each of slots 0 to 5 needs at least one animation, of any part.
    for (int32_t slot = 0; slot <= 5; ++slot)
        EXPECT_TRUE(std::any_of(object.animations.begin(), object.animations.end(),
                                [&](const PartAnimation& a) { return a.slot == slot; }))
            << "no animation in slot " << slot;
    if (design.kind == kUnitMech) {
        for (const char* part : {"torso", "arm r", "arm l", "oberschenkel r", "oberschenkel l", "KeulePos"})
            EXPECT_TRUE(hasPart(object, part)) << part;
    }
    // A turret part is expected for vehicle kinds other than VTOL and for buildings, and only when
    // the design has turret structure; a design without one is not checked either way here.
    const bool turretKind = (isVehicleKind(design.kind) && design.kind != kUnitVtol) || design.kind == kUnitBuilding;
    if (turretKind && design.maxStructure[kVehTurret] > 0) {
        EXPECT_TRUE(hasPart(object, "turm"));
    }
    // Fills attackOptions for this design, which the loop below reads straight after.
    listWeaponOptions(&design);
    for (int32_t row = 0; row < attackOptions.count; ++row) {
        const AttackOption& weapon = attackOptions.rows[row];
        const int32_t type = weaponClass(weapon.item);
        // A point matches when its waffentyp is weaponClass of the item and, for locations up to
        // kLocLeftLeg, its position is the weapon's location; a location beyond kLocLeftLeg
        // accepts any position.
        const bool found = std::any_of(object.firingPoints.begin(), object.firingPoints.end(), [&](const SchiessDat& p) {
            return p.waffentyp == type && (weapon.location > kLocLeftLeg || p.position == weapon.location);
        });
        EXPECT_TRUE(found) << "no firing point for item " << weapon.item << " at " << weapon.location;
    }
}

std::vector<std::string> objectListNames(int32_t kind) {
    // The kind indexes this array, so only kinds 0 to 2 are valid, in the order unit, building,
    // scenery.
    static const char* const kinds[3] = {"einheit", "gebaeude", "szenerie"};
    std::vector<std::string> names;
    std::ifstream file(fs::path(GORV_CONTENT_DIR) / "models" / "objects.txt");
    std::string line;
    while (std::getline(file, line)) {
        const std::vector<std::string> words = models::splitWords(line);
        // Only lines of exactly three words count; the first word is the object's name, the second
        // its kind word. A missing file gives no names.
        if (words.size() == 3 && words[1] == kinds[kind]) names.push_back(words[0]);
    }
    return names;
}

// Everything a game folder must hold of objects and model textures.
void expectGameObjects(const fs::path& game) {
    GameArchives archives(game);
    // Names checked whether the list holds them or not.
    for (const char* name : {"missile", "l-symbol", "m-symbol"}) expectSoundObject(archives, objectKindUnit, name);
    for (const char* name : {"keule1", "keule2", "keule3", "schutt", "Arm"})
        expectSoundObject(archives, objectKindScenery, name);
    for (int32_t kind : {objectKindUnit, objectKindBuilding, objectKindScenery})
        for (const std::string& name : objectListNames(kind)) expectSoundObject(archives, kind, name);
    // Without this an empty or missing list would let the loop above pass with nothing checked.
    EXPECT_FALSE(objectListNames(objectKindBuilding).empty());

    const std::vector<uint8_t> database = readFile(game / "DATA" / "UNITS.DAT");
    auto directory = std::make_unique<UnitDirectory>();
    ASSERT_TRUE(scanUnitDatabaseBytes(database, *directory));
    std::set<std::string> named;
    for (int32_t i = 0; i < directory->count; ++i) {
        // Each record is loaded into its own UnitRecord and released through freeUnitRecord, even
        // when an assertion below returns early.
        std::unique_ptr<UnitRecord, void (*)(UnitRecord*)> unit(newUnitFromDatabaseBytes(database, *directory, i),
                                                                freeUnitRecord);
        ASSERT_TRUE(unit);
        expectDesignModel(archives, *unit);
        // Lowered, so the mech loop below matches model names regardless of case.
        named.insert(lower(unit->modelName));
    }
    // The mech models of their own, those of the weight classes that new
    // designs start with among them, whether a design names them or not; one
    // no design names yet fires from every location.
    std::ifstream mechs(fs::path(GORV_CONTENT_DIR) / "models" / "mechs.txt");
    std::string line;
    int32_t listed = 0;
    while (std::getline(mechs, line)) {
        const std::vector<std::string> words = models::splitWords(line);
        // Lines without exactly three words are skipped and not counted.
        if (words.size() != 3) continue;
        ++listed;
        SCOPED_TRACE(words[0]);
        expectSoundObject(archives, objectKindUnit, words[0]);
        ObjectPayload mech;
        ASSERT_TRUE(archives.object(objectKindUnit, words[0], mech));
        EXPECT_EQ(mech.level, objectLevelFiring);
        for (const char* part : {"torso", "arm r", "arm l", "oberschenkel r", "oberschenkel l", "KeulePos"})
            EXPECT_TRUE(hasPart(mech, part)) << part;
        // Runs only for a model no design names; a named one had its firing points checked weapon
        // by weapon in expectDesignModel. Every location from kLocRightArm to kLocLeftLeg then
        // needs a point.
        for (int32_t location = kLocRightArm; location <= kLocLeftLeg && !named.count(lower(words[0])); ++location)
            EXPECT_TRUE(std::any_of(mech.firingPoints.begin(), mech.firingPoints.end(),
                                    [&](const SchiessDat& p) { return p.position == location; }))
                << "no firing point at location " << location;
    }
    // Fails when mechs.txt is missing or shortened below 11 entries.
    EXPECT_GE(listed, 11);
}

TEST(GameFolderModels, EveryObjectTheGameLoadsReadsBack) { expectGameObjects(GORV_GAME_DIR); }

// ---- A folder built from fixture designs ----

UnitRecord named(UnitRecord unit, const char* typeName, const char* modelName) {
    // The name goes in as an argument to "%s", so a '%' in it is copied as is; snprintf cuts it to
    // the buffer and always ends it with a null.
    std::snprintf(unit.typeName, sizeof unit.typeName, "%s", typeName);
    std::snprintf(unit.modelName, sizeof unit.modelName, "%s", modelName);
    return unit;
}

std::vector<UnitRecord> fixtureDesigns() {
    std::vector<UnitRecord> designs;
    designs.push_back(named(scoutMech(), "Spaeher SPH-1", "Spaeher"));
    UnitRecord tank = tankVehicle();
    // The same tank twice with model names differing only in case; the fixture test expects one
    // archive entry for both.
    designs.push_back(named(tank, "Kampfpanzer", "Kampfpanzer"));
    tank.tonnage = 60;
    designs.push_back(named(tank, "Kampfpanzer B", "KAMPFPANZER"));

    UnitRecord wheeled = blankDesign(kUnitWheeled, 30);
    // Only the first four structure entries are set; the fixture test expects this design's model
    // to get no turret.
    for (int i = 0; i < 4; ++i) wheeled.structure[i] = wheeled.maxStructure[i] = 3;
    putFlatItem(wheeled, 0, 18, kVehFront);
    designs.push_back(named(wheeled, "Spaehwagen", "Radpanzer"));

    UnitRecord vtol = blankDesign(kUnitVtol, 20);
    for (int i = 0; i < 5; ++i) vtol.structure[i] = vtol.maxStructure[i] = 2;
    putFlatItem(vtol, 0, 16, kVehFront);
    designs.push_back(named(vtol, "Heli", "Heli"));

    UnitRecord infantry = blankDesign(kUnitInfantryFirst, 3);
    infantry.slots[0][0].item = 2;
    infantry.armour[0] = infantry.maxArmour[0] = 28;
    designs.push_back(named(infantry, "Flammerzug", "Zug"));

    UnitRecord armour = blankDesign(kUnitBattleArmour, 5);
    for (int i = 0; i < 4; ++i) armour.structure[i] = armour.maxStructure[i] = 1;
    armour.slots[0][1].item = 2;
    designs.push_back(named(armour, "Elementar", "Elementar"));

    // A tonnage of 0; its model is expected with five textures.
    UnitRecord mine = blankDesign(kUnitMineMarker, 0);
    mine.structure[0] = mine.maxStructure[0] = 1;
    designs.push_back(named(mine, "Minen - Standart", "Mine"));
    return designs;
}

class FixtureFolder : public ::testing::Test {
protected:
    fs::path folder;
    // The working directory before the test, restored in TearDown since build changes it.
    fs::path previous;

    void SetUp() override {
        buildErrors.clear();
        previous = fs::current_path();
        // mkdtemp rewrites the X's in place and creates the folder, so the pattern must be a
        // writable array, not a string literal.
        char pattern[] = "/tmp/models_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The working directory is restored before the folder is removed; the error_code overload
        // keeps a failed removal from throwing.
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Lays out a game folder holding the designs and runs the stage in it.
    bool build(const fs::path& game, const std::vector<UnitRecord>& designs) {
        fs::create_directories(game / "DATA");
        std::vector<uint8_t> database;
        // Each design is appended to one byte buffer, the whole unit database.
        for (const UnitRecord& design : designs) EXPECT_TRUE(writeUnitDatabaseEntry(design, database));
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before buildModels reads it.
        std::ofstream(game / "DATA" / "UNITS.DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(database.data()), static_cast<std::streamsize>(database.size()));
        // The stage runs with the game folder as working directory, restored straight after so the
        // next build starts from the same place.
        fs::current_path(game);
        const bool built = buildModels(ContentBuild{GORV_CONTENT_DIR, game});
        fs::current_path(previous);
        return built;
    }
};

TEST_F(FixtureFolder, EveryDesignGetsItsModel) {
    // On failure the first message the build reported is printed.
    ASSERT_TRUE(build(folder, fixtureDesigns())) << (buildErrors.empty() ? "" : buildErrors[0]);
    // The fixture folder must pass the same checks as the game folder of the build.
    expectGameObjects(folder);

    GameArchives archives(folder);
    // Model names that differ only in case are one model.
    int32_t tanks = 0;
    // Counts entries whose lowered name is "kampfpanzer": the designs naming "Kampfpanzer" and
    // "KAMPFPANZER" must give one.
    for (int32_t i = 0; i < archives.objectDirectory->count; ++i)
        tanks += lower(archives.objectDirectory->names[i]) == "kampfpanzer";
    EXPECT_EQ(tanks, 1);
    ObjectPayload object;
    ASSERT_TRUE(archives.object(objectKindUnit, "Kampfpanzer", object));
    EXPECT_TRUE(hasPart(object, "turm"));
    ASSERT_TRUE(archives.object(objectKindUnit, "Radpanzer", object));
    EXPECT_FALSE(hasPart(object, "turm")) << "a design without a turret gets none";
    ASSERT_TRUE(archives.object(objectKindUnit, "Mine", object));
    // A four-entry colour run plus one plain texture: 4 + 1 = 5.
    EXPECT_EQ(object.textures.size(), 5u) << "the mine's colour run and its plain texture";
}

// The motions arrive as the description gives them: the stored keyframes of
// the scout's right thigh follow its sine, the turns summed from the ASE
// samples and inverted back by the importer.
TEST_F(FixtureFolder, MotionsAndMuzzlesKeepTheirValues) {
    ASSERT_TRUE(build(folder, fixtureDesigns()));
    GameArchives archives(folder);
    ObjectPayload mech;
    ASSERT_TRUE(archives.object(objectKindUnit, "Spaeher", mech));
    // Expected rotX at frame f is amount * sin(2π f / period); slot 1, frame 5 gives 25 * sin(40°)
    // ≈ 16.07, slot 2, frame 30 gives 30 * sin(270°) = -30.
    const struct {
        int32_t slot;
        float amount, period;
    } cases[] = {{1, 25, 45}, {2, 30, 40}};
    for (const auto& c : cases) {
        const auto thigh = std::find_if(mech.animations.begin(), mech.animations.end(), [&](const PartAnimation& a) {
            return a.slot == c.slot && a.partName == "oberschenkel r";
        });
        ASSERT_NE(thigh, mech.animations.end());
        for (int32_t frame : {0, 5, 11, 30, 39})
            EXPECT_NEAR(thigh->frames[frame].rotX, c.amount * std::sin(2 * 3.14159265f * frame / c.period), 0.05f)
                << "slot " << c.slot << " frame " << frame;
    }
    // The scout weighs 20 t: the template of its kind is scaled by 0.8, and
    // its right arm laser leaves the right arm's muzzle.
    models::Model description;
    std::string error;
    ASSERT_TRUE(models::readModelFile(fs::path(GORV_CONTENT_DIR) / "models" / "mech_mittel.mdl", description, error))
        << error;
    // at throws when the template has no right arm muzzle, which fails the test.
    const std::array<float, 3> muzzle = description.muzzles.at(kLocRightArm);
    const auto arm = std::find_if(mech.firingPoints.begin(), mech.firingPoints.end(),
                                  [](const SchiessDat& p) { return p.position == kLocRightArm; });
    ASSERT_NE(arm, mech.firingPoints.end());
    EXPECT_EQ(arm->waffentyp, 0);
    EXPECT_NEAR(arm->x, muzzle[0] * 0.8f, 1e-5f);
    EXPECT_NEAR(arm->y, muzzle[1] * 0.8f, 1e-5f);
    EXPECT_NEAR(arm->z, muzzle[2] * 0.8f, 1e-5f);
    // The waiting motion is also the parts' own animation, so the game plays it whole.
    const auto torso = std::find_if(mech.parts.begin(), mech.parts.end(),
                                    [](const ObjectPartRecord& p) { return p.name == "torso"; });
    ASSERT_NE(torso, mech.parts.end());
    // The torso's own animation length is 119 keyframes times kMillisecondsPerKeyframe.
    EXPECT_EQ(torso->animationLength, 119 * kMillisecondsPerKeyframe);
}

TEST_F(FixtureFolder, PlayerColoursAreFourPictures) {
    ASSERT_TRUE(build(folder, fixtureDesigns()));
    GameArchives archives(folder);
    // Four names derived from the blue one; index 2 must be the red one.
    const std::array<std::string, 4> names = models::playerColourNames("m_panzerung_blau");
    EXPECT_EQ(names[2], "m_panzerung_rot");
    std::set<std::vector<uint8_t>> pictures;
    for (const std::string& name : names) {
        TexturePayload picture;
        ASSERT_TRUE(archives.texture(textureKindUnit, name, picture)) << name;
        EXPECT_EQ(picture.width, 64u);
        // Four different red planes in the set prove the four colours are four different pictures.
        pictures.insert(picture.red);
    }
    EXPECT_EQ(pictures.size(), 4u);
}

TEST_F(FixtureFolder, SameSourcesGiveTheSamePayloads) {
    // Two builds from the same designs in separate subfolders; entries are compared in order, so
    // order, names, kinds and unpacked payloads must all match.
    ASSERT_TRUE(build(folder / "a", fixtureDesigns()));
    ASSERT_TRUE(build(folder / "b", fixtureDesigns()));
    for (const char* archive : {"Objects.dat", "Textures.dat"}) {
        const std::vector<uint8_t> a = readFile(folder / "a" / "DATA" / archive);
        const std::vector<uint8_t> b = readFile(folder / "b" / "DATA" / archive);
        auto first = std::make_unique<ArchiveDirectory>();
        auto second = std::make_unique<ArchiveDirectory>();
        ASSERT_TRUE(scanArchiveBytes(a, *first));
        ASSERT_TRUE(scanArchiveBytes(b, *second));
        ASSERT_EQ(first->count, second->count);
        for (int32_t i = 0; i < first->count; ++i) {
            EXPECT_STREQ(first->names[i], second->names[i]);
            EXPECT_EQ(first->kinds[i], second->kinds[i]);
            std::vector<uint8_t> x, y;
            ASSERT_TRUE(unpackArchiveEntryBytes(a, first->records[i], x));
            ASSERT_TRUE(unpackArchiveEntryBytes(b, second->records[i], y));
            EXPECT_EQ(x, y) << archive << ": " << first->names[i];
        }
    }
}

TEST_F(FixtureFolder, ModelNamesTheArchiveCannotHoldAreRefused) {
    // An empty name, one with '/' and one with ':'.
    const char* const badNames[] = {"", "ordner/modell", "c:modell"};
    for (std::size_t i = 0; i < std::size(badNames); ++i) {
        const char* name = badNames[i];
        buildErrors.clear();
        // Each name builds in its own numbered subfolder, so no Objects.dat left by one case can
        // hide a failure of the next.
        const fs::path game = folder / std::to_string(i);
        std::vector<UnitRecord> designs{named(scoutMech(), "Spaeher SPH-1", name)};
        EXPECT_FALSE(build(game, designs)) << name;
        ASSERT_FALSE(buildErrors.empty()) << name;
        // The message must name the design's type name, not only its model.
        EXPECT_NE(buildErrors[0].find("Spaeher SPH-1"), std::string::npos) << buildErrors[0];
        EXPECT_FALSE(fs::exists(game / "DATA" / "Objects.dat")) << name;
    }
}

// ---- Model descriptions ----

TEST(ModelDescription, DamagedLinesAreRefusedWithTheirPlace) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"material 0 m_metall\nbox 0 0 0 0 1 1 1\n", "before the first part"},
        {"material 1 m_metall\n", "numbered"},
        {"material 0 m_metall\npart a welt 0 0 0\nbox 1 0 0 0 1 1 1\n", "no material 1"},
        {"material 0 m_metall\npart a welt 0 0 0\nbox 0 0 0 0 1 1 1\npart b c 0 0 0\n", "every other part"},
        {"material 0 m_metall\npart a welt 0 0 0\ncyl 0 0 0 0 1 1 1 2 z\n", "3 to 64 sides"},
        {"material 0 m_metall\npart a welt 0 0 0\nbox 0 0 0 0 1 1 1\nanim laufen rx sin 1 2 0\n", "anim warten"},
        {"material 0 m_metall\npart a welt 0 0 0\n", "has no mesh"},
    };
    // The process id in the file name keeps test runs in parallel apart; each case overwrites the
    // file through a temporary stream closed at the end of its statement.
    const fs::path file = fs::temp_directory_path() / ("models_test_" + std::to_string(getpid()) + ".mdl");
    for (const auto& c : cases) {
        std::ofstream(file) << c.text;
        models::Model model;
        std::string error;
        // Each damaged text must be refused with a message holding the given words.
        EXPECT_FALSE(models::readModelFile(file, model, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    fs::remove(file);
}

}  // namespace

namespace {

// Faces are culled from behind, so every face of a box or cylinder must be
// wound counter-clockwise seen from outside: its normal points away from the
// shape's centre, whatever the shape's rotation.
TEST(ModelDescription, FacesFaceOutwards) {
    models::Model model;
    // A one-part model built in memory, with no file behind it.
    model.source = "test";
    model.materials = {"m_metall"};
    models::Part& part = model.parts.emplace_back();
    part.name = "teil";
    part.parent = "welt";
    const float centre[3] = {0.3f, -0.2f, 0.5f};
    models::Shape box;
    std::copy(std::begin(centre), std::end(centre), box.centre);
    box.size[0] = 0.4f, box.size[1] = 0.2f, box.size[2] = 0.3f;
    box.rotation[0] = 20, box.rotation[1] = -35, box.rotation[2] = 70;
    // The second shape copies the box's centre and rotation, then becomes a cylinder with size[1]
    // set to zero.
    models::Shape cone = box;
    cone.kind = models::Shape::cylinder;
    cone.size[0] = 0.2f, cone.size[1] = 0, cone.size[2] = 0.5f;
    // Each shape is tried along each axis, six models in all.
    for (char axis : {'x', 'y', 'z'}) {
        for (const models::Shape& shape : {box, cone}) {
            part.shapes = {shape};
            part.shapes[0].axis = axis;
            // The model is written as ASE text and read back with the game's own ASE readers,
            // starting at the first *GEOMOBJECT.
            const std::string text = models::modelAse(model);
            AseText ase{std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())};
            std::string line, message;
            AseNode node;
            AseMesh mesh;
            const float origin[3] = {0, 0, 0};
            ASSERT_TRUE(skipToKey(ase, "*GEOMOBJECT", line));
            ASSERT_TRUE(readNodeNames(ase, node, message) && readNodeTransform(ase, node, message)) << message;
            ASSERT_TRUE(readMesh(ase, origin, mesh));
            ASSERT_FALSE(mesh.faces.empty());
            for (const ObjectFace& face : mesh.faces) {
                const ObjectVertex& a = mesh.vertices[face.vertex[0]];
                const ObjectVertex& b = mesh.vertices[face.vertex[1]];
                const ObjectVertex& c = mesh.vertices[face.vertex[2]];
                const float u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
                // n is the cross product of two edges; with vertices (0,0,1), (1,0,1), (0,1,1), u
                // = (1,0,0), v = (0,1,0) and n = (0,0,1).
                const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
                const float out[3] = {(a.x + b.x + c.x) / 3 - centre[0], (a.y + b.y + c.y) / 3 - centre[1],
                                      (a.z + b.z + c.z) / 3 - centre[2]};
                // A positive dot product of n and the vector from the centre to the face's
                // midpoint means the face points outwards; in the example above, above a centre at
                // the origin, 1 > 0.
                EXPECT_GT(n[0] * out[0] + n[1] * out[1] + n[2] * out[2], 0)
                    << (shape.kind == models::Shape::box ? "box" : "cylinder") << " axis " << axis;
            }
        }
    }
}

TEST(ModelTextureList, ShortAndDamagedLinesAreRefusedWithTheirPlace) {
    const fs::path file = fs::temp_directory_path() / ("texture_list_" + std::to_string(getpid()) + ".txt");
    for (const char* text : {"m_metall\n", "m_metall 64\n", "m_metall 64 platten 1 2\n", "m_metall 60 platten 1 2 3\n"}) {
        std::ofstream(file) << "# textures\n" << text;
        std::vector<models::TextureSource> textures;
        std::string error;
        EXPECT_FALSE(models::readTextureList(file, textures, error)) << text;
        EXPECT_NE(error.find(":2: NAME SIZE PATTERN"), std::string::npos) << error;
    }
    fs::remove(file);
}

}  // namespace
