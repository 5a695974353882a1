// DATA\Sounds.dat: the samples the game loads into its fixed sample slots,
// synthesised from tones, noise and envelopes into mono 16-bit WAV files (the
// 3D sound library places only mono samples) and stored through the
// resource editor's sound import under the names the game asks for.
// Looping samples end where they begin, so they repeat without a click.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/tool/content_build.h"
#include "content/tool/texture_content.h"
#include "platform/files.h"
#include "platform/random.h"
#include "vedozerev/vedozerev.h"

namespace {

// Every duration passes through this rate, and wavFile writes the same rate into the header.
constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;
// Looping sounds are made this much longer, and looped() blends that extra tail into the head. At
// 22050 Hz that is 1102 samples.
constexpr double kLoopCrossfade = 0.05;  // seconds
// Peak levels as fractions of full scale; each Sample passes one to wavFile.
constexpr double kLoud = 0.8;
constexpr double kEngine = 0.35;
constexpr double kBackground = 0.5;

using Signal = std::vector<double>;

// Truncates toward zero: 0.05 s gives 1102 samples, not 1102.5.
std::size_t samplesOf(double seconds) { return static_cast<std::size_t>(seconds * kSampleRate); }

double timeOf(std::size_t sample) { return static_cast<double>(sample) / kSampleRate; }

// White noise -1 to 1 from our generator, seeded per sample so that every
// sound is the same whatever was made before it.
Signal noise(double seconds, uint32_t seed) {
    // Reseeds the shared game generator on every call. Callers that draw their own random values
    // in between (fire, applause) still repeat exactly, because each noise call sets a fixed state
    // and they run in a fixed order.
    gameSrand(seed);
    Signal out(samplesOf(seconds));
    // Maps gameRand's 0..kGameRandMax onto -1..1.
    for (double& value : out) value = gameRand() * (2.0 / kGameRandMax) - 1.0;
    return out;
}

// One-pole low pass with the given corner frequency.
Signal lowPass(Signal in, double corner) {
    // At a corner of 2000 Hz, a = 1 - exp(-2π·2000/22050) ≈ 0.43, so each output moves 43% of the
    // way toward its input.
    const double a = 1.0 - std::exp(-2.0 * kPi * corner / kSampleRate);
    double state = 0.0;
    // The state starts at 0, so the output begins at zero and rises toward the input.
    for (double& value : in) value = state += a * (value - state);
    return in;
}

Signal highPass(const Signal& in, double corner) {
    Signal low = lowPass(in, corner);
    // The input minus its low-passed copy leaves what lies above the corner.
    for (std::size_t i = 0; i < low.size(); ++i) low[i] = in[i] - low[i];
    return low;
}

// A tone whose frequency glides exponentially from `from` to `to`.
Signal sweep(double seconds, double from, double to, int harmonics = 1) {
    Signal out(samplesOf(seconds));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The frequency moves geometrically: halfway through a sweep from 100 to 400 Hz it is 200
        // Hz. `from` must not be zero.
        const double frequency = from * std::pow(to / from, timeOf(i) / seconds);
        // The phase is accumulated rather than computed as sin(2πft), so the wave stays continuous
        // while the frequency changes.
        phase += 2.0 * kPi * frequency / kSampleRate;
        double value = 0.0;
        // Harmonic h has amplitude 1/h, so with several harmonics the peak can pass 1. wavFile
        // normalises this later.
        for (int h = 1; h <= harmonics; ++h) value += std::sin(phase * h) / h;
        out[i] = value;
    }
    return out;
}

Signal tone(double seconds, double frequency, int harmonics = 1) { return sweep(seconds, frequency, frequency, harmonics); }

// A sharp attack and an exponential decay.
Signal decay(Signal in, double attack, double halfLife) {
    for (std::size_t i = 0; i < in.size(); ++i) {
        const double t = timeOf(i);
        // The gain rises linearly to 1 over the attack, then halves every halfLife. With attack
        // 0.001 and halfLife 0.008, the gain at 0.016 s is 0.25.
        in[i] *= std::min(1.0, t / attack) * std::pow(0.5, t / halfLife);
    }
    return in;
}

