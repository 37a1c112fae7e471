#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "json/JsonReader.h"

using namespace Kesto::Util;

TEST(JsonReader, NumberKindsFollowTheirText) {
    JsonNode root =
        ParseJson(R"({"i": 12, "neg": -3, "f": 1.5, "e": 1e3, "E": 2E1, "big": 9007199254740993})");
    const JsonObject& o = root->asObject();
    EXPECT_EQ(o.get("i")->kind(), JsonValue::Kind::Int64);
    EXPECT_EQ(o.get("neg")->asInt64(), -3);
    EXPECT_EQ(o.get("f")->kind(), JsonValue::Kind::Float64);
    EXPECT_EQ(o.get("e")->asFloat64(), 1000.0);
    EXPECT_EQ(o.get("E")->kind(), JsonValue::Kind::Float64);
    EXPECT_EQ(o.get("big")->asInt64(), 9007199254740993LL);
}

TEST(JsonReader, ObjectsKeepTextOrderAndNullsAreEmptyNodes) {
    JsonNode root = ParseJson(R"({"z": 1, "a": null, "m": [true, null, "x"]})");
    const JsonObject& o = root->asObject();
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(o.at(0).first, "z");
    EXPECT_EQ(o.at(1).first, "a");
    EXPECT_TRUE(o.hasKey("a"));
    EXPECT_EQ(o.get("a"), nullptr);
    const JsonArray& m = o.get("m")->asArray();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_TRUE(m[0]->asBool());
    EXPECT_EQ(m[1], nullptr);
    EXPECT_EQ(m[2]->asString(), "x");
}

TEST(JsonReader, LargeObjectsFindEveryMember) {
    std::string text = "{";
    for (int i = 0; i < 300; ++i) {
        text += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\":" + std::to_string(i);
    }
    text += "}";
    JsonNode root = ParseJson(text);
    const JsonObject& o = root->asObject();
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(o.get("k" + std::to_string(i))->asInt64(), i);
        ASSERT_EQ(o.at(static_cast<size_t>(i)).first, "k" + std::to_string(i));
    }
    EXPECT_EQ(o.get("k300"), nullptr);
}

TEST(JsonReader, MalformedTextNamesSourceLineAndColumn) {
    struct Case {
        const char* text;
        size_t line;
    };
    for (Case c : {Case{"{\n  \"a\": 1,\n  \"b\": \n}", 4}, Case{"[1, 2", 1}, Case{"", 1},
                   Case{"{\"a\":1} trailing", 1}, Case{"\n\n  tru", 3}}) {
        try {
            ParseJson(c.text, "Data/test");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const JsonParseError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text << " -> " << e.what();
            EXPECT_NE(std::string(e.what()).find("Data/test: line"), std::string::npos) << e.what();
        }
    }
}

TEST(JsonReader, MissingFileIsAParseErrorNamingThePath) {
    EXPECT_THROW(ParseJsonFile("/nonexistent/file.json"), JsonParseError);
}

TEST(JsonReader, DecodesEscapesAndKeepsUtf8) {
    JsonNode root = ParseJson(
        R"({"e": "\"\\\/\b\f\n\r\t\u00e9\u65e5\ud83d\ude00", "raw": "é日😀", "k\u0041": 1})");
    const JsonObject& o = root->asObject();
    EXPECT_EQ(o.get("e")->asString(), "\"\\/\b\f\n\r\t\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80");
    EXPECT_EQ(o.get("raw")->asString(), "é日😀");
    EXPECT_TRUE(o.hasKey("kA"));
    EXPECT_EQ(ParseJson("\"\\u0000\"")->asString(), std::string(1, '\0'));
    // A byte-order mark at the start is not content.
    EXPECT_EQ(ParseJson("\xEF\xBB\xBF[1]")->asArray().size(), 1u);
}

