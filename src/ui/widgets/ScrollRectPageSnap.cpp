/*
 * Snaps a scroll view to pages, mapping page p of n to the normalized position p / (n - 1) on each
 * axis. A drag records its starting pages, follows the nearest page while it moves, and on release
 * chooses a page per axis from position and flick speed. The setters clamp that choice, report a
 * change and start a glide, which Update then plays out frame by frame. Update holds still while a
 * finger is dragging, so the glide and the drag never both move the view.
 */
#include "ui/widgets/ScrollRectPageSnap.h"

#include <algorithm>
#include <cmath>

namespace Kesto::UI {

using engine::Vector2;
namespace Math = engine::Math;

namespace {

constexpr float kDefaultDpi = 320;

// Rounds to the nearest page: with 5 pages, 0.3 gives 4 * 0.3 + 0.5 = 1.7, so page 1. The clamp
// covers a view pulled past its ends, where norm leaves 0 to 1.
int PageUnder(float norm, int pages) {
    const int page = static_cast<int>((pages - 1) * norm + 0.5f);
    return std::clamp(page, 0, pages - 1);
}

}  // namespace

void ScrollRectPageSnap::Awake() {
    scrollrect = GetComponent<engine::ScrollRect>();
    vpage = 0;
    hpage = 0;
}

Vector2 ScrollRectPageSnap::Destination() const {
    if (tweenTime > 0) {
        return endNormalized;
    }
    return scrollrect ? scrollrect->normalizedPosition() : endNormalized;
}

void ScrollRectPageSnap::StartGlide(Vector2 to) {
    startNormalized = scrollrect ? scrollrect->normalizedPosition() : to;
    endNormalized = to;
    tweenMaxTime = duration;
    tweenTime = duration;
    if (scrollrect) {
        // The scroll view's own inertia would pull against the glide.
        scrollrect->StopMovement();
        // Update ignores a glide with no time left, so a zero duration has to place the view here.
        if (duration <= 0) {
            scrollrect->SetNormalizedPosition(to);
        }
    }
}

void ScrollRectPageSnap::SetHPage(int page) {
    if (horizontalPages <= 1) {
        return;
    }
    page = std::clamp(page, 0, horizontalPages - 1);
    if (page != hpage) {
        hpage = page;
        onPageChanged.Invoke();
    }
    // The other axis keeps its own destination, so paging both ways at the
    // end of one drag glides to the corner of both pages.
    StartGlide(
        {static_cast<float>(page) / static_cast<float>(horizontalPages - 1), Destination().y});
}

void ScrollRectPageSnap::SetVPage(int page) {
    if (verticalPages <= 1) {
        return;
    }
    page = std::clamp(page, 0, verticalPages - 1);
    if (page != vpage) {
        vpage = page;
        onPageChanged.Invoke();
    }
    StartGlide({Destination().x, static_cast<float>(page) / static_cast<float>(verticalPages - 1)});
}

void ScrollRectPageSnap::ForceSnap() {
    if (scrollrect) {
        scrollrect->SetNormalizedPosition(endNormalized);
    }
    tweenTime = 0;
}

// The result can be -1 or `pages` when the view is pulled past an end; SetHPage and SetVPage clamp
// it.
int ScrollRectPageSnap::calcPageIndex(float norm, int pages, int startpage) const {
    const float n = static_cast<float>(pages - 1) * norm + 0.5f;
    const int i = static_cast<int>(n);
    if (i != startpage) {
        return i;
    }
    // A view exactly on the start page gives moved = 0.5. With 5 pages, start page 1, backlash 0.4
    // and norm 0.325, n is 1.8 and moved 0.8; the distance 0.3 exceeds 0.2, so page 2 is chosen.
    const float moved = n - static_cast<float>(startpage);
    if (backlash < 1 && std::fabs(0.5f - moved) > backlash * 0.5f) {
        return moved < 0.5f ? startpage - 1 : startpage + 1;
    }
    return startpage;
}

void ScrollRectPageSnap::OnInitializePotentialDrag(engine::PointerEventData&) {}

void ScrollRectPageSnap::OnBeginDrag(engine::PointerEventData& e) {
    if (Ignored(e)) {
        return;
    }
    dragging = true;
    // OnDrag overwrites the current pages as the view moves, so the backlash rule needs its own
    // copy of where the drag began.
    vspage = vpage;
    hspage = hpage;
}

void ScrollRectPageSnap::OnDrag(engine::PointerEventData& e) {
    if (Ignored(e) || !dragging || !scrollrect) {
        return;
    }
    const Vector2 norm = scrollrect->normalizedPosition();
    const int h = horizontalPages > 1 ? PageUnder(norm.x, horizontalPages) : hpage;
    const int v = verticalPages > 1 ? PageUnder(norm.y, verticalPages) : vpage;
    if (h != hpage || v != vpage) {
        hpage = h;
        SetVPage(v);
        onPageChanged.Invoke();
    }
}

void ScrollRectPageSnap::OnEndDrag(engine::PointerEventData& e) {
    if (Ignored(e) || !dragging) {
        return;
    }
    // Cleared before the target check, so a lost scroll view cannot leave the drag flag set.
    dragging = false;
    if (!scrollrect) {
        return;
    }
    float dpi = engine::Screen::dpi();
    if (dpi <= 0) {
        dpi = kDefaultDpi;
    }
    // A paused game still pages by flicks: fall back to real frame time.
    float dt = engine::Time::deltaTime();
    if (dt <= 0) {
        dt = engine::Time::unscaledDeltaTime();
    }
    auto flick = [&](int p, int current, float pixels) {
        // A page that differs from the current one has already turned, and a flick must not add a
        // second turn.
        if (p != current || dt <= 0) {
            return p;
        }
        // 20 pixels to the left in 1/60 s at 320 dpi is -3.75 inches per second, past the default
        // 1.5, so the next page is taken.
        const float speed = pixels / dpi / dt;
        if (speed < -sensitivity) {
            return p + 1;
        }
        if (speed > sensitivity) {
            return p - 1;
        }
        return p;
    };
    const Vector2 norm = scrollrect->normalizedPosition();
    if (horizontalPages > 1) {
        SetHPage(flick(calcPageIndex(norm.x, horizontalPages, hspage), hpage, e.delta.x));
    }
    if (verticalPages > 1) {
        SetVPage(flick(calcPageIndex(norm.y, verticalPages, vspage), vpage, e.delta.y));
    }
}

void ScrollRectPageSnap::Update() {
    if (dragging || tweenTime <= 0 || !scrollrect) {
        return;
    }
    tweenTime -= engine::Time::deltaTime();
    // The last step writes the exact end, whatever the easing curve returns near 1.
    if (tweenTime <= 0) {
        scrollrect->SetNormalizedPosition(endNormalized);
        return;
    }
    const float k = Tween::EasingValue(1 - tweenTime / tweenMaxTime, easing);
    scrollrect->SetNormalizedPosition(Math::Lerp(startNormalized, endNormalized, k));
}

}  // namespace Kesto::UI
