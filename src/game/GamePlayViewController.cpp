/*
 * Mirrors the running GameScript on the play screen. Update polls the game's state each frame and
 * passes it to the item counts, the clock, the button layout and the choice between arrows and
 * back button, each of which remembers what it last showed. The button handlers go the other way
 * and call into GameScript, whose changes come back through the same polling. The playing flag
 * makes the end of a level trigger its menu once, and it rises again when a continue clears the
 * time-over state. Start has to run first, since it starts the game and takes over the initial
 * counts.
 */
#include "game/GamePlayViewController.h"

#include <array>

#include "engine/core/EnabledList.h"
#include "game/GameScript.h"
#include "services/AdNetwork.h"
#include "services/AudioScript.h"
#include "ui/screens/ViewControllerManager.h"
#include "ui/tween/Tween.h"

using Kesto::UI::Tween;
using Kesto::UI::ViewControllerManager;

namespace {

// A path or label that is not found is passed over silently, so a template may leave it out.
void SetLabel(engine::GameObject& root, const char* path, const std::string& text) {
    if (engine::Transform* t = root.transform().Find(path)) {
        if (auto* label = t->gameObject().GetComponent<engine::Text>()) {
            label->text = text;
        }
    }
}

}  // namespace

void GamePlayViewController::Start() {
    playing = true;
    if (engine::Application::languageCode() == "ja") {
        SetLabel(gameObject(), "Top/Hint/Label", "ヒント");
    }
    GameScript* game = GameScript::Instance;
    if (!game) {
        return;
    }
    // Started before the counts are read, so that the display begins with the values the game has
    // after its start.
    game->GameStart();
    // Taking over the counts here keeps the first Update from treating them as a change and
    // playing the "Add" animation.
    hintItemDisp = game->hintItem;
    timeItemDisp = game->timeItem;
    if (hintNumText) {
        hintNumText->text = hintItemDisp <= 0 ? "＋" : std::to_string(hintItemDisp);
    }
    if (timeNumText) {
        timeNumText->text = std::to_string(timeItemDisp);
    }
    // Free play has no clock.
    if (game->gameLevel <= 0) {
        if (timeText) {
            timeText->gameObject().SetActive(false);
        }
        if (timeLimmitText) {
            timeLimmitText->gameObject().SetActive(false);
        }
        if (starImage) {
            starImage->gameObject().SetActive(false);
        }
        for (const engine::Ref<engine::GameObject>& go : timedOnly) {
            if (go) {
                go->SetActive(false);
            }
        }
    }
}

// The order of the checks matters: a level that is both left and out of time counts as escaped.
void GamePlayViewController::Update() {
    GameScript* game = GameScript::Instance;
    if (!game) {
        return;
    }
    if (!playing) {
        // After a continue, SetAddTime has cleared isTimeOver and the screen goes live again on
        // the next frame. While an end state lasts, the early return keeps its menu from being
        // opened every frame.
        if (!game->isExit && !game->isTimeOver) {
            playing = true;
        }
        return;
    }
    if (game->isExit) {
        EndEscaped();
        return;
    }
    if (game->isTimeOver) {
        EndTimedOut(*game);
        return;
    }
    ShowItemCounts(*game);
    // In free play the clock labels were hidden by Start, and there is no time to show.
    if (game->isTimeEnable()) {
        ShowClock(*game);
    }
    FitToSlotBar(game->SlotBarAtSide());
    ChangeButton();
}

// The room was left: on to the result.
void GamePlayViewController::EndEscaped() {
    AudioScript::Play("Clear");
    // Hidden before the swap, so the buttons are already gone when the result menu comes in.
    HideHud();
    SwapViewController("Menu/ResultMenu");
    playing = false;
}

