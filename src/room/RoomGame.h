#pragma once

#include <string>
#include <string_view>

#include "engine/All.h"

class GetableScript;
class ThingScript;

// What the room's objects ask of the game controller: the inventory, the
// item under inspection, gestures, the lock-and-key progression, game events
// and sound. The controller derives from it and makes itself current; with
// none current (tools, tests of single things) the defaults below answer as a
// room with no inventory would: nothing is inspected or selected, items
// cannot be taken, reports go nowhere and sounds play straight from
// "Audio/" + name.
class RoomGame {
  public:
    virtual ~RoomGame();

    // The current controller, or null.
    static RoomGame* current() { return current_; }
    // Replaces the current controller (null = none). A controller that goes
    // away while current clears itself.
    static void SetCurrent(RoomGame* game) { current_ = game; }
    // The current controller, or the defaults.
    static RoomGame& Get();

    // A thing's game event ("Event" of its record) when it is built, and a
    // focus target's when the camera arrives at it.
    virtual void GameEvent(engine::GameObject* obj, const std::string& eventType);
    // The item under inspection, or null.
    virtual GetableScript* GetFocusItem();
    // Whether the item view is open (hint markers on room objects hide).
    virtual bool IsItemFocus();
    // The inventory item selected for use on locks, or null.
    virtual GetableScript* GetUseItem();
    // Whether the thing lies in an inventory slot.
    virtual bool IsInItemSlot(const ThingScript& thing);
    // Ends a drag gesture with this touch (null for a re-dispatched touch);
    // true when the touch was used up by it.
    virtual bool Drop(engine::PointerEventData* eventData);
    // A drag step, and a drag released over a room object.
    virtual void OnFocusDrag(engine::PointerEventData& eventData);
    virtual void OnFocusDrop(engine::PointerEventData& eventData);
    // Takes an item into the inventory (with `isSwap`, straight into the
    // item view); false when it refuses.
    virtual bool GetItem(GetableScript& item, bool isSwap);
    // Moves an inventory item into a lock's slot anchor.
    virtual void PutItem(GetableScript& item, engine::GameObject* anchor);
    // A click on inventory slot `index`.
    virtual void OnItem(int index);
    // A thing with this uid was seen or used.
    virtual void ProgressKeyLockArr(int uid, bool used);
    // The lock with this uid has opened.
    virtual void OnUnlocked(int uid);
    // Plays a sound effect by name.
    virtual void PlaySound(const std::string& name);

    // Plays "Audio/" + name through the engine's audio; a missing clip is
    // logged once per name.
    static void PlayClip(std::string_view name);
    // Shorthand for Get().PlaySound(name).
    static void Play(const std::string& name) { Get().PlaySound(name); }

  private:
    static RoomGame* current_;
};
