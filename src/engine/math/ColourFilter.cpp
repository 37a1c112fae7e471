/*
 * Simulates colour-vision deficiencies on the CPU and converts filter settings to and from text. A
 * filter selects one of three tables of matrices, and its intensity picks a blend of two
 * neighbouring entries. Colours are decoded from sRGB to linear light, multiplied by that matrix
 * and encoded again, with alpha left out of the calculation. The single-colour and pixel-buffer
 * versions share the same Transform step, so they differ only in how channels are stored. The text
 * functions are built on one name lookup, which keeps reading and writing in agreement.
 */
#include "engine/math/ColourFilter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

using Table = std::array<ColourMatrix, 11>;

// Leaves a colour as it is. It is also entry 0 of each table, so low severities blend from no
// change towards the 0.1 matrix.
constexpr ColourMatrix kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The published matrices for severities 0.0, 0.1, ..., 1.0, as printed.
constexpr Table kProtan = {{
    kIdentity,
    {0.856167f, 0.182038f, -0.038205f, 0.029342f, 0.955115f, 0.015544f, -0.002880f, -0.001563f,
     1.004443f},
    {0.734766f, 0.334872f, -0.069637f, 0.051840f, 0.919198f, 0.028963f, -0.004928f, -0.004209f,
     1.009137f},
    {0.630323f, 0.465641f, -0.095964f, 0.069181f, 0.890046f, 0.040773f, -0.006308f, -0.007724f,
     1.014032f},
    {0.539009f, 0.579343f, -0.118352f, 0.082546f, 0.866121f, 0.051332f, -0.007136f, -0.011959f,
     1.019095f},
    {0.458064f, 0.679578f, -0.137642f, 0.092785f, 0.846313f, 0.060902f, -0.007494f, -0.016807f,
     1.024301f},
    {0.385450f, 0.769005f, -0.154455f, 0.100526f, 0.829802f, 0.069673f, -0.007442f, -0.022190f,
     1.029632f},
    {0.319627f, 0.849633f, -0.169261f, 0.106241f, 0.815969f, 0.077790f, -0.007025f, -0.028051f,
     1.035076f},
    {0.259411f, 0.923008f, -0.182420f, 0.110296f, 0.804340f, 0.085364f, -0.006276f, -0.034346f,
     1.040622f},
    {0.203876f, 0.990338f, -0.194214f, 0.112975f, 0.794542f, 0.092483f, -0.005222f, -0.041043f,
     1.046265f},
    {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f,
     1.051998f},
}};

// Entry i belongs to severity i / 10, as in the other two tables; ColourFilterMatrix relies on
// that spacing and on there being 11 entries. In the last first row, 0.367322 + 0.860646 -
// 0.227968 = 1, so an equal amount of red, green and blue keeps its red level.
constexpr Table kDeutan = {{
    kIdentity,
    {0.866435f, 0.177704f, -0.044139f, 0.049567f, 0.939063f, 0.011370f, -0.003453f, 0.007233f,
     0.996220f},
    {0.760729f, 0.319078f, -0.079807f, 0.090568f, 0.889315f, 0.020117f, -0.006027f, 0.013325f,
     0.992702f},
    {0.675425f, 0.433850f, -0.109275f, 0.125303f, 0.847755f, 0.026942f, -0.007950f, 0.018572f,
     0.989378f},
    {0.605511f, 0.528560f, -0.134071f, 0.155318f, 0.812366f, 0.032316f, -0.009376f, 0.023176f,
     0.986200f},
    {0.547494f, 0.607765f, -0.155259f, 0.181692f, 0.781742f, 0.036566f, -0.010410f, 0.027275f,
     0.983136f},
    {0.498864f, 0.674741f, -0.173604f, 0.205199f, 0.754872f, 0.039929f, -0.011131f, 0.030969f,
     0.980162f},
    {0.457771f, 0.731899f, -0.189670f, 0.226409f, 0.731012f, 0.042579f, -0.011595f, 0.034333f,
     0.977261f},
    {0.422823f, 0.781057f, -0.203881f, 0.245752f, 0.709602f, 0.044646f, -0.011843f, 0.037423f,
     0.974421f},
    {0.392952f, 0.823610f, -0.216562f, 0.263559f, 0.690210f, 0.046232f, -0.011910f, 0.040281f,
     0.971630f},
    {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f,
     0.968881f},
}};

