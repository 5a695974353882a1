// One frame of the game window: the camera of the viewing player, the
// terrain of the visible hexes with their baked shadows and level markers,
// the marker lines, then the scene passes and the overlay.

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

#include "platform/gl/gl_window.h"
#include "render/gl/render_gl.h"
#include "render/gl/scene_passes.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

// Draws one frame of the game window. renderFrame sets the projection and clears the buffers, then
// draws the scene only when the network mode and the computer's visibility allow it, and draws the
// overlay every time. drawScene places the camera of the viewing player and draws the terrain with
// its shadow texture units. It then turns those units off and draws marker arrows without depth
// testing. Last, it restores depth testing, texturing and culling for drawScenePasses. Arrows go
// through drawArrowTriangle, which emits three bare vertices, so every caller brackets it with
// glBegin(GL_TRIANGLES) and glEnd.
constexpr int32_t kGreySlot = 102;
constexpr int32_t kGreyFenceSlot = 103;
// Level pictures use slots 980 to 995, one for each ground level.
constexpr int32_t kFirstLevelSlot = 980;
constexpr int32_t kLevelPictures = 16;   // ground levels 0 to 15

// Does nothing when the multitexture entry point is missing, so texture unit 0 stays active.
void selectTextureUnit(int32_t unit) {
    const GLContextState& state = glContextState;
    if (state.glActiveTextureARB) state.glActiveTextureARB(state.textureUnitIds[unit]);
}

// Shadows need both the option and both multitexture entry points.
bool shadowUnits() {
    const GLContextState& state = glContextState;
    return state.shadowsEnabled && state.glActiveTextureARB && state.glMultiTexCoord2fARB;
}

// Vertex 0 is the hex centre and vertices 1 to 6 are its corners. For a marked hex, every vertex
// takes the pulsing grey instead of its own colour.
void drawHexFan(const HexMesh& mesh, float markGrey, bool shadows) {
    const GLContextState& state = glContextState;
    const bool marked = (mesh.flags & kHexMeshMarked) != 0;
    glBegin(GL_TRIANGLE_FAN);
    for (int32_t i = 0; i < 8; ++i) {
        // The eighth vertex repeats corner 1, which closes the fan.
        const int32_t v = i == 7 ? 1 : i;
        if (shadows) {
            // Texture unit k reads its coordinates from row k - 1, so unit 0 keeps the terrain
            // coordinates given by glTexCoord2f.
            for (int32_t k = 1; k < state.textureUnitCount; ++k)
                state.glMultiTexCoord2fARB(state.textureUnitIds[k], mesh.texU[k - 1][v], mesh.texV[k - 1][v]);
        }
        glTexCoord2f(mesh.texU0[v], mesh.texV0[v]);
        if (marked) glColor4f(markGrey, markGrey, markGrey, 1.0f);
        else glColor4f(mesh.colour[v][0], mesh.colour[v][1], mesh.colour[v][2], 1.0f);
        glVertex3f(mesh.vx[v], mesh.vy[v], mesh.vz[v]);
    }
    glEnd();
}

// Draws a 0.2 by 0.2 quad, facing up, at the hex centre and at markerHeight, textured with the
// picture for the hex's ground level.
void drawLevelMarker(const HexMesh& mesh) {
    // Only the sixteen ground levels have a picture.
    if (mesh.groundField < 0 || mesh.groundField >= kLevelPictures) return;
    bindWindowTexture(kFirstLevelSlot + mesh.groundField);
    const float cx = mesh.vx[0], cy = mesh.vy[0], z = mesh.markerHeight;
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(cx + 0.1f, cy - 0.1f, z);
    glTexCoord2f(0, 0);
    glVertex3f(cx + 0.1f, cy + 0.1f, z);
    glTexCoord2f(1, 0);
    glVertex3f(cx - 0.1f, cy + 0.1f, z);
    glTexCoord2f(1, 1);
    glVertex3f(cx - 0.1f, cy - 0.1f, z);
    glEnd();
}

