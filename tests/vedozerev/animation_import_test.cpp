/*
 * Tests importUnitAnimation, which reads the position tracks of an ASE file and stores them as
 * animation records inside a unit entry of the object archive. Each test writes an archive, writes
 * an ASE file built from movingNode or triangle nodes, and runs the import through the fixture. It
 * then decodes the stored entry and looks records up by part name and slot. The motion picks the
 * slots: warten fills slot 0, feuern slot 5, einFeldVorwaerts slot 1, and dreiFelderVorwaerts
 * slots 2 to 4.
 */
#include "tests/vedozerev/ase_writer.h"
#include "tests/vedozerev/unit_object_fixture.h"

#include <algorithm>
#include <tuple>

namespace {

using namespace ase_test;
using namespace editor_test;

// Adds import shortcuts to UnitObjectTest so each test names entries and files instead of indexes
// and recorders.
class AnimationImportTest : public UnitObjectTest {
protected:
    // The result is passed straight to import as the path, so a test needing two different files
    // at once gives each its own name.
    std::string animationFile(const std::vector<AseObject>& nodes, const std::string& name = "bewegung.ase") {
        return picture(name, bytesOf(aseFile({}, nodes)));
    }

    bool import(const char* object, const std::string& path, AnimationMotion motion) {
        // The entry is resolved by name through objectIndex on each call, so an import after an
        // earlier one sees the archive as that import left it.
        return importUnitAnimation(objectIndex(object), path.c_str(), motion, false, recorder());
    }

    ObjectPayload stored(const char* name) { return payloadFrom(storedPayload(objects(), name)); }
};

// A node whose position track fills frame f with x = first + f up to frame last.
AseObject movingNode(const std::string& name, float first, int32_t last = 3, std::array<float, 3> pos = {0, 0, 0}) {
    AseObject node = triangle(name);
    node.pos = pos;
    AseAnimation animation;
    // Keys sit at times 160, 320, and so on, one per frame from 0 to last, so last + 1 keys. For
    // example, first 10 and last 3 gives x values 10, 11, 12, 13.
    for (int32_t f = 0; f <= last; ++f) animation.position.push_back({160 * (f + 1), first + f, 0, 0});
    node.animation = animation;
    return node;
}

// Returns the first record matching both name and slot exactly, or nullptr; callers assert the
// result before reading frames.
const PartAnimation* findAnimation(const ObjectPayload& object, const std::string& part, int32_t slot) {
    for (const PartAnimation& animation : object.animations)
        if (animation.partName == part && animation.slot == slot) return &animation;
    return nullptr;
}

// The payload bytes up to and including the end of the part list.
std::vector<uint8_t> partsOf(const ObjectPayload& object) {
    ObjectPayload plain = object;
    // Forcing one level and dropping animations and firing points makes two payloads encode equal
    // exactly when everything up to the part list matches.
    plain.level = objectLevelUnit;
    plain.animations.clear();
    plain.firingPoints.clear();
    return payloadOf(plain);
}

TEST_F(AnimationImportTest, WaitingThenFiringGivesBothSlots) {
    const ObjectPayload original = unitObject(objectLevelUnit);
    writeArchive({{0, "tank", original}});
    ASSERT_TRUE(import("tank", animationFile({movingNode("rumpf", 10)}), AnimationMotion::warten));
    // Each of the six progress lines carries 14 trailing spaces.
    EXPECT_EQ(progress, (std::vector<std::string>{
                            "Kopiere Anfang" + std::string(14, ' '), "Lade Objekt" + std::string(14, ' '),
                            "Lade alte Animationen" + std::string(14, ' '), "Lade neue Animationen" + std::string(14, ' '),
                            "Packe das Ganze" + std::string(14, ' '), "Warte" + std::string(14, ' ')}));
    // The second import goes into the same entry, so the slot 0 record from the first must survive
    // it.
    ASSERT_TRUE(import("tank", animationFile({movingNode("Arm", 20)}), AnimationMotion::feuern));
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "Allet klar Mann!");

    const ObjectPayload object = stored("tank");
    // A unit entry is raised to the firing level by the import itself; the last test below shows
    // that warten alone already does this.
    EXPECT_EQ(object.level, objectLevelFiring);
    EXPECT_EQ(partsOf(object), partsOf(original));
    ASSERT_EQ(object.animations.size(), 2u);
    const PartAnimation* waiting = findAnimation(object, "rumpf", 0);
    const PartAnimation* firing = findAnimation(object, "Arm", 5);
    ASSERT_TRUE(waiting && firing);
    // rumpf starts at 10, so frame 2 holds 12; Arm starts at 20, so frame 3 holds 23.
    EXPECT_FLOAT_EQ(waiting->frames[2].x, 12);
    EXPECT_FLOAT_EQ(firing->frames[3].x, 23);
    // Frame 4 lies past the node's last key at frame 3.
    EXPECT_EQ(firing->frames[4].x, 0);
    EXPECT_TRUE(object.firingPoints.empty());
}

