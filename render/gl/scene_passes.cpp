// The scene after the marker lines: everything with a 3D model, then what
// is drawn translucent over it without writing depth: water, far-to-near
// scenery, the weapon and fire effects and the weather.

#include "render/gl/scene_passes.h"

#include <GL/gl.h>

#include <algorithm>

#include "datafiles/datafiles_state.h"
#include "platform/audio/audio_library.h"
#include "render/gl/render_gl.h"
#include "render/render_state.h"
#include "rules/buildings.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

// Texture slots bound by the effect passes below; each pass binds its own slot before it draws, so
// no pass relies on the texture another pass left bound.
constexpr int32_t kWaterSlot = 104;
constexpr int32_t kFireSlot = 107;
constexpr int32_t kSmokeSlot = 108;
constexpr int32_t kWhiteSlot = 109;
constexpr int32_t kShotSlot = 110;
constexpr int32_t kExplosionSlot = 111;
// The unit kinds whose done symbol sits at the taller height of 1.4 above the unit; every other
// kind gets 0.8.
constexpr int32_t kWalkingKind = 0;
constexpr int32_t kBuildingKind = 8;

// Gives the animation frame, on the interface frame clock, of an object whose animation began at
// start.
int32_t frameOf(int32_t start) { return animationFrame(interfaceState.frameClock, start); }

// Draws a square of half-size h centred on p and turned toward the viewer by yaw about z and then
// tilt about x. u, v and span pick the texture rectangle, and the defaults take the whole texture.
// The push and pop leave the caller's modelview unchanged.
void billboard(const ViewAngles& view, const float p[3], float h, float u = 0, float v = 0, float span = 1) {
    glPushMatrix();
    glTranslatef(p[0], p[1], p[2]);
    glRotatef(view.yaw, 0, 0, 1);
    glRotatef(view.tilt, 1, 0, 0);
    glBegin(GL_QUADS);
    glTexCoord2f(u, v);
    glVertex3f(-h, -h, 0);
    glTexCoord2f(u, v + span);
    glVertex3f(-h, h, 0);
    glTexCoord2f(u + span, v + span);
    glVertex3f(h, h, 0);
    glTexCoord2f(u + span, v);
    glVertex3f(h, -h, 0);
    glEnd();
    glPopMatrix();
}

// Two quads crossing along the segment from P (texture t = 1) to Q (t = 0).
void ribbon(const float p[3], const float pColour[4], const float q[3], const float qColour[4], float w) {
    // The width goes only into x and z. With sign 1 the edge runs from (-w, -w) to (w, w) in x and
    // z, and with sign -1 from (-w, w) to (w, -w), so the two quads cross in an X. The colour
    // shades from pColour at P to qColour at Q.
    glBegin(GL_QUADS);
    for (float sign : {1.0f, -1.0f}) {
        glColor4fv(pColour);
        glTexCoord2f(0, 1);
        glVertex3f(p[0] - w, p[1], p[2] - sign * w);
        glTexCoord2f(1, 1);
        glVertex3f(p[0] + w, p[1], p[2] + sign * w);
        glColor4fv(qColour);
        glTexCoord2f(1, 0);
        glVertex3f(q[0] + w, q[1], q[2] + sign * w);
        glTexCoord2f(0, 0);
        glVertex3f(q[0] - w, q[1], q[2] - sign * w);
    }
    glEnd();
}

