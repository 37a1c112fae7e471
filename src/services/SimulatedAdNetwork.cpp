/*
 * Plays both ad services with delayed calls on an AdWorker and a full-screen card, and holds the
 * pair of services in use. An ad object copies its settings and load delay when created and shares
 * a Link with the calls it queues. Load queues a call that sets the link's loaded flag; a
 * successful Show of an interstitial or rewarded ad clears it and opens the card, whose result
 * goes back through the worker to the ad's handlers. A banner puts up a strip instead, built on
 * the main thread. Video results take one step more, from the worker to the main-thread queue.
 */
#include "services/SimulatedAdNetwork.h"

#include <algorithm>
#include <mutex>

#include "engine/All.h"
#include "services/AdCard.h"

namespace {

// What the worker thread may touch of an ad object: the object itself only
// while it is alive, checked under the lock. Events are copied out under the
// lock and raised outside it, so a handler may replace the ad.
template <class Ad>
struct Link {
    // Guards owner and the copying of its handlers; loaded is atomic because it is read and
    // written without this lock.
    std::mutex mutex;
    Ad* owner = nullptr;
    std::atomic<bool> loaded{false};

    // Does nothing once the ad is detached or when no handler is set. The mutex is not recursive,
    // so a handler that destroyed its ad under the lock would deadlock in Detach.
    template <class Member>
    void Raise(Member member) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex);
            if (owner) {
                fn = owner->*member;
            }
        }
        if (fn) {
            fn();
        }
    }
    // Once this returns no further handler is fetched from the ad, but one that Raise copied
    // earlier may still be running.
    void Detach() {
        std::lock_guard lock(mutex);
        owner = nullptr;
    }
};

class SimInterstitial : public IInterstitialAd {
  public:
    // The network is read only here, and the worker is shared, so the ad can outlive the network
    // that made it.
    SimInterstitial(SimulatedAdNetwork& net, std::shared_ptr<AdWorker> worker)
        : settings_(net.settings()),
          delay_(net.LoadDelay()),
          worker_(std::move(worker)),
          link_(std::make_shared<Link<SimInterstitial>>()) {
        link_->owner = this;
    }
    ~SimInterstitial() override { link_->Detach(); }

    void Load() override {
        const double delay = delay_;
        if (delay < 0 || destroyed_) {
            return;
        }
        // Captures the link and not the ad, so the call may run after the ad has been destroyed.
        worker_->After(delay, [link = link_] { link->loaded = true; });
    }
    bool IsLoaded() const override { return !destroyed_ && link_->loaded; }
    void Show() override {
        // showing_ is not set back after the card closes, so another interstitial needs a new
        // object.
        if (!IsLoaded() || showing_) {
            return;
        }
        link_->loaded = false;
        // The interface has no failure event for interstitials: the ad is used up and onAdClosed
        // is not raised.
        if (settings_.mode == AdsMode::Fail) {
            return;
        }
        showing_ = true;
        // The card's callback must not keep the worker alive; if the worker is gone by the time
        // the card ends, the event is dropped.
        std::weak_ptr<AdWorker> worker = worker_;
        AdCard::Show(settings_.adSeconds, false, [worker, link = link_](bool) {
            if (auto w = worker.lock()) {
                w->After(0, [link] { link->Raise(&SimInterstitial::onAdClosed); });
            }
        });
    }
    void Destroy() override {
        // Clearing loaded is not enough, since a load still waiting on the worker would set it
        // again; IsLoaded therefore checks both flags.
        destroyed_ = true;
        link_->loaded = false;
    }

  private:
    SimulatedAdNetwork::Settings settings_;
    double delay_;
    std::shared_ptr<AdWorker> worker_;
    std::shared_ptr<Link<SimInterstitial>> link_;
    bool destroyed_ = false;
    bool showing_ = false;
};

class SimRewarded : public IRewardedAd {
  public:
    SimRewarded(SimulatedAdNetwork& net, std::shared_ptr<AdWorker> worker)
        : settings_(net.settings()),
          delay_(net.LoadDelay()),
          worker_(std::move(worker)),
          link_(std::make_shared<Link<SimRewarded>>()) {
        link_->owner = this;
    }
    ~SimRewarded() override { link_->Detach(); }

