#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/resources/FieldReader.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateRegistry.h"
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
