/*
 * Checks particles from emission to removal: how many appear in a frame, when they show, how they
 * blend, and what mesh they produce. Tests add particles by hand or let an emitter run, step time
 * with Frames, then read the particle list or the mesh built from it. Further tests cover a tween
 * that drives the emission rate and two emitters fed by injected touches. Many expected counts
 * follow from the frame length, so changing it shifts them. The touch emitters also share static
 * enable counts, which their fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "WidgetTestSupport.h"
#include "ui/widgets/TouchParticles.h"
#include "ui/widgets/UiParticles.h"

namespace Kesto::UI::Testing {
namespace {

using engine::Color;
using engine::UIVertex;
using engine::Vector2;

// 1/16 s frames keep the particle clocks exact in binary.
constexpr float kStep = 0.0625f;

class ParticlesTest : public WidgetTest {
  protected:
    // A fixed seed makes the random positions, sizes and lifetimes repeat from run to run. The
    // touch fixture gets it too, since this base constructor runs first.
    ParticlesTest() { engine::Random::InitState(7); }

    template <class T>
    T* Emitter(Vector2 size = {200, 100}) {
        return Element("Particles", size)->AddComponent<T>();
    }
    static std::vector<UIVertex> Mesh(const engine::Graphic& g) {
        std::vector<UIVertex> v;
        g.BuildMesh(v);
        return v;
    }
    // Counts particles whose delay has passed. The size of particles() also includes those still
    // waiting.
    static int Visible(const uGuiParticleBase& p) {
        int n = 0;
        for (const auto& q : p.particles()) {
            n += q.visible() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(ParticlesTest, EmitsAtItsRateCarryingTheFractionOver) {
    auto* system = Emitter<uGuiParticleSystem>();
    // Lifetimes far longer than the 10 s run mean nothing is removed. The list can then only grow,
    // which the unsigned subtraction `now - before` relies on.
    system->lifeTimeMin = system->lifeTimeMax = 100;
    size_t before = 0;
    std::vector<int> emittingFrames;
    for (int frame = 1; frame <= 600; ++frame) {
        Frames(1, 1.0f / 60.0f);
        const size_t now = system->particles().size();
        ASSERT_LE(now - before, 1u) << "never two in one frame at 10 per second";
        if (now > before) {
            emittingFrames.push_back(frame);
        }
        before = now;
    }
    EXPECT_NEAR(static_cast<int>(emittingFrames.size()), 100, 1);
    for (size_t i = 1; i < emittingFrames.size(); ++i) {
        const int gap = emittingFrames[i] - emittingFrames[i - 1];
        // At 10 per second a particle is due every 6 frames of 1/60 s. Rounding in the carried
        // fraction can push one into the following frame, giving 7. An emitter that dropped the
        // fraction would never emit, since each frame adds only about 0.17 of a particle.
        EXPECT_TRUE(gap == 6 || gap == 7) << "gap " << gap;
    }
}

TEST_F(ParticlesTest, ParticlesOfOneFrameAppearATenthOfASecondApart) {
    auto* system = Emitter<uGuiParticleSystem>();
    system->lifeTimeMin = system->lifeTimeMax = 5;
    system->emissionRate = 48;  // three in one 1/16 s frame
    Frames(1, kStep);
    ASSERT_EQ(system->particles().size(), 3u);
    // Stops further emission so that the counts below concern only these three. Their delays are
    // 0, 0.1 and 0.2 s, and they age in the frame that emits them: at 0.0625 s one shows, at 0.125
    // and 0.1875 s two, and at 0.25 s all three.
    system->emissionRate = 0;
    EXPECT_EQ(Visible(*system), 1);
    Frames(1, kStep);  // 0.125 s
    EXPECT_EQ(Visible(*system), 2);
    Frames(1, kStep);
    EXPECT_EQ(Visible(*system), 2);
    Frames(1, kStep);  // 0.25 s
    EXPECT_EQ(Visible(*system), 3);
    // Three visible particles at six vertices each.
    EXPECT_EQ(Mesh(*system).size(), 18u);
}

TEST_F(ParticlesTest, ADelayedParticleWaitsThenLivesItsLifetime) {
    auto* base = Emitter<uGuiParticleBase>();
    // The arguments are lifetime, delay, start position, then the starting speed, rotation, size,
    // colour and sprite, and last the same five values for the end. Here the particle lives 1 s
    // after a wait of 0.5 s, so it is gone at 1.5 s.
    base->AddParticle(1, 0.5f, {0, 0}, {0, 0}, 0, 10, Color{1, 1, 1, 1}, 0, {0, 0}, 0, 10,
                      Color{1, 1, 1, 1}, 0);
    Frames(7, kStep);  // 0.4375 s
    EXPECT_EQ(Visible(*base), 0);
    EXPECT_TRUE(Mesh(*base).empty());
    Frames(1, kStep);  // 0.5 s
    EXPECT_EQ(Visible(*base), 1);
    EXPECT_EQ(Mesh(*base).size(), 6u);
    Frames(8, kStep);  // 1.0 s: half way through its life
    // Progress leaves the delay out: (1.0 - 0.5) / 1 = 0.5.
    EXPECT_FLOAT_EQ(base->particles()[0].progress(), 0.5f);
    Frames(7, kStep);  // 1.4375 s
    EXPECT_EQ(base->particles().size(), 1u);
    Frames(1, kStep);  // 1.5 s
    EXPECT_TRUE(base->particles().empty());
}

TEST_F(ParticlesTest, ParticlesMoveAndBlendTowardsTheirEnd) {
    auto* base = Emitter<uGuiParticleBase>();
    base->AddParticle(1, 0, {0, 0}, {16, 0}, 0, 10, Color{1, 0, 0, 1}, 0, {16, 32}, 90, 30,
                      Color{0, 0, 1, 0}, 0);
    Frames(8, kStep);
    const auto& p = base->particles()[0];
    EXPECT_FLOAT_EQ(p.progress(), 0.5f);
    EXPECT_FLOAT_EQ(p.rotation(), 45);
    EXPECT_FLOAT_EQ(p.scale(), 20);
    EXPECT_FLOAT_EQ(p.color().r, 0.5f);
    EXPECT_FLOAT_EQ(p.color().a, 0.5f);
    EXPECT_FLOAT_EQ(p.position().x, 8);  // 16 units a second for half a second
    EXPECT_GT(p.position().y, 0);        // its vertical speed grew from 0
    // The vertical speed climbs from 0 to 16 by now. Holding 16 for the whole half second would
    // give 8, so the distance has to be less. The bounds leave the exact integration method open,
    // while x has a constant speed and can be compared exactly.
    EXPECT_LT(p.position().y, 8);
}

TEST_F(ParticlesTest, EachParticleIsASquareQuadOfItsSpriteCell) {
    auto* base = Emitter<uGuiParticleBase>();
    auto tex = std::make_shared<engine::Texture>();
    tex->width = tex->height = 64;
    base->texture = tex;
    base->divide = 2;
    // Diagonal 2 * sqrt(2): corners one unit away on each axis.
    const float diagonal = 2 * std::sqrt(2.0f);
    // The size is the quad's diagonal, not its side: 2 * sqrt(2) gives a side of 2, so the corners
    // lie at 10 ± 1 and 20 ± 1. Start and end match, which keeps the shape free of any blending.
    base->AddParticle(1, 0, {10, 20}, {0, 0}, 0, diagonal, Color{1, 0.5f, 0, 1}, 3, {0, 0}, 0,
                      diagonal, Color{1, 0.5f, 0, 1}, 3);
    const std::vector<UIVertex> mesh = Mesh(*base);
    ASSERT_EQ(mesh.size(), 6u);
    const Vector2 corners[4] = {{9, 19}, {11, 19}, {11, 21}, {9, 21}};
    // With two columns, cell 3 is row 1, column 1. Rows count down from v = 1, so this cell spans
    // u 0.5 to 1 and v 0.5 to 0.
    const Vector2 uvs[4] = {{0.5f, 0.5f}, {1, 0.5f}, {1, 0}, {0.5f, 0}};  // cell 3
    // Two triangles that share the diagonal between corners 0 and 2.
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(mesh[i].position.x, corners[order[i]].x, 1e-4f) << i;
        EXPECT_NEAR(mesh[i].position.y, corners[order[i]].y, 1e-4f) << i;
        EXPECT_FLOAT_EQ(mesh[i].uv0.x, uvs[order[i]].x) << i;
        EXPECT_FLOAT_EQ(mesh[i].uv0.y, uvs[order[i]].y) << i;
        // Half of 255 is 127.5, which has to round up to 128 rather than be cut to 127.
        EXPECT_EQ(mesh[i].color, (engine::Color32{255, 128, 0, 255})) << i;
    }
}

TEST_F(ParticlesTest, SpriteSheetCellsAreSquareInPixels) {
    auto* base = Emitter<uGuiParticleBase>();
    auto tex = std::make_shared<engine::Texture>();
    tex->width = 256;
    tex->height = 128;
    base->texture = tex;
    base->divide = 2;
    const std::vector<Vector2>& uv = base->uvs();
    // Two by two cells with four corners each, stored so that corner k of cell c is at 4 * c + k.
    // A cell is 256 / 2 = 128 pixels wide, and an equal height takes up the whole 128 pixels of
    // the texture, a v step of 1.
    ASSERT_EQ(uv.size(), 16u);
    // Cell 1: second column of the first row.
    EXPECT_EQ(uv[4], Vector2(0.5f, 1));
    EXPECT_EQ(uv[6], Vector2(1, 0));
    // Cell 2: the second row lies below the texture.
    EXPECT_EQ(uv[8], Vector2(0, 0));
    EXPECT_EQ(uv[10], Vector2(0.5f, -1));
}

struct SpriteCase {
    int src, dst;
    float pt;
    int sprite;
};

// A range of 0 to 7 has eight sprites, so each gets an eighth of the life: 0.124 * 8 = 0.99 still
// shows 0, and 0.125 * 8 = 1 shows 1. At progress 1 the product is 8, which is held at the last
// sprite, 7. In the case from 3 down to 1 the start sprite still shows at half life.
TEST_F(ParticlesTest, SpriteIndexStepsFromStartToEnd) {
    const std::vector<SpriteCase> cases = {
        {0, 7, 0, 0},     {0, 7, 0.124f, 0}, {0, 7, 0.125f, 1}, {0, 7, 0.5f, 4},
        {0, 7, 0.99f, 7}, {0, 7, 1, 7},      {5, 6, 0, 5},      {5, 6, 0.5f, 6},
        {5, 6, 1, 6},     {3, 1, 0.5f, 3},   {2, 2, 1, 2},
    };
    for (const SpriteCase& c : cases) {
        uGuiParticleBase::prim p;
        // With a lifetime of 1, the time passed to update is also the progress.
        p.lifetime = 1;
        p.src.sid = c.src;
        p.dst.sid = c.dst;
        p.update(c.pt);
        EXPECT_EQ(p.sprite(), c.sprite) << c.src << "->" << c.dst << " at " << c.pt;
    }
}

TEST_F(ParticlesTest, OddInputsNeitherCrashNorPoisonTheMesh) {
    auto* base = Emitter<uGuiParticleBase>();
    base->divide = 1;
    // A sprite past the sheet shows the last cell; a zero lifetime dies at once.
    base->AddParticle(1, 0, {0, 0}, {0, 0}, 0, 4, Color{1, 1, 1, 1}, 9, {0, 0}, 0, 4,
                      Color{1, 1, 1, 1}, 12);
    base->AddParticle(0, 0, {0, 0}, {0, 0}, 0, 4, Color{1, 1, 1, 1}, 0, {0, 0}, 0, 4,
                      Color{1, 1, 1, 1}, 0);
    Frames(1, kStep);
    ASSERT_EQ(base->particles().size(), 1u);
    for (const UIVertex& v : Mesh(*base)) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.uv0.y));
    }
    // A negative rate (an overshooting tween) emits nothing and owes nothing.
    auto* system = Emitter<uGuiParticleSystem>();
    system->emissionRate = -50;
    Frames(30, kStep);
    EXPECT_TRUE(system->particles().empty());
    system->emissionRate = 16;
    // 16 * 0.0625 is exactly one particle. Had the 30 frames at -50 been carried over as a debt of
    // about 94 particles, none would appear here.
    Frames(1, kStep);
    EXPECT_EQ(system->particles().size(), 1u);
}

TEST_F(ParticlesTest, EmitsInsideItsRectangleWithinItsRanges) {
    auto* system = Emitter<uGuiParticleSystem>({200, 100});
    system->emissionRate = 320;  // 20 a frame
    system->lifeTimeMin = 2;
    system->lifeTimeMax = 3;
    system->startSizeMin = 4;
    system->startSizeMax = 8;
    // 320 * 0.0625 = 20 particles. Their positions are measured from the centre of the 200 x 100
    // rectangle, hence the limits of 100 and 50 on either side.
    Frames(1, kStep);
    ASSERT_EQ(system->particles().size(), 20u);
    for (const auto& p : system->particles()) {
        EXPECT_GE(p.lifetime, 2);
        EXPECT_LE(p.lifetime, 3);
        EXPECT_GE(p.src.scale, 4);
        EXPECT_LE(p.src.scale, 8);
        EXPECT_GE(p.position().x, -100);
        EXPECT_LE(p.position().x, 100);
        EXPECT_GE(p.position().y, -50);
        EXPECT_LE(p.position().y, 50);
    }
}

// Exposes CaptureFrom and OnSetValue so that tests can apply a single tween value without playing
// the tween.
class ProbeTweenParticle : public TweenParticle {
  public:
    using TweenParticle::CaptureFrom;
    using TweenParticle::OnSetValue;
};

TEST_F(ParticlesTest, TweenParticleAnimatesTheEmissionRate) {
    auto* system = Emitter<uGuiParticleSystem>();
    auto* tween = system->gameObject().AddComponent<ProbeTweenParticle>();
    // Keeps the tween from running by itself while values are applied by hand.
    tween->SetEnabled(false);
    tween->CaptureFrom();
    tween->OnSetValue(0.45f);
    // 0.45 of the way from 0 to 10 is 4.5, and the fraction is dropped. The case of -5.5 below,
    // which gives -5, shows that this is truncation and not rounding.
    EXPECT_EQ(system->emissionRate, 4);
    tween->OnSetValue(1.2f);  // unclamped
    EXPECT_EQ(system->emissionRate, 12);
    tween->from = 0;
    tween->to = -10;
    tween->OnSetValue(0.55f);  // towards zero
    EXPECT_EQ(system->emissionRate, -5);
    // Played over time with the engine's clock.
    tween->from = 0;
    tween->to = 10;
    tween->duration = 1;
    tween->ignoreTimeScale = false;
    // Play has to run the tween although it was disabled above. Eight frames are 0.5 s of its 1 s,
    // so the rate reaches 5.
    tween->Play();
    Frames(8, kStep);
    EXPECT_EQ(system->emissionRate, 5);
    // Nothing to drive on an object without a particle system.
    auto* lone = Element("Lone", {10, 10})->AddComponent<ProbeTweenParticle>();
    lone->CaptureFrom();
    lone->OnSetValue(1);
}

TEST_F(ParticlesTest, RatesAndCountsStayWithinTheirLimitsWhateverTheyAreAskedFor) {
    auto* system = Emitter<uGuiParticleSystem>();
    auto* tween = system->gameObject().AddComponent<ProbeTweenParticle>();
    tween->SetEnabled(false);
    tween->CaptureFrom();
    const int limit = uGuiParticleBase::kMaxEmissionRate;
    // Ends far beyond an int: the rate stops at the limit, in both directions.
    for (const auto& [from, to, par, rate] :
         std::vector<std::tuple<float, float, float, int>>{{9.2e21f, 0, 0, limit},
                                                           {0, -3e38f, 1, -limit},
                                                           {0, NAN, 0.5f, 0},
                                                           {0, INFINITY, 1, limit}}) {
        // Converting a float outside the range of int is undefined in C++, and so is converting
        // NaN. The value therefore has to be limited before the conversion, with NaN giving 0.
        tween->from = from;
        tween->to = to;
        tween->OnSetValue(par);
        EXPECT_EQ(system->emissionRate, rate) << from << " " << to;
    }
    // A rate set past the limit, over a long frame, emits no more than an
    // emitter holds.
    system->emissionRate = 2000000000;
    system->lifeTimeMin = system->lifeTimeMax = 100;
    Frames(1, 5.0f);
    EXPECT_EQ(system->particles().size(), static_cast<size_t>(limit));
    Frames(3, 5.0f);
    // The 100 s lifetimes outlast these frames, so the list fills up and stops at its maximum.
    EXPECT_EQ(system->particles().size(), uGuiParticleBase::kMaxParticles);
    // The widest sprite range steps without overflowing.
    system->ClearParticles();
    system->AddParticle(1, 0, {0, 0}, {0, 0}, 0, 4, Color{1, 1, 1, 1}, INT32_MIN, {0, 0}, 0, 4,
                        Color{1, 1, 1, 1}, INT32_MAX);
    // The range from INT32_MIN to INT32_MAX holds 2^32 sprites, a count that does not fit in 32
    // bits.
    Frames(1, kStep);
    EXPECT_LE(system->particles()[0].sprite(), INT32_MAX);
}

// ---- touches ----

class TouchParticlesTest : public ParticlesTest {
  protected:
    TouchParticlesTest() {
        // The counts are static and outlive a test, so they are reset before and after each one.
        // Otherwise a test that disabled an effect would silence it in later tests.
        TouchParticle::TouchEnableCount = 0;
        TouchParticleRing::TouchEnableCount = 0;
    }
    ~TouchParticlesTest() override {
        TouchParticle::TouchEnableCount = 0;
        TouchParticleRing::TouchEnableCount = 0;
    }
    // Stretched over the whole screen from the lower left, as on the game scene.
    template <class T>
    T* FullScreen() {
        T* p = Emitter<T>();
        engine::RectTransform* rt = p->rectTransform();
        // With full-stretch anchors, no size offset and a lower left pivot, local coordinates
        // equal screen coordinates, so particle positions can be compared directly with touch
        // points.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
        return p;
    }
    void Touch(engine::InputEvent::Type type, Vector2 at, int id = 0) {
        engine::InputEvent e;
        e.type = type;
        e.pointerId = id;
        e.position = at;
        // Emitters react during a later Frames call, so a test has to run a frame before reading
        // the result.
        engine->InjectInput(e);
    }
};

TEST_F(TouchParticlesTest, AFirstTouchSpraysSixPairs) {
    auto* sparkles = FullScreen<TouchParticle>();
    Touch(engine::InputEvent::Type::PointerDown, {200, 100});
    Frames(1, kStep);
    const auto& ps = sparkles->particles();
    ASSERT_EQ(ps.size(), 12u);
    // Pairs lie next to each other in the list, at 2i and 2i + 1, and the second starts 0.09 s
    // after the first. For i = 2 the delays are 0.06 and 0.15 s. `delay` keeps its original value
    // as the particle ages.
    for (int i = 0; i < 6; ++i) {
        const auto& a = ps[static_cast<size_t>(2 * i)];
        const auto& b = ps[static_cast<size_t>(2 * i + 1)];
        EXPECT_NEAR(a.delay, 0.03f * i, 1e-6f);
        EXPECT_NEAR(b.delay, 0.09f + 0.03f * i, 1e-6f);
        EXPECT_EQ(a.src.sid, 0);
        EXPECT_EQ(a.dst.sid, 7);
        EXPECT_EQ(b.dst.sid, 0);
        EXPECT_FLOAT_EQ(a.dst.scale, 150);
        EXPECT_FLOAT_EQ(b.src.scale, 30);
        EXPECT_FLOAT_EQ(a.dst.col.a, 0);
        EXPECT_LE(std::fabs(a.position().x - 200), 30);
        EXPECT_LE(std::fabs(a.position().y - 100), 30);
    }
}

TEST_F(TouchParticlesTest, HoldingAndMovingKeepSpraying) {
    auto* sparkles = FullScreen<TouchParticle>();
    Touch(engine::InputEvent::Type::PointerDown, {200, 100});
    Frames(1, kStep);
    size_t count = sparkles->particles().size();
    Frames(1, kStep);  // held still: one pair
    EXPECT_EQ(sparkles->particles().size(), count + 2);
    count = sparkles->particles().size();
    Touch(engine::InputEvent::Type::PointerMove, {260, 140});
    Frames(1, kStep);  // moving: one smaller pair
    ASSERT_EQ(sparkles->particles().size(), count + 2);
    // back() is the second particle of the pair, which starts at a fifth of the full size of 150.
    // Moving halves that: 150 * 0.5 * 0.2 = 15, against 30 for a first touch.
    EXPECT_FLOAT_EQ(sparkles->particles().back().src.scale, 150 * 0.5f * 0.2f);
    count = sparkles->particles().size();
    Touch(engine::InputEvent::Type::PointerUp, {260, 140});
    Frames(1, kStep);
    Frames(1, kStep);  // the release is seen: a last pair
    // The frame after the lift still adds a pair, and the next adds the last one, four particles
    // in total.
    EXPECT_EQ(sparkles->particles().size(), count + 4);
    Frames(20, kStep);  // nothing new; the old ones die out
    EXPECT_TRUE(sparkles->particles().empty());
}

TEST_F(TouchParticlesTest, PointsAreScaledFromTheScreenIntoTheElement) {
    auto* sparkles = Emitter<TouchParticle>({400, 300});  // half the screen each way
    sparkles->rectTransform()->SetPivot({0, 0});
    sparkles->CreateTouchParticle(200, 100, 1, 0, 1);
    ASSERT_EQ(sparkles->particles().size(), 2u);
    // The element is half the 800 x 600 screen each way, so (200, 100) maps to (100, 50). The
    // match is exact because no scatter is added with these arguments.
    EXPECT_EQ(sparkles->particles()[0].position(), Vector2(100, 50));
}

TEST_F(TouchParticlesTest, TheMouseCountsAsTheFirstFingerWithoutTouches) {
    auto* sparkles = FullScreen<TouchParticle>();
    Touch(engine::InputEvent::Type::PointerDown, {300, 300}, engine::kMousePointerId);
    Frames(1, kStep);
    EXPECT_EQ(sparkles->particles().size(), 12u);
    // Bit 0 stands for the first finger.
    EXPECT_EQ(sparkles->pointers().pointingBit, 1u);
}

TEST_F(TouchParticlesTest, EffectDisableStopsTheEmittersUntilEnabledAgain) {
    auto* sparkles = FullScreen<TouchParticle>();
    auto* rings = FullScreen<TouchParticleRing>();
    TouchParticle::EffectDisable();
    TouchParticleRing::EffectDisable();
    // The finger stays down throughout, so once an effect is enabled it has to treat this held
    // touch as a new one.
    Touch(engine::InputEvent::Type::PointerDown, {200, 100});
    Frames(3, kStep);
    EXPECT_TRUE(sparkles->particles().empty());
    EXPECT_TRUE(rings->particles().empty());
    // Each class counts on its own.
    TouchParticle::EffectEnable();
    Frames(1, kStep);
    EXPECT_EQ(sparkles->particles().size(), 12u) << "a finger already down counts as new";
    EXPECT_TRUE(rings->particles().empty());
    TouchParticleRing::EffectEnable();
    Frames(1, kStep);
    EXPECT_EQ(rings->particles().size(), 2u);
}

TEST_F(TouchParticlesTest, RingsWidenWhereAFingerTouchesDown) {
    auto* rings = FullScreen<TouchParticleRing>();
    Frames(1, kStep);
    EXPECT_EQ(rings->rectTransform()->pivot(), Vector2(0, 0));
    Touch(engine::InputEvent::Type::PointerDown, {200, 100});
    Touch(engine::InputEvent::Type::PointerDown, {500, 300}, 1);
    Frames(1, kStep);
    // Each touch adds a ring followed by a flash, so the second finger's ring is at index 2.
    ASSERT_EQ(rings->particles().size(), 4u);
    const auto& ring = rings->particles()[0];
    EXPECT_FLOAT_EQ(ring.src.scale, 0);
    EXPECT_FLOAT_EQ(ring.dst.scale, 150);
    EXPECT_FLOAT_EQ(ring.dst.col.a, 0);
    const auto& flash = rings->particles()[1];
    EXPECT_FLOAT_EQ(flash.lifetime, 0.25f);
    EXPECT_FLOAT_EQ(flash.src.scale, 300);
    EXPECT_EQ(rings->particles()[2].position(), Vector2(500, 300));
    // Holding still adds nothing.
    Frames(1, kStep);
    // The flash lives 0.25 s and only 0.125 s has passed since the touch, so nothing has died and
    // an unchanged count means nothing was added.
    EXPECT_EQ(rings->particles().size(), 4u);
}

}  // namespace
}  // namespace Kesto::UI::Testing
