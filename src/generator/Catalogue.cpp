/*
 * Reads the master catalogue from JSON, checks it, and keeps it as the one current catalogue that
 * lookups use. LoadMaster parses the text and hands it to BuildCatalogue, which reads palettes and
 * code sets, creates the kinds, numbers them, links their entries and derives the hint lists
 * before Validate checks the whole. A fault in the content is thrown as CatalogueError and becomes
 * a log line and the last error. The finished catalogue is immutable and shared, so whoever holds
 * it can go on using it after another load.
 */
#include "generator/Catalogue.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "generator/GenLog.h"
#include "generator/JsonAccess.h"
#include "json/JsonAccess.h"
#include "json/JsonPath.h"
#include "json/JsonReader.h"
#include "json/NumberText.h"

using Kesto::Util::HasMember;
using Kesto::Util::JsonArray;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;
using Kesto::Util::JsonValue;
using Kesto::Util::Member;
using Kesto::Util::MemberText;

namespace {

// Resetting or replacing this pointer frees the old catalogue only when no one else holds it.
std::shared_ptr<const Generater2::Catalogue>& Current() {
    static std::shared_ptr<const Generater2::Catalogue> catalogue;
    return catalogue;
}

using ThingInfo = Generater2::ThingInfo;
using Catalogue = Generater2::Catalogue;

// Longest side of a slot grid in cells; a larger grid is a typing error in
// the catalogue, not a piece of furniture.
constexpr double kMaxGridCells = 65536.0;

// Tells an absent member from one that is present but null or of another kind, so the message
// names the real fault. The returned array belongs to the JSON tree and lives no longer than it.
const JsonArray& RequiredArray(const JsonNode& root, std::string_view member) {
    const JsonNode& value = Member(root, member);
    if (!HasMember(root, member)) {
        throw CatalogueError(Concat("the top-level member \"", member, "\" is missing"));
    }
    if (!value || !value->isArray()) {
        throw CatalogueError(Concat("the top-level member \"", member, "\" is not an array"));
    }
    return value->asArray();
}

// Checks that each palette maps its members to arrays of strings, and copies the colours into
// colorNames in the same order, so an index means the same colour in both lists. At least one
// palette must exist; the colour list may be empty here, and Validate asks for a minimum if a
// colour lock needs it.
void ReadPalettes(Catalogue& catalogue) {
    if (catalogue.colorSets.empty()) {
        throw CatalogueError("\"ColorSets\" holds no palette");
    }
    for (size_t i = 0; i < catalogue.colorSets.size(); ++i) {
        const JsonNode& palette = catalogue.colorSets[i];
        if (!palette || !palette->isObject()) {
            throw CatalogueError(Concat("\"ColorSets\" palette ", i, ": not an object"));
        }
        for (const auto& [type, colours] : palette->asObject()) {
            bool ok = colours && colours->isArray();
            if (ok) {
                for (const JsonNode& colour : colours->asArray()) {
                    // Keeping the earlier result in the test means a good colour after a bad one
                    // cannot turn the answer back to true.
                    ok = ok && colour && colour->isString();
                }
            }
            if (!ok) {
                throw CatalogueError(Concat("\"ColorSets\" palette ", i, ", member \"", type,
                                            "\": not an array of colour names"));
            }
        }
    }
    for (size_t i = 0; i < catalogue.colors.size(); ++i) {
        const JsonNode& colour = catalogue.colors[i];
        if (!colour || !colour->isString()) {
            throw CatalogueError(Concat("\"Colors\" element ", i, ": not a colour name"));
        }
        catalogue.colorNames.push_back(colour->asString());
    }
}

void ReadCodeSets(Catalogue& catalogue) {
    for (size_t i = 0; i < catalogue.codeSets.size(); ++i) {
        const JsonNode& set = catalogue.codeSets[i];
        if (!set || !set->isObject()) {
            throw CatalogueError(Concat("\"CodeSets\" element ", i, ": not an object"));
        }
        Catalogue::CodeSetInfo info;
        info.glyphs = SplitGlyphs(MemberText(set, "code"));
        // The conversion error would not say which element is at fault, so it is replaced by one
        // that does.
        try {
            info.shuffle = JsonPath::getBool(set, "shuffle", false);
        } catch (const Kesto::Util::InvalidConversionError&) {
            throw CatalogueError(
                Concat("\"CodeSets\" element ", i, ", member \"shuffle\": not a boolean"));
        }
        int32_t length = static_cast<int32_t>(info.glyphs.size());
        info.max = JsonPath::getInt(set, "max", length);
        info.font = std::string(MemberText(set, "font"));
        // A code is a run of decimal digits, each naming one glyph: an
        // alphabet needs two glyphs (no code starts with the first) and at
        // most ten.
        int32_t used = std::min(info.max, length);
        if (used < 2 || used > 10) {
            throw CatalogueError(Concat("\"CodeSets\" element ", i, ": the alphabet has ", used,
                                        " glyphs in use; it needs 2 to 10 (see \"max\")"));
        }
        catalogue.codeSetInfo.push_back(std::move(info));
    }
}

// Tests the slot grids of one entry list, and accepts an absent list as having none.
void CheckEntryGrids(const ThingInfo& kind,
                     const std::optional<std::vector<ThingInfo::Entry>>& list,
                     std::string_view member) {
    if (!list) {
        return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const ThingInfo::Entry& entry = (*list)[i];
        // A zero size or a zero step means the entry is not a grid, so the rules below do not
        // apply to it.
        if (glm::length(entry.size) == 0.0f || glm::length(entry.step) == 0.0f) {
            continue;
        }
        double cells = 1.0;
        for (int axis = 0; axis < 3; ++axis) {
            // The negated comparison also refuses a step that is NaN, and a zero step on one axis
            // is caught here before the division below.
            if (!(entry.step[axis] > 0.0f) || entry.size[axis] < 0.0f) {
                throw CatalogueError(Concat("kind \"", kind.name, "\", member \"", member,
                                            "\" entry ", i,
                                            ": a grid needs a positive \"Step\" and a "
                                            "non-negative \"Size\" on every axis"));
            }
            // Each axis has one more cell than it has steps: a size of 2 with a step of 0.5 counts
            // 5, and a size of 0 counts 1. The product is kept as a double, so a huge grid exceeds
            // the limit instead of overflowing an integer.
            cells *= static_cast<double>(entry.size[axis]) / entry.step[axis] + 1.0;
        }
        if (cells > kMaxGridCells) {
            throw CatalogueError(Concat("kind \"", kind.name, "\", member \"", member, "\" entry ",
                                        i, ": the grid has too many cells"));
        }
    }
}

// Faults that would otherwise surface in the middle of an attempt: every
// attempt that meets them would fail the same way, or index past a list.
void Validate(const Catalogue& catalogue) {
    auto kindError = [](const ThingInfo& kind, std::string_view text) {
        return CatalogueError(Concat("kind \"", kind.name, "\", ", text));
    };
    const ThingInfo* room = catalogue.Find("Room");
    if (!room) {
        throw CatalogueError("the kind \"Room\" is missing");
    }
    if (room->hasEntrysMember) {
        throw kindError(*room,
                        "member \"Entrys\": the room is made without an entry, so its "
                        "slots belong on its walls (its parts)");
    }
    if (!catalogue.Find("Exit")) {
        throw CatalogueError("the kind \"Exit\" is missing");
    }

    // A named reference, not a structured binding: lambdas below capture it.
    for (const auto& entry : catalogue.things) {
        const ThingInfo& kind = entry.second;
        CheckEntryGrids(kind, kind.entrys, "Entrys");
        if (kind.parts) {
            for (size_t i = 0; i < kind.parts->size(); ++i) {
                const auto& things = (*kind.parts)[i].things;
                if (!things || things->empty()) {
                    throw kindError(kind, Concat("member \"Parts\" entry ", i, ": lists no kinds"));
                }
            }
        }
        if (kind.locks) {
            for (size_t i = 0; i < kind.locks->size(); ++i) {
                const auto& things = (*kind.locks)[i].things;
                if (!things || things->empty()) {
                    throw kindError(kind, Concat("member \"Locks\" entry ", i, ": lists no kinds"));
                }
                for (const std::string& lockName : *things) {
                    // Each name listed as a lock must be a known kind that unlocks something; an
                    // unknown name and an ordinary kind get the same error.
                    const ThingInfo* lock = catalogue.Find(lockName);
                    if (!lock || !lock->unlocks || lock->unlocks->empty()) {
                        throw kindError(kind, Concat("member \"Locks\" entry ", i, ": \"", lockName,
                                                     "\" is not a lock kind (a kind with a "
                                                     "non-empty \"Unlocks\")"));
                    }
                }
            }
        }
        // A kind with sliderHints of 4 needs four or more parts, one for each digit, besides its
        // template name. Colour hints below follow the same count without the template.
        int32_t sliders = kind.sliderHints();
        if (sliders > 0) {
            if (!Member(kind.raw, "TempShape") || !Member(kind.raw, "TempShape")->isString()) {
                throw kindError(kind, "member \"TempShape\": a slider hint needs a template name");
            }
            if (!kind.parts || static_cast<int32_t>(kind.parts->size()) < sliders) {
                throw kindError(kind, "member \"Parts\": a slider hint needs one part per digit");
            }
        }
        int32_t colours = kind.colorHints();
        if (colours > 0 && (!kind.parts || static_cast<int32_t>(kind.parts->size()) < colours)) {
            throw kindError(kind, "member \"Parts\": a colour hint needs one part per digit");
        }
        // From here on the checks concern lock kinds alone, those with at least one key to open
        // them.
        if (!kind.unlocks || kind.unlocks->empty()) {
            continue;
        }
        int32_t slotNum = JsonPath::getInt(kind.raw, "SlotNum", 0);
        for (const std::string& key : *kind.unlocks) {
            // Throws with the kind and key already named, so each rule below states just its
            // condition and the reason.
            auto need = [&](bool ok, std::string_view why) {
                if (!ok) {
                    throw kindError(kind, Concat("member \"Unlocks\", key \"", key, "\": ", why));
                }
            };
            // Looks for a hint kind that shows exactly as many digits as the lock has slots: a
            // lock with 4 slots is not served by hints of 3 or 5. The names come from lists
            // BuildCatalogue filled out of its own kinds, so Find cannot fail for them.
            auto hintFor = [&](const std::vector<std::string>& hints, bool slider) {
                for (const std::string& hint : hints) {
                    const ThingInfo* h = catalogue.Find(hint);
                    if ((slider ? h->sliderHints() : h->colorHints()) == slotNum) {
                        return true;
                    }
                }
                return false;
            };
            switch (KeyFamilyOf(key)) {
                case KeyFamily::Number:
                    need(slotNum >= 1 && slotNum <= 9,
                         "a number lock needs a \"SlotNum\" of 1 to 9");
                    need(catalogue.Find("String") != nullptr, "the kind \"String\" is missing");
                    break;
                case KeyFamily::Code: {
                    need(slotNum >= 1, "a code lock needs a \"SlotNum\" of 1 or more");
                    need(!catalogue.codeSetInfo.empty(), "\"CodeSets\" holds no alphabet");
                    // Any alphabet in the catalogue may be the one that matters, so the kinds
                    // needed depend on all of them: one "Pict" font asks for "Picture", one other
                    // font asks for "String", and a mix asks for both.
                    bool pict = false;
                    bool plain = false;
                    for (const auto& set : catalogue.codeSetInfo) {
                        (set.font == "Pict" ? pict : plain) = true;
                    }
                    need(!plain || catalogue.Find("String"), "the kind \"String\" is missing");
                    need(!pict || catalogue.Find("Picture"), "the kind \"Picture\" is missing");
                    break;
                }
                case KeyFamily::Slider:
                    need(slotNum >= 1 && slotNum <= 8,
                         "a slider lock needs a \"SlotNum\" of 1 to 8");
                    need(hintFor(catalogue.sliderHints, true),
                         "no slider hint kind shows exactly \"SlotNum\" digits");
                    break;
                case KeyFamily::Color:
                    need(slotNum >= 1, "a colour lock needs a \"SlotNum\" of 1 or more");
                    need(catalogue.colorNames.size() >= kColorLockColours,
                         "\"Colors\" needs at least six colours");
                    need(hintFor(catalogue.colorHints, false),
                         "no colour hint kind shows exactly \"SlotNum\" digits");
                    break;
                case KeyFamily::Mark:
                    need(slotNum >= 1, "a mark lock needs a \"SlotNum\" of 1 or more");
                    need(catalogue.Find(key) != nullptr, "the mark key is not a kind");
                    break;
                case KeyFamily::Item:
                    need(catalogue.Find(key) != nullptr, "the key is not a kind");
                    break;
            }
        }
    }
}

}  // namespace

