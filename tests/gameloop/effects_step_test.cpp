// The effects moved on frame by frame: puffs from their emitters, sprites of
// explosions, missiles steering and fading, fire leaving a destroyed unit,
// due shots, and flakes kept around the eye.

#include <gtest/gtest.h>

#include <cmath>

#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

namespace {

class EffectsStep : public ::testing::Test {
protected:
    void SetUp() override {
        effectState = EffectState{};
        // The flakes follow the viewing player's camera.
        phaseState = PhaseState{};
        interfaceState = InterfaceState{};
        particleState.fireParticleCount = particleState.smokeParticleCount = 0;
        weatherState.active = 0;
        weatherState.particleCount = 0;
        fillRandomTable();
    }
};

TEST_F(EffectsStep, EmittersPuffAtMostOnceEveryFifteenMilliseconds) {
    EffectState& effects = effectState;
    effects.flameEmitters[0] = FlameEmitter{100, 1000, {1, 2, 3}, {0, 0, 0.3f}};
    effects.flameEmitterCount = 1;
    stepEffects(1015, 15);
    EXPECT_EQ(effects.sparkCount, 1);
    stepEffects(1045, 30);
    EXPECT_EQ(effects.sparkCount, 3);
    EXPECT_EQ(effects.flameEmitters[0].life, 97);
    // No more than 499 live puffs; the emitter goes when it is spent.
    effects.sparkCount = 499;
    effects.flameEmitters[0].life = 2;
    stepEffects(1075, 30);
    EXPECT_LE(effects.sparkCount, 499);
    EXPECT_EQ(effects.flameEmitterCount, 0);
}

TEST_F(EffectsStep, ExplosionsRunSixteenSpritesWhateverTheFrameTime) {
    EffectState& effects = effectState;
    effects.explosions[0] = ExplosionRecord{{0, 0, 0}, 0.1f, 0, 0, 0};
    effects.explosionCount = 1;
    int32_t frames = 0;
    for (int32_t now = 60; effects.explosionCount > 0 && frames < 100; now += 60, ++frames) stepEffects(now, 60);
    EXPECT_EQ(frames, 16);
    effects.explosions[0] = ExplosionRecord{{0, 0, 0}, 0.1f, 0, 0, 0};
    effects.explosionCount = 1;
    for (int32_t i = 0; i < 26; ++i) stepEffects(10 * (i + 1), 10);
    EXPECT_FLOAT_EQ(effects.explosions[0].u, 0.25f);   // frame 5.2: column 1, row 1
    EXPECT_FLOAT_EQ(effects.explosions[0].v, 0.25f);
}

// The frame time is a fraction of milliseconds: 12.5 ms frames run an
// explosion in 64 frames, and frames under a millisecond still move and fade
// every effect instead of freezing it.
TEST_F(EffectsStep, FractionsOfAMillisecondCount) {
    EffectState& effects = effectState;
    effects.explosions[0] = ExplosionRecord{{0, 0, 0}, 0.1f, 0, 0, 0};
    effects.explosionCount = 1;
    int32_t frames = 0;
    for (int32_t now = 0; effects.explosionCount > 0 && frames < 100; now += 12, ++frames) stepEffects(now, 12.5f);
    EXPECT_EQ(frames, 64);

    effects.explosions[0] = ExplosionRecord{{0, 0, 0}, 0.1f, 0, 0, 0};
    effects.explosionCount = 1;
    effects.sparks[0] = SparkSprite{{0, 0, 0}, {1, 0, 0}, 0.1f, 1.0f, 0};
    effects.sparkCount = 1;
    stepEffects(0, 0.5f);
    EXPECT_GT(effects.explosions[0].frame, 0.0f);
    EXPECT_GT(effects.sparks[0].position[0], 0.0f);
    EXPECT_LT(effects.sparks[0].alpha, 1.0f);
}

TEST_F(EffectsStep, MissilesSteerAtOnceExplodeAtTheTargetAndFadeAway) {
    spawnWeaponFireEffect(38, 0, 0, 3, 4, 0, 3);   // one missile
    EffectState& effects = effectState;
    ASSERT_EQ(effects.missileCount, 1);
    stepEffects(1, 20);
    EXPECT_EQ(effects.missiles[0].trailLength, 2);
    int32_t now = 1;
    while (effects.missileCount > 0 && !effects.missiles[0].finished && now < 100000) stepEffects(now += 20, 20);
    ASSERT_EQ(effects.missileCount, 1);
    EXPECT_EQ(effects.explosionCount, 1);
    // Exploded, it stays until its trail has faded.
    for (int32_t i = 0; i < 200 && effects.missileCount > 0; ++i) stepEffects(now += 20, 20);
    EXPECT_EQ(effects.missileCount, 0);
}

TEST_F(EffectsStep, DueShotsBecomeEffectsAndBeamsEnd) {
    EffectState& effects = effectState;
    effects.pendingShots[0] = ShotRecord{500, 18, {0, 0, 3}, {5, 0, 3}};
    effects.pendingShots[1] = ShotRecord{900, 18, {0, 0, 3}, {5, 0, 3}};
    effects.pendingShotCount = 2;
    interfaceState.frameClock = 500;
    stepEffects(500, 20);
    EXPECT_EQ(effects.pendingShotCount, 1);
    EXPECT_EQ(effects.beamCount, 1);
    stepEffects(1501, 20);
    EXPECT_EQ(effects.beamCount, 1);   // the second shot's beam, the first ended
    EXPECT_EQ(effects.pendingShotCount, 0);
}

TEST_F(EffectsStep, FireLeavesADestroyedUnitAndFlakesStayAroundTheEye) {
    ParticleState& particles = particleState;
    particles.fireParticles[0] = Particle{1, 1, 4, 0.01f, 1, 1, 3, 0, 0, 4711};
    particles.fireParticleCount = 1;
    stepEffects(100, 20);
    EXPECT_EQ(particles.fireParticleCount, 0);

    WeatherState& weather = weatherState;
    weather.active = 1;
    weather.particleCount = 50;
    weather.wind[0] = weather.wind[1] = 0;
    weather.wind[2] = -0.002f;
    weather.speedFactor = 0.0006f;
    const float eye[3] = {10, 10, 8}, target[3] = {10, 14, 4};
    std::copy(eye, eye + 3, interfaceState.cameraEye[0]);
    std::copy(target, target + 3, interfaceState.cameraTarget[0]);
    for (int32_t i = 0; i < 50; ++i) weather.particles[i] = WeatherParticle{-50, -50, 0, 1, {0, 0, 0}, 0};
    stepEffects(200, 20);
    for (int32_t i = 0; i < 50; ++i) {
        const WeatherParticle& flake = weather.particles[i];
        EXPECT_LE(std::fabs(flake.x - eye[0]), 2.0f);
        EXPECT_LE(std::fabs(flake.z - eye[2]), 2.0f);
    }
    weather.active = 0;
}

}  // namespace