// The countdown ran out (GameScript::TimeOver): the offer to continue, or
// the level is over.
void GamePlayViewController::EndTimedOut(GameScript& game) {
    game.FocusDynamite();
    // The warning clock of the last seconds would stand behind the offer's
    // heading; the dynamite shows the time now.
    if (timeLimmitText) {
        timeLimmitText->gameObject().SetActive(false);
    }
    // The continue offer spends a time item: without one it could only
    // end in a timed-out level that nothing leads out of.
    if (game.timeItem > 0 && AdServices::Video().IsReady("rewardedVideo")) {
        PushViewController("Menu/ContinueMenu");
    } else {
        HideHud();
        SwapViewController("Menu/OverMenu");
    }
    playing = false;
}

// The level is over: its buttons would lead nowhere, and would show over
// the end screen while the two cross-fade.
void GamePlayViewController::HideHud() {
    // Hides the direct children only, which takes everything below them along, while this object
    // itself stays active.
    for (engine::Transform* child : transform().children()) {
        child->gameObject().SetActive(false);
    }
}

// A changed hint or time item count shows, one a frame.
void GamePlayViewController::ShowItemCounts(const GameScript& game) {
    // If hints go from 2 to 3 and time items from 1 to 2 in the same frame, the hint shows now and
    // the time item on the next frame, because its count still differs then.
    if (game.hintItem != hintItemDisp) {
        hintItemDisp = game.hintItem;
        if (hintNumText) {
            hintNumText->text = hintItemDisp <= 0 ? "＋" : std::to_string(hintItemDisp);
            // The hint animation belongs to the label's parent, while the time item's plays on the
            // label itself.
            if (engine::Transform* p = hintNumText->transform().parent()) {
                Tween::TargetPlayLabel(&p->gameObject(), "Add", false, true);
            }
        }
    } else if (game.timeItem != timeItemDisp) {
        timeItemDisp = game.timeItem;
        if (timeNumText) {
            timeNumText->text = std::to_string(timeItemDisp);
            Tween::TargetPlayLabel(&timeNumText->gameObject(), "Add", false, true);
        }
    }
}

// The clock, the warning clock of the last seconds, and the stars.
void GamePlayViewController::ShowClock(const GameScript& game) {
    const std::string t = game.GetTimeText();
    if (timeLimmitText) {
        engine::GameObject& go = timeLimmitText->gameObject();
        // The warning clock is switched only when its state differs, so SetActive is not called
        // again each frame.
        if (game.IsTimeChanged()) {
            if (!go.activeSelf()) {
                go.SetActive(true);
            }
            timeLimmitText->text = t;
        } else if (go.activeSelf()) {
            go.SetActive(false);
        }
    }
    if (timeText) {
        timeText->text = t;
    }
    if (starImage) {
        // The fill runs from one fifth of the maximum time to four fifths. With a maximum of 500
        // and 250 left it is (250 / 100 - 1) / 3 = 0.5; at 100 or less the stars are empty.
        starImage->fillAmount = game.GetStarValue();
    }
}

