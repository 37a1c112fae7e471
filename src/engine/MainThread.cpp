/*
 * Holds work from other threads behind a mutex until the main thread takes it as one batch and
 * runs it with the lock released, so running work may post more without deadlock.
 */
#include "engine/MainThread.h"

#include <exception>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    // An empty std::function would throw std::bad_function_call once run.
    if (!work) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (!closed_) {
        pending_.push_back(std::move(work));
    }
}

void MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    for (auto& work : batch) {
        // One failing piece of work must not drop the ones posted after it.
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("Work handed to the main thread failed: ") + e.what());
        }
    }
}

size_t MainThreadQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void MainThreadQueue::Close() {
    // Declared before the lock, so it is destroyed after the mutex is released: a destructor of
    // dropped work may then call Post without deadlock.
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(pending_);
}

void MainThread::Post(std::function<void()> work) {
    queue()->Post(std::move(work));
}

std::shared_ptr<MainThreadQueue> MainThread::queue() {
    return Engine::current().mainThreadQueue();
}

}  // namespace engine
