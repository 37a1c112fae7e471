/*
 * Turns pointer positions into a value of 0..1 and shows that value by setting the handle's
 * anchors inside its parent. Pointer events go through PointerInArea, which gives a position along
 * the bar in the direction of rising value, and FollowPointer turns that into a value. SetValue
 * tells listeners, while SetValueWithoutNotify and SetSize only redraw the handle.
 */
#include "engine/gui/Scrollbar.h"

#include <algorithm>

#include "engine/gui/RectTransform.h"

namespace engine {

void Scrollbar::SetValue(float value) {
    // Clamping comes before the comparison, so dragging on past an end raises no further events.
    float v = std::clamp(value, 0.0f, 1.0f);
    if (v == value_) {
        return;
    }
    SetValueWithoutNotify(v);
    onValueChanged.Invoke(value_);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    value_ = std::clamp(value, 0.0f, 1.0f);
    UpdateHandle();
}

void Scrollbar::SetSize(float size) {
    size_ = std::clamp(size, 0.0f, 1.0f);
    UpdateHandle();
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateHandle();
}

void Scrollbar::UpdateHandle() {
    if (handleRect == nullptr) {
        return;
    }
    // The handle can travel 1 - size_ of the area. Value 0.5 and size 0.2 give anchors 0.4 to 0.6;
    // value 0 on a reversed bar gives 0.8 to 1.
    float start = value_ * (1 - size_);
    if (reversed()) {
        start = 1 - size_ - start;
    }
    const int axis = vertical() ? 1 : 0;
    Vector2 amin = handleRect->anchorMin(), amax = handleRect->anchorMax();
    amin[axis] = start;
    amax[axis] = start + size_;
    amin[1 - axis] = 0;
    amax[1 - axis] = 1;
    handleRect->SetAnchors(amin, amax);
}

bool Scrollbar::PointerInArea(const PointerEventData& e, float* along) const {
    auto* area =
        handleRect != nullptr ? dynamic_cast<RectTransform*>(handleRect->parent()) : nullptr;
    Vector2 local;
    if (area == nullptr || !RectTransformUtility::ScreenPointToLocalPointInRectangle(
                               *area, e.position, e.pressEventCamera(), local)) {
        return false;
    }
    const int axis = vertical() ? 1 : 0;
    const Rect r = area->rect();
    const float length = r.size()[axis];
    // Position along the area as a share of its length, from the start.
    float t = length > 0 ? (local[axis] - r.min()[axis]) / length : 0;
    *along = reversed() ? 1 - t : t;
    return true;
}

void Scrollbar::FollowPointer(const PointerEventData& e) {
    float along = 0;
    // A handle that fills the area has no travel, and the division below would be by zero.
    if (!PointerInArea(e, &along) || size_ >= 1) {
        return;
    }
    // The handle's centre runs from size/2 to 1 - size/2 of the area.
    float centre = along - grabOffset_;
    // With size 0.2, no grab offset and the pointer at 0.7, the value is (0.7 - 0.1) / 0.8 = 0.75.
    SetValue((centre - size_ / 2) / (1 - size_));
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    float along = 0;
    if (!IsInteractable() || !PointerInArea(e, &along)) {
        return;
    }
    // Same geometry as FollowPointer, solved for the centre, so grabbing the handle leaves the
    // value unchanged.
    const float centre = size_ / 2 + value_ * (1 - size_);
    if (std::abs(along - centre) <= size_ / 2) {
        grabOffset_ = along - centre;  // grabbed the handle: it keeps its place under the pointer
    } else {
        grabOffset_ = 0;  // pressed beside it: the handle jumps there
        FollowPointer(e);
    }
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;  // the handle follows from the first movement
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
    if (IsInteractable()) {
        FollowPointer(e);
    }
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (IsInteractable()) {
        FollowPointer(e);
    }
}

}  // namespace engine
