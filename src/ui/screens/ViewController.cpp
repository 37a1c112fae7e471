/*
 * Gives a screen its requests and its place in the tree of managers, leaving the stack work to the
 * manager it points at. Push, swap, pop and result calls go to that manager; SendBack climbs to
 * the root first so that the press is offered from the top of the tree. When a screen is destroyed
 * from outside, OnDestroy takes it off the stack with notices and the destructor then removes what
 * pointers remain.
 */
#include "ui/screens/ViewController.h"

#include "engine/core/Log.h"
#include "ui/screens/ViewControllerManager.h"

namespace Kesto::UI {

namespace {
// Deeper than any real tree; stops a broken chain of managers that loops.
constexpr int kMaxManagerDepth = 64;
}  // namespace

// A root manager points at itself, and its derived part is already gone when this destructor runs,
// so it must not call itself.
ViewController::~ViewController() {
    // Freed without going through its manager (its object was destroyed by
    // someone else): the stack must not keep a dangling entry.
    if (ViewControllerManager* m = manager.get(); m != nullptr && m != this) {
        m->ForgetViewController(this);
    }
}

void ViewController::OnDestroy() {
    if (ViewControllerManager* m = manager.get(); m != nullptr && m != this) {
        m->LeaveStackDestroyed(this);
    }
}

bool ViewController::OnBack() {
    if (!acceptBack) {
        return false;
    }
    PopViewController();
    // The press counts as used even if the pop is only queued behind a running transition.
    return true;
}

void ViewController::PushViewController(std::string_view prefabPath) {
    if (ViewControllerManager* m = manager.get()) {
        m->PushChildViewController(prefabPath);
    } else {
        engine::Log::Warning("warning : null.PushViewController");
    }
}

void ViewController::PushViewController(const ViewTemplate& prefab) {
    if (ViewControllerManager* m = manager.get()) {
        m->PushChildViewController(prefab);
    } else {
        engine::Log::Warning("warning : null.PushViewController");
    }
}

void ViewController::SwapViewController(std::string_view prefabPath) {
    if (ViewControllerManager* m = manager.get()) {
        m->SwapChildViewController(this, prefabPath, nullptr);
    } else {
        engine::Log::Warning("warning : null.SwapViewController");
    }
}

void ViewController::SwapViewController(const ViewTemplate& prefab) {
    if (ViewControllerManager* m = manager.get()) {
        m->SwapChildViewController(this, prefab, nullptr);
    } else {
        engine::Log::Warning("warning : null.SwapViewController");
    }
}

void ViewController::PopViewController() {
    ViewControllerManager* m = manager.get();
    if (m == nullptr) {
        engine::Log::Warning("warning : null.PopViewController");
        return;
    }
    m->PopChildViewController(this);
}

ViewController* ViewController::SendResult(const ViewArgs& value) {
    ViewControllerManager* m = manager.get();
    // The first argument is the position the search starts from and changes on the way up; the
    // second stays the sender.
    return m != nullptr ? m->SendChildResult(this, this, value) : nullptr;
}

void ViewController::SendBack() {
    if (ViewControllerManager* root = GetRootManager()) {
        root->OnBack();
    }
}

ViewControllerManager* ViewController::GetRootManager() const {
    ViewControllerManager* m = manager.get();
    for (int depth = 0; m != nullptr && depth < kMaxManagerDepth; ++depth) {
        ViewControllerManager* up = m->manager.get();
        // The root is recognised by being its own manager. From a screen in a nested manager the
        // walk goes nested manager, root, root again, and stops; a chain that ends in null has no
        // root.
        if (up == m) {
            return m;
        }
        m = up;
    }
    return nullptr;
}

void ViewController::ReadTemplateFields(ViewController& vc, engine::FieldReader& f) {
    // The names are listed in the order of the enum values, Part = 0 and Full = 1, and must stay
    // in step with them.
    vc.viewStyle = f.EnumValue("viewStyle", {"Part", "Full"}, vc.viewStyle);
    vc.acceptBack = f.Bool("acceptBack", vc.acceptBack);
    vc.parallelTransition = f.Bool("parallelTransition", vc.parallelTransition);
}

bool ViewStyleOverride(const ViewArgs& args, ViewController::ViewStyle& style) {
    if (!args || !args->isObject()) {
        return false;
    }
    Kesto::Util::JsonNode value = args->asObject().get("viewStyleOverride");
    if (!value || !value->isString()) {
        return false;
    }
    // The match is exact, so "full" leaves the style as it was.
    if (value->asString() == "Full") {
        style = ViewController::ViewStyle::Full;
        return true;
    }
    if (value->asString() == "Part") {
        style = ViewController::ViewStyle::Part;
        return true;
    }
    return false;
}

}  // namespace Kesto::UI
