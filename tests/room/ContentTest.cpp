// The game's thing templates as content: every kind of the catalogue has a
// template that loads, carries what its role needs (lock inputs, the room's
// light, card texts, colliders, colourable slots) and fills its kind's size;
// every colour has a material and the picture font draws every picture glyph.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/All.h"
#include "generator/Catalogue.h"
#include "generator/Generater2.h"
#include "generator/ThingInfo.h"
#include "json/JsonPath.h"
#include "ui/tween/Tween.h"
#include "ui/tween/TweenTemplates.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;
using ThingInfo = Generater2::ThingInfo;

// Extents are authored to the millimetre; a few millimetres cover rounding.
constexpr float kTolerance = 0.004f;

// Searching backwards from position 0 can match only at the very start, so this is a prefix test
// that doesn't scan the rest of the string. An empty prefix matches any string.
bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Starts inside out, with min at 1e9 and max at -1e9, so the first point added sets both corners.
// Looking at x alone is enough to tell an empty box, because adding a point moves all three axes
// together.
struct Box {
    Vector3 min{1e9f};
    Vector3 max{-1e9f};
    bool empty() const { return min.x > max.x; }
    void Add(const Vector3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    // An empty box is passed over, as its inside-out corners would otherwise stretch this one to
    // 1e9 in every direction.
    void Add(const Box& b) {
        if (!b.empty()) {
            Add(b.min);
            Add(b.max);
        }
    }
};

class ContentTest : public testing::Test {
  protected:
    // Runs once before the first test of the suite, so all tests share one loaded catalogue. The
    // empty log sink drops the generator's messages, and a failed load reports LastError instead.
    static void SetUpTestSuite() {
        Generater2::SetLogSink([](const std::string&) {});
        ASSERT_TRUE(
            Generater2::LoadMasterFile(std::string(KESTO_ASSETS_DIR) + "/Data/masterJson.json"))
            << Generater2::LastError();
    }

    // gtest builds the fixture anew for each test, so each starts with its own engine. The tween
    // types are registered here, before a test body instantiates its first template.
    ContentTest() : engine_(Options()) { Kesto::UI::RegisterTweenTemplateTypes(); }

    // The settings file goes to the temporary directory, which keeps a test run from writing one
    // beside the assets.
    static engine::EngineOptions Options() {
        engine::EngineOptions o;
        o.assetsRoot = KESTO_ASSETS_DIR;
        o.settingsFile = std::filesystem::temp_directory_path() / "kesto-content-test-settings.db";
        return o;
    }

    // Dereferences without a check, so it may be called only once SetUpTestSuite has loaded the
    // catalogue.
    static const Generater2::Catalogue& Master() { return *Generater2::Master(); }

    // A kind without a "Shape" entry uses the template of its own name. With one, several kinds
    // can share a template.
    static std::string ShapeOf(const ThingInfo& kind) {
        return JsonPath::getString(kind.raw, "Shape", kind.name);
    }

    // The template's tree at the origin; a failure names the template.
    GameObject* Make(const std::string& shape) {
        auto t = engine::Resources::Load<engine::Template>("Prefabs/" + shape);
        if (!t) {
            // ADD_FAILURE does not end the test, so the caller goes on with a null result and has
            // to check it before use. That way one missing template does not keep the kinds after
            // it from being checked.
            ADD_FAILURE() << "no template Prefabs/" << shape;
            return nullptr;
        }
        // An exception that got out of here would end the whole test at the first broken template.
        // Caught, it becomes a failure with the template's name and the loops go on.
        try {
            return t->InstantiateOrThrow();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "Prefabs/" << shape << ": " << e.what();
            return nullptr;
        }
    }

    static bool IsShadow(const GameObject& go) {
        return go.name() == "Shadow" || go.name() == "RShadow";
    }

