/*
 * Shows a single room with its own camera, drag surface and controls. TakeViewerOptions fills the
 * options that OpenRoomViewer reads, and OpenRoomViewer makes the viewer before the room, which is
 * then loaded or generated and built. From there RoomViewerScript acts as the current RoomGame: it
 * receives drags, taken items and unlock events, while Update drives the camera and the status
 * line. The view in focus is kept behind FocusableScript's static calls; the viewer holds the
 * items taken, the selected index into them and the state of a running drag.
 */
#include "app/devtools/RoomViewer.h"

#include <cmath>

#include "generator/Generater2.h"
#include "json/JsonPath.h"
#include "room/FocusableScript.h"
#include "room/GetableScript.h"
#include "room/ItemFrame.h"
#include "room/LockScript.h"
#include "room/OpenableScript.h"
#include "room/OutsideView.h"
#include "room/RoomScript.h"
#include "room/ThingScript.h"
#include "room/TriggerEvent.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Kesto::Util::JsonNode;

namespace {

const Color kSlotColour{0.12f, 0.11f, 0.1f, 0.78f};
const Color kSelectedColour{0.85f, 0.62f, 0.2f, 0.95f};
const Color kInk{1, 0.96f, 0.88f, 1};

void Place(GameObject* go, Vector2 anchor, Vector2 size, Vector2 at) {
    auto* rt = go->rectTransform();
    // Both anchors are the same point, so the size delta is the full size and does not depend on
    // the parent's.
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
}

engine::Text* AddText(GameObject* parent, const std::string& text, int size, Vector2 box) {
    GameObject* go = GameObject::CreateUI("Text", &parent->transform());
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = kInk;
    t->alignment = engine::TextAnchor::MiddleCenter;
    // Lets a press on the label reach the button or slot it lies on.
    t->raycastTarget = false;
    Place(go, {0.5f, 0.5f}, box, {0, 0});
    return t;
}

GameObject* AddButton(GameObject* parent, const std::string& name, const std::string& label,
                      Vector2 anchor, Vector2 size, Vector2 at, std::function<void()> onClick) {
    GameObject* go = GameObject::CreateUI(name, &parent->transform());
    go->AddComponent<engine::Image>()->color = kSlotColour;
    auto* b = go->AddComponent<engine::Button>();
    b->onClick.AddListener(std::move(onClick));
    Place(go, anchor, size, at);
    AddText(go, label, 30, size);
    return go;
}

// Far behind the room, so it takes only the drags that start on nothing.
class DragSurface : public engine::Behaviour,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
  public:
    // Must be set right after the component is added, because both handlers use it unchecked.
    RoomViewerScript* viewer = nullptr;
    void OnDrag(engine::PointerEventData& e) override { viewer->OnFocusDrag(e); }
    void OnEndDrag(engine::PointerEventData& e) override { viewer->Drop(&e); }
};

}  // namespace

std::string ViewerUsage() {
    return "  --view-room        open the room at room level without the game\n"
           "  --room FILE        with --view-room: a stored room dictionary\n"
           "  --thing KIND       with --view-room: a room made around one thing kind\n"
           "  --focus NAME       with --view-room: start in the view of a thing (its kind,\n"
           "                     name or the end of its path), what holds it open\n"
           "  --dump-scene FILE  after the last frame, describe every scene object as JSON\n";
}

// Moves the viewer's options from args to out and leaves the others in their order. With "--level
// 3 --view-room --room a.json", args keeps "--level 3" and out.room becomes "a.json". On failure
// args is unchanged, though out may already be partly filled.
bool TakeViewerOptions(std::vector<std::string>& args, ViewerOptions& out, std::string* error) {
    // Looked up before the loop because --room, --thing and --focus are claimed only in viewer
    // mode, wherever --view-room stands. Without it they stay in args for another parser.
    const bool view = std::find(args.begin(), args.end(), "--view-room") != args.end();
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue =
            a == "--dump-scene" || (view && (a == "--room" || a == "--thing" || a == "--focus"));
        if (a == "--view-room") {
            out.viewRoom = true;
        } else if (takesValue) {
            // An empty value is refused too, as an empty string in ViewerOptions means that the
            // option was not given.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                *error = a + " needs a value";
                return false;
            }
            const std::string& v = args[++i];
            (a == "--dump-scene" ? out.dumpScene
             : a == "--room"     ? out.room
             : a == "--thing"    ? out.thing
                                 : out.focus) = v;
        } else {
            rest.push_back(a);
        }
    }
    if (!out.room.empty() && !out.thing.empty()) {
        *error = "--room and --thing exclude each other";
        return false;
    }
    args = std::move(rest);
    return true;
}

