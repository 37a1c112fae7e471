/*
 * Checks sound playback by name, the stored mute choice, a camera fitted to a UI rectangle and a
 * drag threshold taken from screen density, on an engine with a headless display. The tests that
 * need a scene build it by hand and read the outcome back from engine state, such as played clip
 * names, settings or the camera's rect. Order matters: some components act when added or enabled,
 * others when a frame is ticked.
 */
#include <functional>

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "json/JsonReader.h"
#include "services/AudioScript.h"
#include "services/EventSystemDpiDragThreshold.h"
#include "services/MuteButton.h"
#include "services/RectTransformCamera.h"

using ::testing::ElementsAre;

namespace {

// No AudioScript is added by hand: the first Play has to bring one into being, on the object
// tagged MainCamera.
TEST(AudioScriptTest, PlaysByNameAndLooksForAMissingSoundOnce) {
    ServicesFixture f;
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    engine::LogCapture log;
    AudioScript::Play("Click");
    AudioScript::Play("Click");
    AudioScript::Play("NoSuchSound");
    AudioScript::Play("NoSuchSound");
    EXPECT_EQ(AudioScript::Instance()->gameObject().name(), "Main Camera");
    EXPECT_THAT(f.engine().headless().audio.names(), ElementsAre("Click", "Click"));
    EXPECT_THAT(log.messages(engine::LogLevel::Error),
                ElementsAre("Unknown Play:NoSuchSound", "Unknown Play:NoSuchSound"));
    // The miss is kept as a null clip, so a key in audioClips does not prove that the sound
    // exists. The error is still logged on each call.
    ASSERT_EQ(AudioScript::Instance()->audioClips.count("NoSuchSound"), 1u);
    EXPECT_EQ(AudioScript::Instance()->audioClips.at("NoSuchSound"), nullptr);
}

TEST(AudioScriptTest, EverySoundTheGameAndTheCatalogueNameExists) {
    ServicesFixture f;
    std::vector<std::string> names = {
        "Click",       "Change",       "Clear",         "GemGet",         "SE_Switch",
        "SE_PartsSet", "SE_KeyUnlock", "SE_LockerOpen", "SE_LockerClose", "SE_Explosion"};
    // Sounds the catalogue's kinds name ("OpenSE", "CloseSE", "GetSE").
    std::function<void(const Kesto::Util::JsonNode&)> walk = [&](const Kesto::Util::JsonNode& n) {
        if (!n) {
            return;
        }
        if (n->isArray()) {
            for (const auto& e : n->asArray()) {
                walk(e);
            }
        } else if (n->isObject()) {
            for (size_t i = 0; i < n->asObject().size(); ++i) {
                const auto& [key, value] = n->asObject().at(i);
                if ((key == "OpenSE" || key == "CloseSE" || key == "GetSE") && value->isString() &&
                    value->asString() != "None") {
                    names.push_back(value->asString());
                }
                walk(value);
            }
        }
    };
    walk(Kesto::Util::ParseJsonFile(std::string(KESTO_ASSETS_DIR) + "/Data/masterJson.json"));
    // The list starts with 10 names, so more than 10 shows that the walk found some in the
    // catalogue. Without this check an empty walk would go unnoticed.
    EXPECT_GT(names.size(), 10u);
    for (const std::string& name : names) {
        EXPECT_NE(engine::Resources::Load<engine::AudioClip>("Audio/" + name), nullptr) << name;
    }
}

TEST(MuteButtonTest, TheChoiceIsStoredAndAppliedWhenAButtonIsEnabled) {
    // Lies outside the fixture's directory, which its destructor deletes. The process id keeps
    // parallel runs apart.
    const std::filesystem::path kept = std::filesystem::temp_directory_path() /
                                       ("mute-kept-" + std::to_string(::getpid()) + ".json");
    {
        ServicesFixture f;
        auto* go = engine::GameObject::CreateUI("Mute");
        auto* image = go->AddComponent<engine::Image>();
        auto* mute = go->AddComponent<MuteButton>();
        mute->buttonImage = image;
        mute->muteOnImage = std::make_shared<engine::Sprite>();
        mute->muteOffImage = std::make_shared<engine::Sprite>();
        // The image and sprites were assigned after the component was added, so the button is
        // switched off and on to be enabled with them in place.
        go->SetActive(false);
        go->SetActive(true);
        EXPECT_FALSE(mute->isMute);
        EXPECT_EQ(image->sprite, mute->muteOffImage);
        mute->OnMute();
        EXPECT_TRUE(mute->isMute);
        EXPECT_EQ(image->sprite, mute->muteOnImage);
        EXPECT_EQ(engine::AudioListener::volume(), 0);
        EXPECT_EQ(engine::Settings::GetInt("MuteOption", -1), 1);
        // Kept for the next run: copy the file aside before the fixture goes.
        std::filesystem::copy_file(f.engine().options().settingsFile, kept,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    {
        // A bare engine stands for the next run, because a ServicesFixture would start with a
        // settings file of its own. This button is given no image or sprites, and enabling it must
        // still apply the stored choice.
        engine::EngineOptions o;
        o.settingsFile = kept;
        engine::Engine e(o);
        EXPECT_EQ(engine::AudioListener::volume(), 1);  // not before a button is enabled
        auto* go = engine::GameObject::CreateUI("Mute");
        auto* mute = go->AddComponent<MuteButton>();
        (void)mute;
        go->SetActive(false);
        go->SetActive(true);
        EXPECT_TRUE(mute->isMute);
        EXPECT_EQ(engine::AudioListener::volume(), 0);
        e.Tick();
        std::filesystem::remove(o.settingsFile);
    }
}

TEST(RectTransformCameraTest, RightHalfOfAnOverlayCanvasGivesTheRightHalfViewport) {
    ServicesFixture f({800, 600, 96});
    auto* canvasGo = engine::GameObject::CreateUI("Canvas");
    canvasGo->AddComponent<engine::Canvas>();
    auto* target = engine::GameObject::CreateUI("Target", &canvasGo->transform());
    target->rectTransform()->SetAnchors({0.5f, 0}, {1, 1});
    target->rectTransform()->SetSizeDelta({0, 0});
    auto* camGo = engine::GameObject::Create("Cam");
    auto* cam = camGo->AddComponent<engine::Camera>();
    auto* fit = camGo->AddComponent<RectTransformCamera>();
    fit->targetRectTransform = target->rectTransform();
    fit->isHorizontalFOV = true;
    f.engine().Tick();
    EXPECT_NEAR(cam->rect.x, 0.5f, 1e-4);
    EXPECT_NEAR(cam->rect.y, 0, 1e-4);
    EXPECT_NEAR(cam->rect.width, 0.5f, 1e-4);
    EXPECT_NEAR(cam->rect.height, 1, 1e-4);
    // 400 x 600 pixels: 60 x 600 / 400.
    EXPECT_NEAR(cam->fieldOfView, 90, 1e-3);

    // Hidden, the rectangle gives the camera the whole screen; shown again,
    // and moved, the camera follows it.
    target->SetActive(false);
    f.engine().Tick();
    EXPECT_NEAR(cam->rect.x, 0, 1e-4);
    EXPECT_NEAR(cam->rect.width, 1, 1e-4);
    target->SetActive(true);
    target->rectTransform()->SetAnchors({0, 0}, {0.25f, 1});
    f.engine().Tick();
    EXPECT_NEAR(cam->rect.x, 0, 1e-4);
    EXPECT_NEAR(cam->rect.width, 0.25f, 1e-4);
}

TEST(DragThresholdTest, ThresholdFollowsTheScreenDensity) {
    // 320 dpi gives 16 pixels and 480 dpi gives 480 / 320 x 16 = 24. A density of 0 would scale to
    // 0, but yields 16 instead.
    for (auto [dpi, pixels] : {std::pair{480.0f, 24}, std::pair{0.0f, 16}, std::pair{320.0f, 16}}) {
        ServicesFixture f({720, 1280, dpi});
        // The event system has to exist first: the threshold is expected as soon as the component
        // is added, before any frame. One tick later the component has removed itself.
        auto* es = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        auto* go = engine::GameObject::Create("Threshold");
        go->AddComponent<EventSystemDpiDragThreshold>();
        EXPECT_EQ(es->pixelDragThreshold, pixels) << dpi;
        f.engine().Tick();
        EXPECT_EQ(go->GetComponent<EventSystemDpiDragThreshold>(), nullptr);
    }
}

}  // namespace
