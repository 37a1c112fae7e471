/*
 * Turns a room's JSON record into a tree of live objects. The constructor loads the catalogue of
 * thing kinds, which CreateTing consults for every record. CreateRoom hands the root record to
 * CreateTing, which makes the object, adds its behaviours, places and colours it, and recurses
 * through CreateChildren, filling one shared table from uid to thing. Views, decor and lighting
 * are set once that tree stands. LoadRoomDictionary can supply the record beforehand, and
 * UnbuiltThings compares record and table afterwards.
 */
#include "room/RoomScript.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "generator/Generater2.h"
#include "generator/ThingInfo.h"
#include "json/JsonAccess.h"
#include "json/JsonPath.h"
#include "json/JsonReader.h"
#include "room/ClickPassThrough.h"
#include "room/ColourMark.h"
#include "room/ExitView.h"
#include "room/FirstView.h"
#include "room/FocusableScript.h"
#include "room/GetableScript.h"
#include "room/HintTarget.h"
#include "room/ItemFrame.h"
#include "room/ItemViews.h"
#include "room/LockScript.h"
#include "room/OpenableScript.h"
#include "room/RoomDecor.h"
#include "room/RoomGame.h"
#include "room/ThingScript.h"
#include "room/TriggerEvent.h"

using engine::GameObject;
using engine::Log;
using engine::Vector3;
using Kesto::Util::HasMember;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;
using Kesto::Util::Member;
using Kesto::Util::MemberTextOrInteger;

namespace {

constexpr const char* kMasterPath = "Data/masterJson";

// The colour of the last material of the object's renderer, if it has one.
std::optional<engine::Color> LastMaterialColor(const GameObject* obj) {
    if (obj == nullptr) {
        return std::nullopt;
    }
    const auto* r = obj->GetComponent<engine::Renderer>();
    if (r == nullptr || r->materials.empty() || r->materials.back() == nullptr) {
        return std::nullopt;
    }
    return r->materials.back()->color();
}

// Thing templates stay loaded from one room to the next of an engine: every
// room uses most of them, and reading them again would cost most of a
// room's build.
std::map<std::string, std::shared_ptr<engine::Template>>& KeptTemplates() {
    static std::map<std::string, std::shared_ptr<engine::Template>> kept;
    return kept;
}
// Nothing reads this flag; its initialiser is there to register the callback that empties the kept
// templates.
[[maybe_unused]] const bool kTemplatesScopedToTheEngine =
    engine::EngineScopedState::Register([] { KeptTemplates().clear(); });

std::shared_ptr<engine::Template> ThingTemplate(const std::string& shape) {
    std::map<std::string, std::shared_ptr<engine::Template>>& kept = KeptTemplates();
    const std::string path = "Prefabs/" + shape;
    auto it = kept.find(path);
    if (it != kept.end()) {
        return it->second;
    }
    auto t = engine::Resources::Load<engine::Template>(path);
    // A failed load is not kept, so a missing template is looked up again at the next request and
    // MakeObject logs it for each thing concerned.
    if (t) {
        kept.emplace(path, t);
    }
    return t;
}

}  // namespace

RoomScript::RoomScript() {
    const std::string text = LoadJson(kMasterPath);
    if (text.empty()) {
        Log::Error(std::string("RoomScript: the catalogue ") + kMasterPath + " is missing");
        return;
    }
    catalogueLoaded_ = Generater2::LoadMaster(text, kMasterPath);
    if (!catalogueLoaded_) {
        // The generator's own log may go nowhere (headless runs keep only
        // warnings and errors): the reason must reach the error log.
        Log::Error("RoomScript: " + Generater2::LastError());
    }
}

std::string RoomScript::LoadJson(std::string_view path) {
    auto asset = engine::Resources::Load<engine::TextAsset>(path);
    // A missing asset and an empty one both give the empty string; the callers here treat either
    // as a failure.
    return asset ? asset->text() : std::string();
}

