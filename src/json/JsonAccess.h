#pragma once

// Reading one member or one number of a node, for code that walks trees it
// has parsed itself. A member name read here is what a one-segment JsonPath
// reads, without parsing a path; unlike the JsonPath getters, the number
// reads convert nothing, so a reader that must refuse a string or a float
// can tell them apart from a missing value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/JsonValue.h"

namespace Kesto::Util {

// The holder of the member's value (which may be null), or nullptr when the
// node is not an object or has no such member.
inline const JsonNode* FindMember(const JsonNode& node, std::string_view key) {
    if (!node || !node->isObject()) {
        return nullptr;
    }
    const JsonObject& object = node->asObject();
    const ptrdiff_t i = object.indexOf(key);
    return i < 0 ? nullptr : &object.at(static_cast<size_t>(i)).second;
}

// The member's value, or null; valid as long as the object holds the member.
inline const JsonNode& Member(const JsonNode& node, std::string_view key) {
    static const JsonNode kNull;
    const JsonNode* found = FindMember(node, key);
    return found ? *found : kNull;
}

// True when the object has the member, whatever its value (null included).
inline bool HasMember(const JsonNode& node, std::string_view key) {
    return FindMember(node, key) != nullptr;
}

// The member's text, or `fallback` when it is absent or not a string.
inline std::string_view MemberText(const JsonNode& node, std::string_view key,
                                   std::string_view fallback = "") {
    const JsonNode& value = Member(node, key);
    return value && value->isString() ? std::string_view(value->asString()) : fallback;
}

// The member's text, or an integer member written in decimal ("" for any
// other kind): for members that hold either, such as codes.
inline std::string MemberTextOrInteger(const JsonNode& node, std::string_view key);

// The value of an integer of either width; nullopt for null and for every
// other kind, floats and numeric strings included.
inline std::optional<int64_t> IntegerOf(const JsonNode& node) {
    if (!node) {
        return std::nullopt;
    }
    switch (node->kind()) {
        case JsonValue::Kind::Int32:
            return node->asInt32();
        case JsonValue::Kind::Int64:
            return node->asInt64();
        default:
            return std::nullopt;
    }
}

// The value of a number of any kind; nullopt for null and for non-numbers.
inline std::optional<double> NumberOf(const JsonNode& node) {
    if (const std::optional<int64_t> integer = IntegerOf(node)) {
        return static_cast<double>(*integer);
    }
    if (node && node->kind() == JsonValue::Kind::Float32) {
        return node->asFloat32();
    }
    if (node && node->kind() == JsonValue::Kind::Float64) {
        return node->asFloat64();
    }
    return std::nullopt;
}

inline std::string MemberTextOrInteger(const JsonNode& node, std::string_view key) {
    const JsonNode& value = Member(node, key);
    if (value && value->isString()) {
        return value->asString();
    }
    const std::optional<int64_t> integer = IntegerOf(value);
    return integer ? std::to_string(*integer) : std::string();
}

}  // namespace Kesto::Util
