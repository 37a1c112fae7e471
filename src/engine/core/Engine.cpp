/*
 * Keeps the scene's objects and drives their behaviours through waking, enabling, starting,
 * updating and teardown. Refresh turns a change of state into callbacks and queues a first Start,
 * which RunStarts later runs; RunUpdates passes over whatever has not started. Destroy only marks
 * and queues, FlushDestroyed frees, and both it and DestroyImmediate end in FreeObject or
 * FreeComponent, which run the callbacks before releasing memory. Callbacks are game code and may
 * free the very thing being worked on, so pointers are held as Refs across them and tested again
 * afterwards.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

#include "engine/core/EngineScopedState.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Atomic because MainThread::Post may read it from another thread.
std::atomic<Engine*> g_current = nullptr;
}  // namespace

Engine& Engine::current() {
    if (g_current == nullptr) {
        throw std::logic_error("no engine is running");
    }
    return *g_current;
}

Engine* Engine::currentOrNull() {
    return g_current;
}

// Hands back the engine that was current, so the caller can restore it later.
Engine* Engine::SwapCurrent(Engine* engine) {
    return g_current.exchange(engine);
}

// ---- objects ----

GameObject* Engine::NewObject(std::string name) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = go.get();
    // The object's own slot in objects_, which lets Release remove it without a search.
    raw->registryIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    AddRoot(&raw->transform());
    // An object still being staged counts as inactive whatever its own flag says, so Refresh runs
    // no Awake on it yet.
    raw->activeInHierarchy_ = raw->activeSelf_ && !raw->staging_;
    return raw;
}

// An index outside 0 to the root count appends. With three roots, 1 inserts before the second,
// while -1 and 7 both go last.
void Engine::AddRoot(Transform* t, int index) {
    if (index < 0 || index > static_cast<int>(roots_.size())) {
        roots_.push_back(t);
    } else {
        roots_.insert(roots_.begin() + index, t);
    }
}

void Engine::RemoveRoot(Transform* t) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), t), roots_.end());
}

void Engine::Register(Behaviour* b) {
    b->updateIndex_ = behaviours_.size();
    behaviours_.push_back(b);
    b->inUpdateList_ = true;
}

// Runs no OnDisable or OnDestroy; those belong to EndBehaviour. The two flags make a second call
// do nothing.
void Engine::Unregister(Behaviour* b) {
    if (b->notifiedEnabled_) {
        b->notifiedEnabled_ = false;
        ListEnabled(b, false);
    }
    if (b->inUpdateList_) {
        // The slot is emptied, not erased: RunUpdates may be walking the list by index, and
        // erasing would make the updateIndex_ of later behaviours wrong.
        behaviours_[b->updateIndex_] = nullptr;
        b->inUpdateList_ = false;
        ++holes_;
    }
}

void Engine::ListEnabled(Behaviour* b, bool enabled) {
    // Each kind the engine keeps a list of adds itself to its own list.
    b->Listed(enabled);
}

void Engine::Refresh(Behaviour* b) {
    Ref<Behaviour> ref(b);
    GameObject& go = *b->gameObject_;
    bool active = go.activeInHierarchy_ && !b->isDestroying();
    if (active && !b->awoken_) {
        // Set before the call, so a Refresh made from inside Awake does not run it again.
        b->awoken_ = true;
        b->Awake();
        if (!ref) {
            return;
        }
    }
    // Worked out afresh, because Awake may have disabled the component, deactivated its object or
    // destroyed either.
    bool want = go.activeInHierarchy_ && b->enabled_ && !b->isDestroying() && b->awoken_;
    if (want && !b->notifiedEnabled_) {
        b->notifiedEnabled_ = true;
        ListEnabled(b, true);
        b->OnEnable();
        if (!ref) {
            return;
        }
        // OnEnable may have switched it off again, hence the last test. startQueued_ keeps a
        // component toggled off and on before its Start from being queued twice.
        if (!b->started_ && !b->startQueued_ && b->notifiedEnabled_) {
            b->startQueued_ = true;
            startQueue_.push_back(ref);
        }
    } else if (!want && b->notifiedEnabled_) {
        b->notifiedEnabled_ = false;
        b->OnDisable();
        if (!ref) {
            return;
        }
        if (!b->notifiedEnabled_) {
            ListEnabled(b, false);
        }
    }
}

// ---- destruction ----

void Destroy(Object* object, float delaySeconds) {
    if (object == nullptr) {
        return;
    }
    Engine& eng = Engine::current();
    if (delaySeconds > 0) {
        Ref<Object> target(object);
        // The Ref lets the target be freed in the meantime: the late call then gets null and
        // returns. With no owner given, CancelInvoke does not reach this call.
        eng.Schedule(
            target, Ref<Behaviour>(), [target] { Destroy(target.get()); }, delaySeconds, 0);
        return;
    }
    // A repeated Destroy is ignored, so an object enters the queue once.
    if (object->destroying_) {
        return;
    }
    if (auto* t = dynamic_cast<Transform*>(object)) {
        Log::Error("Destroy: a transform cannot be destroyed; destroy its object instead");
        (void)t;
        return;
    }
    object->destroying_ = true;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        eng.MarkDestroying(go);
    }
    eng.destroyQueue_.emplace_back(object);
}

// The object is gone on return, so the caller must drop its pointers. If it was also waiting in
// destroyQueue_, that Ref reads null and FlushDestroyed skips it.
void DestroyImmediate(Object* object) {
    if (object == nullptr) {
        return;
    }
    Engine& eng = Engine::current();
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        go->destroying_ = true;
        eng.MarkDestroying(go);
        eng.FreeObject(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c) != nullptr) {
            Log::Error(
                "DestroyImmediate: a transform cannot be destroyed; destroy its object instead");
            return;
        }
        c->destroying_ = true;
        eng.FreeComponent(c);
    }
}

// Marks the whole subtree at once, so the children's behaviours get no further Start or Update
// while the objects wait to be freed.
void Engine::MarkDestroying(GameObject* go) {
    go->destroying_ = true;
    for (Transform* c : go->transform().children()) {
        MarkDestroying(&c->gameObject());
    }
}

// The Ref must be live on entry. On false the behaviour no longer exists and the caller must not
// touch it.
bool Engine::EndBehaviour(const Ref<Behaviour>& ref) {
    Behaviour* b = ref.get();
    if (b->notifiedEnabled_) {
        b->notifiedEnabled_ = false;
        b->OnDisable();
        if (!ref) {
            return false;
        }
        ListEnabled(b, false);
    }
    if (b->awoken_) {
        b->awoken_ = false;  // OnDestroy once
        b->OnDestroy();
        if (!ref) {
            return false;
        }
    }
    return true;
}

void Engine::DestroyCallbacks(GameObject* go) {
    Ref<GameObject> self(go);
    // A snapshot, since a callback may add or remove components during the walk. Parents get their
    // callbacks before their children.
    std::vector<Ref<Behaviour>> list;
    for (const auto& c : go->components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            list.emplace_back(b);
        }
    }
    for (auto& ref : list) {
        if (ref) {
            EndBehaviour(ref);
        }
    }
    if (!self) {
        return;
    }
    std::vector<Ref<GameObject>> kids;
    for (Transform* c : go->transform().children()) {
        kids.emplace_back(&c->gameObject());
    }
    for (auto& k : kids) {
        if (GameObject* child = k.get()) {
            DestroyCallbacks(child);
        }
    }
}

// Frees memory only, children before parents; DestroyCallbacks must have run first.
void Engine::Release(GameObject* go) {
    std::vector<Transform*> kids = go->transform().children();
    for (Transform* c : kids) {
        Release(&c->gameObject());
    }
    // Every behaviour leaves the engine's lists before the first one is freed, so a destructor
    // runs with no stale pointer to its siblings there.
    for (auto& c : go->components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            Unregister(b);
        }
    }
    // Free components newest first, as their creators expect.
    while (!go->components_.empty()) {
        go->components_.pop_back();
    }
    size_t index = go->registryIndex_;
    if (index < objects_.size() && objects_[index].get() == go) {
        // The last object fills the gap. Freeing slot 1 of 5 moves the object in slot 4 to slot 1
        // and updates its index, at the cost of the order of objects_.
        std::swap(objects_[index], objects_.back());
        objects_[index]->registryIndex_ = index;
        std::unique_ptr<GameObject> dead = std::move(objects_.back());
        objects_.pop_back();
        dead->transform_->children_.clear();
        dead.reset();
    }
}

// Callbacks run over the intact tree first; only then is it detached and freed. One of them may
// already have freed the object.
void Engine::FreeObject(GameObject* go) {
    Ref<GameObject> ref(go);
    DestroyCallbacks(go);
    if (!ref) {
        return;
    }
    go->transform().Detach();
    Release(go);
}

void Engine::FreeComponent(Component* c) {
    GameObject* go = c->gameObject_;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (!EndBehaviour(Ref<Behaviour>(b))) {
            return;
        }
        Unregister(b);
    }
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // Taken out of the list before it is freed, so its destructor sees a list without it.
            std::unique_ptr<Component> dead = std::move(*it);
            list.erase(it);
            ++go->componentsVersion_;
            dead.reset();
            // Rebuilt from what remains, because another component may carry the same bit: with
            // two graphics, removing one must leave kGraphic set.
            go->componentKinds_ = 0;
            for (const auto& rest : list) {
                go->componentKinds_ |= rest->kinds();
            }
            break;
        }
    }
}

void Engine::FlushDestroyed() {
    // An OnDestroy may destroy more objects; they land in the emptied queue and are freed in this
    // same flush.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : queue) {
            Object* o = ref.get();
            if (o == nullptr) {
                continue;
            }
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                FreeObject(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                FreeComponent(c);
            }
        }
    }
}

void Engine::Clear() {
    invocations_.clear();
    triggerPairs_.clear();
    // The last root is read again each round, as teardown callbacks may change the list.
    while (!roots_.empty()) {
        Transform* root = roots_.back();
        GameObject& go = root->gameObject();
        go.destroying_ = true;
        MarkDestroying(&go);
        FreeObject(&go);
    }
    destroyQueue_.clear();
    startQueue_.clear();
}

// ---- delayed calls ----

void Engine::Schedule(Ref<Object> /*target*/, Ref<Behaviour> owner, std::function<void()> fn,
                      float delay, float repeat) {
    Invocation inv;
    // Remembered apart from the Ref, which alone could not tell a call without an owner from one
    // whose owner was freed.
    inv.owned = static_cast<bool>(owner);
    inv.owner = owner;
    inv.fn = std::move(fn);
    inv.due = time_.time + std::max(0.0f, delay);
    inv.repeat = repeat;
    inv.seq = ++invocationSeq_;
    inv.frame = time_.frameCount;
    invocations_.push_back(std::move(inv));
}