namespace {

// The camera's trigger volume hides what stands in the way.
engine::Camera* AddCamera() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // The camera sits inside its own box collider, which this layer keeps out of the pointer's
    // raycasts.
    cam->SetLayer(engine::Layers::IgnoreRaycast);
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
    camera->nearClipPlane = 0.02f;
    camera->farClipPlane = 30;
    camera->backgroundColor = Color{0.08f, 0.07f, 0.07f, 1};
    cam->AddComponent<engine::PhysicsRaycaster>();
    auto* trigger = cam->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {0.16f, 0.16f, 0.16f};
    cam->AddComponent<Kesto::TriggerEvent>();
    return camera;
}

RoomViewerScript* AddViewer(engine::Camera* camera) {
    GameObject* viewerObject = GameObject::Create("RoomViewer");
    auto* viewer = viewerObject->AddComponent<RoomViewerScript>();
    viewer->camera = camera;
    viewer->inventory = GameObject::Create("Inventory", &viewerObject->transform());
    // GetItem moves taken items under this inactive object, so they vanish from the room but still
    // exist for use or for putting back.
    viewer->inventory->SetActive(false);
    return viewer;
}

// Drags that start where the room has nothing to touch still turn it.
void AddDragSurface(RoomViewerScript* viewer) {
    GameObject* back = GameObject::CreateUI("DragSurface");
    auto* backCanvas = back->AddComponent<engine::Canvas>();
    backCanvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
    backCanvas->worldCamera = viewer->camera;
    // Must stay below the camera's far plane of 30, or the surface would no longer be in view.
    backCanvas->planeDistance = 25;
    GameObject* surface = GameObject::CreateUI("Surface", &back->transform());
    // Fully transparent, and there only so that the pointer has something to hit.
    surface->AddComponent<engine::Image>()->color = Color{0, 0, 0, 0};
    surface->rectTransform()->SetAnchors({0, 0}, {1, 1});
    surface->rectTransform()->SetSizeDelta({0, 0});
    surface->AddComponent<DragSurface>()->viewer = viewer;
}

// Makes the slots and fills slotImages and slotLabels in step, so that index i means the same slot
// in both, as RefreshSlots relies on.
void AddSlotBar(RoomViewerScript* viewer, GameObject* canvas) {
    const float slotSize = 80;
    for (int i = 0; i < RoomViewerScript::kSlots; ++i) {
        GameObject* slot = GameObject::CreateUI("Slot" + std::to_string(i), &canvas->transform());
        auto* image = slot->AddComponent<engine::Image>();
        image->color = kSlotColour;
        slot->AddComponent<ItemFrame>()->index = i;
        // Slots stand 86 units apart, 80 of slot and 6 of gap, centred on the canvas. Five of them
        // would have their middles at -172, -86, 0, 86 and 172.
        Place(slot, {0.5f, 0}, {slotSize, slotSize},
              {(static_cast<float>(i) - (RoomViewerScript::kSlots - 1) / 2.0f) * (slotSize + 6),
               170});
        viewer->slotImages.push_back(image);
        viewer->slotLabels.push_back(AddText(slot, "", 15, {slotSize - 4, slotSize - 4}));
    }
}

