#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread from other threads (callbacks of services
// that run their own threads). Posting is thread-safe; the engine runs what
// was posted at the start of its next frame, in posting order, before input
// and updates, so the work sees the scene as every other frame code does.
class MainThreadQueue {
  public:
    void Post(std::function<void()> work);
    // Runs the work posted before this call; work posted meanwhile (by the
    // work itself or by other threads) waits for the next call.
    void RunPending();
    size_t pendingCount() const;
    // Drops what is pending and refuses later posts (the engine is going).
    void Close();

  private:
    mutable std::mutex mutex_;
    bool closed_ = false;
    std::vector<std::function<void()>> pending_;
};

class MainThread {
  public:
    // Posts to the current engine. Threads other than the main one should
    // keep queue() (taken on the main thread) instead: it outlives the engine,
    // and work posted to it after the engine is gone is never run.
    static void Post(std::function<void()> work);
    static std::shared_ptr<MainThreadQueue> queue();
};

}  // namespace engine
