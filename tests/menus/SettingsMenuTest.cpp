// The settings overlay on the game's own template, in a headless engine:
// every press is stored and in effect at once, choices survive a restart,
// and bad stored values fall back to defaults without being lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/All.h"
#include "menus/SettingsMenu.h"
#include "menus/SettingsOptions.h"
#include "ui/screens/RootViewControllerManager.h"
#include "ui/screens/ScreenComponents.h"
#include "ui/tween/Tween.h"
#include "ui/tween/TweenTemplates.h"

namespace {

using Kesto::UI::ViewControllerManager;
using ::testing::HasSubstr;

// Each test has a settings file of its own and runs against the engine that Start builds on it.
// Calling Start again within a test plays a restart: the stored file stays, the engine and its
// objects are new, and root_ is set afresh. A menu pointer from Open belongs to the engine it was
// opened in and must be fetched again after Start.
class SettingsMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Kesto::UI::RegisterTweenTemplateTypes();
        Kesto::UI::RegisterScreenComponents();
        RegisterSettingsMenu();
        // The input lock is static and outlives an engine, so a count left over from an earlier
        // test in the process is cleared here.
        ViewControllerManager::ForceTransitionInputUnlock();
        file_ = ::testing::TempDir() + "settings-menu-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
        // A file left by an earlier run would bring its choices along; it has to go before Start
        // opens it.
        std::filesystem::remove(file_);
        // Capturing begins before Start so that messages from the engine's first frames count too.
        log_ = std::make_unique<engine::LogCapture>();
        Start();
    }
    void TearDown() override {
        // The lock is checked with the engine already gone, so a screen that took its lock along
        // without releasing it shows up as a count other than 0.
        engine_.reset();
        EXPECT_EQ(ViewControllerManager::TransitionCounter(), 0) << "input left locked";
        ViewControllerManager::ForceTransitionInputUnlock();
    }
    // A fresh engine on the same settings file, the device speaking English.
    void Start() {
        // Assigning the new engine alone would destroy the old one only after the new one was
        // built, leaving two alive on one settings file for a moment.
        engine_.reset();
        engine::EngineOptions options;
        options.assetsRoot = KESTO_ASSETS_DIR;
        options.settingsFile = file_;
        options.language = "en";
        engine_ = std::make_unique<engine::Engine>(options);
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        root_ = engine::GameObject::Create("Root")
                    ->AddComponent<Kesto::UI::RootViewControllerManager>();
        root_->SetManagerName("root");
        engine_->Tick();
    }
    void Frames(int n) { engine_->Tick(n, 1.0f / 60.0f); }
    // Thirty frames at 1/60 s give the opening transition half a second to finish; presses made
    // before that are ignored. The result is null if the top screen is not the settings menu, so
    // callers assert on it first.
    SettingsViewController* Open() {
        root_->PushChildViewController("Menu/SettingsMenu");
        Frames(30);
        return dynamic_cast<SettingsViewController*>(root_->GetStackTopViewController());
    }
    // A wrong path or an object without text yields a marker with the path in it, so the
    // comparison fails readably instead of crashing.
    std::string Shown(SettingsViewController* menu, const char* path) {
        engine::Transform* t = menu->transform().Find(path);
        auto* text = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<missing " + std::string(path) + ">";
    }
    // Reads what the engine draws with, not what the menu believes it has set.
    engine::ColourFilter Filter() const { return engine_->renderSettings.colourFilter; }

    std::string file_;
    std::unique_ptr<engine::LogCapture> log_;
    std::unique_ptr<engine::Engine> engine_;
    Kesto::UI::RootViewControllerManager* root_ = nullptr;
};

