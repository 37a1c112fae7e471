#pragma once

#include "engine/All.h"
#include "ui/screens/TweenViewController.h"
#include "ui/screens/ViewController.h"

namespace Kesto::UI {

// A side panel of a screen: slides between hidePosition and dispPosition,
// follows horizontal drags, and pops its screen when let go more than half
// shut. Its screen opens and closes it through the transition hooks
// (DrawerViewController does this for every drawer below it).
class DrawerMenu : public engine::Behaviour,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
  public:
    engine::Ref<ViewController> BaseViewController;
    engine::Vector3 hidePosition{0, 0, 0};
    engine::Vector3 dispPosition{0, 0, 0};

    // Places the panel for the current openness and returns it.
    float Prepare();
    void TransitionStart(ViewController::TransitionType type);
    // True once the drawer has reached its target.
    bool TransitionUpdate(ViewController::TransitionType type);

    float openness() const { return crntDisp; }
    float targetOpenness() const { return targetDisp; }
    bool isDragging() const { return isDraging; }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    void FindRects();

    engine::RectTransform* menuRect = nullptr;
    engine::RectTransform* screenTrans = nullptr;
    float crntDisp = 0;
    float targetDisp = 1;
    bool isDraging = false;
};

// A tween-animated screen that also slides its drawers in and out: a
// transition ends when both the tweens and the drawers are done.
class DrawerViewController : public TweenViewController {
  public:
    void TransitionStart(TransitionType type) override;
    bool TransitionUpdate(TransitionType type) override;
};

}  // namespace Kesto::UI
