/*
 * Reads the fields of one component from a template's JSON node and turns them into engine values.
 * Plain values are checked and returned at once, with the caller's default for an absent field.
 * References to objects, components and click handlers cannot be followed yet, so their text is
 * read now and a closure is queued in the shared resolvers to find the target later. Wrong types
 * and unresolved references throw TemplateError with the place in the source, while a missing
 * resource only adds a warning.
 */
#include "engine/resources/FieldReader.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/resources/JsonColor.h"
#include "engine/resources/TemplateInternals.h"
#include "json/JsonAccess.h"
#include "json/JsonPath.h"

namespace engine {

using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

using detail::Reg;

namespace {
// "T.json:2: BoxCollider:", the start of every message about the component.
std::string Where(const std::string& at, const JsonNode& node) {
    // A node without a type gets the bare "T.json:2:" prefix, with no gap where the type would be.
    const std::string_view type = Kesto::Util::MemberText(node, "type");
    return at + ":" + (type.empty() ? "" : " " + std::string(type) + ":");
}
}  // namespace

FieldReader::FieldReader(Context& ctx, GameObject& object, const JsonNode& node, size_t line)
    : ctx_(ctx),
      object_(&object),
      node_(node),
      line_(line),
      fields_(node, Where(ctx.tmpl->sourceName() + ":" + std::to_string(line), node), "field") {}

// Source name and line without the component type; the queued resolvers copy this text for their
// own messages.
std::string FieldReader::where() const {
    return ctx_.tmpl->sourceName() + ":" + std::to_string(line_);
}

// Records the problem and returns, so loading goes on without the resource.
void FieldReader::WarnMissing(std::string_view key, const std::string& path) const {
    ctx_.shared->warnings.push_back(where() + ": field \"" + std::string(key) +
                                    "\": no resource \"" + path + "\"");
}

// Always throws, so callers such as Enum can end in this call without returning a value.
void FieldReader::Fail(const std::string& message) const {
    throw TemplateError(fields_.where() + " " + message);
}

// A null field reads as an absent one.
bool FieldReader::Has(std::string_view key) const {
    // Looks at node_ directly, whereas Get goes through fields_. The reference methods therefore
    // still call Get for an absent key, so that fields_ is asked about it either way.
    return static_cast<bool>(Kesto::Util::Member(node_, key));
}

const JsonNode& FieldReader::Get(std::string_view key) const {
    return fields_.Node(key);
}

bool FieldReader::Bool(std::string_view key, bool def) const {
    if (!Get(key))
        return def;
    return Checked([&] { return fields_.Bool(key, def); });
}

int FieldReader::Int(std::string_view key, int def) const {
    const JsonNode& n = Get(key);
    if (!n)
        return def;
    return Checked([&] {
        // The limits of int go along with the request because the cast alone would silently change
        // a value such as 3000000000.
        return static_cast<int>(fields_.IntegerIn(n, fields_.Name(key),
                                                  std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
    });
}

float FieldReader::Float(std::string_view key, float def) const {
    const JsonNode& n = Get(key);
    if (!n)
        return def;
    return Checked([&] {
        // The lower bound is -max(), as min() for a float is the smallest positive normal value,
        // not the most negative one.
        return static_cast<float>(fields_.NumberIn(n, fields_.Name(key),
                                                   -std::numeric_limits<float>::max(),
                                                   std::numeric_limits<float>::max()));
    });
}

std::string FieldReader::String(std::string_view key, std::string_view def) const {
    if (!Get(key))
        return std::string(def);
    return Checked([&] { return fields_.RequiredString(key); });
}

// An absent field and an empty list both give an empty vector; a caller that must tell them apart
// asks Has first, as VecOf does. A null element is an error, not a zero.
std::vector<float> FieldReader::Floats(std::string_view key) const {
    const JsonNode& n = Get(key);
    std::vector<float> out;
    if (!n)
        return out;
    const std::string what = fields_.Name(key);
    if (!n->isArray())
        Fail(what + " is not a list of numbers");
    for (const JsonNode& e : n->asArray()) {
        if (!e || !e->isNumber())
            Fail(what + " is not a list of numbers");
        out.push_back(Checked([&] {
            return static_cast<float>(fields_.NumberIn(e, what, -std::numeric_limits<float>::max(),
                                                       std::numeric_limits<float>::max()));
        }));
    }
    return out;
}

std::vector<std::string> FieldReader::Strings(std::string_view key) const {
    const JsonNode& n = Get(key);
    std::vector<std::string> out;
    if (!n)
        return out;
    // A single text counts as a list of one, so "Door" and ["Door"] read the same.
    if (n->isString())
        return {n->asString()};
    if (!n->isArray())
        Fail(fields_.Name(key) + " is not a list of texts");
    for (const JsonNode& e : n->asArray()) {
        if (!e || !e->isString())
            Fail(fields_.Name(key) + " is not a list of texts");
        out.push_back(e->asString());
    }
    return out;
}

namespace {
// Shared by Vec2, Vec3 and Vec4. The list must have exactly N numbers: neither missing nor extra
// components are tolerated, and the default is used only for an absent field, never to fill in
// part of a vector.
template <int N>
glm::vec<N, float> VecOf(const FieldReader& f, std::string_view key, glm::vec<N, float> def) {
    if (!f.Has(key)) {
        return def;
    }
    std::vector<float> v = f.Floats(key);
    if (static_cast<int>(v.size()) != N) {
        f.Fail("field \"" + std::string(key) + "\" is not a list of " + std::to_string(N) +
               " numbers");
    }
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i)
        out[i] = v[static_cast<size_t>(i)];
    return out;
}
}  // namespace

Vector2 FieldReader::Vec2(std::string_view key, Vector2 def) const {
    return VecOf<2>(*this, key, def);
}
Vector3 FieldReader::Vec3(std::string_view key, Vector3 def) const {
    return VecOf<3>(*this, key, def);
}
Vector4 FieldReader::Vec4(std::string_view key, Vector4 def) const {
    return VecOf<4>(*this, key, def);
}

Color FieldReader::ColorValue(std::string_view key, Color def) const {
    const JsonNode& n = Get(key);
    if (!n)
        return def;
    Color c = def;
    std::string error;
    if (!ReadJsonColor(n, fields_.Name(key), c, error)) {
        Fail(error);
    }
    return c;
}

Rect FieldReader::RectValue(std::string_view key, Rect def) const {
    if (!Has(key))
        return def;
    // Floats has already checked the elements, leaving only the count to verify before the four
    // are indexed.
    std::vector<float> v = Floats(key);
    if (v.size() != 4)
        Fail(fields_.Name(key) + " is not [x, y, width, height]");
    return Rect{v[0], v[1], v[2], v[3]};
}

// The file holds Euler angles in degrees as [x, y, z], so [0, 90, 0] turns +Z to +X. The default
// is a quaternion and is returned without conversion.
Quaternion FieldReader::Rotation(std::string_view key, Quaternion def) const {
    if (!Has(key))
        return def;
    return Math::Euler(Vec3(key, {0, 0, 0}));
}

// Returns the position of the text in `names`, so with {"Left", "Right"} the text "Right" gives 1.
// The order of `names` must match the numbering the caller expects. Matching is case-sensitive,
// and a value that is not text, even a valid index, fails with the list of accepted names.
int FieldReader::Enum(std::string_view key, const std::vector<std::string_view>& names,
                      int def) const {
    const JsonNode& n = Get(key);
    if (!n)
        return def;
    if (n->isString()) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == n->asString())
                return static_cast<int>(i);
        }
    }
    std::string list;
    for (auto nm : names)
        list += (list.empty() ? "" : ", ") + std::string(nm);
    Fail(fields_.Name(key) + " is not one of " + list);
}

