/*
 * Connects template data to the UI widgets: each widget type is registered under a name with a
 * function that copies template fields into a new object, and some also get named handlers that
 * templates can call. Readers pass the member's current value as the fallback, so the initializers
 * in the widget classes double as the template defaults. Values the widgets could not work with,
 * such as an empty sprite grid, are reported through the field reader while the template is read.
 * The single public function does all the registering once and must run before a template that
 * uses these names is built.
 */
#include "ui/widgets/WidgetTemplates.h"

#include <string>
#include <vector>

#include "engine/All.h"
#include "json/JsonPath.h"
#include "ui/screens/TweenViewController.h"
#include "ui/tween/TweenTemplates.h"
#include "ui/widgets/Bindings.h"
#include "ui/widgets/DrawerMenu.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/MeshEffects.h"
#include "ui/widgets/ScrollRectPageSnap.h"
#include "ui/widgets/TextHyphenation.h"
#include "ui/widgets/TouchParticles.h"
#include "ui/widgets/TweenUvPattern.h"
#include "ui/widgets/UiParticles.h"

namespace Kesto::UI {

using engine::FieldReader;
using engine::TemplateRegistry;
using engine::Vector3;

namespace {

void ReadGraphicFields(engine::Graphic& g, FieldReader& f) {
    g.color = f.ColorValue("color", g.color);
    g.raycastTarget = f.Bool("raycastTarget", g.raycastTarget);
    // Unlike the two fields above, no current value is passed as a fallback, so this assignment
    // replaces the material whatever the template says.
    g.material = f.Resource<engine::Material>("material");
}

// Shared by the three particle emitters, which call it before reading their own fields. The
// particle constructor has already turned raycastTarget off, so a template that leaves the field
// out keeps an effect layer that lets touches through.
void ReadParticleBase(uGuiParticleBase& p, FieldReader& f) {
    ReadGraphicFields(p, f);
    p.texture = f.Resource<engine::Texture>("texture");
    p.divide = f.Int("divide", p.divide);
    // The sheet has divide x divide cells with four coordinates each, so the top value of 64
    // already means 16384 table entries. uvs() clamps to the same range, but without this check a
    // wrong value would quietly show the wrong cells. The table is built once and kept, so divide
    // has to be set before the first mesh build.
    if (p.divide < 1 || p.divide > uGuiParticleBase::kMaxDivide) {
        f.Fail("field \"divide\" must be from 1 to " +
               std::to_string(uGuiParticleBase::kMaxDivide));
    }
}

// Reads a list of number triples, so [[0, 2, 0], [1, 0, 0]] gives two vectors. A missing field
// gives an empty list and is no error; a field of another type, or one bad item, fails the whole
// read.
std::vector<Vector3> Vectors(FieldReader& f, std::string_view key) {
    std::vector<Vector3> out;
    const Util::JsonNode list = f.Value(key);
    if (!list) {
        return out;
    }
    if (!list->isArray()) {
        f.Fail("field \"" + std::string(key) + "\" must be a list of [x, y, z]");
    }
    for (const Util::JsonNode& item : list->asArray()) {
        std::vector<float> v;
        if (item && item->isArray()) {
            for (const Util::JsonNode& n : item->asArray()) {
                if (!n || !n->isNumber()) {
                    // Clearing sends a mixed item to the size check below. Without it [1, 2, 3,
                    // "x"] would stop with three numbers collected and pass as a valid vector.
                    v.clear();
                    break;
                }
                v.push_back(Util::JsonPath::objectToFloat(n, 0));
            }
        }
        if (v.size() != 3) {
            f.Fail("field \"" + std::string(key) + "\" must be a list of [x, y, z]");
        }
        // Indexing up to v[2] relies on Fail not returning when the size is wrong.
        out.emplace_back(v[0], v[1], v[2]);
    }
    return out;
}

void RegisterTypes() {
    using R = TemplateRegistry;
    R::Register<TextHyphenation>("TextHyphenation");
    R::Register<ScrollRectPageSnap>(
        "ScrollRectPageSnap", [](ScrollRectPageSnap& s, FieldReader& f) {
            s.horizontalPages = f.Int("horizontalPages", s.horizontalPages);
            s.verticalPages = f.Int("verticalPages", s.verticalPages);
            // The allowed names come from the tween module's own list, so page glides accept the
            // same easing names as tweens do.
            s.easing = f.EnumValue(
                "easing",
                std::vector<std::string_view>(kTweenEasingNames.begin(), kTweenEasingNames.end()),
                s.easing);
            s.duration = f.Float("duration", s.duration);
            s.sensitivity = f.Float("sensitivity", s.sensitivity);
            s.backlash = f.Float("backlash", s.backlash);
            f.Click("onPageChanged", s.onPageChanged);
        });
    R::RegisterHandler<ScrollRectPageSnap>("ForceSnap", &ScrollRectPageSnap::ForceSnap);
    R::RegisterHandler<ScrollRectPageSnap>(
        "NextPage", [](ScrollRectPageSnap& s, const Util::JsonNode&) {
            // Pages across win: a view with both horizontalPages and verticalPages above 1 moves
            // only sideways through this handler and PreviousPage. The setters clamp, so a step
            // past the last page glides back to that page rather than wrapping to the first.
            s.horizontalPages > 1 ? s.SetHPage(s.hPage() + 1) : s.SetVPage(s.vPage() + 1);
        });
    R::RegisterHandler<ScrollRectPageSnap>(
        "PreviousPage", [](ScrollRectPageSnap& s, const Util::JsonNode&) {
            s.horizontalPages > 1 ? s.SetHPage(s.hPage() - 1) : s.SetVPage(s.vPage() - 1);
        });
    R::Register<DrawerMenu>("DrawerMenu", [](DrawerMenu& d, FieldReader& f) {
        // The controller arrives through a callback instead of a return value, so code added to
        // this reader should not count on BaseViewController being set yet.
        f.ComponentRef<ViewController>("BaseViewController",
                                       [&d](ViewController* vc) { d.BaseViewController = vc; });
        d.hidePosition = f.Vec3("hidePosition", d.hidePosition);
        d.dispPosition = f.Vec3("dispPosition", d.dispPosition);
    });
    R::Register<DrawerViewController>("DrawerViewController",
                                      [](DrawerViewController& vc, FieldReader& f) {
                                          TweenViewController::ReadTemplateFields(vc, f);
                                      });

    R::Register<VerticesColor>("VerticesColor", [](VerticesColor& v, FieldReader& f) {
        v.colorTop = f.ColorValue("colorTop", v.colorTop);
        v.colorBottom = f.ColorValue("colorBottom", v.colorBottom);
        v.colorLeft = f.ColorValue("colorLeft", v.colorLeft);
        v.colorRight = f.ColorValue("colorRight", v.colorRight);
    });
    R::RegisterHandler<VerticesColor>("Refresh", &VerticesColor::Refresh);
    R::Register<TextureUvOverride>("TextureUvOverride", [](TextureUvOverride& t, FieldReader& f) {
        t.u0 = f.Float("u0", t.u0);
        t.v0 = f.Float("v0", t.v0);
        t.u1 = f.Float("u1", t.u1);
        t.v1 = f.Float("v1", t.v1);
    });
    R::Register<TweenUvPattern>("TweenUvPattern", [](TweenUvPattern& t, FieldReader& f) {
        t.col = f.Int("col", t.col);
        t.row = f.Int("row", t.row);
        // The frames wrap around the sheet, which needs at least one cell to wrap in. For the same
        // reason from and to are not range-checked here.
        if (t.col < 1 || t.row < 1) {
            f.Fail("fields \"col\" and \"row\" must be at least 1");
        }
        t.from = f.Int("from", t.from);
        t.to = f.Int("to", t.to);
        ReadTweenTemplateFields(t, f);
    });
    R::Register<OutlineX>("OutlineX", [](OutlineX& o, FieldReader& f) {
        o.count = f.Int("count", o.count);
        o.firstDeg = f.Float("firstDeg", o.firstDeg);
        o.offset = f.Float("offset", o.offset);
        o.center = f.Vec2("center", o.center);
        o.effectColor = f.ColorValue("effectColor", o.effectColor);
        o.effectDistance = f.Vec2("effectDistance", o.effectDistance);
        o.useGraphicAlpha = f.Bool("useGraphicAlpha", o.useGraphicAlpha);
    });
    R::Register<TextVertexDecoration>("TextVertexDecoration",
                                      [](TextVertexDecoration& d, FieldReader& f) {
                                          // The three lists are read independently and may differ
                                          // in length; a list the template omits becomes empty.
                                          d.offsets = Vectors(f, "offsets");
                                          d.rotates = Vectors(f, "rotates");
                                          d.scales = Vectors(f, "scales");
                                      });
    R::Register<TextVertexGradation>("TextVertexGradation", [](TextVertexGradation& g,
                                                               FieldReader& f) {
        g.color = f.ColorValue("color", g.color);
        // Only names are passed, without their enumerators, so their order must match the
        // declaration of Direction.
        g.direction = f.EnumValue<TextVertexGradation::Direction>(
            "direction", {"UpToBottom", "BottomToUp", "LeftToRight", "RightToLeft"}, g.direction);
    });
    R::Register<ForceRaycaster>("ForceRaycaster", ReadGraphicFields);
    R::Register<ForceScale>("ForceScale", [](ForceScale& s, FieldReader& f) {
        s.absoluteScale = f.Vec3("absoluteScale", s.absoluteScale);
    });
    R::Register<RectTransformDepthAdjuster>("RectTransformDepthAdjuster");

    R::Register<uGuiParticleSystem>(
        "uGuiParticleSystem", [](uGuiParticleSystem& p, FieldReader& f) {
            ReadParticleBase(p, f);
            p.emissionRate = f.Int("emissionRate", p.emissionRate);
            // Only the upper bound is checked, because the emitter treats a rate of zero or less
            // as emitting nothing. The emitter caps the rate again each frame, which covers values
            // set later by code.
            if (p.emissionRate > uGuiParticleBase::kMaxEmissionRate) {
                f.Fail("field \"emissionRate\" must be at most " +
                       std::to_string(uGuiParticleBase::kMaxEmissionRate) + " particles a second");
            }
            p.lifeTimeMin = f.Float("lifeTimeMin", p.lifeTimeMin);
            p.lifeTimeMax = f.Float("lifeTimeMax", p.lifeTimeMax);
            p.startSizeMin = f.Float("startSizeMin", p.startSizeMin);
            p.startSizeMax = f.Float("startSizeMax", p.startSizeMax);
            p.startRotationMin = f.Float("startRotationMin", p.startRotationMin);
            p.startRotationMax = f.Float("startRotationMax", p.startRotationMax);
            p.startVelocityMin = f.Vec2("startVelocityMin", p.startVelocityMin);
            p.startVelocityMax = f.Vec2("startVelocityMax", p.startVelocityMax);
            p.startColor = f.ColorValue("startColor", p.startColor);
            p.startSprite = f.Int("startSprite", p.startSprite);
            p.endSizeMin = f.Float("endSizeMin", p.endSizeMin);
            p.endSizeMax = f.Float("endSizeMax", p.endSizeMax);
            p.endRotationMin = f.Float("endRotationMin", p.endRotationMin);
            p.endRotationMax = f.Float("endRotationMax", p.endRotationMax);
            p.endVelocityMin = f.Vec2("endVelocityMin", p.endVelocityMin);
            p.endVelocityMax = f.Vec2("endVelocityMax", p.endVelocityMax);
            p.endColor = f.ColorValue("endColor", p.endColor);
            // Sprites from startSprite to endSprite get equal shares of the life: with 0 and 3, a
            // particle halfway through shows sprite 2. An endSprite below startSprite leaves
            // startSprite showing throughout, and an index past the sheet draws the last cell.
            p.endSprite = f.Int("endSprite", p.endSprite);
        });
    // Whether the effect reacts to touches is not a template field: TouchEnableCount is static,
    // shared by all objects of this class, and TouchParticleRing keeps a separate count.
    R::Register<TouchParticle>("TouchParticle", [](TouchParticle& p, FieldReader& f) {
        ReadParticleBase(p, f);
        p.emissionSpan = f.Float("emissionSpan", p.emissionSpan);
        p.moveEmissionSpan = f.Float("moveEmissionSpan", p.moveEmissionSpan);
        p.lifeTime = f.Float("lifeTime", p.lifeTime);
        p.startScaleMin = f.Float("startScaleMin", p.startScaleMin);
        p.startScaleMax = f.Float("startScaleMax", p.startScaleMax);
        p.endScale = f.Float("endScale", p.endScale);
        p.startId = f.Int("startId", p.startId);
        p.endId = f.Int("endId", p.endId);
    });
    R::Register<TouchParticleRing>("TouchParticleRing", [](TouchParticleRing& p, FieldReader& f) {
        ReadParticleBase(p, f);
        p.dragColor = f.ColorValue("dragColor", p.dragColor);
        p.moveColor = f.ColorValue("moveColor", p.moveColor);
        p.emissionSpan = f.Float("emissionSpan", p.emissionSpan);
        p.lifeTime = f.Float("lifeTime", p.lifeTime);
    });
    R::Register<TweenParticle>("TweenParticle", [](TweenParticle& t, FieldReader& f) {
        // Neither end is limited here, since the tween clamps the blended rate before storing it
        // as an int: from 0 to 10 at a quarter of the way gives 2.5, stored as 2.
        t.from = f.Float("from", t.from);
        t.to = f.Float("to", t.to);
        ReadTweenTemplateFields(t, f);
    });
}

}  // namespace

void RegisterWidgetTemplateTypes() {
    // A local static is initialized once even when several threads call at the same time, so
    // repeated calls do not register the types again. If registration throws, the static stays
    // uninitialized and the next call starts over from the first type.
    static const bool done = [] {
        RegisterTypes();
        RegisterBindingTemplateTypes();
        return true;
    }();
    (void)done;
}

}  // namespace Kesto::UI
