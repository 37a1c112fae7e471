#pragma once

#include "engine/core/Object.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/EventSystem.h"
#include "engine/gui/Graphic.h"

namespace engine {

class RectTransform;
class Scrollbar;

// Base of interactive UI elements: an interactable flag and a colour tint on
// a target graphic for the normal, highlighted, pressed and disabled states.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    enum class Transition { None, ColorTint };
    struct ColorBlock {
        Color normalColor{1, 1, 1, 1};
        Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
        Color pressedColor{0.78f, 0.78f, 0.78f, 1};
        Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
        float colorMultiplier = 1;
    };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // Tinted graphic; the graphic on the same object when null.
    Graphic* targetGraphic = nullptr;

    // Its flag and every alpha group above allow interaction, and it is
    // active and enabled.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    bool isHighlighted() const { return hovered_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void ApplyTint();

  private:
    bool pressed_ = false;
    bool hovered_ = false;
};

// A button: its onClick runs on a click while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
  public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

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
