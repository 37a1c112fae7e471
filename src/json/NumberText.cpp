/*
 * Converts numbers to text and back without consulting the locale. The integer parsers share one
 * routine that gathers an unsigned magnitude and checks the range afterwards, while the float
 * parser rebuilds a clean copy of the text for from_chars. In the other direction, floating values
 * are taken apart into digits and an exponent and laid out again as plain decimals or in exponent
 * form. Parsers report bad text with an empty optional, and the number writers append to the
 * caller's buffer.
 */
#include "json/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "json/JsonPath.h"

namespace Kesto::Util {
namespace {

bool IsSpace(char c) {
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns a view into the same characters, so it must not outlive them. Text of white space alone
// becomes empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Only `a` is folded, and only for ASCII letters, so lowerB must already be in lower case.
bool EqualsIgnoreCase(std::string_view a, std::string_view lowerB) {
    if (a.size() != lowerB.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lowerB[i]) {
            return false;
        }
    }
    return true;
}

// Magnitude of `limit` is the largest allowed for the sign: INT64_MAX for a
// positive value, INT64_MAX + 1 for a negative one.
std::optional<int64_t> ParseIntegerText(std::string_view text, int64_t min, int64_t max) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches empty text as well as a lone sign. A second sign, as in "+-5", fails the digit test
    // in the loop.
    if (text.empty()) {
        return std::nullopt;
    }
    uint64_t magnitude = 0;
    for (char c : text) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, since unsigned overflow would wrap unnoticed. With magnitude
        // 1844674407370955161 a digit of 5 still fits and gives the uint64_t maximum, while 6 is
        // refused.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        // Adding 1 before negating avoids overflow when min is INT64_MIN. For the 32-bit minimum
        // this gives 2147483647 + 1 = 2147483648.
        uint64_t limit = static_cast<uint64_t>(-(min + 1)) + 1;
        if (magnitude > limit) {
            return std::nullopt;
        }
        // Two's complement negation keeps INT64_MIN representable.
        return static_cast<int64_t>(~magnitude + 1);
    }
    if (magnitude > static_cast<uint64_t>(max)) {
        return std::nullopt;
    }
    return static_cast<int64_t>(magnitude);
}

template <typename T>
void AppendChars(std::string& out, T value) {
    // The longest int64_t text has 20 characters, so the buffer is ample. to_chars writes no
    // terminator, hence the append up to result.ptr.
    std::array<char, 64> buffer;
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// Shortest round-trip digits from to_chars, laid out as people read numbers:
// plain decimals for magnitudes from 1e-6 up to 1e21, exponent form beyond.
// (to_chars alone would write 0.0001 as "1e-04", being one character shorter.)
template <typename T>
void AppendFloating(std::string& out, T value) {
    // Handled before to_chars so that the text uses the spellings ParseFloatText accepts. The sign
    // of a NaN is dropped.
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    // Scientific form always has one digit before the point and a signed exponent, which makes it
    // easy to split: 12.5 arrives as "1.25e+01".
    std::array<char, 64> buffer;
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::scientific);
    std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    if (!text.empty() && text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    size_t e = text.find('e');
    // Collects the digits without the point. A double needs at most 17 of them for a round trip,
    // so 32 places suffice.
    std::array<char, 32> digits;
    size_t k = 0;
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            digits[k++] = c;
        }
    }
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    bool expNegative = expText.front() == '-';
    // Starts after the sign because from_chars does not accept a leading plus.
    std::from_chars(expText.data() + 1, expText.data() + expText.size(), exponent);
    // The value is 0.d1d2...dk times 10^n.
    const int n = (expNegative ? -exponent : exponent) + 1;
    const int count = static_cast<int>(k);
    // Whole numbers are padded with zeros: 1500 has digits 15 and n = 4, so two zeros follow. Zero
    // itself has count = 1 and n = 1 and becomes "0".
    if (count <= n && n <= 21) {
        out.append(digits.data(), k);
        out.append(static_cast<size_t>(n - count), '0');
    } else if (0 < n && n <= 21) {
        out.append(digits.data(), static_cast<size_t>(n));
        out += '.';
        out.append(digits.data() + n, static_cast<size_t>(count - n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out.append(digits.data(), k);
    } else {
        // Reached with 1e21, where n = 22, and with 1.5e-7, where n = -6. The printed exponent is
        // n - 1 because one digit stands before the point.
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits.data() + 1, k - 1);
        }
        out += n - 1 < 0 ? "e-" : "e+";
        AppendChars(out, static_cast<int64_t>(std::abs(n - 1)));
    }
}

}  // namespace

