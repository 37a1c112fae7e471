// Generated rooms built from the game's content: furniture stands on the
// floor against its wall, hangings hang on their wall, nothing on a wall
// overlaps its neighbours or leaves the room, and what lies in a piece of
// furniture lies inside it.

#include <gtest/gtest.h>

#include <sstream>

#include "RoomFixture.h"
#include "generator/Generater2.h"
#include "json/JsonPath.h"
#include "room/SceneDump.h"

namespace room_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// Slack for standing, containment and overlap alike: boxes that intrude into each other by up to
// 0.012 on one axis still count as merely touching.
constexpr float kTolerance = 0.012f;

// The renderers that draw the thing itself: its subtree without things of
// their own inside it and without shadows.
void OwnBounds(const GameObject& go, const ThingScript* owner, WorldBounds& b) {
    // The owner is passed down so that its own script does not end the walk at the root. Any other
    // ThingScript ends its branch, parts included.
    const auto* t = go.GetComponent<ThingScript>();
    if ((t != nullptr && t != owner) || go.name() == "Shadow" || go.name() == "RShadow") {
        return;
    }
    b.Add(RendererBounds(go));
    for (const engine::Transform* child : go.transform().children()) {
        OwnBounds(child->gameObject(), owner, b);
    }
}

// Unlike OwnBounds this goes on into the things held inside, so a piece is measured together with
// its parts and contents.
void AllBounds(const GameObject& go, WorldBounds& b) {
    if (go.name() == "Shadow" || go.name() == "RShadow") {
        return;
    }
    b.Add(RendererBounds(go));
    for (const engine::Transform* child : go.transform().children()) {
        AllBounds(child->gameObject(), b);
    }
}

// World bounds in a wall's axes (walls turn by right angles, so the box
// stays a box).
WorldBounds InWall(const WorldBounds& w, const engine::Transform& wall) {
    WorldBounds out;
    // The three bits of i pick min or max per axis: i = 5 takes max x, min y and max z. All eight
    // corners are added again because a turn swaps the ends; in a wall turned by 180 degrees the
    // world's max x becomes the local min x.
    for (int i = 0; i < 8; ++i) {
        out.Add(
            wall.InverseTransformPoint({(i & 1) ? w.max.x : w.min.x, (i & 2) ? w.max.y : w.min.y,
                                        (i & 4) ? w.max.z : w.min.z}));
    }
    return out;
}

// The tolerance widens the outer box on each side, and a single axis sticking out further is
// enough to fail.
bool Inside(const WorldBounds& inner, const WorldBounds& outer, float tolerance) {
    for (int a = 0; a < 3; ++a) {
        if (inner.min[a] < outer.min[a] - tolerance || inner.max[a] > outer.max[a] + tolerance) {
            return false;
        }
    }
    return true;
}

// Boxes are apart as soon as one axis separates them. With one ending at 1.00, the next starting
// at 0.99 and a tolerance of 0.012, 1.00 is not above 1.002, so they do not overlap.
bool Overlap(const WorldBounds& a, const WorldBounds& b, float tolerance) {
    for (int i = 0; i < 3; ++i) {
        if (a.max[i] <= b.min[i] + tolerance || b.max[i] <= a.min[i] + tolerance) {
            return false;
        }
    }
    return true;
}

std::string Box(const WorldBounds& b) {
    // Precision 3 means three significant digits here, so 1.234 is printed as 1.23.
    std::ostringstream s;
    s.precision(3);
    s << "(" << b.min.x << ", " << b.min.y << ", " << b.min.z << ")-(" << b.max.x << ", " << b.max.y
      << ", " << b.max.z << ")";
    return s.str();
}

class GeometryTest : public RoomTest {
  protected:
    GeometryTest() : RoomTest(KESTO_ASSETS_DIR) {}

    // Adds up over all calls of Faults, so the test can tell that the check for upright text met
    // enough cards.
    int cardsSeen = 0;