namespace {
constexpr std::string_view kScenePrefix = "scene:";
constexpr std::string_view kTagPrefix = "tag:";

// Finds the object a reference names, or null. The prefixes are tested first: "scene:Door"
// searches the scene by name and "tag:Door" by tag. An empty path or "." is the component's own
// object, "/" is the template's root, "/Body/Arm" is looked up from the root, and other paths
// start at the object itself.
GameObject* ResolvePath(GameObject* self, GameObject* root, const std::string& path) {
    // The instance is still staged (inactive) while references resolve, so
    // scene lookups never find the template's own objects.
    if (path.starts_with(kScenePrefix)) {
        return GameObject::Find(std::string_view(path).substr(kScenePrefix.size()));
    }
    if (path.starts_with(kTagPrefix)) {
        return GameObject::FindWithTag(std::string_view(path).substr(kTagPrefix.size()));
    }
    if (path.empty() || path == ".") {
        return self;
    }
    if (path.front() == '/') {
        if (path == "/")
            return root;
        Transform* t = root->transform().Find(std::string_view(path).substr(1));
        return t != nullptr ? &t->gameObject() : nullptr;
    }
    Transform* t = self->transform().Find(path);
    return t != nullptr ? &t->gameObject() : nullptr;
}
}  // namespace

// The field's type is checked now, but the path is followed only when the queued resolver runs.
// `assign` is not called for an absent field, so the target keeps whatever it had.
void FieldReader::Object(std::string_view key, std::function<void(GameObject*)> assign) {
    if (!Has(key)) {
        Get(key);
        return;
    }
    std::string path = String(key);
    std::string k(key);
    Context* ctx = &ctx_;
    GameObject* self = object_;
    std::string at = where();
    // Captures copies of the texts, since `key` is only a view. ctx and self are plain pointers
    // and must still be valid when the resolver runs; ctx->root is read at that moment, not now.
    ctx_.shared->resolvers.push_back([ctx, self, path, k, at, assign] {
        GameObject* t = ResolvePath(self, ctx->root, path);
        if (t == nullptr) {
            throw TemplateError(at + ": reference \"" + path + "\" of field \"" + k +
                                "\" leads to no object");
        }
        assign(t);
    });
}

