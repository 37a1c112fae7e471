// The game's catalogue as content: the kinds the game relies on, every lock
// mechanism with its keys and hints, palettes that colour everything, and
// slots that take what they list.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "RoomTestSupport.h"
#include "base/Color.h"
#include "generator/Catalogue.h"
#include "generator/ThingInfo.h"

using namespace room_test;
using ThingInfo = Generater2::ThingInfo;

namespace {

class CatalogueTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { LoadGameCatalogue(); }

    static const Generater2::Catalogue& Master() { return *Generater2::Master(); }
    // The kind of that name; a missing one fails the test that asks.
    static const ThingInfo& Kind(const std::string& name) {
        const ThingInfo* info = Master().Find(name);
        if (!info) {
            throw std::runtime_error("the catalogue has no kind " + name);
        }
        return *info;
    }
    static bool Named(const ThingInfo& kind, std::string_view member) {
        return kind.raw->asObject().hasKey(member);
    }
};

TEST_F(CatalogueTest, HasTheKindsTheGameReliesOn) {
    const ThingInfo& room = Kind("Room");
    EXPECT_FALSE(room.hasEntrysMember);
    ASSERT_TRUE(room.parts);
    EXPECT_EQ(room.parts->size(), 4u);
    for (const ThingInfo::Entry& wall : *room.parts) {
        EXPECT_THAT(*wall.things, testing::ElementsAre("Wall"));
    }
    EXPECT_TRUE(Kind("Wall").entrys);

    const ThingInfo& exit = Kind("Exit");
    ASSERT_TRUE(exit.focus);
    EXPECT_EQ(exit.focus->eventType(), "Exit");
    EXPECT_TRUE(exit.important);
    EXPECT_TRUE(Kind("ExitFrame").important);

    EXPECT_TRUE(Kind("String").important);
    EXPECT_TRUE(Kind("Picture").important);
    const ThingInfo& dummy = Kind("PictureDummy");
    EXPECT_TRUE(dummy.hasPostProc);
    EXPECT_FALSE(dummy.important);
    EXPECT_EQ(JsonPath::getString(dummy.raw, "Shape"), "Picture");

    for (const char* gem : {"Gem", "Crystal", "Hourglass"}) {
        const ThingInfo& kind = Kind(gem);
        ASSERT_TRUE(kind.getable) << gem;
        EXPECT_TRUE(JsonPath::getBool(kind.getable->raw, "IsGem", false)) << gem;
    }
    // The countdown shows on the dynamite, and time-over zooms to it.
    const ThingInfo& dynamite = Kind("Dynamite");
    EXPECT_EQ(JsonPath::getString(dynamite.raw, "Event"), "Dynamite");
    EXPECT_TRUE(dynamite.focus);
}

TEST_F(CatalogueTest, HasEveryLockMechanism) {
    // Mechanism (the key kind's leading word, or Item) -> dial counts seen.
    std::map<std::string, std::set<int>> mechanisms;
    std::set<std::string> itemKeys;
    size_t mostItemKeys = 0;
    for (const auto& [name, kind] : Master().things) {
        if (!kind.unlocks) {
            continue;
        }
        int slots = JsonPath::getInt(kind.raw, "SlotNum", 0);
        size_t items = 0;
        for (const std::string& key : *kind.unlocks) {
            std::string mechanism = "Item";
            for (const char* word : {"Number", "Code", "Slider", "Color", "Mark"}) {
                if (key.starts_with(word)) {
                    mechanism = word;
                    break;
                }
            }
            mechanisms[mechanism].insert(slots);
            if (mechanism == "Item") {
                itemKeys.insert(key);
                ++items;
            }
            if (mechanism == "Mark") {
                EXPECT_FALSE(JsonPath::getString(Kind(key).raw, "Slot").empty()) << key;
            }
        }
        mostItemKeys = std::max(mostItemKeys, items);
    }
    EXPECT_THAT(mechanisms["Number"], testing::IsSupersetOf({3, 4}));
    EXPECT_THAT(mechanisms["Code"], testing::IsSupersetOf({3, 4}));
    for (const char* m : {"Color", "Slider", "Mark", "Item"}) {
        EXPECT_FALSE(mechanisms[m].empty()) << m;
    }
    EXPECT_GE(itemKeys.size(), 4u);
    EXPECT_GE(mostItemKeys, 2u) << "an item lock opened by several key kinds";

    // One picture alphabet of at most ten glyphs, shuffled per room.
    int pict = 0;
    for (const auto& set : Master().codeSetInfo) {
        EXPECT_LE(std::min<size_t>(set.max, set.glyphs.size()), 10u);
        if (set.font == "Pict") {
            ++pict;
            EXPECT_TRUE(set.shuffle);
        }
    }
    EXPECT_EQ(pict, 1);
    // Colour and slider hints exist both as a card and as a poster.
    EXPECT_GE(Master().colorHints.size(), 2u);
    EXPECT_GE(Master().sliderHints.size(), 2u);
}

