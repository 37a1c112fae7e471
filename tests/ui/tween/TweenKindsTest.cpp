/*
 * Runs each tween kind against real scene objects and checks what it writes to transforms,
 * graphics, materials or callbacks. Most tests add a stopped tween with Begin, set its ends, let
 * Start capture the starting state, then use At to jump to a progress and read the object back. A
 * few advance frames instead, where the finish or the path over time matters. The order matters:
 * what a kind captures must be in place before Start, and several tweens may sit on one object
 * because At drives only the one it is given.
 */
#include "ui/tween/TweenKinds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "TweenTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/RectTransform.h"
#include "engine/scene/Rendering.h"

namespace Kesto::UI {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
namespace Math = engine::Math;

// Absolute tolerance for positions, scales and colour channels. Angles read back from a rotation
// are compared with wider limits, 1e-3 or 1e-2 degrees.
constexpr float kEps = 1e-4f;

void ExpectVec(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.z, expected.z, kEps);
}

void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, kEps);
    EXPECT_NEAR(actual.g, expected.g, kEps);
    EXPECT_NEAR(actual.b, expected.b, kEps);
    EXPECT_NEAR(actual.a, expected.a, kEps);
}

// Adds to the scene fixture the three steps most tests share: create stopped, capture, jump. With
// a one-second linear run, time and progress are the same number, so expected values can be worked
// out by plain interpolation.
class TweenKindTest : public testing::TweenSceneTest {
  protected:
    // A stopped tween of kind T (a one-second linear run by default).
    template <class T>
    T* Begin(GameObject* go) {
        return AddStopped<T>(go);
    }
    // Captures (through Play) and leaves the tween paused at its start.
    static void Start(Tween* t) {
        // Play makes the tween capture its start, and Pause then keeps it from moving on, so that
        // only At changes the progress.
        t->Play();
        t->Pause();
    }
    // Shows the linear progress `par` (the run is one second long).
    static void At(Tween* t, float par) { t->GotoAndPause(par); }

    // Call this before the tween is started or recorded, because the colour kinds pick up the
    // graphic and its colour at that moment.
    Image* ImageOn(GameObject* go, Color c) {
        Image* image = go->AddComponent<Image>();
        image->color = c;
        return image;
    }
};

TEST_F(TweenKindTest, PositionOvershootsWithBackOutAndSettlesAtItsEnd) {
    GameObject* go = GameObject::Create("Card");
    auto* t = Begin<TweenPosition>(go);
    t->to = {100, 0, 0};
    t->easing = Tween::Easing::BackOut;
    t->Play();
    float highest = 0.0f;
    // Sixteen frames are enough to pass the end of the one-second run, so the loop sees the
    // overshoot as well as the settled end.
    for (int i = 0; i < 16; ++i) {
        Frames(1);
        highest = std::max(highest, go->transform().localPosition().x);
    }
    // BackOut peaks at 1.1000041, so x can reach 110.0004. Frames sample only some points of the
    // curve, hence the lower bound of 109 instead of the exact peak.
    EXPECT_GT(highest, 109.0f);
    EXPECT_LT(highest, 110.01f);
    ExpectVec(go->transform().localPosition(), {100, 0, 0});
    // A run that plays once disables its component when it finishes.
    EXPECT_FALSE(t->enabled());
}

TEST_F(TweenKindTest, PositionOfAUiElementIsItsAnchoredPosition) {
    GameObject* canvas = GameObject::CreateUI("Canvas");
    GameObject* go = GameObject::CreateUI("Badge", &canvas->transform());
    // Both anchors sit in one corner, so the anchored position does not depend on a stretched
    // size.
    go->rectTransform()->SetAnchors({0, 0}, {0, 0});
    auto* t = Begin<TweenPosition>(go);
    t->from = {10, 20, 5};
    t->to = {30, 40, 5};
    Start(t);
    At(t, 0.5f);
    const Vector3 anchored = go->rectTransform()->anchoredPosition3D();
    ExpectVec(anchored, {20, 30, 5});
}