// unitPose fills p with the position and heading (p[3]) and returns the animation frame. The body
// is drawn with the torso turned by torsoFacing minus facing relative to it.
void drawUnit(const UnitRecord& unit, int32_t pulse) {
    float p[4] = {};
    const int32_t frame = unitPose(unit, interfaceState.frameClock, p);
    if (optionOn(kOptShowFacingArrows)) {
        // The indicator takes the torso direction in degrees, and only for kinds up to 8 whose
        // torso is turned. For example, torsoFacing 2 gives 120. Any other case passes -1.
        const int32_t torso = unit.kind <= 8 && unit.torsoFacing != unit.facing ? unit.torsoFacing * 60 : -1;
        drawFacingIndicator(p[0], p[1], p[2], p[3], torso);
    }
    drawObjectPart(unitObject(unit), p[0], p[1], p[2], 0, 0, p[3], unit.torsoFacing - unit.facing, unit.animSlot,
                   frame);
    if (!optionOn(kOptHideUnitSymbols)) {
        const FixedModels& models = fixedModels;
        const bool prone = unit.statusMarks[0] != 0;
        // The symbols spin with the pulse value passed in, so they turn from frame to frame.
        const float angle = float(pulse);
        // When both marks apply, the two symbols sit side by side, 0.1 to either side of the unit,
        // instead of one above it.
        if (prone && unit.done) {
            drawObjectPart(models.lSymbolModel, p[0] + 0.1f, p[1], p[2] + 1.4f, 0, 0, angle, 0, 0, 0);
            drawObjectPart(models.mSymbolModel, p[0] - 0.1f, p[1], p[2] + 1.4f, 0, 0, angle, 0, 0, 0);
        } else if (prone) {
            drawObjectPart(models.lSymbolModel, p[0], p[1], p[2] + 1.4f, 0, 0, angle, 0, 0, 0);
        } else if (unit.done) {
            const bool tall = unit.kind == kWalkingKind || unit.kind == kBuildingKind;
            drawObjectPart(models.mSymbolModel, p[0], p[1], p[2] + (tall ? 1.4f : 0.8f), 0, 0, angle, 0, 0, 0);
        }
    }
    // The sound word is a channel, or a sample slot while a unit jumps; the
    // library ignores an id that names no live play.
    if (displaySettings.soundOff == 0 && unit.soundWord != 0) moveChannel(uint32_t(unit.soundWord), p);
}

void unitPass(int32_t base, int32_t pulse) {
    // While the turn is being resolved (modes from weapon fire through scripted sequences), list 0
    // is drawn. Otherwise the viewing player's list is drawn, with the index clamped so that a bad
    // viewPlr cannot index past the lists.
    const bool resolving = base >= kModeWeaponFire && base <= kModeScriptedSequence;
    const int32_t list = resolving ? 0 : std::clamp(phaseState.viewPlr, 0, kUnitListCount - 1);
    for (UnitRecord* unit = unitState.unitLists[list]; unit; unit = listNext(*unit)) {
        // isOnMap must come first, because the hexGrid lookup below indexes by the unit's hex.
        if (!unit->shown || !isOnMap(unit->x, unit->y)) continue;
        // A unit high in the air stays drawn over hexes outside the window.
        const bool high = unit->worldPos[2] >= float(mapState.hexGrid[unit->x][unit->y].groundLevel);
        if (inVisibleWindow(unit->x, unit->y) || high) drawUnit(*unit, pulse);
    }
}

void drawScenery(const SceneryObject& object) {
    drawObjectPart(object.model, object.x, object.y, object.z, 0, 0, object.rotation, 0, 0, frameOf(object.animationStart));
}

// Minefields are drawn with whatever blend state the caller left. Buildings are drawn with
// blending off, except while a unit is inside, and blending is switched off again after each such
// building. The function returns with blending disabled, and drawScenePasses re-enables it.
void objectPasses() {
    for (MinefieldRecord* field = minefieldState.minefields; field; field = field->next) {
        if (!field->shown || !inVisibleWindow(field->column, field->row)) continue;
        drawObjectPart(field->model, field->worldPos[0], field->worldPos[1], field->worldPos[2], 0, 0, 0, 0, 0,
                       frameOf(field->time));
    }
    glDisable(GL_BLEND);
    for (BuildingRecord* building = buildingState.buildings; building; building = building->next) {
        if (!building->seen || !inVisibleWindow(building->column, building->row)) continue;
        if (building->unitInside) glEnable(GL_BLEND);
        drawObjectPart(building->model, building->worldPos[0], building->worldPos[1], building->worldPos[2], 0, 0,
                       building->rotation, 0, 0, frameOf(building->animStart));
        if (building->unitInside) glDisable(GL_BLEND);
    }
    const VisibleWindow& window = visibleWindow;
    // Row and column bounds are clamped to the grid, so a window reaching past the map edge draws
    // only real hexes.
    for (int32_t r = window.firstRow; r <= window.lastRow && r < kHexGridRows; ++r) {
        for (int32_t c = std::max(window.firstColumn[r], 0); c <= window.lastColumn[r] && c < kHexGridColumns; ++c) {
            for (const SceneryObject* object = sceneryState.sceneryByHex[c][r]; object; object = object->nextInBucket)
                if (object->seen) drawScenery(*object);
        }
    }
    // This list is drawn whatever the window and regardless of the seen flag.
    for (const SceneryObject* object = sceneryState.alwaysDrawnScenery; object; object = object->nextInBucket)
        drawScenery(*object);
}

