// Shadows baked from the light and laid on the terrain, with and without
// weather and at a short view distance; effect particles and the weather
// drawn over the scene.

#include "tests/render_gl/gl_fixture.h"
#include "tests/render_gl/model_fixture.h"

namespace {

constexpr int32_t kWhite = 975;

class ShadowFrame : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        windowPicture(kWhite, 255, 255, 255);
        terrainTile(0, 255, 255, 255);
        flatMap(10, 10, 6);
        tower = newPart("tower");
        addBox(*tower, 0.3f, 1.5f, kWhite);
        const HexWorldPos centre = hexCenterWorld(5, 5, 6);
        object = SceneryObject{};
        object.x = centre.x;
        object.y = centre.y;
        object.z = centre.z;
        object.seen = 1;
        object.model = tower;
        sceneryState.sceneryObjects = &object;
    }
    void TearDown() override {
        GLTest::TearDown();
        freeObject(tower);
        textureTable.terrainTextures[0] = WindowTextur{};
        for (int32_t slot = kHighestShadowSlot - 20; slot <= kWhite; ++slot) textureTable.windowTextures[slot] = WindowTextur{};
    }

    // The game start's order: light, shadows, then the meshes that carry them.
    static void startMap() {
        relightAllObjects();
        freeShadowCache();
        rebuildSceneryBuckets(0);
        buildHexShadows();
        buildAll();
    }

    // The darkest texel of the slot's texture as GL holds it: the game keeps
    // no copy of a mask once it is uploaded.
    static int32_t darkestTexel(int32_t slot) {
        const WindowTextur& texture = *slotTexture(slot);
        EXPECT_TRUE(texture.pixels.empty()) << slot;
        std::vector<uint8_t> texels(std::size_t(texture.width) * std::size_t(texture.height) * 4);
        glBindTexture(GL_TEXTURE_2D, texture.glName);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        int32_t darkest = 255;
        for (std::size_t i = 0; i < texels.size(); i += 4) darkest = std::min<int32_t>(darkest, texels[i]);
        return darkest;
    }

    // Grey at a point beside the tower's hex, where its shadow falls, and at
    // the same place beside a hex without objects.
    static void shadowAndReference(const Frame& frame, int32_t& shadowed, int32_t& reference) {
        int32_t px = 0, py = 0;
        const HexWorldPos tower = hexCenterWorld(5, 5, 6), free = hexCenterWorld(5, 8, 6);
        project(tower.x - 0.45f, tower.y - 0.45f, tower.z, px, py);
        shadowed = frame.grey(px, py);
        project(free.x - 0.45f, free.y - 0.45f, free.z, px, py);
        reference = frame.grey(px, py);
    }

    ObjectPart* tower = nullptr;
    SceneryObject object{};
};

TEST_F(ShadowFrame, ATowersShadowFallsAwayFromTheLight) {
    startMap();
    ASSERT_EQ(hexShadowState.shadowCacheCount, 1);
    EXPECT_EQ(hexShadowState.shadowCache[0].textureSlot, kHighestShadowSlot);
    EXPECT_EQ(textureTable.windowTextures[kHighestShadowSlot].width, 128);
    EXPECT_EQ(darkestTexel(kHighestShadowSlot), 180);
    // A grey mask is held in one channel.
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_LUMINANCE8);
    EXPECT_GE(registeredShadowCount(5, 5), 1);
    EXPECT_GE(registeredShadowCount(4, 4) + registeredShadowCount(5, 4), 1);
    EXPECT_EQ(registeredShadowCount(6, 6), 0);
    camera(hexCenterWorld(5, 6, 6).x - 3.0f, 1.5f, 7.5f, 4.3f, 6.0f, 3.0f);
    const Frame frame = render();
    frame.save("shadow");
    int32_t shadowed = 0, reference = 0;
    shadowAndReference(frame, shadowed, reference);
    EXPECT_LT(shadowed, reference * 85 / 100);
    EXPECT_GT(shadowed, reference * 55 / 100);
}

TEST_F(ShadowFrame, WeatherHalvesTheTexturesAndLightensTheGrey) {
    weatherState.halveShadowTextures = 1;
    startMap();
    EXPECT_EQ(textureTable.windowTextures[kHighestShadowSlot].width, 64);
    EXPECT_EQ(darkestTexel(kHighestShadowSlot), 210);
}

