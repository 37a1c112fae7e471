/*
 * Renders JSON sound descriptions into 16-bit mono samples and packs samples as WAV bytes. Each
 * voice is read and checked before any sound is made; then the voices are added into one buffer of
 * doubles, which is scaled, faded at the end and rounded to integers. Oscillator state starts
 * afresh for each sounding and noise comes from a seed, so nothing carries over from one render to
 * the next.
 */
#include "engine/sdl/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "json/ObjectReader.h"

namespace engine::sdl {
namespace {

using Kesto::Util::JsonNode;
using Kesto::Util::JsonObject;

// Phases here count whole turns, not radians; this factor converts them for std::sin.
constexpr double kTau = 2.0 * std::numbers::pi;
// Limits single times as well as whole clips, and so the buffer: at 96000 samples a second it
// holds at most 960000 samples.
constexpr double kMaxSeconds = 10.0;

using Reader = Kesto::Util::ObjectReader;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One checked voice, with times in seconds and frequencies in hertz. Zero turns off the low-pass,
// high-pass, FM and vibrato, and RenderVoice tests for that before using them.
struct Voice {
    Wave wave = Wave::Sine;
    double start = 0;
    double length = 0;
    double frequency = 440;
    double frequencyEnd = 440;
    bool exponential = true;
    double gain = 1;
    double duty = 0.5;
    // Strengths of the 1st, 2nd, 3rd and later multiples of the frequency; only the sine wave uses
    // them.
    std::vector<double> harmonics{1.0};
    double fmRatio = 0;
    double fmIndex = 0;
    double vibratoRate = 0;
    double vibratoDepth = 0;
    double attack = 0.002;
    double decay = 0;
    double sustain = 1;
    double release = 0.02;
    double lowpass = 0;
    double lowpassEnd = 0;
    double highpass = 0;
    int repeatCount = 1;
    double repeatInterval = 0;
    uint32_t seed = 1;

