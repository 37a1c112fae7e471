#pragma once

namespace engine {

// Registers how the UI's resources are read: fonts.
void RegisterGuiResourceTypes();

}  // namespace engine
