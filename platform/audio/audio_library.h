#pragma once
// The audio library the game's sound goes through: samples played as
// channels placed in the 3D world (x and y across the map, z up), streamed
// music titles and module music, over OpenAL Soft, libsndfile and
// libopenmpt. Channel ids are 32-bit, 0 meaning none, never below 500; an id
// that names no live play is ignored. Everything but the end notices runs on
// the game thread; the notices run on the layer's own thread.

#include <cstddef>
#include <cstdint>

// The interface version the game checks for.
constexpr uint32_t kAudioLibraryVersion = 0x70001;

constexpr uint32_t kSampleLoop = 4;
constexpr uint32_t kSample3D = 8;
constexpr uint32_t kSampleReplaceQuietest = 0x10000;

uint32_t audioVersion();
// The default output device (device -1), or with loopback a device that
// renders only when asked (tests). False when none can be opened.
bool audioStartDevice(int32_t device, int32_t frequency, bool loopback = false);
void audioStartOutput();
// Listener vectors; a null pointer leaves that vector as it is.
void audioSetListener(const float* position, const float* velocity, const float* front, const float* top);
// Distance factor, roll-off and Doppler factor.
void audioSet3DFactors(float distance, float rollOff, float doppler);
// Volumes 0 to 100 of module music, samples and streams.
void audioSetGlobalVolumes(int32_t music, int32_t samples, int32_t streams);
// An environment preset (0: a generic reverb); the other values are kept.
void audioSetEnvironment(int32_t preset);

// A WAV, OGG or MP3 sample from memory, at most maxPlays plays at once; a 3D
// sample is mixed down to mono. 0 when it cannot be read.
uint32_t audioLoadSample(const uint8_t* data, std::size_t length, int32_t maxPlays, uint32_t flags);
struct SampleDefaults {
    int32_t volume = 100;          // 0 to 100
    float minimumDistance = 1.0f;  // full volume up to here
    float maximumDistance = 1000.0f;
};
bool audioGetSampleDefaults(uint32_t sample, SampleDefaults& defaults);
bool audioSetSampleDefaults(uint32_t sample, const SampleDefaults& defaults);
// A play at a position (a 3D sample) or without one; the channel, 0 when
// the play fails (the sample at its limit of plays, or no voice free).
uint32_t audioPlaySample3D(uint32_t sample, const float position[3]);
uint32_t audioPlaySample(uint32_t sample);
// Moves a playing channel; ignored when the id names no live play.
void moveChannel(uint32_t channel, const float position[3]);
void audioStopSample(uint32_t sample);
void audioFreeSample(uint32_t sample);

// A music title from a file, as a stream (WAV, OGG, MP1 to 3) or as module
// music (IT, XM, S3M, MTM, MOD, UMX, MO3); 0 when it cannot be played.
uint32_t audioOpenStream(const char* path);
uint32_t audioLoadModule(const char* path);
// Called on the layer's thread each time the title reaches its end.
void audioSetEndNotice(uint32_t channel, void (*notice)());
void audioPlayStream(uint32_t stream, bool loop);
void audioPlayModule(uint32_t module);
// Stops and releases a title or a sample's play.
void audioStopChannel(uint32_t channel);
// Slides frequency (Hz, -1 kept) and volume (0 to 100, -1 kept) over ms.
void audioSlideAttributes(uint32_t channel, int32_t frequency, int32_t volume, int32_t milliseconds);
void audioSetOutputVolume(int32_t volume);
// The last failure: 0 none, 1 no device, 2 bad data, 3 no free play.
int32_t audioErrorCode();
void audioRelease();

// Loopback devices (tests): renders frames of interleaved stereo floats.
void audioRenderLoopback(float* out, int32_t frames);
