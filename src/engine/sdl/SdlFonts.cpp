/*
 * Turns a font resource into glyph metrics and atlas coordinates. A request resolves the font's
 * faces to a list of files, finds or makes the atlas for that list, rasterises at the scaled pixel
 * size and converts the numbers back to canvas units. Initialise has to run first, because it
 * starts SDL_ttf and fills the default faces that end each list. Atlas ids are stored on the
 * fonts, so atlases are kept until the destructor.
 */
#include "engine/sdl/SdlFonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/gui/Graphic.h"
#include "engine/gui/Text.h"

namespace engine::sdl {
namespace {

// Decides whether a face is a path or a family name. With a dot, the ending alone counts, in
// either case: "Foo.TTF" is a file. Without one, a slash marks a path, so "fonts/foo" is a file
// and "DejaVu Sans" a family.
bool LooksLikeFile(const std::string& face) {
    const auto dot = face.rfind('.');
    if (dot == std::string::npos) {
        return face.find('/') != std::string::npos;
    }
    std::string ext = face.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

int StyleBits(FontStyle style) {
    switch (style) {
        case FontStyle::Bold:
            return kAtlasBold;
        case FontStyle::Italic:
            return kAtlasItalic;
        case FontStyle::BoldAndItalic:
            return kAtlasBold | kAtlasItalic;
        case FontStyle::Normal:
            break;
    }
    return 0;
}

}  // namespace

SdlFonts::SdlFonts(std::filesystem::path assetsRoot, Reporter report)
    : assetsRoot_(std::move(assetsRoot)), report_(std::move(report)) {}

SdlFonts::~SdlFonts() {
    atlases_.clear();  // closes the faces before SDL_ttf goes
    if (ttfStarted_) {
        TTF_Quit();
    }
}

bool SdlFonts::Initialise(std::string* error) {
    // A second call looks the default faces up again but does not start SDL_ttf twice, so the one
    // TTF_Quit in the destructor stays balanced.
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            if (error) {
                *error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
            }
            return false;
        }
        ttfStarted_ = true;
    }
    finder_ = std::make_unique<FontFinder>();
    defaultFaces_.clear();
    const auto text = finder_->FindTextFont();
    if (text) {
        defaultFaces_.push_back(text->file);
        if (!text->exact && report_) {
            report_(false, "Japanese font IPA Gothic is not installed; text uses " + text->family);
        }
    }
    const auto symbol = finder_->FindSymbolFont();
    // One font may serve for both text and symbols; it is then listed once.
    if (symbol && std::find(defaultFaces_.begin(), defaultFaces_.end(), symbol->file) ==
                      defaultFaces_.end()) {
        defaultFaces_.push_back(symbol->file);
    }
    if (defaultFaces_.empty()) {
        if (error) {
            *error = "no font is installed (fontconfig found none)";
        }
        return false;
    }
    return true;
}

// Builds the fallback list: the font's own faces in their order, then the defaults. `add` drops
// empty names and repeats, so fonts that differ only in duplicates get equal lists and share an
// atlas.
std::vector<std::string> SdlFonts::ResolveFaces(const Font* font) {
    std::vector<std::string> files;
    auto add = [&](const std::string& file) {
        if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end()) {
            files.push_back(file);
        }
    };
    if (font) {
        for (const std::string& face : font->faces) {
            if (LooksLikeFile(face)) {
                std::filesystem::path path(face);
                if (path.is_relative()) {
                    path = assetsRoot_ / path;
                }
                if (std::filesystem::exists(path)) {
                    add(path.string());
                } else if (report_) {
                    report_(true, "Font file not found: " + path.string() + " (font " +
                                      font->path() + ")");
                }
                continue;
            }
            // The result is kept even when it is empty, so a missing family is looked up and
            // reported once rather than for each font that names it.
            auto it = familyFiles_.find(face);
            if (it == familyFiles_.end()) {
                std::string file;
                const auto match = finder_ ? finder_->Find(face) : std::nullopt;
                // fontconfig tends to answer with a substitute for an unknown family. An inexact
                // match is refused, so that the default faces take over instead.
                if (match && match->exact) {
                    file = match->file;
                } else if (report_) {
                    report_(false, "Font family \"" + face + "\" is not installed (font " +
                                       font->path() + "); the default font stands in");
                }
                it = familyFiles_.emplace(face, file).first;
            }
            add(it->second);
        }
    }
    for (const std::string& file : defaultFaces_) {
        add(file);
    }
    return files;
}

