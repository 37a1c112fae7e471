/*
 * Tests the ad layer at two depths: AdMobUtil and AdMobBanner against an SDK double whose events
 * the tests raise by hand, and the same calls against the simulated network in its different
 * modes. Raised events start on a worker thread and reach the game's callbacks during a Tick, so
 * the tests look at their counters before and after that frame. The installed backend is shared
 * state in AdServices, reset when a fixture is destroyed, so one fixture has to end before the
 * next begins.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "services/AdCard.h"
#include "services/AdMobBanner.h"
#include "services/SimulatedAdNetwork.h"

using ::testing::ElementsAre;

namespace {

// An SDK whose events are raised by the test, from a thread of its own.
class FakeSdk : public IAdsSdk {
  public:
    // One class stands in for both kinds of ad, so each override serves both interfaces at once.
    // Load only counts the call; loaded stays false until a test sets it, which lets a test hold
    // an ad in the not-loaded state for as long as it needs.
    struct Ad : IRewardedAd, IInterstitialAd {
        void Load() override { ++loads; }
        bool IsLoaded() const override { return loaded; }
        void Show() override { ++shows; }
        void Destroy() override { destroyed = true; }
        int loads = 0, shows = 0;
        bool loaded = false, destroyed = false;
    };
    struct Banner : IBannerView {
        void Load() override { ++loads; }
        void Destroy() override {}
        float GetHeightInPixels() const override { return height; }
        int loads = 0;
        float height = 0;
    };

    // Keeps the callback instead of running it, so the test decides when initialisation ends. A
    // second call would replace the stored callback, and the count would reveal it.
    void Initialize(std::function<void()> onComplete) override {
        ++initializeCalls;
        complete = std::move(onComplete);
    }
    std::unique_ptr<IInterstitialAd> CreateInterstitial(std::string_view id) override {
        interstitialIds.emplace_back(id);
        auto ad = std::make_unique<Ad>();
        // The caller owns the ad; this raw pointer only observes it and dangles once the owner
        // lets the ad go.
        lastInterstitial = ad.get();
        return ad;
    }
    std::unique_ptr<IRewardedAd> CreateRewarded(std::string_view id) override {
        rewardedIds.emplace_back(id);
        auto ad = std::make_unique<Ad>();
        lastRewarded = ad.get();
        return ad;
    }
    std::unique_ptr<IBannerView> CreateBanner(std::string_view, AdBannerSize size,
                                              AdPosition) override {
        sizes.push_back(size);
        auto b = std::make_unique<Banner>();
        lastBanner = b.get();
        return b;
    }
    // Runs `fn` on another thread and waits for it.
    static void FromWorker(const std::function<void()>& fn) { std::thread(fn).join(); }

    int initializeCalls = 0;
    // Empty until Initialize has run. Calling it before then throws std::bad_function_call, which
    // on the worker thread ends the process.
    std::function<void()> complete;
    std::vector<std::string> interstitialIds, rewardedIds;
    std::vector<AdBannerSize> sizes;
    Ad* lastInterstitial = nullptr;
    Ad* lastRewarded = nullptr;
    Banner* lastBanner = nullptr;
};

// The base class is built first, so the engine exists before the SDK is installed. The tests reach
// the ads and raise their events through the shared pointer kept here.
struct FakeFixture : ServicesFixture {
    FakeFixture() {
        sdk = std::make_shared<FakeSdk>();
        AdServices::Install(sdk, nullptr);
    }
    // Finishes initialisation: the callback runs on a worker, and the Tick then delivers what it
    // handed over to the main thread. Something must have led to the SDK's Initialize before this.
    void Complete() {
        FakeSdk::FromWorker(sdk->complete);
        engine().Tick();
    }
    std::shared_ptr<FakeSdk> sdk;
};

TEST(AdMobUtilTest, InitializeQueuesListenersUntilTheSdkCompletesOnTheMainThread) {
    FakeFixture f;
    std::vector<int> order;
    const auto mainId = std::this_thread::get_id();
    bool onMain = true;
    for (int i = 0; i < 3; ++i) {
        AdMobUtil::Initialize([&, i] {
            order.push_back(i);
            onMain = onMain && std::this_thread::get_id() == mainId;
        });
    }
    EXPECT_EQ(f.sdk->initializeCalls, 1);
    EXPECT_TRUE(order.empty());
    FakeSdk::FromWorker(f.sdk->complete);
    // Handed over, not run on the SDK's thread.
    EXPECT_TRUE(order.empty());
    f.engine().Tick();
    EXPECT_THAT(order, ElementsAre(0, 1, 2));
    EXPECT_TRUE(onMain);
    // Once the listeners have run, the optional itself is empty, and from then on a listener runs
    // inside the Initialize call, without a Tick.
    EXPECT_FALSE(AdMobUtil::events.has_value());
    AdMobUtil::Initialize([&] { order.push_back(9); });
    EXPECT_THAT(order, ElementsAre(0, 1, 2, 9));
    EXPECT_EQ(f.sdk->initializeCalls, 1);
}

TEST(AdMobUtilTest, UnitIdsAreSetOnceAndTheirAdsLoadOnceInitialised) {
    FakeFixture f;
    AdMobUtil::SetInterstitialAdUnitId("inter-1");
    // The first id wins: this second one is ignored, as the ids recorded below show.
    AdMobUtil::SetInterstitialAdUnitId("inter-2");
    AdMobUtil::SetRewardedAdUnitId("reward-1");
    AdMobUtil::SetRewardedAdUnitId("reward-2");
    EXPECT_TRUE(f.sdk->interstitialIds.empty());
    f.Complete();
    EXPECT_THAT(f.sdk->interstitialIds, ElementsAre("inter-1"));
    EXPECT_THAT(f.sdk->rewardedIds, ElementsAre("reward-1"));
    EXPECT_EQ(f.sdk->lastInterstitial->loads, 1);
    EXPECT_EQ(f.sdk->lastRewarded->loads, 1);

    // Interstitial: not loaded -> false; closing it loads the next one.
    EXPECT_FALSE(AdMobUtil::ShowInterstitialAd());
    f.sdk->lastInterstitial->loaded = true;
    EXPECT_TRUE(AdMobUtil::ShowInterstitialAd());
    FakeSdk::Ad* shown = f.sdk->lastInterstitial;
    // The ad inherits from both interfaces, so the cast picks the interstitial side's onAdClosed
    // as the event to raise.
    FakeSdk::FromWorker([&] { static_cast<IInterstitialAd*>(shown)->onAdClosed(); });
    f.engine().Tick();
    // Two ids mean two creations: the first after initialisation, the second after the close. The
    // replacement starts with its own counter, so one load on it shows that it was requested anew.
    EXPECT_EQ(f.sdk->interstitialIds.size(), 2u);
    EXPECT_NE(f.sdk->lastInterstitial, shown);
    EXPECT_EQ(f.sdk->lastInterstitial->loads, 1);
}

TEST(AdMobUtilTest, RewardCallbacksRunOnTheMainThreadAndFailureRunsAtOnceWhenNotLoaded) {
    FakeFixture f;
    AdMobUtil::SetRewardedAdUnitId("reward");
    f.Complete();
    int earned = 0, failed = 0;
    // Not loaded: the failure runs before ShowRewardedAd returns.
    AdMobUtil::ShowRewardedAd([&] { ++earned; }, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(AdMobUtil::IsRewardAdLoaded());

    f.sdk->lastRewarded->loaded = true;
    EXPECT_TRUE(AdMobUtil::IsRewardAdLoaded());
    AdMobUtil::ShowRewardedAd([&] { ++earned; }, [&] { ++failed; });
    EXPECT_EQ(f.sdk->lastRewarded->shows, 1);
    FakeSdk::FromWorker([&] { f.sdk->lastRewarded->onUserEarnedReward(); });
    EXPECT_EQ(earned, 0);
    f.engine().Tick();
    EXPECT_EQ(earned, 1);
    // The shown ad has ended: a later event of it runs nothing more.
    FakeSdk::FromWorker([&] { f.sdk->lastRewarded->onAdFailedToShow(); });
    FakeSdk::FromWorker([&] { f.sdk->lastRewarded->onUserEarnedReward(); });
    f.engine().Tick();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(earned, 1);
}

// Resize::Bunner gives the rect the strip itself, and Resize::OtherBunner what is left: 1280 - 100
// = 1180. The two sit at opposite edges, so for position 1 the strip has pivot 0 and the rest
// pivot 1, and position 0 swaps them.
TEST(AdMobBannerTest, ResizeFitsTheStripOrTheRestOfTheDisplay) {
    struct Case {
        AdMobBanner::Resize resize;
        int position;
        float pivotY, height;
    };
    // Canvas 1280 high at 1:1, banner 100 px of a 1280 px screen.
    for (const Case& c : {Case{AdMobBanner::Resize::OtherBunner, 1, 1, 1180},
                          Case{AdMobBanner::Resize::OtherBunner, 0, 0, 1180},
                          Case{AdMobBanner::Resize::Bunner, 1, 0, 100},
                          Case{AdMobBanner::Resize::Bunner, 0, 1, 100}}) {
        FakeFixture f;
        auto* canvasGo = engine::GameObject::CreateUI("Canvas");
        canvasGo->AddComponent<engine::Canvas>();
        auto* go = engine::GameObject::CreateUI("Banner", &canvasGo->transform());
        auto* banner = go->AddComponent<AdMobBanner>();
        banner->adType = 1;
        banner->adPosition = c.position;
        banner->resize = c.resize;
        f.engine().Tick();  // Start: waits for the SDK
        f.Complete();
        ASSERT_NE(f.sdk->lastBanner, nullptr);
        EXPECT_THAT(f.sdk->sizes, ElementsAre(AdBannerSize::Smart));
        // Must come before onAdLoaded, since the layout takes the height when the load event is
        // handled; with a height of 0 the expected 100 and 1180 could not come out.
        f.sdk->lastBanner->height = 100;
        FakeSdk::FromWorker([&] { f.sdk->lastBanner->onAdLoaded(); });
        f.engine().Tick();
        auto* rt = go->rectTransform();
        EXPECT_FLOAT_EQ(rt->pivot().y, c.pivotY);
        EXPECT_FLOAT_EQ(rt->anchorMin().y, c.pivotY);
        EXPECT_FLOAT_EQ(rt->anchorMax().x, 1);
        EXPECT_FLOAT_EQ(rt->sizeDelta().y, c.height);
    }
}

TEST(AdMobBannerTest, StandardSizeIsRefused) {
    FakeFixture f;
    engine::LogCapture log;
    auto* banner = engine::GameObject::CreateUI("Banner")->AddComponent<AdMobBanner>();
    banner->adType = 0;
    f.engine().Tick();
    f.Complete();
    EXPECT_TRUE(log.Contains("AdSize.Type.Standard not suported"));
    // No recorded size means that CreateBanner was not called, so the refusal comes before the SDK
    // is asked for anything.
    EXPECT_TRUE(f.sdk->sizes.empty());
}

// ---- the simulated network ----

struct SimFixture : ServicesFixture {
    explicit SimFixture(AdsMode mode) {
        AdServices::InstallSimulated(mode, 0.02f, 0.3f);
        AdMobUtil::SetRewardedAdUnitId("reward");
        AdMobUtil::SetInterstitialAdUnitId("inter");
    }
    AdCard* Card() { return engine::FindObjectOfType<AdCard>(); }
};

TEST(SimulatedAdsTest, RewardedAdWatchedToTheEndEarnsOnceAndIsNotReloaded) {
    SimFixture f(AdsMode::Ready);
    ASSERT_TRUE(f.RunUntil([] { return AdMobUtil::IsRewardAdLoaded(); }));
    int earned = 0, failed = 0;
    const auto mainId = std::this_thread::get_id();
    bool onMain = false;
    AdMobUtil::ShowRewardedAd(
        [&] {
            ++earned;
            onMain = std::this_thread::get_id() == mainId;
        },
        [&] { ++failed; });
    ASSERT_NE(f.Card(), nullptr);
    EXPECT_FALSE(AdMobUtil::IsRewardAdLoaded());
    ASSERT_TRUE(f.RunUntil([&] { return earned == 1; }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(f.Card(), nullptr);
    // One rewarded ad per run.
    f.RunFor(40);
    // 40 frames of 1/60 s come to about 0.67 s, and no second ad has loaded by then.
    EXPECT_FALSE(AdMobUtil::IsRewardAdLoaded());
}

TEST(SimulatedAdsTest, RewardedAdClosedEarlyEndsAsAFailure) {
    SimFixture f(AdsMode::Ready);
    ASSERT_TRUE(f.RunUntil([] { return AdMobUtil::IsRewardAdLoaded(); }));
    int earned = 0, failed = 0;
    AdMobUtil::ShowRewardedAd([&] { ++earned; }, [&] { ++failed; });
    ASSERT_NE(f.Card(), nullptr);
    f.Card()->OnClose();
    ASSERT_TRUE(f.RunUntil([&] { return failed == 1; }));
    // Keeps going after the failure so that a late reward or a second failure would still be
    // counted.
    f.RunFor(20);
    EXPECT_EQ(earned, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(f.Card(), nullptr);
}

// Each block ends its fixture before the next one starts, because the fixture's destructor resets
// the ad state that the next mode is installed into.
TEST(SimulatedAdsTest, ModesDecideWhatLoadsAndWhatShows) {
    {
        SimFixture f(AdsMode::None);
        f.RunFor(20);
        EXPECT_FALSE(AdMobUtil::IsRewardAdLoaded());
        EXPECT_FALSE(AdMobUtil::ShowInterstitialAd());
        EXPECT_FALSE(AdServices::Video().IsReady("rewardedVideo"));
    }
    {
        // In this mode ads load as usual and fail only when shown, so the test has to wait for the
        // load before it can see the failure.
        SimFixture f(AdsMode::Fail);
        ASSERT_TRUE(f.RunUntil([] { return AdMobUtil::IsRewardAdLoaded(); }));
        int failed = 0;
        AdMobUtil::ShowRewardedAd([] {}, [&] { ++failed; });
        ASSERT_TRUE(f.RunUntil([&] { return failed == 1; }));
        EXPECT_EQ(f.Card(), nullptr);
        std::vector<IVideoAds::ShowResult> results;
        ASSERT_TRUE(f.RunUntil([] { return AdServices::Video().IsReady("rewardedVideo"); }));
        AdServices::Video().Show("rewardedVideo", [&](auto r) { results.push_back(r); });
        ASSERT_TRUE(f.RunUntil([&] { return !results.empty(); }));
        EXPECT_THAT(results, ElementsAre(IVideoAds::ShowResult::Failed));
    }
    {
        SimFixture f(AdsMode::Slow);
        f.RunFor(20);  // 0.33 s: a Ready ad would have loaded
        EXPECT_FALSE(AdMobUtil::IsRewardAdLoaded());
    }
}

// Delays count on the engine's clock: frames of a second each load an ad
// within a few frames however little wall time they take, and many short
// frames do not, however long they take.
TEST(SimulatedAdsTest, AdsLoadOnTheEngineClock) {
    for (const AdsMode mode : {AdsMode::Slow, AdsMode::Ready}) {
        SimFixture f(mode);
        if (mode == AdsMode::Slow) {  // loads 0.32 s after it is asked to
            // 150 frames of 0.002 s make 0.3 s on the engine's clock, just short of the 0.32 s.
            f.RunFor(150, 0.002f);
            EXPECT_FALSE(AdMobUtil::IsRewardAdLoaded());
        }
        int frames = 0;
        ASSERT_TRUE(f.RunUntil(
            [&] {
                ++frames;
                return AdMobUtil::IsRewardAdLoaded();
            },
            1.0f));
        // RunUntil checks before each Tick, so frames is one more than the Ticks run: 4 checks
        // mean at most 3 frames of one second.
        EXPECT_LE(frames, 4);
    }
}

TEST(SimulatedAdsTest, VideoServiceReportsFinishedSkippedAndFailed) {
    SimFixture f(AdsMode::Ready);
    auto& video = AdServices::Video();
    EXPECT_FALSE(video.IsReady("other"));
    ASSERT_TRUE(f.RunUntil([&] { return video.IsReady("rewardedVideo"); }));
    std::vector<IVideoAds::ShowResult> results;
    video.Show("rewardedVideo", [&](auto r) { results.push_back(r); });
    // Showing uses up the ready video. Unlike the rewarded ad it becomes ready again, which the
    // second show below waits for.
    EXPECT_FALSE(video.IsReady("rewardedVideo"));
    ASSERT_TRUE(f.RunUntil([&] { return results.size() == 1; }));
    ASSERT_TRUE(f.RunUntil([&] { return video.IsReady("rewardedVideo"); }));
    video.Show("rewardedVideo", [&](auto r) { results.push_back(r); });
    // The card is already up when Show returns, so it can be closed without running a frame;
    // closing it early gives Skipped.
    f.Card()->OnClose();
    ASSERT_TRUE(f.RunUntil([&] { return results.size() == 2; }));
    video.Show("other", [&](auto r) { results.push_back(r); });
    ASSERT_TRUE(f.RunUntil([&] { return results.size() == 3; }));
    EXPECT_THAT(results,
                ElementsAre(IVideoAds::ShowResult::Finished, IVideoAds::ShowResult::Skipped,
                            IVideoAds::ShowResult::Failed));
}

// The expected heights scale with the short side over 360: 720 / 360 = 2 gives 2 x 50 = 100, and
// 1080 / 360 = 3 gives 150. The 1280 x 720 screen is wider than high and uses 32: 2 x 32 = 64.
TEST(SimulatedAdsTest, BannerKeepsItsSlotFromTheStartAndScalesWithTheScreen) {
    struct Case {
        engine::ScreenInfo screen;
        float smartHeight;  // pixels
    };
    // 50 dp, 32 dp on screens held sideways, at the density of a phone whose
    // short side is 360 dp.
    for (const Case& c : {Case{{720, 1280, 320}, 100}, Case{{360, 640, 96}, 50},
                          Case{{1080, 2340, 480}, 150}, Case{{1280, 720, 96}, 64}}) {
        SCOPED_TRACE(c.screen.width);
        ServicesFixture f(c.screen);
        AdServices::InstallSimulated(AdsMode::Ready, 0.02f, 0.3f);
        auto* canvasGo = engine::GameObject::CreateUI("Canvas");
        canvasGo->AddComponent<engine::Canvas>();
        auto* go = engine::GameObject::CreateUI("Content", &canvasGo->transform());
        auto* banner = go->AddComponent<AdMobBanner>();
        banner->adType = 1;
        banner->resize = AdMobBanner::Resize::OtherBunner;
        const float reserved = static_cast<float>(c.screen.height) - c.smartHeight;
        // Exact comparison of floats works because each reserved height is a whole number, such as
        // 1280 - 100 = 1180.
        ASSERT_TRUE(f.RunUntil([&] { return go->rectTransform()->sizeDelta().y == reserved; }));
        EXPECT_EQ(engine::GameObject::Find("AdBanner"), nullptr)
            << "the slot is kept before the ad arrives";
        ASSERT_TRUE(f.RunUntil([] { return engine::GameObject::Find("AdBanner") != nullptr; }));
        f.engine().Tick();
        EXPECT_FLOAT_EQ(go->rectTransform()->sizeDelta().y, reserved) << "nothing moved";
        engine::Transform* strip = engine::GameObject::Find("AdBanner")->transform().Find("Strip");
        ASSERT_NE(strip, nullptr);
        engine::Vector3 corners[4];
        strip->gameObject().rectTransform()->GetWorldCorners(corners);
        EXPECT_NEAR(corners[1].y - corners[0].y, c.smartHeight, 0.5f);
    }
}

}  // namespace
