#include "RoomFixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "generator/Catalogue.h"
#include "generator/Generater2.h"
#include "generator/ThingInfo.h"
#include "json/JsonPath.h"
#include "json/JsonReader.h"
#include "ui/tween/TweenTemplates.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;

namespace room_test {

namespace {

std::string Num(float v) {
    return Kesto::Util::NumberText(v);
}

std::string Vec(Vector3 v) {
    return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]";
}

// An output stream does not create folders, so the parents are made first. A file that already
// exists is replaced.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A box of `size` standing on the origin's bottom rear edge, with a collider.
std::string Box(const std::string& name, Vector3 size, Vector3 at, const std::string& extra = "") {
    // The centre lies half a height up and half a depth forward: a box of size 1, 2, 0.4 at the
    // origin is centred on 0, 1, 0.2. `extra` lands after the components array, so text passed
    // there has to begin with a comma.
    const Vector3 c{at.x, at.y + size.y / 2, at.z + size.z / 2};
    return R"({"name": ")" + name + R"(", "position": )" + Vec(c) + R"(, "components": [
        {"type": "BoxCollider", "size": )" +
           Vec(size) + R"(},
        {"type": "MeshRenderer", "mesh": "box", "material": "Materials/DefaultMaterial"}]
        )" +
           extra + "}";
}

// The rect is 40 units wide and scaled by 0.001, which makes a label 0.04 across in the room.
std::string Label(const std::string& name, Vector3 at) {
    return R"({"name": ")" + name + R"(", "position": )" + Vec(at) +
           R"(, "scale": [0.001, 0.001, 0.001], "rect": {"sizeDelta": [40, 40]},
        "components": [{"type": "Text", "text": "", "fontSize": 30}]})";
}

std::string ColourCell(const std::string& name, Vector3 at) {
    return R"({"name": ")" + name + R"(", "position": )" + Vec(at) +
           R"(, "scale": [0.001, 0.001, 0.001], "rect": {"sizeDelta": [40, 40]},
        "components": [{"type": "Image"}]})";
}

// The inputs of a lock of `type` with `n` positions, laid out along the front.
std::string LockChildren(const std::string& type, int n, Vector3 size) {
    std::vector<std::string> kids;
    // The max keeps a lock with no positions from dividing by zero.
    const float step = size.x / static_cast<float>(std::max(n, 1));
    // Gives the middle of position i, counted from the left edge at -size.x / 2. A width of 0.3
    // with three positions has a step of 0.1 and centres at -0.1, 0 and 0.1.
    auto x = [&](int i) { return -size.x / 2 + step * (static_cast<float>(i) + 0.5f); };
    const Vector3 key{step * 0.8f, size.y * 0.3f, 0.01f};
    std::vector<std::string> display;
    for (int i = 0; i < n; ++i) {
        const std::string idx = std::to_string(i);
        // A slider position is two nodes, an empty "_slider" and a "_frame" box that carries the
        // collider. The other types get one "_button" box each.
        if (type == "Slider") {
            kids.push_back(R"({"name": "_slider)" + idx + R"(", "children": []})");
            kids.push_back(Box("_frame" + idx, key, {x(i), 0, size.z}));
        } else {
            kids.push_back(Box("_button" + idx, key, {x(i), 0, size.z}));
        }
        // Only these three types have a display. The cells float 0.002 in front of the face so
        // that they do not coincide with it.
        if (type == "Number" || type == "Code") {
            display.push_back(Label("_code" + idx, {x(i), size.y * 0.7f, size.z + 0.002f}));
        } else if (type == "Color") {
            display.push_back(ColourCell("_code" + idx, {x(i), size.y * 0.7f, size.z + 0.002f}));
        }
    }
    // Locks of these types with exactly four positions get one more box, a thin strip along the
    // top edge.
    if ((type == "Number" || type == "Code" || type == "Color") && n == 4) {
        kids.push_back(Box("_buttonx", {size.x, 0.01f, 0.01f}, {0, size.y, size.z}));
    }
    // Text and images need a canvas above them, so the cells are gathered under one "Display"
    // node. Types without cells get no such node.
    if (!display.empty()) {
        std::string d =
            R"({"name": "Display", "components": [{"type": "Canvas", "renderMode": "worldSpace"}],
            "rect": {"sizeDelta": [1, 1]}, "scale": [1, 1, 1], "children": [)";
        for (size_t i = 0; i < display.size(); ++i) {
            d += (i ? ", " : "") + display[i];
        }
        kids.push_back(d + "]}");
    }
    std::string out;
    for (size_t i = 0; i < kids.size(); ++i) {
        out += (i ? ", " : "") + kids[i];
    }
    return out;
}

