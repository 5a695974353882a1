// A map's scripted sequence: timed events that move the camera, show and
// fade pictures, fog the view in, play music and sounds, place, move and
// fire units, set hexes on fire and leave the game. Events with values
// outside what they address are skipped.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "platform/audio/audio_library.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "render/vector_math.h"
#include "rules/item_tables.h"
#include "rules/rules.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

namespace {

constexpr int32_t kConsidered = 20;
constexpr float kColumn = 0.866025f;
constexpr int32_t kAnimationKinds = 10;

// The fields of an event, read from and written to its stored bytes.
struct Event {
    int32_t time, kind, a, b, c, d, e, f, g;
    float fl[13];
    char name[80];
};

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

void storeTimeAndKind(SequenceEvent& stored, int32_t time, int32_t kind) {
    std::memcpy(stored.bytes, &time, sizeof time);
    std::memcpy(stored.bytes + 4, &kind, sizeof kind);
}

int32_t acting() { return std::clamp(phaseState.aktPlr, 0, kMaxPlayers - 1); }

void setCamera(const float* eye, const float* target) {
    std::copy(eye, eye + 3, interfaceState.cameraEye[acting()]);
    std::copy(target, target + 3, interfaceState.cameraTarget[acting()]);
    updateListener();
}

void lerp(const float* from, const float* to, float t, float* out) {
    for (int32_t i = 0; i < 3; ++i) out[i] = from[i] + (to[i] - from[i]) * t;
}

bool equalsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(uint8_t(*a)) != std::tolower(uint8_t(*b))) return false;
    return *a == *b;
}

bool validSample(int32_t slot) { return slot >= 0 && slot < kSampleSlotCount; }

UnitRecord* unitAt(int32_t x, int32_t y) { return isOnMap(x, y) ? findUnitAtHexList0(x, y) : nullptr; }

void glide(const Event& event, bool keepLevel) {
    UnitRecord* unit = unitAt(event.a, event.b);
    if (!unit || !isOnMap(event.d, event.e) || event.c < 0 || event.c >= kAnimationKinds) return;
    const bool same = unit->x == event.d && unit->y == event.e;
    setUnitWorldPos(unit);
    unit->x = event.d;
    unit->y = event.e;
    if (!keepLevel) unit->level = mapState.hexGrid[event.d][event.e].topLevel;
    unit->animTarget[0] = float(event.d) * kColumn;
    unit->animTarget[1] = float(event.e) + 0.5f * float(event.d & 1);
    unit->animTarget[2] = float(unit->level) * 0.5f;
    unit->animTarget[3] = float(unit->facing) * 60.0f;
    unit->animSlot = event.c;
    unit->animDuration = unit->animDurations[event.c];
    unit->animStart = event.time;
    if (same) {
        if (unit->soundWord) audioStopChannel(uint32_t(unit->soundWord));
        unit->soundWord = 0;
    } else if (!unit->soundWord) {
        unitMoveSound(unit);
    }
}

