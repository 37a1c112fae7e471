#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/AdNetwork.h"

// The game's only way to the mobile ads SDK (AdServices::Sdk()): the
// initialisation queue, the interstitial and the one rewarded ad of a run.
// Main thread only; the SDK's events are handed to the main thread before
// anything of the game runs.
class AdMobUtil {
  public:
    using Action = std::function<void()>;

    static void Initialize(Action act);
    static void SetInterstitialAdUnitId(const std::string& id);
    static void RequestAndLoadInterstitialAd();
    static void HandIeinterstitialAdClosed();
    static bool ShowInterstitialAd();
    static void SetRewardedAdUnitId(const std::string& id);
    static void RequestAndLoadRewardedAd();
    static void HandleRewardedAdFailed();
    static void HandleRewardedAdEarnedReward();
    // Closed without the reward (skipped) ends as a failure.
    static void HandleRewardedAdClosed();
    static bool IsRewardAdLoaded();
    static void ShowRewardedAd(Action actReword, Action actFailed);

    // State, for the banner and for tests.
    static bool doInitialize;
    static bool isInitialized;
    static std::optional<std::vector<Action>> events;
    static std::optional<std::string> interstitialAdUnitId;
    static std::unique_ptr<IInterstitialAd> interstitialAd;
    static std::optional<std::string> rewardedAdUnitId;
    static std::unique_ptr<IRewardedAd> rewardedAd;
    static Action actEarnedReward;
    static Action actFailedReward;

    // Back to the state of a fresh run (tests, a new engine).
    static void Reset();
};
