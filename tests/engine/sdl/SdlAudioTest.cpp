/*
 * Plays synthesised clips through SdlAudio on SDL's dummy driver and checks voice handles,
 * caching, error reports and the behaviour without a device. Clips are built from JSON text, and a
 * Reported object collects what the player reports. The driver is chosen through an environment
 * variable, which has to be set before Open.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/Audio.h"
#include "json/JsonReader.h"

namespace engine::sdl {
namespace {

// The JSON is only parsed here; a description that is valid JSON but a faulty sound comes to light
// when the clip is played.
std::shared_ptr<AudioClip> Clip(const std::string& json, const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->description = Kesto::Util::ParseJson(json);
    clip->SetName(name);
    return clip;
}

struct Reported {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // The callback captures this, so the Reported object must outlive the SdlAudio that holds it.
    // The tests declare it first, which destroys it last.
    SdlAudio::Reporter reporter() {
        return
            [this](bool error, const std::string& m) { (error ? errors : warnings).push_back(m); };
    }
};

// SDL's dummy driver plays into nothing in real time, so voices last as long
// as their clips.
class SdlAudioTest : public testing::Test {
  protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    // Shutting SDL down after each test lets the next Open choose its driver afresh.
    void TearDown() override { SDL_Quit(); }
};

TEST_F(SdlAudioTest, OneShotsOverlapAndStopAlone) {
    Reported reported;
    SdlAudio audio(reported.reporter());
    std::string error;
    ASSERT_TRUE(audio.Open(&error)) << error;
    // Two seconds is long enough that no voice ends by itself while the checks run.
    const auto long1 = Clip(R"({"wave": "sine", "length": 2.0})", "Long");
    const VoiceId a = audio.Play(*long1, 1, false);
    const VoiceId b = audio.Play(*long1, 0.5f, false);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));
    EXPECT_EQ(audio.cachedClips(), 1u);  // synthesised once
    audio.Stop(a);
    EXPECT_FALSE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));
    audio.SetListenerVolume(0);
    EXPECT_EQ(audio.listenerVolume(), 0);
    EXPECT_TRUE(audio.IsPlaying(b));  // muted, still running
    // More voices than channels: room is made rather than sounds dropped.
    std::vector<VoiceId> many;
    // The newest voice must be playing after 40 further requests, and making room for it is not
    // reported as an error.
    for (int i = 0; i < 40; ++i) {
        many.push_back(audio.Play(*long1, 1, false));
    }
    EXPECT_TRUE(audio.IsPlaying(many.back()));
    EXPECT_TRUE(reported.errors.empty());
}

TEST_F(SdlAudioTest, ABadDescriptionIsReportedOnceAndPlaysNothing) {
    Reported reported;
    SdlAudio audio(reported.reporter());
    std::string error;
    ASSERT_TRUE(audio.Open(&error)) << error;
    const auto bad = Clip(R"({"voices": [{"wave": "hum", "length": 1}]})", "Broken");
    const VoiceId v = audio.Play(*bad, 1, false);
    // The second attempt with the same clip must not add another report, hence exactly one error
    // below.
    audio.Play(*bad, 1, false);
    EXPECT_FALSE(audio.IsPlaying(v));
    ASSERT_EQ(reported.errors.size(), 1u);
    EXPECT_THAT(reported.errors[0], testing::HasSubstr("Broken"));
    EXPECT_THAT(reported.errors[0], testing::HasSubstr("unknown wave \"hum\""));
}

TEST_F(SdlAudioTest, WithoutADeviceEverythingIsSilentButWorks) {
    // Replaces the dummy driver set by SetUp, so that Open fails.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudio audio;
    std::string error;
    EXPECT_FALSE(audio.Open(&error));
    EXPECT_FALSE(error.empty());
    const auto clip = Clip(R"({"wave": "sine", "length": 0.5})", "Quiet");
    const VoiceId v = audio.Play(*clip, 1, false);
    // The id is still non-zero without a device, so callers can pass it to IsPlaying and Stop as
    // usual.
    EXPECT_NE(v, 0u);
    EXPECT_FALSE(audio.IsPlaying(v));
    audio.Stop(v);
    audio.SetListenerVolume(0.5f);
    EXPECT_EQ(audio.listenerVolume(), 0.5f);
}

}  // namespace
}  // namespace engine::sdl
