// Weapon fire as the player sees it: each declared shot leaves the model at
// a firing point at its moment and becomes a beam, projectiles, missiles or
// a flame, with its report queued at the muzzle. Effects only show; the
// rules settle what the shots do.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "datafiles/datafiles.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

// Turns a unit's declared shots into visible effects in two stages. startFiringAnimation resolves
// the aim point of a declaration block, clears the used marks on the model's firing points, and
// passes each shot with a positive fireMode to addShotFromFiringPoint. That function picks a
// muzzle, turns its offset with the torso and queues a ShotRecord in effectState.pendingShots with
// the clock at which it leaves. spawnWeaponFireEffect takes an item and two end points and fills
// the flame, missile, projectile or beam table, then queues the matching sound. Every effect table
// has a fixed size, and a full table drops the new entry without notice.
constexpr float kDegreesPerRadian = 57.29578f;
// Index into animSlot and animDurations for the firing animation that startFiringAnimation starts.
constexpr int32_t kFiringSlot = 6;
constexpr int32_t kMech = 0;
// Negative target ids that make a hex target aim above the hex centre instead of below it.
constexpr int32_t kClearWoods = -4;
constexpr int32_t kSetWoodsOnFire = -5;

// Each call takes one draw from nextTableRandom and shifts it down by 50, so that the scaled
// result can land on either side of the value it jitters.
float tableShare() { return float(nextTableRandom() - 50); }

// The report of a shot at the muzzle, a random share of a tenth of a second
// later; no value is drawn while sound is off.
void queueReport(int32_t slot, const float from[3]) {
    if (!soundOn()) return;
    queueDelayedSound(slot, interfaceState.frameClock + nextTableRandom(), from[0], from[1], from[2]);
}

// The normalised direction from the first point to the second, used for flames, projectiles and
// the rear round's offset.
Vec3 unitVector(const float from[3], const float to[3]) {
    Vec3 d{};
    subVec3(d, to, from);
    return normalizeVec3(d, d.x, d.y, d.z);
}

// These items take the flame branch in spawnWeaponFireEffect before their weapon class is looked
// at.
bool isFlamer(int32_t item) {
    return item == 43 || item == 44 || item == 83 || item == 84 || item == 137 || item == 141;
}

// Gives the missile count and sound slot for a salvo item. For example, item 41 gives 4 missiles
// and slot 36.
void salvo(int32_t item, int32_t& missiles, int32_t& slot) {
    struct Row {
        std::initializer_list<int32_t> items;
        int32_t missiles, slot;
    };
    static const Row rows[] = {{{38, 76}, 1, 35},          {{39, 40, 77, 78, 139, 143}, 2, 35}, {{41, 79, 80}, 4, 36},
                               {{34, 72}, 5, 31},          {{42, 81, 82}, 6, 37},               {{35, 73}, 10, 32},
                               {{36, 74}, 15, 33},         {{37, 75}, 20, 34}};
    // Rows are tried in order and the first one that lists the item wins.
    for (const Row& row : rows)
        if (std::find(row.items.begin(), row.items.end(), item) != row.items.end()) {
            missiles = row.missiles;
            slot = row.slot;
            return;
        }
    // An item in no row launches no missiles, but spawnWeaponFireEffect still queues slot 23 for
    // it.
    missiles = 0;
    slot = 23;
}

void calibre(int32_t item, float& size, int32_t& slot) {
    auto in = [item](std::initializer_list<int32_t> items) {
        return std::find(items.begin(), items.end(), item) != items.end();
    };
    if (in({27, 63, 64})) size = 0.02f, slot = 18;
    else if (in({28, 29, 65, 66})) size = 0.04f, slot = 19;
    else if (in({30, 31, 67, 68})) size = 0.06f, slot = 20;
    else if (in({32, 69, 70})) size = 0.08f, slot = 21;
    else size = 0.1f, slot = 22;
}

