/*
 * Draws floats and integers from one process-wide Mersenne Twister, seeded from the random device
 * on first use and reseeded through InitState.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937& Rng() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}
}  // namespace

float Random::value() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(Rng());
}
float Random::Range(float min, float max) {
    if (max <= min) {
        return min;
    }
    return min + (max - min) * value();
}
int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // The distribution includes both ends, so Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(Rng());
}
void Random::InitState(uint32_t seed) {
    Rng().seed(seed);
}

}  // namespace engine