TEST_F(AnimationImportTest, APartAndSlotHoldOneRecordInAnyCase) {
    ObjectPayload original = unitObject(objectLevelAnimated);
    // Two records for the same part in different slots; only the slot 1 record may be touched by a
    // one-step import.
    original.animations = {{"Arm", 1, framesOf(1)}, {"Arm", 0, framesOf(2)}};
    writeArchive({{0, "tank", original}});
    // ARM and later arm both match the stored Arm record, so names are compared without regard to
    // case.
    ASSERT_TRUE(import("tank", animationFile({movingNode("ARM", 30), movingNode("Fahne", 40)}),
                       AnimationMotion::einFeldVorwaerts));
    ASSERT_TRUE(import("tank", animationFile({movingNode("arm", 50)}), AnimationMotion::einFeldVorwaerts));
    const ObjectPayload object = stored("tank");
    ASSERT_EQ(object.animations.size(), 3u);
    // The record keeps its original spelling and its place at the front, while its frames come
    // from the second import (x 50).
    EXPECT_EQ(object.animations[0].partName, "Arm");
    EXPECT_EQ(object.animations[0].slot, 1);
    EXPECT_FLOAT_EQ(object.animations[0].frames[0].x, 50);
    EXPECT_FLOAT_EQ(object.animations[1].frames[0].x, 2);
    // A node that is no part of the object is stored all the same.
    EXPECT_EQ(object.animations[2].partName, "Fahne");
    EXPECT_FLOAT_EQ(object.animations[2].frames[1].x, 41);
}

TEST_F(AnimationImportTest, ThreeStepsAreCutFromTheFramesOfTheFile) {
    writeArchive({{0, "tank", unitObject(objectLevelUnit)}});
    ASSERT_TRUE(import("tank", animationFile({movingNode("rumpf", 0, 119)}), AnimationMotion::dreiFelderVorwaerts));
    const ObjectPayload object = stored("tank");
    ASSERT_EQ(object.animations.size(), 3u);
    // Frames 0 to 119 carry x = f, so slot 2 takes frames 0 to 39, slot 3 frames 40 to 79 and slot
    // 4 frames 80 to 119; for example, slot 3 frame 5 is x 45.
    const PartAnimation* steps[3] = {findAnimation(object, "rumpf", 2), findAnimation(object, "rumpf", 3),
                                     findAnimation(object, "rumpf", 4)};
    ASSERT_TRUE(steps[0] && steps[1] && steps[2]);
    for (int f = 0; f < 40; ++f) {
        EXPECT_FLOAT_EQ(steps[0]->frames[f].x, f);
        EXPECT_FLOAT_EQ(steps[1]->frames[f].x, 40 + f);
        EXPECT_FLOAT_EQ(steps[2]->frames[f].x, 80 + f);
    }
    // Behind its step each record holds what the buffer held at that moment.
    EXPECT_FLOAT_EQ(steps[1]->frames[40].x, 40);
    EXPECT_FLOAT_EQ(steps[2]->frames[119].x, 119);
}

TEST_F(AnimationImportTest, PositionsAreRelativeToTheNodeEvenForRoots) {
    writeArchive({{0, "tank", unitObject(objectLevelUnit)}});
    ASSERT_TRUE(import("tank", animationFile({movingNode("rumpf", 3, 3, {1, 0, 0})}), AnimationMotion::warten));
    // The node sits at x 1 and its first key at x 3, so the stored frame holds 3 - 1 = 2 although
    // the node has no parent.
    EXPECT_FLOAT_EQ(findAnimation(stored("tank"), "rumpf", 0)->frames[0].x, 2);
}

TEST_F(AnimationImportTest, WithoutAnimatedNodesTheEntryStillBecomesLevelThree) {
    const ObjectPayload original = unitObject(objectLevelUnit);
    writeArchive({{0, "tank", original}});
    ASSERT_TRUE(import("tank", animationFile({triangle("rumpf")}), AnimationMotion::warten));
    std::vector<uint8_t> expected = payloadOf(original);
    // The first payload byte holds the level, and eight zero bytes follow the old payload.
    expected[0] = objectLevelFiring;
    expected.insert(expected.end(), 8, 0);
    EXPECT_EQ(storedPayload(objects(), "tank"), expected);
}