Signal scaled(Signal in, double gain) {
    for (double& value : in) value *= gain;
    return in;
}

Signal multiplied(Signal in, const std::function<double(double)>& gain) {
    // gain receives the time in seconds of each sample.
    for (std::size_t i = 0; i < in.size(); ++i) in[i] *= gain(timeOf(i));
    return in;
}

// Mixes `part` into `into` starting at `start` seconds, lengthening it if needed.
void mixAt(Signal& into, const Signal& part, double start, double gain = 1.0) {
    const std::size_t offset = samplesOf(start);
    // `into` grows with zeros when part would run past its end, so mixing never goes out of range;
    // overlapping parts add up.
    if (into.size() < offset + part.size()) into.resize(offset + part.size());
    for (std::size_t i = 0; i < part.size(); ++i) into[offset + i] += part[i] * gain;
}

Signal sum(const Signal& a, const Signal& b, double gainB = 1.0) {
    Signal out = a;
    // The result is as long as the longer of a and b.
    mixAt(out, b, 0.0, gainB);
    return out;
}

// The tail of a sound one crossfade longer than its loop, blended into its
// head, so that the last sample runs on into the first.
Signal looped(const Signal& longer) {
    const std::size_t fade = samplesOf(kLoopCrossfade);
    // longer must hold at least fade samples. The output is fade samples shorter than the input.
    const std::size_t length = longer.size() - fade;
    Signal out(longer.begin(), longer.begin() + static_cast<std::ptrdiff_t>(length));
    for (std::size_t i = 0; i < fade; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(fade);
        // out[0] becomes longer[length], the sample that followed out[length - 1] in the input.
        // The fade weight then moves toward the original head, so playing past the end continues
        // smoothly into the start.
        out[i] = longer[i] * t + longer[length + i] * (1.0 - t);
    }
    return out;
}

// ---- The sounds ----

Signal click() { return decay(sum(tone(0.06, 1400), highPass(noise(0.06, 1), 2000), 0.5), 0.001, 0.008); }

Signal footstep(int weight) {
    // Heavier weights give longer, lower thuds. Weight 4 lasts 0.62 s and sweeps from 62 to 23 Hz.
    const double length = 0.3 + 0.08 * weight;
    const Signal thud = decay(sweep(length, 110.0 - weight * 12, 35.0 - weight * 3, 3), 0.004, 0.05 + 0.02 * weight);
    const Signal grit = decay(lowPass(noise(length, 10 + weight), 900), 0.002, 0.03);
    return sum(thud, grit, 0.6);
}

Signal engine(double seconds, double base, int harmonics, uint32_t seed, double roughness) {
    // The tone wobbles in amplitude four times a second, between 0.6 and 1.0.
    const Signal body = multiplied(tone(seconds + kLoopCrossfade, base, harmonics),
                                   [&](double t) { return 0.8 + 0.2 * std::sin(2 * kPi * 4 * t); });
    // The noise is low-passed at six times the base frequency, and roughness sets how much of it
    // is mixed in.
    return looped(sum(body, lowPass(noise(seconds + kLoopCrossfade, seed), base * 6), roughness));
}

Signal tankEngine() {
    Signal out = engine(2.0, 45, 6, 20, 1.2);
    // Track links clatter eight times a second.
    for (int link = 0; link < 16; ++link)
        mixAt(out, decay(highPass(noise(0.04, 21 + link), 1500), 0.001, 0.01), link / 8.0, 0.3);
    // Keeps the sound at exactly samplesOf(2.0), however far mixAt has grown it.
    out.resize(samplesOf(2.0));
    return out;
}

Signal hoverFan() {
    return looped(sum(lowPass(noise(1.5 + kLoopCrossfade, 30), 2500), tone(1.5 + kLoopCrossfade, 420, 2), 0.2));
}

Signal rotor() {
    const Signal wash = lowPass(noise(1.0 + kLoopCrossfade, 40), 600);
    // The wash pulses 12 times a second. The gain swings between 0.3 and 1.0, and the fourth power
    // keeps the peaks narrow.
    return looped(multiplied(wash, [](double t) { return 0.3 + 0.7 * std::pow(0.5 + 0.5 * std::cos(2 * kPi * 12 * t), 4); }));
}

