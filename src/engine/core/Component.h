#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class Engine;

namespace detail {
// Runs Start of the object's active, enabled components that have not
// started yet (pointer events reach an object only after that).
void StartPending(GameObject& go);
}  // namespace detail

// Kinds of component that per-frame code looks for on many objects, as
// bits: an object knows which of them it carries, so walks pass the others
// by without a cast.
namespace ComponentKind {
constexpr uint32_t kGraphic = 1;
constexpr uint32_t kCanvasGroup = 2;
constexpr uint32_t kRectMask = 4;
constexpr uint32_t kCanvas = 8;
}  // namespace ComponentKind

// A piece of behaviour or data attached to a GameObject. Components are
// created with GameObject::AddComponent and owned by their object.
class Component : public Object {
  public:
    // Its ComponentKind bits.
    uint32_t kinds() const { return kinds_; }
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Engine& engine() const;
    // The object's name (components have no name of their own).
    const std::string& name() const;

    // Lookups relative to this component's object (see GameObject).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

  protected:
    // UI components work on a rectangle: the object's transform becomes a
    // RectTransform before they are attached.
    virtual bool needsRectTransform() const { return false; }
    // Said by constructors of the kinds.
    void AddKinds(uint32_t kinds) { kinds_ |= kinds; }

  private:
    friend class GameObject;
    friend class Behaviour;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    uint32_t kinds_ = 0;
};

// A component with an enabled flag and the lifecycle calls, which is what
// game scripts derive from.
//
// Order of calls:
// - Awake: once, when the component exists on an object that is active in
//   the hierarchy (at AddComponent, or when the object first becomes active;
//   for a template instance after all its fields and references are set).
//   Awake runs whether or not the component is enabled.
// - OnEnable / OnDisable: whenever `isActiveAndEnabled` changes (OnEnable
//   right after Awake when enabled; OnDisable before OnDestroy).
// - Start: once, before the first Update, at the beginning of the update
//   phase of the first frame in which the component is active and enabled,
//   or earlier when a pointer event reaches its object first.
// - Update, then LateUpdate: once per frame while active and enabled.
// - OnDestroy: when the component or its object is freed (end of frame for
//   Destroy), only if Awake ran.
// - OnTriggerEnter / OnTriggerExit: when a trigger collider on this object
//   starts or stops overlapping another collider, or this object's collider
//   starts or stops overlapping a trigger (checked once per frame after
//   LateUpdate).
class Behaviour : public Component {
  public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return notifiedEnabled_; }

    // Runs `fn` after `delaySeconds` of scaled time, in a later frame (never
    // the current one), after Update. Cancelled when the component is freed;
    // it still runs while the component is disabled.
    void Invoke(std::function<void()> fn, float delaySeconds);
    // As Invoke, then again every `repeatSeconds` (> 0) until cancelled.
    void InvokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    bool IsInvoking() const;

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Most kinds (renderers, graphics, colliders) do nothing per frame: the
    // first call of the empty default takes them off that frame step, so a
    // room of thousands of parts does not pay a call for each every frame.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

  private:
    friend class Engine;
    friend class GameObject;
    friend class Physics;
    // Kinds the engine lists while enabled (cameras, lights, renderers,
    // canvases, colliders) put themselves in or out of their list.
    virtual void Listed(bool /*listed*/) {}
    friend void detail::StartPending(GameObject& go);

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool notifiedEnabled_ = false;
    bool startQueued_ = false;
    bool inUpdateList_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    size_t updateIndex_ = 0;
};

}  // namespace engine