TEST_F(TweenKindTest, RotationsClampWhereBackEasingWouldOvershoot) {
    // Both ways of interpolating are covered, Euler angles and quaternions, since each has to hold
    // back the eased progress above 1. Unclamped, BackOut would turn the lid to about 99 degrees.
    for (bool quaternionLerp : {false, true}) {
        SCOPED_TRACE(quaternionLerp);
        GameObject* go = GameObject::Create("Lid");
        auto* t = Begin<TweenRotation>(go);
        t->to = {0, 90, 0};
        t->quaternionLerp = quaternionLerp;
        t->easing = Tween::Easing::BackOut;
        t->Play();
        for (int i = 0; i < 16; ++i) {
            Frames(1);
            // The small excess over 90 allows for rounding when the rotation is converted back to
            // Euler angles.
            EXPECT_LE(go->transform().localEulerAngles().y, 90.001f);
        }
        EXPECT_NEAR(go->transform().localEulerAngles().y, 90.0f, 1e-3f);
    }
}

TEST_F(TweenKindTest, ToKindsStartWhereTheObjectIsWhenARunStarts) {
    GameObject* go = GameObject::Create("Item");
    auto* t = Begin<TweenPositionTo>(go);
    t->to = {10, 0, 0};
    t->Play();
    At(t, 0.5f);
    ExpectVec(go->transform().localPosition(), {5, 0, 0});

    // The game glides a taken item by setting the end and restarting.
    go->transform().SetLocalPosition({20, 0, 0});
    t->to = {0, 10, 0};
    // Going back to 0 begins a new run, which captures the start again. The object is now at x =
    // 20, so halfway to {0, 10, 0} is {10, 5, 0}; with the old start of zero it would be {0, 5,
    // 0}.
    t->GotoAndPlay(0.0f);
    ExpectVec(t->startPosition(), {20, 0, 0});
    ExpectVec(go->transform().localPosition(), {20, 0, 0});
    At(t, 0.5f);
    ExpectVec(go->transform().localPosition(), {10, 5, 0});
}

TEST_F(TweenKindTest, ScaleShowsItsStartOnTheFirstPlayAndScaleToReadsTheCurrentScale) {
    GameObject* go = GameObject::Create("Counter");
    auto* t = Begin<TweenScale>(go);
    t->from = {2, 2, 2};
    t->to = {4, 4, 4};
    t->Play();
    // No frame has passed yet: Play itself writes the start value, replacing the object's own
    // scale of 1.
    ExpectVec(go->transform().localScale(), {2, 2, 2});
    At(t, 0.25f);
    ExpectVec(go->transform().localScale(), {2.5f, 2.5f, 2.5f});

    GameObject* other = GameObject::Create("Slot");
    other->transform().SetLocalScale({3, 3, 3});
    auto* to = Begin<TweenScaleTo>(other);
    // Only the end is set, since the start is the scale of 3 read from the object. Halfway from 3
    // to 1 is 2.
    to->to = {1, 1, 1};
    Start(to);
    At(to, 0.5f);
    ExpectVec(other->transform().localScale(), {2, 2, 2});
}

TEST_F(TweenKindTest, RotationToStartsFromTheCurrentAngles) {
    GameObject* go = GameObject::Create("Dial");
    go->transform().SetLocalEulerAngles({0, 30, 0});
    auto* t = Begin<TweenRotationTo>(go);
    t->to = {0, 90, 0};
    Start(t);
    // The captured start is exposed in degrees, and the halfway point between 30 and 90 is 60.
    ExpectVec(t->startAngles(), {0, 30, 0});
    At(t, 0.5f);
    EXPECT_NEAR(go->transform().localEulerAngles().y, 60.0f, 1e-3f);
}

