/*
 * Rasterises glyphs the first time they are asked for and packs them into a square image in rows
 * called shelves. Glyph checks its cache, finds a face, renders and crops the bitmap, and hands it
 * to Place, which may grow or reset the image to make room. Both change the generation, so a
 * caller holding texture coordinates must compare it after asking for glyphs and fetch them again
 * if it moved. Changed rows gather in one dirty range until MarkUploaded.
 */
#include "engine/sdl/FontAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine::sdl {
namespace {

constexpr int kPadding = 1;

int ClampSize(int size) {
    return std::clamp(size, 4, 256);
}

}  // namespace

FontAtlas::FontAtlas(std::vector<std::string> faceFiles) : files_(std::move(faceFiles)) {
    Reset(kInitialSize);
    // Reset has already counted up once; this makes the first image generation 1.
    generation_ = 1;
}

FontAtlas::~FontAtlas() {
    for (auto& [key, face] : faces_) {
        // Faces that failed to open are cached as null and have nothing to close.
        if (face) {
            TTF_CloseFont(face);
        }
    }
}

void FontAtlas::Reset(int size) {
    size_ = size;
    // White everywhere, so filtering at glyph edges blends towards the same
    // colour and only the alpha fades.
    rgba_.assign(static_cast<size_t>(size) * size * 4, 255);
    for (size_t i = 3; i < rgba_.size(); i += 4) {
        rgba_[i] = 0;
    }
    // Cached glyphs go together with the pixels they point to, and packing restarts at the top
    // left corner.
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
    MarkDirty(0, size_);
}

void FontAtlas::MarkDirty(int top, int bottom) {
    // An empty range must be replaced, not merged: joining rows 40..50 to an empty 0..0 would mark
    // 0..50.
    if (dirtyTop_ == dirtyBottom_) {
        dirtyTop_ = top;
        dirtyBottom_ = bottom;
    } else {
        dirtyTop_ = std::min(dirtyTop_, top);
        dirtyBottom_ = std::max(dirtyBottom_, bottom);
    }
}

TTF_Font* FontAtlas::Face(const std::string& file, int size) {
    const auto key = std::make_pair(file, size);
    auto it = faces_.find(key);
    if (it != faces_.end()) {
        return it->second;
    }
    TTF_Font* face = TTF_OpenFont(file.c_str(), size);
    if (!face) {
        problems_.push_back("cannot open font " + file + ": " + TTF_GetError());
    } else {
        TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
    }
    // Failures are cached too, so a bad file is tried and reported once per size rather than at
    // each lookup.
    faces_.emplace(key, face);
    return face;
}

AtlasMetrics FontAtlas::Metrics(int pixelSize) {
    const int size = ClampSize(pixelSize);
    AtlasMetrics m;
    for (const std::string& file : files_) {
        if (TTF_Font* face = Face(file, size)) {
            m.ascent = static_cast<float>(TTF_FontAscent(face));
            // SDL_ttf gives the descent as a negative number, while AtlasMetrics wants it
            // positive.
            m.descent = static_cast<float>(-TTF_FontDescent(face));
            m.lineHeight = static_cast<float>(TTF_FontLineSkip(face));
            return m;
        }
    }
    // With no usable face, a rough 80/20 split of the size still gives text layout a line height
    // above zero.
    m.ascent = static_cast<float>(size) * 0.8f;
    m.descent = static_cast<float>(size) * 0.2f;
    m.lineHeight = static_cast<float>(size);
    return m;
}

bool FontAtlas::Has(char32_t character) {
    for (const std::string& file : files_) {
        // Any size would answer this, so one fixed size avoids opening a face for each size asked
        // about.
        TTF_Font* face = Face(file, 16);
        if (face && TTF_GlyphIsProvided32(face, static_cast<Uint32>(character))) {
            return true;
        }
    }
    return false;
}

