#pragma once

namespace Kesto::Util {

// An RGBA colour with float channels (0..1 for ordinary colours, not
// clamped), shared by the data layer, the generator and the engine.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace Kesto::Util