TEST_F(TweenKindTest, ImageShowsTheFrameOfTheProgress) {
    GameObject* go = GameObject::CreateUI("Spinner");
    Image* image = ImageOn(go, {1, 1, 1, 1});
    auto* t = Begin<TweenImage>(go);
    for (int i = 0; i < 4; ++i) {
        t->frames.push_back(std::make_shared<engine::Sprite>());
    }
    Start(t);
    EXPECT_EQ(image->sprite, t->frames[0]);
    // The frame is the progress times the frame count, rounded down and held at the last frame:
    // 0.2 * 4 = 0.8 gives 0, 0.75 * 4 = 3 gives 3, and 1.0 * 4 = 4 is held at 3.
    const std::pair<float, int> cases[] = {{0.5f, 2}, {0.75f, 3}, {0.2f, 0}, {1.0f, 3}};
    for (const auto& [par, frame] : cases) {
        SCOPED_TRACE(par);
        At(t, par);
        EXPECT_EQ(image->sprite, t->frames[static_cast<size_t>(frame)]);
    }

    // Without an image or frames nothing is set.
    GameObject* bare = GameObject::Create("Bare");
    auto* none = Begin<TweenImage>(bare);
    none->frames = t->frames;
    Start(none);
    At(none, 0.5f);
    // This tween has an image but an empty frame list, so the sprite must still be the last one
    // shown above, frame 3.
    auto* empty = Begin<TweenImage>(go);
    Start(empty);
    At(empty, 0.9f);
    EXPECT_EQ(image->sprite, t->frames[3]);
}

TEST_F(TweenKindTest, StepRotationMovesInWholeStepsRoundingHalvesToEven) {
    GameObject* go = GameObject::Create("Knob");
    auto* t = Begin<TweenStepRotation>(go);
    t->step = {90, 90, 90};
    t->to = {0, 360, 0};
    Start(t);
    // The angle is divided by the step, rounded and multiplied back. Progress 0.3 gives 108 / 90 =
    // 1.2, so 90 degrees. The halves show the rounding: 0.125 gives 0.5 and goes to 0, 0.375 gives
    // 1.5 and goes to 2, and 0.625 gives 2.5 and also goes to 2.
    const std::pair<float, float> cases[] = {
        {0.3f, 90}, {0.125f, 0}, {0.375f, 180}, {0.625f, 180}, {0.6f, 180}};
    for (const auto& [par, angle] : cases) {
        SCOPED_TRACE(par);
        At(t, par);
        // The angle between the two rotations is compared, because one rotation can be written as
        // different Euler triples.
        EXPECT_NEAR(Math::Angle(go->transform().localRotation(), Math::Euler(0, angle, 0)), 0.0f,
                    1e-2f);
    }
    // A zero step turns the rounding off instead of dividing by zero, and the origin is added: 0.1
    // * 360 + 5 = 41.
    t->step = {0, 0, 0};
    t->origin = {0, 5, 0};
    At(t, 0.1f);
    EXPECT_NEAR(go->transform().localEulerAngles().y, 41.0f, 1e-3f);
}

TEST_F(TweenKindTest, ColorTintsTheListedColoursOrOverridesThem) {
    GameObject* root = GameObject::CreateUI("Panel");
    GameObject* child = GameObject::CreateUI("Label", &root->transform());
    GameObject* hidden = GameObject::CreateUI("Hidden", &root->transform());
    Image* own = ImageOn(root, {0.5f, 0.5f, 0.5f, 1});
    Image* below = ImageOn(child, {0, 1, 0, 1});
    Image* off = ImageOn(hidden, {0, 0, 1, 1});
    hidden->SetActive(false);

    // With its default ends the tween multiplies by a neutral colour, so nothing changes. The list
    // holds two graphics because the inactive child is left out.
    auto* same = Begin<TweenColor>(root);
    Start(same);
    At(same, 0.5f);
    ExpectColor(own->color, {0.5f, 0.5f, 0.5f, 1});
    ExpectColor(below->color, {0, 1, 0, 1});
    EXPECT_EQ(same->listedGraphics().size(), 2u);

    // Without override the tween colour is a factor on the graphic's own colour. Halfway from the
    // default start to black the factor is 0.5, so grey 0.5 becomes 0.25 and green 1 becomes 0.5.
    auto* tint = Begin<TweenColor>(root);
    tint->to = {0, 0, 0, 1};
    Start(tint);
    At(tint, 0.5f);
    ExpectColor(own->color, {0.25f, 0.25f, 0.25f, 1});
    ExpectColor(below->color, {0, 0.5f, 0, 1});

    // Override writes the mixed colour itself, a quarter of the way from opaque red to clear blue.
    // With isRecusive off, the label keeps the 0.5 green left by the previous tween.
    auto* over = Begin<TweenColor>(root);
    over->isOverride = true;
    over->isRecusive = false;
    over->from = {1, 0, 0, 1};
    over->to = {0, 0, 1, 0};
    Start(over);
    At(over, 0.25f);
    ExpectColor(own->color, {0.75f, 0, 0.25f, 0.75f});
    ExpectColor(below->color, {0, 0.5f, 0, 1});
    ExpectColor(off->color, {0, 0, 1, 1});
}

