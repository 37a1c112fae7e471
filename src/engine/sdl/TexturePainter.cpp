/*
 * Turns a JSON description of a simple shape into an RGBA bitmap. Size, margin, copies and colours
 * are read first into a Layout, which then sizes a signed distance function for the shape.
 * Rasterise calls that function for each pixel and turns the distance into alpha. A shape's own
 * members are read while its function is built, so the check for unread members comes after that
 * and before drawing. JSON read errors leave PaintTexture as TextureDescriptionError.
 */
#include "engine/sdl/TexturePainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "json/JsonAccess.h"
#include "json/ObjectReader.h"

namespace engine::sdl {
namespace {

using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

constexpr float kPi = std::numbers::pi_v<float>;

using Reader = Kesto::Util::ObjectReader;

// A colour [r, g, b] or [r, g, b, a], its channels clamped to 0..1.
glm::vec4 ColorOf(const Reader& r, const JsonNode& v, const std::string& what) {
    if (!v || !v->isArray() || v->asArray().size() < 3 || v->asArray().size() > 4) {
        r.Fail(what + " is not a colour [r, g, b] or [r, g, b, a]");
    }
    glm::vec4 c(1);
    for (size_t i = 0; i < v->asArray().size(); ++i) {
        const std::optional<double> channel = Kesto::Util::NumberOf(v->asArray()[i]);
        if (!channel) {
            r.Fail(what + " has a channel that is not a number");
        }
        c[static_cast<int>(i)] = std::clamp(static_cast<float>(*channel), 0.0f, 1.0f);
    }
    return c;
}

// Signed distance to a closed polygon: negative inside.
float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& poly) {
    float best = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec2 a = poly[j];
        const glm::vec2 b = poly[i];
        const glm::vec2 e = b - a;
        // Projects p onto the edge and holds the foot between its ends: for a = (0, 0), b = (10,
        // 0) and p = (13, 4), t is clamped from 1.3 to 1 and the distance is 5, measured to b.
        const float t = std::clamp(glm::dot(p - a, e) / glm::dot(e, e), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + e * t)));
        // Counts the edges crossed by a ray from p towards +X; an odd count is inside. The same
        // strict test on both ends counts a vertex where the outline passes through the ray once,
        // and it rules out level edges, so b.y - a.y is not zero in the division.
        if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) {
            inside = !inside;
        }
    }
    return inside ? -best : best;
}

std::vector<glm::vec2> Rotated(std::vector<glm::vec2> poly, float degrees) {
    const float a = degrees * kPi / 180.0f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    for (glm::vec2& v : poly) {
        v = {v.x * c - v.y * s, v.x * s + v.y * c};
    }
    return poly;
}

// Signed distance from a point (pixels, origin at the cell centre, +Y up) to
// a shape's edge: negative inside.
using Distance = std::function<float(glm::vec2)>;

// What a description asks for, read and checked.
struct Layout {
    int width = 64;
    int height = 64;
    std::string shape;
    float margin = 1;
    bool banded = false;  // only a band of `thickness` inside the edge
    float thickness = 0;
    float rotation = 0;
    int count = 1;  // copies side by side, a cell of the width each
    float cell = 64;
    // A row of copies of which the first `lit` are in colour and the rest in
    // "unlitColor" (a row of three stars with those earned lit).
    int lit = 1;
    glm::vec4 top{1};
    glm::vec4 bottom{1};
    glm::vec4 unlit{1, 1, 1, 0.25f};

    // Half the cell's extent inside the margin, and the smaller of the two.
    float halfWidth() const { return cell * 0.5f - margin; }
    float halfHeight() const { return static_cast<float>(height) * 0.5f - margin; }
    // At width 192, height 64, three copies and margin 1, the cell is 64 wide and both halves are
    // 31.
    float half() const { return std::min(halfWidth(), halfHeight()); }
};

Layout ReadLayout(Reader& r) {
    if (r.Has("kind") && r.String("kind", "") != "texture") {
        r.Fail("is not a texture description");
    }
    Layout l;
    l.width = static_cast<int>(r.Number("width", 64, 1, 2048));
    l.height = static_cast<int>(r.Number("height", 64, 1, 2048));
    l.shape = r.String("shape", "");
    l.margin = static_cast<float>(r.Number("margin", 1, 0, 1024));
    // The presence of the member switches the band on, so the 0 used when it is absent is not
    // taken for a width.
    l.banded = r.Has("thickness");
    l.thickness = static_cast<float>(r.Number("thickness", 0, 0.5, 1024));
    l.rotation = static_cast<float>(r.Number("rotation", 0, -3600, 3600));
    // count comes before cell and lit: it divides the width, and it is both the default and the
    // upper limit of lit, so all copies are lit unless told otherwise.
    l.count = static_cast<int>(r.Number("count", 1, 1, 8));
    l.cell = static_cast<float>(l.width) / static_cast<float>(l.count);
    l.lit = static_cast<int>(r.Number("lit", l.count, 0, l.count));
    return l;
}

