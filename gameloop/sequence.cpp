// A map's scripted sequence: timed events that move the camera, show and
// fade pictures, fog the view in, play music and sounds, place, move and
// fire units, set hexes on fire and leave the game. Events with values
// outside what they address are skipped.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "platform/audio/audio_library.h"
#include "platform/files.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "render/vector_math.h"
#include "rules/item_tables.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

// At most the first 20 table entries are looked at in each step; events further down wait until
// earlier ones leave the table.
constexpr int32_t kConsidered = 20;
constexpr float kColumn = 0.866025f;
// glide accepts an animation kind only in 0..9, because it indexes unit->animDurations with it.
constexpr int32_t kAnimationKinds = 10;

// The fields of an event, read from and written to its stored bytes.
struct Event {
    // The time is in milliseconds on the frame clock. The kind picks the action, and a to g mean
    // different things for each kind.
    int32_t time, kind, a, b, c, d, e, f, g;
    // These floats are read from byte 88 of the stored event. Flights and orbits use them as start
    // and end points, an angle range and a duration.
    float fl[13];
    char name[80];
};

// Copies the first nine 32-bit words, then the 13 floats, then the name. The stored bytes are left
// unchanged.
Event decode(const SequenceEvent& stored) {
    Event event{};
    int32_t words[9];
    std::memcpy(words, stored.bytes, sizeof words);
    event.time = words[0], event.kind = words[1], event.a = words[2], event.b = words[3], event.c = words[4];
    event.d = words[5], event.e = words[6], event.f = words[7], event.g = words[8];
    std::memcpy(event.fl, stored.bytes + 88, sizeof event.fl);
    // A name without its end is cut at 79 bytes.
    std::memcpy(event.name, stored.bytes + kSequenceSampleNameOffset, sizeof event.name - 1);
    event.name[sizeof event.name - 1] = '\0';
    return event;
}

// Only the first two words are rewritten, so the fields after them are still there for the new
// kind.
void storeTimeAndKind(SequenceEvent& stored, int32_t time, int32_t kind) {
    std::memcpy(stored.bytes, &time, sizeof time);
    std::memcpy(stored.bytes + 4, &kind, sizeof kind);
}

// The player index is clamped, so an out-of-range aktPlr still selects a valid entry in the camera
// arrays.
int32_t acting() { return std::clamp(phaseState.aktPlr, 0, kMaxPlayers - 1); }

// The listener is updated after the copy so that 3D sound follows the new camera.
void setCamera(const float* eye, const float* target) {
    std::copy(eye, eye + 3, interfaceState.cameraEye[acting()]);
    std::copy(target, target + 3, interfaceState.cameraTarget[acting()]);
    updateListener();
}

void lerp(const float* from, const float* to, float t, float* out) {
    for (int32_t i = 0; i < 3; ++i) out[i] = from[i] + (to[i] - from[i]) * t;
}

bool validSample(int32_t slot) { return slot >= 0 && slot < kSampleSlotCount; }

UnitRecord* unitAt(int32_t x, int32_t y) { return isOnMap(x, y) ? findUnitAtHexList0(x, y) : nullptr; }