    // World bounds of the meshes below `go`, shadows left out.
    static Box MeshBounds(const GameObject& go) {
        Box box;
        // Returning before the children are visited leaves out everything below a shadow as well.
        if (IsShadow(go)) {
            return box;
        }
        for (auto* r : go.GetComponents<engine::MeshRenderer>()) {
            std::vector<Vector3> corners;
            for (float x : {-0.5f, 0.5f}) {
                for (float y : {-0.5f, 0.5f}) {
                    for (float z : {-0.5f, 0.5f}) {
                        // The corners are those of a mesh of unit size about its own origin: a
                        // plane lies flat in x and z, a quad stands in x and y. The loops give
                        // each corner of these flat meshes twice, which does not change the
                        // bounds.
                        if (r->mesh == engine::PrimitiveMesh::Plane) {
                            corners.emplace_back(x, 0, z);
                        } else if (r->mesh == engine::PrimitiveMesh::Quad) {
                            corners.emplace_back(x, y, 0);
                        } else if (r->mesh != engine::PrimitiveMesh::None) {
                            // Any other mesh counts as a full unit cube, whatever its real form,
                            // so these are the bounds of boxes and not of the exact surface. A
                            // renderer with no mesh adds nothing.
                            corners.emplace_back(x, y, z);
                        }
                    }
                }
            }
            // This matrix already holds the placement of all parents, so the children's boxes
            // below can be merged as they are. The 1 as fourth component makes the translation
            // count.
            const engine::Matrix4x4& m = go.transform().localToWorldMatrix();
            for (const Vector3& c : corners) {
                box.Add(Vector3(m * glm::vec4(c, 1)));
            }
        }
        for (engine::Transform* child : go.transform().children()) {
            box.Add(MeshBounds(child->gameObject()));
        }
        return box;
    }

    // The box a kind fills: origin at the centre of its bottom rear edge;
    // doors extend from their hinge, hangings raised by their height hang
    // down from their top edge.
    static Box Expected(const ThingInfo& kind) {
        const Vector3 s = kind.size;
        Box b;
        b.min = {-s.x / 2, 0, 0};
        b.max = {s.x / 2, s.y, s.z};
        // The sign of the turn tells which side the hinge is on. A door 0.4 wide spans x from 0 to
        // 0.4 when it turns by a negative angle and from -0.4 to 0 by a positive one. Pieces that
        // do not turn about y keep the centred -0.2 to 0.2.
        if (kind.openable && kind.openable->rotation.y < 0) {
            b.min.x = 0;
            b.max.x = s.x;
        } else if (kind.openable && kind.openable->rotation.y > 0) {
            b.min.x = -s.x;
            b.max.x = 0;
        }
        // A thing 0.3 high with an offset of 0.3 or more spans y from -0.3 to 0. With a smaller
        // offset it stands on its origin and spans 0 to 0.3.
        if (kind.offset.y >= s.y) {
            b.min.y = -s.y;
            b.max.y = 0;
        }
        return b;
    }

    // Returns every match and not just the first, so that a caller can tell a doubled child from a
    // single one.
    static std::vector<GameObject*> Named(GameObject* root, const std::string& name) {
        std::vector<GameObject*> out;
        for (auto* t : root->GetComponentsInChildren<engine::Transform>(true)) {
            if (t->gameObject().name() == name) {
                out.push_back(&t->gameObject());
            }
        }
        return out;
    }

