#pragma once

#include "engine/All.h"
#include "ui/tween/Tween.h"

namespace Kesto::UI {

// Turns the scroll view on its object into pages: when a drag ends it picks
// the page from where the view stands and how fast the finger left, then
// glides there. Pages across are active with horizontalPages > 1, pages
// down with verticalPages > 1.
class ScrollRectPageSnap : public engine::Behaviour,
                           public engine::IInitializePotentialDragHandler,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler {
  public:
    int horizontalPages = 1;
    int verticalPages = 1;
    Tween::Easing easing = Tween::Easing::CubicOut;
    float duration = 0.2f;
    // Flick speed, inches per second, that turns to the next page.
    float sensitivity = 1.5f;
    // Share of half a page a slow drag must cover to turn the page; 1 turns
    // the rule off.
    float backlash = 1.0f;
    engine::Event<> onPageChanged;

    int hPage() const { return hpage; }
    int vPage() const { return vpage; }
    // Selects a page (clamped) and glides to it, even when it is the current one.
    void SetHPage(int page);
    void SetVPage(int page);
    bool isDragging() const { return dragging; }
    bool isTweening() const { return tweenTime > 0; }
    engine::ScrollRect* target() const { return scrollrect.get(); }
    // Jumps to the end of the glide.
    void ForceSnap();

    // The page a drag released at `norm` lands on, before the flick rule.
    int calcPageIndex(float norm, int pages, int startpage) const;

    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    // Only the first finger pages; the mouse is pointer -1.
    static bool Ignored(const engine::PointerEventData& e) { return e.pointerId > 0; }
    void StartGlide(engine::Vector2 to);
    // Where the view is going: the end of a glide in progress, else where it is.
    engine::Vector2 Destination() const;

    bool dragging = false;
    engine::Ref<engine::ScrollRect> scrollrect;
    float tweenTime = 0;
    float tweenMaxTime = 0;
    engine::Vector2 startNormalized{0, 0};
    engine::Vector2 endNormalized{0, 0};
    int vpage = -1;
    int hpage = -1;
    int vspage = -1;
    int hspage = -1;
};

}  // namespace Kesto::UI