TEST_F(AnimationImportTest, FiringPointsStayInTheEntryAndTheTableEmpties) {
    ObjectPayload original = unitObject(objectLevelFiring);
    original.firingPoints = {{5, 1, 2, 0.5f, 0, 0}};
    writeArchive({{0, "a", unitObject(objectLevelUnit)}, {0, "tank.v2", original}, {0, "z", unitObject(1)}});
    const std::vector<uint8_t> before = readFile(objects());
    const ArchiveDirectoryRecord entry = archiveDirectories.objectDirectory.records[objectIndex("tank.v2")];
    // A nonzero count set before the import shows that the import clears the table.
    firingPointTable.firingPointCount = 3;
    ASSERT_TRUE(import("tank.v2", animationFile({movingNode("rumpf", 1)}), AnimationMotion::warten));
    EXPECT_EQ(firingPointTable.firingPointCount, 0);

    const ObjectPayload object = stored("tank.v2");
    ASSERT_EQ(object.firingPoints.size(), 1u);
    EXPECT_EQ(object.firingPoints[0].zeitpunkt, 5);
    // The entry keeps its name and place; the entries around it their bytes.
    const std::vector<uint8_t> after = readFile(objects());
    // Bytes before the entry's start must match, and the tail after the entry is compared from the
    // file end because the entry itself may change size.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + entry.entryStart, after.begin()));
    const std::size_t tail = before.size() - (entry.dataOffset + entry.packedSize);
    EXPECT_TRUE(std::equal(before.end() - static_cast<std::ptrdiff_t>(tail), before.end(),
                           after.end() - static_cast<std::ptrdiff_t>(tail)));
    // The entry keeps index 1 between a and z.
    EXPECT_EQ(objectIndex("tank.v2"), 1);
}

TEST_F(AnimationImportTest, ImportIntoTheLastEntry) {
    writeArchive({{0, "a", unitObject(objectLevelUnit)}, {0, "b", unitObject(objectLevelUnit)}});
    ASSERT_TRUE(import("b", animationFile({movingNode("rumpf", 1)}), AnimationMotion::warten));
    // Rewriting the last entry must neither drop nor duplicate a directory record.
    ASSERT_EQ(archiveDirectories.objectDirectory.count, 2);
    EXPECT_EQ(stored("b").animations.size(), 1u);
    EXPECT_EQ(stored("a").level, objectLevelUnit);
}

TEST_F(AnimationImportTest, FailuresLeaveTheArchiveAsItWas) {
    // A level 2 payload whose animation count claims more than it holds.
    std::vector<uint8_t> damaged = payloadOf(unitObject(objectLevelAnimated));
    // Rescanning must still succeed, so the damage only shows once the import decodes this entry.
    damaged[damaged.size() - 4] = 200;
    const std::vector<uint8_t> before = concat({entryBytes(0, "tank", payloadOf(unitObject(objectLevelUnit))),
                                                entryBytes(2, "baum", payloadOf(unitObject(0))),
                                                entryBytes(0, "kaputt", damaged)});
    writeFile(objects(), before);
    ASSERT_TRUE(rescanObjectArchive());
    std::string broken = aseFile({}, {movingNode("rumpf", 1)});
    // Cutting the text at the rotation axis line leaves the node without its rotation data.
    broken.erase(broken.find("\t\t*TM_ROTAXIS"));
    std::vector<AseObject> longName = {movingNode(std::string(80, 'x'), 1)};
    struct Case {
        const char* object;
        std::string path;
        std::string message;  // prefix; empty when the import ends silently
    };
    const Case cases[] = {
        {"tank", picture("kaputt.ase", bytesOf(broken)), "Objekt rumpf, Relativrotation gehen"},
        {"tank", animationFile(longName, "lang.ase"), "Objekt kann nicht gespeichert werden: "},
        {"tank", (folder / "fehlt.ase").string(), ""},
        {"baum", animationFile({movingNode("rumpf", 1)}), ""},
        {"kaputt", animationFile({movingNode("rumpf", 1)}), "Objekt kaputt ist fehlerhaft: "},
    };
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_FALSE(import(c.object, c.path, AnimationMotion::warten)) << c.path;
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text.rfind(c.message, 0), 0u) << messages[0].text;
        }
        // Each failure, with or without a message, must leave every archive byte as it was.
        EXPECT_EQ(readFile(objects()), before);
    }
    // An index of -1 with an empty recorder is refused rather than dereferenced.
    EXPECT_FALSE(importUnitAnimation(-1, "x.ase", AnimationMotion::warten, false, {}));
}

}  // namespace
