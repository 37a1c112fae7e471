#pragma once

#include "engine/All.h"
#include "generator/ThingInfo.h"

class ThingScript;

// A thing that can be taken into the inventory: keys, tools, code cards,
// gems, hourglasses. Holds how the item is shown in a slot and in the item
// view; the taking itself is the game's.
class GetableScript : public engine::Behaviour {
  public:
    // In the inventory or in a lock's slot.
    bool isGet = false;
    ThingScript* thing = nullptr;
    const Generater2::ThingInfo::Getable* getable = nullptr;

    // The thing this item is: the builder's link, else the thing on its object.
    ThingScript* Thing() const;
    // Taken for a hint or for time rather than into a slot.
    bool IsGem() const;
    // The gem that buys time.
    bool IsHourglass() const;

    engine::Vector3 Center() const;
    engine::Vector3 Rotation() const;
    float Scale() const;
    engine::Vector3 FrameOffset() const;
    engine::Vector3 FrameRotation() const;
    float ZoomScale() const;

    // Takes the item; false when it is taken already or the game refuses it.
    bool DoGet(bool isSwap);
    void PlayGetSound() const;
    // Nothing in the item takes part in the progression any more.
    bool IsRemovable() const;
};
