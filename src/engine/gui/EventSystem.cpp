#include "engine/gui/EventSystem.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/RectTransform.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Rendering.h"

namespace engine {

namespace {
std::vector<EventSystem*> g_systems;  // enabled ones, in order of enabling
std::vector<Ref<EventSystem>> g_pendingCancel;
std::vector<PhysicsRaycaster*> g_raycasters;
}  // namespace

// ---- physics ray caster ----

const Camera* PhysicsRaycaster::eventCamera() const {
    return gameObject().GetComponent<Camera>();
}

void PhysicsRaycaster::OnEnable() {
    g_raycasters.push_back(this);
}
void PhysicsRaycaster::OnDisable() {
    std::erase(g_raycasters, this);
}
PhysicsRaycaster::~PhysicsRaycaster() {
    std::erase(g_raycasters, this);
}

namespace {
void CastThrough(const Camera& cam, uint32_t mask, Vector2 sp,
                 std::vector<RaycastResult>& results) {
    if (!cam.isActiveAndEnabled() || !cam.pixelRect().Contains(sp)) {
        return;
    }
    Ray ray = cam.ScreenPointToRay(sp);
    for (const RaycastHit& h : Physics::RaycastAll(ray, cam.farClipPlane, mask)) {
        RaycastResult r;
        r.gameObject = h.gameObject();
        r.collider = h.collider;
        r.eventCamera = &cam;
        r.worldPosition = h.point;
        r.worldNormal = h.normal;
        r.distance = h.distance;
        r.screenPosition = sp;
        results.push_back(r);
    }
}
}  // namespace

void PhysicsRaycaster::Raycast(Vector2 sp, std::vector<RaycastResult>& results) const {
    if (const Camera* cam = eventCamera()) {
        CastThrough(*cam, cam->cullingMask & eventMask, sp, results);
    }
}

// ---- dispatcher ----

EventSystem* EventSystem::current() {
    Engine* eng = Engine::currentOrNull();
    for (EventSystem* es : g_systems) {
        if (eng != nullptr && &es->engine() == eng) {
            return es;
        }
    }
    return nullptr;
}

EventSystem::~EventSystem() {
    std::erase(g_systems, this);
}

void EventSystem::OnEnable() {
    g_systems.push_back(this);
    cancelPending_ = false;
}

void EventSystem::OnDisable() {
    std::erase(g_systems, this);
    if (!pointers_.empty()) {
        cancelPending_ = true;
        g_pendingCancel.emplace_back(this);
    }
}

void EventSystem::RunPendingCancels() {
    if (g_pendingCancel.empty()) {
        return;
    }
    std::vector<Ref<EventSystem>> list = std::move(g_pendingCancel);
    g_pendingCancel.clear();
    for (auto& ref : list) {
        if (EventSystem* es = ref.get(); es != nullptr && es->cancelPending_) {
            es->cancelPending_ = false;
            es->CancelAll();
        }
    }
}

void EventSystem::PointerState::Sync() {
    data.pointerEnter = enter.get();
    data.pointerPress = press.get();
    data.rawPointerPress = rawPress.get();
    data.pointerDrag = drag.get();
    data.pointerPressRaycast.gameObject = pressHit.get();
    data.pointerCurrentRaycast.gameObject = currentHit.get();
    data.hovered.clear();
    for (auto& h : hovered) {
        if (GameObject* g = h.get()) {
            data.hovered.push_back(g);
        }
    }
}

template <class H, class F>
bool EventSystem::Send(PointerState& s, GameObject* go, F&& fn) {
    s.Sync();
    return ExecuteEvents::Execute<H>(go, [&](H& h) { fn(h, s.data); });
}

void EventSystem::CancelAll() {
    std::map<int, PointerState> list = std::move(pointers_);
    pointers_.clear();
    for (auto& [id, s] : list) {
        if (s.data.dragging) {
            if (GameObject* d = s.drag.get()) {
                Send<IEndDragHandler>(
                    s, d, [](IEndDragHandler& h, PointerEventData& e) { h.OnEndDrag(e); });
            }
        }
        if (GameObject* p = s.press.get()) {
            Send<IPointerUpHandler>(
                s, p, [](IPointerUpHandler& h, PointerEventData& e) { h.OnPointerUp(e); });
        }
        s.data.eligibleForClick = false;
        s.data.dragging = false;
        HandleEnterExit(s, nullptr);
    }
}

namespace {
// Hits of one canvas's graphics, top-most (drawn last) first.
std::vector<RaycastResult> CanvasHits(const Canvas& canvas, Vector2 sp) {
    const Camera* cam = canvas.eventCamera();
    std::vector<RaycastResult> hits;
    if (cam != nullptr && !cam->pixelRect().Contains(sp)) {
        return hits;
    }
    std::vector<Graphic*> graphics = canvas.GetGraphics();
    for (size_t i = 0; i < graphics.size(); ++i) {
        const Graphic* g = graphics[i];
        if (!g->raycastTarget || !CanvasGroup::BlocksRaycasts(g->gameObject()) ||
            !g->Raycast(sp, cam)) {
            continue;
        }
        RaycastResult r;
        r.gameObject = &g->gameObject();
        r.graphic = g;
        r.eventCamera = cam;
        r.screenPosition = sp;
        r.sortingOrder = canvas.sortingOrder;
        r.depth = static_cast<int>(i);
        Vector3 w;
        if (RectTransformUtility::ScreenPointToWorldPointInRectangle(*g->rectTransform(), sp, cam,
                                                                     w)) {
            r.worldPosition = w;
            r.distance = cam != nullptr ? Math::Distance(cam->transform().position(), w) : 0;
        }
        r.worldNormal = g->transform().rotation() * Vector3(0, 0, -1);
        hits.push_back(r);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        return a.depth > b.depth;
    });
    return hits;
}

// A hit in the merged list of camera-space UI, world-space UI and 3D.
struct RankedHit {
    RaycastResult result;
    float cameraDepth = 0;
    // A canvas ranks as a whole, at its nearest hit, so its own drawing
    // order decides among its graphics however their planes are offset.
    float distance = 0;
    int canvasOrder = 0;  // position of the canvas in drawing order
    bool ui = false;
};
}  // namespace

