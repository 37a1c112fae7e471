#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/All.h"

using namespace engine;

namespace {

BoxCollider* MakeBox(const std::string& name, Vector3 pos, Vector3 size = {1, 1, 1}) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    BoxCollider* box = go->AddComponent<BoxCollider>();
    box->size = size;
    return box;
}

class PhysicsTest : public ::testing::Test {
  protected:
    Engine engine;
};

TEST_F(PhysicsTest, RaycastNearestAndAll) {
    BoxCollider* near = MakeBox("Near", {0, 0, 5});
    BoxCollider* far = MakeBox("Far", {0, 0, 10});
    MakeBox("Aside", {3, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-5f);
    auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, near);
    EXPECT_EQ(all[1].collider, far);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 4.0f));  // too short

    // Disabled colliders, inactive objects and masked layers are not hit.
    near->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, far);
    far->gameObject().SetLayer(3);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, kInfinity, ~(1u << 3)));
    far->gameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
}

TEST_F(PhysicsTest, BoxFollowsRotationScaleAndCentre) {
    BoxCollider* box = MakeBox("Box", {0, 0, 10});
    box->center = {0, 0, 1};
    box->transform().SetLocalScale({1, 1, 4});  // local z 0.5..1.5 -> world 12..16
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 12, 1e-4f);
    box->transform().SetLocalEulerAngles({0, 90, 0});  // long side now along x
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
    ASSERT_TRUE(Physics::Raycast(Ray({-20, 0, 10}, {1, 0, 0}), hit));
    EXPECT_NEAR(hit.point.x, 2, 1e-4f);
}

TEST_F(PhysicsTest, RayFromInsideAVolumeLeavesIt) {
    BoxCollider* volume = MakeBox("Volume", {0, 0, 0}, {2, 2, 2});
    volume->isTrigger = true;
    BoxCollider* wall = MakeBox("Wall", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, wall);
    // Triggers are seen by queries unless switched off.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, volume);
    // The flag is process-wide: put back whatever happens below.
    struct RestoreTriggerFlag {
        bool saved = Physics::queriesHitTriggers();
        ~RestoreTriggerFlag() { Physics::SetQueriesHitTriggers(saved); }
    } restore;
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, wall);
}

TEST_F(PhysicsTest, SphereCastFacesEdgesAndStartOverlap) {
    MakeBox("Box", {0, 0, 10});  // faces at x, y = +-0.5 and z = 9.5
    struct Case {
        const char* what;
        Vector3 origin;
        bool hits;
        float distance;  // of the sphere's centre along the ray
        Vector3 point;   // where it touches the box
    };
    const Case cases[] = {
        {"face: the sphere's front touches z = 9.5", {0, 0, 0}, true, 9.0f, {0, 0, 9.5f}},
        // A ray that misses the box by 0.3 is caught on the edge x = 0.5: the
        // centre stops sqrt(0.25 - 0.09) before the face plane.
        {"edge", {0.8f, 0, 0}, true, 9.5f - std::sqrt(0.25f - 0.09f), {0.5f, 0, 9.5f}},
        // Corner: 0.4 off on both axes is 0.566 from the corner line, beyond
        // the radius; 0.3 on both is 0.424, within it.
        {"corner, just missed", {0.9f, 0.9f, 0}, false, 0, {}},
        {"corner, caught",
         {0.8f, 0.8f, 0},
         true,
         9.5f - std::sqrt(0.25f - 0.18f),
         {0.5f, 0.5f, 9.5f}},
        {"overlapping at the start: ignored", {0, 0, 9.2f}, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_EQ(Physics::SphereCast(Ray(c.origin, {0, 0, 1}), 0.5f, hit), c.hits);
        if (c.hits) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            EXPECT_NEAR(hit.point.x, c.point.x, 1e-3f);
            EXPECT_NEAR(hit.point.y, c.point.y, 1e-3f);
            EXPECT_NEAR(hit.point.z, c.point.z, 1e-3f);
        }
    }
}

