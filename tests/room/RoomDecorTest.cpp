// A room's decor from its level and seed, and the wall a player first faces.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RoomFixture.h"
#include "generator/Generater2.h"
#include "json/JsonReader.h"
#include "room/FirstView.h"
#include "room/RoomDecor.h"

namespace room_test {
namespace {

using engine::GameObject;
using engine::Transform;

class RoomDecorTest : public RoomTest {
  protected:
    RoomDecorTest() : RoomTest(KESTO_ASSETS_DIR) {}

    // What the built room shows of each decor group: the names of the
    // children left active, the group's path before them ("WallEast/Trims:
    // Dado"), and the rug's field material.
    std::map<std::string, std::string> Look() {
        std::map<std::string, std::string> look;
        for (Transform* t : roomRoot->GetComponentsInChildren<Transform>(true)) {
            const std::string& name = t->gameObject().name();
            if (name != "Floors" && name != "Rugs" && name != "Lamps" && name != "Trims") {
                continue;
            }
            std::string kept;
            for (Transform* child : t->children()) {
                if (child->gameObject().activeSelf()) {
                    kept += (kept.empty() ? "" : "+") + child->gameObject().name();
                }
            }
            look[t->parent()->gameObject().name() + "/" + name] = kept;
        }
        for (auto* r : roomRoot->GetComponentsInChildren<engine::Renderer>()) {
            for (const auto& m : r->materials) {
                if (m != nullptr && m->name().starts_with("RugField")) {
                    look["RugField"] = m->name();
                }
            }
        }
        // The palette shows in the floor's colour.
        if (Transform* floor = roomRoot->transform().Find("Floor")) {
            if (auto* r = floor->gameObject().GetComponent<engine::Renderer>()) {
                look["Palette"] = r->materials.empty() ? "" : r->materials[0]->name();
            }
        }
        return look;
    }

    // A room alone in a fresh scene (the fixture's camera goes with it);
    // null when it was not built.
    GameObject* BuildAlone(const std::function<Kesto::Util::JsonNode()>& dic) {
        engine->Clear();
        FocusableScript::Clear();
        OpenableScript::Clear();
        RoomScript builder;  // loads the catalogue
        UidTable table = builder.CreateRoom(dic());
        roomRoot = table.contains(0) ? &table[0]->gameObject() : nullptr;
        engine->Tick();
        return roomRoot;
    }

