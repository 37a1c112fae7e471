#pragma once

// SIGTERM as a quit request: the first one asks the game to quit at its
// next frame (it saves the level in play on the way, as on a closed
// window); the handler then resets itself, so a second one ends a game that
// no longer runs frames the ordinary way.
void InstallTerminateRequest();
// True once per SIGTERM received since the last call.
bool TakeTerminateRequest();
