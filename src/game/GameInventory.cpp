// The slot bar, taking items, the item view and the gem view.
#include <algorithm>
#include <cmath>
#include <optional>

#include "game/GameScript.h"
#include "game/ItemMotion.h"
#include "game/LevelResume.h"
#include "room/GetableScript.h"
#include "room/OpenableScript.h"
#include "room/SceneDump.h"
#include "room/ThingScript.h"
#include "services/AudioScript.h"

namespace {

// Colliders are off while an item lies in a slot and on while it is in the item view, where its
// parts can be touched.
void SetCollidersEnabled(engine::GameObject& go, bool enabled) {
    for (engine::Collider* c : go.GetComponentsInChildren<engine::Collider>(true)) {
        c->SetEnabled(enabled);
    }
}

engine::Quaternion Euler(const engine::Vector3& deg) {
    return engine::Math::Euler(deg.x, deg.y, deg.z);
}

}  // namespace

// Decided by ancestry under the UI canvas, not by the item lists. Without a canvas the answer is
// false.
bool GameScript::IsInItemSlot(const ThingScript& ts) {
    return uiCanvas && ts.gameObject().transform().IsChildOf(&uiCanvas->transform());
}

// Takes an item out of the room. A null item or a full bar returns false before anything has
// changed, so the item stays where it is. Gems need no slot: they go straight to the gem view and
// are counted when that closes.
bool GameScript::GetItem(GetableScript* item, bool isSwap) {
    if (!item) {
        return false;
    }
    const bool gem = item->IsGem();
    const int slot = gem ? -1 : SlotFor(*item);
    if (!gem && slot < 0) {
        return false;
    }
    if (ThingScript* thing = item->Thing()) {
        thing->ShowShadow(false);
    }
    ItemMotion::Of(item->gameObject());
    LiftIntoItemBase(*item);
    if (gem) {
        setGemFocus(item);
    } else if (isSwap) {
        SwapIntoSlot(item, slot);
    } else {
        setItemFrame(item, slot, true);
    }
    // An item can carry several things, each with its own progression entry. Those with a negative
    // uid have none and are skipped.
    for (ThingScript* t : item->gameObject().GetComponentsInChildren<ThingScript>(false)) {
        if (t->uid >= 0) {
            ProgressKeyLockArr(t->uid, false);
        }
    }
    LevelResume::ItemTaken(*this, item);
    return true;
}

// The slot of an item of the same name that takes part in the progression,
// else the first empty one; -1 when the bar is full.
int GameScript::SlotFor(const GetableScript& item) const {
    const ThingScript* thing = item.Thing();
    const std::string& name = item.gameObject().name();
    int firstEmpty = -1;
    // The whole bar is searched before an empty slot is accepted. With slot 0 empty and a coin in
    // slot 1, a second coin with a uid of 0 or more goes to slot 1, while one with a negative uid
    // takes slot 0.
    for (int i = 0; i < FRAME_MAX; ++i) {
        const auto& list = items[static_cast<size_t>(i)];
        if (list.empty()) {
            if (firstEmpty < 0) {
                firstEmpty = i;
            }
            continue;
        }
        if (thing && thing->uid >= 0 && list.front()->gameObject().name() == name) {
            return i;
        }
    }
    return firstEmpty;
}

