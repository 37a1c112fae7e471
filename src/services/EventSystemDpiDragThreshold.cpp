/*
 * Converts the threshold from inches to pixels once, on waking, and stores it in the current event
 * system. Without an event system nothing is set and the component stays.
 */
#include "services/EventSystemDpiDragThreshold.h"

void EventSystemDpiDragThreshold::Awake() {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) {
        return;
    }
    const float reported = engine::Screen::dpi();
    const float dpi = reported != 0 ? reported : defaultDpi;
    // Cut to whole pixels: with the defaults, 320 * 0.05 gives 16.
    es->pixelDragThreshold = static_cast<int>(dpi * inchDragThreshold);
    engine::Destroy(this);
}

void EventSystemDpiDragThreshold::Register() {
    engine::TemplateRegistry::Register<EventSystemDpiDragThreshold>(
        "EventSystemDpiDragThreshold", [](EventSystemDpiDragThreshold& d, engine::FieldReader& f) {
            d.inchDragThreshold = f.Float("inchDragThreshold", d.inchDragThreshold);
            d.defaultDpi = f.Float("defaultDpi", d.defaultDpi);
        });
}