void waterPass() {
    bindWindowTexture(kWaterSlot);
    // The wave phase steps once every 16 clock units and is folded into 0 to 359 even for a
    // negative clock. For example, -32 gives -2 % 360 = -2, then +360 = 358.
    const int32_t wave = ((frameState.lastStepClock / 16) % 360 + 360) % 360;
    for (const HexMesh* mesh = terrainMeshState.waterMeshes; mesh; mesh = mesh->next) {
        if (!inVisibleWindow(mesh->x, mesh->y)) continue;
        // mesh->flags offsets the phase, so neighbouring water hexes do not bob in step.
        const float s = sinDeg(mesh->flags + wave);
        glBegin(GL_TRIANGLE_FAN);
        // Only the centre vertex sways. At s = 1 it is coloured (0.14, 0.27, 1, 0.92) and raised
        // 0.05. At s = -1 it is (0, 0.13, 1, 0.78) and lowered 0.05. The rim keeps a fixed colour.
        glColor4f(0.07f * s + 0.07f, 0.07f * s + 0.2f, 1, 0.07f * s + 0.85f);
        glTexCoord2f(mesh->texU0[0], mesh->texV0[0]);
        glVertex3f(mesh->vx[0], mesh->vy[0], mesh->vz[0] + 0.05f * s);
        glColor4f(0.05f, 0.2f, 1, 0.95f);
        for (int32_t i = 1; i < 8; ++i) {
            // The fan is the centre plus six rim vertices, and the seventh step repeats vertex 1
            // to close the hexagon.
            const int32_t v = i == 7 ? 1 : i;
            glTexCoord2f(mesh->texU0[v], mesh->texV0[v]);
            glVertex3f(mesh->vx[v], mesh->vy[v], mesh->vz[v]);
        }
        glEnd();
    }
}

// The destination factor chooses the blend: GL_ONE adds light, as used for sparks and fire, while
// GL_ONE_MINUS_SRC_ALPHA is ordinary translucency. Culling is turned off so that ribbons and
// billboards show from both sides.
void beginEffect(int32_t slot, GLenum destination) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, destination);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    bindWindowTexture(slot);
}

// Restores the usual blend function and culling. Texturing stays enabled.
void endEffect() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
}

// Joins consecutive trail points with white ribbons, each point carrying its own alpha. Then one
// more ribbon runs from the missile's current position, at alpha 0.5, to the last trail point. For
// example, n = 3 gives ribbons 1 to 0, 2 to 1, and position to 2. With fewer than two points, the
// last ribbon goes to point 0.
void missileTrails() {
    const EffectState& effects = effectState;
    const int32_t count = std::clamp(effects.missileCount, 0, kMissileCount);
    if (count == 0) return;
    beginEffect(kWhiteSlot, GL_ONE_MINUS_SRC_ALPHA);
    for (int32_t m = 0; m < count; ++m) {
        const MissileRecord& missile = effects.missiles[m];
        const int32_t n = std::clamp(missile.trailLength, 0, kMissileTrailPoints);
        auto point = [&](int32_t i, float p[3], float colour[4]) {
            p[0] = missile.trailX[i];
            p[1] = missile.trailY[i];
            p[2] = missile.trailZ[i];
            colour[0] = colour[1] = colour[2] = 1;
            colour[3] = missile.trailAlpha[i];
        };
        float p[3], q[3], pc[4], qc[4];
        for (int32_t i = 1; i < n; ++i) {
            point(i, p, pc);
            point(i - 1, q, qc);
            ribbon(p, pc, q, qc, 0.03f);
        }
        point(n >= 2 ? n - 1 : 0, q, qc);
        const float own[4] = {1, 1, 1, 0.5f};
        ribbon(missile.position, own, q, qc, 0.03f);
    }
    endEffect();
}

