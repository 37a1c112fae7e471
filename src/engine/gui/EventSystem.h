#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/platform/Backend.h"

// Pointer events: one dispatcher turns presses, moves and releases into
// calls on handler interfaces of the objects under the pointer.
namespace engine {

class Camera;
class Canvas;
class Graphic;
class Engine;

// One hit of a pointer ray cast.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    const Graphic* graphic = nullptr;     // UI hit
    const Collider* collider = nullptr;   // 3D hit
    const Camera* eventCamera = nullptr;  // null for an overlay canvas
    Vector3 worldPosition{0, 0, 0};
    Vector3 worldNormal{0, 0, 0};
    float distance = 0;
    Vector2 screenPosition{0, 0};
    int sortingOrder = 0;
    int depth = 0;  // drawing order within a canvas (later = higher)

    bool isValid() const { return gameObject != nullptr; }
};

// The state of one pointer, handed to every handler.
struct PointerEventData {
    int pointerId = kMousePointerId;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};
    Vector2 pressPosition{0, 0};
    Vector2 scrollDelta{0, 0};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // Object under the pointer that received Enter.
    GameObject* pointerEnter = nullptr;
    // Object that received PointerDown (or would take the click).
    GameObject* pointerPress = nullptr;
    // The object hit at press, whether or not it handles anything.
    GameObject* rawPointerPress = nullptr;
    GameObject* pointerDrag = nullptr;
    std::vector<GameObject*> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;
    // Set by a handler to tell others it took the event (informational).
    bool used = false;

    const Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera; }
    const Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera; }
    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
  public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

// Calling handlers by hand (as the dispatcher does).
namespace ExecuteEvents {

// Whether `go` has an enabled component implementing H.
template <class H>
bool CanHandle(const GameObject& go);

// Calls `fn` on every active, enabled component of `go` implementing H.
// Returns whether there was one.
template <class H, class F>
bool Execute(GameObject* go, F&& fn);

// The nearest object at or above `go` that can handle H, or null.
template <class H>
GameObject* GetEventHandler(GameObject* go);

// Execute on the nearest handler at or above `go`; returns that object.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& fn);

}  // namespace ExecuteEvents

// Ray-casts the 3D scene for pointer events through its camera (on the
// camera's object), with the camera's culling mask and its own event mask.
class PhysicsRaycaster : public Behaviour {
  public:
    uint32_t eventMask = 0xffffffffu;
    const Camera* eventCamera() const;
    // Every hit under the screen point, nearest first (appended).
    void Raycast(Vector2 screenPosition, std::vector<RaycastResult>& results) const;
    // An engine torn down frees its objects without disabling them first.
    ~PhysicsRaycaster() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The pointer-event dispatcher. The current one is the first enabled
// EventSystem on an active object; disabling it switches pointer input off.
//
// Rules:
// - A ray cast under the pointer hits overlay canvases first (top-most
//   canvas first, then the graphic drawn last). Below them the graphics of
//   camera-space and world-space canvases and the 3D colliders (through
//   every camera with a PhysicsRaycaster, or the main camera when there is
//   none) are merged: higher camera depth first, then nearest to the
//   camera first; a canvas ranks at its nearest hit, and its graphics keep
//   their drawing order. Graphics with raycastTarget off are never hit.
//   The first result is the hit.
// - Press: Down goes to the nearest IPointerDownHandler at or above the hit;
//   the press object is that one, or else the nearest click handler. The
//   nearest IDragHandler becomes the drag object (InitializePotentialDrag).
// - Move: once the pointer has moved `pixelDragThreshold` pixels from the
//   press position, BeginDrag goes to the drag object; from then on each
//   move sends Drag. When the drag object differs from the press object, the
//   press object gets Up at that moment and will not get a click.
// - Release: Up goes to the press object. Click follows when the nearest
//   click handler at or above the object under the release is the press
//   object and the click was not cancelled (so a drag on an object that
//   handles both drag and click still clicks). Otherwise, after a drag, Drop
//   goes to the nearest drop handler under the release. Then EndDrag goes to
//   the drag object.
// - `delta` is the movement since the previous frame, summed over that
//   frame's motion events (the engine hands over one move per pointer and
//   frame, the last). A release in a frame without motion keeps the last
//   frame's movement, so a flick has a speed; a frame held still resets it.
// - Enter/Exit follow the object under the pointer (exit for objects left,
//   enter for objects entered, up to their common ancestor); a touch
//   released exits everything. A mouse keeps hovering after release.
// - Switching the dispatcher off (or it going away) cancels every pointer
//   at the next input step: EndDrag for a drag in progress, Up for a press,
//   Exit for hovered objects, no click. Input arriving while it is off is
//   dropped.
class EventSystem : public Behaviour {
  public:
    int pixelDragThreshold = 10;

    static EventSystem* current();
    ~EventSystem() override;

    // Every hit under a screen point, in dispatch order (see above).
    void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results) const;
    // Whether a pointer (any, when -2) is over a UI graphic.
    bool IsPointerOverGameObject(int pointerId = -2) const;
    // Live state of a pointer, or null when it is not known.
    const PointerEventData* GetPointerData(int pointerId) const;

    // Handles one input event at once (the engine calls this in its input step).
    void Process(const InputEvent& e);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Engine;
    // What the dispatcher keeps per pointer; object links are weak so an
    // object destroyed mid-gesture reads as none.
    struct PointerState {
        PointerEventData data;
        Ref<GameObject> enter, press, rawPress, drag, pressHit, currentHit;
        std::vector<Ref<GameObject>> hovered;
        bool pressed = false;
        // Where the pointer was when this frame's input began, whether it
        // moved since, and how far it moved in the frame before.
        Vector2 frameStart{0, 0};
        bool movedThisFrame = false;
        Vector2 lastFrameDelta{0, 0};
        void Sync();
    };
    // Cancels the pointers of dispatchers switched off since the last call.
    static void RunPendingCancels();
    // Starts a frame's input: deltas count from here.
    void BeginFrame();
    void CancelAll();
    void HandleEnterExit(PointerState& s, GameObject* newTarget);
    void UpdateHit(PointerState& s);
    void Press(PointerState& s);
    void Release(PointerState& s);
    void Drag(PointerState& s);
    template <class H, class F>
    static bool Send(PointerState& s, GameObject* go, F&& fn);

    std::map<int, PointerState> pointers_;
    bool cancelPending_ = false;
};

// ---- template definitions ----

namespace ExecuteEvents {

template <class H>
bool CanHandle(const GameObject& go) {
    for (const auto& c : go.components()) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b != nullptr && b->isActiveAndEnabled()) {
            if (dynamic_cast<H*>(c.get()) != nullptr) {
                return true;
            }
        }
    }
    return false;
}

template <class H, class F>
bool Execute(GameObject* go, F&& fn) {
    if (go == nullptr) {
        return false;
    }
    detail::StartPending(*go);
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b != nullptr && b->isActiveAndEnabled() && dynamic_cast<H*>(c.get()) != nullptr) {
            targets.emplace_back(c.get());
        }
    }
    for (auto& ref : targets) {
        if (Component* c = ref.get()) {
            auto* b = static_cast<Behaviour*>(c);
            if (b->isActiveAndEnabled()) {
                fn(*dynamic_cast<H*>(c));
            }
        }
    }
    return !targets.empty();
}

template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t != nullptr; t = t->parent()) {
        if (CanHandle<H>(t->gameObject())) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* handler = GetEventHandler<H>(go);
    if (handler != nullptr) {
        Execute<H>(handler, fn);
    }
    return handler;
}

}  // namespace ExecuteEvents

}  // namespace engine
