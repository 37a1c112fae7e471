/*
 * Collects posted functions under a mutex and runs them in order, one batch per frame. The
 * MainThreadPump component drives this by calling RunPending from Update, so posted work waits
 * until EnsureMainThreadPump has created it.
 */
#include "services/MainThread.h"

#include <deque>
#include <mutex>

namespace {

std::mutex& QueueMutex() {
    static std::mutex m;
    return m;
}
std::deque<std::function<void()>>& Queue() {
    static std::deque<std::function<void()>> q;
    return q;
}

}  // namespace

namespace MainThread {

void Post(std::function<void()> fn) {
    std::lock_guard lock(QueueMutex());
    Queue().push_back(std::move(fn));
}

int RunPending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(QueueMutex());
        // Swapped out under the lock and run without it, so a call can Post again without
        // deadlocking on the mutex.
        batch.swap(Queue());
    }
    // Work posted by these calls waits for the next frame.
    for (auto& fn : batch) {
        fn();
    }
    return static_cast<int>(batch.size());
}

void Clear() {
    std::lock_guard lock(QueueMutex());
    Queue().clear();
}

}  // namespace MainThread

#include "engine/All.h"

namespace {

class MainThreadPump : public engine::Behaviour {
  protected:
    void Update() override { MainThread::RunPending(); }
};

engine::Ref<engine::GameObject>& Pump() {
    static engine::Ref<engine::GameObject> pump;
    return pump;
}

}  // namespace

void EnsureMainThreadPump() {
    // Pump() turns empty when its object is destroyed, so the next call makes a new one.
    if (!engine::Engine::currentOrNull() || Pump()) {
        return;
    }
    engine::GameObject* go = engine::GameObject::Create("MainThreadPump");
    go->AddComponent<MainThreadPump>();
    Pump() = go;
}
