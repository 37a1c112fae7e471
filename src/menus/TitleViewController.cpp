/*
 * Runs the title screen, the quit question and the separate mode screen, whose buttons push
 * further screens, open web pages or quit. Free play and resuming both lead to the loading screen,
 * with what to play set up on the shared GameScript beforehand. Whenever the title gains focus it
 * drops a prepared resume and looks up the stored level again. While it is active, Update keeps
 * telling GameScript which part of the window is free for the demo room, and OnDisable takes that
 * back.
 */
#include "menus/TitleViewController.h"

#include "game/GameScript.h"
#include "game/LevelResume.h"
#include "json/JsonAccess.h"
#include "room/SceneDump.h"
#include "services/AdConfig.h"
#include "services/AudioScript.h"
#include "ui/screens/Localized.h"
#include "ui/screens/ViewControllerManager.h"

namespace {

// A level of -1 marks free play, while the level select stores numbers from 1. It must be set
// before the push, or a level chosen earlier would still be there.
void StartFreePlay(Kesto::UI::ViewController& from) {
    if (GameScript* game = GameScript::Instance) {
        game->gameLevel = -1;
    }
    from.PushViewController("Menu/LoadingMenu");
}

}  // namespace

void TitleViewController::OnStart() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    StartFreePlay(*this);
}

void TitleViewController::OnResume() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    GameScript* game = GameScript::Instance;
    // The push depends on Arm succeeding. If it fails, the player stays on the title and the offer
    // is refreshed, which hides the button when no record is left.
    if (game && LevelResume::Arm(*game)) {
        PushViewController("Menu/LoadingMenu");
    } else {
        ShowResumeOffer();
    }
}

// A wide screen has no height to spare above the level button: the offer
// moves beside it, sized after it.
void TitleViewController::PlaceBesideLevelsWhenWide(engine::Transform& button) {
    engine::RectTransform* rt = button.gameObject().rectTransform();
    engine::Transform* levels = transform().Find("Levels");
    engine::RectTransform* lrt = levels ? levels->gameObject().rectTransform() : nullptr;
    engine::RectTransform* screen = gameObject().rectTransform();
    if (!rt || !lrt || !screen) {
        return;
    }
    // Saved on the first call only, before anything is moved. Saving again later could record the
    // place beside the level button as the template's own.
    if (!tallPlace_) {
        tallPlace_ = {rt->anchoredPosition(), rt->sizeDelta()};
    }
    const engine::Vector2 size = lrt->sizeDelta();
    const float width = size.x * 0.7f;
    const float gap = 24;
    const engine::Rect area = screen->rect();
    // Room is required on both sides of the level button, though only the right side is used. A
    // level button 400 wide gives an offer 280 wide, so the screen must be at least 400 + 2 * (280
    // + 48) = 1056 wide, and wider than it is high.
    const bool wide = area.width > area.height && area.width >= size.x + 2 * (width + 2 * gap);
    if (wide) {
        // Takes the level button's height and row. With the widths above, the offer's x lies 200 +
        // 24 + 140 = 364 to the right of the level button's.
        rt->SetSizeDelta({width, size.y});
        rt->SetAnchoredPosition(
            {lrt->anchoredPosition().x + size.x / 2 + gap + width / 2, lrt->anchoredPosition().y});
    } else {
        // Puts the template's place and size back, so a screen that was wide on an earlier call
        // and no longer is gets the original layout.
        rt->SetAnchoredPosition(tallPlace_->first);
        rt->SetSizeDelta(tallPlace_->second);
    }
}

// Runs on focus and after a failed resume. Without a GameScript nothing is looked up and the
// button is hidden like one with no record.
void TitleViewController::ShowResumeOffer() {
    engine::Transform* button = transform().Find("Resume");
    if (!button) {
        return;
    }
    const std::optional<ResumeRecord> record =
        GameScript::Instance ? LevelResume::Stored() : std::nullopt;
    button->gameObject().SetActive(record.has_value());
    PlaceBesideLevelsWhenWide(*button);
    engine::Transform* label = button->Find("Label");
    auto* text = label ? label->gameObject().GetComponent<engine::Text>() : nullptr;
    if (record && text) {
        // Both wordings are built from the same record, the Japanese one first, and Localized
        // picks between them.
        text->text = Kesto::UI::Localized(LevelResume::ButtonText(*record, true),
                                          LevelResume::ButtonText(*record, false));
    }
}

void TitleViewController::OnMission() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    PushViewController("Menu/SelectMenu");
}

void TitleViewController::OnOtherGames() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    engine::Application::OpenURL(std::string(AdConfig::moreGamesUrl));
}

void TitleViewController::OnRate() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    engine::Application::OpenURL(std::string(AdConfig::appUrl));
}

void TitleViewController::OnSettings() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    PushViewController("Menu/SettingsMenu");
}

void TitleViewController::OnFocusChanged(bool setfocus) {
    if (setfocus) {
        GameScript::ShowDemoBehindMenu();
        if (GameScript::Instance) {
            // Done before the offer is refreshed, so a resume that was prepared earlier does not
            // stay armed while the player chooses anew on the title.
            LevelResume::Disarm(*GameScript::Instance);
        }
        ShowResumeOffer();
    }
}

