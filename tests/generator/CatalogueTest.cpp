/*
 * Checks how Generater2 turns catalogue text into linked kinds: lists in name order, expanded
 * sets, defaults, records merged over a class, links from a kind back to its holders, and the
 * errors that refuse a text. CatalogueTest loads one fixture and keeps a shared pointer to the
 * result, which its helpers read even after another load. The current catalogue, the last error
 * and the log are global to Generater2, so tests that load again clear the log or reload where old
 * state would blur a check. The error tests start from a good catalogue and show that a failed
 * load leaves none.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GeneratorTestUtil.h"

namespace {

using gentest::CatalogueText;
using gentest::GeneratorTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ThingInfo = Generater2::ThingInfo;

// Every test here starts with catalogue.json loaded. Kind and Parents look into `master`, not into
// the current global catalogue, so they keep answering from the first load when a test loads
// something else.
class CatalogueTest : public GeneratorTest {
  protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        LoadFixture("catalogue.json");
        master = Generater2::Master();
    }
    // The reference points into the catalogue held by `master` and stays valid as long as the
    // fixture keeps that pointer.
    const ThingInfo& Kind(std::string_view name) {
        const ThingInfo* kind = master->Find(name);
        EXPECT_NE(kind, nullptr) << name;
        return *kind;
    }
    // Lists the holders in stored order, one name for each reverse entry. The kind must have a
    // holder: one that nothing holds, such as "Room", has no list at all to walk.
    std::vector<std::string> Parents(std::string_view name) {
        std::vector<std::string> parents;
        for (const ThingInfo::ReEntry& r : *Kind(name).rentrys) {
            parents.push_back(r.parent->name);
        }
        return parents;
    }
    std::shared_ptr<const Generater2::Catalogue> master;
};

TEST_F(CatalogueTest, KindsAndDerivedListsAreInNameOrder) {
    std::vector<std::string> names;
    for (const auto& [name, kind] : master->things) {
        names.push_back(name);
    }
    // A name that begins another comes first, as "Key" before "KeyLock"; otherwise the first
    // differing letter decides, as "Door" before "Dot" because o precedes t.
    EXPECT_THAT(names, ElementsAre("Box", "Cabinet", "Chest", "Coin", "Crate", "Door", "Dot",
                                   "Exit", "Key", "KeyLock", "Picture", "Room", "Safe", "Slide",
                                   "String", "Tricolour", "Wall"));
    EXPECT_THAT(master->colorHints, ElementsAre("Tricolour"));
    EXPECT_THAT(master->sliderHints, ElementsAre("Slide"));
    // Held through entries and not important; "Exit" is important even with
    // the value false.
    EXPECT_THAT(master->dummyList,
                ElementsAre("Box", "Cabinet", "Coin", "Key", "Picture", "String"));
    EXPECT_TRUE(Kind("Exit").important);
}

TEST_F(CatalogueTest, ThingListsExpandSetsInPlace) {
    // "Ghost" stays in the expanded list although no kind has that name. The load does not fail
    // over it here; it only logs the name, which a later test checks.
    const ThingInfo::Entry& wall = (*Kind("Wall").entrys)[0];
    EXPECT_THAT(*wall.things, ElementsAre("String", "Picture", "Box", "Cabinet", "Ghost"));
    EXPECT_THAT(*(*Kind("Box").entrys)[0].things, ElementsAre("String", "Picture", "Coin"));
    // A single "Thing" is a one-name list; a set that is not an array is no
    // set.
    EXPECT_THAT(*(*Kind("Box").locks)[0].things, ElementsAre("KeyLock"));
    EXPECT_EQ(master->thingSets.count("NotASet"), 0u);
    EXPECT_THAT(*Kind("KeyLock").unlocks, ElementsAre("Key"));
}

TEST_F(CatalogueTest, KindFieldsAndDefaults) {
    EXPECT_EQ(Kind("Box").limitFlag, 711) << "Permission 0";
    EXPECT_EQ(Kind("Exit").limitFlag, 711) << "absent";
    EXPECT_EQ(Kind("Cabinet").limitFlag, 777);
    EXPECT_EQ(Kind("String").colorType, "Wood");
    EXPECT_EQ(Kind("Picture").colorType, "Picture");
    EXPECT_EQ(Kind("Box").size, Kesto::Util::Vector3(0.5f));

    const ThingInfo::Entry& part = (*Kind("Cabinet").parts)[0];
    EXPECT_EQ(part.pos, Kesto::Util::Vector3(1, 2, 3));
    EXPECT_EQ(part.group, 2);
    EXPECT_FALSE(part.outside);
    EXPECT_FALSE(part.name.has_value());

    // The collectible centre is stored divided by the scale; without a
    // scale it stays as given.
    EXPECT_EQ(Kind("Coin").getable->center, Kesto::Util::Vector3(1, 2, 3));
    EXPECT_EQ(Kind("Coin").getable->rotation, Kesto::Util::Vector3(0, 45, 0));
    EXPECT_EQ(Kind("Key").getable->center, Kesto::Util::Vector3(1, 1, 1));
    EXPECT_EQ(Kind("Door").openable->opend, "Once");
    // A record that is not an object gives a record without data.
    ASSERT_TRUE(Kind("Door").focus.has_value());
    EXPECT_EQ(Kind("Door").focus->raw, nullptr);
    // The accessor must answer with an empty string when there is no data behind it, so callers
    // need not test `raw` first.
    EXPECT_EQ(Kind("Door").focus->eventType(), "");

    // A kind counts as lockable from either side: "Box" carries locks, while "KeyLock" has keys
    // that unlock it.
    EXPECT_TRUE(Kind("Box").IsLockable());
    EXPECT_TRUE(Kind("KeyLock").IsLockable());
    EXPECT_FALSE(Kind("Cabinet").IsLockable());
}

// Only the beginning of the name counts, and case matters. "Codex" starts with "Code" and is a
// code key even without a digit, while "Colour" leaves "Color" at its fifth letter and "number3"
// has a small n, so both fall back to Item, as does the empty name.
TEST(KeyFamily, TheStartOfTheKeyNameTellsHowItOpensItsLock) {
    struct Case {
        const char* keyName;
        KeyFamily family;
    };
    const Case cases[] = {
        {"Number3", KeyFamily::Number}, {"Code4", KeyFamily::Code},   {"Codex", KeyFamily::Code},
        {"Slider4", KeyFamily::Slider}, {"Color4", KeyFamily::Color}, {"MarkStar", KeyFamily::Mark},
        {"KeyBrass", KeyFamily::Item},  {"Colour", KeyFamily::Item},  {"number3", KeyFamily::Item},
        {"", KeyFamily::Item},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFamilyOf(c.keyName), c.family) << c.keyName;
    }
}

TEST_F(CatalogueTest, ClassRecordsMergeOverACopyOfTheirClass) {
    // "Chest" takes "Box" as its class. Lists merge element by element: a given element replaces
    // the one at the same index completely, so its position falls back to 0 and is not taken from
    // the class.
    const ThingInfo& chest = Kind("Chest");
    ASSERT_EQ(chest.entrys->size(), 2u);
    EXPECT_THAT(*(*chest.entrys)[0].things, ElementsAre("Coin"));
    EXPECT_EQ((*chest.entrys)[0].pos, Kesto::Util::Vector3(0)) << "the element is replaced whole";
    EXPECT_THAT(*(*chest.entrys)[1].things, ElementsAre("Key"));
    // The flag 712 differs from the 711 of "Box", while the size is the same 0.5 on each axis: a
    // member the record gives wins, and the others come from the class.
    EXPECT_EQ(chest.limitFlag, 712);
    EXPECT_EQ(chest.size, Kesto::Util::Vector3(0.5f));
    EXPECT_TRUE(chest.IsLockable());
    // The class keeps its own record.
    EXPECT_EQ(Kind("Box").entrys->size(), 2u);
    EXPECT_THAT(*(*Kind("Box").entrys)[0].things, ElementsAre("String", "Picture", "Coin"));
}

TEST_F(CatalogueTest, ReverseEntriesKeepTheFirstTypeAndEntry) {
    // "Coin" is in the entries of "Box" and the parts of "Cabinet": "Box"
    // comes first in name order.
    EXPECT_EQ(Kind("Coin").type, ThingInfo::ReType::Entrys);
    // Being a part of "Cabinet" does not change the type that "Box" set, but it still adds
    // "Cabinet" as a parent.
    EXPECT_THAT(Parents("Coin"), ElementsAre("Box", "Cabinet", "Chest"));
    EXPECT_EQ(Kind("Door").type, ThingInfo::ReType::Parts);
    EXPECT_EQ(Kind("KeyLock").type, ThingInfo::ReType::Locks);
    EXPECT_THAT(Parents("KeyLock"), ElementsAre("Box", "Chest", "Crate", "Safe"));
    // A kind that nothing holds has no reverse list, which is different from an empty one, so code
    // must test for it before reading.
    EXPECT_EQ(Kind("Room").type, ThingInfo::ReType::Unknown);
    EXPECT_FALSE(Kind("Room").rentrys.has_value());
    // "Wall" names "String" twice with different "Outside": the first stays.
    EXPECT_TRUE(Kind("String").rentrys->back().entry->outside);

    // Conflicts of this sort do not stop the load; they are only logged. The messages are matched
    // literally, Japanese text and line end included, so a changed wording has to be changed here
    // too.
    std::string log = AllLog();
    EXPECT_THAT(log, HasSubstr("ReType 重複エラー: Coin(Entrys):Cabinet:(Parts)\n"));
    EXPECT_THAT(
        log,
        HasSubstr("AddReEntry Outsideの状態が違うものが登録！！！String(Entrys):Wall:(Entrys)\n"));
    EXPECT_THAT(log, HasSubstr("Not Found ReEntry : Ghost\n"));
}

TEST_F(CatalogueTest, RecursiveLockableComesFromInsideEntriesOfLockableKinds) {
    // "Box" and "Chest" have locks and entries: what they hold inside can be
    // closed in. "Key" sits on the outside; "Safe" has no entries and
    // "Crate" empty ones.
    for (const char* name : {"String", "Picture", "Coin"}) {
        EXPECT_TRUE(Kind(name).recursiveLockable) << name;
    }
    // The flag tells whether a thing can end up locked inside another, not whether it can be
    // locked itself: "Box" and "KeyLock" are both lockable and still have it unset.
    for (const char* name : {"Key", "Box", "Cabinet", "KeyLock", "Wall"}) {
        EXPECT_FALSE(Kind(name).recursiveLockable) << name;
    }
}

TEST_F(CatalogueTest, ReloadingReplacesEverythingAndOldKindsStayAlive) {
    std::shared_ptr<const ThingInfo> box = Generater2::GetThing("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Generater2::GetThing("Nothing"), nullptr);
    // Clears the lines of the first load, so the "Ghost" message found below can only come from
    // the second.
    Generater2::LogClear();
    LoadFixture("catalogue.json");
    auto again = Generater2::Master();
    EXPECT_EQ(again->dummyList, master->dummyList);
    EXPECT_EQ(again->colorHints, master->colorHints);
    EXPECT_EQ(again->things.size(), master->things.size());
    // Parents still reads the first catalogue, so this shows that the reload did not append a
    // second round of parents to it.
    EXPECT_THAT(Parents("Coin"), ElementsAre("Box", "Cabinet", "Chest"));
    // The same text logs what it logged the first time.
    EXPECT_THAT(Generater2::logstr, HasSubstr("Not Found ReEntry : Ghost\n"));

    // The new text defines no "Box", so a lookup that still found one would be reading leftovers
    // of the previous load.
    Load(CatalogueText(R"("Other": {})"));
    EXPECT_EQ(Generater2::GetThing("Box"), nullptr);
    // A kind handed out earlier still reads its own catalogue.
    EXPECT_EQ(box->name, "Box");
    EXPECT_EQ(box->rentrys->front().parent->name, "Wall");
}

// One text that must be refused. The label marks the case in a failure report, and `message` is a
// part of the expected error, not the whole of it.
struct BadCatalogue {
    const char* label;
    std::string text;
    const char* message;
};

// Derives from GeneratorTest directly, so no fixture catalogue is loaded beforehand and each test
// chooses its own.
class CatalogueErrorTest : public GeneratorTest {};

TEST_F(CatalogueErrorTest, ErrorsNameTheFaultAndLeaveNoCatalogue) {
    // The fragment ends in a comma so that a "Things" member can follow it. The case without
    // "Things" cuts off that last character, since a trailing comma would make the text malformed
    // and hide the error it is after.
    const std::string palettes = R"("Colors": ["Red"], "ColorSets": [{}], "CodeSets": [],)";
    // Some texts have several faults, and then the check that runs first decides: "no Colors" also
    // lacks the room kind, but the missing member is reported. Positions in messages count from 0,
    // so a bad second part is entry 1. The alphabet counts follow from the text: ABCDEFGHIJK has
    // 11 letters, while ABCDEF has six but "max" 1 leaves one in use. In "lockable entry", K can
    // be unlocked and B carries it, so an unknown name in B's entries is an error and not just a
    // log line.
    const std::vector<BadCatalogue> cases = {
        {"malformed", "{\"Colors\": [", "test catalogue"},
        {"root", "[]", "the root is not an object"},
        {"no Colors", R"({"ColorSets": [{}], "CodeSets": [], "Things": {}})",
         "the top-level member \"Colors\" is missing"},
        {"no CodeSets", R"({"Colors": [], "ColorSets": [{}], "Things": {}})",
         "the top-level member \"CodeSets\" is missing"},
        {"no Things", "{" + palettes.substr(0, palettes.size() - 1) + "}",
         "the top-level member \"Things\" is missing"},
        {"Colors not array",
         R"({"Colors": "Red", "ColorSets": [{}], "CodeSets": [], "Things": {}})",
         "\"Colors\" is not an array"},
        {"Things not object", "{" + palettes + R"("Things": []})", "\"Things\" is not an object"},
        {"no palette", CatalogueText("", R"("ColorSets": [],)"), "\"ColorSets\" holds no palette"},
        {"palette not object", CatalogueText("", R"("ColorSets": [{}, 5],)"),
         "\"ColorSets\" palette 1: not an object"},
        {"palette member", CatalogueText("", R"("ColorSets": [{"Wall": "White"}],)"),
         "palette 0, member \"Wall\": not an array of colour names"},
        {"Class later", CatalogueText(R"("B": {"Class": "C"}, "C": {})"),
         "kind \"B\", member \"Class\": \"C\" is not a kind defined before it"},
        {"Class self", CatalogueText(R"("B": {"Class": "B"})"), "kind \"B\", member \"Class\""},
        {"record", CatalogueText(R"("B": 3)"), "kind \"B\": the record is not an object"},
        {"part without kinds",
         CatalogueText(R"("B": {"Parts": [{"Thing": "Exit"}, {"Pos": [1, 0, 0]}]})"),
         "kind \"B\", member \"Parts\" entry 1: lists no kinds"},
        {"part with empty list", CatalogueText(R"("B": {"Parts": [{"Things": []}]})"),
         "kind \"B\", member \"Parts\" entry 0: lists no kinds"},
        {"lockable entry",
         CatalogueText(
             R"("K": {"Unlocks": ["Exit"]}, "B": {"Locks": [{"Thing": "K"}], "Entrys": [{"Things": ["Exit", "Ghost"]}]})"),
         "kind \"B\", member \"Entrys\": \"Ghost\" is not a kind"},
        {"not a boolean", CatalogueText(R"("B": {"Entrys": [{"Thing": "Exit", "Outside": 1}]})"),
         "kind \"B\", member \"Entrys\" entry 0, member \"Outside\": not a boolean"},
        {"mount", CatalogueText(R"("B": {"Locks": [{"Thing": "Exit"}]})"),
         "kind \"B\", member \"Locks\" entry 0: \"Exit\" is not a lock kind"},
        {"empty unlocks",
         CatalogueText(R"("K": {"Unlocks": []}, "B": {"Locks": [{"Thing": "K"}]})"),
         "\"K\" is not a lock kind"},
        {"grid step",
         CatalogueText(
             R"("B": {"Entrys": [{"Thing": "Exit", "Size": [1, 1, 1], "Step": [0.5, 0, 0.5]}]})"),
         "kind \"B\", member \"Entrys\" entry 0: a grid needs a positive \"Step\""},
        {"room slots", CatalogueText(R"("Room": {"Entrys": []})"),
         "kind \"Room\", member \"Entrys\""},
        {"no room", R"({"Colors": [], "ColorSets": [{}], "CodeSets": [], "Things": {"Exit": {}}})",
         "the kind \"Room\" is missing"},
        {"no exit", R"({"Colors": [], "ColorSets": [{}], "CodeSets": [], "Things": {"Room": {}}})",
         "the kind \"Exit\" is missing"},
        {"long alphabet", CatalogueText("", R"("CodeSets": [{"code": "ABCDEFGHIJK"}],)"),
         "\"CodeSets\" element 0: the alphabet has 11 glyphs in use"},
        {"short alphabet", CatalogueText("", R"("CodeSets": [{"code": "ABCDEF", "max": 1}],)"),
         "the alphabet has 1 glyphs in use"},
        {"slider without hint", CatalogueText(R"("L": {"Unlocks": ["Slider"], "SlotNum": 3})"),
         "kind \"L\", member \"Unlocks\", key \"Slider\": no slider hint kind shows exactly"},
        {"slider hint shape",
         CatalogueText(R"("H": {"SliderHints": 1, "Parts": [{"Thing": "Exit"}]})"),
         "kind \"H\", member \"TempShape\""},
        {"colour hint parts",
         CatalogueText(R"("H": {"ColorHints": 2, "Parts": [{"Thing": "Exit"}]})"),
         "kind \"H\", member \"Parts\": a colour hint needs one part per digit"},
        {"item key", CatalogueText(R"("L": {"Unlocks": ["Crowbar"]})"),
         "kind \"L\", member \"Unlocks\", key \"Crowbar\": the key is not a kind"},
        {"number digits",
         CatalogueText(R"("String": {}, "L": {"Unlocks": ["Number"], "SlotNum": 10})"),
         "a number lock needs a \"SlotNum\" of 1 to 9"},
    };
    for (const BadCatalogue& c : cases) {
        // A valid catalogue comes first, so the checks after the failed load show that it was
        // dropped and not merely never there.
        Load(CatalogueText(""));
        ASSERT_TRUE(Generater2::IsMasterLoaded());
        EXPECT_FALSE(Generater2::LoadMaster(c.text, "test catalogue")) << c.label;
        EXPECT_THAT(Generater2::LastError(), HasSubstr(c.message)) << c.label;
        // The source name passed to LoadMaster has to appear in every error, so that the reader
        // knows which text was refused.
        EXPECT_THAT(Generater2::LastError(), HasSubstr("test catalogue")) << c.label;
        EXPECT_THAT(Generater2::logstr, HasSubstr(Generater2::LastError())) << c.label;
        EXPECT_FALSE(Generater2::IsMasterLoaded()) << c.label;
        EXPECT_EQ(Generater2::GetThing("Room"), nullptr) << c.label;
        // Keeps the next case from finding its message among the lines of this one.
        Generater2::LogClear();
    }
}

TEST_F(CatalogueErrorTest, AFailedLoadInBetweenLeavesTheNextLoadWhole) {
    std::string text = gentest::ReadFixture("catalogue.json");
    Load(text);
    // Holds the first catalogue across the failed load, for comparison with the one built
    // afterwards.
    auto first = Generater2::Master();
    EXPECT_FALSE(Generater2::LoadMaster("{}", "test catalogue"));
    EXPECT_FALSE(Generater2::IsMasterLoaded());
    // This is the text that loaded before the failure. It must be built again in full, even though
    // it equals an earlier input, because the failure left no catalogue.
    Load(text);
    ASSERT_NE(Generater2::Master(), nullptr);
    EXPECT_EQ(Generater2::Master()->dummyList, first->dummyList);
    // The same text under another name is read again, for its messages.
    EXPECT_TRUE(Generater2::LoadMaster(text, "other name"));
    // The catalogue carries the name it was loaded under, so keeping the earlier one for equal
    // text would leave the wrong source here.
    EXPECT_EQ(Generater2::Master()->source, "other name");
}

TEST_F(CatalogueErrorTest, FilesLoadAndMissingFilesFail) {
    EXPECT_TRUE(Generater2::LoadMasterFile(gentest::FixturePath("catalogue.json")));
    // A successful load leaves the last error empty, so the text found after the next call belongs
    // to the missing file.
    EXPECT_EQ(Generater2::LastError(), "");
    EXPECT_FALSE(Generater2::LoadMasterFile(gentest::FixturePath("missing.json")));
    EXPECT_THAT(Generater2::LastError(), HasSubstr("missing.json"));
    // A file that cannot be read counts like a bad text: the catalogue loaded at the start of this
    // test is gone as well.
    EXPECT_FALSE(Generater2::IsMasterLoaded());
}

}  // namespace
