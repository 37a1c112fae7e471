/*
 * Turns a JSON description into a Template and, on request, into a tree of GameObjects. FromText
 * parses text and hands the result to FromJson, which records line numbers and runs Validate over
 * the whole tree, so Build can read members without checking their types again. InstantiateOrThrow
 * has Build create the objects in a held-back state while TemplateShared collects resolvers,
 * warnings and the staged objects. Then it runs the resolvers, attaches the tree to its parent,
 * releases the objects and activates them, in that order.
 */
#include "engine/resources/Template.h"

#include <deque>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/TemplateInternals.h"
#include "json/JsonPath.h"
#include "json/JsonReader.h"

namespace engine {

using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

using detail::Reg;

namespace {
// Callers have checked that the node is a number.
float ToFloat(const JsonNode& n) {
    return Kesto::Util::JsonPath::objectToFloat(n, 0);
}
}  // namespace

namespace {
// Deeper than any authored tree (screens nest about ten levels); a limit so
// a hostile file cannot exhaust the stack of the recursive build.
constexpr int kMaxNesting = 64;

// Validate rejects a key that is not listed here, so a new object member needs an entry here as
// well as code in Build.
const std::set<std::string> kObjectKeys = {"kind",   "name",       "tag",      "layer",
                                           "active", "position",   "rotation", "scale",
                                           "rect",   "components", "children", "template"};
const std::set<std::string> kRectKeys = {"anchorMin", "anchorMax", "anchor",
                                         "pivot",     "sizeDelta", "anchoredPosition"};

// Pre-order, without recursion: a hostile file may nest very deep.
void WalkObjects(const JsonNode& root, std::vector<const JsonValue*>& out) {
    // The stack holds raw pointers, so the root must stay alive during the walk and for as long as
    // the output is used.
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
            // Pushed in reverse so that members are popped in file order. For {"a": X, "b": Y}, Y
            // is pushed first and X comes out first. FromJson pairs the result with the line list
            // by index, so the order matters.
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

// Gives 0 for a node without a recorded line. The keys are node addresses, which root_ keeps
// alive.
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
    t->Validate(t->root_, 0);
    JsonNode name = t->root_->asObject().get("name");
    t->rootName_ = name && name->isString() ? name->asString() : "";
    return t;
}

std::shared_ptr<Template> Template::FromText(std::string_view text, std::string sourceName) {
    JsonNode root;
    // Parse errors become TemplateError, so callers handle a single type for malformed text and
    // for a malformed template.
    try {
        root = Kesto::Util::ParseJson(text, sourceName);
    } catch (const Kesto::Util::JsonParseError& e) {
        throw TemplateError(e.what());
    }
    auto t = FromJson(root, JsonObjectLines(text), sourceName);
    if (t->rootName_.empty()) {
        t->rootName_ = sourceName;
    }
    return t;
}

// Throws at the first problem found. The node must be a non-null object, which FromJson ensures
// for the root and the loop over children for the rest. The root has depth 0, so depth 64 still
// passes and 65 fails.
void Template::Validate(const JsonNode& node, int depth) const {
    if (depth > kMaxNesting)
        Fail(node, "objects nest too deep");
    const auto& obj = node->asObject();
    // An absent key and a null value both pass. The ok argument is computed before the call, so
    // each caller has to test for null itself.
    auto need = [&](const char* key, bool ok, const char* what) {
        if (obj.hasKey(key) && obj.get(key) && !ok)
            Fail(node, std::string("\"") + key + "\" must be " + what);
    };
    // Accepts an array of lo to hi elements, all of them numbers; null fails. With (3, 3) only
    // three numbers pass, with (2, 3) two or three.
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
    // The kind decides which accessor may be used for an integer. 0 and 31 pass; -1, 32 and 1.5
    // fail.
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
            // anchoredPosition may carry a third number: [10, 20, 0] passes there but fails for
            // "pivot". Unlike the object's own members, a null value in "rect" is an error.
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
            // Build looks the factory up with at(), relying on this check. A component type must
            // therefore be registered before a template that uses it is loaded.
            if (!TemplateRegistry::IsRegistered(type->asString())) {
                Fail(c, "unknown component type \"" + type->asString() + "\"");
            }
            // The component's other fields are not checked here, since their meaning belongs to
            // the registered reader. Build warns about those left unread.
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
            // A "template" member has only been checked to be text. Whether it can be loaded, or
            // leads back to itself, shows when Build follows it.
            Validate(c, depth + 1);
        }
    }
}

namespace {
// A non-null node must hold at least three numbers, as Validate ensures for position, rotation and
// scale.
Vector3 Vec3Of(const JsonNode& n, Vector3 def) {
    if (!n)
        return def;
    const auto& a = n->asArray();
    return {ToFloat(a[0]), ToFloat(a[1]), ToFloat(a[2])};
}
}  // namespace