// Draws each beam as a single ribbon of one colour from end to start, its width set by the beam's
// halfWidth.
void beamPass() {
    const EffectState& effects = effectState;
    const int32_t count = std::clamp(effects.beamCount, 0, kBeamCount);
    if (count == 0) return;
    beginEffect(kWhiteSlot, GL_ONE_MINUS_SRC_ALPHA);
    for (int32_t i = 0; i < count; ++i) {
        const BeamRecord& beam = effects.beams[i];
        const float colour[4] = {beam.colour[0], beam.colour[1], beam.colour[2], beam.alpha};
        ribbon(beam.end, colour, beam.start, colour, beam.halfWidth);
    }
}

// Each shot is three billboards along its velocity: full size at the shot, 0.9 size at 0.8 sizes
// ahead, and 0.8 size at 1.2 sizes behind, fading from alpha 1 to 0.6. For example, size 0.5,
// velocity (1, 0, 0) and x = 10 put the ahead sprite at x 10.4 and the behind sprite at 9.4.
void projectilePass(const ViewAngles& view) {
    const EffectState& effects = effectState;
    const int32_t count = std::clamp(effects.projectileCount, 0, kProjectileCount);
    if (count == 0) return;
    beginEffect(kShotSlot, GL_ONE_MINUS_SRC_ALPHA);
    for (int32_t i = 0; i < count; ++i) {
        const ProjectileRecord& shot = effects.projectiles[i];
        const float s = shot.size;
        const float* p = shot.position;
        const float* r = shot.velocity;
        const float ahead[3] = {p[0] + 0.8f * s * r[0], p[1] + 0.8f * s * r[1], p[2] + 0.8f * s * r[2]};
        const float behind[3] = {p[0] - 1.2f * s * r[0], p[1] - 1.2f * s * r[1], p[2] - 1.2f * s * r[2]};
        glColor4f(1, 0.9f, 0.5f, 1);
        billboard(view, p, s);
        glColor4f(1, 0.6f, 0.5f, 0.9f);
        billboard(view, ahead, 0.9f * s);
        glColor4f(1, 0.6f, 0.5f, 0.6f);
        billboard(view, behind, 0.8f * s);
    }
}

void explosionPass(const ViewAngles& view) {
    const EffectState& effects = effectState;
    const int32_t count = std::clamp(effects.explosionCount, 0, kExplosionCount);
    if (count == 0) return;
    beginEffect(kExplosionSlot, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 0.8f);
    for (int32_t i = 0; i < count; ++i) {
        const ExplosionRecord& explosion = effects.explosions[i];
        // A span of 0.25 takes a quarter of the texture in each direction, starting at the
        // explosion's u and v.
        billboard(view, explosion.position, explosion.size, explosion.u, explosion.v, 0.25f);
    }
}

// Sparks and fire share the fire texture with additive blending; sparks set their own alpha, and
// fire is drawn fully opaque in colour. Smoke uses ordinary blending so that it darkens what lies
// behind it. A group with no members is skipped, leaving GL state untouched.
void particlePasses(const ViewAngles& view) {
    const EffectState& effects = effectState;
    const int32_t sparks = std::clamp(effects.sparkCount, 0, kSparkPlaces);
    if (sparks > 0) {
        beginEffect(kFireSlot, GL_ONE);
        for (int32_t i = 0; i < sparks; ++i) {
            const SparkSprite& spark = effects.sparks[i];
            glColor4f(1, 1, 1, spark.alpha);
            billboard(view, spark.position, spark.size);
        }
        endEffect();
    }
    const ParticleState& particles = particleState;
    const int32_t fire = std::clamp(particles.fireParticleCount, 0, kMaxParticles);
    if (fire > 0) {
        beginEffect(kFireSlot, GL_ONE);
        glColor4f(1, 1, 1, 1);
        for (int32_t i = 0; i < fire; ++i) {
            const Particle& particle = particles.fireParticles[i];
            const float p[3] = {particle.x, particle.y, particle.z};
            billboard(view, p, particle.size);
        }
        endEffect();
    }
    const int32_t smoke = std::clamp(particles.smokeParticleCount, 0, kMaxParticles);
    if (smoke > 0) {
        beginEffect(kSmokeSlot, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, 1);
        for (int32_t i = 0; i < smoke; ++i) {
            const Particle& particle = particles.smokeParticles[i];
            const float p[3] = {particle.x, particle.y, particle.z};
            billboard(view, p, particle.size);
        }
        endEffect();
    }
}

