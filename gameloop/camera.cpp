// The look-at camera of each player: the manual turns, tilts, zooms and
// pans, the smooth flights to where something happens, and the placement at
// the start of a game and of every turn.

#include <algorithm>
#include <cmath>

#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "gameloop/gameloop_support.h"
#include "render/render.h"
#include "render/render_state.h"
#include "render/vector_math.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/game_modes.h"
#include "rules/unit_record.h"

// The one definition of the run state; the camera code reads its frame time and key flags and
// zeroes its resolution timer on each flight step.
GameRunState gameRunState;

namespace {

// Turns degrees into radians for std::cos and std::sin, and back again in stepCamera's heading.
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
// The x distance between neighbouring hex columns, as hexCentre and pan use it; for example,
// column 4 lies at x 3.464.
constexpr float kColumn = 0.866025f;
// The start speed of both flight points, in world units per second, since fly multiplies it by
// seconds.
constexpr float kFlightSpeed = 0.08f;

using namespace gameloop;

// Copies a vector into one of the plain float[3] arrays kept in interfaceState.
void store(float p[3], V3 v) {
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
}

// A hex's world centre at ground level, as the camera aims at it.
V3 hexCentre(int32_t column, int32_t row) {
    // Odd columns sit half a row lower, so column 3 row 2 gives x 2.598, y 2.5.
    return {float(column) * kColumn, float(row) + ((column & 1) ? 0.5f : 0.0f), 0.0f};
}

// The eye never goes below a hex's top plus 1.
V3 aboveGround(V3 at) {
    int32_t column = 0, row = 0;
    // The eye's own hex decides the floor, so a tall hex under the eye lifts it even when the
    // target is low.
    worldToHex(at.x, at.y, column, row);
    at.z = std::max(at.z, topSurfaceHeight(column, row) + 1.0f);
    return at;
}

// Every manual move ends here: the viewer's eye and target are replaced, any running flight is
// cancelled so it cannot pull the camera back, and scenery is re-sorted because every distance to
// the eye has changed.
void changed(V3 newEye, V3 newTarget) {
    store(interfaceState.cameraEye[viewer()], newEye);
    store(interfaceState.cameraTarget[viewer()], newTarget);
    interfaceState.cameraFlight.active = 0;
    sortSceneryByDistance();
}

// Both points start at kFlightSpeed with nothing travelled; stepCameraFlight then moves the
// viewer's eye and target towards these goals frame by frame.
void startFlight(V3 eyeGoal, V3 targetGoal) {
    CameraFlight& flight = interfaceState.cameraFlight;
    store(flight.eyeGoal, eyeGoal);
    store(flight.targetGoal, targetGoal);
    flight.speed[0] = flight.speed[1] = kFlightSpeed;
    flight.travelled[0] = flight.travelled[1] = 0;
    flight.active = 1;
}

void pan(V3 direction, float distance) {
    const V3 e = eye(), t = target();
    // Only the horizontal part of the step is used; the heights come from the ground afterwards.
    const V3 step = {direction.x * distance, direction.y * distance, 0};
    const V3 newTarget = t + step;
    const MapState& map = mapState;
    // The target may leave the map by at most 5 units on any side. A step that would go further is
    // dropped whole, so neither the eye nor the target moves.
    if (!(newTarget.x > -5.0f && newTarget.x < float(map.mapWidth) * kColumn + 5.0f && newTarget.y > -5.0f &&
          newTarget.y < float(map.mapHeight) + 5.0f))
        return;
    V3 newEye = aboveGround(e + step);
    int32_t column = 0, row = 0;
    worldToHex(newTarget.x, newTarget.y, column, row);
    V3 placed = newTarget;
    // The target is set onto the surface of its new hex, while the eye is set at least a hex top
    // plus 1 above its own ground and at least 0.5 above the target.
    placed.z = surfaceHeight(column, row);
    newEye.z = std::max(newEye.z, placed.z + 0.5f);
    changed(newEye, placed);
}

// Moves one point of the flight; true when it is at its goal.
bool fly(float point[3], const float goal[3], float& speed, float& travelled, float seconds) {
    // The step covers speed times seconds along the straight line to the goal.
    const V3 d = load(goal) - load(point);
    const float l = length(d);
    // A step that would pass the goal lands exactly on it and reports arrival.
    if (speed * seconds > l) {
        std::copy(goal, goal + 3, point);
        return true;
    }
    // The speed grows by 15% each frame while the distance travelled is less than what remains,
    // then shrinks by 15% down to about 0.5. The point therefore speeds up over roughly the first
    // half and slows over the second.
    if (travelled < l) speed *= 1.15f;
    else if (speed > 0.5f) speed /= 1.15f;
    // Above 10 the speed is reset to 10, and that frame adds nothing to travelled.
    if (speed <= 10.0f) travelled += speed * seconds;
    else speed = 10.0f;
    store(point, load(point) + d * (speed * seconds / l));
    return false;
}

}  // namespace

