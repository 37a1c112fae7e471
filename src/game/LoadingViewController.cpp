#include "game/LoadingViewController.h"

#include <chrono>

#include "game/GameScript.h"
#include "services/AudioScript.h"
#include "ui/screens/Localized.h"
#include "ui/screens/ViewControllerManager.h"
#include "ui/tween/Pulse.h"

void LoadingViewController::Start() {
    if (startButton) {
        startButton->interactable = false;
    }
    GameScript* game = GameScript::Instance;
    if (game) {
        game->ShowGameUI(false);
    }
    if (progress) {
        progress->fillAmount = 0;
    }
    const int level = game ? game->gameLevel : 0;
    if (freePlayCaption) {
        freePlayCaption->SetActive(level <= 0);
    }
    if (levelText) {
        if (level <= 0) {
            levelText->gameObject().SetActive(false);
        } else {
            levelText->text = Kesto::UI::Localized("レベル ", "LEVEL ") + std::to_string(level);
        }
    }
}

void LoadingViewController::Update() {
    GameScript* game = GameScript::Instance;
    if (game == nullptr || failed_) {
        return;
    }
    if (ready_) {
        PrepareTexts();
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
        return;
    }
    const float p = game->UpdateRoomAsync();
    if (game->setupFailures > kMaxRestarts) {
        Fail();
        return;
    }
    if (progress) {
        progress->fillAmount = p;
    }
    if (p < 1) {
        return;
    }
    if (!game->roomFault.empty()) {
        Fail();
        return;
    }
    if (progress) {
        engine::Transform* frame = progress->transform().parent();
        (frame ? frame->gameObject() : progress->gameObject()).SetActive(false);
    }
    if (startButton) {
        startButton->interactable = true;
        Kesto::UI::AddPulse(startButton->gameObject());
    }
    loading = false;
    ready_ = true;
    // While the player reads READY, the gameplay screen's template is read
    // and the room's labels are laid out and their glyphs rasterised, so the
    // first frames of play need not.
    gameMenu_ = engine::Resources::Load<engine::Template>("Menu/GameMenu");
    if (engine::GameObject* room = game->RoomRoot()) {
        for (engine::Text* text : room->GetComponentsInChildren<engine::Text>(true)) {
            unprepared_.emplace_back(text);
        }
    }
    if (loadingText) {
        loadingText->text = Kesto::UI::Localized("準備完了!", "READY!");
    }
}

void LoadingViewController::Fail() {
    GameScript* game = GameScript::Instance;
    failed_ = true;
    loading = false;
    game->AbortRoomAsync();
    engine::Log::Error("loading: no room could be built for level " +
                       std::to_string(game->gameLevel) +
                       (game->roomFault.empty() ? "" : ": " + game->roomFault));
    if (loadingText) {
        loadingText->text =
            Kesto::UI::Localized("部屋を作れませんでした", "The room could not be built");
    }
    Invoke([this] { GiveUp(); }, 2.0f);
}

void LoadingViewController::GiveUp() {
    if (manager && manager->GetStackCount() > 1) {
        PopViewController();
    } else {
        // Nothing to go back to: a run started for one level ends here.
        engine::Application::Quit();
    }
}

void LoadingViewController::OnStart() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled() || loading || !ready_) {
        return;
    }
    ready_ = false;
    AudioScript::Play("Click");
    SwapViewController("Menu/GameMenu");
}

bool LoadingViewController::OnBack() {
    AudioScript::Play("Click");
    if (loading && GameScript::Instance) {
        GameScript::Instance->AbortRoomAsync();
        loading = false;
    }
    return TweenViewController::OnBack();
}

namespace {
std::vector<LoadingViewController*>& ShownLoadingViewController() {
    // Never freed: objects may still leave it while statics are torn down at exit.
    static auto* screens = new std::vector<LoadingViewController*>();
    return *screens;
}
}  // namespace

LoadingViewController* LoadingViewController::Current() {
    auto& screens = ShownLoadingViewController();
    return screens.empty() ? nullptr : screens.back();
}

void LoadingViewController::Listed(bool listed) {
    if (listed) {
        ShownLoadingViewController().push_back(this);
    } else {
        std::erase(ShownLoadingViewController(), this);
    }
}

void LoadingViewController::PrepareTexts() {
    // A few milliseconds a frame keep the screen's own animation smooth.
    constexpr auto kBudget = std::chrono::milliseconds(6);
    const auto start = std::chrono::steady_clock::now();
    while (!unprepared_.empty() && std::chrono::steady_clock::now() - start < kBudget) {
        if (engine::Text* text = unprepared_.back().get()) {
            text->Mesh();
        }
        unprepared_.pop_back();
    }
}

void LoadingViewController::Register() {
    using engine::FieldReader;
    engine::TemplateRegistry::Register<LoadingViewController>(
        "LoadingViewController", [](LoadingViewController& v, FieldReader& f) {
            TweenViewController::ReadTemplateFields(v, f);
            f.ComponentRef<engine::Text>("loadingText",
                                         [&v](engine::Text* t) { v.loadingText = t; });
            f.ComponentRef<engine::Text>("levelText", [&v](engine::Text* t) { v.levelText = t; });
            f.Object("freePlayCaption", [&v](engine::GameObject* go) { v.freePlayCaption = go; });
            f.ComponentRef<engine::Button>("startButton",
                                           [&v](engine::Button* b) { v.startButton = b; });
            f.ComponentRef<engine::Image>("progress", [&v](engine::Image* i) { v.progress = i; });
            v.startDelay = f.Float("startDelay", v.startDelay);
        });
    engine::TemplateRegistry::RegisterHandler<LoadingViewController>(
        "OnStart", &LoadingViewController::OnStart);
    engine::TemplateRegistry::RegisterHandler<LoadingViewController>(
        "OnBack", [](LoadingViewController& v, const Kesto::Util::JsonNode&) { v.OnBack(); });
}
