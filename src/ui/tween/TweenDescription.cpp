/*
 * Turns tween JSON into TweenDescription values and back. The strict reader reports a bad document
 * by throwing through Fail, while the lenient reader collects notes and carries on with defaults.
 * Both settle the kind first, because ShapeOf and IsToKind then decide which ends are looked up
 * and in what form. The writer branches on the same two functions, so a change to either one
 * affects reading and writing together. No state is kept between calls.
 */
#include "ui/tween/TweenDescription.h"

#include <cmath>

#include "json/JsonAccess.h"
#include "json/JsonPath.h"

namespace Kesto::UI {

using Util::Color;
using Util::JsonNode;
using Util::JsonPath;
using Util::JsonValue;
using Util::Vector3;

// The index in kTweenKindNames is taken as the enum value, so the table and TweenKind must keep
// the same order: "scale" sits at index 4 and gives TweenKind::Scale. The match is exact and
// case-sensitive.
std::optional<TweenKind> ParseTweenKind(std::string_view name) {
    for (size_t i = 0; i < kTweenKindNames.size(); ++i) {
        if (kTweenKindNames[i] == name) {
            return static_cast<TweenKind>(i);
        }
    }
    return std::nullopt;
}

// The index is not checked, so `kind` must be one of the declared enumerators (0 to 9).
std::string_view TweenKindName(TweenKind kind) {
    return kTweenKindNames[static_cast<size_t>(kind)];
}

TweenValueShape ShapeOf(TweenKind kind) {
    switch (kind) {
        case TweenKind::Alpha:
        case TweenKind::AlphaTo:
            return TweenValueShape::Alpha;
        case TweenKind::Color:
        case TweenKind::ColorTo:
            return TweenValueShape::Color;
        // Positions, rotations and scales end up here. So would a newly added kind, which needs
        // its own case if its ends are not vectors.
        default:
            return TweenValueShape::Vector;
    }
}

// A new kind without a stored start must be listed here; otherwise the strict reader looks for a
// "from" and the writer emits one.
bool IsToKind(TweenKind kind) {
    switch (kind) {
        case TweenKind::PositionTo:
        case TweenKind::RotationTo:
        case TweenKind::ScaleTo:
        case TweenKind::AlphaTo:
        case TweenKind::ColorTo:
            return true;
        default:
            return false;
    }
}

bool IsRotationKind(TweenKind kind) {
    return kind == TweenKind::Rotation || kind == TweenKind::RotationTo;
}

namespace {

// Needed for the lenient default only: a missing scale end means 1, a missing position or rotation
// end means 0.
bool IsScaleKind(TweenKind kind) {
    return kind == TweenKind::Scale || kind == TweenKind::ScaleTo;
}

// Being noreturn, it lets callers dereference an optional right after the check that calls it, and
// lets RequiredColor end in a catch block without a return value.
[[noreturn]] void Fail(std::string_view inputName, const std::string& problem) {
    throw TweenImportError(std::string(inputName) + ": " + problem);
}

std::string Quoted(std::string_view text) {
    // Built by appending: g++ 12 warns falsely (-Wrestrict) on the
    // concatenation of a literal with a temporary here.
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('"');
    quoted.append(text);
    quoted.push_back('"');
    return quoted;
}

// The text of a required member; absent, null or another kind is an error.
std::string RequiredText(const JsonNode& dic, std::string_view key, std::string_view inputName) {
    const JsonNode& node = Util::Member(dic, key);
    if (!node) {
        Fail(inputName, "missing " + Quoted(key));
    }
    if (!node->isString()) {
        Fail(inputName, Quoted(key) + " is not a text");
    }
    return node->asString();
}

// Strict documents hold colours as channel arrays, the form ColorToJson writes. HTML colour texts
// belong to the lenient form and are refused here because they are not arrays.
Color RequiredColor(const JsonNode& dic, std::string_view key, std::string_view inputName) {
    const JsonNode& node = Util::Member(dic, key);
    if (!node) {
        Fail(inputName, "missing " + Quoted(key));
    }
    if (!node->isArray()) {
        Fail(inputName, Quoted(key) + " is not an array of colour channels 0..255");
    }
    // Only the index error is translated, so that the message names the document and the member.
    // Any other exception from the conversion passes through unchanged.
    try {
        return JsonPath::objectToColor(node);
    } catch (const Util::IndexOutOfRangeError&) {
        Fail(inputName, Quoted(key) + " has more than four colour channels");
    }
}

// Collects what the lenient reader passed over, for a warning line.
class Notes {
  public:
    explicit Notes(std::vector<std::string>* out) : out_(out) {}
    void Add(std::string note) const {
        // Callers may pass no list; the notes are then dropped and reading goes on in the same
        // way.
        if (out_ != nullptr) {
            out_->push_back(std::move(note));
        }
    }

