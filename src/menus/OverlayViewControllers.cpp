/*
 * Holds the overlays that lie above the gameplay screen: pause, continue after time has run out,
 * and earning hints. Entering the stack sets the shared game's isPause, and leaving it clears the
 * flag unless the pause overlay is restarting or quitting the level. The continue and earn
 * overlays offer a rewarded video: they check RewardedVideoReady, mark isShowAd and pass two
 * callbacks to ShowRewardedVideo, one of which grants the reward. While isShowAd is set, back and
 * the countdown do nothing.
 */
#include "menus/OverlayViewControllers.h"

#include <cstdio>
#include <functional>
#include <utility>

#include "game/GameScript.h"
#include "services/AdMobUtil.h"
#include "services/AdNetwork.h"
#include "services/AudioScript.h"
#include "ui/screens/ViewControllerManager.h"

namespace {

// Readiness check and show have to name the same placement, or the button would reflect a
// different video from the one shown.
constexpr const char* kRewardedPlacement = "rewardedVideo";
constexpr const char* kAdFinished = "The ad was successfully shown.";
constexpr const char* kAdSkipped = "The ad was skipped before reaching the end.";
constexpr const char* kAdFailed = "The ad failed to be shown.";

void SetPause(bool pause) {
    if (GameScript* game = GameScript::Instance) {
        game->isPause = pause;
    }
}

// The gameplay screen below an overlay.
Kesto::UI::ViewController* FocusScreen(Kesto::UI::ViewController& overlay) {
    // The overlay's manager may be gone, in which case there is no screen to return.
    Kesto::UI::ViewControllerManager* m = overlay.manager.get();
    return m ? m->GetFocusViewController(false) : nullptr;
}

// Shows a rewarded video from whichever service has one ready (see
// RewardedVideoReady): `granted` once it was watched to the end,
// `notGranted` when it was skipped, failed or closed early.
void ShowRewardedVideo(std::function<void()> granted, std::function<void()> notGranted) {
    // Asks the services in the same order as RewardedVideoReady. The second service is not asked
    // again here, so callers check readiness first. The callbacks are moved in one branch or the
    // other, which is why this one returns.
    if (AdMobUtil::IsRewardAdLoaded()) {
        AdMobUtil::ShowRewardedAd(std::move(granted), std::move(notGranted));
        return;
    }
    // Both callbacks move into one handler, and a result runs exactly one of them.
    auto onResult = [granted = std::move(granted),
                     notGranted = std::move(notGranted)](IVideoAds::ShowResult result) {
        switch (result) {
            case IVideoAds::ShowResult::Finished:
                engine::Log::Info(kAdFinished);
                granted();
                break;
            case IVideoAds::ShowResult::Skipped:
                engine::Log::Info(kAdSkipped);
                notGranted();
                break;
            case IVideoAds::ShowResult::Failed:
                engine::Log::Error(kAdFailed);
                notGranted();
                break;
        }
    };
    AdServices::Video().Show(kRewardedPlacement, std::move(onResult));
}

std::string TwoDigits(const char* format, int a, int b) {
    // snprintf cuts the text to 31 characters and ends it with a null. The format has to consume
    // two ints.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

}  // namespace

bool RewardedVideoReady() {
    return AdMobUtil::IsRewardAdLoaded() || AdServices::Video().IsReady(kRewardedPlacement);
}

// ---- pause ----

void PauseViewController::NotificationStackEntry() {
    SetPause(true);
}

void PauseViewController::NotificationStackRemove() {
    AudioScript::Play("SE_Switch");
    // Restarted or left, the level does not play on while its screen goes
    // (a view arriving at the exit meanwhile would clear it).
    if (!leaving) {
        SetPause(false);
    }
}

void PauseViewController::OnRestart() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    // Set before the manager is called, so that NotificationStackRemove finds it true even if it
    // runs inside that call; otherwise the level would resume while its screen is being replaced.
    leaving = true;
    if (Kesto::UI::ViewControllerManager* m = manager.get()) {
        // Swaps the gameplay screen below, not this overlay.
        m->SwapChildViewController(FocusScreen(*this), "Menu/LoadingMenu", nullptr);
    }
}