// Sets a beam's colour and half width from its item. Items not in the three lists get a pale cyan
// with half width 0.04.
void beamLook(int32_t item, float colour[3], float& halfWidth) {
    auto in = [item](std::initializer_list<int32_t> items) {
        return std::find(items.begin(), items.end(), item) != items.end();
    };
    auto set = [&](float r, float g, float b, float w) {
        colour[0] = r;
        colour[1] = g;
        colour[2] = b;
        halfWidth = w;
    };
    if (in({16, 17, 54, 55, 138, 140})) set(1.0f, 0.6f, 0.6f, 0.01f);
    else if (in({18, 19, 56, 57})) set(0.7f, 1.0f, 0.7f, 0.02f);
    else if (in({20, 21, 22, 58, 59})) set(0.8f, 0.8f, 1.0f, 0.03f);
    else set(0.8f, 1.0f, 1.0f, 0.04f);
}

// Starts a projectile at the first point, heading for the second, moving twice the unit direction
// per step.
void addProjectile(const float from[3], const float to[3], const Vec3& direction, float size) {
    EffectState& effects = effectState;
    // A full table shows no projectile; the report is still heard.
    if (effects.projectileCount >= kProjectileCount) return;
    // Taking the slot and raising the count in one step keeps projectileCount equal to the number
    // of filled records.
    ProjectileRecord& shot = effects.projectiles[effects.projectileCount++];
    std::copy(from, from + 3, shot.position);
    std::copy(to, to + 3, shot.target);
    shot.velocity[0] = direction.x * 2.0f;
    shot.velocity[1] = direction.y * 2.0f;
    shot.velocity[2] = direction.z * 2.0f;
    shot.size = size;
}

}  // namespace

// Clears the used mark on every firing point, so a new volley can take each point again. A null
// model is ignored.
void clearFiringPointUse(ObjectPart* root) {
    if (!root) return;
    for (FiringPoint& point : root->firingPoints) point.used = 0;
}

// Expects a non-null unit, which startFiringAnimation checks before calling. The shot leaves a
// firing point chosen from the unit's model, or the unit's own position when there is no model or
// no match. It is queued with its start clock and a jittered target.
void addShotFromFiringPoint(UnitRecord* unit, int32_t item, int32_t location, const float target[3]) {
    const int32_t weapon = weaponClass(item);
    ObjectPart* model = unitObject(*unit);
    FiringPoint* chosen = nullptr;
    if (model) {
        auto pass = [&](auto matches) -> FiringPoint* {
            for (FiringPoint& point : model->firingPoints)
                if (matches(point)) return &point;
            return nullptr;
        };
        // Four passes in falling preference: matching weapon class, location and unused; class and
        // location even if used; location alone; class alone.
        chosen = pass([&](const FiringPoint& p) {
            return p.point.waffentyp == weapon && p.point.position == location && !p.used;
        });
        // Only a point found in the first pass is marked used. Shots after all matching points are
        // used take the first match again.
        if (chosen) chosen->used = 1;
        if (!chosen) chosen = pass([&](const FiringPoint& p) { return p.point.waffentyp == weapon && p.point.position == location; });
        if (!chosen) chosen = pass([&](const FiringPoint& p) { return p.point.position == location; });
        if (!chosen) chosen = pass([&](const FiringPoint& p) { return p.point.waffentyp == weapon; });
    }
    const float* p = unit->worldPos;
    float start[3] = {p[0], p[1], p[2]};
    int32_t when = interfaceState.frameClock;
    if (chosen) {
        // The muzzle turns with the torso, as the torso is drawn.
        const int32_t angle = 60 * unit->torsoFacing;
        // For example, facing 0 gives c = -1 and s = 0, so an offset (x, y) lands at (-x, -y).
        // Facing 1 gives angle 60, c = -0.5, s ≈ 0.866, so the offset (1, 0) lands at (-0.5,
        // 0.866).
        const float c = -cosDeg(angle), s = sinDeg(angle);
        const SchiessDat& f = chosen->point;
        start[0] = p[0] + f.x * c - f.y * s;
        start[1] = p[1] + f.x * s + f.y * c;
        start[2] = p[2] + f.z;
        // Each firing point carries its own delay after the frame clock, which staggers a volley.
        when += f.zeitpunkt;
    } else {
        // Without a firing point the shot leaves 0.7 above a mech's position or 0.2 above any
        // other unit's, 100 clock units later.
        start[2] += unit->kind == kMech ? 0.7f : 0.2f;
        when += 100;
    }
    EffectState& effects = effectState;
    // A full pending table drops the shot, and no jitter is drawn for it.
    if (effects.pendingShotCount >= kPendingShotCount) return;
    ShotRecord& shot = effects.pendingShots[effects.pendingShotCount++];
    shot.start = when;
    shot.item = item;
    std::copy(start, start + 3, shot.from);
    // Three draws, one per axis, scatter the impact point by the draw minus 50 times 0.004.
    for (int32_t axis = 0; axis < 3; ++axis) shot.to[axis] = target[axis] + tableShare() * 0.004f;
}

