/*
 * Plays sound through OpenAL, with all state in one static Layer. Samples are decoded from memory
 * by libsndfile into one buffer each and played on a fixed pool of voices. Stream files and
 * libopenmpt modules become titles, which a background thread keeps fed through a small ring of
 * queued buffers. titlesLock is shared by the game's calls and that thread. audioStartDevice must
 * come first, then audioStartOutput starts the feeding; audioRelease stops the thread before it
 * destroys anything. Titles and played samples draw channel ids from one counter, so one number
 * names either kind.
 */
#include "platform/audio/audio_library.h"
#include "platform/files.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>
#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Sources made once at device start: no more than this many samples sound at the same time.
constexpr int32_t kVoiceCount = 64;
// Channel ids start here and wrap back to here, so a number below it never names a channel and 0
// can mark a free voice.
constexpr uint32_t kFirstChannel = 500;
// Each title keeps this many buffers of kStreamFrames queued. At 44100 Hz one buffer lasts 4096 /
// 44100 ≈ 93 ms, so about 370 ms is queued, well ahead of the feeder's 10 ms pause.
constexpr int32_t kStreamBuffers = 4;
constexpr int32_t kStreamFrames = 4096;
// Modules are always rendered at this rate, and a Title's rate defaults to it.
constexpr int32_t kModuleRate = 44100;

// The last failure, kept in layer().error for audioErrorCode. A later success does not clear it.
enum Error : int32_t { errorNone = 0, errorDevice = 1, errorData = 2, errorNoPlay = 3 };

// One decoded sound in one OpenAL buffer. maxPlays caps how many voices may play it at once, and
// is at least 1. The defaults give the volume and distances applied when it is played.
struct Sample {
    ALuint buffer = 0;
    int32_t maxPlays = 1;
    uint32_t flags = 0;
    SampleDefaults defaults;
};

// One pooled source. The sample handle stays set after the voice is freed, and audioFreeSample
// uses it to detach a stale buffer.
struct Voice {
    ALuint source = 0;
    uint32_t channel = 0;   // 0 while free
    uint32_t sample = 0;
};

// A linear ramp of gain and pitch that starts at start and lasts milliseconds, applied by
// applySlide.
struct Slide {
    Clock::time_point start;
    float milliseconds = 0;
    float fromGain = 1, toGain = 1;
    float fromPitch = 1, toPitch = 1;
};

// A streamed sound that reads either from a libsndfile file or from an openmpt module. startTitle
// sets playing once data is queued, and finished is set when the data ends with no loop.
struct Title {
    ALuint source = 0;
    ALuint buffers[kStreamBuffers] = {};
    SNDFILE* file = nullptr;
    openmpt_module* module = nullptr;
    std::vector<uint8_t> moduleBytes;
    int32_t channels = 2;
    int32_t rate = kModuleRate;
    bool loop = false;
    bool playing = false;
    bool finished = false;
    float gain = 1.0f;
    // Called by the feeder at each end of the data, so a looping title calls it on every lap.
    void (*notice)() = nullptr;
    bool sliding = false;
    Slide slide;
};

// Entry points of the EFX extension. effect and slot are nonzero only when all six were found, and
// that is how the rest of the file tests for reverb.
struct Efx {
    LPALGENEFFECTS genEffects = nullptr;
    LPALEFFECTI effecti = nullptr;
    LPALEFFECTF effectf = nullptr;
    LPALEFFECTFV effectfv = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI slotEffect = nullptr;
    ALuint effect = 0;
    ALuint slot = 0;
};