// Moves a taken item from the room into the UI's item base where and as
// large as it is seen, so it flies from there. The item view stands off the
// screen's middle (above the slot bar, or beside the column) and nearer the
// UI camera than the canvas, so the spot is where the UI camera's ray
// through the item's pixel meets the item base's plane.
void GameScript::LiftIntoItemBase(GetableScript& item) {
    engine::GameObject& go = item.gameObject();
    // An item already on the UI layer, such as one taken out of the item in view, has no room
    // position to convert.
    if (go.layer() == engine::Layers::UI || !itemBase) {
        return;
    }
    go.SetLayerRecursively(engine::Layers::UI);
    engine::Transform& view = itemBase->transform();
    // The base may still be turned and enlarged from an earlier view. It is reset first because
    // the positions and scales below are worked out in its axes.
    view.SetLocalRotation(engine::Math::Identity());
    view.SetLocalScale({1, 1, 1});
    engine::Canvas* roomCanvas = go.GetComponentInParent<engine::Canvas>();
    // An item drawn on a canvas with its own camera must be projected through that camera,
    // otherwise its pixel would be wrong.
    const engine::Camera* cam =
        roomCanvas && roomCanvas->worldCamera ? roomCanvas->worldCamera : engine::Camera::main();
    const engine::Camera* ui = uiCanvas ? uiCanvas->eventCamera() : nullptr;
    // Its middle as drawn, and how many pixels a unit of it covers there.
    WorldBounds drawn;
    for (const engine::Transform* t : go.GetComponentsInChildren<engine::Transform>()) {
        drawn.Add(RendererBounds(t->gameObject()));
    }
    const engine::Vector3 pivot = go.transform().position();
    // The middle of the drawn bounds is used, as the pivot can lie well away from what is seen.
    // With nothing drawn the pivot has to do.
    const engine::Vector3 middle = drawn.valid ? (drawn.min + drawn.max) * 0.5f : pivot;
    const float seenScale = go.transform().lossyScale().x;
    engine::Vector3 sp{0, 0, 0};
    float pixelsPerUnit = 0;
    if (cam) {
        sp = cam->WorldToScreenPoint(middle);
        // Projects a second point one unit to the camera's right. If the two land at x 400 and x
        // 520, a unit covers 120 pixels at the item's depth.
        const engine::Vector3 aside = cam->WorldToScreenPoint(middle + cam->transform().right());
        pixelsPerUnit = engine::Math::Magnitude(engine::Vector3{aside.x - sp.x, aside.y - sp.y, 0});
    }
    go.transform().SetParent(&view, true);
    const float z = item.Center().z * item.Scale() * 0.2f;
    // Where a pixel's ray meets the plane at depth z, in the item base's axes.
    auto onPlane = [&](float x, float y) -> std::optional<engine::Vector3> {
        // Origin and direction are both brought into the base's axes, the direction as a
        // difference of two points. With the origin at z -10, a direction z of 2 and the plane at
        // 0, t is 5. A ray parallel to the plane has no meeting point.
        const engine::Ray ray = ui->ScreenPointToRay({x, y});
        const engine::Vector3 o = view.InverseTransformPoint(ray.origin);
        const engine::Vector3 d = view.InverseTransformPoint(ray.origin + ray.direction) - o;
        if (std::abs(d.z) < 1e-6f) {
            return std::nullopt;
        }
        const float t = (z - o.z) / d.z;
        return engine::Vector3{o.x + d.x * t, o.y + d.y * t, z};
    };
    // Guards the division below against a base scaled to zero.
    const float base = view.lossyScale().x != 0 ? view.lossyScale().x : 1;
    // These starting values for scale and position stay in use when a camera is absent or the ray
    // misses the plane.
    float s = item.Scale() * 2 / base;
    engine::Vector3 local{0, 0, z};
    const std::optional<engine::Vector3> at = cam && ui ? onPlane(sp.x, sp.y) : std::nullopt;
    // The neighbouring pixel's hit shows how far one pixel reaches on the plane, which turns the
    // item's size in pixels back into a size in base units.
    const std::optional<engine::Vector3> next = at ? onPlane(sp.x + 1, sp.y) : std::nullopt;
    if (at && next) {
        const float unitsPerPixel = engine::Math::Magnitude(*next - *at);
        if (pixelsPerUnit > 0 && unitsPerPixel > 0 && seenScale > 0) {
            // Seen at scale 0.5 with 120 pixels to a unit, and 0.01 base units to a pixel, the
            // item gets 0.5 * 120 * 0.01 = 0.6.
            s = seenScale * pixelsPerUnit * unitsPerPixel;
        }
        // The pivot stands off the middle by as much as before, scaled.
        const engine::Vector3 off = view.InverseTransformVector(middle - pivot) *
                                    (s * base / (seenScale > 0 ? seenScale : 1));
        local = *at - off;
        // The offset can have a depth part as well. Depth is set back to the plane, because the
        // size was worked out for exactly that distance.
        local.z = z;
    }
    go.transform().SetLocalPosition(local);
    go.transform().SetLocalScale({s, s, s});
}

