#pragma once

#include <cstdint>
#include <memory>

#include "engine/All.h"
#include "services/AdNetwork.h"

// The banner of the mobile ads SDK. With a resize mode it also fits its own
// rectangle to the banner's strip or to the rest of the display, so the
// layout keeps clear of the banner.
class AdMobBanner : public engine::Behaviour {
  public:
    enum class Resize : int32_t { None = 0, Bunner = 1, OtherBunner = 2 };

    std::unique_ptr<IBannerView> bannerView;
    int adType = 2;      // 1 smart, 2 adaptive; 0 (standard) is refused
    int adPosition = 1;  // 0 top; anything else the bottom
    Resize resize = Resize::None;

    void RequestBanner();
    void HandleAdLoaded();
    void SetBunnerSize();

    static void Register();

  protected:
    void Start() override;
    void OnDestroy() override;
};
