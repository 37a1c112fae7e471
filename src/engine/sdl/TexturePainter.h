#pragma once

#include <stdexcept>
#include <string_view>

#include "engine/sdl/Screenshot.h"
#include "json/JsonValue.h"

namespace engine::sdl {

// Images drawn from a description instead of read from a file, for icons and
// UI shapes that scale cleanly:
//
//   {
//     "kind": "texture",             optional
//     "width": 64, "height": 64,     pixels (64 each when absent)
//     "shape": "rect" | "roundedRect" | "circle" | "ring" | "triangle" |
//              "diamond" | "star" | "heart" | "arrow"
//     "radius": 12,                  corner radius of "roundedRect", pixels
//     "thickness": 6,                only a band this wide inside the edge
//                                    ("ring" needs it; others take it too)
//     "points": 5, "inner": 0.45,    "star": points and inner radius share
//     "rotation": 90,                degrees anticlockwise ("triangle" and
//                                    "arrow" point up, "star" has a point up)
//     "margin": 1,                   empty border, pixels
//     "count": 3,                    the shape this many times side by side,
//                                    each in its own cell of the width (1..8)
//     "color": [1, 1, 1, 1],         fill (white, for tinting by the image)
//     "gradient": [[r,g,b,a], [r,g,b,a]]   top to bottom, instead of "color"
//   }
//
// Edges are anti-aliased over one pixel. Rows run top to bottom.
class TextureDescriptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

Bitmap PaintTexture(const Kesto::Util::JsonNode& description, std::string_view sourceName);

}  // namespace engine::sdl
