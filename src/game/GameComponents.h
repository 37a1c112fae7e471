#pragma once

// Makes the game's components known to templates ("GameScript",
// "GamePlayViewController", "LevelLoadingScreen"). Register the tween,
// screen and room types first. Safe to call more than once.
void RegisterGameComponents();
