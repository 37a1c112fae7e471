#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// A background thread that runs calls after a delay, the way an ad SDK
// raises its events from threads of its own.
class AdWorker {
  public:
    AdWorker();
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    void After(double seconds, std::function<void()> fn);
    // Blocks until every call due by now has run (tests).
    void Flush();

  private:
    using Clock = std::chrono::steady_clock;
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::multimap<Clock::time_point, std::function<void()>> due_;
    bool running_ = false;  // a call is being run
    bool stop_ = false;
    std::thread thread_;
};
