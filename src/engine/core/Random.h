#pragma once

#include <cstdint>

namespace engine {

// The platform random source (not the generator's seeded one).
class Random {
  public:
    // Uniform in [0, 1].
    static float value();
    // Uniform in [min, max] for floats; [min, max) for integers (min when
    // max <= min).
    static float Range(float min, float max);
    static int Range(int min, int max);
    static void InitState(uint32_t seed);
};

}  // namespace engine