// The slot bar, the commands and a status line.
void AddControls(RoomViewerScript* viewer) {
    GameObject* canvas = GameObject::CreateUI("ViewerCanvas");
    canvas->AddComponent<engine::Canvas>()->sortingOrder = 10;
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {720, 1280};
    // Scales by width alone, so the layout is always 720 units wide, which the 700 units of the
    // status line fit, and only the height varies with the window.
    scaler->matchWidthOrHeight = 0;
    GameObject* top = GameObject::CreateUI("Status", &canvas->transform());
    Place(top, {0.5f, 1}, {700, 60}, {0, -40});
    viewer->status = AddText(top, "", 26, {700, 60});
    AddSlotBar(viewer, canvas);
    // The buttons keep a bare pointer to the viewer, and their canvas is not its child, so the
    // viewer must live as long as they can be pressed.
    AddButton(canvas, "Left", "<", {0, 0}, {110, 90}, {75, 70}, [viewer] { viewer->OnLeft(); });
    AddButton(canvas, "Right", ">", {1, 0}, {110, 90}, {-75, 70}, [viewer] { viewer->OnRight(); });
    viewer->backButton = AddButton(canvas, "Back", "Back", {0.5f, 0}, {200, 90}, {0, 70},
                                   [viewer] { viewer->OnBack(); });
}

// The room dictionary the options ask for: a stored one, one around a
// thing kind, or a generated level.
JsonNode MakeRoom(int32_t level, int32_t seed, const ViewerOptions& options, std::string* error) {
    JsonNode room;
    if (!options.room.empty()) {
        room = RoomScript::LoadRoomDictionary(options.room, error);
    } else if (!options.thing.empty()) {
        // Checked first so that an unknown kind gets a message naming the option rather than a
        // general generator error.
        if (Generater2::GetThing(options.thing) == nullptr) {
            *error = "--thing: no kind \"" + options.thing + "\" in the catalogue";
            return nullptr;
        }
        room = Generater2::MakeDebugRoomDictionary(options.thing, level, seed);
    } else {
        room = Generater2::MakeRoomDictionary(level, seed);
    }
    // Fills in a message only where none was set, which keeps the more exact one from
    // LoadRoomDictionary. The caller must therefore pass an empty error string.
    if (room == nullptr && error->empty()) {
        *error = "no room could be made: " + Generater2::LastError();
    }
    return room;
}

// Builds the room of the options and names it in the viewer's caption.
// The generator's own log is for roomgen --log.
bool BuildRoom(std::optional<int> level, std::optional<uint32_t> seed, const ViewerOptions& options,
               RoomViewerScript* viewer, std::string* error) {
    Generater2::SetLogSink([](const std::string&) {});
    RoomScript builder;
    // Checked before MakeRoom, which looks up thing kinds in the catalogue.
    if (!builder.catalogueLoaded()) {
        *error = "the catalogue Data/masterJson cannot be loaded: " + Generater2::LastError();
        return false;
    }
    const int32_t lv = level.value_or(1);
    // Dropping the top bit keeps a given seed from ever turning negative, where it could be
    // mistaken for the -1 that stands for no seed: 0xffffffff becomes 2147483647, and 0x80000001
    // becomes 1.
    const int32_t sd = seed ? static_cast<int32_t>(*seed & 0x7fffffff) : -1;
    const JsonNode room = MakeRoom(lv, sd, options, error);
    if (room == nullptr) {
        return false;
    }
    const UidTable table = builder.CreateRoom(room);
    // A table without uid 0 counts as a failed build.
    if (!table.contains(0)) {
        *error = "the room could not be built (see the log above)";
        return false;
    }
    // The seed is read back from the room, because -1 may have been asked for; sd is shown only if
    // the dictionary has no "Seed". A stored room is captioned with its file instead.
    viewer->caption = options.room.empty()
                          ? "Level " + std::to_string(lv) + "  seed " +
                                std::to_string(Kesto::Util::JsonPath::getInt(room, "Seed", sd))
                          : options.room;
    return true;
}

// Joins the names from the root down, as in "/Room/Desk/Drawer". The leading slash lets FindThing
// match a root object like any other.
std::string PathOf(const engine::Transform& t) {
    std::string path = t.gameObject().name();
    for (const engine::Transform* p = t.parent(); p != nullptr; p = p->parent()) {
        path = p->gameObject().name() + "/" + path;
    }
    return "/" + path;
}

