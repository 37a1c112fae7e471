#pragma once

#include <array>

#include "engine/All.h"

// The box of a primitive mesh in its object's space: every primitive is
// centred on the origin within the unit cube, a plane flat in y and a quad
// flat in z.
inline void PrimitiveBox(engine::PrimitiveMesh mesh, engine::Vector3& lo, engine::Vector3& hi) {
    lo = engine::Vector3{-0.5f, -0.5f, -0.5f};
    hi = engine::Vector3{0.5f, 0.5f, 0.5f};
    if (mesh == engine::PrimitiveMesh::Plane) {
        lo.y = hi.y = 0;
    } else if (mesh == engine::PrimitiveMesh::Quad) {
        lo.z = hi.z = 0;
    }
}

// The eight corners of the box from `lo` to `hi`; bit 0 of the index picks
// x, bit 1 y and bit 2 z from `hi`.
inline std::array<engine::Vector3, 8> BoxCorners(const engine::Vector3& lo,
                                                 const engine::Vector3& hi) {
    std::array<engine::Vector3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        corners[static_cast<size_t>(i)] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y,
                                           (i & 4) ? hi.z : lo.z};
    }
    return corners;
}

// The corners of a primitive mesh's box in its object's space.
inline std::array<engine::Vector3, 8> PrimitiveCorners(engine::PrimitiveMesh mesh) {
    engine::Vector3 lo;
    engine::Vector3 hi;
    PrimitiveBox(mesh, lo, hi);
    return BoxCorners(lo, hi);
}