void EventSystem::RaycastAll(Vector2 sp, std::vector<RaycastResult>& results) const {
    std::vector<Canvas*> canvases = Canvas::SortedCanvases();
    // Overlays lie over everything: they are hit first, top-most canvas first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if ((*it)->eventCamera() == nullptr) {
            std::vector<RaycastResult> hits = CanvasHits(**it, sp);
            results.insert(results.end(), hits.begin(), hits.end());
        }
    }
    // Below them, UI on cameras and 3D colliders by distance from their
    // camera (the higher camera first, as it draws over the lower).
    std::vector<RankedHit> ranked;
    for (size_t i = 0; i < canvases.size(); ++i) {
        const Camera* cam = canvases[i]->eventCamera();
        if (cam == nullptr) {
            continue;
        }
        std::vector<RaycastResult> hits = CanvasHits(*canvases[i], sp);
        float nearest = std::numeric_limits<float>::max();
        for (const RaycastResult& r : hits) {
            nearest = std::min(nearest, r.distance);
        }
        for (const RaycastResult& r : hits) {
            ranked.push_back({r, cam->depth, nearest, static_cast<int>(i), true});
        }
    }
    std::vector<RaycastResult> scene;
    std::vector<PhysicsRaycaster*> casters;
    for (PhysicsRaycaster* pr : g_raycasters) {
        if (&pr->engine() == &gameObject().engine() && pr->eventCamera() != nullptr) {
            casters.push_back(pr);
        }
    }
    if (casters.empty()) {
        if (Camera* cam = Camera::main()) {
            CastThrough(*cam, cam->cullingMask, sp, scene);
        }
    }
    for (PhysicsRaycaster* pr : casters) {
        pr->Raycast(sp, scene);
    }
    for (const RaycastResult& r : scene) {
        // Measured from the camera as UI hits are (a ray cast counts from the
        // near plane).
        float fromCamera = Math::Distance(r.eventCamera->transform().position(), r.worldPosition);
        ranked.push_back({r, r.eventCamera->depth, fromCamera, 0, false});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const RankedHit& a, const RankedHit& b) {
        if (a.cameraDepth != b.cameraDepth) {
            return a.cameraDepth > b.cameraDepth;
        }
        if (a.distance != b.distance) {
            return a.distance < b.distance;
        }
        if (a.ui != b.ui) {
            return a.ui;  // a label on a surface is in front of it
        }
        // Same distance: the later canvas draws on top; the canvas's own
        // order is kept by the stable sort.
        return a.canvasOrder > b.canvasOrder;
    });
    for (const RankedHit& h : ranked) {
        results.push_back(h.result);
    }
}