// Judges by the first unlock key alone and matches it by prefix, so a key such as "Number3" gives
// "Number". An empty result means the kind is no lock, and "Item" means a lock without inputs of
// its own.
std::string LockType(const Generater2::ThingInfo& kind) {
    if (!kind.unlocks || kind.unlocks->empty()) {
        return "";
    }
    const std::string& key = kind.unlocks->front();
    for (const char* p : {"Number", "Code", "Color", "Slider", "Mark"}) {
        if (key.starts_with(p)) {
            return p;
        }
    }
    return "Item";
}

std::string KindTemplate(const std::string& shape, const Generater2::ThingInfo& kind) {
    // The room ignores the catalogue size. Its floor is 0.1 thick and centred at -0.05, so the
    // surface lies at height 0, where things stand.
    if (shape == "Room") {
        return R"({"name": "Room", "children": [
            {"name": "Floor", "position": [0, -0.05, 0], "components": [
                {"type": "BoxCollider", "size": [5, 0.1, 5]}]},
            {"name": "Light", "position": [0, 2.4, 0], "components": [
                {"type": "Light", "lightType": "point", "range": 8}]}]})";
    }
    Vector3 size = kind.size;
    if (size.x <= 0 || size.y <= 0 || size.z <= 0) {
        // A missing or zero dimension is raised to 0.02, as a flat collider would be hard to hit
        // with a tap.
        size = {std::max(size.x, 0.02f), std::max(size.y, 0.02f), std::max(size.z, 0.02f)};
    }
    Vector3 c{0, size.y / 2, size.z / 2};
    Vector3 box = size;
    // A drawer is touched by its front; what lies in it stays in view.
    if (kind.openable && kind.openable->position != Vector3(0, 0, 0)) {
        // The collider shrinks to a slab whose front stays flush with the thing: at a depth of 0.4
        // it runs from 0.38 to 0.40. A full box would catch the rays meant for the contents.
        box.z = 0.02f;
        c.z = size.z - 0.01f;
    }
    std::string children = R"({"name": "Shadow"})";
    const std::string type = LockType(kind);
    if (!type.empty() && type != "Item") {
        // A lock whose record gives no SlotNum gets three positions.
        const int n = static_cast<int>(JsonPath::getInt(kind.raw, "SlotNum", 3));
        children += ", " + LockChildren(type, n, size);
    }
    std::string tween;
    // Locks opened by an item get this tween too. It is written disabled and carries the "Unlock"
    // label, so it does not run by itself when the prefab is created.
    if (!type.empty()) {
        tween = R"(, {"type": "Tween", "tween": "scale", "from": [1, 1, 1], "to": [1.1, 1.1, 1.1],
            "label": "Unlock", "duration": 0.2, "enabled": false})";
    }
    return R"({"name": ")" + shape + R"(", "components": [
        {"type": "BoxCollider", "center": )" +
           Vec(c) + R"(, "size": )" + Vec(box) + R"(},
        {"type": "MeshRenderer", "mesh": "none", "material": "Materials/DefaultMaterial"})" +
           tween + R"(], "children": [)" + children + "]}";
}

// The face lies at 0.0045, just above the paper, whose unit box scaled to 0.004 and centred at
// 0.002 ends at 0.004. At 0.09 by 0.06 the canvas fits within the paper's 0.1 by 0.07.
std::string CardTemplate(const std::string& name) {
    return R"({"name": ")" + name + R"(", "children": [
        {"name": "Paper", "position": [0, 0.002, 0.035], "scale": [0.1, 0.004, 0.07], "components": [
            {"type": "BoxCollider"}, {"type": "MeshRenderer", "mesh": "box", "material": "Materials/WhiteMaterial"}]},
        {"name": "Face", "position": [0, 0.0045, 0.035], "rotation": [90, 0, 0], "scale": [0.001, 0.001, 0.001],
         "rect": {"sizeDelta": [90, 60]}, "components": [{"type": "Canvas", "renderMode": "worldSpace"}],
         "children": [{"name": "Text", "rect": {"sizeDelta": [90, 60]},
                       "components": [{"type": "Text", "text": "", "fontSize": 24}]}]}]})";
}