// Walks the visible rows and the column range of each row. Each hex sets up its texture units and
// then draws its fan, plus its level marker when that option is on.
void terrainPass(float markGrey) {
    const GLContextState& state = glContextState;
    const VisibleWindow& window = visibleWindow;
    const bool shadows = shadowUnits();
    const bool fence = optionOn(kOptDrawHexFence);
    for (int32_t r = window.firstRow; r <= window.lastRow; ++r) {
        for (int32_t c = window.firstColumn[r]; c <= window.lastColumn[r]; ++c) {
            // The visible window can reach past the grid edges, so those columns are skipped.
            if (c < 0 || c >= kHexGridColumns) continue;
            const HexMesh* mesh = terrainMeshState.hexMeshGrid[hexMeshIndex(c, r)];
            if (!mesh) continue;
            // A hex with no terrain texture is drawn in plain grey with its shadow units turned
            // off, so shadows bound for a previous hex do not bleed onto it.
            if (mesh->texture < 0) {
                if (shadows) {
                    for (int32_t k = 1; k < state.textureUnitCount; ++k) {
                        selectTextureUnit(k);
                        glDisable(GL_TEXTURE_2D);
                    }
                }
                if (state.textureUnitCount > 0) selectTextureUnit(0);
                bindWindowTexture(fence ? kGreyFenceSlot : kGreySlot);
            } else {
                if (shadows) {
                    for (int32_t k = 1; k < state.textureUnitCount; ++k) {
                        selectTextureUnit(k);
                        // Only two shadow slots exist per mesh, so any unit past the second is
                        // turned off.
                        const int32_t slot = k - 1 < 2 ? mesh->shadowSlot[k - 1] : -1;
                        if (slot >= 0) {
                            glEnable(GL_TEXTURE_2D);
                            bindWindowTexture(slot);
                        } else {
                            glDisable(GL_TEXTURE_2D);
                        }
                    }
                    selectTextureUnit(0);
                }
                // With the fence option the texture after the hex's own texture is used.
                bindTerrainTexture(fence ? mesh->texture + 1 : mesh->texture);
            }
            drawHexFan(*mesh, markGrey, shadows);
            // The marker binds its own texture on the active unit, which is unit 0 here.
            if (optionOn(kOptShowHexLevels)) drawLevelMarker(*mesh);
        }
    }
}

void arrow(const float from[3], const float to[3], float halfWidth) {
    drawArrowTriangle(from[0], from[1], from[2], to[0], to[1], to[2], halfWidth);
}

// The declared steps of a unit's first block: an arrow to every step that
// changes hex or level. Rows off the map are passed over.
void drawDeclaredSteps(const UnitRecord& unit) {
    int32_t column = unit.x, row = unit.y, level = unit.level;
    // The count is clamped like the firing code, so a bad shotCount never reads outside shots.
    const int32_t count = std::clamp<int32_t>(unit.shotCount[0], 0, kShotsPerBlock);
    for (int32_t i = 0; i < count; ++i) {
        const DeclaredShot& step = unit.shots[0][i];
        // Each step's column, row and level are read from its toHit, shots and heat fields.
        const int32_t c = step.toHit, r = step.shots, l = step.heat;
        // A step that stays in the same hex and level draws nothing and does not move the start
        // point.
        if (c == column && r == row && l == level) continue;
        if (!isOnMap(c, r)) continue;
        const HexWorldPos a = hexCenterWorld(column, row, level), b = hexCenterWorld(c, r, l);
        const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
        arrow(from, to, 0.04f);
        // The next arrow starts where this one ended, so the arrows form a chain along the route.
        column = c;
        row = r;
        level = l;
    }
}

