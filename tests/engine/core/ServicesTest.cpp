/*
 * Checks the engine's services through their public calls: settings, sound, language, links, time,
 * logging, curves, regular expressions and colour texts. Tests that need assets or a settings file
 * share a fixture whose engine works in a temporary folder, while the plain value types are tested
 * without an engine. Headless backends record what reaches them, so a test reads played sounds and
 * opened links from there. Tests that change environment variables note the old values first and
 * put them back at the end.
 */
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/All.h"

using namespace engine;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

namespace {

// Owns a folder for the length of a scope. The process id keeps parallel test processes apart, and
// the counter keeps several folders of one process apart.
class TempDir {
  public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("engine-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        // Process ids are reused, so a folder left by a run that was cut short may already have
        // this name; its files must not reach the test.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
    static inline int counter_ = 0;
};

TEST(SettingsTest, ValuesSurviveARestart) {
    TempDir dir;
    // The "sub" folder does not exist yet, so the store has to create it before it can write.
    fs::path file = dir.path() / "sub" / "settings.db";
    {
        SettingsStore s(file);
        EXPECT_EQ(s.GetInt("Clear", -1), -1);  // defaults
        EXPECT_EQ(s.GetString("Clear", "none"), "none");
        s.SetString("Clear", "3,2,1");
        s.SetInt("MuteOption", 1);
        // Checked while the store is still open: values are written as they are set, not when the
        // store closes.
        EXPECT_TRUE(fs::exists(file));
    }
    SettingsStore s(file);
    EXPECT_EQ(s.GetString("Clear"), "3,2,1");
    EXPECT_EQ(s.GetInt("MuteOption"), 1);
    // A value read as the other type gives the default.
    EXPECT_EQ(s.GetInt("Clear", 9), 9);
    EXPECT_EQ(s.GetString("MuteOption", "x"), "x");
    s.DeleteKey("MuteOption");
    // A second store reads the file while s is still open, which shows that the deletion has
    // reached the disk and not just the memory of s.
    EXPECT_FALSE(SettingsStore(file).HasKey("MuteOption"));
    EXPECT_EQ(SettingsStore(file).GetString("Clear"), "3,2,1");
}

TEST(SettingsTest, DefaultPathFollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(SettingsStore::DefaultPath("game"), fs::path("/tmp/xdg-test/game/settings.db"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    // Only the file name is compared, as the folder used instead depends on the machine; the next
    // check makes sure the path does not begin with the relative value.
    EXPECT_EQ(SettingsStore::DefaultPath("game").filename(), "settings.db");
    EXPECT_NE(SettingsStore::DefaultPath("game").string().rfind("relative", 0), 0u);
    if (old) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

class ServicesTest : public ::testing::Test {
  protected:
    ServicesTest() : engine(Options()) {}
    EngineOptions Options() {
        EngineOptions o;
        o.assetsRoot = KESTO_SOURCE_DIR "/tests/engine/fixtures/assets";
        o.settingsFile = dir.path() / "settings.db";
        o.language = "ja_JP.UTF-8";
        return o;
    }
    // Must stay declared before engine: Options() reads dir while the engine is being constructed.
    // Destruction runs the other way round, so the engine is gone before its settings folder is
    // removed.
    TempDir dir;
    Engine engine;
};

TEST_F(ServicesTest, OneShotsOverlapAndTheListenerVolumeIsRecorded) {
    auto clip = Resources::Load<AudioClip>("Audio/Click");
    auto* source = GameObject::Create("Sound")->AddComponent<AudioSource>();
    source->volume = 0.5f;
    source->PlayOneShot(clip);
    source->PlayOneShot(clip, 2);
    AudioListener::SetVolume(0);
    source->PlayOneShot(clip);
    auto& rec = engine.headless().audio;
    EXPECT_THAT(rec.names(), ElementsAre("Click", "Click", "Click"));
    // The source's volume times the scale of the one-shot: 0.5 * 2 = 1.
    EXPECT_FLOAT_EQ(rec.played[1].volume, 1.0f);
    // A muted listener does not suppress the sound; it is recorded together with the listener
    // volume of that moment.
    EXPECT_FLOAT_EQ(rec.played[2].listenerVolume, 0);
    AudioListener::SetVolume(3);
    // A volume of 3 is limited to 1.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    source->clip = clip;
    source->loop = true;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Looping sound would not end by itself, so the stop seen below comes from deactivating the
    // object.
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(ServicesTest, LanguageLinksSettingsAndScreen) {
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Japanese);
    EXPECT_EQ(Application::languageCode(), "ja");
    EXPECT_EQ(Application::LanguageFromLocale("en_US.UTF-8"), SystemLanguage::English);
    EXPECT_EQ(Application::LanguageFromLocale("ja"), SystemLanguage::Japanese);
    EXPECT_EQ(Application::LanguageFromLocale("xx"), SystemLanguage::Unknown);
    EXPECT_TRUE(Application::OpenURL("https://example.invalid/app"));
    EXPECT_THAT(engine.headless().links.opened, ElementsAre("https://example.invalid/app"));
    // Makes the headless backend report failure, to see that OpenURL passes it on and logs the
    // link.
    engine.headless().links.succeed = false;
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("x:y"));
    EXPECT_TRUE(log.Contains("Could not open the link x:y"));

    Settings::SetInt("MuteOption", 1);
    // Read through a separate store on the same file, so the value must have been written there by
    // the global Settings.
    EXPECT_EQ(SettingsStore(dir.path() / "settings.db").GetInt("MuteOption"), 1);
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::dpi(), 96);
}

TEST_F(ServicesTest, TimeIsScaledAndUnscaled) {
    engine.Tick(0.5f);
    Time::SetTimeScale(0.5f);
    engine.Tick(0.5f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
    // The first frame counts in full and the second by half: 0.5 + 0.25 = 0.75 scaled, against 1.0
    // unscaled.
    EXPECT_FLOAT_EQ(Time::time(), 0.75f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.0f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.0f);
    EXPECT_EQ(Time::frameCount(), 2);
    // The backend clock drives RunFrame.
    engine.RunFrame();  // first clock reading: no time passes
    engine.headless().clock.Advance(0.2);
    engine.RunFrame();
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.2f);
}

TEST(LanguageTest, ReadFromTheEnvironmentUnlessGiven) {
    // The set flag tells an unset variable from an empty one, so that restoring can unset it again
    // instead of leaving it empty.
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    // All three are removed first, since a value from the machine running the test could override
    // the ones set below.
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* cur = std::getenv(v);
        saved.push_back({v, cur ? cur : "", cur != nullptr});
        ::unsetenv(v);
    }
    // Created before LANG is set, and the answer changes with later setenv calls: the language is
    // read when asked for, not fixed at construction.
    Engine engine;
    ::setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Japanese);
    ::setenv("LC_MESSAGES", "en_GB.UTF-8", 1);  // more specific than LANG
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::English);
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(Application::languageCode(), "en");
    for (const Saved& s : saved) {
        if (s.set) {
            ::setenv(s.name, s.value.c_str(), 1);
        } else {
            ::unsetenv(s.name);
        }
    }
}

