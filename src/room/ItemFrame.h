/*
 * Ties the engine's pointer interfaces to one slot, with the index telling the shared handlers
 * which slot was touched.
 */
#pragma once

#include "engine/All.h"

// One inventory slot widget: a click selects or inspects its item.
class ItemFrame : public engine::Behaviour,
                  public engine::IPointerClickHandler,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler,
                  public engine::IEndDragHandler,
                  public engine::IPointerExitHandler {
  public:
    // Passed to RoomGame on a click, so it must be set to this slot's number before the widget
    // takes input.
    int index = 0;

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
};
