/*
 * Builds scene objects, finds them by name or tag, and keeps their active state and components in
 * step with the engine. activeInHierarchy_ is a cached result: SetActive changes the own flag,
 * then RefreshActive recomputes the cache and, only if it changed, tells the behaviours and then
 * the children. Attach ends in the same engine Refresh call for a new behaviour. Since a refresh
 * can run game code that destroys or moves objects, these walks go over Ref snapshots, which read
 * null once the Life record is cleared.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include <stdexcept>

#include "engine/core/Engine.h"

namespace engine {

// ---- Object ----

namespace {
uint64_t g_nextInstanceId = 0;
}

Object::Object() : life_(std::make_shared<detail::Life>()), id_(++g_nextInstanceId) {
    life_->object = this;
}

Object::~Object() {
    // The record outlives the object for as long as a Ref shares it, which is how those Refs learn
    // of the death.
    life_->object = nullptr;
}

// ---- Component ----

Transform& Component::transform() const {
    return gameObject_->transform();
}
Engine& Component::engine() const {
    return gameObject_->engine();
}
const std::string& Component::name() const {
    return gameObject_->name();
}

// ---- Behaviour ----

Behaviour::~Behaviour() {
    if (inUpdateList_ && gameObject_ != nullptr) {
        gameObject_->engine().Unregister(this);
    }
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Before Attach there is no engine to tell; the flag is kept, and Attach's own Refresh comes
    // later.
    if (gameObject_ != nullptr) {
        gameObject_->engine().Refresh(this);
    }
}

void Behaviour::Invoke(std::function<void()> fn, float delaySeconds) {
    engine().Schedule(Ref<Object>(this), Ref<Behaviour>(this), std::move(fn), delaySeconds, 0);
}

void Behaviour::InvokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds) {
    // A zero or negative interval becomes 0, the value Invoke passes, so InvokeRepeating(fn, 2,
    // -1) schedules just what Invoke(fn, 2) does.
    engine().Schedule(Ref<Object>(this), Ref<Behaviour>(this), std::move(fn), delaySeconds,
                      repeatSeconds > 0 ? repeatSeconds : 0);
}

// ---- GameObject ----

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {
    transform_ = std::make_unique<Transform>();
    transform_->gameObject_ = this;
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    GameObject* go = Engine::current().NewObject(std::move(name));
    if (parent != nullptr) {
        go->transform_->SetParent(parent, false);
    }
    return go;
}

GameObject* GameObject::CreateUI(std::string name, Transform* parent) {
    GameObject* go = Engine::current().NewObject(std::move(name));
    go->layer_ = Layers::UI;
    // Converted before parenting, so SetParent already works on the final transform.
    go->MakeRectTransform();
    if (parent != nullptr) {
        go->transform_->SetParent(parent, false);
    }
    return go;
}

namespace {
GameObject* FindByName(Transform* t, std::string_view name) {
    GameObject& go = t->gameObject();
    // An inactive object has no active descendants, so the whole branch can be skipped.
    if (!go.activeInHierarchy()) {
        return nullptr;
    }
    if (go.name() == name) {
        return &go;
    }
    for (Transform* c : t->children()) {
        if (GameObject* found = FindByName(c, name)) {
            return found;
        }
    }
    return nullptr;
}

void CollectTagged(Transform* t, std::string_view tag, std::vector<GameObject*>& out) {
    GameObject& go = t->gameObject();
    if (!go.activeInHierarchy()) {
        return;
    }
    if (go.CompareTag(tag)) {
        out.push_back(&go);
    }
    for (Transform* c : t->children()) {
        CollectTagged(c, tag, out);
    }
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine& eng = Engine::current();
    std::string_view path = nameOrPath;
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    size_t slash = path.find('/');
    // Without an inner slash the name is searched at every depth: "/HUD" becomes "HUD" and may
    // match a nested object, not just a root.
    if (slash == std::string_view::npos) {
        for (Transform* r : eng.roots()) {
            if (GameObject* found = FindByName(r, path)) {
                return found;
            }
        }
        return nullptr;
    }
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = path.substr(slash + 1);
    // "/A/B/C" gives rootName "A" and rest "B/C". Roots may share a name, so a miss or an inactive
    // match under one moves on to the next.
    for (Transform* r : eng.roots()) {
        if (r->gameObject().name() == rootName) {
            Transform* t = r->Find(rest);
            if (t != nullptr && t->gameObject().activeInHierarchy()) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    std::vector<GameObject*> all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Transform* r : Engine::current().roots()) {
        CollectTagged(r, tag, out);
    }
    return out;
}

void GameObject::SetLayer(int layer) {
    // 40 becomes 31 and -3 becomes 0.
    layer_ = std::clamp(layer, 0, Layers::Count - 1);
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : transform_->children()) {
        c->gameObject().SetLayerRecursively(layer);
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    RefreshActive();
}

RectTransform* GameObject::rectTransform() const {
    return transform_->asRectTransform();
}

namespace {
std::unique_ptr<Transform> (*g_makeRectTransform)() = nullptr;
}

void GameObject::SetRectTransformMaker(std::unique_ptr<Transform> (*make)()) {
    g_makeRectTransform = make;
}

void GameObject::RefreshActive() {
    Transform* parent = transform_->parent();
    // A root counts as having an active parent, so its own flag and staging_ decide alone.
    bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy_;
    bool now = activeSelf_ && !staging_ && parentActive;
    // Descendants depend on this object only through this value, so an unchanged result ends the
    // walk here.
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    // Refreshing components may free this object; after that no member may be touched, hence the
    // check through a local Ref.
    Ref<GameObject> self(this);
    RefreshComponents();
    if (!self) {
        return;
    }
    // Callbacks may change the child list during the loop, so it runs over a copy. A child that
    // was freed or given another parent meanwhile is skipped, as this object no longer decides its
    // state.
    std::vector<Ref<GameObject>> kids;
    kids.reserve(transform_->children().size());
    for (Transform* c : transform_->children()) {
        kids.emplace_back(&c->gameObject());
    }
    for (auto& k : kids) {
        if (GameObject* child = k.get();
            child != nullptr && child->transform_->parent() == transform_.get()) {
            child->RefreshActive();
        }
    }
}

void GameObject::RefreshComponents() {
    if (components_.empty()) {
        return;
    }
    std::vector<Ref<Behaviour>> list;
    list.reserve(components_.size());
    for (const auto& c : components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            list.emplace_back(b);
        }
    }
    // If a callback frees this object, its components die with it, the remaining refs read null
    // and engine_ is not read again.
    for (auto& ref : list) {
        if (Behaviour* b = ref.get()) {
            engine_->Refresh(b);
        }
    }
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // UI components work on a rectangle; give them one before they start, so
    // no one keeps a pointer to a transform that is about to be replaced.
    if (raw->needsRectTransform()) {
        MakeRectTransform();
    }
    // The owner link, the list entry and the kind bits are set before Refresh, because Awake and
    // OnEnable may run inside it and look up this very component.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    componentKinds_ |= raw->kinds();
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        engine_->Register(b);
        engine_->Refresh(b);
    }
    return raw;
}

// Swaps the plain transform for a rectangular one in the same place in the hierarchy; an object
// that already has one keeps it. The throw comes before any change, so the object stays as it was.
RectTransform* GameObject::MakeRectTransform() {
    if (auto* rt = rectTransform()) {
        return rt;
    }
    if (g_makeRectTransform == nullptr) {
        throw std::logic_error("no RectTransform can be made: the engine's UI is not linked");
    }
    std::unique_ptr<Transform> rect = g_makeRectTransform();
    Transform* rt = rect.get();
    Transform* old = transform_.get();
    rt->gameObject_ = this;
    rt->localPosition_ = old->localPosition_;
    rt->localRotation_ = old->localRotation_;
    rt->localScale_ = old->localScale_;
    rt->parent_ = old->parent_;
    rt->children_ = old->children_;
    for (Transform* c : rt->children_) {
        c->parent_ = rt;
    }
    // The list that holds the old pointer is the parent's children, or the engine's roots for a
    // root. Replacing the entry in place keeps the sibling order.
    std::vector<Transform*>& siblings =
        old->parent_ != nullptr ? old->parent_->children_ : engine_->roots_;
    std::replace(siblings.begin(), siblings.end(), old, rt);
    // The assignment to transform_ below frees the old transform, so its links to the live
    // hierarchy are cut first.
    old->children_.clear();
    old->parent_ = nullptr;
    transform_ = std::move(rect);
    rt->OnLocalPositionSet();
    rt->dirty_ = false;
    rt->MarkDirty();
    rt->OnTookPlace();
    return rt->asRectTransform();
}

}  // namespace engine
