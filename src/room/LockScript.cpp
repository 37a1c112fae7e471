/*
 * Runs a lock: crntCodes holds one value per character of UnlockCode, and the lock opens its
 * target once these values spell the code, the fitting item is used or its slots are full.
 * Intialize has to come first, as it finds the inputs by name and index in the subtree and sizes
 * crntCodes. Touches enter through TouchLock, drags through DragControl and items through UseItem,
 * and success from any of them ends in OnUnlock. That starts the animation and sets unlocking;
 * Update then waits for the moment to call OnUnlocked, which opens the target.
 */
#include "room/LockScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "engine/core/EnabledList.h"
#include "room/FocusableScript.h"
#include "room/GetableScript.h"
#include "room/OpenableScript.h"
#include "room/RoomGame.h"
#include "ui/tween/Tween.h"

using engine::GameObject;
using engine::Log;
using engine::Transform;
using Kesto::UI::Tween;

namespace {

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kCode = "_code";
constexpr std::string_view kButton = "_button";
// Starts with kButton as well, so a test for the submit button has to come before one for a
// numbered button. IndexAfter gives -1 for it, because "x" is no number.
constexpr std::string_view kSubmit = "_buttonx";
constexpr std::string_view kSlider = "_slider";
// The part of a slider that is touched and dragged. It is paired with its knob by index: "_frame2"
// moves "_slider2".
constexpr std::string_view kFrame = "_frame";

// The characters of a UTF-8 text, one text each, so glyph alphabets and
// codes may hold any symbol.
std::vector<std::string> Characters(std::string_view s) {
    std::vector<std::string> out;
    for (const char32_t c : engine::Utf8ToUtf32(s)) {
        out.push_back(engine::Utf32ToUtf8(std::u32string_view(&c, 1)));
    }
    return out;
}

// The index after `prefix` in an object name, or -1 when the rest is not a
// decimal number.
int IndexAfter(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return -1;
    }
    const std::string_view rest = name.substr(prefix.size());
    int value = -1;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // The end check refuses trailing characters, so "_code12" gives 12 but "_code1a" gives -1.
    if (ec != std::errc() || end != rest.data() + rest.size() || rest.empty()) {
        return -1;
    }
    return value;
}

// Every object of the subtree, the root included, inactive ones too.
void EachObject(GameObject& root, const std::function<void(GameObject&)>& fn) {
    // Runs before the children are read, so fn may add children to the object it is given, as the
    // Mark case of Intialize does; the new ones are then visited too.
    fn(root);
    for (Transform* child : root.transform().children()) {
        EachObject(child->gameObject(), fn);
    }
}

}  // namespace

namespace {
// No name here is the start of another, so the prefix search in TypeFromCodeType finds the same
// type whatever the order of the table.
constexpr std::pair<std::string_view, LockScript::LockType> kTypeNames[] = {
    {"KeyItem", LockScript::LockType::KeyItem}, {"Number", LockScript::LockType::Number},
    {"Code", LockScript::LockType::Code},       {"Color", LockScript::LockType::Color},
    {"Slider", LockScript::LockType::Slider},   {"Mark", LockScript::LockType::Mark},
    {"TenKey", LockScript::LockType::TenKey}};
}  // namespace

const std::vector<LockScript*>& LockScript::Enabled() {
    return engine::EnabledList<LockScript>::All();
}

void LockScript::Listed(bool listed) {
    engine::EnabledList<LockScript>::Listed(this, listed);
}

LockScript::LockType LockScript::TypeFromName(std::string_view name) {
    for (const auto& [n, t] : kTypeNames) {
        if (n == name) {
            return t;
        }
    }
    return LockType::KeyItem;
}

// Compares only the start, unlike TypeFromName, so "Number4" still gives Number. Text that fits no
// name falls back to KeyItem.
LockScript::LockType LockScript::TypeFromCodeType(std::string_view codeType) {
    for (const auto& [n, t] : kTypeNames) {
        if (codeType.starts_with(n)) {
            return t;
        }
    }
    return LockType::KeyItem;
}