TEST(JsonReader, NumbersBeyondTheirRange) {
    JsonNode root = ParseJson(
        "[9223372036854775807, -9223372036854775808, 9223372036854775808, "
        "123456789012345678901234567890, 1e308, -1e308, 1e-400, -0.0, -0, 0.1e300, 100e-330]");
    const JsonArray& a = root->asArray();
    EXPECT_EQ(a[0]->asInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(a[1]->asInt64(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(a[2]->asFloat64(), 9223372036854775808.0);
    EXPECT_EQ(a[3]->asFloat64(), 1.2345678901234568e29);
    EXPECT_EQ(a[4]->asFloat64(), 1e308);
    EXPECT_EQ(a[5]->asFloat64(), -1e308);
    EXPECT_EQ(a[6]->asFloat64(), 0.0);
    EXPECT_TRUE(std::signbit(a[7]->asFloat64()));
    EXPECT_EQ(a[8]->kind(), JsonValue::Kind::Int64);
    EXPECT_EQ(a[9]->asFloat64(), 1e299);
    EXPECT_EQ(a[10]->asFloat64(), 0.0);
}

TEST(JsonReader, RejectionsNameTheFaultAndItsPlace) {
    struct Case {
        const char* text;
        size_t line;
        size_t column;
        const char* reason;
    };
    const Case cases[] = {
        {"[1,]", 1, 4, "expected a value"},
        {"{\"a\":1,}", 1, 8, "member name"},
        {"{\"a\" 1}", 1, 6, "expected ':'"},
        {"{\"a\":1 \"b\":2}", 1, 8, "expected ',' or '}'"},
        {"[1 2]", 1, 4, "expected ',' or ']'"},
        {"[01]", 1, 3, "expected ',' or ']'"},
        {"[-]", 1, 2, "invalid number"},
        {"[1.]", 1, 4, "invalid number"},
        {"[1e+]", 1, 5, "exponent"},
        {"[\"abc", 1, 2, "unterminated string"},
        {"[\"a\nb\"]", 1, 4, "control character"},
        {"[\"\\x\"]", 1, 3, "invalid escape"},
        {"[\"\\u12G4\"]", 1, 3, "four hexadecimal digits"},
        {"[\"\\udc00\"]", 1, 3, "surrogate"},
        {"[\"\\ud800x\"]", 1, 3, "surrogate"},
        {"[\"\xC3(\"]", 1, 3, "invalid UTF-8"},
        {"[\"\xED\xA0\x80\"]", 1, 3, "invalid UTF-8"},
        {"[\"\xC0\xAF\"]", 1, 3, "invalid UTF-8"},
        {"[\"\xF4\x90\x80\x80\"]", 1, 3, "invalid UTF-8"},
        {"[\"日本\", x]", 1, 8, "unexpected 'x'"},
        {"[1e400]", 1, 2, "number out of range"},
        {"[-1e309]", 1, 2, "number out of range"},
        {"nul", 1, 1, "expected a value"},
        {"[true false]", 1, 7, "expected ',' or ']'"},
        {"{\"a\":\n\n  }", 3, 3, "expected a value"},
    };
    for (const Case& c : cases) {
        try {
            ParseJson(c.text, "Data/test");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const JsonParseError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text << " -> " << e.what();
            EXPECT_EQ(e.column(), c.column) << c.text << " -> " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << c.text << " -> " << e.what();
        }
    }
}

TEST(JsonReader, DeepNestingIsAnErrorNotACrash) {
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(ParseJson(nested(1000)));
    EXPECT_THROW(ParseJson(nested(1001)), JsonParseError);
    try {
        ParseJson(nested(1000000));
        ADD_FAILURE() << "a million levels accepted";
    } catch (const JsonParseError& e) {
        EXPECT_EQ(e.column(), 1001u);
        EXPECT_NE(std::string(e.what()).find("nesting deeper than 1000"), std::string::npos);
    }
}

namespace {

// Random documents with every construct of the grammar, spelt in varied ways.
class DocumentWriter {
  public:
    explicit DocumentWriter(uint32_t seed) : state_(seed) {}

    std::string document() {
        std::string out;
        value(out, 0);
        space(out);
        return out;
    }

    uint32_t next(uint32_t bound) {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 8) % bound;
    }

  private:
    void space(std::string& out) {
        static const char* kSpaces[] = {"", "", " ", "\n", "\t", "\r\n  "};
        out += kSpaces[next(6)];
    }

    void string(std::string& out) {
        static const char* kPieces[] = {
            "a", "Key",  "\\\"", "\\\\", "\\/", "\\n",     "\\u00e9", "\\ud83d\\ude00",
            "é", "日本", "😀",    " ",    "\\t", "\\u0041", ""};
        out += '"';
        for (uint32_t i = 0, n = next(5); i < n; ++i) {
            out += kPieces[next(15)];
        }
        out += '"';
    }

    void number(std::string& out) {
        static const char* kNumbers[] = {"0",
                                         "-0",
                                         "7",
                                         "-12",
                                         "1.5",
                                         "-0.25",
                                         "1e3",
                                         "2E-2",
                                         "3e+1",
                                         "123456789012",
                                         "9223372036854775807",
                                         "-9223372036854775808",
                                         "18446744073709551616",
                                         "0.1",
                                         "6.02e23"};
        out += kNumbers[next(15)];
    }

    void value(std::string& out, int depth) {
        space(out);
        uint32_t kind = depth > 4 ? next(5) : next(7);
        switch (kind) {
            case 0:
                string(out);
                break;
            case 1:
                number(out);
                break;
            case 2:
                out += next(2) ? "true" : "false";
                break;
            case 3:
                out += "null";
                break;
            case 4:
                number(out);
                break;
            case 5: {
                out += '[';
                for (uint32_t i = 0, n = next(4); i < n; ++i) {
                    if (i) {
                        out += ',';
                    }
                    value(out, depth + 1);
                    space(out);
                }
                out += ']';
                break;
            }
            default: {
                out += '{';
                for (uint32_t i = 0, n = next(4); i < n; ++i) {
                    if (i) {
                        out += ',';
                    }
                    space(out);
                    out += "\"k" + std::to_string(i) + "\"";
                    space(out);
                    out += ':';
                    value(out, depth + 1);
                    space(out);
                }
                out += '}';
                break;
            }
        }
    }

    uint32_t state_;
};

JsonNode FromNlohmann(const nlohmann::ordered_json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return nullptr;
        case nlohmann::json::value_t::boolean:
            return JsonValue::Bool(j.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return JsonValue::Long(j.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            uint64_t v = j.get<uint64_t>();
            return v > static_cast<uint64_t>(INT64_MAX) ? JsonValue::Double(static_cast<double>(v))
                                                        : JsonValue::Long(static_cast<int64_t>(v));
        }
        case nlohmann::json::value_t::number_float:
            return JsonValue::Double(j.get<double>());
        case nlohmann::json::value_t::string:
            return JsonValue::String(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            JsonNode a = JsonValue::Array();
            for (const auto& e : j) {
                a->asArray().push_back(FromNlohmann(e));
            }
            return a;
        }
        case nlohmann::json::value_t::object: {
            JsonNode o = JsonValue::Object();
            for (const auto& [k, v] : j.items()) {
                o->asObject().set(k, FromNlohmann(v));
            }
            return o;
        }
        default:
            return JsonValue::String("<unexpected>");
    }
}

}  // namespace

// nlohmann's parser serves as the reference: on documents and on damaged
// copies of them both must accept the same texts and build the same trees.
TEST(JsonReader, AgreesWithAReferenceParserOnDamagedDocuments) {
    static const char kNoise[] = "\"\\{}[],:0-.eEu \x01\xC3\xA9\xFFtn";
    DocumentWriter writer(2024);
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text = writer.document();
        for (uint32_t damage = writer.next(3); damage > 0 && !text.empty(); --damage) {
            size_t at = writer.next(static_cast<uint32_t>(text.size()));
            char noise = kNoise[writer.next(sizeof(kNoise) - 1)];
            switch (writer.next(3)) {
                case 0:
                    text.erase(at, 1);
                    break;
                case 1:
                    text.insert(at, 1, noise);
                    break;
                default:
                    text[at] = noise;
                    break;
            }
        }
        auto reference = nlohmann::ordered_json::parse(text, nullptr, false);
        JsonNode ours;
        bool ok = true;
        try {
            ours = ParseJson(text);
        } catch (const JsonParseError&) {
            ok = false;
        }
        ASSERT_EQ(ok, !reference.is_discarded()) << text;
        if (ok) {
            ++accepted;
            ASSERT_TRUE(JsonEquals(ours, FromNlohmann(reference))) << text;
        }
    }
    // Both outcomes must be well represented for the comparison to mean much.
    EXPECT_GT(accepted, 1000);
    EXPECT_LT(accepted, 3500);
}