std::optional<int32_t> ParseInt32Text(std::string_view text) {
    auto v = ParseIntegerText(text, std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max());
    if (!v) {
        return std::nullopt;
    }
    // The range check has already been made, so the cast loses nothing.
    return static_cast<int32_t>(*v);
}

std::optional<int64_t> ParseInt64Text(std::string_view text) {
    return ParseIntegerText(text, std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max());
}

std::optional<float> ParseFloatText(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Used for the results that bypass from_chars; ordinary values carry their sign in the cleaned
    // text.
    const float sign = negative ? -1.0f : 1.0f;
    if (EqualsIgnoreCase(text, "infinity") || EqualsIgnoreCase(text, "inf")) {
        return sign * std::numeric_limits<float>::infinity();
    }
    if (EqualsIgnoreCase(text, "nan")) {
        return std::numeric_limits<float>::quiet_NaN();
    }

    // Rebuild the number without sign and group separators for from_chars,
    // and note the decimal magnitude to tell overflow from underflow.
    std::string clean;
    clean.reserve(text.size() + 1);
    if (negative) {
        clean += '-';
    }
    size_t i = 0;
    size_t digits = 0;
    // Reads the value as 0.d1d2... times a power of ten: 123 gives 3, and 0.001 gives -2.
    int64_t magnitude = 0;  // position of the first significant digit
    bool significant = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            ++digits;
            clean += c;
            if (c != '0') {
                significant = true;
            }
            if (significant) {
                ++magnitude;
            }
        } else if (c == ',' && digits > 0) {
            continue;
        } else {
            break;
        }
    }
    if (i < text.size() && text[i] == '.') {
        clean += '.';
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            ++digits;
            clean += text[i];
            if (!significant) {
                if (text[i] != '0') {
                    significant = true;
                } else {
                    --magnitude;
                }
            }
        }
    }
    // Refuses text such as "." or "e5"; digits on either side of the point are enough.
    if (digits == 0) {
        return std::nullopt;
    }
    int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        size_t start = i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        size_t expDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            ++expDigits;
        }
        if (expDigits == 0) {
            return std::nullopt;
        }
        // Huge exponents only matter by their sign; clamp before from_chars.
        std::string_view expText = text.substr(start, i - start);
        bool expNegative = expText.front() == '-';
        if (expText.front() == '+' || expText.front() == '-') {
            expText.remove_prefix(1);
        }
        exponent = 0;
        // Any exponent this large already gives an infinity or a zero; the
        // cap keeps a long run of digits from overflowing.
        for (char c : expText) {
            exponent = std::min<int64_t>(exponent * 10 + (c - '0'), 100000);
        }
        if (expNegative) {
            exponent = -exponent;
        }
        clean += 'e';
        clean += std::to_string(exponent);
    }
    // The whole text must be used up, so "1.5x" fails.
    if (i != text.size()) {
        return std::nullopt;
    }
    // Zero returns early and keeps its sign, whatever the exponent says.
    if (!significant) {
        return sign * 0.0f;
    }

    float value = 0.0f;
    auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    // from_chars reports the same error for both directions, so the decimal magnitude decides:
    // 1e50 gives 1 + 50 and becomes an infinity, 1e-60 gives 1 - 60 and becomes a zero.
    if (result.ec == std::errc::result_out_of_range) {
        return magnitude + exponent > 0 ? sign * std::numeric_limits<float>::infinity()
                                        : sign * 0.0f;
    }
    if (result.ec != std::errc() || result.ptr != clean.data() + clean.size()) {
        return std::nullopt;
    }
    return value;
}

void AppendNumberText(std::string& out, int64_t value) {
    AppendChars(out, value);
}

// Stays in float: widened to double, 0.1f would print as 0.10000000149011612 instead of 0.1.
void AppendNumberText(std::string& out, float value) {
    AppendFloating(out, value);
}

void AppendNumberText(std::string& out, double value) {
    AppendFloating(out, value);
}

std::string NumberText(int32_t value) {
    std::string out;
    // The cast picks the overload; a plain int32_t would convert equally well to int64_t, float or
    // double, and the call would be ambiguous.
    AppendNumberText(out, static_cast<int64_t>(value));
    return out;
}

std::string NumberText(int64_t value) {
    std::string out;
    AppendNumberText(out, value);
    return out;
}

std::string NumberText(float value) {
    std::string out;
    AppendNumberText(out, value);
    return out;
}

std::string NumberText(double value) {
    std::string out;
    AppendNumberText(out, value);
    return out;
}

}  // namespace Kesto::Util
