#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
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

    const ThingInfo* Find(std::string_view name) const {
        auto it = things.find(name);
        return it == things.end() ? nullptr : &it->second;
    }
};

// Builds a catalogue from a parsed master JSON root; throws CatalogueError.
std::shared_ptr<Generater2::Catalogue> BuildCatalogue(const Kesto::Util::JsonNode& root,
                                                      std::string_view source);

// The characters of UTF-8 text, each as its own string.
std::vector<std::string> SplitGlyphs(std::string_view text);
