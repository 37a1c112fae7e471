#pragma once

#include "engine/All.h"

// The room-level direction (FocusableScript::crntDir) a player first looks
// in: straight at the wall that shows the most furniture in the middle of
// the view, standing pieces counting twice what hangs or the exit. On a tie
// the first wall in the order of directions is taken, so direction 0 stays
// the default. `room` is the built room's root.
int FirstViewDirection(const engine::GameObject& room);
