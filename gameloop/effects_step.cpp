// The effects and the precipitation moved on once a frame. Every table keeps
// its live records at the front: a removed record is replaced by the last
// one and the walk looks at its place again. Random values come from the
// effects table, never from the rules' generator.

#include <algorithm>
#include <cmath>

#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_support.h"
#include "render/render.h"
#include "render/render_state.h"
#include "render/vector_math.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

// emitPuffs raises the spark count only up to this value, so puffs made after it is reached land
// at or past the count, where the spark walk in stepEffects never looks.
constexpr int32_t kLivePuffs = 499;
// Unit kind whose fire stepFire raises an extra 0.5 above the unit.
constexpr int32_t kMech = 0;

// Table draw scaled by 0.01, so a draw of 50 gives 0.5 and the (r() - 0.5f) terms below are zero
// for it.
float r() { return float(nextTableRandom()) * 0.01f; }
// Unscaled table draw; callers subtract 50, 25 or 75 from it or multiply it directly.
float draw() { return float(nextTableRandom()); }

template <typename Record, typename Step>
void walk(Record* records, int32_t& count, Step step) {
    // The step returns true to remove a record. Order is not kept: with count 3, removing record 0
    // copies record 2 into place 0, count drops to 2, and the moved record is stepped in the same
    // pass. The count is a reference, so the table's own count shrinks.
    for (int32_t i = 0; i < count;) {
        if (step(records[i])) {
            records[i] = records[--count];
            continue;
        }
        ++i;
    }
}

void emitPuffs(int32_t now) {
    EffectState& effects = effectState;
    walk(effects.flameEmitters, effects.flameEmitterCount, [&](FlameEmitter& emitter) {
        // One puff is due per 15 time units since the last emission: 40 units give n = 2, and
        // resetting start to now drops the 10 left over. While n is zero, start stays put, so time
        // keeps adding up until a puff is due.
        int32_t n = (now - emitter.start) / 15;
        if (n <= 0) return false;
        emitter.start = now;
        // Life counts the puffs still to emit, so an emitter with life 1 and n = 2 makes one puff
        // and then reaches zero.
        n = std::min(n, emitter.life);
        for (int32_t k = 0; k < n; ++k) {
            // A puff beyond the live ones overwrites the next place and is not drawn.
            SparkSprite& puff = effects.sparks[std::min(effects.sparkCount, kSparkPlaces - 1)];
            for (int32_t axis = 0; axis < 3; ++axis) {
                puff.position[axis] = emitter.position[axis];
                // Each puff leaves along the emitter's direction with a small random spread on
                // each axis.
                puff.velocity[axis] = emitter.direction[axis] + (r() - 0.5f) * 0.1f;
            }
            puff.size = 0.1f;
            puff.alpha = 1.0f;
            if (effects.sparkCount < kLivePuffs) ++effects.sparkCount;
        }
        emitter.life -= n;
        // The emitter is removed once its puffs are used up.
        return emitter.life <= 0;
    });
}

// Horizontal wander is centred on zero, while the vertical step carries an extra 0.06 per unit of
// s, so particles rise as they drift.
void drift(Particle& particle, float s) {
    particle.x += (r() - 0.5f) * 0.04f * s;
    particle.y += (r() - 0.5f) * 0.04f * s;
    particle.z += ((r() - 0.5f) * 0.04f + 0.06f) * s;
}

