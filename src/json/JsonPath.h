#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "base/Vector.h"
#include "json/JsonValue.h"

namespace Kesto::Util {

// A node of a kind that has no meaning for the requested conversion
// (a number read as a boolean, an array read as a boolean).
class InvalidConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An element past the last channel of a colour.
class IndexOutOfRangeError : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};

// Static path access, typed reads, copy/merge and text writers over JsonValue
// trees. Reads never throw for missing or mistyped paths; they give defaults.
class JsonPath {
  public:
    static const std::string onetab;     // "\t"
    static const std::string yamltab;    // two spaces
    static const std::string strescape;  // , " \n \r \t backslash

    static std::vector<std::string> parth(std::string_view jsonPath);

    static JsonNode get(const JsonNode& scan, std::string_view jsonPath);
    // Also reports the object and key of the last successful member step;
    // both are reset to null first.
    static JsonNode get(const JsonNode& scan, std::string_view jsonPath, JsonNode& lastparent,
                        std::optional<std::string>& lastkey);
    static bool set(const JsonNode& dst, std::string_view jsonPath, JsonNode value);
    static bool contains(const JsonNode& scan, std::string_view jsonPath);

    static bool getBool(const JsonNode& scan, std::string_view jsonPath, bool defaultValue);
    static int32_t getInt(const JsonNode& scan, std::string_view jsonPath, int32_t defaultValue);
    static int64_t getLong(const JsonNode& scan, std::string_view jsonPath, int64_t defaultValue);
    static float getFloat(const JsonNode& scan, std::string_view jsonPath, float defaultValue);
    // The string at the path, or the default when absent or not a string.
    static std::string getString(const JsonNode& scan, std::string_view jsonPath,
                                 std::string_view defaultValue = "");
    static JsonNode getDictionary(const JsonNode& scan, std::string_view jsonPath,
                                  JsonNode defaultValue = nullptr);
    static JsonNode getList(const JsonNode& scan, std::string_view jsonPath,
                            JsonNode defaultValue = nullptr);
    // The node at the path when non-null and of `kind`, else the default;
    // getString's node form (a null default is possible here).
    static JsonNode getTyped(const JsonNode& scan, std::string_view jsonPath, JsonValue::Kind kind,
                             JsonNode defaultValue);
    static Vector2 getVector2(const JsonNode& scan, std::string_view jsonPath,
                              Vector2 defalutValie);
    static Vector3 getVector3(const JsonNode& scan, std::string_view jsonPath,
                              Vector3 defalutValie);
    static Vector4 getVector4(const JsonNode& scan, std::string_view jsonPath,
                              Vector4 defalutValie);

    static bool objectToBool(const JsonNode& i, bool defaultValue);
    static int32_t objectToInt(const JsonNode& i, int32_t detaultValue);
    static int64_t objectToLong(const JsonNode& i, int64_t defaultValue);
    static float objectToFloat(const JsonNode& i, float defaultValue);
    static Color objectToColor(const JsonNode& c);

    static JsonNode copyObject(const JsonNode& src);
    static void margeList(const JsonNode& dst, const JsonNode& src);
    static void margeDictionary(const JsonNode& dst, const JsonNode& src);
    static void margeDictionaryWithAlias(const JsonNode& dst, const JsonNode& src,
                                         const JsonNode& alias);
    static JsonNode joinDictionary(const JsonNode& dic1, const JsonNode& dic2);

    static std::string objectToJson(const JsonNode& obj);
    static std::string objectToFormatJson(const JsonNode& obj, int tabdepth);
    static std::string objectToYaml(const JsonNode& obj, int tabdepth);
};

// The default text form of numbers: the shortest text that reads back to the
// same value, independent of the locale. Infinities and NaN are written
// "Infinity", "-Infinity" and "NaN".
std::string NumberText(int32_t value);
std::string NumberText(int64_t value);
std::string NumberText(float value);
std::string NumberText(double value);

}  // namespace Kesto::Util
