/*
 * Drives the building of a room from the loading screen and decides where to go next. Start resets
 * the widgets and hides the game's own UI; Update first waits out startDelay, then starts the
 * build and advances it one call per frame until the progress reaches 1. Two flags mark the
 * phases: loading while the build runs, ready_ from its end until OnStart swaps in the gameplay
 * screen. Repeated failures set failed_ and lead to GiveUp, while OnBack cancels a running build.
 */
#include "game/LevelLoadingScreen.h"

#include "game/GameScript.h"
#include "services/AudioScript.h"
#include "ui/screens/ViewControllerManager.h"
#include "ui/tween/TweenKinds.h"

namespace {

bool Japanese() {
    return engine::Application::languageCode() == "ja";
}

}  // namespace

void LevelLoadingScreen::Start() {
    if (startButton) {
        startButton->interactable = false;
    }
    GameScript* game = GameScript::Instance;
    if (game) {
        game->ShowGameUI(false);
    }
    if (progressFill) {
        progressFill->fillAmount = 0;
    }
    if (levelText) {
        const int level = game ? game->gameLevel : 0;
        if (level <= 0) {
            levelText->text = Japanese() ? "フリープレイ" : "FREE PLAY";
        } else {
            levelText->text = (Japanese() ? "レベル " : "LEVEL ") + std::to_string(level);
        }
    }
    if (loadingText) {
        loadingText->text = Japanese() ? "部屋を作っています…" : "Building the room...";
    }
}

void LevelLoadingScreen::Update() {
    GameScript* game = GameScript::Instance;
    if (!game || failed_) {
        return;
    }
    if (startDelay > 0) {
        startDelay -= engine::Time::deltaTime();
        if (startDelay <= 0) {
            game->SetupRoomAsync();
            loading = true;
        }
        return;
    }
    if (!loading) {
        // OnStart refuses while the event system is off; ready_ then stays set and the next frame
        // tries again.
        if (ready_ && autoStart) {
            OnStart();
        }
        return;
    }
    const float p = game->UpdateRoomAsync();
    // With kMaxRestarts at 3, a third failure in a row still goes on and the fourth ends the
    // attempt.
    if (game->setupFailures > kMaxRestarts) {
        failed_ = true;
        loading = false;
        game->AbortRoomAsync();
        engine::Log::Error("loading: no room could be built for level " +
                           std::to_string(game->gameLevel));
        if (loadingText) {
            loadingText->text =
                Japanese() ? "部屋を作れませんでした" : "The room could not be built";
        }
        // failed_ makes Update return early from now on, so this is scheduled once; the two
        // seconds leave time to read the message.
        Invoke([this] { GiveUp(); }, 2.0f);
        return;
    }
    if (progressFill) {
        progressFill->fillAmount = p;
    }
    if (p < 1) {
        return;
    }
    if (progressBar) {
        // The bar's parent is hidden when there is one, so that whatever else sits under it goes
        // too.
        if (engine::Transform* parent = progressBar->transform().parent()) {
            parent->gameObject().SetActive(false);
        } else {
            progressBar->SetActive(false);
        }
    }
    if (startButton) {
        startButton->interactable = true;
        auto* pulse = startButton->gameObject().AddComponent<Kesto::UI::TweenScale>();
        pulse->duration = 0.5f;
        pulse->easing = Kesto::UI::Tween::Easing::CubicInOut;
        pulse->style = Kesto::UI::Tween::Style::PingPongLoop;
        pulse->from = {1, 1, 1};
        pulse->to = {1.1f, 1.1f, 1.1f};
        pulse->Play();
    }
    loading = false;
    ready_ = true;
    if (loadingText) {
        loadingText->text = Japanese() ? "準備完了!" : "READY!";
    }
}

void LevelLoadingScreen::GiveUp() {
    // With more than one screen on the stack there is one below to return to; otherwise the title
    // is swapped in if its template can be found.
    if (manager && manager->GetStackCount() > 1) {
        PopViewController();
    } else if (!engine::Engine::current()
                    .resources()
                    .Locate<engine::Template>("Menu/TitleMenu")
                    .empty()) {
        SwapViewController("Menu/TitleMenu");
    } else {
        // Nothing to go back to: a run started for one level ends here.
        engine::Application::Quit();
    }
}

void LevelLoadingScreen::OnStart() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled() || loading || !ready_) {
        return;
    }
    // Clearing ready_ makes a second press, or the next autoStart frame, stop at the test above,
    // so the swap is asked for once.
    ready_ = false;
    AudioScript::Play("Click");
    SwapViewController("Menu/GameMenu");
}

bool LevelLoadingScreen::OnBack() {
    AudioScript::Play("Click");
    if (loading && GameScript::Instance) {
        GameScript::Instance->AbortRoomAsync();
        // Stops Update from stepping the aborted build while this screen is still leaving.
        loading = false;
    }
    return TweenViewController::OnBack();
}

void LevelLoadingScreen::Register() {
    using engine::FieldReader;
    engine::TemplateRegistry::Register<LevelLoadingScreen>(
        "LevelLoadingScreen", [](LevelLoadingScreen& v, FieldReader& f) {
            TweenViewController::ReadTemplateFields(v, f);
            f.ComponentRef<engine::Text>("levelText", [&v](engine::Text* t) { v.levelText = t; });
            f.ComponentRef<engine::Text>("loadingText",
                                         [&v](engine::Text* t) { v.loadingText = t; });
            f.ComponentRef<engine::Image>("progressFill",
                                          [&v](engine::Image* i) { v.progressFill = i; });
            f.Object("progressBar", [&v](engine::GameObject* g) { v.progressBar = g; });
            f.ComponentRef<engine::Button>("startButton",
                                           [&v](engine::Button* b) { v.startButton = b; });
            v.startDelay = f.Float("startDelay", v.startDelay);
        });
    engine::TemplateRegistry::RegisterHandler<LevelLoadingScreen>("OnStart",
                                                                  &LevelLoadingScreen::OnStart);
}
