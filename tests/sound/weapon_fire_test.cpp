// Weapon fire as it is shown: firing points chosen pass by pass and turned
// with the torso, targets from files checked, and each weapon's effect and
// report, also when its table is full.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

FiringPoint point(int32_t delay, int32_t type, int32_t location, float x, float y, float z) {
    FiringPoint p;
    p.point = SchiessDat{delay, type, location, x, y, z};
    return p;
}

class WeaponFire : public ::testing::Test {
protected:
    void SetUp() override {
        effectState = EffectState{};
        for (DelayedSound& entry : soundState.delayed) entry.slot = -1;
        displaySettings.soundOff = 0;
        interfaceState.frameClock = 5000;
        model = std::make_unique<ObjectPart>();
        model->firingPoints = {point(100, 0, 2, 1.0f, 0.0f, 1.5f), point(300, 4, 3, -1.0f, 0.0f, 1.2f)};
        unit = std::make_unique<UnitRecord>();
        unit->worldPos[0] = 10;
        unit->worldPos[1] = 20;
        unit->worldPos[2] = 3;
        unit->animDurations[6] = 1200;
        setUnitObject(*unit, model.get());
    }
    void TearDown() override {
        setUnitObject(*unit, nullptr);
        forgetUnitObject(model.get());
        displaySettings = DisplaySettings{};
        mapState.mapWidth = mapState.mapHeight = 0;
    }
    static std::vector<int32_t> reports() {
        std::vector<int32_t> slots;
        for (const DelayedSound& entry : soundState.delayed)
            if (entry.slot != -1) slots.push_back(entry.slot);
        return slots;
    }
    std::unique_ptr<ObjectPart> model;
    std::unique_ptr<UnitRecord> unit;
};

TEST_F(WeaponFire, ShotsLeaveTheirFiringPointsPassByPass) {
    const float target[3] = {0, 0, 0};
    // Two lasers in the location of the one laser point: both fire from it.
    addShotFromFiringPoint(unit.get(), 18, 2, target);
    addShotFromFiringPoint(unit.get(), 18, 2, target);
    // A gauss rifle where only the machine gun's point is: that point.
    addShotFromFiringPoint(unit.get(), 33, 3, target);
    const EffectState& effects = effectState;
    ASSERT_EQ(effects.pendingShotCount, 3);
    EXPECT_EQ(effects.pendingShots[0].start, 5100);
    EXPECT_EQ(effects.pendingShots[1].start, 5100);
    EXPECT_FLOAT_EQ(effects.pendingShots[1].from[0], 11.0f);
    EXPECT_EQ(effects.pendingShots[2].start, 5300);
    EXPECT_FLOAT_EQ(effects.pendingShots[2].from[0], 9.0f);
    EXPECT_FLOAT_EQ(effects.pendingShots[2].from[2], 4.2f);
    // The aim spreads by at most 0.2 on each axis.
    for (int32_t axis = 0; axis < 3; ++axis) EXPECT_LE(std::fabs(effects.pendingShots[0].to[axis]), 0.2f);
    // The torso turned one side: the muzzle turns with it.
    unit->torsoFacing = 1;
    addShotFromFiringPoint(unit.get(), 18, 2, target);
    EXPECT_NEAR(effects.pendingShots[3].from[0], 10.5f, 1e-4);
    EXPECT_NEAR(effects.pendingShots[3].from[1], 20.0f + 0.8660254f, 1e-4);
    // No model: the mech's centre, 0.7 up, 100 ms after the start.
    setUnitObject(*unit, nullptr);
    addShotFromFiringPoint(unit.get(), 18, 2, target);
    EXPECT_EQ(effects.pendingShots[4].start, 5100);
    EXPECT_FLOAT_EQ(effects.pendingShots[4].from[2], 3.7f);
    // The 50th waiting shot is not shown.
    for (int32_t i = 0; i < 60; ++i) addShotFromFiringPoint(unit.get(), 18, 2, target);
    EXPECT_EQ(effects.pendingShotCount, kPendingShotCount);
}

