/*
 * Resolves font names to installed font files through fontconfig. Find does the actual lookup and
 * marks whether the answer really belongs to the requested family. The text and symbol lookups
 * walk a preference list through FirstExact. If the configuration failed to load, every lookup
 * comes back empty.
 */
#include "engine/sdl/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <initializer_list>

namespace engine::sdl {
namespace {

// Cuts a pattern at its first colon: "IPAGothic:lang=ja" gives "IPAGothic", and a name without a
// colon is returned whole.
std::string FamilyOf(const std::string& pattern) {
    const auto colon = pattern.find(':');
    return colon == std::string::npos ? pattern : pattern.substr(0, colon);
}

// Stops at the first family that is really installed. Otherwise it returns the substitute found
// for the earliest name, so the order of the list is the order of preference.
std::optional<FontMatch> FirstExact(const FontFinder& finder,
                                    std::initializer_list<const char*> families) {
    std::optional<FontMatch> fallback;
    for (const char* family : families) {
        auto match = finder.Find(family);
        if (match && match->exact) {
            return match;
        }
        if (match && !fallback) {
            fallback = match;
        }
    }
    return fallback;
}

}  // namespace

FontFinder::FontFinder() : config_(FcInitLoadConfigAndFonts()) {}

FontFinder::~FontFinder() {
    if (config_) {
        FcConfigDestroy(config_);
    }
}

std::optional<FontMatch> FontFinder::Find(const std::string& family) const {
    if (!config_) {
        return std::nullopt;
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) {
        return std::nullopt;
    }
    // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
    // rules first and then the defaults.
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config_, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) {
        return std::nullopt;
    }
    std::optional<FontMatch> match;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
        match = FontMatch{};
        match->file = reinterpret_cast<const char*>(file);
        const std::string wanted = FamilyOf(family);
        // A font lists its family in several languages ("IPAGothic",
        // "IPAゴシック"); any of them counts.
        FcChar8* name = nullptr;
        // The strings belong to `found`, so they are copied before it is destroyed. Without an
        // exact hit the first listed name stays.
        for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            const std::string current = reinterpret_cast<const char*>(name);
            if (i == 0) {
                match->family = current;
            }
            if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(wanted.c_str())) == 0) {
                match->family = current;
                match->exact = true;
                break;
            }
        }
    }
    FcPatternDestroy(found);
    return match;
}

std::optional<FontMatch> FontFinder::FindTextFont() const {
    return FirstExact(*this, {"IPAPGothic:lang=ja", "IPAGothic:lang=ja", "Noto Sans CJK JP:lang=ja",
                              "sans-serif:lang=ja"});
}

std::optional<FontMatch> FontFinder::FindSymbolFont() const {
    return FirstExact(*this, {"DejaVu Sans", "Noto Sans Symbols", "Symbola", "sans-serif"});
}

}  // namespace engine::sdl