JsonNode RoomScript::LoadRoomDictionary(const std::string& where, std::string* error) {
    namespace fs = std::filesystem;
    // Every failure leaves through here: the caller gets null and, if it passed `error`, a
    // sentence with the reason. On success `*error` is left untouched.
    auto fail = [&](const std::string& why) -> JsonNode {
        if (error) {
            *error = "the room " + where + " " + why;
        }
        return nullptr;
    };
    std::string text;
    std::error_code ec;
    const fs::file_status st = fs::status(where, ec);
    // Something that exists on disk under this name wins over a resource of the same name. The
    // error_code overloads are used because this part lies outside the try block below.
    if (fs::exists(st)) {
        if (!fs::is_regular_file(st)) {
            return fail("is not a file");
        }
        const uintmax_t bytes = fs::file_size(where, ec);
        // On failure file_size returns the largest uintmax_t, which would also look too large, so
        // `ec` decides which message is given. A file of exactly the limit is accepted.
        if (ec || bytes > kMaxRoomFileBytes) {
            return fail(ec ? "cannot be read: " + ec.message()
                           : "is larger than " + std::to_string(kMaxRoomFileBytes >> 20) + " MiB");
        }
        std::ifstream in(where, std::ios::binary);
        if (!in) {
            return fail("cannot be read");
        }
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
        if (text.empty()) {
            return fail("is empty");
        }
    } else {
        // Not a file: a resource path, unless it cannot be one.
        const fs::path p(where);
        // An extension marks the text as a file name: "rooms/a.json" that does not exist is
        // reported as a missing file, while "rooms/a" is tried as a resource.
        if (where.empty() || p.is_absolute() || p.has_extension() ||
            where.find("..") != std::string::npos || where.find('\\') != std::string::npos) {
            return fail("cannot be read: no such file");
        }
        text = LoadJson(where);
        if (text.empty()) {
            return fail("is neither a file nor a text resource under the assets folder");
        }
    }
    // A parser exception, a null result and JSON whose top level is not an object all become a
    // reason for the caller; no exception derived from std::exception leaves this block.
    try {
        JsonNode room = Kesto::Util::ParseJson(text, where);
        if (room == nullptr || !room->isObject()) {
            return fail("is not a room dictionary (no JSON object)");
        }
        return room;
    } catch (const std::exception& e) {
        return fail(std::string("is not readable JSON: ") + e.what());
    }
}

Vector3 RoomScript::GetVector3(const JsonNode& list) {
    // Components without a number stay 0: [1, 2] gives (1, 2, 0), and a value that is not a list
    // gives the zero vector.
    Vector3 v{0, 0, 0};
    if (list == nullptr || !list->isArray()) {
        return v;
    }
    const auto& a = list->asArray();
    if (a.size() > 3) {
        Log::Error("RoomScript: a vector of " + std::to_string(a.size()) +
                   " numbers; the first three are used");
    }
    for (size_t i = 0; i < 3 && i < a.size(); ++i) {
        v[static_cast<int>(i)] = JsonPath::objectToFloat(a[i], 0);
    }
    return v;
}

std::shared_ptr<engine::Material> RoomScript::GetColor(const std::string& color) {
    // "Red" loads "Materials/RedMaterial". A failed load is cached as null too, so the material is
    // sought once per name, but the error is logged at each request.
    auto it = name2Material.find(color);
    if (it == name2Material.end()) {
        it = name2Material
                 .emplace(color, engine::Resources::Load<engine::Material>("Materials/" + color +
                                                                           "Material"))
                 .first;
    }
    if (!it->second) {
        Log::Error("Unknown Color:" + color);
    }
    return it->second;
}

std::shared_ptr<engine::Font> RoomScript::GetCustomFont(const std::string& fontName) {
    if (fontName != "Pict") {
        Log::Error("Unknown Font:" + fontName);
        return nullptr;
    }
    // Loaded at first use; after a failed load the pointer is still null, so the next request
    // tries again.
    if (!pictFont) {
        pictFont = engine::Resources::Load<engine::Font>("Fonts/markfont");
    }
    return pictFont;
}

void RoomScript::SetColor(GameObject* obj, const std::shared_ptr<engine::Material>& mat) {
    if (obj == nullptr) {
        return;
    }
    for (engine::Renderer* r : obj->GetComponents<engine::Renderer>()) {
        for (auto& slot : r->materials) {
            // Slots with another material name keep it, so a template can mix fixed materials with
            // ones that take the record's colour.
            if (slot != nullptr && slot->name().starts_with("DefaultMaterial")) {
                slot = mat;
            }
        }
    }
    // Goes down through whatever hangs below at the time of the call, which is why CreateTing
    // colours an object before building the children its record lists.
    for (engine::Transform* child : obj->transform().children()) {
        SetColor(&child->gameObject(), mat);
    }
}