struct Layer {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Set only for a loopback device, and used by audioRenderLoopback.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::map<uint32_t, Sample> samples;
    // Sample handles start at 1 and only grow, so 0 can report failure and a freed handle is not
    // reused.
    uint32_t nextSample = 1;
    std::vector<Voice> voices;
    uint32_t nextChannel = kFirstChannel;
    float rollOff = 1.0f;
    // Fractions from 0 to 1, made from percentages.
    float sampleVolume = 1.0f, streamVolume = 1.0f, musicVolume = 1.0f;
    // The listener position is kept here so voiceFor can measure distances without querying
    // OpenAL.
    float listener[3] = {0, 0, 0};
    Efx efx;
    int32_t error = errorNone;
    // Guards titles against the feeder thread. audioRenderLoopback takes it too, so no buffers are
    // queued during a render.
    std::mutex titlesLock;
    std::map<uint32_t, Title> titles;
    std::thread feeder;
    std::atomic<bool> feeding{false};
    // A program that ends with the layer still running (a fatal error)
    // stops its thread rather than abort on it.
    ~Layer() {
        feeding = false;
        if (feeder.joinable()) feeder.join();
    }
};

// A function-local static: built on first use and destroyed at exit, where ~Layer joins the
// feeder.
Layer& layer() {
    static Layer state;
    return state;
}

// Wraps on overflow: once 4294967295 has been handed out, the counter reads 0, which is below 500,
// so it restarts at 500.
uint32_t newChannelId() {
    Layer& l = layer();
    const uint32_t id = l.nextChannel++;
    if (l.nextChannel < kFirstChannel) l.nextChannel = kFirstChannel;
    return id;
}