const char* LockScript::TypeName(LockType type) {
    switch (type) {
        case LockType::KeyItem:
            return "KeyItem";
        case LockType::Number:
            return "Number";
        case LockType::Code:
            return "Code";
        case LockType::Color:
            return "Color";
        case LockType::Slider:
            return "Slider";
        case LockType::Mark:
            return "Mark";
        case LockType::TenKey:
            return "TenKey";
    }
    return "KeyItem";
}

// Counts characters rather than bytes, so a code of two symbols needs two dials even when each
// symbol takes several bytes in UTF-8.
int LockScript::CodeLength() const {
    return static_cast<int>(Characters(UnlockCode).size());
}

// The character of CodeSet a dial shows at this value: with "ABC", 2 gives "C". A value outside
// the set gives an empty string instead of reading past the end.
std::string LockScript::Symbol(int value) const {
    const auto set = Characters(CodeSet);
    return value >= 0 && static_cast<size_t>(value) < set.size() ? set[static_cast<size_t>(value)]
                                                                 : std::string();
}

void LockScript::Intialize() {
    codeText.clear();
    codeColor.clear();
    codeColorMeshes.clear();
    Sliders.clear();
    // Every dial and slider starts at value 0. The size set here is also the bound that OnSwitch,
    // DragControl and ShowDial check an index against.
    crntCodes.assign(static_cast<size_t>(CodeLength()), 0);
    switch (Type) {
        case LockType::Number:
        case LockType::Code:
        case LockType::Color: {
            if (Type == LockType::Color) {
                // A colour lock writes its code in digits that index CodeColor: with four colours
                // the set becomes "0123", and a "2" in UnlockCode means the third colour. At most
                // ten colours can be reached this way.
                CodeSet =
                    std::string(kDigits.substr(0, std::min(CodeColor.size(), kDigits.size())));
            }
            EachObject(gameObject(), [this](GameObject& go) {
                // Noted for the whole lock: once a submit button exists, TouchLock no longer
                // checks the code after each press.
                if (go.name() == kSubmit) {
                    existSubmit = true;
                }
                const int i = IndexAfter(go.name(), kCode);
                if (i < 0) {
                    return;
                }
                if (Type != LockType::Color) {
                    if (auto* t = go.GetComponentInChildren<engine::Text>(true)) {
                        codeText[i] = t;
                    }
                } else if (auto* img = go.GetComponentInChildren<engine::Image>(true)) {
                    codeColor[i] = img;
                } else if (auto* r = go.GetComponentInChildren<engine::Renderer>(true)) {
                    for (auto& m : r->materials) {
                        if (m) {
                            // ShowDial recolours these materials, so the dial gets copies of its
                            // own; otherwise other objects drawn with the same material would
                            // change colour too.
                            m = m->Clone();
                        }
                    }
                    codeColorMeshes[i] = r;
                }
            });
            for (int i = 0; i < static_cast<int>(crntCodes.size()); ++i) {
                ShowDial(i);
            }
            // Displays beyond the code still show the first symbol.
            for (auto& [i, t] : codeText) {
                if (i >= static_cast<int>(crntCodes.size())) {
                    t->text = Symbol(0);
                }
            }
            break;
        }
        case LockType::Slider:
            EachObject(gameObject(), [this](GameObject& go) {
                const int i = IndexAfter(go.name(), kSlider);
                if (i >= 0) {
                    Sliders[i] = &go;
                    // The position of stop 0, to agree with the zeros just put in crntCodes.
                    go.transform().SetLocalPosition({0, kSliderLow, 0});
                }
            });
            break;
        case LockType::Mark: {
            auto slot = engine::Resources::Load<engine::Template>("Prefabs/" + Slot);
            if (!slot) {
                Log::Error("Not found slot prefab : " + Slot + ":" + UnlockCode);
                return;
            }
            Slots.clear();
            SlotsEntry.clear();
            EachObject(gameObject(), [this, &slot](GameObject& go) {
                if (!go.name().starts_with(kButton) || &go == &gameObject()) {
                    return;
                }
                const int i = IndexAfter(go.name(), kButton);
                if (i < 0) {
                    return;
                }
                Slots[i] = &go;
                slot->Instantiate(&go.transform());
            });
            break;
        }
        case LockType::KeyItem:
        case LockType::TenKey:
            break;
    }
}

