// Where the slot bar stands: along the bottom of a portrait screen, down the
// right side of a landscape one, where a bar along the bottom would take
// the height the room needs and leave most of its width empty.
#include "game/GameScript.h"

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
    if (slotBarLaidOut_ && side == slotBarAtSide_) {
        return;
    }
    engine::Transform* barT = frameShadow->transform().parent();
    engine::Transform* viewT = uiScreen->transform().Find("RoomView");
    const std::array<engine::RectTransform*, 5> rects = {
        barT ? barT->gameObject().rectTransform() : nullptr, RectOf(itemFrameScroll),
        ItemFrameContent, itemFrameScrollbar ? itemFrameScrollbar->rectTransform() : nullptr,
        viewT ? viewT->gameObject().rectTransform() : nullptr};
    if (bottomPlacement_.empty()) {
        for (engine::RectTransform* rt : rects) {
            bottomPlacement_.push_back(rt ? Placement{rt->anchorMin(), rt->anchorMax(), rt->pivot(),
                                                      rt->sizeDelta(), rt->anchoredPosition()}
                                          : Placement{});
        }
    }
    const float w = kSideBarWidth;
    const float slots = kSlotWidth * FRAME_DISP_MAX;
    // Bar, scroll view, content, scrollbar, room's view.
    const std::array<Placement, 5> sidePlacement = {
        Placement{{1, 0}, {1, 1}, {1, 0.5f}, {w, -kSideBarTop}, {0, -kSideBarTop / 2}},
        Placement{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {96, slots + 8}, {0, 0}},
        Placement{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {88, slots}, {0, -4}},
        Placement{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {6, 120}, {-8, 0}},
        Placement{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-w, 0}, {-w / 2, 0}}};
    for (size_t i = 0; i < rects.size(); ++i) {
        if (engine::RectTransform* rt = rects[i]) {
            const Placement& p = side ? sidePlacement[i] : bottomPlacement_[i];
            rt->SetAnchors(p.anchorMin, p.anchorMax);
            rt->SetPivot(p.pivot);
            rt->SetSizeDelta(p.sizeDelta);
            rt->SetAnchoredPosition(p.anchoredPosition);
        }
    }
    for (int i = 0; i < FRAME_MAX; ++i) {
        engine::GameObject* frame = ItemFrames[static_cast<size_t>(i)];
        engine::RectTransform* rt = frame ? frame->rectTransform() : nullptr;
        if (!rt) {
            continue;
        }
        const float along = kSlotWidth / 2 + kSlotWidth * static_cast<float>(i);
        rt->SetAnchors(side ? engine::Vector2{0.5f, 1} : engine::Vector2{0, 0.5f},
                       side ? engine::Vector2{0.5f, 1} : engine::Vector2{0, 0.5f});
        rt->SetAnchoredPosition(side ? engine::Vector2{0, -along} : engine::Vector2{along, 0});
    }
    if (itemFrameScroll) {
        itemFrameScroll->horizontal = !side;
        itemFrameScroll->vertical = side;
    }
    slotBarAtSide_ = side;
    slotBarLaidOut_ = true;
    CalcItemScroll();
}