TEST_F(ShadowFrame, AShortViewDistanceStillBakesTheShadows) {
    // The light's eye stands 10 units from what it bakes, beyond the fog's
    // end at this distance.
    displaySettings.viewDistance = 8;
    setFog();
    startMap();
    EXPECT_EQ(darkestTexel(kHighestShadowSlot), 180);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
}

// Shadows take the slots above the effect textures; a map that needs more
// gets textures of their own past the slots, and no shadowed hex goes
// without its shadow.
TEST_F(ShadowFrame, ShadowsPastTheFreeSlotsGetTexturesOfTheirOwn) {
    // Effect slots up to 918 leave 919 for one shadow; up to 919, none.
    effectTextureCache.count = kHighestShadowSlot - kFirstEffectSlot;
    startMap();
    ASSERT_EQ(hexShadowState.shadowCacheCount, 1);
    EXPECT_EQ(hexShadowState.shadowCache[0].textureSlot, kHighestShadowSlot);
    freeAllHexes();
    effectTextureCache.count = kHighestShadowSlot - kFirstEffectSlot + 1;
    startMap();
    ASSERT_EQ(hexShadowState.shadowCacheCount, 1);
    EXPECT_EQ(hexShadowState.nextShadowSlot, kHighestShadowSlot + 1);
    EXPECT_EQ(hexShadowState.shadowCache[0].textureSlot, kWindowTextureCount);
    EXPECT_EQ(darkestTexel(kWindowTextureCount), 180);
    EXPECT_GE(registeredShadowCount(5, 5), 1);
    camera(hexCenterWorld(5, 6, 6).x - 3.0f, 1.5f, 7.5f, 4.3f, 6.0f, 3.0f);
    int32_t shadowed = 0, reference = 0;
    shadowAndReference(render(), shadowed, reference);
    EXPECT_LT(shadowed, reference * 85 / 100);
    effectTextureCache.count = 0;
}

class EffectFrame : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        terrainTile(0, 60, 60, 60);
        for (int32_t slot : {105, 107, 109}) windowPicture(slot, 255, 255, 255);
        flatMap(8, 8, 6);
        buildAll();
        camera(3.0f, -2.0f, 9.0f, 3.0f, 3.5f, 3.0f);
    }
    void TearDown() override {
        for (int32_t slot : {105, 107, 109}) textureTable.windowTextures[slot] = WindowTextur{};
        textureTable.terrainTextures[0] = WindowTextur{};
        weatherState.active = 0;
        weatherState.particleCount = 0;
        GLTest::TearDown();
    }
};

TEST_F(EffectFrame, ASparkLightsUpAndOnlyTheSetUpWeatherFalls) {
    const HexWorldPos a = hexCenterWorld(2, 3, 6), b = hexCenterWorld(5, 3, 6);
    effectState.sparkCount = 1;
    effectState.sparks[0] = SparkSprite{{a.x, a.y, a.z + 0.3f}, {}, 0.3f, 1.0f, 0};
    // Snow: the setting asks for more flakes than were set up.
    weatherState.active = 1;
    weatherState.rain = 0;
    weatherState.textureSlot = 105;
    weatherState.particleSize = 0.6f;
    weatherState.nrSnowFlakes = 50000;
    weatherState.particleCount = 1;
    weatherState.particles[0] = WeatherParticle{b.x, b.y, b.z + 0.3f, 1, {}, 0};
    const HexWorldPos c = hexCenterWorld(4, 5, 6);
    weatherState.particles[1] = WeatherParticle{c.x, c.y, c.z + 0.3f, 1, {}, 0};
    const Frame frame = render();
    frame.save("effects");
    int32_t px = 0, py = 0;
    project(a.x, a.y, a.z + 0.3f, px, py);
    EXPECT_GT(frame.grey(px, py), 240);
    project(b.x, b.y, b.z + 0.3f, px, py);
    EXPECT_GT(frame.grey(px, py), 240);
    project(c.x, c.y, c.z + 0.3f, px, py);
    EXPECT_LT(frame.grey(px, py), 100);
}

}  // namespace
