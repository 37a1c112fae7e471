#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "generator/Generater2.h"
#include "generator/ThingInfo.h"
#include "json/JsonValue.h"

// A fault in the master JSON; LoadMaster turns it into its error report.
class CatalogueError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The indexed master catalogue. Immutable once loaded; every generation
// attempt holds the one it started with.
struct Generater2::Catalogue {
    // All kinds, in name order (byte-wise).
    ThingInfo::ThingMap things;
    Kesto::Util::JsonArray colors;
    Kesto::Util::JsonArray colorSets;
    Kesto::Util::JsonArray codeSets;
    std::map<std::string, Kesto::Util::JsonArray, std::less<>> thingSets;
    // Derived name lists, in name order.
    std::vector<std::string> colorHints;
    std::vector<std::string> sliderHints;
    std::vector<std::string> dummyList;

    // A code set read once: its alphabet split into glyphs (characters).
    struct CodeSetInfo {
        std::vector<std::string> glyphs;
        bool shuffle = false;
        int32_t max = 0;
        std::string font;
    };
    std::vector<CodeSetInfo> codeSetInfo;
    // "Colors" as names.
    std::vector<std::string> colorNames;
    // What the catalogue was read from, for messages.
    std::string source;

    // `things` by name, hashed.
    std::unordered_map<std::string_view, ThingInfo*> index;
    std::unordered_map<std::string_view, const Kesto::Util::JsonArray*> setIndex;

    const ThingInfo* Find(std::string_view name) const {
        auto it = index.find(name);
        return it == index.end() ? nullptr : it->second;
    }
};

// How a key opens its lock, told by the start of its name in a lock kind's
// "Unlocks" ("Number3", "Code4", ...). Any other name is an item key: a
// thing of that kind.
enum class KeyFamily { Number, Code, Slider, Color, Mark, Item };
KeyFamily KeyFamilyOf(std::string_view keyName);

// The colours a colour lock offers: its code's digits pick among them.
inline constexpr int32_t kColorLockColours = 6;

// Builds a catalogue from a parsed master JSON root; throws CatalogueError.
std::shared_ptr<Generater2::Catalogue> BuildCatalogue(const Kesto::Util::JsonNode& root,
                                                      std::string_view source);

// The characters of UTF-8 text, each as its own string.
std::vector<std::string> SplitGlyphs(std::string_view text);
