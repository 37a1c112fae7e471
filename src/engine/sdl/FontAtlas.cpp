/*
 * Turns characters into cropped coverage bitmaps, packs them into fixed-size pages and remembers
 * where each one went. A request goes through the glyph cache, then the first face that has the
 * character, then SDL_ttf's renderer, and ends in Place, which copies the ink into the last page
 * and widens that page's dirty rows for the caller to upload. Open faces are cached by file and
 * size and outlive a Reset, while pages and cached glyphs are dropped together. The atlas must be
 * destroyed before SDL_ttf shuts down, because its destructor closes the faces.
 */
#include "engine/sdl/FontAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine::sdl {
namespace {

// Empty pixels on each side of a bitmap, so that filtered sampling at its edge does not pick up a
// neighbour. A 10 x 12 glyph takes a 12 x 14 cell.
constexpr int kPadding = 1;

}  // namespace

int FontAtlas::ClampSize(int pixelSize) {
    return std::clamp(pixelSize, 4, kMaxPixelSize);
}

FontAtlas::FontAtlas(std::vector<std::string> faceFiles) : files_(std::move(faceFiles)) {
    // Place uses pages_.back(), so there must be at least one page from the start.
    AddPage();
}

FontAtlas::~FontAtlas() {
    for (auto& [key, face] : faces_) {
        // Faces that failed to open are kept in the map as null.
        if (face) {
            TTF_CloseFont(face);
        }
    }
}

void FontAtlas::AddPage() {
    Page page;
    page.alpha.assign(static_cast<size_t>(kPageSize) * kPageSize, 0);
    // With dirtyTop at 0 this marks every row as changed, so the blank page is uploaded in full
    // and its padding reads as zero.
    page.dirtyBottom = kPageSize;
    pages_.push_back(std::move(page));
}

// The cached glyphs hold coordinates into the dropped pages, so both must go together. Callers
// compare the generation to learn that glyphs they still hold are stale.
void FontAtlas::Reset() {
    pages_.clear();
    glyphs_.clear();
    AddPage();
    ++generation_;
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
    // A failure is stored too, as null, so a bad file is tried and reported once for each size,
    // not for every glyph.
    faces_.emplace(key, face);
    return face;
}

// The first face that opens sets the line metrics, even for text whose glyphs come from later
// faces. SDL_ttf gives the descent as a negative number, hence the sign change. If no face opens,
// size 20 gives ascent 16, descent 4 and line height 20.
AtlasMetrics FontAtlas::Metrics(int pixelSize) {
    const int size = ClampSize(pixelSize);
    AtlasMetrics m;
    for (const std::string& file : files_) {
        if (TTF_Font* face = Face(file, size)) {
            m.ascent = static_cast<float>(TTF_FontAscent(face));
            m.descent = static_cast<float>(-TTF_FontDescent(face));
            m.lineHeight = static_cast<float>(TTF_FontLineSkip(face));
            return m;
        }
    }
    m.ascent = static_cast<float>(size) * 0.8f;
    m.descent = static_cast<float>(size) * 0.2f;
    m.lineHeight = static_cast<float>(size);
    return m;
}

bool FontAtlas::Has(char32_t character) {
    for (const std::string& file : files_) {
        // Any size would do, since a face has the same characters at each one; a fixed size keeps
        // this to one cached face per file.
        TTF_Font* face = Face(file, 16);
        if (face && TTF_GlyphIsProvided32(face, static_cast<Uint32>(character))) {
            return true;
        }
    }
    return false;
}

