#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// What the game needs of the two ad services: the mobile ads SDK (banner,
// interstitial, rewarded ad) and the video ads service (a rewarded video by
// placement name). Events of the SDK objects may arrive on any thread;
// callers hand them to the main thread (services/MainThread.h) before they
// touch game state.

enum class AdBannerSize { Standard = 0, Smart = 1, Adaptive = 2 };
// Only the top position is told apart by the game.
enum class AdPosition { Top = 0, Bottom = 1 };

class IInterstitialAd {
  public:
    virtual ~IInterstitialAd() = default;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    // Raised when the shown ad has been closed (any thread).
    std::function<void()> onAdClosed;
};

class IRewardedAd {
  public:
    virtual ~IRewardedAd() = default;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // Raised from any thread.
    std::function<void()> onUserEarnedReward;
    std::function<void()> onAdFailedToShow;
    std::function<void()> onAdClosed;
};

class IBannerView {
  public:
    virtual ~IBannerView() = default;
    virtual void Load() = 0;
    virtual void Destroy() = 0;
    // Height of the banner in pixels once its size is known (the SDK may
    // know it from Load on, before the ad arrives); 0 while unknown.
    virtual float GetHeightInPixels() const = 0;
    std::function<void()> onAdLoaded;  // any thread
};

class IAdsSdk {
  public:
    virtual ~IAdsSdk() = default;
    // `onComplete` is called once initialisation has completed (any thread).
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::unique_ptr<IInterstitialAd> CreateInterstitial(std::string_view unitId) = 0;
    virtual std::unique_ptr<IRewardedAd> CreateRewarded(std::string_view unitId) = 0;
    virtual std::unique_ptr<IBannerView> CreateBanner(std::string_view unitId, AdBannerSize size,
                                                      AdPosition position) = 0;
};

class IVideoAds {
  public:
    enum class ShowResult { Failed, Skipped, Finished };
    virtual ~IVideoAds() = default;
    virtual bool IsReady(std::string_view placement) const = 0;
    // `onResult` runs on the main thread.
    virtual void Show(std::string_view placement, std::function<void(ShowResult)> onResult) = 0;
};

// How the local stand-in network behaves (--ads).
enum class AdsMode {
    Ready,  // ads load after a short delay and show
    None,   // no ad is ever available
    Fail,   // ads report loaded, but showing them fails
    Slow,   // ads take several seconds to load
};
// "ready", "none", "fail", "slow"; false for anything else.
bool ParseAdsMode(std::string_view text, AdsMode& mode);

// The services the game talks to. Until one is installed, a simulated
// network in Ready mode is made on first use.
class AdServices {
  public:
    static IAdsSdk& Sdk();
    static IVideoAds& Video();
    // Replaces both by the simulated network in `mode`; `loadSeconds` and
    // `adSeconds` override its timings when positive.
    static void InstallSimulated(AdsMode mode, float loadSeconds = 0, float adSeconds = 0);
    static void Install(std::shared_ptr<IAdsSdk> sdk, std::shared_ptr<IVideoAds> video);
    static void Reset();
};
