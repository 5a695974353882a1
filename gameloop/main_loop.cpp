// The step the game loop runs after every frame: the frame time, the
// per-frame update, pending reports, the computer player and the GameMode
// transitions that the phase control, the commands and the input request;
// and the per-frame update itself.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "gameloop/gameloop_support.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_state.h"
#include "render/vector_math.h"
#include "rules/buildings.h"
#include "rules/game_modes.h"
#include "rules/minefields.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

// Runs one step of the game after every frame: MainLoop averages the frame time, calls gameFrame
// for animation, effects, input and the camera, shows pending reports of the viewer, lets a
// computer player act, and then applies the kTransitions row matching a changed GameMode. Control
// passes between steps through phaseState: gameModeChanged signals a new GameMode, and a mode
// raised by kModeMessageWindowOffset waits until no screen window is open. The end of turn starts
// the next one only when goAhead allows it.
constexpr int32_t kMinefieldPeriod = 3927;

// One row per GameMode that needs setup once it changes: the new mode, whether the buttons are
// rebuilt, which mode the active units are switched on for, and whether startUpPlayer runs.
struct Transition {
    int32_t from;
    int32_t to;   // -1: unchanged
    bool buttons;
    int32_t unitsOn;   // -1: none
    bool startUp;
};

constexpr Transition kTransitions[] = {
    {kModeMovementDone, kModeMovement, true, -1, true},
    {kModeWindowMovement, kModeMovement, true, -1, false},
    {kModeReactionDone, kModeReaction, true, -1, true},
    {kModeWindowReaction, kModeReaction, true, -1, false},
    {kModeWeaponDone, kModeWeaponDeclaration, true, -1, true},
    {kModeWindowWeaponDeclaration, kModeWeaponDeclaration, true, -1, false},
    {kModePhysicalDone, kModePhysicalDeclaration, true, -1, true},
    {kModeWindowPhysicalDeclaration, kModePhysicalDeclaration, true, -1, false},
    {kModeTurnStart, kModeMovement, true, -1, true},
    {kModeWeaponAttackOver, kModeWeaponFire, false, -1, true},
    {kModeWindowWeaponFire, kModeWeaponFire, false, -1, true},
    {kModeWeaponHitOver, kModeWeaponHits, false, -1, true},
    {kModeWindowWeaponHits, kModeWeaponHits, false, -1, true},
    {kModePhysicalAttackOver, kModePhysicalFire, false, -1, true},
    {kModeWindowPhysicalFire, kModePhysicalFire, false, -1, true},
    {kModePhysicalHitOver, kModePhysicalHits, false, -1, true},
    {kModeWindowPhysicalHits, kModePhysicalHits, false, -1, true},
    {kModeDeployment, kModeDeployment, false, -1, true},
    {kModeDeploymentPending, kModeDeployment, false, kModeDeployment, true},
    {kModeWindowDeployment, kModeDeployment, true, -1, false},
    {kModeRestartWeaponFire, kModeWeaponFire, false, kModeWeaponFire, true},
    {kModeRestartPhysicalFire, kModePhysicalFire, false, kModePhysicalFire, true},
    {kModeRestartMoveReplay, kModeMoveReplay, false, kModeMoveReplay, true},
    {kModeWindowMoveReplay, kModeMoveReplay, false, -1, false},
    {kModeMovement, -1, false, -1, true},
    {kModeMoveReplay, -1, false, -1, true},
};

bool goAhead() {
    // A negative netzMode, or one whose low two bits equal 1, lets the end of turn proceed; any
    // other value keeps GameMode at kModeEndOfTurn.
    const int32_t net = seatState.netzMode;
    return net < 0 || (net & 3) == 1;
}

ReportBuffer* viewerReport() { return reportBufferOf(phaseState.viewPlr); }

