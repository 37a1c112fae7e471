#pragma once

#include <string>

#include "engine/math/Math.h"
#include "json/JsonValue.h"

namespace engine {

// The one reader of authored colours, for resources and template fields:
// [r, g, b] or [r, g, b, a] with channels 0..1, or HTML text "#RRGGBB[AA]"
// or a colour name. On a bad value returns false with `error` saying why,
// starting with `what` (the field or member named as the caller names it).
bool ReadJsonColor(const Kesto::Util::JsonNode& node, const std::string& what, Color& out,
                   std::string& error);

}  // namespace engine