  private:
    std::vector<std::string>* out_;
};

// getBool raises for numbers and containers; a lenient reader keeps its
// default for them instead.
bool LenientBool(const JsonNode& dic, std::string_view key, bool defaultValue, const Notes& notes) {
    try {
        return JsonPath::getBool(dic, key, defaultValue);
    } catch (const Util::InvalidConversionError&) {
        notes.Add(Quoted(key) + " is not a boolean; " + (defaultValue ? "true" : "false") +
                  " kept");
        return defaultValue;
    }
}

// An absent member gives none without a note, because leaving a colour out is allowed. A member
// that is present but unreadable also gives none, but adds a note.
std::optional<Color> LenientColor(const JsonNode& dic, std::string_view key,
                                  const HtmlColorParser& parseColor, const Notes& notes) {
    if (!Util::HasMember(dic, key)) {
        return std::nullopt;
    }
    const std::string text = JsonPath::getString(dic, key, "");
    // Calling an empty std::function would throw, so a missing parser is treated like a text that
    // does not parse.
    std::optional<Color> color = parseColor ? parseColor(text) : std::nullopt;
    if (!color) {
        notes.Add("colour " + Quoted(key) + " is not an HTML colour text; white kept");
    }
    return color;
}

// One routine serves both easing and style, with `parse` supplying the name table. Absence is
// silent, and an unknown name leaves a note. The key doubles as the word for the enum in that
// note, for example: unknown easing "Foo"; the default kept.
template <class E>
E LenientEnum(const JsonNode& dic, std::string_view key,
              std::optional<E> (*parse)(std::string_view), E defaultValue, const Notes& notes) {
    if (!Util::HasMember(dic, key)) {
        return defaultValue;
    }
    const std::string name = JsonPath::getString(dic, key, "");
    if (const std::optional<E> value = parse(name)) {
        return *value;
    }
    notes.Add("unknown " + std::string(key) + " " + Quoted(name) + "; the default kept");
    return defaultValue;
}

JsonNode VectorToJson(const Vector3& v) {
    return JsonValue::Array({JsonValue::Float(v.x), JsonValue::Float(v.y), JsonValue::Float(v.z)});
}

// Scales 0..1 to 0..255 with rounding: 0.5 gives 127.5, which lround takes away from zero to 128.
// Values outside the range are clamped before the conversion, so -0.2 gives 0 and 1.5 gives 255.
int ChannelToByte(float channel) {
    // Written as a negated comparison because every ordered comparison with NaN is false; `channel
    // <= 0.0f` would let NaN through to lround.
    if (!(channel > 0.0f)) {
        return 0;  // also NaN
    }
    if (channel >= 1.0f) {
        return 255;
    }
    return static_cast<int>(std::lround(channel * 255.0f));
}

}  // namespace

// The channel order is red, green, blue, alpha, and alpha is written even when the colour is
// opaque.
JsonNode ColorToJson(const Color& color) {
    return JsonValue::Array(
        {JsonValue::Int(ChannelToByte(color.r)), JsonValue::Int(ChannelToByte(color.g)),
         JsonValue::Int(ChannelToByte(color.b)), JsonValue::Int(ChannelToByte(color.a))});
}

// Checks run in a fixed order: object, type, ends, easing, style, then the timing members. The
// first failure is the one reported.
std::optional<TweenDescription> ReadStrictTweenDescription(const JsonNode& dic,
                                                           std::string_view inputName) {
    if (!dic || !dic->isObject()) {
        Fail(inputName, "a tween description must be a JSON object");
    }
    const std::string typeName = RequiredText(dic, "type", inputName);
    const std::optional<TweenKind> kind = ParseTweenKind(typeName);
    if (!kind) {
        // Returns before any other member is looked at, so a document of an unknown type is never
        // rejected for its remaining content. The caller tells this case from an error by the
        // empty result.
        return std::nullopt;
    }
    TweenDescription d;
    d.kind = *kind;
    // True when the document has to describe both ends; To kinds take their start from the object.
    const bool both = !IsToKind(d.kind);
    switch (ShapeOf(d.kind)) {
        case TweenValueShape::Vector:
            if (both) {
                // The default is 0 for scales as well, whereas the lenient reader falls back to 1
                // for them.
                d.fromVector = JsonPath::getVector3(dic, "from", Vector3(0.0f));
            }
            d.toVector = JsonPath::getVector3(dic, "to", Vector3(0.0f));
            break;
        case TweenValueShape::Alpha:
            if (both) {
                d.fromAlpha = JsonPath::getFloat(dic, "from", 1.0f);
            }
            d.toAlpha = JsonPath::getFloat(dic, "to", 1.0f);
            break;
        case TweenValueShape::Color:
            if (both) {
                // Colours have no default in this form: a missing end raises an error, while
                // vector and alpha ends are read with one.
                d.fromColor = RequiredColor(dic, "from", inputName);
            }
            d.toColor = RequiredColor(dic, "to", inputName);
            break;
    }
    const std::string easingName = RequiredText(dic, "easing", inputName);
    const std::optional<TweenEasing> easing = ParseTweenEasing(easingName);
    if (!easing) {
        Fail(inputName, "unknown easing " + Quoted(easingName));
    }
    const std::string styleName = RequiredText(dic, "style", inputName);
    const std::optional<TweenStyle> style = ParseTweenStyle(styleName);
    if (!style) {
        Fail(inputName, "unknown style " + Quoted(styleName));
    }
    d.easing = *easing;
    d.style = *style;
    d.startDelay = JsonPath::getFloat(dic, "startDelay", 0.0f);
    // The default here is 0, not the 1 that TweenDescription starts with and the lenient reader
    // uses.
    d.duration = JsonPath::getFloat(dic, "duration", 0.0f);
    // getBool raises its own exception type for a number or container; it is turned into an import
    // error so that callers see the document name.
    try {
        d.play = JsonPath::getBool(dic, "play", false);
    } catch (const Util::InvalidConversionError&) {
        Fail(inputName, "\"play\" is not a boolean");
    }
    return d;
}

namespace {

// Mirrors the switch in ReadStrictTweenDescription: what is written for a shape must be what that
// reader expects, and "from" is left out for To kinds.
void WriteKindAndEnds(Util::JsonObject& obj, const TweenDescription& d) {
    obj.set("type", JsonValue::String(std::string(TweenKindName(d.kind))));
    const bool both = !IsToKind(d.kind);
    switch (ShapeOf(d.kind)) {
        case TweenValueShape::Vector:
            if (both) {
                obj.set("from", VectorToJson(d.fromVector));
            }
            obj.set("to", VectorToJson(d.toVector));
            break;
        case TweenValueShape::Alpha:
            if (both) {
                obj.set("from", JsonValue::Float(d.fromAlpha));
            }
            obj.set("to", JsonValue::Float(d.toAlpha));
            break;
        case TweenValueShape::Color:
            if (both) {
                // An unset colour is written as a default-constructed Color instead of being
                // omitted, because the strict reader refuses a colour kind without its ends.
                obj.set("from", ColorToJson(d.fromColor.value_or(Color{})));
            }
            obj.set("to", ColorToJson(d.toColor.value_or(Color{})));
            break;
    }
}

}  // namespace

JsonNode WriteStrictTweenDescription(const TweenDescription& d, bool describeKind) {
    JsonNode node = JsonValue::Object();
    // `obj` refers to the object inside `node`, so the members set through it are part of the node
    // returned at the end.
    Util::JsonObject& obj = node->asObject();
    if (describeKind) {
        WriteKindAndEnds(obj, d);
    }
    // An empty label is left out. The strict reader does not look at "label", so it serves other
    // consumers of the document.
    if (!d.label.empty()) {
        obj.set("label", JsonValue::String(d.label));
    }
    // A value outside the enumeration comes out as its number, for example "42", which the strict
    // reader then reports as an unknown easing.
    obj.set("easing", JsonValue::String(TweenEasingName(d.easing)));
    obj.set("style", JsonValue::String(TweenStyleName(d.style)));
    obj.set("startDelay", JsonValue::Float(d.startDelay));
    obj.set("duration", JsonValue::Float(d.duration));
    obj.set("play", JsonValue::Bool(d.play));
    return node;
}

// Works in two stages: the first three checks can reject the element as a whole, and after them
// every problem only costs the member concerned, which keeps its default. An element with an
// unknown easing therefore still yields a tween.
std::optional<TweenDescription> ReadLenientTweenDescription(const JsonNode& element,
                                                            const HtmlColorParser& parseColor,
                                                            std::vector<std::string>* warnings) {
    const Notes notes(warnings);
    if (!element || !element->isObject()) {
        notes.Add("an element that is not an object is skipped");
        return std::nullopt;
    }
    if (!Util::HasMember(element, "tween")) {
        notes.Add("an element without \"tween\" is skipped");
        return std::nullopt;
    }
    const std::string kindName = JsonPath::getString(element, "tween", "");
    const std::optional<TweenKind> kind = ParseTweenKind(kindName);
    // "alphaTo" is a known name, but this form does not accept it and handles it like an unknown
    // kind; the strict form does read it.
    if (!kind || *kind == TweenKind::AlphaTo) {
        notes.Add("unknown tween kind " + Quoted(kindName) + " is skipped");
        return std::nullopt;
    }
    TweenDescription d;
    d.kind = *kind;
    const bool both = !IsToKind(d.kind);
    switch (ShapeOf(d.kind)) {
        case TweenValueShape::Vector: {
            // A scale with a missing end must fall back to 1, as 0 would shrink the object to
            // nothing.
            const Vector3 fallback(IsScaleKind(d.kind) ? 1.0f : 0.0f);
            if (both) {
                d.fromVector = JsonPath::getVector3(element, "from", fallback);
            }
            d.toVector = JsonPath::getVector3(element, "to", fallback);
            break;
        }
        case TweenValueShape::Alpha:
            // "from" needs no check of `both`, since AlphaTo was turned away above and Alpha is
            // the only kind of this shape left.
            d.fromAlpha = JsonPath::getFloat(element, "from", 1.0f);
            d.toAlpha = JsonPath::getFloat(element, "to", 1.0f);
            break;
        case TweenValueShape::Color:
            if (both) {
                d.fromColor = LenientColor(element, "from", parseColor, notes);
            }
            d.toColor = LenientColor(element, "to", parseColor, notes);
            break;
    }
    // Other kinds ignore the member, and no note is added for it.
    if (IsRotationKind(d.kind)) {
        d.quaternionLerp = LenientBool(element, "quaternionLerp", false, notes);
    }
    d.label = JsonPath::getString(element, "label", "");
    // Template tweens play unless told otherwise; the strict form defaults to false.
    d.play = LenientBool(element, "play", true, notes);
    d.duration = JsonPath::getFloat(element, "duration", 1.0f);
    // The member is called "delay" here and "startDelay" in the strict form.
    d.startDelay = JsonPath::getFloat(element, "delay", 0.0f);
    d.easing = LenientEnum(element, "easing", &ParseTweenEasing, TweenEasing::Linear, notes);
    d.style = LenientEnum(element, "style", &ParseTweenStyle, TweenStyle::Once, notes);
    return d;
}

}  // namespace Kesto::UI
