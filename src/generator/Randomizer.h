#pragma once

#include <cstdint>
#include <random>

// The seeded random source of the room generator. A level number and a seed
// must always give the same room, so every draw of an attempt goes through
// one of these and nothing else.
class IRandomizer {
  public:
    virtual ~IRandomizer() = default;
    // From `min` (inclusive) to `max` (exclusive).
    virtual int32_t Range(int32_t min, int32_t max) = 0;
    // From `min` up to, but not including, `max`.
    virtual double Range(double min, double max) = 0;
    // In [0, 1).
    virtual double Value() = 0;
};

// Marsaglia's xorshift-128; the generator's source.
class RandomizerXorshift final : public IRandomizer {
  public:
    RandomizerXorshift();  // seeded from the local date-time
    explicit RandomizerXorshift(int32_t seed);

    int32_t Range(int32_t min, int32_t max) override;
    double Range(double min, double max) override;
    double Value() override;

    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t w = 0;

  private:
    void Seed(uint32_t seed);
    uint32_t Step() {
        uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

// A linear congruential source with the same contract.
class RandomizerLinear final : public IRandomizer {
  public:
    RandomizerLinear();  // seeded from the local date-time
    explicit RandomizerLinear(int32_t seed);

    int32_t Range(int32_t min, int32_t max) override;
    double Range(double min, double max) override;
    double Value() override;

    uint32_t x = 0;

  private:
    uint32_t Step() {
        x = x * 1103515245u + 12345u;
        return x & 0x7FFFFFFFu;
    }
};

// The standard library's Mersenne twister. The bounded draws are done here
// rather than with the library's distributions, whose algorithms differ
// between implementations, so a seed gives the same numbers everywhere.
class Randomizer final : public IRandomizer {
  public:
    Randomizer();  // seeded by the platform
    explicit Randomizer(int32_t seed);

    int32_t Range(int32_t min, int32_t max) override;
    double Range(double min, double max) override;
    double Value() override;

  private:
    std::mt19937 random;
};

// The low 32 bits of the current local date-time in 100-nanosecond ticks
// counted from the year 1.
uint32_t LocalDateTimeTicksLow();

// The platform's own random float in [0, 1]; only used to draw a seed when
// none is given.
float PlatformRandomValue();