// Moves the buttons and clocks between their layout for a bar at the bottom and one at the side.
// It is called every frame but does its work only on the first call and when the side changes.
void GamePlayViewController::FitToSlotBar(bool side) {
    auto find = [this](const char* path) -> engine::GameObject* {
        engine::Transform* t = transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    };
    // The order is shared with bottomPlacement_ and sidePlacement, which are read by the same
    // index. A new entry has to be added at the same position in all of them.
    const std::array<engine::GameObject*, 7> buttons = {
        leftButton,       rightButton,       backButton,     find("Top/TimeItem"),
        find("Top/Hint"), find("Top/Clock"), find("Warning")};
    // The first call records where the template put everything. This has to happen before anything
    // is moved, as there is no other record to return to.
    if (bottomPlacement_.empty()) {
        for (engine::GameObject* go : buttons) {
            engine::RectTransform* rt = go ? go->rectTransform() : nullptr;
            // An absent button still gets an empty entry, so the indices of those after it stay
            // right.
            bottomPlacement_.push_back(rt ? Placement{rt->anchorMin(), rt->anchoredPosition()}
                                          : Placement{});
        }
    } else if (side == barAtSide_) {
        return;
    }
    barAtSide_ = side;
    // In the slot bar's column: the arrows side by side at its foot, the
    // back button in their place, the time and hint buttons at its head.
    // The clocks stand over the middle of the room beside it.
    const float middle = -GameScript::kSideBarWidth / 2;
    const float foot = GameScript::kSideFootY;
    // Keeps the element's own anchor and height and changes only its x, shifting it by half the
    // bar's width so that it is centred over what remains of the room.
    auto overRoom = [&](size_t i) {
        return Placement{bottomPlacement_[i].anchor, {middle, bottomPlacement_[i].position.y}};
    };
    const std::array<Placement, 7> sidePlacement = {
        Placement{{1, 0}, {middle - 40, foot}},
        Placement{{1, 0}, {middle + 40, foot}},
        Placement{{1, 0}, {middle, foot}},
        Placement{{1, 1}, {middle, -GameScript::kSideTimeY}},
        Placement{{1, 1}, {middle, -GameScript::kSideHintY}},
        overRoom(5),
        overRoom(6)};
    for (size_t i = 0; i < buttons.size(); ++i) {
        engine::RectTransform* rt = buttons[i] ? buttons[i]->rectTransform() : nullptr;
        if (!rt) {
            continue;
        }
        const Placement& p = side ? sidePlacement[i] : bottomPlacement_[i];
        // One anchor serves as both minimum and maximum, which pins the element to a point and
        // leaves its size alone. Only the minimum was recorded, so this suits elements anchored to
        // a point.
        rt->SetAnchors(p.anchor, p.anchor);
        rt->SetAnchoredPosition(p.position);
    }
}

// Shows the back button when there is something to step back from, otherwise the two arrows.
// Update has already checked that the game exists, and the pointer is used here without a further
// test.
void GamePlayViewController::ChangeButton() {
    GameScript* game = GameScript::Instance;
    const bool b = game->IsBackEnable();
    const bool c = game->isItemFocus();
    if (b == backButtonEnable && c == closeButtonImage) {
        return;
    }
    backButtonEnable = b;
    closeButtonImage = c;
    auto show = [](engine::GameObject* go, bool on) {
        if (go) {
            go->SetActive(on);
        }
    };
    if (b) {
        show(leftButton, false);
        show(rightButton, false);
        show(backButton, true);
        // The same button carries two pictures: a cross-over to the close image marks an open
        // item, the back image any other view.
        show(backImage, !c);
        show(closeImage, c);
    } else {
        show(leftButton, true);
        show(rightButton, true);
        show(backButton, false);
    }
}

