#pragma once

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "base/Vector.h"
#include "json/JsonValue.h"
#include "ui/tween/TweenEasing.h"

namespace Kesto::UI {

// A tween document that cannot be imported: a missing required member, an
// unknown easing or style name, or a value of the wrong shape. The message
// names the document and the member.
class TweenImportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The kinds that have a JSON description.
enum class TweenKind {
    Position,
    PositionTo,
    Rotation,
    RotationTo,
    Scale,
    ScaleTo,
    Alpha,
    AlphaTo,
    Color,
    ColorTo,
};

inline constexpr std::array<std::string_view, 10> kTweenKindNames = {
    "position", "positionTo", "rotation", "rotationTo", "scale",
    "scaleTo",  "alpha",      "alphaTo",  "color",      "colorTo",
};

std::optional<TweenKind> ParseTweenKind(std::string_view name);
std::string_view TweenKindName(TweenKind kind);

enum class TweenValueShape { Vector, Alpha, Color };
TweenValueShape ShapeOf(TweenKind kind);
// Kinds that read their start from the object and hold only "to".
bool IsToKind(TweenKind kind);
bool IsRotationKind(TweenKind kind);

// Everything a description says about one tween, in either JSON form. Only
// the ends of the kind's shape are meaningful.
struct TweenDescription {
    TweenKind kind = TweenKind::Position;
    Util::Vector3 fromVector{0.0f};
    Util::Vector3 toVector{0.0f};
    float fromAlpha = 1.0f;
    float toAlpha = 1.0f;
    // Unset when the document gives no (readable) colour; the component then
    // keeps its own white.
    std::optional<Util::Color> fromColor;
    std::optional<Util::Color> toColor;
    bool quaternionLerp = false;
    std::string label;
    TweenEasing easing = TweenEasing::Linear;
    TweenStyle style = TweenStyle::Once;
    float startDelay = 0.0f;
    float duration = 1.0f;
    bool play = false;
};

// The strict form of single descriptions ("type", "easing", "style", ...).
// None for an unknown "type"; TweenImportError for anything else that is
// wrong. `inputName` names the document in error messages.
std::optional<TweenDescription> ReadStrictTweenDescription(const Util::JsonNode& dic,
                                                           std::string_view inputName);

// The strict form as written by the exporter; the read-back of this object
// gives the same description except for the label. Without `describeKind`
// only the members common to all tweens are written ("type" and the ends
// left out), for tweens of a kind that has no description.
Util::JsonNode WriteStrictTweenDescription(const TweenDescription& description,
                                           bool describeKind = true);

// Colour text such as "#FF8000" to a colour; none when it does not parse.
using HtmlColorParser = std::function<std::optional<Util::Color>(std::string_view)>;

// The lenient form of template tween lists ("tween", "delay", ...). None for
// an element that is not an object, has no "tween" or names an unknown kind;
// never throws. What was skipped or left at its default for want of a
// readable value is described in `warnings` when given.
std::optional<TweenDescription> ReadLenientTweenDescription(
    const Util::JsonNode& element, const HtmlColorParser& parseColor,
    std::vector<std::string>* warnings = nullptr);

// Colour channels as integers 0..255 (rounded, clamped), the notation the
// strict reader takes back.
Util::JsonNode ColorToJson(const Util::Color& color);

}  // namespace Kesto::UI