// Where a declaration block aims: its point, hex and level; false when it
// names a hex off the map or a unit that is not in play.
bool blockTarget(const UnitRecord& unit, int32_t block, int32_t base, float point[3], int32_t& column, int32_t& row,
                 int32_t& level) {
    const int32_t target = unit.target[block];
    if (target < 0) {
        column = unit.hexTarget[block][0];
        row = unit.hexTarget[block][1];
        if (!isOnMap(column, row)) return false;
        // A hex target is drawn at its ground level, which is also the level compared with the
        // unit's own level.
        level = mapState.hexGrid[column][row].groundLevel;
        const HexWorldPos p = hexCenterWorld(column, row, level);
        point[0] = p.x;
        point[1] = p.y;
        point[2] = p.z;
        return true;
    }
    const UnitRecord* found = findTargetUnit(target, 0);
    if (!found) {
        // A broken game state: said once, and the arrow is left out.
        const bool weapons = base == kModeWeaponDeclaration;
        // One flag covers weapon declarations and one covers all other modes. Each one is logged
        // once, then stays set.
        uint8_t& logged = frameState.missingTargetLogged[weapons ? 0 : 1];
        if (!logged) writeLog(weapons ? "Fehler 4 !!! Ziel war null." : "Fehler 6 !!! Ziel war null.");
        logged = 1;
        return false;
    }
    std::copy(found->worldPos, found->worldPos + 3, point);
    column = found->x;
    row = found->y;
    level = found->level;
    return true;
}

// A target in the unit's own hex and level draws no arrow.
void drawTargetArrow(const UnitRecord& unit, int32_t block, int32_t base) {
    float point[3] = {};
    int32_t column = 0, row = 0, level = 0;
    if (!blockTarget(unit, block, base, point, column, row, level)) return;
    if (column == unit.x && row == unit.y && level == unit.level) return;
    arrow(unit.worldPos, point, 0.1f);
}

// Lines and arrows draw untextured over everything, both sides, blended when
// the player wants them see-through; the alpha they draw with.
float beginLineDrawing() {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    float alpha = 1.0f;
    if (optionOn(kOptDrawLinesTransparent)) {
        glEnable(GL_BLEND);
        alpha = 0.8f;
    } else {
        glDisable(GL_BLEND);
    }
    // Texturing, depth testing and culling stay off on return; callers turn them back on.
    glDisable(GL_CULL_FACE);
    return alpha;
}