TEST_F(SettingsMenuTest, EveryPressIsStoredAndInEffectAtOnce) {
    SettingsViewController* menu = Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Shown(menu, "Panel/Title"), "SETTINGS");
    EXPECT_EQ(Shown(menu, "Panel/Sound/Button/Value"), "ON");
    EXPECT_EQ(Shown(menu, "Panel/Marks/Button/Value"), "ON");  // shape marks on by default

    menu->OnSound();
    // The key stores mute while the label speaks of sound, so a stored 1 goes with volume 0 and
    // "OFF".
    EXPECT_EQ(engine::Settings::GetInt("MuteOption"), 1);
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_EQ(Shown(menu, "Panel/Sound/Button/Value"), "OFF");
    EXPECT_EQ(engine_->headless().audio.names().front(), "Click");

    menu->OnColourFilter();
    EXPECT_EQ(Filter(), (engine::ColourFilter{engine::ColourDeficiency::Protanopia, 1}));
    // Three steps of 10 take 100 down to 70, kept as a whole percentage in the store and as 0.7 in
    // the renderer.
    for (int i = 0; i < 3; ++i) {
        menu->OnIntensityDown();
    }
    EXPECT_FLOAT_EQ(Filter().intensity, 0.7f);
    EXPECT_EQ(engine::Settings::GetInt("ColourFilterIntensity"), 70);
    EXPECT_EQ(Shown(menu, "Panel/Intensity/Value"), "70%");
    // The presses cycle none, protanopia, deuteranopia, tritanopia; these are the second and
    // third.
    menu->OnColourFilter();
    menu->OnColourFilter();
    EXPECT_EQ(Filter().deficiency, engine::ColourDeficiency::Tritanopia);
    EXPECT_EQ(engine::Settings::GetString("ColourFilter"), "tritanopia");
    // The fourth press wraps round to none, while the stored intensity keeps its 70.
    menu->OnColourFilter();
    EXPECT_FALSE(Filter().active());
    EXPECT_EQ(engine::Settings::GetString("ColourFilter"), "none");
    menu->OnIntensityUp();  // no filter, nothing to strengthen
    EXPECT_EQ(engine::Settings::GetInt("ColourFilterIntensity"), 70);

    menu->OnShapeMarks();
    EXPECT_FALSE(ColourMark::Shown());
    EXPECT_EQ(Shown(menu, "Panel/Marks/Button/Value"), "OFF");

    // From "system" the presses go to Japanese, English and back to "system". Texts already on
    // screen change with the press, and the sound value still says off, now in Japanese.
    menu->OnLanguage();
    EXPECT_EQ(engine::Application::systemLanguage(), engine::SystemLanguage::Japanese);
    EXPECT_EQ(Shown(menu, "Panel/Title"), "設定");
    EXPECT_EQ(Shown(menu, "Panel/Sound/Button/Value"), "オフ");
    menu->OnLanguage();
    EXPECT_EQ(engine::Settings::GetString("TextLanguage"), "en");
    EXPECT_EQ(Shown(menu, "Panel/Language/Button/Value"), "ENGLISH");
    menu->OnLanguage();
    // On an English device "en" and "system" look alike, so only the stored word and the button's
    // label tell them apart.
    EXPECT_EQ(engine::Settings::GetString("TextLanguage"), "system");
    EXPECT_EQ(Shown(menu, "Panel/Language/Button/Value"), "DEVICE");
    EXPECT_THAT(log_->messages(engine::LogLevel::Warning), ::testing::IsEmpty());
}

TEST_F(SettingsMenuTest, IntensityStepsStopAtTheEndsAndNeedAFilter) {
    SettingsViewController* menu = Open();
    ASSERT_NE(menu, nullptr);
    auto button = [&](const char* path) {
        return menu->transform().Find(path)->gameObject().GetComponent<engine::Button>();
    };
    EXPECT_FALSE(button("Panel/Intensity/Down")->interactable);
    menu->OnColourFilter();
    EXPECT_TRUE(button("Panel/Intensity/Down")->interactable);
    EXPECT_FALSE(button("Panel/Intensity/Up")->interactable);  // already at 100%
    // Ten steps already reach 0 from 100; the last two must leave it there.
    for (int i = 0; i < 12; ++i) {
        menu->OnIntensityDown();
    }
    EXPECT_EQ(menu->options().intensityPercent, 0);
    EXPECT_FALSE(Filter().active());  // severity 0 sees normally
    EXPECT_FALSE(button("Panel/Intensity/Down")->interactable);
    // The kind of filter was kept at 0%, so one step up brings it back at 10%.
    menu->OnIntensityUp();
    EXPECT_FLOAT_EQ(Filter().intensity, 0.1f);
}

