/*
 * Converts between colour text and Color. Parsing handles a leading '#' as hex digits and looks up
 * anything else as a colour name; both paths produce 0..255 channels and divide by 255. The
 * formatters go the other way through HexByte, so a parsed hex colour formats back to the same
 * bytes.
 */
#include "engine/math/ColorUtility.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 cannot be a digit's value, so callers test for a negative result.
    return -1;
}

struct Named {
    const char* name;
    uint8_t r, g, b;
};
const Named kNames[] = {
    {"red", 255, 0, 0},       {"cyan", 0, 255, 255},        {"blue", 0, 0, 255},
    {"darkblue", 0, 0, 160},  {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128},
    {"yellow", 255, 255, 0},  {"lime", 0, 255, 0},          {"fuchsia", 255, 0, 255},
    {"white", 255, 255, 255}, {"silver", 192, 192, 192},    {"grey", 128, 128, 128},
    {"gray", 128, 128, 128},  {"black", 0, 0, 0},           {"orange", 255, 165, 0},
    {"brown", 165, 42, 42},   {"maroon", 128, 0, 0},        {"green", 0, 128, 0},
    {"olive", 128, 128, 0},   {"navy", 0, 0, 128},          {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},    {"magenta", 255, 0, 255},
};
}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    if (text.empty()) {
        return false;
    }
    if (text.front() == '#') {
        std::string_view h = text.substr(1);
        int digits[8];
        // Must come before the digit loop: it keeps the index inside digits[8].
        if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) {
            return false;
        }
        for (size_t i = 0; i < h.size(); ++i) {
            digits[i] = Hex(h[i]);
            if (digits[i] < 0) {
                return false;
            }
        }
        // Alpha starts at 255, so the forms without alpha digits come out opaque.
        int ch[4] = {255, 255, 255, 255};
        if (h.size() <= 4) {
            for (size_t i = 0; i < h.size(); ++i) {
                // A single digit stands for itself doubled: 8 becomes 8 * 17 = 136, which is 0x88,
                // and F becomes 255.
                ch[i] = digits[i] * 17;
            }
        } else {
            for (size_t i = 0; i < h.size() / 2; ++i) {
                ch[i] = digits[2 * i] * 16 + digits[2 * i + 1];
            }
        }
        color = Color{ch[0] / 255.0f, ch[1] / 255.0f, ch[2] / 255.0f, ch[3] / 255.0f};
        return true;
    }
    std::string lower;
    for (char c : text) {
        // std::tolower is undefined for negative values, which a plain char can hold, hence the
        // cast through unsigned char.
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    for (const Named& n : kNames) {
        if (lower == n.name) {
            color = Color{n.r / 255.0f, n.g / 255.0f, n.b / 255.0f, 1};
            return true;
        }
    }
    return false;
}

namespace {
std::string HexByte(float v) {
    static const char* d = "0123456789ABCDEF";
    // Clamping first keeps b within 0..255 and both digit indices within 0..15. For example 0.5
    // gives 127.5, rounded to 128, written "80".
    int b = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    return {d[b >> 4], d[b & 15]};
}
}  // namespace

std::string ColorUtility::ToHtmlStringRGB(const Color& c) {
    return HexByte(c.r) + HexByte(c.g) + HexByte(c.b);
}
std::string ColorUtility::ToHtmlStringRGBA(const Color& c) {
    return ToHtmlStringRGB(c) + HexByte(c.a);
}

}  // namespace engine
