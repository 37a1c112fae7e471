#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "json/JsonValue.h"

// Templates: JSON descriptions of object trees, instantiated into the scene.
//
// A template file holds one object (the root):
//
//   {
//     "kind": "template",                    optional
//     "name": "Desk",                        default: last segment of the path
//     "tag": "MainCamera", "layer": 5, "active": true,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees),
//     "scale": [x, y, z],
//     "rect": {"anchorMin": [x, y], "anchorMax": [x, y], "anchor": [x, y],
//              "pivot": [x, y], "sizeDelta": [w, h], "anchoredPosition": [x, y]},
//     "components": [ {"type": "BoxCollider", "size": [1, 2, 1]}, ... ],
//     "children": [ { ...object... }, ... ]
//   }
//
// "layer" defaults to the parent's layer, and to the UI layer (5) for an
// object with a "rect". An object may instead start from another template: {"template":
// "Prefabs/Knob", "name": ..., ...} instantiates that one and applies the
// members given here (placement, flags; components and children are added).
//
// Component fields are read by the component type's registered reader
// (FieldReader). Values:
// - vectors are arrays of numbers; colours are [r, g, b] or [r, g, b, a]
//   with channels 0..1, or HTML text "#RRGGBB[AA]" / a colour name;
// - references to objects of the same template are paths relative to the
//   component's object: "." itself, "Child/Grandchild", "../Sibling",
//   "/" the template's root, "/A/B" from the root;
//   references into the scene the template is instantiated into are
//   "scene:Path/To/Object" (GameObject::Find) or "tag:MainCamera"
//   (GameObject::FindWithTag), looked up when the instance is built;
//   a component reference is an object path, optionally followed by
//   "#TypeName" when the object has several;
// - resources are resource paths ("Materials/RedMaterial");
// - click bindings are handler names on the object's own components
//   ("OnStart"), or {"target": path, "handler": "OnStart", "arg": value},
//   or an array of these.
//
// Errors name the file and the line: a malformed file, an unknown component
// type or key, a wrong field type, a reference that leads nowhere, an
// unknown handler.
namespace engine {

class Component;
class GameObject;
class Template;
class Transform;

void RegisterTemplateResourceType();

struct TemplateShared;

class TemplateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The reader a component type's registered function gets: typed access to
// the component's JSON fields, deferred resolution of references.
class FieldReader {
  public:
    using JsonNode = Kesto::Util::JsonNode;

    bool Has(std::string_view key) const;
    // The whole component object, for readers that parse their own forms;
    // asking for it counts every field as read (no unused-field warnings).
    const JsonNode& node() const {
        allUsed_ = true;
        return node_;
    }
    // The raw value of one field (null when absent), counted as read.
    JsonNode Value(std::string_view key) const { return Get(key); }
    // Typed reads: the default when the key is absent; a TemplateError when
    // the value has another type.
    bool Bool(std::string_view key, bool def) const;
    int Int(std::string_view key, int def) const;
    float Float(std::string_view key, float def) const;
    std::string String(std::string_view key, std::string_view def = "") const;
    Vector2 Vec2(std::string_view key, Vector2 def) const;
    Vector3 Vec3(std::string_view key, Vector3 def) const;
    Vector4 Vec4(std::string_view key, Vector4 def) const;
    Color ColorValue(std::string_view key, Color def) const;
    Rect RectValue(std::string_view key, Rect def) const;  // [x, y, w, h]
    // Euler degrees [x, y, z].
    Quaternion Rotation(std::string_view key, Quaternion def) const;
    std::vector<float> Floats(std::string_view key) const;
    std::vector<std::string> Strings(std::string_view key) const;
    // A name from `names` (exact); its index, or `def` when absent.
    int Enum(std::string_view key, const std::vector<std::string_view>& names, int def) const;
    template <class E>
    E EnumValue(std::string_view key, const std::vector<std::string_view>& names, E def) const {
        return static_cast<E>(Enum(key, names, static_cast<int>(def)));
    }

    // A resource by path; null when absent or missing (the component then
    // goes without it, as it would with the field left out).
    template <class T>
    std::shared_ptr<T> Resource(std::string_view key) const {
        std::string path = String(key);
        return path.empty() ? nullptr : Resources::Load<T>(path);
    }
    // One entry per path, null for a missing one, so indices keep their
    // meaning (material slots).
    template <class T>
    std::vector<std::shared_ptr<T>> ResourceList(std::string_view key) const {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& path : Strings(key)) {
            out.push_back(Resources::Load<T>(path));
        }
        return out;
    }