AtlasGlyph FontAtlas::Glyph(char32_t character, int pixelSize, int style) {
    const int size = ClampSize(pixelSize);
    // The key uses the clamped size, so requests for 200 and 128 pixels share one entry.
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
        // Caching the absent glyph saves searching the faces again.
        glyphs_[key] = glyph;
        return glyph;
    }
    int ttfStyle = TTF_STYLE_NORMAL;
    ttfStyle |= (style & kAtlasBold) ? TTF_STYLE_BOLD : 0;
    ttfStyle |= (style & kAtlasItalic) ? TTF_STYLE_ITALIC : 0;
    // One face serves all styles of its size, so it may still have the style of the previous
    // glyph. This must be put right before measuring and rendering.
    if (TTF_GetFontStyle(face) != ttfStyle) {
        TTF_SetFontStyle(face, ttfStyle);
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(face, static_cast<Uint32>(character), &minx, &maxx, &miny, &maxy,
                           &advance) != 0) {
        glyphs_[key] = glyph;
        return glyph;
    }
    // Set before rendering: if that fails, the glyph still advances the pen but has no bitmap.
    glyph.present = true;
    glyph.advance = static_cast<float>(advance);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face, static_cast<Uint32>(character),
                                                      SDL_Color{255, 255, 255, 255});
    // RGBA32 fixes the byte order in memory, which puts alpha at offset 3 of each pixel on any
    // machine.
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
    // The bounds start inside out, so bottom stays at -1 when no pixel has ink, as for a space.
    int top = surface->h, bottom = -1, left = surface->w, right = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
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
        // With minx -2 and ink from column 0, left is -2; with minx 1 the pen is column 0 and the
        // ink's own column gives 1. For the bottom edge, ascent 20, top 6 and height 14 give 0, on
        // the baseline, while height 18 gives -4, below it.
        glyph.left = static_cast<float>(std::min(minx, 0) + left);
        glyph.bottom = static_cast<float>(TTF_FontAscent(face) - top - h);
        glyph.width = static_cast<float>(w);
        glyph.height = static_cast<float>(h);
    }
    SDL_FreeSurface(surface);
    if (h > 0 && !Place(glyph, alpha, w, h)) {
        // Too big for any atlas: an empty box that still advances the pen.
        glyph.inAtlas = false;
    }
    // Stored only after Place, which may Reset the atlas and clear glyphs_; an entry made earlier
    // would be lost.
    return glyphs_[key] = glyph;
}

// Fills the last page in shelves, left to right and then downwards, each shelf as tall as its
// tallest cell. Refusing cells larger than a page also guarantees that the loop ends, since any
// other cell fits on a fresh page.
bool FontAtlas::Place(AtlasGlyph& glyph, const std::vector<uint8_t>& alpha, int w, int h) {
    const int cellW = w + 2 * kPadding;
    const int cellH = h + 2 * kPadding;
    if (cellW > kPageSize || cellH > kPageSize) {
        return false;
    }
    for (;;) {
        Page& p = pages_.back();
        // At shelfX 1010 a cell 20 wide would end at 1030, past 1024, so it starts a new shelf
        // below the current one.
        if (p.shelfX + cellW > kPageSize) {
            p.shelfX = 0;
            p.shelfY += p.shelfHeight;
            p.shelfHeight = 0;
        }
        if (p.shelfY + cellH <= kPageSize) {
            break;
        }
        if (pageCount() < kMaxPages) {
            AddPage();
        } else {
            Reset();
        }
    }
    // Looked up again because AddPage or Reset may have replaced the page the loop last examined.
    Page& p = pages_.back();
    const int x0 = p.shelfX + kPadding;
    const int y0 = p.shelfY + kPadding;
    for (int y = 0; y < h; ++y) {
        std::copy_n(alpha.begin() + static_cast<ptrdiff_t>(y) * w, w,
                    p.alpha.begin() + static_cast<ptrdiff_t>(y0 + y) * kPageSize + x0);
    }
    // Equal bounds mean nothing is waiting for upload. Taking the minimum with the 0 left by
    // MarkUploaded would make all rows from the top dirty.
    if (p.dirtyTop == p.dirtyBottom) {
        p.dirtyTop = y0;
        p.dirtyBottom = y0 + h;
    } else {
        p.dirtyTop = std::min(p.dirtyTop, y0);
        p.dirtyBottom = std::max(p.dirtyBottom, y0 + h);
    }
    p.shelfX += cellW;
    p.shelfHeight = std::max(p.shelfHeight, cellH);
    const float inv = 1.0f / static_cast<float>(kPageSize);
    glyph.inAtlas = true;
    glyph.page = pageCount() - 1;
    // The coordinates enclose the ink without its padding: x0 = 1 and w = 10 give u from 1/1024 to
    // 11/1024.
    glyph.u0 = static_cast<float>(x0) * inv;
    glyph.u1 = static_cast<float>(x0 + w) * inv;
    glyph.vTop = static_cast<float>(y0) * inv;
    glyph.vBottom = static_cast<float>(y0 + h) * inv;
    return true;
}

}  // namespace engine::sdl
