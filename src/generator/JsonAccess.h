#pragma once

// What the generator adds to json/JsonAccess.h for its thing records: writing
// members and vectors, and reading a vector or any value as text.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Vector.h"
#include "json/JsonAccess.h"
#include "json/JsonPath.h"
#include "json/JsonValue.h"

namespace generator_json {

using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

inline void Set(const JsonNode& object, std::string_view key, JsonNode value) {
    object->asObject().set(key, std::move(value));
}

inline JsonNode Vector3Node(const Kesto::Util::Vector3& v) {
    return JsonValue::Array({JsonValue::Float(v.x), JsonValue::Float(v.y), JsonValue::Float(v.z)});
}

inline Kesto::Util::Vector3 Vector3Of(const JsonNode& node, std::string_view key) {
    const JsonNode& value = Kesto::Util::Member(node, key);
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
