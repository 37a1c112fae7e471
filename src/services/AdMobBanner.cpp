/*
 * Requests a banner once the ads SDK is ready and, depending on resize, lays out its own rectangle
 * around the strip the banner takes. Start waits for initialization, RequestBanner creates and
 * loads the view, and SetBunnerSize runs right after the request and again when the ad has loaded.
 */
#include "services/AdMobBanner.h"

#include "services/AdConfig.h"
#include "services/AdMobUtil.h"

void AdMobBanner::Start() {
    engine::Ref<AdMobBanner> self(this);
    // The action may run at once or much later, after this component is destroyed, hence the
    // checked Ref instead of a plain this.
    AdMobUtil::Initialize([self] {
        if (self) {
            self->RequestBanner();
        }
    });
}

void AdMobBanner::OnDestroy() {
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
}

void AdMobBanner::RequestBanner() {
    AdBannerSize size;
    if (adType == 2) {
        size = AdBannerSize::Adaptive;
    } else if (adType == 1) {
        size = AdBannerSize::Smart;
    } else {
        engine::Log::Error("AdSize.Type.Standard not suported");
        return;
    }
    if (bannerView) {
        bannerView->Destroy();
    }
    bannerView = AdServices::Sdk().CreateBanner(
        AdConfig::adMobBannerId, size, adPosition == 0 ? AdPosition::Top : AdPosition::Bottom);
    engine::Ref<AdMobBanner> self(this);
    bannerView->onAdLoaded = [self, queue = engine::MainThread::queue()] {
        // SDK thread: only hand over. The Ref is read on the main thread.
        queue->Post([self] {
            if (self) {
                self->HandleAdLoaded();
            }
        });
    };
    bannerView->Load();
    // Keep the slot free from now on when the size is already known, so
    // nothing moves when the ad arrives.
    SetBunnerSize();
}

void AdMobBanner::HandleAdLoaded() {
    SetBunnerSize();
}

void AdMobBanner::SetBunnerSize() {
    if (resize == Resize::None || !bannerView) {
        return;
    }
    const int h = static_cast<int>(bannerView->GetHeightInPixels());
    // No height known yet: the layout stays as it is until the loaded event calls again.
    if (h <= 0) {
        return;
    }
    engine::RectTransform* rt = gameObject().rectTransform();
    engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    if (!rt || !canvas || engine::Screen::height() <= 0) {
        return;
    }
    engine::RectTransform* canvasRect = canvas->gameObject().rectTransform();
    const float c = canvasRect ? canvasRect->rect().height : 0;
    // Converts screen pixels to canvas units: a banner 160 pixels high on a 2560 pixel screen
    // takes 80 units of a canvas 1280 high. Bunner then gets height 80, OtherBunner 1200.
    const float share = c * static_cast<float>(h) / static_cast<float>(engine::Screen::height());
    const bool top = adPosition == 0;
    rt->SetAnchoredPosition({0, 0});
    float height;
    float e;
    if (resize == Resize::OtherBunner) {
        // The edge the rectangle is pinned to, 0 bottom and 1 top. The remaining area sits
        // opposite the banner, so a top banner pins it to the bottom.
        e = top ? 0.0f : 1.0f;
        height = c - share;
    } else {
        e = top ? 1.0f : 0.0f;
        height = share;
    }
    rt->SetPivot({0.5f, e});
    // Anchors span the full width, so a width delta of 0 means as wide as the parent.
    rt->SetAnchors({0, e}, {1, e});
    rt->SetSizeDelta({0, height});
}

void AdMobBanner::Register() {
    engine::TemplateRegistry::Register<AdMobBanner>(
        "AdMobBanner", [](AdMobBanner& b, engine::FieldReader& f) {
            b.adType = f.Int("adType", b.adType);
            b.adPosition = f.Int("adPosition", b.adPosition);
            b.resize = f.EnumValue<Resize>("resize", {"None", "Bunner", "OtherBunner"}, b.resize);
        });
}
