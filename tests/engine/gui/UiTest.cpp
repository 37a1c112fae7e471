/*
 * Checks UI layout, mesh building, drawing and text measurement against numbers worked out by hand
 * for a headless 800 x 600 screen. The fixture gives each test its own engine; the tests hang
 * rectangles under canvases and read corners, vertices, draw commands or glyphs from the
 * components. Many settings are plain assignments, so results are read after the call that
 * recomputes them: BuildMesh, Layout, UpdateLayout, CollectDrawCommands or, for canvas scalers,
 * engine.Tick. Coordinates are y-up with the default pivot in the middle, which explains many of
 * the signs and halves in the expected values.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/All.h"

using namespace engine;

namespace {

void ExpectNear2(Vector2 a, Vector2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

class UiTest : public ::testing::Test {
  protected:
    UiTest() : engine(Options()) {}
    static EngineOptions Options() {
        EngineOptions o;
        o.headlessScreen = {800, 600, 96};
        return o;
    }
    // An overlay canvas over the 800 x 600 screen.
    GameObject* MakeCanvas() {
        GameObject* go = GameObject::CreateUI("Canvas");
        go->AddComponent<Canvas>();
        return go;
    }
    // sizeDelta is added to the area between the anchors. With both anchors at one point it is the
    // size itself; with anchors {0, 0} and {1, 1} it is the difference from the parent, so {-20,
    // -20} under 800 x 600 gives 780 x 580. A null parent makes a top-level object.
    RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 aMin, Vector2 aMax,
                            Vector2 size, Vector2 pos = {0, 0}) {
        GameObject* go = GameObject::CreateUI(name, parent);
        RectTransform* rt = go->rectTransform();
        rt->SetAnchors(aMin, aMax);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    Engine engine;
};

TEST_F(UiTest, AnchorsPivotAndSizeGiveTheRectangle) {
    GameObject* canvas = MakeCanvas();
    RectTransform* root = canvas->rectTransform();
    EXPECT_EQ(root->rect().size(), Vector2(800, 600));
    // Stretched with 10-pixel margins.
    RectTransform* panel = MakeRect("Panel", root, {0, 0}, {1, 1}, {-20, -20});
    EXPECT_EQ(panel->rect().size(), Vector2(780, 580));
    // Anchored to the upper right corner, pivot at its own upper right.
    RectTransform* badge = MakeRect("Badge", panel, {1, 1}, {1, 1}, {50, 30}, {-5, -5});
    // The anchored position stays {-5, -5} when the pivot changes, so the rectangle itself moves:
    // its upper right corner, not its middle, now sits 5 pixels in from the panel's corner.
    badge->SetPivot({1, 1});
    Vector3 c[4];
    badge->GetWorldCorners(c);
    // Panel spans 10..790 x 10..590 on screen.
    ExpectNear2(Vector2(c[2]), {785, 585});
    ExpectNear2(Vector2(c[0]), {735, 555});
    // Resizing the parent moves the anchored child with it.
    panel->SetSizeDelta({-100, -100});
    // The panel is now 700 x 500 around the same middle and spans 50..750 x 50..550. The badge
    // follows without a Tick.
    badge->GetWorldCorners(c);
    ExpectNear2(Vector2(c[2]), {745, 545});
    // Setting the local position moves the anchored position.
    badge->SetLocalPosition({0, 0, 3});
    // Local positions count from the panel's pivot in its middle, while the anchor is 350 right of
    // and 250 above it, hence 0 - 350 and 0 - 250.
    ExpectNear2(badge->anchoredPosition(), {-350, -250});
    EXPECT_NEAR(badge->anchoredPosition3D().z, 3, 1e-5f);
    // Re-parenting: keeping the world placement recomputes the anchored
    // position; keeping the local placement keeps the anchored position.
    RectTransform* other = MakeRect("Other", root, {0, 0}, {0, 0}, {100, 100}, {100, 100});
    Vector3 before[4];
    badge->GetWorldCorners(before);
    // The badge's pivot is at (400, 300) in the world and the upper right corner of Other at (150,
    // 150), so the anchored position becomes {250, 150}.
    badge->SetParent(other, true);
    badge->GetWorldCorners(c);
    ExpectNear2(Vector2(c[0]), Vector2(before[0]));
    Vector2 anchored = badge->anchoredPosition();
    // Now {250, 150} is kept and measured from the panel's corner at (750, 550), so the badge
    // jumps to (1000, 700).
    badge->SetParent(panel, false);
    ExpectNear2(badge->anchoredPosition(), anchored);
    badge->GetWorldCorners(c);
    ExpectNear2(Vector2(c[2]),
                Vector2(panel->TransformPoint(
                    {panel->rect().xMax() + anchored.x, panel->rect().yMax() + anchored.y, 0})));
    // Offsets from the anchor area.
    ExpectNear2(panel->offsetMin(), {50, 50});
    // Moves the lower left corner alone; the upper right stays at (750, 550).
    panel->SetOffsetMin({0, 0});
    EXPECT_EQ(panel->rect().size(), Vector2(750, 550));
}

TEST_F(UiTest, ScreenPointToLocalPointOnOverlayAndCameraCanvases) {
    GameObject* canvas = MakeCanvas();
    RectTransform* box =
        MakeRect("Box", canvas->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {100, 0});
    Vector2 local;
    // The box's middle is at x = 400 + 100 and y = 300, and local points are measured from the
    // pivot there. An overlay canvas needs no camera.
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*box, {510, 310}, nullptr, local));
    ExpectNear2(local, {10, 10});
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*box, {549, 300}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*box, {551, 300}, nullptr));

    // A camera canvas fills the camera's view at its plane distance.
    GameObject* camGo = GameObject::Create("Cam");
    Camera* cam = camGo->AddComponent<Camera>();
    GameObject* c2 = GameObject::CreateUI("CamCanvas");
    Canvas* canvas2 = c2->AddComponent<Canvas>();
    canvas2->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    canvas2->worldCamera = cam;
    canvas2->planeDistance = 10;
    // The mode, camera and distance are assigned directly and no Tick follows, so the layout is
    // refreshed by hand before the corners are read.
    canvas2->UpdateLayout();
    Vector3 corners[4];
    c2->rectTransform()->GetWorldCorners(corners);
    for (int i = 0; i < 4; ++i) {
        Vector3 sp = cam->WorldToScreenPoint(corners[i]);
        EXPECT_NEAR(sp.z, 10, 1e-3f);
        EXPECT_TRUE(std::fabs(sp.x) < 0.05f || std::fabs(sp.x - 800) < 0.05f) << sp.x;
    }
    RectTransform* b2 = MakeRect("B2", c2->rectTransform(), {0, 0}, {0, 0}, {100, 100}, {50, 50});
    // The camera is passed because the screen point has to be projected onto the canvas plane. The
    // middle of B2 is at (50, 50); the wider tolerance allows for rounding in the camera
    // transforms.
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*b2, {60, 70}, cam, local));
    ExpectNear2(local, {10, 20}, 0.01f);
}

TEST_F(UiTest, CanvasScalerMatchesReferenceResolution) {
    // A scaler can compute a factor without belonging to an object, as the screen size comes in as
    // arguments. On 800 x 900 the width ratio is 800 / 400 = 2 and the height ratio 900 / 300 = 3;
    // the modes differ in how they combine the two.
    CanvasScaler s;
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {400, 300};
    s.matchWidthOrHeight = 0;
    EXPECT_NEAR(s.ComputeScaleFactor(800, 900), 2, 1e-5f);
    s.matchWidthOrHeight = 1;
    EXPECT_NEAR(s.ComputeScaleFactor(800, 900), 3, 1e-5f);
    // The blend between the ratios is geometric: sqrt(2 x 3), not the 2.5 of a plain average.
    s.matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(s.ComputeScaleFactor(800, 900), std::sqrt(6.0f), 1e-4f);
    // Expand keeps the whole reference area on screen in either orientation.
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    EXPECT_NEAR(s.ComputeScaleFactor(800, 900), 2, 1e-5f);
    // Expand takes the smaller ratio, here min(1200 / 400, 300 / 300); Shrink takes the larger.
    EXPECT_NEAR(s.ComputeScaleFactor(1200, 300), 1, 1e-5f);
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;
    EXPECT_NEAR(s.ComputeScaleFactor(800, 900), 3, 1e-5f);
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;

    GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {400, 300};
    // The tick applies the scaler to the canvas. Both ratios are 2 here, so the match setting does
    // not matter, and the canvas measures 800 / 2 by 600 / 2 in its own units.
    engine.Tick();
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), 2, 1e-5f);
    EXPECT_EQ(canvas->rectTransform()->rect().size(), Vector2(400, 300));
    engine.headless().display.info.width = 1600;
    engine.headless().display.info.height = 1200;
    engine.Tick();
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), 4, 1e-5f);
}

TEST_F(UiTest, CanvasMadeAtTheTopThenNestedLaysOutByItsOwnRectangle) {
    // A screen template with a canvas of its own, made at the top level (where
    // it covers the screen) and then moved under the screens' canvas.
    GameObject* screens = MakeCanvas();
    screens->AddComponent<CanvasScaler>()->scaleFactor = 2;
    engine.Tick();
    RectTransform* overlay = MakeRect("Overlay", nullptr, {0, 0}, {1, 1}, {0, 0});
    overlay->gameObject().AddComponent<Canvas>();
    overlay->gameObject().AddComponent<CanvasScaler>()->scaleFactor = 4;
    RectTransform* panel = MakeRect("Panel", overlay, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50});
    engine.Tick();
    EXPECT_EQ(overlay->rect().size(), Vector2(200, 150));

    // Keeping the local placement keeps the stretched anchors and zero sizeDelta, so the overlay
    // fills its new parent. Its own scale of 4 gave 200 x 150 units at the top level but no longer
    // counts: it now has the parent's 400 x 300 units at scale 2.
    overlay->SetParent(screens->rectTransform(), false);
    engine.Tick();
    EXPECT_EQ(overlay->rect().size(), Vector2(400, 300));
    Vector3 c[4];
    overlay->GetWorldCorners(c);
    ExpectNear2(Vector2(c[0]), {0, 0});
    ExpectNear2(Vector2(c[2]), {800, 600});
    panel->GetWorldCorners(c);
    ExpectNear2(Vector2(c[0]), {300, 250});
    ExpectNear2(Vector2(c[2]), {500, 350});
}

TEST_F(UiTest, UiComponentsBringTheirRectangleAndRawImagesMapTheirUvRect) {
    GameObject* parent = GameObject::Create("P");
    // Made with Create rather than CreateUI, so the rectangle has to come from adding the
    // RawImage. The parent and local position set beforehand must survive that; transform() is
    // asked for again afterwards instead of keeping an earlier reference.
    GameObject* go = GameObject::Create("Raw", &parent->transform());
    go->transform().SetLocalPosition({1, 2, 3});
    RawImage* raw = go->AddComponent<RawImage>();
    ASSERT_NE(go->rectTransform(), nullptr);
    EXPECT_EQ(go->transform().parent(), &parent->transform());
    EXPECT_EQ(go->transform().localPosition(), Vector3(1, 2, 3));
    // The fields are x, y, width and height, and v grows upwards: the image shows u 0.5..1 and v
    // 0..0.5, so its upper edge has v = 0.5.
    raw->uvRect = {0.5f, 0, 0.5f, 0.5f};
    std::vector<UIVertex> mesh;
    raw->BuildMesh(mesh);
    ASSERT_EQ(mesh.size(), 6u);
    EXPECT_EQ(mesh[0].uv0, Vector2(0.5f, 0.5f));  // upper left
    EXPECT_EQ(mesh[2].uv0, Vector2(1, 0));        // lower right
}

TEST_F(UiTest, ImageFillShapesTheMesh) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt =
        MakeRect("Img", canvas->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50});
    Image* img = rt->gameObject().AddComponent<Image>();
    std::vector<UIVertex> mesh;
    img->BuildMesh(mesh);
    ASSERT_EQ(mesh.size(), 6u);                        // one quad
    EXPECT_EQ(mesh[0].position, Vector3(-50, 25, 0));  // upper left first

    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillAmount = 0.25f;
    // BuildMesh replaces what the vector held, so it can be passed again. A quarter of 100 puts
    // the right edge at -50 + 25, and the texture is cut at the same share rather than squeezed.
    img->BuildMesh(mesh);
    ASSERT_EQ(mesh.size(), 6u);
    EXPECT_NEAR(mesh[1].position.x, -25, 1e-4f);  // right edge at a quarter
    EXPECT_NEAR(mesh[1].uv0.x, 0.25f, 1e-5f);

    // Radial fill: the covered area is the filled share of the rectangle.
    auto area = [](const std::vector<UIVertex>& m) {
        float a = 0;
        for (size_t i = 0; i + 2 < m.size(); i += 3) {
            // Half the cross product is a triangle's area. The absolute value makes the winding
            // irrelevant; the sum is the covered area as long as no triangles overlap.
            Vector3 u = m[i + 1].position - m[i].position, v = m[i + 2].position - m[i].position;
            a += std::fabs(u.x * v.y - u.y * v.x) * 0.5f;
        }
        return a;
    };
    img->fillMethod = Image::FillMethod::Radial360;
    for (float f : {0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        img->fillAmount = f;
        img->BuildMesh(mesh);
        // A square rectangle makes the share exact; this one is 2:1, so only
        // the quarter points are exact.
        if (f == 0.25f || f == 0.5f || f == 1.0f) {
            EXPECT_NEAR(area(mesh), 5000 * f, 1e-1f) << f;
        }
    }
    img->fillAmount = 0;
    img->BuildMesh(mesh);
    EXPECT_TRUE(mesh.empty());
}

TEST_F(UiTest, RoundedSlicesStayRoundOnThinBarsAndFills) {
    GameObject* canvas = MakeCanvas();
    // The bar spans -100..100 by -10..10. The sprite's upper and lower borders need 100 but have
    // 20, so they shrink by 0.2 to 10, and the side borders shrink by the same factor: the left
    // cap ends at -90, not at -50.
    RectTransform* rt =
        MakeRect("Bar", canvas->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20});
    Image* img = rt->gameObject().AddComponent<Image>();
    auto pill = std::make_shared<Sprite>();
    pill->rect = Rect{0, 0, 100, 100};
    pill->border = Vector4(50, 50, 50, 50);
    img->sprite = pill;
    img->type = Image::Type::Sliced;
    auto extent = [](const std::vector<UIVertex>& m, float& x0, float& x1) {
        // Starts from reversed bounds so that the first vertex sets both.
        x0 = 1e9f, x1 = -1e9f;
        for (const UIVertex& v : m) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
        }
    };
    std::vector<UIVertex> mesh;
    img->BuildMesh(mesh);
    float x0, x1;
    // The corners shrink to the bar's height on both axes: ends 10 wide, as
    // round as they are high, not 50 wide and pointed.
    bool leftCap = false;
    for (const UIVertex& v : mesh) {
        leftCap |= std::fabs(v.position.x - (-90)) < 1e-3f;
    }
    EXPECT_TRUE(leftCap);
    for (const UIVertex& v : mesh) {
        EXPECT_FALSE(std::fabs(v.position.x - (-50)) < 1e-3f) << "a 50-wide corner";
    }

    // A half-filled bar is the same pill at half the length, ends included.
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    // The pill now runs from -100 to 0 and has to close with its right cap there. Cutting the full
    // bar in the middle would leave a straight edge with u below 1.
    img->fillAmount = 0.5f;
    img->BuildMesh(mesh);
    extent(mesh, x0, x1);
    EXPECT_NEAR(x0, -100, 1e-3f);
    EXPECT_NEAR(x1, 0, 1e-3f);
    float maxU = 0;
    for (const UIVertex& v : mesh) {
        maxU = std::max(maxU, v.uv0.x);
        if (std::fabs(v.position.x) < 1e-3f) {
            EXPECT_NEAR(v.uv0.x, 1, 1e-4f) << "the filled end shows the sprite's right end";
        }
    }
    EXPECT_NEAR(maxU, 1, 1e-4f);
}

// A test effect that overwrites the colour of whatever the stream holds when its turn comes, so
// the result shows where in the order it ran. calls shows that a disabled effect is skipped.
class Tinter : public BaseMeshEffect {
  public:
    void ModifyMesh(std::vector<UIVertex>& stream) override {
        for (auto& v : stream)
            v.color = Color32{255, 0, 0, 255};
        ++calls;
    }
    int calls = 0;
};

TEST_F(UiTest, MeshEffectsEditTheMeshInComponentOrderWhileEnabled) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt =
        MakeRect("T", canvas->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
    Image* img = rt->gameObject().AddComponent<Image>();
    // The tint comes before the shadow, so it colours the 6 original vertices and the shadow then
    // adds 6 copies in its own colour. In the other order the tint would redden all 12.
    Tinter* tint = rt->gameObject().AddComponent<Tinter>();
    Shadow* shadow = rt->gameObject().AddComponent<Shadow>();
    shadow->effectDistance = {2, -2};
    std::vector<UIVertex> mesh;
    img->BuildMesh(mesh);
    // The image's upper left corner is at (-5, 5), and the distance {2, -2} moves its shadow copy
    // to (-3, 3).
    ASSERT_EQ(mesh.size(), 12u);
    // Shadow copies first (moved, shadow colour), then the tinted original.
    EXPECT_EQ(mesh[0].position, Vector3(-3, 3, 0));
    EXPECT_EQ(mesh[0].color, (Color32{0, 0, 0, 128}));
    EXPECT_EQ(mesh[6].color, (Color32{255, 0, 0, 255}));
    tint->SetEnabled(false);
    shadow->SetEnabled(false);
    img->BuildMesh(mesh);
    EXPECT_EQ(mesh.size(), 6u);
    EXPECT_EQ(mesh[0].color, (Color32{255, 255, 255, 255}));
    EXPECT_EQ(tint->calls, 1);
}

TEST_F(UiTest, DrawListAppliesAlphaGroupsTintAndMasks) {
    GameObject* canvas = MakeCanvas();
    // The mask covers 0..100 on both axes of the screen. In spans 40..60 and lies inside; Out
    // spans 290..310 across and lies wholly outside, so it yields no command. View has no graphic
    // of its own, but its group's alpha reaches the children.
    RectTransform* view =
        MakeRect("View", canvas->rectTransform(), {0, 0}, {0, 0}, {100, 100}, {50, 50});
    view->gameObject().AddComponent<RectMask2D>();
    RectTransform* inside = MakeRect("In", view, {0, 0}, {0, 0}, {20, 20}, {50, 50});
    RectTransform* outside = MakeRect("Out", view, {0, 0}, {0, 0}, {20, 20}, {300, 50});
    inside->gameObject().AddComponent<Image>();
    outside->gameObject().AddComponent<Image>();
    auto* group = view->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    std::vector<UIDrawCommand> cmds;
    canvas->GetComponent<Canvas>()->CollectDrawCommands(cmds);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].graphic->name(), "In");
    EXPECT_TRUE(cmds[0].clipped);
    EXPECT_EQ(cmds[0].clipRect, (Rect{0, 0, 100, 100}));
    EXPECT_EQ(cmds[0].vertices[0].color.a, 128);
    EXPECT_EQ(cmds[0].vertices[0].position, Vector3(40, 60, 0));  // screen pixels
    // Hit tests honour the mask too.
    EXPECT_FALSE(outside->gameObject().GetComponent<Image>()->Raycast({300, 50}, nullptr));
    group->alpha = 0;
    // Cleared so that anything found afterwards must come from the second call.
    cmds.clear();
    canvas->GetComponent<Canvas>()->CollectDrawCommands(cmds);
    EXPECT_TRUE(cmds.empty());
    // The first tick of this test: a frame is rendered even though the canvas has nothing to draw.
    engine.Tick();
    EXPECT_EQ(engine.headless().renderer.frames, 1);
}

TEST_F(UiTest, TextMeasuresWithFixedMetrics) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt =
        MakeRect("Label", canvas->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40});
    Text* text = rt->gameObject().AddComponent<Text>();
    text->fontSize = 20;
    text->text = "abcd";
    EXPECT_FLOAT_EQ(text->preferredWidth(), 40);  // 4 x 0.5 x 20
    text->text = "日本語";
    EXPECT_FLOAT_EQ(text->preferredWidth(), 60);  // wide: 1 x 20 each
    // Rich-text tags take no room; a size tag changes the advance.
    text->text = "<color=#ff0000>ab</color><size=40>c</size><b>d</b>";
    // c is at size 40 and takes 20; d is back at size 20, and bold does not widen it.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 10 + 10 + 20 + 10);
    EXPECT_EQ(text->PlainText(), "abcd");
    auto glyphs = text->Layout();
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(glyphs[3].style, FontStyle::Bold);
    text->supportRichText = false;
    EXPECT_EQ(text->PlainText(), text->text);
    // Unknown tags stay as text.
    text->supportRichText = true;
    text->text = "<x>";
    EXPECT_EQ(text->PlainText(), "<x>");

    // Wrapping at spaces and line feeds only; one line is 20 high.
    rt->SetSizeDelta({100, 100});
    struct Case {
        const char* text;
        std::vector<float> lineWidths;
    };
    const Case cases[] = {
        // 10 per char: "aaaa bbbb" is 90 wide, "cccc" wraps.
        {"aaaa bbbb cccc", {90, 40}},
        // A word wider than the label overflows on a line of its own.
        {"aa abcdefghijklmn bb", {20, 140, 20}},
        {"abcdefghijklmn", {140}},
        {"ab\ncd", {20, 20}},
        // Japanese is left whole for the line-breaking component (6 x 20 = 120).
        {"日本語の文章", {120}},
    };
    for (const Case& c : cases) {
        text->text = c.text;
        // Groups the glyphs by line. The key is the negated top edge because the map sorts upwards
        // and y grows upwards, so the highest line comes first. Glyphs of one line must share
        // exactly the same top.
        std::map<float, std::pair<float, float>> extent;  // line top -> left, right
        for (const auto& g : text->Layout()) {
            auto [it, added] = extent.try_emplace(-g.quad.yMax(), g.quad.xMin(), g.quad.xMax());
            it->second.first = std::min(it->second.first, g.quad.xMin());
            it->second.second = std::max(it->second.second, g.quad.xMax());
        }
        std::vector<float> widths;
        for (const auto& [top, e] : extent) {
            widths.push_back(e.second - e.first);
        }
        EXPECT_EQ(widths, c.lineWidths) << c.text;
        EXPECT_FLOAT_EQ(text->preferredHeight(), 20.0f * static_cast<float>(c.lineWidths.size()))
            << c.text;
    }
    // Vertical truncation drops lines that do not fit; quads per visible char.
    text->text = "aaaa bbbb cccc";
    rt->SetSizeDelta({100, 30});
    std::vector<UIVertex> mesh;
    // At 20 per line, a height of 30 holds one line. The space among its nine characters has no
    // quad, which leaves eight.
    text->BuildMesh(mesh);
    EXPECT_EQ(mesh.size(), 8u * 6u);
    // Best fit shrinks the size until the text fits.
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 5;
    // At 15 the text is 14 x 7.5 = 105 wide and wraps into two lines, 30 high. At 16 it also takes
    // two lines, which need 32.
    text->resizeTextMaxSize = 40;
    EXPECT_EQ(text->LayoutFontSize(), 15);  // two lines of 15 in 30
}

TEST_F(UiTest, TextAlignment) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt =
        MakeRect("Label", canvas->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    Text* text = rt->gameObject().AddComponent<Text>();
    text->fontSize = 20;
    text->text = "ab";
    // Glyph quads are relative to the pivot in the middle of the 100 x 100 rectangle, whose edges
    // are at -50 and 50. The two glyphs are 20 wide together and so start at -10.
    text->alignment = TextAnchor::MiddleCenter;
    auto g = text->Layout();
    ASSERT_EQ(g.size(), 2u);
    EXPECT_FLOAT_EQ(g[0].quad.x, -10);
    EXPECT_FLOAT_EQ(g[0].quad.yMax(), 10);  // one line of 20 centred: -10..10
    EXPECT_FLOAT_EQ(g[0].quad.yMin(), -10);
    text->alignment = TextAnchor::LowerRight;
    g = text->Layout();
    EXPECT_FLOAT_EQ(g[1].quad.xMax(), 50);
    EXPECT_FLOAT_EQ(g[1].quad.yMin(), -50);
}

}  // namespace
