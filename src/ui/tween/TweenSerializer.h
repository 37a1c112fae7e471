#pragma once

#include "engine/core/GameObject.h"
#include "json/JsonValue.h"
#include "ui/tween/Tween.h"
#include "ui/tween/TweenDescription.h"

namespace Kesto::UI {

// One tween <-> one description object:
//   {"type": "position", "from": [x, y, z], "to": [x, y, z], "label": "...",
//    "easing": "BackOut", "style": "Once", "startDelay": 0, "duration": 1,
//    "play": false}
// Alphas are numbers, colours arrays of channels 0..255. The reader never
// changes existing tweens and ignores "label".
class TweenSerializer {
  public:
    // Adds the described tween to `gobj`. Null for an unknown "type" (or a
    // null object), with nothing added. A description that cannot be read
    // raises TweenImportError before anything is added.
    static Tween* ImportTweenFromJson(engine::GameObject* gobj, const Util::JsonNode& dic);

    // A new description of `tween`. A kind without a description logs
    // "Unsupported : " and gives only the common members.
    static Util::JsonNode ExportTweenToJson(const Tween& tween);
};

// Adds a new tween of `description` to `gobj`, enabled as it says.
Tween* AddDescribedTween(engine::GameObject& gobj, const TweenDescription& description);

// The description of a tween of a kind that has one; none for other kinds.
std::optional<TweenDescription> DescribeTween(const Tween& tween);

}  // namespace Kesto::UI
