// The room builder on hand-made and generated rooms.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "TestRooms.h"
#include "generator/Generater2.h"
#include "json/JsonPath.h"
#include "json/JsonReader.h"
#include "room/SceneDump.h"

namespace room_test {
namespace {

using engine::Vector3;
using Kesto::Util::JsonPath;

// Builds rooms from JSON records and checks the objects that come out: their components, the links
// between things and locks, placement, light, colours and texts. Most tests call the fixture's
// Build() and then fetch objects by name with Thing(), while the others use a RoomScript directly,
// to supply a parent of their own or a generated room. Many expected numbers follow from the
// shared record kDeskRoom, so a change to that record has to be matched here. The last test reads
// the same room back through DumpScene().
class BuilderTest : public RoomTest {};

// Rounds each axis to three decimals so that float error does not fail an exact comparison:
// -0.5400001 becomes -0.54. Both sides have to pass through it.
Vector3 Near(Vector3 v) {
    return {std::round(v.x * 1000) / 1000, std::round(v.y * 1000) / 1000,
            std::round(v.z * 1000) / 1000};
}

TEST_F(BuilderTest, BuildsEveryRecordWithTheComponentsOfItsKind) {
    UidTable table = Build(kDeskRoom);
    // Things without a uid, such as the desk, get no entry. It is an ASSERT because entries are
    // read right after.
    ASSERT_EQ(table.size(), 5u);  // room, dial lock, key, padlock, books
    EXPECT_EQ(table[0]->gameObject().name(), "Room");
    EXPECT_EQ(table[3]->gameObject().name(), "KeyBrass0");

    ThingScript* desk = Thing("Desk");
    ThingScript* drawer = Thing("DrawerA");
    ThingScript* lockThing = Thing("DialLock");
    ASSERT_TRUE(desk && drawer && lockThing);
    EXPECT_NE(desk->focus, nullptr);
    // The link runs both ways: the component points back at the thing that holds it, as the
    // openable does further down.
    EXPECT_EQ(desk->focus->thing, desk);
    EXPECT_FLOAT_EQ(desk->focus->FocusLength, 1.1f);
    EXPECT_TRUE(desk->outside);
    EXPECT_FALSE(desk->isParts);
    EXPECT_TRUE(drawer->isParts);
    ASSERT_NE(drawer->openable, nullptr);
    EXPECT_EQ(drawer->openable->thing, drawer);

    // The mounted lock keeps its parent's drawer shut.
    LockScript* lock = lockThing->locks;
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->Type, LockScript::LockType::Number);
    EXPECT_EQ(lock->CodeSet, "0123456789");  // whatever the record says
    EXPECT_EQ(lock->Uid, 2);
    // Lock and openable also know each other: the lock's target is the drawer's openable, and that
    // openable lists the lock.
    EXPECT_EQ(lock->target.get(), drawer->openable);
    ASSERT_EQ(drawer->openable->Locks.size(), 1u);
    EXPECT_EQ(drawer->openable->Locks[0], lock);
    // Three dials, each starting on the first character of the set.
    EXPECT_EQ(lock->codeText.size(), 3u);
    EXPECT_EQ(lock->codeText[0]->text, "0");

    // Entries are the drawer's contents; the key knows its owner.
    ThingScript* key = Thing("KeyBrass0");
    // Ownership is recorded on the openable, not on the drawer's ThingScript: dependency lists the
    // contents and owner points back.
    ASSERT_EQ(drawer->openable->dependency.size(), 2u);
    EXPECT_EQ(key->owner.get(), drawer->openable);
    EXPECT_NE(key->getable, nullptr);
    // Things on the outside of a parent are not its contents.
    EXPECT_EQ(Thing("Mug")->owner.get(), nullptr);