TEST_F(SettingsMenuTest, ChoicesComeBackAfterARestart) {
    SettingsViewController* menu = Open();
    ASSERT_NE(menu, nullptr);
    menu->OnSound();
    menu->OnColourFilter();
    menu->OnColourFilter();
    menu->OnIntensityDown();
    menu->OnLanguage();

    // The old menu goes with its engine; the pointer is not used again until Open returns a new
    // one.
    Start();
    // Checked before the menu opens, so the stored choices are shown to take effect without it.
    SettingsOptions::ApplyStored();
    EXPECT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_EQ(Filter().deficiency, engine::ColourDeficiency::Deuteranopia);
    EXPECT_FLOAT_EQ(Filter().intensity, 0.9f);
    EXPECT_EQ(engine::Application::systemLanguage(), engine::SystemLanguage::Japanese);
    menu = Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Shown(menu, "Panel/Filter/Button/Value"), "D型（2型色覚）");
    EXPECT_EQ(Shown(menu, "Panel/Intensity/Value"), "90%");
}

TEST_F(SettingsMenuTest, BadStoredValuesFallBackToDefaultsAndStayStoredUntilChanged) {
    engine_.reset();
    {
        // The inner scope closes this store before Start opens the same file.
        engine::SettingsStore store(file_);
        // "Clear" is not one of the menu's settings; it is here to show that saving leaves other
        // keys alone.
        store.SetString("Clear", "3210");
        store.SetString("MuteOption", "loud");
        store.SetString("ColourFilter", "sepia");
        store.SetInt("ColourFilterIntensity", 250);
        store.SetInt("ShapeMarks", 7);
        store.SetString("TextLanguage", "fr");
    }
    Start();
    const SettingsOptions o = SettingsOptions::Load();
    EXPECT_FALSE(o.mute);
    EXPECT_EQ(o.colourFilter, engine::ColourDeficiency::None);
    EXPECT_EQ(o.intensityPercent, 100);
    EXPECT_TRUE(o.shapeMarks);
    EXPECT_EQ(o.language, SettingsOptions::Language::System);
    // Taken after a single Load and before the menu opens, so there is one warning for each bad
    // key, in the order the keys are read.
    const auto warnings = log_->messages(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 5u);
    EXPECT_THAT(warnings[0], HasSubstr("stored MuteOption is not an integer"));
    EXPECT_THAT(warnings[1], HasSubstr("stored ColourFilter \"sepia\" is not a colour filter"));
    EXPECT_THAT(warnings[2], HasSubstr("stored ColourFilterIntensity 250 is out of range"));
    EXPECT_THAT(warnings[3], HasSubstr("stored ShapeMarks 7 is out of range"));
    EXPECT_THAT(warnings[4], HasSubstr("stored TextLanguage \"fr\" is not system, ja or en"));

    SettingsViewController* menu = Open();
    ASSERT_NE(menu, nullptr);
    menu->OnSound();
    // Only the setting the player changed is written over.
    EXPECT_EQ(engine::Settings::GetInt("MuteOption"), 1);
    EXPECT_EQ(engine::Settings::GetString("ColourFilter"), "sepia");
    EXPECT_EQ(engine::Settings::GetInt("ColourFilterIntensity"), 250);
    EXPECT_EQ(engine::Settings::GetString("Clear"), "3210");
}

TEST_F(SettingsMenuTest, PressesDuringATransitionAreIgnoredAndCloseGoesBack) {
    // Open is not used here because its frames would let the transition end; the press below must
    // come while input is still locked.
    root_->PushChildViewController("Menu/SettingsMenu");
    auto* menu = dynamic_cast<SettingsViewController*>(root_->GetStackTopViewController());
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(ViewControllerManager::IsEventSystemEnabled());
    menu->OnSound();
    EXPECT_FALSE(engine::Settings::HasKey("MuteOption"));
    Frames(30);
    menu->OnClose();
    // The controller leaves the stack at once, but its object stays until the fade is over, which
    // the later frames check.
    EXPECT_EQ(root_->GetStackCount(), 0);
    Frames(2);
    EXPECT_TRUE(Kesto::UI::Tween::TargetIsPlaying(&menu->gameObject(), "Pop", true))
        << "the screen fades out before it goes";
    Frames(30);
    EXPECT_EQ(engine::GameObject::Find("SettingsMenu"), nullptr);
    EXPECT_TRUE(log_->messages(engine::LogLevel::Error).empty());
}

}  // namespace