// Decides by the start of the name, with case taken into account, so "Number4" is a number key. A
// name that matches no prefix is an item key, and Validate then expects it to be a kind.
KeyFamily KeyFamilyOf(std::string_view keyName) {
    static constexpr std::pair<std::string_view, KeyFamily> kPrefixes[] = {
        {"Number", KeyFamily::Number}, {"Code", KeyFamily::Code}, {"Slider", KeyFamily::Slider},
        {"Color", KeyFamily::Color},   {"Mark", KeyFamily::Mark},
    };
    for (const auto& [prefix, family] : kPrefixes) {
        if (keyName.starts_with(prefix)) {
            return family;
        }
    }
    return KeyFamily::Item;
}

// Splits UTF-8 text into code points by looking at the lead byte of each: "Aé" has the bytes 41 C3
// A9 and gives one glyph of one byte and one of two. A stray continuation byte becomes a glyph of
// its own, so the loop moves forward whatever the input. Empty text gives an empty list.
std::vector<std::string> SplitGlyphs(std::string_view text) {
    std::vector<std::string> glyphs;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 1;
        // Shortens a sequence cut off at the end of the text, so the index stops exactly at the
        // end.
        length = std::min(length, text.size() - i);
        glyphs.emplace_back(text.substr(i, length));
        i += length;
    }
    return glyphs;
}

