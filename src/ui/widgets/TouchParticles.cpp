/*
 * Turns fingers or the mouse into particles. Each emitter owns a TouchPointers, calls Gather once
 * at the start of its Update, and reads the resulting bit masks to decide what to spawn and where.
 * Bit n stands for pointer n in every mask. The base Update comes last in each path, so particles
 * added this frame are stepped in the same frame.
 */
#include "ui/widgets/TouchParticles.h"

#include <algorithm>

namespace Kesto::UI {

using engine::Color;
using engine::Input;
using engine::Random;
using engine::Vector2;
namespace Math = engine::Math;

namespace {

constexpr float kRingStart = 0;
constexpr float kRingEnd = 150;
// The flash runs the other way from the ring, shrinking from this size to 0.
constexpr float kFlashStart = 300;

// A screen point in the element's space (its rectangle stretched over the screen).
Vector2 ToElement(const engine::Graphic& g, float px, float py) {
    engine::RectTransform* rt = g.rectTransform();
    const float sw = static_cast<float>(engine::Screen::width());
    const float sh = static_cast<float>(engine::Screen::height());
    // Without a rectangle or a screen size there is no ratio to apply, and dividing by zero is
    // avoided.
    if (rt == nullptr || sw <= 0 || sh <= 0) {
        return {px, py};
    }
    const engine::Rect r = rt->rect();
    // For an element 1280 wide on a screen 2560 wide, px = 640 becomes 320.
    return {r.width / sw * px, r.height / sh * py};
}

}  // namespace

void TouchPointers::Gather(bool enabled) {
    uint32_t current = 0;
    pointingMoveBit = 0;
    if (enabled) {
        auto see = [&](int id, Vector2 position) {
            const uint32_t bit = 1u << id;
            current |= bit;
            // Positions outlive the touch, so a released pointer still has the place where it was
            // last seen.
            if (position != pointingPos[static_cast<size_t>(id)]) {
                pointingMoveBit |= bit;
                pointingPos[static_cast<size_t>(id)] = position;
            }
        };
        const int touches = Input::touchCount();
        if (touches > 0) {
            for (int i = 0; i < touches; ++i) {
                const Input::Touch t = Input::GetTouch(i);
                // Finger ids index pointingPos and shift the bit, so ids outside 0 to 9 are
                // dropped.
                if (t.fingerId >= 0 && t.fingerId < kMax) {
                    see(t.fingerId, t.position);
                }
            }
        } else if (Input::GetMouseButton(0)) {
            see(0, Input::mousePosition());
        }
        // Both masks compare with last frame's pointingBit, so they must be computed before it is
        // replaced below. From 011 to 110, the press mask is 100 and the release mask 001.
        pointingTrgBit = current & ~pointingBit;
        pointingNtrgBit = pointingBit & ~current;
    } else {
        pointingTrgBit = 0;
        pointingNtrgBit = 0;
    }
    // Disabling clears this mask, so a finger still held when input is enabled again counts as a
    // new press.
    pointingBit = current;
}

// ---- sparkles ----

const std::array<engine::Color32, 5> TouchParticle::scolors = {{
    {107, 127, 255, 255},
    {100, 255, 100, 255},
    {0, 200, 255, 255},
    {100, 255, 255, 255},
    {50, 255, 200, 255},
}};
// The start colours with alpha 0. One index picks from both tables, so they must keep the same
// length and order.
const std::array<engine::Color32, 5> TouchParticle::ecolors = {{
    {107, 127, 255, 0},
    {100, 255, 100, 0},
    {0, 200, 255, 0},
    {100, 255, 255, 0},
    {50, 255, 200, 0},
}};

// Each pass adds a large sparkle that ends at endScale and a small one, a fifth of the size, that
// runs between the same scales in reverse. The small ones start later: with n = 6 the large delays
// run from 0 to 0.15 s and the small ones from 0.09 to 0.24 s. Every particle gets its own random
// spot in a square reaching rs to each side.
void TouchParticle::CreateTouchParticle(float px, float py, int n, float rs, float ss) {
    const Vector2 at = ToElement(*this, px, py);
    auto near = [&] { return at + Vector2(Random::Range(-rs, rs), Random::Range(-rs, rs)); };
    for (int i = 0; i < n; ++i) {
        const int ci = Random::Range(0, static_cast<int>(scolors.size()));
        const Color sc = Math::ToColor(scolors[static_cast<size_t>(ci)]);
        const Color ec = Math::ToColor(ecolors[static_cast<size_t>(ci)]);
        const float fi = static_cast<float>(i);
        AddParticle(lifeTime, 0.03f * fi, near(), {0, 0}, 0,
                    Random::Range(startScaleMin, startScaleMax) * ss, sc, startId, {0, 0}, 0,
                    endScale * ss, ec, endId);
        AddParticle(lifeTime, 0.015f * static_cast<float>(n) + 0.03f * fi, near(), {0, 0}, 0,
                    endScale * ss * 0.2f, sc, startId, {0, 0}, 0,
                    Random::Range(startScaleMin, startScaleMax) * ss * 0.2f, ec, startId);
    }
}

void TouchParticle::Update() {
    pointers_.Gather(TouchEnableCount >= 0);
    const TouchPointers& p = pointers_;
    const float dt = engine::Time::deltaTime();
    if (p.pointingBit == 0) {
        if (p.pointingNtrgBit == 0) {
            uGuiParticleBase::Update();
            return;
        }
        // The last finger has just lifted; the zero countdown lets a final sparkle out at its last
        // position.
        emission = 0;
    } else if ((p.pointingTrgBit | p.pointingNtrgBit) != 0 ||
               (p.pointingMoveBit != 0 && emission > moveEmissionSpan)) {
        emission = 0;
    }
    emission -= dt;
    if (emission <= 0) {
        const bool busy = (p.pointingMoveBit | p.pointingTrgBit | p.pointingNtrgBit) != 0;
        // Adding the span keeps the overshoot of a late frame, but at most one batch is emitted
        // per frame.
        emission += busy ? moveEmissionSpan : emissionSpan;
        for (int j = 0; j < TouchPointers::kMax; ++j) {
            const uint32_t bit = 1u << j;
            if (((p.pointingBit | p.pointingNtrgBit) & bit) == 0) {
                continue;
            }
            const Vector2 at = p.pointingPos[static_cast<size_t>(j)];
            if (p.pointingTrgBit & bit) {
                rscale = 1;
                CreateTouchParticle(at.x, at.y, 6, 30, 1);
            } else if (p.pointingMoveBit & bit) {
                // rscale is shared by all fingers. Moving narrows the spread back towards 30 and
                // holding widens it up to 120; at dt = 0.02 each batch for one finger changes the
                // factor by 0.1.
                rscale = std::max(rscale - 5 * dt, 1.0f);
                CreateTouchParticle(at.x, at.y, 1, 30 * rscale, 0.5f);
            } else {
                rscale = std::min(rscale + 5 * dt, 4.0f);
                CreateTouchParticle(at.x, at.y, 1, 30 * rscale, 1);
            }
        }
    }
    uGuiParticleBase::Update();
}

// ---- rings ----

void TouchParticleRing::Start() {
    if (engine::RectTransform* rt = rectTransform()) {
        // ToElement measures from the lower left corner, so the element's origin has to lie there
        // too.
        rt->SetPivot({0, 0});
    }
}

void TouchParticleRing::CreateTouchParticle(float px, float py, int n) {
    const Vector2 at = ToElement(*this, px, py);
    const Color clear{0, 0, 0, 0};
    AddParticle(lifeTime, 0, at, {0, 0}, 0, kRingStart, moveColor, 0, {0, 0}, 0, kRingEnd, clear,
                0);
    // A fresh press also gets a flash that lives half as long and fades in from clear while it
    // shrinks.
    if (n >= 2) {
        AddParticle(lifeTime * 0.5f, 0, at, {0, 0}, 0, kFlashStart, clear, 0, {0, 0}, 0, 0,
                    dragColor, 0);
    }
}

void TouchParticleRing::Update() {
    pointers_.Gather(TouchEnableCount >= 0);
    const TouchPointers& p = pointers_;
    // The countdown only runs on frames with a new press, so holding or moving a finger adds no
    // rings. Other fingers that are down on such a frame get a plain ring as well.
    if (p.pointingTrgBit != 0) {
        emission -= engine::Time::deltaTime();
        if (emission <= 0) {
            emission += emissionSpan;
            for (int j = 0; j < TouchPointers::kMax; ++j) {
                const uint32_t bit = 1u << j;
                if (((p.pointingBit | p.pointingNtrgBit) & bit) == 0) {
                    continue;
                }
                const Vector2 at = p.pointingPos[static_cast<size_t>(j)];
                CreateTouchParticle(at.x, at.y, (p.pointingTrgBit & bit) ? 2 : 1);
            }
        }
    }
    uGuiParticleBase::Update();
}

}  // namespace Kesto::UI
