// The game's sound samples: a fixed table of slots filled from the sound
// archive, played at positions in the world, and the queue of sounds that
// start later.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/audio/audio_library.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"
#include "rules/rules_state.h"
#include "rules/unit_record.h"

SoundState soundState;

namespace {

constexpr const char* kSoundArchive = "DATA\\Sounds.dat";

// loop sets kSampleLoop, and placed makes the sample 3D; plays is handed to audioLoadSample
// unchanged.
struct StaticSound {
    const char* name;
    int32_t plays;
    bool loop;
    bool placed;
};
// A sound's index is its slot, since loadStaticSounds loads entry i into slot i. unitMoveSound
// relies on this order: 0 is Move, 1 to 5 are Mech0 to Mech4, 6 to 12 are the vehicles, 13 is inf
// and 14 is motInf. "boot" fills both slot 10 and slot 11.
constexpr StaticSound kStaticSounds[] = {
    {"Move", 1, false, false},           {"Mech0", 4, false, true},          {"Mech1", 4, false, true},
    {"Mech2", 4, false, true},           {"Mech3", 4, false, true},          {"Mech4", 4, false, true},
    {"Tank", 10, true, true},            {"Auto", 10, true, true},           {"lk", 10, true, true},
    {"hubi", 10, true, true},            {"boot", 10, true, true},           {"boot", 10, true, true},
    {"u-boot", 10, true, true},          {"inf", 4, true, true},             {"motInf", 10, true, true},
    {"env_crush1", 1, false, true},      {"Laser2", 5, true, true},          {"Flammer", 5, false, true},
    {"ak2", 5, false, true},             {"ak5", 5, false, true},            {"ak10", 5, false, true},
    {"ak20", 5, false, true},            {"wep_gauss_fire", 5, false, true}, {"MG", 5, false, true},
    {"sturmg", 3, false, true},          {"bigexplo", 4, false, true},       {"explo2", 3, false, true},
    {"uhr", 1, true, true},              {"nahk", 1, false, true},           {"feuer2", 50, true, true},
    {"jumpjet", 5, true, true},          {"wep_lrm05_fire", 5, false, true}, {"wep_lrm10_fire", 5, false, true},
    {"wep_lrm15_fire", 5, false, true},  {"wep_lrm20_fire", 5, false, true}, {"wep_srm2_fire", 5, false, true},
    {"wep_srm4_fire", 5, false, true},   {"wep_srm6_fire", 5, false, true},  {"applaus", 1, false, false},
};

bool validSlot(int32_t slot) { return slot >= 0 && slot < kSampleSlotCount; }

// snprintf truncates long lines to 299 characters, and the newline is added only while room is
// left.
void logLine(const char* format, auto... values) {
    char line[300];
    std::snprintf(line, sizeof line, format, values...);
    std::strncat(line, "\n", sizeof line - std::strlen(line) - 1);
    writeLog(line);
}

uint32_t sampleFlags(bool loop, bool placed) {
    return (loop ? kSampleLoop : 0) | (placed ? kSample3D | kSampleReplaceQuietest : 0);
}

// The bytes of a sample of the sound archive. A failure is told in error: a
// missing entry with the caller's format, a missing archive or a broken
// entry with the texts every sample load shows.
bool readSample(const char* name, const char* missingFormat, std::vector<uint8_t>& bytes, char* error) {
    // Callers must pass an error buffer of at least 200 bytes.
    const SoundDirectory& directory = archiveDirectories.soundDirectory;
    const int32_t entry = findArchiveEntry(directory, name);
    if (entry < 0) {
        std::snprintf(error, 200, missingFormat, name, interfaceTextOf(163));
        return false;
    }
    // The archive file is checked only after its directory has found the entry, so a missing name
    // is reported ahead of a missing archive.
    if (!std::filesystem::exists(resolvePathNoCase(kSoundArchive))) {
        std::snprintf(error, 200, "%s %s", interfaceTextOf(164), kSoundArchive);
        return false;
    }
    if (!unpackArchiveEntry(kSoundArchive, directory.records[entry], bytes)) {
        std::snprintf(error, 200, "Sound %s, error at unpack", name);
        return false;
    }
    return true;
}

// Plays at the centre of a hex at its ground height.
uint32_t playAtHex(int32_t slot, int32_t x, int32_t y) {
    const HexWorldPos centre = hexCenterWorld(x, y, 0);
    return playSample3D(slot, centre.x, centre.y, groundHeight(x, y));
}

// Full volume; a 3D sample full up to 2 units and fading to 20.
void keepSample(int32_t slot, const char* name, uint32_t handle, bool placed) {
    SampleDefaults defaults;
    audioGetSampleDefaults(handle, defaults);
    defaults.volume = 100;
    if (placed) {
        defaults.minimumDistance = 2.0f;
        defaults.maximumDistance = 20.0f;
    }
    audioSetSampleDefaults(handle, defaults);
    SampleSlot& target = soundState.samples[slot];
    std::snprintf(target.name, sizeof target.name, "%s", name);
    target.handle = handle;
}

// The due time is now + minInterval plus the table draw × 0.01 × (max − min), rounded. For
// example, min 1000, max 3000 and a draw of 50 give now + 2000.
int32_t nextAmbientDue(const AmbientSound& sound, int32_t now) {
    const float share = float(nextTableRandom()) * 0.01f * float(sound.maxInterval - sound.minInterval) + 0.5f;
    return now + sound.minInterval + int32_t(share);
}

}  // namespace

