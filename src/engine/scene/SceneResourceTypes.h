#pragma once

namespace engine {

// Registers how the scene's resources are read: materials, audio clips,
// textures and sprites.
void RegisterSceneResourceTypes();

}  // namespace engine
