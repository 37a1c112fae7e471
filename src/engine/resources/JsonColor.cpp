/*
 * Turns one JSON value into a Color, either from HTML-style text or from an array of numbers. A
 * bad value comes back as false with a message, so each caller can report it in its own way.
 */
#include "engine/resources/JsonColor.h"

#include <vector>

#include "engine/math/ColorUtility.h"
#include "json/JsonAccess.h"

namespace engine {

bool ReadJsonColor(const Kesto::Util::JsonNode& node, const std::string& what, Color& out,
                   std::string& error) {
    if (node && node->isString()) {
        if (!ColorUtility::TryParseHtmlString(node->asString(), out)) {
            error = what + ": \"" + node->asString() + "\" is not a colour";
            return false;
        }
        return true;
    }
    std::vector<float> v;
    if (node && node->isArray()) {
        for (const Kesto::Util::JsonNode& e : node->asArray()) {
            auto number = Kesto::Util::NumberOf(e);
            if (!number) {
                v.clear();
                break;
            }
            v.push_back(static_cast<float>(*number));
        }
    }
    // One bad element empties v, so its size no longer matches the array's and the same test
    // catches it as well as a non-array. An empty array passes here, 0 against 0, and fails the
    // channel count below.
    if (!node || !node->isArray() || v.size() != node->asArray().size()) {
        error = what + " must be an array of numbers";
        return false;
    }
    if (v.size() != 3 && v.size() != 4) {
        error = what + " must have 3 or 4 channels";
        return false;
    }
    out = Color{v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
    return true;
}

}  // namespace engine
