#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {
class MainThreadQueue;
}

// A background thread that runs calls after a delay, the way an ad SDK
// raises its events from threads of its own. Delays count on the engine's
// clock (its unscaled time), not on wall time: at the start of each frame
// the worker catches up with the engine and runs what has come due, and the
// frame waits until those calls are done. So a run in fixed frames (tests,
// scripted and autoplayed runs) sees every ad event at the same frame each
// time, and nothing waits for real time to pass.
class AdWorker : public std::enable_shared_from_this<AdWorker> {
  public:
    AdWorker();
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    // Main thread: `fn` runs on the worker thread once the engine's clock has
    // moved on by `seconds`.
    void After(double seconds, std::function<void()> fn);
    // Blocks until every call due by the worker's clock has run.
    void Flush();

  private:
    // The current engine's unscaled time on the worker's own scale, which
    // keeps counting up when another engine takes over.
    double EngineNow();
    // Posts Catch-up to the current engine's next frame, once.
    void SchedulePump();
    void CatchUp();
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::multimap<double, std::function<void()>> due_;
    double now_ = 0;        // the worker's clock: calls due by it may run
    bool running_ = false;  // a call is being run
    bool stop_ = false;
    // Main thread only: the engine queue a catch-up is posted to, and the
    // engine time that counts as the worker's zero.
    std::weak_ptr<engine::MainThreadQueue> pumpQueue_;
    bool pumpPosted_ = false;
    double offset_ = 0;
    std::thread thread_;
};
