#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

// Where a glyph's bitmap sits and how far it moves the pen, in pixels, with
// the pen on the baseline and y growing upwards.
struct AtlasGlyph {
    bool present = false;  // false: no face of the font has this character
    float advance = 0;
    float left = 0;    // bitmap's left edge from the pen
    float bottom = 0;  // bitmap's bottom edge above the baseline (negative below)
    float width = 0;
    float height = 0;
    bool inAtlas = false;  // false for blank glyphs (spaces)
    int page = 0;          // the atlas page its bitmap is on
    // Texture coordinates, v = 0 at the atlas's first (top) row.
    float u0 = 0, vTop = 0, u1 = 0, vBottom = 0;
};

struct AtlasMetrics {
    float ascent = 0;
    float descent = 0;  // below the baseline, positive
    float lineHeight = 0;
};

enum AtlasStyle { kAtlasBold = 1, kAtlasItalic = 2 };

// The glyphs of one font, rasterised with SDL_ttf on demand into pages of
// coverage (one byte a pixel; the UI shader draws it as white with that
// alpha, tinted by the vertex colour). The font is an ordered list of face
// files: a character comes from the first face that has it, so Japanese text
// can borrow symbols and the other way round. Pages have one fixed size; a
// full page is followed by a new one, so glyphs placed before keep their
// texture coordinates. Past kMaxPages the atlas starts afresh and
// `generation` grows, because the coordinates handed out before are stale.
// Needs TTF_Init; touches no GL.
class FontAtlas {
  public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 4;
    // Glyphs are rasterised at most this many pixels high; larger text is
    // drawn from bitmaps of this size.
    static constexpr int kMaxPixelSize = 128;

    explicit FontAtlas(std::vector<std::string> faceFiles);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Pixel sizes are clamped to 4..kMaxPixelSize.
    static int ClampSize(int pixelSize);
    AtlasMetrics Metrics(int pixelSize);
    AtlasGlyph Glyph(char32_t character, int pixelSize, int style = 0);
    // Whether some face of the font draws the character.
    bool Has(char32_t character);

    // Pages of kPageSize x kPageSize coverage bytes, rows from the top.
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<uint8_t>& page(int index) const { return pages_[index].alpha; }
    // Bytes the pages hold.
    size_t bytes() const { return pages_.size() * static_cast<size_t>(kPageSize) * kPageSize; }
    uint32_t generation() const { return generation_; }
    // Rows of a page changed since MarkUploaded ([dirtyTop, dirtyBottom),
    // empty when equal).
    int dirtyTop(int page) const { return pages_[page].dirtyTop; }
    int dirtyBottom(int page) const { return pages_[page].dirtyBottom; }
    void MarkUploaded(int page) { pages_[page].dirtyTop = pages_[page].dirtyBottom = 0; }

    // Faces that failed to open, with SDL_ttf's reason, for the log.
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    TTF_Font* Face(const std::string& file, int size);
    struct Page {
        std::vector<uint8_t> alpha;
        int shelfX = 0;
        int shelfY = 0;
        int shelfHeight = 0;
        int dirtyTop = 0;
        int dirtyBottom = 0;
    };
    bool Place(AtlasGlyph& glyph, const std::vector<uint8_t>& alpha, int w, int h);
    void AddPage();
    void Reset();

    std::vector<std::string> files_;
    std::map<std::pair<std::string, int>, TTF_Font*> faces_;
    std::map<std::tuple<char32_t, int, int>, AtlasGlyph> glyphs_;
    std::vector<Page> pages_;
    std::vector<std::string> problems_;
    uint32_t generation_ = 1;
};

}  // namespace engine::sdl
