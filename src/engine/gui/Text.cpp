/*
 * Turns a label's string into positioned, coloured glyph quads. Parse strips the rich-text tags
 * and leaves a flat list of styled characters, DoLayout breaks that list into lines and measures
 * them with the font backend, and Text::Layout aligns the lines in the rectangle for
 * OnPopulateMesh to write as vertices. The size queries run the same two steps and stop at the
 * measurements. No result is kept here between calls, so each one parses and lays out again from
 * the current fields.
 */
#include "engine/gui/Text.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/TextUtil.h"
#include "engine/math/ColorUtility.h"

namespace engine {

const std::vector<std::string_view>& FontStyleNames() {
    static const std::vector<std::string_view> names{"normal", "bold", "italic", "boldAndItalic"};
    return names;
}

namespace {

struct Run {
    char32_t ch;
    Color color;
    int size;  // 0 = the layout's base size
    FontStyle style;
};

// Tags can only add to the base style: text inside <i> on a Bold label becomes BoldAndItalic, and
// no tag takes the label's own bold away.
FontStyle Combine(bool bold, bool italic, FontStyle base) {
    bold = bold || base == FontStyle::Bold || base == FontStyle::BoldAndItalic;
    italic = italic || base == FontStyle::Italic || base == FontStyle::BoldAndItalic;
    if (bold && italic)
        return FontStyle::BoldAndItalic;
    if (bold)
        return FontStyle::Bold;
    if (italic)
        return FontStyle::Italic;
    return FontStyle::Normal;
}

// Splits rich text into characters with their style; tags it does not know
// stay as text.
std::vector<Run> Parse(const Text& t) {
    std::u32string s = Utf8ToUtf32(t.text);
    std::vector<Run> out;
    out.reserve(s.size());
    // Bold and italic are depth counters, so in <b><b>x</b>y</b> the y is still bold. They are
    // independent of each other, so the two tags may overlap without nesting properly.
    int bold = 0, italic = 0;
    std::vector<int> sizes;
    std::vector<Color> colors;
    for (size_t i = 0; i < s.size(); ++i) {
        if (t.supportRichText && s[i] == U'<') {
            size_t close = s.find(U'>', i + 1);
            if (close != std::u32string::npos) {
                std::string tag = Utf32ToUtf8(s.substr(i + 1, close - i - 1));
                bool known = true;
                if (tag == "b") {
                    ++bold;
                } else if (tag == "/b") {
                    bold = std::max(0, bold - 1);
                } else if (tag == "i") {
                    ++italic;
                } else if (tag == "/i") {
                    italic = std::max(0, italic - 1);
                } else if (tag.starts_with("size=")) {
                    char* end = nullptr;
                    double v = std::strtod(tag.c_str() + 5, &end);
                    // The whole remainder must be a positive number: "size=20" is a tag, while
                    // "size=20px" stays as visible text.
                    known = end != tag.c_str() + 5 && *end == '\0' && v > 0;
                    if (known) {
                        sizes.push_back(static_cast<int>(std::lround(v)));
                    }
                } else if (tag == "/size") {
                    // A closing tag with nothing open changes no style but still counts as known,
                    // so it is hidden like the others.
                    if (!sizes.empty())
                        sizes.pop_back();
                } else if (tag.starts_with("color=")) {
                    std::string v = tag.substr(6);
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') &&
                        v.back() == v.front()) {
                        v = v.substr(1, v.size() - 2);
                    }
                    // This only gives the parser a variable to write to; the colour is pushed only
                    // if parsing succeeds.
                    Color c = t.color;
                    known = ColorUtility::TryParseHtmlString(v, c);
                    if (known) {
                        colors.push_back(c);
                    }
                } else if (tag == "/color") {
                    if (!colors.empty())
                        colors.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    // Jumps to the closing bracket, and the loop's increment then steps past it.
                    // For an unknown tag, i stays on the opening bracket, which is output as a
                    // character, and the tag's inside is scanned as ordinary text.
                    i = close;
                    continue;
                }
            }
        }
        out.push_back(Run{s[i], colors.empty() ? t.color : colors.back(),
                          sizes.empty() ? 0 : sizes.back(),
                          Combine(bold > 0, italic > 0, t.fontStyle)});
    }
    return out;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

struct Placed {
    Run run;
    int size;
    // Pen position from the start of the line, before the alignment offset that Layout adds.
    float x;
    GlyphInfo g;
};

struct Line {
    std::vector<Placed> glyphs;
    // Sum of the advances. Trailing spaces are taken off only when the line was ended by wrapping.
    float width = 0;
    float height = 0;
    float ascent = 0;
};

struct LayoutResult {
    std::vector<Line> lines;
    float height = 0;
    float width = 0;
};

// Places the runs line by line, with x counted from each line's start. An infinite wrapWidth
// leaves line feeds as the only breaks. There is at least one line in the result, even for empty
// text, so an empty label still has the height of one line.
LayoutResult DoLayout(const Text& t, const std::vector<Run>& runs, int baseSize, float wrapWidth) {
    IFontBackend& fonts = *t.gameObject().engine().backend().fonts;
    const Font* font = t.font.get();
    LayoutResult res;
    res.lines.emplace_back();
    auto trimmedWidth = [](const Line& l) {
        float w = l.width;
        for (auto it = l.glyphs.rbegin(); it != l.glyphs.rend() && IsSpace(it->run.ch); ++it) {
            w -= it->g.advance;
        }
        return w;
    };
    for (const Run& r : runs) {
        if (r.ch == U'\n') {
            res.lines.emplace_back();
            continue;
        }
        // Dropped so that a CR LF pair gives one line break.
        if (r.ch == U'\r') {
            continue;
        }
        int size = r.size > 0 ? r.size : baseSize;
        GlyphInfo g = fonts.Glyph(font, r.ch, size, r.style);
        Line* line = &res.lines.back();
        // The small slack keeps rounding errors from wrapping text that exactly fills the width.
        // The first glyph of a line is placed even if it is too wide; otherwise a narrow box would
        // produce empty lines.
        if (line->width + g.advance > wrapWidth + 1e-3f && !line->glyphs.empty()) {
            // The space that overflows is swallowed by the break, so the next line does not start
            // with it.
            if (IsSpace(r.ch)) {
                res.lines.back().width = trimmedWidth(*line);
                res.lines.emplace_back();
                continue;
            }
            // Lines break at spaces only (Japanese line breaking is left to
            // a component that sees the text unwrapped).
            if (IsSpace(line->glyphs.back().run.ch)) {
                line->width = trimmedWidth(*line);
                res.lines.emplace_back();
            } else {
                // Move the unfinished word to the next line when a space
                // comes before it; a word wider than the line overflows.
                int k = -1;
                // The last glyph is known not to be a space, so the search starts one before it.
                // With a width of 50 and advances of 10, "aaa bbb" overflows at the second b: k is
                // 3, the first b moves to x 0 of the new line, the old line shrinks to width 30,
                // and the second b lands at x 10.
                for (int i = static_cast<int>(line->glyphs.size()) - 2; i >= 0; --i) {
                    if (IsSpace(line->glyphs[i].run.ch)) {
                        k = i;
                        break;
                    }
                }
                if (k >= 0) {
                    Line next;
                    for (size_t i = static_cast<size_t>(k) + 1; i < line->glyphs.size(); ++i) {
                        Placed p = line->glyphs[i];
                        p.x = next.width;
                        next.width += p.g.advance;
                        next.glyphs.push_back(p);
                    }
                    line->glyphs.resize(static_cast<size_t>(k) + 1);
                    line->width = 0;
                    for (const Placed& p : line->glyphs) {
                        line->width += p.g.advance;
                    }
                    line->width = trimmedWidth(*line);
                    // This may reallocate the lines and leave the line pointer dangling, so the
                    // old line is finished first and the pointer is fetched again below.
                    res.lines.push_back(std::move(next));
                }
            }
            line = &res.lines.back();
        }
        line->glyphs.push_back(Placed{r, size, line->width, g});
        line->width += g.advance;
    }
    for (Line& l : res.lines) {
        // An empty line has no glyph to take a size from, so it gets the height of the base size.
        // Otherwise the largest glyph sets the height and ascent of the whole line.
        int maxSize = l.glyphs.empty() ? baseSize : 0;
        for (const Placed& p : l.glyphs) {
            maxSize = std::max(maxSize, p.size);
        }
        FontMetrics m = fonts.Metrics(font, maxSize);
        l.height = m.lineHeight * t.lineSpacing;
        l.ascent = m.ascent;
        res.height += l.height;
        res.width = std::max(res.width, l.width);
    }
    return res;
}

}  // namespace

// Best fit tries sizes from the largest down and returns the first whose layout fits both ways.
// With limits 10 and 40 it tests 40 to 11 and returns 10 untested, so the text may still overflow
// at the minimum. The cost is up to one full layout per size.
int Text::LayoutFontSize() const {
    if (!resizeTextForBestFit) {
        return fontSize;
    }
    RectTransform* rt = rectTransform();
    if (rt == nullptr) {
        return fontSize;
    }
    Rect r = rt->rect();
    // Parsed once for all the sizes, because runs without a size tag hold 0 and take the size
    // being tried. Runs with a size tag keep theirs and do not shrink.
    std::vector<Run> runs = Parse(*this);
    int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
    float wrap = horizontalOverflow == HorizontalWrap::Wrap ? r.width : kInfinity;
    for (int s = hi; s > lo; --s) {
        LayoutResult l = DoLayout(*this, runs, s, wrap);
        // The width matters even when wrapping, since a single word wider than the rectangle
        // overflows its line.
        if (l.height <= r.height + 1e-3f && l.width <= r.width + 1e-3f) {
            return s;
        }
    }
    return lo;
}

float Text::preferredWidth() const {
    return DoLayout(*this, Parse(*this), fontSize, kInfinity).width;
}

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    float wrap =
        rt != nullptr && horizontalOverflow == HorizontalWrap::Wrap ? rt->rect().width : kInfinity;
    return DoLayout(*this, Parse(*this), fontSize, wrap).height;
}