// Writes into the given slot, whatever that slot holds. An invalid slot returns false and leaves
// error untouched.
bool loadSample(const char* name, char* error, int32_t slot, bool loop, bool placed, int32_t plays) {
    if (!validSlot(slot)) return false;
    std::vector<uint8_t> bytes;
    if (!readSample(name, "Sample %s %s", bytes, error)) return false;
    const uint32_t handle = audioLoadSample(bytes.data(), bytes.size(), plays, sampleFlags(loop, placed));
    if (!handle) {
        std::snprintf(error, 200, "Sound %s, can't load WAV", name);
        return false;
    }
    keepSample(slot, name, handle, placed);
    return true;
}

// A sample already loaded under this name, in any letter case, is reused, and loop, placed and
// plays are then ignored. Otherwise the archive is read before the first slot with no handle is
// taken.
int32_t getSample(const char* name, char* error, bool loop, bool placed, int32_t plays) {
    for (int32_t slot = 0; slot < kSampleSlotCount; ++slot) {
        const SampleSlot& sample = soundState.samples[slot];
        if (sample.handle && strcasecmp(sample.name, name) == 0) return slot;
    }
    std::vector<uint8_t> bytes;
    if (!readSample(name, "Sound %s %s", bytes, error)) return -1;
    int32_t slot = 0;
    while (slot < kSampleSlotCount && soundState.samples[slot].handle) ++slot;
    if (slot == kSampleSlotCount) {
        std::snprintf(error, 200, "Sound %s, no more free Samples", name);
        return -1;
    }
    const uint32_t handle = audioLoadSample(bytes.data(), bytes.size(), plays, sampleFlags(loop, placed));
    if (!handle) {
        std::snprintf(error, 200, "Sound %s, can't load WAV", name);
        return -1;
    }
    // The map's samples get the static samples' volume and distances too.
    keepSample(slot, name, handle, placed);
    return slot;
}

// The slot keeps only the channel of its latest play, and 0 comes back when sound is off, the slot
// is invalid or the play fails.
uint32_t playSample3D(int32_t slot, float x, float y, float z) {
    if (!soundOn() || !validSlot(slot)) return 0;
    logLine("Versuche Sample %d an %0.3f, %0.3f, %0.3f zu spielen", slot, x, y, z);
    const float position[3] = {x, y, z};
    SampleSlot& sample = soundState.samples[slot];
    sample.channel = audioPlaySample3D(sample.handle, position);
    if (!sample.channel) logLine("Sounderror! Sample: %d;  Code: %d", slot, audioErrorCode());
    return sample.channel;
}

void playSampleFlat(int32_t slot) {
    if (!soundOn() || !validSlot(slot)) return;
    audioPlaySample(soundState.samples[slot].handle);
}

void stopSample(int32_t slot) {
    if (!validSlot(slot)) return;
    logLine("stoppe Sample Nr. %d", slot);
    audioStopSample(soundState.samples[slot].handle);
}

// Takes the first entry whose slot is -1; when every entry is busy the sound is dropped.
void queueDelayedSound(int32_t slot, int32_t due, float x, float y, float z) {
    if (!soundOn() || !validSlot(slot)) return;
    for (DelayedSound& entry : soundState.delayed) {
        if (entry.slot != -1) continue;
        entry = DelayedSound{slot, due, x, y, z};
        return;
    }
}

// Delayed sounds play once their due time is reached and free their entry. Ambient sounds with
// minInterval of 0 or less loop from initStaticSounds and are skipped here.
void updateSounds(int32_t now) {
    if (!soundOn()) return;
    for (DelayedSound& entry : soundState.delayed) {
        if (entry.slot == -1 || entry.due > now) continue;
        playSample3D(entry.slot, entry.x, entry.y, entry.z);
        entry.slot = -1;
    }
    AmbientSoundState& ambient = ambientSoundState;
    for (int32_t i = 0; i < std::min(ambient.count, kMaxAmbientSounds); ++i) {
        AmbientSound& sound = ambient.sounds[i];
        if (sound.slot == -1 || sound.minInterval <= 0 || sound.nextDue > now) continue;
        playAtHex(sound.slot, sound.x, sound.y);
        sound.nextDue = nextAmbientDue(sound, now);
    }
}