UidTable RoomScript::CreateRoom(const JsonNode& roomDic) {
    engine::Resources::UnloadUnusedAssets();
    UidTable table;
    ThingScript* root = CreateTing(nullptr, nullptr, roomDic, false, table);
    if (root != nullptr && roomParent != nullptr) {
        // With false the root keeps its local placement and moves into the parent's frame, unlike
        // the "Under" case in Place, which keeps the world placement.
        root->transform().SetParent(roomParent, false);
    }
    // The room's settings are read from the thing registered as uid 0. Without such an entry the
    // record is null and the fallbacks apply: decor seed 0, ambient and intensity 0.5.
    const auto rootEntry = table.find(0);
    const JsonNode rootDic = rootEntry != table.end() ? rootEntry->second->raw : nullptr;
    if (root != nullptr) {
        // These take the finished tree, so they come after CreateTing has returned with the
        // children built.
        FitLockViews(root->gameObject());
        FitItemViews(root->gameObject());
        FitExitView(root->gameObject());
        // A room file from before "Decor" was written keeps its seed's look.
        DressRoom(root->gameObject(),
                  JsonPath::getInt(rootDic, "Decor", JsonPath::getInt(rootDic, "Seed", 0)));
        FocusableScript::crntDir = FirstViewDirection(root->gameObject());
    }
    const float ambient = JsonPath::getFloat(rootDic, "Ambient", 0.5f);
    const float intensity = JsonPath::getFloat(rootDic, "Intensity", 0.5f);
    auto& rs = engine::Engine::current().renderSettings;
    // The intensity is fixed at 1 so that "Ambient" acts through the colour alone: 0.5 scales
    // white to half. Reflections follow the same number.
    rs.ambientIntensity = 1;
    rs.ambientLight = engine::Math::ScaleColor(engine::Color{1, 1, 1, 1}, ambient);
    rs.reflectionIntensity = ambient;
    if (root != nullptr) {
        // A room without a "Light" child is still valid; its "Intensity" then has no effect.
        if (engine::Transform* light = root->transform().Find("Light")) {
            if (auto* l = light->gameObject().GetComponent<engine::Light>()) {
                l->intensity = intensity;
            }
        }
    }
    return table;
}

std::string RoomScript::UnbuiltThings(const JsonNode& roomDic, const UidTable& table) {
    std::vector<std::string> missing;
    size_t count = 0;
    // Follows the same three lists as CreateChildren, so a record that failed to build is reported
    // together with the numbered records below it, which were not built either. The depth limit
    // bounds the recursion.
    std::function<void(const JsonNode&, int)> walk = [&](const JsonNode& dic, int depth) {
        if (dic == nullptr || !dic->isObject() || depth > 256) {
            return;
        }
        // A record without a uid cannot be looked up in the table, so it is not counted, but its
        // children are still visited.
        if (HasMember(dic, "Uid")) {
            const int64_t uid = JsonPath::getLong(dic, "Uid", -1);
            // The uid is read as 64 bits and range-checked before the cast below; otherwise an
            // oversized number could wrap to the uid of some other thing and pass as built.
            const bool refused = uid < 0 || uid > kMaxUid;
            if (refused || table.find(static_cast<int32_t>(uid)) == table.end()) {
                // Counts every miss but describes the first five: with seven misses the text says
                // 7 things, names five and ends the list with ", ...".
                if (++count <= 5) {
                    const std::string kind = MemberTextOrInteger(dic, "Thing");
                    missing.push_back((kind.empty() ? "a record without \"Thing\"" : kind) +
                                      " (uid " + MemberTextOrInteger(dic, "Uid") +
                                      (refused ? ", out of range" : "") + ")");
                }
            }
        }
        for (const char* key : {"Parts", "Entrys", "Locks"}) {
            const JsonNode& list = Member(dic, key);
            if (list != nullptr && list->isArray()) {
                for (const JsonNode& child : list->asArray()) {
                    walk(child, depth + 1);
                }
            }
        }
    };
    walk(roomDic, 0);
    // The empty string tells the caller that every numbered record has its thing.
    if (count == 0) {
        return "";
    }
    std::string text = std::to_string(count) + (count == 1 ? " thing" : " things") +
                       " the room needs could not be built or numbered: ";
    for (size_t i = 0; i < missing.size(); ++i) {
        text += (i > 0 ? ", " : "") + missing[i];
    }
    return text + (count > missing.size() ? ", ..." : "") + " (see the errors above)";
}