// A paused source counts as playing, so a paused voice is not taken as free.
bool playing(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// ---- Decoding from memory through libsndfile ----

struct MemoryFile {
    // A read cursor over the caller's bytes for libsndfile's virtual I/O. The bytes must outlive
    // the SNDFILE.
    const uint8_t* data;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t memoryLength(void* user) { return static_cast<MemoryFile*>(user)->size; }
// Clamps the new position to the range from 0 to size. With size 100 and position 90, SEEK_CUR by
// +20 gives 100.
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->position : f->size;
    f->position = std::clamp<sf_count_t>(base + offset, 0, f->size);
    return f->position;
}
// Returns fewer bytes near the end and 0 past it. With size 100, position 90 and a count of 20, it
// reads 10.
sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, f->size - f->position));
    std::memcpy(out, f->data + f->position, std::size_t(n));
    f->position += n;
    return n;
}
// Opened for reading only, so writes take nothing.
sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Frames read as floats and turned into 16 bits, clipped. Float files are
// read so rather than scaled by libsndfile, which would scan the whole file
// for its peak on opening and bring a quiet title up to full scale.
sf_count_t readFrames(SNDFILE* file, int16_t* out, sf_count_t frames, int32_t channels) {
    // One interleaved float per channel per frame. Values are clamped, then scaled: 1.0 gives
    // 32767 and 0.5 gives lrint(16383.5) = 16384.
    std::vector<float> samples(std::size_t(frames) * std::size_t(channels));
    const sf_count_t read = sf_readf_float(file, samples.data(), frames);
    // A negative read counts as zero frames, so nothing is written.
    for (std::size_t i = 0; i < std::size_t(std::max<sf_count_t>(read, 0)) * std::size_t(channels); ++i)
        out[i] = int16_t(std::lrint(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return read;
}

// The whole sound as 16-bit frames; a 3D sample mixed down to mono.
bool decode(const uint8_t* data, std::size_t length, bool mono, std::vector<int16_t>& pcm, int32_t& channels,
            int32_t& rate) {
    MemoryFile memory{data, sf_count_t(length), 0};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file) return false;
    // The whole sound is read at once, sized by the frame count in the header.
    std::vector<int16_t> frames(std::size_t(info.frames) * std::size_t(info.channels));
    const sf_count_t read = readFrames(file, frames.data(), info.frames, info.channels);
    sf_close(file);
    // An empty or unreadable file, or no channels, fails the load.
    if (read <= 0 || info.channels <= 0) return false;
    frames.resize(std::size_t(read) * std::size_t(info.channels));
    rate = info.samplerate;
    // Mono and stereo are kept as they are, unless a 3D sample needs stereo mixed down.
    if (info.channels <= 2 && !(mono && info.channels == 2)) {
        channels = info.channels;
        pcm = std::move(frames);
        return true;
    }
    // Mixed down: OpenAL places only mono sounds in the world.
    channels = mono ? 1 : 2;
    pcm.assign(std::size_t(read) * std::size_t(channels), 0);
    for (sf_count_t frame = 0; frame < read; ++frame) {
        const int16_t* in = &frames[std::size_t(frame) * std::size_t(info.channels)];
        if (mono) {
            int32_t sum = 0;
            for (int32_t c = 0; c < info.channels; ++c) sum += in[c];
            // The average over all channels, summed in 32 bits so the sum cannot overflow. Stereo
            // 1000 and -200 gives 400.
            pcm[std::size_t(frame)] = int16_t(sum / info.channels);
        } else {
            pcm[std::size_t(frame) * 2] = in[0];
            pcm[std::size_t(frame) * 2 + 1] = in[1];
        }
    }
    return true;
}

// ---- Titles ----

bool isRegularFile(const char* path) {
    // The error_code overload returns false for a missing path instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Fills one buffer of a title; false at the end of its data.
bool fill(Title& title, ALuint buffer) {
    // Modules are always rendered as interleaved stereo. The byte count is frames × channels × 2,
    // so a full stereo buffer is 4096 × 2 × 2 = 16384 bytes.
    std::vector<int16_t> pcm(std::size_t(kStreamFrames) * std::size_t(title.channels));
    sf_count_t frames = 0;
    if (title.file) {
        frames = readFrames(title.file, pcm.data(), kStreamFrames, title.channels);
    } else if (title.module) {
        frames = sf_count_t(openmpt_module_read_interleaved_stereo(title.module, kModuleRate, kStreamFrames, pcm.data()));
    }
    // Zero frames or an error mean the end of the data, and the buffer is left untouched.
    if (frames <= 0) return false;
    alBufferData(buffer, title.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 ALsizei(frames * title.channels * sf_count_t(sizeof(int16_t))), title.rate);
    return true;
}

void rewind(Title& title) {
    if (title.file) sf_seek(title.file, 0, SEEK_SET);
    if (title.module) openmpt_module_set_position_seconds(title.module, 0.0);
}

// Stops the source and unbinds its buffers before deleting, because OpenAL refuses to delete
// buffers still queued on a source. Callers hold titlesLock.
void releaseTitle(Title& title) {
    alSourceStop(title.source);
    alSourcei(title.source, AL_BUFFER, 0);
    alDeleteSources(1, &title.source);
    alDeleteBuffers(kStreamBuffers, title.buffers);
    if (title.file) sf_close(title.file);
    if (title.module) openmpt_module_destroy(title.module);
}

// f is the elapsed fraction, from 0 to 1. For a 500 ms slide of gain from 1 to 0.2, after 250 ms f
// = 0.5 and the gain is 0.6. A zero length jumps straight to the end, and pitch never goes below
// 0.01.
void applySlide(Title& title) {
    if (!title.sliding) return;
    const Slide& s = title.slide;
    const float elapsed = std::chrono::duration<float, std::milli>(Clock::now() - s.start).count();
    const float f = s.milliseconds > 0 ? std::min(elapsed / s.milliseconds, 1.0f) : 1.0f;
    title.gain = s.fromGain + (s.toGain - s.fromGain) * f;
    alSourcef(title.source, AL_PITCH, std::max(0.01f, s.fromPitch + (s.toPitch - s.fromPitch) * f));
    if (f >= 1.0f) title.sliding = false;
}

// The layer's thread: keeps every playing title fed and tells its notice
// when a title reaches its end.
void feed() {
    // Runs until feeding is cleared. Each pass holds titlesLock while it updates titles, then
    // pauses 10 ms.
    Layer& l = layer();
    while (l.feeding) {
        std::vector<void (*)()> notices;
        {
            std::lock_guard<std::mutex> guard(l.titlesLock);
            alcMakeContextCurrent(l.context);
            for (auto& [id, title] : l.titles) {
                if (!title.playing) continue;
                applySlide(title);
                // Modules follow the music volume and files the stream volume. The gain is set on
                // every pass, so audioSetGlobalVolumes reaches a playing title within one pass.
                const float volume = title.module ? l.musicVolume : l.streamVolume;
                alSourcef(title.source, AL_GAIN, title.gain * volume);
                ALint processed = 0;
                alGetSourcei(title.source, AL_BUFFERS_PROCESSED, &processed);
                // Each processed buffer is refilled and queued again. At the end of the data a
                // looping title rewinds and refills the same buffer; any other title is marked
                // finished, and what is still queued plays out.
                while (processed-- > 0 && !title.finished) {
                    ALuint buffer = 0;
                    alSourceUnqueueBuffers(title.source, 1, &buffer);
                    bool filled = fill(title, buffer);
                    if (!filled) {
                        if (title.notice) notices.push_back(title.notice);
                        if (title.loop) {
                            rewind(title);
                            filled = fill(title, buffer);
                        }
                    }
                    if (filled) alSourceQueueBuffers(title.source, 1, &buffer);
                    else title.finished = true;
                }
                // A source that ran dry stops on its own, so it is restarted while data remains.
                if (!title.finished && !playing(title.source)) alSourcePlay(title.source);
            }
        }
        // Notices run after the lock is released, so a notice may call functions that take
        // titlesLock, such as audioStopChannel.
        for (void (*notice)() : notices) notice();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The source sits at the listener, relative to it and with a rolloff of 0, so distance never
// quiets a title. Without a context the result is 0.
uint32_t addTitle(Title title) {
    Layer& l = layer();
    if (!l.context) return 0;
    alGenSources(1, &title.source);
    alGenBuffers(kStreamBuffers, title.buffers);
    alSourcei(title.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(title.source, AL_POSITION, 0, 0, 0);
    alSourcef(title.source, AL_ROLLOFF_FACTOR, 0);
    const uint32_t id = newChannelId();
    std::lock_guard<std::mutex> guard(l.titlesLock);
    l.titles[id] = std::move(title);
    return id;
}

// On any missing entry point efx is reset to empty, which leaves reverb off.
void startEfx() {
    Layer& l = layer();
    Efx& efx = l.efx;
    if (!alcIsExtensionPresent(l.device, "ALC_EXT_EFX")) return;
    efx.genEffects = reinterpret_cast<LPALGENEFFECTS>(alGetProcAddress("alGenEffects"));
    efx.effecti = reinterpret_cast<LPALEFFECTI>(alGetProcAddress("alEffecti"));
    efx.effectf = reinterpret_cast<LPALEFFECTF>(alGetProcAddress("alEffectf"));
    efx.effectfv = reinterpret_cast<LPALEFFECTFV>(alGetProcAddress("alEffectfv"));
    efx.genSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(alGetProcAddress("alGenAuxiliaryEffectSlots"));
    efx.slotEffect = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
    if (!efx.genEffects || !efx.effecti || !efx.effectf || !efx.effectfv || !efx.genSlots || !efx.slotEffect) {
        efx = Efx{};
        return;
    }
    efx.genEffects(1, &efx.effect);
    efx.genSlots(1, &efx.slot);
}

}  // namespace

uint32_t audioVersion() { return kAudioLibraryVersion; }

// The first argument is unused, and a second call returns true once a device is open. A loopback
// device renders float stereo at frequency for audioRenderLoopback instead of playing on hardware.
// On failure, whatever was opened is closed and errorDevice is set.
bool audioStartDevice(int32_t, int32_t frequency, bool loopback) {
    Layer& l = layer();
    if (l.device) return true;
    if (loopback) {
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        l.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        l.device = openLoopback ? openLoopback(nullptr) : nullptr;
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, frequency, 0};
        l.context = l.device ? alcCreateContext(l.device, attributes) : nullptr;
    } else {
        l.device = alcOpenDevice(nullptr);
        const ALCint attributes[] = {ALC_FREQUENCY, frequency, 0};
        l.context = l.device ? alcCreateContext(l.device, attributes) : nullptr;
    }
    if (!l.context || !alcMakeContextCurrent(l.context)) {
        if (l.context) alcDestroyContext(l.context);
        if (l.device) alcCloseDevice(l.device);
        l.context = nullptr;
        l.device = nullptr;
        l.error = errorDevice;
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // The voice pool exists only while a device is open.
    l.voices.resize(kVoiceCount);
    for (Voice& voice : l.voices) alGenSources(1, &voice.source);
    startEfx();
    return true;
}

// Needs a started device, and does nothing while the thread is already running.
void audioStartOutput() {
    Layer& l = layer();
    if (!l.context || l.feeding) return;
    l.feeding = true;
    l.feeder = std::thread(feed);
}

// A null argument leaves that part unchanged. The orientation is read back first, so giving only
// front keeps the old up vector.
void audioSetListener(const float* position, const float* velocity, const float* front, const float* top) {
    Layer& l = layer();
    if (!l.context) return;
    if (position) {
        std::copy(position, position + 3, l.listener);
        alListener3f(AL_POSITION, position[0], position[1], position[2]);
    }
    if (velocity) alListener3f(AL_VELOCITY, velocity[0], velocity[1], velocity[2]);
    if (front || top) {
        ALfloat orientation[6] = {0, 1, 0, 0, 0, 1};
        alGetListenerfv(AL_ORIENTATION, orientation);
        if (front) std::copy(front, front + 3, orientation);
        if (top) std::copy(top, top + 3, orientation + 3);
        alListenerfv(AL_ORIENTATION, orientation);
    }
}

// The first argument is unused. The rollOff reaches only placed samples started afterwards.
void audioSet3DFactors(float, float rollOff, float doppler) {
    Layer& l = layer();
    l.rollOff = rollOff;
    if (l.context) alDopplerFactor(doppler);
}

// Percentages: 50 becomes 0.5. Samples take the new value at their next play, titles at the
// feeder's next pass.
void audioSetGlobalVolumes(int32_t music, int32_t samples, int32_t streams) {
    Layer& l = layer();
    l.musicVolume = float(music) / 100.0f;
    l.sampleVolume = float(samples) / 100.0f;
    l.streamVolume = float(streams) / 100.0f;
}

// Only preset 0 is handled: it loads the generic reverb preset into the effect and attaches it to
// the shared slot. Other presets, or no EFX, do nothing.
void audioSetEnvironment(int32_t preset) {
    Efx& efx = layer().efx;
    if (!efx.effect || preset != 0) return;
    const EFXEAXREVERBPROPERTIES generic = EFX_REVERB_PRESET_GENERIC;
    efx.effecti(efx.effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    efx.effectf(efx.effect, AL_REVERB_DENSITY, generic.flDensity);
    efx.effectf(efx.effect, AL_REVERB_DIFFUSION, generic.flDiffusion);
    efx.effectf(efx.effect, AL_REVERB_GAIN, generic.flGain);
    efx.effectf(efx.effect, AL_REVERB_GAINHF, generic.flGainHF);
    efx.effectf(efx.effect, AL_REVERB_DECAY_TIME, generic.flDecayTime);
    efx.effectf(efx.effect, AL_REVERB_DECAY_HFRATIO, generic.flDecayHFRatio);
    efx.effectf(efx.effect, AL_REVERB_REFLECTIONS_GAIN, generic.flReflectionsGain);
    efx.effectf(efx.effect, AL_REVERB_REFLECTIONS_DELAY, generic.flReflectionsDelay);
    efx.effectf(efx.effect, AL_REVERB_LATE_REVERB_GAIN, generic.flLateReverbGain);
    efx.effectf(efx.effect, AL_REVERB_LATE_REVERB_DELAY, generic.flLateReverbDelay);
    efx.effectf(efx.effect, AL_REVERB_AIR_ABSORPTION_GAINHF, generic.flAirAbsorptionGainHF);
    efx.effectf(efx.effect, AL_REVERB_ROOM_ROLLOFF_FACTOR, generic.flRoomRolloffFactor);
    efx.effecti(efx.effect, AL_REVERB_DECAY_HFLIMIT, generic.iDecayHFLimit);
    efx.slotEffect(efx.slot, AL_EFFECTSLOT_EFFECT, ALint(efx.effect));
}

// The 3D flag selects the mono mixdown. A failure sets errorData when a context exists and
// errorDevice otherwise, and returns 0.
uint32_t audioLoadSample(const uint8_t* data, std::size_t length, int32_t maxPlays, uint32_t flags) {
    Layer& l = layer();
    std::vector<int16_t> pcm;
    int32_t channels = 0, rate = 0;
    if (!l.context || !decode(data, length, (flags & kSample3D) != 0, pcm, channels, rate)) {
        l.error = l.context ? errorData : errorDevice;
        return 0;
    }
    Sample sample;
    alGenBuffers(1, &sample.buffer);
    alBufferData(sample.buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 ALsizei(pcm.size() * sizeof(int16_t)), rate);
    sample.maxPlays = std::max(maxPlays, 1);
    sample.flags = flags;
    const uint32_t handle = l.nextSample++;
    l.samples[handle] = sample;
    return handle;
}

// False for an unknown handle, which leaves defaults untouched.
bool audioGetSampleDefaults(uint32_t handle, SampleDefaults& defaults) {
    const auto found = layer().samples.find(handle);
    if (found == layer().samples.end()) return false;
    defaults = found->second.defaults;
    return true;
}

// The new defaults apply from the next play, not to voices already sounding.
bool audioSetSampleDefaults(uint32_t handle, const SampleDefaults& defaults) {
    const auto found = layer().samples.find(handle);
    if (found == layer().samples.end()) return false;
    found->second.defaults = defaults;
    return true;
}

namespace {

// Measured from the kept listener position.
float distanceToListener(ALuint source) {
    ALfloat p[3] = {};
    alGetSourcefv(source, AL_POSITION, p);
    const float* l = layer().listener;
    return std::hypot(p[0] - l[0], p[1] - l[1], p[2] - l[2]);
}

// The first pass frees every voice whose source has stopped, counts this sample's live voices and
// finds the farthest of them. At the cap, only a 3D sample flagged to replace takes over that
// farthest voice: with maxPlays 2 and live voices at 10 and 30, the one at 30 is stopped and
// reused. Otherwise the first free voice is taken, or null when all 64 are busy.
Voice* voiceFor(uint32_t handle, const Sample& sample) {
    Layer& l = layer();
    int32_t live = 0;
    Voice* quietest = nullptr;
    for (Voice& voice : l.voices) {
        if (voice.channel == 0 || !playing(voice.source)) {
            voice.channel = 0;
            continue;
        }
        if (voice.sample != handle) continue;
        ++live;
        if (!quietest || distanceToListener(voice.source) > distanceToListener(quietest->source)) quietest = &voice;
    }
    // maxPlays is at least 1, so reaching it means quietest is set.
    if (live >= sample.maxPlays) {
        const bool replace = (sample.flags & kSample3D) && (sample.flags & kSampleReplaceQuietest);
        if (!replace) return nullptr;
        alSourceStop(quietest->source);
        return quietest;
    }
    for (Voice& voice : l.voices)
        if (voice.channel == 0) return &voice;
    return nullptr;
}

// A sample counts as placed only when it is 3D and a position is given. Any other sample sits at
// the listener with a rolloff of 0. Its gain is its default volume times the sample volume: 80
// with samples at 50 gives 0.4. Reverb is sent only for placed samples. Returns a new channel, or
// 0 with errorNoPlay.
uint32_t play(uint32_t handle, const float* position) {
    Layer& l = layer();
    const auto found = l.samples.find(handle);
    if (found == l.samples.end() || !l.context) {
        l.error = errorNoPlay;
        return 0;
    }
    const Sample& sample = found->second;
    Voice* voice = voiceFor(handle, sample);
    if (!voice) {
        l.error = errorNoPlay;
        return 0;
    }
    const ALuint source = voice->source;
    const bool placed = position && (sample.flags & kSample3D);
    alSourcei(source, AL_BUFFER, ALint(sample.buffer));
    alSourcei(source, AL_LOOPING, (sample.flags & kSampleLoop) ? AL_TRUE : AL_FALSE);
    alSourcei(source, AL_SOURCE_RELATIVE, placed ? AL_FALSE : AL_TRUE);
    if (placed) alSource3f(source, AL_POSITION, position[0], position[1], position[2]);
    else alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_GAIN, float(sample.defaults.volume) / 100.0f * l.sampleVolume);
    alSourcef(source, AL_REFERENCE_DISTANCE, sample.defaults.minimumDistance);
    alSourcef(source, AL_MAX_DISTANCE, sample.defaults.maximumDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, placed ? l.rollOff : 0.0f);
    if (l.efx.slot) alSource3i(source, AL_AUXILIARY_SEND_FILTER, placed ? ALint(l.efx.slot) : 0, 0, 0);
    alSourcePlay(source);
    voice->sample = handle;
    voice->channel = newChannelId();
    return voice->channel;
}

// Null for numbers below 500 and for a voice whose source has stopped. Its channel stays set until
// voiceFor frees it.
Voice* liveVoice(uint32_t channel) {
    if (channel < kFirstChannel) return nullptr;
    for (Voice& voice : layer().voices)
        if (voice.channel == channel) return playing(voice.source) ? &voice : nullptr;
    return nullptr;
}

}  // namespace

uint32_t audioPlaySample3D(uint32_t sample, const float position[3]) { return play(sample, position); }

uint32_t audioPlaySample(uint32_t sample) { return play(sample, nullptr); }

// Does nothing for titles or for voices that have ended.
void moveChannel(uint32_t channel, const float position[3]) {
    if (Voice* voice = liveVoice(channel)) alSource3f(voice->source, AL_POSITION, position[0], position[1], position[2]);
}

// Stops every voice playing this handle and frees it.
void audioStopSample(uint32_t sample) {
    for (Voice& voice : layer().voices) {
        if (voice.channel == 0 || voice.sample != sample) continue;
        alSourceStop(voice.source);
        voice.channel = 0;
    }
}

// Detaches the buffer from every voice that last held it, stopped ones included, before deleting
// the buffer.
void audioFreeSample(uint32_t handle) {
    Layer& l = layer();
    const auto found = l.samples.find(handle);
    if (found == l.samples.end()) return;
    audioStopSample(handle);
    for (Voice& voice : l.voices)
        if (voice.sample == handle) alSourcei(voice.source, AL_BUFFER, 0);
    alDeleteBuffers(1, &found->second.buffer);
    l.samples.erase(found);
}

// Decoded in pieces by the feeder, straight from the file.
uint32_t audioOpenStream(const char* path) {
    SF_INFO info{};
    // Only a regular file: a pipe or a device would block the game's thread.
    SNDFILE* file = isRegularFile(path) ? sf_open(path, SFM_READ, &info) : nullptr;
    if (!file) {
        layer().error = errorData;
        return 0;
    }
    // Only mono or stereo, the two 16-bit formats fill can queue.
    if (info.channels < 1 || info.channels > 2) {
        sf_close(file);
        layer().error = errorData;
        return 0;
    }
    Title title;
    title.file = file;
    title.channels = info.channels;
    title.rate = info.samplerate;
    return addTitle(std::move(title));
}

// The whole file is read into memory and the module is built from those bytes. It plays in stereo
// at 44100 Hz under the Title defaults.
uint32_t audioLoadModule(const char* path) {
    std::vector<uint8_t> bytes;
    if (!isRegularFile(path) || !readFileBytes(path, bytes)) {
        layer().error = errorData;
        return 0;
    }
    openmpt_module* module =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr);
    if (!module) {
        layer().error = errorData;
        return 0;
    }
    Title title;
    title.module = module;
    title.moduleBytes = std::move(bytes);
    return addTitle(std::move(title));
}

// The notice runs on the feeder thread.
void audioSetEndNotice(uint32_t channel, void (*notice)()) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.titlesLock);
    const auto found = l.titles.find(channel);
    if (found != l.titles.end()) found->second.notice = notice;
}

namespace {

// Queues up to four filled buffers. If none could be filled, the title does not start. Setting
// playing hands the title over to the feeder.
void startTitle(uint32_t id, bool loop) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.titlesLock);
    const auto found = l.titles.find(id);
    if (found == l.titles.end()) return;
    Title& title = found->second;
    title.loop = loop;
    int32_t queued = 0;
    for (ALuint buffer : title.buffers) {
        if (!fill(title, buffer)) break;
        alSourceQueueBuffers(title.source, 1, &buffer);
        ++queued;
    }
    if (queued == 0) return;
    title.playing = true;
    alSourcef(title.source, AL_GAIN, title.gain * (title.module ? l.musicVolume : l.streamVolume));
    alSourcePlay(title.source);
}

}  // namespace

