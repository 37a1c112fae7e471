/*
 * Turns a JSON tree into text in three styles: compact JSON, indented JSON and YAML. Each public
 * function hands an empty string to one recursive writer, which appends to it in document order.
 * The writers take a raw pointer, where null stands for a JSON null, and branch on the value's
 * kind. The two indented styles pass a depth down the recursion, share the one-line form for
 * arrays without containers, and round doubles to four decimals, which the compact style does not.
 */
#include <array>
#include <cmath>

#include "json/JsonPath.h"
#include "json/NumberText.h"

namespace Kesto::Util {
namespace {

// The writers append to one buffer; building the text from returned pieces
// would copy every level of a deep tree again.

void AppendScalar(std::string& out, const JsonValue& v) {
    // Other kinds reach the default and add nothing, so callers deal with strings, objects and
    // arrays first. The Float64 case serves WriteJson alone, because the indented writers catch
    // doubles earlier to round them.
    switch (v.kind()) {
        case JsonValue::Kind::Boolean:
            out += v.asBool() ? "true" : "false";
            break;
        case JsonValue::Kind::Int32:
            // The cast picks the int64_t overload; a plain int32_t would be ambiguous between the
            // integer, float and double versions.
            AppendNumberText(out, static_cast<int64_t>(v.asInt32()));
            break;
        case JsonValue::Kind::Int64:
            AppendNumberText(out, v.asInt64());
            break;
        case JsonValue::Kind::Float32:
            AppendNumberText(out, v.asFloat32());
            break;
        case JsonValue::Kind::Float64:
            AppendNumberText(out, v.asFloat64());
            break;
        default:
            break;
    }
}

// Four decimals, halves away from zero. A value too large to scale keeps
// its digits rather than turning into an infinity.
double RoundTo4(double v) {
    // With v = 1.23456 the scaled value is about 12345.6, rounds to 12346 and comes back as
    // 1.2346. The finite test also returns a NaN unchanged.
    double scaled = v * 10000.0;
    if (!std::isfinite(scaled)) {
        return v;
    }
    return std::round(scaled) / 10000.0;
}

void AppendIndent(std::string& out, int depth, std::string_view unit) {
    for (int i = 0; i < depth; ++i) {
        out += unit;
    }
}

// Decides the array layout in both indented styles. Looking one level down is enough, since deeper
// content implies a container here. An empty array gives false and comes out as [], while [{}]
// counts as holding a container.
bool HasContainer(const JsonArray& array) {
    for (const JsonNode& e : array) {
        if (e && (e->isArray() || e->isObject())) {
            return true;
        }
    }
    return false;
}

constexpr std::array<const char*, 256> MakeEscapes() {
    // The braces set every entry to null, and null means that the byte needs no escape.
    std::array<const char*, 256> table{};
    table[static_cast<unsigned char>('\\')] = "\\\\";
    table[static_cast<unsigned char>('/')] = "\\/";
    table[static_cast<unsigned char>('\n')] = "\\n";
    table[static_cast<unsigned char>('\r')] = "\\r";
    table[static_cast<unsigned char>('\t')] = "\\t";
    table[static_cast<unsigned char>('"')] = "\\\"";
    return table;
}
constexpr std::array<const char*, 256> kEscapes = MakeEscapes();

// Copies unescaped stretches in one append. run is the start of the stretch not yet written: for
// a"b the quote at index 1 writes a, then its escape, and moves run to 2; the append after the
// loop writes b. Without that last append the tail would be lost.
void AppendEscaped(std::string& out, std::string_view text) {
    out += '"';
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // char may be signed, so without the cast a byte of 0x80 or above, as in UTF-8 text, could
        // become a negative index.
        const char* escape = kEscapes[static_cast<unsigned char>(text[i])];
        if (escape) {
            out.append(text.data() + run, i - run);
            out += escape;
            run = i + 1;
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

void WriteJson(std::string& out, const JsonValue* v) {
    if (!v) {
        out += "null";
        return;
    }
    switch (v->kind()) {
        case JsonValue::Kind::Object: {
            out += '{';
            bool first = true;
            for (const JsonObject::Member& member : v->asObject()) {
                if (!first) {
                    out += ',';
                }
                first = false;
                out += '"';
                out += member.first;
                out += "\":";
                WriteJson(out, member.second.get());
            }
            out += '}';
            break;
        }
        case JsonValue::Kind::Array: {
            out += '[';
            bool first = true;
            for (const JsonNode& element : v->asArray()) {
                if (!first) {
                    out += ',';
                }
                first = false;
                WriteJson(out, element.get());
            }
            out += ']';
            break;
        }
        case JsonValue::Kind::String:
            AppendEscaped(out, v->asString());
            break;
        default:
            AppendScalar(out, *v);
            break;
    }
}

// Declared ahead because WriteFlatArray and WriteFormatJson call each other.
void WriteFormatJson(std::string& out, const JsonValue* v, int depth);

// An array without objects or arrays in it, on one line: [1, 2, 3].
void WriteFlatArray(std::string& out, const JsonArray& array, int depth) {
    out += '[';
    for (size_t i = 0; i < array.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        WriteFormatJson(out, array[i].get(), depth + 1);
    }
    out += ']';
}

// depth is the level of the line the value starts on. The caller has already indented that line,
// children go to depth + 1, and the closing bracket returns to depth. At depth 0, {"a":[1,2]}
// gives a brace, a line with one onetab and "a": [1, 2], and an unindented closing brace.
void WriteFormatJson(std::string& out, const JsonValue* v, int depth) {
    if (!v) {
        out += "null";
        return;
    }
    switch (v->kind()) {
        case JsonValue::Kind::Object: {
            const JsonObject& object = v->asObject();
            if (object.empty()) {
                out += "{}";
                break;
            }
            out += "{\n";
            for (size_t i = 0; i < object.size(); ++i) {
                AppendIndent(out, depth + 1, JsonPath::onetab);
                out += '"';
                out += object.at(i).first;
                out += "\": ";
                WriteFormatJson(out, object.at(i).second.get(), depth + 1);
                out += i + 1 < object.size() ? ",\n" : "\n";
            }
            AppendIndent(out, depth, JsonPath::onetab);
            out += '}';
            break;
        }
        case JsonValue::Kind::Array: {
            const JsonArray& array = v->asArray();
            if (!HasContainer(array)) {
                WriteFlatArray(out, array, depth);
                break;
            }
            out += '[';
            for (size_t i = 0; i < array.size(); ++i) {
                out += '\n';
                AppendIndent(out, depth + 1, JsonPath::onetab);
                WriteFormatJson(out, array[i].get(), depth + 1);
                if (i + 1 < array.size()) {
                    out += ',';
                }
            }
            out += '\n';
            AppendIndent(out, depth, JsonPath::onetab);
            out += ']';
            break;
        }
        case JsonValue::Kind::String:
            out += '"';
            out += v->asString();
            out += '"';
            break;
        case JsonValue::Kind::Float64:
            AppendNumberText(out, RoundTo4(v->asFloat64()));
            break;
        default:
            AppendScalar(out, *v);
            break;
    }
}

// Members and block list entries start with their own line break, which puts a nested block below
// its key and makes a top-level block's text begin with a break. At depth 0, {"a":{"b":1}} gives
// one yamltab before a: and two before b: 1.
void WriteYaml(std::string& out, const JsonValue* v, int depth) {
    if (!v) {
        out += "null";
        return;
    }
    switch (v->kind()) {
        case JsonValue::Kind::Object: {
            const JsonObject& object = v->asObject();
            if (object.empty()) {
                out += "{}";
                break;
            }
            for (const JsonObject::Member& member : object) {
                out += '\n';
                AppendIndent(out, depth + 1, JsonPath::yamltab);
                out += member.first;
                out += ": ";
                WriteYaml(out, member.second.get(), depth + 1);
            }
            break;
        }
        case JsonValue::Kind::Array: {
            const JsonArray& array = v->asArray();
            if (!HasContainer(array)) {
                // YAML accepts a bracketed list after the key, so the JSON form is reused; strings
                // inside it are quoted in every case, unlike those outside.
                WriteFlatArray(out, array, depth);
            } else {
                for (const JsonNode& element : array) {
                    out += '\n';
                    AppendIndent(out, depth + 1, JsonPath::yamltab);
                    out += "- ";
                    WriteYaml(out, element.get(), depth + 1);
                }
            }
            break;
        }
        case JsonValue::Kind::String: {
            const std::string& text = v->asString();
            if (text.find_first_of(JsonPath::strescape) != std::string::npos) {
                out += '"';
                out += text;
                out += '"';
            } else {
                out += text;
            }
            break;
        }
        case JsonValue::Kind::Float64:
            AppendNumberText(out, RoundTo4(v->asFloat64()));
            break;
        default:
            AppendScalar(out, *v);
            break;
    }
}

}  // namespace

std::string JsonPath::objectToJson(const JsonNode& obj) {
    std::string out;
    WriteJson(out, obj.get());
    return out;
}

std::string JsonPath::objectToFormatJson(const JsonNode& obj, int tabdepth) {
    std::string out;
    // tabdepth applies to the lines after the first, which the caller has to indent. A negative
    // value is raised to 0; passed on as -2, it would leave the first two levels of children
    // without indentation.
    WriteFormatJson(out, obj.get(), std::max(tabdepth, 0));
    return out;
}

std::string JsonPath::objectToYaml(const JsonNode& obj, int tabdepth) {
    std::string out;
    WriteYaml(out, obj.get(), std::max(tabdepth, 0));
    return out;
}

}  // namespace Kesto::Util
