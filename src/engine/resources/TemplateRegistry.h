#pragma once

#include <functional>
#include <string>
#include <typeindex>

#include "engine/core/GameObject.h"
#include "engine/resources/FieldReader.h"
#include "json/JsonValue.h"

namespace engine {

class Component;

// Component types known to templates, and the click handlers they offer.
// Registration is process-wide and done once at start-up by each library
// (the engine's tiers register their own types before main).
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
    // Reads an object's "rect" (the UI registers it) onto the RectTransform
    // the object has been given; `placed` tells whether the object has a
    // "position" too.
    using RectReader =
        std::function<void(GameObject&, const Kesto::Util::JsonNode& rect, bool placed)>;
    static void SetRectReader(RectReader read);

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

}  // namespace engine
