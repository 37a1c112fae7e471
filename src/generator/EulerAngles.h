#pragma once

#include "base/Vector.h"

// Euler angles in degrees as the room uses them: applied about Z, then X,
// then Y (rotation = Ry * Rx * Rz), in a left-handed frame with +Y up and +Z
// forward.
Kesto::Util::Quaternion EulerToQuaternion(const Kesto::Util::Vector3& degrees);
// Each angle in [0, 360).
Kesto::Util::Vector3 QuaternionToEuler(const Kesto::Util::Quaternion& rotation);
