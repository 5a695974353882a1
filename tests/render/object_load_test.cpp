// Loading 3D objects and their textures from the archives of a working
// folder: the effect texture cache, the player's colour variants, the
// failure messages and the loading screen's progress.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules_calls.h"
#include "tests/datafiles/unit_database_fixture.h"

namespace {

// Each call of the showLoadingScreen hook as a (progress, text) pair; it is global because the
// captureless lambda set in SetUp has to reach it.
std::vector<std::pair<float, std::string>> loadingScreens;

// A 2 x 2 picture: top row black and (10, 20, 30) at alpha 128, bottom row
// two greys of the given value.
std::vector<uint8_t> picture(uint8_t grey) {
    TexturePayload texture;
    texture.width = texture.height = 2;
    texture.red = {0, 10, grey, grey};
    texture.green = {0, 20, grey, grey};
    texture.blue = {0, 30, grey, grey};
    texture.alpha = {255, 128, 255, 255};
    std::vector<uint8_t> out;
    EXPECT_TRUE(writeTexturePayload(texture, out));
    return out;
}

// Two parts, body under "welt" and arm under body, each with one face on texture 0 and one on
// texture 1. The loader gives texture 1 the player's colour: player 2 takes camo3 and player 1
// needs camo2.
ObjectPayload mech() {
    ObjectPayload payload;
    payload.textures = {{0, "hull"}, {1, "camo1"}, {2, "camo2"}, {3, "camo3"}, {4, "camo4"}};
    for (const char* name : {"body", "arm"}) {
        ObjectPartRecord part;
        part.name = name;
        part.parentName = payload.parts.empty() ? "welt" : "body";
        part.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        part.textureVertices = {{0, 0, 0}};
        part.faces = {{{0, 1, 2}, 0, {0, 0, 0}, {0, -1, -1, -1}}, {{0, 2, 1}, 1, {0, 0, 0}, {0, -1, -1, -1}}};
        payload.parts.push_back(part);
    }
    return payload;
}

class ObjectLoadTest : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        reset();
        loadingScreens.clear();
        renderCalls.showLoadingScreen = [](float progress, const char* text) {
            loadingScreens.emplace_back(progress, text);
        };
    }
    void TearDown() override {
        reset();
        renderCalls.showLoadingScreen = nullptr;
        WorkingFolderTest::TearDown();
    }
    // Empties the cache, sets nextShadowSlot above kHighestShadowSlot so that every effect slot is
    // free, clears the first ten effect slots, and forgets the archive directories so they are
    // read again.
    static void reset() {
        effectTextureCache.count = 0;
        hexShadowState.nextShadowSlot = kHighestShadowSlot + 1;
        for (int32_t slot = kFirstEffectSlot; slot < kFirstEffectSlot + 10; ++slot)
            textureTable.windowTextures[slot] = WindowTextur{};
        archiveDirectories.textureDirectory.count = 0;
        archiveDirectories.objectDirectory.count = 0;
    }

    void writeArchives(const std::vector<std::pair<int32_t, std::string>>& textures,
                       const std::vector<uint8_t>& objectPayload) {
        std::vector<uint8_t> archive;
        // Each entry gets a grey from the archive size, between 1 and 200, so the bottom row is
        // never the pure black that loads as transparent.
        for (const auto& [kind, name] : textures)
            ASSERT_TRUE(writeArchiveEntry(kind, name.c_str(), picture(static_cast<uint8_t>(archive.size() % 200 + 1)),
                                          archive));
        writeWholeFile(folder_ / "DATA" / "Textures.dat", archive);
        archive.clear();
        ASSERT_TRUE(writeArchiveEntry(objectKindUnit, "mech", objectPayload, archive));
        writeWholeFile(folder_ / "DATA" / "Objects.dat", archive);
        ASSERT_TRUE(dirTextureDatabase());
        ASSERT_TRUE(dirObjectDatabase());
    }
    void writeArchives(const std::vector<std::pair<int32_t, std::string>>& textures) {
        std::vector<uint8_t> payload;
        ASSERT_TRUE(writeObjectPayload(mech(), payload));
        writeArchives(textures, payload);
    }

    // Clearing error first means each check sees only this call's message; a negative from, as the
    // default has, shows no loading screen.
    ObjectPart* load(int32_t playerColour, int32_t kind, float from = -1.0f, float to = 0.0f) {
        error[0] = '\0';
        return loadObject("mech", error, sizeof error, playerColour, kind, textureKindUnit, durations, from, to);
    }

    char error[200] = "";
    // Seven durations are handed through to loadObject.
    int32_t durations[7] = {};
};