    std::map<std::string, std::string> BuildAndLook(int level, int seed) {
        if (!BuildAlone([&] { return Generater2::MakeRoomDictionary(level, seed); })) {
            ADD_FAILURE() << "level " << level << " seed " << seed << " was not built";
            return {};
        }
        return Look();
    }
};

TEST_F(RoomDecorTest, ARoomKeepsOneOfEachChoiceTheSameEveryTimeAndRoomsDiffer) {
    std::map<std::string, std::set<std::string>> seen;
    for (int seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const auto look = BuildAndLook(3, seed);
        EXPECT_EQ(BuildAndLook(3, seed), look);
        ASSERT_EQ(look.size(), 9u);  // floor, rug, lamp, four walls, rug colour, palette
        for (const auto& [group, kept] : look) {
            EXPECT_FALSE(kept.empty() || kept.find('+') != std::string::npos)
                << group << ": " << kept;
        }
        // Every wall of a room has the same finish.
        EXPECT_EQ(look.at("WallEast/Trims"), look.at("WallSouth/Trims"));
        EXPECT_EQ(look.at("WallNorth/Trims"), look.at("WallWest/Trims"));
        EXPECT_EQ(look.at("WallEast/Trims"), look.at("WallWest/Trims"));
        for (const auto& [group, kept] : look) {
            seen[group].insert(kept);
        }
    }
    for (const char* group :
         {"Room/Floors", "Room/Rugs", "Room/Lamps", "WallSouth/Trims", "RugField", "Palette"}) {
        EXPECT_GE(seen[group].size(), 2u) << group;
    }
    for (const std::string& m : log.messages()) {
        EXPECT_EQ(m.find("rug"), std::string::npos) << m;
    }
}

TEST_F(RoomDecorTest, EachLevelOfOneSeedLooksItsOwn) {
    // Levels 1, 3 and 60 share no decor seed; with one seed their rooms
    // differ in look, and each looks the same when built again.
    for (int seed : {1, 5}) {
        SCOPED_TRACE(seed);
        std::map<int, std::map<std::string, std::string>> looks;
        for (int level : {1, 3, 60}) {
            looks[level] = BuildAndLook(level, seed);
            EXPECT_EQ(BuildAndLook(level, seed), looks[level]) << level;
        }
        EXPECT_NE(looks[1], looks[3]);
        EXPECT_NE(looks[1], looks[60]);
        EXPECT_NE(looks[3], looks[60]);
    }
    std::set<int32_t> decor;
    for (int level = 1; level <= 100; ++level) {
        decor.insert(Generater2::DecorSeed(level, 5));
    }
    EXPECT_EQ(decor.size(), 100u);
}

TEST(RoomDecor, ChoicesSpreadEvenlyOverSeedsAndDifferBetweenGroups) {
    for (int count : {3, 4, 5, 6}) {
        std::vector<int> hits(static_cast<size_t>(count));
        int same = 0;
        const int seeds = 600 * count;
        for (int seed = 0; seed < seeds; ++seed) {
            const int a = DecorChoice(seed, "Rugs", count);
            ASSERT_GE(a, 0);
            ASSERT_LT(a, count);
            ++hits[static_cast<size_t>(a)];
            same += a == DecorChoice(seed, "Lamps", count) ? 1 : 0;
        }
        for (int h : hits) {
            EXPECT_NEAR(h, 600, 90) << count;
        }
        // Independent groups agree about once in `count`.
        EXPECT_NEAR(same, seeds / count, seeds / count / 4) << count;
    }
    EXPECT_EQ(DecorChoice(7, "Rugs", 1), 0);
    EXPECT_EQ(DecorChoice(7, "Rugs", 0), 0);
}

// A room with the given things on its walls (kind names, "" for a bare wall),
// in the order south, east, north, west.
std::string WallsRoom(const std::vector<std::vector<std::string>>& walls) {
    const char* names[] = {"WallSouth", "WallEast", "WallNorth", "WallWest"};
    const char* places[] = {R"("Pos": [0, 0, -2.5])", R"("Pos": [2.5, 0, 0], "Rot": [0, 270, 0])",
                            R"("Pos": [0, 0, 2.5], "Rot": [0, 180, 0])",
                            R"("Pos": [-2.5, 0, 0], "Rot": [0, 90, 0])"};
    std::string json = R"({"Thing": "Room", "Uid": 0, "Parts": [)";
    for (size_t w = 0; w < walls.size(); ++w) {
        json += std::string(w ? "," : "") + R"({"Thing": "Wall", "Name": ")" + names[w] + "\", " +
                places[w] + R"(, "Entrys": [)";
        float x = -1.2f;
        for (size_t i = 0; i < walls[w].size(); ++i) {
            const bool hangs = walls[w][i] == "Painting" || walls[w][i] == "Clock";
            json += std::string(i ? "," : "") + R"({"Thing": ")" + walls[w][i] +
                    R"(", "Outside": true, "Pos": [)" + std::to_string(x) +
                    (hangs ? ", 1.6, 0]}" : ", 0, 0]}");
            x += 1.2f;
        }
        json += "]}";
    }
    return json + "]}";
}

TEST_F(RoomDecorTest, TheFirstViewFacesTheWallWithTheMostFurniture) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> walls;
        int dir;
    };
    const std::vector<Case> cases = {
        {"bare room: the default wall", {{}, {}, {}, {}}, 0},
        {"only the east wall furnished", {{}, {"Wardrobe"}, {}, {"Painting"}}, 6},
        {"standing pieces outweigh hangings", {{"Painting", "Clock"}, {}, {"Desk"}, {}}, 4},
        {"furniture before the exit", {{"ExitFrame"}, {}, {"Chair", "Chair"}, {}}, 4},
        {"the most furniture wins", {{"Chair"}, {"Desk"}, {"Chair"}, {"Dresser", "Cabinet"}}, 2},
        {"a tie keeps the first direction", {{"Desk"}, {"Desk"}, {}, {}}, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(BuildAlone([&] { return Kesto::Util::ParseJson(WallsRoom(c.walls), "room"); }))
            << c.what;
        EXPECT_EQ(FocusableScript::crntDir, c.dir) << c.what;
        EXPECT_EQ(FirstViewDirection(*roomRoot), c.dir) << c.what;
    }
}

}  // namespace
}  // namespace room_test