// Moves the unit at (a,b) to (d,e) with animation c. Nothing happens if there is no unit there,
// the target is off the map, or c is out of range. keepLevel keeps the unit's level; otherwise it
// takes the target hex's top level.
void glide(const Event& event, bool keepLevel) {
    UnitRecord* unit = unitAt(event.a, event.b);
    if (!unit || !isOnMap(event.d, event.e) || event.c < 0 || event.c >= kAnimationKinds) return;
    // This is taken before x and y are overwritten, because afterwards the old hex is gone.
    const bool same = unit->x == event.d && unit->y == event.e;
    // Called while x and y still hold the old hex.
    setUnitWorldPos(unit);
    unit->x = event.d;
    unit->y = event.e;
    if (!keepLevel) unit->level = mapState.hexGrid[event.d][event.e].topLevel;
    // A hex centre lies at column*kColumn, and odd columns are shifted half a hex in y. Hex (3,2)
    // gives (2.598, 2.5).
    unit->animTarget[0] = float(event.d) * kColumn;
    unit->animTarget[1] = float(event.e) + 0.5f * float(event.d & 1);
    // Level 4 gives a height of 2.0.
    unit->animTarget[2] = float(unit->level) * 0.5f;
    // Facing counts 60-degree steps, so facing 2 gives 120.
    unit->animTarget[3] = float(unit->facing) * 60.0f;
    unit->animSlot = event.c;
    unit->animDuration = unit->animDurations[event.c];
    // The animation is timed from the event's time rather than the current clock, so a late frame
    // does not delay it.
    unit->animStart = event.time;
    // A glide to the same hex stops the unit's running sound. A real move starts one only if none
    // is playing.
    if (same) {
        if (unit->soundWord) audioStopChannel(uint32_t(unit->soundWord));
        unit->soundWord = 0;
    } else if (!unit->soundWord) {
        unitMoveSound(unit);
    }
}

// A timed event is in progress until its duration (ms) has passed since its
// time; its progress runs from 0 to 1 meanwhile.
bool inProgress(const Event& event, float duration) {
    // With time 5000 and duration 2000, the event is in progress while the frame clock is below
    // 7000.
    return float(interfaceState.frameClock) < float(event.time) + duration;
}

float progressOf(const Event& event, float duration) {
    // A zero or negative duration counts as finished (progress 1). At clock 6000 in the example
    // above, progress is 0.5.
    return duration > 0 ? float(interfaceState.frameClock - event.time) / duration : 1.0f;
}

// Each action below returns true while its event goes on in later frames.

void showPicture(const Event& event) {
    // A negative slot means loading failed, and then nothing is shown.
    const int32_t slot = loadEffectTexture(event.name, event.a);
    if (slot < 0) return;
    flipAndUploadTexture(slot);
    ScreenWindow* window = pushScreenWindow(event.fl[0], event.fl[1], event.fl[2], event.fl[3], slot);
    // The window starts transparent; a later fade-in event raises its alpha.
    if (window) window->alpha = 0.0f;
}

// Raises the head window's alpha by dt/fl[0] each frame, where dt is in seconds. With fl[0]=2 and
// dt=0.05 this takes 40 frames. A duration of zero or less makes it opaque at once.
bool fadeIn(const Event& event, float dt) {
    ScreenWindow* head = screenLists.screenWindows;
    if (!head) return false;
    head->alpha += event.fl[0] > 0 ? dt / event.fl[0] : 1.0f;
    if (head->alpha < 1.0f) return true;
    head->alpha = 1.0f;
    return false;
}

// Once alpha drops below zero, all screen windows are cleared, not only the head window.
bool fadeOut(const Event& event, float dt) {
    ScreenWindow* head = screenLists.screenWindows;
    if (!head) return false;
    head->alpha -= event.fl[0] > 0 ? dt / event.fl[0] : 1.0f;
    if (head->alpha >= 0.0f) return true;
    clearScreenWindows();
    return false;
}

// fl[0..2] and fl[3..5] are the start eye and target, fl[6..8] and fl[9..11] the end eye and
// target, and fl[12] is the duration in ms. Once the time is over, the camera is set exactly to
// the end points.
bool flyCamera(const Event& event) {
    if (!inProgress(event, event.fl[12])) {
        setCamera(event.fl + 6, event.fl + 9);
        return false;
    }
    float eye[3], target[3];
    lerp(event.fl, event.fl + 6, progressOf(event, event.fl[12]), eye);
    lerp(event.fl + 3, event.fl + 9, progressOf(event, event.fl[12]), target);
    setCamera(eye, target);
    return true;
}

