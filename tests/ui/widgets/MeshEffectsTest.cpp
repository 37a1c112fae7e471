/*
 * Checks components that change the vertices, texture coordinates or scale of UI elements, and the
 * cache that keeps a built mesh. Most tests build a plain quad or a three-letter label, add one
 * effect, and compare the vertices with values worked out by hand. They use the fixture's Mesh
 * helper, which builds a fresh mesh on each call, so a field can be changed and checked at once
 * without a frame. The scale helpers at the end act during a frame, so those tests run one first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "WidgetTestSupport.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/MeshEffects.h"
#include "ui/widgets/TweenUvPattern.h"
#include "ui/widgets/UiParticles.h"

namespace Kesto::UI::Testing {
namespace {

using engine::Color;
using engine::Color32;
using engine::UIVertex;
using engine::Vector2;
using engine::Vector3;

class MeshEffectsTest : public WidgetTest {
  protected:
    // A 100 x 40 image centred on its origin: one quad.
    engine::Graphic* Quad(Color color = {1, 1, 1, 1}) {
        auto* g = Element("Quad", {100, 40})->AddComponent<engine::Image>();
        g->color = color;
        return g;
    }
    // A label of three characters: three quads in text order.
    engine::Text* Label() {
        auto* t = Element("Label", {300, 40})->AddComponent<engine::Text>();
        t->fontSize = 20;
        t->text = "abc";
        return t;
    }
    // Calls BuildMesh directly and so bypasses the graphic's kept mesh. It does not add to
    // meshBuilds(), which lets the cache test compare the two.
    static std::vector<UIVertex> Mesh(const engine::Graphic& g) {
        std::vector<UIVertex> v;
        g.BuildMesh(v);
        return v;
    }
    static Vector2 XY(const UIVertex& v) { return {v.position.x, v.position.y}; }
};

// The kept mesh is built again exactly when something it is made from
// changed, and then equals a fresh build.
TEST_F(MeshEffectsTest, KeptMeshIsRebuiltOnlyWhenWhatItIsMadeFromChanges) {
    engine::Text* label = Label();
    auto* image = static_cast<engine::Image*>(Quad());
    engine::Graphic* graphics[] = {label, image};
    auto* decoration = label->gameObject().AddComponent<TextVertexDecoration>();
    // Both effects are in place before the first build, so adding them is not itself counted as a
    // change.
    auto* tint = image->gameObject().AddComponent<VerticesColor>();
    struct Change {
        const char* what;
        engine::Graphic* graphic;
        std::function<void()> apply;
    };
    // Changes are not undone, so each row starts from the result of those before it. The effect's
    // field is changed while the effect is still on, and the fill amount before the type becomes
    // Filled: it counts as an input of the mesh even then.
    const std::vector<Change> changes = {
        {"text", label, [&] { label->text = "abd"; }},
        {"font size", label, [&] { label->fontSize = 24; }},
        {"alignment", label, [&] { label->alignment = engine::TextAnchor::MiddleCenter; }},
        {"colour", label,
         [&] {
             label->color = {1, 0, 0, 1};
         }},
        {"rectangle", label,
         [&] {
             label->rectTransform()->SetSizeDelta({200, 60});
         }},
        {"effect field", label,
         [&] {
             decoration->offsets = {{0, 10, 0}};
         }},
        {"effect off", label, [&] { decoration->SetEnabled(false); }},
        {"marked dirty", label, [&] { label->SetVerticesDirty(); }},
        {"fill amount", image, [&] { image->fillAmount = 0.5f; }},
        {"image type", image, [&] { image->type = engine::Image::Type::Filled; }},
        {"pivot", image,
         [&] {
             image->rectTransform()->SetPivot({0, 0});
         }},
        {"effect colour", image,
         [&] {
             tint->colorTop = {0, 1, 0, 1};
         }},
        {"effect added", image,
         [&] { image->gameObject().AddComponent<TextureUvOverride>()->u1 = 0.5f; }},
    };
    // Builds both kept meshes once, so the first row does not find an empty cache and count its
    // first build as a rebuild.
    for (engine::Graphic* g : graphics) {
        g->Mesh();
    }
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // The count is taken after the previous change was built. Asking for the mesh again with
        // nothing changed must leave it as it is.
        const int before = c.graphic->meshBuilds();
        EXPECT_EQ(c.graphic->Mesh().size(), Mesh(*c.graphic).size());
        EXPECT_EQ(c.graphic->meshBuilds(), before) << "rebuilt with nothing changed";
        c.apply();
        const std::vector<UIVertex> fresh = Mesh(*c.graphic);
        const std::vector<UIVertex>& kept = c.graphic->Mesh();
        // One more build, not two: the fresh copy above is not counted.
        EXPECT_EQ(c.graphic->meshBuilds(), before + 1);
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(kept.size(), fresh.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].position, fresh[i].position);
            EXPECT_EQ(kept[i].color, fresh[i].color);
            EXPECT_EQ(kept[i].uv0, fresh[i].uv0);
        }
    }
    // A graphic that does not say what its mesh is made from is built every time.
    auto* particles = Element("Particles", {10, 10})->AddComponent<uGuiParticleSystem>();
    particles->Mesh();
    particles->Mesh();
    EXPECT_EQ(particles->meshBuilds(), 2);
}

// Goes from a vertical blend, to both directions combined, to white, to switched off, all on the
// same quad and effect.
TEST_F(MeshEffectsTest, VerticesColorBlendsFourSidesIntoTheVertexColours) {
    engine::Graphic* quad = Quad({1, 1, 1, 1});
    auto* effect = quad->gameObject().AddComponent<VerticesColor>();
    effect->colorTop = {1, 0, 0, 1};
    effect->colorBottom = {0, 0, 1, 1};
    for (const UIVertex& v : Mesh(*quad)) {
        // The quad is centred on its origin, so the sign of y tells the top edge from the bottom
        // one.
        const Color32 want = v.position.y > 0 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255};
        EXPECT_EQ(v.color, want);
    }
    // Left to right on top of it: the left edge keeps the vertical colour
    // times the left colour.
    effect->colorLeft = {0.5f, 0.5f, 0.5f, 1};
    for (const UIVertex& v : Mesh(*quad)) {
        if (v.position.x < 0 && v.position.y > 0) {
            // The top left corner is red times 0.5: 255 * 0.5 = 127.5, rounded to 128. Green and
            // blue stay 0.
            EXPECT_EQ(v.color, (Color32{128, 0, 0, 255}));
        }
    }
    // All white leaves the vertices alone.
    effect->colorTop = effect->colorBottom = effect->colorLeft = {1, 1, 1, 1};
    quad->color = {0.2f, 0.4f, 0.6f, 0.8f};
    for (const UIVertex& v : Mesh(*quad)) {
        EXPECT_EQ(v.color, engine::Math::ToColor32(quad->color));
    }
    // Switched off it does nothing.
    effect->colorTop = {0, 0, 0, 1};
    effect->SetEnabled(false);
    EXPECT_EQ(Mesh(*quad)[0].color, engine::Math::ToColor32(quad->color));
    // Refresh marks the graphic dirty even while the effect is off.
    const int dirty = quad->dirtyCount();
    effect->Refresh();
    EXPECT_EQ(quad->dirtyCount(), dirty + 1);
}

TEST_F(MeshEffectsTest, TextureUvOverrideMapsIntoOneRectangle) {
    engine::Graphic* quad = Quad();
    auto* effect = quad->gameObject().AddComponent<TextureUvOverride>();
    // The rectangle covers the right half across and the lower half up. The left edge therefore
    // gets u 0.5 and the right edge 1, the bottom edge v 0 and the top edge 0.5.
    effect->u0 = 0.5f;
    effect->v0 = 0;
    effect->u1 = 1;
    effect->v1 = 0.5f;
    for (const UIVertex& v : Mesh(*quad)) {
        EXPECT_FLOAT_EQ(v.uv0.x, v.position.x > 0 ? 1 : 0.5f);
        EXPECT_FLOAT_EQ(v.uv0.y, v.position.y > 0 ? 0.5f : 0);
    }
}

// The offsets are listed in the order in which the copies are expected in the mesh.
struct OutlineCase {
    int count;
    std::vector<Vector2> offsets;
};

TEST_F(MeshEffectsTest, OutlineXPutsCopiesOnACircleUnderTheMesh) {
    // Copies start at the top and go round clockwise. With three of them the second is at 120
    // degrees: 2 * sin(120) is the square root of 3, and 2 * cos(120) is -1.
    const float r3 = std::sqrt(3.0f);
    const std::vector<OutlineCase> cases = {
        {4, {{0, 2}, {2, 0}, {0, -2}, {-2, 0}}},
        {3, {{0, 2}, {r3, -1}, {-r3, -1}}},
        {0, {}},
    };
    for (const OutlineCase& c : cases) {
        // Half alpha makes the copies' alpha checkable: the outline colour is opaque, so the
        // expected 128 comes from the graphic.
        engine::Graphic* quad = Quad({1, 1, 1, 0.5f});
        // Taken before the outline is added, as the shape each copy is measured against.
        const std::vector<UIVertex> plain = Mesh(*quad);
        auto* outline = quad->gameObject().AddComponent<OutlineX>();
        outline->count = c.count;
        outline->offset = 2;
        // Zero, so the circle alone moves the copies.
        outline->effectDistance = {0, 0};
        outline->effectColor = {0, 0, 0, 1};
        const std::vector<UIVertex> mesh = Mesh(*quad);
        // One block of vertices per copy plus the original: four copies give five times the plain
        // size, and a count of 0 gives just the plain mesh.
        ASSERT_EQ(mesh.size(), plain.size() * (c.offsets.size() + 1)) << c.count;
        for (size_t copy = 0; copy < c.offsets.size(); ++copy) {
            for (size_t k = 0; k < plain.size(); ++k) {
                // Copies lie one after another in whole blocks, so vertex k of a copy matches
                // vertex k of the plain mesh.
                const UIVertex& v = mesh[copy * plain.size() + k];
                EXPECT_NEAR(v.position.x, plain[k].position.x + c.offsets[copy].x, 1e-4f);
                EXPECT_NEAR(v.position.y, plain[k].position.y + c.offsets[copy].y, 1e-4f);
                // Shadow colour with the graphic's alpha.
                EXPECT_EQ(v.color, (Color32{0, 0, 0, 128}));
            }
        }
        // The unmoved mesh comes last, on top.
        for (size_t k = 0; k < plain.size(); ++k) {
            const UIVertex& v = mesh[c.offsets.size() * plain.size() + k];
            EXPECT_EQ(XY(v), XY(plain[k]));
            EXPECT_EQ(v.color, plain[k].color);
        }
        engine::DestroyImmediate(&quad->gameObject());
    }
}

TEST_F(MeshEffectsTest, TextVertexDecorationMovesTurnsAndScalesEachCharacter) {
    engine::Text* label = Label();
    const std::vector<UIVertex> plain = Mesh(*label);
    // Three characters with two triangles each, 3 * 6 vertices.
    ASSERT_EQ(plain.size(), 18u);
    auto* deco = label->gameObject().AddComponent<TextVertexDecoration>();
    // Two entries for three characters: the list repeats, so the third character takes the first
    // entry again.
    deco->offsets = {{0, 10, 0}, {0, 0, 0}};
    std::vector<UIVertex> mesh = Mesh(*label);
    for (size_t i = 0; i < mesh.size(); ++i) {
        // i / 6 is the character. Vertex 13 belongs to character 2, and 2 % 2 = 0, so it is raised
        // by 10.
        const float raised = (i / 6) % 2 == 0 ? 10.0f : 0.0f;
        EXPECT_FLOAT_EQ(mesh[i].position.y, plain[i].position.y + raised) << i;
        EXPECT_FLOAT_EQ(mesh[i].position.x, plain[i].position.x) << i;
    }
    // Scale 2 and a quarter turn about the character's centre.
    deco->offsets.clear();
    // Lists of one entry apply to each character alike; the first one is checked below.
    deco->scales = {{2, 2, 1}};
    deco->rotates = {{0, 0, 90}};
    mesh = Mesh(*label);
    Vector2 centre(0, 0);
    for (int k = 0; k < 6; ++k) {
        // The six vertices name two opposite corners twice, which cancels out, so their mean is
        // still the centre of the quad.
        centre += XY(plain[static_cast<size_t>(k)]);
    }
    centre /= 6.0f;
    for (int k = 0; k < 6; ++k) {
        const Vector2 d = XY(plain[static_cast<size_t>(k)]) - centre;
        // A quarter turn counterclockwise takes (x, y) to (-y, x), then the scale doubles it: (3,
        // 4) from the centre becomes (-8, 6).
        const Vector2 want = centre + Vector2(-d.y, d.x) * 2.0f;
        EXPECT_NEAR(mesh[static_cast<size_t>(k)].position.x, want.x, 1e-3f) << k;
        EXPECT_NEAR(mesh[static_cast<size_t>(k)].position.y, want.y, 1e-3f) << k;
    }
}

TEST_F(MeshEffectsTest, TextVertexGradationColoursOneSideOfEachCharacter) {
    // Corners of a character quad in stream order: UL, UR, LR, LR, LL, UL.
    struct Case {
        TextVertexGradation::Direction direction;
        // One flag for each of the six vertices of a quad. Corners that occur twice must have the
        // same flag in both places.
        std::vector<bool> coloured;
    };
    using D = TextVertexGradation::Direction;
    const std::vector<Case> cases = {
        {D::UpToBottom, {true, true, false, false, false, true}},
        {D::BottomToUp, {false, false, true, true, true, false}},
        {D::LeftToRight, {true, false, false, false, true, true}},
        {D::RightToLeft, {false, true, true, true, false, false}},
    };
    engine::Text* label = Label();
    auto* grad = label->gameObject().AddComponent<TextVertexGradation>();
    grad->color = {1, 0, 0, 1};
    for (const Case& c : cases) {
        // The same component is reused; the mesh is built anew below, so the new direction counts
        // at once.
        grad->direction = c.direction;
        const std::vector<UIVertex> mesh = Mesh(*label);
        for (size_t i = 0; i < mesh.size(); ++i) {
            // i % 6 repeats the pattern for each character, so the blend starts afresh on every
            // letter and does not run across the whole word.
            const Color32 want = c.coloured[i % 6] ? Color32{255, 0, 0, 255} : Color32{};
            EXPECT_EQ(mesh[i].color, want) << static_cast<int>(c.direction) << " vertex " << i;
        }
    }
}

TEST_F(MeshEffectsTest, TweenUvPatternStepsThroughTheSheet) {
    struct Case {
        float par;
        engine::Rect uv;
    };
    const float third = 1.0f / 3.0f;
    // The frame is par * 6 rounded down, then wrapped at the 6 cells; columns advance first. For
    // 0.5 that is frame 3: column 3 % 3 = 0, row 3 / 3 = 1, so the cell starts at (0, 0.5). For
    // 0.2 it is 1.2, frame 1.
    const std::vector<Case> cases = {
        {0, {0, 0, third, 0.5f}},
        {0.2f, {third, 0, third, 0.5f}},  // frame 1
        {0.5f, {0, 0.5f, third, 0.5f}},   // frame 3: second row
        {1, {0, 0, third, 0.5f}},         // frame 6 wraps to the first cell
    };
    // The using lines make the two hooks public, so the test can call them without running the
    // timeline.
    class Probe : public TweenUvPattern {
      public:
        using TweenUvPattern::CaptureFrom;
        using TweenUvPattern::OnSetValue;
    };
    auto* image = Element("Sheet", {64, 64})->AddComponent<engine::RawImage>();
    auto* tween = image->gameObject().AddComponent<Probe>();
    // Switched off so that the timeline does not set values between the direct calls.
    tween->SetEnabled(false);
    tween->col = 3;
    tween->row = 2;
    // The range counts frames, and 3 * 2 cells make 6 for one pass through the sheet.
    tween->to = 6;
    tween->CaptureFrom();
    for (const Case& c : cases) {
        tween->OnSetValue(c.par);
        EXPECT_FLOAT_EQ(image->uvRect.x, c.uv.x) << c.par;
        EXPECT_FLOAT_EQ(image->uvRect.y, c.uv.y) << c.par;
        EXPECT_FLOAT_EQ(image->uvRect.width, c.uv.width) << c.par;
        EXPECT_FLOAT_EQ(image->uvRect.height, c.uv.height) << c.par;
    }
    // Without a raw image it drives the object's TextureUvOverride.
    engine::Graphic* quad = Quad();
    auto* over = quad->gameObject().AddComponent<TextureUvOverride>();
    auto* onQuad = quad->gameObject().AddComponent<Probe>();
    onQuad->SetEnabled(false);
    onQuad->col = 3;
    onQuad->row = 2;
    onQuad->to = 6;
    onQuad->CaptureFrom();
    onQuad->OnSetValue(0.5f);
    EXPECT_FLOAT_EQ(over->u0, 0);
    EXPECT_FLOAT_EQ(over->v0, 0.5f);
    // The override takes edges where the raw image takes a size: the cell at (0, 0.5) ends at u 0
    // + 1/3 and v 0.5 + 0.5 = 1.
    EXPECT_FLOAT_EQ(over->u1, third);
    EXPECT_FLOAT_EQ(over->v1, 1);
    // A sheet without cells sets nothing (and does not divide by zero).
    onQuad->col = 0;
    // On the full sheet, 0.2 would select the first row and set v0 to 0. Finding 0.5 shows that
    // the earlier value was left alone.
    onQuad->OnSetValue(0.2f);
    EXPECT_FLOAT_EQ(over->v0, 0.5f);
}

TEST_F(MeshEffectsTest, ForceRaycasterDrawsNothingButCatchesTouches) {
    auto* catcher = Element("Catcher", {200, 200})->AddComponent<ForceRaycaster>();
    EXPECT_TRUE(Mesh(*catcher).empty());
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem::current()->RaycastAll({400, 300}, hits);
    // Fatal, because the next line reads the first hit.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].gameObject, &catcher->gameObject());
}

TEST_F(MeshEffectsTest, ForceScaleGivesItsWorldScaleWhateverTheParents) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    parent->transform().SetLocalScale({2, 4, 0.5f});
    engine::GameObject* child = engine::GameObject::Create("Child", &parent->transform());
    // This scale is replaced, not multiplied in: the world scale comes out as 1 across, not 3.
    child->transform().SetLocalScale({3, 1, 1});
    // To get there, the local scale has to undo the parent's: 1 / 2 = 0.5, 2 / 4 = 0.5 and 1 / 0.5
    // = 2.
    child->AddComponent<ForceScale>()->absoluteScale = {1, 2, 1};
    Frames(1);
    const Vector3 world = child->transform().lossyScale();
    EXPECT_FLOAT_EQ(world.x, 1);
    EXPECT_FLOAT_EQ(world.y, 2);
    EXPECT_FLOAT_EQ(world.z, 1);
}

TEST_F(MeshEffectsTest, DepthAdjusterKeepsApparentSizeUnderAPerspectiveCamera) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    engine::GameObject* world = engine::GameObject::CreateUI("World");
    auto* worldCanvas = world->AddComponent<engine::Canvas>();
    worldCanvas->renderMode = engine::Canvas::RenderMode::WorldSpace;
    worldCanvas->worldCamera = camera;
    // The distance at which an item keeps its own scale, so the depth of the items below is
    // measured against it.
    worldCanvas->planeDistance = 100;
    struct Case {
        bool orthographic;
        bool onWorldCanvas;
        float scale;
    };
    // At depth 50 behind a plane at 100, an item must grow by (100 + 50) / 100 = 1.5 to look the
    // same size. An orthographic camera does not shrink with distance, and an item outside the
    // world canvas is left alone, so both stay at 1.
    for (const Case& c :
         std::vector<Case>{{false, true, 1.5f}, {true, true, 1}, {false, false, 1}}) {
        camera->orthographic = c.orthographic;
        engine::GameObject* item =
            Element("Item", {10, 10}, {0, 0}, c.onWorldCanvas ? world : nullptr);
        // Set before the frame on which the adjuster reads it.
        item->transform().SetLocalPosition({0, 0, 50});
        auto* adjuster = item->AddComponent<RectTransformDepthAdjuster>();
        Frames(1);
        EXPECT_FLOAT_EQ(item->transform().localScale().x, c.scale);
        EXPECT_FLOAT_EQ(item->transform().localScale().z, c.scale);
        // It is off after one frame even when it had nothing to adjust, as in the last two cases.
        EXPECT_FALSE(adjuster->enabled());
    }
}

}  // namespace
}  // namespace Kesto::UI::Testing