TEST_F(TweenKindTest, ColorToMixesFromEachGraphicsColourAtTheStartOfTheRun) {
    GameObject* go = GameObject::CreateUI("Lamp");
    Image* image = ImageOn(go, {1, 0, 0, 1});
    auto* t = Begin<TweenColorTo>(go);
    t->to = {0, 0, 1, 1};
    Start(t);
    At(t, 0.5f);
    ExpectColor(image->color, {0.5f, 0, 0.5f, 1});
    image->color = {0, 1, 0, 1};
    // Returning to 0 starts a new run and captures green as the start. The next halfway value is
    // therefore a mix of green and blue, with no red left from the first run.
    At(t, 0.0f);
    At(t, 0.5f);
    ExpectColor(image->color, {0, 0.5f, 0.5f, 1});
}

TEST_F(TweenKindTest, AlphaPrefersTheAlphaGroupAndKeepsTheGraphicsRgb) {
    GameObject* grouped = GameObject::CreateUI("Dialog");
    Image* groupedImage = ImageOn(grouped, {1, 0.5f, 0, 1});
    auto* group = grouped->AddComponent<engine::CanvasGroup>();
    auto* fade = Begin<TweenAlpha>(grouped);
    fade->from = 0.0f;
    fade->to = 1.0f;
    Start(fade);
    At(fade, 0.25f);
    // With a CanvasGroup on the object only the group's alpha moves, and the image keeps its own
    // alpha of 1. Writing both would fade the image twice.
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    EXPECT_EQ(groupedImage->color.a, 1.0f);

    GameObject* plain = GameObject::CreateUI("Icon");
    Image* image = ImageOn(plain, {1, 0.5f, 0, 1});
    auto* alpha = Begin<TweenAlpha>(plain);
    alpha->from = 1.0f;
    alpha->to = 0.0f;
    Start(alpha);
    At(alpha, 0.75f);
    ExpectColor(image->color, {1, 0.5f, 0, 0.25f});

    auto* alphaTo = Begin<TweenAlphaTo>(plain);
    alphaTo->to = 1.0f;
    Start(alphaTo);
    // The start is the 0.25 that the previous tween left on the image, so halfway to 1 is 0.625.
    EXPECT_FLOAT_EQ(alphaTo->startAlpha(), 0.25f);
    At(alphaTo, 0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 0.625f);

    // Nothing to animate: no crash, nothing set.
    auto* lost = Begin<TweenAlpha>(GameObject::Create("Empty"));
    Start(lost);
    At(lost, 0.5f);
}

TEST_F(TweenKindTest, MaskPositionMovesOnlyTheAxesOfItsTarget) {
    GameObject* go = GameObject::Create("Slider");
    go->transform().SetLocalPosition({7, 8, 9});
    auto* t = Begin<TweenMaskPosition>(go);
    t->from = {0, 0, 0};
    t->to = {10, 10, 10};
    t->target = TweenMaskPosition::y;
    Start(t);
    At(t, 0.5f);
    ExpectVec(go->transform().localPosition(), {7, 5, 9});
    // The target is a bit mask read when a progress is shown, so changing it takes effect without
    // a restart. At 0.25 the three axes then show 2.5.
    t->target = TweenMaskPosition::x | TweenMaskPosition::y | TweenMaskPosition::z;
    At(t, 0.25f);
    ExpectVec(go->transform().localPosition(), {2.5f, 2.5f, 2.5f});
}

