#pragma once

namespace engine {

// Registers the UI's component types with templates: canvases, graphics,
// text, effects, pointer-event parts and widgets.
void RegisterGuiTemplateTypes();

}  // namespace engine
