#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

// Simulation of colour-vision deficiencies after Machado, Oliveira and
// Fernandes (2009): a 3x3 matrix applied to linear-light RGB. The renderer
// runs it over the finished frame; this is the same model on the CPU, for
// tests and for anything that needs a filtered colour without a GPU.
namespace engine {

enum class ColourDeficiency { None, Protanopia, Deuteranopia, Tritanopia };

struct ColourFilter {
    ColourDeficiency deficiency = ColourDeficiency::None;
    // The model's severity: 0 sees normally, 1 is the full dichromacy.
    float intensity = 1;

    // Whether the filter changes anything at all.
    bool active() const { return deficiency != ColourDeficiency::None && intensity > 0; }
    bool operator==(const ColourFilter&) const = default;
};

// Row-major: out.r = m[0] * r + m[1] * g + m[2] * b, and so on.
using ColourMatrix = std::array<float, 9>;

// The model's matrix for a severity, interpolated linearly between the
// published ones at steps of 0.1 (severity clamped to 0..1). The identity
// for None.
ColourMatrix ColourFilterMatrix(ColourDeficiency deficiency, float severity);
ColourMatrix ColourFilterMatrix(const ColourFilter& filter);

// The sRGB transfer functions, on 0..1.
float SrgbToLinear(float encoded);
float LinearToSrgb(float linear);

// A colour (sRGB channels, 0..1) as the filter shows it; alpha unchanged.
Color ApplyColourFilter(const ColourFilter& filter, Color srgb);
// Filters 8-bit RGBA pixels in place (alpha unchanged).
void ApplyColourFilter(const ColourFilter& filter, std::span<uint8_t> rgba);

// "protanopia", "deuteranopia", "tritanopia" or "none".
std::string_view ColourDeficiencyName(ColourDeficiency deficiency);
std::optional<ColourDeficiency> ColourDeficiencyFromName(std::string_view name);

// Reads "NAME" or "NAME:INTENSITY" (intensity 0..1; "none" takes no
// intensity). On a fault returns nothing and says why in `error`.
std::optional<ColourFilter> ParseColourFilter(std::string_view text, std::string* error);
// The text ParseColourFilter reads back ("none" when inactive by type).
std::string FormatColourFilter(const ColourFilter& filter);

}  // namespace engine