    // Kinds whose instances take a colour: from a palette, as a lock, as a
    // lock's key or card, as a moving piece of a coloured body, or as a dot
    // that shows a colour code.
    static std::set<std::string> ColouredKinds() {
        // The keys of the palettes are the types they serve. A kind's colour type matters below
        // only if at least one palette has it.
        std::set<std::string> paletteTypes;
        for (const JsonNode& set : Master().colorSets) {
            for (const auto& [type, colours] : set->asObject()) {
                paletteTypes.insert(type);
            }
        }
        std::set<std::string> coloured;
        for (const auto& [name, kind] : Master().things) {
            // Both are needed: the kind's own data has to state a ColorType, and a palette has to
            // serve that type.
            if (kind.raw->asObject().hasKey("ColorType") && paletteTypes.count(kind.colorType)) {
                coloured.insert(name);
            }
            if (kind.unlocks) {
                coloured.insert(name);
                // A lock passes its colour on to what opens it. Entries that are not kinds of the
                // catalogue are skipped, since they have no template to check.
                for (const std::string& key : *kind.unlocks) {
                    if (Master().Find(key)) {
                        coloured.insert(key);
                    }
                }
            }
        }
        // at() throws when a set is missing from the catalogue, so a renamed set fails the test
        // instead of quietly shrinking the result.
        for (const char* set : {"Cards", "HintCards", "Keys", "Marks"}) {
            for (const JsonNode& n : Master().thingSets.at(set)) {
                coloured.insert(n->asString());
            }
        }
        // The loop may meet a part before the body that colours it. Each pass carries colour at
        // least one level down, so two passes reach the parts of a coloured body's parts in
        // whatever order the kinds come.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& [name, kind] : Master().things) {
                // A kind with colour hints passes colour to its "ColorDot" parts alone, even if it
                // is coloured itself. A coloured kind without hints passes it to all its parts.
                const bool hint = kind.colorHints() > 0;
                if ((!coloured.count(name) && !hint) || !kind.parts) {
                    continue;
                }
                for (const ThingInfo::Entry& part : *kind.parts) {
                    for (const std::string& p : part.things.value_or(std::vector<std::string>{})) {
                        if (!hint || p == "ColorDot") {
                            coloured.insert(p);
                        }
                    }
                }
            }
        }
        // Slider marks show positions, not colours.
        coloured.erase("SliderMark");
        return coloured;
    }

    // Lives as long as the test. Make hands out plain pointers that the tests use but do not
    // delete.
    engine::Engine engine_;
};

// Measures the meshes of each kind's template, adds the parts that sit on it and compares the
// result with the box that Expected works out from the catalogue's size.
TEST_F(ContentTest, EveryKindHasATemplateThatFillsItsSize) {
    for (const auto& [name, kind] : Master().things) {
        SCOPED_TRACE(name);
        GameObject* go = Make(ShapeOf(kind));
        // The room's template has to load like the others, but its extents are not compared with a
        // size.
        if (!go || name == "Room") {
            continue;
        }
        Box box = MeshBounds(*go);
        // Stops the test here, because an inside-out box would only yield meaningless differences
        // of about 1e9 below.
        ASSERT_FALSE(box.empty());
        // A body and its fixed parts fill the size together.
        for (const ThingInfo::Entry& part : kind.parts.value_or(std::vector<ThingInfo::Entry>{})) {
            // Where a part may be one of several things, the first stands for all of them.
            const ThingInfo* pk = part.things ? Master().Find(part.things->front()) : nullptr;
            // A part with a rotation or scale of its own is left out, since the lines below merely
            // shift its box.
            if (!pk || part.rot != Vector3(0) || part.scl != Vector3(0)) {
                continue;
            }
            if (GameObject* p = Make(ShapeOf(*pk))) {
                Box pb = MeshBounds(*p);
                // The part was built by itself at the origin, so its corners have to be moved to
                // its place on the body before they are merged.
                box.Add(pb.min + part.pos);
                box.Add(pb.max + part.pos);
            }
        }
        const Box want = Expected(kind);
        if (name == "Wall") {
            // The slab stands behind the face that things stand on.
            EXPECT_NEAR(box.max.z, 0, kTolerance);
            // For a wall the width and height count, not where the slab lies along x and y. Its
            // thickness is not compared.
            EXPECT_NEAR(box.max.x - box.min.x, kind.size.x, kTolerance);
            EXPECT_NEAR(box.max.y - box.min.y, kind.size.y, kTolerance);
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(box.min[i], want.min[i], kTolerance) << "axis " << i;
            EXPECT_NEAR(box.max[i], want.max[i], kTolerance) << "axis " << i;
        }
    }
}