// The eye or the target alone.
bool flyCameraPoint(const Event& event, float* point) {
    // fl[0..2] is the start, fl[3..5] the end and fl[6] the duration. The result is written
    // straight into the camera array that was passed in.
    if (!inProgress(event, event.fl[6])) {
        std::copy(event.fl + 3, event.fl + 6, point);
        updateListener();
        return false;
    }
    lerp(event.fl, event.fl + 3, progressOf(event, event.fl[6]), point);
    updateListener();
    return true;
}

void leaveGame() {
    interfaceState.gameLoopActive = 0;
    gameRunState.gameRunActive = 0;
}

// Near and far fog grow from 0 to 70% and 99% of the view distance over fl[0] ms. With a view
// distance of 1000 at t=0.5, this gives 350 and 495.
bool openFog(const Event& event) {
    const float distance = float(displaySettings.viewDistance);
    const bool goesOn = inProgress(event, event.fl[0]);
    const float t = goesOn ? progressOf(event, event.fl[0]) : 1.0f;
    // If setFog is absent, only the event's timing runs.
    if (gameWindowCalls.setFog) gameWindowCalls.setFog(distance * 0.7f * t, distance * 0.99f * t);
    return goesOn;
}

void playMusic(const Event& event) {
    if (!soundOn()) return;
    stopMusicChannel();
    LoadMusi((std::string("Music\\") + event.name).c_str());
}

// The target is fl[0..2], the radius fl[3] and the eye height fl[4]. The angle runs from fl[5] to
// fl[6] degrees over fl[7] ms; at 90 degrees the eye sits at target x + radius. Unlike the
// flights, there is no final step once the time is over.
bool orbitCamera(const Event& event) {
    if (!inProgress(event, event.fl[7])) return false;
    const float angle =
        (event.fl[5] + (event.fl[6] - event.fl[5]) * progressOf(event, event.fl[7])) * 3.14159265f / 180.0f;
    float* eye = interfaceState.cameraEye[acting()];
    std::copy(event.fl, event.fl + 3, interfaceState.cameraTarget[acting()]);
    eye[0] = event.fl[0] + std::sin(angle) * event.fl[3];
    eye[1] = event.fl[1] + std::cos(angle) * event.fl[3];
    eye[2] = event.fl[4];
    updateListener();
    return true;
}

// Only the first always-drawn scenery object whose model is named "bird" (ignoring case) is moved;
// if there is none, nothing happens.
void placeBird(const Event& event) {
    for (SceneryObject* object = sceneryState.sceneryObjects; object; object = listNext(*object)) {
        if (!(object->flags & kSceneryAlwaysDrawn) || !equalNoCase(object->modelName, "bird")) continue;
        object->x = event.fl[0];
        object->y = event.fl[1];
        object->z = event.fl[2];
        object->rotation = event.fl[3];
        return;
    }
}

void placeUnit(const Event& event) {
    UnitRecord* unit = unitAt(event.a, event.b);
    if (!unit || !isOnMap(event.c, event.d)) return;
    // e, f and g are passed on unchanged as the rest of the start place.
    setUnitPlace(unit, MoveStart{event.c, event.d, event.e, event.f, event.g});
    setUnitWorldPos(unit);
}

void fireUnit(const Event& event) {
    UnitRecord* unit = unitAt(event.a, event.b);
    // The firing point c must be below itemKeyNameCount and the location d below kLocationCount.
    // The floats are passed on to the shot.
    if (!unit || event.c < 0 || event.c >= itemKeyNameCount || event.d < 0 || event.d >= kLocationCount) return;
    clearFiringPointUse(unitObject(*unit));
    addShotFromFiringPoint(unit, event.c, event.d, event.fl);
}

void setHexFire(const Event& event) {
    if (isOnMap(event.a, event.b)) setHexOnFire(event.a, event.b, 0);
}