// Only blocks 0 and 1 exist. The firing animation starts even when no target can be resolved.
void startFiringAnimation(UnitRecord* unit, int32_t block) {
    if (!unit || block < 0 || block > 1) return;
    // Must come before the shots are added, so that each volley starts with every firing point
    // free.
    clearFiringPointUse(unitObject(*unit));
    float target[3] = {};
    bool aimed = true;
    const int32_t id = unit->target[block];
    // A negative id means the block aims at a hex given by hexTarget, with the hex's topLevel as
    // its height.
    if (id < 0) {
        const int32_t column = unit->hexTarget[block][0], row = unit->hexTarget[block][1];
        if (isOnMap(column, row)) {
            const HexWorldPos centre = hexCenterWorld(column, row, mapState.hexGrid[column][row].topLevel);
            target[0] = centre.x;
            target[1] = centre.y;
            // For the two woods actions the aim is 0.75 above the hex centre; for any other hex
            // target it is 0.2 below.
            target[2] = centre.z + (id == kClearWoods || id == kSetWoodsOnFire ? 0.75f : -0.2f);
        } else {
            aimed = false;
        }
    } else if (const UnitRecord* aim = findUnitById(id, 0)) {
        std::copy(aim->worldPos, aim->worldPos + 3, target);
        // The aim is 0.2 above the unit, plus 0.5 more for a mech whose first status mark is zero.
        // For example, a mech at z 1.0 with that mark clear is aimed at 1.7.
        target[2] += 0.2f + (aim->kind == kMech && aim->statusMarks[0] == 0 ? 0.5f : 0.0f);
    } else {
        aimed = false;
    }
    if (aimed) {
        // shotCount is clamped to the array size, so a negative or too-large count never indexes
        // outside shots.
        const int32_t shots = std::clamp<int32_t>(unit->shotCount[block], 0, kShotsPerBlock);
        for (int32_t i = 0; i < shots; ++i) {
            const DeclaredShot& shot = unit->shots[block][i];
            // Shots with fireMode zero or below are declared but not shown.
            if (shot.fireMode > 0) addShotFromFiringPoint(unit, shot.item, shot.location, target);
        }
    } else {
        // A target from a file that is not on the map or not in play: the
        // unit goes through its firing animation without shots.
        char line[120];
        std::snprintf(line, sizeof line, "Schuesse von Einheit %d ohne Ziel %d.\n", unit->unitId, id);
        writeLog(line);
    }
    // The animation clock starts now and runs for the duration stored for the firing slot.
    unit->animSlot = kFiringSlot;
    unit->animDuration = unit->animDurations[kFiringSlot];
    unit->animStart = interfaceState.frameClock;
}