// Touch and colour are checked on the same instance. The colour check works both ways: a coloured
// kind without a slot fails, and so does a slot on a kind that takes no colour.
TEST_F(ContentTest, TouchableThingsHaveCollidersAndColouredOnesHaveColourSlots) {
    const std::set<std::string> coloured = ColouredKinds();
    // Parts that a touch passes through to the thing that holds them.
    const std::set<std::string> untouched = {"Room", "Wall", "SliderMark", "ColorDot"};
    for (const auto& [name, kind] : Master().things) {
        SCOPED_TRACE(name);
        GameObject* go = Make(ShapeOf(kind));
        if (!go) {
            continue;
        }
        if (!untouched.count(name)) {
            EXPECT_FALSE(go->GetComponentsInChildren<engine::BoxCollider>(true).empty());
        }
        int slots = 0;
        for (auto* r : go->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            for (const auto& m : r->materials) {
                // The next line reads the material's name, so a null entry has to end the test
                // first.
                ASSERT_TRUE(m);
                // Compares the start of the name only, so slots named "DefaultMaterial" with
                // something after it count too.
                slots += StartsWith(m->name(), "DefaultMaterial") ? 1 : 0;
            }
        }
        EXPECT_EQ(slots > 0, coloured.count(name) > 0) << slots << " colour slots";
    }
}

TEST_F(ContentTest, RoomHasItsLightAndShadowsAreDirectChildren) {
    GameObject* room = Make("Room");
    ASSERT_TRUE(room);
    engine::Transform* light = room->transform().Find("Light");
    ASSERT_TRUE(light);
    EXPECT_EQ(light->parent(), &room->transform());
    EXPECT_TRUE(light->gameObject().GetComponent<engine::Light>());

    // Only direct children are hidden and shown with their thing.
    for (const auto& [name, kind] : Master().things) {
        GameObject* go = Make(ShapeOf(kind));
        // If the template failed to load, Make has already reported it, and the empty list skips
        // the loop so that `go` is not used while null.
        for (auto* t : go ? go->GetComponentsInChildren<engine::Transform>(true)
                          : std::vector<engine::Transform*>{}) {
            if (IsShadow(t->gameObject())) {
                EXPECT_EQ(t->parent(), &go->transform()) << name;
            }
        }
    }
}