void Build(const fs::path& root) {
    const fs::path master = fs::path(KESTO_ASSETS_DIR) / "Data/masterJson.json";
    fs::create_directories(root / "Data");
    fs::copy_file(master, root / "Data/masterJson.json", fs::copy_options::overwrite_existing);
    Generater2::SetLogSink([](const std::string&) {});
    // Without the catalogue there are no kinds to make prefabs for, so the failure is reported to
    // the running test and the rest is left out.
    if (!Generater2::LoadMasterFile(master.string())) {
        ADD_FAILURE() << Generater2::LastError();
        return;
    }
    std::set<std::string> shapes;
    for (const auto& [name, kind] : Generater2::Master()->things) {
        // A kind that names no shape uses its own name as the shape.
        const std::string shape = JsonPath::getString(kind.raw, "Shape", name);
        // Several kinds may share a shape, and the first one met decides its size and inputs. The
        // insert stands last in the condition, so excluded shapes never enter the set. "String"
        // and "Picture" get their card templates after the loop.
        if (shape == "None" || shape == "String" || shape == "Picture" ||
            !shapes.insert(shape).second) {
            continue;
        }
        Write(root / "Prefabs" / (shape + ".json"), KindTemplate(shape, kind));
        // Slider hint parts name their templates with a position digit.
        const std::string temp = JsonPath::getString(kind.raw, "TempShape", "");
        // The star is replaced by a digit: "Hint*" would give Hint1 to Hint4.
        if (temp.ends_with("*")) {
            for (int i = 1; i <= 4; ++i) {
                const std::string t = temp.substr(0, temp.size() - 1) + std::to_string(i);
                Write(root / "Prefabs" / (t + ".json"), Box(t, {0.016f, 0.001f, 0.04f}, {0, 0, 0}));
            }
        }
    }
    Write(root / "Prefabs/String.json", CardTemplate("String"));
    Write(root / "Prefabs/Picture.json", CardTemplate("Picture"));
    // These are bare named nodes with no mesh or collider.
    for (const char* slot : {"StarSlot", "MoonSlot", "HeartSlot"}) {
        Write(root / "Prefabs" / (std::string(slot) + ".json"),
              R"({"name": ")" + std::string(slot) + R"("})");
    }
    // A material for every colour name the catalogue uses.
    std::set<std::string> colours = {"Default"};
    // Walks the tree and keeps string values, not object keys. It is a std::function because the
    // lambda has to call itself by name. A null node, as from an absent section, ends that branch.
    std::function<void(const JsonNode&)> collect = [&](const JsonNode& n) {
        if (n == nullptr) {
            return;
        }
        if (n->isString()) {
            colours.insert(n->asString());
        } else if (n->isArray()) {
            for (const auto& e : n->asArray()) {
                collect(e);
            }
        } else if (n->isObject()) {
            for (const auto& [k, v] : n->asObject()) {
                collect(v);
            }
        }
    };
    const JsonNode doc = Kesto::Util::ParseJsonFile(master.string());
    collect(JsonPath::get(doc, "Colors"));
    collect(JsonPath::get(doc, "ColorSets"));
    int i = 0;
    // The set iterates in sorted order, so a colour gets the same shade in every run as long as
    // the catalogue's names stay the same.
    for (const std::string& c : colours) {
        // Dark and light shades alternate, so text colour rules can be seen.
        const float v = (i++ % 2) ? 0.85f : 0.2f;
        Write(root / "Materials" / (c + "Material.json"), R"({"kind": "material", "color": [)" +
                                                              Num(v) + ", " + Num(v) + ", " +
                                                              Num(v) + ", 1]}");
    }
    // Written after the loop on purpose: if the catalogue has a colour named "White", its grey
    // file is replaced by real white here.
    Write(root / "Materials/WhiteMaterial.json", R"({"kind": "material", "color": [1, 1, 1, 1]})");
    Write(root / "Fonts/markfont.json", R"({"kind": "font", "faces": ["DejaVu Sans"]})");
}

}  // namespace

fs::path PlainAssets() {
    // Named again at exit: the static below is gone by then.
    static const auto folder = [] {
        // The process id keeps test programs that run side by side out of each other's folders.
        return fs::temp_directory_path() / ("kesto_room_assets_" + std::to_string(getpid()));
    };
    // A static initialiser runs once, on the first call, so later tests in the process reuse the
    // finished folder.
    static const fs::path root = [] {
        fs::path p = folder();
        // Clears what an earlier process with the same id may have left, so that stale prefabs do
        // not mix with new ones.
        fs::remove_all(p);
        Build(p);
        std::atexit([] {
            // The error code form of remove_all reports failure instead of throwing, since an
            // exception leaving an exit handler would end the program.
            std::error_code ec;
            fs::remove_all(folder(), ec);
        });
        return p;
    }();
    return root;
}

// ---- RecordingGame ----

void RecordingGame::GameEvent(GameObject* /*obj*/, const std::string& eventType) {
    events.push_back(eventType);
}