    // "Under" leaves the piece's contents in the body when it swings.
    EXPECT_EQ(Thing("Hourglass")->transform().parent(), &Thing("Chest")->transform());
    EXPECT_EQ(Thing("Vase")->transform().parent(), &Thing("Cabinet")->transform());
}

TEST_F(BuilderTest, PlacementLightingColoursAndTexts) {
    UidTable table = Build(kDeskRoom);
    ThingScript* wall = Thing("WallNorth");
    EXPECT_EQ(Near(wall->transform().position()), Near(Vector3(0, 0, 2.5f)));
    // Angles are worked out from the stored rotation, hence a tolerance instead of an exact match.
    EXPECT_NEAR(wall->transform().eulerAngles().y, 180, 0.01);
    // This is a world position, so it includes the offsets of the parents above the drawer as well
    // as its own.
    EXPECT_EQ(Near(Thing("DrawerA")->transform().position()), Near(Vector3(-0.54f, 0.06f, -2.44f)));

    // Ambient and the room light come from the root record.
    const auto& rs = engine->renderSettings;
    // The one ambient value goes into the colour's channels, alpha included, and into the
    // reflections, while ambientIntensity stays at 1.
    EXPECT_FLOAT_EQ(rs.ambientLight.r, 0.6f);
    EXPECT_FLOAT_EQ(rs.ambientLight.a, 0.6f);
    EXPECT_FLOAT_EQ(rs.reflectionIntensity, 0.6f);
    EXPECT_FLOAT_EQ(rs.ambientIntensity, 1);
    auto* light = table[0]->transform().Find("Light")->gameObject().GetComponent<engine::Light>();
    EXPECT_FLOAT_EQ(light->intensity, 0.4f);

    // A colour reaches one level down: the drawer takes the desk's, the key
    // in it keeps its template's.
    auto colourOf = [](ThingScript* t) {
        // Passing true also searches inactive objects. The key needs that, since a closed drawer
        // deactivates its contents.
        auto* r = t->gameObject().GetComponentInChildren<engine::Renderer>(true);
        return r->material() != nullptr ? r->material()->name() : std::string("none");
    };
    EXPECT_EQ(colourOf(Thing("Desk")), "WalnutMaterial");
    EXPECT_EQ(colourOf(Thing("DrawerA")), "WalnutMaterial");
    EXPECT_EQ(colourOf(Thing("KeyBrass0")), "DefaultMaterial");

    // The card shows its text, dark on the light drawer of the fixture.
    auto* text = Thing("Card")->gameObject().GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "4711");
}

TEST_F(BuilderTest, RecordEdgeCases) {
    // Empty scale list, absent lighting, an unknown template and colour, a code lock taking its set
    // from the record.
    Build(R"({"Thing": "Room", "Uid": 0, "Parts": [
      {"Thing": "Wall", "Name": "W", "Scl": [], "Color": "Black", "Entrys": [
        {"Thing": "Desk", "Name": "Missing", "Shape": "NoSuchShape"},
        {"Thing": "Mug", "Name": "Odd", "Color": "NoSuchColour"},
        {"Thing": "CodeLock3", "Name": "Glyphs", "CodeType": "Code3", "CodeSet": "XYZ",
         "UnlockCode": "ZYX"},
        {"Thing": "CodeLock3", "Name": "NoSet", "CodeType": "Code3", "UnlockCode": "AAA"},
        {"Thing": "Padlock", "Name": "Plain", "CodeType": "Item", "UnlockCode": "K"}]}]})");
    // An empty list is not the same as no list: it gives a scale of zero, not one.
    EXPECT_EQ(Thing("W")->transform().localScale(), Vector3(0, 0, 0));
    // With no lighting in the root record the ambient falls back to 0.5.
    EXPECT_FLOAT_EQ(engine->renderSettings.ambientLight.r, 0.5f);
    // A record with an unknown shape is logged and yields no object, yet the records after it are
    // still built.
    EXPECT_EQ(Thing("Missing"), nullptr);
    EXPECT_TRUE(log.Contains("Not found thing : NoSuchShape:Desk"));
    EXPECT_TRUE(log.Contains("Unknown Color:NoSuchColour"));
    EXPECT_EQ(Thing("Glyphs")->locks->Type, LockScript::LockType::Code);
    EXPECT_EQ(Thing("Glyphs")->locks->CodeSet, "XYZ");
    // The middle dial shows X, the first character of the set, and not Y from the unlock code
    // "ZYX".
    EXPECT_EQ(Thing("Glyphs")->locks->codeText[1]->text, "X");
    // A code lock without a set in its record keeps an empty one; there is no default like the
    // digits of a number lock.
    EXPECT_EQ(Thing("NoSet")->locks->CodeSet, "");
    EXPECT_EQ(Thing("Plain")->locks->Type, LockScript::LockType::KeyItem);
    EXPECT_EQ(Thing("Plain")->locks->target.get(), nullptr);  // a wall does not open
}

