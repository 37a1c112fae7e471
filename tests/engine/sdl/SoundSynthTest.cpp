/*
 * Renders JSON sound descriptions to 16-bit samples and measures the result instead of comparing
 * it with stored audio. Pitch is checked by counting zero crossings, loudness by the root mean
 * square of a time window, and faulty descriptions by the text of the exception. The last test
 * applies the same measurements to the sound files in the assets folder.
 */
#include "engine/sdl/SoundSynth.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "json/JsonReader.h"

namespace engine::sdl {
namespace {

using Kesto::Util::ParseJson;

// The second argument names the source; error messages are expected to begin with it, as in "test:
// needs ...".
SoundClipData Render(const std::string& json) {
    return RenderSound(ParseJson(json), "test");
}

// Upward zero crossings in [from, to) seconds, i.e. cycles of a clean tone.
int Cycles(const SoundClipData& clip, double from, double to) {
    const auto a = static_cast<size_t>(from * clip.sampleRate);
    // The end is clamped to the clip, so a window reaching past it counts only the samples that
    // exist.
    const auto b = std::min(clip.samples.size(), static_cast<size_t>(to * clip.sampleRate));
    int cycles = 0;
    // Starts one past the window's first sample because each step looks back at i - 1.
    for (size_t i = a + 1; i < b; ++i) {
        if (clip.samples[i - 1] < 0 && clip.samples[i] >= 0) {
            ++cycles;
        }
    }
    return cycles;
}

// Loudness of a window as a share of full scale: 1.0 for a full square wave, about 0.71 for a full
// sine.
double Rms(const SoundClipData& clip, double from, double to) {
    const auto a = static_cast<size_t>(from * clip.sampleRate);
    const auto b = std::min(clip.samples.size(), static_cast<size_t>(to * clip.sampleRate));
    double sum = 0;
    for (size_t i = a; i < b; ++i) {
        sum += static_cast<double>(clip.samples[i]) * clip.samples[i];
    }
    // An empty window, such as one that starts after the end of the clip, yields 0 instead of a
    // division by zero.
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) / 32767.0 : 0.0;
}

TEST(SoundSynth, ToneHasItsPitchLengthAndEnvelope) {
    const SoundClipData clip = Render(R"({"voices": [
        {"wave": "sine", "frequency": 1000, "length": 0.5, "release": 0.1}]})");
    EXPECT_EQ(clip.sampleRate, 44100);
    // The release is added after the length: 0.5 + 0.1 = 0.6 s.
    EXPECT_NEAR(clip.seconds(), 0.6, 1e-3);
    // 0.3 s at 1000 Hz gives 300 cycles; the tolerance covers a crossing lost at either edge of
    // the window.
    EXPECT_NEAR(Cycles(clip, 0.1, 0.4), 300, 2);
    EXPECT_GT(Rms(clip, 0.1, 0.4), 0.6);
    // The release fades out; the last sample is silent (no click at the cut).
    EXPECT_LT(Rms(clip, 0.58, 0.6), Rms(clip, 0.5, 0.52) / 4);
    EXPECT_EQ(clip.samples.back(), 0);
}

TEST(SoundSynth, SweepsRepeatsStartsAndGainShapeTheClip) {
    const SoundClipData sweep = Render(R"({"voices": [
        {"wave": "triangle", "frequency": 2000, "frequencyEnd": 500, "length": 1.0}]})");
    // The pitch falls to a quarter overall, but it also moves within each window, so the test asks
    // for a factor of 3 rather than 4.
    EXPECT_GT(Cycles(sweep, 0.0, 0.1), 3 * Cycles(sweep, 0.9, 1.0));

    const SoundClipData linear = Render(R"({"voices": [
        {"wave": "square", "frequency": 100, "frequencyEnd": 1100, "sweep": "linear",
         "length": 1.0}]})");
    // Half way along a linear sweep the pitch is the mean: 600 Hz.
    EXPECT_NEAR(Cycles(linear, 0.45, 0.55), 60, 3);

    const SoundClipData beeps = Render(R"({"gain": 0.5, "voices": [
        {"wave": "sine", "frequency": 800, "length": 0.05, "release": 0.0,
         "repeat": {"count": 3, "interval": 0.2}, "start": 0.1}]})");
    // Starts at 0.1, the third beep begins two intervals (0.4 s) later and lasts 0.05 s, which
    // makes 0.55 s.
    EXPECT_NEAR(beeps.seconds(), 0.1 + 0.4 + 0.05, 1e-3);
    EXPECT_EQ(Rms(beeps, 0.0, 0.1), 0.0);
    for (double at : {0.1, 0.3, 0.5}) {
        // At gain 0.5 a sine has an RMS near 0.35. The lower bound here and the upper bound below
        // show that the clip's gain was applied.
        EXPECT_GT(Rms(beeps, at + 0.01, at + 0.04), 0.25) << at;
        EXPECT_LT(Rms(beeps, at + 0.04, at + 0.05), 0.4) << at;
    }
    // The second beep ends at 0.15 s and the third starts at 0.3 s, so this stretch must be
    // exactly zero.
    EXPECT_EQ(Rms(beeps, 0.2, 0.3), 0.0);
}