// The new eye works out to t minus d·cos a plus side·|d|·sin a, a turn of the eye about the target
// in the horizontal plane that keeps its distance. aboveGround may then lift it.
void orbitCamera(float degrees) {
    const float a = degrees * kRadiansPerDegree;
    const V3 e = eye(), t = target(), d = t - e;
    const V3 side = normalize(cross({0, 0, 1}, d));
    changed(aboveGround(e + d * (1.0f - std::cos(a)) + side * (std::sin(a) * length(d))), t);
}

void tiltCamera(float degrees) {
    const float a = degrees * kRadiansPerDegree;
    const V3 e = eye(), t = target(), d = t - e;
    // A cross product applied twice gives the direction perpendicular to d within the vertical
    // plane that holds d, so the eye swings up or down about the target.
    const V3 up = normalize(cross(cross({0, 0, 1}, d), d));
    V3 candidate = e + d * (1.0f - std::cos(a)) + up * (std::sin(a) * length(d));
    // The view never turns vertical.
    if (!(std::fabs(candidate.x - t.x) > 2.0f || std::fabs(candidate.y - t.y) > 2.0f)) return;
    candidate = aboveGround(candidate);
    // The eye also stays at least 0.5 above the target, so a tilt cannot look up at it.
    candidate.z = std::max(candidate.z, t.z + 0.5f);
    changed(candidate, t);
}

void zoomCamera(float distance) {
    const V3 e = eye(), t = target(), d = t - e;
    const float l = length(d);
    float m = distance;
    // Moving in stops 2 units short of the target: at a distance of 10, a zoom of 9 becomes 8.
    if (m > 0 && m > l - 2.0f) m = l - 2.0f;
    // Moving out stops at a distance of 40: at 38, a zoom of −5 becomes −2.
    if (m < 0 && m < l - 40.0f) m = l - 40.0f;
    changed(aboveGround(e + normalize(d) * m), t);
}

void panCameraForward(float distance) {
    const V3 d = target() - eye();
    // A forward pan follows the view direction flattened onto the ground, whatever the tilt.
    pan(normalize({d.x, d.y, 0}), distance);
}

void panCameraSideways(float distance) {
    const V3 d = target() - eye();
    // cross(forward, z) points to the right of the view: looking along +y it gives +x. A positive
    // distance therefore pans right.
    pan(normalize(cross(normalize({d.x, d.y, 0}), {0, 0, 1})), distance);
}

void focusCameraOnUnit(const UnitRecord& unit) {
    // The goal is raised half a unit per level of the unit. The eye starts 5 units off on every
    // axis, and the unit's id is recorded as the last focused one.
    const V3 goal = hexCentre(unit.x, unit.y) + V3{0, 0, float(unit.level) * 0.5f};
    startFlight(goal + V3{5, 5, 5}, goal);
    phaseState.lastFocusedUnitId = unit.unitId;
}

