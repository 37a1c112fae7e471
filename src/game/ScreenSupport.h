#pragma once

#include <string>
#include <string_view>

#include "engine/All.h"

// What the game's screens share: the language choice of their texts, the
// input guard of screen-changing buttons and the link opener.

// The Japanese text on a Japanese device, the English one otherwise.
std::string Localized(std::string_view ja, std::string_view en);

// Screen-changing buttons ignore presses while a transition runs.
bool ScreenInputOn();

// Opens a store or publisher link with the desktop's opener.
void OpenLink(std::string_view url);

// Fades the room in behind a menu: the demo room turning, the cover going.
void ShowDemoBehindMenu();

// Scales `target` between 1 and 1.1 without end, so it invites a tap.
void AddPulse(engine::GameObject& target);