// Finds the atlas in three steps, cheapest first: the id stored on the font, the shared default
// atlas for a null font, then a lookup by resolved faces. Only the last touches the file system.
uint64_t SdlFonts::AtlasFor(const Font* font) {
    if (font && font->backendHandle != 0 && font->backendHandle <= atlases_.size()) {
        return font->backendHandle;
    }
    if (!font && !atlases_.empty() && atlasByFaces_.count(defaultFaces_)) {
        return atlasByFaces_[defaultFaces_];
    }
    std::vector<std::string> faces = ResolveFaces(font);
    uint64_t id = 0;
    if (auto it = atlasByFaces_.find(faces); it != atlasByFaces_.end()) {
        id = it->second;
    } else {
        atlases_.push_back(std::make_unique<FontAtlas>(faces));
        // Taken after the push, so the id is index + 1 and 0 stays free to mean that a font has no
        // atlas yet.
        id = atlases_.size();
        atlasByFaces_.emplace(std::move(faces), id);
    }
    if (font) {
        font->backendHandle = id;
    }
    return id;
}

FontAtlas* SdlFonts::AtlasById(uint64_t id) {
    return id >= 1 && id <= atlases_.size() ? atlases_[id - 1].get() : nullptr;
}

void SdlFonts::SetRasterScale(float scale) {
    // Written as a negation so that NaN falls back to 1 along with zero and negative scales.
    if (!(scale > 0)) {
        scale = 1;
    }
    // Quarter steps, so a window being resized does not rasterise every size.
    const float stepped = std::clamp(std::round(scale * 4.0f) / 4.0f, 0.25f, 8.0f);
    // Scales 1.2 and 1.3 both step to 1.25, so moving between them changes nothing.
    if (stepped != scale_) {
        scale_ = stepped;
        // Glyph boxes and coordinates change with it.
        ++scaleChanges_;
    }
}

// Size 10 at scale 1.25 gives 12.5, rounded to 13 pixels. At least one pixel is kept for tiny
// sizes.
int SdlFonts::Pixels(int size) const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale_)));
}

FontMetrics SdlFonts::Metrics(const Font* font, int size) {
    FontMetrics m;
    FontAtlas* atlas = AtlasById(AtlasFor(font));
    if (!atlas || size <= 0) {
        return m;
    }
    const int pixels = Pixels(size);
    const AtlasMetrics a = atlas->Metrics(pixels);
    // Divides by the clamped pixel size rather than by scale_, which also undoes the rounding in
    // Pixels. Size 10 drawn at 13 pixels gives k = 10/13, so an ascent of 13 pixels comes back as
    // 10 units.
    const float k = static_cast<float>(size) / static_cast<float>(FontAtlas::ClampSize(pixels));
    m.ascent = a.ascent * k;
    m.descent = a.descent * k;
    m.lineHeight = a.lineHeight * k;
    return m;
}

GlyphInfo SdlFonts::Glyph(const Font* font, char32_t ch, int size, FontStyle style) {
    GlyphInfo g;
    FontAtlas* atlas = AtlasById(AtlasFor(font));
    if (!atlas || size <= 0) {
        return g;
    }
    const int pixels = Pixels(size);
    const AtlasGlyph a = atlas->Glyph(ch, pixels, StyleBits(style));
    const float k = static_cast<float>(size) / static_cast<float>(FontAtlas::ClampSize(pixels));
    if (!a.present) {
        // A character no installed font has: a blank the width of half an em.
        g.advance = static_cast<float>(size) * 0.5f;
        return g;
    }
    g.advance = a.advance * k;
    // A glyph without a bitmap in the atlas still moves the pen by its advance, while its box and
    // coordinates keep their defaults.
    if (a.inAtlas) {
        g.min = {a.left * k, a.bottom * k};
        g.max = {(a.left + a.width) * k, (a.bottom + a.height) * k};
        g.uvMin = {a.u0, a.vBottom};
        g.uvMax = {a.u1, a.vTop};
        g.page = a.page;
    }
    return g;
}

uint64_t SdlFonts::FontTexture(const Font* font) {
    return AtlasFor(font);
}

uint32_t SdlFonts::FontGeneration(const Font* font) {
    FontAtlas* atlas = AtlasById(AtlasFor(font));
    // Adding the scale changes moves the number when the raster scale steps, even if the atlas's
    // own generation stands still.
    return atlas ? atlas->generation() + scaleChanges_ : 0;
}

}  // namespace engine::sdl