    void Load() override {
        const double delay = delay_;
        if (delay >= 0) {
            worker_->After(delay, [link = link_] { link->loaded = true; });
        }
    }
    bool IsLoaded() const override { return link_->loaded; }
    void Show() override {
        if (!link_->loaded) {
            // Even an immediate failure goes through the worker, so the handler does not run
            // inside the caller's Show.
            worker_->After(0, [link = link_] { link->Raise(&SimRewarded::onAdFailedToShow); });
            return;
        }
        // An ad is shown once.
        link_->loaded = false;
        if (settings_.mode == AdsMode::Fail) {
            worker_->After(0, [link = link_] { link->Raise(&SimRewarded::onAdFailedToShow); });
            return;
        }
        std::weak_ptr<AdWorker> worker = worker_;
        AdCard::Show(settings_.adSeconds, true, [worker, link = link_](bool watched) {
            if (auto w = worker.lock()) {
                // Both events go out from one call, which keeps the reward ahead of the close. A
                // listener that takes a close without a reward as a failure depends on this order.
                // A skipped ad raises the close alone.
                w->After(0, [link, watched] {
                    if (watched) {
                        link->Raise(&SimRewarded::onUserEarnedReward);
                    }
                    link->Raise(&SimRewarded::onAdClosed);
                });
            }
        });
    }

  private:
    SimulatedAdNetwork::Settings settings_;
    double delay_;
    std::shared_ptr<AdWorker> worker_;
    std::shared_ptr<Link<SimRewarded>> link_;
};

// ShowStrip finds "Strip" and "Text" by these names. The bottom anchors given here are overwritten
// there to suit the banner's position.
constexpr const char* kBannerTemplate = R"({
  "name": "AdBanner",
  "layer": 5,
  "components": [{"type": "Canvas", "sortingOrder": 900}],
  "children": [
    {"name": "Strip", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                               "sizeDelta": [0, 100]},
     "components": [{"type": "Image", "color": [0.16, 0.18, 0.26, 1]}],
     "children": [
       {"name": "Tag", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                "sizeDelta": [56, 30], "anchoredPosition": [16, 0]},
        "components": [{"type": "Image", "color": [0.98, 0.84, 0.36, 1]}]},
       {"name": "TagText", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                    "sizeDelta": [56, 30], "anchoredPosition": [16, 0]},
        "components": [{"type": "Text", "text": "AD", "fontSize": 18, "fontStyle": "bold",
                        "alignment": "middleCenter", "color": [0.1, 0.1, 0.14],
                        "raycastTarget": false}]},
       {"name": "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, 0],
                                 "anchoredPosition": [30, 0]},
        "components": [{"type": "Text", "text": "Test banner", "fontSize": 22,
                        "alignment": "middleCenter", "color": [0.92, 0.92, 0.96], "raycastTarget": false,
                        "bestFit": true, "minSize": 10, "maxSize": 22}]}
     ]}
  ]
})";

class SimBanner : public IBannerView {
  public:
    SimBanner(SimulatedAdNetwork& net, std::shared_ptr<AdWorker> worker, AdBannerSize size,
              AdPosition position)
        : settings_(net.settings()),
          delay_(net.LoadDelay()),
          worker_(std::move(worker)),
          link_(std::make_shared<Link<SimBanner>>()),
          size_(size),
          position_(position) {
        link_->owner = this;
    }
    ~SimBanner() override {
        // Detaching comes first, so a ShowStrip still waiting in the main-thread queue finds no
        // owner. The strip is a scene object of its own and has to be removed separately.
        link_->Detach();
        RemoveStrip();
    }

    void Load() override {
        const double delay = delay_;
        // When no ad will come, height_ stays 0, which callers read as unknown.
        if (delay < 0) {
            return;
        }
        // Measured on the main thread now; the worker only reports. The
        // density is the one of a phone whose short side is 360 dp, so the
        // banner takes the share of the screen it takes on phones; a desktop
        // display's density would keep it one size in every window.
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        // A 1080 x 1920 screen gives 480 dpi, so 50 dp become 150 pixels. Turned sideways it is
        // 360 dp high, and a smart banner takes 32 dp, or 96 pixels. The lower bound of 1 keeps
        // the divisions below from dividing by zero.
        const float dpi = std::max(1.0f, std::min(w, h)) * 160.0f / 360.0f;
        // Smart banners are 32 dp on screens up to 400 dp high (phones held
        // sideways).
        float dp = h * 160.0f / dpi <= 400.0f ? 32.0f : settings_.bannerDp;
        if (size_ == AdBannerSize::Adaptive) {
            // Anchored adaptive sizes: 15 % of the width within 50..90 dp,
            // and no more than 15 % of the height (landscape).
            dp = std::clamp(w * 160.0f / dpi * 0.15f, 50.0f, 90.0f);
            // At 1920 x 1080 the width is 640 dp; 15 % is 96, clamped to 90, and the height then
            // limits it to 54 dp, or 162 pixels.
            dp = std::min(dp, std::max(50.0f, h * 160.0f / dpi * 0.15f));
        }
        height_ = dp * dpi / 160.0f;
        // The queue is fetched here on the main thread and carried along, because the strip may
        // only be built there while this call runs on the worker.
        worker_->After(delay, [link = link_, queue = engine::MainThread::queue()] {
            link->loaded = true;
            link->Raise(&SimBanner::onAdLoaded);
            queue->Post([link] {
                // Held throughout ShowStrip, so nothing in there may call Raise or Detach on this
                // link, which would lock the mutex a second time.
                std::lock_guard lock(link->mutex);
                if (link->owner) {
                    link->owner->ShowStrip();
                }
            });
        });
    }
    void Destroy() override {
        link_->loaded = false;
        RemoveStrip();
    }
    // Known from Load on, as the SDK knows an adaptive size before the ad
    // arrives, so the layout can keep the slot free from the start.
    float GetHeightInPixels() const override { return height_; }