class TriggerProbe : public Behaviour {
  public:
    std::vector<std::string> events;

  protected:
    void OnTriggerEnter(Collider* other) override { events.push_back("enter " + other->name()); }
    void OnTriggerExit(Collider* other) override { events.push_back("exit " + other->name()); }
};

TEST_F(PhysicsTest, TriggerEnterAndExitOncePerOverlap) {
    BoxCollider* trigger = MakeBox("Trigger", {0, 0, 0});
    trigger->isTrigger = true;
    auto* tp = trigger->gameObject().AddComponent<TriggerProbe>();
    BoxCollider* thing = MakeBox("Thing", {5, 0, 0});
    auto* op = thing->gameObject().AddComponent<TriggerProbe>();
    engine.Tick();
    EXPECT_TRUE(tp->events.empty());
    thing->transform().SetPosition({0.9f, 0, 0});
    engine.Tick();
    engine.Tick();
    EXPECT_THAT(tp->events, ::testing::ElementsAre("enter Thing"));
    EXPECT_THAT(op->events, ::testing::ElementsAre("enter Trigger"));
    // A rotated box that only overlaps the trigger's bounds, not the trigger.
    thing->transform().SetPosition({5, 0, 0});
    engine.Tick();
    EXPECT_THAT(tp->events, ::testing::ElementsAre("enter Thing", "exit Thing"));
    thing->transform().SetPosition({1.15f, 1.15f, 0});
    thing->transform().SetLocalEulerAngles({0, 0, 45});
    engine.Tick();
    EXPECT_EQ(tp->events.size(), 2u);
}

}  // namespace

namespace {

TEST(CameraTest, WorldToScreenAndScreenPointToRay) {
    EngineOptions o;
    o.headlessScreen = {800, 600, 96};
    Engine engine(o);
    GameObject* go = GameObject::Create("Cam");
    Camera* cam = go->AddComponent<Camera>();
    cam->fieldOfView = 90;  // tan(45) = 1: the view is 2 x depth high
    // Centre of the screen, with z = depth in front of the camera.
    Vector3 p = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(p.x, 400, 1e-3f);
    EXPECT_NEAR(p.y, 300, 1e-3f);
    EXPECT_NEAR(p.z, 10, 1e-4f);
    // The upper right corner at depth 10 is (10 x 4/3, 10).
    p = cam->WorldToScreenPoint({10 * 4.0f / 3.0f, 10, 10});
    EXPECT_NEAR(p.x, 800, 1e-2f);
    EXPECT_NEAR(p.y, 600, 1e-2f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);  // behind
    // The camera's own placement counts: turned to +X and moved.
    go->transform().SetPosition({5, 0, 0});
    go->transform().SetEulerAngles({0, 90, 0});
    p = cam->WorldToScreenPoint({15, 0, 0});
    EXPECT_NEAR(p.x, 400, 1e-2f);
    EXPECT_NEAR(p.z, 10, 1e-4f);
    Ray ray = cam->ScreenPointToRay({400, 300});
    EXPECT_NEAR(ray.direction.x, 1, 1e-5f);
    EXPECT_NEAR(ray.origin.x, 5 + cam->nearClipPlane, 1e-4f);
    // A round trip through the screen.
    Vector3 world{17, 2, -3};
    Vector3 sp = cam->WorldToScreenPoint(world);
    Vector3 back = cam->ScreenToWorldPoint(sp);
    EXPECT_NEAR(Math::Distance(back, world), 0, 1e-3f);
    Ray through = cam->ScreenPointToRay({sp.x, sp.y});
    EXPECT_LT(Math::Angle(through.direction, world - go->transform().position()), 0.01f);
    // A viewport on the right half of the screen.
    cam->rect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(cam->pixelRect(), (Rect{400, 0, 400, 600}));
    EXPECT_NEAR(cam->WorldToScreenPoint({15, 0, 0}).x, 600, 1e-2f);
    // Camera::main needs the tag.
    EXPECT_EQ(Camera::main(), nullptr);
    go->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), cam);
}

}  // namespace
