#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;
class RectTransform;

// Layer numbers with a meaning to the engine.
namespace Layers {
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;  // left out of the default ray-cast mask
constexpr int UI = 5;
constexpr int Count = 32;
}  // namespace Layers

// A scene object: a name, a tag, a layer (0..31), an own active flag, a
// transform (which holds the parent and the ordered children) and components.
//
// Active in hierarchy = own flag and every ancestor's. Component lookups:
// - GetComponent: this object only, whatever its active state.
// - GetComponentInChildren: this object, then its children depth first,
//   parent before children, in child order.
// - GetComponentInParent: this object, then its ancestors, nearest first.
// Without `includeInactive` the two searches skip objects that are not active
// in the hierarchy (an inactive object's subtree is skipped whole).
// Types are matched with dynamic_cast, so a base class finds derived
// components; Transform and RectTransform find the object's transform.
class GameObject final : public Object {
  public:
    // A new, active, empty object in the current engine, under `parent`
    // (nullptr = scene root) with identity local placement.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // As Create, with a RectTransform, on the UI layer.
    static GameObject* CreateUI(std::string name, Transform* parent = nullptr);

    // The first active object with this name; a path "a/b/c" starts at a
    // root named "a" and follows child names. Nullptr when none.
    static GameObject* Find(std::string_view nameOrPath);
    // The first active object with this tag (hierarchy order), or nullptr.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // 0..31; other values are clamped.
    void SetLayer(int layer);
    // Sets the layer of this object and of its whole subtree.
    void SetLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    // The RectTransform, or nullptr for a plain transform.
    RectTransform* rectTransform() const;
    // How a RectTransform is made; the UI registers it at start-up.
    static void SetRectTransformMaker(std::unique_ptr<Transform> (*make)());
    Engine& engine() const { return *engine_; }

    // Adds a component. Awake and OnEnable run before this returns when the
    // object is active in the hierarchy. AddComponent<RectTransform>() turns
    // the plain transform into a RectTransform (placement and hierarchy kept)
    // and returns it; UI components (graphics, canvases, scroll views, masks)
    // do that first by themselves. Pointers to the old transform are then
    // stale, so convert before handing the transform out.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // Components in the order they were added (the transform not included).
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Grows whenever a component is added or removed, so lists kept from the
    // components can tell that they are stale.
    uint32_t componentsVersion() const { return componentsVersion_; }
    // Whether some component of it has one of these ComponentKind bits.
    bool HasKinds(uint32_t kinds) const { return (componentKinds_ & kinds) != 0; }

  private:
    friend class Engine;
    friend class Transform;
    friend class Template;
    friend void Destroy(Object*, float);
    friend void DestroyImmediate(Object*);

    GameObject(Engine& engine, std::string name);
    Component* Attach(std::unique_ptr<Component> component);
    RectTransform* MakeRectTransform();
    void RefreshActive();
    void RefreshComponents();
    template <class T>
    static T* Match(Component* c);
    bool visibleTo(bool includeInactive) const { return includeInactive || activeInHierarchy_; }

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    // Set while a template instance is being built, so no lifecycle call
    // runs before its fields and references are in place.
    bool staging_ = false;
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t componentsVersion_ = 0;
    uint32_t componentKinds_ = 0;
    size_t registryIndex_ = 0;
};

// ---- template definitions ----

template <class T>
T* GameObject::Match(Component* c) {
    return dynamic_cast<T*>(c);
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    if constexpr (std::is_base_of_v<Transform, T>) {
        static_assert(sizeof...(Args) == 0, "a transform takes no arguments");
        if constexpr (std::is_same_v<T, Transform>) {
            return transform_.get();
        } else {
            return static_cast<T*>(MakeRectTransform());
        }
    } else {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
}

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_base_of_v<Transform, T>) {
        return dynamic_cast<T*>(transform_.get());
    } else {
        for (const auto& c : components_) {
            if (T* t = Match<T>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    if constexpr (std::is_base_of_v<Transform, T>) {
        if (T* t = dynamic_cast<T*>(transform_.get())) {
            out.push_back(t);
        }
    } else {
        for (const auto& c : components_) {
            if (T* t = Match<T>(c.get())) {
                out.push_back(t);
            }
        }
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!visibleTo(includeInactive)) {
        return nullptr;
    }
    if (T* t = GetComponent<T>()) {
        return t;
    }
    for (Transform* child : transform_->children()) {
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!visibleTo(includeInactive)) {
        return out;
    }
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        for (T* t : go->GetComponents<T>()) {
            out.push_back(t);
        }
        const auto& kids = go->transform_->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            const GameObject& child = (*it)->gameObject();
            if (child.visibleTo(includeInactive)) {
                stack.push_back(&child);
            }
        }
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (Transform* t = transform_.get(); t != nullptr; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!go.visibleTo(includeInactive)) {
            continue;
        }
        if (T* found = go.GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (Transform* t = transform_.get(); t != nullptr; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!go.visibleTo(includeInactive)) {
            continue;
        }
        for (T* found : go.GetComponents<T>()) {
            out.push_back(found);
        }
    }
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