Signal boatEngine() {
    return looped(sum(tone(2.0 + kLoopCrossfade, 35, 5), lowPass(noise(2.0 + kLoopCrossfade, 50), 400), 0.8));
}

Signal submarineHum() {
    return looped(sum(tone(2.0 + kLoopCrossfade, 50, 3), lowPass(noise(2.0 + kLoopCrossfade, 60), 150), 0.5));
}

Signal marching() {
    Signal out(samplesOf(2.0 + kLoopCrossfade));
    for (int step = 0; step < 8; ++step)
        mixAt(out, decay(lowPass(noise(0.12, 70 + step), 1200), 0.003, 0.025), step * 0.25 + 0.01);
    // Trimming back to the crossfade length leaves looped() exactly its 1102-sample tail.
    out.resize(samplesOf(2.0 + kLoopCrossfade));
    return looped(out);
}

Signal crush() {
    Signal out;
    for (int crack = 0; crack < 6; ++crack)
        mixAt(out, decay(lowPass(noise(0.2, 80 + crack), 3000), 0.001, 0.03), crack * 0.07, 1.0 - crack * 0.1);
    mixAt(out, decay(sweep(0.4, 90, 40, 3), 0.005, 0.08), 0.0, 0.8);
    return out;
}

Signal laserHum() {
    const double length = 1.0 + kLoopCrossfade;
    Signal out(samplesOf(length));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A 6 Hz vibrato of ±40 Hz around 880 Hz; accumulating the phase keeps the wave
        // continuous.
        phase += 2.0 * kPi * (880.0 + 40.0 * std::sin(2 * kPi * 6 * timeOf(i))) / kSampleRate;
        out[i] = std::sin(phase) * 0.6 + std::sin(phase * 2.01) * 0.3 + std::sin(phase * 0.5) * 0.2;
    }
    return looped(out);
}

Signal flamer() {
    return multiplied(lowPass(noise(0.9, 90), 1800), [](double t) {
        // The gain ramps up over 0.15 s, holds, then falls linearly from 0.5 s to zero at 0.9 s,
        // the end of the noise.
        const double fadeOut = t > 0.5 ? std::max(0.0, 1.0 - (t - 0.5) / 0.4) : 1.0;
        return std::min(1.0, t / 0.15) * fadeOut;
    });
}

Signal gunshot(int calibre, uint32_t seed) {
    // Bigger calibres are longer and lower: calibre 5 lasts 0.5 s and its boom sweeps from 60 to
    // 40 Hz.
    const double length = 0.25 + 0.05 * calibre;
    const Signal crack = decay(highPass(noise(length, seed), 800), 0.0005, 0.01 + 0.004 * calibre);
    const Signal boom = decay(sweep(length, 160.0 - calibre * 20, 40, 4), 0.002, 0.04 + 0.02 * calibre);
    const Signal rumble = decay(lowPass(noise(length, seed + 1), 300), 0.003, 0.05 + 0.03 * calibre);
    return sum(sum(crack, boom, 0.7 + 0.1 * calibre), rumble, 0.5 + 0.2 * calibre);
}

Signal gauss() {
    // A half-level charge sweeps up from 200 to 2400 Hz and grows linearly louder. The shot starts
    // at 0.5 s, just as the charge ends.
    Signal out = scaled(multiplied(sweep(0.5, 200, 2400, 2), [](double t) { return t / 0.5; }), 0.5);
    mixAt(out, gunshot(2, 110), 0.5);
    return out;
}

Signal burst(int shots, double gap, uint32_t seed) {
    Signal out;
    for (int shot = 0; shot < shots; ++shot)
        mixAt(out, decay(highPass(noise(0.08, seed + static_cast<uint32_t>(shot)), 600), 0.0005, 0.012), shot * gap);
    return out;
}

