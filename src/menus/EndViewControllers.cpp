/*
 * Runs the two screens that follow a level, one for a cleared level and one for game over. Start
 * fills the screen and schedules delayed work through Invoke; after that, the button handlers act
 * on taps and leave through SwapViewController or an external page. Level, time and stars come
 * from the shared GameScript instance, which may be null and is tested before use. Register ties
 * the template's field and handler names to the members, so those strings have to match the
 * templates.
 */
#include "menus/EndViewControllers.h"

#include "game/GameScript.h"
#include "services/AdConfig.h"
#include "services/AdMobUtil.h"
#include "services/AudioScript.h"
#include "ui/screens/Localized.h"
#include "ui/screens/ViewControllerManager.h"

namespace {

// Seconds after the screen appears: the interstitial, then one chime a star.
constexpr float kAdDelay = 0.5f;
constexpr float kFirstStarDelay = 0.75f;
// Star i chimes at 0.75 + 0.5 * i seconds, so three stars sound at 0.75, 1.25 and 1.75, after the
// ad request at 0.5.
constexpr float kStarInterval = 0.5f;

void SetActive(engine::GameObject* go, bool active) {
    if (go) {
        go->SetActive(active);
    }
}

}  // namespace

void ResultViewController::Start() {
    GameScript* game = GameScript::Instance;
    if (game == nullptr) {
        return;
    }
    game->StartDemoScene();
    const int level = game->gameLevel;
    if (resultText) {
        resultText->text = level <= 0
                               ? Kesto::UI::Localized("クリア", "CLEARED")
                               : Kesto::UI::Localized("レベル ", "LEVEL ") + std::to_string(level) +
                                     Kesto::UI::Localized(" クリア", " CLEARED");
    }
    // Uses the same condition as OnNext, so that the button's face agrees with what a tap does;
    // change both together. Below the last level the two images stay as the template set them.
    if (level >= GameScript::LEVEL_MAX) {
        SetActive(nextImage, false);
        SetActive(starImage, true);
    }
    if (timeText) {
        timeText->text = game->GetElapsedTimeText();
    }
    const int earned = game->GetStarCount();
    // The first earned entries light up and the rest are switched off. With 2 earned of 3, indexes
    // 0 and 1 show and chime, and index 2 is hidden. A count above the list's size lights the
    // whole list and no more.
    for (size_t i = 0; i < stars.size(); ++i) {
        const bool won = static_cast<int>(i) < earned;
        SetActive(stars[i], won);
        if (won) {
            Invoke([this] { OnStarSound(); },
                   kFirstStarDelay + kStarInterval * static_cast<float>(i));
        }
    }
    Invoke([this] { OnAdShow(); }, kAdDelay);
}

void ResultViewController::OnStarSound() {
    AudioScript::Play("GemGet");
}

void ResultViewController::OnAdShow() {
    AdMobUtil::ShowInterstitialAd();
}

void ResultViewController::OnRetry() {
    // While the event system is off the tap is dropped before the sound and the swap. The other
    // button handlers here do the same, except OnBack.
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    SwapViewController("Menu/LoadingMenu");
}

void ResultViewController::OnNext() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    GameScript* game = GameScript::Instance;
    // Tested before the increment, so this handler does not raise gameLevel past LEVEL_MAX. After
    // the last level it opens the page and returns, leaving this screen in place.
    if (game && game->gameLevel >= GameScript::LEVEL_MAX) {
        engine::Application::OpenURL(std::string(AdConfig::appUrl));
        return;
    }
    // A level of 0 or below has no successor and is kept; Start shows it as cleared without a
    // number.
    if (game && game->gameLevel > 0) {
        game->gameLevel += 1;
    }
    SwapViewController("Menu/LoadingMenu");
}

void ResultViewController::OnOtherGames() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    engine::Application::OpenURL(std::string(AdConfig::moreGamesUrl));
}

bool ResultViewController::OnBack() {
    AudioScript::Play("Click");
    return TweenViewController::OnBack();
}

void ResultViewController::Register() {
    using engine::FieldReader;
    using engine::GameObject;
    using T = ResultViewController;
    engine::TemplateRegistry::Register<T>("ResultViewController", [](T& v, FieldReader& f) {
        // The base class fields are read first. The callbacks below hold v by reference, so the
        // component has to stay at its address until they have run.
        TweenViewController::ReadTemplateFields(v, f);
        f.ComponentRef<engine::Text>("resultText", [&v](engine::Text* t) { v.resultText = t; });
        f.ComponentRef<engine::Text>("timeText", [&v](engine::Text* t) { v.timeText = t; });
        f.Object("nextImage", [&v](GameObject* go) { v.nextImage = go; });
        f.Object("starImage", [&v](GameObject* go) { v.starImage = go; });
        // List order matters: Start lights the stars from the front.
        f.Objects("stars", [&v](std::vector<GameObject*> list) { v.stars = std::move(list); });
    });
    engine::TemplateRegistry::RegisterHandler<T>("OnRetry", &T::OnRetry);
    engine::TemplateRegistry::RegisterHandler<T>("OnNext", &T::OnNext);
    engine::TemplateRegistry::RegisterHandler<T>("OnOtherGames", &T::OnOtherGames);
    // OnBack returns a bool and takes no arguments, so a lambda adapts it and drops the result.
    engine::TemplateRegistry::RegisterHandler<T>(
        "OnBack", [](T& v, const Kesto::Util::JsonNode&) { v.OnBack(); });
}

void OverViewController::Start() {
    if (GameScript* game = GameScript::Instance) {
        game->StartOver();
    }
    AudioScript::Play("SE_Explosion");
    Invoke([this] { OnAdShow(); }, kAdDelay);
}

void OverViewController::Update() {
    GameScript* game = GameScript::Instance;
    // Once the countdown has reached zero this test ends each later frame at once, so the scene
    // change happens a single time. A template value of 0 or less means that it does not happen at
    // all. Without a game the remaining time is kept.
    if (game == nullptr || delatTime <= 0) {
        return;
    }
    delatTime -= engine::Time::deltaTime();
    // True in the frame that crosses zero: with 0.01 left, a frame of 0.016 gives -0.006 and
    // starts the demo scene and the fade.
    if (delatTime <= 0) {
        game->StartDemoScene();
        game->StartFade(game->ColorAt(3), 0.2f);
    }
}

void OverViewController::OnAdShow() {
    AdMobUtil::ShowInterstitialAd();
}

void OverViewController::OnRetry() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    SwapViewController("Menu/LoadingMenu");
}

void OverViewController::OnOtherGames() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    engine::Application::OpenURL(std::string(AdConfig::moreGamesUrl));
}

bool OverViewController::OnBack() {
    AudioScript::Play("Click");
    return TweenViewController::OnBack();
}

void OverViewController::Register() {
    using T = OverViewController;
    engine::TemplateRegistry::Register<T>("OverViewController", [](T& v, engine::FieldReader& f) {
        TweenViewController::ReadTemplateFields(v, f);
        // The key repeats the field's spelling, and templates that set the delay depend on it.
        v.delatTime = f.Float("delatTime", v.delatTime);
    });
    engine::TemplateRegistry::RegisterHandler<T>("OnRetry", &T::OnRetry);
    engine::TemplateRegistry::RegisterHandler<T>("OnOtherGames", &T::OnOtherGames);
    engine::TemplateRegistry::RegisterHandler<T>(
        "OnBack", [](T& v, const Kesto::Util::JsonNode&) { v.OnBack(); });
}
