/*
 * Runs delayed calls one at a time on a worker thread, earliest due time first. After adds to due_
 * and wakes Run, which sleeps until the first entry is due; idle_ lets Flush wait for that point.
 */
#include "services/AdWorker.h"

// thread_ is declared last in the class, so the mutex and the map exist before Run starts.
AdWorker::AdWorker() : thread_([this] { Run(); }) {}

AdWorker::~AdWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AdWorker::After(double seconds, std::function<void()> fn) {
    const auto when = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    {
        std::lock_guard lock(mutex_);
        due_.emplace(when, std::move(fn));
    }
    wake_.notify_all();
}

void AdWorker::Flush() {
    const auto now = Clock::now();
    std::unique_lock lock(mutex_);
    idle_.wait(lock,
               [&] { return stop_ || (!running_ && (due_.empty() || due_.begin()->first > now)); });
}

void AdWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (due_.empty()) {
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        const auto when = due_.begin()->first;
        if (Clock::now() < when) {
            idle_.notify_all();
            wake_.wait_until(lock, when);
            continue;
        }
        auto fn = std::move(due_.begin()->second);
        due_.erase(due_.begin());
        running_ = true;
        // Unlocked during the call, so fn may call After itself; running_ tells Flush that the
        // erased entry is still at work.
        lock.unlock();
        fn();
        lock.lock();
        running_ = false;
    }
    idle_.notify_all();
}