TEST_F(CatalogueTest, PalettesColourEveryKind) {
    const Kesto::Util::JsonArray& palettes = Master().colorSets;
    ASSERT_GE(palettes.size(), 3u);
    std::set<std::string> types;
    for (const auto& member : palettes[0]->asObject()) {
        types.insert(member.first);
    }
    for (const JsonNode& palette : palettes) {
        std::set<std::string> here;
        for (const auto& member : palette->asObject()) {
            here.insert(member.first);
        }
        EXPECT_EQ(here, types) << "every palette names the same colour types";
        EXPECT_GE(JsonPath::getList(palette, "Locks")->asArray().size(), 6u);
    }
    for (const auto& [name, kind] : Master().things) {
        if (Named(kind, "ColorType")) {
            EXPECT_TRUE(types.count(kind.colorType)) << name << ": " << kind.colorType;
        }
    }
    // Whatever stands on a wall has its own colour, never the wall's.
    for (const ThingInfo::Entry& slot : *Kind("Wall").entrys) {
        for (const std::string& name : *slot.things) {
            EXPECT_TRUE(types.count(Kind(name).colorType)) << name;
        }
    }
}

TEST_F(CatalogueTest, SlotsTakeWhatTheyList) {
    for (const auto& [owner, kind] : Master().things) {
        if (!kind.entrys) {
            continue;
        }
        for (const ThingInfo::Entry& slot : *kind.entrys) {
            bool grid = glm::length(slot.size) > 0.0f && glm::length(slot.step) > 0.0f;
            for (const std::string& name : *slot.things) {
                const ThingInfo& thing = Kind(name);
                for (int a = 0; a < 3; ++a) {
                    if (grid) {
                        // Cells as the slot counts them: the thing's size in
                        // steps, rounded up, against the slot's cell count.
                        float cells = std::nearbyint(slot.size[a] / slot.step[a]);
                        float need = std::ceil(thing.size[a] / slot.step[a]);
                        EXPECT_LE(need, cells) << name << " in " << owner << " axis " << a;
                    } else if (glm::length(slot.size) > 0.0f) {
                        EXPECT_LE(thing.size[a], slot.size[a])
                            << name << " in " << owner << " axis " << a;
                    }
                }
            }
        }
    }
}

// A door that is its own dial lock is only ever closed by a code: anything
// put behind it that no later lock needs would leave it without one.
TEST_F(CatalogueTest, DialDoorsTakeOnlyKeysThatALaterLockNeeds) {
    std::set<std::string> dialDoors;
    for (const auto& [name, kind] : Master().things) {
        if (!kind.unlocks || !kind.entrys) {
            continue;
        }
        dialDoors.insert(name);
        for (const ThingInfo::Entry& slot : *kind.entrys) {
            EXPECT_TRUE(slot.requiredPrimary) << name;
            for (const std::string& inside : *slot.things) {
                const ThingInfo& thing = Kind(inside);
                EXPECT_FALSE(thing.entrys) << name << " holds the container " << inside;
                EXPECT_FALSE(inside.starts_with("Mark")) << name << " holds the mark " << inside;
            }
        }
    }
    EXPECT_THAT(dialDoors, testing::IsSupersetOf({"SafeDoor", "WallSafeDoor", "LockBoxLid"}));
    for (const auto& [name, kind] : Master().things) {
        for (const ThingInfo::Entry& part : kind.parts.value_or(std::vector<ThingInfo::Entry>{})) {
            if (dialDoors.count(part.things->front())) {
                EXPECT_TRUE(kind.important) << name << " is never a decoy";
                EXPECT_FALSE(kind.entrys) << name << " holds nothing outside its door";
            }
        }
    }
}

}  // namespace
