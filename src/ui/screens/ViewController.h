#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/resources/Template.h"
#include "json/JsonValue.h"

namespace Kesto::UI {

class ViewControllerManager;

// Arguments handed to a screen when it is created: a JSON object, or null
// for none. Result values travel the same way.
using ViewArgs = Kesto::Util::JsonNode;
// A loaded screen template.
using ViewTemplate = std::shared_ptr<engine::Template>;

// A screen: a component on the root object of a screen template, kept on the
// stack of a ViewControllerManager. Subclasses animate their own appearance
// and departure through TransitionStart / TransitionUpdate, which the
// manager polls once per frame.
class ViewController : public engine::Behaviour {
  public:
    // The role a screen plays in a transition.
    enum class TransitionType : int32_t {
        Push = 0,     // comes in on top of the stack
        Pop = 1,      // leaves the stack
        Cover = 2,    // full screen hidden by a full screen pushed above it
        Uncover = 3,  // full screen shown again when the one above is popped
        SwapIn = 4,   // the new screen of a swap
        SwapOut = 5,  // the old screen of a swap
        Max = 6,      // count of the roles above
    };
    // Part: an overlay that leaves the screens below visible and active.
    // Full: covers the display, hiding the full screen below and its overlays.
    enum class ViewStyle : int32_t { Part = 0, Full = 1 };

    ~ViewController() override;

    ViewStyle viewStyle = ViewStyle::Part;
    // Whether the default back handling pops this screen.
    bool acceptBack = true;
    // When this screen leaves: whether the incoming screen may start before
    // this one has finished leaving.
    bool parallelTransition = true;
    // The manager whose stack holds this screen; for the root manager, the
    // root itself. Maintained by the managers.
    engine::Ref<ViewControllerManager> manager;

    const ViewArgs& Args() const { return args_; }
    void SetArgs(ViewArgs args) { args_ = std::move(args); }

    bool isFull() const { return viewStyle == ViewStyle::Full; }

    // Called right after this screen entered a stack.
    virtual void NotificationStackEntry() {}
    // Called when this screen is removed from its stack, before it goes.
    virtual void NotificationStackRemove() {}
    // Called on every screen of the tree when `vc` entered (isEntry) or left
    // the stack of `vcm`.
    virtual void NotificationStack(ViewControllerManager* /*vcm*/, ViewController* /*vc*/,
                                   bool /*isEntry*/) {}
    // A screen about to come in starts only once this reaches 1.
    virtual float Progress() { return 1.0f; }
    // Called once per frame while Progress() is below 1.
    virtual void ProgressUpdate() {}
    // Starts the animation of role `type`.
    virtual void TransitionStart(TransitionType /*type*/) {}
    // Polled once per frame; true once the animation of role `type` is over.
    virtual bool TransitionUpdate(TransitionType /*type*/) { return true; }
    // Back press; the default pops this screen when it accepts back.
    virtual bool OnBack();
    // A result sent by `from`; true when taken.
    virtual bool OnResult(ViewController* /*from*/, const ViewArgs& /*value*/) { return false; }
    // Full screens: gaining (true) or losing (false) the focus.
    virtual void OnFocusChanged(bool /*setfocus*/) {}

    // On this screen's manager. Called on a manager, they act on the stack
    // that holds the manager (for the root, the root's own stack).
    void PushViewController(std::string_view prefabPath);
    void PushViewController(const ViewTemplate& prefab);
    void SwapViewController(std::string_view prefabPath);
    void SwapViewController(const ViewTemplate& prefab);
    void PopViewController();
    // The screen that took the result, or null.
    ViewController* SendResult(const ViewArgs& value);
    // Runs the root's back handling, as the back key does.
    void SendBack();
    // The manager at the top of this screen's chain of managers, or null
    // when the chain ends without one.
    ViewControllerManager* GetRootManager() const;

    // Template fields: "viewStyle" ("Part"/"Full"), "acceptBack",
    // "parallelTransition".
    static void ReadTemplateFields(ViewController& vc, engine::FieldReader& f);

  protected:
    // A screen destroyed by anyone but its manager leaves the stack as a
    // popped one does.
    void OnDestroy() override;

  private:
    ViewArgs args_;
};

// Reads the style override of a screen's arguments: "viewStyleOverride"
// with the text "Full" or "Part". Returns false (and leaves `style`) for
// anything else.
bool ViewStyleOverride(const ViewArgs& args, ViewController::ViewStyle& style);

}  // namespace Kesto::UI