void audioPlayStream(uint32_t stream, bool loop) { startTitle(stream, loop); }

void audioPlayModule(uint32_t module) { startTitle(module, false); }

// Titles are looked up first, under the lock, and a title that is found is removed for good.
// Otherwise a live voice on that channel is stopped and freed.
void audioStopChannel(uint32_t channel) {
    Layer& l = layer();
    {
        std::lock_guard<std::mutex> guard(l.titlesLock);
        const auto found = l.titles.find(channel);
        if (found != l.titles.end()) {
            releaseTitle(found->second);
            l.titles.erase(found);
            return;
        }
    }
    if (Voice* voice = liveVoice(channel)) {
        alSourceStop(voice->source);
        voice->channel = 0;
    }
}

// Affects titles only. A negative volume keeps the current gain. A positive frequency becomes a
// pitch relative to the title's rate: a file at 22050 Hz slid to 44100 reaches pitch 2.
void audioSlideAttributes(uint32_t channel, int32_t frequency, int32_t volume, int32_t milliseconds) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.titlesLock);
    const auto found = l.titles.find(channel);
    if (found == l.titles.end()) return;
    Title& title = found->second;
    ALfloat pitch = 1;
    alGetSourcef(title.source, AL_PITCH, &pitch);
    title.slide = Slide{Clock::now(), float(milliseconds), title.gain, volume >= 0 ? float(volume) / 100.0f : title.gain,
                        pitch, frequency > 0 ? float(frequency) / float(title.rate) : pitch};
    title.sliding = true;
}

