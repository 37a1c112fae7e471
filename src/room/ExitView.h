#pragma once

#include "engine/All.h"

// The exit's view takes in its whole frame with the sign and the timer beside
// it, centred, at the size a fitted view gives at the screen's current shape,
// so the clock and the buttons above the room never cover the frame's head
// in portrait or landscape. The garden behind the door is left out of the fit.
void FitExitView(engine::GameObject& room);