  private:
    void ShowStrip() {
        // A repeated Load must not add a second strip, and Destroy may have cleared loaded after
        // this call was posted.
        if (strip_ || !link_->loaded || !engine::Engine::currentOrNull()) {
            return;
        }
        static const std::shared_ptr<engine::Template> tmpl =
            engine::Template::FromText(kBannerTemplate, "AdBanner");
        engine::GameObject* go = tmpl->Instantiate();
        if (!go) {
            return;
        }
        strip_ = go;
        // The strip is laid out 100 units high and scaled to the banner's
        // pixels, so its tag and text keep their proportions at every size.
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        // A banner 150 pixels high gets a scale of 1.5, which turns the strip's 100 units into
        // those 150 pixels.
        scaler->scaleFactor = height_ / 100.0f;
        if (auto* t = go->transform().Find("Strip")) {
            auto* rt = t->gameObject().rectTransform();
            // The same value serves as anchor and pivot, so the strip grows inwards from its
            // screen edge; the anchors at 0 and 1 stretch it over the full width.
            const float top = position_ == AdPosition::Top ? 1.0f : 0.0f;
            rt->SetAnchors({0, top}, {1, top});
            rt->SetPivot({0.5f, top});
            rt->SetSizeDelta({0, 100});
            if (auto* label = t->Find("Text")) {
                if (auto* text = label->gameObject().GetComponent<engine::Text>()) {
                    text->text = engine::Application::languageCode() == "ja"
                                     ? "テスト広告 · 脱出ゲームをもっと"
                                     : "Test ad · More escape games";
                }
            }
        }
    }
    void RemoveStrip() {
        if (strip_ && engine::Engine::currentOrNull()) {
            engine::Destroy(strip_.get());
        }
        // Cleared even when there is no engine left to destroy the object in, so that a later load
        // can build a new strip.
        strip_ = nullptr;
    }

    SimulatedAdNetwork::Settings settings_;
    double delay_;
    std::shared_ptr<AdWorker> worker_;
    std::shared_ptr<Link<SimBanner>> link_;
    AdBannerSize size_;
    AdPosition position_;
    float height_ = 0;
    engine::Ref<engine::GameObject> strip_;
};

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(Settings settings)
    : settings_(settings),
      worker_(std::make_shared<AdWorker>()),
      video_(std::make_shared<Video>()) {
    // The video interface has no load call, so the first video starts loading as soon as the
    // network exists.
    LoadVideo(video_, *worker_, LoadDelay());
}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

// Callers must test for a negative result before passing it on: AdWorker::After treats a negative
// delay as zero, and the ad would load at once. Fail mode loads like Ready, since only showing
// fails there.
double SimulatedAdNetwork::LoadDelay() const {
    switch (settings_.mode) {
        case AdsMode::None:
            return -1;
        case AdsMode::Slow:
            return settings_.slowLoadSeconds;
        case AdsMode::Ready:
        case AdsMode::Fail:
            break;
    }
    return settings_.loadSeconds;
}

void SimulatedAdNetwork::Initialize(std::function<void()> onComplete) {
    // Initialisation completes in every mode, None included, and onComplete runs on the worker.
    worker_->After(settings_.initSeconds, std::move(onComplete));
}

// The unit id is ignored here and in the two methods below; the mode alone decides how an ad
// behaves.
std::unique_ptr<IInterstitialAd> SimulatedAdNetwork::CreateInterstitial(std::string_view) {
    return std::make_unique<SimInterstitial>(*this, worker_);
}

std::unique_ptr<IRewardedAd> SimulatedAdNetwork::CreateRewarded(std::string_view) {
    return std::make_unique<SimRewarded>(*this, worker_);
}

std::unique_ptr<IBannerView> SimulatedAdNetwork::CreateBanner(std::string_view, AdBannerSize size,
                                                              AdPosition position) {
    return std::make_unique<SimBanner>(*this, worker_, size, position);
}