void EventSystem::BeginFrame() {
    for (auto& [id, s] : pointers_) {
        s.lastFrameDelta = s.movedThisFrame ? s.data.position - s.frameStart : Vector2(0, 0);
        s.frameStart = s.data.position;
        s.movedThisFrame = false;
    }
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& [id, s] : pointers_) {
        if ((pointerId == -2 || id == pointerId) && s.currentHit &&
            s.data.pointerCurrentRaycast.graphic != nullptr) {
            return true;
        }
    }
    return false;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

void EventSystem::UpdateHit(PointerState& s) {
    std::vector<RaycastResult> results;
    RaycastAll(s.data.position, results);
    s.data.pointerCurrentRaycast = results.empty() ? RaycastResult{} : results.front();
    s.data.pointerCurrentRaycast.screenPosition = s.data.position;
    s.currentHit = Ref<GameObject>(s.data.pointerCurrentRaycast.gameObject);
}

namespace {
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (a == nullptr || b == nullptr) {
        return nullptr;
    }
    for (Transform* t = &a->transform(); t != nullptr; t = t->parent()) {
        if (b->transform().IsChildOf(t)) {
            return &t->gameObject();
        }
    }
    return nullptr;
}
}  // namespace

void EventSystem::HandleEnterExit(PointerState& s, GameObject* newTarget) {
    GameObject* oldTarget = s.enter.get();
    if (newTarget == nullptr || oldTarget == nullptr) {
        std::vector<Ref<GameObject>> hovered = std::move(s.hovered);
        s.hovered.clear();
        for (auto& h : hovered) {
            if (GameObject* g = h.get()) {
                Send<IPointerExitHandler>(
                    s, g, [](IPointerExitHandler& x, PointerEventData& e) { x.OnPointerExit(e); });
            }
        }
        if (newTarget == nullptr) {
            s.enter = nullptr;
            s.Sync();
            return;
        }
        oldTarget = nullptr;
    }
    if (oldTarget == newTarget) {
        return;
    }
    GameObject* common = CommonRoot(oldTarget, newTarget);
    if (oldTarget != nullptr) {
        std::vector<Ref<GameObject>> chain;
        for (Transform* t = &oldTarget->transform(); t != nullptr && &t->gameObject() != common;
             t = t->parent()) {
            chain.emplace_back(&t->gameObject());
        }
        for (auto& ref : chain) {
            if (GameObject* g = ref.get()) {
                Send<IPointerExitHandler>(
                    s, g, [](IPointerExitHandler& x, PointerEventData& e) { x.OnPointerExit(e); });
                std::erase_if(s.hovered,
                              [g](const Ref<GameObject>& h) { return h.get() == g || !h; });
            }
        }
    }
    s.enter = Ref<GameObject>(newTarget);
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = &newTarget->transform(); t != nullptr && &t->gameObject() != common;
         t = t->parent()) {
        chain.emplace_back(&t->gameObject());
    }
    for (auto& ref : chain) {
        if (GameObject* g = ref.get()) {
            s.hovered.push_back(ref);
            Send<IPointerEnterHandler>(
                s, g, [](IPointerEnterHandler& x, PointerEventData& e) { x.OnPointerEnter(e); });
        }
    }
    s.Sync();
}

namespace {
// Two presses on one handler this close together count as a double click
// (clickCount 2, 3, ...): the usual desktop setting, and quick enough for taps.
constexpr float kMultiClickSeconds = 0.3f;
}  // namespace