// Line breaks in the text are kept; those added by wrapping are not included.
std::string Text::PlainText() const {
    std::u32string s;
    for (const Run& r : Parse(*this)) {
        s.push_back(r.ch);
    }
    return Utf32ToUtf8(s);
}

std::vector<Text::Glyph> Text::Layout() const {
    std::vector<Glyph> out;
    RectTransform* rt = rectTransform();
    if (rt == nullptr) {
        return out;
    }
    Rect r = rt->rect();
    int size = LayoutFontSize();
    float wrap = horizontalOverflow == HorizontalWrap::Wrap ? r.width : kInfinity;
    LayoutResult l = DoLayout(*this, Parse(*this), size, wrap);
    size_t count = l.lines.size();
    // Only whole lines are kept. With a height of 50 and lines of 20, two remain; if the first
    // line is already too tall, nothing is shown.
    if (verticalOverflow == VerticalWrap::Truncate) {
        float h = 0;
        size_t fit = 0;
        for (const Line& line : l.lines) {
            if (h + line.height > r.height + 1e-3f) {
                break;
            }
            h += line.height;
            ++fit;
        }
        count = fit;
    }
    float total = 0;
    for (size_t i = 0; i < count; ++i) {
        total += l.lines[i].height;
    }
    // Relies on TextAnchor listing three columns for each row, top row first: MiddleRight is 5,
    // which gives row 1 and column 2.
    int a = static_cast<int>(alignment);
    int row = a / 3, col = a % 3;
    // The y axis points up, so top starts at the upper edge of the text block and falls by each
    // line's height. For a rectangle centred on 0 and a total of 40, the middle row starts at 20
    // and ends at -20. The total covers only the lines that survived truncation.
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + total * 0.5f : r.yMin() + total;
    for (size_t i = 0; i < count; ++i) {
        const Line& line = l.lines[i];
        float x0 = col == 0   ? r.xMin()
                   : col == 1 ? r.center().x - line.width * 0.5f
                              : r.xMax() - line.width;
        float baseline = top - line.ascent;
        for (const Placed& p : line.glyphs) {
            if (IsSpace(p.run.ch)) {
                continue;
            }
            Glyph g;
            g.ch = p.run.ch;
            // Glyph boxes are relative to the pen position on the baseline.
            g.quad = Rect{x0 + p.x + p.g.min.x, baseline + p.g.min.y, p.g.max.x - p.g.min.x,
                          p.g.max.y - p.g.min.y};
            g.uv = Rect{p.g.uvMin.x, p.g.uvMin.y, p.g.uvMax.x - p.g.uvMin.x,
                        p.g.uvMax.y - p.g.uvMin.y};
            g.color = p.run.color;
            g.size = p.size;
            g.style = p.run.style;
            g.page = p.g.page;
            out.push_back(g);
        }
        top -= line.height;
    }
    return out;
}

