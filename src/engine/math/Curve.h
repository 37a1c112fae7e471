#pragma once

#include <vector>

// Keyframed curves: cubic Hermite segments between keys, each key with its
// own in and out tangent (slopes, value per time).
namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Before the first key and after the last the curve holds their values.
    // A segment whose out or in tangent is infinite holds the left key's value
    // (a step). No keys give 0; one key gives its value.
    float Evaluate(float time) const;

    // Inserts in time order; returns the index (a key at an existing time
    // replaces it).
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

    // The straight line through two points.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
