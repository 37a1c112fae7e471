/*
 * Registers the menu screens and the settings menu with the template registry, one call per
 * screen, so a new screen needs its own line here.
 */
#include "menus/MenuComponents.h"

#include "menus/EndViewControllers.h"
#include "menus/OverlayViewControllers.h"
#include "menus/SelectViewController.h"
#include "menus/SettingsMenu.h"
#include "menus/TitleViewController.h"

void RegisterMenuComponents() {
    // A function-local static is initialised once, even with concurrent callers, so repeated calls
    // skip the lambda.
    static const bool done = [] {
        TitleViewController::Register();
        ModeViewController::Register();
        QuitViewController::Register();
        SelectViewController::Register();
        PauseViewController::Register();
        ResultViewController::Register();
        OverViewController::Register();
        ContinueViewController::Register();
        EarnViewController::Register();
        RegisterSettingsMenu();
        return true;
    }();
    (void)done;
}