TEST(LogTest, CaptureRestoresThePreviousSink) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("a");
        Log::Warning("b");
        Log::Error("c");
        EXPECT_THAT(inner.messages(), ElementsAre("a", "b", "c"));
        EXPECT_THAT(inner.messages(LogLevel::Warning), ElementsAre("b"));
    }
    Log::Info("d");
    // The outer capture has only "d": while the inner one lived it took the messages alone, and
    // its end put the outer one back.
    EXPECT_THAT(outer.messages(), ElementsAre("d"));
}

TEST(CurveTest, HermiteKeysWithInAndOutTangents) {
    // The identity curve of two keys with slope 1.
    AnimationCurve id({{0, 0, 0, 1}, {1, 1, 1, 0}});
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_NEAR(id.Evaluate(t), t, 1e-6f);
    }
    // Outside the keys the curve holds the value of the nearest end key.
    EXPECT_EQ(id.Evaluate(-1), 0);
    EXPECT_EQ(id.Evaluate(2), 1);
    // Flat tangents: smoothstep.
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 10);
    EXPECT_NEAR(ease.Evaluate(1), 5, 1e-5f);
    // Time 0.5 of 2 is s = 0.25, and 3s² - 2s³ = 0.1875 - 0.03125 = 0.15625, which over the range
    // of 10 gives 1.5625.
    EXPECT_NEAR(ease.Evaluate(0.5f), 10 * (3 * 0.0625f - 2 * 0.015625f), 1e-5f);
    // In and out tangents differ at a middle key: the slope changes there.
    AnimationCurve kink({{0, 0, 0, 0}, {1, 1, 2, -2}, {2, 0, 0, 0}});
    EXPECT_NEAR(kink.Evaluate(1), 1, 1e-6f);
    EXPECT_GT(kink.Evaluate(0.99f), kink.Evaluate(0.98f));  // rising into the key
    EXPECT_LT(kink.Evaluate(1.01f), 1);                     // falling out of it
    // An infinite tangent makes a step.
    AnimationCurve step({{0, 3, 0, kInfinity}, {1, 7, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 3);
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    AnimationCurve c;
    // Keys are added out of order; they are kept sorted by time, so the key at 1 ends up at index
    // 1.
    c.AddKey(1, 5);
    c.AddKey(0, 1);
    c.AddKey(1, 6);  // replaces the key at 1
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c.keys()[1].value, 6);
}