    // Object references, resolved once the whole tree is built (they may
    // point forward). `assign` is not called when the key is absent.
    void Object(std::string_view key, std::function<void(GameObject*)> assign);
    void Objects(std::string_view key, std::function<void(std::vector<GameObject*>)> assign);
    template <class T>
    void ComponentRef(std::string_view key, std::function<void(T*)> assign) {
        ResolveComponent(
            key, [assign](engine::Component* c) { assign(dynamic_cast<T*>(c)); },
            [](engine::Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    }
    // A click binding (see above) appended to `event` once resolved.
    void Click(std::string_view key, Event<>& event);

    // Stops with a TemplateError naming the file and the component's line.
    [[noreturn]] void Fail(const std::string& message) const;

    // File name and line of the component, "file:line".
    std::string where() const;
    GameObject& gameObject() const { return *object_; }

  private:
    friend class Template;
    friend struct TemplateShared;
    struct Context;
    FieldReader(Context& ctx, GameObject& object, const JsonNode& node, size_t line);
    void ResolveComponent(std::string_view key, std::function<void(engine::Component*)> assign,
                          std::function<bool(engine::Component*)> accepts);
    const JsonNode& Get(std::string_view key) const;

    Context& ctx_;
    GameObject* object_;
    const JsonNode& node_;
    size_t line_;
    mutable std::vector<std::string> used_;
    mutable bool allUsed_ = false;
};

// Component types known to templates, and the click handlers they offer.
// Registration is process-wide and done once at start-up by each library
// (the engine registers its own types first).
class TemplateRegistry {
  public:
    // Adds a component of type T and reads its fields.
    template <class T>
    static void Register(const std::string& typeName,
                         std::function<void(T&, FieldReader&)> read = {}) {
        RegisterFactory(typeName, [read](GameObject& go, FieldReader& f) -> Component* {
            T* c = go.AddComponent<T>();
            if (read) {
                read(*c, f);
            }
            return c;
        });
        RegisterTypeName(typeid(T), typeName);
    }
    // The general form: the function adds whatever it wants and returns the
    // component that "#TypeName" references resolve to (may be null).
    using Factory = std::function<Component*(GameObject&, FieldReader&)>;
    static void RegisterFactory(const std::string& typeName, Factory factory);
    static bool IsRegistered(const std::string& typeName);
    // Registered name of a component's dynamic type ("" when none).
    static std::string TypeNameOf(const Component& c);

    // A click handler `name` on components of type T (and derived types).
    template <class T>
    static void RegisterHandler(const std::string& name,
                                std::function<void(T&, const Kesto::Util::JsonNode& arg)> fn) {
        RegisterHandlerEntry(
            name, HandlerEntry{[](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
                               [fn](Component& c, const Kesto::Util::JsonNode& arg) {
                                   if (auto* t = dynamic_cast<T*>(&c)) {
                                       fn(*t, arg);
                                   }
                               }});
    }
    // A handler that takes no argument.
    template <class T>
    static void RegisterHandler(const std::string& name, void (T::*method)()) {
        RegisterHandler<T>(name, [method](T& t, const Kesto::Util::JsonNode&) { (t.*method)(); });
    }

    struct HandlerEntry {
        std::function<bool(Component&)> accepts;
        std::function<void(Component&, const Kesto::Util::JsonNode& arg)> call;
    };
    static void RegisterHandlerEntry(const std::string& name, HandlerEntry entry);

  private:
    friend class Template;
    friend class FieldReader;
    static void RegisterTypeName(std::type_index type, const std::string& name);
};

// A loaded template (resource type; see engine/Resources.h).
class Template : public Asset {
  public:
    using JsonNode = Kesto::Util::JsonNode;

    // Checks the structure and that every component type is registered.
    // `sourceName` labels errors (the file name).
    static std::shared_ptr<Template> FromJson(JsonNode root, std::vector<size_t> objectLines,
                                              std::string sourceName);
    // Parses text (for tests and tools).
    static std::shared_ptr<Template> FromText(std::string_view text, std::string sourceName);

    // Name of the root object.
    const std::string& rootName() const { return rootName_; }
    const JsonNode& json() const { return root_; }
    const std::string& sourceName() const { return source_; }

    // Builds the tree under `parent` (null = scene root) with the template's
    // local placement. Lifecycle calls run after every field and reference
    // is set. On an error the partial tree is removed, the error is logged
    // and null is returned; InstantiateOrThrow throws it instead.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* InstantiateOrThrow(Transform* parent = nullptr) const;

  private:
    friend class FieldReader;
    friend void RegisterTemplateResourceType();
    GameObject* Build(FieldReader::Context& ctx, const JsonNode& node, Transform* parent,
                      int depth) const;
    [[noreturn]] void Fail(const JsonNode& node, const std::string& message) const;
    void Validate(const JsonNode& node, int depth) const;
    size_t LineOf(const JsonNode& node) const;

    JsonNode root_;
    std::map<const Kesto::Util::JsonValue*, size_t> lines_;
    std::string source_;
    std::string rootName_;
};

// Instantiates a template; null when `t` is null.
GameObject* Instantiate(const std::shared_ptr<Template>& t, Transform* parent = nullptr);

}  // namespace engine