TEST(SoundSynth, NoiseIsRepeatableFiltersTameItAndLoudMixesAreScaledNotClipped) {
    const std::string noise = R"({"voices": [{"wave": "noise", "length": 0.2, "seed": 7}]})";
    // Two separate renders with the same seed must agree sample for sample.
    EXPECT_EQ(Render(noise).samples, Render(noise).samples);
    const SoundClipData filtered = Render(R"({"voices": [
        {"wave": "noise", "length": 0.2, "seed": 7, "lowpass": 300}]})");
    // The window leaves out the first and last 50 ms, so the comparison is about the filter and
    // not the edges.
    EXPECT_LT(Rms(filtered, 0.05, 0.15), Rms(Render(noise), 0.05, 0.15) / 2);

    // Both voices have the same pitch and a gain of 3, so unscaled they would add up to about six
    // times full scale.
    const SoundClipData loud = Render(R"({"voices": [
        {"wave": "square", "frequency": 200, "length": 0.2, "gain": 3},
        {"wave": "square", "frequency": 200, "length": 0.2, "gain": 3}]})");
    int full = 0;
    for (int16_t s : loud.samples) {
        // The peak has to stay at or below 32767 * 0.99, about 32439, just under the largest
        // 16-bit value.
        EXPECT_LE(std::abs(static_cast<int>(s)), 32767 * 0.99);
        full += std::abs(static_cast<int>(s)) > 30000 ? 1 : 0;
    }
    // Guards against scaling too far down: a square wave sits near its peak most of the time, so
    // many samples must be above 30000.
    EXPECT_GT(full, 1000);
}

TEST(SoundSynth, OneVoiceMayStandAloneAndAGivenLengthCutsOrPads) {
    const SoundClipData shortForm =
        Render(R"({"kind": "audio", "wave": "sine", "frequency": 880, "length": 0.1})");
    const SoundClipData longForm = Render(R"({"voices": [
        {"wave": "sine", "frequency": 880, "length": 0.1}]})");
    // A voice written at the top level, even beside a "kind" member, renders exactly like a list
    // holding that one voice.
    EXPECT_EQ(shortForm.samples, longForm.samples);

    const SoundClipData padded = Render(R"({"length": 0.5, "voices": [
        {"wave": "sine", "length": 0.1}]})");
    EXPECT_NEAR(padded.seconds(), 0.5, 1e-3);
    // Measured from 0.2 s on, which leaves 0.1 s after the voice's own length for its tail to
    // fade.
    EXPECT_EQ(Rms(padded, 0.2, 0.5), 0.0);
    const SoundClipData cut = Render(R"({"length": 0.05, "voices": [
        {"wave": "sine", "length": 0.1}]})");
    EXPECT_NEAR(cut.seconds(), 0.05, 1e-3);
}

