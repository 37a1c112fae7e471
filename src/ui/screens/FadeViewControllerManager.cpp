/*
 * Drives the cover's tweens and a small state machine around them. FadeOut and FadeIn start a
 * labelled tween and enter FadeOuting or FadeInning; Update polls the tween and moves on to
 * FadeOut (covered) or None (clear) when it stops. Without a cover object the same end states are
 * reached at once, so changes go on unfaded.
 */
#include "ui/screens/FadeViewControllerManager.h"

#include "engine/core/Log.h"
#include "ui/tween/Tween.h"

namespace Kesto::UI {

namespace {
constexpr const char* kFadeOutLabel = "FadeOut";
constexpr const char* kFadeInLabel = "FadeIn";
}  // namespace

void FadeViewControllerManager::Start() {
    if (!FadeScreen) {
        engine::Log::Warning("FadeViewControllerManager : no FadeScreen on \"" +
                             gameObject().name() + "\"; changes are not faded");
        return;
    }
    FadeScreen->SetActive(false);
}

void FadeViewControllerManager::FadeOut(ViewController*, TransitionType, ViewController*,
                                        TransitionType) {
    if (engine::GameObject* screen = FadeScreen.get()) {
        // Start and a finished fade-in leave the cover inactive, so it is activated before its
        // tween is played.
        screen->SetActive(true);
        Tween::TargetPlayLabel(screen, kFadeOutLabel, true, false);
        fadeState = FadeState::FadeOuting;
    } else {
        fadeState = FadeState::FadeOut;
    }
}

void FadeViewControllerManager::FadeIn(ViewController*, TransitionType, ViewController*,
                                       TransitionType) {
    if (engine::GameObject* screen = FadeScreen.get()) {
        screen->SetActive(true);
        Tween::TargetPlayLabel(screen, kFadeInLabel, true, false);
        fadeState = FadeState::FadeInning;
    } else {
        fadeState = FadeState::None;
    }
}

void FadeViewControllerManager::Update() {
    engine::GameObject* screen = FadeScreen.get();
    if (fadeState == FadeState::FadeOuting) {
        // A cover destroyed in mid-fade counts as finished; otherwise the state would stay at
        // FadeOuting.
        if (screen == nullptr || !Tween::TargetIsPlaying(screen, kFadeOutLabel, true)) {
            fadeState = FadeState::FadeOut;
        }
    } else if (fadeState == FadeState::FadeInning) {
        if (screen == nullptr || !Tween::TargetIsPlaying(screen, kFadeInLabel, true)) {
            if (screen != nullptr) {
                // Hidden only once the fade-in has ended, since hiding it earlier would cut the
                // tween short on screen.
                screen->SetActive(false);
            }
            fadeState = FadeState::None;
        }
    }
    // Runs last, so a fade that ended this frame already shows in GetFadeState.
    ViewControllerManager::Update();
}

void FadeViewControllerManager::ReadTemplateFields(FadeViewControllerManager& vcm,
                                                   engine::FieldReader& f) {
    ViewControllerManager::ReadTemplateFields(vcm, f);
    f.Object("FadeScreen", [&vcm](engine::GameObject* go) { vcm.FadeScreen = go; });
}

}  // namespace Kesto::UI
