/*
 * Runs delayed calls on a clock driven by the engine's unscaled time. After files a call under its
 * due time and posts one CatchUp to the engine's main-thread queue. CatchUp moves now_ forward,
 * wakes the worker thread, blocks in Flush until the due calls have run, and posts itself again
 * while others wait. The browser build starts no thread, so there Flush runs the calls itself.
 */
#include "services/AdWorker.h"

#include "engine/All.h"

#ifdef __EMSCRIPTEN__
// The browser build has no threads: the calls wait in the same queue and
// run when the frame catches up, before the frame goes on, as they would
// on the worker thread; what they post reaches the game the same way.
AdWorker::AdWorker() = default;

AdWorker::~AdWorker() = default;

void AdWorker::Flush() {
    while (!stop_ && !running_ && !due_.empty() && due_.begin()->first <= now_) {
        auto fn = std::move(due_.begin()->second);
        due_.erase(due_.begin());
        running_ = true;
        fn();
        running_ = false;
    }
}

void AdWorker::Run() {}
#else
AdWorker::AdWorker() : thread_([this] { Run(); }) {}

AdWorker::~AdWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}
#endif

double AdWorker::EngineNow() {
    engine::Engine* e = engine::Engine::currentOrNull();
    if (e == nullptr) {
        return now_;
    }
    const double engineTime = e->timeState().unscaledTime;
    if (pumpQueue_.lock() != e->mainThreadQueue()) {
        // Another engine, whose clock starts again: the worker's goes on.
        std::lock_guard lock(mutex_);
        // If now_ is 12 when an engine at time 0 takes over, offset_ becomes 12, so waiting calls
        // keep their remaining delay.
        offset_ = now_ - engineTime;
        pumpQueue_ = e->mainThreadQueue();
        pumpPosted_ = false;
    }
    return engineTime + offset_;
}

void AdWorker::After(double seconds, std::function<void()> fn) {
    const double now = EngineNow();
    {
        std::lock_guard lock(mutex_);
        now_ = std::max(now_, now);
        // At clock 2.0 a delay of 0.5 is filed under 2.5; calls with equal times keep the order
        // they were added in.
        due_.emplace(now_ + (seconds > 0 ? seconds : 0), std::move(fn));
    }
    SchedulePump();
}

void AdWorker::SchedulePump() {
    std::shared_ptr<engine::MainThreadQueue> queue = pumpQueue_.lock();
    if (pumpPosted_ || !queue) {
        return;
    }
    pumpPosted_ = true;
    queue->Post([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->CatchUp();
        }
    });
}

void AdWorker::CatchUp() {
    pumpPosted_ = false;
    const double now = EngineNow();
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        now_ = std::max(now_, now);
    }
    wake_.notify_all();
    Flush();
    {
        std::lock_guard lock(mutex_);
        more = !due_.empty();
    }
    if (more) {
        SchedulePump();
    }
}

#ifndef __EMSCRIPTEN__
void AdWorker::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(
        lock, [&] { return stop_ || (!running_ && (due_.empty() || due_.begin()->first > now_)); });
}

void AdWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (due_.empty() || due_.begin()->first > now_) {
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        auto fn = std::move(due_.begin()->second);
        due_.erase(due_.begin());
        running_ = true;
        lock.unlock();
        // Run without the lock, so the main thread can still add calls. A call must not wait for
        // the main thread, which may be blocked in Flush until running_ is false.
        fn();
        lock.lock();
        running_ = false;
    }
    idle_.notify_all();
}
#endif