void flyCameraToShot(int32_t ax, int32_t ay, int32_t aLevel, int32_t bx, int32_t by) {
    // Shots within one hex get the same overhead view as a focused unit, resting on the hex's
    // surface.
    if (ax == bx && ay == by) {
        const V3 goal = hexCentre(ax, ay) + V3{0, 0, surfaceHeight(ax, ay)};
        startFlight(goal + V3{5, 5, 5}, goal);
        return;
    }
    const V3 a = hexCentre(ax, ay);
    // The middle of the two hex centres is built in one step: the mean column times kColumn, and
    // the mean row plus each odd column's half row. For hexes (0,0) and (1,0) this gives x 0.433
    // and y 0.25.
    V3 middle = {float(ax + bx) * 0.5f * kColumn,
                 (float(ay + by) + 0.5f * float(ax & 1) + 0.5f * float(bx & 1)) * 0.5f, 0};
    int32_t column = 0, row = 0;
    worldToHex(middle.x, middle.y, column, row);
    middle.z = surfaceHeight(column, row);
    const V3 u = normalize(V3{middle.x - a.x, middle.y - a.y, 0});
    // The eye goal lies 2.5 units behind the shooter, on the side away from the middle, at half
    // its level plus 2. It is then moved 2 units sideways so the shooter does not hide the view.
    V3 eyeGoal = {a.x - 2.5f * u.x, a.y - 2.5f * u.y, float(aLevel) * 0.5f + 2.0f};
    const V3 v = normalize(V3{middle.x - eyeGoal.x, middle.y - eyeGoal.y, 0});
    const V3 side = normalize(cross(v, {0, 0, 1}));
    eyeGoal.x += 2.0f * side.x;
    eyeGoal.y += 2.0f * side.y;
    worldToHex(eyeGoal.x, eyeGoal.y, column, row);
    // The eye goal is only raised to the surface of its hex, not a unit above it.
    eyeGoal.z = std::max(eyeGoal.z, surfaceHeight(column, row));
    startFlight(eyeGoal, middle);
}

void flyCameraToUnits(const UnitRecord& a, const UnitRecord& b) {
    if (a.x == b.x && a.y == b.y) {
        const V3 goal = hexCentre(a.x, a.y) + V3{0, 0, surfaceHeight(a.x, a.y)};
        startFlight(goal + V3{5, 5, 5}, goal);
        phaseState.lastFocusedUnitId = a.unitId;
        return;
    }
    // Unlike the same-hex case, this path does not record a last focused unit.
    flyCameraToShot(a.x, a.y, a.level, b.x, b.y);
}

void stepCameraFlight(float frameTime) {
    CameraFlight& flight = interfaceState.cameraFlight;
    if (!flight.active) return;
    // frameTime is in milliseconds, so a 16 ms frame moves each point by speed × 0.016.
    const float seconds = frameTime * 0.001f;
    const bool eyeThere =
        fly(interfaceState.cameraEye[viewer()], flight.eyeGoal, flight.speed[0], flight.travelled[0], seconds);
    const bool targetThere =
        fly(interfaceState.cameraTarget[viewer()], flight.targetGoal, flight.speed[1], flight.travelled[1], seconds);
    // Each point stops at its own goal; the flight ends only when both have arrived.
    if (eyeThere && targetThere) {
        flight.active = 0;
        // A jump starts when the camera is there.
        if (phaseState.GameMode == kModeJumpAnimation && interfaceState.selectedUnit)
            interfaceState.selectedUnit->animStart = interfaceState.frameClock;
    }
    updateListener();
    gameRunState.resolutionTimer = 0;
}

void initPlayerCameras() {
    const MapState& map = mapState;
    for (int32_t player = 0; player < kMaxPlayers; ++player) {
        // viewPlr is set before goToFirstAktiveUnit for each player, and the eye and target are
        // stored after that call. The camera of every player therefore starts at this default view
        // of the map centre.
        phaseState.viewPlr = player;
        goToFirstAktiveUnit();
        // The eye sits 30 units up over half the map's width and height in raw units, without
        // kColumn. The target lies one row further on at height 10.
        const V3 e = {float(map.mapWidth) * 0.5f, float(map.mapHeight) * 0.5f, 30.0f};
        store(interfaceState.cameraEye[player], e);
        store(interfaceState.cameraTarget[player], V3{e.x, e.y + 1.0f, 10.0f});
    }
    // Player 3 stays the viewer unless playerOrder holds a local human player; the first one in
    // that order wins, and out-of-range entries are skipped.
    phaseState.viewPlr = 3;
    for (int32_t i = 0; i < kMaxPlayers; ++i) {
        const int32_t player = phaseState.playerOrder[i];
        if (player < 0 || player >= kMaxPlayers) continue;
        if (seatState.localPlayers[player] && !seatState.computerPlayers[player]) {
            phaseState.viewPlr = player;
            break;
        }
    }
    interfaceState.cameraFlight.active = 0;
}

