#pragma once

// Makes the service components known to templates ("AdMobBanner",
// "MuteButton", "RectTransformCamera", "EventSystemDpiDragThreshold",
// "AdCard"). Safe to call more than once.
void RegisterServiceComponents();
