/*
 * Maps linear progress to eased progress and converts easing and style names both ways. The
 * formulas take k from 0 to 1 but do not clamp it, and the back curves leave that range on
 * purpose. The name functions share two templates in which the table index is the enum value.
 */
#include "ui/tween/TweenEasing.h"

namespace Kesto::UI {

using namespace TweenEasingConstants;

float BounceOutValue(float k) {
    if (k < kBounceEdge1) {
        return kBounceScale * k * k;
    }
    if (k < kBounceEdge2) {
        const float j = k - kBounceCentre2;
        return kBounceScale * j * j + 0.75f;
    }
    if (k < kBounceEdge3) {
        const float j = k - kBounceCentre3;
        return kBounceScale * j * j + 0.9375f;
    }
    const float j = k - kBounceCentre4;
    return kBounceScale * j * j + 0.984375f;
}

float EasingValue(float k, TweenEasing e) {
    switch (e) {
        case TweenEasing::Linear:
            return k;
        case TweenEasing::CubicIn:
            return k * k * k;
        // The cubic shifted to end at 1: k = 0.5 gives c = -0.5 and -0.125 + 1 = 0.875.
        case TweenEasing::CubicOut: {
            const float c = k - 1.0f;
            return c * c * c + 1.0f;
        }
        case TweenEasing::CubicInOut: {
            // Each half covers a range of 1 in `a`: k = 0.25 gives 0.5 * 0.125 = 0.0625, and k =
            // 0.75 gives 0.9375.
            const float a = k * 2.0f;
            if (a < 1.0f) {
                return 0.5f * a * a * a;
            }
            const float b = a - 2.0f;
            return 0.5f * (b * b * b + 2.0f);
        }
        case TweenEasing::BackIn:
            return k * k * (kBackS1Plus1 * k - kBackS1);
        // Overshoots before settling: k = 0.5 gives about 1.088.
        case TweenEasing::BackOut: {
            const float c = k - 1.0f;
            return c * c * (kBackS1Plus1 * c + kBackS1) + 1.0f;
        }
        case TweenEasing::BackInOut: {
            const float a = k * 2.0f;
            if (a < 1.0f) {
                return 0.5f * (a * a * (kBackS2Plus1 * a - kBackS2));
            }
            const float b = a - 2.0f;
            return 0.5f * (b * b * (kBackS2Plus1 * b + kBackS2) + 2.0f);
        }
        case TweenEasing::BounceIn:
            // BounceOut reversed in both time and value.
            return 1.0f - BounceOutValue(1.0f - k);
        case TweenEasing::BounceOut:
            return BounceOutValue(k);
        case TweenEasing::BounceInOut:
            if (k < 0.5f) {
                return 0.5f * (1.0f - BounceOutValue(1.0f - k * 2.0f));
            }
            return 0.5f * BounceOutValue(k * 2.0f - 1.0f) + 0.5f;
        case TweenEasing::Customize:
            break;
    }
    return k;
}

namespace {
// Assumes enumerators numbered from 0 without gaps, in table order.
template <typename E, size_t N>
std::optional<E> ParseName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

// Values outside the enumeration can arrive from data written by another
// build; they are written as their number, which the readers then reject.
template <size_t N>
std::string NameOf(const std::array<std::string_view, N>& names, int value) {
    if (value >= 0 && static_cast<size_t>(value) < N) {
        return std::string(names[static_cast<size_t>(value)]);
    }
    return std::to_string(value);
}
}  // namespace

std::optional<TweenEasing> ParseTweenEasing(std::string_view name) {
    return ParseName<TweenEasing>(kTweenEasingNames, name);
}

std::optional<TweenStyle> ParseTweenStyle(std::string_view name) {
    return ParseName<TweenStyle>(kTweenStyleNames, name);
}

std::string TweenEasingName(TweenEasing e) {
    return NameOf(kTweenEasingNames, static_cast<int>(e));
}

std::string TweenStyleName(TweenStyle s) {
    return NameOf(kTweenStyleNames, static_cast<int>(s));
}

}  // namespace Kesto::UI
