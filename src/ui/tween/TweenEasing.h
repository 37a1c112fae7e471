#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Kesto::UI {

// The values are stored in templates and tween documents; keep them stable.
enum class TweenEasing {
    Linear = 0,
    CubicIn = 1,
    CubicOut = 2,
    CubicInOut = 3,
    BackIn = 4,
    BackOut = 5,
    BackInOut = 6,
    BounceIn = 7,
    BounceOut = 8,
    BounceInOut = 9,
    Customize = 10,
};

enum class TweenStyle {
    Once = 0,
    Loop = 1,
    PingPong = 2,
    PingPongLoop = 3,
    SyncLoop = 4,
    SyncPingPongLoop = 5,
};

namespace TweenEasingConstants {
// Single-precision values; the eased curves must match authored animations
// bit for bit, so they are spelled out rather than derived at run time.
inline constexpr float kBackS1 = 1.70158f;         // bits 3FD9CD60
inline constexpr float kBackS1Plus1 = 2.70158f;    // bits 402CE6B0
inline constexpr float kBackS2 = 2.5949094f;       // s1 * 1.525, bits 402612FF
inline constexpr float kBackS2Plus1 = 3.5949094f;  // bits 406612FF
inline constexpr float kBounceScale = 7.5625f;
inline constexpr float kBounceEdge1 = 1.0f / 2.75f;      // 0.36363637
inline constexpr float kBounceEdge2 = 2.0f / 2.75f;      // 0.72727275
inline constexpr float kBounceEdge3 = 2.5f / 2.75f;      // 0.90909094
inline constexpr float kBounceCentre2 = 1.5f / 2.75f;    // 0.54545456
inline constexpr float kBounceCentre3 = 2.25f / 2.75f;   // 0.8181818
inline constexpr float kBounceCentre4 = 2.625f / 2.75f;  // 0.95454544
}  // namespace TweenEasingConstants

float BounceOutValue(float k);

// Easing without a curve: Customize, and any value outside the known
// easings, leave k unchanged. k is not clamped.
float EasingValue(float k, TweenEasing e);

// Member names in declaration order, as written in tween documents.
inline constexpr std::array<std::string_view, 11> kTweenEasingNames = {
    "Linear",    "CubicIn",  "CubicOut",  "CubicInOut",  "BackIn",    "BackOut",
    "BackInOut", "BounceIn", "BounceOut", "BounceInOut", "Customize",
};
inline constexpr std::array<std::string_view, 6> kTweenStyleNames = {
    "Once", "Loop", "PingPong", "PingPongLoop", "SyncLoop", "SyncPingPongLoop",
};

// Exact, case-sensitive member-name lookups; none for an unknown name.
std::optional<TweenEasing> ParseTweenEasing(std::string_view name);
std::optional<TweenStyle> ParseTweenStyle(std::string_view name);
// The member name, or the decimal value for a value outside the enumeration.
std::string TweenEasingName(TweenEasing e);
std::string TweenStyleName(TweenStyle s);

}  // namespace Kesto::UI
