// Where the slot bar stands: along the bottom of a portrait screen, in a
// column down the right side of a landscape one, where a bar along the
// bottom would take the height the room needs and leave most of its width
// empty.
#include "game/GameScript.h"
#include "game/ItemMotion.h"
#include "room/GetableScript.h"

namespace {

engine::RectTransform* RectOf(engine::Component* c) {
    return c != nullptr ? c->gameObject().rectTransform() : nullptr;
}

}  // namespace

void GameScript::LayOutSlotBar() {
    if (!uiScreen || !ItemFrameContent || !frameShadow) {
        return;
    }
    const engine::Rect area = uiScreen->rect();
    const bool side = area.width > area.height;
    const bool timed = isTimeEnable();
    if (slotBarLaidOut_ && side == slotBarAtSide_ && timed == slotBarTimed_) {
        return;
    }
    engine::Transform* barT = frameShadow->transform().parent();
    engine::Transform* viewT = uiScreen->transform().Find("RoomView");
    const std::array<engine::RectTransform*, 9> rects = {
        barT ? barT->gameObject().rectTransform() : nullptr,
        RectOf(itemFrameScroll),
        ItemFrameContent,
        itemFrameScrollbar ? itemFrameScrollbar->rectTransform() : nullptr,
        viewT ? viewT->gameObject().rectTransform() : nullptr,
        hintPos,
        timePos,
        itemBase ? itemBase->rectTransform() : nullptr,
        gemEffect ? gemEffect->rectTransform() : nullptr};
    if (bottomPlacement_.empty()) {
        for (engine::RectTransform* rt : rects) {
            bottomPlacement_.push_back(rt ? Placement{rt->anchorMin(), rt->anchorMax(), rt->pivot(),
                                                      rt->sizeDelta(), rt->anchoredPosition()}
                                          : Placement{});
        }
    }
    const float w = kSideBarWidth;
    const float pitch = timed ? kSideSlotPitch : kFreeSideSlotPitch;
    const float top = timed ? kSideBarTop : kSideBarTop - kSideTimeRow;
    const float slots = pitch * FRAME_DISP_MAX;
    // The item on view and a found gem's burst stand in the room's middle.
    auto middle = [&](size_t i) {
        Placement p = bottomPlacement_[i];
        p.anchoredPosition = {-w / 2, 0};
        return p;
    };
    // Bar, scroll view, content, scrollbar, room's view, hint and time
    // spots, item view, gem burst.
    const std::array<Placement, 9> sidePlacement = {
        Placement{
            {1, 0}, {1, 1}, {1, 0.5f}, {w, -top - kSideBarFoot}, {0, (kSideBarFoot - top) / 2}},
        Placement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {pitch + 16, slots + 8}, {0, 0}},
        Placement{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {pitch + 8, slots}, {0, -4}},
        Placement{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {6, 120}, {-8, 0}},
        Placement{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-w, 0}, {-w / 2, 0}},
        Placement{
            {1, 1}, {1, 1}, {0.5f, 0.5f}, bottomPlacement_[5].sizeDelta, {-w / 2, -kSideHintY}},
        Placement{
            {1, 1}, {1, 1}, {0.5f, 0.5f}, bottomPlacement_[6].sizeDelta, {-w / 2, -kSideTimeY}},
        middle(7),
        middle(8)};
    for (size_t i = 0; i < rects.size(); ++i) {
        if (engine::RectTransform* rt = rects[i]) {
            const Placement& p = side ? sidePlacement[i] : bottomPlacement_[i];
            rt->SetAnchors(p.anchorMin, p.anchorMax);
            rt->SetPivot(p.pivot);
            rt->SetSizeDelta(p.sizeDelta);
            rt->SetAnchoredPosition(p.anchoredPosition);
        }
    }
    // The slots keep their look at the side, only larger.
    const float scale = side ? pitch / kSlotWidth : 1;
    for (int i = 0; i < FRAME_MAX; ++i) {
        engine::GameObject* frame = ItemFrames[static_cast<size_t>(i)];
        engine::RectTransform* rt = frame ? frame->rectTransform() : nullptr;
        if (!rt) {
            continue;
        }
        const float step = side ? pitch : kSlotWidth;
        const float along = step / 2 + step * static_cast<float>(i);
        rt->SetAnchors(side ? engine::Vector2{0.5f, 1} : engine::Vector2{0, 0.5f},
                       side ? engine::Vector2{0.5f, 1} : engine::Vector2{0, 0.5f});
        rt->SetAnchoredPosition(side ? engine::Vector2{0, -along} : engine::Vector2{along, 0});
        rt->SetLocalScale({scale, scale, scale});
    }
    // The items lying in slots keep to their tiles where these now stand.
    for (int i = 0; i < FRAME_MAX; ++i) {
        engine::GameObject* frame = ItemFrames[static_cast<size_t>(i)];
        for (GetableScript* item : items[static_cast<size_t>(i)]) {
            if (item && frame && item->transform().parent() == &frame->transform()) {
                const float s = item->Scale() * 175;
                ItemMotion::Of(item->gameObject())->Set(SlotPlace(*item, frame), {s, s, s});
            }
        }
    }
    if (itemFrameScroll) {
        itemFrameScroll->horizontal = !side;
        itemFrameScroll->vertical = side;
    }
    slotBarAtSide_ = side;
    slotBarTimed_ = timed;
    sideSlotPitch_ = pitch;
    slotBarLaidOut_ = true;
    CalcItemScroll();
}