    // Every fault of one room, one line each.
    std::vector<std::string> Faults() {
        std::vector<std::string> faults;
        for (ThingScript* wall : engine::FindObjectsOfType<ThingScript>(true)) {
            if (wall->kindName() != "Wall") {
                continue;
            }
            // The list starts afresh for each wall, so only neighbours on the same wall are
            // compared, and things of two walls that meet in a corner are not.
            std::vector<std::pair<ThingScript*, WorldBounds>> placed;
            for (engine::Transform* child : wall->transform().children()) {
                ThingScript* t = child->gameObject().GetComponent<ThingScript>();
                if (t == nullptr || t->isParts) {
                    continue;
                }
                WorldBounds world;
                AllBounds(t->gameObject(), world);
                // A thing that draws nothing has no bounds to judge.
                if (!world.valid) {
                    continue;
                }
                const WorldBounds local = InWall(world, wall->transform());
                const std::string name = wall->gameObject().name() + "/" + t->gameObject().name();
                // The height chooses the rule: exactly 0 is a standing thing and above 0 a hanging
                // one. A negative height falls under neither.
                const float at = t->transform().localPosition().y;
                // Standing things start on the floor, hangings hang from
                // their place; both stand against the wall (a recessed safe
                // reaches behind it).
                if (at == 0 && std::abs(local.min.y) > kTolerance) {
                    faults.push_back(name + " does not stand on the floor: " + Box(local));
                }
                // The second condition sets the effective limit: a thing placed at 1.5 may reach
                // down to 0.89, so a bottom at 0.9 passes and one at 0.85 is reported.
                if (at > 0 && std::abs(local.min.y - at) > 0.05f && local.min.y < at - 0.61f) {
                    faults.push_back(name + " hangs below its place: " + Box(local));
                }
                // In the wall's axes z = 0 is the face. Only the rear of the thing is tested, so
                // how far it reaches into the room does not matter here.
                if (local.min.z > kTolerance || local.min.z < -0.21f) {
                    faults.push_back(name + " is not against its wall: " + Box(local));
                }
                // Tested in world space, with the room centred on the origin; the side limits
                // apply to both ends because a thing can stand at any of the walls.
                if (std::abs(world.min.x) > 2.61f || std::abs(world.max.x) > 2.61f ||
                    std::abs(world.min.z) > 2.61f || std::abs(world.max.z) > 2.61f ||
                    world.max.y > 2.6f) {
                    faults.push_back(name + " leaves the room: " + Box(world));
                }
                // Each thing is compared with those placed before it, so a pair is reported once.
                for (const auto& [other, otherLocal] : placed) {
                    if (Overlap(local, otherLocal, kTolerance)) {
                        faults.push_back(name + " overlaps " + other->gameObject().name() + ": " +
                                         Box(local) + " " + Box(otherLocal));
                    }
                }
                placed.emplace_back(t, local);
            }
        }
        // Contents lie inside what holds them.
        for (ThingScript* t : engine::FindObjectsOfType<ThingScript>(true)) {
            // Only the direct parent counts as holder. A thing below a plain object, or lying on
            // an outside surface, is not checked, nor is one held by a wall or the room.
            engine::Transform* parent = t->transform().parent();
            ThingScript* holder =
                parent != nullptr ? parent->gameObject().GetComponent<ThingScript>() : nullptr;
            if (holder == nullptr || t->isParts || t->outside || holder->kindName() == "Wall" ||
                holder->kindName() == "Room") {
                continue;
            }
            WorldBounds inner;
            WorldBounds outer;
            AllBounds(t->gameObject(), inner);
            // The holder is measured without the things in it. Otherwise the content would widen
            // the holder's box and could never stick out of it.
            OwnBounds(holder->gameObject(), holder, outer);
            if (inner.valid && outer.valid && !Inside(inner, outer, kTolerance)) {
                faults.push_back(t->gameObject().name() + " is not inside " +
                                 holder->gameObject().name() + ": " + Box(inner) + " in " +
                                 Box(outer));
            }
        }
        // A card's text reads upright from the room: lying down, its top is
        // the edge away from the wall's front; pinned up, it is up.
        for (ThingScript* t : engine::FindObjectsOfType<ThingScript>(true)) {
            const std::string kind = t->kindName();
            engine::Transform* face = nullptr;
            for (engine::Canvas* c :
                 t->gameObject().GetComponentsInChildren<engine::Canvas>(true)) {
                if (c->gameObject().name() == "Face") {
                    face = &c->transform();
                }
            }
            if ((kind != "String" && kind != "Picture" && kind != "PictureDummy") ||
                face == nullptr) {
                continue;
            }
            const ThingScript* wall = t;
            // Climbs from thing to thing until it meets a wall. The climb ends with null when a
            // parent has no ThingScript, and such a card is not judged.
            while (wall != nullptr && wall->kindName() != "Wall") {
                engine::Transform* up = wall->transform().parent();
                wall = up != nullptr ? up->gameObject().GetComponent<ThingScript>() : nullptr;
            }
            if (wall == nullptr) {
                continue;
            }
            ++cardsSeen;
            const Vector3 top = face->rotation() * Vector3(0, 1, 0);
            const Vector3 front = wall->transform().rotation() * Vector3(0, 0, 1);
            // Subtracts the part of the text's top that points into the room from the part that
            // points up. Pinned upright gives 1 - 0 = 1, lying with the top towards the wall 0 -
            // (-1) = 1, and both pass. Lying with the top towards the room gives 0 - 1 = -1 and is
            // a fault.
            if (top.y - (top.x * front.x + top.y * front.y + top.z * front.z) <= 0) {
                faults.push_back(t->gameObject().name() + " reads upside down in " +
                                 t->transform().parent()->gameObject().name());
            }
        }
        return faults;
    }
};