TEST_F(ObjectLoadTest, EffectTexturesLoadOncePerNameAndKind) {
    writeArchives({{textureKindOther, "smoke"}, {textureKindObject, "smoke"}});
    // The first effect texture takes slot 100.
    EXPECT_EQ(loadEffectTexture("smoke", textureKindOther), 100);
    const WindowTextur& slot = textureTable.windowTextures[100];
    // Memory row 0 is the picture's bottom row; pure black is transparent.
    ASSERT_EQ(slot.pixels.size(), 16u);
    EXPECT_EQ(slot.pixels[3], 255);
    EXPECT_EQ(std::vector<uint8_t>(slot.pixels.begin() + 8, slot.pixels.end()),
              (std::vector<uint8_t>{0, 0, 0, 0, 10, 20, 30, 128}));
    EXPECT_EQ(slot.usedWidth, 2);
    EXPECT_EQ(slot.dirty, 1);
    // Found again without the archive: it is read once.
    std::filesystem::remove(folder_ / "DATA" / "Textures.dat");
    // The lookup ignores case and is served from the cache even with the archive gone.
    EXPECT_EQ(loadEffectTexture("SMOKE", textureKindOther), 100);
    writeArchives({{textureKindOther, "smoke"}, {textureKindObject, "smoke"}});
    // The same name under another kind is an entry of its own, in slot 101.
    EXPECT_EQ(loadEffectTexture("smoke", textureKindObject), 101);
    // A missing texture leaves the cache alone, unless its slot is fixed.
    EXPECT_EQ(loadEffectTexture("fire", textureKindOther), -1);
    EXPECT_EQ(effectTextureCache.count, 2);
    textureTable.windowTextures[102].pixels.assign(4, 9);
    // The fixed variant claims slot 102 for a missing texture and empties it. The second call
    // finds the same slot, so the name now sits in the cache; that is why the count reaches 3.
    EXPECT_EQ(loadFixedEffectTexture("fire", textureKindOther), 102);
    EXPECT_TRUE(textureTable.windowTextures[102].pixels.empty());
    EXPECT_EQ(loadFixedEffectTexture("fire", textureKindOther), 102);
    // The effect slots stop below the lowest baked shadow.
    hexShadowState.nextShadowSlot = 103;
    EXPECT_EQ(loadFixedEffectTexture("blood", textureKindOther), -1);
    EXPECT_EQ(effectTextureCache.count, 3);
}

TEST_F(ObjectLoadTest, AUnitModelTakesItsPlayersColour) {
    writeArchives({{textureKindUnit, "hull"}, {textureKindUnit, "camo1"}, {textureKindUnit, "camo2"},
                   {textureKindUnit, "camo3"}, {textureKindUnit, "camo4"}});
    ObjectPart* root = load(2, objectKindUnit);
    ASSERT_NE(root, nullptr) << error;
    // Only the hull and the third colour were loaded.
    ASSERT_EQ(effectTextureCache.count, 2);
    EXPECT_STREQ(effectTextureCache.entries[1].name, "camo3");
    EXPECT_EQ(root->triangles[0].textureSlot, 100);
    EXPECT_EQ(root->triangles[1].textureSlot, 101);
    // The child part's faces are given the same slots as the root's.
    EXPECT_EQ(root->children[0]->triangles[1].textureSlot, 101);
    freeObject(root);
}

TEST_F(ObjectLoadTest, FailuresNameWhatWentWrong) {
    writeArchives({{textureKindUnit, "hull"}, {textureKindUnit, "camo1"}});
    // The object was written as a unit, so asking for scenery does not find it.
    EXPECT_EQ(load(0, objectKindScenery), nullptr);
    EXPECT_STREQ(error, "can't find object mech in database");
    EXPECT_EQ(load(1, objectKindUnit), nullptr);
    // Player 1 needs camo2, which this archive lacks.
    EXPECT_STREQ(error, "object mech, can't load Textur camo2");

    reset();
    writeArchives({{textureKindUnit, "camo1"}});
    EXPECT_EQ(load(0, objectKindUnit), nullptr);
    EXPECT_STREQ(error, "object mech, can't load Textur hull 2");

    std::vector<uint8_t> damaged;
    ASSERT_TRUE(writeObjectPayload(mech(), damaged));
    // Cutting three bytes off the payload makes unpacking fail.
    damaged.resize(damaged.size() - 3);
    writeArchives({}, damaged);
    EXPECT_EQ(load(0, objectKindUnit), nullptr);
    EXPECT_STREQ(error, "object mech, can't unpack");

    std::filesystem::remove(folder_ / "DATA" / "Objects.dat");
    EXPECT_EQ(load(0, objectKindUnit), nullptr);
    // Without Objects.dat the message names the archive by its backslash path.
    EXPECT_STREQ(error, "can't open file DATA\\Objects.dat");
}

TEST_F(ObjectLoadTest, TheLoadingScreenMovesOnPartByPart) {
    writeArchives({{textureKindUnit, "hull"}, {textureKindUnit, "camo1"}});
    // Progress between 0.2 and 0.4 gives two screens: the first above 0.2, then one rising to
    // about 0.4.
    ObjectPart* root = load(0, objectKindUnit, 0.2f, 0.4f);
    ASSERT_NE(root, nullptr) << error;
    freeObject(root);
    ASSERT_EQ(loadingScreens.size(), 2u);
    EXPECT_EQ(loadingScreens[0].second, "load object mech");
    EXPECT_GT(loadingScreens[0].first, 0.2f);
    EXPECT_LT(loadingScreens[0].first, loadingScreens[1].first);
    // All but the closing empty name has been read.
    EXPECT_NEAR(loadingScreens[1].first, 0.4f, 0.001f);

    loadingScreens.clear();
    root = load(0, objectKindUnit, -0.9f, 0.4f);
    ASSERT_NE(root, nullptr) << error;
    freeObject(root);
    EXPECT_TRUE(loadingScreens.empty());
}

}  // namespace
