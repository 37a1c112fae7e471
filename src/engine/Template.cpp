/*
 * Turns JSON object trees into live GameObjects. Template::FromJson maps the JSON objects to
 * source lines and validates the structure; instantiation then walks the tree with Build, where
 * the factory registered for a component type reads its fields through a FieldReader. References
 * and click bindings may point to objects not built yet, so the readers queue resolvers in the
 * TemplateShared of that instantiation, and these run once the whole tree exists. Created objects
 * stay staged and inactive until then. The registry that ties type names to factories fills itself
 * with the engine's own component types on first use.
 */
#include "engine/Template.h"

#include <deque>
#include <set>

#include "engine/Audio.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/TextUtil.h"
#include "engine/Widgets.h"
#include "json/JsonPath.h"
#include "json/JsonReader.h"

namespace engine {

using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

// ---- registry ----

namespace {

// What texts in a template are matched against. handlers is a multimap because several component
// types may offer a click handler under the same name; the accepts function of an entry tells them
// apart.
struct Registry {
    std::map<std::string, TemplateRegistry::Factory> factories;
    std::map<std::type_index, std::string> names;
    std::multimap<std::string, TemplateRegistry::HandlerEntry> handlers;
};

void RegisterBuiltinComponents();

Registry& Reg() {
    static Registry r;
    static bool init = false;
    // The flag is set before the built-in types are registered, because the registration functions
    // call Reg() again. Set afterwards, the inner call would start the registration anew without
    // end.
    if (!init) {
        init = true;
        RegisterBuiltinComponents();
    }
    return r;
}

}  // namespace

// A second registration under the same name replaces the first.
void TemplateRegistry::RegisterFactory(const std::string& typeName, Factory factory) {
    Reg().factories[typeName] = std::move(factory);
}

bool TemplateRegistry::IsRegistered(const std::string& typeName) {
    return Reg().factories.count(typeName) > 0;
}

void TemplateRegistry::RegisterTypeName(std::type_index type, const std::string& name) {
    Reg().names[type] = name;
}

// typeid on a reference gives the dynamic type, so the name is that of the component's own class,
// not of a base. A class that was never registered yields an empty text, even when its base class
// is registered.
std::string TemplateRegistry::TypeNameOf(const Component& c) {
    auto& names = Reg().names;
    auto it = names.find(typeid(c));
    return it == names.end() ? std::string() : it->second;
}

// Entries of the same name are kept side by side, in the order they were registered, and Click
// tries them in that order.
void TemplateRegistry::RegisterHandlerEntry(const std::string& name, HandlerEntry entry) {
    Reg().handlers.emplace(name, std::move(entry));
}

// ---- reader ----

struct TemplateShared;

// One per template being built, nested ones included. tmpl names the source in messages, and root
// is where paths starting with "/" are looked up. root is null until Build has its first object,
// so resolvers must read it when they run, not when they are queued.
struct FieldReader::Context {
    const Template* tmpl = nullptr;
    GameObject* root = nullptr;
    TemplateShared* shared = nullptr;
};

// State of one instantiation, shared by the template and the templates it
// nests.
struct TemplateShared {
    // Each resolver keeps a pointer to a Context reached from here, so it must run before this
    // struct goes out of scope.
    std::vector<std::function<void()>> resolvers;
    // Parents come before their children, as Build adds an object before it goes on to the child
    // nodes.
    std::vector<GameObject*> staged;
    // The templates on the current nesting path, not all those used so far. Build erases an entry
    // when that template is done, so two siblings may use the same template while one that
    // contains itself is refused.
    std::set<const Template*> active;
    // Held back until the references have resolved, so a failed instance reports its error alone.
    std::vector<std::string> warnings;
    // A deque, because push_back leaves references to its elements valid. Readers and resolvers
    // hold the address of a Context while deeper templates add more; a vector could move them
    // away.
    std::deque<FieldReader::Context> contexts;
};

FieldReader::FieldReader(Context& ctx, GameObject& object, const JsonNode& node, size_t line)
    : ctx_(ctx), object_(&object), node_(node), line_(line) {}

std::string FieldReader::where() const {
    return ctx_.tmpl->sourceName() + ":" + std::to_string(line_);
}

// Puts the component type in front of the message when the node has one, as in "Desk.json:12:
// Image: field ...". It never returns, and callers count on that: the code after a failed check
// assumes the check held.
void FieldReader::Fail(const std::string& message) const {
    std::string type;
    if (node_ && node_->isObject()) {
        JsonNode t = node_->asObject().get("type");
        if (t && t->isString()) {
            type = t->asString() + ": ";
        }
    }
    throw TemplateError(where() + ": " + type + message);
}

// A key whose value is null counts as absent. Unlike Get, this does not mark the key as used.
bool FieldReader::Has(std::string_view key) const {
    return node_ && node_->isObject() && node_->asObject().hasKey(key) &&
           node_->asObject().get(key);
}

// Returns a reference into the parsed tree, or to one shared null node when the key is absent. A
// key that is present is recorded in used_ even if its value is null; Build warns about the keys
// that never got there.
const JsonNode& FieldReader::Get(std::string_view key) const {
    static const JsonNode kNull;
    if (!node_ || !node_->isObject()) {
        return kNull;
    }
    const auto& obj = node_->asObject();
    ptrdiff_t i = obj.indexOf(key);
    if (i < 0) {
        return kNull;
    }
    used_.emplace_back(key);
    return obj.at(static_cast<size_t>(i)).second;
}

namespace {
// Callers have checked that the node is a number.
float ToFloat(const JsonNode& n) {
    return Kesto::Util::JsonPath::objectToFloat(n, 0);
}
}  // namespace

// The typed readers follow one pattern: an absent or null field yields def, and a value of the
// wrong type throws instead of falling back. Component readers pass the member's current value as
// def, which leaves it as it was when the file says nothing.
bool FieldReader::Bool(std::string_view key, bool def) const {
    const JsonNode& n = Get(key);
    if (!n)
        return def;
    if (!n->isBool())
        Fail("field \"" + std::string(key) + "\" must be true or false");
    return n->asBool();
}

int FieldReader::Int(std::string_view key, int def) const {
    const JsonNode& n = Get(key);
    if (!n)
        return def;
    if (!n->isInteger())
        Fail("field \"" + std::string(key) + "\" must be an integer");
    return n->kind() == JsonValue::Kind::Int32 ? n->asInt32() : static_cast<int>(n->asInt64());
}

float FieldReader::Float(std::string_view key, float def) const {
    const JsonNode& n = Get(key);
    if (!n)
        return def;
    if (!n->isNumber())
        Fail("field \"" + std::string(key) + "\" must be a number");
    return ToFloat(n);
}

std::string FieldReader::String(std::string_view key, std::string_view def) const {
    const JsonNode& n = Get(key);
    if (!n)
        return std::string(def);
    if (!n->isString())
        Fail("field \"" + std::string(key) + "\" must be text");
    return n->asString();
}

// An absent key gives the same empty list as [], so a caller that must tell the two apart asks Has
// first.
std::vector<float> FieldReader::Floats(std::string_view key) const {
    const JsonNode& n = Get(key);
    std::vector<float> out;
    if (!n)
        return out;
    if (!n->isArray())
        Fail("field \"" + std::string(key) + "\" must be an array of numbers");
    for (const JsonNode& e : n->asArray()) {
        if (!e || !e->isNumber())
            Fail("field \"" + std::string(key) + "\" must be an array of numbers");
        out.push_back(ToFloat(e));
    }
    return out;
}

std::vector<std::string> FieldReader::Strings(std::string_view key) const {
    const JsonNode& n = Get(key);
    std::vector<std::string> out;
    if (!n)
        return out;
    // One text stands for a list of one, so "a" and ["a"] read alike.
    if (n->isString())
        return {n->asString()};
    if (!n->isArray())
        Fail("field \"" + std::string(key) + "\" must be an array of texts");
    for (const JsonNode& e : n->asArray()) {
        if (!e || !e->isString())
            Fail("field \"" + std::string(key) + "\" must be an array of texts");
        out.push_back(e->asString());
    }
    return out;
}

namespace {
template <int N>
glm::vec<N, float> VecOf(const FieldReader& f, std::string_view key, glm::vec<N, float> def) {
    // Without this test an absent key would reach the size check as an empty list and throw
    // instead of yielding def. A present list must match N exactly: [1, 2] read as a Vec3 has size
    // 2, not 3, and throws.
    if (!f.Has(key)) {
        return def;
    }
    std::vector<float> v = f.Floats(key);
    if (static_cast<int>(v.size()) != N) {
        f.Fail("field \"" + std::string(key) + "\" must have " + std::to_string(N) + " numbers");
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
    if (n->isString()) {
        Color c = def;
        if (!ColorUtility::TryParseHtmlString(n->asString(), c)) {
            Fail("field \"" + std::string(key) + "\": \"" + n->asString() + "\" is not a colour");
        }
        return c;
    }
    std::vector<float> v = Floats(key);
    if (v.size() != 3 && v.size() != 4)
        Fail("field \"" + std::string(key) + "\" must have 3 or 4 channels");
    // Three channels mean an opaque colour: [1, 0, 0] becomes {1, 0, 0, 1}.
    return Color{v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}

Rect FieldReader::RectValue(std::string_view key, Rect def) const {
    if (!Has(key))
        return def;
    std::vector<float> v = Floats(key);
    if (v.size() != 4)
        Fail("field \"" + std::string(key) + "\" must be [x, y, width, height]");
    return Rect{v[0], v[1], v[2], v[3]};
}

// The file holds three Euler angles, not the four parts of a quaternion. The zeros are never used
// as a default, since Has has already found the key.
Quaternion FieldReader::Rotation(std::string_view key, Quaternion def) const {
    if (!Has(key))
        return def;
    return Math::Euler(Vec3(key, {0, 0, 0}));
}

// The result is the position of the text in names, so a list must keep the order of the enum it
// stands for: in {"normal", "bold", "italic"}, "italic" gives 2. The match is exact, including
// case. A number or an unknown text throws, and the message lists the allowed names.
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
    Fail("field \"" + std::string(key) + "\" must be one of " + list);
}

namespace {
constexpr std::string_view kScenePrefix = "scene:";
constexpr std::string_view kTagPrefix = "tag:";

// Reads the path syntax of references. "scene:X" and "tag:X" search the scene, "/" is the root of
// the template and "/A" is found from that root, an empty path or "." is self, and other paths
// start at self. A miss returns null, and the callers throw with the position they saved.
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

void FieldReader::Object(std::string_view key, std::function<void(GameObject*)> assign) {
    if (!Has(key)) {
        // Has records nothing, so Get is called just to mark the key. An explicit null then brings
        // no warning about an unused field.
        Get(key);
        return;
    }
    std::string path = String(key);
    std::string k(key);
    // The resolver runs after this reader is gone, so it must not use the reader's members. It
    // takes the Context by address, which stays valid through the instantiation, and the path, key
    // and source position as copies.
    Context* ctx = &ctx_;
    GameObject* self = object_;
    std::string at = where();
    ctx_.shared->resolvers.push_back([ctx, self, path, k, at, assign] {
        GameObject* t = ResolvePath(self, ctx->root, path);
        if (t == nullptr) {
            throw TemplateError(at + ": reference \"" + path + "\" of field \"" + k +
                                "\" leads to no object");
        }
        assign(t);
    });
}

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
        // The paths are all looked up before assign is called once, in file order and with
        // duplicates kept. A miss halfway therefore throws before the component has received a
        // partial list.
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

// The text is a path with an optional component type after the first '#'. "Panel/Ok#Button" asks
// for the Button on Panel/Ok, and "#Image" has an empty path and so means the Image on the object
// itself. Without a type, the first component that accepts approves is taken.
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
    ctx_.shared->resolvers.push_back([=] {
        GameObject* t = ResolvePath(self, ctx->root, path);
        if (t == nullptr) {
            throw TemplateError(at + ": reference \"" + value + "\" of field \"" + k +
                                "\" leads to no object");
        }
        engine::Component* found = nullptr;
        Transform* tr = &t->transform();
        // The transform is offered before the other components. Both transform names are treated
        // alike here, and accepts decides whether the object's transform is of the kind needed.
        // Another type name, such as "Image", skips this step.
        bool trName = typeName.empty() || typeName == "Transform" || typeName == "RectTransform";
        if (trName && accepts(tr)) {
            found = tr;
        }
        for (const auto& c : t->components()) {
            if (found != nullptr)
                break;
            // A given name must match the component's own class: "#Graphic" does not find an
            // Image, although an Image is a Graphic. Leaving the type out lets accepts decide
            // alone, so a derived class can match.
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

// Takes a handler name, an object with "handler" and optional "target" and "arg", or an array
// mixing both forms. Each binding queues its own resolver, so the listeners are added in file
// order. The shape is checked at once, while the target and the handler are looked up only when
// the resolver runs.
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
    Event<>* ev = &event;
    for (const JsonNode& b : bindings) {
        std::string target, handler;
        JsonNode arg;
        if (b && b->isString()) {
            // target stays empty here, which ResolvePath reads as the object that holds the
            // component.
            handler = b->asString();
        } else if (b && b->isObject()) {
            JsonNode t = b->asObject().get("target"), h = b->asObject().get("handler");
            if ((t && !t->isString()) || !h || !h->isString()) {
                Fail("click binding of field \"" + k +
                     "\" needs a text \"handler\" (and a text \"target\")");
            }
            target = t ? t->asString() : "";
            handler = h->asString();
            arg = b->asObject().get("arg");
        } else {
            Fail("field \"" + k +
                 "\" must be a handler name, a binding object or an array of them");
        }
        ctx_.shared->resolvers.push_back([=] {
            GameObject* t = ResolvePath(self, ctx->root, target);
            if (t == nullptr) {
                throw TemplateError(at + ": click target \"" + target + "\" of field \"" + k +
                                    "\" leads to no object");
            }
            auto range = Reg().handlers.equal_range(handler);
            // Components form the outer loop, so the order on the object decides before the order
            // of registration. The first match returns, which gives exactly one listener per
            // binding even if several components could handle the name.
            for (const auto& c : t->components()) {
                for (auto it = range.first; it != range.second; ++it) {
                    if (it->second.accepts(*c)) {
                        // The listener stays in the event after the instantiation ends, and the
                        // target component may be gone by the time of a click. It therefore holds
                        // a Ref and does nothing when that yields null, and it carries its own
                        // copies of the call and its argument.
                        Ref<engine::Component> ref(c.get());
                        auto call = it->second.call;
                        ev->AddListener([ref, call, arg] {
                            if (engine::Component* comp = ref.get()) {
                                call(*comp, arg);
                            }
                        });
                        return;
                    }
                }
            }
            throw TemplateError(at + ": no click handler \"" + handler +
                                "\" on the components of \"" + t->name() + "\"");
        });
    }
}

// ---- template ----

namespace {
// Validate refuses other keys, so a new object member must be added here as well as in Build.
// "kind" is merely allowed: Build does not read it.
const std::set<std::string> kObjectKeys = {"kind",   "name",       "tag",      "layer",
                                           "active", "position",   "rotation", "scale",
                                           "rect",   "components", "children", "template"};
const std::set<std::string> kRectKeys = {"anchorMin", "anchorMax", "anchor",
                                         "pivot",     "sizeDelta", "anchoredPosition"};

// Pre-order, without recursion: a hostile file may nest very deep.
void WalkObjects(const JsonNode& root, std::vector<const JsonValue*>& out) {
    std::vector<const JsonValue*> stack;
    if (root) {
        stack.push_back(root.get());
    }
    while (!stack.empty()) {
        const JsonValue* n = stack.back();
        stack.pop_back();
        if (n->isObject()) {
            out.push_back(n);
            const auto& obj = n->asObject();
            // Pushed last to first, so the stack hands them back first to last. For {"a": {}, "b":
            // {}} the result is the outer object, then a, then b, the same order in which the
            // object lines are listed.
            for (size_t i = obj.size(); i-- > 0;) {
                if (const JsonNode& v = obj.at(i).second) {
                    stack.push_back(v.get());
                }
            }
        } else if (n->isArray()) {
            const auto& arr = n->asArray();
            for (size_t i = arr.size(); i-- > 0;) {
                if (arr[i]) {
                    stack.push_back(arr[i].get());
                }
            }
        }
    }
}
}  // namespace

// Nodes are known by address, so this works only for nodes of this template's own tree. 0 stands
// for an unknown line.
size_t Template::LineOf(const JsonNode& node) const {
    auto it = lines_.find(node.get());
    return it == lines_.end() ? 0 : it->second;
}

void Template::Fail(const JsonNode& node, const std::string& message) const {
    throw TemplateError(source_ + ":" + std::to_string(LineOf(node)) + ": " + message);
}

std::shared_ptr<Template> Template::FromJson(JsonNode root, std::vector<size_t> objectLines,
                                             std::string sourceName) {
    auto t = std::make_shared<Template>();
    t->root_ = std::move(root);
    t->source_ = std::move(sourceName);
    std::vector<const JsonValue*> objects;
    WalkObjects(t->root_, objects);
    if (objects.size() == objectLines.size()) {
        for (size_t i = 0; i < objects.size(); ++i)
            t->lines_[objects[i]] = objectLines[i];
    }
    if (!t->root_ || !t->root_->isObject()) {
        throw TemplateError(t->source_ + ":1: a template must be a JSON object");
    }
    // Comes after the lines are stored, because its messages name them.
    t->Validate(t->root_, 0);
    JsonNode name = t->root_->asObject().get("name");
    t->rootName_ = name && name->isString() ? name->asString() : "";
    return t;
}

std::shared_ptr<Template> Template::FromText(std::string_view text, std::string sourceName) {
    JsonNode root;
    try {
        root = Kesto::Util::ParseJson(text, sourceName);
    } catch (const Kesto::Util::JsonParseError& e) {
        // The parser's message is kept, but the type changes, so callers have one kind of error to
        // catch for bad JSON and for a bad structure.
        throw TemplateError(e.what());
    }
    auto t = FromJson(root, JsonObjectLines(text), sourceName);
    // A root without a name takes the source name, so its instances are not all called
    // "GameObject".
    if (t->rootName_.empty()) {
        t->rootName_ = sourceName;
    }
    return t;
}

// Establishes what Build takes for granted: a checked member is absent, null or of the right
// shape, so Build can open arrays and objects without testing them. Of a component only "type" and
// "enabled" are checked; its other fields are read when the template is instantiated, so mistakes
// there show up later.
void Template::Validate(const JsonNode& node, int depth) const {
    // The root has depth 0, so 64 levels of children pass and the next one throws. This also
    // bounds the recursion of Build within one template.
    if (depth > 64)
        Fail(node, "objects nest too deep");
    const auto& obj = node->asObject();
    // Complains only when the key holds a value, so null is the same as leaving the key out. ok is
    // worked out before the call, which is why the arguments below test for a missing member
    // first.
    auto need = [&](const char* key, bool ok, const char* what) {
        if (obj.hasKey(key) && obj.get(key) && !ok)
            Fail(node, std::string("\"") + key + "\" must be " + what);
    };
    // Both bounds are inclusive: (3, 3) means exactly three numbers, and (2, 3) two or three. A
    // null among the elements fails.
    auto isNum3 = [](const JsonNode& n, size_t lo, size_t hi) {
        if (!n || !n->isArray() || n->asArray().size() < lo || n->asArray().size() > hi)
            return false;
        for (const JsonNode& e : n->asArray())
            if (!e || !e->isNumber())
                return false;
        return true;
    };
    for (const auto& [key, value] : obj) {
        if (!kObjectKeys.count(key))
            Fail(node, "unknown key \"" + key + "\"");
    }
    need("name", obj.get("name") && obj.get("name")->isString(), "text");
    need("tag", obj.get("tag") && obj.get("tag")->isString(), "text");
    need("template", obj.get("template") && obj.get("template")->isString(), "a resource path");
    need("active", obj.get("active") && obj.get("active")->isBool(), "true or false");
    // The range is tested on the full value, before Build narrows it to int, so a huge number
    // cannot wrap round to a valid layer.
    if (JsonNode l = obj.get("layer")) {
        if (!l->isInteger() ||
            (l->kind() == JsonValue::Kind::Int32 ? l->asInt32() : l->asInt64()) < 0 ||
            (l->kind() == JsonValue::Kind::Int32 ? l->asInt32() : l->asInt64()) > 31) {
            Fail(node, "\"layer\" must be an integer from 0 to 31");
        }
    }
    for (const char* k : {"position", "rotation", "scale"}) {
        need(k, isNum3(obj.get(k), 3, 3), "an array of 3 numbers");
    }
    if (JsonNode r = obj.get("rect")) {
        if (!r->isObject())
            Fail(node, "\"rect\" must be an object");
        for (const auto& [key, value] : r->asObject()) {
            if (!kRectKeys.count(key))
                Fail(r, "unknown key \"" + key + "\" in \"rect\"");
            // anchoredPosition may carry a third number, which Build passes on as z. Unlike the
            // members of the object itself, a null member of "rect" is refused, because isNum3
            // fails on it.
            size_t hi = key == "anchoredPosition" ? 3 : 2;
            if (!isNum3(value, 2, hi))
                Fail(r, "\"" + key + "\" must be an array of 2 numbers");
        }
    }
    if (JsonNode cs = obj.get("components")) {
        if (!cs->isArray())
            Fail(node, "\"components\" must be an array");
        for (const JsonNode& c : cs->asArray()) {
            if (!c || !c->isObject())
                Fail(node, "every component must be an object");
            JsonNode type = c->asObject().get("type");
            if (!type || !type->isString())
                Fail(c, "a component needs a text \"type\"");
            // Types are looked up when the template is read, not when it is used, so game code
            // must register its components before loading a template that names them. Build relies
            // on this check when it fetches the factory with at().
            if (!TemplateRegistry::IsRegistered(type->asString())) {
                Fail(c, "unknown component type \"" + type->asString() + "\"");
            }
            JsonNode en = c->asObject().get("enabled");
            if (en && !en->isBool())
                Fail(c, "\"enabled\" must be true or false");
        }
    }
    if (JsonNode ch = obj.get("children")) {
        if (!ch->isArray())
            Fail(node, "\"children\" must be an array");
        for (const JsonNode& c : ch->asArray()) {
            if (!c || !c->isObject())
                Fail(node, "every child must be an object");
            Validate(c, depth + 1);
        }
    }
}

namespace {
// Vec3Of and Vec2Of index the array without looking at its size. They are meant for nodes that
// Validate has accepted.
Vector3 Vec3Of(const JsonNode& n, Vector3 def) {
    if (!n)
        return def;
    const auto& a = n->asArray();
    return {ToFloat(a[0]), ToFloat(a[1]), ToFloat(a[2])};
}
Vector2 Vec2Of(const JsonNode& n) {
    const auto& a = n->asArray();
    return {ToFloat(a[0]), ToFloat(a[1])};
}
}  // namespace

// Makes the object for one node, then its components, then its children, and returns it. ctx
// belongs to the template that holds the node, while depth counts on through nested templates.
GameObject* Template::Build(FieldReader::Context& ctx, const JsonNode& node, Transform* parent,
                            int depth) const {
    const auto& obj = node->asObject();
    GameObject* go = nullptr;
    // Such a node makes no object of its own: the root of the nested template takes its place, and
    // the other members of the node are applied over it. {"template": "P", "name": "Left"} gives
    // an instance of P whose root is called Left, and components or children listed here are added
    // to those of P.
    if (JsonNode nested = obj.get("template")) {
        auto t = Resources::Load<Template>(nested->asString());
        if (!t)
            Fail(node, "template \"" + nested->asString() + "\" not found or not a template");
        // Compares addresses, which works because the resource cache shares one Template per path.
        // Validate starts counting at 0 in every template; the depth here keeps growing across
        // them, so a long chain of different templates ends as well.
        if (ctx.shared->active.count(t.get()) || depth > 64) {
            Fail(node, "template \"" + nested->asString() + "\" contains itself");
        }
        ctx.shared->active.insert(t.get());
        // The nested template resolves its own references from its own root.
        ctx.shared->contexts.push_back(FieldReader::Context{t.get(), nullptr, ctx.shared});
        // Called on t, so the fallback name and the line numbers in errors are those of the nested
        // template, while its root is attached straight to the outer parent.
        go = t->Build(ctx.shared->contexts.back(), t->root_, parent, depth + 1);
        ctx.shared->active.erase(t.get());
    } else {
        // The node's own name comes first. The root node, known by its address, falls back to the
        // name derived from the file or the resource path, and other nodes without a name become
        // "GameObject".
        std::string name = obj.get("name") ? obj.get("name")->asString()
                           : node.get() == root_.get() && !rootName_.empty()
                               ? rootName_
                               : std::string("GameObject");
        go = GameObject::Create(name);
        // Set before the object gets a parent or components, so that nothing on it starts while
        // the tree is half built. InstantiateOrThrow clears the flag at the end.
        go->staging_ = true;
        go->activeInHierarchy_ = false;
        ctx.shared->staged.push_back(go);
        if (parent != nullptr) {
            go->transform().SetParent(parent, false);
            // A child starts on its parent's layer; "rect" or "layer" on the node may change that
            // further down.
            go->SetLayer(parent->gameObject().layer());
        }
    }
    // Set before components and children are built; the children find it filled and leave it
    // alone. A nested template has a Context of its own, so "/" inside it means its own root and
    // not that of the outer template.
    if (ctx.root == nullptr) {
        ctx.root = go;
    }
    if (JsonNode n = obj.get("name"))
        go->SetName(n->asString());
    if (JsonNode n = obj.get("tag"))
        go->SetTag(n->asString());
    if (JsonNode r = obj.get("rect")) {
        // Comes before go->transform() is read below, so that tr is the transform the object ends
        // up with.
        go->AddComponent<RectTransform>();
        // A node with a "rect" goes to the UI layer, even when its parent is on another one,
        // unless the node names a layer itself.
        if (!obj.get("layer"))
            go->SetLayer(Layers::UI);
    }
    if (JsonNode n = obj.get("layer")) {
        go->SetLayer(n->kind() == JsonValue::Kind::Int32 ? n->asInt32()
                                                         : static_cast<int>(n->asInt64()));
    }
    Transform& tr = go->transform();
    if (JsonNode n = obj.get("position"))
        tr.SetLocalPosition(Vec3Of(n, {0, 0, 0}));
    if (JsonNode n = obj.get("rotation"))
        tr.SetLocalRotation(Math::Euler(Vec3Of(n, {0, 0, 0})));
    if (JsonNode n = obj.get("scale"))
        tr.SetLocalScale(Vec3Of(n, {1, 1, 1}));
    if (JsonNode r = obj.get("rect")) {
        RectTransform* rt = go->rectTransform();
        const auto& ro = r->asObject();
        // Starting from the current anchors keeps a corner the node does not mention, which
        // matters when the node overrides the root of a nested template. "anchor" sets both
        // corners and the single keys then win: anchor [0.5, 0.5] with anchorMax [1, 0.5] gives
        // min (0.5, 0.5) and max (1, 0.5).
        Vector2 amin = rt->anchorMin(), amax = rt->anchorMax();
        if (JsonNode a = ro.get("anchor"))
            amin = amax = Vec2Of(a);
        if (JsonNode a = ro.get("anchorMin"))
            amin = Vec2Of(a);
        if (JsonNode a = ro.get("anchorMax"))
            amax = Vec2Of(a);
        rt->SetAnchors(amin, amax);
        if (JsonNode p = ro.get("pivot"))
            rt->SetPivot(Vec2Of(p));
        if (JsonNode s = ro.get("sizeDelta"))
            rt->SetSizeDelta(Vec2Of(s));
        if (JsonNode p = ro.get("anchoredPosition")) {
            const auto& a = p->asArray();
            if (a.size() == 3) {
                rt->SetAnchoredPosition3D({ToFloat(a[0]), ToFloat(a[1]), ToFloat(a[2])});
            } else {
                rt->SetAnchoredPosition(Vec2Of(p));
            }
        }
    }
    // Only the flag is stored, as the object is still staged. RefreshActive at the end of the
    // instantiation puts it into effect.
    if (JsonNode n = obj.get("active"))
        go->activeSelf_ = n->asBool();
    if (JsonNode cs = obj.get("components")) {
        for (const JsonNode& c : cs->asArray()) {
            const auto& co = c->asObject();
            std::string type = co.get("type")->asString();
            FieldReader reader(ctx, *go, c, LineOf(c));
            // Build handles these two keys itself, so they count as used from the start and no
            // factory has to read them.
            reader.used_ = {"type", "enabled"};
            auto factory = Reg().factories.at(type);
            engine::Component* made = factory(*go, reader);
            // Applied after the factory, so the file has the last word over what the factory set.
            // On a component that is not a Behaviour the key has no effect.
            if (JsonNode en = co.get("enabled")) {
                if (auto* b = dynamic_cast<Behaviour*>(made))
                    b->SetEnabled(en->asBool());
            }
            // Finds misspelt fields: the Text reader asks for "fontSize", so a "fontsize" in the
            // file never gets into used_ and is reported. It is a warning and not an error, and a
            // factory that sets allUsed_ turns it off.
            for (const auto& [key, value] : co) {
                if (!reader.allUsed_ && std::find(reader.used_.begin(), reader.used_.end(), key) ==
                                            reader.used_.end()) {
                    ctx.shared->warnings.push_back(reader.where() + ": field \"" + key + "\" of " +
                                                   type + " is not used");
                }
            }
        }
    }
    if (JsonNode ch = obj.get("children")) {
        for (const JsonNode& c : ch->asArray()) {
            Build(ctx, c, &go->transform(), depth + 1);
        }
    }
    return go;
}

// The tree is built without a parent, its references are resolved, and only then is it attached
// and woken. A bad field or reference therefore throws before parent is touched.
GameObject* Template::InstantiateOrThrow(Transform* parent) const {
    TemplateShared shared;
    FieldReader::Context ctx{this, nullptr, &shared};
    // The template itself is on the nesting path from the start, so a nested use that leads back
    // to it is caught the first time round.
    shared.active.insert(this);
    GameObject* root = nullptr;
    try {
        root = Build(ctx, root_, nullptr, 0);
        // Resolvers may add none; the list only grows while building.
        for (size_t i = 0; i < shared.resolvers.size(); ++i) {
            shared.resolvers[i]();
        }
    } catch (...) {
        // Nothing of a failed instance stays; no lifecycle call ran on it.
        if (root == nullptr) {
            root = ctx.root;
        }
        if (root != nullptr) {
            DestroyImmediate(root);
        }
        throw;
    }
    for (const std::string& w : shared.warnings) {
        Log::Warning(w);
    }
    if (parent != nullptr) {
        root->transform().SetParent(parent, false);
    }
    // The flags are cleared on the whole instance before the single RefreshActive call, so the
    // first lifecycle call already finds its sibling and child objects out of staging.
    for (GameObject* go : shared.staged) {
        go->staging_ = false;
    }
    // Now the lifecycle runs, parents first.
    root->activeInHierarchy_ = false;
    root->RefreshActive();
    return root;
}

// For callers that do not want exceptions: a std::exception, including one thrown by a component
// factory, is logged and turned into null, so the result must be tested. InstantiateOrThrow leaves
// the error to the caller.
GameObject* Template::Instantiate(Transform* parent) const {
    try {
        return InstantiateOrThrow(parent);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

// A null template gives null, so the result of a resource load can be passed straight in even when
// the resource was missing.
GameObject* Instantiate(const std::shared_ptr<Template>& t, Transform* parent) {
    return t ? t->Instantiate(parent) : nullptr;
}

// ---- resource type ----

void RegisterTemplateResourceType() {
    ResourceCache::RegisterType(
        typeid(Template),
        {"template", {".json"}, [](ResourceLoadContext& ctx) -> std::shared_ptr<Asset> {
             try {
                 auto t = Template::FromJson(ctx.json, ctx.objectLines, ctx.file.string());
                 // The last part of the resource path serves as the name: "Prefabs/Desk" gives
                 // "Desk", and a path without a slash is taken whole.
                 if (t->rootName_.empty()) {
                     size_t slash = ctx.path.rfind('/');
                     t->rootName_ =
                         slash == std::string::npos ? ctx.path : ctx.path.substr(slash + 1);
                 }
                 return t;
             } catch (const TemplateError& e) {
                 // ResourceError is the type the cache turns into a log entry and a null result,
                 // so a broken template fails like other malformed resources.
                 throw ResourceError(e.what());
             }
         }});
}

}  // namespace engine

// ---- the engine's own component types ----

namespace engine {
namespace {

// Takes two forms that must not be confused. An integer is the mask itself, so 5 (binary 101)
// means layers 0 and 2; an array lists layer numbers, so [5] sets bit 5 and gives 32. An absent
// key keeps def.
uint32_t LayerMask(FieldReader& f, std::string_view key, uint32_t def) {
    if (!f.Has(key)) {
        return def;
    }
    if (f.Value(key)->isInteger()) {
        return static_cast<uint32_t>(f.Int(key, 0));
    }
    uint32_t mask = 0;
    for (float layer : f.Floats(key)) {
        if (layer < 0 || layer > 31)
            f.Fail("field \"" + std::string(key) + "\" lists a layer outside 0..31");
        mask |= 1u << static_cast<int>(layer);
    }
    return mask;
}

// Shared by the readers of Graphic, Image, RawImage and Text. color and raycastTarget keep their
// current values when absent, while material is assigned whatever the lookup returns.
void ReadGraphic(Graphic& g, FieldReader& f) {
    g.color = f.ColorValue("color", g.color);
    g.raycastTarget = f.Bool("raycastTarget", g.raycastTarget);
    g.material = f.Resource<Material>("material");
}

// Runs once, from the first call of Reg(). The key texts below are the file format: if one is
// renamed, files with the old key still load, but the member keeps its default and a warning
// appears. Texts in an enum list must stay in the order of the enumerators.
void RegisterBuiltinComponents() {
    using R = TemplateRegistry;
    R::Register<BoxCollider>("BoxCollider", [](BoxCollider& c, FieldReader& f) {
        c.center = f.Vec3("center", c.center);
        c.size = f.Vec3("size", c.size);
        c.isTrigger = f.Bool("isTrigger", c.isTrigger);
    });
    R::Register<MeshRenderer>("MeshRenderer", [](MeshRenderer& r, FieldReader& f) {
        r.mesh = f.EnumValue<PrimitiveMesh>(
            "mesh", {"none", "box", "cylinder", "sphere", "plane", "quad"}, r.mesh);
        r.materials = f.ResourceList<Material>("materials");
        // The single "material" goes in front of the list, so M together with the list A, B ends
        // up as M, A, B.
        if (auto m = f.Resource<Material>("material")) {
            r.materials.insert(r.materials.begin(), m);
        }
    });
    R::Register<Light>("Light", [](Light& l, FieldReader& f) {
        // The key is "lightType" because "type" already names the component in the same JSON
        // object. "imageType" further down exists for the same reason.
        l.type = f.EnumValue<Light::Type>("lightType", {"directional", "point", "spot"}, l.type);
        l.color = f.ColorValue("color", l.color);
        l.intensity = f.Float("intensity", l.intensity);
        l.range = f.Float("range", l.range);
        l.spotAngle = f.Float("spotAngle", l.spotAngle);
    });
    R::Register<Camera>("Camera", [](Camera& c, FieldReader& f) {
        c.fieldOfView = f.Float("fieldOfView", c.fieldOfView);
        c.nearClipPlane = f.Float("nearClipPlane", c.nearClipPlane);
        c.farClipPlane = f.Float("farClipPlane", c.farClipPlane);
        c.orthographic = f.Bool("orthographic", c.orthographic);
        c.orthographicSize = f.Float("orthographicSize", c.orthographicSize);
        c.backgroundColor = f.ColorValue("backgroundColor", c.backgroundColor);
        c.clearFlags = f.EnumValue<Camera::ClearFlags>(
            "clearFlags", {"solidColor", "depth", "nothing"}, c.clearFlags);
        // This is the component's own field of four numbers. It is unrelated to the "rect" of an
        // object node, which adds a RectTransform.
        c.rect = f.RectValue("rect", c.rect);
        c.cullingMask = LayerMask(f, "cullingMask", c.cullingMask);
        c.depth = f.Float("depth", c.depth);
    });
    R::Register<PhysicsRaycaster>("PhysicsRaycaster", [](PhysicsRaycaster& p, FieldReader& f) {
        p.eventMask = LayerMask(f, "eventMask", p.eventMask);
    });
    R::Register<EventSystem>("EventSystem", [](EventSystem& e, FieldReader& f) {
        e.pixelDragThreshold = f.Int("pixelDragThreshold", e.pixelDragThreshold);
    });
    R::Register<AudioSource>("AudioSource", [](AudioSource& a, FieldReader& f) {
        a.clip = f.Resource<AudioClip>("clip");
        a.volume = f.Float("volume", a.volume);
        a.loop = f.Bool("loop", a.loop);
        a.playOnAwake = f.Bool("playOnAwake", a.playOnAwake);
        a.mute = f.Bool("mute", a.mute);
    });
    R::Register<Canvas>("Canvas", [](Canvas& c, FieldReader& f) {
        c.renderMode = f.EnumValue<Canvas::RenderMode>(
            "renderMode", {"screenSpaceOverlay", "screenSpaceCamera", "worldSpace"}, c.renderMode);
        // The lambda runs after this reader has returned. It may refer to c, which lives on with
        // its object, but it must not capture f.
        f.ComponentRef<Camera>("worldCamera", [&c](Camera* cam) { c.worldCamera = cam; });
        c.planeDistance = f.Float("planeDistance", c.planeDistance);
        c.sortingOrder = f.Int("sortingOrder", c.sortingOrder);
    });
    R::Register<CanvasScaler>("CanvasScaler", [](CanvasScaler& s, FieldReader& f) {
        s.uiScaleMode = f.EnumValue<CanvasScaler::ScaleMode>(
            "uiScaleMode", {"constantPixelSize", "scaleWithScreenSize"}, s.uiScaleMode);
        s.scaleFactor = f.Float("scaleFactor", s.scaleFactor);
        s.referenceResolution = f.Vec2("referenceResolution", s.referenceResolution);
        s.matchWidthOrHeight = f.Float("matchWidthOrHeight", s.matchWidthOrHeight);
    });
    R::Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& g, FieldReader& f) {
        g.alpha = f.Float("alpha", g.alpha);
        g.interactable = f.Bool("interactable", g.interactable);
        g.blocksRaycasts = f.Bool("blocksRaycasts", g.blocksRaycasts);
        g.ignoreParentGroups = f.Bool("ignoreParentGroups", g.ignoreParentGroups);
    });
    R::Register<RectMask2D>("RectMask2D");
    R::Register<Graphic>("Graphic", ReadGraphic);
    R::Register<Image>("Image", [](Image& i, FieldReader& f) {
        ReadGraphic(i, f);
        i.sprite = f.Resource<Sprite>("sprite");
        i.type = f.EnumValue<Image::Type>("imageType", {"simple", "sliced", "filled"}, i.type);
        i.fillMethod = f.EnumValue<Image::FillMethod>(
            "fillMethod", {"horizontal", "vertical", "radial90", "radial180", "radial360"},
            i.fillMethod);
        i.fillOrigin = f.Int("fillOrigin", i.fillOrigin);
        i.fillAmount = f.Float("fillAmount", i.fillAmount);
        i.fillClockwise = f.Bool("fillClockwise", i.fillClockwise);
        i.preserveAspect = f.Bool("preserveAspect", i.preserveAspect);
    });
    R::Register<RawImage>("RawImage", [](RawImage& i, FieldReader& f) {
        ReadGraphic(i, f);
        i.texture = f.Resource<Texture>("texture");
        i.uvRect = f.RectValue("uvRect", i.uvRect);
    });
    R::Register<Text>("Text", [](Text& t, FieldReader& f) {
        ReadGraphic(t, f);
        t.text = f.String("text", t.text);
        t.font = f.Resource<Font>("font");
        t.fontSize = f.Int("fontSize", t.fontSize);
        t.fontStyle = f.EnumValue<FontStyle>(
            "fontStyle", {"normal", "bold", "italic", "boldAndItalic"}, t.fontStyle);
        t.lineSpacing = f.Float("lineSpacing", t.lineSpacing);
        t.alignment = f.EnumValue<TextAnchor>(
            "alignment",
            {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter", "middleRight",
             "lowerLeft", "lowerCenter", "lowerRight"},
            t.alignment);
        // The keys richText, bestFit, minSize and maxSize differ from the members they set, and
        // error messages show the key.
        t.supportRichText = f.Bool("richText", t.supportRichText);
        t.resizeTextForBestFit = f.Bool("bestFit", t.resizeTextForBestFit);
        t.resizeTextMinSize = f.Int("minSize", t.resizeTextMinSize);
        t.resizeTextMaxSize = f.Int("maxSize", t.resizeTextMaxSize);
        t.horizontalOverflow = f.EnumValue<Text::HorizontalWrap>(
            "horizontalOverflow", {"wrap", "overflow"}, t.horizontalOverflow);
        t.verticalOverflow = f.EnumValue<Text::VerticalWrap>(
            "verticalOverflow", {"truncate", "overflow"}, t.verticalOverflow);
    });
    R::Register<Shadow>("Shadow", [](Shadow& s, FieldReader& f) {
        s.effectColor = f.ColorValue("effectColor", s.effectColor);
        s.effectDistance = f.Vec2("effectDistance", s.effectDistance);
        s.useGraphicAlpha = f.Bool("useGraphicAlpha", s.useGraphicAlpha);
    });
    auto readSelectable = [](Selectable& s, FieldReader& f) {
        s.interactable = f.Bool("interactable", s.interactable);
        s.transition =
            f.EnumValue<Selectable::Transition>("transition", {"none", "colorTint"}, s.transition);
        // The four tints are separate keys of the component itself, not members of a nested
        // "colors" object.
        s.colors.normalColor = f.ColorValue("normalColor", s.colors.normalColor);
        s.colors.highlightedColor = f.ColorValue("highlightedColor", s.colors.highlightedColor);
        s.colors.pressedColor = f.ColorValue("pressedColor", s.colors.pressedColor);
        s.colors.disabledColor = f.ColorValue("disabledColor", s.colors.disabledColor);
        f.ComponentRef<Graphic>("targetGraphic", [&s](Graphic* g) { s.targetGraphic = g; });
    };
    // readSelectable is captured by copy because the registered reader is used long after this
    // function has returned, when a reference to the local lambda would dangle.
    R::Register<Button>("Button", [readSelectable](Button& b, FieldReader& f) {
        readSelectable(b, f);
        // Passes the button's own event by reference; the resolvers add the listeners to it once
        // the target objects exist.
        f.Click("onClick", b.onClick);
    });
    R::Register<ScrollRect>("ScrollRect", [](ScrollRect& s, FieldReader& f) {
        // content and viewport often name children, and Build makes those after the components of
        // their parent. The references can therefore be filled in only when the tree is complete.
        f.ComponentRef<RectTransform>("content", [&s](RectTransform* r) { s.content = r; });
        f.ComponentRef<RectTransform>("viewport", [&s](RectTransform* r) { s.viewport = r; });
        s.horizontal = f.Bool("horizontal", s.horizontal);
        s.vertical = f.Bool("vertical", s.vertical);
        s.movementType = f.EnumValue<ScrollRect::MovementType>(
            "movementType", {"unrestricted", "elastic", "clamped"}, s.movementType);
        s.inertia = f.Bool("inertia", s.inertia);
        s.decelerationRate = f.Float("decelerationRate", s.decelerationRate);
        s.scrollSensitivity = f.Float("scrollSensitivity", s.scrollSensitivity);
    });
}

}  // namespace
}  // namespace engine
