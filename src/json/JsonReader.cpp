#include "json/JsonReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace Kesto::Util {
namespace {

// Deep enough for any document of ours; a limit at all keeps hostile or
// broken text from building a tree whose recursive release overflows the
// stack.
constexpr size_t kMaxDepth = 1000;

// Bytes a string can hold as they are: printable ASCII other than '"' and
// '\\'. Everything else needs a closer look.
constexpr std::array<bool, 256> MakePlainBytes() {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c) {
        table[static_cast<size_t>(c)] = c != '"' && c != '\\';
    }
    return table;
}
constexpr std::array<bool, 256> kPlain = MakePlainBytes();

struct Failure {
    const char* at;
    std::string reason;
};

std::string Describe(const char* p, const char* end) {
    if (p >= end) {
        return "the end of the text";
    }
    unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c < 0x7f) {
        return std::string("'") + static_cast<char>(c) + "'";
    }
    static const char* kHex = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[c >> 4] + kHex[c & 15];
}

class Parser {
  public:
    explicit Parser(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    JsonNode parse() {
        if (end_ - p_ >= 3 && std::string_view(p_, 3) == "\xEF\xBB\xBF") {
            p_ += 3;
        }
        JsonNode root;
        stack_.reserve(16);

    value:
        skipSpace();
        if (p_ == end_) {
            fail("unexpected end of the text; expected a value");
        }
        switch (*p_) {
            case '{': {
                push(JsonValue::Object(), root);
                ++p_;
                skipSpace();
                if (p_ < end_ && *p_ == '}') {
                    ++p_;
                    stack_.pop_back();
                    goto after;
                }
                goto key;
            }
            case '[': {
                push(JsonValue::Array(), root);
                ++p_;
                skipSpace();
                if (p_ < end_ && *p_ == ']') {
                    ++p_;
                    stack_.pop_back();
                    goto after;
                }
                goto value;
            }
            case '"': {
                ++p_;
                std::string text;
                std::string_view plain = readString(text);
                attach(plain.data() ? JsonValue::String(std::string(plain))
                                    : JsonValue::String(std::move(text)),
                       root);
                goto after;
            }
            case 't':
                literal("true");
                attach(JsonValue::Bool(true), root);
                goto after;
            case 'f':
                literal("false");
                attach(JsonValue::Bool(false), root);
                goto after;
            case 'n':
                literal("null");
                attach(nullptr, root);
                goto after;
            default:
                if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) {
                    attach(readNumber(), root);
                    goto after;
                }
                fail("unexpected " + Describe(p_, end_) + "; expected a value");
        }

    key:
        skipSpace();
        if (p_ == end_ || *p_ != '"') {
            fail("expected a member name in double quotes, found " + Describe(p_, end_));
        }
        ++p_;
        key_ = readString(keyScratch_);
        if (!key_.data()) {
            key_ = keyScratch_;
        }
        skipSpace();
        if (p_ == end_ || *p_ != ':') {
            fail("expected ':' after the member name, found " + Describe(p_, end_));
        }
        ++p_;
        goto value;

    after:
        skipSpace();
        if (stack_.empty()) {
            if (p_ != end_) {
                fail("unexpected " + Describe(p_, end_) + " after the value");
            }
            return root;
        }
        if (stack_.back()->isObject()) {
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                goto key;
            }
            if (p_ < end_ && *p_ == '}') {
                ++p_;
                stack_.pop_back();
                goto after;
            }
            fail("expected ',' or '}' after an object member, found " + Describe(p_, end_));
        }
        if (p_ < end_ && *p_ == ',') {
            ++p_;
            goto value;
        }
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            stack_.pop_back();
            goto after;
        }
        fail("expected ',' or ']' after an array element, found " + Describe(p_, end_));
    }

    [[noreturn]] void fail(std::string reason) const { throw Failure{p_, std::move(reason)}; }

  private:
    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) {
            ++p_;
        }
    }

    void attach(JsonNode node, JsonNode& root) {
        if (stack_.empty()) {
            root = std::move(node);
        } else if (stack_.back()->isArray()) {
            stack_.back()->asArray().push_back(std::move(node));
        } else {
            stack_.back()->asObject().set(key_, std::move(node));
        }
    }

    // Containers join their parent before they are filled, as the parent
    // order must follow the text.
    void push(JsonNode node, JsonNode& root) {
        if (stack_.size() >= kMaxDepth) {
            fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        JsonValue* raw = node.get();
        attach(std::move(node), root);
        stack_.push_back(raw);
    }

    void literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() ||
            std::string_view(p_, word.size()) != word) {
            fail("unexpected " + Describe(p_, end_) + "; expected a value");
        }
        p_ += word.size();
    }

    // Reads a string body after the opening quote. Without escapes the result
    // is a view into the text (no copy); otherwise the view is empty with a
    // null data pointer and the decoded text is in `out`.
    std::string_view readString(std::string& out) {
        const char* start = p_;
        bool copied = false;
        for (;;) {
            const char* run = p_;
            while (p_ < end_ && kPlain[static_cast<unsigned char>(*p_)]) {
                ++p_;
            }
            if (copied) {
                out.append(run, p_);
            }
            if (p_ == end_) {
                p_ = start - 1;
                fail("unterminated string");
            }
            unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                if (!copied) {
                    return std::string_view(start, static_cast<size_t>(p_ - 1 - start));
                }
                return std::string_view();
            }
            if (!copied) {
                out.assign(start, p_);
                copied = true;
            }
            if (c == '\\') {
                readEscape(out);
            } else if (c < 0x20) {
                fail("control character " + Describe(p_, end_) +
                     " in a string; write it as an escape");
            } else {
                readUtf8(out);
            }
        }
    }

    void readEscape(std::string& out) {
        const char* at = p_;
        ++p_;
        if (p_ == end_) {
            p_ = at;
            fail("unterminated string");
        }
        char c = *p_++;
        switch (c) {
            case '"':
                out += '"';
                return;
            case '\\':
                out += '\\';
                return;
            case '/':
                out += '/';
                return;
            case 'b':
                out += '\b';
                return;
            case 'f':
                out += '\f';
                return;
            case 'n':
                out += '\n';
                return;
            case 'r':
                out += '\r';
                return;
            case 't':
                out += '\t';
                return;
            case 'u':
                break;
            default:
                p_ = at;
                fail("invalid escape in a string");
        }
        uint32_t code = readHex4(at);
        if (code >= 0xDC00 && code <= 0xDFFF) {
            p_ = at;
            fail("unpaired UTF-16 surrogate in a \\u escape");
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
                p_ = at;
                fail("unpaired UTF-16 surrogate in a \\u escape");
            }
            p_ += 2;
            uint32_t low = readHex4(at);
            if (low < 0xDC00 || low > 0xDFFF) {
                p_ = at;
                fail("unpaired UTF-16 surrogate in a \\u escape");
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
    }

    uint32_t readHex4(const char* escapeStart) {
        uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            if (p_ == end_) {
                p_ = escapeStart;
                fail("a \\u escape needs four hexadecimal digits");
            }
            char c = *p_++;
            uint32_t digit;
            if (c >= '0' && c <= '9') {
                digit = static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<uint32_t>(c - 'A' + 10);
            } else {
                p_ = escapeStart;
                fail("a \\u escape needs four hexadecimal digits");
            }
            code = code * 16 + digit;
        }
        return code;
    }

    static void appendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // One UTF-8 sequence, checked for overlong forms, surrogates and the
    // Unicode range.
    void readUtf8(std::string& out) {
        const unsigned char* s = reinterpret_cast<const unsigned char*>(p_);
        const size_t left = static_cast<size_t>(end_ - p_);
        unsigned char c = s[0];
        size_t length = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        }
        bool valid = length > 0 && left >= length && s[1] >= lo && s[1] <= hi;
        for (size_t i = 2; valid && i < length; ++i) {
            valid = s[i] >= 0x80 && s[i] <= 0xBF;
        }
        if (!valid) {
            fail("invalid UTF-8 in a string at " + Describe(p_, end_));
        }
        out.append(p_, length);
        p_ += length;
    }

    // For a number too large or too small for a double: the decimal place
    // of its first significant digit, positive when the value is at least 1.
    static int64_t Magnitude(const char* digits, const char* end) {
        int64_t position = 0;
        bool significant = false;
        bool fraction = false;
        const char* p = digits;
        for (; p < end && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                fraction = true;
            } else if (*p != '0' || significant) {
                significant = true;
                if (!fraction) {
                    ++position;
                }
            } else if (fraction) {
                --position;
            }
        }
        int64_t exponent = 0;
        if (p < end) {
            ++p;
            bool expNegative = *p == '-';
            if (*p == '+' || *p == '-') {
                ++p;
            }
            for (; p < end; ++p) {
                exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), 1'000'000);
            }
            if (expNegative) {
                exponent = -exponent;
            }
        }
        return position + exponent;
    }

    JsonNode readNumber() {
        const char* start = p_;
        bool negative = false;
        if (*p_ == '-') {
            negative = true;
            ++p_;
        }
        auto digits = [this] {
            const char* from = p_;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
                ++p_;
            }
            return static_cast<size_t>(p_ - from);
        };
        if (p_ == end_ || *p_ < '0' || *p_ > '9') {
            p_ = start;
            fail("invalid number: a digit must follow '-'");
        }
        const char* intStart = p_;
        if (*p_ == '0') {
            ++p_;
        } else {
            digits();
        }
        bool floating = false;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            floating = true;
            if (digits() == 0) {
                fail("invalid number: a digit must follow '.'");
            }
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            floating = true;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) {
                ++p_;
            }
            if (digits() == 0) {
                fail("invalid number: the exponent needs a digit");
            }
        }
        if (!floating) {
            int64_t value = 0;
            auto result = std::from_chars(start, p_, value);
            if (result.ec == std::errc()) {
                return JsonValue::Long(value);
            }
            // Beyond the 64-bit range: keep the magnitude as a float.
        }
        double value = 0.0;
        auto result = std::from_chars(start, p_, value);
        if (result.ec == std::errc::result_out_of_range) {
            // Too small rounds to zero; too large has no double at all.
            if (Magnitude(intStart, p_) > 0) {
                p_ = start;
                fail("number out of range");
            }
            value = negative ? -0.0 : 0.0;
        }
        return JsonValue::Double(value);
    }

    const char* p_;
    const char* end_;
    std::vector<JsonValue*> stack_;
    std::string_view key_;
    std::string keyScratch_;
};

// People want a line and a column, counted in characters, not bytes.
void LineAndColumn(std::string_view text, size_t position, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    size_t end = std::min(position, text.size());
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

}  // namespace

JsonNode ParseJson(std::string_view text, std::string_view sourceName) {
    try {
        return Parser(text).parse();
    } catch (const Failure& failure) {
        size_t line = 0;
        size_t column = 0;
        LineAndColumn(text, static_cast<size_t>(failure.at - text.data()), line, column);
        std::ostringstream message;
        message << sourceName << ": line " << line << ", column " << column << ": "
                << failure.reason;
        throw JsonParseError(message.str(), line, column);
    }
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
