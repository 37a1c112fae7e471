/*
 * Makes the screen and manager classes creatable from templates by name. The work sits in a
 * static's initializer, so it happens once however often the function is called.
 */
#include "ui/screens/ScreenComponents.h"

#include "engine/resources/Template.h"
#include "ui/screens/FadeViewControllerManager.h"
#include "ui/screens/RootViewControllerManager.h"
#include "ui/screens/SimpleDialogViewControllerManager.h"
#include "ui/screens/TweenViewController.h"
#include "ui/screens/ViewController.h"
#include "ui/screens/ViewControllerManager.h"

namespace Kesto::UI {

namespace {

// ReadTemplateFields is static, so T picks the reader at compile time: a class that declares its
// own must call its base's version, as FadeViewControllerManager does, or the inherited fields are
// not read.
template <class T>
void RegisterScreen(const char* name) {
    engine::TemplateRegistry::Register<T>(
        name, [](T& c, engine::FieldReader& f) { T::ReadTemplateFields(c, f); });
}

}  // namespace

void RegisterScreenComponents() {
    static const bool done = [] {
        RegisterScreen<ViewController>("ViewController");
        RegisterScreen<TweenViewController>("TweenViewController");
        RegisterScreen<ViewControllerManager>("ViewControllerManager");
        RegisterScreen<FadeViewControllerManager>("FadeViewControllerManager");
        RegisterScreen<RootViewControllerManager>("RootViewControllerManager");
        RegisterScreen<SimpleDialogViewControllerManager>("SimpleDialogViewControllerManager");
        return true;
    }();
    (void)done;
}

}  // namespace Kesto::UI
