#pragma once

#include <cstdint>
#include <limits>

#include <glm/mat4x4.hpp>

#include "base/Color.h"
#include "base/Vector.h"

// Value types of the engine and the conventions they follow.
//
// Space is left-handed: +X right, +Y up, +Z forward, units in metres. Euler
// angles are degrees applied Z, then X, then Y (rotation = Ry * Rx * Rz), the
// order a camera pitch-and-yaw rig expects; angles read back lie in [0, 360).
// A positive angle about Y turns +Z towards +X, about X turns +Z towards -Y
// (looking down), about Z turns +X towards +Y.
namespace engine {

using Kesto::Util::Color;
using Kesto::Util::Quaternion;
using Kesto::Util::Vector2;
using Kesto::Util::Vector3;
using Kesto::Util::Vector4;
using Matrix4x4 = glm::mat4;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A colour with 8-bit channels, as UI vertices carry it.
struct Color32 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    friend bool operator==(const Color32&, const Color32&) = default;
};

// An axis-aligned rectangle: (x, y) is the minimum corner.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so a point on the border of a button still hits it.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax();
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// A half-line; `direction` is kept unit length by the constructor.
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};

    Ray() = default;
    Ray(Vector3 o, Vector3 d);
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

namespace Math {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// Equal within a relative tolerance a few ulps wide (and an absolute one near zero).
bool Approximately(float a, float b);

// Interpolations named Lerp clamp t to [0, 1]; LerpUnclamped does not.
float Lerp(float a, float b, float t);
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
Color Lerp(const Color& a, const Color& b, float t);
float LerpUnclamped(float a, float b, float t);
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Color LerpUnclamped(const Color& a, const Color& b, float t);
// Normalised linear interpolation of rotations along the shorter arc, t clamped.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Spherical interpolation, t clamped.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

// Rotation of Euler angles in degrees (Z, then X, then Y).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3{x, y, z});
}
// Euler angles of a rotation, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
// The rotation whose forward (+Z) is `forward` and whose up is as close to
// `up` as possible; identity for a zero forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
Quaternion AngleAxis(float degrees, const Vector3& axis);
inline Quaternion Identity() {
    return Quaternion(1, 0, 0, 0);
}
// Angle between two rotations in degrees.
float Angle(const Quaternion& a, const Quaternion& b);
// Angle between two directions in degrees, 0 when either is zero.
float Angle(const Vector3& a, const Vector3& b);

float Magnitude(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
Vector3 Normalize(const Vector3& v);  // zero stays zero

Color32 ToColor32(const Color& c);  // channels clamped to [0, 1], rounded
Color ToColor(const Color32& c);
Color MulColor(const Color& a, const Color& b);  // channel by channel
Color ScaleColor(const Color& c, float s);       // every channel, alpha included

}  // namespace Math

}  // namespace engine