// Runs an event; true while it goes on in later frames.
bool runEvent(SequenceEvent& stored, float dt) {
    const Event event = decode(stored);
    const int32_t now = interfaceState.frameClock;
    auto progress = [&](float duration) { return duration > 0 ? float(now - event.time) / duration : 1.0f; };
    auto running = [&](float duration) { return float(now) < float(event.time) + duration; };
    ScreenWindow* head = screenLists.screenWindows;
    switch (event.kind) {
    case 0: resetVisibility(); break;
    case 1: setCamera(event.fl, event.fl + 3); break;
    case 2: {
        const int32_t slot = loadEffectTexture(event.name, event.a);
        if (slot < 0) break;
        flipAndUploadTexture(slot);
        ScreenWindow* window = pushScreenWindow(event.fl[0], event.fl[1], event.fl[2], event.fl[3], slot);
        if (window) window->alpha = 0.0f;
        break;
    }
    case 3:
        if (!head) break;
        head->alpha += event.fl[0] > 0 ? dt / event.fl[0] : 1.0f;
        if (head->alpha < 1.0f) return true;
        head->alpha = 1.0f;
        break;
    case 4:
        if (!head) break;
        head->alpha -= event.fl[0] > 0 ? dt / event.fl[0] : 1.0f;
        if (head->alpha >= 0.0f) return true;
        clearScreenWindows();
        break;
    case 5: {
        if (!running(event.fl[12])) {
            setCamera(event.fl + 6, event.fl + 9);
            break;
        }
        float eye[3], target[3];
        lerp(event.fl, event.fl + 6, progress(event.fl[12]), eye);
        lerp(event.fl + 3, event.fl + 9, progress(event.fl[12]), target);
        setCamera(eye, target);
        return true;
    }
    case 6:
    case 7: {
        float* point = event.kind == 6 ? interfaceState.cameraEye[acting()] : interfaceState.cameraTarget[acting()];
        if (!running(event.fl[6])) {
            std::copy(event.fl + 3, event.fl + 6, point);
            updateListener();
            break;
        }
        lerp(event.fl, event.fl + 3, progress(event.fl[6]), point);
        updateListener();
        return true;
    }
    case 8:
        interfaceState.gameLoopActive = 0;
        gameRunState.gameRunActive = 0;
        break;
    case 9: {
        const float distance = float(displaySettings.viewDistance);
        const bool goesOn = running(event.fl[0]);
        const float t = goesOn ? progress(event.fl[0]) : 1.0f;
        if (gameWindowCalls.setFog) gameWindowCalls.setFog(distance * 0.7f * t, distance * 0.99f * t);
        return goesOn;
    }
    case 10:
        if (!soundOn()) break;
        stopMusicChannel();
        LoadMusi((std::string("Music\\") + event.name).c_str());
        break;
    case 11: {
        if (!running(event.fl[7])) break;
        const float angle = (event.fl[5] + (event.fl[6] - event.fl[5]) * progress(event.fl[7])) * 3.14159265f / 180.0f;
        float* eye = interfaceState.cameraEye[acting()];
        std::copy(event.fl, event.fl + 3, interfaceState.cameraTarget[acting()]);
        eye[0] = event.fl[0] + std::sin(angle) * event.fl[3];
        eye[1] = event.fl[1] + std::cos(angle) * event.fl[3];
        eye[2] = event.fl[4];
        updateListener();
        return true;
    }
    case 12:
        for (SceneryObject* object = sceneryState.sceneryObjects; object; object = listNext(*object)) {
            if (!(object->flags & kSceneryAlwaysDrawn) || !equalsNoCase(object->modelName, "bird")) continue;
            object->x = event.fl[0];
            object->y = event.fl[1];
            object->z = event.fl[2];
            object->rotation = event.fl[3];
            break;
        }
        break;
    case 13: glide(event, false); break;
    case 14: {
        UnitRecord* unit = unitAt(event.a, event.b);
        if (!unit || !isOnMap(event.c, event.d)) break;
        unit->x = event.c;
        unit->y = event.d;
        unit->level = event.e;
        unit->facing = event.f;
        unit->torsoFacing = event.g;
        setUnitWorldPos(unit);
        break;
    }
    case 15: {
        UnitRecord* unit = unitAt(event.a, event.b);
        if (!unit || event.c < 0 || event.c >= itemKeyNameCount || event.d < 0 || event.d >= kLocationCount) break;
        clearFiringPointUse(unitObject(*unit));
        addShotFromFiringPoint(unit, event.c, event.d, event.fl);
        break;
    }
    case 16:
        if (isOnMap(event.a, event.b)) setHexOnFire(event.a, event.b, 0);
        break;
    case 17: glide(event, true); break;
    case 18:
        if (!soundOn() || !validSample(event.a)) break;
        playSample3D(event.a, event.fl[0], event.fl[1], event.fl[2]);
        if (event.b > 0) {
            storeTimeAndKind(stored, event.time + event.b, 19);
            return true;
        }
        break;
    case 19:
        if (soundOn() && validSample(event.a)) stopSample(event.a);
        break;
    case 20:
        if (UnitRecord* unit = unitAt(event.a, event.b)) unit->shown = unit->shown ? 0 : 1;
        break;
    default: break;
    }
    return false;
}

}  // namespace

void stepSequence() {
    SequenceStats& stats = sequenceStats;
    const int32_t now = interfaceState.frameClock;
    if (stats.sequenceStartClock < 0) stats.sequenceStartClock = now;
    stats.sequenceFrameCount += 1;
    const float dt = gameRunState.frameTime * 0.001f;
    SequenceState& sequence = sequenceState;
    int32_t i = 0;
    while (i < std::min(sequence.count, kConsidered)) {
        SequenceEvent& stored = sequence.events[i];
        int32_t time = 0;
        std::memcpy(&time, stored.bytes, sizeof time);
        if (time >= now || runEvent(stored, dt)) {
            ++i;
            continue;
        }
        // A finished event leaves the table; the next one takes its place.
        std::memmove(sequence.events + i, sequence.events + i + 1,
                     std::size_t(sequence.count - i - 1) * sizeof(SequenceEvent));
        sequence.count -= 1;
    }
}
