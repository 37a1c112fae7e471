#pragma once

#include "engine/All.h"

class GetableScript;

// What a player must find has to be seen and hit where it lies. Sizes are
// window pixels of the 720 px wide portrait screen the content is made for
// (the room camera sees kRoomHorizontalFov across it); they scale with the
// screen.
constexpr float kItemReferenceWidth = 720;
// Shortest side of a collectible on screen in the view that shows it.
constexpr float kItemMinPixels = 36;
// The square around it that takes its touches there.
constexpr float kItemTouchPixels = 96;

// Focal length in reference pixels of the room camera.
float ItemFocalPixels();

// Gives every collectible of the built room what it needs to be found: a view
// of its own in front of where it lies when the view that shows it leaves it
// smaller than kItemMinPixels or hides it behind a lip (the view is a child
// "View" + item name of what holds the item, and the item hangs in it, so the
// first touch comes closer and the next takes it), a collider "TouchPad" that
// takes touches within kItemTouchPixels around it in that view, and a glint.
void FitItemViews(engine::GameObject& room);

// From the view around it, goes to the view of an item under `within` that
// lies out of sight there (ItemSpot::outOfSight) and is shown: when its box
// or drawer has opened, or what holds it is touched. Answers whether it did.
bool ComeToItemOutOfSight(const engine::GameObject& within);

// A star that flashes over a collectible lying in the room, always facing the
// main camera and of the same size on screen, so it catches the eye from any
// view. It goes out once the item is taken. It also keeps the item's touch
// pad to the views the item is found in.
class ItemGlint : public engine::Behaviour {
  public:
    GetableScript* item = nullptr;
    engine::BoxCollider* pad = nullptr;
    // The rim that outlines a flat one while it lies in the room.
    engine::GameObject* rim = nullptr;
    // Middle of the item in its own space, and how far in front of it the
    // star hangs (so the item never covers it).
    engine::Vector3 middle{0, 0, 0};
    float radius = 0.02f;
    // Phase so that glints of one room do not flash together.
    float phase = 0;

    void LateUpdate() override;

  private:
    // Its rays draw only while it flashes: a star of no size draws nothing,
    // but each of its quads would still be sent to the renderer every frame.
    void ShowRays(bool show);
    bool raysShown_ = true;
};

// The place an item with a view of its own lies in ("Spot" of that view): a
// collider around it that takes touches in the views that show it, so that
// a touch near it comes closer, until it is taken.
class ItemSpot : public engine::Behaviour {
  public:
    engine::Ref<GetableScript> item;
    engine::BoxCollider* box = nullptr;
    // Not seen from the view around it even with what holds it open (down
    // in a box, right behind a drawer's front): that view then comes close
    // by itself.
    bool outOfSight = false;

    void LateUpdate() override;
};