// The first entry of a lock's `unlocks` decides which inputs are looked for. A lock that fits none
// of the prefixes still needs its unlock tween.
TEST_F(ContentTest, LocksHaveTheInputsOfTheirMechanismAndAnUnlockTween) {
    int locks = 0;
    for (const auto& [name, kind] : Master().things) {
        if (!kind.unlocks) {
            continue;
        }
        SCOPED_TRACE(name);
        ++locks;
        GameObject* go = Make(ShapeOf(kind));
        ASSERT_TRUE(go);
        // Relies on a lock listing at least one thing that opens it, as front() must not be called
        // on an empty list.
        const std::string first = kind.unlocks->front();
        const int n = JsonPath::getInt(kind.raw, "SlotNum", 0);
        // Fails on a missing child and on a doubled one alike. With several it still returns the
        // first, so the checks that follow can report more; with none it returns null.
        auto one = [&](const std::string& child) -> GameObject* {
            std::vector<GameObject*> found = Named(go, child);
            EXPECT_EQ(found.size(), 1u) << child;
            return found.empty() ? nullptr : found.front();
        };
        // Accepts null, so the result of `one` can be passed straight in and a missing child
        // simply counts as not touchable.
        auto touchable = [&](GameObject* g) {
            return g && g->GetComponent<engine::BoxCollider>() != nullptr;
        };
        if (StartsWith(first, "Number") || StartsWith(first, "Code") ||
            StartsWith(first, "Color")) {
            // Without slots the loop below would check nothing and pass, so a missing SlotNum,
            // read as 0, fails here.
            ASSERT_GT(n, 0);
            for (int i = 0; i < n; ++i) {
                GameObject* display = one("_code" + std::to_string(i));
                if (StartsWith(first, "Color")) {
                    EXPECT_TRUE(display && display->GetComponent<engine::Image>()) << i;
                } else {
                    EXPECT_TRUE(display && display->GetComponent<engine::Text>()) << i;
                }
                EXPECT_TRUE(touchable(one("_button" + std::to_string(i)))) << i;
            }
            // Catches a template with more displays than the lock has slots: for a SlotNum of 3,
            // _code0 to _code2 must exist and _code3 must not.
            EXPECT_TRUE(Named(go, "_code" + std::to_string(n)).empty());
        } else if (StartsWith(first, "Slider")) {
            for (int i = 0; i < n; ++i) {
                GameObject* knob = one("_slider" + std::to_string(i));
                GameObject* frame = one("_frame" + std::to_string(i));
                EXPECT_TRUE(touchable(frame)) << i;
                // The knob moves in its parent by +-0.03 and must not take
                // the touch from its track.
                EXPECT_TRUE(knob && !knob->GetComponentInChildren<engine::Collider>(true)) << i;
                // Compared without tolerance, so the scales of the knob and its parents have to
                // multiply to exactly 1.
                EXPECT_TRUE(knob && knob->transform().lossyScale() == Vector3(1)) << i;
            }
        } else if (StartsWith(first, "Mark")) {
            for (int i = 0; i < n; ++i) {
                EXPECT_TRUE(touchable(one("_button" + std::to_string(i)))) << i;
            }
            // Each mark that opens the lock names a further template under "Slot", and that one
            // has to load as well.
            for (const std::string& key : *kind.unlocks) {
                const ThingInfo* mark = Master().Find(key);
                ASSERT_TRUE(mark) << key;
                EXPECT_TRUE(Make(JsonPath::getString(mark->raw, "Slot", "")));
            }
        }
        bool unlock = false;
        // One match is enough. The tween has to be disabled in a fresh instance; one that is
        // already enabled does not count.
        for (auto* t : go->GetComponentsInChildren<Kesto::UI::Tween>(true)) {
            unlock |= t->label == "Unlock" && !t->enabled();
        }
        EXPECT_TRUE(unlock) << "a stopped tween labelled Unlock";
    }
    // A lower bound, so the test can't pass because the loop found few locks or none.
    EXPECT_GE(locks, 13);
}

// An open door stays within the width of what it hangs in, so it never
// swings into the furniture standing beside it.
TEST_F(ContentTest, OpenDoorsKeepWithinTheirBodysWidth) {
    int doors = 0;
    for (const auto& [name, kind] : Master().things) {
        for (const ThingInfo::Entry& part : kind.parts.value_or(std::vector<ThingInfo::Entry>{})) {
            const ThingInfo* door = part.things ? Master().Find(part.things->front()) : nullptr;
            // Pieces that do not turn about y, such as drawers and lids, are not looked at here.
            if (!door || !door->openable || door->openable->rotation.y == 0) {
                continue;
            }
            GameObject* made = Make(ShapeOf(*door));
            if (!made) {
                continue;
            }
            SCOPED_TRACE(name + "/" + door->name);
            const Box closed = MeshBounds(*made);
            const engine::Quaternion turn = engine::Math::Euler(door->openable->rotation);
            Box open;
            // The three low bits of i pick min or max for x, y and z, which gives all eight
            // corners. For i = 5, binary 101, that is max x, min y and max z. All are needed
            // because after a turn the old min and max corners need not be the outermost.
            for (int i = 0; i < 8; ++i) {
                const Vector3 corner((i & 1) ? closed.max.x : closed.min.x,
                                     (i & 2) ? closed.max.y : closed.min.y,
                                     (i & 4) ? closed.max.z : closed.min.z);
                // The door's origin is its hinge, so the corner is turned first and then moved by
                // the open position and the part's place. Moving first would swing the door about
                // the body's origin.
                open.Add(part.pos + door->openable->position + turn * corner);
            }
            // Leaves 12 mm on each side: on a body 0.8 wide an open door may reach from -0.412 to
            // 0.412.
            EXPECT_GE(open.min.x, -kind.size.x / 2 - 0.012f);
            EXPECT_LE(open.max.x, kind.size.x / 2 + 0.012f);
            ++doors;
        }
    }
    EXPECT_GE(doors, 8);
}

