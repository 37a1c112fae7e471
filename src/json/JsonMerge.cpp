#include <stdexcept>

#include "json/JsonPath.h"
#include "json/NumberText.h"

namespace Kesto::Util {
namespace {

// One member of a merge: objects merge member by member, arrays by position,
// anything else (null included) replaces the value in `dst`.
void MergeMember(JsonObject& dst, const std::string& key, const JsonNode& value) {
    if (value && value->isObject()) {
        JsonNode target = dst.get(key);
        if (!target || !target->isObject()) {
            target = JsonValue::Object();
            dst.set(key, target);
        }
        JsonPath::margeDictionary(target, value);
    } else if (value && value->isArray()) {
        JsonNode target = dst.get(key);
        if (!target || !target->isArray()) {
            target = JsonValue::Array();
            dst.set(key, target);
        }
        JsonPath::margeList(target, value);
    } else {
        dst.set(key, value);
    }
}

// The path an alias member names: strings as they are, other scalars in
// their text form.
std::string AliasPath(const JsonValue& alias) {
    switch (alias.kind()) {
        case JsonValue::Kind::String:
            return alias.asString();
        case JsonValue::Kind::Boolean:
            return alias.asBool() ? "true" : "false";
        case JsonValue::Kind::Int32:
            return NumberText(alias.asInt32());
        case JsonValue::Kind::Int64:
            return NumberText(alias.asInt64());
        case JsonValue::Kind::Float32:
            return NumberText(alias.asFloat32());
        case JsonValue::Kind::Float64:
            return NumberText(alias.asFloat64());
        case JsonValue::Kind::Array:
        case JsonValue::Kind::Object:
            return JsonPath::objectToJson(std::make_shared<JsonValue>(alias));
    }
    return {};
}

// An alias member holding null counts as absent, as everywhere else.
const JsonValue* AliasOf(const JsonNode& alias, const std::string& key) {
    if (!alias) {
        return nullptr;
    }
    return alias->asObject().get(key).get();
}

const JsonObject& SourceObject(const JsonNode& src, const char* operation) {
    if (!src || !src->isObject()) {
        throw std::invalid_argument(std::string(operation) + ": the source must be an object");
    }
    return src->asObject();
}

}  // namespace

JsonNode JsonPath::copyObject(const JsonNode& src) {
    if (!src) {
        return nullptr;
    }
    if (src->isObject()) {
        const JsonObject& from = src->asObject();
        JsonNode copy = JsonValue::Object();
        JsonObject& to = copy->asObject();
        for (size_t i = 0; i < from.size(); ++i) {
            to.set(from.at(i).first, copyObject(from.at(i).second));
        }
        return copy;
    }
    if (src->isArray()) {
        // Elements stay shared: only the list itself is new.
        return JsonValue::Array(src->asArray());
    }
    return src;
}

// The merges hold their arguments: a caller may pass references to members
// that the merge itself replaces.

void JsonPath::margeList(const JsonNode& dstRef, const JsonNode& srcRef) {
    const JsonNode dst = dstRef;
    const JsonNode src = srcRef;
    if (!dst || !dst->isArray() || !src || !src->isArray()) {
        throw std::invalid_argument("margeList: both arguments must be arrays");
    }
    JsonArray& to = dst->asArray();
    // By index and with the size read each turn: `src` may be `dst`.
    for (size_t i = 0; i < src->asArray().size(); ++i) {
        JsonNode element = copyObject(src->asArray()[i]);
        if (i < to.size()) {
            to[i] = std::move(element);
        } else {
            to.push_back(std::move(element));
        }
    }
}

void JsonPath::margeDictionary(const JsonNode& dstRef, const JsonNode& srcRef) {
    const JsonNode dst = dstRef;
    const JsonNode src = srcRef;
    const JsonObject& from = SourceObject(src, "margeDictionary");
    if (!dst) {
        return;
    }
    if (!dst->isObject()) {
        throw std::invalid_argument("margeDictionary: the destination must be an object");
    }
    JsonObject& to = dst->asObject();
    // Members are copied out before each step: `src` may be `dst` or lie
    // inside it, so its storage can move while we merge.
    for (size_t i = 0; i < from.size(); ++i) {
        JsonObject::Member member = from.at(i);
        MergeMember(to, member.first, member.second);
    }
}

void JsonPath::margeDictionaryWithAlias(const JsonNode& dstRef, const JsonNode& srcRef,
                                        const JsonNode& aliasRef) {
    const JsonNode dst = dstRef;
    const JsonNode src = srcRef;
    const JsonNode alias = aliasRef;
    if (!alias) {
        margeDictionary(dst, src);
        return;
    }
    const JsonObject& from = SourceObject(src, "margeDictionaryWithAlias");
    if (!alias->isObject()) {
        throw std::invalid_argument("margeDictionaryWithAlias: the alias must be an object");
    }
    if (!dst) {
        return;
    }
    if (!dst->isObject()) {
        throw std::invalid_argument("margeDictionaryWithAlias: the destination must be an object");
    }
    JsonObject& to = dst->asObject();
    for (size_t i = 0; i < from.size(); ++i) {
        JsonObject::Member member = from.at(i);
        if (!AliasOf(alias, member.first)) {
            MergeMember(to, member.first, member.second);
        }
    }
    for (size_t i = 0; i < from.size(); ++i) {
        JsonObject::Member member = from.at(i);
        if (const JsonValue* path = AliasOf(alias, member.first)) {
            set(dst, AliasPath(*path), member.second);
        }
    }
}

JsonNode JsonPath::joinDictionary(const JsonNode& dic1, const JsonNode& dic2) {
    if (!dic1) {
        return dic2;
    }
    if (dic2) {
        margeDictionary(dic1, dic2);
    }
    return dic1;
}

}  // namespace Kesto::Util