// Text is white on a grey of up to 0.5 and black above it; the cases 0.5 and 0.51 pin the
// boundary.
TEST_F(BuilderTest, TextColourFollowsTheParentsLastMaterial) {
    struct Case {
        float shade;
        engine::Color expected;
    } cases[] = {{0.5f, {1, 1, 1, 1}}, {0.51f, {0, 0, 0, 1}}, {0.1f, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        engine::GameObject* parent = engine::GameObject::Create("Board");
        auto* r = parent->AddComponent<engine::MeshRenderer>();
        // The first material is white in every case. If the builder read it instead of the last
        // one, the text would come out black even for 0.5 and 0.1.
        r->materials = {
            std::make_shared<engine::Material>("A", engine::Color{1, 1, 1, 1}),
            std::make_shared<engine::Material>("B", engine::Color{c.shade, c.shade, c.shade, 1})};
        RoomScript builder;
        UidTable table;
        auto dic = Kesto::Util::ParseJson(R"({"Thing": "String", "String": "x"})", "card");
        ThingScript* card = builder.CreateTing(parent, nullptr, dic, false, table);
        ASSERT_NE(card, nullptr);
        auto* text = card->gameObject().GetComponentInChildren<engine::Text>();
        // Both possible colours are greys, so the red channel is enough to tell them apart.
        EXPECT_EQ(text->color.r, c.expected.r) << c.shade;
    }
}

TEST_F(BuilderTest, GeneratedRoomsBuildWhole) {
    // Every record of a generated room becomes an object, and every uid an
    // entry of the table.
    for (int level : {1, 30, 100}) {
        auto room = Generater2::MakeRoomDictionary(level, 5);
        ASSERT_NE(room, nullptr);
        engine->Clear();
        RoomScript builder;
        UidTable table = builder.CreateRoom(room);
        const int uids = static_cast<int>(JsonPath::getList(room, "LockKeys")->asArray().size());
        EXPECT_EQ(static_cast<int>(table.size()), uids) << level;
        int records = 0;
        std::function<void(const Kesto::Util::JsonNode&)> count = [&](const auto& r) {
            ++records;
            for (const char* key : {"Parts", "Entrys", "Locks"}) {
                if (auto list = JsonPath::getList(r, key)) {
                    for (const auto& c : list->asArray()) {
                        count(c);
                    }
                }
            }
        };
        count(room);
        // Item views are things without a record of their own.
        const auto things = engine::FindObjectsOfType<ThingScript>(true);
        EXPECT_EQ(std::count_if(things.begin(), things.end(),
                                [](const ThingScript* t) { return t->raw != nullptr; }),
                  records)
            << level;
        EXPECT_FALSE(log.Contains("Not found thing")) << level;
        EXPECT_EQ(RoomScript::UnbuiltThings(room, table), "") << level;
    }
}

TEST(BuilderCatalogueTest, ACatalogueThatDoesNotParseSaysWhyInTheErrorLog) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("broken-catalogue-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Data");
    std::ofstream(dir / "Data" / "masterJson.json") << "{\"Things\": [1, 2,\n";
    {
        engine::EngineOptions o;
        o.assetsRoot = dir;
        engine::Engine e(o);
        engine::LogCapture log;
        RoomScript builder;
        EXPECT_FALSE(builder.catalogueLoaded());
        // An error line, which headless runs print, not only the
        // generator's own log.
        const auto errors = log.messages(engine::LogLevel::Error);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("Catalogue error"), std::string::npos) << errors.back();
        EXPECT_NE(errors.back().find("Data/masterJson"), std::string::npos) << errors.back();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(BuilderTest, SceneDumpListsObjectsWithBounds) {
    Build(kDeskRoom);
    const auto doc = DumpScene();
    const auto objects = JsonPath::getList(doc, "objects")->asArray();
    // The checks sit inside an if, so without this flag a dump lacking the desk would pass
    // unnoticed.
    bool sawDesk = false;
    for (const auto& o : objects) {
        if (JsonPath::getString(o, "path", "") == "Room/WallSouth/Desk") {
            sawDesk = true;
            EXPECT_EQ(JsonPath::getString(o, "thing", ""), "Desk");
            // A uid of -1 marks a thing without one. The fallback passed here is 0, so a missing
            // field fails the check instead of satisfying it.
            EXPECT_EQ(JsonPath::getInt(o, "uid", 0), -1);
            EXPECT_TRUE(JsonPath::getBool(o, "active", false));
            EXPECT_EQ(Near(JsonPath::getVector3(o, "collider.max", {})),
                      Near(Vector3(-0.31f, 0.75f, -1.92f)));
            // The desk's own object has no renderer, and the dump leaves the entry out.
            EXPECT_EQ(JsonPath::get(o, "renderer"), nullptr);
        }
    }
    EXPECT_TRUE(sawDesk);
    // Closed drawers hide their contents.
    for (const auto& o : objects) {
        if (JsonPath::getString(o, "path", "").ends_with("/KeyBrass0")) {
            // The fallback is true, so a dump without the field fails here too.
            EXPECT_FALSE(JsonPath::getBool(o, "active", true));
        }
    }
}

// Rectangles in window pixels from the top-left, as the drawing camera shows
// them: a cube straight ahead, one half behind the eye (clipped at the near
// plane, not mirrored), one wholly behind it, and an overlay text.
TEST_F(BuilderTest, SceneDumpGivesWhatEachCameraDrawsOnScreen) {
    camera->transform().SetPosition({0, 0, 0});
    camera->transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
    camera->fieldOfView = 90;  // 640 px from the middle to the top at depth 1
    auto cube = [](const char* name, Vector3 at) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::MeshRenderer>()->mesh = engine::PrimitiveMesh::Box;
        go->transform().SetPosition(at);
        return go;
    };
    const auto ahead = ScreenRect(*cube("Ahead", {0, 0, 2.5f}));
    ASSERT_TRUE(ahead.has_value());
    // The near face, 1 m wide at depth 2, covers 1280 / 4 px.
    EXPECT_NEAR(ahead->x, 360 - 160, 0.5f);
    EXPECT_NEAR(ahead->y, 640 - 160, 0.5f);
    EXPECT_NEAR(ahead->width, 320, 0.5f);
    EXPECT_NEAR(ahead->height, 320, 0.5f);
    const auto across = ScreenRect(*cube("Across", {0, -0.6f, 0.3f}));
    ASSERT_TRUE(across.has_value());
    EXPECT_GT(across->y, 640);  // below the middle only
    EXPECT_FALSE(ScreenRect(*cube("Behind", {0, 0, -2})).has_value());

    engine::GameObject* canvas = engine::GameObject::Create("Overlay");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* label = engine::GameObject::Create("Label");
    label->transform().SetParent(&canvas->transform(), false);
    auto* text = label->AddComponent<engine::Text>();
    text->text = "HINT";
    auto* rect = label->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({100, 40});
    rect->SetAnchoredPosition({20, -30});
    engine::Canvas::ForceUpdateCanvases();
    bool sawLabel = false;
    const auto doc = DumpScene();
    for (const auto& o : JsonPath::getList(doc, "objects")->asArray()) {
        if (JsonPath::getString(o, "path", "") == "Overlay/Label") {
            sawLabel = true;
            EXPECT_EQ(JsonPath::getString(o, "text", ""), "HINT");
            const auto r = JsonPath::getList(o, "screen")->asArray();
            ASSERT_EQ(r.size(), 4u);
            EXPECT_NEAR(r[0]->asFloat32(), 20, 0.5f);
            EXPECT_NEAR(r[1]->asFloat32(), 30, 0.5f);
            EXPECT_NEAR(r[2]->asFloat32(), 100, 0.5f);
            EXPECT_NEAR(r[3]->asFloat32(), 40, 0.5f);
        }
    }
    EXPECT_TRUE(sawLabel);
}

}  // namespace
}  // namespace room_test