// Builds nine rooms and collects their faults instead of stopping at the first, so one run lists
// them all. The level and seed in each line tell which room to build again.
TEST_F(GeometryTest, GeneratedRoomsHoldTogether) {
    std::vector<std::string> all;
    for (int level : {1, 30, 100}) {
        for (int seed : {1, 2, 3}) {
            // The focusable and openable scripts keep static state beside the scene, so they are
            // cleared along with it before each room.
            engine->Clear();
            FocusableScript::Clear();
            OpenableScript::Clear();
            RoomScript builder;  // loads the catalogue
            auto room = Generater2::MakeRoomDictionary(level, seed);
            ASSERT_NE(room, nullptr);
            builder.CreateRoom(room);
            engine->Tick();
            for (const std::string& f : Faults()) {
                all.push_back("level " + std::to_string(level) + " seed " + std::to_string(seed) +
                              ": " + f);
            }
        }
    }
    std::ostringstream report;
    for (const std::string& f : all) {
        report << f << "\n";
    }
    EXPECT_TRUE(all.empty()) << report.str();
    // Keeps the upright check from passing merely because no card was generated.
    EXPECT_GT(cardsSeen, 3);
}

}  // namespace
}  // namespace room_test

namespace room_test {
namespace {

// Touches on generated rooms of the content: from each wall's room-level
// view, a tap on a piece of furniture focuses it, and back returns.
class GeneratedRoomTouchTest : public RoomTest {
  protected:
    GeneratedRoomTouchTest() : RoomTest(KESTO_ASSETS_DIR) {}
    // An empty scene with the game's wider camera, for a room of its own.
    void FreshScene() {
        engine->Clear();
        FocusableScript::Clear();
        OpenableScript::Clear();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        // The fixture's camera pointer has to be set again here, because Clear has emptied the
        // scene that held the earlier one.
        camera = cam->AddComponent<engine::Camera>();
        camera->fieldOfView = 80;
        camera->nearClipPlane = 0.02f;
        // Taps need both: the raycaster on the camera finds what lies under a point, and the event
        // system runs the cast.
        cam->AddComponent<engine::PhysicsRaycaster>();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
};

TEST_F(GeneratedRoomTouchTest, TappingFurnitureFromTheRoomFocusesIt) {
    // Created before the loop because it loads the catalogue, which MakeRoomDictionary draws on.
    RoomScript builder;
    for (int level : {1, 30, 100}) {
        FreshScene();
        Build(Generater2::MakeRoomDictionary(level, 1));
        int tapped = 0;
        for (ThingScript* wall : engine::FindObjectsOfType<ThingScript>()) {
            if (wall->kindName() != "Wall") {
                continue;
            }
            // The wall's position gives the direction from which the wall is viewed; it is set
            // again before every tap.
            const int facing = FocusableScript::DirectionFacing(wall->transform().position());
            for (engine::Transform* child : wall->transform().children()) {
                ThingScript* t = child->gameObject().GetComponent<ThingScript>();
                if (t == nullptr || t->focus == nullptr || !t->gameObject().activeInHierarchy()) {
                    continue;
                }
                // Back faces the thing left, which may be a corner view.
                FocusableScript::crntDir = facing;
                FocusableScript::SetCamera(camera->transform(), 1);
                // Gives the new view a frame before the point is projected to the screen and
                // tapped.
                Frames(1);
                // The front of its largest collider.
                WorldBounds b;
                float largest = 0;
                for (auto* c : t->gameObject().GetComponentsInChildren<engine::BoxCollider>()) {
                    // The collider's size is local, so the scale is applied before the front areas
                    // are compared; a small handle then loses to the body it sits on.
                    const Vector3 s = c->size * c->transform().lossyScale();
                    if (s.x * s.y > largest) {
                        largest = s.x * s.y;
                        b = {};
                        // The point lies just inside the front face, which is at 0.5 of the depth:
                        // for a depth of 0.4 it is 0.196 before the centre instead of 0.2. The box
                        // holds this one point, so its middle, used below, is the point itself.
                        b.Add(c->transform().TransformPoint(c->center +
                                                            Vector3(0, 0, c->size.z * 0.49f)));
                    }
                }
                ASSERT_TRUE(b.valid) << t->gameObject().name();
                // Leaves only the messages of this tap for the failure text.
                log.Clear();
                const engine::Vector2 at = ScreenOf((b.min + b.max) * 0.5f);
                std::vector<engine::RaycastResult> hits;
                // This cast serves the failure text alone; TapAt below is what is tested.
                engine::EventSystem::current()->RaycastAll(at, hits);
                std::string first = hits.empty() ? "none" : hits[0].gameObject->name();
                TapAt(at);
                std::string touched;
                for (const std::string& m : log.messages()) {
                    touched += " " + m;
                }
                EXPECT_EQ(FocusableScript::GetCurrent(), t->focus)
                    << "level " << level << " " << wall->gameObject().name() << "/"
                    << t->gameObject().name() << " focused "
                    << (FocusableScript::GetCurrent()
                            ? FocusableScript::GetCurrent()->gameObject().name()
                            : std::string("nothing"))
                    << ":" << touched << " at " << at.x << "," << at.y << " hit " << first;
                Settle();
                // Steps back until no view is left, so the next piece is again tapped from the
                // room's level.
                while (FocusableScript::Back()) {
                }
                ++tapped;
            }
        }
        // More than two pieces have to be tapped in each room, or the loop might have skipped
        // nearly everything.
        EXPECT_GT(tapped, 2) << level;
    }
}

// Bare wall high above the furniture, and bare floor in front of it, take
// the tap for the wall and the room.
TEST_F(GeneratedRoomTouchTest, TappingBareWallOrFloorReachesTheRoom) {
    FreshScene();
    RoomScript builder;  // loads the catalogue
    Build(Generater2::MakeRoomDictionary(30, 2));
    int walls = 0;
    int floors = 0;
    for (ThingScript* wall : engine::FindObjectsOfType<ThingScript>()) {
        if (wall->kindName() != "Wall") {
            continue;
        }
        FocusableScript::crntDir = FocusableScript::DirectionFacing(wall->transform().position());
        FocusableScript::SetCamera(camera->transform(), 1);
        Frames(1);
        // The spots are in the wall's own axes: 2.35 up on its face, and on the floor 0.9 in front
        // of it. Both are 0.3 off the middle.
        const std::pair<Vector3, bool> spots[] = {
            {wall->transform().TransformPoint({0.3f, 2.35f, 0}), true},
            {wall->transform().TransformPoint({0.3f, 0, 0.9f}), false}};
        for (const auto& [spot, onWall] : spots) {
            const engine::Vector2 at = ScreenOf(spot);
            // A spot outside the screen cannot be tapped and is skipped. For floors that is
            // allowed, but the count at the end demands the wall spot of all four walls.
            if (at.x < 0 || at.y < 0 || at.x > static_cast<float>(engine::Screen::width()) ||
                at.y > static_cast<float>(engine::Screen::height())) {
                continue;
            }
            std::vector<engine::RaycastResult> hits;
            engine::EventSystem::current()->RaycastAll(at, hits);
            ASSERT_FALSE(hits.empty())
                << wall->gameObject().name() << (onWall ? " wall" : " floor");
            // The collider hit may belong to a child object, so the thing is looked up through its
            // parents.
            ThingScript* hit = hits[0].gameObject->GetComponentInParent<ThingScript>(true);
            ASSERT_NE(hit, nullptr) << hits[0].gameObject->name();
            EXPECT_EQ(hit->kindName(), onWall ? "Wall" : "Room")
                << wall->gameObject().name() << " hit " << hits[0].gameObject->name();
            log.Clear();
            TapAt(at);
            // The click has to be logged for the same thing that the cast found first.
            EXPECT_TRUE(log.Contains("ThingClick:" + hit->gameObject().name()))
                << wall->gameObject().name();
            // The fat cast may hand it on to furniture near the spot.
            Settle();
            // Returns to the room's level whether or not the tap focused something, so the next
            // spot starts from there.
            while (FocusableScript::Back()) {
            }
            // The conditional yields the counter itself, so the increment goes to walls or to
            // floors.
            ++(onWall ? walls : floors);
        }
    }
    EXPECT_EQ(walls, 4);
    EXPECT_GT(floors, 0);
}

}  // namespace
}  // namespace room_test