// Press rules: the press object is the nearest pointer-down handler at or
// above the hit (it gets Down), or else the nearest click handler, so an
// object that only clicks still takes the click on release. The drag object
// is found independently (the nearest drag handler), so a list can scroll
// while its button child waits for a click.
void EventSystem::Press(PointerState& s) {
    PointerEventData& d = s.data;
    GameObject* hit = s.currentHit.get();
    d.eligibleForClick = true;
    d.delta = {0, 0};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    s.pressHit = s.currentHit;
    HandleEnterExit(s, hit);
    hit = s.currentHit.get();
    GameObject* pressed = nullptr;
    if (hit != nullptr) {
        pressed = ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit);
        if (pressed != nullptr) {
            Ref<GameObject> keep(pressed);
            Send<IPointerDownHandler>(s, pressed, [](IPointerDownHandler& h, PointerEventData& e) {
                h.OnPointerDown(e);
            });
            pressed = keep.get();
        }
        if (pressed == nullptr) {
            pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(s.currentHit.get());
        }
    }
    float now = Time::unscaledTime();
    // Repeated presses on the same object count up; anything else starts at 1.
    if (pressed != nullptr && pressed == s.press.get() && now - d.clickTime < kMultiClickSeconds) {
        ++d.clickCount;
    } else {
        d.clickCount = 1;
    }
    d.clickTime = now;
    s.press = Ref<GameObject>(pressed);
    s.rawPress = s.currentHit;
    s.drag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(s.currentHit.get()));
    if (GameObject* drag = s.drag.get()) {
        Send<IInitializePotentialDragHandler>(
            s, drag, [](IInitializePotentialDragHandler& h, PointerEventData& e) {
                h.OnInitializePotentialDrag(e);
            });
    }
    s.Sync();
}

// Drag rules: nothing happens until the pointer has gone pixelDragThreshold
// from where it was pressed (a handler may waive that in
// InitializePotentialDrag); then BeginDrag and a Drag per frame. When the
// drag object is not the press object (a list scrolled from its button), the
// press object gets Up at once and loses the click: the gesture was a drag.
void EventSystem::Drag(PointerState& s) {
    PointerEventData& d = s.data;
    GameObject* drag = s.drag.get();
    if (drag == nullptr) {
        return;
    }
    if (!d.dragging) {
        Vector2 moved = d.position - d.pressPosition;
        float th = static_cast<float>(pixelDragThreshold);
        if (!d.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= th * th) {
            Send<IBeginDragHandler>(
                s, drag, [](IBeginDragHandler& h, PointerEventData& e) { h.OnBeginDrag(e); });
            d.dragging = true;
        }
    }
    if (!d.dragging) {
        return;
    }
    if (s.press.get() != s.drag.get()) {
        if (GameObject* p = s.press.get()) {
            Send<IPointerUpHandler>(
                s, p, [](IPointerUpHandler& h, PointerEventData& e) { h.OnPointerUp(e); });
        }
        d.eligibleForClick = false;
        s.press = nullptr;
        s.rawPress = nullptr;
    }
    if (GameObject* g = s.drag.get()) {
        Send<IDragHandler>(s, g, [](IDragHandler& h, PointerEventData& e) { h.OnDrag(e); });
    }
}

