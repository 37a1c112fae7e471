/*
 * Keeps pressed and hovered flags from pointer events and turns them, with the interactable state,
 * into a tint on a graphic.
 */
#include "engine/gui/Selectable.h"

#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::ApplyTint() {
    Graphic* target =
        targetGraphic != nullptr ? targetGraphic : gameObject().GetComponent<Graphic>();
    if (target == nullptr) {
        return;
    }
    // White undoes an earlier tint when tinting is switched off or the element is inactive.
    if (transition != Transition::ColorTint || !isActiveAndEnabled()) {
        target->tint = Color{1, 1, 1, 1};
        return;
    }
    // The order sets the priority: disabled wins over pressed, and pressed over hovered.
    Color c = !IsInteractable() ? colors.disabledColor
              : pressed_        ? colors.pressedColor
              : hovered_        ? colors.highlightedColor
                                : colors.normalColor;
    float m = colors.colorMultiplier;
    target->tint = Color{c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::OnEnable() {
    ApplyTint();
}
void Selectable::OnDisable() {
    pressed_ = hovered_ = false;
    ApplyTint();
}
// Fields such as interactable and colors change without a call, so the tint is refreshed here too.
void Selectable::LateUpdate() {
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) {
        pressed_ = true;
    }
    ApplyTint();
}
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}
// Hover is tracked even when not interactable, so the highlight is right once interaction returns.
void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    ApplyTint();
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyTint();
}

}  // namespace engine