// The listener's gain scales every source, titles and samples alike.
void audioSetOutputVolume(int32_t volume) {
    if (layer().context) alListenerf(AL_GAIN, float(volume) / 100.0f);
}

int32_t audioErrorCode() { return layer().error; }

// The thread is joined first, so the feeder no longer touches titles while they are released. Then
// the voices, the sample buffers, the context and the device go. Sample handles keep counting up
// afterwards.
void audioRelease() {
    Layer& l = layer();
    l.feeding = false;
    if (l.feeder.joinable()) l.feeder.join();
    if (!l.context) return;
    for (auto& [id, title] : l.titles) releaseTitle(title);
    l.titles.clear();
    for (Voice& voice : l.voices) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        alDeleteSources(1, &voice.source);
    }
    l.voices.clear();
    for (auto& [handle, sample] : l.samples) alDeleteBuffers(1, &sample.buffer);
    l.samples.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(l.context);
    alcCloseDevice(l.device);
    l.context = nullptr;
    l.device = nullptr;
    l.efx = Efx{};
}

// out must hold frames × 2 floats, because the loopback device was opened as float stereo.
void audioRenderLoopback(float* out, int32_t frames) {
    Layer& l = layer();
    if (!l.renderSamples || !l.device) return;
    std::lock_guard<std::mutex> guard(l.titlesLock);
    l.renderSamples(l.device, out, frames);
}
