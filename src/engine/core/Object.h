#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Object;

namespace detail {
// Shared by an object and every Ref to it; cleared when the object is freed.
struct Life {
    Object* object = nullptr;
};
}  // namespace detail

// Base of everything that lives in the scene (objects and components).
// Destroy() is deferred to the end of the frame: until then the object still
// works and `isDestroying()` tells it is on its way out.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the process, never reused.
    uint64_t instanceId() const { return id_; }
    bool isDestroying() const { return destroying_; }

  private:
    template <class T>
    friend class Ref;
    friend class Engine;
    friend class GameObject;
    friend void Destroy(Object*, float);
    friend void DestroyImmediate(Object*);

    std::shared_ptr<detail::Life> life_;
    uint64_t id_;
    bool destroying_ = false;
};

// A weak reference that reads as null once its object has been freed, so
// game code can hold on to objects that others may destroy.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p != nullptr) {
            life_ = static_cast<const Object*>(p)->life_;
        }
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (life_ && life_->object != nullptr) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

// Destroys an object (with its components and children) or one component at
// the end of the current frame; `delaySeconds` > 0 waits that much scaled time.
void Destroy(Object* object, float delaySeconds = 0);
// Destroys at once; use only outside the object's own callbacks.
void DestroyImmediate(Object* object);

// A multicast callback. Listeners added while it runs are called from the
// next Invoke on; listeners removed while it runs are not called any more.
template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    ListenerId AddListener(Listener fn) {
        entries_.push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void RemoveListener(ListenerId id) {
        for (auto& e : entries_) {
            if (e.id == id) {
                e.fn = nullptr;
            }
        }
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) {
            e.fn = nullptr;
        }
        Compact();
    }
    size_t listenerCount() const {
        size_t n = 0;
        for (const auto& e : entries_) {
            n += e.fn ? 1 : 0;
        }
        return n;
    }
    void Invoke(Args... args) {
        ++depth_;
        size_t count = entries_.size();
        for (size_t i = 0; i < count && i < entries_.size(); ++i) {
            if (entries_[i].fn) {
                auto fn = entries_[i].fn;  // a listener may remove itself
                fn(args...);
            }
        }
        --depth_;
        Compact();
    }

  private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    void Compact() {
        if (depth_ > 0) {
            return;
        }
        std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
    }
    std::vector<Entry> entries_;
    ListenerId nextId_ = 0;
    int depth_ = 0;
};

}  // namespace engine
