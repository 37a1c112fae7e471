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
    // Texture coordinates, v = 0 at the atlas's first (top) row.
    float u0 = 0, vTop = 0, u1 = 0, vBottom = 0;
};

struct AtlasMetrics {
    float ascent = 0;
    float descent = 0;  // below the baseline, positive
    float lineHeight = 0;
};

enum AtlasStyle { kAtlasBold = 1, kAtlasItalic = 2 };

// The glyphs of one font, rasterised with SDL_ttf on demand into one RGBA
// image (white; coverage in alpha, so the UI shader tints glyphs with the
// vertex colour). The font is an ordered list of face files: a character
// comes from the first face that has it, so Japanese text can borrow symbols
// and the other way round. A full image doubles (up to kMaxSize) and, at the
// largest size, starts afresh; each time `generation` grows, because the
// texture coordinates handed out before are stale. Needs TTF_Init; touches
// no GL.
class FontAtlas {
  public:
    static constexpr int kInitialSize = 512;
    static constexpr int kMaxSize = 4096;

    explicit FontAtlas(std::vector<std::string> faceFiles);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Pixel sizes are clamped to 4..256.
    AtlasMetrics Metrics(int pixelSize);
    AtlasGlyph Glyph(char32_t character, int pixelSize, int style = 0);
    // Whether some face of the font draws the character.
    bool Has(char32_t character);

    int size() const { return size_; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }
    uint32_t generation() const { return generation_; }
    // Rows changed since MarkUploaded ([dirtyTop, dirtyBottom), empty when equal).
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void MarkUploaded() { dirtyTop_ = dirtyBottom_ = 0; }

    // Faces that failed to open, with SDL_ttf's reason, for the log.
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    TTF_Font* Face(const std::string& file, int size);
    bool Place(AtlasGlyph& glyph, const std::vector<uint8_t>& alpha, int w, int h);
    void Grow();
    void Reset(int size);
    void MarkDirty(int top, int bottom);

    std::vector<std::string> files_;
    std::map<std::pair<std::string, int>, TTF_Font*> faces_;
    std::map<std::tuple<char32_t, int, int>, AtlasGlyph> glyphs_;
    std::vector<uint8_t> rgba_;
    std::vector<std::string> problems_;
    int size_ = 0;
    uint32_t generation_ = 1;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    int dirtyTop_ = 0;
    int dirtyBottom_ = 0;
};

}  // namespace engine::sdl
