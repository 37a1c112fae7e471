/*
 * Turns a pointer click into onClick while IsInteractable() holds; other clicks do nothing.
 */
#include "engine/gui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) {
        onClick.Invoke();
    }
}

}  // namespace engine