TEST(SoundSynth, FaultyDescriptionsNameTheSourceAndTheMember) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each entry pairs a faulty description with a part of the message it must cause. Voices are
    // numbered from 1, so the bad length in the second voice is reported as voice 2, and a voice
    // without a list as voice 1.
    const Case cases[] = {
        {R"([1, 2])", "test: is not a JSON object"},
        {R"({})", "test: needs \"voices\""},
        {R"({"voices": []})", "test: needs \"voices\""},
        {R"({"voices": [{"length": 1}]})", "test: voice 1 lacks \"wave\""},
        {R"({"voices": [{"wave": "sqare", "length": 1}]})", "voice 1 has unknown wave \"sqare\""},
        {R"({"voices": [{"wave": "sine"}]})", "voice 1 lacks \"length\""},
        {R"({"voices": [{"wave": "sine", "length": 1}, {"wave": "sine", "length": "long"}]})",
         "voice 2 member \"length\" is not a number"},
        {R"({"voices": [{"wave": "sine", "length": 1, "frequncy": 3}]})",
         "voice 1 has unknown member \"frequncy\""},
        {R"({"voices": [{"wave": "sine", "length": 1, "sustain": 2}]})",
         "member \"sustain\" is out of range [0, 1]"},
        {R"({"voices": [{"wave": "sine", "length": 9, "start": 5}]})", "lasts longer than"},
        {R"({"voices": [{"wave": "sine", "length": 1, "fm": {"ratio": 2}}]})",
         "voice 1 member \"fm\" lacks \"index\""},
        {R"({"voices": [{"wave": "sine", "length": 0, "release": 0}]})", "renders no sound"},
        {R"({"voices": [{"wave": "sine", "length": 1}], "volume": 1})",
         "test: has unknown member \"volume\""},
        {R"({"kind": "font", "voices": [{"wave": "sine", "length": 1}]})",
         "test: is a \"font\", not an \"audio\" description"},
        {R"({"wave": "sine"})", "test: voice 1 lacks \"length\""},
    };
    for (const Case& c : cases) {
        try {
            Render(c.json);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const SoundDescriptionError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.message)) << c.json;
        }
    }
}

TEST(SoundSynth, WavImageHasAConsistentHeader) {
    const SoundClipData clip = Render(R"({"sampleRate": 22050, "voices": [
        {"wave": "saw", "length": 0.1}]})");
    const std::vector<uint8_t> wav = EncodeWav(clip);
    // A 44-byte header is followed by two bytes per sample.
    ASSERT_EQ(wav.size(), 44 + clip.samples.size() * 2);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVE", 4), 0);
    uint32_t rate = 0;
    // The sample rate is at byte 24 of a WAV header in little-endian order; copying it straight
    // into an integer works on little-endian hosts.
    std::memcpy(&rate, wav.data() + 24, 4);
    EXPECT_EQ(rate, 22050u);
    int16_t first = 0;
    // 200 bytes into the data is sample 100, as each sample takes two bytes.
    std::memcpy(&first, wav.data() + 44 + 200, 2);
    EXPECT_EQ(first, clip.samples[100]);
}

// Every sound the game plays by name is authored and renders to a short,
// audible clip whose declared length neither cuts its voices short nor pads
// it with silence.
TEST(SoundAssets, EveryNamedSoundRendersAudibly) {
    for (const char* name : {"Click", "Change", "Clear", "GemGet", "SE_Switch", "SE_PartsSet",
                             "SE_KeyUnlock", "SE_LockerOpen", "SE_LockerClose", "SE_Explosion"}) {
        // KESTO_ASSETS_DIR must be defined by the build as a string holding the assets folder.
        const std::filesystem::path path =
            std::filesystem::path(KESTO_ASSETS_DIR) / "Audio" / (std::string(name) + ".json");
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        const SoundClipData clip =
            RenderSound(Kesto::Util::ParseJsonFile(path.string()), path.string());
        EXPECT_GT(clip.seconds(), 0.02) << name;
        EXPECT_LT(clip.seconds(), 3.0) << name;
        EXPECT_GT(Rms(clip, 0, clip.seconds()), 0.02) << name;
        // Parsed again to build a copy without the clip's "length", so that the voices alone
        // decide when the sound ends.
        auto natural = Kesto::Util::ParseJsonFile(path.string());
        ASSERT_TRUE(natural->asObject().hasKey("length")) << name;
        auto copy = Kesto::Util::JsonValue::Object();
        for (const auto& [key, value] : natural->asObject()) {
            if (key != "length") {
                copy->asObject().set(key, value);
            }
        }
        const double end = RenderSound(copy, name).seconds();
        // The declared length may differ from the natural end by at most 30 ms in either
        // direction.
        EXPECT_NEAR(clip.seconds(), end, 0.03) << name;
    }
}

}  // namespace
}  // namespace engine::sdl