Signal explosion(double seconds, uint32_t seed) {
    // The half-lives scale with the length, so a 2.2 s explosion rings on proportionally longer
    // than a 1.2 s one.
    const Signal blast = decay(lowPass(noise(seconds, seed), 700), 0.003, seconds / 5);
    const Signal boom = decay(sweep(seconds, 70, 25, 3), 0.005, seconds / 6);
    const Signal debris = decay(highPass(noise(seconds, seed + 1), 2500), 0.01, seconds / 8);
    return sum(sum(blast, boom, 0.9), debris, 0.3);
}

Signal clock() {
    Signal out(samplesOf(1.0));
    mixAt(out, decay(tone(0.05, 2200), 0.0005, 0.006), 0.0);
    mixAt(out, decay(tone(0.05, 1700), 0.0005, 0.006), 0.5);
    // A tick at 0 and a tock at 0.5 s inside a loop of exactly one second.
    out.resize(samplesOf(1.0));
    return out;
}

Signal punch() {
    return sum(decay(sweep(0.35, 120, 45, 3), 0.002, 0.05), decay(tone(0.35, 620, 5), 0.001, 0.04), 0.4);
}

Signal fire() {
    const double length = 2.0 + kLoopCrossfade;
    Signal out = scaled(lowPass(noise(length, 130), 500), 0.6);
    // A separate seed for the crackle times. The noise calls in the loop reseed the generator, but
    // in a fixed order, so the times repeat from run to run.
    gameSrand(131);
    for (int crackle = 0; crackle < 30; ++crackle) {
        // Start times stop 0.05 s before the end, so each 0.03 s crackle fits before the trim.
        const double at = gameRand() * (length - 0.05) / kGameRandMax;
        mixAt(out, decay(highPass(noise(0.03, 140 + crackle), 2000), 0.0005, 0.004), at, 0.6);
    }
    out.resize(samplesOf(length));
    return looped(out);
}

Signal jumpJet() {
    return looped(sum(lowPass(noise(1.0 + kLoopCrossfade, 150), 1200), highPass(noise(1.0 + kLoopCrossfade, 151), 3000), 0.3));
}

Signal missileSalvo(int missiles, double spacing, double whooshLength, uint32_t seed) {
    Signal out;
    for (int missile = 0; missile < missiles; ++missile) {
        const Signal whoosh = multiplied(lowPass(noise(whooshLength, seed + static_cast<uint32_t>(missile)), 2500),
                                         [&](double t) { return std::min(1.0, t / 0.01) * std::pow(0.5, t / (whooshLength / 4)); });
        mixAt(out, whoosh, missile * spacing, 0.7);
    }
    return out;
}

Signal applause() {
    const double length = 3.0;
    Signal out(samplesOf(length));
    gameSrand(170);
    for (int clap = 0; clap < 240; ++clap) {
        const double at = gameRand() * (length - 0.05) / kGameRandMax;
        // Each clap gets a gain from 0.3 to 0.7.
        const double gain = 0.3 + 0.4 * gameRand() / kGameRandMax;
        mixAt(out, decay(highPass(noise(0.04, 200 + clap), 900), 0.0005, 0.006), at, gain);
    }
    out.resize(samplesOf(length));
    // The last 0.8 s fades linearly to silence; before 2.2 s the gain stays at 1.
    return multiplied(out, [&](double t) { return std::min(1.0, (length - t) / 0.8); });
}

// ---- WAV files ----

// Mono 16-bit PCM, the loudest sample at `level` of full scale.
std::vector<uint8_t> wavFile(const Signal& signal, double level) {
    // The tiny floor keeps a silent signal from dividing by zero.
    double peak = 1e-9;
    for (double value : signal) peak = std::max(peak, std::abs(value));
    // Two bytes per mono 16-bit sample.
    const uint32_t dataSize = static_cast<uint32_t>(signal.size() * 2);
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts the 36 header bytes that follow this field, plus the data.
    putU32(out, 36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putU32(out, 16);
    putU16(out, 1);  // PCM
    putU16(out, 1);  // mono
    putU32(out, kSampleRate);
    // Byte rate is the sample rate times 2 bytes, and the block align of 2 follows.
    putU32(out, kSampleRate * 2);
    putU16(out, 2);
    putU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putU32(out, dataSize);
    for (double value : signal) {
        // The loudest sample maps to level × 32767. At kEngine 0.35 that is 11468.
        const long sample = std::lround(value / peak * level * 32767.0);
        // The value is narrowed to int16 and written as its two's-complement bit pattern.
        putU16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(sample))));
    }
    return out;
}