// The thing of this kind, or whose path ends in `name`.
ThingScript* FindThing(const std::string& name) {
    // Inactive things are searched as well, and the first match wins. The slash put before the
    // name makes it match whole path elements: "Box" finds "/Room/Box" but not "/Room/ToolBox",
    // and "Desk/Drawer" works too.
    for (ThingScript* t : engine::FindObjectsOfType<ThingScript>(true)) {
        if (t->kindName() == name || PathOf(t->transform()).ends_with("/" + name)) {
            return t;
        }
    }
    return nullptr;
}

// The openables that hold `thing`, outermost first. A part (a lock, a
// drawer) sits on its openable, not in it.
std::vector<OpenableScript*> HoldersOf(const ThingScript* thing) {
    std::vector<OpenableScript*> holders;
    auto hold = [&holders](OpenableScript* o) {
        // One openable can be met both as an owner and as an ancestor's, so repeats are skipped.
        if (o != nullptr && std::find(holders.begin(), holders.end(), o) == holders.end()) {
            holders.insert(holders.begin(), o);
        }
    };
    const ThingScript* inner = thing;
    for (engine::Transform* t = thing->transform().parent(); t != nullptr; t = t->parent()) {
        if (auto* ts = t->gameObject().GetComponent<ThingScript>()) {
            hold(inner->owner.get());
            if (!inner->isParts) {
                hold(ts->openable);
            }
            inner = ts;
        }
    }
    return holders;
}

// Opens an openable at once, with the rest of its group.
void OpenNow(OpenableScript* o) {
    // An ungrouped openable stands alone; a group number above 0 replaces the list with the whole
    // group. Entries may be null or have no openable, which the loop checks.
    std::vector<ThingScript*> members{o->thing};
    if (o->thing != nullptr && o->thing->group > 0) {
        members = o->thing->GetGroupList(o->thing->group);
    }
    for (ThingScript* m : members) {
        if (m != nullptr && m->openable != nullptr) {
            m->openable->Open(true);
            // Steps the movement on at once instead of over the coming frames, because FocusOn
            // sets the view straight afterwards.
            m->openable->UpdateStep(2);
        }
    }
}

// Opens what holds the named thing, locked or not, and looks at it from the
// nearest view.
bool FocusOn(const std::string& name, std::string* error) {
    ThingScript* thing = FindThing(name);
    if (thing == nullptr) {
        *error = "--focus: no thing \"" + name + "\" in the room";
        return false;
    }
    for (OpenableScript* o : HoldersOf(thing)) {
        OpenNow(o);
    }
    // The search starts at the thing itself and takes in inactive objects. If nothing focusable is
    // found the view stays as it is, and the call still succeeds.
    if (auto* f = thing->gameObject().GetComponentInParent<FocusableScript>(true)) {
        f->SetFocus();
    }
    return true;
}

}  // namespace

// Returns false with error set when the room or the focus fails; the objects created up to then
// stay in the scene.
bool OpenRoomViewer(std::optional<int> level, std::optional<uint32_t> seed,
                    const ViewerOptions& options, std::string* error) {
    // This state is static and outlives a scene, so it is emptied before the new room's things are
    // made.
    FocusableScript::Clear();
    OpenableScript::Clear();
    engine::Camera* camera = AddCamera();
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    RoomViewerScript* viewer = AddViewer(camera);
    AddDragSurface(viewer);
    AddControls(viewer);
    if (!BuildRoom(level, seed, options, viewer, error)) {
        return false;
    }
    if (!options.focus.empty() && !FocusOn(options.focus, error)) {
        return false;
    }
    // Passes a step of 1, where Update passes dt * 15, about 0.25 at 60 frames a second, so the
    // first frame already shows the starting view.
    FocusableScript::SetCamera(camera->transform(), 1);
    return true;
}

// ---- RoomViewerScript ----

