#pragma once

#include <string>

#include "game/GameScript.h"

// The game's scene in the fuzzing engine, opened once: its controller, with
// no screen pushed and no advertisements.
GameScript& FuzzGame();

// Plays the room dictionary in `file` the way `--room FILE` does: built by
// the controller with its key-lock set-up, the level started, a few frames.
void FuzzPlayRoomFile(const std::string& file);