void Behaviour::CancelInvoke() {
    Engine& eng = engine();
    // running_ is searched too, so a call due this frame but not yet run is also stopped. It is
    // only flagged there, because RunInvokes is indexing that list.
    for (auto* list : {&eng.invocations_, &eng.running_}) {
        for (auto& inv : *list) {
            if (inv.owned && inv.owner.get() == this) {
                *inv.live = false;
            }
        }
    }
    std::erase_if(eng.invocations_, [](const Engine::Invocation& inv) { return !*inv.live; });
}

bool Behaviour::IsInvoking() const {
    const Engine& eng = gameObject().engine();
    for (const auto& inv : eng.invocations_) {
        if (inv.owned && inv.owner.get() == this && *inv.live) {
            return true;
        }
    }
    return false;
}

namespace {
// A Start may make objects whose Start must run in the same frame (a screen
// building its rows); each round runs the Starts queued by the one before.
// The cap stops a component that makes another of itself in every Start from
// hanging the frame: the rest wait for the next frame. Real set-ups nest a
// handful of rounds deep.
constexpr int kStartRoundsPerFrame = 64;
// Due times are sums of float delays; this much early still counts as due,
// so a call set for 0.5 s runs in the frame where time reaches 0.5.
constexpr double kDueTolerance = 1e-9;
}  // namespace

