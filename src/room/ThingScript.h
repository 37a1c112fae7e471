#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/All.h"
#include "generator/ThingInfo.h"
#include "json/JsonValue.h"

class FocusableScript;
class GetableScript;
class LockScript;
class OpenableScript;
class RoomGame;

// The component on every built thing: its record and kind, and the touch
// handling of room objects. A click on any collider of the thing, or of a
// child object without a ThingScript of its own, arrives here and is turned
// into a focus change, a lock input, an opening or closing, or the taking of
// an item, depending on the current focus and the item under inspection.
class ThingScript : public engine::Behaviour,
                    public engine::IPointerDownHandler,
                    public engine::IPointerClickHandler,
                    public engine::IDragHandler,
                    public engine::IDropHandler {
  public:
    bool isParts = false;
    // Sits on the outside of its parent: touches it does not use go on to
    // the parent thing.
    bool outside = false;
    int32_t group = 0;
    std::shared_ptr<const Generater2::ThingInfo> info;
    Kesto::Util::JsonNode raw;
    // -1 when the thing takes no part in the progression (any more).
    int32_t uid = -1;
    FocusableScript* focus = nullptr;
    OpenableScript* openable = nullptr;
    GetableScript* getable = nullptr;
    LockScript* locks = nullptr;
    // The openable whose contents this thing is.
    engine::Ref<OpenableScript> owner;

    // ---- touches (ThingTouch.cpp) ----
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnDrop(engine::PointerEventData& e) override;

    // One touch; `eventData` is null for a touch passed on from another thing.
    void ThingClick(engine::PointerEventData* eventData, engine::GameObject* target);
    // Applies a touch to the thing itself, then outwards through things that
    // sit on the outside of their parents.
    void TouchAction(bool isItemFocusMode, engine::GameObject* clickObjeck,
                     engine::PointerEventData* eventData);
    // Hands the touch to a small thing inside `target` that lies within 10
    // degrees of the touch direction and is in plain view along its own.
    bool NearTouchCheck(engine::PointerEventData* eventData, engine::GameObject* target);
    bool NearChiledTouchCheck(engine::PointerEventData* eventData, const engine::Vector3& campos,
                              const engine::Vector3& touchvec, ThingScript& entry,
                              engine::GameObject* target);

    // ---- the thing tree (ThingScript.cpp) ----
    // The nearest thing at or above this one that is a whole of its own
    // (neither a part nor "Rootable"); null when the walk leaves the things.
    ThingScript* GetPartsRoot();
    // A lock or a collectible on this thing's object, linked by the builder or not.
    bool HasLock() const;
    bool IsCollectible() const;
    // Parts with group `gid` under the same parts root.
    std::vector<ThingScript*> GetGroupList(int32_t gid);
    // The outermost focus target at or above this thing.
    FocusableScript* GetRootFocusable() const;
    // The nearest thing at or above this one of kind `name`.
    ThingScript* FindThingInParent(std::string_view name);
    void ShowShadow(bool show);
    void SetAllOpenable(bool open);
    // Enables the colliders on `obj` itself; disabling spares a lock that is
    // still locked, so its body can be touched while it is in focus.
    static void SetColliderEnable(engine::GameObject* obj, bool enable);

    // The kind name of the record ("" without one).
    std::string kindName() const;

  private:
    // The steps of ThingClick; true when the touch goes on to TouchAction.
    bool UseSelectedItem(RoomGame& game, engine::GameObject* target);
    bool TouchInRoom(engine::PointerEventData* eventData);
    void PassToNearby(engine::PointerEventData* eventData);
    bool TouchInFocus(engine::PointerEventData* eventData, engine::GameObject* target);
    bool TouchBesideFocus(FocusableScript& current, engine::PointerEventData* eventData);
    void StepBack(FocusableScript& current);
};