struct Sample {
    // The name the game asks for; it also becomes the scratch WAV file's name.
    const char* name;
    std::function<Signal()> make;
    // Peak level: the engines run on for whole moves and many at once, so
    // they stay below the shots and explosions.
    double level = kLoud;
};

// In the order of the game's fixed sample slots; "boot" serves two slots.
const std::vector<Sample>& samples() {
    // Built once, on the first call; later calls return the same list.
    static const std::vector<Sample> list = {
        {"Move", click},
        {"Mech0", [] { return footstep(0); }},
        {"Mech1", [] { return footstep(1); }},
        {"Mech2", [] { return footstep(2); }},
        {"Mech3", [] { return footstep(3); }},
        {"Mech4", [] { return footstep(4); }},
        {"Tank", tankEngine, kEngine},
        {"Auto", [] { return engine(1.5, 70, 5, 25, 0.6); }, kEngine},
        {"lk", hoverFan, kEngine},
        {"hubi", rotor, kEngine},
        {"boot", boatEngine, kEngine},
        {"boot", boatEngine, kEngine},
        {"u-boot", submarineHum, kEngine},
        {"inf", marching, kBackground},
        {"motInf", [] { return engine(1.5, 95, 4, 35, 0.5); }, kEngine},
        {"env_crush1", crush},
        {"Laser2", laserHum},
        {"Flammer", flamer},
        {"ak2", [] { return gunshot(1, 100); }},
        {"ak5", [] { return gunshot(2, 102); }},
        {"ak10", [] { return gunshot(3, 104); }},
        {"ak20", [] { return gunshot(5, 106); }},
        {"wep_gauss_fire", gauss},
        {"MG", [] { return burst(6, 0.07, 112); }},
        {"sturmg", [] { return burst(3, 0.09, 118); }},
        {"bigexplo", [] { return explosion(2.2, 120); }},
        {"explo2", [] { return explosion(1.2, 122); }},
        {"uhr", clock, kBackground},
        {"nahk", punch},
        {"feuer2", fire, kBackground},
        {"jumpjet", jumpJet},
        {"wep_lrm05_fire", [] { return missileSalvo(5, 0.08, 0.6, 160); }},
        {"wep_lrm10_fire", [] { return missileSalvo(10, 0.06, 0.6, 160); }},
        {"wep_lrm15_fire", [] { return missileSalvo(15, 0.05, 0.6, 160); }},
        {"wep_lrm20_fire", [] { return missileSalvo(20, 0.04, 0.6, 160); }},
        {"wep_srm2_fire", [] { return missileSalvo(2, 0.1, 0.35, 180); }},
        {"wep_srm4_fire", [] { return missileSalvo(4, 0.07, 0.35, 180); }},
        {"wep_srm6_fire", [] { return missileSalvo(6, 0.05, 0.35, 180); }},
        {"applaus", applause},
    };
    return list;
}

}  // namespace

bool buildSounds(const ContentBuild& build) {
    std::filesystem::path scratch;
    if (!makeScratchFolder(build, "sounds", scratch)) return false;
    composeBaseDirectory();
    // Editor confirmations stay muted for the whole loop; the destructor restores the handler on
    // every return path.
    const EditorConfirmationsMuted muted;
    std::set<std::string> stored;
    for (const Sample& sample : samples()) {
        // A repeated name, such as the second "boot", is skipped: the first entry is the one
        // written and imported.
        if (!stored.insert(sample.name).second) continue;
        const std::filesystem::path path = scratch / (std::string(sample.name) + ".wav");
        // A failed write or store ends the build at once; nothing added before it is undone here.
        if (!writeFileAtomically(path.string(), wavFile(sample.make(), sample.level))) {
            contentError("cannot write " + path.string());
            return false;
        }
        if (!addSoundFile(path.string().c_str())) {
            contentError(std::string("the editor did not store the sound \"") + sample.name + "\"");
            return false;
        }
    }
    return true;
}
