#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/Graphic.h"
#include "engine/platform/Backend.h"
#include "engine/resources/Resources.h"

namespace engine {

// A font resource. The backend turns it into glyphs; `faces` lists font
// files or family names to try in order.
class Font : public Asset {
  public:
    std::vector<std::string> faces;
    Kesto::Util::JsonNode description;
    mutable uint64_t backendHandle = 0;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The names templates give the font styles ("fontStyle"), in the order of
// FontStyle.
const std::vector<std::string_view>& FontStyleNames();

// A text label. Layout uses the backend's font metrics (fixed metrics when
// headless); lines wrap at spaces and around wide (CJK) characters, a word
// longer than the line is broken. The mesh has one quad per visible
// character (not for spaces or line breaks), in text order. With rich text, the tags <b>, <i>,
// <size=N>, <color=#RRGGBB[AA]> or <color=name> and their closing tags style the text and are not
// shown; other text in angle brackets is shown as is.
class Text : public Graphic {
  public:
    enum class HorizontalWrap { Wrap, Overflow };
    enum class VerticalWrap { Truncate, Overflow };

    std::string text;
    std::shared_ptr<Font> font;  // null = the backend's default font
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    // Shrinks (or grows) the size between the limits so the text fits.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Truncate;

    // Width of the longest line laid out without wrapping, at fontSize.
    float preferredWidth() const;
    // Height of the text wrapped to the rectangle's width, at fontSize.
    float preferredHeight() const;
    // The size used by the last layout (fontSize unless best fit).
    int LayoutFontSize() const;

    // The visible text with rich-text tags removed.
    std::string PlainText() const;

    std::shared_ptr<Texture> mainTexture() const override { return nullptr; }
    uint64_t glyphTexture(IFontBackend& fonts) const override {
        return fonts.FontTexture(font.get());
    }

    // One laid-out glyph (exposed for renderers that draw text themselves).
    struct Glyph {
        char32_t ch = 0;
        Rect quad;  // local space
        Rect uv;
        Color color;
        int size = 0;
        FontStyle style = FontStyle::Normal;
        int page = 0;  // the font texture page of its bitmap
    };
    std::vector<Glyph> Layout() const;

  protected:
    void OnPopulateMesh(std::vector<UIVertex>& stream) const override;
    bool AddMeshKey(MeshKey& key) const override;
};

}  // namespace engine
