#include "json/JsonReader.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace Kesto::Util {
namespace {

// Deep enough for any document of ours; a limit at all keeps hostile or
// broken text from building a tree whose recursive release overflows the
// stack.
constexpr size_t kMaxDepth = 1000;

// Builds JsonValue nodes straight from nlohmann's SAX events, so no
// intermediate nlohmann::json tree is made.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
  public:
    JsonNode result;
    std::string error;
    size_t errorPosition = 0;
    bool tooDeep = false;

    // Numbers beyond the double range by their place among the text's
    // numbers, true for negative ones (see HugeNumbersIn).
    const std::map<size_t, bool>* huge = nullptr;

    bool null() override { return add(nullptr); }
    bool boolean(bool v) override { return add(JsonValue::Bool(v)); }
    bool number_integer(number_integer_t v) override { return number(JsonValue::Long(v)); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(INT64_MAX)) {
            // Beyond the 64-bit signed range: keep the magnitude as a float.
            return number(JsonValue::Double(static_cast<double>(v)));
        }
        return number(JsonValue::Long(static_cast<int64_t>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override {
        return number(JsonValue::Double(v));
    }
    bool string(string_t& v) override { return add(JsonValue::String(std::move(v))); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return open(JsonValue::Object()); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return open(JsonValue::Array()); }
    bool end_array() override {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        errorPosition = position;
        error = ex.what();
        return false;
    }

  private:
    bool number(JsonNode node) {
        if (huge) {
            const auto it = huge->find(numbers_++);
            if (it != huge->end()) {
                const double inf = std::numeric_limits<double>::infinity();
                return add(JsonValue::Double(it->second ? -inf : inf));
            }
        }
        return add(std::move(node));
    }

    bool open(JsonNode node) {
        if (stack_.size() >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        if (!add(node)) {
            return false;
        }
        stack_.push_back(std::move(node));
        return true;
    }

    bool add(JsonNode node) {
        if (stack_.empty()) {
            result = std::move(node);
            return true;
        }
        JsonValue& top = *stack_.back();
        if (top.isArray()) {
            top.asArray().push_back(std::move(node));
        } else {
            top.asObject().set(key_, std::move(node));
        }
        return true;
    }

    std::vector<JsonNode> stack_;
    std::string key_;
    size_t numbers_ = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view t) {
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < t.size() && IsDigit(t[i])) {
            ++i;
        }
        return i > from;
    };
    if (i < t.size() && t[i] == '-') {
        ++i;
    }
    if (i < t.size() && t[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < t.size() && t[i] == '.' && (++i, !digits())) {
        return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return false;
        }
    }
    return i == t.size();
}

// The numbers of `text` beyond the double range, by their place among all
// its numbers (the order the reader meets them in), true for negative ones.
// `tame` is the text with each of them written as a 0 padded with spaces to
// its length, so that places in the text (an error's column) stay.
std::map<size_t, bool> HugeNumbersIn(std::string_view text, std::string& tame) {
    std::map<size_t, bool> huge;
    tame.assign(text);
    size_t count = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !IsDigit(c)) {
            continue;
        }
        size_t end = i;
        while (end < text.size() && (IsDigit(text[end]) || text[end] == '-' || text[end] == '+' ||
                                     text[end] == '.' || text[end] == 'e' || text[end] == 'E')) {
            ++end;
        }
        const std::string_view token = text.substr(i, end - i);
        if (IsJsonNumber(token) && std::isinf(std::strtod(std::string(token).c_str(), nullptr))) {
            huge[count] = token.front() == '-';
            tame.replace(i, token.size(), "0" + std::string(token.size() - 1, ' '));
        }
        ++count;
        i = end - 1;
    }
    return huge;
}

// Line and column (in characters, so Japanese lines point at the right place)
// of the byte `offset`.
void LineAndColumn(std::string_view text, size_t offset, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
}

// nlohmann's message starts with "[json.exception.parse_error.101] parse error
// at line 1, column 2: "; keep only the part that describes the fault.
std::string Reason(const std::string& what) {
    size_t colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Byte offset of the last character nlohmann read before the fault.
size_t FaultOffset(std::string_view text, size_t position) {
    size_t offset = position > 0 ? position - 1 : 0;
    return std::min(offset, text.size());
}

// The text of the open brackets at the fault, for the depth error's column.
size_t DepthFaultOffset(std::string_view text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) {
                return i;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

}  // namespace

JsonNode ParseJson(std::string_view text, std::string_view sourceName, HugeNumbers huge) {
    TreeBuilder builder;
    std::string tame;
    std::map<size_t, bool> hugeOnes;
    std::string_view read = text;
    if (huge == HugeNumbers::AreInfinite) {
        hugeOnes = HugeNumbersIn(text, tame);
        if (!hugeOnes.empty()) {
            builder.huge = &hugeOnes;
            read = tame;
        }
    }
    bool ok = nlohmann::json::sax_parse(read.begin(), read.end(), &builder,
                                        nlohmann::json::input_format_t::json, true);
    // nlohmann takes a NUL byte for the end of the input, so text after one
    // would be ignored silently, and one inside a value reads as a cut-off
    // document. A parse that succeeded stopped at the first NUL: anywhere
    // earlier it would have been an error.
    size_t nul = text.find('\0');
    if (ok && nul == std::string_view::npos) {
        return builder.result;
    }
    size_t offset = ok                ? nul
                    : builder.tooDeep ? DepthFaultOffset(text)
                                      : FaultOffset(text, builder.errorPosition);
    std::string reason = ok                ? std::string("a NUL byte after the value")
                         : offset == nul   ? std::string("unexpected NUL byte")
                         : builder.tooDeep ? "nesting deeper than " + std::to_string(kMaxDepth)
                         : builder.error.empty() ? std::string("malformed JSON")
                                                 : Reason(builder.error);
    size_t line = 0;
    size_t column = 0;
    LineAndColumn(text, offset, line, column);
    std::ostringstream message;
    message << sourceName << ": line " << line << ", column " << column << ": " << reason;
    throw JsonParseError(message.str(), line, column);
}

JsonNode ParseJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw JsonParseError(path + ": cannot be read", 0, 0);
    }
    std::ostringstream content;
    content << in.rdbuf();
    return ParseJson(content.str(), path);
}

}  // namespace Kesto::Util
