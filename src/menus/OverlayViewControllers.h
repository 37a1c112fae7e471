#pragma once

#include "engine/All.h"
#include "ui/screens/TweenViewController.h"

// Overlays above the gameplay screen; the game is paused while any of them is
// on the stack.

class PauseViewController : public Kesto::UI::TweenViewController {
  public:
    void OnRestart();
    void OnExit();
    void OnSettings();
    // Set by restart and exit: the level ends with this screen.
    bool leaving = false;

    void NotificationStackEntry() override;
    void NotificationStackRemove() override;

    static void Register();
};

// Offered when the countdown ran out: a rewarded ad buys ten more minutes.
class ContinueViewController : public Kesto::UI::TweenViewController {
  public:
    static constexpr int AddSec = 600;

    engine::Button* earnButton = nullptr;
    engine::Text* timeCount = nullptr;
    engine::Text* earnTime = nullptr;
    float time = 5.0f;
    bool isShowAd = false;

    void OnEarn();
    bool OnBack() override;
    void ShowRewardedAd();

    void NotificationStackEntry() override;
    void NotificationStackRemove() override;

    static void Register();

  protected:
    void Start() override;
    void Update() override;

  private:
    void Grant();
};

// Opened by the hint button with no hint left: a rewarded ad earns three.
class EarnViewController : public Kesto::UI::TweenViewController {
  public:
    engine::Button* earnButton = nullptr;
    bool isShowAd = false;

    void OnEarn();
    bool OnBack() override;
    void ShowRewardedAd();

    void NotificationStackEntry() override;
    void NotificationStackRemove() override;

    static void Register();

  private:
    void Grant();
};

// Whether either ad service has a rewarded video to show.
bool RewardedVideoReady();