void GamePlayViewController::OnPause() {
    // While the event system is disabled the request is dropped, so a pause menu cannot be pushed
    // at that moment. OnBack comes through here too.
    if (!ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    PushViewController("Menu/PauseMenu");
}

void GamePlayViewController::OnTime() {
    // SetAddTime spends a time item and refuses when there are none, in which case the button
    // stays silent.
    if (GameScript::Instance && GameScript::Instance->SetAddTime(30)) {
        AudioScript::Play("Click");
    }
}

void GamePlayViewController::OnHint() {
    AudioScript::Play("Click");
    // Goes by the count on display, so the button does what it shows: with a plus sign it opens
    // the menu for earning hints.
    if (hintItemDisp <= 0) {
        PushViewController("Menu/EarnMenu");
    } else if (GameScript::Instance) {
        GameScript::Instance->OnHint();
    }
}

void GamePlayViewController::OnBackButton() {
    if (GameScript::Instance) {
        GameScript::Instance->OnBack();
    }
}

void GamePlayViewController::OnLeft() {
    if (GameScript::Instance) {
        GameScript::Instance->OnLeft();
    }
}

void GamePlayViewController::OnRight() {
    if (GameScript::Instance) {
        GameScript::Instance->OnRight();
    }
}

void GamePlayViewController::OnClick() {
    engine::Log::Info("OnClick:");
}
void GamePlayViewController::OnPointerClick(engine::PointerEventData&) {
    engine::Log::Info("OnPointerClick:");
}
void GamePlayViewController::OnPointerDown(engine::PointerEventData&) {
    engine::Log::Info("OnPointerDown:");
}
void GamePlayViewController::OnPointerUp(engine::PointerEventData&) {
    engine::Log::Info("OnPointerUp:");
}

// Steps back inside the game first and pauses only when nothing was open. The answer is true in
// both cases, so the back command counts as handled here.
bool GamePlayViewController::OnBack() {
    if (!GameScript::Instance || !GameScript::Instance->OnBack()) {
        OnPause();
    }
    return true;
}

// An open item is put back into its slot before the room is cleared, so that the game does not
// tear down with the item view still open.
void GamePlayViewController::NotificationStackRemove() {
    if (GameScript* game = GameScript::Instance) {
        if (game->isItemFocus()) {
            game->OnBack();
        }
        game->SetupRoomClear();
    }
}

// Gives the last entry in the list of enabled instances, which Listed keeps up to date.
GamePlayViewController* GamePlayViewController::Current() {
    return engine::EnabledList<GamePlayViewController>::Last();
}

void GamePlayViewController::Listed(bool listed) {
    engine::EnabledList<GamePlayViewController>::Listed(this, listed);
}

// Ties the template's field names and handler names to this class. The strings must match those
// used in the templates, so renaming a member is free but renaming a string is not.
void GamePlayViewController::Register() {
    using engine::FieldReader;
    using engine::GameObject;
    using engine::Text;
    engine::TemplateRegistry::Register<GamePlayViewController>(
        "GamePlayViewController", [](GamePlayViewController& v, FieldReader& f) {
            // The base class reads its own fields from the same reader; without this call they
            // would stay unset.
            TweenViewController::ReadTemplateFields(v, f);
            f.ComponentRef<Text>("timeText", [&v](Text* t) { v.timeText = t; });
            f.ComponentRef<Text>("timeLimmitText", [&v](Text* t) { v.timeLimmitText = t; });
            f.ComponentRef<Text>("hintNumText", [&v](Text* t) { v.hintNumText = t; });
            f.ComponentRef<Text>("timeNumText", [&v](Text* t) { v.timeNumText = t; });
            f.Object("backButton", [&v](GameObject* g) { v.backButton = g; });
            f.Object("leftButton", [&v](GameObject* g) { v.leftButton = g; });
            f.Object("rightButton", [&v](GameObject* g) { v.rightButton = g; });
            f.Object("backImage", [&v](GameObject* g) { v.backImage = g; });
            f.Object("closeImage", [&v](GameObject* g) { v.closeImage = g; });
            f.ComponentRef<engine::Image>("starImage", [&v](engine::Image* i) { v.starImage = i; });
            f.Objects("timedOnly", [&v](std::vector<GameObject*> list) {
                // The raw pointers are turned into references here, which lets Start test each one
                // before using it.
                v.timedOnly.assign(list.begin(), list.end());
            });
        });
    using V = GamePlayViewController;
    engine::TemplateRegistry::RegisterHandler<V>("OnPause", &V::OnPause);
    engine::TemplateRegistry::RegisterHandler<V>("OnTime", &V::OnTime);
    engine::TemplateRegistry::RegisterHandler<V>("OnHint", &V::OnHint);
    engine::TemplateRegistry::RegisterHandler<V>("OnBackButton", &V::OnBackButton);
    engine::TemplateRegistry::RegisterHandler<V>("OnLeft", &V::OnLeft);
    engine::TemplateRegistry::RegisterHandler<V>("OnRight", &V::OnRight);
    engine::TemplateRegistry::RegisterHandler<V>("OnClick", &V::OnClick);
}
