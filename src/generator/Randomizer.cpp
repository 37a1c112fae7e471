/*
 * Turns raw integer output from three seedable sources into bounded integers and fractions behind
 * one interface, with helpers for when no seed is given. Each draw advances the source's own
 * state, so a sequence repeats only when both the seed and the order of calls match, including
 * calls whose result goes unused.
 */
#include "generator/Randomizer.h"

#include <chrono>
#include <ctime>

namespace {

// 4294967295.1 rather than 2^32 - 1 keeps the results strictly below 1.
constexpr double kXorshiftDivisor = 4294967295.1;
constexpr double kLinearDivisor = 2147483647.1;

}  // namespace

uint32_t LocalDateTimeTicksLow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Ticks from 0001-01-01 to 1970-01-01.
    constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
    int64_t ticks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100 +
                    kUnixEpochTicks + static_cast<int64_t>(local.tm_gmtoff) * 10000000LL;
    // Dropping the high bits makes the value wrap every 2^32 ticks, about 429.5 seconds.
    return static_cast<uint32_t>(ticks);
}

float PlatformRandomValue() {
    static std::mt19937 platform{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(platform);
}

// ---- RandomizerXorshift ----

RandomizerXorshift::RandomizerXorshift() {
    Seed(LocalDateTimeTicksLow());
}

RandomizerXorshift::RandomizerXorshift(int32_t seed) {
    Seed(static_cast<uint32_t>(seed));
}

void RandomizerXorshift::Seed(uint32_t seed) {
    x = 123456789u;
    y = 362436069u;
    z = 521288629u;
    // Only `w` carries the seed. Four steps shift the fixed words out, after which all four words
    // hold generated values.
    w = seed;
    for (int i = 0; i < 4; ++i) {
        Step();
    }
}

int32_t RandomizerXorshift::Range(int32_t min, int32_t max) {
    // An empty or reversed range costs no draw, so the sequence stays where it was.
    if (max <= min) {
        return min;
    }
    // Subtracting in 64 bits keeps wide ranges from overflowing. For -2 to 3 the span is 5, and a
    // step of 13 gives 13 % 5 = 3, hence 1.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>(static_cast<int64_t>(min) + Step() % span);
}

double RandomizerXorshift::Range(double min, double max) {
    return (max - min) * (Step() / kXorshiftDivisor) + min;
}

double RandomizerXorshift::Value() {
    return Step() / kXorshiftDivisor;
}

// ---- RandomizerLinear ----

RandomizerLinear::RandomizerLinear() : x(LocalDateTimeTicksLow()) {}

RandomizerLinear::RandomizerLinear(int32_t seed) : x(static_cast<uint32_t>(seed)) {}

int32_t RandomizerLinear::Range(int32_t min, int32_t max) {
    double span = static_cast<double>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>((Step() / kLinearDivisor) * span + min);
}

double RandomizerLinear::Range(double min, double max) {
    return (max - min) * (Step() / kLinearDivisor) + min;
}

double RandomizerLinear::Value() {
    return Step() / kLinearDivisor;
}

// ---- Randomizer ----

Randomizer::Randomizer() : random(std::random_device{}()) {}

Randomizer::Randomizer(int32_t seed) : random(static_cast<uint32_t>(seed)) {}

int32_t Randomizer::Range(int32_t min, int32_t max) {
    if (max <= min) {
        return min;
    }
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps the draw unbiased for spans that do not divide 2^32.
    uint32_t limit = static_cast<uint32_t>(-span) % span;
    // For a span of 10, `limit` is 2^32 mod 10 = 6: draws 0 to 5 are repeated, leaving 4294967290
    // values, a multiple of 10.
    uint32_t r = 0;
    do {
        r = static_cast<uint32_t>(random());
    } while (r < limit);
    return static_cast<int32_t>(static_cast<int64_t>(min) + r % span);
}

double Randomizer::Range(double min, double max) {
    return (max - min) * Value() + min;
}

double Randomizer::Value() {
    // 53 random bits, as in the reference genrand_res53.
    uint32_t a = static_cast<uint32_t>(random()) >> 5;
    // `a` supplies the upper 27 bits and `b` the lower 26, so the largest result is (2^53 - 1) /
    // 2^53. Swapping the two draws would change the numbers a seed gives.
    uint32_t b = static_cast<uint32_t>(random()) >> 6;
    return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}
