/*
 * Shows text, turns objects and plays sounds on request. Templates fill the component through the
 * reader registered at the end, and Start, Update and the two button handlers work on the pointers
 * it stored. The launch level and seed are static, so they can be set before a component exists;
 * Start reads them once. Update and OnSettings both consult the "root" screen manager and the
 * event system before they act on input.
 */
#include "app/devtools/Showroom.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/Text.h"
#include "engine/resources/Template.h"
#include "engine/scene/Audio.h"
#include "ui/screens/ViewControllerManager.h"

namespace {

// Names under "Audio/". The declared size must match the list, since a shorter list would leave
// null entries for OnPlaySound to turn into strings.
constexpr std::array<const char*, 10> kSounds = {
    "Click",       "Change",       "Clear",         "GemGet",         "SE_Switch",
    "SE_PartsSet", "SE_KeyUnlock", "SE_LockerOpen", "SE_LockerClose", "SE_Explosion"};

bool Japanese() {
    return engine::Application::languageCode() == "ja";
}

}  // namespace

std::optional<int> ShowroomScript::launchLevel;
std::optional<uint32_t> ShowroomScript::launchSeed;

void ShowroomScript::Start() {
    engine().renderSettings.ambientLight = ambient;
    engine().renderSettings.ambientIntensity = 1;
    if (headline) {
        headline->text = Japanese() ? "ようこそ、脱出ルームへ" : "Welcome to the Escape Room";
    }
    if (detail) {
        std::string info;
        if (launchLevel) {
            info += (Japanese() ? "レベル " : "Level ") + std::to_string(*launchLevel);
        }
        // Level 5 with seed 42 reads "Level 5  ·  Seed 42"; a seed alone gets no separator. With
        // neither, the label is emptied.
        if (launchSeed) {
            info += (info.empty() ? "" : "  ·  ") + std::string(Japanese() ? "シード " : "Seed ") +
                    std::to_string(*launchSeed);
        }
        detail->text = info;
    }
    if (soundLabel) {
        soundLabel->text = Japanese() ? "ボタンで効果音を再生" : "Tap the button to hear a sound";
    }
}

void ShowroomScript::Update() {
    const float step = spinSpeed * engine::Time::deltaTime();
    for (engine::GameObject* go : spinners) {
        if (go) {
            // At 18 degrees per second a frame of 1/60 s turns an object by 0.3 degrees. World
            // space keeps the axis vertical even for a tilted object.
            go->transform().Rotate({0, step, 0}, engine::Space::World);
        }
    }
    // The back key closes an open screen first (the root manager sees it).
    using Kesto::UI::ViewControllerManager;
    const auto* screens = ViewControllerManager::GetViewControllerManagerWithName("root");
    // A disabled event system counts as an open screen, so Escape does not quit then either.
    const bool screenOpen =
        !ViewControllerManager::IsEventSystemEnabled() || (screens && screens->GetStackCount() > 0);
    if (!screenOpen && engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        engine::Log::Info("Showroom: back key, quitting");
        engine::Application::Quit();
    }
}

void ShowroomScript::OnPlaySound() {
    // The counter wraps by the remainder: 0 plays "Click", 9 "SE_Explosion" and 10 "Click" again.
    // It advances before the clip loads, so a clip that is not found cannot hold up the cycle.
    const std::string name = kSounds[nextSound_ % kSounds.size()];
    ++nextSound_;
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) {
        source = gameObject().AddComponent<engine::AudioSource>();
    }
    const auto clip = engine::Resources::Load<engine::AudioClip>("Audio/" + name);
    if (clip) {
        source->PlayOneShot(clip);
        engine::Log::Info("Showroom: played " + name);
    }
    if (soundLabel) {
        soundLabel->text = (Japanese() ? "再生中: " : "Playing: ") + name;
    }
}

void ShowroomScript::OnSettings() {
    using Kesto::UI::ViewControllerManager;
    auto* screens = ViewControllerManager::GetViewControllerManagerWithName("root");
    if (screens && ViewControllerManager::IsEventSystemEnabled()) {
        screens->PushChildViewController("Menu/SettingsMenu");
    }
}

void RegisterShowroom() {
    using engine::FieldReader;
    using engine::GameObject;
    // The setters capture the component by reference, so it must still be alive when they run.
    engine::TemplateRegistry::Register<ShowroomScript>(
        "ShowroomScript", [](ShowroomScript& s, FieldReader& f) {
            s.spinSpeed = f.Float("spinSpeed", s.spinSpeed);
            s.ambient = f.ColorValue("ambient", s.ambient);
            f.Objects("spinners", [&s](std::vector<GameObject*> objects) { s.spinners = objects; });
            f.ComponentRef<engine::Text>("headline", [&s](engine::Text* t) { s.headline = t; });
            f.ComponentRef<engine::Text>("soundLabel", [&s](engine::Text* t) { s.soundLabel = t; });
            f.ComponentRef<engine::Text>("detail", [&s](engine::Text* t) { s.detail = t; });
        });
    engine::TemplateRegistry::RegisterHandler<ShowroomScript>("OnPlaySound",
                                                              &ShowroomScript::OnPlaySound);
    engine::TemplateRegistry::RegisterHandler<ShowroomScript>("OnSettings",
                                                              &ShowroomScript::OnSettings);
}