void RoomViewerScript::Awake() {
    RoomGame::SetCurrent(this);
}

void RoomViewerScript::OnDestroy() {
    // Gives up the place only if it is still held, so that a RoomGame registered since then is not
    // removed.
    if (RoomGame::current() == this) {
        RoomGame::SetCurrent(nullptr);
    }
}

void RoomViewerScript::Update() {
    const float dt = engine::Time::deltaTime();
    if (camera != nullptr) {
        FitRoomFieldOfView(*camera);
        FocusableScript::SetCamera(camera->transform(), dt * 15);
    }
    OpenableScript::AbortWhenStuck(busySeconds_, dt);
    using engine::Input;
    using engine::KeyCode;
    // One key at most is acted on per frame, with Escape first.
    if (Input::GetKeyDown(KeyCode::Escape)) {
        OnBack();
    } else if (Input::GetKeyDown(KeyCode::Left)) {
        OnLeft();
    } else if (Input::GetKeyDown(KeyCode::Right)) {
        OnRight();
    }
    // A drag released over nothing that takes drops still ends.
    if (dragging_ && !Input::GetMouseButton(0) && Input::touchCount() == 0) {
        // If the flag stayed set, OnFocusDrag would add the next drag to the old total instead of
        // starting again from zero.
        dragging_ = false;
        FocusableScript::PanToDir();
    }
    FocusableScript* focus = FocusableScript::GetCurrent();
    if (backButton != nullptr) {
        backButton->SetActive(focus != nullptr);
    }
    if (status != nullptr) {
        std::string where = focus != nullptr ? focus->gameObject().name() : "room";
        status->text = caption + "  |  " + where + (lastEvent_.empty() ? "" : "  |  " + lastEvent_);
    }
}

void RoomViewerScript::OnBack() {
    RoomGame::Play("Change");
    FocusableScript::Back();
}

void RoomViewerScript::OnLeft() {
    RoomGame::Play("Change");
    FocusableScript::Left();
}

void RoomViewerScript::OnRight() {
    RoomGame::Play("Change");
    FocusableScript::Right();
}

void RoomViewerScript::GameEvent(GameObject* obj, const std::string& eventType) {
    RoomGame::GameEvent(obj, eventType);
    lastEvent_ = "EVENT " + eventType;
}

// Null when nothing is selected (-1), when the index lies past the items, or when the item has
// been destroyed.
GetableScript* RoomViewerScript::GetUseItem() {
    return selected >= 0 && static_cast<size_t>(selected) < items.size()
               ? items[static_cast<size_t>(selected)].get()
               : nullptr;
}

bool RoomViewerScript::IsInItemSlot(const ThingScript& thing) {
    for (const auto& item : items) {
        if (item && item->thing == &thing) {
            return true;
        }
    }
    return false;
}

// Ends a running drag and returns whether there was one, which lets the caller tell a drag from a
// tap. Only a flick turns or leaves the view: on a screen 720 pixels wide, the last movement must
// exceed 3.6 pixels and the whole drag 36, mainly along the axis in question.
bool RoomViewerScript::Drop(engine::PointerEventData* pd) {
    if (!dragging_) {
        return false;
    }
    dragging_ = false;
    // Without an event there is no speed or distance to judge, so the pan just settles.
    if (pd == nullptr) {
        FocusableScript::PanToDir();
        return true;
    }
    const float width = static_cast<float>(std::max(engine::Screen::width(), 1));
    // Both axes are divided by the width, so the thresholds mean the same distance in either
    // direction.
    const Vector2 v = pd->delta / width;
    const Vector2 d = (pd->pressPosition - pd->position) / width;
    if (FocusableScript::GetCurrent() != nullptr) {
        // An upward flick steps out.
        if (std::abs(v.x) < std::abs(v.y) && v.y * 1000 > 5 && std::abs(d.y) > 0.05f) {
            OnBack();
        }
        return true;
    }
    if (std::abs(v.x) > std::abs(v.y) && std::abs(v.x * 1000) > 5 && std::abs(d.x) > 0.05f) {
        // A flick to the left pans by +1, the same sign that OnFocusDrag gives a drag to the left.
        FocusableScript::Pan(v.x < 0 ? 1.0f : -1.0f);
    }
    FocusableScript::PanToDir();
    // A drag is never also a tap.
    return true;
}