void Engine::RunInvokes() {
    if (invocations_.empty()) {
        return;
    }
    double now = time_.time + kDueTolerance;
    std::vector<Invocation> due;
    for (auto it = invocations_.begin(); it != invocations_.end();) {
        // The frame test holds back a call made in this frame even with zero delay: one made in
        // frame 10 runs in frame 11 at the earliest.
        if (it->frame < time_.frameCount && it->due <= now) {
            due.push_back(std::move(*it));
            it = invocations_.erase(it);
        } else {
            ++it;
        }
    }
    if (due.empty()) {
        return;
    }
    // Calls due at the same time run in the order they were scheduled.
    std::sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    running_ = std::move(due);
    for (size_t i = 0; i < running_.size(); ++i) {
        if (!*running_[i].live || (running_[i].owned && !running_[i].owner)) {
            continue;
        }
        // Copies, so both outlast any change to running_ while fn runs.
        auto fn = running_[i].fn;
        auto live = running_[i].live;
        fn();
        if (i < running_.size() && running_[i].repeat > 0 && *live &&
            (!running_[i].owned || running_[i].owner)) {
            Invocation again = running_[i];
            // Counted from the planned time, not from now, so lateness does not add up: a 0.5 s
            // repeat due at 1.0 but run at 1.03 is next due at 1.5. After a long stall it catches
            // up by one run per frame.
            again.due += again.repeat;
            again.frame = time_.frameCount;
            invocations_.push_back(std::move(again));
        }
    }
    running_.clear();
}