void ReadColours(Reader& r, Layout& l) {
    if (r.Has("color") && r.Has("gradient")) {
        r.Fail("has both \"color\" and \"gradient\"");
    }
    if (r.Has("color")) {
        l.top = l.bottom = ColorOf(r, r.Node("color"), "member \"color\"");
    }
    if (r.Has("unlitColor")) {
        l.unlit = ColorOf(r, r.Node("unlitColor"), "member \"unlitColor\"");
    }
    if (r.Has("gradient")) {
        const JsonNode g = r.Node("gradient");
        if (!g || !g->isArray() || g->asArray().size() != 2) {
            r.Fail("member \"gradient\" is not a list of two colours");
        }
        l.top = ColorOf(r, g->asArray()[0], "member \"gradient\"");
        l.bottom = ColorOf(r, g->asArray()[1], "member \"gradient\"");
    }
}

Distance BoxShape(Reader& r, const Layout& l) {
    const float hw = l.halfWidth();
    const float hh = l.halfHeight();
    const float radius =
        l.shape == "roundedRect"
            ? std::min(static_cast<float>(r.Number("radius", l.half() * 0.25, 0, 1024)), l.half())
            : 0.0f;
    // q measures p against the box shrunk by the radius: the first term is the distance outside
    // it, the second the negative depth inside. Taking off radius grows the box back with round
    // corners. With hw = hh = 31 and radius 7.75, the centre gives -23.25 - 7.75 = -31.
    return [=](glm::vec2 p) {
        const glm::vec2 q = glm::abs(p) - glm::vec2(hw - radius, hh - radius);
        return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

std::vector<glm::vec2> StarPolygon(Reader& r, float half) {
    const int points = static_cast<int>(r.Number("points", 5, 3, 32));
    const float inner = static_cast<float>(r.Number("inner", 0.45, 0.05, 1));
    std::vector<glm::vec2> poly;
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and steps by half a point's angle: five points give ten vertices 36
        // degrees apart, the even ones at half and the odd ones at the inner radius, 13.95 for
        // half 31 and inner 0.45.
        const float a = kPi * 0.5f + kPi * static_cast<float>(i) / points;
        const float radius = (i % 2 == 0) ? half : half * inner;
        poly.push_back({std::cos(a) * radius, std::sin(a) * radius});
    }
    return poly;
}

// "triangle", "diamond", "star" and "arrow", turned by "rotation".
Distance PolygonShape(Reader& r, const Layout& l) {
    const float hw = l.halfWidth();
    const float hh = l.halfHeight();
    const float half = l.half();
    std::vector<glm::vec2> poly;
    if (l.shape == "triangle") {
        poly = {{0, half}, {half * 0.866f, -half * 0.5f}, {-half * 0.866f, -half * 0.5f}};
    } else if (l.shape == "diamond") {
        poly = {{0, hh}, {hw, 0}, {0, -hh}, {-hw, 0}};
    } else if (l.shape == "arrow") {
        poly = {{0, half},
                {half, 0},
                {half * 0.4f, 0},
                {half * 0.4f, -half},
                {-half * 0.4f, -half},
                {-half * 0.4f, 0},
                {-half, 0}};
    } else {
        // Reached for "star" alone, as ReadShape lets only four names through to here. A fifth
        // name let through without its own branch would be drawn as a star.
        poly = StarPolygon(r, half);
    }
    // Clockwise listing is irrelevant: the even-odd test decides inside.
    poly = Rotated(std::move(poly), l.rotation);
    return [poly](glm::vec2 p) { return PolygonDistance(p, poly); };
}

// Traces the curve as 96 straight edges. Dividing both axes by 17 keeps its proportions and fits
// it inside half: for 31, x reaches about 29.2 and y about 26.4.
Distance HeartShape(float half) {
    std::vector<glm::vec2> poly;
    for (int i = 0; i < 96; ++i) {
        const float t = 2.0f * kPi * static_cast<float>(i) / 96.0f;
        const float x = 16.0f * std::pow(std::sin(t), 3.0f);
        const float y =
            13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        // The curve spans x in [-16, 16] and y in [-17, 12]; centre it.
        poly.push_back({x / 17.0f * half, (y + 2.5f) / 17.0f * half});
    }
    return [poly](glm::vec2 p) { return PolygonDistance(p, poly); };
}

// The distance of the named shape, reading the members only it takes.
Distance ReadShape(Reader& r, const Layout& l) {
    const std::string& shape = l.shape;
    if (shape == "rect" || shape == "roundedRect") {
        return BoxShape(r, l);
    }
    if (shape == "circle" || shape == "ring") {
        // A ring is a circle whose band Rasterise cuts out; without a thickness it would come out
        // as a full disc.
        if (shape == "ring" && !l.banded) {
            r.Fail("shape \"ring\" needs \"thickness\"");
        }
        return [half = l.half()](glm::vec2 p) { return glm::length(p) - half; };
    }
    if (shape == "triangle" || shape == "diamond" || shape == "star" || shape == "arrow") {
        return PolygonShape(r, l);
    }
    if (shape == "heart") {
        return HeartShape(l.half());
    }
    if (shape.empty()) {
        r.Fail("lacks \"shape\"");
    }
    r.Fail("has unknown shape \"" + shape + "\"");
}

// Copies centred in their cells: the nearest one decides.
Distance Repeated(Distance one, const Layout& l) {
    // For width 192 and three copies, the centres lie at -64, 0 and 64. Taking the minimum joins
    // the copies into one shape.
    return [one = std::move(one), count = l.count, cell = l.cell, width = l.width](glm::vec2 p) {
        float d = std::numeric_limits<float>::max();
        for (int i = 0; i < count; ++i) {
            const float cx =
                cell * (static_cast<float>(i) + 0.5f) - static_cast<float>(width) * 0.5f;
            d = std::min(d, one({p.x - cx, p.y}));
        }
        return d;
    };
}

// Colour everywhere (so filtering at edges does not darken them), the shape
// in alpha, anti-aliased over one pixel.
Bitmap Rasterise(const Layout& l, const Distance& distance) {
    Bitmap image;
    image.width = l.width;
    image.height = l.height;
    image.rgba.resize(static_cast<size_t>(l.width) * l.height * 4);
    for (int y = 0; y < l.height; ++y) {
        // Samples at pixel centres and flips the axis, as rows run down while shapes have +Y up:
        // with height 64, row 0 is at 31.5 and row 63 at -31.5.
        const float fy = static_cast<float>(l.height) * 0.5f - (static_cast<float>(y) + 0.5f);
        const float t =
            l.height > 1 ? static_cast<float>(y) / static_cast<float>(l.height - 1) : 0.0f;
        const glm::vec4 shaded = l.top + (l.bottom - l.top) * t;
        for (int x = 0; x < l.width; ++x) {
            const float fx = static_cast<float>(x) + 0.5f - static_cast<float>(l.width) * 0.5f;
            const glm::vec4 fill =
                static_cast<float>(x) >= l.cell * static_cast<float>(l.lit) ? l.unlit : shaded;
            float d = distance({fx, fy});
            // The second term is the distance to the band's inner edge, positive in the hollow.
            // For thickness 6, d = -2 gives max(-2, -4) = -2, in the band, and d = -10 gives
            // max(-10, 4) = 4, outside.
            if (l.banded) {
                d = std::max(d, -d - l.thickness);
            }
            // An edge through the pixel centre (d = 0) gives half coverage; half a pixel further
            // in or out it reaches 1 or 0.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            uint8_t* px = image.rgba.data() + (static_cast<size_t>(y) * l.width + x) * 4;
            px[0] = static_cast<uint8_t>(std::lround(fill.r * 255));
            px[1] = static_cast<uint8_t>(std::lround(fill.g * 255));
            px[2] = static_cast<uint8_t>(std::lround(fill.b * 255));
            px[3] = static_cast<uint8_t>(std::lround(fill.a * coverage * 255));
        }
    }
    return image;
}

Bitmap Paint(const JsonNode& description, std::string_view sourceName) {
    Reader r(description, std::string(sourceName) + ":");
    Layout layout = ReadLayout(r);
    ReadColours(r, layout);
    Distance distance = ReadShape(r, layout);
    // Has to follow the readers above, because the members taken depend on the shape: "radius" is
    // read for "roundedRect" only, for example.
    r.RejectUnread();
    if (layout.count > 1) {
        distance = Repeated(std::move(distance), layout);
    }
    return Rasterise(layout, distance);
}

}  // namespace

Bitmap PaintTexture(const JsonNode& description, std::string_view sourceName) {
    try {
        return Paint(description, sourceName);
    } catch (const Kesto::Util::JsonReadError& e) {
        throw TextureDescriptionError(e.what());
    }
}

}  // namespace engine::sdl
