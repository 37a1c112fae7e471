#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "json/JsonValue.h"

namespace Kesto::UI {

// Tween lists of templates, a lenient form:
//   [{"tween": "scale", "from": [x, y, z], "to": [x, y, z], "label": "Add",
//     "play": true, "duration": 1, "delay": 0, "easing": "BackOut",
//     "style": "Once", "quaternionLerp": false}, ...]
// Colours are HTML colour texts ("#FF8000", "#FF800080", "red"). Missing
// members keep their defaults, unknown names are skipped or left at the
// default (with a warning line naming the object); it never throws.
class TweenDeserialize {
  public:
    static void Deserialize(engine::GameObject* gobj, const Util::JsonNode& tweenObjs);
    // As above; `source` ("file:line") leads the warning lines.
    static void Deserialize(engine::GameObject* gobj, const Util::JsonNode& tweenObjs,
                            std::string_view source);
};

}  // namespace Kesto::UI
