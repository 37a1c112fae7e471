#pragma once

#include "engine/All.h"

// The room seen from outside, as a doll's house: the ceiling and every wall
// whose back is towards the eye stop drawing, so the furnished room shows
// through. The things on those walls still draw.
void ShowRoomFromOutside(const engine::Vector3& eye);
// Every wall and the ceiling draw again.
void ShowWholeRoom();
// Puts `camera` at `eye`, aims it at the room and sets its angle of view so
// that the room, at any turn about its middle, fills most of `area` (screen
// pixels from the lower left) and stays inside it.
void FrameRoomFromOutside(engine::Camera& camera, const engine::Vector3& eye,
                          const engine::Rect& area);

// The focus distances of the content frame furniture for this much view
// across and this much up and down.
constexpr float kRoomHorizontalFov = 56;
constexpr float kRoomVerticalFov = 60;
// Gives `camera` at least both views at its current aspect: wide screens
// see more across, tall ones more up and down.
void FitRoomFieldOfView(engine::Camera& camera);
// The same, but on a wide (landscape) view the angle across stops at 95°:
// the room shows less up and down rather than bending its edges like a
// wide-angle lens.
void FitPlayFieldOfView(engine::Camera& camera);
