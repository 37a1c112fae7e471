#pragma once

#include <cstdint>
#include <string_view>

#include "engine/All.h"

// A room's look beyond its palette: its floor pattern, rug, ceiling lamp and
// wall finish, and the rug's colours. The room and wall templates hold the
// choices as the children of groups named "Floors", "Rugs", "Lamps" and
// "Trims"; DressRoom keeps one child of each group and removes the others.
// The choices come from `seed`, the room's decor seed (drawn from its level
// and seed), so a room always looks the same; every wall of a room has the
// same finish.
void DressRoom(engine::GameObject& room, int32_t seed);

// Which of `count` choices the decor group `group` makes for `seed`: spread
// evenly over the seeds, and independent between groups.
int DecorChoice(int32_t seed, std::string_view group, int count);

// Colourways of the rug: the materials "Materials/Parts/RugField",
// "RugBorder" and "RugAccent" are the first; "RugField" + k and so on, for k
// from 1, the others.
constexpr int kRugColourways = 6;