// All marker lines are emitted inside one GL_TRIANGLES batch, so each helper called here adds
// whole triangles only. The colour set before each group applies to the vertices that follow it.
void markerLinePass(int32_t base, float alpha) {
    const InterfaceState& ui = interfaceState;
    const FrameState& frame = frameState;
    const int32_t viewer = phaseState.viewPlr;
    glBegin(GL_TRIANGLES);
    if (ui.selectedHexColumn >= 0) {
        // The selection marker turns with the clock, and the double modulo keeps the angle between
        // 0 and 359. For example, a clock of 3000 gives 375 % 360 = 15.
        const int32_t q = ((frame.lastStepClock / 8) % 360 + 360) % 360;
        const float* centre = frame.selectedHexCentre;
        glColor4f(1, 0.2f, 0.2f, alpha);
        auto point = [&](float radius, int32_t angle) {
            glVertex3f(centre[0] + radius * cosDeg(angle), centre[1] + radius * sinDeg(angle), centre[2]);
        };
        // Four triangles at 90 degree steps. Each has its inner tip at radius 0.5 and its base 30
        // degrees wide at radius 1.0, so they point at the hex.
        for (int32_t k = 0; k < 4; ++k) {
            point(0.5f, q + 90 * k);
            point(1.0f, q + 90 * k - 15);
            point(1.0f, q + 90 * k + 15);
        }
    }
    // A viewer index out of range gives an empty list, and the unit loops then draw nothing.
    UnitRecord* const list = viewer >= 0 && viewer < kUnitListCount ? unitState.unitLists[viewer] : nullptr;
    const bool planning =
        base == kModePlanWalk || base == kModePlanRun || base == kModePlanJump || base == kModeLandingFacing;
    // In movement and every planning mode, the steps declared by the viewer's own shown units are
    // drawn.
    if (base == kModeMovement || planning) {
        glColor4f(1, 0.2f, 0.2f, alpha);
        for (UnitRecord* unit = list; unit; unit = listNext(*unit))
            if (unit->shown && unit->owner == viewer) drawDeclaredSteps(*unit);
    }
    const MovePathState& path = movePathState;
    // The planned path is drawn as arrows between its points, and the count is clamped to the
    // array size.
    if (planning && path.pathPointCount > 1) {
        glColor4f(1, 0.2f, 0.2f, alpha);
        const int32_t count = std::min(path.pathPointCount, kPathPointsSize);
        for (int32_t i = 1; i < count; ++i) {
            const HexWorldPos& a = path.pathPoints[i - 1];
            const HexWorldPos& b = path.pathPoints[i];
            drawArrowTriangle(a.x, a.y, a.z, b.x, b.y, b.z, 0.1f);
        }
    } else if (base == kModeWeaponDeclaration || base == kModePhysicalDeclaration) {
        const UnitRecord* acting = ui.actingUnit;
        // The acting unit draws an arrow to the selected hex unless it already stands on that
        // column and row. The arrow is green when an attack is possible and red otherwise.
        if (acting && (acting->x != ui.selectedHexColumn || acting->y != ui.selectedHexRow)) {
            if (frame.attackPossible) glColor4f(0.2f, 1, 0.2f, alpha);
            else glColor4f(1, 0.2f, 0.2f, alpha);
            arrow(acting->worldPos, frame.selectedHexCentre, 0.15f);
        }
        // The enemy line option adds the declared shots of other players' units.
        const bool others = optionOn(kOptDrawEnemyShootLines);
        for (UnitRecord* unit = list; unit; unit = listNext(*unit)) {
            if (!unit->shown || (unit->owner != viewer && !others) || unit->shotCount[0] <= 0) continue;
            // The second block is drawn in yellow only while weapons are declared; the first block
            // is drawn in red in both declaration modes.
            if (base == kModeWeaponDeclaration && unit->shotCount[1] > 0) {
                glColor4f(0.7f, 0.7f, 0, alpha);
                drawTargetArrow(*unit, 1, base);
            }
            glColor4f(1, 0, 0, alpha);
            drawTargetArrow(*unit, 0, base);
        }
    }
    glEnd();
}

// Runs the passes in a fixed order. Terrain is drawn with depth testing, then shadow units are
// turned off, then marker lines are drawn over everything, and then the scene passes run with
// depth testing, texturing and culling back on.
void drawScene(int32_t base, int32_t pulse, const ViewAngles& view) {
    const GLContextState& state = glContextState;
    // The viewer index is clamped, so camera arrays are read inside their bounds even for a
    // spectator or an unset viewer.
    const int32_t viewer = std::clamp(phaseState.viewPlr, 0, kMaxPlayers - 1);
    const float* eye = interfaceState.cameraEye[viewer];
    const float* target = interfaceState.cameraTarget[viewer];
    // Z is the up axis of the world.
    gluLookAt(eye[0], eye[1], eye[2], target[0], target[1], target[2], 0, 0, 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    // Runs from 1/3 to 1. For example, a pulse of 90 gives 1 and a pulse of 270 gives 1/3.
    const float markGrey = (sinDeg(pulse) + 2.0f) / 3.0f;
    computeVisibleWindow(eye, view.direction);
    terrainPass(markGrey);
    // Only unit 0 stays textured, so the scene passes draw with a single texture.
    if (shadowUnits()) {
        for (int32_t k = 1; k < state.textureUnitCount; ++k) {
            selectTextureUnit(k);
            glDisable(GL_TEXTURE_2D);
        }
        selectTextureUnit(0);
    }
    markerLinePass(base, beginLineDrawing());
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    drawScenePasses(base, pulse, view);
    // Leaves the modelview at identity for drawOverlay.
    glLoadIdentity();
}

}  // namespace

