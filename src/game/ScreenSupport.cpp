/*
 * Small helpers for the screens, each a direct call into the engine, the screen manager or the
 * controller, with no state kept between calls.
 */
#include "game/ScreenSupport.h"

#include "game/GameScript.h"
#include "ui/screens/ViewControllerManager.h"
#include "ui/tween/TweenKinds.h"

std::string Localized(std::string_view ja, std::string_view en) {
    return std::string(
        engine::Application::systemLanguage() == engine::SystemLanguage::Japanese ? ja : en);
}

bool ScreenInputOn() {
    return Kesto::UI::ViewControllerManager::IsEventSystemEnabled();
}

void OpenLink(std::string_view url) {
    engine::Application::OpenURL(std::string(url));
}

void ShowDemoBehindMenu() {
    if (GameScript* game = GameScript::Instance) {
        game->StartDemoScene();
        game->StartFade(engine::Color{0, 0, 0, 0}, 0.2f);
    }
}

// Adds a new tween component on each call, so call it once per object. Half a second takes it up
// to 1.1, the next half back to 1.
void AddPulse(engine::GameObject& target) {
    auto* pulse = target.AddComponent<Kesto::UI::TweenScale>();
    pulse->duration = 0.5f;
    pulse->easing = Kesto::UI::Tween::Easing::CubicInOut;
    pulse->style = Kesto::UI::Tween::Style::PingPongLoop;
    pulse->from = {1, 1, 1};
    pulse->to = {1.1f, 1.1f, 1.1f};
    pulse->Play();
}