constexpr Table kTritan = {{
    kIdentity,
    {0.926670f, 0.092514f, -0.019184f, 0.021191f, 0.964503f, 0.014306f, 0.008437f, 0.054813f,
     0.936750f},
    {0.895720f, 0.133330f, -0.029050f, 0.029997f, 0.945400f, 0.024603f, 0.013027f, 0.104707f,
     0.882266f},
    {0.905871f, 0.127791f, -0.033662f, 0.026856f, 0.941251f, 0.031893f, 0.013410f, 0.148296f,
     0.838294f},
    {0.948035f, 0.089490f, -0.037526f, 0.014364f, 0.946792f, 0.038844f, 0.010853f, 0.193991f,
     0.795156f},
    {1.017277f, 0.027029f, -0.044306f, -0.006113f, 0.958479f, 0.047634f, 0.006379f, 0.248708f,
     0.744913f},
    {1.104996f, -0.046633f, -0.058363f, -0.032137f, 0.971635f, 0.060503f, 0.001336f, 0.317922f,
     0.680742f},
    {1.193214f, -0.109812f, -0.083402f, -0.058496f, 0.979410f, 0.079086f, -0.002346f, 0.403492f,
     0.598854f},
    {1.257728f, -0.139648f, -0.118081f, -0.078003f, 0.975409f, 0.102594f, -0.003316f, 0.501214f,
     0.502102f},
    {1.278864f, -0.125333f, -0.153531f, -0.084748f, 0.957674f, 0.127074f, -0.000989f, 0.601151f,
     0.399838f},
    {1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f, 0.691367f,
     0.303900f},
}};