bool oneOf(int32_t mode, std::initializer_list<int32_t> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

bool computerActs() {
    const int32_t acting = phaseState.aktPlr;
    // The bounds check guards the index into computerPlayers, as aktPlr can be out of range.
    return acting >= 0 && acting < kMaxPlayers && seatState.computerPlayers[acting] && interfaceState.computerMayAct;
}

template <typename Call>
void upCall(Call call) {
    if (call) call();
}

void fpsStep(float frameTime) {
    // Rounded milliseconds add up until more than a second has passed; then the rate is frames per
    // elapsed time, e.g. 60 frames in 1004 ms gives 59.761. The surplus over 1000 ms is kept for
    // the next second.
    gameRunState.fpsMilliseconds += int32_t(frameTime + 0.5f);
    if (gameRunState.fpsMilliseconds <= 1000) return;
    const float rate = float(frameState.framesDrawn) / float(gameRunState.fpsMilliseconds) * 1000.0f;
    SequenceStats& stats = sequenceStats;
    stats.fpsMinimum = std::min(stats.fpsMinimum, rate);
    stats.fpsMaximum = std::max(stats.fpsMaximum, rate);
    // Seven characters at most, whatever the rate.
    char text[32];
    std::snprintf(text, sizeof text, "%7.3f", std::min(rate, 999.999f));
    // "%7.3f" pads on the left, so 59.761 becomes " 59.761" and then "059.761"; the cap at 999.999
    // keeps the text within seven characters.
    for (int32_t i = 0; i < 7; ++i) frameState.fpsText[i] = text[i] == ' ' ? '0' : text[i];
    frameState.fpsText[7] = '\0';
    frameState.framesDrawn = 0;
    gameRunState.fpsMilliseconds -= 1000;
}

void animationClocks(int32_t now) {
    const int32_t mode = phaseState.GameMode;
    // From weapon fire to the scripted sequence every unit in list 0 is animated, otherwise only
    // the viewer's list.
    const int32_t list = mode >= kModeWeaponFire && mode <= kModeScriptedSequence ? 0 : gameloop::viewer();
    for (UnitRecord* unit = unitState.unitLists[list]; unit; unit = listNext(*unit)) {
        if (now - unit->animStart < unit->animDuration) continue;
        // Once its duration has passed, slot 0 or 7 restarts; slot 6 returns to slot 0 only when
        // no beams are left; other slots keep their start.
        if (unit->animSlot == 0 || unit->animSlot == 7) unit->animStart = now;
        else if (unit->animSlot == 6 && effectState.beamCount == 0) {
            unit->animSlot = 0;
            unit->animDuration = unit->animDurations[0];
            unit->animStart = now;
        }
    }
}

void driftScenery(float frameTime, int32_t now) {
    const MapState& map = mapState;
    for (SceneryObject* object = sceneryState.sceneryObjects; object; object = listNext(*object)) {
        if (object->flags & kSceneryAlwaysDrawn) {
            const int32_t heading = int32_t(object->rotation);
            object->x += sinDeg(heading) * frameTime * 0.0001f;
            object->y += cosDeg(heading) * frameTime * 0.0001f;
            // Drifting objects that leave the map by more than 2 units come back at a random
            // column at y = 2 with a random heading; a map width of 0 avoids the modulo.
            if (object->x < -2.0f || object->x > float(map.mapWidth) + 2.0f || object->y < -2.0f ||
                object->y > float(map.mapHeight) + 2.0f) {
                object->x = float(map.mapWidth > 0 ? gameRand() % map.mapWidth : 0);
                object->y = 2.0f;
                object->rotation = float(gameRand() % 360);
            }
        }
        // Adding one period per frame, instead of setting now, keeps the phase; a clock that lags
        // several periods catches up one period per frame.
        if (now - object->animationStart > object->animationPeriod) object->animationStart += object->animationPeriod;
    }
    for (BuildingRecord* building = buildingState.buildings; building; building = building->next)
        if (now - building->animStart > building->animPeriod) building->animStart += building->animPeriod;
    for (MinefieldRecord* field = minefieldState.minefields; field; field = field->next)
        if (now - field->time > kMinefieldPeriod) field->time += kMinefieldPeriod;
}

}  // namespace