bool stepFire(Particle& particle, int32_t now, float s) {
    drift(particle, s);
    // Particles only shrink once they have risen above their origin; below it they keep their
    // size.
    if (particle.z > particle.originZ) particle.size -= 0.04f * s;
    // A particle that has shrunk below 0.02 is reborn at size 0.2 rather than removed.
    if (particle.size >= 0.02f) return false;
    particle.size = 0.2f;
    // A negative unit id marks a fire with a fixed origin, which is reborn scattered around that
    // origin and slightly below it.
    if (particle.unitId < 0) {
        particle.x = particle.originX + (r() - 0.5f) * 0.8f;
        particle.y = particle.originY + (r() - 0.5f) * 0.8f;
        particle.z = particle.originZ + (r() - 0.5f) * 0.5f - 0.25f;
        return false;
    }
    const UnitRecord* unit = findUnitById(particle.unitId, phaseState.aktPlr);
    // Fire tied to a unit that the lookup no longer finds is the only case in which stepFire
    // removes a particle.
    if (!unit) return true;
    // t is the fraction of the unit's current animation, so the fire follows a moving unit: start
    // 1000, duration 500 and now 1250 give t = 0.5, the midpoint between worldPos and animTarget.
    // Without a duration t is 1, which places the origin at animTarget.
    const float t = unit->animDuration > 0 ? float(now - unit->animStart) / float(unit->animDuration) : 1.0f;
    particle.originX = unit->worldPos[0] + (unit->animTarget[0] - unit->worldPos[0]) * t;
    particle.originY = unit->worldPos[1] + (unit->animTarget[1] - unit->worldPos[1]) * t;
    // The origin sits 0.25 above the unit, or 0.75 above it for a unit of kind kMech.
    particle.originZ = unit->worldPos[2] + (unit->animTarget[2] - unit->worldPos[2]) * t + 0.25f +
                       (unit->kind == kMech ? 0.5f : 0.0f);
    particle.x = particle.originX + (r() - 0.5f) * 0.3f;
    particle.y = particle.originY + (r() - 0.5f) * 0.3f;
    particle.z = particle.originZ + (r() - 0.5f) * 0.5f;
    return false;
}

void stepHexSmoke(Particle& particle, float s) {
    drift(particle, s);
    // Smoke grows while it is within 0.7 above its origin and shrinks above that. It is never
    // removed, only reborn small just above the origin once it shrinks below 0.03.
    if (particle.z <= particle.originZ + 0.7f) {
        particle.size += 0.04f * s;
        return;
    }
    particle.size -= 0.04f * s;
    if (particle.size >= 0.03f) return;
    particle.x = particle.originX + (r() - 0.5f) * 0.8f;
    particle.y = particle.originY + (r() - 0.5f) * 0.8f;
    particle.z = particle.originZ + (r() - 0.5f) * 0.2f + 0.1f;
    particle.size = 0.02f;
}

void appendTrail(MissileRecord& missile, float alpha) {
    // Writes the current position at index trailLength without advancing it, which the callers do.
    // The clamp keeps the write inside the trail arrays.
    const int32_t at = std::clamp(missile.trailLength, 0, kMissileTrailPoints - 1);
    missile.trailX[at] = missile.position[0];
    missile.trailY[at] = missile.position[1];
    missile.trailZ[at] = missile.position[2];
    missile.trailAlpha[at] = alpha;
}

