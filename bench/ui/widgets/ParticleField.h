#pragma once

#include <cstdint>

#include "engine/All.h"
#include "ui/widgets/UiParticles.h"

// `count` particles spread over a 720 x 1280 screen centred on the layer's
// origin, that outlive any run: each drifts, turns, grows, fades and steps
// through eight sprites, so every frame has them all to step and mesh.
inline void FillParticleField(Kesto::UI::uGuiParticleBase& layer, int count, uint32_t seed) {
    using engine::Random;
    Random::InitState(seed);
    for (int i = 0; i < count; ++i) {
        layer.AddParticle(1e6f, 0, {Random::Range(-360.0f, 360.0f), Random::Range(-640.0f, 640.0f)},
                          {Random::Range(-20.0f, 20.0f), Random::Range(10.0f, 60.0f)}, 0,
                          Random::Range(30.0f, 60.0f), engine::Color{1, 0.8f, 0.4f, 1}, 0, {0, 0},
                          360, 150, engine::Color{0.4f, 0.6f, 1, 0}, 7);
    }
}