// A taken item swapped with the one in view: it goes to its slot and the
// slot's first item comes into view, turned as the one before.
void GameScript::SwapIntoSlot(GetableScript* item, int slot) {
    // Read before the swap, since setItemFocus turns the base to the new item's own rotation.
    const engine::Quaternion keep =
        itemBase ? itemBase->transform().localRotation() : engine::Math::Identity();
    setItemFrame(item, slot, false);
    // An item no longer needed is deleted on its way into the slot: then
    // there is nothing to swap into view and the inspection stays.
    if (!items[static_cast<size_t>(slot)].empty()) {
        // The front of the list may be an older item of the same name rather than the one just
        // taken. setItemFocus also returns the previously viewed item to its slot.
        setItemFocus(items[static_cast<size_t>(slot)].front(), false);
        setItemUse(-1);
    }
    if (itemBase) {
        itemBase->transform().SetLocalRotation(keep);
    }
}

// Puts an item into slot id, either newly taken or coming back from the item view. It updates the
// list, badge, colour and scroll range together, so callers need not. A null item or an id outside
// the bar does nothing.
void GameScript::setItemFrame(GetableScript* item, int id, bool tween) {
    if (!item || id < 0 || id >= FRAME_MAX) {
        return;
    }
    engine::GameObject& go = item->gameObject();
    auto& list = items[static_cast<size_t>(id)];
    // An item that reports itself removable is destroyed instead of stored. Callers must therefore
    // not assume the slot holds it afterwards, which is why SwapIntoSlot checks for an empty list.
    if (item->IsRemovable()) {
        engine::Log::Info("DELETE USELESS ITEM:" + go.name());
        RemoveItem(item);
        if (list.empty() && ItemFrames[static_cast<size_t>(id)]) {
            if (auto* img = ItemFrames[static_cast<size_t>(id)]->GetComponent<engine::Image>()) {
                img->color = ColorAt(0);
            }
        }
        CalcItemScroll();
        return;
    }
    item->PlayGetSound();
    if (ThingScript* thing = item->Thing()) {
        thing->SetAllOpenable(false);
    }
    // An item in view keeps its place in the list, so one coming back is usually there already.
    // Adding it again would raise the badge count.
    if (std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
    setItemFrameNumber(id, static_cast<int>(list.size()));
    engine::GameObject* frame = ItemFrames[static_cast<size_t>(id)];
    if (frame) {
        if (auto* img = frame->GetComponent<engine::Image>()) {
            img->color = ColorAt(1);
        }
        go.transform().SetParent(&frame->transform(), true);
    }
    // Slot items are drawn at 175 times their own scale: a Scale of 0.4 gives 70. SlotPlace uses
    // the same factor, and the two must change together.
    const float s = item->Scale() * 175;
    go.transform().SetLocalRotation(Euler(item->Rotation()));
    const engine::Vector3 goal = SlotPlace(*item, frame);
    ItemMotion* motion = ItemMotion::Of(go);
    if (tween) {
        motion->MoveTo(goal, {s, s, s}, 0.2f);
    } else {
        motion->Set(goal, {s, s, s});
    }
    // Switched off so that the item's own parts do not take touches while it lies in the bar.
    SetCollidersEnabled(go, false);
    CalcItemScroll();
}

// Gives the item's local position in its frame: 80 units in front of the tile, shifted by its
// scaled centre and its own frame offset. Without a frame or camera there is no perspective
// correction.
engine::Vector3 GameScript::SlotPlace(GetableScript& item, const engine::GameObject* frame) const {
    const float s = item.Scale() * 175;
    engine::Vector3 goal = engine::Vector3{0, 0, -80} + item.Center() * s + item.FrameOffset();
    const engine::Camera* cam = uiCanvas ? uiCanvas->eventCamera() : nullptr;
    if (!frame || !cam) {
        return goal;
    }
    // The item stands in front of its tile, nearer the camera, so it shows
    // further from the middle of the screen than the tile; moving it in by
    // as much keeps it on the tile, which matters at the screen's edge.
    const engine::Transform& t = frame->transform();
    const engine::Vector3 forward = cam->transform().forward();
    const engine::Vector3 v = t.position() - cam->transform().position();
    // Distance to the tile measured along the camera's view direction, not in a straight line,
    // since perspective shrinks by that depth.
    const float depth = v.x * forward.x + v.y * forward.y + v.z * forward.z;
    const float nearer = engine::Math::Magnitude(t.TransformVector({0, 0, -80}));
    // Example: a tile 300 to the side at depth 800 and an item 80 nearer. The shift is 300 * 80 /
    // 800 = 30 inwards, and 270 / 720 equals 300 / 800, so both show at the same spot. An item at
    // or behind the camera gets no shift.
    if (depth > nearer) {
        const engine::Vector3 aside = v - forward * depth;
        goal = goal + t.InverseTransformVector(aside * (-nearer / depth));
    }
    return goal;
}

// The id is not checked here, so it must lie within the bar. The badge appears from two items on;
// a single item or an empty slot shows none.
void GameScript::setItemFrameNumber(int id, int num) {
    engine::GameObject* frame = ItemFrames[static_cast<size_t>(id)];
    if (!frame) {
        return;
    }
    engine::Transform* badge = frame->transform().Find("Badge");
    if (!badge) {
        return;
    }
    if (num < 2) {
        badge->gameObject().SetActive(false);
        return;
    }
    if (engine::Transform* number = badge->Find("Number")) {
        if (auto* text = number->gameObject().GetComponent<engine::Text>()) {
            text->text = std::to_string(num);
        }
    }
    badge->gameObject().SetActive(true);
}

// Marks the slot whose item is in view. It compares with the last slot marked and touches the
// frames only when that has changed, so repeated calls cost little.
void GameScript::ShowViewedSlot() {
    const int viewed = focusItem >= 0 && FirstInSlot(focusItem) ? focusItem : -1;
    if (viewed == viewedSlotShown_) {
        return;
    }
    // Visits the old slot and the new one. Going from 2 to 5, slot 2 fails the comparison and
    // loses its mark while 5 gains it; a -1 on either side has no frame and is passed over.
    for (int slot : {viewedSlotShown_, viewed}) {
        engine::GameObject* frame = slot >= 0 ? ItemFrames[static_cast<size_t>(slot)] : nullptr;
        if (engine::Transform* mark = frame ? frame->transform().Find("Viewing") : nullptr) {
            mark->gameObject().SetActive(slot == viewed);
        }
    }
    viewedSlotShown_ = viewed;
}

// Must run after every change to the lists, as the content's length and the scrolling both follow
// from them.
void GameScript::CalcItemScroll() {
    int last = 0;
    for (int i = 0; i < FRAME_MAX; ++i) {
        if (!items[static_cast<size_t>(i)].empty()) {
            last = i;
        }
    }
    // The highest occupied slot decides, not the number of items, because gaps are not closed up.
    // If FRAME_DISP_MAX were 6, a single item at index 6 would turn scrolling on and make the
    // content 7 pitches long.
    const bool scroll = last >= FRAME_DISP_MAX;
    const float length = SlotPitch() * static_cast<float>(scroll ? last + 1 : FRAME_DISP_MAX);
    if (ItemFrameContent) {
        const engine::Vector2 size = ItemFrameContent->sizeDelta();
        // Only the size along the bar changes: the height when it stands at the side, the width
        // otherwise.
        ItemFrameContent->SetSizeDelta(slotBarAtSide_ ? engine::Vector2{size.x, length}
                                                      : engine::Vector2{length, size.y});
    }
    if (itemFrameScroll) {
        itemFrameScroll->SetEnabled(scroll);
        if (!scroll) {
            // Back to the first slot: the left end, or the top of a bar at
            // the side.
            if (slotBarAtSide_) {
                itemFrameScroll->SetVerticalNormalizedPosition(1);
            } else {
                itemFrameScroll->SetHorizontalNormalizedPosition(0);
            }
        }
    }
    if (itemFrameScrollbar) {
        itemFrameScrollbar->SetActive(scroll);
    }
}

// Selects the slot whose item will be used; -1 selects none. The old slot first gets back colour 0
// if empty or 1 if filled, so no more than one slot keeps the selected colour 2.
void GameScript::setItemUse(int id) {
    if (useItem >= 0 && useItem < FRAME_MAX && ItemFrames[static_cast<size_t>(useItem)]) {
        if (auto* img = ItemFrames[static_cast<size_t>(useItem)]->GetComponent<engine::Image>()) {
            img->color = items[static_cast<size_t>(useItem)].empty() ? ColorAt(0) : ColorAt(1);
        }
    }
    useItem = id;
    if (id >= 0 && id < FRAME_MAX && ItemFrames[static_cast<size_t>(id)]) {
        if (auto* img = ItemFrames[static_cast<size_t>(id)]->GetComponent<engine::Image>()) {
            img->color = ColorAt(2);
        }
    }
}

// Brings an item into the large view, or closes the view when given null. Whatever was in view
// goes back to its slot first, while focusItem still names that slot.
void GameScript::setItemFocus(GetableScript* item, bool tween) {
    if (focusItem >= 0) {
        if (GetableScript* back = GetFocusItem()) {
            setItemFrame(back, focusItem, tween);
        }
    }
    if (!item) {
        StartFade({0, 0, 0, 0}, 0.2f);
        focusItem = -1;
        return;
    }
    StartFade({0, 0, 0, 0.75f}, 0.2f);
    engine::GameObject& go = item->gameObject();
    if (itemBase) {
        itemBase->transform().SetLocalRotation(Euler(item->Rotation()));
        itemBase->transform().SetLocalScale({1000, 1000, 1000});
        go.transform().SetParent(&itemBase->transform(), true);
    }
    // The item's own rotation sits on the base, so the item itself is level. OnFocusDrag can then
    // turn the base without touching the item.
    go.transform().SetLocalRotation(engine::Math::Identity());
    const float zoom = item->ZoomScale();
    const engine::Vector3 goal = item->Center() * zoom;
    const engine::Vector3 scale{zoom, zoom, zoom};
    ItemMotion* motion = ItemMotion::Of(go);
    if (tween) {
        motion->MoveTo(goal, scale, 0.2f);
    } else {
        motion->Set(goal, scale);
    }
    SetCollidersEnabled(go, true);
    // The slot is found by the front of each list, so an item further back in a stack is not
    // matched.
    for (int i = 0; i < FRAME_MAX; ++i) {
        const auto& list = items[static_cast<size_t>(i)];
        if (!list.empty() && list.front() == item) {
            focusItem = i;
            break;
        }
    }
}

// Shows a gem when given one; with null it closes the view and credits the gem.
void GameScript::setGemFocus(GetableScript* item) {
    if (item) {
        item->PlayGetSound();
        engine::GameObject& go = item->gameObject();
        if (itemBase) {
            // Adds the tilt on top of the rotation the base already has, rather than replacing it.
            const engine::Quaternion tilt =
                engine::Math::AngleAxis(-12.5f, engine::Vector3{1, 0, 0});
            itemBase->transform().SetLocalRotation(tilt * itemBase->transform().localRotation());
            itemBase->transform().SetLocalScale({1000, 1000, 1000});
            go.transform().SetParent(&itemBase->transform(), true);
        }
        // An item in view is put away first. That starts a fade to clear, so the dark fade for the
        // gem has to come after it.
        if (focusItem >= 0) {
            engine::Log::Info("ItemFocus to GemFocus...");
            if (GetFocusItem() != nullptr) {
                OpenableScript::CloseItem();
            }
            setItemFocus(nullptr, true);
        }
        StartFade({0, 0, 0, 0.75f}, 0.2f);
        go.transform().SetLocalRotation(Euler(item->Rotation()));
        const float scale = item->Scale();
        const engine::Vector3 at = item->Center() * scale;
        ItemMotion* motion = ItemMotion::Of(go);
        // Set to zero size at its final place first, so that the gem grows there instead of flying
        // in.
        motion->Set(at, {0, 0, 0});
        motion->MoveTo(at, {scale, scale, scale}, 0.2f);
        focusGem = item;
        // With the drag flag down, a release without a new drag takes the tap branch in Drop and
        // closes the gem.
        isDragging = false;
        if (gemEffect) {
            gemEffect->SetActive(true);
        }
        return;
    }
    // Remembered before focusGem is cleared, as the crediting and the flight below still need it.
    GetableScript* gem = focusGem;
    StartFade({0, 0, 0, 0}, 0.2f);
    focusGem = nullptr;
    if (gemEffect) {
        gemEffect->SetActive(false);
    }
    if (!gem) {
        return;
    }
    // The counter goes up as the gem view closes, not when the gem is picked up. An hourglass
    // counts as a time item, any other gem as a hint.
    const bool hourglass = gem->IsHourglass();
    if (hourglass) {
        timeItem += 1;
    } else {
        hintItem += 1;
    }
    engine::GameObject& go = gem->gameObject();
    if (engine::RectTransform* to = hourglass ? timePos : hintPos) {
        go.transform().SetParent(to, true);
    }
    // The callback runs a quarter of a second later, when the gem may already be gone. The
    // reference is tested there, where a plain pointer would dangle.
    engine::Ref<engine::GameObject> ref(&go);
    ItemMotion::Of(go)->MoveTo({0, 0, 0}, {0, 0, 0}, 0.25f, [ref] {
        if (ref) {
            // The gem has done its work: it flies into the counter and goes.
            engine::Destroy(ref.get());
        }
    });
}

// A tap on slot id. While a gem is shown, the tap only closes it; an empty or invalid slot clears
// the selection.
void GameScript::OnItem(int id) {
    if (focusGem) {
        OnBack();
        return;
    }
    if (id < 0 || id >= FRAME_MAX || items[static_cast<size_t>(id)].empty()) {
        setItemUse(-1);
        return;
    }
    AudioScript::Play("Click");
    GetableScript* first = items[static_cast<size_t>(id)].front();
    // With nothing in view, the first tap selects the item for use and a second tap on the same
    // slot opens it.
    if (focusItem < 0) {
        if (id != useItem) {
            setItemUse(id);
            return;
        }
        setItemFocus(first, true);
        setItemUse(-1);
        return;
    }
    // With slot 1 in view, a tap on slot 3 selects it for use, a second tap brings it into view in
    // place of slot 1, and a tap on slot 1 itself closes the view.
    if (id == useItem) {
        setItemFocus(first, true);
        setItemUse(-1);
    } else if (id == focusItem) {
        setItemFocus(nullptr, true);
        setItemUse(-1);
    } else {
        setItemUse(id);
    }
}

// Takes an item out of the bar, either to place it under putParent or, when that is null, to use
// it up. Only the front of a list is matched.
void GameScript::PutItem(GetableScript* item, engine::GameObject* putParent) {
    if (!item) {
        return;
    }
    for (int i = 0; i < FRAME_MAX; ++i) {
        auto& list = items[static_cast<size_t>(i)];
        if (list.empty() || list.front() != item) {
            continue;
        }
        // The selection is dropped only when the last item of the stack goes. With two left, the
        // slot stays selected for the next one.
        if (i == useItem && list.size() == 1) {
            setItemUse(-1);
        }
        // The view closes while the item is still in its list, because setItemFrame appends any
        // item it does not find there.
        if (i == focusItem) {
            setItemFocus(nullptr, true);
        }
        list.erase(list.begin());
        setItemFrameNumber(i, static_cast<int>(list.size()));
        if (list.empty() && ItemFrames[static_cast<size_t>(i)]) {
            if (auto* img = ItemFrames[static_cast<size_t>(i)]->GetComponent<engine::Image>()) {
                img->color = ColorAt(0);
            }
        }
    }
    item->isGet = false;
    engine::GameObject& go = item->gameObject();
    if (putParent) {
        // Items in the bar are on the UI layer; the item takes on its new parent's layer so that
        // it is drawn along with it.
        if (putParent->layer() != go.layer()) {
            go.SetLayerRecursively(putParent->layer());
        }
        // The motion is given the item's present local pose, so that an unfinished flight to a
        // slot does not set the goal for its new place.
        if (auto* m = go.GetComponent<ItemMotion>()) {
            m->Set(go.transform().localPosition(), go.transform().localScale());
        }
        go.transform().SetParent(&putParent->transform(), false);
    } else {
        RemoveItem(item);
    }
    CalcItemScroll();
    LevelResume::Changed();
}

// Destroys an item and clears its traces from the progression, the uid table, the slots and the
// gem view. The slot's colour is not touched here: setItemFrame and PutItem see to that
// themselves.
void GameScript::RemoveItem(GetableScript* item) {
    if (!item) {
        return;
    }
    engine::GameObject& go = item->gameObject();
    for (ThingScript* t : go.GetComponentsInChildren<ThingScript>(false)) {
        const int32_t uid = t->uid;
        if (uid < 0) {
            continue;
        }
        RemoveKeyLockArr(uid);
        // The thing goes with the item: the uid table must not keep it.
        if (keylockarr) {
            // The entry is cleared only if it points to this very thing, so another thing
            // registered under the same uid stays.
            if (auto e = keylockarr->find(uid); e != keylockarr->end() && e->second == t) {
                e->second = nullptr;
            }
        }
    }
    for (int i = 0; i < FRAME_MAX; ++i) {
        auto& list = items[static_cast<size_t>(i)];
        // An item deleted before it was stored is in no list, so not finding it is normal.
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) {
            list.erase(it);
            setItemFrameNumber(i, static_cast<int>(list.size()));
        }
    }
    if (focusGem == item) {
        focusGem = nullptr;
    }
    engine::Destroy(&go);
}