// Static and given the shared Video, so the card's callback can start the next load without
// touching the network object, which may be gone by then.
void SimulatedAdNetwork::LoadVideo(const std::shared_ptr<Video>& video, AdWorker& worker,
                                   double delay) {
    if (delay >= 0) {
        worker.After(delay, [video] { video->loaded = true; });
    }
}

bool SimulatedAdNetwork::IsReady(std::string_view placement) const {
    return placement == "rewardedVideo" && video_->loaded && !video_->showing;
}

void SimulatedAdNetwork::Show(std::string_view placement,
                              std::function<void(ShowResult)> onResult) {
    // Sends a result through the worker and then to the main-thread queue, so onResult runs on the
    // main thread and not inside Show. It captures no pointer to the network, because the card's
    // callback keeps a copy. If the worker is gone, the result is dropped.
    auto deliver = [worker = std::weak_ptr<AdWorker>(worker_), queue = engine::MainThread::queue()](
                       std::function<void(ShowResult)> fn, ShowResult result) {
        if (!fn) {
            return;
        }
        if (auto w = worker.lock()) {
            w->After(0, [fn, result, queue] { queue->Post([fn, result] { fn(result); }); });
        }
    };
    const double delay = LoadDelay();
    if (!IsReady(placement) || settings_.mode == AdsMode::Fail) {
        // In Fail mode a ready video is used up and the next one starts loading. A wrong placement
        // or a video still loading reports Failed and leaves the state alone.
        if (IsReady(placement)) {
            video_->loaded = false;
            LoadVideo(video_, *worker_, delay);
        }
        deliver(std::move(onResult), ShowResult::Failed);
        return;
    }
    video_->loaded = false;
    video_->showing = true;
    // The service keeps serving: the next video loads once this one is over.
    AdCard::Show(settings_.adSeconds, true,
                 [video = video_, worker = std::weak_ptr<AdWorker>(worker_), delay, deliver,
                  onResult = std::move(onResult)](bool watched) {
                     // With the default load time of 0.5 s, IsReady is false from Show until half
                     // a second after the card ends.
                     video->showing = false;
                     if (auto w = worker.lock()) {
                         LoadVideo(video, *w, delay);
                     }
                     deliver(onResult, watched ? ShowResult::Finished : ShowResult::Skipped);
                 });
}

// ---- AdServices ----

namespace {

struct Installed {
    std::shared_ptr<IAdsSdk> sdk;
    std::shared_ptr<IVideoAds> video;
};
Installed& Current() {
    static Installed installed;
    return installed;
}

}  // namespace

// The match is exact and case-sensitive; on false, mode keeps the value the caller gave it.
bool ParseAdsMode(std::string_view text, AdsMode& mode) {
    if (text == "ready") {
        mode = AdsMode::Ready;
    } else if (text == "none") {
        mode = AdsMode::None;
    } else if (text == "fail") {
        mode = AdsMode::Fail;
    } else if (text == "slow") {
        mode = AdsMode::Slow;
    } else {
        return false;
    }
    return true;
}

// The two services belong together: if just one is set, asking for the other replaces both. Do not
// keep the returned reference across Install or Reset, which let go of the object.
IAdsSdk& AdServices::Sdk() {
    if (!Current().sdk) {
        InstallSimulated(AdsMode::Ready);
    }
    return *Current().sdk;
}

IVideoAds& AdServices::Video() {
    if (!Current().video) {
        InstallSimulated(AdsMode::Ready);
    }
    return *Current().video;
}

void AdServices::InstallSimulated(AdsMode mode, float loadSeconds, float adSeconds) {
    SimulatedAdNetwork::Settings s;
    s.mode = mode;
    if (loadSeconds > 0) {
        s.loadSeconds = loadSeconds;
        // Keeps the ratio of the defaults, 0.5 s to 8 s. A loadSeconds of 0.05 gives 0.8 s for
        // Slow and shortens initialisation from 0.1 s to 0.05 s.
        s.slowLoadSeconds = loadSeconds * 16;
        s.initSeconds = std::min(s.initSeconds, loadSeconds);
    }
    if (adSeconds > 0) {
        s.adSeconds = adSeconds;
    }
    auto net = std::make_shared<SimulatedAdNetwork>(s);
    // One object serves as both services and lives until both pointers have been released.
    Install(net, net);
}

void AdServices::Install(std::shared_ptr<IAdsSdk> sdk, std::shared_ptr<IVideoAds> video) {
    Current().sdk = std::move(sdk);
    Current().video = std::move(video);
}

void AdServices::Reset() {
    // The next call to Sdk or Video makes a new network in Ready mode, whatever mode was installed
    // before.
    Current() = {};
}