bool stepMissile(MissileRecord& missile, int32_t now, float m) {
    EffectState& effects = effectState;
    if (!missile.finished) {
        // The course is corrected every 300 time units. Each axis is pushed by (draw - 50) * 0.002
        // of the distance to the target: a draw of 60 at a distance of 10 gives 0.2, so distant
        // missiles wander more. The result is then divided by the distance and used as the new
        // direction.
        if (now >= missile.nextCorrection) {
            float d[3] = {missile.target[0] - missile.position[0], missile.target[1] - missile.position[1],
                          missile.target[2] - missile.position[2]};
            const float length = std::sqrt(dotVec3(d, d));
            for (float& component : d) component += (draw() - 50.0f) * 0.01f * 0.2f * length;
            for (int32_t axis = 0; axis < 3; ++axis) missile.direction[axis] = length > 0 ? d[axis] / length : 0.0f;
            missile.nextCorrection = now + 300;
            appendTrail(missile, 0.5f);
            // Growth stops one short of the array size, which leaves the last place for the point
            // added on impact.
            if (missile.trailLength < kMissileTrailPoints - 1) ++missile.trailLength;
        }
        for (int32_t axis = 0; axis < 3; ++axis) missile.position[axis] += missile.direction[axis] * m * missile.speed;
        // Speed builds up by 0.1 per unit of m until it reaches 0.9.
        if (missile.speed < 0.9f) missile.speed += 0.1f * m;
        const float left[3] = {missile.target[0] - missile.position[0], missile.target[1] - missile.position[1],
                               missile.target[2] - missile.position[2]};
        // The missile has passed its target once the remaining vector points against its
        // direction.
        if (dotVec3(left, missile.direction) < 0) {
            missile.finished = 1;
            appendTrail(missile, 0.5f);
            // Here the length may reach the full array size, which the fading loop below allows
            // for.
            missile.trailLength = std::min(missile.trailLength + 1, kMissileTrailPoints);
            if (effects.explosionCount < kExplosionCount) {
                ExplosionRecord& explosion = effects.explosions[effects.explosionCount++];
                explosion = ExplosionRecord{};
                std::copy(missile.position, missile.position + 3, explosion.position);
                // A draw of 50 gives an explosion size of 0.15.
                explosion.size = 0.002f * draw() + 0.05f;
            }
            if (soundOn()) playSample3D(26, missile.position[0], missile.position[1], missile.position[2]);
        }
    }
    bool alive = false;
    // Every trail point fades by 0.1 per unit of m, even in flight. The record is removed when no
    // point keeps a non-negative alpha, and points that fall below zero are held at zero.
    for (int32_t i = 0; i < std::clamp(missile.trailLength, 0, kMissileTrailPoints); ++i) {
        missile.trailAlpha[i] -= 0.1f * m;
        if (missile.trailAlpha[i] >= 0) alive = true;
        else missile.trailAlpha[i] = 0;
    }
    return !alive;
}

void stepPrecipitation(int32_t now, float p) {
    WeatherState& weather = weatherState;
    if (!weather.active) return;
    const int32_t viewer = gameloop::viewer();
    const float* eye = interfaceState.cameraEye[viewer];
    const float* target = interfaceState.cameraTarget[viewer];
    // Unit view direction from eye to target. It stays zero when eye and target coincide, which
    // makes every flake away from the eye count as behind.
    float view[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const float viewLength = std::sqrt(dotVec3(view, view));
    for (float& component : view) component = viewLength > 0 ? component / viewLength : 0.0f;
    const int32_t count = std::clamp(weather.particleCount, 0, kMaxWeatherParticles);
    for (int32_t i = 0; i < count; ++i) {
        WeatherParticle& flake = weather.particles[i];
        flake.x += flake.velocity[0] * p;
        flake.y += flake.velocity[1] * p;
        flake.z += flake.velocity[2] * p;
        // At each flake's respawn time its velocity is nudged towards the wind on each axis: with
        // a draw of 50, an axis at or below the wind gains 0.25 times speedFactor and one above it
        // loses 0.25 times speedFactor. The next nudge is due draw * 10 time units later.
        if (now >= flake.respawnTime) {
            for (int32_t k = 0; k < 3; ++k)
                flake.velocity[k] += (draw() - (flake.velocity[k] <= weather.wind[k] ? 25.0f : 75.0f)) * 0.01f *
                                     weather.speedFactor;
            flake.respawnTime = now + int32_t(draw()) * 10;
        }
        const float away[3] = {flake.x - eye[0], flake.y - eye[1], flake.z - eye[2]};
        const float distance = std::sqrt(dotVec3(away, away));
        // A flake counts as behind when the cosine between the view and the flake's direction from
        // the eye is below 0.8, about 37 degrees off the view line.
        const bool behind = distance > 0 && dotVec3(view, away) / distance < 0.8f;
        // Flakes below height 3, more than 3 or less than 0.05 from the eye, or outside the view
        // cone are reborn in a box 4 units wide around the eye, moving with the wind.
        if (flake.z < 3.0f || distance > 3.0f || distance < 0.05f || behind) {
            flake.x = eye[0] + r() * 4.0f - 2.0f;
            flake.y = eye[1] + r() * 4.0f - 2.0f;
            flake.z = eye[2] + r() * 4.0f - 2.0f;
            std::copy(weather.wind, weather.wind + 3, flake.velocity);
            flake.respawnTime = now + int32_t(draw()) * 10;
        }
    }
}

}  // namespace