TEST_F(WeaponFire, TargetsFromFilesAreCheckedAndTheAnimationStartsAnyway) {
    mapState.mapWidth = mapState.mapHeight = 8;
    mapState.hexGrid[3][4].topLevel = 8;
    unit->target[0] = -5;   // set the woods on fire
    unit->hexTarget[0][0] = 3;
    unit->hexTarget[0][1] = 4;
    unit->shotCount[0] = 30000;
    for (DeclaredShot& shot : unit->shots[0]) shot = DeclaredShot{18, 2, 0, 1, 5, 3, 1, 0, 0, 0};
    startFiringAnimation(unit.get(), 0);
    EXPECT_EQ(effectState.pendingShotCount, kShotsPerBlock);
    EXPECT_NEAR(effectState.pendingShots[0].to[2], 4.75f, 0.21f);
    EXPECT_EQ(unit->animSlot, 6);
    EXPECT_EQ(unit->animDuration, 1200);
    EXPECT_EQ(unit->animStart, 5000);
    // Off the map, or a unit not in play: no shots, the animation all the same.
    effectState = EffectState{};
    unit->animStart = 0;
    unit->hexTarget[0][0] = 40;
    startFiringAnimation(unit.get(), 0);
    unit->target[1] = 4711;
    unit->shotCount[1] = 1;
    unit->shots[1][0] = DeclaredShot{18, 2, 0, 1, 5, 3, 1, 0, 0, 0};
    startFiringAnimation(unit.get(), 1);
    EXPECT_EQ(effectState.pendingShotCount, 0);
    EXPECT_EQ(unit->animStart, 5000);
}

TEST_F(WeaponFire, EachWeaponShowsItsEffectAndQueuesItsReport) {
    EffectState& effects = effectState;
    // An LRM-20 salvo with 190 missiles flying: 10 fit, the report comes.
    effects.missileCount = 190;
    spawnWeaponFireEffect(37, 0, 0, 0, 10, 0, 0);
    EXPECT_EQ(effects.missileCount, kMissileCount);
    EXPECT_EQ(effects.missiles[199].trailLength, 1);
    EXPECT_NEAR(effects.missiles[199].heading, 90.0f, 1.0f);
    EXPECT_EQ(reports(), std::vector<int32_t>{34});
    // Beams full: no beam, the report still.
    effects.beamCount = kBeamCount;
    spawnWeaponFireEffect(17, 0, 0, 0, 1, 0, 0);
    EXPECT_EQ(effects.beamCount, kBeamCount);
    effects.beamCount = 0;
    spawnWeaponFireEffect(17, 0, 0, 0, 1, 0, 0);
    EXPECT_EQ(effects.beamCount, 1);
    EXPECT_FLOAT_EQ(effects.beams[0].flickerStep, 0.8f);
    EXPECT_FLOAT_EQ(effects.beams[0].halfWidth, 0.01f);
    // An ultra autocannon: two rounds 0.2 apart, two reports 150 ms apart.
    spawnWeaponFireEffect(66, 0, 0, 0, 0, 5, 0);
    ASSERT_EQ(effects.projectileCount, 2);
    EXPECT_NEAR(effects.projectiles[1].position[1], -0.2f, 1e-6);
    EXPECT_FLOAT_EQ(effects.projectiles[0].velocity[1], 2.0f);
    EXPECT_FLOAT_EQ(effects.projectiles[0].size, 0.04f);
    // A flamer's jet, a club picked up, a kick, a machine gun.
    spawnWeaponFireEffect(43, 0, 0, 0, 3, 4, 0);
    EXPECT_EQ(effects.flameEmitterCount, 1);
    EXPECT_NEAR(std::hypot(effects.flameEmitters[0].direction[0], effects.flameEmitters[0].direction[1]), 0.3f, 1e-5);
    for (int32_t item : {165, 162, 45}) spawnWeaponFireEffect(item, 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(reports(), (std::vector<int32_t>{34, 16, 16, 19, 19, 17, 15, 28, 23}));
    int32_t first = 0, second = 0;
    for (const DelayedSound& entry : soundState.delayed)
        if (entry.slot == 19) (first ? second : first) = entry.due;
    EXPECT_EQ(second - first, 150);
}

}  // namespace
