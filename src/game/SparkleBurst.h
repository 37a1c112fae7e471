#pragma once

#include "engine/All.h"

// A short burst of UI sparkles over a point of the room (a lock as it
// opens), drawn in the heads-up display's layer so it sorts with the UI.
namespace SparkleBurst {

// `layer` is the UI rectangle the burst is placed in; the burst removes
// itself once its particles are gone. Does nothing when the point is behind
// the camera or the effect's template is missing.
void At(engine::Vector3 worldPoint, engine::RectTransform& layer);
// Takes down the bursts still showing, as a level is taken down.
void ClearAll();

}  // namespace SparkleBurst