// Adds each public field of Text that parsing and layout read; a new field that affects the mesh
// has to be added here too.
bool Text::AddMeshKey(MeshKey& key) const {
    AddGraphicKey(key);
    key.Add(text);
    key.Add(font.get());
    key.Add(fontSize);
    key.Add(fontStyle);
    key.Add(lineSpacing);
    key.Add(alignment);
    key.Add(supportRichText);
    key.Add(resizeTextForBestFit);
    key.Add(resizeTextMinSize);
    key.Add(resizeTextMaxSize);
    key.Add(horizontalOverflow);
    key.Add(verticalOverflow);
    // Glyph boxes and atlas coordinates change with the atlas and the scale
    // glyphs are rasterised at.
    key.Add(gameObject().engine().backend().fonts->FontGeneration(font.get()));
    // True for a plain Text only. A subclass gets false from this base version, as its mesh may
    // depend on state not added here.
    return typeid(*this) == typeid(Text);
}

void Text::OnPopulateMesh(std::vector<UIVertex>& stream) const {
    for (const Glyph& g : Layout()) {
        AddQuad(stream, g.quad, g.uv, Math::ToColor32(g.color));
        // The page rides along in the second texture coordinate.
        for (size_t i = stream.size() - 6; i < stream.size(); ++i) {
            stream[i].uv1.x = static_cast<float>(g.page);
        }
    }
}

}  // namespace engine