// A lock mounted on a drawer or door lies on that piece's front, clear of
// its handle, whichever lock kind the mount takes; lids carry theirs below,
// on the body's front, like a hasp.
TEST_F(ContentTest, LocksSitOnTheFrontOfThePieceTheyClose) {
    int checked = 0;
    for (const auto& [name, kind] : Master().things) {
        // Pieces that turn about x are the lids, which are left out because their locks lie
        // outside their own outline.
        if (!kind.locks || !kind.openable || kind.openable->rotation.x != 0) {
            continue;
        }
        GameObject* piece = Make(ShapeOf(kind));
        if (!piece) {
            continue;
        }
        const Box body = MeshBounds(*piece);
        std::vector<Box> handles;
        // Handles are recognised by these three object names alone. A grip named otherwise would
        // not be kept clear of locks.
        for (const char* h : {"Handle", "Knob", "Lever"}) {
            for (GameObject* go : Named(piece, h)) {
                handles.push_back(MeshBounds(*go));
            }
        }
        for (const ThingInfo::Entry& mount : *kind.locks) {
            for (const std::string& lockName : mount.things.value_or(std::vector<std::string>{})) {
                const ThingInfo* lock = Master().Find(lockName);
                GameObject* made = lock ? Make(ShapeOf(*lock)) : nullptr;
                if (!made) {
                    continue;
                }
                SCOPED_TRACE(name + " with " + lockName);
                Box b = MeshBounds(*made);
                // The lock was built at the origin. Its place on the piece is the mount's position
                // plus the offset of the lock's own kind, so both corners move by that sum.
                b.min += mount.pos + lock->offset;
                b.max += mount.pos + lock->offset;
                EXPECT_GE(b.min.x, body.min.x - kTolerance);
                EXPECT_LE(b.max.x, body.max.x + kTolerance);
                EXPECT_GE(b.min.y, body.min.y - kTolerance);
                EXPECT_LE(b.max.y, body.max.y + kTolerance);
                // Against the front, not floating before it or sunk in it.
                EXPECT_NEAR(b.min.z, body.max.z, 0.012f);
                for (const Box& h : handles) {
                    // Two boxes are clear of each other if they are separate in x or in y; depth
                    // is not considered. Overlaps up to the tolerance pass: a lock that ends at x
                    // = 0.103 counts as beside a handle that starts at 0.100.
                    const bool apart =
                        b.max.x <= h.min.x + kTolerance || h.max.x <= b.min.x + kTolerance ||
                        b.max.y <= h.min.y + kTolerance || h.max.y <= b.min.y + kTolerance;
                    EXPECT_TRUE(apart) << "covers the handle";
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 40);
}

TEST_F(ContentTest, CardsHaveATextReadableWhenFocused) {
    for (const char* shape : {"String", "Picture"}) {
        SCOPED_TRACE(shape);
        GameObject* go = Make(shape);
        ASSERT_TRUE(go);
        auto* text = go->GetComponentInChildren<engine::Text>();
        ASSERT_TRUE(text);
        EXPECT_FALSE(text->raycastTarget);
        // A glyph a fifth of the card's depth or more.
        const float glyph = static_cast<float>(text->fontSize) * text->transform().lossyScale().y;
        // Font size times world scale gives the height of a glyph in the room. Size 40 at a scale
        // of 0.0005 makes 0.02, just a fifth of a card 0.1 deep.
        EXPECT_GE(glyph, 0.2f * Master().Find(shape)->size.z);
        if (std::string(shape) == "Picture") {
            ASSERT_TRUE(text->font);
            EXPECT_EQ(text->font->path(), "Fonts/markfont");
        }
    }
    // Slider hints show positions 1 to 4 with their own templates.
    const ThingInfo* card = Master().Find("SliderCard");
    const std::string temp = JsonPath::getString(card->raw, "TempShape", "");
    for (char digit = '1'; digit <= '4'; ++digit) {
        std::string shape = temp;
        // Puts the digit in place of the single '*'. Without a '*' in the name, find returns npos
        // and replace throws, which fails the test.
        shape.replace(shape.find('*'), 1, 1, digit);
        EXPECT_TRUE(Make(shape)) << shape;
    }
}

// The item view turns its anchor and not the item, a slot and the gem view
// turn the item itself: "Center" (with "FrameOffset" in a slot) has to bring
// the middle of the item onto the anchor in the views that item reaches.
TEST_F(ContentTest, CollectiblesShowTheirMiddleWhereTheyAreViewed) {
    // Works from catalogue numbers alone, with the middle of the box from Expected, and builds no
    // template.
    int items = 0;
    for (const auto& [name, kind] : Master().things) {
        if (!kind.getable) {
            continue;
        }
        SCOPED_TRACE(name);
        ++items;
        const ThingInfo::Getable& g = *kind.getable;
        const Box box = Expected(kind);
        const Vector3 mid = (box.min + box.max) * 0.5f;
        const Vector3 turned = engine::Math::Euler(g.rotation) * mid;
        // A gem is checked only with its rotation applied, then the loop moves on: the item view
        // and slot checks are not for it.
        if (JsonPath::getBool(g.raw, "IsGem", false)) {
            EXPECT_LT(glm::length((g.center + turned) * g.scale), 0.005f);
            continue;
        }
        // The item view uses "ZoomScale" if the item has one and its normal scale otherwise.
        const float zoom = JsonPath::getFloat(g.raw, "ZoomScale", g.scale);
        EXPECT_LT(glm::length((g.center + mid) * zoom), 0.005f) << "item view";
        // Slots work at 175 times the item's scale, hence the wider tolerance of 1. Take a middle
        // of (0, 0.05, 0), a center of (0, -0.05, 0) and scale 1. The item view sums to zero, but
        // a quarter turn about x takes the middle to (0, 0, 0.05), which leaves (0, -8.75, 8.75)
        // for "FrameOffset" to cancel.
        const float s = g.scale * 175;
        const Vector3 offset = JsonPath::getVector3(g.raw, "FrameOffset", Vector3{0});
        EXPECT_LT(glm::length(g.center * s + offset + turned * s), 1.0f) << "slot";
    }
    EXPECT_GT(items, 0);
}

// A thing's view looks down onto the surfaces where things lie in the open:
// from level with or below one, its front edge hides whatever lies flat on it.
TEST_F(ContentTest, ViewsLookDownOntoOpenSurfaces) {
    constexpr float kAbove = 0.1f;
    int surfaces = 0;
    for (const auto& [name, kind] : Master().things) {
        if (!kind.focus || !kind.entrys) {
            continue;
        }
        // The eye's height is that of the point looked at plus the view's height above it. With
        // 0.5 and 0.4 the eye is at 0.9, which is enough for a surface at 0.75 but not for one at
        // 0.85.
        const float eye = kind.focus->center.y + kind.focus->height;
        for (const ThingInfo::Entry& e : *kind.entrys) {
            // Slots not marked as outside are passed over, as things in them do not lie in the
            // open.
            if (e.outside) {
                ++surfaces;
                EXPECT_GT(eye, e.pos.y + kAbove) << name << ": surface at " << e.pos.y;
            }
        }
    }
    EXPECT_GT(surfaces, 0);
}

// Collects the names from the plain colour list and from all palettes. The set drops repeats, so
// each material is loaded once.
TEST_F(ContentTest, EveryColourHasAMaterial) {
    std::set<std::string> names;
    for (const JsonNode& c : Master().colors) {
        names.insert(c->asString());
    }
    for (const JsonNode& set : Master().colorSets) {
        for (const auto& [type, colours] : set->asObject()) {
            for (const JsonNode& c : colours->asArray()) {
                names.insert(c->asString());
            }
        }
    }
    EXPECT_GE(names.size(), 30u);
    for (const std::string& name : names) {
        auto m = engine::Resources::Load<engine::Material>("Materials/" + name + "Material");
        ASSERT_TRUE(m) << name;
        // A material with the slot prefix in its name would be taken for a colour slot by the test
        // of the templates above.
        EXPECT_FALSE(StartsWith(m->name(), "DefaultMaterial"));
        EXPECT_EQ(m->color().a, 1.0f) << name;
    }
}

// The character codes a TrueType font maps (its Windows Unicode cmap).
std::set<uint32_t> MappedCodes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // If the file can't be read this stays empty. Every read below then gives 0, and the function
    // returns an empty set.
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    // TrueType stores numbers with the high byte first: the bytes 01 02 make 258. A read past the
    // end gives 0 instead of touching memory outside the buffer.
    auto u16 = [&](size_t at) -> uint32_t {
        return at + 2 <= b.size() ? static_cast<uint32_t>(b[at] << 8 | b[at + 1]) : 0;
    };
    auto u32 = [&](size_t at) -> uint32_t { return u16(at) << 16 | u16(at + 2); };
    std::set<uint32_t> codes;
    size_t cmap = 0;
    // The table count is at offset 4, and the 16-byte table records follow the 12-byte header.
    // Each holds its tag first and the table's offset 8 bytes in.
    for (uint32_t i = 0, n = u16(4); i < n; ++i) {
        const size_t rec = 12 + 16 * i;
        if (rec + 16 <= b.size() && std::string(b.begin() + rec, b.begin() + rec + 4) == "cmap") {
            cmap = u32(rec + 8);
        }
    }
    // With no cmap table found the count is 0 and the loop is skipped. The encoding records are 8
    // bytes each, from offset 4 of the table, and their offsets count from the start of the cmap.
    for (uint32_t i = 0, n = cmap ? u16(cmap + 2) : 0; i < n; ++i) {
        const size_t rec = cmap + 4 + 8 * i;
        const size_t sub = cmap + u32(rec + 4);
        // Accepts platform 3 with encoding 1, which is Windows Unicode, in subtable format 4. The
        // offsets read below hold for that format alone.
        if (u16(rec) != 3 || u16(rec + 2) != 1 || u16(sub) != 4) {
            continue;
        }
        // The field holds twice the number of segments, hence the division.
        const uint32_t segs = u16(sub + 6) / 2;
        for (uint32_t s = 0; s < segs; ++s) {
            const uint32_t end = u16(sub + 14 + 2 * s);
            // The start codes follow the end codes and two bytes of padding. With 3 segments the
            // end codes begin at 14 and the start codes at 22.
            const uint32_t start = u16(sub + 16 + 2 * segs + 2 * s);
            // 0xFFFF closes the segment list and is no character. As c has 32 bits, counting past
            // an end of 0xFFFF does not wrap round to 0.
            for (uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
                codes.insert(c);
            }
        }
    }
    return codes;
}

// Goes from the font asset to its first face file and reads the character codes from that file
// directly, then looks up the glyphs of the picture code set among them.
TEST_F(ContentTest, ThePictureFontDrawsEveryPictureGlyph) {
    auto font = engine::Resources::Load<engine::Font>("Fonts/markfont");
    ASSERT_TRUE(font);
    ASSERT_FALSE(font->faces.empty());
    const std::filesystem::path face = std::filesystem::path(KESTO_ASSETS_DIR) / font->faces[0];
    ASSERT_TRUE(std::filesystem::exists(face)) << face;
    const std::set<uint32_t> codes = MappedCodes(face);
    int pict = 0;
    for (const auto& set : Master().codeSetInfo) {
        if (set.font != "Pict") {
            continue;
        }
        ++pict;
        for (const std::string& glyph : set.glyphs) {
            // The lookup below uses one byte as the character code, so a glyph of several bytes,
            // as in UTF-8, would be checked wrongly.
            ASSERT_EQ(glyph.size(), 1u);
            // The cast keeps a byte above 127 from turning into a huge code where char is signed.
            EXPECT_TRUE(codes.count(static_cast<unsigned char>(glyph[0]))) << glyph;
        }
    }
    // Exactly one code set has to use this font. With none, the loop would have checked no glyph
    // at all.
    EXPECT_EQ(pict, 1);
}

}  // namespace