// The listener sits at the viewer's camera eye, facing along the unnormalised vector from eye to
// target.
void updateListener() {
    if (!soundOn()) return;
    const int32_t viewer = std::clamp(phaseState.viewPlr, 0, kMaxPlayers - 1);
    const float* eye = interfaceState.cameraEye[viewer];
    const float* target = interfaceState.cameraTarget[viewer];
    const float front[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    audioSetListener(eye, nullptr, front, nullptr);
}

// soundWord is cleared first, so it reads 0 even with sound off. Kinds 1 to 7 take slots 6 to 12,
// kind 9 takes slot 13 and kind 10 takes slot 14. Other non-zero kinds make no sound.
void unitMoveSound(UnitRecord* unit) {
    if (!unit) return;
    unit->soundWord = 0;
    if (!soundOn()) return;
    const float* p = unit->worldPos;
    if (unit->kind != 0) {
        int32_t slot = -1;
        if (unit->kind >= 1 && unit->kind <= 7) slot = unit->kind + 5;
        else if (unit->kind == 9) slot = 13;
        else if (unit->kind == 10) slot = 14;
        if (slot >= 0) unit->soundWord = int32_t(playSample3D(slot, p[0], p[1], p[2]));
        return;
    }
    if (unit->animDuration == 500) return;
    // Footsteps by weight: "Move" under 20 t, "Mech0" to "Mech4" up to 100 t
    // and above.
    const int32_t footstep = std::clamp(int32_t((float(unit->tonnage) - 3.79f) * 0.0617283950617284f), 0, 5);
    const float* t = unit->animTarget;
    // The first step sounds halfway between the start and the target, and the later ones sound at
    // the target.
    const float m[3] = {(p[0] + t[0]) * 0.5f, (p[1] + t[1]) * 0.5f, (p[2] + t[2]) * 0.5f};
    const int32_t now = interfaceState.frameClock;
    auto step = [&](int32_t after, const float* at) { queueDelayedSound(footstep, now + after, at[0], at[1], at[2]); };
    // Animations 1 and 2 queue three steps, 3 and 4 queue two, and 5 queues three. Other
    // animations queue none.
    switch (unit->animSlot) {
    case 1:
    case 2:
        step(396, m);
        step(1155, t);
        step(1485, t);
        break;
    case 3:
    case 4:
        step(330, m);
        step(990, t);
        break;
    case 5:
        step(330, m);
        step(990, t);
        step(1320, t);
        break;
    default: break;
    }
}

// Any sample that fails to load is fatal.
void loadStaticSounds() {
    if (!soundOn()) return;
    // The end of an earlier game of this run muted the output.
    audioSetOutputVolume(100);
    for (int32_t slot = 0; slot < int32_t(std::size(kStaticSounds)); ++slot) {
        const StaticSound& sound = kStaticSounds[slot];
        char error[200] = "";
        if (!loadSample(sound.name, error, slot, sound.loop, sound.placed, sound.plays))
            fatalError("Error at Sound!!!", error);
    }
}

// getSample takes the first free slot, while loadStaticSounds writes its fixed slots whatever they
// hold. The static table must therefore be loaded first for the two not to share a slot. Ambient
// sounds with no positive minInterval loop from their hex, and the others are scheduled.
void initStaticSounds() {
    if (!soundOn()) return;
    AmbientSoundState& ambient = ambientSoundState;
    for (int32_t i = 0; i < std::min(ambient.count, kMaxAmbientSounds); ++i) {
        AmbientSound& sound = ambient.sounds[i];
        char error[200] = "";
        const bool loop = sound.minInterval <= 0;
        sound.slot = getSample(sound.sampleName, error, loop, true, 10);
        if (sound.slot < 0) fatalError("Error at Static-Sound!!!", error);
        if (loop) playAtHex(sound.slot, sound.x, sound.y);
        else sound.nextDue = nextAmbientDue(sound, interfaceState.frameClock);
    }
}

void loadDemoSounds() {
    if (!soundOn()) return;
    for (int32_t i = 0; i < sequenceState.count; ++i) {
        SequenceEvent& event = sequenceState.events[i];
        int32_t type = 0;
        // The event's type sits in bytes 4 to 7 and is copied out with memcpy, so the record needs
        // no alignment.
        std::memcpy(&type, event.bytes + 4, sizeof type);
        if (type != kSequenceSampleType) continue;
        // The name in the record may lack its end: at most 79 bytes.
        char name[kSampleSlotNameSize] = {};
        std::memcpy(name, event.bytes + kSequenceSampleNameOffset, sizeof name - 1);
        char error[200] = "";
        const int32_t slot = getSample(name, error, false, true, 10);
        if (slot < 0) fatalError("Error at Demo-Sound!!!", error);
        // The resolved slot is written into bytes 8 to 11 of the event for its later playback.
        std::memcpy(event.bytes + 8, &slot, sizeof slot);
    }
}

void installSoundCalls() {
    SoundCalls& calls = soundCalls;
    calls.unitMoveSound = unitMoveSound;
    // Wrapped so that the returned channel is dropped.
    calls.playSample3D = [](int32_t slot, float x, float y, float z) { playSample3D(slot, x, y, z); };
    calls.loadDemoSounds = loadDemoSounds;
}
