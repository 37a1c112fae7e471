#pragma once

namespace engine {

// Registers the scene's component types with templates: BoxCollider,
// MeshRenderer, Light, Camera, AudioSource.
void RegisterSceneTemplateTypes();

}  // namespace engine