void clearFrame() {
    glClearColor(0, 0, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Shows a grey frame at once by clearing, finishing and swapping. It then clears the new back
// buffer in the same grey, so the next frame also starts blank.
void blankScreen() {
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    swapGameBuffers();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Emits one flat arrowhead with its tip at the target and its base across the start point, widened
// sideways in the ground plane only. Must be called between glBegin(GL_TRIANGLES) and glEnd.
void drawArrowTriangle(float fromX, float fromY, float fromZ, float toX, float toY, float toZ, float halfWidth) {
    const float along[3] = {toX - fromX, toY - fromY, toZ - fromZ};
    const float up[3] = {0, 0, 1};
    Vec3 side{};
    // The side vector is the direction crossed with up. For example, from (0,0,0) to (1,0,0) it is
    // (0,-1,0), so with half width 0.1 the base corners are (0,-0.1,0) and (0,0.1,0).
    crossVec3(side, along, up);
    normalizeVec3(side, side.x, side.y, side.z);
    const float nx = side.x * halfWidth, ny = side.y * halfWidth;
    glVertex3f(toX, toY, toZ);
    glVertex3f(fromX + nx, fromY + ny, fromZ);
    glVertex3f(fromX - nx, fromY - ny, fromZ);
}

// Draws its own triangle batch. Each arrow runs from a point set off toward the given angle to its
// mirror image through (x, y); angle 0 lies along +y.
void drawFacingIndicator(float x, float y, float z, float heading, int32_t torsoAngle) {
    const float alpha = beginLineDrawing();
    glBegin(GL_TRIANGLES);
    auto indicator = [&](float offset, int32_t angle) {
        // The heading arrow is 1.2 long and the torso arrow 0.9.
        const float bx = x + offset * sinDeg(angle), by = y + offset * cosDeg(angle);
        drawArrowTriangle(bx, by, z, 2 * x - bx, 2 * y - by, z, 0.2f);
    };
    glColor4f(1, 0.2f, 0.2f, alpha);
    indicator(0.6f, static_cast<int32_t>(heading));
    // A negative torso angle means no torso arrow.
    if (torsoAngle >= 0) {
        glColor4f(0.2f, 0.2f, 1, alpha);
        indicator(0.45f, torsoAngle);
    }
    glEnd();
    // Texturing, depth testing, blending and culling are all turned back on for whatever is drawn
    // next.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

// Clears the frame and draws the scene when allowed, then draws the overlay on every call.
void renderFrame() {
    const DisplaySettings& settings = displaySettings;
    glViewport(0, 0, settings.screenWidth, settings.screenHeight);
    setSceneProjection();
    clearFrame();
    glLoadIdentity();
    const int32_t base = baseMode(phaseState.GameMode);
    const int32_t pulse = pulseAngle(frameState.lastStepClock);
    const int32_t netzMode = seatState.netzMode;
    // The scene is drawn when netzMode is negative or its low two bits are 1. For example, 5 draws
    // and 2 does not.
    if (netzMode < 0 || (netzMode & 3) == 1) {
        const int32_t viewer = std::clamp(phaseState.viewPlr, 0, kMaxPlayers - 1);
        const ViewAngles view = viewAngles(interfaceState.cameraEye[viewer], interfaceState.cameraTarget[viewer]);
        const bool computerHidden = interfaceState.computerMayAct && !optionOn(kOptComputerMovementsVisible);
        // Hidden computer moves and modes from kModeTurnStart upward leave only the cleared
        // background under the overlay.
        if (!computerHidden && base < kModeTurnStart) drawScene(base, pulse, view);
    }
    drawOverlay();
}
