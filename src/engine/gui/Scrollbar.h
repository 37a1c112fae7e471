#pragma once

#include "engine/core/Object.h"
#include "engine/gui/EventSystem.h"
#include "engine/gui/Selectable.h"

namespace engine {

class RectTransform;

// A scroll bar: a handle sliding in its parent rectangle (the sliding
// area). `value` 0..1 places it from the start to the end of the area and
// `size` 0..1 is the share of the area it covers. Dragging the handle, or
// pressing the area beside it, moves the value. Bound to a ScrollRect
// (horizontalScrollbar / verticalScrollbar) it shows and sets the view's
// normalised position.
class Scrollbar : public Selectable,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    RectTransform* handleRect = nullptr;
    Direction direction = Direction::LeftToRight;
    // Called with the new value whenever it changes.
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float value);
    // Without onValueChanged (a view showing its position).
    void SetValueWithoutNotify(float value);
    float size() const { return size_; }
    void SetSize(float size);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

  protected:
    void OnEnable() override;

  private:
    bool vertical() const {
        return direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    void UpdateHandle();
    // Moves the handle's centre to the pointer, less the grab offset.
    void FollowPointer(const PointerEventData& e);
    bool PointerInArea(const PointerEventData& e, float* along) const;

    float value_ = 0;
    float size_ = 0.2f;
    float grabOffset_ = 0;
};

}  // namespace engine