TEST_F(TweenKindTest, ResetReturnsToTheStateRecordedAtCreation) {
    GameObject* go = GameObject::CreateUI("Button");
    go->rectTransform()->SetAnchoredPosition({10, 20});
    Image* image = ImageOn(go, {1, 1, 1, 1});
    auto* t = Begin<TweenReset>(go);
    t->target = TweenReset::position | TweenReset::scale | TweenReset::rotation | TweenReset::color;
    // Record must come after the position, the image and the target bits are set, and before the
    // changes below, because what it stores becomes the end of the run.
    t->Record();

    go->rectTransform()->SetAnchoredPosition({50, 60});
    go->transform().SetLocalScale({3, 3, 3});
    go->transform().SetLocalRotation(Math::Euler(0, 0, 90));
    image->color = {0, 0, 0, 0};
    // The start of the run is the changed state, captured here. Halfway from {50, 60} back to {10,
    // 20} is {30, 40}, and the colour is halfway between clear black and opaque white.
    Start(t);
    At(t, 0.5f);
    const Vector2 half = go->rectTransform()->anchoredPosition();
    EXPECT_NEAR(half.x, 30.0f, kEps);
    EXPECT_NEAR(half.y, 40.0f, kEps);
    ExpectColor(image->color, {0.5f, 0.5f, 0.5f, 0.5f});
    At(t, 1.0f);
    const Vector2 back = go->rectTransform()->anchoredPosition();
    EXPECT_NEAR(back.x, 10.0f, 1e-2f);
    EXPECT_NEAR(back.y, 20.0f, 1e-2f);
    ExpectVec(go->transform().localScale(), {1, 1, 1});
    EXPECT_NEAR(Math::Angle(go->transform().localRotation(), Math::Identity()), 0.0f, 1e-2f);
    ExpectColor(image->color, {1, 1, 1, 1});
}

TEST_F(TweenKindTest, SetWithoutAGraphicDropsItsColourBit) {
    GameObject* go = GameObject::CreateUI("Group");
    GameObject* child = GameObject::CreateUI("Child", &go->transform());
    Image* image = ImageOn(child, {0, 1, 0, 1});
    auto* t = Begin<TweenSet>(go);
    t->target = TweenSet::color | TweenSet::scale;
    t->from.color = {0, 0, 0, 0};
    t->to.scale = {2, 2, 2};
    Start(t);
    // Starting removes the colour bit from the public target field, as the object itself has no
    // graphic. The child's image stays as it was although it could be tinted, and the scale part
    // still runs from its default of 1 to 2.
    EXPECT_EQ(t->target, static_cast<uint32_t>(TweenSet::scale));
    At(t, 0.5f);
    ExpectColor(image->color, {0, 1, 0, 1});
    ExpectVec(go->transform().localScale(), {1.5f, 1.5f, 1.5f});
}

TEST_F(TweenKindTest, SetTintsItsGraphicAndTheGraphicChainBelowIt) {
    GameObject* go = GameObject::CreateUI("Frame");
    GameObject* withGraphic = GameObject::CreateUI("Border", &go->transform());
    GameObject* deeper = GameObject::CreateUI("Gem", &withGraphic->transform());
    // Holder has no graphic, so the walk down the tree stops there and Icon keeps its colour. Gem
    // is reached because its parent Border has a graphic.
    GameObject* without = GameObject::CreateUI("Holder", &go->transform());
    GameObject* unreached = GameObject::CreateUI("Icon", &without->transform());
    Image* own = ImageOn(go, {1, 1, 1, 1});
    Image* border = ImageOn(withGraphic, {1, 0, 0, 1});
    Image* gem = ImageOn(deeper, {0, 0, 1, 1});
    Image* icon = ImageOn(unreached, {0, 1, 0, 1});
    auto* t = Begin<TweenSet>(go);
    t->target = TweenSet::color | TweenSet::position;
    t->from.color = {1, 1, 1, 1};
    t->to.color = {0, 0, 0, 1};
    // For a UI element the position is the anchored one, and just its x and y are checked here:
    // half of 10 and half of 20.
    t->to.position = {10, 20, 99};
    Start(t);
    At(t, 0.5f);
    ExpectColor(own->color, {0.5f, 0.5f, 0.5f, 1});
    ExpectColor(border->color, {0.5f, 0, 0, 1});
    ExpectColor(gem->color, {0, 0, 0.5f, 1});
    ExpectColor(icon->color, {0, 1, 0, 1});
    const Vector2 anchored = go->rectTransform()->anchoredPosition();
    EXPECT_NEAR(anchored.x, 5.0f, kEps);
    EXPECT_NEAR(anchored.y, 10.0f, kEps);
}

