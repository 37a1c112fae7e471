#include "menus/TitleViewController.h"

#include "game/GameScript.h"
#include "game/LevelResume.h"
#include "json/JsonAccess.h"
#include "menus/MenuSupport.h"
#include "services/AdConfig.h"
#include "services/AudioScript.h"

namespace {

void StartFreePlay(Kesto::UI::ViewController& from) {
    if (GameScript* game = GameScript::Instance) {
        game->gameLevel = -1;
    }
    from.PushViewController("Menu/LoadingMenu");
}

}  // namespace

void TitleViewController::OnStart() {
    if (!ScreenInputOn()) {
        return;
    }
    AudioScript::Play("Click");
    StartFreePlay(*this);
}

void TitleViewController::OnResume() {
    if (!ScreenInputOn()) {
        return;
    }
    AudioScript::Play("Click");
    GameScript* game = GameScript::Instance;
    if (game && LevelResume::Arm(*game)) {
        PushViewController("Menu/LoadingMenu");
    } else {
        ShowResumeOffer();
    }
}

void TitleViewController::ShowResumeOffer() {
    engine::Transform* button = transform().Find("Resume");
    if (!button) {
        return;
    }
    const std::optional<ResumeRecord> record =
        GameScript::Instance ? LevelResume::Stored() : std::nullopt;
    button->gameObject().SetActive(record.has_value());
    engine::Transform* label = button->Find("Label");
    auto* text = label ? label->gameObject().GetComponent<engine::Text>() : nullptr;
    if (record && text) {
        text->text = Localized(LevelResume::ButtonText(*record, true),
                               LevelResume::ButtonText(*record, false));
    }
}

void TitleViewController::OnMission() {
    if (!ScreenInputOn()) {
        return;
    }
    AudioScript::Play("Click");
    PushViewController("Menu/SelectMenu");
}

void TitleViewController::OnOtherGames() {
    if (!ScreenInputOn()) {
        return;
    }
    AudioScript::Play("Click");
    OpenLink(AdConfig::moreGamesUrl);
}

void TitleViewController::OnRate() {
    if (!ScreenInputOn()) {
        return;
    }
    AudioScript::Play("Click");
    OpenLink(AdConfig::appUrl);
}

void TitleViewController::OnSettings() {
    if (!ScreenInputOn()) {
        return;
    }
    AudioScript::Play("Click");
    PushViewController("Menu/SettingsMenu");
}

void TitleViewController::OnFocusChanged(bool setfocus) {
    if (setfocus) {
        ShowDemoBehindMenu();
        if (GameScript::Instance) {
            LevelResume::Disarm(*GameScript::Instance);
        }
        ShowResumeOffer();
    }
}

void TitleViewController::Register() {
    engine::TemplateRegistry::Register<TitleViewController>(
        "TitleViewController", [](TitleViewController& v, engine::FieldReader& f) {
            TweenViewController::ReadTemplateFields(v, f);
        });
    using T = TitleViewController;
    engine::TemplateRegistry::RegisterHandler<T>("OnStart", &T::OnStart);
    engine::TemplateRegistry::RegisterHandler<T>("OnResume", &T::OnResume);
    engine::TemplateRegistry::RegisterHandler<T>("OnMission", &T::OnMission);
    engine::TemplateRegistry::RegisterHandler<T>("OnOtherGames", &T::OnOtherGames);
    engine::TemplateRegistry::RegisterHandler<T>("OnRate", &T::OnRate);
    engine::TemplateRegistry::RegisterHandler<T>("OnSettings", &T::OnSettings);
}

void ModeViewController::Start() {
    ShowDemoBehindMenu();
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
            v.OnPlay(static_cast<int>(Kesto::Util::IntegerOf(arg).value_or(0)));
        });
    engine::TemplateRegistry::RegisterHandler<ModeViewController>(
        "OnBack", [](ModeViewController& v, const Kesto::Util::JsonNode&) { v.OnBack(); });
}
