#pragma once

#include <array>
#include <cstdint>

#include "engine/All.h"
#include "ui/widgets/UiParticles.h"

// Particle effects that follow fingers (or the mouse). Their rectangle
// should cover the screen with its pivot at the lower left, since touches
// are placed in it from the screen's lower left corner.
namespace Kesto::UI {

// Which of the first ten pointers are down, pressed, released or moved
// this frame, and where each was last seen.
struct TouchPointers {
    static constexpr int kMax = 10;

    uint32_t pointingBit = 0;
    uint32_t pointingTrgBit = 0;
    uint32_t pointingNtrgBit = 0;
    uint32_t pointingMoveBit = 0;
    std::array<engine::Vector2, kMax> pointingPos{};

    // Reads this frame's touches, or the held mouse as pointer 0 when there
    // are none. With `enabled` false every pointer reads as up and nothing
    // counts as pressed or released.
    void Gather(bool enabled);
};

// Sparkles under every finger: a burst when it touches down, a trail while
// it moves, a widening shimmer while it holds still.
class TouchParticle : public uGuiParticleBase {
  public:
    // The emitters react to pointers while this is 0 or more.
    static inline int TouchEnableCount = 0;
    static void EffectEnable() { ++TouchEnableCount; }
    static void EffectDisable() { --TouchEnableCount; }

    float emissionSpan = 0.01f;
    float moveEmissionSpan = 0.01f;
    float lifeTime = 0.5f;
    float startScaleMin = 30;
    float startScaleMax = 60;
    float endScale = 150;
    int startId = 0;
    int endId = 7;

    // Spawns n pairs at screen point (px, py) within `rs` of it, sized by `ss`.
    void CreateTouchParticle(float px, float py, int n, float rs, float ss);
    const TouchPointers& pointers() const { return pointers_; }

  protected:
    void Update() override;

  private:
    float emission = 0;
    float rscale = 1;
    TouchPointers pointers_;
    static const std::array<engine::Color32, 5> scolors;
    static const std::array<engine::Color32, 5> ecolors;
};

// Rings that widen where a finger touches down.
class TouchParticleRing : public uGuiParticleBase {
  public:
    static inline int TouchEnableCount = 0;
    static void EffectEnable() { ++TouchEnableCount; }
    static void EffectDisable() { --TouchEnableCount; }

    engine::Color dragColor{150 / 255.0f, 200 / 255.0f, 1, 1};
    engine::Color moveColor{50 / 255.0f, 150 / 255.0f, 1, 1};
    float emissionSpan = 0.01f;
    float lifeTime = 0.5f;

    void CreateTouchParticle(float px, float py, int n);

  protected:
    void Start() override;
    void Update() override;

  private:
    float emission = 0;
    TouchPointers pointers_;
};

}  // namespace Kesto::UI
