#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Backend.h"
#include "engine/sdl/FontAtlas.h"
#include "engine/sdl/FontFinder.h"

namespace engine::sdl {

// Text for the engine through SDL_ttf. A font resource lists faces, each a
// font file (absolute, or relative to the assets folder) or a family name
// that fontconfig finds; the default text font (IPAGothic, for Japanese) and
// the symbol font (DejaVu Sans) always follow as fallbacks, so every
// character the installed fonts know is drawn. Fonts with the same faces
// share one glyph atlas, whose id FontTexture hands out.
//
// Glyphs are rasterised at the text's size times the raster scale (the
// canvas scale of the frame being drawn), and their metrics divided back, so
// layout keeps canvas units while the bitmaps match the screen's pixels.
class SdlFonts : public IFontBackend {
  public:
    using Reporter = std::function<void(bool error, const std::string& message)>;

    SdlFonts(std::filesystem::path assetsRoot, Reporter report = {});
    ~SdlFonts() override;
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    // Starts SDL_ttf and looks up the default faces; false when no font at
    // all is installed.
    bool Initialise(std::string* error);

    FontMetrics Metrics(const Font* font, int size) override;
    GlyphInfo Glyph(const Font* font, char32_t ch, int size, FontStyle style) override;
    uint64_t FontTexture(const Font* font) override;
    uint32_t FontGeneration(const Font* font) override;

    void SetRasterScale(float scale);
    float rasterScale() const { return scale_; }

    // The atlas behind a FontTexture id, or null.
    FontAtlas* AtlasById(uint64_t id);
    const std::vector<std::string>& defaultFaces() const { return defaultFaces_; }
    // The face files a font resolves to, in fallback order.
    std::vector<std::string> ResolveFaces(const Font* font);

  private:
    uint64_t AtlasFor(const Font* font);
    int Pixels(int size) const;

    std::filesystem::path assetsRoot_;
    Reporter report_;
    bool ttfStarted_ = false;
    std::unique_ptr<FontFinder> finder_;
    std::vector<std::string> defaultFaces_;
    std::map<std::vector<std::string>, uint64_t> atlasByFaces_;
    std::vector<std::unique_ptr<FontAtlas>> atlases_;  // id = index + 1
    std::map<std::string, std::string> familyFiles_;   // looked-up family -> file ("" = none)
    float scale_ = 1;
    uint32_t scaleChanges_ = 0;
};

}  // namespace engine::sdl