// A string comes back as its plain content without quotes, other values as JSON text, and a null
// node as empty text.
std::string generator_json::TextOf(const JsonNode& node) {
    if (!node) {
        return "";
    }
    if (node->isString()) {
        return node->asString();
    }
    return JsonPath::objectToJson(node);
}

// The steps depend on each other: kinds must exist before they get numbers, numbers before entries
// can refer to them, and the derived lists before Validate reads them. Throws on the first fault
// and returns nothing half built.
std::shared_ptr<Catalogue> BuildCatalogue(const JsonNode& root, std::string_view source) {
    if (!root || !root->isObject()) {
        throw CatalogueError("the root is not an object");
    }
    auto catalogue = std::make_shared<Catalogue>();
    catalogue->source = std::string(source);
    catalogue->colors = RequiredArray(root, "Colors");
    catalogue->colorSets = RequiredArray(root, "ColorSets");
    catalogue->codeSets = RequiredArray(root, "CodeSets");
    const JsonNode& things = Member(root, "Things");
    if (!HasMember(root, "Things")) {
        throw CatalogueError("the top-level member \"Things\" is missing");
    }
    if (!things || !things->isObject()) {
        throw CatalogueError("the top-level member \"Things\" is not an object");
    }
    ReadPalettes(*catalogue);
    ReadCodeSets(*catalogue);

    // This member is optional, and sets that are not arrays are left out without an error.
    const JsonNode& sets = Member(root, "ThingSets");
    if (sets && sets->isObject()) {
        for (const auto& [name, members] : sets->asObject()) {
            if (members && members->isArray()) {
                catalogue->thingSets.insert_or_assign(name, members->asArray());
            }
        }
        // The index stores addresses of the stored sets, so it is filled in a second loop, after
        // the last insertion.
        for (const auto& [name, members] : catalogue->thingSets) {
            catalogue->setIndex.emplace(name, &members);
        }
    }

    for (const auto& [name, record] : things->asObject()) {
        if (!record || !record->isObject()) {
            throw CatalogueError(Concat("kind \"", name, "\": the record is not an object"));
        }
        // The record is built in place and indexed by the address of its stored entry while more
        // kinds are still being added, so the container must not move its entries when it grows.
        auto [it, added] = catalogue->things.try_emplace(name, name, record, *catalogue);
        catalogue->index.emplace(it->first, &it->second);
    }

    // Ids count from 0 in the order of the things container, so byId[kind.id] is the kind itself.
    // All ids are given out before the next loop, since an entry may name a kind that comes later.
    std::vector<ThingInfo*> byId;
    for (auto& [name, kind] : catalogue->things) {
        kind.id = static_cast<int32_t>(byId.size());
        byId.push_back(&kind);
    }
    for (ThingInfo* kind : byId) {
        for (auto* list : {&kind->entrys, &kind->locks, &kind->parts}) {
            if (!*list) {
                continue;
            }
            for (ThingInfo::Entry& entry : **list) {
                if (!entry.things) {
                    continue;
                }
                // One bit for each kind, rounded up to whole 64-bit words: 130 kinds take (130 +
                // 63) / 64 = 3 words. The kind with id 70 is bit 6 of word 1.
                entry.kindMask.assign((byId.size() + 63) / 64, 0);
                entry.kindIds.reserve(entry.things->size());
                for (const std::string& child : *entry.things) {
                    const ThingInfo* found = catalogue->Find(child);
                    // An unknown name is kept as -1, so kindIds stays in step with the names in
                    // things; it sets no bit in the mask.
                    entry.kindIds.push_back(found ? found->id : -1);
                    if (found) {
                        entry.kindMask[static_cast<size_t>(found->id) >> 6] |= uint64_t{1}
                                                                               << (found->id & 63);
                    }
                }
            }
        }
    }

    for (auto& [name, kind] : catalogue->things) {
        // Gets the full id table, so it has to wait until the loops above have numbered and linked
        // the kinds.
        kind.SetReEntrys(byId);
        // When a kind can have locks and also holds others, the kinds allowed in its inner entries
        // are marked recursiveLockable; outside entries do not count. The mark is set on other
        // kinds than the one being visited. An unknown name, merely -1 in the id list, is an error
        // here.
        if (kind.hasLocksMember && kind.hasEntrysMember && kind.entrys) {
            for (const ThingInfo::Entry& entry : *kind.entrys) {
                if (entry.outside || !entry.things) {
                    continue;
                }
                for (const std::string& child : *entry.things) {
                    auto it = catalogue->things.find(child);
                    if (it == catalogue->things.end()) {
                        throw CatalogueError(Concat("kind \"", name, "\", member \"Entrys\": \"",
                                                    child, "\" is not a kind"));
                    }
                    it->second.recursiveLockable = true;
                }
            }
        }
        if (kind.colorHints() > 0) {
            catalogue->colorHints.push_back(name);
        }
        if (kind.sliderHints() > 0) {
            catalogue->sliderHints.push_back(name);
        }
    }
    // A separate pass, run once SetReEntrys has been called on each kind. It collects the kinds
    // that are not important and whose type is Entrys.
    for (const auto& [name, kind] : catalogue->things) {
        if (!kind.important && kind.type == ThingInfo::ReType::Entrys) {
            catalogue->dummyList.push_back(name);
        }
    }
    // Comes last because it reads the colour names, code sets and hint lists gathered above.
    Validate(*catalogue);
    return catalogue;
}