void PauseViewController::OnExit() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    leaving = true;
    if (Kesto::UI::ViewControllerManager* m = manager.get()) {
        m->PopChildViewController(FocusScreen(*this));
    }
}

void PauseViewController::OnSettings() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    // leaving stays false, so closing the pause overlay after a visit to the settings still
    // resumes the level.
    PushViewController("Menu/SettingsMenu");
}

void PauseViewController::Register() {
    using T = PauseViewController;
    engine::TemplateRegistry::Register<T>("PauseViewController", [](T& v, engine::FieldReader& f) {
        TweenViewController::ReadTemplateFields(v, f);
    });
    engine::TemplateRegistry::RegisterHandler<T>("OnRestart", &T::OnRestart);
    engine::TemplateRegistry::RegisterHandler<T>("OnExit", &T::OnExit);
    engine::TemplateRegistry::RegisterHandler<T>("OnSettings", &T::OnSettings);
    engine::TemplateRegistry::RegisterHandler<T>(
        "OnBack", [](T& v, const Kesto::Util::JsonNode&) { v.OnBack(); });
}

// ---- continue ----

void ContinueViewController::NotificationStackEntry() {
    SetPause(true);
    if (earnButton) {
        // Readiness is sampled on entry for the button's state. ShowRewardedAd asks again, because
        // the answer can change before the tap.
        earnButton->interactable = RewardedVideoReady();
    }
    if (earnTime) {
        // Minutes and seconds: an AddSec of 90 would read 01:30.
        earnTime->text = TwoDigits("%02d:%02d", AddSec / 60, AddSec % 60);
    }
}

void ContinueViewController::NotificationStackRemove() {
    SetPause(false);
}

void ContinueViewController::Start() {
    time = 5.0f;
}

void ContinueViewController::Update() {
    // A video stops the countdown. If it is skipped or fails, isShowAd goes back to false and the
    // count resumes with the time that was left.
    if (isShowAd) {
        return;
    }
    time -= engine::Time::deltaTime();
    if (time > 0) {
        if (timeCount) {
            // A fast counter, from 99 down to 0 in the five seconds.
            char buffer[16];
            // Twenty steps a second: 2.5 seconds left shows 50. The cast drops the fraction, so
            // the last twentieth of a second shows 00.
            std::snprintf(buffer, sizeof buffer, "00:00:%02d", static_cast<int>(time * 20));
            timeCount->text = buffer;
        }
        return;
    }
    if (timeCount) {
        timeCount->text = "00:00:00";
    }
    // Running out of time and pressing back end the same way, with OverMenu in place of the
    // gameplay screen.
    OnBack();
}

void ContinueViewController::OnEarn() {
    AudioScript::Play("Click");
    ShowRewardedAd();
}

// Does not call the base class: declining means game over, not a return to the level. It returns
// true even when a running video makes it do nothing.
bool ContinueViewController::OnBack() {
    if (!isShowAd) {
        if (Kesto::UI::ViewControllerManager* m = manager.get()) {
            m->SwapChildViewController(FocusScreen(*this), "Menu/OverMenu", nullptr);
        }
    }
    return true;
}

void ContinueViewController::ShowRewardedAd() {
    // The isShowAd test keeps a second tap from starting another video, as OnEarn does not check
    // it.
    if (isShowAd || !RewardedVideoReady()) {
        return;
    }
    // The video can outlast this screen, so the callbacks hold a Ref and test it instead of using
    // this.
    engine::Ref<ContinueViewController> self(this);
    // Set before the call, since a callback may run inside it; set afterwards, it would overwrite
    // the false written by a failed video and leave the countdown stopped.
    isShowAd = true;
    ShowRewardedVideo(
        [self] {
            if (ContinueViewController* s = self.get()) {
                s->Grant();
            }
        },
        [self] {
            if (ContinueViewController* s = self.get()) {
                s->isShowAd = false;
            }
        });
}

