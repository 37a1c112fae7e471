// The browser has no fontconfig: the page ships its two fonts (the Japanese
// text face cut down to the game's characters, and the symbol face) in its
// data, and families are matched by name against them.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/sdl/FontFinder.h"

namespace engine::sdl {
namespace {

constexpr const char* kTextFile = "/fonts/text.ttf";
constexpr const char* kSymbolFile = "/fonts/symbols.ttf";

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::optional<FontMatch> Shipped(const char* file, const char* family, bool exact) {
    if (!std::filesystem::exists(file)) {
        return std::nullopt;
    }
    return FontMatch{file, family, exact};
}

}  // namespace

FontFinder::FontFinder() = default;
FontFinder::~FontFinder() {
    (void)config_;  // fontconfig's, unused here
}

std::optional<FontMatch> FontFinder::Find(const std::string& family) const {
    const std::string name = Lower(family.substr(0, family.find(':')));
    if (name == "ipapgothic" || name == "ipagothic" || name == "sans-serif") {
        return Shipped(kTextFile, "IPAPGothic", true);
    }
    if (name == "dejavu sans") {
        return Shipped(kSymbolFile, "DejaVu Sans", true);
    }
    auto fallback = Shipped(kTextFile, "IPAPGothic", false);
    return fallback ? fallback : Shipped(kSymbolFile, "DejaVu Sans", false);
}

std::optional<FontMatch> FontFinder::FindTextFont() const {
    return Find("IPAPGothic");
}

std::optional<FontMatch> FontFinder::FindSymbolFont() const {
    return Find("DejaVu Sans");
}

}  // namespace engine::sdl