namespace {

// The text of the last catalogue loaded without fault, with what loading it
// logged. The room builder loads the catalogue before every room; the same
// text gives the same immutable catalogue, so it is not read again.
struct LastLoad {
    std::string text;
    std::string log;
    std::shared_ptr<const Generater2::Catalogue> catalogue;
};

LastLoad& Last() {
    static LastLoad last;
    return last;
}

}  // namespace

// Drops the current catalogue before anything else, so after a failed load there is none instead
// of a stale one. The remembered last good load is left alone by a failure, and loading that text
// again afterwards still takes the short way.
bool Generater2::LoadMaster(std::string_view masterJson, std::string_view sourceName) {
    Current().reset();
    LastLoad& last = Last();
    // The source name has to match too, since the catalogue carries it; the same text under
    // another name is built anew.
    if (last.catalogue && last.text == masterJson && last.catalogue->source == sourceName) {
        Current() = last.catalogue;
        // Repeats what the first load logged, so the log reads the same whether or not the text
        // was parsed again.
        logstr += last.log;
        SetLastError("");
        return true;
    }
    size_t logStart = logstr.size();
    std::string message;
    try {
        JsonNode root = Kesto::Util::ParseJson(masterJson, sourceName);
        Current() = BuildCatalogue(root, sourceName);
        last.text = std::string(masterJson);
        // Takes the part of the log added since logStart. This and the fields around it are set
        // after BuildCatalogue has returned, so a throw cannot leave the text of one catalogue
        // beside the data of another.
        last.log = logstr.substr(logStart);
        last.catalogue = Current();
        SetLastError("");
        return true;
    } catch (const Kesto::Util::JsonParseError& error) {
        message = Concat("Catalogue error: ", error.what());
    } catch (const CatalogueError& error) {
        message = Concat("Catalogue error in ", sourceName, ": ", error.what());
    }
    LogError(message);
    // The message is moved away here, so it has to be logged first.
    SetLastError(std::move(message));
    return false;
}