// Brings what dial `id` shows in line with crntCodes; an index without a value shows value 0. The
// text is set before the colour check, so locks without colours still update their symbols.
void LockScript::ShowDial(int id) {
    const int value = id >= 0 && static_cast<size_t>(id) < crntCodes.size()
                          ? crntCodes[static_cast<size_t>(id)]
                          : 0;
    if (auto it = codeText.find(id); it != codeText.end()) {
        it->second->text = Symbol(value);
    }
    if (static_cast<size_t>(value) >= CodeColor.size()) {
        return;
    }
    const engine::Color c = CodeColor[static_cast<size_t>(value)];
    if (auto it = codeColor.find(id); it != codeColor.end()) {
        it->second->color = c;
    }
    if (auto it = codeColorMeshes.find(id); it != codeColorMeshes.end()) {
        for (auto& m : it->second->materials) {
            if (m) {
                m->SetColor(c);
            }
        }
    }
}

// Answers whether the lock used the touch. Only an open lock lets it through; a touch that does
// nothing, such as one with the wrong key item, still counts as used.
bool LockScript::TouchLock(GetableScript* item, GameObject* obj) {
    if (unlock) {
        return false;
    }
    // The click that ends a drag on an input has been used by the drag.
    if (dragged_) {
        dragged_ = false;
        return true;
    }
    GameObject* input = InputOf(obj);
    if (input != nullptr && input->name().starts_with(kButton)) {
        if (input->name() == kSubmit) {
            OnSubmit();
        } else {
            Log::Info("BTN:" + input->name().substr(kButton.size()));
            OnSwitch(IndexAfter(input->name(), kButton), item);
            // Without a submit button the code is tried after every press, so the lock opens as
            // soon as the last dial comes right.
            if (!existSubmit) {
                OnSubmit();
            }
        }
        return true;
    }
    // Only a slider's frame gets here, since InputOf gives nothing but buttons and, for Slider
    // locks, frames. A tap moves its knob one stop on.
    if (input != nullptr) {
        Log::Info("SLIDER:" + input->name().substr(kFrame.size()));
        OnSwitch(IndexAfter(input->name(), kFrame), item);
        OnSubmit();
        return true;
    }
    if (Type == LockType::KeyItem && item != nullptr && item->gameObject().name() == UnlockCode) {
        OnUnlock();
    }
    return true;
}

