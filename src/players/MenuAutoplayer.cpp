/*
 * Walks through the menus to play one level: title, level grid, loading screen, play, result and
 * back to the grid, where it checks the stars shown. Update sends one queued pointer event per
 * frame and, when nothing is queued or waiting, calls Step, which acts on the current stage. A
 * stage moves on when its tap is queued, so the grid and loading stages go back one step if the
 * earlier screen is still on top. The level itself is left to an Autoplayer component, whose
 * result decides whether the menu run continues.
 */
#include "players/MenuAutoplayer.h"

#include <algorithm>
#include <cstdio>

#include "game/GamePlayViewController.h"
#include "game/GameScript.h"
#include "game/LoadingViewController.h"
#include "menus/EndViewControllers.h"
#include "menus/SelectViewController.h"
#include "menus/TitleViewController.h"
#include "players/Autoplayer.h"
#include "services/AdCard.h"
#include "ui/screens/ViewControllerManager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Kesto::UI::ViewControllerManager;

// Frames a person takes to look at a new screen before touching it.
constexpr int kLookFrames = 20;
// A screen still on top this long after its button was tapped missed the tap.
constexpr int kRetryFrames = 90;
// Longest any one screen may keep it waiting: building a room, a level's play.
constexpr int kStageFrames = 60 * 60 * 20;

// Gives the top screen only when it is of type T and the manager has settled. During a transition,
// or with requests still queued, the answer is null, so no stage acts on a screen that is about to
// change.
template <class T>
T* TopScreen() {
    ViewControllerManager* root = ViewControllerManager::GetViewControllerManagerWithName("root");
    if (root == nullptr || !root->IsReadyTransition() || !root->pendingRequests().empty()) {
        return nullptr;
    }
    return dynamic_cast<T*>(root->GetStackTopViewController());
}

// False for an element without a rectangle or one that is not showing; out is then left as it was.
bool ScreenPointOf(GameObject& go, Vector2& out) {
    engine::RectTransform* rt = go.rectTransform();
    if (rt == nullptr || !go.activeInHierarchy()) {
        return false;
    }
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    engine::Canvas* canvas = go.GetComponentInParent<engine::Canvas>();
    const engine::Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    out = engine::RectTransformUtility::WorldToScreenPoint(cam, centre);
    return true;
}

// Lowest and highest screen y of a UI element.
bool ScreenSpanOf(GameObject& go, float& bottom, float& top) {
    engine::RectTransform* rt = go.rectTransform();
    if (rt == nullptr || !go.activeInHierarchy()) {
        return false;
    }
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    engine::Canvas* canvas = go.GetComponentInParent<engine::Canvas>();
    const engine::Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    // Corner 0 is the bottom left and corner 1 the top left, so their heights give the span of an
    // upright element.
    bottom = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[0]).y;
    top = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[1]).y;
    return true;
}

}  // namespace

