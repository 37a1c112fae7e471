#pragma once

#include <atomic>
#include <memory>

#include "services/AdNetwork.h"
#include "services/AdWorker.h"

// The local stand-in for both ad services: ads "load" on a worker thread
// after a delay, show as a full-screen card (services/AdCard.h) and raise
// their events from the worker thread, as a real SDK does.
class SimulatedAdNetwork : public IAdsSdk, public IVideoAds {
  public:
    struct Settings {
        AdsMode mode = AdsMode::Ready;
        float loadSeconds = 0.5f;  // Ready; Slow waits slowLoadSeconds
        float slowLoadSeconds = 8.0f;
        float initSeconds = 0.1f;
        float adSeconds = 5.0f;  // length of a shown ad
        float bannerDp = 50;     // height of a smart banner
    };
    explicit SimulatedAdNetwork(Settings settings);
    ~SimulatedAdNetwork() override;

    const Settings& settings() const { return settings_; }
    AdWorker& worker() { return *worker_; }
    // Seconds an ad takes to load in the current mode; negative = never.
    double LoadDelay() const;

    void Initialize(std::function<void()> onComplete) override;
    std::unique_ptr<IInterstitialAd> CreateInterstitial(std::string_view unitId) override;
    std::unique_ptr<IRewardedAd> CreateRewarded(std::string_view unitId) override;
    std::unique_ptr<IBannerView> CreateBanner(std::string_view unitId, AdBannerSize size,
                                              AdPosition position) override;

    bool IsReady(std::string_view placement) const override;
    void Show(std::string_view placement, std::function<void(ShowResult)> onResult) override;

  private:
    struct Video {
        std::atomic<bool> loaded{false};
        bool showing = false;  // main thread only
    };
    static void LoadVideo(const std::shared_ptr<Video>& video, AdWorker& worker, double delay);

    Settings settings_;
    std::shared_ptr<AdWorker> worker_;
    std::shared_ptr<Video> video_;
};
