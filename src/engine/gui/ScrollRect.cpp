/*
 * Moves a content rectangle against a view rectangle in answer to drags, wheel input, scroll bars
 * and leftover speed. Positions are measured with both rectangles brought into the view's space,
 * and moves end in SetContentPosition, which raises onValueChanged when the position differs. A
 * drag needs OnBeginDrag first, since it records the start points that OnDrag measures from.
 * LateUpdate then tracks the speed or coasts with it and copies the result to the bars, whose
 * listeners feed changes back in.
 */
#include "engine/gui/ScrollRect.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Scrollbar.h"

namespace engine {

RectTransform* ScrollRect::ViewRect() const {
    return viewport != nullptr ? viewport : gameObject().rectTransform();
}

// Takes the box around all four content corners, so a rotated or scaled content is measured as it
// appears in the view. Without a content or view rectangle, contentBounds stays a default Rect.
void ScrollRect::Bounds(Rect& view, Rect& contentBounds) const {
    RectTransform* vr = ViewRect();
    view = vr != nullptr ? vr->rect() : Rect{};
    contentBounds = Rect{};
    if (content == nullptr || vr == nullptr) {
        return;
    }
    Vector3 c[4];
    content->GetWorldCorners(c);
    float x0 = kInfinity, y0 = kInfinity, x1 = -kInfinity, y1 = -kInfinity;
    for (const Vector3& w : c) {
        Vector3 l = vr->InverseTransformPoint(w);
        x0 = std::min(x0, l.x);
        y0 = std::min(y0, l.y);
        x1 = std::max(x1, l.x);
        y1 = std::max(y1, l.y);
    }
    contentBounds = Rect{x0, y0, x1 - x0, y1 - y0};
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect view, cb;
    Bounds(view, cb);
    Vector2 out(0, 0);
    for (int i = 0; i < 2; ++i) {
        float hidden = cb.size()[i] - view.size()[i];
        // Skips axes with nothing hidden, which also avoids dividing by almost zero. With a view
        // 100 high and a content 300 high whose bottom lies 50 below the view's, the result is 50
        // / 200 = 0.25.
        if (hidden > 1e-4f) {
            out[i] = (view.min()[i] - cb.min()[i]) / hidden;
        }
    }
    return out;
}

void ScrollRect::SetContentPosition(Vector2 anchored) {
    if (content == nullptr) {
        return;
    }
    // Keeps listeners from being called for moves that change nothing, such as a drag held against
    // an edge.
    if (content->anchoredPosition() != anchored) {
        content->SetAnchoredPosition(anchored);
        onValueChanged.Invoke(normalizedPosition());
    }
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    if (content == nullptr || ViewRect() == nullptr) {
        return;
    }
    Rect view, cb;
    Bounds(view, cb);
    Vector2 delta(0, 0);
    for (int i = 0; i < 2; ++i) {
        float hidden = cb.size()[i] - view.size()[i];
        if (hidden > 1e-4f) {
            // Inverse of normalizedPosition: with view.min 0, 200 hidden and p 0.25, the content's
            // lower edge must lie at -50. p is not limited to 0..1 here.
            float wantMin = view.min()[i] - p[i] * hidden;
            delta[i] = wantMin - cb.min()[i];
        }
    }
    // The offset is in the view's space; the content moves in its parent's.
    Vector3 world = ViewRect()->TransformVector(Vector3(delta, 0));
    Transform* parent = content->parent();
    Vector3 local = parent != nullptr ? parent->InverseTransformVector(world) : world;
    SetContentPosition(content->anchoredPosition() + Vector2(local));
}

// Passes the current y back in, so the vertical offset comes out as about zero.
void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

Vector2 ScrollRect::ClampOffset(Vector2 delta) const {
    // How far a content moved by `delta` must come back to stay over the view.
    Rect view, cb;
    Bounds(view, cb);
    Vector2 offset(0, 0);
    for (int i = 0; i < 2; ++i) {
        float mn = cb.min()[i] + delta[i], mx = cb.max()[i] + delta[i];
        // A content that fits gives back the whole move, so it stays where it is.
        if (cb.size()[i] <= view.size()[i]) {
            offset[i] = -delta[i];
        } else if (mn > view.min()[i]) {
            offset[i] = view.min()[i] - mn;
        } else if (mx < view.max()[i]) {
            // With a view of 0..100, a content of -200..100 and a delta of -30, the upper edge
            // would land at 70, so the offset is 30.
            offset[i] = view.max()[i] - mx;
        }
    }
    return offset;
}

// A press ends a glide at once, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || content == nullptr || ViewRect() == nullptr) {
        return;
    }
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*ViewRect(), e.position,
                                                                  e.pressEventCamera(), local)) {
        return;
    }
    // Set only once the pointer has a place in the view, because OnDrag relies on the start points
    // when this flag is up.
    dragging_ = true;
    pointerStart_ = local;
    contentStart_ = content->anchoredPosition();
    prevPosition_ = contentStart_;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || content == nullptr) {
        return;
    }
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*ViewRect(), e.position,
                                                                  e.pressEventCamera(), local)) {
        return;
    }
    // Measured from the start of the drag, not from the last event, so movement lost at a clamped
    // edge does not shift the content under the pointer when it comes back.
    Vector2 delta = local - pointerStart_;
    if (!horizontal)
        delta.x = 0;
    if (!vertical)
        delta.y = 0;
    Vector2 target = contentStart_ + delta;
    Vector2 step = target - content->anchoredPosition();
    if (movementType == MovementType::Clamped) {
        step += ClampOffset(step);
    }
    SetContentPosition(content->anchoredPosition() + step);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (content == nullptr) {
        return;
    }
    Vector2 delta(-e.scrollDelta.x, -e.scrollDelta.y);
    delta *= scrollSensitivity;
    if (!horizontal)
        delta.x = 0;
    if (!vertical)
        delta.y = 0;
    if (movementType == MovementType::Clamped) {
        delta += ClampOffset(delta);
    }
    SetContentPosition(content->anchoredPosition() + delta);
}