void RoomViewerScript::OnFocusDrag(engine::PointerEventData& e) {
    const float width = static_cast<float>(std::max(engine::Screen::width(), 1));
    // Half a screen width counts as 1: on 720 pixels, 360 pixels to the left make a total of -1
    // and so Pan(1), as much as a flick gives.
    const Vector2 v = e.delta / width * 2.0f;
    if (!dragging_) {
        dragging_ = true;
        totalDrag_ = {0, 0};
    }
    if (FocusableScript::GetCurrent() == nullptr) {
        totalDrag_ = totalDrag_ + v;
        // Pan gets the total since the drag began, not the last movement. With a thing in focus
        // nothing is panned, but dragging_ is set so that Drop can still judge the flick.
        FocusableScript::Pan(-totalDrag_.x);
    }
}

void RoomViewerScript::OnFocusDrop(engine::PointerEventData& e) {
    Drop(&e);
}

bool RoomViewerScript::GetItem(GetableScript& item, bool /*isSwap*/) {
    // Destroyed items are cleared out first, so that they do not take up slots in the count below.
    std::erase_if(items, [](const engine::Ref<GetableScript>& i) { return !i; });
    if (static_cast<int>(items.size()) >= kSlots) {
        // With all slots taken the item is left where it is.
        return false;
    }
    items.emplace_back(&item);
    item.transform().SetParent(&inventory->transform(), false);
    item.PlayGetSound();
    RefreshSlots();
    return true;
}

void RoomViewerScript::PutItem(GetableScript& item, GameObject* anchor) {
    // Taken off the list before the base class places it, so that IsInItemSlot already answers
    // false for it by then.
    std::erase_if(items, [&item](const engine::Ref<GetableScript>& i) { return i.get() == &item; });
    // Removing an entry shifts the later ones, so an old index could point at another item.
    selected = -1;
    RoomGame::PutItem(item, anchor);
    RefreshSlots();
}

void RoomViewerScript::OnItem(int index) {
    // Choosing the selected slot again or an empty one clears the selection. With two items, index
    // 1 selects the second, a repeat gives -1, and so does index 4.
    selected = index == selected || static_cast<size_t>(index) >= items.size() ? -1 : index;
    RoomGame::Play("Click");
    RefreshSlots();
}

void RoomViewerScript::OnUnlocked(int uid) {
    engine::Log::Info("RoomViewer: unlocked " + std::to_string(uid));
    // A key item used on its lock is spent.
    GetableScript* used = GetUseItem();
    // The lock is found through the thing in view; uid goes to the log only.
    FocusableScript* focus = FocusableScript::GetCurrent();
    const LockScript* lock =
        focus != nullptr && focus->thing != nullptr ? focus->thing->locks : nullptr;
    if (used != nullptr && lock != nullptr && lock->Type == LockScript::LockType::KeyItem &&
        used->gameObject().name() == lock->UnlockCode) {
        // The index is valid here, because GetUseItem returned an item for it. The entry goes
        // before its object is destroyed, so the list holds no dead reference.
        items.erase(items.begin() + selected);
        engine::Destroy(&used->gameObject());
        selected = -1;
        RefreshSlots();
    }
}

// Has to be called after each change to items or selected, as the slots do not follow by
// themselves. Slots beyond the last item, or whose item is gone, get an empty label.
void RoomViewerScript::RefreshSlots() {
    for (size_t i = 0; i < slotLabels.size(); ++i) {
        GetableScript* item = i < items.size() ? items[i].get() : nullptr;
        slotLabels[i]->text =
            item != nullptr && item->thing != nullptr ? item->thing->kindName() : std::string();
        slotImages[i]->color = static_cast<int>(i) == selected ? kSelectedColour : kSlotColour;
    }
}