// Release rules: Up to the press object; Click when the nearest click
// handler under the release is still the press object (a drag that stayed on
// the same handler still clicks, which touch handling relies on); otherwise,
// after a drag, Drop to the nearest drop handler under the release. EndDrag
// comes last, so a drop target sees the drag still running.
void EventSystem::Release(PointerState& s) {
    PointerEventData& d = s.data;
    if (GameObject* p = s.press.get()) {
        Send<IPointerUpHandler>(
            s, p, [](IPointerUpHandler& h, PointerEventData& e) { h.OnPointerUp(e); });
    }
    GameObject* upHandler =
        ExecuteEvents::GetEventHandler<IPointerClickHandler>(s.currentHit.get());
    GameObject* pressed = s.press.get();
    if (pressed != nullptr && pressed == upHandler && d.eligibleForClick) {
        Send<IPointerClickHandler>(
            s, pressed, [](IPointerClickHandler& h, PointerEventData& e) { h.OnPointerClick(e); });
    } else if (s.drag && d.dragging) {
        if (GameObject* over = s.currentHit.get()) {
            if (GameObject* target = ExecuteEvents::GetEventHandler<IDropHandler>(over)) {
                Send<IDropHandler>(s, target,
                                   [](IDropHandler& h, PointerEventData& e) { h.OnDrop(e); });
            }
        }
    }
    d.eligibleForClick = false;
    s.press = nullptr;
    s.rawPress = nullptr;
    if (d.dragging) {
        if (GameObject* g = s.drag.get()) {
            Send<IEndDragHandler>(s, g,
                                  [](IEndDragHandler& h, PointerEventData& e) { h.OnEndDrag(e); });
        }
    }
    d.dragging = false;
    s.drag = nullptr;
    s.Sync();
}

void EventSystem::Process(const InputEvent& e) {
    if (!isActiveAndEnabled()) {
        return;
    }
    int id = e.pointerId;
    bool mouse = id == kMousePointerId;
    switch (e.type) {
        case InputEvent::Type::PointerDown: {
            auto it = pointers_.find(id);
            if (it != pointers_.end() && it->second.pressed) {
                // A press without a release before it: finish the old one.
                it->second.data.position = e.position;
                UpdateHit(it->second);
                Release(it->second);
                it->second.pressed = false;
            }
            PointerState& s = pointers_[id];
            s.data.pointerId = id;
            s.data.position = e.position;
            s.data.scrollDelta = {0, 0};
            s.frameStart = e.position;
            s.movedThisFrame = false;
            s.lastFrameDelta = {0, 0};
            UpdateHit(s);
            s.pressed = true;
            Press(s);
            break;
        }
        case InputEvent::Type::PointerMove: {
            auto it = pointers_.find(id);
            if (it == pointers_.end()) {
                if (!mouse) {
                    return;  // a touch that never went down
                }
                it = pointers_.emplace(id, PointerState{}).first;
                it->second.data.pointerId = id;
                it->second.data.position = e.position;
                it->second.frameStart = e.position;
            }
            PointerState& s = it->second;
            s.data.delta = e.position - s.frameStart;
            s.movedThisFrame = true;
            s.data.position = e.position;
            UpdateHit(s);
            HandleEnterExit(s, s.currentHit.get());
            if (s.pressed) {
                Drag(s);
            }
            break;
        }
        case InputEvent::Type::PointerUp: {
            auto it = pointers_.find(id);
            if (it == pointers_.end() || !it->second.pressed) {
                return;
            }
            PointerState& s = it->second;
            if (e.position != s.data.position) {
                s.data.delta = e.position - s.frameStart;
                s.movedThisFrame = true;
                s.data.position = e.position;
                UpdateHit(s);
                HandleEnterExit(s, s.currentHit.get());
                Drag(s);
            } else {
                s.data.delta = s.movedThisFrame ? e.position - s.frameStart : s.lastFrameDelta;
                UpdateHit(s);
            }
            Release(s);
            s.pressed = false;
            if (mouse) {
                HandleEnterExit(s, s.currentHit.get());
            } else {
                HandleEnterExit(s, nullptr);
                pointers_.erase(id);
            }
            break;
        }
        case InputEvent::Type::Scroll: {
            PointerState& s = pointers_[id];
            s.data.pointerId = id;
            s.data.position = e.position;
            s.data.scrollDelta = e.scrollDelta;
            UpdateHit(s);
            if (GameObject* over = s.currentHit.get()) {
                if (GameObject* target = ExecuteEvents::GetEventHandler<IScrollHandler>(over)) {
                    Send<IScrollHandler>(
                        s, target, [](IScrollHandler& h, PointerEventData& ev) { h.OnScroll(ev); });
                }
            }
            s.data.scrollDelta = {0, 0};
            if (!s.pressed && !mouse) {
                pointers_.erase(id);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