// Null means there is no table to apply, and ColourFilterMatrix turns that into the identity.
const Table* TableOf(ColourDeficiency d) {
    switch (d) {
        case ColourDeficiency::Protanopia:
            return &kProtan;
        case ColourDeficiency::Deuteranopia:
            return &kDeutan;
        case ColourDeficiency::Tritanopia:
            return &kTritan;
        case ColourDeficiency::None:
            break;
    }
    return nullptr;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// Scales the severity to table steps and blends the entries on either side, element by element.
// Severity 0.25 gives steps 2.5, low 2 and t 0.5, halfway between the 0.2 and 0.3 matrices; the
// first protanopia element becomes (0.734766 + 0.630323) / 2, about 0.6825.
ColourMatrix ColourFilterMatrix(ColourDeficiency deficiency, float severity) {
    const Table* table = TableOf(deficiency);
    if (!table || !(severity > 0)) {  // NaN reads as no filter
        return kIdentity;
    }
    const float steps = std::min(severity, 1.0f) * 10.0f;
    // Capped at 9 because low + 1 is read too. At severity 1, steps is 10, low is 9 and t is 1,
    // which yields entry 10 without reading past the table.
    const int low = std::min(static_cast<int>(steps), 9);
    const float t = steps - static_cast<float>(low);
    const ColourMatrix& a = (*table)[static_cast<size_t>(low)];
    const ColourMatrix& b = (*table)[static_cast<size_t>(low) + 1];
    ColourMatrix m{};
    for (size_t i = 0; i < m.size(); ++i) {
        m[i] = a[i] + (b[i] - a[i]) * t;
    }
    return m;
}

ColourMatrix ColourFilterMatrix(const ColourFilter& filter) {
    return ColourFilterMatrix(filter.deficiency, filter.intensity);
}

// Decodes with a straight segment near black and a power curve above it. An encoded 0.5 becomes
// about 0.214 in linear light, which is why the matrix cannot be applied to encoded values
// directly.
float SrgbToLinear(float c) {
    c = Clamp01(c);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The inverse of SrgbToLinear; its threshold 0.0031308 is about 0.04045 / 12.92, the same joint
// seen from the linear side. The clamp matters here because matrix results can leave 0..1.
float LinearToSrgb(float c) {
    c = Clamp01(c);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

namespace {

// Decodes all three channels before any row is computed, since each output depends on all the
// inputs. Negative coefficients can push a result out of range: pure blue at full protanopia gives
// red -0.204868, which LinearToSrgb clamps to 0.
void Transform(const ColourMatrix& m, const float in[3], float out[3]) {
    float linear[3];
    for (int i = 0; i < 3; ++i) {
        linear[i] = SrgbToLinear(in[i]);
    }
    for (int row = 0; row < 3; ++row) {
        const float v =
            m[row * 3] * linear[0] + m[row * 3 + 1] * linear[1] + m[row * 3 + 2] * linear[2];
        out[row] = LinearToSrgb(v);
    }
}

}  // namespace

Color ApplyColourFilter(const ColourFilter& filter, Color srgb) {
    // Returning early keeps the colour exactly as given, without the rounding of a trip through
    // linear light.
    if (!filter.active()) {
        return srgb;
    }
    const ColourMatrix m = ColourFilterMatrix(filter);
    const float in[3] = {srgb.r, srgb.g, srgb.b};
    float out[3];
    Transform(m, in, out);
    return Color{out[0], out[1], out[2], srgb.a};
}

void ApplyColourFilter(const ColourFilter& filter, std::span<uint8_t> rgba) {
    if (!filter.active()) {
        return;
    }
    // The matrix depends on the filter alone, so it is built once for the whole buffer.
    const ColourMatrix m = ColourFilterMatrix(filter);
    // Comparing i + 3 with the size skips an incomplete pixel at the end and copes with an empty
    // span. With 10 bytes, the pixels at 0 and 4 are filtered and the last two bytes stay
    // untouched.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const float in[3] = {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
        float out[3];
        Transform(m, in, out);
        for (int c = 0; c < 3; ++c) {
            // LinearToSrgb clamps its input, so the rounded value fits a byte. Only offsets 0 to 2
            // are written, leaving alpha alone.
            rgba[i + static_cast<size_t>(c)] = static_cast<uint8_t>(std::lround(out[c] * 255.0f));
        }
    }
}

// The views refer to string literals, so they stay valid for the whole run.
std::string_view ColourDeficiencyName(ColourDeficiency deficiency) {
    switch (deficiency) {
        case ColourDeficiency::Protanopia:
            return "protanopia";
        case ColourDeficiency::Deuteranopia:
            return "deuteranopia";
        case ColourDeficiency::Tritanopia:
            return "tritanopia";
        case ColourDeficiency::None:
            break;
    }
    return "none";
}

// Compares against ColourDeficiencyName so the spellings live in one place. The match is exact,
// including case. A new deficiency has to be added to this list as well, or its name will not be
// read.
std::optional<ColourDeficiency> ColourDeficiencyFromName(std::string_view name) {
    for (ColourDeficiency d : {ColourDeficiency::None, ColourDeficiency::Protanopia,
                               ColourDeficiency::Deuteranopia, ColourDeficiency::Tritanopia}) {
        if (name == ColourDeficiencyName(d)) {
            return d;
        }
    }
    return std::nullopt;
}

// Splits at the first colon, checks the name, then the number. "protanopia:0.5" gives intensity
// 0.5, while "protanopia" alone keeps the default of 1. `error` may be null, and it is written
// only on failure.
std::optional<ColourFilter> ParseColourFilter(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<ColourFilter> {
        if (error) {
            *error = "colour filter \"" + std::string(text) + "\": " + why;
        }
        return std::nullopt;
    };
    const size_t colon = text.find(':');
    // Without a colon, `colon` is npos and substr takes the whole text as the name.
    const auto deficiency = ColourDeficiencyFromName(text.substr(0, colon));
    if (!deficiency) {
        return fail("takes protanopia, deuteranopia, tritanopia or none");
    }
    ColourFilter filter;
    filter.deficiency = *deficiency;
    if (colon == std::string_view::npos) {
        return filter;
    }
    if (*deficiency == ColourDeficiency::None) {
        return fail("none takes no intensity");
    }
    const std::string_view number = text.substr(colon + 1);
    float value = 0;
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    // from_chars stops at the first character it cannot use, so ptr != end rejects trailing text
    // such as "0.5x". The range test is written as a negated "inside" so that NaN fails it too.
    if (number.empty() || ec != std::errc() || ptr != end || !(value >= 0 && value <= 1)) {
        return fail("the intensity after ':' is a number from 0 to 1");
    }
    filter.intensity = value;
    return filter;
}

// Writes the intensity even when it is 0 or 1, so the deficiency survives a filter being turned
// down to nothing.
std::string FormatColourFilter(const ColourFilter& filter) {
    if (filter.deficiency == ColourDeficiency::None) {
        return "none";
    }
    // Two decimals: the settings screen steps by 0.1.
    char buffer[16];
    // Rounds to hundredths first, then writes the shortest text for that float: 0.125 becomes
    // "0.13" and 1 becomes "1". Such values need at most four characters, well within the buffer,
    // so ec is not examined.
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer,
                                         std::round(Clamp01(filter.intensity) * 100.0f) / 100.0f,
                                         std::chars_format::general);
    (void)ec;
    return std::string(ColourDeficiencyName(filter.deficiency)) + ":" + std::string(buffer, ptr);
}

}  // namespace engine