void Engine::RunStarts() {
    for (int round = 0; round < kStartRoundsPerFrame && !startQueue_.empty(); ++round) {
        std::vector<Ref<Behaviour>> queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& ref : queue) {
            Behaviour* b = ref.get();
            if (b == nullptr) {
                continue;
            }
            // Cleared even when Start is skipped below, so a component disabled in the meantime
            // can be queued again when it is next enabled.
            b->startQueued_ = false;
            if (b->started_ || !b->notifiedEnabled_ || b->gameObject_->isDestroying()) {
                continue;
            }
            b->started_ = true;
            b->Start();
        }
    }
}

// Leaves startQueue_ alone; RunStarts later finds started_ set and passes the entry over.
void detail::StartPending(GameObject& go) {
    std::vector<Ref<Behaviour>> pending;
    for (const auto& c : go.components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b != nullptr && !b->started_ && b->notifiedEnabled_) {
            pending.emplace_back(b);
        }
    }
    for (auto& ref : pending) {
        // An earlier Start may have disabled or destroyed it.
        Behaviour* b = ref.get();
        if (b != nullptr && !b->started_ && b->notifiedEnabled_ && !go.isDestroying()) {
            b->started_ = true;
            b->Start();
        }
    }
}

void Engine::RunUpdates(bool late) {
    // The count is fixed up front, so behaviours registered during the walk wait for the next one.
    // Those freed during it leave a null slot.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b == nullptr || (late ? b->noLateUpdate_ : b->noUpdate_) || !b->notifiedEnabled_ ||
            !b->started_ || b->isDestroying() || b->gameObject_->isDestroying()) {
            continue;
        }
        if (late) {
            b->LateUpdate();
        } else {
            b->Update();
        }
    }
}

}  // namespace engine
