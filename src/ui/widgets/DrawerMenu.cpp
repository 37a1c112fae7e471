/*
 * Slides a panel by one number, crntDisp, which is 0 when hidden and 1 when shown. A drag writes
 * it directly, otherwise Update eases it towards targetDisp, and Prepare turns it into a position
 * each frame. DrawerViewController passes transitions to the active drawers below it: the start
 * sets targetDisp, and the transition lasts until they have arrived.
 */
#include "ui/widgets/DrawerMenu.h"

#include <cmath>

namespace Kesto::UI {

namespace Math = engine::Math;
using Type = ViewController::TransitionType;

namespace {

constexpr float kFollowRate = 20;
constexpr float kSnap = 0.001f;

}  // namespace

void DrawerMenu::FindRects() {
    menuRect = gameObject().rectTransform();
    engine::Transform* parent = transform().parent();
    screenTrans = parent != nullptr ? parent->gameObject().rectTransform() : nullptr;
}

void DrawerMenu::Start() {
    FindRects();
    Prepare();
}

float DrawerMenu::Prepare() {
    if (menuRect == nullptr) {
        FindRects();
    }
    if (menuRect != nullptr) {
        // With hidePosition.x at -300, dispPosition.x at 0 and crntDisp at 0.25, x is -225.
        const engine::Vector3 p = hidePosition * (1 - crntDisp) + dispPosition * crntDisp;
        menuRect->SetAnchoredPosition({p.x, p.y});
    }
    return crntDisp;
}

void DrawerMenu::Update() {
    if (!isDraging) {
        // Covers a share of the remaining way per frame, a third at 60 frames a second; the cap at
        // 1 keeps a long frame from overshooting.
        crntDisp +=
            (targetDisp - crntDisp) * std::min(engine::Time::deltaTime() * kFollowRate, 1.0f);
        // Easing only closes in on the target; the snap makes both values equal, which the exact
        // comparison in TransitionUpdate needs.
        if (std::fabs(targetDisp - crntDisp) < kSnap) {
            crntDisp = targetDisp;
        }
    }
    Prepare();
}

void DrawerMenu::OnBeginDrag(engine::PointerEventData&) {
    isDraging = true;
}

void DrawerMenu::OnDrag(engine::PointerEventData& e) {
    if (menuRect == nullptr) {
        FindRects();
    }
    const float screenWidth = static_cast<float>(engine::Screen::width());
    const float menuWidth = menuRect != nullptr ? menuRect->rect().width : 0;
    if (screenWidth <= 0 || menuWidth <= 0) {
        return;
    }
    const float areaWidth = screenTrans != nullptr ? screenTrans->rect().width : screenWidth;
    // Turns screen pixels into the parent's units, then into a share of the menu's width: 108
    // pixels on a screen and area 1080 wide, with a menu of 540, add 0.2.
    crntDisp = Math::Clamp01(crntDisp + e.delta.x / screenWidth * (areaWidth / menuWidth));
}

void DrawerMenu::OnEndDrag(engine::PointerEventData&) {
    isDraging = false;
    if (crntDisp < 0.5f) {
        // targetDisp is not touched on this path; it drops to 0 when TransitionStart receives Pop.
        if (ViewController* vc = BaseViewController.get()) {
            vc->PopViewController();
        } else {
            // Without a screen to close, the drawer shuts itself.
            targetDisp = 0;
        }
    }
}

void DrawerMenu::TransitionStart(Type type) {
    switch (type) {
        case Type::Push:
        case Type::SwapIn:
            targetDisp = 1;
            break;
        case Type::Pop:
        case Type::SwapOut:
            targetDisp = 0;
            break;
        default:
            break;
    }
}

bool DrawerMenu::TransitionUpdate(Type) {
    return crntDisp == targetDisp;
}

void DrawerViewController::TransitionStart(TransitionType type) {
    TweenViewController::TransitionStart(type);
    for (DrawerMenu* d : gameObject().GetComponentsInChildren<DrawerMenu>()) {
        if (d->isActiveAndEnabled()) {
            d->TransitionStart(type);
        }
    }
}

bool DrawerViewController::TransitionUpdate(TransitionType type) {
    bool done = TweenViewController::TransitionUpdate(type);
    for (DrawerMenu* d : gameObject().GetComponentsInChildren<DrawerMenu>()) {
        // A drawer that is switched off does not move, so it is not waited for.
        if (d->isActiveAndEnabled()) {
            done = d->TransitionUpdate(type) && done;
        }
    }
    return done;
}

}  // namespace Kesto::UI