void moveMiniMapMarker() {
    const V3 t = target();
    // The marker offset follows the target's position divided by kColumn, with x negated.
    frameState.minimapPan[0] = -(t.x / kColumn) * 0.079f;
    frameState.minimapPan[1] = (t.y / kColumn) * 0.0688f;
}

void stepCamera() {
    const float ft = gameRunState.frameTime;
    const int32_t mode = phaseState.GameMode;
    // Flights and edge scrolling run only in turn-play modes, and only while the computer is not
    // acting or its moves are shown. The keys below work in every case.
    const bool cameraMayMove = (!interfaceState.computerMayAct || optionOn(kOptComputerMovementsVisible)) &&
                               isTurnPlayMode(mode);
    if (cameraMayMove) {
        if (interfaceState.cameraFlight.active) stepCameraFlight(ft);
        const int32_t width = displaySettings.screenWidth, height = displaySettings.screenHeight;
        if (mode != kModeScriptedSequence) {
            // The pan step grows with the eye's distance and the frame time: at a distance of 20
            // and a 16 ms frame it is 0.16.
            const float step = length(target() - eye()) * ft * 0.0005f;
            auto edge = [](void (*pan)(float), float distance) {
                pan(distance);
                updateListener();
                if (frameState.minimapShown) moveMiniMapMarker();
            };
            const int32_t x = frameState.cursorX, y = frameState.cursorY;
            // The cursor must sit exactly on the first or last pixel column or row; the top edge
            // pans forward.
            if (x == 0) edge(panCameraSideways, -step);
            if (x == width - 1) edge(panCameraSideways, step);
            if (y == 0) edge(panCameraForward, step);
            if (y == height - 1) edge(panCameraForward, -step);
        }
    }
    const KeyFlags& keys = gameRunState.keyFlags;
    if (!frameState.minimapShown) {
        // Each key action is followed by updateListener, so the listener follows the camera.
        auto act = [](auto move, float amount) {
            move(amount);
            updateListener();
        };
        const float step = length(target() - eye()) * ft * 0.0005f;
        if (keys.left) {
            // With shift held, the left and right keys orbit at 0.05 degrees per millisecond, and
            // up and down tilt at the same rate.
            if (keys.shift) act(orbitCamera, 0.05f * ft);
            else act(panCameraSideways, -step);
        }
        if (keys.up) {
            if (keys.shift) act(tiltCamera, -0.05f * ft);
            else act(panCameraForward, step);
        }
        if (keys.right) {
            if (keys.shift) act(orbitCamera, -0.05f * ft);
            else act(panCameraSideways, step);
        }
        if (keys.down) {
            if (keys.shift) act(tiltCamera, 0.05f * ft);
            else act(panCameraForward, -step);
        }
        // Zooming moves ft/150 units, so a 15 ms frame moves 0.1.
        if (keys.zoomIn) act(zoomCamera, ft / 150.0f);
        if (keys.zoomOut) act(zoomCamera, -ft / 150.0f);
        // While the mini-map is hidden, the keys move the camera only and never reach the marker
        // code below.
        return;
    }
    // The mini-map's marker scrolls and scales instead.
    const V3 v = normalize(target() - eye());
    // The heading is the view direction's angle truncated to whole degrees and passed to sinDeg
    // and cosDeg.
    const int32_t h = int32_t(std::atan2(-v.x, v.y) / kRadiansPerDegree);
    // Marker steps grow with the mini-map zoom, so a zoomed-in marker scrolls faster.
    const float q = 0.001f * frameState.minimapZoom * ft;
    float* marker = frameState.minimapPan;
    const float s = sinDeg(h), c = cosDeg(h);
    if (keys.left) {
        marker[1] -= s * q;
        marker[0] -= c * q;
    }
    if (keys.right) {
        marker[1] += s * q;
        marker[0] += c * q;
    }
    if (keys.up) {
        marker[0] += c * q;
        marker[1] += s * q;
    }
    if (keys.down) {
        marker[0] -= c * q;
        marker[1] -= s * q;
    }
    // The zoom changes by 0.2% per millisecond and stops once it passes 15 or falls below 0.3. One
    // frame may still overshoot either bound.
    if (keys.zoomIn && frameState.minimapZoom < 15.0f) frameState.minimapZoom *= 1.0f + 0.002f * ft;
    if (keys.zoomOut && frameState.minimapZoom > 0.3f) frameState.minimapZoom /= 1.0f + 0.002f * ft;
}
