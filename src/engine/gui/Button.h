#pragma once

#include "engine/core/Object.h"
#include "engine/gui/Selectable.h"

namespace engine {

// A button: its onClick runs on a click while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
  public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
