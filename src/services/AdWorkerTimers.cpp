// The browser build has no threads: calls wait in browser timers and run
// between frames, off the engine's frame like the desktop worker's, and
// reach the game through the main-thread queue as they do there.
#include <emscripten/eventloop.h>

#include <set>

#include "services/AdWorker.h"

namespace {

// Timers of a worker that is gone find it missing here and do nothing.
std::set<AdWorker*>& LiveWorkers() {
    static std::set<AdWorker*> live;
    return live;
}

}  // namespace

AdWorker::AdWorker() {
    LiveWorkers().insert(this);
}

AdWorker::~AdWorker() {
    LiveWorkers().erase(this);
}

void AdWorker::After(double seconds, std::function<void()> fn) {
    const auto when = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    due_.emplace(when, std::move(fn));
    emscripten_set_timeout([](void* worker) { static_cast<AdWorker*>(worker)->Run(); },
                           (seconds > 0 ? seconds : 0) * 1000.0, this);
}

void AdWorker::Flush() {
    Run();
}

void AdWorker::Run() {
    if (!LiveWorkers().count(this) || running_ || stop_) {
        return;
    }
    running_ = true;
    while (!due_.empty() && due_.begin()->first <= Clock::now()) {
        auto fn = std::move(due_.begin()->second);
        due_.erase(due_.begin());
        fn();
    }
    running_ = false;
}