bool RecordingGame::GetItem(GetableScript& item, bool /*isSwap*/) {
    // A refused item is neither recorded nor moved, so a test can tell refusal from acceptance by
    // `taken` alone.
    if (!acceptItems) {
        return false;
    }
    taken.push_back(&item);
    // The inventory object is inactive, so an accepted item disappears from the room along with
    // its colliders.
    if (inventory != nullptr) {
        item.transform().SetParent(&inventory->transform(), false);
    }
    return true;
}

void RecordingGame::ProgressKeyLockArr(int uid, bool /*used*/) {
    seen.push_back(uid);
}

void RecordingGame::OnUnlocked(int uid) {
    unlocked.push_back(uid);
}

int RecordingGame::Count(const std::string& sound) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
}

// ---- RoomTest ----

RoomTest::RoomTest(fs::path assets) {
    // Type registration is global to the process while a fixture is made for each test, so the
    // static makes it happen once.
    static const bool registered = [] {
        Kesto::UI::RegisterTweenTemplateTypes();
        RegisterRoomTypes();
        return true;
    }();
    (void)registered;
    engine::EngineOptions options;
    options.assetsRoot = std::move(assets);
    options.settingsFile = fs::temp_directory_path() / "kesto_room_settings.db";
    options.headlessScreen.width = 720;
    options.headlessScreen.height = 1280;
    engine = std::make_unique<engine::Engine>(options);
    // Scripts reach the game through this global pointer, so it is set before any scene object is
    // made.
    RoomGame::SetCurrent(&game);
    Generater2::SetLogSink([](const std::string&) {});

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 70;
    camera->nearClipPlane = 0.02f;
    cam->AddComponent<engine::PhysicsRaycaster>();
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    game.inventory = GameObject::Create("Inventory");
    game.inventory->SetActive(false);
    pointer = std::make_unique<engine::PointerDriver>(*engine);
}

RoomTest::~RoomTest() {
    // The log is printed only for a failed test, which keeps passing runs quiet.
    if (HasFailure()) {
        for (const auto& m : log.messages()) {
            std::fprintf(stderr, "log: %s\n", m.c_str());
        }
    }
    RoomGame::SetCurrent(nullptr);
    // The driver was made from a reference to the engine, so it goes first.
    pointer.reset();
    engine.reset();
}

UidTable RoomTest::Build(const std::string& json) {
    return Build(Kesto::Util::ParseJson(json, "room"));
}

UidTable RoomTest::Build(const JsonNode& room) {
    RoomScript builder;
    EXPECT_TRUE(builder.catalogueLoaded());
    UidTable table = builder.CreateRoom(room);
    // The room itself has uid 0. If it was not built, roomRoot keeps its former value and the
    // caller has to look at the table.
    if (table.contains(0)) {
        roomRoot = &table[0]->gameObject();
    }
    FocusableScript::SetCamera(camera->transform(), 1);
    engine->Tick();  // components start: closed things hide their contents
    return table;
}

ThingScript* RoomTest::Thing(const std::string& name) {
    // The argument includes inactive objects, so things hidden in a closed openable are found as
    // well. With equal names the first one met is returned, and null if there is none.
    for (ThingScript* t : engine::FindObjectsOfType<ThingScript>(true)) {
        if (t->gameObject().name() == name) {
            return t;
        }
    }
    return nullptr;
}

void RoomTest::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        // The camera moves before the tick, in step with the frame time: at 60 frames a second the
        // value passed is 15 / 60 = 0.25.
        FocusableScript::SetCamera(camera->transform(), engine::Time::deltaTime() * 15);
        engine->Tick();
    }
}

void RoomTest::Settle() {
    // The cap of 240 frames, 4 seconds at 60 a second, lets a test with a stuck motion go on to
    // its checks instead of hanging. Callers therefore cannot take rest for granted.
    for (int i = 0; i < 240 && (FocusableScript::IsCameraMoving() || OpenableScript::IsBussy());
         ++i) {
        Frames(1);
    }
    Frames(2);
}

Vector2 RoomTest::ScreenOf(const Vector3& world) {
    const Vector3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

void RoomTest::Tap(const GameObject& go) {
    // An object without a box collider is tapped at its own position.
    Vector3 at = go.transform().position();
    // The middle of the collider's front face: things face +Z.
    for (const auto* c : go.GetComponents<engine::BoxCollider>()) {
        // 0.49 of the depth stays a little inside the front face: with a depth of 0.4 the point is
        // 0.196 from the centre, not 0.2. TransformPoint carries over the object's turn and scale,
        // so it also holds for things on side walls.
        at = go.transform().TransformPoint(c->center + Vector3(0, 0, c->size.z * 0.49f));
        break;
    }
    TapAt(ScreenOf(at));
}

void RoomTest::TapAt(Vector2 screen) {
    pointer->Tap(screen);
}

}  // namespace room_test