// Creates the object for one node, or builds the template it names, then applies the node's
// members, its components and its children. ctx belongs to the template whose JSON is being read,
// while ctx.shared is common to the whole instantiation.
GameObject* Template::Build(FieldReader::Context& ctx, const JsonNode& node, Transform* parent,
                            int depth) const {
    const auto& obj = node->asObject();
    GameObject* go = nullptr;
    if (JsonNode nested = obj.get("template")) {
        auto t = Resources::Load<Template>(nested->asString());
        if (!t)
            Fail(node, "template \"" + nested->asString() + "\" not found or not a template");
        // The active set holds the templates being built at this moment. If A nests B and B nests
        // A, the set is {A, B} when A comes up again, and the build stops. Depth keeps counting
        // across nested templates, so it bounds the recursion too.
        if (ctx.shared->active.count(t.get()) || depth > kMaxNesting) {
            Fail(node, "template \"" + nested->asString() + "\" contains itself");
        }
        ctx.shared->active.insert(t.get());
        // The nested template resolves its own references from its own root.
        ctx.shared->contexts.push_back(FieldReader::Context{t.get(), nullptr, ctx.shared});
        // The contexts are in a deque because deeper nesting appends more of them while this
        // reference is in use; a vector could move its elements. The erase afterwards lets two
        // siblings use the same template.
        go = t->Build(ctx.shared->contexts.back(), t->root_, parent, depth + 1);
        ctx.shared->active.erase(t.get());
    } else {
        // An explicit name wins, then the template's own name for its root node, then a fixed
        // default.
        std::string name = obj.get("name") ? obj.get("name")->asString()
                           : node.get() == root_.get() && !rootName_.empty()
                               ? rootName_
                               : std::string("GameObject");
        go = GameObject::Create(name);
        // Held back until InstantiateOrThrow has set every field and reference. The staged list is
        // how it finds the objects to release, including those of nested templates.
        go->staging_ = true;
        go->activeInHierarchy_ = false;
        ctx.shared->staged.push_back(go);
        if (parent != nullptr) {
            go->transform().SetParent(parent, false);
            go->SetLayer(parent->gameObject().layer());
        }
    }
    // The first object finished in a context is its root. If the root node names another template,
    // that is the object the nested build returned.
    if (ctx.root == nullptr) {
        ctx.root = go;
    }
    // From here on, the members also override what a nested template has set. Absent members leave
    // its values alone.
    if (JsonNode n = obj.get("name"))
        go->SetName(n->asString());
    if (JsonNode n = obj.get("tag"))
        go->SetTag(n->asString());
    if (JsonNode r = obj.get("rect")) {
        go->MakeRectTransform();
        // Replaces the layer taken from the parent, unless the node gives its own, which is
        // applied next.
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
    // The rect comes after the position, and the reader is told whether there was one.
    if (JsonNode r = obj.get("rect")) {
        if (const auto& read = Reg().readRect) {
            read(*go, r, obj.get("position") != nullptr);
        }
    }
    // Sets the flag alone; activation waits for RefreshActive at the end of InstantiateOrThrow.
    if (JsonNode n = obj.get("active"))
        go->activeSelf_ = n->asBool();
    if (JsonNode cs = obj.get("components")) {
        for (const JsonNode& c : cs->asArray()) {
            const auto& co = c->asObject();
            std::string type = co.get("type")->asString();
            FieldReader reader(ctx, *go, c, LineOf(c));
            // These two are handled here and not by the component's reader. Unmarked, they would
            // be reported as unused fields.
            reader.fields_.MarkRead("type");
            reader.fields_.MarkRead("enabled");
            auto factory = Reg().factories.at(type);
            engine::Component* made = factory(*go, reader);
            if (JsonNode en = co.get("enabled")) {
                // The factory may return null, and the cast then gives null as well. A component
                // that is not a Behaviour ignores "enabled".
                if (auto* b = dynamic_cast<Behaviour*>(made))
                    b->SetEnabled(en->asBool());
            }
            // A misspelt "szie" on a BoxCollider ends up here as a warning and does not fail the
            // build. A reader with allUsed_ set reports nothing.
            for (const std::string& key :
                 reader.allUsed_ ? std::vector<std::string>() : reader.fields_.Unread()) {
                ctx.shared->warnings.push_back(reader.where() + ": field \"" + key + "\" of " +
                                               type + " is not used");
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

GameObject* Template::InstantiateOrThrow(Transform* parent) const {
    TemplateShared shared;
    FieldReader::Context ctx{this, nullptr, &shared};
    shared.active.insert(this);
    GameObject* root = nullptr;
    try {
        // Built without the parent, so a failing build leaves the target scene tree untouched.
        // Resolvers wait for the whole tree because a component may refer to objects built after
        // it.
        root = Build(ctx, root_, nullptr, 0);
        // Resolvers may add none; the list only grows while building.
        for (size_t i = 0; i < shared.resolvers.size(); ++i) {
            shared.resolvers[i]();
        }
    } catch (...) {
        // Nothing of a failed instance stays; no lifecycle call ran on it.
        if (root == nullptr) {
            // When Build itself threw, its result was never assigned, but the context already
            // knows the partial tree's root.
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
        // Attached before activation, so that the objects wake up in their final place.
        root->transform().SetParent(parent, false);
    }
    // All objects are released before the first is activated, so none is still held back when
    // RefreshActive runs.
    for (GameObject* go : shared.staged) {
        go->staging_ = false;
    }
    // Now the lifecycle runs, parents first.
    root->activeInHierarchy_ = false;
    root->RefreshActive();
    return root;
}

GameObject* Template::Instantiate(Transform* parent) const {
    try {
        // Exceptions from component readers and resolvers end up here too, provided they derive
        // from std::exception; others pass through.
        return InstantiateOrThrow(parent);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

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
                 if (t->rootName_.empty()) {
                     // "Prefabs/Knob" has its slash at index 7, so the root is named "Knob". A
                     // path without a slash is used whole.
                     size_t slash = ctx.path.rfind('/');
                     t->rootName_ =
                         slash == std::string::npos ? ctx.path : ctx.path.substr(slash + 1);
                 }
                 return t;
             } catch (const TemplateError& e) {
                 // Translated so that the resource loader meets its own error type.
                 throw ResourceError(e.what());
             }
         }});
}

}  // namespace engine