// Calls `assign` once, after every path has been found, so one bad reference leaves the target
// without a partial list. Order and repeated paths are kept, and an empty list in the file assigns
// an empty vector.
void FieldReader::Objects(std::string_view key,
                          std::function<void(std::vector<GameObject*>)> assign) {
    if (!Has(key)) {
        Get(key);
        return;
    }
    std::vector<std::string> paths = Strings(key);
    std::string k(key);
    Context* ctx = &ctx_;
    GameObject* self = object_;
    std::string at = where();
    ctx_.shared->resolvers.push_back([ctx, self, paths, k, at, assign] {
        std::vector<GameObject*> out;
        for (const std::string& p : paths) {
            GameObject* t = ResolvePath(self, ctx->root, p);
            if (t == nullptr) {
                throw TemplateError(at + ": reference \"" + p + "\" of field \"" + k +
                                    "\" leads to no object");
            }
            out.push_back(t);
        }
        assign(out);
    });
}

// Reads "path#Type", where the type is optional. "Door#BoxCollider" looks for a BoxCollider on
// Door, and "#BoxCollider" has an empty path and so searches the component's own object. `accepts`
// has the last word on whether a candidate fits the field, even when the type name matches.
void FieldReader::ResolveComponent(std::string_view key,
                                   std::function<void(engine::Component*)> assign,
                                   std::function<bool(engine::Component*)> accepts) {
    if (!Has(key)) {
        Get(key);
        return;
    }
    std::string value = String(key);
    std::string path = value, typeName;
    if (size_t hash = value.find('#'); hash != std::string::npos) {
        path = value.substr(0, hash);
        typeName = value.substr(hash + 1);
    }
    std::string k(key);
    Context* ctx = &ctx_;
    GameObject* self = object_;
    std::string at = where();
    // [=] copies the locals the body uses. Using a member here would capture `this` as well and
    // tie the resolver to the lifetime of this reader.
    ctx_.shared->resolvers.push_back([=] {
        GameObject* t = ResolvePath(self, ctx->root, path);
        if (t == nullptr) {
            throw TemplateError(at + ": reference \"" + value + "\" of field \"" + k +
                                "\" leads to no object");
        }
        engine::Component* found = nullptr;
        Transform* tr = &t->transform();
        // The transform is tried apart from the component list, and before it. Either transform
        // name leads to it, leaving `accepts` to decide whether its actual kind will do.
        bool trName = typeName.empty() || typeName == "Transform" || typeName == "RectTransform";
        if (trName && accepts(tr)) {
            found = tr;
        }
        for (const auto& c : t->components()) {
            if (found != nullptr)
                break;
            // Without a type name the first component that `accepts` agrees to wins, so the order
            // of components matters.
            if ((typeName.empty() || TemplateRegistry::TypeNameOf(*c) == typeName) &&
                accepts(c.get())) {
                found = c.get();
            }
        }
        if (found == nullptr) {
            throw TemplateError(at + ": reference \"" + value + "\" of field \"" + k +
                                "\": object \"" + t->name() +
                                "\" has no component of the needed type");
        }
        assign(found);
    });
}

