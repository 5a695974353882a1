// Starting and releasing sound, and the music: titles of the player's
// folder, one after another in random order. The end of a title is heard on
// the audio layer's thread; what follows is done on the game thread.

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/audio/audio_library.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/random.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/game_modes.h"
#include "rules/rules.h"
#include "rules/rules_state.h"

SoundHooks soundHooks;

namespace {

void logLine(const std::string& text) { writeLog((text + "\n").c_str()); }

// Runs work on the game thread through its event queue, which the launcher
// and the game loop both pump.
template <typename Work>
void onGameThread(Work work) {
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, work, Qt::QueuedConnection);
}

}  // namespace

void stopMusicChannel() {
    SoundState& sound = soundState;
    if (sound.musicModule) audioStopChannel(sound.musicModule);
    else if (sound.musicStream) audioStopChannel(sound.musicStream);
    sound.musicModule = sound.musicStream = 0;
}

bool initSound() {
    logLine("Checke Bass Version");
    if (audioVersion() != kAudioLibraryVersion) {
        showMessageBox("BASS version 1.7 was not loaded", "Music error!");
        return false;
    }
    logLine("init Sound, versuche Zugriff auf Sound-Device zu bekommen");
    if (!audioStartDevice(-1, 44100, soundHooks.loopbackDevice)) {
        showMessageBox("Can't initialize device", "Music error!");
        return false;
    }
    logLine("bass start");
    audioStartOutput();
    logLine("setze 3d position");
    const float origin[3] = {0, 0, 0}, front[3] = {0, 1, 0}, top[3] = {0, 0, 1};
    audioSetListener(origin, origin, front, top);
    logLine("setze 3d Parameter");
    audioSet3DFactors(1.0f, 1.2f, 0.0f);
    logLine("setze lautst\xe4rke");
    audioSetGlobalVolumes(50, 100, 60);
    logLine("setze Sound-Enviroment");
    audioSetEnvironment(0);
    for (SampleSlot& slot : soundState.samples) slot.handle = 0;
    for (DelayedSound& entry : soundState.delayed) entry.slot = -1;
    logLine("Sound-Init war ok");
    return true;
}

bool LoadMusi(const char* path) {
    logLine("LoadMusi in");
    SoundState& sound = soundState;
    sound.musicStream = sound.musicModule = 0;
    if (displaySettings.soundOff) {
        logLine("LoadMusi done");
        return true;
    }
    // Paths come with backslashes and any case of letters.
    const std::string file = resolvePathNoCase(path);
    logLine("versuche Stream zu spielen");
    sound.musicStream = audioOpenStream(file.c_str());
    if (sound.musicStream) {
        logLine("hat geklappt -> lasse mich benachrichtigen, wenn der Stream zu Ende ist...");
        audioSetEndNotice(sound.musicStream, musicEnded);
    } else {
        logLine("versuche Mod zu spielen");
        sound.musicModule = audioLoadModule(file.c_str());
        if (!sound.musicModule) {
            logLine("hat auch nicht geklappt");
            showMessageBox("Can't play the file", "Music error!");
            return false;
        }
        logLine("hat geklappt -> lasse mich benachrichtigen, wenn das Mod zu Ende ist...");
        audioSetEndNotice(sound.musicModule, musicEnded);
    }
    logLine("starte das Abspielen...");
    if (sound.musicStream) audioPlayStream(sound.musicStream, true);
    else audioPlayModule(sound.musicModule);
    logLine("LoadMusi done");
    return true;
}

void musicEnded() {
    // On the audio layer's thread: only the draw is made here, with this
    // thread's own generator, so the game's dice are not touched.
    const DisplaySettings& settings = displaySettings;
    const int32_t count = settings.musicFileCount;
    if (count <= 0) {
        onGameThread([] { logLine("Musik zu Ende"); });
        return;
    }
    const int32_t pick = gameRand() % std::min(count, kMusicFileCount);
    const std::string path = std::string(settings.musicFolder) + settings.musicFiles[pick];
    onGameThread([path] {
        logLine("Musik zu Ende");
        logLine("Stoppe den Channel");
        stopMusicChannel();
        logLine("W\xe4hlen neues Lieb");
        const uint8_t* options = seatState.optionFlags;
        if (!options[kOptSoundOn] || !options[kOptMusicOn] || phaseState.GameMode == kModeScriptedSequence) return;
        logLine("und lade es");
        if (LoadMusi(path.c_str()) && soundHooks.showMusicTitle) soundHooks.showMusicTitle(path.c_str());
    });
}

void freeMusi() {
    SoundState& sound = soundState;
    const uint32_t title = sound.musicStream ? sound.musicStream : sound.musicModule;
    audioSlideAttributes(title, -1, 0, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    audioSlideAttributes(title, 1000, -1, 500);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    audioSetOutputVolume(0);
    for (SampleSlot& slot : sound.samples) {
        if (!slot.handle) continue;
        audioStopSample(slot.handle);
        audioFreeSample(slot.handle);
        // A freed sample is no longer the slot's.
        slot.handle = 0;
    }
}

void closeSound() {
    stopMusicChannel();
    audioRelease();
}