// ---- one thing of the room, step by step ----

ThingScript* RoomScript::CreateTing(GameObject* parent, const JsonNode& parentdic,
                                    const JsonNode& dic, bool isParts, UidTable& uiddb) {
    // A record without a text "Thing" is skipped silently; an unknown kind or a missing template
    // is logged. In each case null is returned, the record's children are not built, and the
    // callers carry on with the rest.
    const JsonNode& thingName = Member(dic, "Thing");
    if (thingName == nullptr || !thingName->isString()) {
        return nullptr;
    }
    const std::string name = thingName->asString();
    const auto info = Generater2::GetThing(name);
    if (info == nullptr) {
        Log::Error("Not found thing kind : " + name);
        return nullptr;
    }
    GameObject* obj = MakeObject(parent, dic, *info);
    if (obj == nullptr) {
        return nullptr;
    }
    ThingScript* thing = AddThing(*obj, dic, info, isParts);
    // Must follow AddThing, because the lock is tied to the openable which that step attaches.
    if (info->unlocks) {
        AddLock(*thing, dic);
    }
    // Placement and colour come before the children: they are placed in this object's frame, and a
    // card among them reads this object's final colour to choose its text colour.
    Place(*obj, parent, dic);
    Colour(*obj, parent, parentdic, dic);
    if (HasMember(dic, "Name")) {
        obj->SetName(MemberTextOrInteger(dic, "Name"));
    }
    // Children register their uids before this thing does. If a uid occurs twice the later writer
    // stays in the table, so a thing replaces a descendant with the same number.
    CreateChildren(*thing, dic, uiddb);
    if (HasMember(dic, "Uid") && thing->uid >= 0) {
        uiddb[thing->uid] = thing;
    }
    // Sent last, when the object has its name, its children and its table entry. For the root this
    // is still before CreateRoom attaches it to roomParent.
    if (HasMember(dic, "Event")) {
        RoomGame::Get().GameEvent(obj, MemberTextOrInteger(dic, "Event"));
    }
    return thing;
}

// The object of the kind's template ("Shape"); a card's face shows its text
// in a colour that reads on what it lies on. Null when the template is
// missing.
GameObject* RoomScript::MakeObject(GameObject* parent, const JsonNode& dic,
                                   const Generater2::ThingInfo& info) {
    const std::string& name = info.name;
    // The record's own "Shape" comes first, then the catalogue's, and failing both the kind's name
    // serves as the template name.
    const std::string shape = HasMember(dic, "Shape")
                                  ? MemberTextOrInteger(dic, "Shape")
                                  : JsonPath::getString(info.raw, "Shape", name);
    engine::Transform* parentTransform = parent != nullptr ? &parent->transform() : nullptr;
    GameObject* obj = nullptr;
    if (shape == "None") {
        // An empty object: it draws nothing itself but can carry behaviours and children.
        obj = GameObject::Create(name, parentTransform);
    } else if (shape == "String" || shape == "Picture") {
        // The face hangs below an empty holder, so a missing face template is logged and the thing
        // still exists, whereas a missing template in the last branch yields no thing. Without
        // "String" the holder stays empty.
        obj = GameObject::Create(name, parentTransform);
        if (HasMember(dic, "String")) {
            auto card = ThingTemplate(shape);
            GameObject* face = card ? card->Instantiate(&obj->transform()) : nullptr;
            if (face == nullptr) {
                Log::Error("Not found thing : " + shape + ":" + name);
            } else if (auto* text = obj->GetComponentInChildren<engine::Text>()) {
                text->text = MemberTextOrInteger(dic, "String");
                const auto under = LastMaterialColor(parent);
                // The mean of the three channels decides: a parent of (0.2, 0.4, 0.6) averages 0.4
                // and gets white text, one of (0.9, 0.9, 0.3) averages 0.7 and gets black. With no
                // material to read, the text is black.
                const bool dark = under && (under->r + under->g + under->b) / 3 <= 0.5f;
                text->color = dark ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 1};
            }
        }
    } else {
        auto t = ThingTemplate(shape);
        obj = t ? t->Instantiate(parentTransform) : nullptr;
        if (obj == nullptr) {
            Log::Error("Not found thing : " + shape + ":" + name);
            return nullptr;
        }
    }
    obj->SetName(name);
    return obj;
}