TEST_F(TweenKindTest, GameObjectKindsMoveBetweenTwoPlacements) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform().SetPosition({0, 0, 0});
    b->transform().SetPosition({10, 0, 0});
    b->transform().SetLocalScale({3, 3, 3});
    b->transform().SetRotation(Math::Euler(0, 90, 0));
    GameObject* mover = GameObject::Create("Mover");
    auto* t = Begin<TweenGameObject>(mover);
    Start(t);  // no ends yet: nothing happens
    t->from = a;
    t->to = b;
    // The ends were assigned after Start and are picked up here without a restart. Halfway, the
    // scale is (1 + 3) / 2 = 2 and the turn is 45 degrees.
    At(t, 0.5f);
    ExpectVec(mover->transform().position(), {5, 0, 0});
    ExpectVec(mover->transform().localScale(), {2, 2, 2});
    EXPECT_NEAR(mover->transform().eulerAngles().y, 45.0f, 1e-2f);

    GameObject* other = GameObject::Create("Other");
    auto* ex = Begin<TweenGameObjectEx>(other);
    ex->from.position = {0, 5, 0};
    ex->to.pathName = "B";
    ex->to.position = {0, 0, 2};  // in B's space: 2 ahead of B, turned towards +X
    ex->to.rotation = {0, 10, 0};
    Start(ex);
    // Starting looks up the object by pathName and fills in the gameObject reference, so B has to
    // exist by then.
    EXPECT_EQ(ex->to.gameObject.get(), b);
    At(ex, 1.0f);
    // B's scale of 3 stretches the local offset of 2 to 6, and its turn of 90 degrees points that
    // along +X, so x is 10 + 6 = 16. The angles add up to 90 + 10 = 100.
    ExpectVec(other->transform().position(), {16, 0, 0});
    EXPECT_NEAR(other->transform().eulerAngles().y, 100.0f, 1e-2f);
}

TEST_F(TweenKindTest, ShaderColorChangesPrivateMaterialCopiesOnly) {
    GameObject* go = GameObject::CreateUI("Glow");
    auto shared = std::make_shared<engine::Material>("Shared", Color{1, 1, 1, 1});
    Image* image = ImageOn(go, {1, 1, 1, 1});
    image->material = shared;
    GameObject* child = GameObject::CreateUI("Plain", &go->transform());
    Image* plain = ImageOn(child, {1, 1, 1, 1});
    auto* t = Begin<TweenShaderColor>(go);
    t->colorName = "_TintColor";
    t->from = {0, 0, 0, 1};
    t->to = {1, 0, 0, 1};
    Start(t);
    At(t, 0.5f);
    // The assertion stops the test before the lines below would dereference an empty pointer.
    ASSERT_TRUE(image->material);
    EXPECT_NE(image->material, shared);
    ExpectColor(image->material->GetColor("_TintColor"), {0.5f, 0, 0, 1});
    // The shared material must not even gain the property, or other graphics using it would change
    // colour too.
    EXPECT_FALSE(shared->HasProperty("_TintColor"));
    // This child was given no material of its own, yet it ends up with one that carries the
    // colour.
    ASSERT_TRUE(plain->material);
    ExpectColor(plain->material->GetColor("_TintColor"), {0.5f, 0, 0, 1});
}

TEST_F(TweenKindTest, CallBackGetsTheEasedProgressAndEventIsATimer) {
    GameObject* go = GameObject::Create("Timer");
    auto* t = Begin<TweenCallBack>(go);
    std::vector<float> seen;
    Start(t);  // no callback yet
    t->callback = [&](float par) { seen.push_back(par); };
    t->easing = Tween::Easing::CubicIn;
    At(t, 0.5f);
    // Exactly one call is expected for one jump. The value is 0.5 cubed, which a float holds
    // exactly, so no tolerance is needed.
    EXPECT_THAT(seen, ::testing::ElementsAre(0.125f));

    auto* timer = Begin<TweenEvent>(go);
    timer->duration = 0.25f;
    int fired = 0;
    timer->onFinished.AddListener([&] { ++fired; });
    timer->Play();
    // Four frames cover the 0.25 seconds, after which the listener has run once and the tween has
    // switched itself off.
    Frames(4);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->enabled());
}

}  // namespace
}  // namespace Kesto::UI