AtlasGlyph FontAtlas::Glyph(char32_t character, int pixelSize, int style) {
    const int size = ClampSize(pixelSize);
    // Uses the clamped size, so requests for 300 and 256 pixels share one entry.
    const auto key = std::make_tuple(character, size, style);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        return it->second;
    }
    AtlasGlyph glyph;
    TTF_Font* face = nullptr;
    for (const std::string& file : files_) {
        TTF_Font* candidate = Face(file, size);
        if (candidate && TTF_GlyphIsProvided32(candidate, static_cast<Uint32>(character))) {
            face = candidate;
            break;
        }
    }
    if (!face) {
        // Caches the miss as well, so a character no face has does not search every face again.
        glyphs_[key] = glyph;
        return glyph;
    }
    int ttfStyle = TTF_STYLE_NORMAL;
    ttfStyle |= (style & kAtlasBold) ? TTF_STYLE_BOLD : 0;
    ttfStyle |= (style & kAtlasItalic) ? TTF_STYLE_ITALIC : 0;
    // A face is shared by all styles of its size, so the style must be right before measuring and
    // rendering. Setting it flushes SDL_ttf's own glyph cache, hence the test.
    if (TTF_GetFontStyle(face) != ttfStyle) {
        TTF_SetFontStyle(face, ttfStyle);
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(face, static_cast<Uint32>(character), &minx, &maxx, &miny, &maxy,
                           &advance) != 0) {
        glyphs_[key] = glyph;
        return glyph;
    }
    glyph.present = true;
    glyph.advance = static_cast<float>(advance);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face, static_cast<Uint32>(character),
                                                      SDL_Color{255, 255, 255, 255});
    // RGBA32 fixes the byte order on every platform, so alpha is the fourth byte of each pixel in
    // the loops below.
    SDL_Surface* surface =
        rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) {
        SDL_FreeSurface(rendered);
    }
    if (!surface) {
        glyphs_[key] = glyph;
        return glyph;
    }
    // The surface's top row is the ascent line and its left column the pen
    // (moved left for glyphs that reach behind it); crop to the ink.
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    // Starts as an inside-out box that the first inked pixel turns into a real one. If bottom
    // stays -1 there was no ink, as for a space, and the glyph keeps only its advance.
    int top = surface->h, bottom = -1, left = surface->w, right = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            // Rows are stepped by pitch, which may be larger than the width times 4.
            if (pixels[y * surface->pitch + x * 4 + 3] != 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    std::vector<uint8_t> alpha;
    int w = 0;
    int h = 0;
    if (bottom >= 0) {
        w = right - left + 1;
        h = bottom - top + 1;
        alpha.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                alpha[static_cast<size_t>(y) * w + x] =
                    pixels[(top + y) * surface->pitch + (left + x) * 4 + 3];
            }
        }
        // Column 0 is the pen unless minx is negative, when it lies that far behind: minx = -2
        // with ink from column 0 gives -2.
        glyph.left = static_cast<float>(std::min(minx, 0) + left);
        // Rows count down from the ascent line and bottom counts up from the baseline. An ascent
        // of 20, top 6 and height 18 give -4, four pixels below the baseline.
        glyph.bottom = static_cast<float>(TTF_FontAscent(face) - top - h);
        glyph.width = static_cast<float>(w);
        glyph.height = static_cast<float>(h);
    }
    SDL_FreeSurface(surface);
    if (h > 0 && !Place(glyph, alpha, w, h)) {
        // Too big for any atlas: an empty box that still advances the pen.
        glyph.inAtlas = false;
    }
    // Stored only after Place: Grow rescales each stored glyph and Reset empties the map, while
    // this one gets coordinates for the final size.
    return glyphs_[key] = glyph;
}

bool FontAtlas::Place(AtlasGlyph& glyph, const std::vector<uint8_t>& alpha, int w, int h) {
    // The border of clear pixels stops texture filtering from picking up a neighbour; a 10 x 14
    // glyph takes a 12 x 16 cell.
    const int cellW = w + 2 * kPadding;
    const int cellH = h + 2 * kPadding;
    // Also guarantees that the loop below ends, since a cell that passes fits an empty image of
    // the largest size.
    if (cellW > kMaxSize || cellH > kMaxSize) {
        return false;
    }
    for (;;) {
        // The shelf is full to the right, so a new one opens below it, as far down as the tallest
        // cell of the old one.
        if (shelfX_ + cellW > size_) {
            shelfX_ = 0;
            shelfY_ += shelfHeight_;
            shelfHeight_ = 0;
        }
        if (shelfY_ + cellH <= size_ && cellW <= size_) {
            break;
        }
        if (size_ < kMaxSize) {
            Grow();
        } else {
            // Drops every cached glyph to make room. The one being placed is the caller's local
            // copy and survives.
            Reset(size_);
        }
    }
    const int x0 = shelfX_ + kPadding;
    const int y0 = shelfY_ + kPadding;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Writes alpha alone, as the colour bytes are already white.
            rgba_[(static_cast<size_t>(y0 + y) * size_ + x0 + x) * 4 + 3] =
                alpha[static_cast<size_t>(y) * w + x];
        }
    }
    MarkDirty(y0, y0 + h);
    shelfX_ += cellW;
    shelfHeight_ = std::max(shelfHeight_, cellH);
    const float inv = 1.0f / static_cast<float>(size_);
    glyph.inAtlas = true;
    glyph.u0 = static_cast<float>(x0) * inv;
    glyph.u1 = static_cast<float>(x0 + w) * inv;
    glyph.vTop = static_cast<float>(y0) * inv;
    glyph.vBottom = static_cast<float>(y0 + h) * inv;
    return true;
}

void FontAtlas::Grow() {
    // Pixels keep their places; only the texture coordinates scale.
    const int old = size_;
    // Doubling keeps the size a power of two and lets the old rows be copied to the same x and y.
    const int size = old * 2;
    std::vector<uint8_t> bigger(static_cast<size_t>(size) * size * 4, 255);
    for (size_t i = 3; i < bigger.size(); i += 4) {
        bigger[i] = 0;
    }
    for (int y = 0; y < old; ++y) {
        std::copy_n(rgba_.begin() + static_cast<ptrdiff_t>(y) * old * 4, old * 4,
                    bigger.begin() + static_cast<ptrdiff_t>(y) * size * 4);
    }
    rgba_ = std::move(bigger);
    size_ = size;
    for (auto& [key, placed] : glyphs_) {
        AtlasGlyph& g = placed;
        if (g.inAtlas) {
            // The same pixel sits at half the fraction of a doubled side: 256 / 512 = 0.5 becomes
            // 256 / 1024 = 0.25.
            g.u0 *= 0.5f;
            g.u1 *= 0.5f;
            g.vTop *= 0.5f;
            g.vBottom *= 0.5f;
        }
    }
    ++generation_;
    // The whole image counts as changed, since a texture of the old size cannot take it.
    MarkDirty(0, size_);
}

}  // namespace engine::sdl