TEST(RegexTest, MatchesReplacesAndCountsCodePoints) {
    Regex tags("(\\<color=.*?\\>|</color>|\\<size=.*?\\>|</size>|<b>|</b>|<i>|</i>)");
    std::string text = "日本<color=#ff0000>赤</color>と<b>太字</b>";
    auto m = tags.Matches(text);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].index, 2u);  // code points, not bytes
    EXPECT_EQ(m[0].value, "<color=#ff0000>");
    // Two characters, a tag of 15 and one more character come before it: 2 + 15 + 1 = 18.
    EXPECT_EQ(m[1].index, 18u);
    EXPECT_EQ(tags.Replace(text, ""), "日本赤と太字");
    EXPECT_TRUE(Regex("^[0-9]+$").IsMatch("123"));
    EXPECT_FALSE(Regex("^[0-9]+$").IsMatch("12a"));
    EXPECT_EQ(Regex("(\\w+)@(\\w+)").Replace("a@b c@d", "$2@$1"), "b@a d@c");
    EXPECT_EQ(Regex("x").Replace("axb", "[$0]"), "a[x]b");
    EXPECT_THAT(Regex(",\\s*").Split("a, b,c"), ElementsAre("a", "b", "c"));
    auto g = Regex("(\\d+)-(\\d+)").MatchFirst("v 10-20");
    // Asserted because g is dereferenced below. Group 0 is the whole match, so the second pair of
    // brackets is group 2.
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->groups[2].value, "20");
    EXPECT_EQ(g->groups[2].index, 5u);
    EXPECT_THROW(Regex("(unclosed"), std::invalid_argument);
}

TEST(ColorUtilityTest, HtmlColourTexts) {
    struct Case {
        const char* text;
        Color expected;
    };
    // Covers the long and short forms with and without alpha, and names regardless of case. Short
    // forms double each digit: the last 8 of "#F008" becomes 88, which is 136.
    const Case ok[] = {
        {"#FF0000", {1, 0, 0, 1}},
        {"#00ff0080", {0, 1, 0, 128 / 255.0f}},
        {"#00F", {0, 0, 1, 1}},
        {"#F008", {1, 0, 0, 136 / 255.0f}},
        {"red", {1, 0, 0, 1}},
        {"Yellow", {1, 1, 0, 1}},
        {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
    };
    for (const Case& c : ok) {
        Color col;
        ASSERT_TRUE(ColorUtility::TryParseHtmlString(c.text, col)) << c.text;
        EXPECT_EQ(col, c.expected) << c.text;
    }
    for (const char* bad : {"", "#", "#12345", "#GG0000", "FF0000", "reddish"}) {
        // Starts from a colour that none of the texts could give, so a partial write by a failed
        // parse would show.
        Color col{0.1f, 0.2f, 0.3f, 0.4f};
        EXPECT_FALSE(ColorUtility::TryParseHtmlString(bad, col)) << bad;
        EXPECT_EQ(col, (Color{0.1f, 0.2f, 0.3f, 0.4f})) << "unchanged on failure";
    }
    // 0.5 * 255 = 127.5 is rounded up to 128, hence 80 in hexadecimal; cutting it off would give
    // 7F.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA({1, 0.5f, 0, 1}), "FF8000FF");
}

}  // namespace