// A sample with a duration turns into the event that stops it.
bool playSequenceSample(SequenceEvent& stored, const Event& event) {
    // The sample plays at fl[0..2]. b is a duration in ms: with time 3000 and b 1500, the entry
    // becomes a stop event at 4500.
    if (!soundOn() || !validSample(event.a)) return false;
    playSample3D(event.a, event.fl[0], event.fl[1], event.fl[2]);
    if (event.b <= 0) return false;
    storeTimeAndKind(stored, event.time + event.b, kSequenceStopSample);
    // Returning true keeps the rewritten entry in the table; its time is then in the future, so
    // stepSequence waits for it.
    return true;
}

void stopSequenceSample(const Event& event) {
    if (soundOn() && validSample(event.a)) stopSample(event.a);
}

void toggleUnitShown(const Event& event) {
    // Each event toggles the flag, so a second event restores it.
    if (UnitRecord* unit = unitAt(event.a, event.b)) unit->shown = unit->shown ? 0 : 1;
}

// Runs an event; true while it goes on in later frames.
bool runEvent(SequenceEvent& stored, float dt) {
    const Event event = decode(stored);
    switch (event.kind) {
    case kSequenceShowAllHexes: resetVisibility(); return false;
    case kSequenceSetCamera: setCamera(event.fl, event.fl + 3); return false;
    case kSequencePicture: showPicture(event); return false;
    case kSequenceFadeIn: return fadeIn(event, dt);
    case kSequenceFadeOut: return fadeOut(event, dt);
    case kSequenceCameraFlight: return flyCamera(event);
    case kSequenceEyeFlight: return flyCameraPoint(event, interfaceState.cameraEye[acting()]);
    case kSequenceTargetFlight: return flyCameraPoint(event, interfaceState.cameraTarget[acting()]);
    case kSequenceLeave: leaveGame(); return false;
    case kSequenceFogOpening: return openFog(event);
    case kSequenceMusic: playMusic(event); return false;
    case kSequenceOrbit: return orbitCamera(event);
    case kSequenceBird: placeBird(event); return false;
    case kSequenceUnitGlide: glide(event, false); return false;
    case kSequenceUnitPlace: placeUnit(event); return false;
    case kSequenceUnitShot: fireUnit(event); return false;
    case kSequenceHexFire: setHexFire(event); return false;
    case kSequenceUnitGlideOnLevel: glide(event, true); return false;
    case kSequenceSampleType: return playSequenceSample(stored, event);
    case kSequenceStopSample: stopSequenceSample(event); return false;
    case kSequenceUnitShown: toggleUnitShown(event); return false;
    // Unknown kinds are dropped from the table.
    default: return false;
    }
}

}  // namespace

// Each frame, runs the due events among the first kConsidered entries and removes the ones that
// have finished, keeping the table in order.
void stepSequence() {
    SequenceStats& stats = sequenceStats;
    const int32_t now = interfaceState.frameClock;
    // A negative start clock means unset; the first step records the current clock.
    if (stats.sequenceStartClock < 0) stats.sequenceStartClock = now;
    stats.sequenceFrameCount += 1;
    // Converts the frame time from ms to the seconds the fades use.
    const float dt = gameRunState.frameTime * 0.001f;
    SequenceState& sequence = sequenceState;
    int32_t i = 0;
    // The bound is recomputed on each pass because count shrinks as events are removed.
    while (i < std::min(sequence.count, kConsidered)) {
        SequenceEvent& stored = sequence.events[i];
        int32_t time = 0;
        std::memcpy(&time, stored.bytes, sizeof time);
        // An event runs only when its time is strictly before now. A continuing event keeps its
        // slot.
        if (time >= now || runEvent(stored, dt)) {
            ++i;
            continue;
        }
        // A finished event leaves the table; the next one takes its place.
        std::memmove(sequence.events + i, sequence.events + i + 1,
                     std::size_t(sequence.count - i - 1) * sizeof(SequenceEvent));
        // i is not advanced here, because the next event has moved into slot i.
        sequence.count -= 1;
    }
}