// Takes the listener off the bar it was added to, which may no longer be the one in the public
// field.
void ScrollRect::Unlink(BarLink& link) {
    if (Scrollbar* old = link.bar.get()) {
        old->onValueChanged.RemoveListener(link.listener);
    }
    link = BarLink{};
}

void ScrollRect::UpdateScrollbars() {
    const Ref<Scrollbar>* fields[2] = {&horizontalScrollbar, &verticalScrollbar};
    for (int axis = 0; axis < 2; ++axis) {
        BarLink& link = bars_[axis];
        Scrollbar* bar = fields[axis]->get();
        // The bar fields are public and can change without a call, so they are compared with the
        // recorded link on each update.
        if (link.bar.get() != bar) {
            Unlink(link);
            if (bar != nullptr) {
                link.bar = bar;
                Ref<ScrollRect> self(this);
                link.listener = bar->onValueChanged.AddListener([self, axis](float v) {
                    ScrollRect* view = self.get();
                    if (view == nullptr || view->showingOnBars_) {
                        return;
                    }
                    // Without this, leftover speed would carry the content away from the place the
                    // bar asked for.
                    view->StopMovement();
                    Vector2 p = view->normalizedPosition();
                    p[axis] = v;
                    view->SetNormalizedPosition(p);
                });
            }
        }
        if (bar == nullptr || content == nullptr || ViewRect() == nullptr) {
            continue;
        }
        Rect view, cb;
        Bounds(view, cb);
        const float contentSize = cb.size()[axis];
        showingOnBars_ = true;
        // The handle covers the visible share: a view of 100 over a content of 400 gives 0.25.
        bar->SetSize(contentSize > view.size()[axis] ? view.size()[axis] / contentSize : 1.0f);
        bar->SetValueWithoutNotify(normalizedPosition()[axis]);
        showingOnBars_ = false;
    }
}

// A bar can outlive this view, so the listeners are taken off here.
void ScrollRect::OnDestroy() {
    for (BarLink& link : bars_) {
        Unlink(link);
    }
}

void ScrollRect::LateUpdate() {
    // Glide goes first so that the bars show the position reached in this frame.
    Glide();
    UpdateScrollbars();
}

void ScrollRect::Glide() {
    if (content == nullptr) {
        return;
    }
    float dt = Time::unscaledDeltaTime();
    if (dragging_) {
        if (dt > 0 && inertia) {
            Vector2 v = (content->anchoredPosition() - prevPosition_) / dt;
            // Blends towards the last frame's speed to smooth out jitter. The weight is 0.2 for a
            // frame of 0.02 s and is capped at 1 from 0.1 s on.
            velocity = Math::LerpUnclamped(velocity, v, std::min(1.0f, dt * 10));
        }
        prevPosition_ = content->anchoredPosition();
        return;
    }
    if (!inertia || (velocity.x == 0 && velocity.y == 0) || dt <= 0) {
        velocity = {0, 0};
        return;
    }
    // The power makes the loss depend on time and not on the number of frames: a rate of 0.135
    // leaves about 0.37 of the speed after half a second.
    velocity *= std::pow(decelerationRate, dt);
    // Decay alone only approaches zero, so an axis slower than one unit per second is stopped.
    if (std::fabs(velocity.x) < 1)
        velocity.x = 0;
    if (std::fabs(velocity.y) < 1)
        velocity.y = 0;
    Vector2 delta = velocity * dt;
    if (!horizontal)
        delta.x = 0;
    if (!vertical)
        delta.y = 0;
    if (movementType == MovementType::Clamped) {
        Vector2 back = ClampOffset(delta);
        for (int i = 0; i < 2; ++i) {
            // An axis that was pulled back has met its edge or has nothing to scroll; the other
            // axis keeps gliding.
            if (back[i] != 0) {
                velocity[i] = 0;
            }
        }
        delta += back;
    }
    SetContentPosition(content->anchoredPosition() + delta);
    prevPosition_ = content->anchoredPosition();
}

// Later OnDrag calls are ignored until a new OnBeginDrag, and no old speed resumes after enabling.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {0, 0};
}

}  // namespace engine