// Reads the file in binary mode so the parser gets its bytes unchanged, and uses the path as the
// source name. A file that cannot be opened also clears the current catalogue, as a faulty one
// does.
bool Generater2::LoadMasterFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Current().reset();
        std::string message = Concat("Catalogue error: ", path, ": cannot be read");
        LogError(message);
        SetLastError(std::move(message));
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadMaster(text.str(), path);
}

bool Generater2::IsMasterLoaded() {
    return Current() != nullptr;
}

std::shared_ptr<const Generater2::ThingInfo> Generater2::GetThing(std::string_view name) {
    const std::shared_ptr<const Catalogue>& catalogue = Current();
    if (!catalogue) {
        return nullptr;
    }
    const ThingInfo* kind = catalogue->Find(name);
    if (!kind) {
        return nullptr;
    }
    // Points at the kind but shares ownership of the whole catalogue, so the result stays valid
    // after LoadMaster puts another in place. Holding one kind therefore keeps the entire
    // catalogue in memory.
    return std::shared_ptr<const ThingInfo>(catalogue, kind);
}

// Null until a load succeeds and again after one fails. Callers that make several lookups should
// keep this pointer, so that all of them see the same catalogue.
std::shared_ptr<const Generater2::Catalogue> Generater2::Master() {
    return Current();
}