// The thing and what its kind can do: be looked at, opened, taken.
ThingScript* RoomScript::AddThing(GameObject& obj, const JsonNode& dic,
                                  const std::shared_ptr<const Generater2::ThingInfo>& info,
                                  bool isParts) {
    auto* thing = obj.AddComponent<ThingScript>();
    thing->info = info;
    thing->raw = dic;
    thing->isParts = isParts;
    thing->uid = JsonPath::getInt(dic, "Uid", -1);
    // Checked through the 64-bit reading, since the int above cannot show that a number was too
    // large. A refused uid becomes -1, which CreateTing does not enter in the table; the thing
    // itself is still built.
    if (HasMember(dic, "Uid") &&
        (JsonPath::getLong(dic, "Uid", -1) < 0 || JsonPath::getLong(dic, "Uid", -1) > kMaxUid)) {
        Log::Error("RoomScript: " + info->name + ": \"Uid\" " + MemberTextOrInteger(dic, "Uid") +
                   " is not a uid from 0 to " + std::to_string(kMaxUid) + "; the thing has none");
        thing->uid = -1;
    }
    thing->group = JsonPath::getInt(dic, "Group", 0);
    thing->outside = JsonPath::getBool(dic, "Outside", false);
    if (info->focus) {
        auto* f = obj.AddComponent<FocusableScript>();
        f->thing = thing;
        f->CenterOffset = info->focus->center;
        f->FocusLength = info->focus->length;
        f->FocusHeight = info->focus->height;
        f->EventType = info->focus->eventType();
        thing->focus = f;
    }
    if (info->openable) {
        auto* o = obj.AddComponent<OpenableScript>();
        o->thing = thing;
        // Points into the kind's shared ThingInfo rather than to a copy, so it is valid only as
        // long as that record lives; the same holds for `getable` below.
        o->openable = &*info->openable;
        thing->openable = o;
    }
    if (info->getable) {
        auto* g = obj.AddComponent<GetableScript>();
        g->thing = thing;
        g->getable = &*info->getable;
        thing->getable = g;
    }
    return thing;
}

// The thing's own lock, which holds its own door or lid shut.
void RoomScript::AddLock(ThingScript& thing, const JsonNode& dic) {
    // Lets LockScript look up colours by name without knowing this class; an unknown colour comes
    // back as no value, after GetColor has logged it.
    auto colour = [this](const std::string& name) -> std::optional<engine::Color> {
        const auto mat = GetColor(name);
        return mat ? std::optional(mat->color()) : std::nullopt;
    };
    const auto font =
        HasMember(dic, "Font") ? GetCustomFont(MemberTextOrInteger(dic, "Font")) : nullptr;
    LockScript* lock = LockScript::SetUp(thing.gameObject(), dic, thing.uid, colour, font);
    thing.locks = lock;
    // Linked both ways: the openable lists the lock that holds it, and the lock knows what it
    // holds. A thing that cannot open still gets its lock, with no target set here.
    if (thing.openable != nullptr) {
        thing.openable->AddLock(lock);
        lock->target = thing.openable;
    }
}

// Position, rotation and scale in the parent's frame; "Under" things hang
// from the parent's parent, where they stay when the parent moves.
void RoomScript::Place(GameObject& obj, GameObject* parent, const JsonNode& dic) {
    engine::Transform& tr = obj.transform();
    tr.SetLocalPosition(HasMember(dic, "Pos") ? GetVector3(Member(dic, "Pos")) : Vector3{0, 0, 0});
    tr.SetLocalRotation(HasMember(dic, "Rot") ? engine::Math::Euler(GetVector3(Member(dic, "Rot")))
                                              : engine::Math::Identity());
    tr.SetLocalScale(HasMember(dic, "Scl") ? GetVector3(Member(dic, "Scl")) : Vector3{1, 1, 1});
    // Done after the local values are set, and with the world placement kept, so "Pos" still
    // counts from the parent. With an unturned, unscaled parent at (1, 0, 0), a "Pos" of (0, 0, 2)
    // ends as (1, 0, 2) in the grandparent's frame. The presence of "Under" counts, not its value.
    if (parent != nullptr && HasMember(dic, "Under")) {
        tr.SetParent(parent->transform().parent(), true);
    }
}