GameObject* LockScript::InputOf(GameObject* obj) const {
    // The object hit, or the nearest of its ancestors inside the lock that
    // is named as an input.
    for (Transform* t = obj != nullptr ? &obj->transform() : nullptr;
         t != nullptr && &t->gameObject() != &gameObject(); t = t->parent()) {
        const std::string& n = t->gameObject().name();
        if (n.starts_with(kButton) || (Type == LockType::Slider && n.starts_with(kFrame))) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

// Answers whether the drag belongs to the lock. That is so for any of its inputs while it is not
// open, even if nothing moves; dragged_ then makes TouchLock swallow the click that follows.
bool LockScript::DragControl(GameObject* pressed, const engine::PointerEventData& e) {
    GameObject* input = unlock ? nullptr : InputOf(pressed);
    if (input == nullptr) {
        return false;
    }
    dragged_ = true;
    const int id = Type == LockType::Slider ? IndexAfter(input->name(), kFrame) : -1;
    const auto knob = Sliders.find(id);
    if (id < 0 || static_cast<size_t>(id) >= crntCodes.size() || knob == Sliders.end()) {
        return true;  // a dial or a slot: the drag does nothing but holds the view
    }
    const engine::Camera* camera =
        e.pressEventCamera() != nullptr ? e.pressEventCamera() : engine::Camera::main();
    if (camera == nullptr) {
        return true;
    }
    // Where the finger is on the frame's face, along the knob's travel.
    const engine::Ray ray = camera->ScreenPointToRay(e.position);
    const Transform& frame = input->transform();
    const engine::Vector3 normal = frame.rotation() * engine::Vector3(0, 0, 1);
    const float across = glm::dot(ray.direction, normal);
    // The ray runs along the face and never meets it at a usable point; this also keeps the
    // division below away from zero.
    if (std::abs(across) < 1e-5f) {
        return true;
    }
    // The face the finger is on: the front of the frame's collider.
    engine::Vector3 face{0, 0, 0};
    if (const auto* box = input->GetComponent<engine::BoxCollider>()) {
        // Half the depth in front of the box's middle. Using the frame's origin instead would
        // shift the point under the finger when the camera looks at the frame from an angle.
        face = box->center + engine::Vector3{0, 0, box->size.z / 2};
    }
    // Distance along the ray to the plane through the face point, from the usual ray and plane
    // formula.
    const float t = glm::dot(frame.TransformPoint(face) - ray.origin, normal) / across;
    const engine::Vector3 local = frame.InverseTransformPoint(ray.origin + ray.direction * t);
    // Undoes the formula that places the knob and rounds to the nearest stop: a finger 2.4 steps
    // above kSliderLow gives stop 2. Beyond either end the knob stays at the last stop.
    const int stop = std::clamp(static_cast<int>(std::lround((local.y - kSliderLow) / kSliderStep)),
                                0, kSliderStops - 1);
    auto& v = crntCodes[static_cast<size_t>(id)];
    // Drag events within one stop change nothing, so the sound and the code check come once per
    // change. The code is tried during the drag, so the lock can open before the finger lifts.
    if (stop != v) {
        v = stop;
        RoomGame::Play("SE_Switch");
        knob->second->transform().SetLocalPosition(
            {0, static_cast<float>(v) * kSliderStep + kSliderLow, 0});
        OnSubmit();
    }
    return true;
}

// Answers whether the item was used here. It must bear the name in UnlockCode, and only KeyItem
// and Mark locks take items.
bool LockScript::UseItem(GetableScript& item, GameObject* touched) {
    if (unlock || unlocking || item.gameObject().name() != UnlockCode) {
        return false;
    }
    if (Type == LockType::KeyItem) {
        OnUnlock();
        return true;
    }
    if (Type != LockType::Mark) {
        return false;
    }
    GameObject* input = InputOf(touched);
    int id = input != nullptr ? IndexAfter(input->name(), kButton) : -1;
    // A touch off the slots, or on a filled one, falls back to the first free slot: with slots 0
    // and 1 and 0 filled, touching 0 puts the item in 1. When all are filled the item is refused.
    if (id < 0 || SlotsEntry.contains(id)) {
        id = -1;
        for (const auto& [i, anchor] : Slots) {
            if (!SlotsEntry.contains(i)) {
                id = i;
                break;
            }
        }
    }
    if (id < 0) {
        return false;
    }
    OnSwitch(id, &item);
    return true;
}

// Moves one input a step on, or puts an item in a slot, without trying the code; the callers do
// that through OnSubmit. Only Mark unlocks from here.
void LockScript::OnSwitch(int id, GetableScript* item) {
    const bool dial = id >= 0 && static_cast<size_t>(id) < crntCodes.size();
    switch (Type) {
        case LockType::Number:
        case LockType::Code:
        case LockType::Color: {
            RoomGame::Play("SE_Switch");
            const int n = static_cast<int>(Characters(CodeSet).size());
            // An empty CodeSet must stop here, as the remainder by n below would divide by zero.
            if (!dial || n == 0) {
                return;
            }
            auto& v = crntCodes[static_cast<size_t>(id)];
            // Wraps round, so with the set "0123456789" a press on 9 shows 0 again.
            v = (v + 1) % n;
            ShowDial(id);
            break;
        }
        case LockType::Slider: {
            RoomGame::Play("SE_Switch");
            if (!dial) {
                return;
            }
            auto& v = crntCodes[static_cast<size_t>(id)];
            v = (v + 1) % kSliderStops;
            if (auto it = Sliders.find(id); it != Sliders.end()) {
                it->second->transform().SetLocalPosition(
                    {0, static_cast<float>(v) * kSliderStep + kSliderLow, 0});
            }
            break;
        }
        case LockType::Mark: {
            auto anchor = Slots.find(id);
            if (item == nullptr || item->gameObject().name() != UnlockCode ||
                anchor == Slots.end() || SlotsEntry.contains(id)) {
                return;
            }
            RoomGame::Play("SE_PartsSet");
            SlotsEntry[id] = item;
            RoomGame::Get().PutItem(*item, anchor->second);
            // Comes after PutItem has been given the slot's anchor, so that these local values
            // line the item up with the slot.
            item->transform().SetLocalPosition({0, 0, 0});
            item->transform().SetLocalRotation(engine::Math::Identity());
            item->transform().SetLocalScale({1, 1, 1});
            // Entries are made only for existing, empty slots, so equal sizes mean that each slot
            // is filled.
            if (SlotsEntry.size() == Slots.size()) {
                OnUnlock();
            }
            break;
        }
        case LockType::KeyItem:
        case LockType::TenKey:
            break;
    }
}

bool LockScript::Matches() const {
    const auto code = Characters(UnlockCode);
    if (code.size() != crntCodes.size()) {
        return false;
    }
    for (size_t p = 0; p < code.size(); ++p) {
        // Sliders have no CodeSet; their stop number is compared as one digit, so the code "203"
        // needs stops 2, 0 and 3. Dials are compared by symbol: with the set "ABC", "CA" needs
        // values 2 and 0.
        const std::string shown = Type == LockType::Slider
                                      ? std::string(1, static_cast<char>('0' + crntCodes[p]))
                                      : Symbol(crntCodes[p]);
        if (code[p] != shown) {
            return false;
        }
    }
    return true;
}

void LockScript::OnSubmit() {
    switch (Type) {
        case LockType::Number:
        case LockType::Code:
        case LockType::Color:
            RoomGame::Play("SE_Switch");
            [[fallthrough]];
        // Sliders enter below the sound, because OnSwitch and DragControl have already played it
        // for the move.
        case LockType::Slider:
            if (Matches()) {
                OnUnlock();
            }
            break;
        default:
            break;
    }
}

void LockScript::OnUnlock() {
    // Keeps a second success during the animation from starting it again or reporting the lock to
    // RoomGame twice.
    if (unlock || unlocking) {
        return;
    }
    GameObject* animated = &gameObject();
    if (target && target->Opened() == "Fill" && transform().parent() != nullptr) {
        animated = &transform().parent()->gameObject();
    }
    Tween::TargetPlayLabel(animated, kUnlockLabel, true, true);
    unlocking = true;
    checking_ = true;
    // The game hears of the unlocking when the animation starts; the target opens later, in
    // OnUnlocked.
    RoomGame::Get().OnUnlocked(Uid);
    RoomGame::Play("SE_KeyUnlock");
}

void LockScript::Update() {
    if (!checking_ || !unlocking) {
        return;
    }
    const std::string opened = target ? target->Opened() : std::string();
    // A target that opens by "Erase" or "Fill" is not kept waiting for the animation: OnUnlocked
    // follows at the first Update after OnUnlock.
    if (!Tween::TargetIsPlaying(&gameObject(), kUnlockLabel, true) || opened == "Erase" ||
        opened == "Fill") {
        OnUnlocked();
    }
}

void LockScript::OnUnlocked() {
    // Without a target only checking_ is cleared. unlocking then stays set, so Update rests and
    // further calls of OnUnlock return at once.
    if (OpenableScript* t = target.get()) {
        unlock = true;
        unlocking = false;
        // Step back out of the lock's own view; a lock opened from the view
        // around it (an item used on it at once) leaves that view as it is.
        bool inLock = false;
        if (const FocusableScript* current = FocusableScript::GetCurrent()) {
            for (const Transform* t = &current->transform(); t != nullptr && !inLock;
                 t = t->parent()) {
                inLock = t == &transform();
            }
        }
        // While an item is being looked at the view is left alone as well.
        if (RoomGame::Get().GetFocusItem() == nullptr && inLock) {
            FocusableScript::Back();
        }
        t->GroupOpen(true);
        // The colliders of an opened lock would still catch touches meant for what lies behind or
        // inside it; inactive children are included in case they are shown later.
        for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(true)) {
            c->SetEnabled(false);
        }
    }
    checking_ = false;
}
