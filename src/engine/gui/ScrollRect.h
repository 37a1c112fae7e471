#pragma once

#include "engine/core/Object.h"
#include "engine/gui/EventSystem.h"

namespace engine {

class RectTransform;
class Scrollbar;

// A scrollable area: dragging moves `content` inside `viewport`.
// normalizedPosition is (0, 0) with the content's lower left corner at the
// viewport's lower left and (1, 1) with the upper right corners together;
// along an axis where the content is not larger than the viewport it is 0.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content = nullptr;
    // The scroll view's own rectangle when null.
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 1;
    Vector2 velocity{0, 0};
    Event<Vector2> onValueChanged;
    // Bars that show the position and size of the view and scroll it when
    // dragged.
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    void StopMovement() { velocity = {0, 0}; }
    bool isDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

  protected:
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct BarLink {
        Ref<Scrollbar> bar;
        Event<float>::ListenerId listener = 0;
    };
    RectTransform* ViewRect() const;
    // Keeps a drag's speed, or coasts with it after the drag.
    void Glide();
    // Follows the bar fields: listens to the bars set, stops listening to
    // bars taken away; then shows the view's position and size on them.
    void UpdateScrollbars();
    void Unlink(BarLink& link);
    // Content and view bounds in the view's local space.
    void Bounds(Rect& view, Rect& contentBounds) const;
    Vector2 ClampOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 anchored);

    bool dragging_ = false;
    Vector2 pointerStart_{0, 0};
    Vector2 contentStart_{0, 0};
    Vector2 prevPosition_{0, 0};
    BarLink bars_[2];
    bool showingOnBars_ = false;

  protected:
    bool needsRectTransform() const override { return true; }
};

}  // namespace engine