void stepEffects(int32_t now, float frameTime) {
    // Each system has its own time scale: frameTime 30 gives s = 0.2, e = 0.6, m = 0.2 and p = 2.
    // Frames longer than 50 cap s at 0.333, e at 1 and p at 10, while m is left uncapped.
    const float s = frameTime > 50 ? 0.333f : frameTime / 150.0f;
    const float e = frameTime > 50 ? 1.0f : frameTime * 0.02f;
    const float m = frameTime / 150.0f;
    const float p = frameTime > 50 ? 10.0f : frameTime / 15.0f;
    EffectState& effects = effectState;
    ParticleState& particles = particleState;

    // Puffs emitted here are moved by the spark walk in the same frame.
    emitPuffs(now);
    walk(effects.sparks, effects.sparkCount, [&](SparkSprite& puff) {
        for (int32_t axis = 0; axis < 3; ++axis) puff.position[axis] += puff.velocity[axis] * s;
        // Puffs start shrinking once their alpha has fallen below 0.5. They are removed when alpha
        // drops below zero or size below 0.01.
        if (puff.alpha < 0.5f) puff.size -= 0.02f * s;
        puff.alpha -= 0.065f * s;
        return puff.alpha < 0 || puff.size < 0.01f;
    });
    walk(particles.fireParticles, particles.fireParticleCount, [&](Particle& particle) { return stepFire(particle, now, s); });
    // Smoke is never removed by this walk.
    walk(particles.smokeParticles, particles.smokeParticleCount, [&](Particle& particle) {
        stepHexSmoke(particle, s);
        return false;
    });
    walk(effects.projectiles, effects.projectileCount, [&](ProjectileRecord& shot) {
        for (int32_t axis = 0; axis < 3; ++axis) shot.position[axis] += shot.velocity[axis] * s;
        const float left[3] = {shot.target[0] - shot.position[0], shot.target[1] - shot.position[1],
                               shot.target[2] - shot.position[2]};
        // A projectile is removed once it has passed its target, judged by the remaining vector
        // pointing against its velocity.
        return dotVec3(left, shot.velocity) < 0;
    });
    // Taken before the walk, so the loop sound is stopped only in the frame that removes the last
    // beam.
    const bool hadBeams = effects.beamCount > 0;
    walk(effects.beams, effects.beamCount, [&](BeamRecord& beam) {
        // Alpha swings between minimumAlpha and 1, and the step changes sign at each bound.
        beam.alpha += beam.flickerStep * s;
        if (beam.alpha >= 1.0f) {
            beam.alpha = 1.0f;
            beam.flickerStep = -beam.flickerStep;
        } else if (beam.alpha < beam.minimumAlpha) {
            beam.alpha = beam.minimumAlpha;
            beam.flickerStep = -beam.flickerStep;
        }
        return beam.endClock < now;
    });
    if (hadBeams && effects.beamCount == 0 && soundOn()) stopSample(16);
    walk(effects.explosions, effects.explosionCount, [&](ExplosionRecord& explosion) {
        // Explosions run through 16 frames of a 4 by 4 sheet at e frames per call: frame 6 gives
        // column 2 and row 1, so u = 0.5 and v = 0.25.
        explosion.frame += e;
        const int32_t f = int32_t(explosion.frame);
        if (f >= 16) return true;
        explosion.u = float(f % 4) * 0.25f;
        explosion.v = float(f / 4) * 0.25f;
        return false;
    });
    walk(effects.missiles, effects.missileCount, [&](MissileRecord& missile) { return stepMissile(missile, now, m); });
    // Precipitation uses its own scale p. Its particles are never removed, only reborn.
    stepPrecipitation(now, p);
    walk(effects.pendingShots, effects.pendingShotCount, [&](ShotRecord& shot) {
        // A pending shot waits until its start time, then spawns its fire effect and is removed.
        if (shot.start > now) return false;
        // The call gets a local copy, which stays unchanged whatever the call does to the pending
        // table.
        const ShotRecord due = shot;
        spawnWeaponFireEffect(due.item, due.from[0], due.from[1], due.from[2], due.to[0], due.to[1], due.to[2]);
        return true;
    });
}