// isShowAd is still true here, unlike in EarnViewController, so neither the countdown nor back can
// bring up OverMenu while the overlay closes. The time is added before the pop, which closes this
// overlay and keeps the gameplay screen.
void ContinueViewController::Grant() {
    AudioScript::Play("GemGet");
    if (GameScript* game = GameScript::Instance) {
        game->SetAddTime(AddSec);
    }
    if (Kesto::UI::ViewControllerManager* m = manager.get()) {
        m->PopChildViewController(this);
    }
}

void ContinueViewController::Register() {
    using T = ContinueViewController;
    engine::TemplateRegistry::Register<T>("ContinueViewController", [](T& v,
                                                                       engine::FieldReader& f) {
        TweenViewController::ReadTemplateFields(v, f);
        // These three references may stay null, and the code that uses them tests for that.
        f.ComponentRef<engine::Button>("earnButton", [&v](engine::Button* b) { v.earnButton = b; });
        f.ComponentRef<engine::Text>("timeCount", [&v](engine::Text* t) { v.timeCount = t; });
        f.ComponentRef<engine::Text>("earnTime", [&v](engine::Text* t) { v.earnTime = t; });
    });
    engine::TemplateRegistry::RegisterHandler<T>("OnEarn", &T::OnEarn);
    engine::TemplateRegistry::RegisterHandler<T>(
        "OnBack", [](T& v, const Kesto::Util::JsonNode&) { v.OnBack(); });
}

// ---- hint earning ----

void EarnViewController::NotificationStackEntry() {
    SetPause(true);
    if (earnButton) {
        earnButton->interactable = RewardedVideoReady();
    }
}

void EarnViewController::NotificationStackRemove() {
    AudioScript::Play("SE_Switch");
    SetPause(false);
}

void EarnViewController::OnEarn() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled() || isShowAd) {
        return;
    }
    AudioScript::Play("Click");
    ShowRewardedAd();
}

bool EarnViewController::OnBack() {
    // Back is swallowed during a video, so the overlay stays in place for the result.
    if (isShowAd) {
        return true;
    }
    return TweenViewController::OnBack();
}

void EarnViewController::ShowRewardedAd() {
    if (!RewardedVideoReady()) {
        return;
    }
    engine::Ref<EarnViewController> self(this);
    isShowAd = true;
    ShowRewardedVideo(
        [self] {
            if (EarnViewController* s = self.get()) {
                // Cleared before Grant closes the overlay, so a later back is not swallowed.
                s->isShowAd = false;
                s->Grant();
            }
        },
        [self] {
            if (EarnViewController* s = self.get()) {
                s->isShowAd = false;
            }
        });
}

void EarnViewController::Grant() {
    AudioScript::Play("GemGet");
    if (GameScript* game = GameScript::Instance) {
        game->AddHintItem(3);
    }
    // Calls the base version directly, which closes the overlay without this class's isShowAd
    // test.
    TweenViewController::OnBack();
}

void EarnViewController::Register() {
    using T = EarnViewController;
    engine::TemplateRegistry::Register<T>("EarnViewController", [](T& v, engine::FieldReader& f) {
        TweenViewController::ReadTemplateFields(v, f);
        f.ComponentRef<engine::Button>("earnButton", [&v](engine::Button* b) { v.earnButton = b; });
    });
    engine::TemplateRegistry::RegisterHandler<T>("OnEarn", &T::OnEarn);
    engine::TemplateRegistry::RegisterHandler<T>(
        "OnBack", [](T& v, const Kesto::Util::JsonNode&) { v.OnBack(); });
}
