#pragma once

#include <optional>
#include <string>

struct _FcConfig;

namespace engine::sdl {

struct FontMatch {
    std::string file;    // path of the font file fontconfig chose
    std::string family;  // its family name
    bool exact = false;  // whether that family is the one asked for
};

// Font lookup through fontconfig with a configuration of its own, released
// with the finder (the process-wide default one would live until exit).
class FontFinder {
  public:
    FontFinder();
    ~FontFinder();
    FontFinder(const FontFinder&) = delete;
    FontFinder& operator=(const FontFinder&) = delete;

    // The best installed font for `family` (a family name or a fontconfig
    // pattern such as "IPAGothic:lang=ja"). Fontconfig finds something
    // whenever any font is installed; `exact` tells whether it is the family
    // asked for. Empty when no font at all is available.
    std::optional<FontMatch> Find(const std::string& family) const;

    // The font for UI text: Japanese-capable (IPAGothic first).
    std::optional<FontMatch> FindTextFont() const;
    // The font for picture glyphs (arrows, shapes, card suits, stars).
    std::optional<FontMatch> FindSymbolFont() const;

  private:
    _FcConfig* config_ = nullptr;
};

}  // namespace engine::sdl
