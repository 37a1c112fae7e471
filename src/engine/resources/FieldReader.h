#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/resources/Resources.h"
#include "json/JsonValue.h"
#include "json/ObjectReader.h"

namespace engine {

class Component;
class Template;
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
    // A layer mask: an integer, or an array of layer numbers 0..31.
    uint32_t LayerMask(std::string_view key, uint32_t def) const;
    std::vector<std::string> Strings(std::string_view key) const;
    // A name from `names` (exact); its index, or `def` when absent.
    int Enum(std::string_view key, const std::vector<std::string_view>& names, int def) const;
    template <class E>
    E EnumValue(std::string_view key, const std::vector<std::string_view>& names, E def) const {
        return static_cast<E>(Enum(key, names, static_cast<int>(def)));
    }

    // A resource by path; null when absent or missing (the component then
    // goes without it, as it would with the field left out; a missing one is
    // warned about).
    template <class T>
    std::shared_ptr<T> Resource(std::string_view key) const {
        std::string path = String(key);
        return path.empty() ? nullptr : Found(key, path, Resources::Load<T>(path));
    }
    // One entry per path, null for a missing one, so indices keep their
    // meaning (material slots).
    template <class T>
    std::vector<std::shared_ptr<T>> ResourceList(std::string_view key) const {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& path : Strings(key)) {
            out.push_back(Found(key, path, Resources::Load<T>(path)));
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
    // Runs one typed read of fields_, its fault as a TemplateError.
    template <class Read>
    auto Checked(Read read) const -> decltype(read()) {
        try {
            return read();
        } catch (const Kesto::Util::JsonReadError& e) {
            throw TemplateError(e.what());
        }
    }
    void WarnMissing(std::string_view key, const std::string& path) const;
    template <class T>
    std::shared_ptr<T> Found(std::string_view key, const std::string& path,
                             std::shared_ptr<T> resource) const {
        if (!resource) {
            WarnMissing(key, path);
        }
        return resource;
    }

    Context& ctx_;
    GameObject* object_;
    const JsonNode& node_;
    size_t line_;
    // Remembers the fields read, for the warnings about the others.
    mutable Kesto::Util::ObjectReader fields_;
    mutable bool allUsed_ = false;
};

}  // namespace engine