// Measured afresh on each update, so the area follows moving buttons and a resized window. Without
// a GameScript or a heading there is nothing to set or measure.
void TitleViewController::Update() {
    GameScript* game = GameScript::Instance;
    engine::Transform* heading = transform().Find("Logo/Subtitle");
    if (!game || !heading) {
        return;
    }
    // Window pixels from the top-left: below the heading, above the first
    // button shown.
    const std::optional<engine::Rect> above = ScreenRect(heading->gameObject());
    // Starts at the window's bottom edge, which stays the limit when neither button is visible.
    // The smaller y wins because y grows downwards here.
    float below = static_cast<float>(engine::Screen::height());
    for (const char* name : {"Resume", "Levels"}) {
        engine::Transform* button = transform().Find(name);
        if (button && button->gameObject().activeInHierarchy()) {
            if (const std::optional<engine::Rect> r = ScreenRect(button->gameObject())) {
                below = std::min(below, r->y);
            }
        }
    }
    // No measurable heading, or no gap beneath it, leaves no usable area, so the last one is
    // cleared instead of being kept.
    if (!above || below <= above->yMax()) {
        game->demoArea.reset();
        return;
    }
    // Turns the top-left measure into a rectangle counted from the bottom. In a window 1200 high,
    // with the heading ending at 300 and the first button at 800, the area starts at 400 and is
    // 500 high, so its top is at 900.
    game->demoArea =
        engine::Rect{0, static_cast<float>(engine::Screen::height()) - below,
                     static_cast<float>(engine::Screen::width()), below - above->yMax()};
}

// Update sets the area only for this screen, so it is cleared here; otherwise the demo room would
// stay confined to a gap that is no longer shown.
void TitleViewController::OnDisable() {
    if (GameScript::Instance) {
        GameScript::Instance->demoArea.reset();
    }
    TweenViewController::OnDisable();
}

bool TitleViewController::OnBack() {
    AudioScript::Play("Click");
    // The base OnBack is not called, so the title remains beneath the quit question and is there
    // again if the player stays.
    PushViewController("Menu/QuitMenu");
    return true;
}

void QuitViewController::OnQuit() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    engine::Application::Quit();
}

void QuitViewController::Register() {
    using T = QuitViewController;
    engine::TemplateRegistry::Register<T>("QuitViewController", [](T& v, engine::FieldReader& f) {
        TweenViewController::ReadTemplateFields(v, f);
    });
    engine::TemplateRegistry::RegisterHandler<T>("OnQuit", &T::OnQuit);
    // The transition check and the click sit in this handler because the class has no OnBack of
    // its own to hold them, unlike the title and the mode screen.
    engine::TemplateRegistry::RegisterHandler<T>("OnBack", [](T& v, const Kesto::Util::JsonNode&) {
        if (Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
            AudioScript::Play("Click");
            v.OnBack();
        }
    });
}

void TitleViewController::Register() {
    engine::TemplateRegistry::Register<TitleViewController>(
        "TitleViewController", [](TitleViewController& v, engine::FieldReader& f) {
            TweenViewController::ReadTemplateFields(v, f);
        });
    using T = TitleViewController;
    // The names must match those used in the template, which is how its buttons reach these
    // methods.
    engine::TemplateRegistry::RegisterHandler<T>("OnStart", &T::OnStart);
    engine::TemplateRegistry::RegisterHandler<T>("OnResume", &T::OnResume);
    engine::TemplateRegistry::RegisterHandler<T>("OnMission", &T::OnMission);
    engine::TemplateRegistry::RegisterHandler<T>("OnOtherGames", &T::OnOtherGames);
    engine::TemplateRegistry::RegisterHandler<T>("OnRate", &T::OnRate);
    engine::TemplateRegistry::RegisterHandler<T>("OnSettings", &T::OnSettings);
}

void ModeViewController::Start() {
    GameScript::ShowDemoBehindMenu();
}

void ModeViewController::OnPlay(int mode) {
    AudioScript::Play("Click");
    if (mode == 0) {
        StartFreePlay(*this);
    } else {
        PushViewController("Menu/SelectMenu");
    }
}

bool ModeViewController::OnBack() {
    AudioScript::Play("Click");
    return TweenViewController::OnBack();
}

void ModeViewController::Register() {
    engine::TemplateRegistry::Register<ModeViewController>(
        "ModeViewController", [](ModeViewController& v, engine::FieldReader& f) {
            TweenViewController::ReadTemplateFields(v, f);
        });
    engine::TemplateRegistry::RegisterHandler<ModeViewController>(
        "OnPlay", [](ModeViewController& v, const Kesto::Util::JsonNode& arg) {
            // A missing or non-integer argument counts as 0 and so starts free play.
            v.OnPlay(static_cast<int>(Kesto::Util::IntegerOf(arg).value_or(0)));
        });
    engine::TemplateRegistry::RegisterHandler<ModeViewController>(
        "OnBack", [](ModeViewController& v, const Kesto::Util::JsonNode&) { v.OnBack(); });
}
