#include "ui/tween/TweenDeserialize.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/ColorUtility.h"
#include "ui/tween/TweenDescription.h"
#include "ui/tween/TweenSerializer.h"

namespace Kesto::UI {

namespace {

std::optional<Util::Color> ParseHtmlColor(std::string_view text) {
    Util::Color color;
    if (engine::ColorUtility::TryParseHtmlString(text, color)) {
        return color;
    }
    return std::nullopt;
}

}  // namespace

void TweenDeserialize::Deserialize(engine::GameObject* gobj, const Util::JsonNode& tweenObjs) {
    Deserialize(gobj, tweenObjs, {});
}

void TweenDeserialize::Deserialize(engine::GameObject* gobj, const Util::JsonNode& tweenObjs,
                                   std::string_view source) {
    // A null object or a value that is not an array ends the call without a warning.
    if (gobj == nullptr || !tweenObjs || !tweenObjs->isArray()) {
        return;
    }
    const Util::JsonArray& elements = tweenObjs->asArray();
    for (size_t i = 0; i < elements.size(); ++i) {
        // A fresh list per element keeps each note tied to its own index, which counts from 0.
        std::vector<std::string> warnings;
        const std::optional<TweenDescription> d =
            ReadLenientTweenDescription(elements[i], ParseHtmlColor, &warnings);
        for (const std::string& w : warnings) {
            std::string line = source.empty() ? std::string() : std::string(source) + ": ";
            engine::Log::Warning(line + "tween list on \"" + gobj->name() + "\", element " +
                                 std::to_string(i) + ": " + w);
        }
        if (d) {
            AddDescribedTween(*gobj, *d);
        }
    }
}

}  // namespace Kesto::UI
