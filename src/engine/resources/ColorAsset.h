#pragma once

#include "engine/math/Math.h"
#include "engine/resources/Resources.h"

namespace engine {

// A colour shared by reference: everything that loads one path ("Colors/
// SlotEmpty") holds the same asset and sees a change made through any of
// them. The file is {"kind": "color", "color": [r, g, b, a] or "#RRGGBB[AA]"}.
class ColorAsset : public Asset {
  public:
    ColorAsset() = default;
    explicit ColorAsset(Color c) : color(c) {}

    Color color{1, 1, 1, 1};
};

}  // namespace engine