void MainLoop() {
    PhaseState& phase = phaseState;
    GameRunState& run = gameRunState;
    const uint32_t now = timeGetTime();
    interfaceState.frameClock = int32_t(now);
    // The unsigned subtraction still gives the elapsed milliseconds when the clock wraps;
    // averaging with the previous value smooths it, e.g. 16 and 20 give 18.
    run.frameTime = (float(now - uint32_t(frameState.lastStepClock)) + run.frameTime) * 0.5f;
    if (run.frameTime == 0.0f) run.frameTime = 0.0001f;
    frameState.lastStepClock = int32_t(now);

    gameFrame(run.frameTime);
    upCall(gameLoopUpCalls.scriptStep);

    if (phase.gameModeChanged && phase.GameMode < kModeMessageWindowOffset) {
        char line[96];
        std::snprintf(line, sizeof line, "\nMainLoop, GameMode == %d, aktPlr == %d\n", phase.GameMode, phase.aktPlr);
        writeLog(line);
    }
    ReportBuffer* report = viewerReport();
    const char first = report ? report->text[0] : 0;
    if (phase.GameMode < kModeMessageWindowOffset && first == kReportLine &&
        oneOf(phase.GameMode, {kModeMovement, kModeReaction, kModeWeaponDeclaration, kModeWeaponAttackOver,
                               kModePhysicalAttackOver, kModeWeaponHitOver, kModePhysicalHitOver}))
        showStatusWindow(report->text);

    // The message window's mode is kept until every screen window has closed; only then is the
    // offset removed.
    if (phase.gameModeChanged && phase.GameMode >= kModeMessageWindowOffset && !screenLists.screenWindows) {
        phase.GameMode -= kModeMessageWindowOffset;
        // Returning to movement clears the flag here, so the movement row of kTransitions and its
        // startUpPlayer call do not run.
        if (phase.GameMode == kModeMovement) phase.gameModeChanged = 0;
        const char head = report ? report->text[0] : 0;
        if (head == kReportLine && (phase.GameMode == kModeWeaponHitOver || phase.GameMode == kModePhysicalHitOver))
            showStatusWindow(report->text);
        if (head != 0 && head != kReportLine && head != kReportHeldHeader &&
            oneOf(phase.GameMode, {kModeMovement, kModeReaction, kModeWeaponDeclaration, kModeWeaponAttackOver,
                                   kModePhysicalAttackOver}))
            showStatusWindow(report->text);
        if (phase.GameMode == kModePlanWalk || phase.GameMode == kModePlanRun) {
            addScreenButton(-0.39f, -0.2736f, -0.504f, -0.3f, 26, 27, kCommandStepBack);
            buildMoveOptions();
        }
    }

    // After the computer declares weapon or physical attacks, GameMode moves straight to the
    // matching done mode.
    if (computerActs()) {
        switch (phase.GameMode) {
        case kModeMovement: upCall(gameLoopUpCalls.moveComp); break;
        case kModeWeaponDeclaration:
            upCall(gameLoopUpCalls.fireComp);
            phase.GameMode = kModeWeaponDone;
            break;
        case kModePhysicalDeclaration:
            upCall(gameLoopUpCalls.fireComp);
            phase.GameMode = kModePhysicalDone;
            break;
        case kModeDeployment: upCall(gameLoopUpCalls.endCompPhase); break;
        default: break;
        }
    }

    if (phase.gameModeChanged && phase.GameMode == kModeScriptedSequence) phase.gameModeChanged = 0;

    // A matching row clears the flag, so every later row is skipped and at most one row acts per
    // call.
    for (const Transition& row : kTransitions) {
        if (!phase.gameModeChanged || phase.GameMode != row.from) continue;
        if (row.to >= 0) phase.GameMode = row.to;
        if (row.buttons) buildGameButtons();
        if (row.unitsOn >= 0) setAllAktiveUnitsOn(row.unitsOn);
        phase.gameModeChanged = 0;
        if (row.startUp) startUpPlayer();
    }

    // Setting GameMode to kModeTurnStart directly and clearing the flag keeps the turn-start row
    // from running in this step.
    if (phase.GameMode == kModeEndOfTurn && goAhead()) {
        rollInitiative();
        phase.GameMode = kModeTurnStart;
        setupAllUnits();
        setAllAktiveUnitsOn(kModeTurnStart);
        initPlayerCameras();
        phase.gameModeChanged = 0;
        if (netCalls.turnStarted) netCalls.turnStarted();
    }
}

void gameFrame(float frameTime) {
    const int32_t now = interfaceState.frameClock;
    fpsStep(frameTime);
    idleHook();
    const int32_t mode = phaseState.GameMode;
    if (mode == kModeMoveReplay) stepMoveReplay();
    else if (mode == kModeScriptedSequence || mode == kModeScriptedSequence + kModeMenuOffset) stepSequence();

    const int32_t viewer = gameloop::viewer();
    // A camera eye above 29.9 with no flight under way is moved to the first active unit.
    if (interfaceState.cameraEye[viewer][2] > 29.9f && !interfaceState.cameraFlight.active) goToFirstAktiveUnit();

    animationClocks(now);
    driftScenery(frameTime, now);
    updateSounds(now);
    gameMouse();
    stepEffects(now, frameTime);
    stepCamera();
    animateButtons(true, frameTime);

    // The switch reads the current GameMode, not the value taken at the start of the frame.
    switch (phaseState.GameMode) {
    case kModeJumpAnimation:
        if (!interfaceState.cameraFlight.active) stepJump();
        break;
    case kModeWalkAnimation:
        if (!interfaceState.cameraFlight.active) stepWalk();
        break;
    case kModeWeaponFire: case kModeWeaponAttack: case kModePhysicalFire: case kModePhysicalAttack:
    case kModeWeaponHits: case kModeWeaponHit: case kModePhysicalHits: case kModePhysicalHit: stepResolution(); break;
    default: break;
    }
}
