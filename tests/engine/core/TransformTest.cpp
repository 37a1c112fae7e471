/*
 * Checks the rotation helpers first, then the transform hierarchy built on them: world placement
 * through parents, reparenting, sibling order and aiming. Vectors are compared per component
 * within a tolerance, since the results come from float arithmetic. Each hierarchy test gets its
 * own Engine from the fixture, so the root objects of one test do not shift the sibling indices of
 * another.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/All.h"

using namespace engine;

namespace {

// The tolerance is absolute, not relative. A failure is reported at the lines in here with just
// the axis name, so the calling line does not appear in the message.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}

TEST(MathTest, EulerOrderIsZThenXThenY) {
    // Yaw 90 turns forward (+Z) to +X; pitch 90 turns forward down (-Y).
    ExpectNear(Math::Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});
    ExpectNear(Math::Euler(90, 0, 0) * Vector3(0, 0, 1), {0, -1, 0});
    ExpectNear(Math::Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0});
    // Z first, then X, then Y: (1,0,0) -z90-> (0,1,0) -x90-> (0,0,1) -y90-> (1,0,0).
    ExpectNear(Math::Euler(90, 90, 90) * Vector3(1, 0, 0), {1, 0, 0});
    // A second axis against the same order, built from three single turns: (0,1,0) goes to
    // (-1,0,0), stays there under the pitch, and the yaw takes it to (0,0,1).
    ExpectNear(Math::Euler(90, 90, 90) * Vector3(0, 1, 0),
               Math::Euler(0, 90, 0) *
                   (Math::Euler(90, 0, 0) * (Math::Euler(0, 0, 90) * Vector3(0, 1, 0))));
}

TEST(MathTest, EulerAnglesReadBackInRange) {
    struct Case {
        Vector3 in, out;
    };
    // Angles read back in [0, 360), so -10 becomes 350 and 370 becomes 10. The pitches stay within
    // 90 degrees of level, so the same triple can be expected back.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{45, 200, 300}, {45, 200, 300}},
        {{90, 30, 0}, {90, 30, 0}},  // gimbal lock: the turn goes to y
    };
    for (const Case& c : cases) {
        ExpectNear(Math::EulerAngles(Math::Euler(c.in)), c.out, 2e-3f);
    }
    // Any rotation: reading back and rebuilding gives the same rotation.
    Quaternion q = Math::Euler(123, 234, 345);
    // A pitch of 123 lies beyond 90, and the same rotation can also be written (57, 54, 165). The
    // rotations are therefore compared, not the angles.
    Vector3 e = Math::EulerAngles(q);
    EXPECT_LT(Math::Angle(q, Math::Euler(e)), 0.01f);
    for (float v : {e.x, e.y, e.z}) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 360);
    }
}

TEST(MathTest, QuaternionLerpIsNormalisedAndClamped) {
    Quaternion a = Math::Identity(), b = Math::Euler(0, 90, 0);
    Quaternion mid = Math::Lerp(a, b, 0.5f);
    // The plain average of these two quaternions has a length of about 0.92, so the result must be
    // normalised to remain a pure rotation.
    EXPECT_NEAR(glm::length(mid), 1.0f, 1e-5f);
    EXPECT_NEAR(Math::EulerAngles(mid).y, 45, 1e-3f);
    // A factor of 2 is clamped to 1 and gives b itself.
    EXPECT_LT(Math::Angle(Math::Lerp(a, b, 2.0f), b), 1e-3f);
    // Along the shorter arc even when the quaternions have opposite signs.
    Quaternion neg(-b.w, -b.x, -b.y, -b.z);
    // q and -q are the same rotation. Without flipping the sign, the halfway yaw would be 225
    // instead of 45.
    EXPECT_NEAR(Math::EulerAngles(Math::Lerp(a, neg, 0.5f)).y, 45, 1e-3f);
    ExpectNear(Math::LookRotation({1, 0, 0}) * Vector3(0, 0, 1), {1, 0, 0});
}

class TransformTest : public ::testing::Test {
  protected:
    Engine engine;
};

TEST_F(TransformTest, WorldFollowsParentChain) {
    GameObject* p = GameObject::Create("P");
    p->transform().SetLocalPosition({1, 0, 0});
    p->transform().SetLocalEulerAngles({0, 90, 0});
    p->transform().SetLocalScale({2, 2, 2});
    GameObject* c = GameObject::Create("C", &p->transform());
    c->transform().SetLocalPosition({0, 0, 1});
    // Scale, then rotate, then move: (0,0,1) becomes (0,0,2), the yaw turns it to (2,0,0), and the
    // parent's position adds 1 to x.
    ExpectNear(c->transform().position(), {3, 0, 0});
    ExpectNear(c->transform().forward(), {1, 0, 0});
    ExpectNear(c->transform().lossyScale(), {2, 2, 2});
    ExpectNear(c->transform().eulerAngles(), {0, 90, 0}, 1e-3f);
    // Moving the parent moves the child (cached world values refresh).
    p->transform().SetPosition({0, 5, 0});
    ExpectNear(c->transform().position(), {2, 5, 0});
    ExpectNear(p->transform().InverseTransformPoint(c->transform().position()), {0, 0, 1});
    // A world position equal to the parent's must be stored as a local position of zero.
    c->transform().SetPosition({0, 5, 0});
    ExpectNear(c->transform().localPosition(), {0, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
    GameObject* p = GameObject::Create("P");
    p->transform().SetLocalPosition({10, 0, 0});
    p->transform().SetLocalEulerAngles({0, 90, 0});
    p->transform().SetLocalScale({2, 2, 2});

    GameObject* keepWorld = GameObject::Create("W");
    keepWorld->transform().SetLocalPosition({1, 2, 3});
    // With true the local values are recomputed to hold the world placement: the local position
    // becomes (-1.5, 1, -4.5) under this parent.
    keepWorld->transform().SetParent(&p->transform(), true);
    ExpectNear(keepWorld->transform().position(), {1, 2, 3});
    ExpectNear(keepWorld->transform().lossyScale(), {1, 1, 1});
    ExpectNear(keepWorld->transform().eulerAngles(), {0, 0, 0}, 1e-3f);

    GameObject* keepLocal = GameObject::Create("L");
    keepLocal->transform().SetLocalPosition({1, 2, 3});
    keepLocal->transform().SetParent(&p->transform(), false);
    ExpectNear(keepLocal->transform().localPosition(), {1, 2, 3});
    // With false the local values stay and the parent now applies: (1,2,3) doubles to (2,4,6),
    // turns to (6,4,-2) and moves 10 along x.
    ExpectNear(keepLocal->transform().position(), {10 + 6, 4, -2});

    // A cycle is refused.
    LogCapture log;
    // keepLocal is already a child of p, so p must stay a root.
    p->transform().SetParent(&keepLocal->transform());
    EXPECT_EQ(p->transform().parent(), nullptr);
    EXPECT_TRUE(log.Contains("cannot be put under"));
}

TEST_F(TransformTest, SiblingOrder) {
    GameObject* p = GameObject::Create("P");
    GameObject* a = GameObject::Create("A", &p->transform());
    GameObject* b = GameObject::Create("B", &p->transform());
    GameObject* c = GameObject::Create("C", &p->transform());
    EXPECT_EQ(c->transform().GetSiblingIndex(), 2);
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(p->transform().GetChild(0), &c->transform());
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    // An index past the end is clamped to the last place. The order goes from C, A, B to C, B, A.
    a->transform().SetSiblingIndex(99);
    EXPECT_EQ(p->transform().GetChild(2), &a->transform());
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    // Roots keep an order too.
    GameObject* r2 = GameObject::Create("R2");
    // P is the first root and a new root is appended, hence index 1.
    EXPECT_EQ(r2->transform().GetSiblingIndex(), 1);
    r2->transform().SetSiblingIndex(0);
    EXPECT_EQ(engine.roots().front(), &r2->transform());
    EXPECT_TRUE(a->transform().IsChildOf(&p->transform()));
    EXPECT_FALSE(p->transform().IsChildOf(&a->transform()));
}

TEST_F(TransformTest, LookAtAndRotate) {
    GameObject* go = GameObject::Create("Cam");
    go->transform().SetPosition({0, 0, -10});
    go->transform().LookAt({10, 0, 0});
    // The argument is a point to face, not a direction: (10,0,0) - (0,0,-10) = (10,0,10).
    ExpectNear(go->transform().forward(), Math::Normalize({10, 0, 10}));
    go->transform().SetRotation(Math::Identity());
    go->transform().Rotate({0, 90, 0});
    ExpectNear(go->transform().forward(), {1, 0, 0});
    go->transform().Translate({0, 0, 2});
    // Translate moves along the object's own axes. Forward is +X after the turn, so 2 along local
    // z adds 2 to world x.
    ExpectNear(go->transform().position(), {2, 0, -10});
}

}  // namespace
