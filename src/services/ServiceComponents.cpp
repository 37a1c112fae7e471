/*
 * Registers the service components from the initializer of a function-local static, which C++ runs
 * once even with concurrent callers, so later calls do nothing.
 */
#include "services/ServiceComponents.h"

#include "services/AdCard.h"
#include "services/AdMobBanner.h"
#include "services/EventSystemDpiDragThreshold.h"
#include "services/MuteButton.h"
#include "services/RectTransformCamera.h"

void RegisterServiceComponents() {
    static const bool done = [] {
        AdMobBanner::Register();
        MuteButton::Register();
        RectTransformCamera::Register();
        EventSystemDpiDragThreshold::Register();
        AdCard::Register();
        return true;
    }();
    (void)done;
}
