#pragma once

// Member access on thing records and catalogue records for the generator's
// own sources. A single member name is a one-segment path, so these read
// exactly what the JsonPath getters read, without walking a path.

#include <cstdint>
#include <string>
#include <string_view>

#include "json/JsonPath.h"
#include "json/JsonValue.h"
#include "json/MathTypes.h"

namespace generator_json {

using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

// The member's value, or null (also for a non-object).
inline const JsonNode& Member(const JsonNode& node, std::string_view key) {
    static const JsonNode kNull;
    if (!node || !node->isObject()) {
        return kNull;
    }
    const Kesto::Util::JsonObject& object = node->asObject();
    ptrdiff_t i = object.indexOf(key);
    return i < 0 ? kNull : object.at(static_cast<size_t>(i)).second;
}

// True when the member exists, whatever its value.
inline bool Has(const JsonNode& node, std::string_view key) {
    return node && node->isObject() && node->asObject().hasKey(key);
}

// The member's text, or `fallback` when absent or not a string.
inline std::string_view String(const JsonNode& node, std::string_view key,
                               std::string_view fallback = "") {
    const JsonNode& value = Member(node, key);
    return value && value->isString() ? std::string_view(value->asString()) : fallback;
}

inline int32_t Int(const JsonNode& node, std::string_view key, int32_t fallback) {
    return Kesto::Util::JsonPath::objectToInt(Member(node, key), fallback);
}

inline void Set(const JsonNode& object, std::string_view key, JsonNode value) {
    object->asObject().set(key, std::move(value));
}

inline JsonNode Vector3Node(const Kesto::Util::Vector3& v) {
    return JsonValue::Array({JsonValue::Float(v.x), JsonValue::Float(v.y), JsonValue::Float(v.z)});
}

inline Kesto::Util::Vector3 Vector3Of(const JsonNode& node, std::string_view key) {
    const JsonNode& value = Member(node, key);
    Kesto::Util::Vector3 v(0.0f);
    if (!value || !value->isArray()) {
        return v;
    }
    const Kesto::Util::JsonArray& array = value->asArray();
    for (size_t k = 0; k < 3 && k < array.size(); ++k) {
        v[static_cast<int>(k)] = Kesto::Util::JsonPath::objectToFloat(array[k], 0.0f);
    }
    return v;
}

// A value as text: strings as they are, other values in their JSON form.
std::string TextOf(const JsonNode& node);

}  // namespace generator_json
