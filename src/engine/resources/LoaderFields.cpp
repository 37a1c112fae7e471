/*
 * Reads single JSON values for resource loaders and turns bad ones into ResourceError, which
 * ResourceCache logs before yielding null. Str falls back to its default for a non-string too,
 * while ReadColor throws even when the node is missing.
 */
#include "engine/resources/LoaderFields.h"

#include "engine/resources/JsonColor.h"
#include "engine/resources/Resources.h"
#include "json/JsonAccess.h"

namespace engine::loader {

using Kesto::Util::JsonNode;

float Number(const JsonNode& n, float def) {
    auto number = Kesto::Util::NumberOf(n);
    return number ? static_cast<float>(*number) : def;
}

std::vector<float> Numbers(const JsonNode& n, const std::string& what) {
    std::vector<float> out;
    if (!n) {
        return out;
    }
    if (!n->isArray()) {
        throw ResourceError(what + " must be an array of numbers");
    }
    for (const JsonNode& e : n->asArray()) {
        // The type is tested first because Number would put its default in place of an unreadable
        // element instead of reporting it.
        if (!e || !e->isNumber()) {
            throw ResourceError(what + " must be an array of numbers");
        }
        out.push_back(Number(e, 0));
    }
    return out;
}

Color ReadColor(const JsonNode& n, const std::string& what) {
    Color c;
    std::string error;
    if (!ReadJsonColor(n, what, c, error)) {
        throw ResourceError(error);
    }
    return c;
}

std::string Str(const JsonNode& n, std::string_view def) {
    return n && n->isString() ? n->asString() : std::string(def);
}

}  // namespace engine::loader
