/*
 * Teaches the template engine to build tweens from authored data. RegisterTweenTemplateTypes does
 * the whole registration once: the handlers that templates can call by name, a factory for the
 * "Tween" entry, and a reader for each concrete kind under its class name. A kind's reader takes
 * its own fields first and then hands the component to ReadTweenTemplateFields for the shared
 * ones. The "Tween" factory goes through TweenDeserialize instead, since one entry may add several
 * components.
 */
#include "ui/tween/TweenTemplates.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resources/Template.h"
#include "json/JsonPath.h"
#include "ui/tween/TweenDeserialize.h"
#include "ui/tween/TweenKinds.h"

namespace Kesto::UI {

using engine::Component;
using engine::FieldReader;
using engine::GameObject;
using engine::TemplateRegistry;

namespace {

// Copies the views, not the text, so the result depends on the characters behind the array staying
// alive.
template <size_t N>
std::vector<std::string_view> Names(const std::array<std::string_view, N>& names) {
    return {names.begin(), names.end()};
}

// A flag set: a number, or a list of member names.
uint32_t ReadFlags(FieldReader& f, std::string_view key,
                   const std::vector<std::pair<std::string_view, uint32_t>>& names, uint32_t def) {
    // An absent key keeps the caller's default, which is not the same as an empty list.
    if (!f.Has(key)) {
        return def;
    }
    const Util::JsonNode node = f.node()->asObject().get(key);
    // Anything but a list is read as the bit mask itself: for TweenMaskPosition, 5 means the same
    // as ["x", "z"].
    if (!node || !node->isArray()) {
        return static_cast<uint32_t>(f.Int(key, static_cast<int>(def)));
    }
    // A list starts from zero, not from `def`. With the mask default of 7, ["x", "z"] gives 1 | 4
    // = 5 and an empty list gives 0. Repeating a name changes nothing, because the bits are or-ed.
    uint32_t flags = 0;
    for (const std::string& name : f.Strings(key)) {
        bool known = false;
        for (const auto& [flagName, bit] : names) {
            if (name == flagName) {
                flags |= bit;
                known = true;
            }
        }
        if (!known) {
            f.Fail("unknown flag \"" + name + "\" in field \"" + std::string(key) + "\"");
        }
    }
    return flags;
}

// The curve is one flat list: eight numbers make two keyframes, while six numbers, or none, are
// reported as an error. Keys are passed on in the order given.
engine::AnimationCurve ReadCurve(FieldReader& f) {
    const std::vector<float> v = f.Floats("curve");
    if (v.size() % 4 != 0 || v.empty()) {
        f.Fail(
            "field \"curve\" needs groups of four numbers: time, value, in-tangent, "
            "out-tangent");
    }
    std::vector<engine::Keyframe> keys;
    // Relies on the length check above, since each pass reads up to v[i + 3].
    for (size_t i = 0; i < v.size(); i += 4) {
        keys.push_back({v[i], v[i + 1], v[i + 2], v[i + 3]});
    }
    return engine::AnimationCurve(std::move(keys));
}

// Registers kind T under its class name; `read` reads the kind's own fields.
template <class T>
void Kind(std::function<void(T&, FieldReader&)> read = {}) {
    // `read` is captured by copy because the registered reader outlives this call. It may be
    // empty, as for TweenEvent, and calling an empty std::function throws, hence the test.
    TemplateRegistry::Register<T>(std::string(T::kTypeName), [read](T& t, FieldReader& f) {
        if (read) {
            read(t, f);
        }
        ReadTweenTemplateFields(t, f);
    });
}

// `end` is the prefix of the field names, so "from" reads fromObject, fromPathName, fromPosition
// and so on. The object arrives through a callback that holds `p` by reference, so the component
// owning `p` must still exist when it runs.
void ReadExParam(FieldReader& f, TweenGameObjectEx::Param& p, const std::string& end) {
    f.Object(end + "Object", [&p](GameObject* go) { p.gameObject = go; });
    p.pathName = f.String(end + "PathName", "");
    p.position = f.Vec3(end + "Position", p.position);
    p.rotation = f.Vec3(end + "Rotation", p.rotation);
    p.scale = f.Vec3(end + "Scale", p.scale);
}

// Uses the same prefix scheme as ReadExParam, but the rotation is read into a quaternion rather
// than kept as Euler angles. All parts are read whether or not `target` selects them.
void ReadSetParam(FieldReader& f, TweenSet::Param& p, const std::string& end) {
    p.position = f.Vec3(end + "Position", p.position);
    p.scale = f.Vec3(end + "Scale", p.scale);
    p.rotation = f.Rotation(end + "Rotation", p.rotation);
    p.color = f.ColorValue(end + "Color", p.color);
    f.Object(end + "Object", [&p](GameObject* go) { p.gameObject = go; });
}

// The lenient list, or the component object as its only element.
Component* ReadTweenList(GameObject& go, FieldReader& f) {
    // The count taken before reading is also the index of the first component added. With three
    // components already present and two tweens read, the result is components[3]; when nothing
    // was added it is null. This depends on new components going to the end of the list.
    const size_t before = go.components().size();
    if (f.Has("tweens")) {
        // The engine would apply it to the first tween of the list only.
        if (f.Has("enabled")) {
            f.Fail("a list of tweens takes \"play\" on its elements, not \"enabled\"");
        }
        TweenDeserialize::Deserialize(&go, f.node()->asObject().get("tweens"), f.where());
    } else {
        // Wrapping the single object in an array lets both forms share one reader.
        TweenDeserialize::Deserialize(&go, Util::JsonValue::Array({f.node()}), f.where());
    }
    const auto& components = go.components();
    return components.size() > before ? components[before].get() : nullptr;
}

void RegisterHandlers() {
    TemplateRegistry::RegisterHandler<Tween>("Play", &Tween::Play);
    TemplateRegistry::RegisterHandler<Tween>("Pause", &Tween::Pause);
    TemplateRegistry::RegisterHandler<Tween>("Stop", &Tween::Stop);
    TemplateRegistry::RegisterHandler<Tween>("DestroySelf", &Tween::DestroySelf);
    // A missing or non-string argument plays the empty label rather than failing.
    TemplateRegistry::RegisterHandler<Tween>("PlayLabel", [](Tween& t, const Util::JsonNode& arg) {
        t.PlayLabel(arg && arg->isString() ? arg->asString() : std::string());
    });
    TemplateRegistry::RegisterHandler<Tween>(
        "GotoAndPlay", [](Tween& t, const Util::JsonNode& arg) {
            t.GotoAndPlay(Util::JsonPath::objectToFloat(arg, 0.0f));
        });
}

void RegisterAll() {
    RegisterHandlers();
    TemplateRegistry::RegisterFactory("Tween", ReadTweenList);

    // Here and in the kinds below, the current member is passed as the default, so an omitted
    // field keeps the value set in the class. Changing an initialiser in TweenKinds.h therefore
    // changes what templates get.
    Kind<TweenAlpha>([](TweenAlpha& t, FieldReader& f) {
        t.from = f.Float("from", t.from);
        t.to = f.Float("to", t.to);
    });
    Kind<TweenAlphaTo>([](TweenAlphaTo& t, FieldReader& f) { t.to = f.Float("to", t.to); });
    // The callback itself cannot come from a template; code has to assign it.
    Kind<TweenCallBack>([](TweenCallBack& t, FieldReader& f) {
        t.from = f.Float("from", t.from);
        t.to = f.Float("to", t.to);
    });
    Kind<TweenColor>([](TweenColor& t, FieldReader& f) {
        t.from = f.ColorValue("from", t.from);
        t.to = f.ColorValue("to", t.to);
        t.isOverride = f.Bool("isOverride", t.isOverride);
        t.isRecusive = f.Bool("isRecusive", t.isRecusive);
    });
    Kind<TweenColorTo>([](TweenColorTo& t, FieldReader& f) {
        t.to = f.ColorValue("to", t.to);
        t.isRecusive = f.Bool("isRecusive", t.isRecusive);
    });
    // Has no fields of its own; the shared duration, startDelay and onFinished are what matter.
    Kind<TweenEvent>();
    Kind<TweenGameObject>([](TweenGameObject& t, FieldReader& f) {
        f.Object("from", [&t](GameObject* go) { t.from = go; });
        f.Object("to", [&t](GameObject* go) { t.to = go; });
    });
    Kind<TweenGameObjectEx>([](TweenGameObjectEx& t, FieldReader& f) {
        ReadExParam(f, t.from, "from");
        ReadExParam(f, t.to, "to");
    });
    Kind<TweenImage>(
        [](TweenImage& t, FieldReader& f) { t.frames = f.ResourceList<engine::Sprite>("frames"); });
    Kind<TweenMaskPosition>([](TweenMaskPosition& t, FieldReader& f) {
        t.from = f.Vec3("from", t.from);
        t.to = f.Vec3("to", t.to);
        t.target = ReadFlags(
            f, "target",
            {{"x", TweenMaskPosition::x}, {"y", TweenMaskPosition::y}, {"z", TweenMaskPosition::z}},
            t.target);
    });
    Kind<TweenPosition>([](TweenPosition& t, FieldReader& f) {
        t.from = f.Vec3("from", t.from);
        t.to = f.Vec3("to", t.to);
    });
    Kind<TweenPositionTo>([](TweenPositionTo& t, FieldReader& f) { t.to = f.Vec3("to", t.to); });
    // Only the flags are authored. The two placements are protected state that the tween records
    // itself.
    Kind<TweenReset>([](TweenReset& t, FieldReader& f) {
        t.target = ReadFlags(f, "target",
                             {{"position", TweenReset::position},
                              {"scale", TweenReset::scale},
                              {"rotation", TweenReset::rotation},
                              {"color", TweenReset::color}},
                             t.target);
    });
    Kind<TweenRotation>([](TweenRotation& t, FieldReader& f) {
        t.from = f.Vec3("from", t.from);
        t.to = f.Vec3("to", t.to);
        t.quaternionLerp = f.Bool("quaternionLerp", t.quaternionLerp);
    });
    Kind<TweenRotationTo>([](TweenRotationTo& t, FieldReader& f) {
        t.to = f.Vec3("to", t.to);
        t.quaternionLerp = f.Bool("quaternionLerp", t.quaternionLerp);
    });
    Kind<TweenScale>([](TweenScale& t, FieldReader& f) {
        t.from = f.Vec3("from", t.from);
        t.to = f.Vec3("to", t.to);
    });
    Kind<TweenScaleTo>([](TweenScaleTo& t, FieldReader& f) { t.to = f.Vec3("to", t.to); });
    Kind<TweenSet>([](TweenSet& t, FieldReader& f) {
        ReadSetParam(f, t.from, "from");
        ReadSetParam(f, t.to, "to");
        t.target = ReadFlags(f, "target",
                             {{"position", TweenSet::position},
                              {"scale", TweenSet::scale},
                              {"rotation", TweenSet::rotation},
                              {"color", TweenSet::color},
                              {"gameObject", TweenSet::gameObject}},
                             t.target);
    });
    Kind<TweenShaderColor>([](TweenShaderColor& t, FieldReader& f) {
        t.from = f.ColorValue("from", t.from);
        t.to = f.ColorValue("to", t.to);
        t.colorName = f.String("colorName", t.colorName);
        t.isRecusive = f.Bool("isRecusive", t.isRecusive);
    });
    // Without a "step" field each axis keeps a step of 1.
    Kind<TweenStepRotation>([](TweenStepRotation& t, FieldReader& f) {
        t.from = f.Vec3("from", t.from);
        t.to = f.Vec3("to", t.to);
        t.origin = f.Vec3("origin", t.origin);
        t.step = f.Vec3("step", t.step);
    });
}

}  // namespace

// Unlike the kinds' own fields, most of these fall back to fixed values rather than the member's
// current one, so a value set on the tween beforehand is overwritten even when its field is
// absent.
void ReadTweenTemplateFields(Tween& t, FieldReader& f) {
    t.label = f.String("label", "");
    t.easing = f.EnumValue("easing", Names(kTweenEasingNames), Tween::Easing::Linear);
    t.style = f.EnumValue("style", Names(kTweenStyleNames), Tween::Style::Once);
    t.duration = f.Float("duration", 1.0f);
    t.startDelay = f.Float("startDelay", 0.0f);
    t.ignoreTimeScale = f.Bool("ignoreTimeScale", true);
    // Replaced only when given, so an absent field leaves the tween's own curve and never reaches
    // the check for an empty list.
    if (f.Has("curve")) {
        t.curve = ReadCurve(f);
    }
    f.Click("onFinished", t.onFinished);
}

void RegisterTweenTemplateTypes() {
    // A static local is initialised on the first call only, so later calls register nothing again.
    // If registration throws, it counts as not done and the next call starts it over.
    static const bool registered = [] {
        RegisterAll();
        return true;
    }();
    (void)registered;
}

}  // namespace Kesto::UI
