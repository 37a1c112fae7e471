#include "services/AdMobUtil.h"

#include <atomic>
#include <mutex>

#include "engine/All.h"

bool AdMobUtil::doInitialize = false;
bool AdMobUtil::isInitialized = false;
std::optional<std::vector<AdMobUtil::Action>> AdMobUtil::events{std::in_place};
std::optional<std::string> AdMobUtil::interstitialAdUnitId;
std::unique_ptr<IInterstitialAd> AdMobUtil::interstitialAd;
std::optional<std::string> AdMobUtil::rewardedAdUnitId;
std::unique_ptr<IRewardedAd> AdMobUtil::rewardedAd;
AdMobUtil::Action AdMobUtil::actEarnedReward;
AdMobUtil::Action AdMobUtil::actFailedReward;

namespace {

// The class-wide lists and fields below belong to the running engine.
[[maybe_unused]] const bool kScopedToTheEngine =
    engine::EngineScopedState::Register(&AdMobUtil::Reset);

// Which run the hand-overs belong to: a reset drops those still queued.
std::atomic<uint64_t> generation{0};

// The main thread's queue, taken on the main thread for the SDK's threads.
std::mutex queueMutex;
std::shared_ptr<engine::MainThreadQueue> mainQueue;

// A shown rewarded ad ends once: earned, failed or closed early, whichever
// comes first; what follows it is not run again.
bool rewardSettled = true;

void Settle(const AdMobUtil::Action& act) {
    if (rewardSettled) {
        return;
    }
    rewardSettled = true;
    if (act) {
        act();
    }
}

void TakeMainQueue() {
    std::lock_guard lock(queueMutex);
    mainQueue = engine::MainThread::queue();
}

// Hands `fn` to the main thread; safe from any thread.
void OnMainThread(std::function<void()> fn) {
    std::shared_ptr<engine::MainThreadQueue> q;
    {
        std::lock_guard lock(queueMutex);
        // Copied under the lock and used outside it, so Post doesn't run while queueMutex is held.
        // Until TakeMainQueue has run, q is null and fn is dropped.
        q = mainQueue;
    }
    if (q) {
        // g is taken when posting and compared when running: a call posted in generation 3 is
        // dropped once Reset has raised it to 4.
        q->Post([g = generation.load(), fn = std::move(fn)] {
            if (g == generation) {
                fn();
            }
        });
    }
}

}  // namespace

void AdMobUtil::Initialize(Action act) {
    if (act) {
        if (isInitialized) {
            act();
        } else if (events) {
            events->push_back(std::move(act));
        }
    }
    if (doInitialize) {
        return;
    }
    // Set before the SDK is called, so a further Initialize only queues its action. The queue is
    // taken first as well, because completion may be reported from another thread straight away.
    doInitialize = true;
    TakeMainQueue();
    AdServices::Sdk().Initialize([] {
        // SDK thread: only the hand-over happens here.
        OnMainThread([] {
            isInitialized = true;
            // Moved out before the loop: an action that calls Initialize again finds isInitialized
            // set and runs its own action at once, instead of growing the list being walked.
            auto pending = std::move(events);
            events.reset();
            if (pending) {
                for (auto& fn : *pending) {
                    fn();
                }
            }
        });
    });
}

void AdMobUtil::SetInterstitialAdUnitId(const std::string& id) {
    // The first id stays until Reset; later calls are ignored, even with a different id.
    if (interstitialAdUnitId) {
        return;
    }
    interstitialAdUnitId = id;
    Initialize([] { RequestAndLoadInterstitialAd(); });
}

void AdMobUtil::RequestAndLoadInterstitialAd() {
    if (interstitialAd) {
        interstitialAd->Destroy();
    }
    interstitialAd = AdServices::Sdk().CreateInterstitial(interstitialAdUnitId.value_or(""));
    // The closed event replaces the ad, which the main thread also reads:
    // handled there rather than on the SDK's thread.
    interstitialAd->onAdClosed = [] { OnMainThread([] { HandIeinterstitialAdClosed(); }); };
    interstitialAd->Load();
}

void AdMobUtil::HandIeinterstitialAdClosed() {
    if (interstitialAd) {
        interstitialAd->Destroy();
    }
    // Each closed interstitial is followed by loading the next, so another can be shown later.
    RequestAndLoadInterstitialAd();
}

bool AdMobUtil::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->IsLoaded()) {
        interstitialAd->Show();
        return true;
    }
    return false;
}

void AdMobUtil::SetRewardedAdUnitId(const std::string& id) {
    if (rewardedAdUnitId) {
        return;
    }
    rewardedAdUnitId = id;
    Initialize([] { RequestAndLoadRewardedAd(); });
}

void AdMobUtil::RequestAndLoadRewardedAd() {
    rewardedAd = AdServices::Sdk().CreateRewarded(rewardedAdUnitId.value_or(""));
    rewardedAd->onUserEarnedReward = [] { HandleRewardedAdEarnedReward(); };
    rewardedAd->onAdFailedToShow = [] { HandleRewardedAdFailed(); };
    rewardedAd->onAdClosed = [] { HandleRewardedAdClosed(); };
    rewardedAd->Load();
}

void AdMobUtil::HandleRewardedAdFailed() {
    // The field is read when the action runs, on the main thread.
    OnMainThread([] { Settle(actFailedReward); });
}

void AdMobUtil::HandleRewardedAdClosed() {
    // After the reward, when there was one: the events arrive in order.
    OnMainThread([] { Settle(actFailedReward); });
}

void AdMobUtil::HandleRewardedAdEarnedReward() {
    OnMainThread([] { Settle(actEarnedReward); });
}

bool AdMobUtil::IsRewardAdLoaded() {
    return rewardedAd && rewardedAd->IsLoaded();
}

void AdMobUtil::ShowRewardedAd(Action actReword, Action actFailed) {
    if (IsRewardAdLoaded()) {
        actFailedReward = std::move(actFailed);
        actEarnedReward = std::move(actReword);
        rewardSettled = false;
        rewardedAd->Show();
    } else if (actFailed) {
        actFailed();
    }
}

void AdMobUtil::Reset() {
    ++generation;
    doInitialize = false;
    isInitialized = false;
    events.emplace();
    interstitialAdUnitId.reset();
    interstitialAd.reset();
    rewardedAdUnitId.reset();
    rewardedAd.reset();
    actEarnedReward = nullptr;
    actFailedReward = nullptr;
    rewardSettled = true;
}
