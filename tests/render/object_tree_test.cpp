// Part trees of 3D objects: smoothing keys and per-vertex smoothing lists,
// linking by parent name (also with names that would make cycles), pivots,
// animations and their durations, and the edits the game makes to a tree.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "render/render.h"
#include "render/render_state.h"

namespace {

// A part with one triangle per entry of `smoothing`, all sharing vertex 0.
ObjectPartRecord part(const std::string& name, const std::string& parent,
                      const std::vector<std::vector<int32_t>>& smoothing = {{0}}) {
    ObjectPartRecord record;
    record.name = name;
    record.parentName = parent;
    record.textureVertices = {{0, 0, 0}};
    // Vertex 0 at the origin is the one corner every face shares, which the smoothing-entry test
    // relies on.
    record.vertices.push_back({0, 0, 0});
    for (std::size_t f = 0; f < smoothing.size(); ++f) {
        // a is the index of this face's first own vertex, so face f uses vertices 0, 2f+1 and
        // 2f+2. Face 1, for example, is (0, 3, 4), and both of its new vertices lie at x = 2.
        const int32_t a = static_cast<int32_t>(record.vertices.size());
        record.vertices.push_back({float(f) + 1, 0, 0});
        record.vertices.push_back({float(f) + 1, 1, 0});
        // A face starts with all four smoothing numbers at -1. A face given fewer numbers keeps -1
        // in the rest, and a face given none belongs to no class.
        ObjectFace face{{0, a, a + 1}, 0, {0, 0, 0}, {-1, -1, -1, -1}};
        for (std::size_t n = 0; n < smoothing[f].size(); ++n) face.smoothing[n] = smoothing[f][n];
        record.faces.push_back(face);
    }
    return record;
}

// Owns the tree that buildObjectTree returns and frees it when the test ends, also when an ASSERT
// leaves the test early.
struct Built {
    ObjectPart* root = nullptr;
    std::string error;
    // Seven duration slots handed to buildObjectTree. The first is preset to 100, and in the
    // animation test it ends up as the leg's animation length of 250, so the call writes into it.
    int32_t durations[7] = {100, 0, 0, 0, 0, 0, 0};
    ~Built() { freeObject(root); }
};

// Builds the payload as object mech from DATA\\Objects.dat; both names appear in the expected
// error messages. slots gives the texture slot of the triangles, 100 unless a test passes its own.
void build(const ObjectPayload& payload, Built& built, std::vector<int32_t> slots = {100}) {
    // Starts empty, so built.error holds only what buildObjectTree writes into it.
    char error[200] = "";
    built.root = buildObjectTree(payload, "mech", "DATA\\Objects.dat", slots, built.durations, error, sizeof error);
    built.error = error;
}

std::vector<std::string> childNames(const ObjectPart* part) {
    std::vector<std::string> names;
    for (int32_t c = 0; c < part->childCount; ++c) names.push_back(part->children[c]->name);
    return names;
}

TEST(ObjectTree, SmoothingKeysJoinFacesThatShareNumbers) {
    struct Case {
        const char* what;
        std::vector<std::vector<int32_t>> smoothing;
        std::vector<int32_t> keys;
    };
    // Faces whose numbers overlap fall into one class, either directly or through a chain of
    // faces. In the merged cases the expected key is 1 and 5, each both the smallest and the first
    // number of its class.
    const Case cases[] = {
        {"a later face joins two classes", {{1}, {2}, {1, 2}}, {1, 1, 1}},
        {"no groups carry 0", {{0}, {3}, {0}}, {0, 3, 0}},
        {"the merge follows a chain", {{5}, {6}, {7}, {6, 7}, {5, 7}}, {5, 5, 5, 5, 5}},
        {"faces without numbers keep -1", {{}, {4}, {}}, {-1, 4, -1}},
    };
    for (const Case& c : cases) {
        ObjectPayload payload;
        // Parent welt makes this part the root of the tree.
        payload.parts.push_back(part("body", "welt", c.smoothing));
        Built built;
        build(payload, built);
        ASSERT_NE(built.root, nullptr) << c.what << ": " << built.error;
        std::vector<int32_t> keys;
        // The root holds one triangle per face, in face order.
        for (const ObjectTriangle& triangle : built.root->triangles) keys.push_back(triangle.smoothingKey);
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

TEST(ObjectTree, SmoothingEntriesGroupTheCornersOfAVertexByKey) {
    ObjectPayload payload;
    payload.parts.push_back(part("body", "welt", {{1}, {2}, {1}}));
    // Face 1 uses vertex 0 twice: it counts once, at its first corner.
    payload.parts[0].faces[1].vertex[2] = 0;
    Built built;
    build(payload, built, {42});
    ASSERT_NE(built.root, nullptr) << built.error;
    const ObjectPart& root = *built.root;
    ASSERT_EQ(root.triangles.size(), 3u);
    // The texture slot passed to build reaches every triangle.
    EXPECT_EQ(root.triangles[1].textureSlot, 42);
    // Triangle 2 comes from face 2, whose vertex 5 lies at x = 2 + 1 = 3; corners[1] is that
    // vertex.
    EXPECT_FLOAT_EQ(root.triangles[2].corners[1][0], 3.0f);
    // Vertex 0: keys 1 and 2 in the order they first meet; then one entry
    // for each of the six outer corners (face 1's last corner is vertex 0).
    ASSERT_EQ(root.smoothingEntries.size(), 2u + 5u);
    // Key 1 is met in triangles 0 and 2 and key 2 in triangle 1. Vertex 0 is corner 0 of each,
    // because part() puts it first.
    EXPECT_EQ(root.smoothingEntries[0].triangles, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(root.smoothingEntries[0].corners, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(root.smoothingEntries[1].triangles, (std::vector<int32_t>{1}));
    EXPECT_EQ(root.smoothingEntries[1].corners, (std::vector<int32_t>{0}));
}

TEST(ObjectTree, SmoothingLimitsFailTheLoad) {
    std::vector<std::vector<int32_t>> classes, members;
    // One face per number with no overlaps gives 100 separate classes, one more than the 99
    // accepted below.
    for (int32_t n = 0; n < 100; ++n) classes.push_back({n});
    // Each face brings three new numbers to the class of the one before.
    for (int32_t n = 0; n < 40; ++n) members.push_back({3 * n, 3 * n + 1, 3 * n + 2, 3 * n + 3});
    const struct {
        std::vector<std::vector<int32_t>> smoothing;
        const char* error;
    } cases[] = {
        {classes, "file DATA\\Objects.dat, object body, too many smooth groups"},
        {members, "file DATA\\Objects.dat, object body, too many entries in smooth group"},
    };
    for (const auto& c : cases) {
        ObjectPayload payload;
        payload.parts.push_back(part("body", "welt", c.smoothing));
        Built built;
        build(payload, built);
        // A broken limit returns no tree, and the message names both the file and the part.
        EXPECT_EQ(built.root, nullptr);
        EXPECT_EQ(built.error, c.error);
    }
    // 99 classes are allowed.
    ObjectPayload payload;
    // Uses the first 99 faces of the same list.
    payload.parts.push_back(part("body", "welt", std::vector(classes.begin(), classes.begin() + 99)));
    Built built;
    build(payload, built);
    EXPECT_NE(built.root, nullptr) << built.error;
}

TEST(ObjectTree, PartsLinkUnderTheirParentsWithRelativePivots) {
    ObjectPayload payload;
    // Parent names match regardless of case, so arm names BODY and still goes under body. Children
    // appear in payload order.
    payload.parts = {part("body", "welt"), part("arm", "BODY"), part("hand", "arm"), part("leg", "body")};
    payload.parts[0].pivot[0] = 10.0f;
    payload.parts[1].pivot[0] = 4.0f;
    payload.parts[2].pivot[0] = 1.0f;
    Built built;
    build(payload, built);
    ASSERT_NE(built.root, nullptr) << built.error;
    EXPECT_EQ(childNames(built.root), (std::vector<std::string>{"arm", "leg"}));
    const ObjectPart* arm = built.root->children[0];
    EXPECT_EQ(childNames(arm), (std::vector<std::string>{"hand"}));
    EXPECT_FLOAT_EQ(built.root->pivot[0], 10.0f);
    // A child's pivot becomes its parent's payload pivot minus its own: arm gets 10 − 4 = 6 and
    // hand gets 4 − 1 = 3, while the root keeps 10.
    EXPECT_FLOAT_EQ(arm->pivot[0], 6.0f);
    EXPECT_FLOAT_EQ(arm->children[0]->pivot[0], 3.0f);
}

TEST(ObjectTree, NamesThatWouldMakeCyclesLeaveAFiniteTree) {
    // "loop" names itself as parent; the two parts called "arm" name each
    // other through "hand". Unlinked parts are released (the leak checker
    // watches).
    ObjectPayload payload;
    // loop and stray never link, one naming itself and one naming a part that does not exist. The
    // first arm goes under body, hand under that arm, and the second arm under hand.
    payload.parts = {part("body", "welt"), part("loop", "loop"), part("arm", "body"), part("hand", "arm"),
                     part("arm", "hand"), part("stray", "nowhere")};
    Built built;
    build(payload, built);
    ASSERT_NE(built.root, nullptr) << built.error;
    EXPECT_EQ(childNames(built.root), (std::vector<std::string>{"arm"}));
    const ObjectPart* hand = built.root->children[0]->children[0];
    EXPECT_EQ(childNames(hand), (std::vector<std::string>{"arm"}));
    // The second arm gets no children, even though hand names arm as its parent, so the chain ends
    // there.
    EXPECT_EQ(hand->children[0]->childCount, 0);
}

TEST(ObjectTree, ASeventiethChildStopsTheLinking) {
    ObjectPayload payload;
    payload.parts.push_back(part("body", "welt"));
    // 72 children compete for the root's child slots.
    for (int i = 0; i < 72; ++i) payload.parts.push_back(part("p" + std::to_string(i), "body"));
    Built built;
    build(payload, built);
    ASSERT_NE(built.root, nullptr) << built.error;
    // Linking stops once the slots are full, and children[69] is still p69 in payload order.
    EXPECT_EQ(built.root->childCount, kObjectChildSlots);
    EXPECT_STREQ(built.root->children[69]->name, "p69");
}

TEST(ObjectTree, APayloadWithoutARootFails) {
    // Both the empty payload and one whose welt part comes second fail, so a welt part in second
    // place does not count as the root.
    const std::vector<std::vector<ObjectPartRecord>> payloads = {{}, {part("arm", "body"), part("body", "welt")}};
    for (const auto& parts : payloads) {
        ObjectPayload payload;
        payload.parts = parts;
        Built built;
        build(payload, built);
        EXPECT_EQ(built.root, nullptr);
        EXPECT_EQ(built.error, "object mech, no part below welt");
    }
}

TEST(ObjectTree, AnimationsAndFiringPointsWithTheirDurations) {
    ObjectPayload payload;
    payload.level = objectLevelFiring;
    payload.parts = {part("body", "welt"), part("leg", "body")};
    payload.parts[1].animationLength = 250;
    payload.parts[1].animation.assign(kKeyframesPerAnimation, Keyframe{});
    std::vector<Keyframe> walk(kKeyframesPerAnimation);
    for (int32_t frame = 0; frame < kKeyframesPerAnimation; ++frame) walk[std::size_t(frame)].x = float(frame);
    // Appendix names match regardless of case, and nobody matches no part. Each entry gives a
    // name, a slot and its keyframes.
    payload.animations = {{"LEG", 1, walk}, {"leg", 2, walk}, {"body", 5, walk}, {"nobody", 3, walk}};
    payload.firingPoints = {{990, 3, 2, 1.0f, 2.0f, 3.0f}};
    Built built;
    build(payload, built);
    ASSERT_NE(built.root, nullptr) << built.error;
    // Slot 0 takes the leg's animation length of 250, overwriting the preset 100; slots 4 and 5
    // stay 0.
    EXPECT_EQ(std::vector<int32_t>(built.durations, built.durations + 7),
              (std::vector<int32_t>{250, 1485, 1485, 1320, 0, 0, 1980}));
    const ObjectPart* leg = built.root->children[0];
    EXPECT_FLOAT_EQ(leg->animations[1][10].x, 10.0f);
    EXPECT_FLOAT_EQ(leg->animations[2][0].x, 45.0f);    // the walk backwards
    EXPECT_FLOAT_EQ(leg->animations[2][44].x, 1.0f);
    EXPECT_FLOAT_EQ(leg->animations[3][7].x, 7.0f);     // appendix slot 2 is game slot 3
    EXPECT_FLOAT_EQ(built.root->animations[6][2].x, 2.0f);
    ASSERT_EQ(built.root->firingPoints.size(), 1u);
    // The firing point hangs on the root with zeitpunkt 990 and used 0.
    EXPECT_EQ(built.root->firingPoints[0].point.zeitpunkt, 990);
    EXPECT_EQ(built.root->firingPoints[0].used, 0);
}

TEST(ObjectTree, PartsAreDeletedRenamedAndGivenAClub) {
    ObjectPayload payload;
    payload.parts = {part("body", "welt"), part("arm", "body"), part("keulepos", "arm"), part("leg", "body"),
                     part("foot", "leg")};
    Built built;
    build(payload, built);
    ASSERT_NE(built.root, nullptr) << built.error;
    EXPECT_FALSE(deleteObjectPart(built.root, "body"));   // only parts below the root
    EXPECT_FALSE(deleteObjectPart(built.root, "tail"));
    // The name is found regardless of case, and deleting arm also takes keulepos, which hangs
    // below it.
    EXPECT_TRUE(deleteObjectPart(built.root, "ARM"));
    EXPECT_EQ(childNames(built.root), (std::vector<std::string>{"leg"}));
    // The remaining child moves down to slot 0 and slot 1 is cleared.
    EXPECT_EQ(built.root->children[1], nullptr);
    EXPECT_FALSE(attachClubModel(built.root, 0));          // the club's place went with the arm

    // The rename finds Foot regardless of case and so gives the club a new place under leg.
    EXPECT_TRUE(renameObjectPart(built.root, "Foot", "KeulePos"));
    ObjectPayload clubPayload;
    // Two faces sharing number 0, drawn with texture slot 7.
    clubPayload.parts = {part("keule", "welt", {{0}, {0}})};
    Built club;
    build(clubPayload, club, {7});
    ASSERT_NE(club.root, nullptr) << club.error;
    // attachClubModel reads the club from fixedModels.clubModels at the index it is given.
    fixedModels.clubModels[1] = club.root;
    EXPECT_TRUE(attachClubModel(built.root, 1));
    // Cleared before club frees its tree at the end of the test, so the global never points at a
    // freed tree.
    fixedModels.clubModels[1] = nullptr;
    const ObjectPart* foot = built.root->children[0]->children[0];
    // The part at the renamed place now carries the club: name Keule, two triangles with slot 7
    // and as many smoothing entries as the club.
    EXPECT_STREQ(foot->name, "Keule");
    ASSERT_EQ(foot->triangles.size(), 2u);
    EXPECT_EQ(foot->triangles[0].textureSlot, 7);
    EXPECT_EQ(foot->smoothingEntries.size(), club.root->smoothingEntries.size());
}

}  // namespace