// The record's colour, or else its parent's; the colours of a colour code's
// key carry shape marks.
void RoomScript::Colour(GameObject& obj, GameObject* parent, const JsonNode& parentdic,
                        const JsonNode& dic) {
    const bool own = HasMember(dic, "Color");
    // Inheritance looks one record up: if the parent's record has no "Color" of its own, the
    // grandparent's is not consulted and the template's materials stay.
    const bool inherited = !own && parent != nullptr && HasMember(parentdic, "Color");
    if (!own && !inherited) {
        return;
    }
    const auto material = GetColor(MemberTextOrInteger(own ? dic : parentdic, "Color"));
    SetColor(&obj, material);
    // Marks are for children that state their own colour below a kind with colour hints; an
    // inherited colour leaves `key` null and gets none.
    const auto key = parent != nullptr && own
                         ? Generater2::GetThing(JsonPath::getString(parentdic, "Thing", ""))
                         : nullptr;
    if (key != nullptr && key->colorHints() > 0) {
        ColourMark::MarkPart(obj, material.get());
    }
}

// Fixed parts, the things it holds (shown and hidden as it opens) and the
// locks that keep it shut.
void RoomScript::CreateChildren(ThingScript& thing, const JsonNode& dic, UidTable& uiddb) {
    GameObject* obj = &thing.gameObject();
    auto eachChild = [&](std::string_view key, auto&& fn) {
        const JsonNode& list = Member(dic, key);
        if (list == nullptr || !list->isArray()) {
            return;
        }
        // A copy: building a child never edits the record, but the list
        // node is shared with the caller's tree.
        const auto children = list->asArray();
        for (const JsonNode& child : children) {
            fn(child);
        }
    };
    // Parts are not registered as dependencies, so opening and closing the thing does not show or
    // hide them.
    eachChild("Parts", [&](const JsonNode& child) { CreateTing(obj, dic, child, true, uiddb); });
    eachChild("Entrys", [&](const JsonNode& child) {
        ThingScript* built = CreateTing(obj, dic, child, false, uiddb);
        // An entry flagged "Outside" is built like the others but left out of the dependencies, so
        // it stays visible while its holder is shut.
        if (thing.openable != nullptr && built != nullptr && !built->outside) {
            thing.openable->AddDependency(built);
        }
    });
    eachChild("Locks", [&](const JsonNode& child) {
        ThingScript* built = CreateTing(obj, dic, child, true, uiddb);
        // A listed thing that can itself open keeps its lock to itself: AddLock has already aimed
        // that lock at the thing's own door, and linking it here would redirect it to this one.
        if (thing.openable != nullptr && built != nullptr && built->locks != nullptr &&
            built->openable == nullptr) {
            thing.openable->AddLock(built->locks);
            built->locks->target = thing.openable;
        }
    });
}

void RegisterRoomTypes() {
    // Makes repeated calls harmless: the types are registered on the first call only.
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    RegisterColourMark();
    using R = engine::TemplateRegistry;
    R::Register<LockScript>("LockScript", [](LockScript& l, engine::FieldReader& f) {
        // Fields absent from the template keep the component's defaults. "Type" needs the explicit
        // test because its text goes through a conversion with no default to fall back on.
        if (f.Has("Type")) {
            l.Type = LockScript::TypeFromName(f.String("Type"));
        }
        l.UnlockCode = f.String("UnlockCode", l.UnlockCode);
        l.Slot = f.String("Slot", l.Slot);
        l.CodeSet = f.String("CodeSet", l.CodeSet);
        l.Uid = f.Int("Uid", l.Uid);
    });
    R::Register<Kesto::TriggerEvent>("TriggerEvent");
    R::Register<ItemFrame>(
        "ItemFrame", [](ItemFrame& i, engine::FieldReader& f) { i.index = f.Int("index", 0); });
    R::Register<HintTarget>("HintTarget", [](HintTarget& h, engine::FieldReader& f) {
        h.TargetOffset = f.Vec3("TargetOffset", h.TargetOffset);
        h.rebind = f.Bool("rebind", h.rebind);
    });
    R::Register<ClickPassThrough>("ClickPassThrough");
}
