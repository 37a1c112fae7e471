/*
 * Implements the engine's interpolation, rotation, vector and colour arithmetic as functions
 * without state. Angles are degrees at the interface and radians inside. Normalize returns an
 * exact zero vector for very short input, and AngleAxis and LookRotation compare with that zero to
 * fall back to the identity. Except for Vector4 and Slerp, the clamped interpolations only limit t
 * and leave the blend to LerpUnclamped.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace engine {

Ray::Ray(Vector3 o, Vector3 d) : origin(o), direction(Math::Normalize(d)) {}

namespace Math {

bool Approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, 1e-6f);
}

float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    t = Clamp01(t);
    return a + (b - a) * t;
}
Color Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * t;
}
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
}

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // q and -q are the same rotation; flipping b when the dot product is negative blends along the
    // shorter arc.
    Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
    Quaternion r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                 a.z + (bb.z - a.z) * t);
    float len = std::sqrt(glm::dot(r, r));
    // Guards the division below, for example when both inputs are zero quaternions.
    if (len < 1e-12f) {
        return Identity();
    }
    return Quaternion(r.w / len, r.x / len, r.y / len, r.z / len);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Normalize(axis);
    if (n == Vector3(0, 0, 0)) {
        return Identity();
    }
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quaternion Euler(const Vector3& d) {
    Quaternion qx = glm::angleAxis(d.x * kDeg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(d.y * kDeg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(d.z * kDeg2Rad, Vector3(0, 0, 1));
    // The rightmost factor acts first, hence Z, X, Y. EulerAngles is derived from this product, so
    // the two must change together.
    return qy * qx * qz;
}

namespace {
// std::fmod keeps the sign of its argument, so -90 stays -90 and needs the added turn to become
// 270.
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) {
        a += 360.0f;
    }
    // Rounding can leave a hair below 360 for an angle that is 0.
    if (a >= 360.0f - 1e-4f) {
        a = 0;
    }
    return a;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& q) {
    // R = Ry * Rx * Rz gives m12 = -sin x, (m02, m22) = cos x (sin y, cos y)
    // and (m10, m11) = cos x (sin z, cos z); glm indexes [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float m12 = m[2][1];
    // Rounding can push the value slightly past 1, where std::asin would return NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x, y, z;
    // Within about a quarter of a degree of vertical, cos x is too small for the atan2 calls to
    // separate y and z.
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: only y - z (or y + z) is defined; put it all in y.
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        z = 0;
        // With z taken as 0, these elements are the sine and cosine of y - z looking down, or of y
        // + z looking up. Euler(90, 30, 10) reads back as about (90, 20, 0), the same rotation.
        y = sx > 0 ? std::atan2(m[1][0], m[0][0]) : std::atan2(-m[1][0], m[0][0]);
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalize(forward);
    if (f == Vector3(0, 0, 0)) {
        return Identity();
    }
    Vector3 r = glm::cross(up, f);
    // A zero up also lands here. The fallback axis is Y unless f is itself nearly vertical, where
    // that cross product could vanish too.
    if (glm::dot(r, r) < 1e-12f) {
        // Up along forward: any perpendicular will do.
        r = glm::cross(std::fabs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    // The operand order of both cross products matters: forward Z with up Y gives r = X and u = Y,
    // the identity. Swapping one would make the matrix a mirror image.
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

// Expects unit quaternions, whose dot product is the cosine of half the angle, hence the doubling.
// Differences below roughly 0.16 degrees are reported as 0.
float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

float Angle(const Vector3& a, const Vector3& b) {
    float la = Magnitude(a), lb = Magnitude(b);
    if (la < 1e-15f || lb < 1e-15f) {
        return 0;
    }
    float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

float Magnitude(const Vector3& v) {
    return std::sqrt(glm::dot(v, v));
}
float Distance(const Vector3& a, const Vector3& b) {
    return Magnitude(a - b);
}
// The exact zero for lengths up to 1e-5 is what callers test for.
Vector3 Normalize(const Vector3& v) {
    float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vector3(0, 0, 0);
}

Color32 ToColor32(const Color& c) {
    // Clamping comes before the cast, since 1.2 would scale to 306 and wrap to 50 in eight bits.
    auto ch = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    return Color32{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}
Color ToColor(const Color32& c) {
    return Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}
// Results are not clamped, so channels above 1 survive until ToColor32.
Color MulColor(const Color& a, const Color& b) {
    return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Color ScaleColor(const Color& c, float s) {
    return Color{c.r * s, c.g * s, c.b * s, c.a * s};
}

}  // namespace Math
}  // namespace engine