void weatherPass(const ViewAngles& view) {
    const WeatherState& weather = weatherState;
    bindWindowTexture(weather.textureSlot);
    // Only the particles set up for the map, however large the setting.
    const int32_t count = std::clamp(weather.particleCount, 0, kMaxWeatherParticles);
    const float k = weather.particleSize, h = 0.5f * k;
    // Snow is billboards of half-size h, which is half the particle size.
    if (!weather.rain) {
        glColor4f(1, 1, 1, 1);
        for (int32_t i = 0; i < count; ++i) {
            const WeatherParticle& flake = weather.particles[i];
            const float p[3] = {flake.x, flake.y, flake.z};
            billboard(view, p, h);
        }
        return;
    }
    // Each raindrop is two quads of width k, one across x at y + h and one across y at x + h.
    // Their lower edge sits at z + lowerOffset, shifted back by the drift, and their upper edge at
    // z + upperOffset, so the streak leans with the wind. For example, k = 0.2 and drift (0.05, 0)
    // put the first quad's bottom from x - 0.05 to x + 0.15 and its top from x to x + 0.2.
    const float zl = weather.lowerOffset, zu = weather.upperOffset;
    const float dx = weather.drift[0], dy = weather.drift[1];
    glBegin(GL_QUADS);
    for (int32_t i = 0; i < count; ++i) {
        const WeatherParticle& drop = weather.particles[i];
        const float x = drop.x, y = drop.y, z = drop.z, b = drop.brightness;
        // The per-drop brightness greys the streak evenly across all three colour channels.
        glColor4f(b, b, b, 1);
        glTexCoord2f(0, 0);
        glVertex3f(x - dx, y + h - dy, z + zl);
        glTexCoord2f(1, 0);
        glVertex3f(x + k - dx, y + h - dy, z + zl);
        glTexCoord2f(1, 1);
        glVertex3f(x + k, y + h, z + zu);
        glTexCoord2f(0, 1);
        glVertex3f(x, y + h, z + zu);
        glTexCoord2f(0, 0);
        glVertex3f(x + h - dx, y - dy, z + zl);
        glTexCoord2f(1, 0);
        glVertex3f(x + h - dx, y + k - dy, z + zl);
        glTexCoord2f(1, 1);
        glVertex3f(x + h, y + k, z + zu);
        glTexCoord2f(0, 1);
        glVertex3f(x + h, y, z + zu);
    }
    glEnd();
}

}  // namespace

// Only missiles not yet finished draw a body; their trails are drawn later all the same.
void drawScenePasses(int32_t base, int32_t pulse, const ViewAngles& view) {
    const EffectState& effects = effectState;
    const int32_t missiles = std::clamp(effects.missileCount, 0, kMissileCount);
    for (int32_t i = 0; i < missiles; ++i) {
        const MissileRecord& missile = effects.missiles[i];
        if (missile.finished) continue;
        drawObjectPart(fixedModels.missileModel, missile.position[0], missile.position[1], missile.position[2],
                       missile.tiltX, missile.tiltY, missile.heading, 0, 0, 0);
    }
    // Solid passes run first, with depth writes on, so that the translucent passes after them are
    // hidden behind solid geometry but do not hide one another.
    unitPass(base, pulse);
    objectPasses();
    glEnable(GL_BLEND);
    // From here on, depth is tested but not written, so the overlap of translucent things depends
    // only on the order in which they are drawn. The function returns with depth writes and depth
    // testing off.
    glDepthMask(GL_FALSE);
    if (optionOn(kOptDrawTransparentWater)) waterPass();
    // This scenery is drawn in list order with depth writes off, so the list's order decides which
    // piece shows over which.
    for (const SceneryObject* object = sceneryState.sceneryByDistance; object; object = object->nextInBucket)
        if (object->seen) drawScenery(*object);
    missileTrails();
    beamPass();
    projectilePass(view);
    explosionPass(view);
    particlePasses(view);
    // Weather is drawn last, with depth testing and culling off, so rain and snow show over
    // everything and the rain quads show from both sides.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (weatherState.active) weatherPass(view);
}