    // When the last repeat has died away. Start 0.5, three soundings 0.2 apart, length 0.1 and
    // release 0.02 end at 0.5 + 0.4 + 0.12 = 1.02.
    double end() const { return start + (repeatCount - 1) * repeatInterval + length + release; }
};

// Reads one voice and checks its ranges, which the rendering relies on without testing again.
// RejectUnread comes after the reads, so a new member has to be read above it.
Voice ReadVoice(const JsonNode& node, const std::string& where, int sampleRate) {
    Reader r(node, where);
    Voice v;
    // Half the sample rate is the highest frequency the samples can carry: 22050 at 44100.
    const double nyquist = sampleRate / 2.0;
    const std::string wave = r.String("wave", "");
    if (wave == "sine") {
        v.wave = Wave::Sine;
    } else if (wave == "triangle") {
        v.wave = Wave::Triangle;
    } else if (wave == "square") {
        v.wave = Wave::Square;
    } else if (wave == "saw") {
        v.wave = Wave::Saw;
    } else if (wave == "noise") {
        v.wave = Wave::Noise;
    } else if (wave.empty()) {
        r.Fail("lacks \"wave\"");
    } else {
        r.Fail("has unknown wave \"" + wave + "\"");
    }
    v.start = r.Number("start", 0, 0, kMaxSeconds);
    v.length = r.RequiredNumber("length", 0, kMaxSeconds);
    v.frequency = r.Number("frequency", 440, 1, nyquist);
    // Defaults to the start frequency, which makes the sweep ratio 1 and holds the pitch. The
    // minimum of 1 Hz keeps zero out of the division in RenderVoice.
    v.frequencyEnd = r.Number("frequencyEnd", v.frequency, 1, nyquist);
    const std::string sweep = r.String("sweep", "exponential");
    if (sweep != "exponential" && sweep != "linear") {
        r.Fail("has unknown sweep \"" + sweep + "\"");
    }
    v.exponential = sweep == "exponential";
    v.gain = r.Number("gain", 1, 0, 4);
    v.duty = r.Number("duty", 0.5, 0.05, 0.95);
    if (r.Has("harmonics")) {
        const JsonNode list = r.Node("harmonics");
        if (!list || !list->isArray() || list->asArray().empty()) {
            r.Fail("member \"harmonics\" is not a non-empty list of numbers");
        }
        v.harmonics.clear();
        for (const JsonNode& h : list->asArray()) {
            v.harmonics.push_back(r.NumberIn(h, r.Name("harmonics"), 0, 4));
        }
    }
    if (r.Has("fm")) {
        Reader fm(r.Node("fm"), where + " member \"fm\"");
        v.fmRatio = fm.RequiredNumber("ratio", 0, 16);
        v.fmIndex = fm.RequiredNumber("index", 0, 32);
        fm.RejectUnread();
    }
    if (r.Has("vibrato")) {
        Reader vib(r.Node("vibrato"), where + " member \"vibrato\"");
        v.vibratoRate = vib.RequiredNumber("rate", 0, 100);
        v.vibratoDepth = vib.RequiredNumber("depth", 0, 1);
        vib.RejectUnread();
    }
    v.attack = r.Number("attack", 0.002, 0, kMaxSeconds);
    v.decay = r.Number("decay", 0, 0, kMaxSeconds);
    v.sustain = r.Number("sustain", 1, 0, 1);
    v.release = r.Number("release", 0.02, 0, kMaxSeconds);
    v.lowpass = r.Number("lowpass", 0, 1, nyquist);
    v.lowpassEnd = r.Number("lowpassEnd", v.lowpass, 1, nyquist);
    if (v.lowpass == 0 && v.lowpassEnd != 0) {
        r.Fail("has \"lowpassEnd\" without \"lowpass\"");
    }
    v.highpass = r.Number("highpass", 0, 1, nyquist);
    if (r.Has("repeat")) {
        Reader rep(r.Node("repeat"), where + " member \"repeat\"");
        v.repeatCount = static_cast<int>(rep.RequiredNumber("count", 1, 64));
        v.repeatInterval = rep.RequiredNumber("interval", 0, kMaxSeconds);
        rep.RejectUnread();
    }
    v.seed = static_cast<uint32_t>(r.Number("seed", 1, 0, 4294967295.0));
    r.RejectUnread();
    if (v.end() > kMaxSeconds) {
        r.Fail("lasts longer than " + std::to_string(static_cast<int>(kMaxSeconds)) + " seconds");
    }
    return v;
}

// Envelope level at `t` seconds into one sounding of the voice.
double Envelope(const Voice& v, double t) {
    // Level while the note is held: up to 1 over the attack, then down to sustain over the decay.
    // With attack 0.1, decay 0.2 and sustain 0.5, the level at 0.2 s is 1 - 0.5 * 0.5 = 0.75. A
    // zero attack or decay fails its comparison, so neither is divided by.
    auto held = [&](double at) {
        if (at < v.attack) {
            return at / v.attack;
        }
        const double d = at - v.attack;
        if (d < v.decay) {
            return 1.0 + (v.sustain - 1.0) * (d / v.decay);
        }
        return v.sustain;
    };
    if (t < 0) {
        return 0;
    }
    if (t < v.length) {
        return held(t);
    }
    if (v.release <= 0) {
        return 0;
    }
    const double r = t - v.length;
    if (r >= v.release) {
        return 0;
    }
    // The release starts from the level reached at v.length, so a note that ends during its attack
    // does not jump. Squaring makes the fall quick at first: halfway through, a quarter is left.
    const double fall = 1.0 - r / v.release;
    return held(v.length) * fall * fall;
}

// Gives one sample for a phase in turns. Noise ignores the phase and advances `noise` instead, so
// the caller must keep that state between samples.
double Oscillator(const Voice& v, double phase, uint32_t& noise) {
    const double frac = phase - std::floor(phase);
    switch (v.wave) {
        case Wave::Sine: {
            double sum = 0;
            for (size_t h = 0; h < v.harmonics.size(); ++h) {
                // The fraction of a turn is enough here, because whole turns times a whole
                // multiple do not change the sine.
                sum += v.harmonics[h] * std::sin(kTau * frac * static_cast<double>(h + 1));
            }
            return sum;
        }
        case Wave::Triangle:
            // Runs from -1 at the start of the turn to 1 at 0.5 and back; at 0.75 it is 0.
            return 1.0 - 4.0 * std::abs(frac - 0.5);
        case Wave::Square:
            return frac < v.duty ? 1.0 : -1.0;
        case Wave::Saw:
            return 2.0 * frac - 1.0;
        case Wave::Noise:
            // xorshift32: cheap, deterministic per seed.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // Maps the 32-bit range onto -1 up to just under 1.
            return static_cast<double>(noise) / 2147483648.0 - 1.0;
    }
    return 0;
}

// Adds the soundings of one voice into `mix`, so voices and repeats may overlap. Phases, filters
// and noise are set up inside the loop, which makes the repeats sound alike.
void RenderVoice(const Voice& v, int sampleRate, std::vector<double>& mix) {
    const double dt = 1.0 / sampleRate;
    for (int k = 0; k < v.repeatCount; ++k) {
        const double begin = v.start + k * v.repeatInterval;
        const auto first = static_cast<size_t>(std::llround(begin * sampleRate));
        const auto count = static_cast<size_t>(std::ceil((v.length + v.release) * sampleRate));
        double phase = 0;
        double fmPhase = 0;
        double low = 0;
        double highIn = 0;
        double highOut = 0;
        uint32_t noise = v.seed == 0 ? 0x9e3779b9u : v.seed * 2654435761u + 1u;
        // The second test cuts the voice off when the clip's own length is shorter than the voice.
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) * dt;
            // Reaches 1 at the end of the length and stays there, so the release keeps the final
            // pitch and cutoff.
            const double progress = v.length > 0 ? std::min(t / v.length, 1.0) : 1.0;
            // Halfway from 440 to 880, the exponential sweep is at about 622 Hz, an even step in
            // pitch, and the linear one at 660.
            double f = v.exponential
                           ? v.frequency * std::pow(v.frequencyEnd / v.frequency, progress)
                           : v.frequency + (v.frequencyEnd - v.frequency) * progress;
            if (v.vibratoDepth > 0) {
                f *= 1.0 + v.vibratoDepth * std::sin(kTau * v.vibratoRate * t);
            }
            double modulation = 0;
            if (v.fmRatio > 0) {
                // The index is in radians, so dividing by kTau turns it into turns: index 2 shifts
                // the phase by up to about 0.32.
                modulation = v.fmIndex * std::sin(kTau * fmPhase) / kTau;
                fmPhase += f * v.fmRatio * dt;
            }
            double s = Oscillator(v, phase + modulation, noise);
            // Summed step by step rather than taken as f * t, which would make the phase jump
            // whenever f changes.
            phase += f * dt;
            if (v.lowpass > 0) {
                const double cutoff = v.lowpass * std::pow(v.lowpassEnd / v.lowpass, progress);
                // One-pole low-pass: each sample moves `low` by this share of the way to the
                // input. A 1000 Hz cutoff at 44100 gives about 0.13, and a lower cutoff gives
                // less.
                const double a = 1.0 - std::exp(-kTau * cutoff * dt);
                low += a * (s - low);
                s = low;
            }
            if (v.highpass > 0) {
                const double rc = 1.0 / (kTau * v.highpass);
                const double a = rc / (rc + dt);
                // Passes on changes of the input while a steady level dies away, since s - highIn
                // is then 0 and a is below 1.
                highOut = a * (highOut + s - highIn);
                highIn = s;
                s = highOut;
            }
            mix[first + i] += s * v.gain * Envelope(v, t);
        }
    }
}

