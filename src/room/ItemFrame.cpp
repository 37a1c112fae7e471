/*
 * Logs the pointer events of an inventory slot and hands clicks to RoomGame; the other handlers
 * have no effect beyond the log.
 */
#include "room/ItemFrame.h"

#include <cmath>
#include <string>

#include "room/RoomGame.h"

using engine::Log;
using engine::PointerEventData;

namespace {
std::string Slot(int index) {
    return "ItemFrame " + std::to_string(index);
}
std::string Point(engine::Vector2 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}
}  // namespace

void ItemFrame::OnPointerClick(PointerEventData& /*e*/) {
    Log::Info(Slot(index));
    RoomGame::Get().OnItem(index);
}

void ItemFrame::OnPointerDown(PointerEventData& /*e*/) {
    Log::Info(Slot(index) + " down");
}

void ItemFrame::OnPointerUp(PointerEventData& /*e*/) {
    Log::Info(Slot(index) + " up");
}

void ItemFrame::OnEndDrag(PointerEventData& /*e*/) {
    Log::Info(Slot(index) + " end drag");
}

void ItemFrame::OnPointerExit(PointerEventData& e) {
    const engine::Vector2 d = e.pressPosition - e.position;
    Log::Info(Slot(index) + " exit " + Point(e.pressPosition) + " " + Point(e.position) + " " +
              Point(d));
    // d points from the current position back to the press, so an upward drag has a negative y.
    // From (100, 50) to (110, 120), d is (-10, -70), and 70 > 10 counts as up.
    if (d.y < 0 && -d.y > std::abs(d.x)) {
        Log::Info(Slot(index) + " dragged up");
    }
}
