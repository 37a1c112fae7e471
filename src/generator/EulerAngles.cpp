#include "generator/EulerAngles.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

using Kesto::Util::Quaternion;
using Kesto::Util::Vector3;

namespace {

float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // A tiny negative angle wraps to 360 in single precision.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quaternion EulerToQuaternion(const Vector3& degrees) {
    Vector3 r = glm::radians(degrees);
    Quaternion qx = glm::angleAxis(r.x, Vector3(1.0f, 0.0f, 0.0f));
    Quaternion qy = glm::angleAxis(r.y, Vector3(0.0f, 1.0f, 0.0f));
    Quaternion qz = glm::angleAxis(r.z, Vector3(0.0f, 0.0f, 1.0f));
    return qy * qx * qz;
}

Vector3 QuaternionToEuler(const Quaternion& rotation) {
    Quaternion q = glm::normalize(rotation);
    float x = q.x;
    float y = q.y;
    float z = q.z;
    float w = q.w;
    // Elements of the rotation matrix Ry * Rx * Rz.
    float m12 = 2.0f * (y * z - w * x);
    float m02 = 2.0f * (x * z + w * y);
    float m22 = 1.0f - 2.0f * (x * x + y * y);
    float m10 = 2.0f * (x * y + w * z);
    float m11 = 1.0f - 2.0f * (x * x + z * z);
    float m00 = 1.0f - 2.0f * (y * y + z * z);
    float m20 = 2.0f * (x * z - w * y);
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay = 0.0f;
    float az = 0.0f;
    if (std::abs(sx) < 0.99999f) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: only the sum or difference of the Y
        // and Z turns is defined; it all goes to Y.
        ay = std::atan2(-m20, m00);
    }
    return Vector3(Wrap360(glm::degrees(ax)), Wrap360(glm::degrees(ay)), Wrap360(glm::degrees(az)));
}