// Branches are tried in order: flamer items first, then weapon classes 3, 1 and 0, then items that
// only make a sound.
void spawnWeaponFireEffect(int32_t item, float fromX, float fromY, float fromZ, float toX, float toY, float toZ) {
    const float from[3] = {fromX, fromY, fromZ}, to[3] = {toX, toY, toZ};
    EffectState& effects = effectState;
    const int32_t weapon = weaponClass(item);
    const int32_t now = interfaceState.frameClock;
    if (isFlamer(item)) {
        if (effects.flameEmitterCount >= kFlameEmitterCount) return;
        FlameEmitter& flame = effects.flameEmitters[effects.flameEmitterCount++];
        // A flame burns 100 clock units from now and drifts 0.3 of a unit step along its aim each
        // step.
        flame.life = 100;
        flame.start = now;
        std::copy(from, from + 3, flame.position);
        const Vec3 d = unitVector(from, to);
        flame.direction[0] = d.x * 0.3f;
        flame.direction[1] = d.y * 0.3f;
        flame.direction[2] = d.z * 0.3f;
        queueReport(17, from);
    } else if (weapon == 3) {
        int32_t count = 0, slot = 0;
        salvo(item, count, slot);
        // The salvo stops early once the missile table is full, so only part of a salvo can
        // appear.
        for (int32_t i = 0; i < count && effects.missileCount < kMissileCount; ++i) {
            MissileRecord& missile = effects.missiles[effects.missileCount++];
            // Reset first, so no trail or tilt from an earlier missile stays in the reused slot.
            missile = MissileRecord{};
            // Each missile starts at its own jittered spot, with three draws per missile at 0.001
            // per unit of draw.
            for (int32_t axis = 0; axis < 3; ++axis) missile.position[axis] = from[axis] + tableShare() * 0.001f;
            std::copy(to, to + 3, missile.target);
            Vec3 d{};
            // The direction is left unnormalised and is measured from the jittered start, so each
            // missile aims at the shared target.
            subVec3(d, to, missile.position);
            missile.direction[0] = d.x;
            missile.direction[1] = d.y;
            missile.direction[2] = d.z;
            // Heading 0 points along -y and 90 along +x. For example, d = (3, 4, 5) gives a
            // heading of about 143 and a pitch of 45, since the horizontal length is 5.
            const float heading = std::atan2(d.x, -d.y) * kDegreesPerRadian;
            const float pitch = std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y)) * kDegreesPerRadian;
            missile.heading = heading;
            // The pitch is split between two tilt axes by the heading. At heading 90 tiltX is 0
            // and tiltY is minus the pitch.
            missile.tiltX = cosDeg(int32_t(heading)) * pitch;
            missile.tiltY = -sinDeg(int32_t(heading)) * pitch;
            // The trail starts with a single fully opaque point at the launch spot.
            missile.trailLength = 1;
            missile.trailX[0] = missile.position[0];
            missile.trailY[0] = missile.position[1];
            missile.trailZ[0] = missile.position[2];
            missile.trailAlpha[0] = 1.0f;
        }
        // One report for the whole salvo, delayed by twice a draw, however many missiles were
        // placed.
        if (soundOn()) queueDelayedSound(slot, now + 2 * nextTableRandom(), from[0], from[1], from[2]);
    } else if (weapon == 1) {
        float size = 0;
        int32_t slot = 0;
        calibre(item, size, slot);
        const Vec3 d = unitVector(from, to);
        addProjectile(from, to, d, size);
        // due stays at now while sound is off, since no draw is made then and no report is queued.
        int32_t due = now;
        if (soundOn()) {
            due += nextTableRandom();
            queueDelayedSound(slot, due, from[0], from[1], from[2]);
        }
        // These items fire a second round 0.2 behind the first along the same line, with its
        // report 150 clock units after the first.
        if (item == 29 || item == 64 || item == 66 || item == 68 || item == 70) {
            const float behind[3] = {from[0] - 0.2f * d.x, from[1] - 0.2f * d.y, from[2] - 0.2f * d.z};
            addProjectile(behind, to, d, size);
            if (soundOn()) queueDelayedSound(slot, due + 150, from[0], from[1], from[2]);
        }
    } else if (weapon == 0) {
        // A full table shows no beam; the report is still heard.
        if (effects.beamCount < kBeamCount) {
            BeamRecord& beam = effects.beams[effects.beamCount++];
            std::copy(from, from + 3, beam.start);
            std::copy(to, to + 3, beam.end);
            // A beam lasts 1000 clock units and starts at alpha 0.9.
            beam.endClock = now + 1000;
            beam.alpha = 0.9f;
            beamLook(item, beam.colour, beam.halfWidth);
            // Pulse items flicker in larger steps and can fade to 0.4; the others stay at 0.8 or
            // above.
            const bool pulse = item == 17 || item == 19 || item == 22 || item == 55 || item == 57 || item == 59;
            beam.flickerStep = pulse ? 0.8f : 0.4f;
            beam.minimumAlpha = pulse ? 0.4f : 0.8f;
        }
        queueReport(16, from);
    } else if (item == 165) {
        queueReport(15, from);
    } else if (item >= 159 && item <= 166) {
        queueReport(28, from);
    } else {
        queueReport(23, from);
    }
}
