#pragma once

namespace Kesto::UI {

// Registers the screen and manager components with the template loader
// ("ViewController", "TweenViewController", "ViewControllerManager",
// "FadeViewControllerManager", "RootViewControllerManager",
// "SimpleDialogViewControllerManager"). Safe to call more than once.
void RegisterScreenComponents();

}  // namespace Kesto::UI