SoundClipData Render(const JsonNode& description, std::string_view sourceName) {
    const std::string source(sourceName);
    // The short form: the clip is a single voice.
    if (description && description->isObject() && !description->asObject().hasKey("voices") &&
        description->asObject().hasKey("wave")) {
        auto wrapped = Kesto::Util::JsonValue::Object();
        auto voice = Kesto::Util::JsonValue::Object();
        for (const auto& [key, value] : description->asObject()) {
            // These members go to the clip and the rest to the voice. A "gain" is thus applied
            // once, and "length" means the voice's length, with its release added after it. The
            // wrapped form has "voices", so the call below does not wrap again.
            if (key == "kind" || key == "sampleRate" || key == "gain") {
                wrapped->asObject().set(key, value);
            } else {
                voice->asObject().set(key, value);
            }
        }
        wrapped->asObject().set("voices", Kesto::Util::JsonValue::Array({voice}));
        return Render(wrapped, sourceName);
    }
    Reader r(description, source + ":");
    SoundClipData clip;
    if (r.Has("kind") && r.String("kind", "") != "audio") {
        r.Fail("is a \"" + r.String("kind", "") + "\", not an \"audio\" description");
    }
    clip.sampleRate = static_cast<int>(r.Number("sampleRate", 44100, 8000, 96000));
    const double gain = r.Number("gain", 1, 0, 4);
    const bool hasLength = r.Has("length");
    const double length = r.Number("length", 0, 0.001, kMaxSeconds);
    const JsonNode voicesNode = r.Node("voices");
    if (!voicesNode || !voicesNode->isArray() || voicesNode->asArray().empty()) {
        r.Fail("needs \"voices\", a non-empty list");
    }
    r.RejectUnread();
    std::vector<Voice> voices;
    double end = 0;
    for (size_t i = 0; i < voicesNode->asArray().size(); ++i) {
        voices.push_back(ReadVoice(voicesNode->asArray()[i],
                                   source + ": voice " + std::to_string(i + 1), clip.sampleRate));
        end = std::max(end, voices.back().end());
    }
    // A stated length wins over the voices: it trims longer ones and leaves silence after shorter
    // ones.
    const double seconds = hasLength ? length : end;
    const auto total = static_cast<size_t>(std::ceil(seconds * clip.sampleRate));
    if (total == 0) {
        r.Fail("renders no sound (every voice is empty)");
    }
    std::vector<double> mix(total, 0.0);
    for (const Voice& v : voices) {
        RenderVoice(v, clip.sampleRate, mix);
    }
    // Measured after the clip gain, on the finished sum. A peak of 1.96 gives a scale of 0.5; a
    // peak of 0.5 is left alone, so quiet clips are not made louder.
    double peak = 0;
    for (double& s : mix) {
        s *= gain;
        peak = std::max(peak, std::abs(s));
    }
    // Loud mixes are scaled down rather than clipped, so they keep their shape.
    const double scale = peak > 0.98 ? 0.98 / peak : 1.0;
    // A short fade at the cut keeps a trimmed clip from ending in a click.
    const size_t fade = std::min(total, static_cast<size_t>(clip.sampleRate / 500));
    clip.samples.resize(total);
    for (size_t i = 0; i < total; ++i) {
        double s = mix[i] * scale;
        // At 44100 the fade covers the last 88 samples, from 88/89 down to 1/89. It is applied to
        // untrimmed clips too.
        if (i + fade >= total && fade > 0) {
            s *= static_cast<double>(total - i) / static_cast<double>(fade + 1);
        }
        clip.samples[i] = static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
    }
    return clip;
}

}  // namespace

// Turns reader errors into SoundDescriptionError, so callers need not know the JSON reader's own
// exception.
SoundClipData RenderSound(const JsonNode& description, std::string_view sourceName) {
    try {
        return Render(description, sourceName);
    } catch (const Kesto::Util::JsonReadError& e) {
        throw SoundDescriptionError(e.what());
    }
}

std::vector<uint8_t> EncodeWav(const SoundClipData& clip) {
    const auto dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    // Sized in full at the start, because `tag` and `put` write by position and do not grow it.
    // The header fields below must add up to 44 bytes.
    std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
    size_t at = 0;
    auto tag = [&](const char* t) {
        std::memcpy(out.data() + at, t, 4);
        at += 4;
    };
    // Writes the lowest byte first, as WAV requires: 44100, or 0xAC44, in four bytes becomes 44 AC
    // 00 00.
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out[at++] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, so 44 header bytes count as 36.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<uint32_t>(clip.sampleRate), 4);
    // Bytes per second: one channel of two bytes for each sample.
    put(static_cast<uint32_t>(clip.sampleRate) * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (int16_t s : clip.samples) {
        put(static_cast<uint16_t>(s), 2);
    }
    return out;
}

}  // namespace engine::sdl
