// JSON text: the reader refuses or builds a tree, and the writers print it.
// The compact writer's text reads back to the same tree when the tree holds
// nothing that writer leaves unescaped by design (keys are written as they
// are, and of the control characters only line feed, carriage return and tab
// are escaped); the indented writers neither escape nor keep every digit, so
// they are only run. Numbers count as the same by value: a whole float is
// written as its shortest text ("1.0" becomes "1"), which reads back as an
// integer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "json/JsonPath.h"
#include "json/JsonReader.h"

using namespace Kesto::Util;

namespace {

double NumberOf(const JsonValue& n) {
    switch (n.kind()) {
        case JsonValue::Kind::Int32:
            return n.asInt32();
        case JsonValue::Kind::Int64:
            return static_cast<double>(n.asInt64());
        case JsonValue::Kind::Float32:
            return n.asFloat32();
        default:
            return n.asFloat64();
    }
}

bool Same(const JsonNode& a, const JsonNode& b) {
    if (!a || !b) {
        return !a && !b;
    }
    if (a->isNumber() && b->isNumber()) {
        if (a->kind() == JsonValue::Kind::Int64 && b->kind() == JsonValue::Kind::Int64) {
            return a->asInt64() == b->asInt64();
        }
        return NumberOf(*a) == NumberOf(*b);
    }
    if (a->kind() != b->kind()) {
        return false;
    }
    if (a->isArray()) {
        const JsonArray& x = a->asArray();
        const JsonArray& y = b->asArray();
        if (x.size() != y.size()) {
            return false;
        }
        for (size_t i = 0; i < x.size(); ++i) {
            if (!Same(x[i], y[i])) {
                return false;
            }
        }
        return true;
    }
    if (a->isObject()) {
        const JsonObject& x = a->asObject();
        const JsonObject& y = b->asObject();
        if (x.size() != y.size()) {
            return false;
        }
        auto i = x.begin();
        for (auto j = y.begin(); j != y.end(); ++i, ++j) {
            if (i->first != j->first || !Same(i->second, j->second)) {
                return false;
            }
        }
        return true;
    }
    return JsonEquals(a, b);
}

bool Plain(std::string_view text, bool key) {
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        bool escaped = c == '\n' || c == '\r' || c == '\t';
        if ((u < 0x20 && (key || !escaped)) || (key && (c == '"' || c == '\\'))) {
            return false;
        }
    }
    return true;
}

bool CompactWritable(const JsonNode& n) {
    if (!n) {
        return true;
    }
    if (n->kind() == JsonValue::Kind::String) {
        return Plain(n->asString(), false);
    }
    if (n->isArray()) {
        for (const JsonNode& e : n->asArray()) {
            if (!CompactWritable(e)) {
                return false;
            }
        }
    }
    if (n->isObject()) {
        for (const auto& [key, value] : n->asObject()) {
            if (!Plain(key, true) || !CompactWritable(value)) {
                return false;
            }
        }
    }
    return true;
}

void MustReadBack(const JsonNode& tree, const std::string& text, const char* writer) {
    JsonNode again;
    try {
        again = ParseJson(text, writer);
    } catch (const JsonParseError& e) {
        std::fprintf(stderr, "%s wrote text the reader refuses: %s\n", writer, e.what());
        std::abort();
    }
    if (!Same(tree, again)) {
        std::fprintf(stderr, "%s changed the tree: %s\n", writer, text.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    JsonNode tree;
    try {
        tree = ParseJson(text, "fuzz");
    } catch (const JsonParseError&) {
        return 0;
    }
    if (CompactWritable(tree)) {
        MustReadBack(tree, JsonPath::objectToJson(tree), "objectToJson");
        MustReadBack(tree, JsonPath::objectToJson(JsonPath::copyObject(tree)), "copyObject");
    }
    (void)JsonPath::objectToFormatJson(tree, 0);
    (void)JsonPath::objectToYaml(tree, 0);
    return 0;
}
