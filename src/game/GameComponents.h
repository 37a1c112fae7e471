#pragma once

// Makes the game's components known to templates ("GameScript",
// "GamePlayViewController", "LevelLoadingScreen"), after the tween, screen,
// room and service types they build on. Safe to call more than once.
void RegisterGameComponents();
