#pragma once

#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace engine {

class ColorUtility {
  public:
    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex, any case) or a colour name
    // (red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia,
    // white, silver, grey, gray, black, orange, brown, maroon, green, olive,
    // navy, teal, aqua, magenta; any case). On failure returns false and
    // leaves `color` unchanged.
    static bool TryParseHtmlString(std::string_view text, Color& color);
    // "RRGGBB" / "RRGGBBAA", upper case, no '#'.
    static std::string ToHtmlStringRGB(const Color& c);
    static std::string ToHtmlStringRGBA(const Color& c);
};

}  // namespace engine