void MenuAutoplayer::Update() {
    if (stage_ == Stage::Done) {
        return;
    }
    if (!pending_.empty()) {
        engine::InputEvent e = pending_.front();
        pending_.pop_front();
        // A tap lands where its element is now: the layout may have moved
        // since it was decided (the banner's slot arriving).
        Vector2 now;
        // Press and release are both moved to the element's present place. Drags leave tapTarget_
        // null, so their recorded path is kept.
        if (tapTarget_ && ScreenPointOf(*tapTarget_, now)) {
            e.position = now;
        }
        engine().InjectInput(e);
        if (pending_.empty()) {
            // Cleared with the last event, otherwise the next drag would be pulled onto this
            // element.
            tapTarget_ = nullptr;
            wait_ = kLookFrames;
        }
        return;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    // Frames spent waiting for a screen count too, so a screen that never comes ends the run as a
    // failure.
    if (++framesInStage_ > kStageFrames) {
        Finish(false, "stayed too long on one screen");
        return;
    }
    Step();
}

void MenuAutoplayer::Step() {
    GameScript* game = GameScript::Instance;
    if (game == nullptr) {
        return;
    }
    // An interstitial advertisement: close it as soon as it lets us.
    if (auto* ad = engine::FindObjectOfType<AdCard>()) {
        if (ad->closeLabel != nullptr && ad->closeLabel->gameObject().activeInHierarchy()) {
            TapUI(&ad->closeLabel->gameObject());
        }
        return;
    }
    switch (stage_) {
        case Stage::Title:
            if (auto* title = TopScreen<TitleViewController>()) {
                if (TapChild(title, "Levels")) {
                    stage_ = Stage::Grid;
                    framesInStage_ = 0;
                }
            }
            return;
        case Stage::Grid:
            // A tap the title did not take (its layout still moving): again.
            if (framesInStage_ > kRetryFrames && TopScreen<TitleViewController>() != nullptr) {
                stage_ = Stage::Title;
                framesInStage_ = 0;
                return;
            }
            if (auto* grid = TopScreen<SelectViewController>(); grid && grid->content) {
                // Cells are found by name, which is the level number written out. A missing cell,
                // or one that had to be scrolled, is tried again on a later frame.
                engine::Transform* cell = grid->content->Find(std::to_string(level));
                if (cell == nullptr || !ShowInGrid(cell->gameObject())) {
                    return;
                }
                if (TapUI(&cell->gameObject())) {
                    stage_ = Stage::Loading;
                    framesInStage_ = 0;
                }
            }
            return;
        case Stage::Loading:
            // The grid still being on top means the tap on the cell was missed, so go back and tap
            // it again.
            if (framesInStage_ > kRetryFrames && TopScreen<SelectViewController>() != nullptr) {
                stage_ = Stage::Grid;
                framesInStage_ = 0;
                return;
            }
            if (auto* loading = TopScreen<LoadingViewController>();
                loading && loading->ready() && loading->startButton) {
                if (TapUI(&loading->startButton->gameObject())) {
                    stage_ = Stage::Playing;
                    framesInStage_ = 0;
                }
            }
            return;
        case Stage::Playing:
            // The player is added once, and only when the game screen is settled on top. From then
            // on it runs by its own Update, and this stage just watches for its end.
            if (!player_ && TopScreen<GamePlayViewController>() != nullptr) {
                auto* player = gameObject().AddComponent<Autoplayer>();
                // The run goes on to the result and the grid after the level, so the player must
                // not quit the application itself.
                player->quitWhenDone = false;
                player->onFinished = [this](int code) { escaped_ = code == 0; };
                player_ = player;
            }
            // The player calls onFinished within the same call that sets its done flag, so
            // escaped_ is already up to date here.
            if (player_ && player_->done()) {
                playLine_ = player_->result();
                if (!escaped_) {
                    Finish(false, playLine_);
                    return;
                }
                // The star count is noted while the level is fresh, to be compared with what the
                // grid shows later.
                stars_ = game->GetStarCount();
                stage_ = Stage::Result;
                framesInStage_ = 0;
            }
            return;
        case Stage::Result:
            // Stay for the stars to chime before going back to the grid.
            if (auto* result = TopScreen<ResultViewController>(); result && framesInStage_ > 150) {
                if (TapChild(result, "Card/Back")) {
                    stage_ = Stage::Check;
                    framesInStage_ = 0;
                }
            }
            return;
        case Stage::Check:
            if (auto* grid = TopScreen<SelectViewController>(); grid && grid->content) {
                engine::Transform* icon = grid->content->Find(std::to_string(level) + "/Icon");
                auto* image = icon ? icon->gameObject().GetComponent<engine::Image>() : nullptr;
                // The icon for n stars is entry n of gemImage, so 3 stars need at least four
                // entries. The size test comes before the lookup and also turns down a negative
                // count, which becomes a huge number when converted.
                const size_t shown = static_cast<size_t>(stars_);
                const bool ok = image != nullptr && icon->gameObject().activeInHierarchy() &&
                                shown < grid->gemImage.size() &&
                                image->sprite == grid->gemImage[shown];
                Finish(ok, playLine_ +
                               (ok ? "; the level grid shows " : "; the grid does not show ") +
                               std::to_string(stars_) + " stars on level " + std::to_string(level));
            }
            return;
        case Stage::Done:
            return;
    }
}

// The path runs from the screen's own transform, with slashes between levels. A missing child
// gives false, and the caller's stage stays where it is.
bool MenuAutoplayer::TapChild(engine::Component* screen, const std::string& path) {
    engine::Transform* t = screen->transform().Find(path);
    return t != nullptr && TapUI(&t->gameObject());
}

// Queues a tap and remembers the element, so that Update can follow it if the layout moves.
// Nothing is queued for a null or hidden element, and the false result makes the caller try again.
bool MenuAutoplayer::TapUI(GameObject* go) {
    Vector2 p;
    if (go == nullptr || !ScreenPointOf(*go, p)) {
        return false;
    }
    for (const engine::InputEvent& e : TapEvents(p)) {
        pending_.push_back(e);
    }
    tapTarget_ = go;
    ++taps_;
    return true;
}

// True when the cell lies fully inside the visible part of the list, or when there is no scroll
// view to measure. False means not yet: either a drag has been queued or the heights could not be
// read, and the caller asks again later.
bool MenuAutoplayer::ShowInGrid(GameObject& button) {
    auto* grid = TopScreen<SelectViewController>();
    if (grid == nullptr || grid->scrollrect == nullptr || grid->scrollrect->viewport == nullptr) {
        return true;
    }
    float viewBottom = 0;
    float viewTop = 0;
    float buttonBottom = 0;
    float buttonTop = 0;
    if (!ScreenSpanOf(grid->scrollrect->viewport->gameObject(), viewBottom, viewTop) ||
        !ScreenSpanOf(button, buttonBottom, buttonTop)) {
        return false;
    }
    if (buttonBottom >= viewBottom && buttonTop <= viewTop) {
        return true;
    }
    // Pull the content the way a finger would, slowly, so it does not fling.
    const float height = viewTop - viewBottom;
    const float centre = (viewTop + viewBottom) * 0.5f;
    // The drag is limited to 40 percent of the view's height, so it starts at the middle and ends
    // inside the view. For a view from 0 to 1000 and a cell from -900 to -700, the wanted shift of
    // 1300 becomes 400: the pointer moves from 500 to 900 in steps of 20. Cells further away take
    // several drags.
    const float shift =
        std::clamp(centre - (buttonTop + buttonBottom) * 0.5f, -height * 0.4f, height * 0.4f);
    Vector2 p;
    // The result can be ignored, since measuring the button's span above already passed the same
    // tests.
    ScreenPointOf(button, p);
    engine::InputEvent e;
    e.pointerId = 0;
    e.type = engine::InputEvent::Type::PointerDown;
    e.position = {p.x, centre};
    pending_.push_back(e);
    constexpr int kSteps = 20;
    for (int i = 1; i <= kSteps; ++i) {
        e.type = engine::InputEvent::Type::PointerMove;
        e.position = {p.x, centre + shift * static_cast<float>(i) / kSteps};
        pending_.push_back(e);
    }
    for (int i = 0; i < 10; ++i) {
        pending_.push_back(e);  // held still, so the release has no speed
    }
    // The release keeps the position of the last move, so the drag ends where it was held.
    e.type = engine::InputEvent::Type::PointerUp;
    pending_.push_back(e);
    return false;
}

// Ends the whole run. The stage is set to Done first, so later frames do nothing, and the exit
// code is handed over before quitting: 0 when the grid showed the right stars, otherwise 1.
void MenuAutoplayer::Finish(bool ok, const std::string& line) {
    stage_ = Stage::Done;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    engine::Log::Info("autoplay: " + line);
    if (onFinished) {
        onFinished(ok ? 0 : 1);
    }
    engine::Application::Quit();
}