// Accepts one binding or a list of them. A plain text is a handler on the component's own object;
// an object such as {"target": "/Menu", "handler": "Open", "arg": 1} can name another object and
// pass an argument. The shape of each binding is checked here, while targets and handlers are
// looked up in the queued resolvers.
void FieldReader::Click(std::string_view key, Event<>& event) {
    const JsonNode& n = Get(key);
    if (!n) {
        return;
    }
    std::vector<JsonNode> bindings;
    if (n->isArray()) {
        bindings = n->asArray();
    } else {
        bindings.push_back(n);
    }
    std::string k(key);
    Context* ctx = &ctx_;
    GameObject* self = object_;
    std::string at = where();
    // The resolvers keep this pointer, so the event must stay at the same address until they have
    // run.
    Event<>* ev = &event;
    for (const JsonNode& b : bindings) {
        std::string target, handler;
        JsonNode arg;
        if (b && b->isString()) {
            handler = b->asString();
        } else if (b && b->isObject()) {
            JsonNode t = b->asObject().get("target"), h = b->asObject().get("handler");
            if ((t && !t->isString()) || !h || !h->isString()) {
                Fail("click binding of field \"" + k +
                     "\" needs a text \"handler\" (and a text \"target\")");
            }
            // A missing target becomes an empty path, which ResolvePath reads as the object
            // itself.
            target = t ? t->asString() : "";
            handler = h->asString();
            arg = b->asObject().get("arg");
        } else {
            Fail(fields_.Name(k) + " is not a handler name, a binding object or a list of them");
        }
        ctx_.shared->resolvers.push_back([=] {
            GameObject* t = ResolvePath(self, ctx->root, target);
            if (t == nullptr) {
                throw TemplateError(at + ": click target \"" + target + "\" of field \"" + k +
                                    "\" leads to no object");
            }
            // Several component types may register a handler under the same name, so every entry
            // with that name is tried against each component.
            auto range = Reg().handlers.equal_range(handler);
            for (const auto& c : t->components()) {
                for (auto it = range.first; it != range.second; ++it) {
                    if (it->second.accepts(*c)) {
                        // The listener holds a Ref and asks it again on every click, so a click
                        // after the component is gone does nothing.
                        Ref<engine::Component> ref(c.get());
                        auto call = it->second.call;
                        ev->AddListener([ref, call, arg] {
                            if (engine::Component* comp = ref.get()) {
                                call(*comp, arg);
                            }
                        });
                        // Leaves the whole resolver, so one binding adds a single listener even if
                        // further components would match.
                        return;
                    }
                }
            }
            throw TemplateError(at + ": no click handler \"" + handler +
                                "\" on the components of \"" + t->name() + "\"");
        });
    }
}

// Takes either the finished mask as an integer or a list of layer numbers: 5 and [0, 2] both
// select layers 0 and 2. An empty list gives a mask of 0, not the default.
uint32_t FieldReader::LayerMask(std::string_view key, uint32_t def) const {
    if (!Has(key)) {
        return def;
    }
    if (Value(key)->isInteger()) {
        // Int covers the signed range, so a mask with the top bit set is written as a negative
        // number; -1 selects all 32 layers.
        return static_cast<uint32_t>(Int(key, 0));
    }
    uint32_t mask = 0;
    for (float layer : Floats(key)) {
        // A shift by a negative amount or by 32 and more is undefined, so the range is checked
        // before the bit is set. Repeated layers set the same bit again.
        if (layer < 0 || layer > 31)
            Fail(fields_.Name(key) + " lists a layer outside 0..31");
        mask |= 1u << static_cast<int>(layer);
    }
    return mask;
}

}  // namespace engine
