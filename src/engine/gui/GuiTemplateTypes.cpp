/*
 * Tells the template registry how the UI's components are filled from template data. One call
 * installs the reader for an object's rectangle and registers the component types, nearly all with
 * a reader that copies named fields into the component. Plain values are read with the member's
 * present value as second argument, so what the constructor set can serve as the default. Links to
 * other components arrive through callbacks that store the pointer. ReadGraphic and readSelectable
 * hold the fields common to several types and run first in the readers that use them.
 */
#include "engine/gui/GuiTemplateTypes.h"

#include "engine/gui/Button.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/CanvasScaler.h"
#include "engine/gui/EventSystem.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/RectMask2D.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/ScrollRect.h"
#include "engine/gui/Scrollbar.h"
#include "engine/gui/Text.h"
#include "engine/gui/TextUtil.h"
#include "engine/resources/TemplateRegistry.h"
#include "engine/scene/Rendering.h"
#include "json/JsonPath.h"

namespace engine {
namespace {

using Kesto::Util::JsonNode;

float ToFloat(const JsonNode& n) {
    return Kesto::Util::JsonPath::objectToFloat(n, 0);
}
// Needs an array of at least two numbers; the check made when the template was read is what
// guarantees it.
Vector2 Vec2Of(const JsonNode& n) {
    const auto& a = n->asArray();
    return {ToFloat(a[0]), ToFloat(a[1])};
}

// A template object's "rect", already checked when the template was read.
void ReadRect(GameObject& go, const JsonNode& r, bool placed) {
    // The object must already have its rectangle transform, since the pointer is used straight
    // away.
    RectTransform* rt = go.rectTransform();
    const auto& ro = r->asObject();
    Vector2 amin = rt->anchorMin(), amax = rt->anchorMax();
    // The shared key is read first so that the two specific ones can override it. With anchor
    // [0.5, 0.5] and anchorMax [1, 0.5], the minimum stays (0.5, 0.5) and the maximum becomes (1,
    // 0.5). A corner that no key names keeps the transform's value.
    if (JsonNode a = ro.get("anchor"))
        amin = amax = Vec2Of(a);
    if (JsonNode a = ro.get("anchorMin"))
        amin = Vec2Of(a);
    if (JsonNode a = ro.get("anchorMax"))
        amax = Vec2Of(a);
    // Anchors, pivot and size go in before the position, which is counted from the reference point
    // that the anchors and pivot define.
    rt->SetAnchors(amin, amax);
    if (JsonNode p = ro.get("pivot"))
        rt->SetPivot(Vec2Of(p));
    if (JsonNode s = ro.get("sizeDelta"))
        rt->SetSizeDelta(Vec2Of(s));
    if (JsonNode p = ro.get("anchoredPosition")) {
        const auto& a = p->asArray();
        // A third number sets the local z as well. When the key is absent and the object was
        // placed, the position is left as it is.
        if (a.size() == 3) {
            rt->SetAnchoredPosition3D({ToFloat(a[0]), ToFloat(a[1]), ToFloat(a[2])});
        } else {
            rt->SetAnchoredPosition(Vec2Of(p));
        }
    } else if (!placed) {
        // Turning the transform into a rectangle kept its local position,
        // which under a parent whose pivot is off centre is not at the
        // anchors; an unplaced rectangle sits on its anchors.
        rt->SetAnchoredPosition({0, 0});
    }
}

// Serves as the whole reader of a plain Graphic and as the first step for Image, RawImage and
// Text. Plain assignment is enough, with no SetVerticesDirty, because Mesh() compares the fields
// with those of the last build.
void ReadGraphic(Graphic& g, FieldReader& f) {
    g.color = f.ColorValue("color", g.color);
    g.raycastTarget = f.Bool("raycastTarget", g.raycastTarget);
    g.material = f.Resource<Material>("material");
}

}  // namespace

// Runs during static initialisation, so it only installs functions; the components they fill are
// made later.
void RegisterGuiTemplateTypes() {
    using R = TemplateRegistry;
    R::SetRectReader(ReadRect);
    R::Register<PhysicsRaycaster>("PhysicsRaycaster", [](PhysicsRaycaster& p, FieldReader& f) {
        p.eventMask = f.LayerMask("eventMask", p.eventMask);
    });
    R::Register<EventSystem>("EventSystem", [](EventSystem& e, FieldReader& f) {
        e.pixelDragThreshold = f.Int("pixelDragThreshold", e.pixelDragThreshold);
    });
    R::Register<Canvas>("Canvas", [](Canvas& c, FieldReader& f) {
        c.renderMode = f.EnumValue<Canvas::RenderMode>(
            "renderMode", {"screenSpaceOverlay", "screenSpaceCamera", "worldSpace"}, c.renderMode);
        // The callback holds a reference to the canvas, so the canvas must still exist at the same
        // address when it runs. The same holds for the other component links below.
        f.ComponentRef<Camera>("worldCamera", [&c](Camera* cam) { c.worldCamera = cam; });
        c.planeDistance = f.Float("planeDistance", c.planeDistance);
        c.sortingOrder = f.Int("sortingOrder", c.sortingOrder);
    });
    R::Register<CanvasScaler>("CanvasScaler", [](CanvasScaler& s, FieldReader& f) {
        s.uiScaleMode = f.EnumValue<CanvasScaler::ScaleMode>(
            "uiScaleMode", {"constantPixelSize", "scaleWithScreenSize"}, s.uiScaleMode);
        s.scaleFactor = f.Float("scaleFactor", s.scaleFactor);
        s.referenceResolution = f.Vec2("referenceResolution", s.referenceResolution);
        s.matchWidthOrHeight = f.Float("matchWidthOrHeight", s.matchWidthOrHeight);
        s.screenMatchMode = f.EnumValue<CanvasScaler::ScreenMatchMode>(
            "screenMatchMode", {"matchWidthOrHeight", "expand", "shrink"}, s.screenMatchMode);
    });
    R::Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& g, FieldReader& f) {
        g.alpha = f.Float("alpha", g.alpha);
        g.interactable = f.Bool("interactable", g.interactable);
        g.blocksRaycasts = f.Bool("blocksRaycasts", g.blocksRaycasts);
        g.ignoreParentGroups = f.Bool("ignoreParentGroups", g.ignoreParentGroups);
    });
    // Has no fields of its own to read, so it is registered without a reader.
    R::Register<RectMask2D>("RectMask2D");
    R::Register<Graphic>("Graphic", ReadGraphic);
    R::Register<Image>("Image", [](Image& i, FieldReader& f) {
        ReadGraphic(i, f);
        i.sprite = f.Resource<Sprite>("sprite");
        // The names stand in the order of the enumerators, "sliced" second like Type::Sliced; keep
        // both in step when adding one.
        i.type = f.EnumValue<Image::Type>("imageType", {"simple", "sliced", "filled"}, i.type);
        i.fillMethod = f.EnumValue<Image::FillMethod>(
            "fillMethod", {"horizontal", "vertical", "radial90", "radial180", "radial360"},
            i.fillMethod);
        // A bare number whose meaning depends on the fill method: 1 is Right for horizontal, Top
        // for vertical, TopLeft for radial90 and Left for radial180.
        i.fillOrigin = f.Int("fillOrigin", i.fillOrigin);
        i.fillAmount = f.Float("fillAmount", i.fillAmount);
        i.fillClockwise = f.Bool("fillClockwise", i.fillClockwise);
        i.preserveAspect = f.Bool("preserveAspect", i.preserveAspect);
    });
    R::Register<RawImage>("RawImage", [](RawImage& i, FieldReader& f) {
        ReadGraphic(i, f);
        i.texture = f.Resource<Texture>("texture");
        i.uvRect = f.RectValue("uvRect", i.uvRect);
    });
    R::Register<Text>("Text", [](Text& t, FieldReader& f) {
        ReadGraphic(t, f);
        t.text = f.String("text", t.text);
        t.font = f.Resource<Font>("font");
        t.fontSize = f.Int("fontSize", t.fontSize);
        t.fontStyle = f.EnumValue<FontStyle>("fontStyle", FontStyleNames(), t.fontStyle);
        t.lineSpacing = f.Float("lineSpacing", t.lineSpacing);
        // The names run row by row, three to a row, so "lowerCenter" has index 2 * 3 + 1 = 7.
        t.alignment = f.EnumValue<TextAnchor>(
            "alignment",
            {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter", "middleRight",
             "lowerLeft", "lowerCenter", "lowerRight"},
            t.alignment);
        // Template keys from here on are shorter than the field names, so renaming a field must
        // not change its key.
        t.supportRichText = f.Bool("richText", t.supportRichText);
        t.resizeTextForBestFit = f.Bool("bestFit", t.resizeTextForBestFit);
        t.resizeTextMinSize = f.Int("minSize", t.resizeTextMinSize);
        t.resizeTextMaxSize = f.Int("maxSize", t.resizeTextMaxSize);
        t.horizontalOverflow = f.EnumValue<Text::HorizontalWrap>(
            "horizontalOverflow", {"wrap", "overflow"}, t.horizontalOverflow);
        t.verticalOverflow = f.EnumValue<Text::VerticalWrap>(
            "verticalOverflow", {"truncate", "overflow"}, t.verticalOverflow);
    });
    R::Register<Shadow>("Shadow", [](Shadow& s, FieldReader& f) {
        s.effectColor = f.ColorValue("effectColor", s.effectColor);
        s.effectDistance = f.Vec2("effectDistance", s.effectDistance);
        // With this on, the default effect alpha of 0.5 over a vertex alpha of 51 gives 0.5 * 51 /
        // 255 = 0.1.
        s.useGraphicAlpha = f.Bool("useGraphicAlpha", s.useGraphicAlpha);
    });
    auto readSelectable = [](Selectable& s, FieldReader& f) {
        s.interactable = f.Bool("interactable", s.interactable);
        s.transition =
            f.EnumValue<Selectable::Transition>("transition", {"none", "colorTint"}, s.transition);
        s.colors.normalColor = f.ColorValue("normalColor", s.colors.normalColor);
        s.colors.highlightedColor = f.ColorValue("highlightedColor", s.colors.highlightedColor);
        s.colors.pressedColor = f.ColorValue("pressedColor", s.colors.pressedColor);
        s.colors.disabledColor = f.ColorValue("disabledColor", s.colors.disabledColor);
        f.ComponentRef<Graphic>("targetGraphic", [&s](Graphic* g) { s.targetGraphic = g; });
    };
    // The shared reader is captured by value: the local variable is gone once registration
    // returns, while the registered function lives on.
    R::Register<Button>("Button", [readSelectable](Button& b, FieldReader& f) {
        readSelectable(b, f);
        f.Click("onClick", b.onClick);
    });
    R::Register<Scrollbar>("Scrollbar", [readSelectable](Scrollbar& s, FieldReader& f) {
        readSelectable(s, f);
        f.ComponentRef<RectTransform>("handleRect", [&s](RectTransform* r) { s.handleRect = r; });
        s.direction = f.EnumValue<Scrollbar::Direction>(
            "direction", {"leftToRight", "rightToLeft", "bottomToTop", "topToBottom"}, s.direction);
        // Size and value go in through methods, unlike the plain fields above, and the size is set
        // before the value.
        s.SetSize(f.Float("size", s.size()));
        s.SetValueWithoutNotify(f.Float("value", s.value()));
    });
    R::Register<ScrollRect>("ScrollRect", [](ScrollRect& s, FieldReader& f) {
        f.ComponentRef<RectTransform>("content", [&s](RectTransform* r) { s.content = r; });
        // Storing the bar is all that is needed here; UpdateScrollbars later notices the field and
        // starts listening to it.
        f.ComponentRef<Scrollbar>("horizontalScrollbar",
                                  [&s](Scrollbar* b) { s.horizontalScrollbar = b; });
        f.ComponentRef<Scrollbar>("verticalScrollbar",
                                  [&s](Scrollbar* b) { s.verticalScrollbar = b; });
        // May be left out: a null viewport means the scroll view's own rectangle.
        f.ComponentRef<RectTransform>("viewport", [&s](RectTransform* r) { s.viewport = r; });
        s.horizontal = f.Bool("horizontal", s.horizontal);
        s.vertical = f.Bool("vertical", s.vertical);
        s.movementType = f.EnumValue<ScrollRect::MovementType>(
            "movementType", {"unrestricted", "elastic", "clamped"}, s.movementType);
        s.inertia = f.Bool("inertia", s.inertia);
        s.decelerationRate = f.Float("decelerationRate", s.decelerationRate);
        s.scrollSensitivity = f.Float("scrollSensitivity", s.scrollSensitivity);
    });
}

}  // namespace engine
